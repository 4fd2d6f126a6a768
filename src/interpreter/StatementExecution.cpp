// The execution of every statement of the syntax tree and the debugger hook around it:
// sequences, conditionals, loops, Try, the statements that leave loops and functions, printing,
// assignment, definitions and protection.
#include "Evaluation.h"

#include "Functions.h"
#include "Interpreter.h"
#include "LeftValues.h"
#include "OutputStream.h"
#include "ValuesContainers.h"

#include "Zarta/ZZ.h"
#include "Zarta/convert.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace Zarta::InterpreterNS {

using LexerNS::SourcePosition;

namespace {

// Pops a scope frame when the statement that pushed it ends, however it ends.
class ScopeFrame
{
public:
    // Pushes the frame while the members are initialised. If the push throws, the object never
    // comes into being and its destructor does not run, so no frame is popped that was not pushed.
    ScopeFrame(RuntimeEnvironment* runtimeEnv, const AST::ParsedObject& block)
        : myRuntimeEnvironment(runtimeEnv), myFrame(runtimeEnv->pushBlockFrame(block))
    {}
    // Runs on return and on exception alike. Nested scopes are nested C++ objects, so frames are
    // popped in the reverse order of their pushes.
    ~ScopeFrame() { myRuntimeEnvironment->popFrame(); }
    // A copy would pop a second frame when it is destroyed, one that belongs to an enclosing
    // statement or call.
    ScopeFrame(const ScopeFrame&) = delete;
    ScopeFrame& operator=(const ScopeFrame&) = delete;

