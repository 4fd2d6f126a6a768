// The jacobian matrix of a list of polynomials: the matrix of their derivatives with respect to
// a list of elements, normally indeterminates.
#ifndef ZARTA_JACOBIAN_H
#define ZARTA_JACOBIAN_H

#include "Zarta/matrix.h"
#include "Zarta/ring.h"

#include <vector>

namespace Zarta {

// The len(polys) x len(indets) dense matrix over the polynomial ring P of the inputs whose
// entry (i, j) is deriv(polys[i], indets[j]).  Checks in order, all with where "jacobian":
// ERR::BadArg when both lists are empty; ERR::MixedRings when the elements of indets, or those
// of polys, lie in more than one ring; ERR::NotPolyRing (where "AsPolyRing(ring)") unless P is a
// polynomial ring; ERR::MixedRings when polys and indets lie in different rings.  An empty list
// gives a matrix with no rows (columns).  The errors of deriv pass through (an element of
// indets that is not a single term raises "Nonsensical derivative").
matrix jacobian(const std::vector<RingElem>& polys, const std::vector<RingElem>& indets);
// The jacobian with respect to all indeterminates of the ring of polys.  ERR::BadArg for an
// empty list and ERR::MixedRings for several rings (where "jacobian(polys)"); ERR::NotPolyRing
// (where "AsPolyRing(ring)").
matrix jacobian(const std::vector<RingElem>& polys);

} // namespace Zarta

#endif // ZARTA_JACOBIAN_H
