// The two routes of the normal remainder NR: steps that divide by the leading coefficients of
// the reducers (any field), and, over the rationals, fraction-free steps over the integers that
// keep the exact multiple of the remainder they stand for.
#ifndef ZARTA_POLYNOMIALS_NORMALREMAINDER_H
#define ZARTA_POLYNOMIALS_NORMALREMAINDER_H

#include "Zarta/ring.h"

#include <vector>

namespace Zarta::NormalRemainder {

// The remainder of f (nonzero, in a sparse polynomial ring over a field) by L with steps over
// the field: the general route, whose errors for a zero reducer or one of another ring are
// raised when the search reaches it.
RingElem ByFieldSteps(ConstRefRingElem f, const std::vector<RingElem>& L);

// Whether ByIntegerSteps applies to f and L and is worth taking: f nonzero in a sparse
// polynomial ring over the rationals, every reducer a nonzero element of that ring, and one
// of them at least with a coefficient that is not an integer multiple of its leading
// coefficient (else the steps over the rationals never meet a denominator of a reducer).
bool TakesIntegerSteps(ConstRefRingElem f, const std::vector<RingElem>& L);

// The remainder of f by L, equal to ByFieldSteps(f, L), computed over the integers: every
// reducer is replaced by its primitive integer multiple (which picks the same reducer for
// every term and leaves the remainder over the field unchanged), f by an integer multiple, and
// each step multiplies the active part by the leading coefficient of the reducer over their
// gcd instead of dividing.  A rational lambda keeps active = lambda * (the active part of the
// steps over the field), so that each term moved to the remainder is divided by lambda.  Only
// for the f and L that TakesIntegerSteps accepts (ERR::BadArg, where
// "NormalRemainder::ByIntegerSteps", otherwise).
RingElem ByIntegerSteps(ConstRefRingElem f, const std::vector<RingElem>& L);

// Whether the steps over the integers are worth taking from the active part f (nonzero, over the
// rationals) on: its coefficients average more than two words (numerator and denominator), where
// the gcds of the rational arithmetic grow costly, and its primitive integer multiple takes
// fewer than twice their bits (the denominators of the reducers' leading coefficients pile up
// in the rationals, and cancel only later); not when the denominators differ from term to term,
// which would make the integer multiple the larger.
bool IsWorthIntegerSteps(ConstRefRingElem f);

// The remainder of f by L, equal to ByFieldSteps(f, L), by steps over the field while they stay
// cheap: after 64, 128, 256, ... steps the active part is weighed by IsWorthIntegerSteps, and
// the steps over the integers go on from it when it says so (*switched, when given, tells
// whether they did).  This is the route of NR for the f and L that TakesIntegerSteps accepts
// (ERR::BadArg, where "NormalRemainder::ByMixedSteps", otherwise).
RingElem ByMixedSteps(ConstRefRingElem f, const std::vector<RingElem>& L, bool* switched = nullptr);

} // namespace Zarta::NormalRemainder

#endif // ZARTA_POLYNOMIALS_NORMALREMAINDER_H
