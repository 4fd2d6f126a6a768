// RecycledValues, the freed GMP values of one ring kept initialised, so that the ring's next new
// value reuses both the pool slice and the limb storage of a freed one.
#ifndef ZARTA_RINGS_RECYCLEDVALUES_H
#define ZARTA_RINGS_RECYCLEDVALUES_H

#include "Zarta/MemPool.h"

#include <gmp.h>

#include <array>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZARTA_RECYCLED_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARTA_RECYCLED_ASAN 1
#endif
#endif

#ifdef ZARTA_RECYCLED_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Zarta {

// The initialisation, clearing and allocated size (in limbs) of the two GMP value types.
inline void InitValue(__mpz_struct* v) noexcept
{
    mpz_init(v);
}
inline void ClearValue(__mpz_struct* v) noexcept
{
    mpz_clear(v);
}
inline std::size_t AllocatedLimbs(const __mpz_struct& v) noexcept
{
    return static_cast<std::size_t>(v._mp_alloc);
}
inline void InitValue(__mpq_struct* v) noexcept
{
    mpq_init(v);
}
inline void ClearValue(__mpq_struct* v) noexcept
{
    mpq_clear(v);
}
inline std::size_t AllocatedLimbs(const __mpq_struct& v) noexcept
{
    return AllocatedLimbs(v._mp_num) + AllocatedLimbs(v._mp_den);
}

// Initialised values of type Value (__mpz_struct or __mpq_struct) in slices of one pool.  A ring
// takes each new value from here and gives each value it frees back: up to ourCapacity given
// values with at most ourMaxLimbs limbs each are kept for the next takes (last in, first out),
// the others are cleared and their slices freed.  So element arithmetic, which makes one value
// for each result and frees another, reaches neither the pool nor GMP's allocator in its steady
// state.  The pool must outlive this object, which clears what it keeps when it goes.  Not
// copyable; one thread at a time, like the pool.
//
// In AddressSanitizer builds a kept value is poisoned, so a use of an element's value after the
// element went, or a second free of it, is still reported.
template <typename Value> class RecycledValues
{
public:
    // At most 64 values of at most 128 limbs each are kept: room for the temporaries of
    // arithmetic on integers of a few thousand bits, while a ring keeps at most 64 KiB of freed
    // limbs on 64-bit machines (twice that for rationals).
    static constexpr std::size_t ourCapacity = 64;
    static constexpr std::size_t ourMaxLimbs = 128;

    explicit RecycledValues(MemPoolFast& pool) noexcept : myPool(pool) {}
    RecycledValues(const RecycledValues&) = delete;
    RecycledValues& operator=(const RecycledValues&) = delete;
    ~RecycledValues()
    {
        while (myCount > 0) {
            Value* const v = myKept[--myCount];
            Unpoison(v);
            ClearValue(v);
            myPool.free(v);
        }
    }

    // An initialised value whose content is unspecified: a kept one, else a new one.  The pool's
    // std::bad_alloc propagates.
    Value* myTake()
    {
        if (myCount > 0) {
            Value* const v = myKept[--myCount];
            Unpoison(v);
            return v;
        }
        Value* const v = static_cast<Value*>(myPool.alloc());
        InitValue(v);
        return v;
    }

    // Gives back v, a value from myTake that is no longer used.
    void myGive(Value* v) noexcept
    {
        if (myCount < ourCapacity && AllocatedLimbs(*v) <= ourMaxLimbs) {
            Poison(v);
            myKept[myCount++] = v;
            return;
        }
        ClearValue(v);
        myPool.free(v);
    }

private:
    static void Poison(Value* v) noexcept
    {
#ifdef ZARTA_RECYCLED_ASAN
        // NB: reading the value first reports a value given back twice (it is poisoned then).
        static_cast<void>(*reinterpret_cast<const volatile unsigned char*>(v));
        __asan_poison_memory_region(v, sizeof(Value));
#else
        static_cast<void>(v);
#endif
    }
    static void Unpoison(Value* v) noexcept
    {
#ifdef ZARTA_RECYCLED_ASAN
        __asan_unpoison_memory_region(v, sizeof(Value));
#else
        static_cast<void>(v);
#endif
    }

    MemPoolFast& myPool;
    std::array<Value*, ourCapacity> myKept{};
    std::size_t myCount = 0;
};

} // namespace Zarta

#endif // ZARTA_RINGS_RECYCLEDVALUES_H
