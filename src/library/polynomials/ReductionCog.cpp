// The four reduction cogs: a plain polynomial or a geobucket as the active part, over a field
// (leading coefficients divided) or a GCD domain (scaled and kept free of content).
#include "Zarta/ReductionCog.h"

#include "Zarta/PolyRing.h"
#include "Zarta/error.h"
#include "Zarta/geobucket.h"

#include <ostream>

namespace Zarta {

namespace {

// Reduction steps since the last reset after which the content of the active part is divided
// out while nothing has become final, which bounds coefficient growth in long reductions of
// the leading term.
constexpr std::int32_t ourContentInterval = 50;

// The sparse ring of f, as AsSparsePolyRing finds it (with its error), without a new handle.
const SparsePolyRingBase& RingOf(ConstRefRingElem f)
{
    const ring& R = owner(f);
    if (!IsSparsePolyRing(R))
        ZARTA_THROW(ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
    // The cast relies on the test just made. The result refers into the ring object itself, so it
    // may be used only while f or another handle keeps that ring alive.
    return static_cast<const SparsePolyRingBase&>(*R.myRawPtr());
}

std::uint32_t Length(ConstRefRingElem f)
{
    return static_cast<std::uint32_t>(NumTerms(f));
}

// The four kinds of cog.
namespace RedCog {

// The active part is a polynomial, the coefficients form a field.
class PolyFieldImpl final : public ReductionCogBase
{
public:
    // All three start at zero, and myTmpLM is zero again between calls.
    explicit PolyFieldImpl(const SparsePolyRing& P) : myActive(P), myReduced(P), myTmpLM(P) {}

    // Makes the leading term final without changing the sum myReduced + myActive. With myReduced
    // zero and 3x^2+x active, it leaves 3x^2 reduced and x active. The active part must not be
    // zero.
    void myMoveToNextLM() override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myMoveLM(raw(myTmpLM), raw(myActive));
        // Appending does no sorting: it needs the term to lie below each term of myReduced. That
        // holds because reductions cancel leading terms, so the leading terms handed over keep
        // decreasing. It also empties myTmpLM for the next call.
        P.myAppendClear(raw(myReduced), raw(myTmpLM));
    }
    // Subtracts the multiple of g that cancels the leading term of the active part; final terms
    // are larger and stay untouched. With 3x^2+x active and g = x+1, subtracting 3x*g leaves -2x.
    // The length of g only matters to the geobucket cogs.
    void myReduce(ConstRefRingElem g, std::uint32_t /*gLen*/) override
    {
        RingOf(myActive).myReductionStep(raw(myActive), raw(g));
    }
    void myOutput(std::ostream& out) const override
    {
        out << "(" << myReduced << ") + (" << myActive << ")";
    }
    // Takes the value of f by a swap instead of a copy. The active part is zeroed first, so f
    // comes back as zero.
    void myAssignReset(RingElem& f) override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myAssignZero(raw(myActive));
        P.myAssignZero(raw(myReduced));
        P.mySwap(raw(f), raw(myActive));
    }
    void myAssignReset(RingElem& f, std::uint32_t /*fLen*/) override { myAssignReset(f); }
    // Gives f the whole sum, so it may also be called before the active part is used up. The old
    // value of f is discarded, and zeroing it before the swap leaves both parts of the cog zero,
    // ready for reuse.
    void myRelease(RingElem& f) override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myAddClear(raw(myReduced), raw(myActive));
        P.myAssignZero(raw(f));
        P.mySwap(raw(f), raw(myReduced));
    }
    bool IamDone() const override { return IsZero(myActive); }
    // Refers to the leading term of the active part, so that part must be nonzero and the
    // reference must not be used after the next step.
    ConstRefPPMonoidElem myActiveLPP() const override { return LPP(myActive); }

private:
    RingElem myActive;
    RingElem myReduced;
    RingElem myTmpLM;
};

// The active part is a geobucket, the coefficients form a field.
class GeobucketFieldImpl final : public ReductionCogBase
{
public:
    explicit GeobucketFieldImpl(const SparsePolyRing& P) : myActive(P), myReduced(P), myTmpLM(P) {}

