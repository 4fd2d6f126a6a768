// Quotient rings: the abstract quotient ring with its flattening of quotients of quotients, the
// handle and free functions, the quotienting map, and the general implementation.
#include "Zarta/QuotientRing.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// The ring in which the values of R/I are computed.
ring ReprRingOf(const ring& R)
{
    // One step is enough however deep the nesting: the representation ring of a quotient ring came
    // from this same function when that ring was built, so it is not itself a quotient ring.
    if (IsQuotientRing(R))
        return ReprRing(QuotientRing(R));
    return R;
}

// The ideal of the representation ring by which the values of R/I are reduced.
ideal ReducingIdealOf(const ring& R, const ideal& I)
{
    if (!IsQuotientRing(R))
        return I;
    const QuotientRing QR(R);
    std::vector<RingElem> reps;
    for (const RingElem& g : gens(I))
        reps.push_back(CanonicalRepr(g));
    // The ring is passed along with reps because reps may be empty; the sum is then the reducing
    // ideal of R alone.
    return ReducingIdeal(QR) + ideal(ReprRing(QR), reps);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// QuotientRingBase, the handle and the free functions

QuotientRingBase::QuotientRingBase(const ring& R, const ideal& I)
    : myBaseRingValue(R), myDefiningIdealValue(I), myReprRingValue(ReprRingOf(R)),
      myReducingIdealValue(ReducingIdealOf(R, I))
{}

QuotientRingBase::~QuotientRingBase() = default;

// The symbol is looked up in the representation ring, whose value v need not be in normal form
// modulo the reducing ideal, so it goes through myReduction before it counts as an element of this
// ring.
RingElem QuotientRingBase::mySymbolValue(const symbol& s) const
{
    const RingElem v = myReprRingValue->mySymbolValue(s);
    RingElem result{ring(this)};
    myReduction(raw(result), raw(v));
    return result;
}

QuotientRing::QuotientRing(const QuotientRingBase* Q) noexcept : ring(Q) {}

QuotientRing::QuotientRing(const ring& R) : ring(R)
{
    if (!IsQuotientRing(R))
        ZARTA_THROW(ERR::NotQuotientRing, "QuotientRing(ring)");
}

// Looks at the dynamic type of the implementation, so it holds for any class derived from
// QuotientRingBase, the small prime fields RingFpImpl and RingFpDoubleImpl included.
bool IsQuotientRing(const ring& R)
{
    return dynamic_cast<const QuotientRingBase*>(R.myRawPtr()) != nullptr;
}

const ring& BaseRing(const QuotientRing& QR)
{
    return QR->myBaseRing();
}

// An ideal of BaseRing(QR), as given at construction. For a quotient of a quotient it differs from
// ReducingIdeal(QR), which lies in ReprRing(QR): for (ZZ/(12))/(8) this one is generated by the
// class of 8, the other is (4) in ZZ.
const ideal& DefiningIdeal(const QuotientRing& QR)
{
    return QR->myDefiningIdeal();
}

const ring& ReprRing(const QuotientRing& QR)
{
    return QR->myReprRing();
}

const ideal& ReducingIdeal(const QuotientRing& QR)
{
    return QR->myReducingIdeal();
}

const RingHom& QuotientingHom(const QuotientRing& QR)
{
    return QR->myQuotientingHom();
}

// Both conditions are checked before the virtual call, and myCompose relies on being able to skip
// them. phi must vanish on the defining ideal, otherwise two representatives of one class could
// get different images: the identity of ZZ induces no map from ZZ/(6), since it sends 6 to 6 and
// not to 0.
RingHom InducedHom(const QuotientRing& QR, const RingHom& phi)
{
    const char* const where = "InducedHom(QuotientRing,hom)";
    if (domain(phi) != BaseRing(QR))
        ZARTA_THROW(ERR::BadInducingHom, where);
    if (!IsInKer(DefiningIdeal(QR), phi))
        ZARTA_THROW(ERR::BadInducingHomKer, where);
    return QR->myNewInducedHom(phi);
}

// The result belongs to ReprRing of the owner, not to the owner, so it must not be mixed with r in
// arithmetic.
RingElem CanonicalRepr(ConstRefRingElem r)
{
    if (!IsQuotientRing(owner(r)))
        ZARTA_THROW(ERR::NotElemQuotientRing, "CanonicalRepr(r)");
    return QuotientRing(owner(r))->myCanonicalRepr(raw(r));
}

// ---------------------------------------------------------------------------------------------
// The quotienting map and the induced maps

// The canonical map R -> R/I; a raw value of R is a raw value of the representation ring, so
// applying the map is one reduction.
class QuotientingHomImpl : public RingHomBase
{
public:
    QuotientingHomImpl(const ring& R, const ring& QR) : RingHomBase(R, QR) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        // The static_cast needs a codomain that is a quotient ring; GeneralQuotientRingImpl meets
        // this by passing itself as the codomain.
        static_cast<const QuotientRingBase*>(myCodomain().myRawPtr())->myReduction(image, arg);
    }

    void myOutputSelfDetails(std::ostream& out) const override { out << " canonical quotient"; }
};

