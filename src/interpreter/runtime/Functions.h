// The functions of the language: built-in functions with their registration, user-defined
// functions made by Define and Lambda, and the passing of arguments to both.
#ifndef ZARTA_INTERPRETER_FUNCTIONS_H
#define ZARTA_INTERPRETER_FUNCTIONS_H

#include "core/Value.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

// The body of a built-in function: it tests its number of arguments, evaluates them through
// the runtime environment (evalArg and the fetches built on it) and returns its result, the
// shared VOID for a built-in that only has an effect.
using BuiltInImplementation = RightValuePtr (*)(const AST::InvocationExpression& invocation,
                                                RuntimeEnvironment* runtimeEnv);
// Whether a built-in accepts a number of arguments.
using ArgCountPredicate = bool (*)(std::int64_t numberOfArguments);

// A built-in function: a body and its argument-count predicate, fixed at construction.
class BuiltInFunction : public FunctionValue
{
public:
    BuiltInFunction(BuiltInImplementation implementation, ArgCountPredicate predicate);
    ~BuiltInFunction() override;

    // "A built-in function".
    void describe(const OutputStreamPtr& stream) const override;
    bool canBeCalledWith(std::int64_t n) const override;
    // Runs the body with the status IS_RUNNING_BUILTIN; a call written with "..." hands the
    // body the arguments of the running variadic function instead. A library error of the body
    // becomes a RuntimeException with its message over the call. The library polls the
    // interrupt request while the body runs, and a request still pending when it returns
    // interrupts the call (InterruptException over it).
    ValuePtr call(const AST::InvocationExpression& invocation,
                  RuntimeEnvironment* runtimeEnv) const override;

private:
    ValuePtr myCallImplementation(const AST::InvocationExpression& invocation,
                                  RuntimeEnvironment* runtimeEnv) const;

    BuiltInImplementation myImplementation;
    ArgCountPredicate myPredicate;
};

// A function made by Define or Lambda: its declaration, the frame it was made in (whose
// variables it may read while that frame lives) and the values it imports by value.
class UserDefinedFunction : public FunctionValue
{
public:
    // Made in the current top frame of runtimeEnv; evaluates the by-value imports now.
    // Precondition: the declaration has passed the name check.
    UserDefinedFunction(RuntimeEnvironment* runtimeEnv,
                        boost::intrusive_ptr<AST::FunctionDeclaration> fnDecl);
    ~UserDefinedFunction() override;

    // The source text of the declaration.
    void describe(const OutputStreamPtr& stream) const override;
    // Any number for a variadic function, else from the mandatory to all parameters.
    bool canBeCalledWith(std::int64_t n) const override;
    // Evaluates the arguments in the caller's frame, runs the body in a frame of its own and
    // returns what Return gave (VOID for a procedure). A run-time error leaving the body
    // carries the active calls from here outwards.
    ValuePtr call(const AST::InvocationExpression& invocation,
                  RuntimeEnvironment* runtimeEnv) const override;

    const AST::FunctionDeclaration& getDeclaration() const { return *myDeclaration; }
    // The by-value imports, in import order.
    const std::vector<RightValuePtr>& getCapturedValues() const { return myCapturedValues; }

private:
    boost::intrusive_ptr<AST::FunctionDeclaration> myDeclaration;
    FramePointer myDefiningFrame;
    std::vector<RightValuePtr> myCapturedValues;
    // The parameters and locals, the number of slots of a call's frame.
    std::int32_t myLocalSize;
};

// An expression that stands for a value the interpreter already holds: the arguments handed on
// by "...". Evaluates to its value; never a place, never a pause point, never printed.
class FakeExpression : public AST::Expression
{
public:
    FakeExpression(RightValuePtr value, LexerNS::SourcePosition begin, LexerNS::SourcePosition end);
    ~FakeExpression() override;

    const RightValuePtr& getValue() const { return myValue; }

    // The value.
    ValuePtr eval(RuntimeEnvironment* runtimeEnv) const override;
    // Never called (asserted "false"): no visitor walks the calls the interpreter builds.
    void accept(AST::ParsedObjectVisitor* visitor) override;
    bool skipDebugging() const override;
    // Never called (asserted "false").
    std::ostream& dumpAsString(std::ostream& out) const override;

private:
    RightValuePtr myValue;
};

// The argument list of the innermost running variadic function: slot 0 of its frame.
// Preconditions (asserted): a user-defined function is running and its slot 0 is the argument
// list.
const ListValue& ellipsisArguments(RuntimeEnvironment* runtimeEnv);

// --- Built-in registration

// The built-in functions in registration order, each name bound by every runtime environment
// as a system-protected top-level variable. Complete before main runs; never changed after.
const std::vector<std::pair<std::string, boost::intrusive_ptr<BuiltInFunction>>>& builtIns();

} // namespace Zarta::InterpreterNS

#endif
