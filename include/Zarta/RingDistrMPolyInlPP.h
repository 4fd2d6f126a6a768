// The internal sparse polynomial rings of the Groebner machinery whose terms hold a bare
// coefficient and the order vector of their power product inline.
#ifndef ZARTA_RINGDISTRMPOLYINLPP_H
#define ZARTA_RINGDISTRMPOLYINLPP_H

#include "Zarta/MachineInteger.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <vector>

namespace Zarta {

// A new ring over R in IndetNames ordered by ord, on the order-vector monoid of ord; prints as
// "RingDistrMPolyInlPP(" R ", " n ")".  With where "NewPolyRing_DMPI pseudo ctor", in order:
// ERR::NotCommutative, ERR::BadNumIndets unless ord has one indeterminate per name,
// ERR::BadIndetNames.  Every order-vector entry must stay within 16 bits: the conversions into
// the ring and the products test it and raise ERR::BadConvert or ERR::ExpTooBig.
SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames,
                                const PPOrdering& ord);
SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames,
                                const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMPI(const ring& R, const std::vector<symbol>& IndetNames);
// x[0] .. x[n-1].  ERR::BadNumIndets for n < 1, where "NewPolyRing_DMPI(CoeffRing, NumIndets,
// ord)" and "NewPolyRing_DMPI(CoeffRing, NumIndets)".
SparsePolyRing NewPolyRing_DMPI(const ring& R, const MachineInteger& NumIndets,
                                const PPOrderingCtor& ord);
SparsePolyRing NewPolyRing_DMPI(const ring& R, const MachineInteger& NumIndets);

} // namespace Zarta

#endif // ZARTA_RINGDISTRMPOLYINLPP_H
