// The canonical homomorphisms between rings: the natural map from one ring into another when
// there is an obvious one, and its extension through chains of ring constructions.
#ifndef ZARTA_CANONICALHOM_H
#define ZARTA_CANONICALHOM_H

#include "Zarta/RingHom.h"
#include "Zarta/ring.h"

namespace Zarta {

// The natural map R1 -> R2, the first of these that applies: the identity when R1 is R2; the
// embedding of R1 into R2 when R2 is the fraction field of R1; the coefficient embedding when
// R2 is a polynomial ring over R1; the quotienting map when R2 is a quotient of R1; the
// canonical map of the integers when R1 is a ring of integers; the map of the rationals when R1
// is a field of rationals and R2 contains the rationals (an algebra over them).  Only maps the
// rings already provide are returned, so CanonicalHom(ZZ, QQ) is the rationals' own embedding.
// ERR::CanonicalHomFail (where "CanonicalHom(R1,R2)") when none applies, in particular from the
// rationals into a ring that does not contain them, such as the integers or ZZ/(7).
RingHom CanonicalHom(const ring& R1, const ring& R2);

// CanonicalHom(R1, R2) when it exists; otherwise, when R2 is a fraction field, a polynomial
// ring or a quotient ring built on a ring S, the canonical map of R2 composed after
// TmpChainCanonicalHom(R1, S).  ERR::CanonicalHomFail (where "TmpChainCanonicalHom(R1,R2)")
// when no chain is found; errors other than ERR::CanonicalHomFail pass on unchanged.
RingHom TmpChainCanonicalHom(const ring& R1, const ring& R2);

} // namespace Zarta

#endif // ZARTA_CANONICALHOM_H
