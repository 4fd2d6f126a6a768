// How the interpreter evaluates expressions and executes statements of the syntax tree: the
// debugger hooks through which every node runs, and the typed evaluation that requires a value
// of a given class.
#ifndef ZARTA_INTERPRETER_EVALUATION_H
#define ZARTA_INTERPRETER_EVALUATION_H

#include "AST.h"
#include "RuntimeEnvironment.h"
#include "RuntimeException.h"
#include "Value.h"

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

// Evaluates expression in runtimeEnv, to a right value or a place, after the debugger has had
// its chance to stop before it. The only way expressions are evaluated.
boost::intrusive_ptr<Value> evalWithDebugHook(const AST::Expression& expression,
                                              RuntimeEnvironment* runtimeEnv);

// Executes statement in runtimeEnv after the debugger's chance to stop before it; the only way
// statements are executed. Returns how it ended: Break, Continue and Return leave their label
// or value in the runtime environment.
ExecStatus executeWithDebugHook(const AST::Statement& statement, RuntimeEnvironment* runtimeEnv);

// The value of expression: a place is read. VoidIsNotValueException when it is the void value.
boost::intrusive_ptr<RightValue> evalRightValue(const AST::Expression& expression,
                                                RuntimeEnvironment* runtimeEnv);

// The language's name of the type a T holds, for messages: "BOOL" for BoolValue and so on.
template <typename T> const char* expectedTypeName();
template <> inline const char* expectedTypeName<BoolValue>()
{
    return "BOOL";
}
template <> inline const char* expectedTypeName<ZZValue>()
{
    return "INT";
}
template <> inline const char* expectedTypeName<StringValue>()
{
    return "STRING";
}
template <> inline const char* expectedTypeName<ListValue>()
{
    return "LIST";
}
template <> inline const char* expectedTypeName<OutputStreamValue>()
{
    return "OSTREAM";
}
template <> inline const char* expectedTypeName<RingElemValue>()
{
    return "RINGELEM";
}
template <> inline const char* expectedTypeName<RingValue>()
{
    return "RING";
}
// Never named: every value is a RightValue.
template <> inline const char* expectedTypeName<RightValue>()
{
    return "VALUE";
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
    if (T* result = dynamic_cast<T*>(value.get()))
        return result;
    throw WrongTypeException(expectedTypeName<T>(), typeNameOf(*value), expression);
}

// The shared void value.
const boost::intrusive_ptr<RightValue>& voidValue();
// Whether value is the shared void value.
bool isVoid(const Value* value);

} // namespace Zarta::InterpreterNS

#endif
