// The execution of every statement of the syntax tree and the debugger hook around it:
// sequences, conditionals, loops, Try, the statements that leave loops and functions, printing,
// assignment, definitions and protection.
#include "runtime/Evaluation.h"

#include "core/OutputStream.h"
#include "core/ValuesContainers.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"
#include "runtime/Packages.h"
#include "runtime/RingDefinitions.h"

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
    // When pushBlockFrame throws because all frames are in use, construction does not finish and
    // the destructor does not run, so nothing is popped that was not pushed.
    ScopeFrame(RuntimeEnvironment* runtimeEnv, const AST::ParsedObject& block)
        : myRuntimeEnvironment(runtimeEnv), myFrame(runtimeEnv->pushBlockFrame(block))
    {}
    // Pops whatever frame is on top, not myFrame by name, so scopes must nest strictly: every
    // frame pushed after this one must already be gone.
    ~ScopeFrame() { myRuntimeEnvironment->popFrame(); }
    // A copy would pop a second frame, one that belongs to an enclosing scope or call.
    ScopeFrame(const ScopeFrame&) = delete;
    ScopeFrame& operator=(const ScopeFrame&) = delete;

    // The slot of the scope's variable.
    VariableSlot& variable() { return myFrame->varSlots[0]; }

private:
    RuntimeEnvironment* myRuntimeEnvironment;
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
    // Example: in a For labelled L holding an unlabelled While, a Break L in the While gives
    // PassOn there, and the same status then gives Leave in the For.
    switch (status) {
    case ExecStatus::Normal:
        return LoopStep::Next;
    case ExecStatus::Break:
    case ExecStatus::Continue: {
        // The label belongs to this status only because BreakStatement and ContinueStatement set
        // it just before returning; for Normal and Return it may be left over from an earlier
        // jump, so it is not read there.
        const std::string& target = runtimeEnv->getPendingLabel();
        if (!target.empty() && target != label)
            return LoopStep::PassOn;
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
    // Walks down the array of frames, that is in the order of activation. Following link instead
    // would go from a call to the frame where its function was made and could miss the call.
    const Frame* frame = runtimeEnv->getTopFrame();
    const Frame* const topLevel = runtimeEnv->getTopLevelFrame();
    // The comparison with frame 0 comes first and stops the walk, since frame 0 has no invocation
    // either and nothing lies below it.
    while (frame != topLevel && !frame->invocationExp)
        --frame;
    return frame != topLevel;
}

// The first status other than Normal ends the sequence and is handed on unchanged, so a Break deep
// in nested blocks reaches its loop and a Return its call. An empty sequence ends with Normal.
ExecStatus executeStatements(const AST::Statements& node, RuntimeEnvironment* runtimeEnv)
{
    for (const boost::intrusive_ptr<AST::Statement>& statement : node.statements) {
        const ExecStatus status = executeWithDebugHook(*statement, runtimeEnv);
        if (status != ExecStatus::Normal)
            return status;
    }
    return ExecStatus::Normal;
}

ExecStatus executeIf(const AST::IfStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // Conditions are evaluated in order, and those after the chosen branch not at all. A branch
    // without a condition is taken whenever it is reached, which makes it the Else.
    for (const auto& [condition, body] : node.branches) {
        if (!condition || evalAs<BoolValue>(*condition, runtimeEnv)->getBool())
            return executeWithDebugHook(*body, runtimeEnv);
    }
    return ExecStatus::Normal;
}

ExecStatus executeWhile(const AST::WhileStatement& node, RuntimeEnvironment* runtimeEnv)
{
    while (evalAs<BoolValue>(*node.exp, runtimeEnv)->getBool()) {
        // Polled once per round, so that a loop whose body does nothing can still be interrupted.
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        const ExecStatus status = executeWithDebugHook(*node.body, runtimeEnv);
        switch (afterBody(status, node.label, runtimeEnv)) {
        case LoopStep::Next:
            // Leaves the switch only; after a normal end or a Continue the condition is evaluated
            // again.
            break;
        case LoopStep::Leave:
            return ExecStatus::Normal;
        case LoopStep::PassOn:
            // The pending label stays as it is, for the enclosing loop to compare with its own.
            return status;
        }
    }
    return ExecStatus::Normal;
}

// The body runs at least once, and a Continue goes on to the Until test rather than past it.
// Without a condition the loop ends only through a Break, a Return or an exception.
ExecStatus executeRepeat(const AST::RepeatUntilStatement& node, RuntimeEnvironment* runtimeEnv)
{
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
        if (node.exp && evalAs<BoolValue>(*node.exp, runtimeEnv)->getBool())
            return ExecStatus::Normal;
    }
}

