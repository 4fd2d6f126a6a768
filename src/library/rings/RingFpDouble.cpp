// The factories of the small prime fields on doubles.
#include "Zarta/RingFpDouble.h"

#include "Zarta/RingZ.h"
#include "Zarta/error.h"

namespace Zarta {

// ---------------------------------------------------------------------------------------------
// Factories and tests

ring NewRingFpDouble(const ZZ& p)
{
    return ring(new RingFpDoubleImpl(ideal(RingElem(RingZ(), p)), DefaultResidueSetting()));
}

ring NewRingFpDouble(const MachineInteger& p, ResidueSetting setting)
{
    return ring(new RingFpDoubleImpl(ideal(RingElem(RingZ(), p)), setting));
}

ring NewRingFpDouble(const ideal& I)
{
    // Only the ring is tested here; the ideal's generator is passed on unexamined.
    // IsGoodForRingFpDouble answers that question without building a ring.
    if (!IsZZ(RingOf(I)))
        ZARTA_THROW(ERR::IdealNotInRing, "NewRingFpDouble(I)");
    return ring(new RingFpDoubleImpl(I, DefaultResidueSetting()));
}

bool IsGoodForRingFpDouble(const ideal& I)
{
    // The zero ideal is refused first, so front() below is not asked for a generator the ideal may
    // not have.
    if (!IsZZ(RingOf(I)) || IsZero(I))
        return false;
    ZZ N;
    // The result can be ignored, since an element of the integers is an integer.
    IsInteger(N, TidyGens(I).front());
    return SmallFpDoubleImpl::IsGoodCtorArg(N);
}

} // namespace Zarta
