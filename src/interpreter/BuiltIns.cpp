// The tests of the number of arguments of built-in functions, and the bodies of the stream,
// type and error built-ins of the interpreter core.
#include "BuiltIns.h"
#include "BuiltInTable.h"

#include "Functions.h"
#include "OutputStream.h"
#include "ValuesAlgebra.h"
#include "ValuesContainers.h"

#include "Zarta/convert.h"

#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

std::int64_t checkNumberOfArgs(const AST::InvocationExpression& invocation, std::int64_t n)
{
    return checkNumberOfArgsInRange(invocation, n, n);
}

std::int64_t checkNumberOfArgsInRange(const AST::InvocationExpression& invocation, std::int64_t min,
                                      std::int64_t max)
{
    const auto found = static_cast<std::int64_t>(invocation.args.size());
    if (found < min || found > max)
        throw WrongNumberOfArgumentsException(invocation, found, min, max);
    return found;
}

namespace {

using Call = AST::InvocationExpression;

} // namespace

// The bodies, each under its built-in's name.
namespace BuiltInNS {

// type(V): V's type.
RightValuePtr type(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<RightValue>(call, 0, runtimeEnv)->getType();
}

// CurrentTypes(): the types bound at the top level, then the tag types.
RightValuePtr CurrentTypes(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    return runtimeEnv->getCurrentTypes();
}

// OpenOString(): a new string stream.
RightValuePtr OpenOString(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return new OutputStringStreamValue();
}

// close(S): closes the stream; a string stream gives its text.
RightValuePtr close(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<OutputStreamValue>(call, 0, runtimeEnv)->close(*runtimeEnv, call);
}

// error(Msg): raises a run-time error with the text Msg at the call.
RightValuePtr error(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string message = evalArgAs<StringValue>(call, 0, runtimeEnv)->getString();
    throw RuntimeException(message.empty() ? std::string("error") : message, call);
}

// GetErrMesg(E): the message of the error E.
RightValuePtr GetErrMesg(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const ValuePtr value = runtimeEnv->evalArg(call.args[0], true);
    const auto* error = dynamic_cast<const ErrorValue*>(value.get());
    if (error == nullptr)
        throw WrongTypeException("ERROR", typeNameOf(static_cast<RightValue&>(*value)),
                                 *call.args[0].exp);
    return new StringValue(error->getMessage());
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS
