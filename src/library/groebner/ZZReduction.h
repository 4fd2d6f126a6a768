// The reduction of engine polynomials over the integers in flat arrays: the terms packed with
// their order vector in 64-bit words and one more word for the coefficient, which holds a
// machine integer inline and points to a GMP integer only when the value outgrows the word.
#ifndef ZARTA_GROEBNER_ZZREDUCTION_H
#define ZARTA_GROEBNER_ZZREDUCTION_H

#include "Zarta/OrdvArith.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zarta {

class GPoly;
class Reductors;

namespace ZZReduction {

// A coefficient word.  Odd: the integer (w >> 1) (arithmetic shift), any value of magnitude
// below 2^62 (a symmetric range, so that negations and gcds of inline values stay inline).
// Even: the address of a GMP integer whose value lies outside that range, owned by whatever
// holds the word.  So every integer has exactly one form, and equal small values are equal
// words.
using Word = std::uint64_t;
constexpr std::int64_t ourSmallMax = (std::int64_t{1} << 62) - 1;
constexpr std::int64_t ourSmallMin = -ourSmallMax;

constexpr bool IsSmall(Word w) noexcept
{
    return (w & 1) != 0;
}
constexpr std::int64_t SmallValue(Word w) noexcept
{
    return static_cast<std::int64_t>(w) >> 1;
}
constexpr Word MakeSmall(std::int64_t v) noexcept
{
    return (static_cast<Word>(v) << 1) | 1;
}
constexpr bool FitsSmall(std::int64_t v) noexcept
{
    return v >= ourSmallMin && v <= ourSmallMax;
}
inline mpz_ptr BigValue(Word w) noexcept
{
    return reinterpret_cast<mpz_ptr>(w);
}

// Initialised GMP integers kept for reuse, so that a reduction rarely allocates one (or its
// limbs) afresh.  Every integer it hands out may also be freed by FreeBig.
class BigPool
{
public:
    BigPool() = default;
    BigPool(const BigPool&) = delete;
    BigPool& operator=(const BigPool&) = delete;
    ~BigPool();
    mpz_ptr myTake();
    void myGive(mpz_ptr x) noexcept;

private:
    std::vector<mpz_ptr> myFree;
};

// Clears and frees an integer of a BigPool.
void FreeBig(mpz_ptr x) noexcept;

// A polynomial as packed terms in decreasing order, Stride() words each: the entries of the
// order vector in 16-bit fields from the top of the first word on (so that comparing the first
// Stride()-1 words as unsigned numbers compares the terms in the ordering, and adding them
// multiplies the power products), then the coefficient word.  It owns its big coefficients.
class FlatPoly
{
public:
    FlatPoly() = default;
    FlatPoly(const FlatPoly&) = delete;
    FlatPoly& operator=(const FlatPoly&) = delete;
    FlatPoly(FlatPoly&& other) noexcept;
    FlatPoly& operator=(FlatPoly&& other) noexcept;
    ~FlatPoly() { myClear(); }

    // Frees the big coefficients and leaves no terms.
    void myClear() noexcept;
    void swap(FlatPoly& other) noexcept;
    std::size_t myNumTerms() const noexcept
    {
        return myStride == 0 ? 0 : myWords.size() / myStride;
    }
    const Word* myTerm(std::size_t k) const noexcept { return myWords.data() + k * myStride; }

    std::vector<Word> myWords;
    std::size_t myStride = 0;
};

// What the flat reduction needs of one ring: its order-vector arithmetic, the term layout and
// the pool of integers.  Precondition of every operation: the ring's coefficients are the
// integers and its polynomials hold order vectors of the arithmetic of its ordering (the rings
// of NewPolyRing_DMPI over RingZ).
class Context
{
public:
    // ERR::SERIOUS (where "ZZReduction::Context") unless the coefficients are the integers and
    // P's order vectors have one 16-bit entry for each indeterminate.
    explicit Context(const SparsePolyRing& P);

    std::size_t Stride() const noexcept { return myStride; }
    // term := the packed order vector ordv (the coefficient word is not written).
    void myPack(Word* term, const OrdvArith::OrdvWord* ordv) const noexcept;
    // ordv := the order vector of the packed term.
    void myUnpack(OrdvArith::OrdvWord* ordv, const Word* term) const noexcept;

    SparsePolyRing myRing;
    ring myZZ;
    OrdvArith::handle myArith;
    // Words of the ring's order vectors (32 bits each).
    std::int32_t myWords;
    std::size_t myStride;
    // NB: mutable, used by one engine run (one thread) at a time.
    mutable BigPool myPool;
};

// Packed terms [myBegin, myEnd) and the multiplier pending on all of them.
struct ContentPart
{
    const Word* myBegin;
    const Word* myEnd;
    Word myCoeff;
};

// gcd(|bound|, the coefficients of the terms of every part, each times the multiplier of its
// part), positive, owned by the caller (its integers from pool); zero when bound is zero and no
// part has a term.  The terms are stride words each, the coefficient word last.
Word Content(BigPool& pool, Word bound, const std::vector<ContentPart>& parts, std::size_t stride);

// f as a flat polynomial, and back.
void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C);
RingElem FromFlat(const FlatPoly& f, const Context& C);

// The flat copies of a reductor set: its context and one flat polynomial per reductor.
struct Copies
{
    explicit Copies(const SparsePolyRing& P) : myContext(P) {}
    Context myContext;
    std::vector<FlatPoly> myPolys;
};

std::shared_ptr<Copies> NewCopies(const SparsePolyRing& P);

// Reduces g completely by R, as the geobucket reduction cog over a GCD domain does, step for
// step: the same reducers, the same scaling of g at each step, the same removal of contents
// (so the same sugar and the same polynomial, primitive, with the same sign).  The reducers
// are R's flat copies.
void ReduceAll(GPoly& g, const Reductors& R);

} // namespace ZZReduction

} // namespace Zarta

#endif // ZARTA_GROEBNER_ZZREDUCTION_H
