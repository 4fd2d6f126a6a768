// The small prime fields on doubles: the integers modulo a prime p <= 67108859 as a quotient
// ring of the integers whose values are residues in doubles computed by SmallFpDoubleImpl.
#ifndef ZARTA_RINGFPDOUBLE_H
#define ZARTA_RINGFPDOUBLE_H

#include "Zarta/GlobalManager.h"
#include "Zarta/MachineInteger.h"
#include "Zarta/MemPool.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/SmallFpDoubleImpl.h"
#include "Zarta/SmallPrimeField.h"
#include "Zarta/ZZ.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

// The field ZZ/(p) for the ideal I = (p) of the integers, p a prime from 2 to 67108859 (the
// factories choose it for the primes above 46337; asked for directly it serves smaller ones
// too).  Base and representation ring are the ring of I (RingZ() for the factories' own
// ideals), defining and reducing ideal I.  A raw value is a pool slice holding a double with an
// integer in 0..p-1.  Values export (print, convert, map to other rings) as symmetric or
// non-negative residues as the setting given at construction says; the global setting is never
// read afterwards.  Prints as "FFp(" p ")".
using RingFpDoubleImpl = SmallPrimeFieldImpl<SmallFpDoubleImpl>;
extern template class SmallPrimeFieldImpl<SmallFpDoubleImpl>;

// A new field ZZ/(p), with the global residue setting (ERR::NoGlobalMgr without a manager).
// Any generator of the ideal will do: -7 gives the field of 7 elements.  ERR::BadSmallFpChar
// (where "SmallFpDoubleImpl ctor") unless |p| is a prime from 2 to 67108859.
ring NewRingFpDouble(const ZZ& p);
// The same with an explicit residue setting.
ring NewRingFpDouble(const MachineInteger& p, ResidueSetting setting);
// A new field ZZ/I with the global residue setting.  ERR::IdealNotInRing (where
// "NewRingFpDouble(I)") unless I is an ideal of a ring of integers; then ERR::BadSmallFpChar as
// above.
ring NewRingFpDouble(const ideal& I);

// Whether NewRingFpDouble(I) succeeds: I is a non-zero ideal of a ring of integers whose
// generator is a prime from 2 to 67108859.
bool IsGoodForRingFpDouble(const ideal& I);

} // namespace Zarta

#endif // ZARTA_RINGFPDOUBLE_H
