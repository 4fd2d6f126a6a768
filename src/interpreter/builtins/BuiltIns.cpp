// The tests of the number of arguments of built-in functions.
#include "builtins/BuiltIns.h"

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

} // namespace Zarta::InterpreterNS
