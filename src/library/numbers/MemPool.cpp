// The pool allocator: slice sizes, the sizing and growth of loaves, the free list, and the
// transfer of slices between AutoPtrSlice objects.
#include "Zarta/MemPool.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ZARTA_MEMPOOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARTA_MEMPOOL_ASAN 1
#endif
#endif

#ifdef ZARTA_MEMPOOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Zarta {

namespace {

// Loaves are sized so that a loaf plus the global allocator's header fits a power-of-two block;
// this is the room left for that header.
constexpr std::size_t LoafOverheadBytes = 16;
// The smallest block tried for a loaf (64 KiB): smaller loaves would reach the global allocator
// too often for pools of small slices.
constexpr std::size_t SmallestLoafBytes = 65536;
// Loaves grow (roughly doubling) only while the last one was at most this big (32 MiB), so a
// pool never takes much more than twice the memory it needs.
constexpr std::size_t GrowthLimitBytes = 33554432;
// The block for a first loaf when no block up to GrowthLimitBytes holds enough slices (64 MiB).
constexpr std::size_t LargestFirstLoafBytes = 67108864;
// A first loaf should hold at least this many slices, or a pool of big slices would make a new
// loaf for every few allocations.
constexpr std::size_t MinFirstLoafSlices = 16;
// Slices bigger than GrowthLimitBytes come two to a loaf: one global allocation serves two of
// them, without making ever bigger blocks.
constexpr std::uint32_t HugeSlicesPerLoaf = 2;
// The pattern written into every 32-bit word of a new loaf when filling is asked for.
constexpr std::uint32_t NewLoafFillWord = 0x6300;

// In AddressSanitizer builds, free slices and the unused tail of each slice in use are poisoned,
// so a use after free, a double free or an access past the requested size is reported even
// though the memory lies inside a live loaf.  Elsewhere these do nothing.
void Poison(const void* p, std::size_t bytes) noexcept
{
#ifdef ZARTA_MEMPOOL_ASAN
    __asan_poison_memory_region(p, bytes);
#else
    static_cast<void>(p);
    static_cast<void>(bytes);
#endif
}

void Unpoison(const void* p, std::size_t bytes) noexcept
{
#ifdef ZARTA_MEMPOOL_ASAN
    __asan_unpoison_memory_region(p, bytes);
#else
    static_cast<void>(p);
    static_cast<void>(bytes);
#endif
}

// Reads the first byte of a slice being freed, so that AddressSanitizer reports freeing a slice
// that is already free (its first byte is then poisoned).
void ProbeSliceInUse(const void* p) noexcept
{
#ifdef ZARTA_MEMPOOL_ASAN
    static_cast<void>(*static_cast<const volatile unsigned char*>(p));
#else
    static_cast<void>(p);
#endif
}

// The free-list link in the first word of a free slice.  NB: copied bytewise, since the slice's
// storage holds objects of the caller's type while it is in use.
void* ReadNextFree(const void* slice) noexcept
{
    void* next;
    std::memcpy(&next, slice, sizeof next);
    return next;
}

void WriteNextFree(void* slice, void* next) noexcept
{
    std::memcpy(slice, &next, sizeof next);
}

// The number of slices of sliceBytes bytes in a pool's first loaf: the smallest block from
// 64 KiB to 32 MiB (doubling) that holds at least MinFirstLoafSlices, else a 64 MiB block.
std::uint32_t FirstLoafSliceCount(std::size_t sliceBytes) noexcept
{
    if (sliceBytes > GrowthLimitBytes)
        return HugeSlicesPerLoaf;
    for (std::size_t block = SmallestLoafBytes; block <= GrowthLimitBytes; block *= 2) {
        const std::size_t count = (block - LoafOverheadBytes) / sliceBytes;
        if (count >= MinFirstLoafSlices)
            return static_cast<std::uint32_t>(count);
    }
    return static_cast<std::uint32_t>((LargestFirstLoafBytes - LoafOverheadBytes) / sliceBytes);
}

// The slice count of the loaf after one of count slices of sliceBytes bytes: enough to fill
// twice the smallest power of two (at least 64 KiB) above the last loaf's size, while that size
// is at most GrowthLimitBytes; otherwise the count stays.
std::uint32_t GrownSliceCount(std::size_t sliceBytes, std::uint32_t count) noexcept
{
    // Whether count * sliceBytes exceeds GrowthLimitBytes, without forming a product that may
    // overflow.
    if (count > GrowthLimitBytes / sliceBytes)
        return count;
    const std::size_t lastLoafBytes = count * sliceBytes;
    std::size_t power = SmallestLoafBytes;
    while (power <= lastLoafBytes)
        power *= 2;
    return static_cast<std::uint32_t>((2 * power - LoafOverheadBytes) / sliceBytes);
}

} // namespace

// One loaf: a block of equal slices.  Each loaf owns the next older one, so the pool's loaves
// form one chain headed by the newest.
struct MemPoolFast::Loaf
{
    Loaf() = default;
    Loaf(const Loaf&) = delete;
    Loaf& operator=(const Loaf&) = delete;
    // Frees the block, then (through myOlderLoaf) the older loaves.
    ~Loaf()
    {
        if (myStart != nullptr) {
            Unpoison(myStart, static_cast<std::size_t>(myEnd - myStart));
            ::operator delete(myStart);
        }
    }

