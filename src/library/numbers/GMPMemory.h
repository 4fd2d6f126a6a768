// The library's memory functions for GMP: those of the C library, raising the library's
// out-of-memory error where GMP's own would end the process.
#ifndef ZARTA_LIBRARY_GMPMEMORY_H
#define ZARTA_LIBRARY_GMPMEMORY_H

#include <cstddef>

namespace Zarta::GMPMemory {

// A block of size bytes from the C library.  When none can be had, raises the error of
// ThrowNotEnoughMemory (where "GMP memory allocation"); GMP's values are then as they were.
void* Allocate(std::size_t size);
// The block resized to newSize bytes, its first min(oldSize, newSize) bytes kept.  When the
// C library has no memory for it, raises that error and the block stays valid and unchanged.
void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize);
// Gives block back to the C library.
void Free(void* block, std::size_t size) noexcept;

// Installs the three functions above in GMP; the library does so as it is loaded, so that no
// computation of it can end the process for lack of memory.  Blocks that GMP took before are
// C-library blocks too, so they may be freed by these functions.
void Install() noexcept;

} // namespace Zarta::GMPMemory

#endif