// The counter of a For loop: a machine integer while the bounds and the step allow, else an
// integer of any size.
ExecStatus executeFor(const AST::ForStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // Bounds and step are evaluated once, before the scope frame is pushed, so they are seen from
    // the enclosing frame and later changes to variables used in them do not alter the number of
    // rounds.
    ZZ counter = evalAs<ZZValue>(*node.beginExp, runtimeEnv)->getZZ();
    const ZZ limit = evalAs<ZZValue>(*node.endExp, runtimeEnv)->getZZ();
    ZZ step(1);
    if (node.stepExp) {
        step = evalAs<ZZValue>(*node.stepExp, runtimeEnv)->getZZ();
        // A zero step would never bring the counter past the limit.
        if (IsZero(step))
            throw RuntimeException("Step value cannot be zero", *node.stepExp);
    }
    // The direction comes from the sign of the step alone: from 5 to 1 without a step runs no
    // round, while with step -2 it runs 5, 3 and 1.
    const bool ascending = step > 0;
    ScopeFrame scope(runtimeEnv, node);

    // NB: with the three in 32 bits, a 64-bit counter cannot overflow: it never passes the
    // limit by more than one step.
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t increment = 0;
    // All three must fit, or the whole loop counts in ZZ; a limit of 2147483648 is already too
    // large. When one conversion fails the later ones are skipped and their variables stay 0,
    // which does no harm because the small values are then not used.
    const bool machine = IsConvertible(first, counter) && IsConvertible(last, limit) &&
                         IsConvertible(increment, step);
    // Example: from 1 to 2147483647 with step 2147483647, the second value is 2147483648. It fits
    // here, passes the limit and ends the loop, whereas a 32-bit sum would overflow.
    std::int64_t small = first;
    const std::int64_t smallLimit = last;
    const std::int64_t smallStep = increment;
    // The test comes before the body and the limit is included: from 1 to 10 with step 4 runs 1, 5
    // and 9, and 13 ends the loop.
    for (;;) {
        if (machine) {
            if (ascending ? small > smallLimit : small < smallLimit)
                return ExecStatus::Normal;
        } else if (ascending ? counter > limit : counter < limit) {
            return ExecStatus::Normal;
        }
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        // The variable is filled from the counter and never read back, so nothing that happens to
        // the slot in the body can change the course of the loop. The large case wraps a copy of
        // the counter, which is changed in place below.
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
        // Reached after a Continue as well, so a skipped round still advances the counter.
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
    // Pushed after the list expression is evaluated, so that expression is seen from the enclosing
    // frame. An empty list pushes and pops the scope without running the body.
    ScopeFrame scope(runtimeEnv, node);
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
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
    // Kept outside the try block because the caught exception ends with its handler, while the
    // message is needed after it.
    std::string message;
    try {
        // A Break, Continue or Return among the tried statements is a status, not an exception,
        // and so leaves the Try without running the error part.
        return executeWithDebugHook(*node.tryStatements, runtimeEnv);
    } catch (const InterruptException&) {
        // Handlers are tried in order, so this one has to stand before the one for
        // RuntimeException; an interrupt must end the program's work and not be swallowed by a
        // Try.
        throw;
    } catch (const RuntimeException& e) {
        message = e.reason;
    }
    // The scopes of the failed statements were popped by their ScopeFrame destructors during
    // unwinding. Since this is outside the try block, an error raised in the error part goes to an
    // enclosing Try, not back to this one.
    ScopeFrame scope(runtimeEnv, node);
    scope.variable().value = new ErrorValue(message);
    return executeWithDebugHook(*node.uponErrorStatements, runtimeEnv);
}

ExecStatus executePrint(const AST::PrintStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // Chosen once, before the arguments are evaluated, so an argument that replaces the current
    // output stream does not redirect the rest of this statement.
    const OutputStreamPtr stream = node.onExp ? evalAs<OutputStreamValue>(*node.onExp, runtimeEnv)
                                              : runtimeEnv->getOutputStream();
    // Each argument is printed before the next is evaluated; when the third fails, the first two
    // have already been written.
    for (const boost::intrusive_ptr<AST::Expression>& argument : node.exps)
        stream->printValue(*runtimeEnv, evalRightValue(*argument, runtimeEnv), *argument);
    if (node.ttype == LexerNS::TT_PRINTLN)
        stream->newline();
    // Flushed before the check, so that the check also covers the text this statement has just
    // written.
    stream->flush();
    stream->checkWrites(node.beginSourcePosition, node.endSourcePosition);
    return ExecStatus::Normal;
}

ExecStatus executeEval(const AST::EvalStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // The expression may yield a place, such as a variable; asRightValue turns it into the value
    // to be shown and stored.
    const RightValuePtr value = evalWithDebugHook(*node.exp, runtimeEnv)->asRightValue();
    // A call that yields no value prints nothing and leaves It as it was.
    if (isVoid(value.get()))
        return ExecStatus::Normal;
    // Tested only after the evaluation, because only then is it known whether there is a value;
    // the side effects of the expression have happened by the time of the error.
    if (insideFunctionCall(runtimeEnv))
        throw RuntimeException(
            "Ignored value inside fn-proc!  All values must be assigned or operated upon by a "
            "command/procedure (maybe you forgot to assign, print, or return it?)",
            node.beginSourcePosition, node.endSourcePosition);
    // The slot is looked up after the evaluation, which may have moved the top-level slots. It is
    // set before printing, so it holds the value even if printing fails.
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
    // A link on the way leads to a popped frame, so the variable no longer exists.
    if (frame == nullptr)
        throw DeadEnviromentException(target.identifier, target);
    runtimeEnv->pollInterrupt(target.beginSourcePosition, target.endSourcePosition);
    // Evaluated before the index is resolved and the slot is referred to: the right side may
    // define top-level variables, even this one, and so move the slots.
    const RightValuePtr value = evalRightValue(*node.rightExp, runtimeEnv);
    std::int32_t index = target.varData.index;
    // A top-level name not yet resolved. The first execution finds or creates its slot and stores
    // the index in the tree; later ones skip the search by name.
    if (index < 0) {
        index = runtimeEnv->findTopLevelVariable(target.identifier);
        if (index < 0) {
            index = runtimeEnv->defineTopLevelVariable(target.identifier, value, 0);
            // NB: the tree is not const, only the evaluation's view of it; top-level slots stay
            // where they are for ever.
            const_cast<AST::Identifier&>(target).varData.index = index;
            // The new slot already holds the value, and with flags 0 there is no protection to
            // check.
            return;
        }
        const_cast<AST::Identifier&>(target).varData.index = index;
    }
    VariableSlot& slot = frame->varSlots[static_cast<std::size_t>(index)];
    if (isPlace(slot.value.get())) {
        // The slot stands for another place: assign through it.
        const boost::intrusive_ptr<ReferenceVariable> reference(new ReferenceVariable(
            const_cast<AST::Identifier*>(&target), FramePointer(frame), index));
        // The place may be a part of a larger value, whose ownership has to be obtained before the
        // part is changed.
        if (reference->designatesAPart())
            obtainOwnership(*reference, runtimeEnv);
        reference->assign(value, node.rightExp->beginSourcePosition,
                          node.rightExp->endSourcePosition, runtimeEnv);
        // The slot itself is left alone; overwriting it would cut the parameter off from the place
        // it stands for.
        return;
    }
    // Comes after the right side is evaluated and directly before the write, so it judges the
    // flags as they are at that moment.
    checkProtection(slot, target);
    slot.value = value;
}

ExecStatus executeAssignment(const AST::AssignmentStatement& node, RuntimeEnvironment* runtimeEnv)
{
    // NB: an exact type test, cheap when it holds, unlike a dynamic_cast.
    const AST::Expression& left = *node.leftExp;
    // The exact match is also what makes the static_cast valid; a class derived from Identifier
    // would fail it and take the general way below.
    const auto* name = typeid(left) == typeid(AST::Identifier)
                           ? static_cast<const AST::Identifier*>(&left)
                           : nullptr;
    // The short way evaluates no left-hand node, so it is not used while single-stepping, when
    // that node must pass the debug hook. A captured value has no variable slot to assign to.
    if (name != nullptr && !name->varData.isCapturedValue && !runtimeEnv->isSingleStepping()) {
        assignToName(*name, node, runtimeEnv);
        return ExecStatus::Normal;
    }
    const ValuePtr target = evalWithDebugHook(*node.leftExp, runtimeEnv);
    // Besides reporting the error, this guards the static_cast to LeftValue that follows.
    if (!isPlace(target.get()))
        throw RuntimeException("Left-value expected", *node.leftExp);
    auto* const place = static_cast<LeftValue*>(target.get());
    runtimeEnv->pollInterrupt(node.leftExp->beginSourcePosition, node.leftExp->endSourcePosition);
    const RightValuePtr value = evalRightValue(*node.rightExp, runtimeEnv);
    // The right side can run user code, so ownership is obtained after it and just before the
    // write; obtained earlier, it might no longer hold.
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
    const std::int32_t index = runtimeEnv->findTopLevelVariable(node.name);
    if (index < 0) {
        runtimeEnv->defineTopLevelVariable(node.name, function, 0);
        return ExecStatus::Normal;
    }
    // Written through the slot and not with defineTopLevelVariable, which checks no protection and
    // would replace the flags; here the flags of an existing variable survive a redefinition.
    VariableSlot& slot = runtimeEnv->getTopLevelSlot(index);
    checkProtection(slot, *node.expId);
    slot.value = function;
    return ExecStatus::Normal;
}

ExecStatus executeProtect(const AST::ProtectStatement& node, RuntimeEnvironment* runtimeEnv)
{
    const AST::Identifier& name = *node.expId;
    if (name.varData.isCapturedValue)
        throw RuntimeException("Cannot protect a(n imported) value", name);
    {
        // The inner block ends the life of this reference before the reason is evaluated, so it
        // cannot be used afterwards by mistake.
        const VariableSlot& slot = runtimeEnv->findVariableSlot(name);
        // Tested first because a system-protected slot also counts as protected and would
        // otherwise be reported with a user's reason.
        if (slot.isSystemProtected())
            throw RuntimeException("This variable is already system-protected", name);
        if (slot.isProtected())
            throw RuntimeException(
                "Variable already protected (reason: " + slot.protectionReason + ")", name);
    }
    const std::string reason =
        node.reason ? evalAs<StringValue>(*node.reason, runtimeEnv)->getString() : std::string();
    // NB: found again, since evaluating the reason may have moved the top-level slots.
    VariableSlot& slot = runtimeEnv->findVariableSlot(name);
    slot.protectionReason = reason;
    // Adds one bit and keeps the rest: flags 8 (PACKAGE_EXPORT) become 9.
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
    // Only a warning: the statement goes on, and clearing a bit that is not set changes nothing.
    if (!slot.isProtected())
        runtimeEnv->reportWarning("This variable was not protected", name.beginSourcePosition,
                                  name.endSourcePosition);
    // Other flags stay: 9 becomes 8. The old reason also stays in the slot, but executeProtect
    // replaces it before it sets the flag again.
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
        // An error raised while the file runs keeps its own position instead of getting that of
        // this statement.
        throw;
    } catch (const LexerNS::OpenInterruptedException&) {
        // With a request pending this clears it and throws; the throw below covers the case where
        // no request is found, so an interrupted opening always ends as an interrupt.
        runtimeEnv->pollInterrupt(node.beginSourcePosition, node.endSourcePosition);
        throw InterruptException(node.beginSourcePosition, node.endSourcePosition);
    } catch (const LexerNS::BaseException& e) {
        // Turns the remaining lexer-side exceptions into runtime errors at this statement, which
        // an enclosing Try can then catch.
        throw RuntimeException(e.reason, node.beginSourcePosition, node.endSourcePosition);
    }
    return ExecStatus::Normal;
}

