// Reduction cogs: engines that reduce one polynomial by reducers the caller chooses, step by
// step, keeping an active part still to be examined and a reduced part already final.
#ifndef ZARTA_REDUCTIONCOG_H
#define ZARTA_REDUCTIONCOG_H

#include "Zarta/IntrusiveReferenceCount.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>

namespace Zarta {

class ReductionCog;

// The calling order: myAssignReset(f); while not IamDone(): when a reducer g has an LPP that
// divides myActiveLPP(), myReduce(g, gLen), else myMoveToNextLM(); finally myRelease(f).
// IamDone and myActiveLPP come before every myReduce (they normalise the active part).  Over a
// field the cog's value is reduced + active; over a GCD domain it is defined up to a nonzero
// constant factor and myRelease returns it divided by its content.
class ReductionCogBase : protected IntrusiveReferenceCount
{
    friend class ReductionCog;

public:
    // Moves the leading term of the active part to the end of the reduced part.
    virtual void myMoveToNextLM() = 0;
    // One reduction of the active leading term by the nonzero g (gLen its length, 0: unknown).
    virtual void myReduce(ConstRefRingElem g, std::uint32_t gLen = 0) = 0;
    virtual void myOutput(std::ostream& out) const = 0;
    // Clears the cog and takes f as the new active part; f becomes zero.
    virtual void myAssignReset(RingElem& f) = 0;
    virtual void myAssignReset(RingElem& f, std::uint32_t fLen) = 0;
    // f := reduced part + active part; the cog is left empty.
    virtual void myRelease(RingElem& f) = 0;
    // Whether the active part is zero.
    virtual bool IamDone() const = 0;
    // The leading power product of the active part (nonzero; else the error of LPP).
    virtual ConstRefPPMonoidElem myActiveLPP() const = 0;

protected:
    ReductionCogBase() = default;
    ~ReductionCogBase() override;
};

// A counted handle of a reduction cog.
class ReductionCog
{
public:
    explicit ReductionCog(ReductionCogBase* ptr) noexcept;
    ReductionCog(const ReductionCog& other) noexcept;
    ReductionCog& operator=(const ReductionCog& other) noexcept;
    ~ReductionCog();

    ReductionCogBase* operator->() const noexcept { return myPtr; }

private:
    ReductionCogBase* myPtr;
};

std::ostream& operator<<(std::ostream& out, const ReductionCog& F);

// The four cogs over P: a plain polynomial or a geobucket as the active part, coefficients in a
// field (leading coefficients divided) or a GCD domain (scaled, kept free of content).
ReductionCog NewPolyFieldCog(const SparsePolyRing& P);
ReductionCog NewGeobucketFieldCog(const SparsePolyRing& P);
ReductionCog NewPolyGCDCog(const SparsePolyRing& P);
ReductionCog NewGeobucketGCDCog(const SparsePolyRing& P);

} // namespace Zarta

#endif // ZARTA_REDUCTIONCOG_H
