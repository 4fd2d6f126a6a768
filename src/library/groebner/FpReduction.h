// The reduction of engine polynomials over a small prime field in flat arrays: the terms of
// reducers and of the polynomial under reduction kept as residues with their order vectors in
// contiguous words, summed in buckets of geometrically growing length, so that a reduction
// step reads and writes memory in sequence.
#ifndef ZARTA_GROEBNER_FPREDUCTION_H
#define ZARTA_GROEBNER_FPREDUCTION_H

#include "Zarta/OrdvArith.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/SugarDegree.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <vector>

namespace Zarta {

class GPoly;
class Reductors;

namespace FpReduction {

// A polynomial of a ring with residues and inline order vectors, term by term in decreasing
// order: each term is its residue followed by its order vector, Stride() words in all.
using FlatPoly = std::vector<std::uint32_t>;

// What the flat reduction needs of one ring: its field, its order-vector arithmetic and the
// term layout.  Precondition of every operation: the ring's polynomials hold residues of a
// RingFp and order vectors of the arithmetic of its ordering (the rings of
// NewPolyRing_DMPII).
class Context
{
public:
    explicit Context(const SparsePolyRing& P);

    std::int32_t Stride() const noexcept { return myWords + 1; }

    SparsePolyRing myRing;
    SmallFpImpl myField;
    OrdvArith::handle myArith;
    std::int32_t myWords;
    std::int32_t myWordsForCmp;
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
