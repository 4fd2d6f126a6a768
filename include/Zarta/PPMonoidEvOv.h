// The combined representation of power-product monoids, order vector followed by exponents,
// and the default monoid factory NewPPMonoid.
#ifndef ZARTA_PPMONOIDEVOV_H
#define ZARTA_PPMONOIDEVOV_H

#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new monoid over IndetNames ordered by ord whose values hold the order vector of
// NewOrdvArith(ord) followed by the n 16-bit exponents: comparisons read the order vector,
// tests and queries the exponents, and the operations keep the two in step.  Errors, all with
// where "NewPPMonoidEvOv(IndetNames,ord)", as for NewPPMonoidEv; then those of NewOrdvArith.
// Prints "PPMonoidEvOv(" n ", " ord ")".
PPMonoid NewPPMonoidEvOv(const std::vector<symbol>& IndetNames, const PPOrdering& ord);
PPMonoid NewPPMonoidEvOv(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor);

// The default monoid of polynomial rings: exactly NewPPMonoidEvOv, for every ordering.
PPMonoid NewPPMonoid(const std::vector<symbol>& IndetNames, const PPOrdering& ord);
PPMonoid NewPPMonoid(const std::vector<symbol>& IndetNames, const PPOrderingCtor& ctor);

} // namespace Zarta

#endif // ZARTA_PPMONOIDEVOV_H
