// The memory of the nodes of syntax trees: blocks cut in turn from large slabs of the thread
// that parses, since a long program makes a node for nearly every token, and a slab returned
// whole once its last node is released.
#include "frontend/ASTBase.h"

#include "core/PooledMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace Zarta::AST {

namespace {

// A slab holds about six hundred nodes of a hundred bytes. Slabs are aligned to their size, so
// that a block finds its slab by masking its address. NB: the slabs are mapped from the system
// directly, with their pages present (a long program's tree would otherwise fault in page by
// page, which costs more than building it), and unmapped when their last node goes.
constexpr std::size_t slabBytes = std::size_t{1} << 16;
// Larger nodes (none of the usual ones is) take blocks of their own.
constexpr std::size_t largestSlabNode = 512;
constexpr std::size_t granule = alignof(std::max_align_t);

// The head of a slab: one reference per live block cut from it, and one for the thread while
// it cuts blocks from it. Nodes may be released by another thread than the one that made them,
// hence the atomic count; the last reference returns the slab.
struct Slab
{
    std::atomic<std::int64_t> references;
};

constexpr std::size_t slabHeadBytes = (sizeof(Slab) + granule - 1) / granule * granule;

void release(Slab* slab) noexcept
{
    if (slab->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        slab->~Slab();
        munmap(static_cast<void*>(slab), slabBytes);
    }
}

// A slab mapped with all its pages present: one call to the system instead of a fault per page
// as nodes are cut from it. A mapping twice as large is trimmed to the aligned slab inside it,
// which is then mapped again with its pages.
Slab* newSlab(std::int64_t references)
{
    void* const mapped =
        mmap(nullptr, 2 * slabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned =
        (begin + slabBytes - 1) & ~static_cast<std::uintptr_t>(slabBytes - 1);
    if (aligned != begin)
        munmap(mapped, aligned - begin);
    if (aligned + slabBytes != begin + 2 * slabBytes)
        munmap(reinterpret_cast<void*>(aligned + slabBytes), begin + slabBytes - aligned);
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MAP_POPULATE
    // NB: the pages are a courtesy; without them the slab faults them in as it is used.
    void* const populated = mmap(memory, slabBytes, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_POPULATE, -1, 0);
    if (populated == MAP_FAILED) {
        munmap(memory, slabBytes);
        throw std::bad_alloc();
    }
    memory = populated;
#endif
    return new (memory) Slab{references};
}

// The slab the thread cuts blocks from. Trivially destructible, so it stays usable after the
// thread's cleanup has run.
struct Cutting
{
    Slab* slab;
    char* next;
    char* end;
    bool released;
};

thread_local Cutting cutting{};

// Gives the thread's slab up when the thread ends; nodes made after that take a slab each.
struct CuttingRelease
{
    ~CuttingRelease()
    {
        if (cutting.slab != nullptr)
            release(cutting.slab);
        cutting = Cutting{nullptr, nullptr, nullptr, true};
    }
};

thread_local CuttingRelease cuttingRelease;

} // namespace

void* ParsedObject::operator new(std::size_t size)
{
    if (!InterpreterNS::poolMemory || size > largestSlabNode)
        return ::operator new(size);
    const std::size_t bytes = (size + granule - 1) / granule * granule;
    Cutting& c = cutting;
    if (c.released) {
        Slab* const slab = newSlab(1);
        return reinterpret_cast<char*>(slab) + slabHeadBytes;
    }
    if (c.slab == nullptr || static_cast<std::size_t>(c.end - c.next) < bytes) {
        // NB: touching the release object makes the thread run its destructor at exit.
        static_cast<void>(&cuttingRelease);
        Slab* const slab = newSlab(1);
        if (c.slab != nullptr)
            release(c.slab);
        c.slab = slab;
        c.next = reinterpret_cast<char*>(slab) + slabHeadBytes;
        c.end = reinterpret_cast<char*>(slab) + slabBytes;
    }
    void* const block = c.next;
    c.next += bytes;
    c.slab->references.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void ParsedObject::operator delete(void* block, std::size_t size) noexcept
{
    if (!InterpreterNS::poolMemory || size > largestSlabNode) {
        ::operator delete(block);
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    release(reinterpret_cast<Slab*>(address & ~static_cast<std::uintptr_t>(slabBytes - 1)));
}

} // namespace Zarta::AST