[[noreturn]] void notExecutable(const AST::Statement& node)
{
    throw RuntimeException("I don't know (yet) how to execute this statement",
                           node.beginSourcePosition, node.endSourcePosition);
}

} // namespace

ExecStatus executeSteppingThrough(const AST::Statement& statement, RuntimeEnvironment* runtimeEnv)
{
    Interpreter& interpreter = *runtimeEnv->getInterpreter();
    bool stepOver = false;
    // With an interrupt pending the debugger is not entered, so the request can take effect at the
    // next poll; stepOver then stays false and the statement simply runs.
    if (!interpreter.interruptRequested.load() && !statement.skipDebugging())
        stepOver = interpreter.debuggerPause(statement);
    if (!stepOver)
        return statement.execute(runtimeEnv);
    // Stepping over a Return resumes single-stepping when its function's frame is popped. A
    // Break or Continue ends with a status, not by a jump, so stepping resumes as after any
    // statement: at the next node the loop runs, or the first one after the loop.
    if (dynamic_cast<const AST::ReturnStatement*>(&statement) != nullptr) {
        // The mark goes on the frame of the function being left, and popFrame acts on it.
        // Returning here keeps the code below from resuming the stepping while that frame is still
        // active. Outside a function call the ordinary way is taken.
        if (Frame* const function = runtimeEnv->findInnermostFunctionFrame()) {
            function->stepOutRequested.store(true);
            return statement.execute(runtimeEnv);
        }
    }
    try {
        const ExecStatus status = statement.execute(runtimeEnv);
        // The request is read again after the statement has run, since it may have changed in the
        // meantime.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        return status;
    } catch (const InterruptException&) {
        // An interrupt abandons the step, so single-stepping is not switched back on.
        throw;
    } catch (const RuntimeException&) {
        // A failed statement also counts as stepped over; stepping then resumes at the next node
        // that runs, for example in the error part of an enclosing Try.
        if (interpreter.stepOverRequested.load())
            interpreter.singleStepping.store(true);
        throw;
    }
}

} // namespace Zarta::InterpreterNS

