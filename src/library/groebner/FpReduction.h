// The reduction of engine polynomials over a small prime field in flat arrays: the terms of
// reducers and of the polynomial under reduction packed with their residues in a few 64-bit
// words, summed in buckets of geometrically growing length, so that a reduction step reads and
// writes memory in sequence and compares terms a word at a time.
#ifndef ZARTA_GROEBNER_FPREDUCTION_H
#define ZARTA_GROEBNER_FPREDUCTION_H

#include "Zarta/OrdvArith.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/SugarDegree.h"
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
// and its residue in the lowest 16 bits of the last word (the moduli of a SmallFpImpl are below
// 2^16, and a field beyond the last entry always remains for it).  So comparing the words as
// unsigned numbers, the residue bits masked out, compares the terms in the ordering, and adding
// the words of two order vectors multiplies the power products.
using FlatPoly = std::vector<std::uint64_t>;

// What the flat reduction needs of one ring: its field, its order-vector arithmetic and the
// term layout.  Precondition of every operation: the ring's polynomials hold residues of a
// RingFp and order vectors of the arithmetic of its ordering (the rings of
// NewPolyRing_DMPII).
class Context
{
public:
    // The residue bits of the last word of a term.
    static constexpr std::uint64_t ourCoeffMask = 0xFFFF;

    // ERR::SERIOUS (where "FpReduction::Context") unless P's order vectors have one entry for
    // each indeterminate, as those of every ordering do.
    explicit Context(const SparsePolyRing& P);

    std::size_t Stride() const noexcept { return myStride; }
    // term := the packed order vector ordv with residue 0.
    void myPack(std::uint64_t* term, const OrdvArith::OrdvWord* ordv) const noexcept;
    // ordv := the order vector of the packed term.
    void myUnpack(OrdvArith::OrdvWord* ordv, const std::uint64_t* term) const noexcept;

    SparsePolyRing myRing;
    SmallFpImpl myField;
    OrdvArith::handle myArith;
    // Words of the ring's order vectors (32 bits each).
    std::int32_t myWords;
    std::size_t myStride;
};

// f as a flat polynomial, and back.
void ToFlat(FlatPoly& out, ConstRefRingElem f, const Context& C);
RingElem FromFlat(const FlatPoly& f, const Context& C);

// Reduces g completely by R, updating its sugar at every step as the reduction cogs do, and
// makes it monic.  The reducers are R's flat copies; the choice of reducer is FindReducer's.
void ReduceAll(GPoly& g, const Reductors& R, const Context& C);

} // namespace FpReduction

} // namespace Zarta

#endif // ZARTA_GROEBNER_FPREDUCTION_H
