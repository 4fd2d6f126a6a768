// The sugar kinds of the Buchberger engine: contributions of power products, starting values,
// products, updates, comparisons and output, and the owning handle.
#include "Zarta/SugarDegree.h"

#include "Zarta/GPoly.h"
#include "Zarta/ReductionCog.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

// Tracks a sugar degree for polynomials in a Buchberger computation, as an integer for the StdDeg
// kinds and as a degree vector for the WDeg kinds. A factory at the end creates a kind, puts it in
// an owning SugarDegree handle and sets the starting value from the leading power product. A
// reduction step then comes in through this method, which finds the factor that multiplies the
// reducer and passes it to the kind's own update. The two families can't be mixed, since each
// throws when asked for the other's value.
void SugarDegreeBase::myUpdate(const ReductionCog& cog, const GPoly& g)
{
    const PPMonoidElem t = cog->myActiveLPP() / g.myLPPForOrd;
    myUpdate(t, g);
}

namespace SugarTypes {

namespace {

// The Sat kinds take this exponent off: x^2*y*z^3 in x, y, z has degree 6 and counts as 3.
std::int32_t LastExponent(ConstRefPPMonoidElem pp)
{
    return exponent(pp, NumIndets(owner(pp)) - 1);
}

void CheckGradingPos(const GPoly& g)
{
    // Runs before the sugar is altered, so a refused update leaves it as it was.
    if (g.myEnv().myGradingPosPlusValue())
        ZARTA_THROW("TMP: use StdDeg for PosTO", "WDeg1CompTmp::myUpdate");
}

} // namespace

const degree& StdDegBase::myWSugar() const
{
    ZARTA_THROW("Wrong type for this sugar", "SugarTypes::StdDegBase");
}

void StdDegBase::myMul(ConstRefPPMonoidElem pp)
{
    mySugar += myDeg(pp);
}

void StdDegBase::myUpdate(ConstRefPPMonoidElem pp, const GPoly& g)
{
    // The sugar never falls here: with sugar 5, a factor of degree 2 and a reducer of sugar 4, it
    // becomes 6.
    const std::int32_t s = myDeg(pp) + g.mySugarDeg->myStdSugar();
    if (s > mySugar)
        mySugar = s;
}

int StdDegBase::myCmp(const SugarDegreeBase& other) const
{
    const std::int32_t o = other.myStdSugar();
    return mySugar == o ? 0 : (mySugar > o ? 1 : -1);
}

void StdDegBase::myOutput(std::ostream& out) const
{
    out << mySugar;
}

std::int32_t StdDegBase::myInitialSugar(ConstRefRingElem f) const
{
    // A zero polynomial has no leading power product, so it is given 0.
    if (IsZero(f))
        return 0;
    return myDeg(LPP(f));
}

std::int32_t StdDegPlain::myDeg(ConstRefPPMonoidElem pp) const
{
    return StdDeg(pp);
}

std::int32_t StdDegSat::myDeg(ConstRefPPMonoidElem pp) const
{
    return StdDeg(pp) - LastExponent(pp);
}

std::int32_t StdDegNoIdx::myDeg(ConstRefPPMonoidElem pp) const
{
    return StdDeg(pp) - exponent(pp, myIndex);
}

std::int32_t StdDegNoIdxSat::myDeg(ConstRefPPMonoidElem pp) const
{
    // Both exponents come off: with index 0, x^2*y*z^3 counts as 6 - 2 - 3 = 1.
    return StdDeg(pp) - exponent(pp, myIndex) - LastExponent(pp);
}

std::int32_t WDegBase::myStdSugar() const
{
    ZARTA_THROW("Wrong type for this sugar", "SugarTypes::WDegBase");
}

void WDegBase::myMul(ConstRefPPMonoidElem pp)
{
    mySugar += myWDeg(pp);
}

void WDegBase::myUpdate(ConstRefPPMonoidElem pp, const GPoly& g)
{
    mySugar = top(mySugar, myWDeg(pp) + g.mySugarDeg->myWSugar());
}

int WDegBase::myCmp(const SugarDegreeBase& other) const
{
    return cmp(mySugar, other.myWSugar());
}

void WDegBase::myOutput(std::ostream& out) const
{
    out << mySugar;
}

degree WDegBase::myWDeg(ConstRefPPMonoidElem pp) const
{
    return wdeg(pp);
}

degree WDegBase::myInitialWSugar(ConstRefRingElem f) const
{
    // The power product 1 gives a starting degree of the right dimension even for zero.
    if (IsZero(f))
        return myWDeg(PPMonoidElem(PPM(AsSparsePolyRing(owner(f)))));
    return myWDeg(LPP(f));
}

degree WDegSat::myWDeg(ConstRefPPMonoidElem pp) const
{
    degree d = wdeg(pp);
    // Only the first component is lowered, so the grading must have at least one.
    SetComponent(d, 0, d[0] - LastExponent(pp));
    return d;
}

void WDegSat::myUpdate(ConstRefPPMonoidElem pp, const GPoly& g)
{
    CheckGradingPos(g);
    const degree s = myWDeg(pp) + g.mySugarDeg->myWSugar();
    // The whole vector is replaced when s is larger under cmp; components are not compared one by
    // one.
    if (cmp(mySugar, s) < 0)
        mySugar = s;
}

// The starting value stays fixed. Overriding the cog form as well saves the division that the base
// would do.
void WDegConst::myUpdate(ConstRefPPMonoidElem /*pp*/, const GPoly& /*g*/) {}

void WDegConst::myUpdate(const ReductionCog& /*cog*/, const GPoly& /*g*/) {}

void WDeg1CompTmp::myUpdate(ConstRefPPMonoidElem pp, const GPoly& g)
{
    CheckGradingPos(g);
    const PPMonoid& M = owner(pp);
    // The candidate is a buffer reused between calls and rebuilt only when the dimension changes;
    // myWDeg then overwrites its contents.
    if (GradingDim(M) != GradingDim(myCandidate))
        myCandidate = degree(GradingDim(M));
    M->myWDeg(myCandidate, raw(pp));
    myCandidate += g.mySugarDeg->myWSugar();
    if (cmp(mySugar, myCandidate) < 0)
        mySugar = myCandidate;
}

} // namespace SugarTypes

