// Conversions between polynomials of a sparse polynomial ring with integer coefficients and the
// factorizer's term lists.
#ifndef ZARTA_FACTORRINGELEM_H
#define ZARTA_FACTORRINGELEM_H

#include "FactorizerEntry.h"

#include "Zarta/ZZ.h"
#include "Zarta/ring.h"

namespace Zarta {
namespace FactorizerNS {

// The terms of f in f's own term order, each with its integer coefficient and one exponent per
// indeterminate; empty for 0.  ERR::NotSparsePolyRing (where "AsSparsePolyRing(ring)") unless f
// lies in a sparse polynomial ring; the free-text error "coeff not in Z" (where "factorize") for
// a coefficient that is not an integer.
TermList<ZZ> RingElemToTermList(ConstRefRingElem f);

// result := the sum of the terms in the sparse polynomial ring result lies in; each term has one
// exponent per indeterminate, and terms with equal exponents add.  ERR::NotSparsePolyRing (where
// "AsSparsePolyRing(ring)") unless result lies in a sparse polynomial ring; ERR::NegExp and
// ERR::ExpTooBig (where "factorize") for an exponent below 0 or above 2^31 - 1; the errors of
// PPMonoidElem(PPM, ExpVec) for a term of the wrong length.  result is unchanged on an error.
void TermListToRingElem(RefRingElem result, const TermList<ZZ>& terms);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORRINGELEM_H
