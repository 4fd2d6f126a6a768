// KeptValues, a bounded stack of a ring's freed GMP values kept initialised for reuse, with inline
// steps, so that the element operations of a ring of integers take and give values without a
// call.
#ifndef ZARTA_KEPTVALUES_H
#define ZARTA_KEPTVALUES_H

#include <gmp.h>

#include <array>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZARTA_KEPTVALUES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARTA_KEPTVALUES_ASAN 1
#endif
#endif

#ifdef ZARTA_KEPTVALUES_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Zarta {

// The allocated size, in limbs, of the two GMP value types.
inline std::size_t AllocatedLimbs(const __mpz_struct& v) noexcept
{
    return static_cast<std::size_t>(v._mp_alloc);
}
inline std::size_t AllocatedLimbs(const __mpq_struct& v) noexcept
{
    return AllocatedLimbs(v._mp_num) + AllocatedLimbs(v._mp_den);
}

// Up to ourCapacity initialised values of type Value (__mpz_struct or __mpq_struct), each with at
// most ourMaxLimbs limbs, kept last in, first out.  It only stores: the ring that owns it makes
// every value it keeps and frees every value it refuses (RecycledValues does both).  One thread
// at a time, like the ring.
//
// In AddressSanitizer builds a kept value is poisoned, so a use of an element's value after the
// element went, or a second free of it, is still reported.  Its limb pointers stay unpoisoned:
// LeakSanitizer does not look into poisoned memory, and would report the limbs of every kept
// value as leaked.
template <typename Value> class KeptValues
{
public:
    // At most 64 values of at most 128 limbs each: room for the temporaries of arithmetic on
    // integers of a few thousand bits, while a ring keeps at most 64 KiB of freed limbs on 64-bit
    // machines (twice that for rationals).
    static constexpr std::size_t ourCapacity = 64;
    static constexpr std::size_t ourMaxLimbs = 128;

    KeptValues() noexcept = default;
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;

    // The last kept value, no longer kept, with unspecified content; null when none is kept.
    Value* myTryTake() noexcept
    {
        if (myCount == 0)
            return nullptr;
        Value* const v = myKept[--myCount];
        Unpoison(v);
        return v;
    }

    // Keeps v, an initialised value no longer used, when there is room and v is small enough;
    // answers whether it did.  When it answers false, v is the caller's to free.
    bool myTryKeep(Value* v) noexcept
    {
        if (myCount >= ourCapacity || AllocatedLimbs(*v) > ourMaxLimbs)
            return false;
        Poison(v);
        myKept[myCount++] = v;
        return true;
    }

private:
    static void Poison(Value* v) noexcept
    {
#ifdef ZARTA_KEPTVALUES_ASAN
        // NB: reading the value first reports a value given back twice (it is poisoned then).
        static_cast<void>(*reinterpret_cast<const volatile unsigned char*>(v));
        PoisonSizes(v);
#else
        static_cast<void>(v);
#endif
    }
#ifdef ZARTA_KEPTVALUES_ASAN
    // Poisons the sizes of a value, which every GMP function reads, and not its limb pointers.
    // NB: __mpz_struct holds two ints and then the pointer, so the sizes fill the first word.
    static void PoisonSizes(__mpz_struct* v) noexcept
    {
        static_assert(offsetof(__mpz_struct, _mp_d) == 2 * sizeof(int),
                      "the sizes of an integer come before its limb pointer");
        __asan_poison_memory_region(v, offsetof(__mpz_struct, _mp_d));
    }
    static void PoisonSizes(__mpq_struct* v) noexcept
    {
        PoisonSizes(&v->_mp_num);
        PoisonSizes(&v->_mp_den);
    }
#endif
    static void Unpoison(Value* v) noexcept
    {
#ifdef ZARTA_KEPTVALUES_ASAN
        __asan_unpoison_memory_region(v, sizeof(Value));
#else
        static_cast<void>(v);
#endif
    }

    std::size_t myCount = 0;
    std::array<Value*, ourCapacity> myKept{};
};

} // namespace Zarta

#endif // ZARTA_KEPTVALUES_H