SugarDegree::SugarDegree(const SugarDegree& other)
    : myPtr(other.myPtr == nullptr ? nullptr : other.myPtr->myClone())
{}

SugarDegree& SugarDegree::operator=(const SugarDegree& other)
{
    if (this == &other)
        return *this;
    // Cloned before the old object is deleted, so a clone that throws leaves this handle intact.
    SugarDegreeBase* copy = other.myPtr == nullptr ? nullptr : other.myPtr->myClone();
    delete myPtr;
    myPtr = copy;
    return *this;
}

SugarDegree& SugarDegree::operator=(SugarDegree&& other) noexcept
{
    // Without this test a self-move would delete the object and leave the handle empty.
    if (this != &other) {
        delete myPtr;
        myPtr = other.myPtr;
        other.myPtr = nullptr;
    }
    return *this;
}

SugarDegree::~SugarDegree()
{
    delete myPtr;
}

std::ostream& operator<<(std::ostream& out, const SugarDegree& s)
{
    if (!s.IsInitialized())
        return out << "uninitialized";
    s->myOutput(out);
    return out;
}

namespace {

std::int32_t GradingDimOf(ConstRefRingElem f)
{
    return GradingDim(AsSparsePolyRing(owner(f)));
}

template <typename Kind> SugarDegree NewStd(Kind* s, ConstRefRingElem f)
{
    // The handle takes ownership first, so the object is freed if computing its starting value
    // throws.
    SugarDegree ans(s);
    s->mySugar = s->myInitialSugar(f);
    return ans;
}

template <typename Kind> SugarDegree NewW(ConstRefRingElem f)
{
    auto* s = new Kind(GradingDimOf(f));
    SugarDegree ans(s);
    s->mySugar = s->myInitialWSugar(f);
    return ans;
}

} // namespace

SugarDegree NewStdDegPlain(ConstRefRingElem f)
{
    return NewStd(new SugarTypes::StdDegPlain(), f);
}

SugarDegree NewStdDegSat(ConstRefRingElem f)
{
    return NewStd(new SugarTypes::StdDegSat(), f);
}

SugarDegree NewStdDegNoIdx(ConstRefRingElem f, std::int32_t index)
{
    return NewStd(new SugarTypes::StdDegNoIdx(index), f);
}

SugarDegree NewStdDegNoIdxSat(ConstRefRingElem f, std::int32_t index)
{
    return NewStd(new SugarTypes::StdDegNoIdxSat(index), f);
}

SugarDegree NewWDegPlain(ConstRefRingElem f)
{
    return NewW<SugarTypes::WDegPlain>(f);
}

SugarDegree NewWDegSat(ConstRefRingElem f)
{
    return NewW<SugarTypes::WDegSat>(f);
}

SugarDegree NewWDeg1CompTmp(ConstRefRingElem f)
{
    return NewW<SugarTypes::WDeg1CompTmp>(f);
}

SugarDegree NewWDegConst(ConstRefRingElem f)
{
    auto* s = new SugarTypes::WDegConst(GradingDimOf(f));
    SugarDegree ans(s);
    // For zero the value set by the constructor stays, as there is no leading power product to
    // weigh.
    if (!IsZero(f))
        s->mySugar = wdeg(LPP(f));
    return ans;
}

} // namespace Zarta
