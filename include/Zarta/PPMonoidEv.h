// The exponent-vector representation of power-product monoids: each power product is the
// vector of its n exponents, one unsigned 16-bit entry per indeterminate.
#ifndef ZARTA_PPMONOIDEV_H
#define ZARTA_PPMONOIDEV_H

#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new monoid over IndetNames ordered by ord, storing exponent vectors.  Comparisons under
// the fixed orderings read the 16-bit exponents directly; any other ordering compares by the
// weights of its matrix, negative weights included.  Errors, all with where
// "NewPPMonoidEv(IndetNames,ord)", in order: ERR::BadNumIndets unless there is one name per
// indeterminate of ord; ERR::BadIndetNames for a repeated name, then for two names of one head
// with different numbers of indices.  Prints "PPMonoidEv(" n ", " ord ")".
PPMonoid NewPPMonoidEv(const std::vector<symbol>& IndetNames, const PPOrdering& ord);
// The same with the ordering ctor(number of names); the errors of ctor pass through.
PPMonoid NewPPMonoidEv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor);

} // namespace Zarta

#endif // ZARTA_PPMONOIDEV_H