// ---------------------------------------------------------------------------------------------
// The execution operations of the statement classes

namespace Zarta::AST {

using InterpreterNS::ExecStatus;
using InterpreterNS::executeWithDebugHook;
using InterpreterNS::OutputStreamPtr;
using InterpreterNS::RuntimeEnvironment;

// The fallback for a statement class that does not override execute: it fails with an error over
// the statement's range.
ExecStatus Statement::execute(RuntimeEnvironment*) const
{
    InterpreterNS::notExecutable(*this);
}

ExecStatus Statements::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeStatements(*this, runtimeEnv);
}

ExecStatus BlockStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    // Pushes no frame of its own and passes the body's status on, so a block is transparent to
    // Break, Continue and Return.
    return executeWithDebugHook(*body, runtimeEnv);
}

ExecStatus IfStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeIf(*this, runtimeEnv);
}

ExecStatus WhileStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeWhile(*this, runtimeEnv);
}

ExecStatus RepeatUntilStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeRepeat(*this, runtimeEnv);
}

ExecStatus ForStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeFor(*this, runtimeEnv);
}

ExecStatus ForeachStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeForeach(*this, runtimeEnv);
}

ExecStatus TryStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeTry(*this, runtimeEnv);
}

ExecStatus ReturnStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    // The expression is evaluated completely before the value is stored. Calls inside it use the
    // same field for their own results, so storing first would let them overwrite this one.
    runtimeEnv->setReturnValue(exp ? InterpreterNS::evalRightValue(*exp, runtimeEnv)
                                   : InterpreterNS::voidValue());
    return ExecStatus::Return;
}

