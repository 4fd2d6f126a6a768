// Hilbert-Poincare numerators of quotients of polynomial rings by homogeneous ideals, computed
// from the leading power products of a Groebner basis, standard graded and multigraded.
#ifndef ZARTA_TMPHILBERT_H
#define ZARTA_TMPHILBERT_H

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/PolyRing.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/degree.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <vector>

namespace Zarta {

// The numerator N(x) of the Hilbert-Poincare series N(x)/(1 - x)^n of R/I in the standard
// grading (every indeterminate of degree 1), as an element of HilbertHSRing(); 1 for the zero
// ideal, 0 for the whole ring.  ERR::NotPolyRing (where "AsPolyRing(ring)") for an ideal of
// another ring, ERR::NotSparsePolyRing (where "AsSparsePolyRing(ring)") for one of a dense
// univariate ring, the free-text error "not homogeneous" (where "HilbertNumQuot") unless I is
// homogeneous in the standard grading.
RingElem HilbertNumQuot(const ideal& I);

// The multigraded numerator of R/I, indeterminate j of HSRing standing for component j of the
// ring's grading; the indeterminates of HSRing beyond the grading dimension do not occur.  The
// free-text errors "not homogeneous" (where "MGHilbertNumQuot") unless I is homogeneous in the
// grading of its ring and "NumIndets(HSRing)<GradingDim(RingOfI)" (where "MGHilbertNumQuot");
// ERR::NotSparsePolyRing (where "AsSparsePolyRing(ring)") unless both rings are sparse
// polynomial rings; ERR::NYI (where "MGHPNumerator") for a grading of dimension 0; the errors of
// IndetPower for a term of negative degree.
RingElem MGHilbertNumQuot(const PolyRing& HSRing, const ideal& I);

// As HilbertNumQuot, computed over the kernel's own univariate polynomials and returned as a
// polynomial of HSRing in its first indeterminate; 1 of HSRing for the zero ideal.  The free-text
// error "GBasis not homogeneous" (where "HilbertNumQuot_C") unless every element of the Groebner
// basis is homogeneous in the standard grading; ERR::NotPolyRing (where "AsPolyRing(ring)").
RingElem HilbertNumQuot_C(const PolyRing& HSRing, const ideal& I);

// The shared ring ZZ[x] of the univariate numerators, made with the power list on first use
// (ERR::NoGlobalMgr, where "MakeGlobalHPPowerList", without a global manager).
DenseUPolyRing HilbertHSRing();
// v becomes [1, 1 - x, ..., (1 - x)^MaxDeg] in P.  ERR::BadArg (where "MakeHPPowerList") for
// MaxDeg < 0.
void MakeHPPowerList(std::vector<RingElem>& v, const DenseUPolyRing& P, long MaxDeg);
// The global manager's power list becomes that of P up to HPPowerListMaxDeg().
void MakeGlobalHPPowerList(const DenseUPolyRing& P);

// The monomial t^d of HSRing, t_j to the power component j of d, and 1 - t^d.  The errors of
// IndetPower for a negative component or one beyond the indeterminates of HSRing.
RingElem MultidegreeMonomial(const SparsePolyRing& HSRing, const degree& d);
RingElem OneMinusMonomial(const SparsePolyRing& HSRing, const degree& d);

} // namespace Zarta

#endif // ZARTA_TMPHILBERT_H
