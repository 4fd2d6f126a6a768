// The functions of the language: calls of built-in functions, of user-defined functions and of
// ring homomorphisms, and the passing of arguments.
#include "runtime/Functions.h"

#include "core/InterruptHookScope.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/Evaluation.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <utility>

namespace Zarta::InterpreterNS {

namespace {

// Puts the interpreter's status back when a built-in body ends, however it ends.
class BuiltInStatus
{
public:
    explicit BuiltInStatus(Interpreter& interpreter)
        : myInterpreter(interpreter), myPrevious(interpreter.getStatus())
    {
        // A built-in body evaluates its own arguments, so a nested call such as f(g(x)) can enter
        // g while the status is already IS_RUNNING_BUILTIN. Both states are therefore accepted
        // here.
        ZARTA_FRONT_END_ASSERT_NAMED(myPrevious == IS_RUNNING || myPrevious == IS_RUNNING_BUILTIN,
                                     "prevStatus==IS_RUNNING || prevStatus==IS_RUNNING_BUILTIN");
        myInterpreter.setStatus(IS_RUNNING_BUILTIN);
    }
    ~BuiltInStatus()
    {
        ZARTA_FRONT_END_ASSERT_NAMED(myInterpreter.getStatus() == IS_RUNNING_BUILTIN,
                                     "this->status==IS_RUNNING_BUILTIN");
        // Restores the saved status rather than a plain IS_RUNNING. When a nested built-in ends,
        // the outer one must still find IS_RUNNING_BUILTIN, or the assertion in its own destructor
        // would fail.
        myInterpreter.setStatus(myPrevious);
    }
    // A copy would put the status back a second time, so copying is disabled.
    BuiltInStatus(const BuiltInStatus&) = delete;
    BuiltInStatus& operator=(const BuiltInStatus&) = delete;

private:
    Interpreter& myInterpreter;
    const InterpreterStatus myPrevious;
};

// Pops the frame of a call when the call ends, however it ends.
class FramePopper
{
public:
    // Create this only once the frame has been pushed: the destructor pops unconditionally and
    // would otherwise remove the caller's frame.
    explicit FramePopper(RuntimeEnvironment* runtimeEnv) : myRuntimeEnvironment(runtimeEnv) {}
    ~FramePopper() { myRuntimeEnvironment->popFrame(); }
    FramePopper(const FramePopper&) = delete;
    FramePopper& operator=(const FramePopper&) = delete;

private:
    RuntimeEnvironment* myRuntimeEnvironment;
};

// The number of slots a call of the declaration needs: its parameters (or the argument list)
// and the locals the parser numbered after them.
std::int32_t localSizeOf(const AST::FunctionDeclaration& declaration)
{
    // A variadic function keeps its whole argument list in the single slot 0, however many
    // arguments it is given.
    std::size_t size = declaration.hasVariableNumberOfArgs ? 1 : declaration.params.size();
    // The second member is a slot index, not a count, hence the + 1. With two parameters and
    // locals numbered 2 and 3, the size goes from 2 to 4; without locals it stays at 2.
    for (const auto& local : declaration.locals)
        size = std::max(size, static_cast<std::size_t>(local.second) + 1);
    return static_cast<std::int32_t>(size);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Arguments

ValuePtr RuntimeEnvironment::evalArg(const AST::Argument& argument, bool byValue)
{
    const AST::Expression& expression = *argument.exp;
    if (byValue) {
        // This is checked before the expression is evaluated, so a misplaced Ref has no side
        // effects.
        if (argument.byRef)
            throw CorrespondingParameterNotReferenceException(expression);
        return evalRightValue(expression, this);
    }
    // A missing Ref only warns, and the argument is still passed by reference. Synthetic
    // arguments, which myCallImplementation builds from "...", stay silent because the user had no
    // place to write Ref.
    if (!argument.byRef && !argument.synthetic)
        reportWarning("You should use Ref when passing arguments by reference",
                      expression.beginSourcePosition, expression.endSourcePosition);
    // evalRightValue is not used here: the caller needs the place itself, to be able to assign
    // through it, and not the value stored there.
    ValuePtr place = evalWithDebugHook(expression, this);
    if (!isPlace(place.get()))
        throw RuntimeException("Only left-values can be passed by reference", expression);
    return place;
}

// Returns the list that UserDefinedFunction::call put in slot 0 of the running variadic function.
// It is a reference into that frame's slot, so it holds only as long as the slot keeps the list.
const ListValue& ellipsisArguments(RuntimeEnvironment* runtimeEnv)
{
    const Frame* const frame = runtimeEnv->getInnermostFunctionFrame();
    ZARTA_FRONT_END_ASSERT_NAMED(!frame->varSlots.empty(), "f->varSlots.size()");
    const VariableSlot& slot = frame->varSlots[0];
    // Slot 0 of a function with a fixed number of parameters is an ordinary variable. Only the
    // flag tells the two apart, and the cast below relies on it.
    ZARTA_FRONT_END_ASSERT_NAMED(slot.isArgs(), "vs.isArgs()");
    return static_cast<const ListValue&>(*slot.value);
}

// ---------------------------------------------------------------------------------------------
// Built-in functions

BuiltInFunction::BuiltInFunction(BuiltInImplementation implementation, ArgCountPredicate predicate)
    : myImplementation(implementation), myPredicate(predicate)
{}

BuiltInFunction::~BuiltInFunction() = default;

void BuiltInFunction::describe(const OutputStreamPtr& stream) const
{
    stream->print("A built-in function");
    stream->newline();
}

bool BuiltInFunction::canBeCalledWith(std::int64_t n) const
{
    // A predicate can express counts that a minimum and a maximum cannot, for example accepting 1
    // or 3 arguments but not 2.
    return myPredicate(n);
}

ValuePtr BuiltInFunction::call(const AST::InvocationExpression& invocation,
                               RuntimeEnvironment* runtimeEnv) const
{
    // The status guard and the hook stand outside the try block, so both are still active while
    // the handlers below run. They end in reverse order, the hook first.
    const BuiltInStatus status(*runtimeEnv->getInterpreter());
    // Every body may make long library calls, which poll the request through this hook.
    const InterruptHookScope hook(*runtimeEnv);
    try {
        ValuePtr result = myCallImplementation(invocation, runtimeEnv);
        // A request that came while one long library call ran, which could not poll, ends the
        // call when it returns, rather than being lost.
        runtimeEnv->pollInterrupt(invocation.beginSourcePosition, invocation.endSourcePosition);
        return result;
    } catch (const InterruptReceived&) {
        // NB: the library stopped because the request is set; the poll clears it and raises.
        runtimeEnv->pollInterrupt(invocation.beginSourcePosition, invocation.endSourcePosition);
        // Reached only if the poll returned without raising. The call still has no result at this
        // point, so it must end with an exception in any case.
        throw InterruptException(invocation);
    } catch (const ErrorInfo& error) {
        // Library errors become errors of the language here, placed at the invocation, so that
        // code further out deals with RuntimeException.
        runtimeEnv->reportLibraryError(error);
        throw RuntimeException(libraryErrorMessage(error), invocation);
    }
}

ValuePtr BuiltInFunction::myCallImplementation(const AST::InvocationExpression& invocation,
                                               RuntimeEnvironment* runtimeEnv) const
{
    if (!invocation.hasEllipsis)
        return myImplementation(invocation, runtimeEnv);
    // The body sees the running variadic function's arguments as written ones.
    const ListValue& arguments = ellipsisArguments(runtimeEnv);
    // The written "..." lends its position to each argument made from it, so an error about one of
    // them points there.
    const LexerNS::Token& ellipsis = *invocation.ellipsis;
    std::vector<AST::Argument> expanded;
    expanded.reserve(arguments.size());
    // Each value is already computed, and wrapping it lets the body evaluate its arguments in the
    // usual way without repeating side effects. A list holding 4 and 7 gives two arguments, just
    // as if both had been written in the call.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        expanded.push_back(AST::Argument{
            false,
            new FakeExpression(arguments.getValue(i), ellipsis.getBegin(), ellipsis.getEnd()),
            true});
    const boost::intrusive_ptr<AST::InvocationExpression> call(
        new AST::InvocationExpression(invocation.targetExp, nullptr, std::move(expanded),
                                      invocation.endSourcePosition, invocation.packageName));
    // The temporary tree is owned by the local pointer and released on return, unless the body has
    // taken its own reference to it.
    return myImplementation(*call, runtimeEnv);
}

// ---------------------------------------------------------------------------------------------
// User-defined functions

UserDefinedFunction::UserDefinedFunction(RuntimeEnvironment* runtimeEnv,
                                         boost::intrusive_ptr<AST::FunctionDeclaration> fnDecl)
    : myDeclaration(std::move(fnDecl)), myDefiningFrame(runtimeEnv->getTopFrame()),
      myLocalSize(localSizeOf(*myDeclaration))
{
    ZARTA_FRONT_END_ASSERT_NAMED(myDeclaration, "this->fnDecl");
    // By-value imports are evaluated once, here, when the function value is created, and not at
    // each call. Other kinds of import capture nothing at this point.
    for (const AST::Import& import : myDeclaration->imports) {
        if (import.type != AST::Import::IT_BYVALUE)
            continue;
        // The indices count by-value imports alone, in the order of the declaration. If the second
        // and third of three imports are by value, they have indices 0 and 1, so each must equal
        // the size of the vector just before its value is added.
        ZARTA_FRONT_END_ASSERT_NAMED(import.byValueIndex ==
                                         static_cast<std::int32_t>(myCapturedValues.size()),
                                     "import.byValueIndex==capturedValues.size()");
        myCapturedValues.push_back(evalRightValue(*import.expId, runtimeEnv));
    }
}

UserDefinedFunction::~UserDefinedFunction() = default;

void UserDefinedFunction::describe(const OutputStreamPtr& stream) const
{
    stream->print(myDeclaration->beginSourcePosition.stringTo(myDeclaration->endSourcePosition));
    stream->newline();
}

bool UserDefinedFunction::canBeCalledWith(std::int64_t n) const
{
    // Zero arguments are fine too: call then builds an empty list.
    if (myDeclaration->hasVariableNumberOfArgs)
        return true;
    // With one mandatory parameter out of three, the counts 1, 2 and 3 are accepted. The same
    // range is tested again in call, which reports the numbers in its error.
    return n >= myDeclaration->nMandatoryParameters &&
           n <= static_cast<std::int64_t>(myDeclaration->params.size());
}

// Works in three stages: collect the arguments, push a frame and fill its slots, then run the
// body. Collecting has three cases: "..." passed on, a fixed parameter list, and a variable number
// of arguments gathered into one list.
ValuePtr UserDefinedFunction::call(const AST::InvocationExpression& invocation,
                                   RuntimeEnvironment* runtimeEnv) const
{
    const AST::FunctionDeclaration& declaration = *myDeclaration;
    const std::int64_t mandatory = declaration.nMandatoryParameters;
    const std::size_t parameters = declaration.params.size();
    // NB: the arguments are evaluated in the caller's frame, before the call's own frame
    // exists; most calls have few, so they stay off the heap.
    boost::container::small_vector<ValuePtr, 8> arguments;
    std::int32_t firstSlotFlags = 0;
    if (invocation.hasEllipsis) {
        const ListValue& passed = ellipsisArguments(runtimeEnv);
        if (declaration.hasVariableNumberOfArgs) {
            // The callee shares the caller's list instead of getting a copy. The cast is needed
            // only because the pointer type is not const.
            arguments.push_back(const_cast<ListValue*>(&passed));
            firstSlotFlags = VariableSlot::ARGUMENT_LIST;
        } else {
            // How many values "..." stands for is known only when the call runs, so the count is
            // tested here against the same range as for written arguments.
            const auto k = static_cast<std::int64_t>(passed.size());
            if (k < mandatory || k > static_cast<std::int64_t>(parameters))
                throw WrongNumberOfArgumentsException(invocation, k, mandatory,
                                                      static_cast<std::int64_t>(parameters));
            // The list holds values and not places, so there is nothing a by-ref parameter could
            // refer to.
            for (const AST::Param& param : declaration.params)
                if (param.byRef)
                    throw RuntimeException("Cannot use ellipsis on functions/procedures "
                                           "expecting by-ref parameters",
                                           invocation);
            // Runs over the parameters, not the passed values, so omitted optional ones still get
            // their slot. With two values for three parameters, the third receives the void value.
            for (std::size_t i = 0; i < parameters; ++i) {
                ZARTA_FRONT_END_ASSERT_NAMED(i < passed.size() || declaration.params[i].opt,
                                             "this->fnDecl->params[a].opt");
                arguments.push_back(i < passed.size() ? ValuePtr(passed.getValue(i))
                                                      : ValuePtr(voidValue()));
            }
        }
    } else if (!declaration.hasVariableNumberOfArgs) {
        // The count is tested before any argument is evaluated, so a call with a wrong number of
        // arguments has no side effects.
        const auto k = static_cast<std::int64_t>(invocation.args.size());
        if (k < mandatory || k > static_cast<std::int64_t>(parameters))
            throw WrongNumberOfArgumentsException(invocation, k, mandatory,
                                                  static_cast<std::int64_t>(parameters));
        for (std::size_t i = 0; i < parameters; ++i) {
            const AST::Param& param = declaration.params[i];
            if (i < invocation.args.size()) {
                // evalArg expects a by-value flag, hence the negation. Arguments are evaluated
                // from left to right.
                arguments.push_back(runtimeEnv->evalArg(invocation.args[i], !param.byRef));
            } else {
                ZARTA_FRONT_END_ASSERT_NAMED(param.opt, "param.opt");
                arguments.push_back(voidValue());
            }
        }
    } else {
        // A separate pass, so that a Ref on a later argument is refused before the earlier ones
        // have been evaluated.
        for (const AST::Argument& argument : invocation.args)
            if (argument.byRef)
                throw RuntimeException("Cannot pass by-ref arguments to functions/procedures "
                                       "expecting a variable number of arguments",
                                       invocation);
        const boost::intrusive_ptr<ListValue> list(new ListValue());
        list->reserve(invocation.args.size());
        for (const AST::Argument& argument : invocation.args)
            list->addValue(evalRightValue(*argument.exp, runtimeEnv));
        // The list takes up one slot even when it is empty, which is what ellipsisArguments relies
        // on when the body uses "...".
        arguments.push_back(list);
        firstSlotFlags = VariableSlot::ARGUMENT_LIST;
    }

    // NB: the tree and the function value are not const objects, only this call's view of them.
    Frame* const frame =
        runtimeEnv->pushFrame(myDefiningFrame, const_cast<AST::InvocationExpression*>(&invocation),
                              myDeclaration.get(), const_cast<UserDefinedFunction*>(this));
    // Declared right after the push, so an exception from any later step, filling the slots
    // included, still pops the frame.
    const FramePopper popper(runtimeEnv);
    ZARTA_FRONT_END_ASSERT_NAMED(static_cast<std::int32_t>(arguments.size()) <= myLocalSize,
                                 "slots.size()<=localSize");
    // NB: the popped frame kept its capacity, so the slots are made in place, one by one.
    std::vector<VariableSlot>& slots = frame->varSlots;
    for (ValuePtr& argument : arguments)
        slots.emplace_back().value = std::move(argument);
    // The remaining slots belong to the locals, which start as void. With two arguments and a size
    // of 4, these are slots 2 and 3.
    for (std::size_t i = arguments.size(); i < static_cast<std::size_t>(myLocalSize); ++i)
        slots.emplace_back().value = voidValue();
    // A function with neither parameters nor locals has no slot 0 to mark.
    if (!slots.empty())
        slots[0].flags = firstSlotFlags;

    // The handler below runs inside the scope of popper, so this call's frame is still on the
    // stack when the call stack is recorded.
    try {
        const ExecStatus status = executeWithDebugHook(*declaration.statements, runtimeEnv);
        // Break and Continue must be used up by a loop inside the body; they cannot cross a call.
        ZARTA_FRONT_END_ASSERT_NAMED(status != ExecStatus::Break && status != ExecStatus::Continue,
                                     "false");
        if (status == ExecStatus::Return)
            return runtimeEnv->takeReturnValue();
        // The body ran to its end without Return. That is an error for a function that returns a
        // value, placed at the end of its body, while otherwise the call yields the void value.
        if (declaration.returnsValue) {
            const LexerNS::SourcePosition& end = declaration.statements->endSourcePosition;
            throw RuntimeException("A function must explicitly Return a value", end, end);
        }
        return voidValue();
    } catch (RuntimeException& e) {
        // The innermost call that the error leaves knows every active call.
        if (e.callStack.empty())
            e.setCallStackIfEmpty(runtimeEnv->getCallStack());
        // Rethrows the same object, which was caught by reference, so the recorded stack travels
        // with it and outer calls find it already filled.
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Ring homomorphisms

ValuePtr RingHomValue::call(const AST::InvocationExpression& invocation,
                            RuntimeEnvironment* runtimeEnv) const
{
    RightValuePtr argument;
    LexerNS::SourcePosition begin = invocation.beginSourcePosition;
    LexerNS::SourcePosition end = invocation.endSourcePosition;
    if (invocation.hasEllipsis) {
        const ListValue& passed = ellipsisArguments(runtimeEnv);
        // A homomorphism takes exactly one argument, so "..." works only when the running function
        // itself received one.
        if (passed.size() != 1)
            throw WrongNumberOfArgumentsException(invocation,
                                                  static_cast<std::int64_t>(passed.size()), 1, 1);
        argument = passed.getValue(0);
        begin = invocation.ellipsis->getBegin();
        end = invocation.ellipsis->getEnd();
    } else {
        if (invocation.args.size() != 1)
            throw WrongNumberOfArgumentsException(
                invocation, static_cast<std::int64_t>(invocation.args.size()), 1, 1);
        const AST::Argument& only = invocation.args[0];
        // Asking evalArg for a by-value argument yields a right value, which justifies the
        // downcast. The temporary pointer lives until the end of the statement, so argument takes
        // its own reference in time.
        argument = static_cast<RightValue*>(runtimeEnv->evalArg(only, true).get());
        begin = only.exp->beginSourcePosition;
        end = only.exp->endSourcePosition;
    }
    // Two ranges are passed on, that of the argument and that of the whole call, so apply can tell
    // them apart when it reports an error.
    return apply(argument, begin, end, invocation.beginSourcePosition, invocation.endSourcePosition,
                 *runtimeEnv);
}

// ---------------------------------------------------------------------------------------------
// Values passed on by "..."

FakeExpression::FakeExpression(RightValuePtr value, LexerNS::SourcePosition begin,
                               LexerNS::SourcePosition end)
    : Expression(std::move(begin), std::move(end)), myValue(std::move(value))
{}

FakeExpression::~FakeExpression() = default;

// These expressions exist only as arguments of the temporary call built in myCallImplementation,
// and are not meant to be visited.
void FakeExpression::accept(AST::ParsedObjectVisitor*)
{
    ZARTA_FRONT_END_ASSERT_NAMED(false, "false");
}

ValuePtr FakeExpression::eval(RuntimeEnvironment*) const
{
    // The environment is not needed: the value was fixed when the expression was made, so repeated
    // evaluation gives the same one.
    return myValue;
}

bool FakeExpression::skipDebugging() const
{
    // There is no computation left here for a debugger to step through.
    return true;
}

std::ostream& FakeExpression::dumpAsString(std::ostream& out) const
{
    ZARTA_FRONT_END_ASSERT_NAMED(false, "false");
    return out;
}

} // namespace Zarta::InterpreterNS