ExecStatus BreakStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    // Stored even when empty: that clears the label of an earlier jump, which would otherwise make
    // a plain Break miss its innermost loop.
    runtimeEnv->setPendingLabel(label);
    return ExecStatus::Break;
}

ExecStatus ContinueStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    runtimeEnv->setPendingLabel(label);
    return ExecStatus::Continue;
}

ExecStatus CiaoOrQuitStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    const OutputStreamPtr stream = runtimeEnv->getOutputStream();
    stream->print("Bye.");
    stream->newline();
    // Leaves by an exception and not by a status, so no enclosing loop or function call can take
    // it for its own.
    throw InterpreterNS::Ciao();
}

ExecStatus PrintStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executePrint(*this, runtimeEnv);
}

ExecStatus DescribeStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    InterpreterNS::evalRightValue(*exp, runtimeEnv)->describe(runtimeEnv->getOutputStream());
    return ExecStatus::Normal;
}

ExecStatus EvalStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeEval(*this, runtimeEnv);
}

ExecStatus AssignmentStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeAssignment(*this, runtimeEnv);
}

ExecStatus DefineStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeDefine(*this, runtimeEnv);
}

ExecStatus ProtectStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeProtect(*this, runtimeEnv);
}

ExecStatus UnprotectStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeUnprotect(*this, runtimeEnv);
}

ExecStatus SourceStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeSource(*this, runtimeEnv);
}

ExecStatus EmptyStatement::execute(RuntimeEnvironment*) const
{
    return ExecStatus::Normal;
}

ExecStatus SkipStatement::execute(RuntimeEnvironment*) const
{
    return ExecStatus::Normal;
}

// Aliases served the name check.
ExecStatus AliasStatement::execute(RuntimeEnvironment*) const
{
    return ExecStatus::Normal;
}

ExecStatus TimeStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return Statement::execute(runtimeEnv);
}

ExecStatus UsingStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return Statement::execute(runtimeEnv);
}

ExecStatus PackageStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executePackage(*this, runtimeEnv);
}

ExecStatus RingAssignStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeRingAssignment(*this, runtimeEnv);
}

ExecStatus UseStatement::execute(RuntimeEnvironment* runtimeEnv) const
{
    return InterpreterNS::executeUse(*this, runtimeEnv);
}

} // namespace Zarta::AST
