// The abstract ideal's defaults, the copy-on-write ideal handle, and the operations on ideals,
// each checked here before the implementation does the work.
#include "Zarta/ideal.h"

#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// Throws MixedRings, with where naming the operation that the user called.
void CheckSameRing(const ideal& I, const ideal& J, const char* where)
{
    if (RingOf(I) != RingOf(J))
        ZARTA_THROW(ERR::MixedRings, where);
}

// The ideal of the ring of the first generator, after the same-ring test with where.
ideal NewIdealOfOwner(const std::vector<RingElem>& gens, const char* where)
{
    // gens must not be empty: HaveSameOwner accepts an empty list, and front() below would then be
    // undefined. The callers pass two to four elements or have refused an empty list.
    if (!HaveSameOwner(gens))
        ZARTA_THROW(ERR::MixedRings, where);
    return owner(gens.front())->myNewIdeal(gens);
}

// An empty list is allowed here, since R supplies the ring that NewIdealOfGens can only get from a
// generator.
ideal NewIdealOfRing(const ring& R, const std::vector<RingElem>& gens)
{
    for (const RingElem& g : gens)
        if (owner(g) != R)
            ZARTA_THROW(ERR::MixedRings, "ideal(R, gens)");
    return R->myNewIdeal(gens);
}

ideal NewIdealOfGens(const std::vector<RingElem>& gens)
{
    if (gens.empty())
        ZARTA_THROW("Empty list of generators: need ring", "ideal(gens)");
    return NewIdealOfOwner(gens, "ideal(gens)");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// IdealBase

IdealBase::IdealBase() noexcept
    : myCount(0), myPrimeValue(Flag::Unknown), myMaximalValue(Flag::Unknown)
{}

// The flags are carried over because the copy describes the same ideal, and they hold only as long
// as it does. The count starts at 0 since the holders of the original do not hold the copy.
IdealBase::IdealBase(const IdealBase* copy) noexcept
    : myCount(0), myPrimeValue(copy->myPrimeValue), myMaximalValue(copy->myMaximalValue)
{}

IdealBase::~IdealBase() = default;

// The last holder deletes the object, so it must have been created with new and must not be
// touched after this call.
void IdealBase::myRefCountDec() const noexcept
{
    ZARTA_DEBUG_ASSERT(myCount > 0);
    if (--myCount == 0)
        delete this;
}

// An ideal is the whole ring exactly when it contains 1, so a membership test decides it.
bool IdealBase::myIsOne() const
{
    return myIsElem(raw(one(myRing())));
}

// Keeps the two flags consistent: a maximal ideal is prime, so true sets both. A false value
// leaves primality open, as the zero ideal of ZZ is prime but not maximal.
void IdealBase::mySetMaximalFlag(bool value) const
{
    if (value) {
        // This also catches an ideal known not to be prime, because mySetPrimeFlag(false) marks it
        // as not maximal too.
        if (myMaximalValue == Flag::False)
            ZARTA_THROW("Contradictory user assertion", "mySetMaximalFlag");
        myMaximalValue = Flag::True;
        myPrimeValue = Flag::True;
        return;
    }
    if (myMaximalValue == Flag::True)
        ZARTA_THROW("Contradictory user assertion", "mySetMaximalFlag");
    myMaximalValue = Flag::False;
}

// The counterpart of mySetMaximalFlag: not prime implies not maximal, so false sets both flags,
// while true says nothing about maximality.
void IdealBase::mySetPrimeFlag(bool value) const
{
    if (value) {
        if (myPrimeValue == Flag::False)
            ZARTA_THROW("Contradictory user assertion", "IamPrime");
        myPrimeValue = Flag::True;
        return;
    }
    if (myPrimeValue == Flag::True)
        ZARTA_THROW("Contradictory user assertion", "IamPrime");
    myPrimeValue = Flag::False;
    myMaximalValue = Flag::False;
}

void IdealBase::mySaturate(const ideal& /*J*/)
{
    ZARTA_THROW(ERR::NYI, "myElim (only for SparsePolyRing)");
}

void IdealBase::myElim(const std::vector<RingElem>& /*indets*/)
{
    ZARTA_THROW(ERR::NYI, "myElim (only for SparsePolyRing)");
}

// Prints the generators as myGens gives them, not the tidy ones; an empty list gives "ideal()".
void IdealBase::myOutputSelf(std::ostream& out) const
{
    out << "ideal(";
    const std::vector<RingElem>& g = myGens();
    for (std::size_t i = 0; i < g.size(); ++i) {
        if (i > 0)
            out << ", ";
        out << g[i];
    }
    out << ")";
}

void IdealBase::myOutputSelf(OpenMathOutput& OMOut) const
{
    const std::vector<RingElem>& g = myGens();
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "ideal");
    // The number of generators goes first, so that a reader knows how many elements follow.
    OMOut << MachineInteger(len(g));
    for (const RingElem& x : g)
        OMOut << x;
    OMOut->mySendApplyEnd();
}

