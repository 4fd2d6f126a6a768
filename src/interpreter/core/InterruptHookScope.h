// The scope in which the library's long computations poll the running interpreter's interrupt
// request.
#ifndef ZARTA_INTERPRETER_CORE_INTERRUPTHOOKSCOPE_H
#define ZARTA_INTERPRETER_CORE_INTERRUPTHOOKSCOPE_H

#include "core/RuntimeServices.h"

#include "Zarta/LibraryInterrupt.h"

#include <functional>
#include <utility>

namespace Zarta::InterpreterNS {

// Lets the library poll the runtime's interrupt request for as long as it lives, then gives the
// library back the poll it had before (an enclosing call's, or none). The library raises
// InterruptReceived at a poll that finds the request, leaving the request set: whoever catches
// it clears the request and raises InterruptException where the call was written.
class InterruptHookScope
{
public:
    explicit InterruptHookScope(const RuntimeServices& runtime)
        : myPrevious(SetInterruptHook([&runtime] { return runtime.isInterruptRequested(); }))
    {}
    ~InterruptHookScope() { SetInterruptHook(std::move(myPrevious)); }
    InterruptHookScope(const InterruptHookScope&) = delete;
    InterruptHookScope& operator=(const InterruptHookScope&) = delete;

private:
    std::function<bool()> myPrevious;
};

} // namespace Zarta::InterpreterNS

#endif // ZARTA_INTERPRETER_CORE_INTERRUPTHOOKSCOPE_H
