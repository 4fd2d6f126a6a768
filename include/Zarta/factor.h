// Factorization of integers and of polynomials over the integers and the rationals as ring
// elements, and the irreducibility test of polynomials that rests on it.
#ifndef ZARTA_FACTOR_H
#define ZARTA_FACTOR_H

#include "Zarta/NumTheory.h"
#include "Zarta/ring.h"

namespace Zarta {

// The factorization of f: f equals myRemainingFactor times the product of myFactors[i] raised
// to myExponents[i], all elements of f's ring.
// - f in the integers: the prime factorization of factor(const ZZ&), whose errors it raises
//   (ERR::BadArg, where "factor(N):  N must be non-zero", for 0).
// - f in a sparse polynomial ring over the integers or the rationals: the distinct irreducible
//   factors, primitive with integer coefficients and a positive leading coefficient in the
//   degree-lexicographic order, in the order the factorizer finds them, each with its
//   multiplicity; the remaining factor is the constant left over, which carries the content and
//   the sign (over the rationals the content of f times its common denominator, divided by that
//   denominator: (1/2)x - 1/2 gives x - 1 and 1/2).  A constant gives no factors and itself as
//   the remaining factor, zero included.
// Errors, in order: the free-text error "factorization not supported" (where
// "factor(RingElem)") when the ring is a field or not a gcd domain; ERR::NotPolyRing (where
// "factor(RingElem)") for any other ring that is not a polynomial ring; ERR::NotSparsePolyRing
// (where "AsSparsePolyRing(ring)") for a polynomial ring that is not sparse; ERR::NYI (where
// "Factorization in ZZ/(p)[x,y,...]") over a ring of integers modulo p, and ERR::NYI (where
// "Factorization not in QQ[x,y,...]  or in ZZ/(p)[x,y,...]") over any other coefficient ring.
// The factorizer's own failures raise ErrorInfo.  One factorization runs at a time.
factorization<RingElem> factor(ConstRefRingElem f);

// Whether the polynomial f over the rationals is irreducible: a constant is decided by the
// coefficient ring's IsIrred on it (ERR::ZeroRingElem, where "LC(f)", for 0); otherwise f is
// irreducible when its factorization has one factor of exponent 1 and an invertible remaining
// factor (so 2x + 2 is irreducible, (x + 1)^2 is not).  ERR::NotPolyRing (where "IsIrredPoly")
// unless f lies in a polynomial ring; ERR::NYI (where "IsIrreducible, !IsQ(CoeffRing)") for a
// non-constant f over coefficients other than the rationals; then the errors of factor.
bool IsIrredPoly(ConstRefRingElem f);

// Registers the release, at the end of the calling thread, of the memory the factorizer keeps
// for that thread between its steps. A thread that may factorize when memory runs short calls
// it first: the C library takes memory to register such a release and ends the process when it
// has none, so the registration must not wait for the first factorization.
void PrepareThreadForFactorizer();

} // namespace Zarta

#endif // ZARTA_FACTOR_H