// ---------------------------------------------------------------------------------------------
// ideal

ideal::ideal(IdealBase* ptr) noexcept : myPtr(ptr)
{
    ZARTA_ASSERT(ptr != nullptr);
    myPtr->myRefCountInc();
}

ideal::ideal(ConstRefRingElem r) : ideal(owner(r)->myNewIdeal({RingElem(r)})) {}

ideal::ideal(ConstRefRingElem r1, ConstRefRingElem r2)
    : ideal(NewIdealOfOwner({RingElem(r1), RingElem(r2)}, "ideal(r1, r2)"))
{}

ideal::ideal(ConstRefRingElem r1, ConstRefRingElem r2, ConstRefRingElem r3)
    : ideal(NewIdealOfOwner({RingElem(r1), RingElem(r2), RingElem(r3)}, "ideal(r1, r2, r3)"))
{}

ideal::ideal(ConstRefRingElem r1, ConstRefRingElem r2, ConstRefRingElem r3, ConstRefRingElem r4)
    : ideal(NewIdealOfOwner({RingElem(r1), RingElem(r2), RingElem(r3), RingElem(r4)},
                            "ideal(r1, r2, r3, r4)"))
{}

ideal::ideal(const ring& R, const std::vector<RingElem>& gens) : ideal(NewIdealOfRing(R, gens)) {}

ideal::ideal(const std::vector<RingElem>& gens) : ideal(NewIdealOfGens(gens)) {}

// Shares the implementation instead of copying it; the copy is put off until a handle is modified
// through myMakeUnique.
ideal::ideal(const ideal& I) noexcept : myPtr(I.myPtr)
{
    myPtr->myRefCountInc();
}

// A handle can only be given another ideal of the same ring; the check comes before any count
// changes, so a refused assignment leaves it as it was.
ideal& ideal::operator=(const ideal& J)
{
    CheckSameRing(*this, J, "ideal=ideal (assignment)");
    // NB: increment first, so that self-assignment never releases the last holder.
    J.myPtr->myRefCountInc();
    myPtr->myRefCountDec();
    myPtr = J.myPtr;
    return *this;
}

ideal::~ideal()
{
    myPtr->myRefCountDec();
}

// Must be called before any change to the implementation, otherwise the change would show through
// every handle that shares it. A sole holder gets its own object back, the others a clone.
IdealBase* ideal::myMakeUnique()
{
    if (myPtr->myCount == 1)
        return myPtr;
    // Cloning comes before the counts change, so if it throws this handle still holds its old
    // implementation.
    IdealBase* const copy = myPtr->myClone();
    copy->myRefCountInc();
    myPtr->myRefCountDec(); // others hold it, so this deletes nothing
    myPtr = copy;
    return myPtr;
}

ideal& ideal::operator+=(const ideal& J)
{
    CheckSameRing(*this, J, "ideal+=ideal");
    myMakeUnique()->myAdd(J);
    return *this;
}

