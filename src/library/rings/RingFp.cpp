// The factories of the small prime fields on 32-bit residues, and the test for them.
#include "Zarta/RingFp.h"

#include "Zarta/RingZ.h"
#include "Zarta/error.h"

namespace Zarta {

// ---------------------------------------------------------------------------------------------
// Factories and tests

ring NewRingFp(const ZZ& p)
{
    return ring(new RingFpImpl(ideal(RingElem(RingZ(), p)), DefaultResidueSetting()));
}

ring NewRingFp(const MachineInteger& p, ResidueSetting setting)
{
    return ring(new RingFpImpl(ideal(RingElem(RingZ(), p)), setting));
}

ring NewRingFp(const ideal& I)
{
    if (!IsZZ(RingOf(I)))
        ZARTA_THROW(ERR::IdealNotInRing, "NewRingFp(I)");
    return ring(new RingFpImpl(I, DefaultResidueSetting()));
}

bool IsGoodForRingFp(const ideal& I)
{
    if (!IsZZ(RingOf(I)) || IsZero(I))
        return false;
    ZZ N;
    IsInteger(N, TidyGens(I).front());
    return SmallFpImpl::IsGoodCtorArg(N);
}

bool IsRingFp(const ring& R)
{
    return dynamic_cast<const RingFpImpl*>(R.myRawPtr()) != nullptr;
}

} // namespace Zarta
