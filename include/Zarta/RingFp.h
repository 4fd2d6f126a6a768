// The small prime fields: the integers modulo a prime p <= 46337 as a quotient ring of the
// integers whose values are 32-bit residues computed by SmallFpImpl.
#ifndef ZARTA_RINGFP_H
#define ZARTA_RINGFP_H

#include "Zarta/GlobalManager.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MemPool.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/SmallPrimeField.h"
#include "Zarta/ZZ.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

// The field ZZ/(p) for the ideal I = (p) of the integers, p a prime from 2 to 46337.  Base and
// representation ring are the ring of I (RingZ() for the factories' own ideals), defining and
// reducing ideal I.  A raw value is a pool slice
// holding a residue in 0..p-1.  Values export (print, convert, map to other rings) as symmetric
// or non-negative residues as the setting given at construction says; the global setting is
// never read afterwards.  Prints as "FFp(" p ")".
using RingFpImpl = SmallPrimeFieldImpl<SmallFpImpl>;
extern template class SmallPrimeFieldImpl<SmallFpImpl>;

// A new field ZZ/(p), with the global residue setting (ERR::NoGlobalMgr without a manager).
// Any generator of the ideal will do: -7 gives the field of 7 elements.  ERR::BadSmallFpChar
// (where "SmallFpImpl ctor") unless |p| is a prime from 2 to 46337.
ring NewRingFp(const ZZ& p);
// The same with an explicit residue setting.
ring NewRingFp(const MachineInteger& p, ResidueSetting setting);
// A new field ZZ/I with the global residue setting.  ERR::IdealNotInRing (where
// "NewRingFp(I)") unless I is an ideal of a ring of integers; then ERR::BadSmallFpChar as above.
ring NewRingFp(const ideal& I);

// Whether NewRingFp(I) succeeds: I is a non-zero ideal of a ring of integers whose generator is
// a prime from 2 to 46337.
bool IsGoodForRingFp(const ideal& I);
// Whether R is a small prime field made here.
bool IsRingFp(const ring& R);

} // namespace Zarta

#endif // ZARTA_RINGFP_H