// J may be this same handle, as in the squaring step of power. myMul then gets the object it is
// changing as its argument, so an implementation must not overwrite its generators while it still
// needs those of J.
ideal& ideal::operator*=(const ideal& J)
{
    CheckSameRing(*this, J, "ideal*=ideal");
    myMakeUnique()->myMul(J);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Free functions

bool HaveSameOwner(const std::vector<RingElem>& v)
{
    // For an empty list the loop never runs, so front() is not evaluated and the answer is true.
    for (const RingElem& x : v)
        if (owner(x) != owner(v.front()))
            return false;
    return true;
}

ideal operator+(const ideal& I, const ideal& J)
{
    CheckSameRing(I, J, "ideal+ideal");
    ideal ans(I);
    ans.myMakeUnique()->myAdd(J);
    return ans;
}

ideal operator*(const ideal& I, const ideal& J)
{
    CheckSameRing(I, J, "ideal*ideal");
    ideal ans(I);
    ans.myMakeUnique()->myMul(J);
    return ans;
}

ideal intersect(const ideal& I, const ideal& J)
{
    CheckSameRing(I, J, "intersect(ideal,ideal)");
    ideal ans(I);
    ans.myMakeUnique()->myIntersect(J);
    return ans;
}

ideal colon(const ideal& I, const ideal& J)
{
    CheckSameRing(I, J, "colon(ideal,ideal)");
    ideal ans(I);
    ans.myMakeUnique()->myColon(J);
    return ans;
}

ideal power(const ideal& I, const MachineInteger& n)
{
    if (IsNegative(n))
        ZARTA_THROW(ERR::NotNonNegative, "power(I,n)");
    const std::uint32_t e = AsUnsignedWord(n);
    if (e == 0)
        return ideal(one(RingOf(I)));
    ideal ans(I);
    if (e == 1)
        return ans;
    // Left-to-right square-and-multiply; the squaring step multiplies ans by its own handle.
    std::uint32_t bit = 1;
    // Finds the highest bit set in e. Comparing with e / 2 stops before bit could double past e
    // and overflow.
    while (bit <= e / 2)
        bit *= 2;
    // The highest bit is already covered by ans = I. For e = 5, bit starts at 4: squaring gives
    // I^2 and bit 2 is not set, squaring again gives I^4 and bit 1 is set, so one more product
    // gives I^5.
    while (bit > 1) {
        ans *= ans;
        bit /= 2;
        if ((e & bit) != 0)
            ans *= I;
    }
    return ans;
}

ideal power(const ideal& I, const ZZ& N)
{
    std::int32_t n;
    // An exponent outside the 32-bit range is refused here whatever its sign; a smaller negative
    // one is refused by the call below.
    if (!IsConvertible(n, N))
        ZARTA_THROW(ERR::ExpTooBig, "power(I,N)");
    return power(I, n);
}

RingElem operator%(ConstRefRingElem r, const ideal& I)
{
    if (owner(r) != RingOf(I))
        ZARTA_THROW(ERR::MixedRings, "r%I  -- reduction of RingElem modulo an ideal");
    // The reduction works in place, so it is done on a copy and r keeps its value.
    RingElem ans(r);
    I->myReduceMod(raw(ans));
    return ans;
}

namespace {

template <typename Scalar> RingElem ReduceScalar(const Scalar& s, const ideal& I)
{
    RingElem ans(RingOf(I), s);
    I->myReduceMod(raw(ans));
    return ans;
}

} // namespace

RingElem operator%(const MachineInteger& n, const ideal& I)
{
    return ReduceScalar(n, I);
}

RingElem operator%(const ZZ& N, const ideal& I)
{
    return ReduceScalar(N, I);
}

RingElem operator%(const QQ& q, const ideal& I)
{
    return ReduceScalar(q, I);
}

bool IsElem(ConstRefRingElem r, const ideal& I)
{
    if (owner(r) != RingOf(I))
        ZARTA_THROW(ERR::MixedRings, "IsElem(r, I)");
    return I->myIsElem(raw(r));
}

bool IsElem(const MachineInteger& n, const ideal& I)
{
    return IsElem(RingElem(RingOf(I), n), I);
}

bool IsElem(const ZZ& N, const ideal& I)
{
    return IsElem(RingElem(RingOf(I), N), I);
}

bool IsElem(const QQ& q, const ideal& I)
{
    return IsElem(RingElem(RingOf(I), q), I);
}

// Testing the generators is enough, because J is closed under sums and multiples. An ideal without
// generators is contained in every J.
bool IsContained(const ideal& I, const ideal& J)
{
    for (const RingElem& g : gens(I))
        if (!IsElem(g, J))
            return false;
    return true;
}

bool operator==(const ideal& I, const ideal& J)
{
    // NB: tested first, so that ideals of different rings never compare equal, not even two
    // without generators, which would pass both containments without a membership test.
    CheckSameRing(I, J, "IsElem(r, I)");
    // Containment both ways makes the answer independent of the chosen generators: in ZZ, ideal(4,
    // 6) equals ideal(2).
    return IsContained(I, J) && IsContained(J, I);
}

bool operator!=(const ideal& I, const ideal& J)
{
    return !(I == J);
}

// The test runs only while the flag is unknown and is expected to set it. The answer is kept in
// the shared implementation, so other handles on it need no second test; a flag still unknown
// afterwards would count as false.
bool IsPrime(const ideal& I)
{
    if (I->myPrimeFlag() == IdealBase::Flag::Unknown)
        I->myPrimeTest();
    return I->myPrimeFlag() == IdealBase::Flag::True;
}

bool IsMaximal(const ideal& I)
{
    if (I->myMaximalFlag() == IdealBase::Flag::Unknown)
        I->myMaximalTest();
    return I->myMaximalFlag() == IdealBase::Flag::True;
}

bool IsZero(const ideal& I)
{
    return I->myIsZero();
}

bool IsOne(const ideal& I)
{
    return I->myIsOne();
}

const ring& RingOf(const ideal& I)
{
    return I->myRing();
}

const std::vector<RingElem>& gens(const ideal& I)
{
    return I->myGens();
}

const std::vector<RingElem>& TidyGens(const ideal& I)
{
    return I->myTidyGens();
}

std::ostream& operator<<(std::ostream& out, const ideal& I)
{
    I->myOutputSelf(out);
    return out;
}

OpenMathOutput& operator<<(OpenMathOutput& OMOut, const ideal& I)
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "ideal");
    OMOut << RingOf(I);
    // The ring is written first, then the ideal's own output. With the default myOutputSelf that
    // is a nested application holding the count and the generators.
    I->myOutputSelf(OMOut);
    OMOut->mySendApplyEnd();
    return OMOut;
}

} // namespace Zarta