    // The slot of the scope's variable.
    VariableSlot& variable() { return myFrame->varSlots[0]; }

private:
    RuntimeEnvironment* myRuntimeEnvironment;
    // Usable only until the destructor pops the frame.
    Frame* myFrame;
};

// What a loop does after its body ended with status.
enum class LoopStep
{
    Next,  // go on with the next iteration
    Leave, // the loop ends normally
    PassOn // the loop ends with status, for an enclosing loop or function
};

// A Break or Continue without label, or with this loop's label, is this loop's.
LoopStep afterBody(ExecStatus status, const std::string& label, RuntimeEnvironment* runtimeEnv)
{
    switch (status) {
    case ExecStatus::Normal:
        return LoopStep::Next;
    case ExecStatus::Break:
    case ExecStatus::Continue: {
        // The label is meaningful only with these two statuses: the visitor stores it just before
        // it sets either, and stores an empty one for a statement without label. Example: in a
        // loop labelled a inside a loop labelled b, a Break with label b gives PassOn in the inner
        // loop, then Leave in the outer one.
        const std::string& target = runtimeEnv->getPendingLabel();
        if (!target.empty() && target != label)
            return LoopStep::PassOn;
        // Continue counts as Next, so the caller still does its end-of-iteration work: For
        // advances its counter and Repeat tests its condition.
        return status == ExecStatus::Break ? LoopStep::Leave : LoopStep::Next;
    }
    case ExecStatus::Return:
        return LoopStep::PassOn;
    }
    return LoopStep::PassOn;
}

// Whether statements now run inside a user-function call: the innermost frame that is not the
// scope of a loop, Try or comprehension is a call's.
bool insideFunctionCall(RuntimeEnvironment* runtimeEnv)
{
    // The walk relies on the frames lying next to each other in memory, with the top-level frame
    // lowest. Example: for a For loop in a called function the frames are top level, call, loop;
    // the walk starts at the loop, steps down once and stops at the call, so the result is true.
    const Frame* frame = runtimeEnv->getTopFrame();
    const Frame* const topLevel = runtimeEnv->getTopLevelFrame();
    while (frame != topLevel && !frame->invocationExp)
        --frame;
    return frame != topLevel;
}

ExecStatus executeStatements(const AST::Statements& node, RuntimeEnvironment* runtimeEnv)
{
    // The first status other than Normal skips the remaining statements and goes up unchanged to
    // the loop or function that handles it. An empty sequence ends normally.
    for (const boost::intrusive_ptr<AST::Statement>& statement : node.statements) {
        const ExecStatus status = executeWithDebugHook(*statement, runtimeEnv);
        if (status != ExecStatus::Normal)
            return status;
    }
    return ExecStatus::Normal;
}

ExecStatus executeIf(const AST::IfStatement& node, RuntimeEnvironment* runtimeEnv)
{
    for (const auto& [condition, body] : node.branches) {
        // A branch without condition is the Else and is taken as soon as it is reached. Conditions
        // after the branch taken are not evaluated.
        if (!condition || evalAs<BoolValue>(*condition, runtimeEnv)->getBool())
            return executeWithDebugHook(*body, runtimeEnv);
    }
    return ExecStatus::Normal;
}

ExecStatus executeWhile(const AST::WhileStatement& node, RuntimeEnvironment* runtimeEnv)
{
    while (evalAs<BoolValue>(*node.exp, runtimeEnv)->getBool()) {
        // Polled in each iteration, so that even a loop with an empty body notices an interrupt.
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        const ExecStatus status = executeWithDebugHook(*node.body, runtimeEnv);
        switch (afterBody(status, node.label, runtimeEnv)) {
        case LoopStep::Next:
            break;
        case LoopStep::Leave:
            return ExecStatus::Normal;
        case LoopStep::PassOn:
            // The pending label stays set in the environment, where the enclosing loop compares it
            // with its own.
            return status;
        }
    }
    return ExecStatus::Normal;
}

ExecStatus executeRepeat(const AST::RepeatUntilStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // The body runs before the condition is first tested, so it runs at least once.
    for (;;) {
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        const ExecStatus status = executeWithDebugHook(*node.body, runtimeEnv);
        switch (afterBody(status, node.label, runtimeEnv)) {
        case LoopStep::Next:
            break;
        case LoopStep::Leave:
            return ExecStatus::Normal;
        case LoopStep::PassOn:
            return status;
        }
        // Without a condition the loop ends only through a leaving statement or an exception. The
        // condition is evaluated after a Continue too.
        if (node.exp && evalAs<BoolValue>(*node.exp, runtimeEnv)->getBool())
            return ExecStatus::Normal;
    }
}

// The counter of a For loop: a machine integer while the bounds and the step allow, else an
// integer of any size.
ExecStatus executeFor(const AST::ForStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // Start, limit and step are evaluated once, in this order and before the scope is pushed.
    // Assignments in the body to variables used in them therefore do not change the number of
    // iterations.
    ZZ counter = evalAs<ZZValue>(*node.beginExp, runtimeEnv)->getZZ();
    const ZZ limit = evalAs<ZZValue>(*node.endExp, runtimeEnv)->getZZ();
    ZZ step(1);
    if (node.stepExp) {
        step = evalAs<ZZValue>(*node.stepExp, runtimeEnv)->getZZ();
        // With a zero step the counter would never pass the limit and the loop would not end.
        if (IsZero(step))
            throw RuntimeException("Step value cannot be zero", *node.stepExp);
    }
    // The sign of the step decides which side of the limit ends the loop. From 5 to 1 with step -2
    // the body sees 5, 3 and 1; with step 1 it does not run at all.
    const bool ascending = step > 0;
    ScopeFrame scope(runtimeEnv, node);

    // NB: with the three in 32 bits, a 64-bit counter cannot overflow: it never passes the
    // limit by more than one step.
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t increment = 0;
    // Each call stores the converted number in its first argument and tells whether it fitted.
    // When one fails, the later ones are not tried and their targets stay 0, which does no harm
    // because the machine variables are then not used for counting.
    const bool machine = IsConvertible(first, counter) && IsConvertible(last, limit) &&
                         IsConvertible(increment, step);
    // Example: with start, limit and step all 2147483647 the body runs once, then the counter
    // becomes 4294967294, which passes the limit and ends the loop. A 32-bit counter would
    // overflow at that addition.
    std::int64_t small = first;
    const std::int64_t smallLimit = last;
    const std::int64_t smallStep = increment;
    for (;;) {
        if (machine) {
            // The limit itself is included: from 1 to 3 the loop leaves only when the counter is
            // 4.
            if (ascending ? small > smallLimit : small < smallLimit)
                return ExecStatus::Normal;
        } else if (ascending ? counter > limit : counter < limit) {
            return ExecStatus::Normal;
        }
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        // The variable gets a value made from the private counter each time, so an assignment to
        // it in the body lasts until the next iteration and does not change the counting.
        scope.variable().value = machine ? ZZValue::fromMachineInteger(small)
                                         : boost::intrusive_ptr<ZZValue>(new ZZValue(counter));
        const ExecStatus status = executeWithDebugHook(*node.body, runtimeEnv);
        switch (afterBody(status, node.label, runtimeEnv)) {
        case LoopStep::Next:
            break;
        case LoopStep::Leave:
            return ExecStatus::Normal;
        case LoopStep::PassOn:
            return status;
        }
        if (machine)
            small += smallStep;
        else
            counter += step;
    }
}

ExecStatus executeForeach(const AST::ForeachStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // The loop holds the list, so changes of the list variable in the body copy it first.
    const boost::intrusive_ptr<ListValue> list = evalAs<ListValue>(*node.inExp, runtimeEnv);
    // Pushed after the list has been evaluated, so the list expression is not evaluated inside the
    // loop's scope.
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        // Overwrites whatever the body assigned to the variable in the previous iteration.
        scope.variable().value = list->getValue(i);
        const ExecStatus status = executeWithDebugHook(*node.body, runtimeEnv);
        switch (afterBody(status, node.label, runtimeEnv)) {
        case LoopStep::Next:
            break;
        case LoopStep::Leave:
            return ExecStatus::Normal;
        case LoopStep::PassOn:
            return status;
        }
    }
    return ExecStatus::Normal;
}