    void myMoveToNextLM() override
    {
        MoveLM(myTmpLM, myActive);
        RingOf(myReduced).myAppendClear(raw(myReduced), raw(myTmpLM));
    }
    void myReduce(ConstRefRingElem g, std::uint32_t gLen) override
    {
        (void)RingOf(g);
        // The length is passed on so that the geobucket need not count the terms of g again at
        // each step.
        ReductionStep(myActive, g, gLen);
    }
    void myOutput(std::ostream& out) const override
    {
        out << "(" << myReduced << ") + (" << myActive << ")";
    }
    void myAssignReset(RingElem& f) override { myAssignReset(f, Length(f)); }
    // Adds f to the geobucket instead of replacing its contents, so it expects an empty one, as
    // after construction or myRelease. fLen must be the number of terms of f.
    void myAssignReset(RingElem& f, std::uint32_t fLen) override
    {
        RingOf(myReduced).myAssignZero(raw(myReduced));
        myActive.myAddClear(f, fLen);
    }
    void myRelease(RingElem& f) override
    {
        // Collects what is still spread over the geobucket into myReduced, which then holds the
        // full result, and leaves the geobucket empty.
        AddClear(myReduced, myActive);
        const SparsePolyRingBase& P = RingOf(myReduced);
        P.myAssignZero(raw(f));
        P.mySwap(raw(f), raw(myReduced));
    }
    bool IamDone() const override { return IsZero(myActive); }
    ConstRefPPMonoidElem myActiveLPP() const override { return LPP(myActive); }

private:
    // NB: the geobucket normalises itself when asked for its leading term, which the const
    // queries of the cog do.
    mutable geobucket myActive;
    RingElem myReduced;
    RingElem myTmpLM;
};

// The active part is a polynomial, the coefficients form a GCD domain.
class PolyGCDImpl final : public ReductionCogBase
{
public:
    explicit PolyGCDImpl(const SparsePolyRing& P)
        : myActive(P), myReduced(P), myReducedMult(CoeffRing(P), 1), myTmpLM(P),
          myLastScale(CoeffRing(P), 1), myNumReductions(0)
    {}

    // Here the value held is myReducedMult*myReduced + myActive, up to a nonzero scalar. The
    // pending factor must reach the old final terms before a new one joins them: with factor 2,
    // myReduced 3x^2 and 5x+1 active, the result is 6x^2+5x reduced, factor 1 and 1 active.
    void myMoveToNextLM() override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myMoveLM(raw(myTmpLM), raw(myActive));
        P.myMulByCoeff(raw(myReduced), raw(myReducedMult));
        myReducedMult = 1;
        P.myAppendClear(raw(myReduced), raw(myTmpLM));
    }
    void myReduce(ConstRefRingElem g, std::uint32_t /*gLen*/) override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        ++myNumReductions;
        // Scales the active part instead of dividing coefficients, and reports the factor in
        // myLastScale. With 3x^2+x active and g = 2x+1, the active part is doubled and 3x*g
        // subtracted, giving -x with scale 2.
        P.myReductionStepGCD(raw(myActive), raw(g), myLastScale);
        // Once the active part is zero the last scale can be dropped: nothing remains whose
        // proportion to myReduced must be kept.
        if (IsZero(myActive))
            return;
        // With no final terms, the active part may be divided by its content freely, since only
        // the remainder up to a scalar matters. Once there are final terms, dividing one part
        // alone would spoil the proportion, so the scale is recorded for them instead.
        if (IsZero(myReduced)) {
            if (myNumReductions == ourContentInterval) {
                P.myRemoveBigContent(raw(myActive));
                myNumReductions = 0;
            }
        } else if (!IsOne(myLastScale)) {
            myReducedMult *= myLastScale;
        }
    }
    void myOutput(std::ostream& out) const override
    {
        out << "(" << myReducedMult << ")*(" << myReduced << ") + (" << myActive << ")";
    }
    void myAssignReset(RingElem& f) override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myAssignZero(raw(myActive));
        P.myAssignZero(raw(myReduced));
        P.mySwap(raw(f), raw(myActive));
        myReducedMult = 1;
        myNumReductions = 0;
    }
    void myAssignReset(RingElem& f, std::uint32_t /*fLen*/) override { myAssignReset(f); }
    // Applies the pending factor before joining the parts, because the active part has already
    // been scaled. Content is then taken from the whole sum, so f receives the remainder only up
    // to a scalar factor.
    void myRelease(RingElem& f) override
    {
        const SparsePolyRingBase& P = RingOf(myActive);
        P.myMulByCoeff(raw(myReduced), raw(myReducedMult));
        P.myAddClear(raw(myReduced), raw(myActive));
        P.myAssignZero(raw(f));
        // Zero has no content to divide out.
        if (!IsZero(myReduced))
            P.myRemoveBigContent(raw(myReduced));
        P.mySwap(raw(f), raw(myReduced));
        myNumReductions = 0;
    }
    bool IamDone() const override { return IsZero(myActive); }
    ConstRefPPMonoidElem myActiveLPP() const override { return LPP(myActive); }

private:
    RingElem myActive;
    RingElem myReduced;
    // The factor still owed to myReduced. Collecting it here spares each reduction step a pass
    // over all the final terms.
    RingElem myReducedMult;
    RingElem myTmpLM;
    RingElem myLastScale;
    // Steps since the last reset, release or content removal; it goes on counting, without effect,
    // once there are final terms.
    std::int32_t myNumReductions;
};

