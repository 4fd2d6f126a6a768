// FLINT's abort raised as the library's out-of-memory error.
#include "FlintAbort.h"

#include <flint/flint.h>

#include <mutex>

namespace Zarta {

namespace {

// NB: FLINT's own attribute, not [[noreturn]]: clang takes it as part of the function's type,
// which flint_set_abort's parameter requires.
FLINT_NORETURN void ThrowFlintFailure()
{
    throw FlintFailure();
}

} // namespace

FlintFailure::FlintFailure() : ErrorInfo(NotEnoughMemoryMessage, "FLINT", __FILE__, __LINE__) {}

void InstallFlintAbortHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { flint_set_abort(&ThrowFlintFailure); });
}

} // namespace Zarta