ExecStatus executeTry(const AST::TryStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // Declared outside the try block so that the handler can run after the catch clause has ended.
    // An error raised in the handler is then not caught here but goes to an enclosing Try.
    std::string message;
    try {
        // A Break, Continue or Return in the body is a status, not an error, so it passes straight
        // through and skips the handler.
        return executeWithDebugHook(*node.tryStatements, runtimeEnv);
    } catch (const InterruptException&) {
        // This clause must come before the one for RuntimeException, so that an interrupt is never
        // taken for an ordinary error and swallowed by the program.
        throw;
    } catch (const RuntimeException& e) {
        message = e.reason;
    }
    // The scope is pushed only now, since the variable exists for the handler alone. Scope frames
    // pushed inside the failed body have already been popped by unwinding.
    ScopeFrame scope(runtimeEnv, node);
    // Only the message reaches the program; the source range and the call stack of the exception
    // are dropped.
    scope.variable().value = new ErrorValue(message);
    return executeWithDebugHook(*node.uponErrorStatements, runtimeEnv);
}

ExecStatus executePrint(const AST::PrintStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // The pointer must hold the stream for the whole statement, because newline returns a further
    // pointer whose release would delete a stream nobody else holds.
    const OutputStreamPtr stream = node.onExp ? evalAs<OutputStreamValue>(*node.onExp, runtimeEnv)
                                              : runtimeEnv->getOutputStream();
    // Each argument is printed before the next is evaluated. If the third one fails, the first two
    // have already been written.
    for (const boost::intrusive_ptr<AST::Expression>& argument : node.exps)
        stream->printValue(*runtimeEnv, evalRightValue(*argument, runtimeEnv), *argument);
    if (node.ttype == LexerNS::TT_PRINTLN)
        stream->newline();
    // Needed for a Print without newline, since print itself does not flush.
    stream->flush();
    return ExecStatus::Normal;
}