// The active part is a geobucket, the coefficients form a GCD domain.
class GeobucketGCDImpl final : public ReductionCogBase
{
public:
    explicit GeobucketGCDImpl(const SparsePolyRing& P)
        : myActive(P), myReduced(P), myReducedMult(CoeffRing(P), 1), myTmpLM(P),
          myLastScale(CoeffRing(P), 1), myNumReductions(0)
    {}

    // Divides the whole value by a common factor before the next term becomes final. With final
    // terms present, that factor must divide both the content and the pending multiplier: for
    // multiplier 6 and 4x+8 active, c is gcd(4,6) = 2, so the final terms are multiplied by 3 and
    // the active part becomes 2x+4. Without them the full content goes.
    void myMoveToNextLM() override
    {
        const SparsePolyRingBase& P = RingOf(myReduced);
        RingElem c = content(myActive);
        if (!IsZero(myReduced)) {
            c = gcd(c, myReducedMult);
            myReducedMult /= c;
            P.myMulByCoeff(raw(myReduced), raw(myReducedMult));
            myReducedMult = 1;
        }
        // Must come before the leading term is moved, so that this term is divided as well.
        myActive.myDivByCoeff(c);
        MoveLM(myTmpLM, myActive);
        P.myAppendClear(raw(myReduced), raw(myTmpLM));
    }
    // Follows the same scaling rules as the polynomial version, with the content removed from the
    // geobucket itself.
    void myReduce(ConstRefRingElem g, std::uint32_t gLen) override
    {
        ++myNumReductions;
        ReductionStepGCD(myActive, g, myLastScale, gLen);
        if (IsZero(myActive))
            return;
        if (IsZero(myReduced)) {
            if (myNumReductions == ourContentInterval) {
                RemoveBigContent(myActive);
                myNumReductions = 0;
            }
        } else if (!IsOne(myLastScale)) {
            myReducedMult *= myLastScale;
        }
    }
    void myOutput(std::ostream& out) const override
    {
        out << "(" << myReduced << ") + (" << myActive << ")";
    }
    void myAssignReset(RingElem& f) override { myAssignReset(f, Length(f)); }
    void myAssignReset(RingElem& f, std::uint32_t fLen) override
    {
        RingOf(myReduced).myAssignZero(raw(myReduced));
        myActive.myAddClear(f, fLen);
        myReducedMult = 1;
        myNumReductions = 0;
    }
    void myRelease(RingElem& f) override
    {
        const SparsePolyRingBase& P = RingOf(myReduced);
        // Must precede AddClear, since the multiplier applies to the final terms alone and the
        // geobucket already carries its scale.
        P.myMulByCoeff(raw(myReduced), raw(myReducedMult));
        AddClear(myReduced, myActive);
        P.myAssignZero(raw(f));
        if (!IsZero(myReduced))
            P.myRemoveBigContent(raw(myReduced));
        P.mySwap(raw(f), raw(myReduced));
        myNumReductions = 0;
    }
    bool IamDone() const override { return IsZero(myActive); }
    ConstRefPPMonoidElem myActiveLPP() const override { return LPP(myActive); }

private:
    mutable geobucket myActive;
    RingElem myReduced;
    RingElem myReducedMult;
    RingElem myTmpLM;
    RingElem myLastScale;
    std::int32_t myNumReductions;
};

} // namespace RedCog

} // namespace

ReductionCogBase::~ReductionCogBase() = default;

// Takes a share in the cog by raising its count, so ptr must not be null.
ReductionCog::ReductionCog(ReductionCogBase* ptr) noexcept : myPtr(ptr)
{
    myPtr->myRefCountInc();
}

ReductionCog::ReductionCog(const ReductionCog& other) noexcept : myPtr(other.myPtr)
{
    myPtr->myRefCountInc();
}

ReductionCog& ReductionCog::operator=(const ReductionCog& other) noexcept
{
    // Raised before the other is lowered, so that assigning a cog to itself cannot bring its count
    // to zero in between.
    other.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    myPtr = other.myPtr;
    return *this;
}

ReductionCog::~ReductionCog()
{
    myPtr->myRefCountDec();
}

std::ostream& operator<<(std::ostream& out, const ReductionCog& F)
{
    F->myOutput(out);
    return out;
}

// The coefficients of P must form a field, because reduction divides by leading coefficients. For
// a GCD domain such as the integers, use one of the GCD cogs.
ReductionCog NewPolyFieldCog(const SparsePolyRing& P)
{
    return ReductionCog(new RedCog::PolyFieldImpl(P));
}

ReductionCog NewGeobucketFieldCog(const SparsePolyRing& P)
{
    return ReductionCog(new RedCog::GeobucketFieldImpl(P));
}

ReductionCog NewPolyGCDCog(const SparsePolyRing& P)
{
    return ReductionCog(new RedCog::PolyGCDImpl(P));
}

ReductionCog NewGeobucketGCDCog(const SparsePolyRing& P)
{
    return ReductionCog(new RedCog::GeobucketGCDImpl(P));
}

} // namespace Zarta