// The map R/I -> S induced by phi: R -> S, applied to the representative.
class GeneralQuotientRingImpl::InducedHomImpl : public RingHomInducedBase
{
public:
    InducedHomImpl(const ring& QR, const RingHom& phi) : RingHomInducedBase(QR, phi) {}

    // Nothing is reduced here, since the image is computed in the codomain of phi. Which
    // representative is used does not matter as long as phi sends the defining ideal to 0.
    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        myInducingHom->myApply(image, arg);
    }
};

// ---------------------------------------------------------------------------------------------
// GeneralQuotientRingImpl

GeneralQuotientRingImpl::GeneralQuotientRingImpl(const ring& R, const ideal& I)
    : QuotientRingBase(R, I), myQuotientingHomValue(new QuotientingHomImpl(R, ring(this)))
{
    // The quotienting map built above holds a handle to this very ring. The count is set back to
    // zero so that this internal reference does not keep the ring alive.
    myRefCountZero();
}

GeneralQuotientRingImpl::~GeneralQuotientRingImpl() = default;

// Brings x into normal form modulo the reducing ideal, in place. Operations whose raw result may
// leave the normal form end with this call; myIsZero and myIsEqual look at raw values alone and
// depend on it.
void GeneralQuotientRingImpl::myReduce(RawPtr x) const
{
    myReducingIdeal()->myReduceMod(x);
}

void GeneralQuotientRingImpl::myCharacteristic(ZZ& C) const
{
    const ideal& I0 = myReducingIdeal();
    if (IsZZ(myReprRing())) {
        // The zero ideal is handled before a generator is asked for; ZZ/(0) is ZZ itself, of
        // characteristic 0.
        if (IsZero(I0)) {
            C = 0;
            return;
        }
        // The tidy generator is the characteristic: (12) + (8) gives 4, and the whole ring gives
        // 1.
        ZZ N;
        IsInteger(N, TidyGens(I0)[0]);
        C = N;
        return;
    }
    if (IsOne(I0)) {
        C = 1;
        return;
    }
    ZARTA_THROW(ERR::NYI, "GeneralQuotientRingImpl::characteristic");
}

bool GeneralQuotientRingImpl::myIsCommutative() const
{
    return IsCommutative(myBaseRing());
}

// Asks about the reducing ideal rather than the defining one: both describe the same quotient up
// to isomorphism, and the quotient is a domain exactly when the ideal is prime. myIsField uses
// maximality in the same way.
bool GeneralQuotientRingImpl::myIsIntegralDomain() const
{
    return IsPrime(myReducingIdeal());
}

bool GeneralQuotientRingImpl::myIsGCDDomain() const
{
    return IsZZ(myReprRing()) && IsPrime(myReducingIdeal());
}

bool GeneralQuotientRingImpl::myIsField() const
{
    return IsMaximal(myReducingIdeal());
}

// The zero of the representation ring is relabelled as an element of this ring, which works
// because both rings store values in the same form.
ConstRefRingElem GeneralQuotientRingImpl::myZero() const
{
    return ConstRefRingElem(ring(this), raw(zero(myReprRing())));
}

ConstRefRingElem GeneralQuotientRingImpl::myOne() const
{
    return ConstRefRingElem(ring(this), raw(one(myReprRing())));
}

RawPtr GeneralQuotientRingImpl::myNew() const
{
    return myReprRing()->myNew();
}

RawPtr GeneralQuotientRingImpl::myNew(const MachineInteger& n) const
{
    const RawPtr x = myReprRing()->myNew(n);
    // Until it is returned, x is held by a bare pointer only, so an error in the reduction must
    // give it back to the representation ring or it would leak. In ZZ/(7), n = 10 is stored as 3.
    try {
        myReduce(x);
    } catch (...) {
        myReprRing()->myDelete(x);
        throw;
    }
    return x;
}