    std::unique_ptr<Loaf> myOlderLoaf;
    unsigned char* myStart = nullptr; // the first slice
    unsigned char* myEnd = nullptr;   // one past the last slice
};

MemPoolFast::MemPoolFast(std::size_t size, const std::string& name, FillNewLoaf fill)
    : myRequestedSize(size), myNameText(name), mySliceBytes(0), myFillNewLoaf(fill == 1),
      mySlicesPerLoafCount(0), myFreeList(nullptr)
{
    if (size == 0)
        ZARTA_THROW(ERR::MemPoolZero, "MemPoolFast ctor");
    if (size > std::numeric_limits<std::size_t>::max() - (ourWordBytes - 1))
        ZARTA_THROW(ERR::ArgTooBig, "MemPoolFast ctor:  size too large");
    mySliceBytes = ((size - 1) / ourWordBytes + 1) * ourWordBytes;
    mySlicesPerLoafCount = FirstLoafSliceCount(mySliceBytes);
}

MemPoolFast::~MemPoolFast()
{
    // Unlinks each loaf from its older one before destroying it, so that a long chain is not
    // freed by deep recursion.
    while (myNewestLoaf)
        myNewestLoaf = std::move(myNewestLoaf->myOlderLoaf);
}

void* MemPoolFast::MakeNewLoaf()
{
    ZARTA_ASSERT(myFreeList == nullptr);
    if (myNewestLoaf)
        mySlicesPerLoafCount = GrownSliceCount(mySliceBytes, mySlicesPerLoafCount);
    const std::size_t count = mySlicesPerLoafCount;
    ZARTA_ASSERT(count > 0);
    // No object may exceed PTRDIFF_MAX bytes, so such a loaf is as unobtainable as one that the
    // global allocator refuses.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / mySliceBytes)
        throw std::bad_alloc();
    const std::size_t blockBytes = count * mySliceBytes;

    // NB: the record is made first; if the block cannot be had, the record goes and the pool
    // keeps its loaves and its empty free list.
    auto loaf = std::make_unique<Loaf>();
    void* const block = ::operator new(blockBytes);
    if (myFillNewLoaf)
        std::fill_n(static_cast<std::uint32_t*>(block), blockBytes / sizeof(std::uint32_t),
                    NewLoafFillWord);
    loaf->myStart = static_cast<unsigned char*>(block);
    loaf->myEnd = loaf->myStart + blockBytes;

    // Chain the slices in address order, so a fresh loaf hands them out ascending.
    unsigned char* slice = loaf->myStart;
    for (std::size_t i = 1; i < count; ++i) {
        unsigned char* const next = slice + mySliceBytes;
        WriteNextFree(slice, next);
        slice = next;
    }
    WriteNextFree(slice, nullptr);
    Poison(loaf->myStart, blockBytes);

    loaf->myOlderLoaf = std::move(myNewestLoaf);
    myNewestLoaf = std::move(loaf);
    return myNewestLoaf->myStart;
}

bool MemPoolFast::IsSliceOfThisPool(const void* p) const noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    for (const Loaf* loaf = myNewestLoaf.get(); loaf != nullptr; loaf = loaf->myOlderLoaf.get()) {
        const auto start = reinterpret_cast<std::uintptr_t>(loaf->myStart);
        const auto end = reinterpret_cast<std::uintptr_t>(loaf->myEnd);
        if (start <= address && address < end)
            return (address - start) % mySliceBytes == 0;
    }
    return false;
}

void* MemPoolFast::alloc()
{
    if (myFreeList == nullptr)
        myFreeList = MakeNewLoaf();
    void* const slice = myFreeList;
    Unpoison(slice, mySliceBytes);
    myFreeList = ReadNextFree(slice);
    Poison(static_cast<unsigned char*>(slice) + myRequestedSize, mySliceBytes - myRequestedSize);
    return slice;
}

void MemPoolFast::free(void* p) noexcept
{
    if (p == nullptr)
        return;
    ZARTA_DEBUG_ASSERT(IsSliceOfThisPool(p));
    ProbeSliceInUse(p);
    Unpoison(p, mySliceBytes);
    WriteNextFree(p, myFreeList);
    Poison(p, mySliceBytes);
    myFreeList = p;
}

void* MemPoolFast::alloc(std::size_t size)
{
    if (size == myRequestedSize)
        return alloc();
    return ::operator new(size);
}

void MemPoolFast::free(void* p, std::size_t size) noexcept
{
    if (size == myRequestedSize)
        free(p);
    else
        ::operator delete(p);
}

AutoPtrSlice& AutoPtrSlice::operator=(AutoPtrSlice&& src)
{
    if (this == &src)
        return *this;
    if (myPool != src.myPool)
        ZARTA_THROW("MemPools are different", "AutoPtrSlice assignment");
    myPool->free(mySlicePtr);
    mySlicePtr = src.mySlicePtr;
    src.mySlicePtr = nullptr;
    return *this;
}

} // namespace Zarta
