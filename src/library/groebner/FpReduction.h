// The reduction of engine polynomials over a prime field of modulus below 2^31 in flat arrays:
// the terms of reducers and of the polynomial under reduction packed with their residues in a
// few 64-bit words, summed in buckets of geometrically growing length, so that a reduction step
// reads and writes memory in sequence and compares terms a word at a time.
#ifndef ZARTA_GROEBNER_FPREDUCTION_H
#define ZARTA_GROEBNER_FPREDUCTION_H

#include "Zarta/OrdvArith.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {

class GPoly;
class Reductors;

namespace FpReduction {

// A polynomial of a ring as packed terms in decreasing order, Stride() words of 64 bits each:
// the entries of the term's order vector in 16-bit fields from the top of the first word on,
// and its residue in the lowest CoeffBits() bits of the last word, which no entry reaches.  So
// comparing the words as unsigned numbers, the residue bits masked out, compares the terms in
// the ordering, and adding the words of two order vectors multiplies the power products.
using FlatPoly = std::vector<std::uint64_t>;

// The largest modulus of the flat reduction: residues below 2^31 take 32 bits of a term, and
// the product of two of them fits a 64-bit word.
inline constexpr std::uint64_t ourMaxWideModulus = 2147483647;

// Arithmetic modulo a prime p < 2^31 on unsigned 32-bit residues in 0..p-1, products formed in
// 64 bits: the word arithmetic of the flat reduction for the primes above those of SmallFpImpl.
class WideFp
{
public:
    using value_t = std::uint32_t;
    // ERR::SERIOUS (where "FpReduction::WideFp") unless 2 <= p <= ourMaxWideModulus.
    explicit WideFp(std::uint64_t p);

    std::uint32_t myModulus() const noexcept { return myModulusValue; }
    value_t myNegate(value_t x) const noexcept { return x == 0 ? 0 : myModulusValue - x; }
    value_t myAdd(value_t x, value_t y) const noexcept
    {
        // NB: x + y < 2^32 since both are below 2^31.
        const std::uint32_t s = x + y;
        return s >= myModulusValue ? s - myModulusValue : s;
    }
    value_t myMul(value_t x, value_t y) const noexcept
    {
        return static_cast<value_t>(static_cast<std::uint64_t>(x) * y % myModulusValue);
    }
    // x / y; 0 when y is 0.
    value_t myDiv(value_t x, value_t y) const noexcept { return myMul(x, myInverse(y)); }

private:
    // The inverse of y modulo p; 0 for y = 0.
    value_t myInverse(value_t y) const noexcept;

    std::uint32_t myModulusValue;
};

// What the flat reduction needs of one ring: its field, its order-vector arithmetic and the
// term layout.  Precondition of every operation: the ring's polynomials hold order vectors of
// the arithmetic of its ordering (the rings of NewPolyRing_DMPII and NewPolyRing_DMPI), and
// residues of a RingFp (those of NewPolyRing_DMPII) or elements of the ring of the integers
// modulo a prime (those of NewPolyRing_DMPI).  Over a RingFp (narrow residues, 16 bits) the
// arithmetic is SmallFpImpl's; over any other prime field of modulus up to ourMaxWideModulus
// (wide residues, 32 bits) it is WideFp's, the residues read from and written to the ring's
// elements.
class Context
{
public:
    // ERR::SERIOUS (where "FpReduction::Context") unless P's order vectors have one entry for
    // each indeterminate, as those of every ordering do, and P's coefficients are a RingFp or
    // the integers modulo a prime at most ourMaxWideModulus (IsFlatCoeffRing).
    explicit Context(const SparsePolyRing& P);

    std::size_t Stride() const noexcept { return myStride; }
    // Whether the residues are wide (32 bits, WideFp) rather than narrow (16 bits, RingFp).
    bool IsWide() const noexcept { return myIsWide; }
    // The residue bits of the last word of a term: 16 narrow, 32 wide.
    std::uint64_t myCoeffMask() const noexcept { return myIsWide ? 0xFFFFFFFFull : 0xFFFFull; }
    // term := the packed order vector ordv with residue 0.
    void myPack(std::uint64_t* term, const OrdvArith::OrdvWord* ordv) const noexcept;
    // ordv := the order vector of the packed term.
    void myUnpack(OrdvArith::OrdvWord* ordv, const std::uint64_t* term) const noexcept;
    // The residue in 0..p-1 of a coefficient of the ring (scratch: an integer the wide
    // residues compute in), and back (x := r, x a coefficient of the ring).
    std::uint32_t myResidue(ConstRawPtr c, ZZ& scratch) const;
    void myAssignCoeff(RingElem& x, std::uint32_t r) const;

    SparsePolyRing myRing;
    std::uint32_t myModulus;
    bool myIsWide;
    // The field of the narrow residues (of modulus 2 when they are wide) and that of the wide
    // ones (of modulus 2 when they are narrow).
    SmallFpImpl myField;
    WideFp myWideField;
    OrdvArith::handle myArith;
    // Words of the ring's order vectors (32 bits each).
    std::int32_t myWords;
    std::size_t myStride;
};

// Whether K is a coefficient ring of the flat reduction: a RingFp, or (while the thread's wide
// residues are on) a field of the integers modulo a prime p <= ourMaxWideModulus.
bool IsFlatCoeffRing(const ring& K);
// Whether the thread's Groebner operations may take the wide residues (the default); off, the
// primes above those of RingFp take the general engine, as the tests that compare both ask.
void SetWideResidues(bool on) noexcept;
bool IsWideResiduesOn() noexcept;

// f as a flat polynomial, and back.
void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C);
RingElem FromFlat(const FlatPoly& f, const Context& C);

// Reduces g completely by R, updating its sugar at every step as the reduction cogs do, and
// makes it monic.  The reducers are R's flat copies; the choice of reducer is FindReducer's.
void ReduceAll(GPoly& g, const Reductors& R, const Context& C);

} // namespace FpReduction

} // namespace Zarta

#endif // ZARTA_GROEBNER_FPREDUCTION_H