ExecStatus executeEval(const AST::EvalStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const RightValuePtr value = evalWithDebugHook(*node.exp, runtimeEnv)->asRightValue();
    // A call that returns nothing ends here, so it prints nothing and leaves the slot of the last
    // result as it was.
    if (isVoid(value.get()))
        return ExecStatus::Normal;
    // The test comes after the evaluation, so side effects of the expression have already happened
    // when the error is raised.
    if (insideFunctionCall(runtimeEnv))
        throw RuntimeException(
            "Ignored value inside fn-proc!  All values must be assigned or operated upon by a "
            "command/procedure (maybe you forgot to assign, print, or return it?)",
            node.beginSourcePosition, node.endSourcePosition);
    // Stored before printing, so the value is kept even if printing it fails.
    runtimeEnv->getTopLevelSlot(runtimeEnv->getItIndex()).value = value;
    const OutputStreamPtr stream = runtimeEnv->getOutputStream();
    stream->printValue(*runtimeEnv, value, *node.exp);
    stream->newline();
    return ExecStatus::Normal;
}

// target := value for a plain name, without making a place; the same steps as for any
// place.
void assignToName(const AST::Identifier& target, const AST::AssignmentStatement& node,
                  RuntimeEnvironment* runtimeEnv)
{
    Frame* const frame =
        findFrame(target.varData, runtimeEnv->getTopFrame(), runtimeEnv->getTopLevelFrame());
    // The frame that held the variable no longer exists, so there is nothing to assign to. This is
    // found before the right side is evaluated.
    if (frame == nullptr)
        throw DeadEnviromentException(target);
    runtimeEnv->pollInterrupt(target.beginSourcePosition, target.endSourcePosition);
    // Evaluated before a slot is looked up, because the evaluation may define top-level variables
    // and so move the slots or create this very name.
    const RightValuePtr value = evalRightValue(*node.rightExp, runtimeEnv);
    std::int32_t index = target.varData.index;
    // A negative index marks a name not yet tied to a slot; it is then searched for by name among
    // the top-level variables.
    if (index < 0) {
        index = runtimeEnv->findTopLevelVariable(target.identifier);
        if (index < 0) {
            // The first assignment to an unknown name defines it with the value already in place
            // and no flags, so no protection check is needed.
            index = runtimeEnv->defineTopLevelVariable(target.identifier, value, 0);
            // NB: the tree is not const, only the evaluation's view of it; top-level slots stay
            // where they are for ever.
            const_cast<AST::Identifier&>(target).varData.index = index;
            return;
        }
        // Remembered in the tree, so that the next run of this statement, for instance in a loop,
        // skips the search by name.
        const_cast<AST::Identifier&>(target).varData.index = index;
    }
    VariableSlot& slot = frame->varSlots[static_cast<std::size_t>(index)];
    if (isPlace(slot.value.get())) {
        // The slot stands for another place: assign through it.
        const boost::intrusive_ptr<ReferenceVariable> reference(new ReferenceVariable(
            const_cast<AST::Identifier*>(&target), FramePointer(frame), index));
        // Only a part of a larger value needs this step before it is changed; a whole variable
        // simply gets a new value.
        if (reference->designatesAPart())
            obtainOwnership(*reference, runtimeEnv);
        reference->assign(value, node.rightExp->beginSourcePosition,
                          node.rightExp->endSourcePosition, runtimeEnv);
        return;
    }
    // Checked immediately before the write, so a refused assignment leaves the old value in the
    // slot.
    checkProtection(slot, target);
    slot.value = value;
}

