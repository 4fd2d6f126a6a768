// FLINT's abort, which every FLINT route of the library may reach when memory runs out, is the
// library's out-of-memory error from the moment the library is loaded.
#include "numbers/FlintAbort.h"

#include "Zarta/error.h"

#include <flint/flint.h>
#include <gtest/gtest.h>

namespace Zarta {
namespace {

// NB: no call of InstallFlintAbortHandler here: the library's own load must have made it.
TEST(FlintAbort, IsTheLibrarysOutOfMemoryErrorWithoutBeingAskedFor)
{
    try {
        flint_abort();
        FAIL() << "FLINT's abort returned";
    } catch (const ErrorInfo& e) {
        EXPECT_TRUE(IsNotEnoughMemory(e));
        EXPECT_EQ(e.myWhere(), "FLINT");
    }
}

} // namespace
} // namespace Zarta