RawPtr GeneralQuotientRingImpl::myNew(const ZZ& N) const
{
    const RawPtr x = myReprRing()->myNew(N);
    try {
        myReduce(x);
    } catch (...) {
        myReprRing()->myDelete(x);
        throw;
    }
    return x;
}

// No reduction is needed for a copy, because x is already in normal form; the same goes for mySwap
// and the assignment from a raw value.
RawPtr GeneralQuotientRingImpl::myNew(ConstRawPtr x) const
{
    return myReprRing()->myNew(x);
}

void GeneralQuotientRingImpl::myDelete(RawPtr x) const
{
    myReprRing()->myDelete(x);
}

void GeneralQuotientRingImpl::mySwap(RawPtr x, RawPtr y) const
{
    myReprRing()->mySwap(x, y);
}

void GeneralQuotientRingImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    myReprRing()->myAssign(lhs, x);
}

void GeneralQuotientRingImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    myReprRing()->myAssign(lhs, n);
    myReduce(lhs);
}

void GeneralQuotientRingImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    myReprRing()->myAssign(lhs, N);
    myReduce(lhs);
}

void GeneralQuotientRingImpl::myAssignZero(RawPtr lhs) const
{
    myReprRing()->myAssignZero(lhs);
}

void GeneralQuotientRingImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    myReprRing()->myNegate(lhs, x);
    // In ZZ/(7) the negative of 3 is first -3, and only this step makes it 4.
    myReduce(lhs);
}

void GeneralQuotientRingImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myReprRing()->myAdd(lhs, x, y);
    // Two normal forms can add up to something that is not one: in ZZ/(7), 5 + 4 = 9 becomes 2.
    myReduce(lhs);
}

void GeneralQuotientRingImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myReprRing()->mySub(lhs, x, y);
    myReduce(lhs);
}

void GeneralQuotientRingImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myReprRing()->myMul(lhs, x, y);
    myReduce(lhs);
}

// Solves t * y = x modulo the reducing ideal: in ZZ/(7), 3 / 5 gives 2, since 2 * 5 = 10 is 3
// modulo 7. The work is done on copies and in t, so lhs may be the same value as x or y.
void GeneralQuotientRingImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const RingElem X = myCanonicalRepr(x);
    const RingElem Y = myCanonicalRepr(y);
    RingElem t(myReprRing());
    myReducingIdeal()->myDivMod(raw(t), raw(X), raw(Y));
    myReduction(lhs, raw(t));
}

// Writes lhs only on success. A zero x is exempt from the test below because 0 is then a proper
// quotient. In ZZ/(6), 1 is not divisible by 2, as the multiples of 2 are 0, 2 and 4.
bool GeneralQuotientRingImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const RingElem X = myCanonicalRepr(x);
    const RingElem Y = myCanonicalRepr(y);
    RingElem t(myReprRing());
    myReducingIdeal()->myDivMod(raw(t), raw(X), raw(Y));
    // A zero quotient of a non-zero x means that no quotient exists.
    if (!IsZero(X) && IsZero(t))
        return false;
    myReduction(lhs, raw(t));
    return true;
}

// x is invertible exactly when it generates the whole ring together with the reducing ideal: in
// ZZ/(6), 5 gives (6) + (5) = (1), but 4 gives (6) + (4) = (2).
bool GeneralQuotientRingImpl::myIsInvertible(ConstRawPtr x) const
{
    return IsOne(myReducingIdeal() + ideal(ConstRefRingElem(myReprRing(), x)));
}

// ZZ/(0) passes the first test and stops at the second, being a GCD domain but no field.
void GeneralQuotientRingImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (!myIsGCDDomain())
        ZARTA_THROW(ERR::NotGCDDomain, "gcd(lhs, x, y) in a quotient ring");
    if (!myIsField())
        ZARTA_THROW(ERR::NYI, "gcd in generic quotient ring which is not a field");
    myFieldGcd(lhs, x, y);
}

void GeneralQuotientRingImpl::mySymbols(std::vector<symbol>& syms) const
{
    myReprRing()->mySymbols(syms);
}

void GeneralQuotientRingImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    const ring& R0 = myReprRing();
    if (!IsZZ(R0)) {
        out << "(";
        R0->myOutput(out, x);
        out << ")";
        return;
    }
    if (DefaultResidueSetting() == ResidueSetting::NonNegativeResidues) {
        R0->myOutput(out, x);
        return;
    }
    // Stored values stay as they are; only the printed number is shifted. For N = 7, 4 is printed
    // as -3 and 3 as 3; for N = 6, 3 stays 3. N = 0 is left out since there is nothing to
    // subtract.
    ZZ N;
    myCharacteristic(N);
    ZZ rep;
    R0->myIsInteger(rep, x);
    if (N > 0 && rep > N / 2)
        out << rep - N;
    else
        out << rep;
}

// Values outside the integers are printed in parentheses, so they count as atoms; a leading minus
// is the one thing that prevents it.
bool GeneralQuotientRingImpl::myIsOutputAtom(ConstRawPtr x) const
{
    return !myIsOutputWithMinus(x);
}

// Must make the same choices as myOutput, or callers would place signs and parentheses wrongly.
bool GeneralQuotientRingImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    const ring& R0 = myReprRing();
    if (!IsZZ(R0) || DefaultResidueSetting() == ResidueSetting::NonNegativeResidues)
        return false;
    ZZ N;
    myCharacteristic(N);
    ZZ rep;
    R0->myIsInteger(rep, x);
    if (N > 0 && rep > N / 2)
        return rep - N < 0;
    return rep < 0;
}

void GeneralQuotientRingImpl::myOutputSelf(std::ostream& out) const
{
    out << "QuotientRing(" << myBaseRing() << ", " << myDefiningIdeal() << ")";
}

void GeneralQuotientRingImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "QuotientRing");
    OMOut << myBaseRing();
    OMOut << myDefiningIdeal();
    OMOut->mySendApplyEnd();
}

void GeneralQuotientRingImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    myReprRing()->myOutput(OMOut, x);
}

bool GeneralQuotientRingImpl::myIsZero(ConstRawPtr x) const
{
    return myReprRing()->myIsZero(x);
}

// When the reducing ideal is the whole ring, the quotient has a single element, which is then also
// 1.
bool GeneralQuotientRingImpl::myIsOne(ConstRawPtr x) const
{
    return myReprRing()->myIsOne(x) || IsOne(myReducingIdeal());
}

// In ZZ/(7) the class of -1 is stored as 6, and 1 + 6 = 7 lies in (7).
bool GeneralQuotientRingImpl::myIsMinusOne(ConstRawPtr x) const
{
    const ring& R0 = myReprRing();
    if (R0->myIsMinusOne(x) || IsOne(myReducingIdeal()))
        return true;
    // NB: the representative of -1 need not be -1 (over the integers it is n - 1).
    return IsElem(one(R0) + ConstRefRingElem(R0, x), myReducingIdeal());
}

bool GeneralQuotientRingImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    return myReprRing()->myIsInteger(N, x);
}

bool GeneralQuotientRingImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    return myReprRing()->myIsRational(q, x);
}

bool GeneralQuotientRingImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    return myReprRing()->myIsDouble(d, x);
}

bool GeneralQuotientRingImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return myReprRing()->myIsEqual(x, y);
}

ideal GeneralQuotientRingImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    if (!myIsField())
        ZARTA_THROW(ERR::NYI, "GeneralQuotientRingImpl::myNewIdeal");
    return NewFieldIdeal(ring(this), gens);
}

// Going back to the base ring first gives a map that can be induced again. Its kernel contains the
// defining ideal because the quotienting map already sends that to 0, so the checks of InducedHom
// are not needed.
RingHom GeneralQuotientRingImpl::myCompose(const RingHom& phi, const RingHom& theta) const
{
    return myNewInducedHom(phi(theta(myQuotientingHomValue)));
}

void GeneralQuotientRingImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    myBinaryPower(lhs, x, n);
}

void GeneralQuotientRingImpl::myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    myBinaryPower(lhs, x, N);
}

RingElem GeneralQuotientRingImpl::myCanonicalRepr(ConstRawPtr x) const
{
    return RingElem(ConstRefRingElem(myReprRing(), x));
}

// x is a value of the representation ring and need not be reduced, while lhs ends up as a value of
// this ring.
void GeneralQuotientRingImpl::myReduction(RawPtr lhs, ConstRawPtr x) const
{
    myReprRing()->myAssign(lhs, x);
    myReduce(lhs);
}

const RingHom& GeneralQuotientRingImpl::myQuotientingHom() const
{
    return myQuotientingHomValue;
}

RingHom GeneralQuotientRingImpl::myNewInducedHom(const RingHom& phi) const
{
    return RingHom(new InducedHomImpl(ring(this), phi));
}

} // namespace Zarta
