// The sparse polynomial rings whose coefficients are elements of any commutative ring and whose
// power products come from any monoid: the rings that users and the interpreter create.
#ifndef ZARTA_RINGDISTRMPOLYCLEAN_H
#define ZARTA_RINGDISTRMPOLYCLEAN_H

#include "Zarta/MachineInteger.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new ring of polynomials over R on the monoid PPM; prints as "RingDistrMPolyClean(" R ", " n
// ")".  With where "NewPolyRing_DMP(R, PPM) pseudo ctor": ERR::NotCommutative unless R is
// commutative, ERR::BadIndetNames unless AreGoodIndetNames(R, symbols(PPM)).
SparsePolyRing NewPolyRing_DMP(const ring& R, const PPMonoid& PPM);
// The same on a new exponent-vector monoid over IndetNames with the ordering ord (its
// NumIndets must be the number of names: ERR::BadNumIndets, where
// "NewPolyRing_DMP(R,IndetNames,ord) pseudo ctor"), ctor(number of names), or degree-reverse-lex.
SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames,
                               const PPOrdering& ord);
SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames,
                               const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMP(const ring& R, const std::vector<symbol>& IndetNames);
// The indeterminates x[0] .. x[n-1].  ERR::BadNumIndets for n < 1, where
// "NewPolyRing_DMP(CoeffRing, NumIndets, ord)" and "NewPolyRing_DMP(CoeffRing, NumIndets)".
SparsePolyRing NewPolyRing_DMP(const ring& R, const MachineInteger& NumIndets,
                               const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMP(const ring& R, const MachineInteger& NumIndets);

} // namespace Zarta

#endif // ZARTA_RINGDISTRMPOLYCLEAN_H
