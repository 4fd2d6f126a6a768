// RecycledValues, the freed GMP values of one ring kept initialised, so that the ring's next new
// value reuses both the pool slice and the limb storage of a freed one.
#ifndef ZARTA_RINGS_RECYCLEDVALUES_H
#define ZARTA_RINGS_RECYCLEDVALUES_H

#include "Zarta/KeptValues.h"
#include "Zarta/MemPool.h"

#include <gmp.h>

namespace Zarta {

// The initialisation and clearing of the two GMP value types.
inline void InitValue(__mpz_struct* v) noexcept
{
    mpz_init(v);
}
inline void ClearValue(__mpz_struct* v) noexcept
{
    mpz_clear(v);
}
inline void InitValue(__mpq_struct* v) noexcept
{
    mpq_init(v);
}
inline void ClearValue(__mpq_struct* v) noexcept
{
    mpq_clear(v);
}

// Initialised values of type Value (__mpz_struct or __mpq_struct) in slices of one pool.  A ring
// takes each new value from here and gives each value it frees back: the given values that its
// KeptValues accepts are kept for the next takes, the others are cleared and their slices freed.
// So element arithmetic, which makes one value for each result and frees another, reaches
// neither the pool nor GMP's allocator in its steady state.  The pool must outlive this object,
// which clears what it keeps when it goes.  Not copyable; one thread at a time, like the pool.
//
// The kept values are reachable as myKeptValues(), for the inline element operations of the
// rings of integers, which take and keep values there themselves and come here only when that
// fails.
template <typename Value> class RecycledValues
{
public:
    explicit RecycledValues(MemPoolFast& pool) noexcept : myPool(pool) {}
    RecycledValues(const RecycledValues&) = delete;
    RecycledValues& operator=(const RecycledValues&) = delete;
    ~RecycledValues()
    {
        while (Value* const v = myKept.myTryTake()) {
            ClearValue(v);
            myPool.free(v);
        }
    }

    // An initialised value whose content is unspecified: a kept one, else a new one.  The pool's
    // std::bad_alloc propagates.
    Value* myTake()
    {
        if (Value* const v = myKept.myTryTake())
            return v;
        Value* const v = static_cast<Value*>(myPool.alloc());
        InitValue(v);
        return v;
    }

    // Gives back v, a value from myTake that is no longer used.
    void myGive(Value* v) noexcept
    {
        if (myKept.myTryKeep(v))
            return;
        ClearValue(v);
        myPool.free(v);
    }

    KeptValues<Value>& myKeptValues() noexcept { return myKept; }

private:
    MemPoolFast& myPool;
    KeptValues<Value> myKept;
};

} // namespace Zarta

#endif // ZARTA_RINGS_RECYCLEDVALUES_H
