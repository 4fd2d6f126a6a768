// The change of ordering of a Groebner basis of a zero-dimensional ideal by linear algebra on
// normal forms (FGLM), used by the ideal operations of rings whose ordering has no grading.
#ifndef ZARTA_GBASISCONVERSION_H
#define ZARTA_GBASISCONVERSION_H

#include "Zarta/GConversions.h"
#include "Zarta/SparsePolyRing.h"

#include <cstdint>
#include <vector>

namespace Zarta {

// The most standard monomials (the dimension of the quotient as a vector space) that
// ConvertZeroDimBasis takes on: its linear algebra keeps up to that many vectors of that many
// coefficients and costs the cube of the dimension, beyond which a Buchberger run in the
// target ordering is often no slower.
inline constexpr std::int64_t ourMaxConversionDim = 1000;

// Whether the leading power products of the non-empty list GB have, for every indeterminate,
// a pure power of it among them (or 1): for a Groebner basis, whether its ideal is
// zero-dimensional.
bool IsZeroDimBasis(const PolyList& GB);

// The number of power products outside the monomial ideal of the leading power products
// Leads (exponent vectors of n entries, a zero-dimensional monomial ideal), or limit + 1 as
// soon as there are more than limit of them.
std::int64_t NumStandardMonomials(const std::vector<std::vector<std::int32_t>>& Leads,
                                  std::int32_t n, std::int64_t limit);

// out := the reduced Groebner basis in the ordering of P of the ideal whose Groebner basis GB
// (not empty, in a ring D over a field) is given, when that ideal is zero-dimensional with a
// quotient of at most maxDim dimensions; the elements are monic, listed by increasing leading
// power product.  P has the coefficient ring and the indeterminates (in the same order) of D,
// and any term ordering.  Answers false, out untouched, for an ideal of positive dimension or
// a larger quotient.  Polls the library's interrupt request.
bool ConvertZeroDimBasis(PolyList& out, const PolyList& GB, const SparsePolyRing& P,
                         std::int64_t maxDim = ourMaxConversionDim);

} // namespace Zarta

#endif // ZARTA_GBASISCONVERSION_H
