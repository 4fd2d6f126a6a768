// The order-vector representation of power-product monoids: each power product is only its
// packed order vector, so comparison, multiplication and division are word operations.
#ifndef ZARTA_PPMONOIDOV_H
#define ZARTA_PPMONOIDOV_H

#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new monoid over IndetNames ordered by ord whose values are the order vectors of
// NewOrdvArith(ord); operations that need exponents recover them.  Every order-vector entry
// must stay within 16 bits (under a degree ordering: the total degree), which the operations
// that make values test.  Errors, all with where "NewPPMonoidOv(IndetNames,ord)", as for
// NewPPMonoidEv; then those of NewOrdvArith (a matrix that is not a term ordering, or a
// negative grading weight).  Prints "PPMonoidOv(" n ", " ord ")".
PPMonoid NewPPMonoidOv(const std::vector<symbol>& IndetNames, const PPOrdering& ord);
PPMonoid NewPPMonoidOv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor);

} // namespace Zarta

#endif // ZARTA_PPMONOIDOV_H
