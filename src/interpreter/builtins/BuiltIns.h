// What the bodies of built-in functions share: the tests of the number of arguments and the
// fetches that turn arguments into values of the expected class.
#ifndef ZARTA_INTERPRETER_BUILTINS_H
#define ZARTA_INTERPRETER_BUILTINS_H

#include "core/Value.h"
#include "frontend/AST.h"
#include "runtime/Evaluation.h"
#include "runtime/LeftValues.h"
#include "runtime/RuntimeEnvironment.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace Zarta::InterpreterNS {

// The number of arguments of invocation when it is n; otherwise WrongNumberOfArgumentsException
// over the call, before any argument is evaluated.
std::int64_t checkNumberOfArgs(const AST::InvocationExpression& invocation, std::int64_t n);
// The same for a number from min to max.
std::int64_t checkNumberOfArgsInRange(const AST::InvocationExpression& invocation, std::int64_t min,
                                      std::int64_t max);

// Argument i evaluated by value as a T: WrongTypeException (T's type name, the value's) at the
// argument otherwise. Never copies the value.
template <typename T>
boost::intrusive_ptr<T> evalArgAs(const AST::InvocationExpression& invocation, std::size_t i,
                                  RuntimeEnvironment* runtimeEnv)
{
    const AST::Argument& argument = invocation.args[i];
    ValuePtr value = runtimeEnv->evalArg(argument, true);
    auto& rightValue = static_cast<RightValue&>(*value);
    if (isA<T>(rightValue))
        return boost::intrusive_ptr<T>(static_cast<T*>(value.detach()), false);
    throw WrongTypeException(expectedTypeName<T>(), typeNameOf(rightValue), *argument.exp);
}

// Argument i evaluated by reference, for a change in place: the T stored at the place, made
// private to the place's variable first (copy-on-write). WrongTypeException at the argument,
// leaving the place unchanged, when it holds no T.
template <typename T>
boost::intrusive_ptr<T> evalRefArgAs(const AST::InvocationExpression& invocation, std::size_t i,
                                     RuntimeEnvironment* runtimeEnv)
{
    const AST::Argument& argument = invocation.args[i];
    const ValuePtr value = runtimeEnv->evalArg(argument, false);
    auto& place = static_cast<LeftValue&>(*value);
    {
        const RightValuePtr current = place.asRightValue();
        if (!isA<T>(*current))
            throw WrongTypeException(expectedTypeName<T>(), typeNameOf(*current), *argument.exp);
        // NB: released here, so that the fetch itself does not make the value look shared.
    }
    obtainOwnership(place, runtimeEnv);
    return boost::static_pointer_cast<T>(place.asRightValue());
}

} // namespace Zarta::InterpreterNS

#endif
