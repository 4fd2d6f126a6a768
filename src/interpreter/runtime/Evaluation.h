// How the interpreter evaluates expressions and executes statements of the syntax tree: the
// debugger hooks through which every node runs, and the typed evaluation that requires a value
// of a given class.
#ifndef ZARTA_INTERPRETER_EVALUATION_H
#define ZARTA_INTERPRETER_EVALUATION_H

#include "core/RuntimeException.h"
#include "core/Value.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zarta::InterpreterNS {

class BoolValue;
class ListValue;
class OutputStreamValue;
class RingElemValue;
class RingValue;
class StringValue;
class ZZValue;

// The shared void value as a plain pointer, made before main runs. NB: kept here because the
// test for it runs after every evaluation, where a guarded first-use initialisation would cost
// a check each time.
extern const Value* const theVoidValue;

// Whether value is the shared void value.
inline bool isVoid(const Value* value)
{
    return value == theVoidValue;
}

// The debugger's hooks while single-stepping: as the hooks below.
ValuePtr evalSteppingThrough(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv);
RightValuePtr evalRightValueSteppingThrough(const AST::Expression& expression,
                                            RuntimeEnvironment* runtimeEnv);
ExecStatus executeSteppingThrough(const AST::Statement& statement, RuntimeEnvironment* runtimeEnv);

// Evaluates expression in runtimeEnv, to a right value or a place, after the debugger has had
// its chance to stop before it. The only way expressions are evaluated.
inline ValuePtr evalWithDebugHook(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv)
{
    if (runtimeEnv->isSingleStepping())
        return evalSteppingThrough(expression, runtimeEnv);
    return expression.eval(runtimeEnv);
}

// Executes statement in runtimeEnv after the debugger's chance to stop before it; the only way
// statements are executed. Returns how it ended: Break, Continue and Return leave their label
// or value in the runtime environment.
inline ExecStatus executeWithDebugHook(const AST::Statement& statement,
                                       RuntimeEnvironment* runtimeEnv)
{
    if (runtimeEnv->isSingleStepping())
        return executeSteppingThrough(statement, runtimeEnv);
    return statement.execute(runtimeEnv);
}

// The value of expression: a place is read. VoidIsNotValueException when it is the void value.
inline RightValuePtr evalRightValue(const AST::Expression& expression,
                                    RuntimeEnvironment* runtimeEnv)
{
    if (runtimeEnv->isSingleStepping())
        return evalRightValueSteppingThrough(expression, runtimeEnv);
    RightValuePtr value = expression.evalToRightValue(runtimeEnv);
    if (isVoid(value.get()))
        throw VoidIsNotValueException(expression);
    return value;
}

// The type a T holds: its name, for messages, and its dispatch index, by which values are
// tested (RTTI would cost string comparisons on the hot paths).
template <typename T> struct TypeOf;
template <> struct TypeOf<BoolValue>
{
    static constexpr ValueType type = ValueType::BOOL;
};
template <> struct TypeOf<ZZValue>
{
    static constexpr ValueType type = ValueType::INT;
};
template <> struct TypeOf<StringValue>
{
    static constexpr ValueType type = ValueType::STRING;
};
template <> struct TypeOf<ListValue>
{
    static constexpr ValueType type = ValueType::LIST;
};
template <> struct TypeOf<OutputStreamValue>
{
    static constexpr ValueType type = ValueType::OSTREAM;
};
template <> struct TypeOf<RingElemValue>
{
    static constexpr ValueType type = ValueType::RINGELEM;
};
template <> struct TypeOf<RingValue>
{
    static constexpr ValueType type = ValueType::RING;
};

// The language's name of the type a T holds: "BOOL" for BoolValue and so on.
template <typename T> const char* expectedTypeName()
{
    return valueTypeName(TypeOf<T>::type);
}
// Never named: every value is a RightValue.
template <> inline const char* expectedTypeName<RightValue>()
{
    return "VALUE";
}

// Whether value is a T. Precondition: T is a class with a TypeOf, or RightValue.
template <typename T> bool isA(const RightValue& value)
{
    return value.getTypeIndex() == static_cast<std::int32_t>(TypeOf<T>::type);
}
template <> inline bool isA<RightValue>(const RightValue&)
{
    return true;
}

// The language's name of value's type.
std::string typeNameOf(const RightValue& value);

// The value of expression as a T: VoidIsNotValueException for the void value,
// WrongTypeException (expected T's type, found the value's) for a value of another class. A
// tagged value is not untagged, so it fails every requirement.
template <typename T>
boost::intrusive_ptr<T> evalAs(const AST::Expression& expression, RuntimeEnvironment* runtimeEnv)
{
    boost::intrusive_ptr<RightValue> value = evalRightValue(expression, runtimeEnv);
    if (isA<T>(*value))
        return boost::intrusive_ptr<T>(static_cast<T*>(value.detach()), false);
    throw WrongTypeException(expectedTypeName<T>(), typeNameOf(*value), expression);
}

// The shared void value.
const boost::intrusive_ptr<RightValue>& voidValue();

} // namespace Zarta::InterpreterNS

#endif
