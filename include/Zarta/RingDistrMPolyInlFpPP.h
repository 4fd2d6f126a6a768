// The internal sparse polynomial rings over a small prime field whose terms hold their
// coefficient as a 32-bit residue and their power product as an inline order vector.
#ifndef ZARTA_RINGDISTRMPOLYINLFPPP_H
#define ZARTA_RINGDISTRMPOLYINLFPPP_H

#include "Zarta/MachineInteger.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new ring over the small prime field R (IsRingFp) in IndetNames ordered by ord; prints as
// "RingDistrMPolyInlFpPP(" R ", " n ")".  With where "NewPolyRing_DMPII pseudo ctor", in order:
// ERR::NotQuotientRing unless IsRingFp(R), ERR::BadNumIndets (ordering form only),
// ERR::BadIndetNames.  Order-vector entries are range-tested as in NewPolyRing_DMPI.  The
// reduction step over a GCD domain is refused: "It does not make sense".
SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames,
                                 const PPOrdering& ord);
SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames,
                                 const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMPII(const ring& R, const std::vector<symbol>& IndetNames);
// x[0] .. x[n-1].  ERR::BadNumIndets for n < 1, where "NewPolyRing_DMPII(CoeffRing, NumIndets,
// ord)" and "NewPolyRing_DMPII(CoeffRing, NumIndets)".
SparsePolyRing NewPolyRing_DMPII(const ring& R, const MachineInteger& NumIndets,
                                 const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMPII(const ring& R, const MachineInteger& NumIndets);

} // namespace Zarta

#endif // ZARTA_RINGDISTRMPOLYINLFPPP_H