ExecStatus executeAssignment(const AST::AssignmentStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // NB: an exact type test, cheap when it holds, unlike a dynamic_cast.
    const AST::Expression& left = *node.leftExp;
    // The cast needs no run-time check because the exact type has just been compared. An object of
    // a derived class would take the general path below.
    const auto* name = typeid(left) == typeid(AST::Identifier)
                           ? static_cast<const AST::Identifier*>(&left)
                           : nullptr;
    // The short path does not evaluate the left side through the debugger hook, so it is not used
    // while single-stepping. Captured values are also left to the general path.
    if (name != nullptr && !name->varData.isCapturedValue &&
        !runtimeEnv->getInterpreter()->singleStepping.load(std::memory_order_relaxed)) {
        assignToName(*name, node, runtimeEnv);
        return ExecStatus::Normal;
    }
    // The left side comes first: in L[f()] := g() the function f is called before g. The pointer
    // keeps the place alive until the assignment is done.
    const ValuePtr target = evalWithDebugHook(*node.leftExp, runtimeEnv);
    auto* const place = dynamic_cast<LeftValue*>(target.get());
    // An expression that is no place, such as a sum, is refused before the right side is
    // evaluated.
    if (place == nullptr)
        throw RuntimeException("Left-value expected", *node.leftExp);
    runtimeEnv->pollInterrupt(node.leftExp->beginSourcePosition, node.leftExp->endSourcePosition);
    const RightValuePtr value = evalRightValue(*node.rightExp, runtimeEnv);
    // Done after the right side is known, because that evaluation can make the container shared:
    // in L[1] := L the value is the list itself. Taking ownership earlier would not account for
    // that holder.
    if (place->designatesAPart())
        obtainOwnership(*place, runtimeEnv);
    place->assign(value, node.rightExp->beginSourcePosition, node.rightExp->endSourcePosition,
                  runtimeEnv);
    return ExecStatus::Normal;
}

ExecStatus executeDefine(const AST::DefineStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const boost::intrusive_ptr<UserDefinedFunction> function(
        new UserDefinedFunction(runtimeEnv, node.fnDecl));
    // A definition goes to the top level, whichever frame is active when it runs.
    const std::int32_t index = runtimeEnv->findTopLevelVariable(node.name);
    if (index < 0) {
        runtimeEnv->defineTopLevelVariable(node.name, function, 0);
        return ExecStatus::Normal;
    }
    VariableSlot& slot = runtimeEnv->getTopLevelSlot(index);
    // Redefining obeys the same protection as assignment. Only the value is replaced; the flags of
    // the slot stay.
    checkProtection(slot, *node.expId);
    slot.value = function;
    return ExecStatus::Normal;
}

ExecStatus executeProtect(const AST::ProtectStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const AST::Identifier& name = *node.expId;
    // A captured value is refused before the lookup, because protection is recorded in a
    // variable's slot.
    if (name.varData.isCapturedValue)
        throw RuntimeException("Cannot protect a(n imported) value", name);
    {
        // All refusals come before the reason is evaluated, so a rejected statement does not run
        // the reason's side effects. The inner block ends the life of this reference before the
        // evaluation can make it stale.
        const VariableSlot& slot = runtimeEnv->findVariableSlot(name);
        if (slot.isSystemProtected())
            throw RuntimeException("This variable is already system-protected", name);
        if (slot.isProtected())
            throw RuntimeException(
                "Variable already protected (reason: " + slot.protectionReason + ")", name);
    }
    // A missing reason becomes an empty string. If the evaluation throws, the variable has not
    // been changed yet.
    const std::string reason =
        node.reason ? evalAs<StringValue>(*node.reason, runtimeEnv)->getString() : std::string();
    // NB: found again, since evaluating the reason may have moved the top-level slots.
    VariableSlot& slot = runtimeEnv->findVariableSlot(name);
    slot.protectionReason = reason;
    slot.flags |= VariableSlot::PROTECTED;
    return ExecStatus::Normal;
}

ExecStatus executeUnprotect(const AST::UnprotectStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const AST::Identifier& name = *node.expId;
    if (name.varData.isCapturedValue)
        throw RuntimeException("Cannot unprotect a(n imported) value", name);
    VariableSlot& slot = runtimeEnv->findVariableSlot(name);
    if (slot.isSystemProtected())
        throw RuntimeException("Cannot unprotect a system-protected variable", name);
    // This is only a warning, so the statement goes on and ends normally.
    if (!slot.isProtected())
        runtimeEnv->reportWarning("This variable was not protected", name.beginSourcePosition,
                                  name.endSourcePosition);
    slot.flags &= ~VariableSlot::SYSTEM_PROTECTED;
    return ExecStatus::Normal;
}

