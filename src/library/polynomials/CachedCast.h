// The down-cast of a ring's implementation to a family of rings, remembered for the last ring
// asked about: the term loops, geobuckets and reduction loops ask it for the same ring at every
// step, and a dynamic cast costs more than the step itself.
#ifndef ZARTA_POLYNOMIALS_CACHEDCAST_H
#define ZARTA_POLYNOMIALS_CACHEDCAST_H

#include "Zarta/ring.h"

#include <cstdint>

namespace Zarta {

// R's implementation as a Base, or null.  NB: the ring's serial number, which no other ring
// ever has, is remembered with its address, so a ring made later at the same address is cast
// afresh.
template <typename Base> const Base* CachedDownCast(const ring& R) noexcept
{
    thread_local const RingBase* lastRing = nullptr;
    thread_local std::int32_t lastID = 0;
    thread_local const Base* lastAnswer = nullptr;
    const RingBase* r = R.myRawPtr();
    if (r != lastRing || r->myID != lastID) {
        lastAnswer = dynamic_cast<const Base*>(r);
        lastRing = r;
        lastID = r->myID;
    }
    return lastAnswer;
}

} // namespace Zarta

#endif // ZARTA_POLYNOMIALS_CACHEDCAST_H
