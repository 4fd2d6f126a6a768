// The memory of small run-time values: freed blocks are kept on per-thread lists by size and
// handed out again, since a running program makes and drops a value for nearly every operator.
#include "core/Value.h"

#include "core/PooledMemory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Zarta::InterpreterNS {

namespace {

// Blocks of 16, 32, 48 and 64 bytes are kept; larger values use the global allocator.
constexpr std::size_t granule = 16;
constexpr std::size_t numberOfSizes = 4;
// Each list keeps at most this many blocks, so that a burst of values does not hold its memory
// for the rest of the run.
constexpr std::uint32_t maxKeptBlocks = 1U << 14;

struct FreeBlock
{
    FreeBlock* next;
};

// Trivially destructible, so it stays usable after the thread's cleanup has run.
struct FreeLists
{
    FreeBlock* heads[numberOfSizes];
    std::uint32_t counts[numberOfSizes];
    bool released;
};

thread_local FreeLists freeLists{};

// Returns the kept blocks to the global allocator when the thread ends; blocks freed after
// that go to it directly.
struct FreeListsRelease
{
    ~FreeListsRelease()
    {
        for (std::size_t i = 0; i < numberOfSizes; ++i)
            while (FreeBlock* block = freeLists.heads[i]) {
                freeLists.heads[i] = block->next;
                ::operator delete(block);
            }
        freeLists.released = true;
    }
};

thread_local FreeListsRelease freeListsRelease;

// The list of blocks of size, or numberOfSizes when size is not kept.
std::size_t sizeClass(std::size_t size)
{
    return size == 0 || size > granule * numberOfSizes ? numberOfSizes : (size - 1) / granule;
}

} // namespace

void* Value::operator new(std::size_t size)
{
    const std::size_t kind = sizeClass(size);
    if (!poolMemory || kind == numberOfSizes)
        return ::operator new(size);
    if (FreeBlock* block = freeLists.heads[kind]) {
        freeLists.heads[kind] = block->next;
        --freeLists.counts[kind];
        return block;
    }
    // NB: touching the release object makes the thread run its destructor at exit.
    static_cast<void>(&freeListsRelease);
    return ::operator new((kind + 1) * granule);
}

void prepareThreadForValues()
{
    static_cast<void>(&freeListsRelease);
    detail::registerSpareIntegers();
    detail::registerGraveyard();
}

void Value::operator delete(void* pointer, std::size_t size) noexcept
{
    const std::size_t kind = sizeClass(size);
    if (!poolMemory || kind == numberOfSizes || freeLists.released ||
        freeLists.counts[kind] >= maxKeptBlocks) {
        ::operator delete(pointer);
        return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    block->next = freeLists.heads[kind];
    freeLists.heads[kind] = block;
    ++freeLists.counts[kind];
}

} // namespace Zarta::InterpreterNS