ExecStatus executeSource(const AST::SourceStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const std::string fileName = evalAs<StringValue>(*node.exp, runtimeEnv)->getString();
    try {
        runtimeEnv->getInterpreter()->readAndExecute(fileName, false,
                                                     node.ttype != LexerNS::TT_LOAD);
    } catch (const RuntimeException&) {
        // Must stand before the more general clause, so that an error raised while the file runs
        // keeps its own source range and call stack.
        throw;
    } catch (const LexerNS::BaseException& e) {
        // Other errors, such as those of parsing, become run-time errors at this statement. An
        // enclosing Try can then catch them, but only their reason text survives.
        throw RuntimeException(e.reason, node.beginSourcePosition, node.endSourcePosition);
    }
    return ExecStatus::Normal;
}

[[noreturn]] void notExecutable(const AST::Statement& node)
{
    // Raised when the statement is reached, as an ordinary run-time error, so a program can catch
    // it with Try.
    throw RuntimeException("I don't know (yet) how to execute this statement",
                           node.beginSourcePosition, node.endSourcePosition);
}

// Executes the node it visits; one overload per statement class.
class StatementExecutor final : public AST::ParsedObjectVisitor
{
public:
    explicit StatementExecutor(RuntimeEnvironment* runtimeEnv) : myEnv(runtimeEnv) {}
    using AST::ParsedObjectVisitor::visit;

    // The result of the visit, since visit returns nothing. It starts as Normal, so overloads that
    // do not set it, such as those for Describe and the empty statement, end normally.
    ExecStatus myStatus = ExecStatus::Normal;

    void visit(AST::Statements* node) override { myStatus = executeStatements(*node, myEnv); }
    void visit(AST::BlockStatement* node) override
    {
        // The status passes through, and no scope frame is pushed for a block.
        myStatus = executeWithDebugHook(*node->body, myEnv);
    }
    void visit(AST::IfStatement* node) override { myStatus = executeIf(*node, myEnv); }
    void visit(AST::WhileStatement* node) override { myStatus = executeWhile(*node, myEnv); }
    void visit(AST::RepeatUntilStatement* node) override { myStatus = executeRepeat(*node, myEnv); }
    void visit(AST::ForStatement* node) override { myStatus = executeFor(*node, myEnv); }
    void visit(AST::ForeachStatement* node) override { myStatus = executeForeach(*node, myEnv); }
    void visit(AST::TryStatement* node) override { myStatus = executeTry(*node, myEnv); }
    void visit(AST::ReturnStatement* node) override
    {
        // The value is stored before the status is set, so an error in the expression raises an
        // exception instead of returning. Without an expression the result is the void value,
        // which executeEval ignores.
        myEnv->setReturnValue(node->exp ? evalRightValue(*node->exp, myEnv) : voidValue());
        myStatus = ExecStatus::Return;
    }
    void visit(AST::BreakStatement* node) override
    {
        // Stored even when empty, to replace the label left by an earlier Break or Continue.
        myEnv->setPendingLabel(node->label);
        myStatus = ExecStatus::Break;
    }
    void visit(AST::ContinueStatement* node) override
    {
        myEnv->setPendingLabel(node->label);
        myStatus = ExecStatus::Continue;
    }
    void visit(AST::CiaoOrQuitStatement*) override
    {
        const OutputStreamPtr stream = myEnv->getOutputStream();
        stream->print("Bye.");
        stream->newline();
        // An exception rather than a status, because it has to leave function calls as well as
        // loops.
        throw Ciao();
    }
    void visit(AST::PrintStatement* node) override { myStatus = executePrint(*node, myEnv); }
    void visit(AST::DescribeStatement* node) override
    {
        evalRightValue(*node->exp, myEnv)->describe(myEnv->getOutputStream());
    }
    void visit(AST::EvalStatement* node) override { myStatus = executeEval(*node, myEnv); }
    void visit(AST::AssignmentStatement* node) override
    {
        myStatus = executeAssignment(*node, myEnv);
    }
    void visit(AST::DefineStatement* node) override { myStatus = executeDefine(*node, myEnv); }
    void visit(AST::ProtectStatement* node) override { myStatus = executeProtect(*node, myEnv); }
    void visit(AST::UnprotectStatement* node) override
    {
        myStatus = executeUnprotect(*node, myEnv);
    }
    void visit(AST::SourceStatement* node) override { myStatus = executeSource(*node, myEnv); }
    void visit(AST::EmptyStatement*) override {}
    void visit(AST::SkipStatement*) override {}
    // Aliases served the name check.
    void visit(AST::AliasStatement*) override {}
    void visit(AST::TimeStatement* node) override { notExecutable(*node); }
    void visit(AST::UsingStatement* node) override { notExecutable(*node); }
    void visit(AST::PackageStatement* node) override { notExecutable(*node); }
    void visit(AST::RingAssignStatement* node) override { notExecutable(*node); }
    void visit(AST::UseStatement* node) override { notExecutable(*node); }
    void visit(AST::HelpStatement* node) override { notExecutable(*node); }

private:
    RuntimeEnvironment* myEnv;
};

