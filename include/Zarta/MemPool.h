// MemPoolFast, the library's allocator for many small blocks of one fixed size, and AutoPtrSlice,
// an owning pointer to one of its blocks.
#ifndef ZARTA_MEMPOOL_H
#define ZARTA_MEMPOOL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Zarta {

// The type of MemPoolFast's third constructor argument: the value 1 asks that every 32-bit word
// of each new loaf be set to 0x6300 before its slices are chained (a recognisable pattern when
// inspecting memory); any other value leaves new loaves unfilled.  The library uses 0.
using FillNewLoaf = std::int32_t;

// A pool of equal-sized blocks ("slices").  Memory comes from the global allocation operator in
// "loaves", contiguous blocks cut into equal slices, whose sizes roughly double from just under
// 64 KiB to just under 64 MiB; loaves are kept until the pool is destroyed, and freed slices are
// handed out again last-in, first-out.  A slice is aligned to ourWordBytes.  Not copyable; one
// thread at a time.  The pool trusts its callers: pointers that it never handed out and double
// frees are not detected, except that AddressSanitizer builds poison free slices and the unused
// tail of each slice in use, so that use after free, double free and overruns are reported.
class MemPoolFast
{
public:
    // The rounding unit of slice sizes: a free slice holds the address of the next free slice in
    // its first word, so the unit is 4 bytes or the address size, whichever is larger.
    static constexpr std::size_t ourWordBytes = std::max(std::size_t{4}, sizeof(void*));

    // An empty pool of slices of size bytes (rounded up to whole ourWordBytes units), with the
    // diagnostic name name; takes no memory for slices yet.  Raises ERR::MemPoolZero (where
    // "MemPoolFast ctor") when size is 0, and ERR::ArgTooBig (where "MemPoolFast ctor:  size too
    // large") when size cannot be rounded up to whole units.
    MemPoolFast(std::size_t size, const std::string& name, FillNewLoaf fill = 0);
    MemPoolFast(const MemPoolFast&) = delete;
    MemPoolFast& operator=(const MemPoolFast&) = delete;
    // Frees every loaf.  Slices still held by callers become invalid; nothing is reported.
    ~MemPoolFast();

    // One slice, never null.  Makes a new loaf when no freed slice is available; the global
    // allocator's std::bad_alloc then propagates, and the pool keeps its existing loaves.
    void* alloc();
    // Returns the slice p (handed out by this pool's alloc and not yet freed) to the pool; a
    // null p is ignored.
    void free(void* p) noexcept;
    // As alloc() when size equals the size given to the constructor; otherwise a block of size
    // bytes from the global allocation operator.  Backs class-specific operator new, so that an
    // object of a derived class of another size bypasses the pool.
    void* alloc(std::size_t size);
    // As free(p) when size equals the size given to the constructor; otherwise p (from
    // alloc(size) with the same size) goes to the global deallocation operator.
    void free(void* p, std::size_t size) noexcept;

    // The slice size in bytes: the constructor's size rounded up to whole ourWordBytes units.
    std::size_t mySliceSize() const noexcept { return mySliceBytes; }
    // The pool's name, for diagnostics.
    const std::string& myName() const noexcept { return myNameText; }
    // The number of slices of the loaf made (or attempted) last; before the first loaf, the
    // number that the first loaf will hold.
    std::uint32_t mySlicesPerLoaf() const noexcept { return mySlicesPerLoafCount; }
    // Whether p is the start of a slice of one of the loaves, in use or free; a walk over the
    // loaves, of which there are at most a few dozen.
    bool IsSliceOfThisPool(const void* p) const noexcept;

private:
    struct Loaf;

    // Makes the next loaf (the free list must be empty) and returns its first slice, whose
    // first word starts the chain of the loaf's slices in address order.
    void* MakeNewLoaf();
    std::size_t myRequestedSize;
    std::string myNameText;
    std::size_t mySliceBytes;
    bool myFillNewLoaf;
    std::uint32_t mySlicesPerLoafCount;
    void* myFreeList;
    std::unique_ptr<Loaf> myNewestLoaf;
};

// An owning pointer to one slice of a MemPoolFast, for holding a slice while its value is being
// built: the destructor returns the slice to the pool unless it has been released.  Movable,
// not copyable; the pool must outlive it.
class AutoPtrSlice
{
public:
    // Owns slice, which must be null or a slice of pool that no one else owns.
    explicit AutoPtrSlice(MemPoolFast& pool, void* slice = nullptr) noexcept
        : myPool(&pool), mySlicePtr(slice)
    {}
    // Takes over src's pool and slice; src is left empty (still of the same pool).
    AutoPtrSlice(AutoPtrSlice&& src) noexcept : myPool(src.myPool), mySlicePtr(src.mySlicePtr)
    {
        src.mySlicePtr = nullptr;
    }
    // Returns this object's slice, if any, to the pool, then takes over src's slice and leaves
    // src empty; assigning an object to itself changes nothing.  Raises an ErrorInfo with the
    // message "MemPools are different" (where "AutoPtrSlice assignment") when src belongs to
    // another pool; both objects are then unchanged.
    AutoPtrSlice& operator=(AutoPtrSlice&& src);
    AutoPtrSlice(const AutoPtrSlice&) = delete;
    AutoPtrSlice& operator=(const AutoPtrSlice&) = delete;
    // Returns the slice, if any, to the pool.
    ~AutoPtrSlice() { myPool->free(mySlicePtr); }

    // The owned slice, or null.
    void* mySlice() const noexcept { return mySlicePtr; }
    // Gives up ownership and returns the slice (or null); this object is left empty.
    void* myRelease() noexcept
    {
        void* const slice = mySlicePtr;
        mySlicePtr = nullptr;
        return slice;
    }

private:
    MemPoolFast* myPool;
    void* mySlicePtr;
};

} // namespace Zarta

#endif // ZARTA_MEMPOOL_H
