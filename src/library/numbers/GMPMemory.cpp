// GMP's memory functions as the library installs them: the C library's, with a failed
// allocation raised as an error instead of ending the process.
#include "GMPMemory.h"

#include "Zarta/error.h"

#include <gmp.h>

#include <cstdlib>

namespace Zarta::GMPMemory {

namespace {

constexpr const char* where = "GMP memory allocation";

} // namespace

// NB: GMP calls these from C code.  An exception passes through GMP's frames (they carry unwind
// tables), which leaves the operand being resized as it was; temporaries that GMP had taken
// from the heap within the failed call are lost, which is the price of going on.
void* Allocate(std::size_t size)
{
    void* const block = std::malloc(size);
    if (block == nullptr && size != 0)
        ThrowNotEnoughMemory(where);
    return block;
}

void* Reallocate(void* block, std::size_t /*oldSize*/, std::size_t newSize)
{
    void* const moved = std::realloc(block, newSize);
    if (moved == nullptr && newSize != 0)
        ThrowNotEnoughMemory(where);
    return moved;
}

void Free(void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

void Install() noexcept
{
    mp_set_memory_functions(&Allocate, &Reallocate, &Free);
}

} // namespace Zarta::GMPMemory