ExecStatus execute(const AST::Statement& statement, RuntimeEnvironment* runtimeEnv)
{
    // A fresh executor for each statement means that no status is carried over from the one
    // before. The accept call selects the visit overload for the statement's class.
    StatementExecutor executor(runtimeEnv);
    // NB: the tree is not const; accept only is not a const operation.
    const_cast<AST::Statement&>(statement).accept(&executor);
    return executor.myStatus;
}

} // namespace

ExecStatus executeWithDebugHook(const AST::Statement& statement, RuntimeEnvironment* runtimeEnv)
{
    Interpreter& interpreter = *runtimeEnv->getInterpreter();
    // The usual case costs one relaxed atomic read per statement.
    if (!interpreter.singleStepping.load(std::memory_order_relaxed))
        return execute(statement, runtimeEnv);
    bool stepOver = false;
    // A pending interrupt suppresses the pause, so the user is not asked to step while the run is
    // being stopped. The answer tells whether to run the statement as a whole.
    if (!interpreter.interruptRequested.load() && !statement.skipDebugging())
        stepOver = interpreter.debuggerPause(statement);
    if (!stepOver)
        return execute(statement, runtimeEnv);
    // Stepping over a statement that leaves its loop or function resumes single-stepping when
    // that frame is popped.
    if (dynamic_cast<const AST::BreakStatement*>(&statement) != nullptr ||
        dynamic_cast<const AST::ContinueStatement*>(&statement) != nullptr) {
        runtimeEnv->getTopFrame()->stepOutRequested.store(true);
        return execute(statement, runtimeEnv);
    }
    if (dynamic_cast<const AST::ReturnStatement*>(&statement) != nullptr) {
        // The mark goes on the call's frame, not on the top one: a Return inside a For loop must
        // first leave the loop's scope, and stepping should resume only when the function itself
        // is left.
        runtimeEnv->getInnermostFunctionFrame()->stepOutRequested.store(true);
        return execute(statement, runtimeEnv);
    }
    try {
        const ExecStatus status = execute(statement, runtimeEnv);
        // The request is read again after the statement has run, and stepping is turned back on
        // only if it still stands.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        return status;
    } catch (const InterruptException&) {
        // An interrupt ends the run, so it does not turn single-stepping back on.
        throw;
    } catch (const RuntimeException&) {
        // An ordinary error may be caught by an enclosing Try, so stepping is restored here as
        // well and continues in its handler.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        throw;
    }
}

} // namespace Zarta::InterpreterNS
