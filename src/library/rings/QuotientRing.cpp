// Quotient rings: the abstract quotient ring with its flattening of quotients of quotients, the
// handle and free functions, the quotienting map, the general implementation with its ideals,
// and the factories that choose a representation.
#include "Zarta/QuotientRing.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingFpDouble.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// The ring in which the values of R/I are computed.
ring ReprRingOf(const ring& R)
{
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

bool IsQuotientRing(const ring& R)
{
    return dynamic_cast<const QuotientRingBase*>(R.myRawPtr()) != nullptr;
}

const ring& BaseRing(const QuotientRing& QR)
{
    return QR->myBaseRing();
}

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

RingHom InducedHom(const QuotientRing& QR, const RingHom& phi)
{
    const char* const where = "InducedHom(QuotientRing,hom)";
    if (domain(phi) != BaseRing(QR))
        ZARTA_THROW(ERR::BadInducingHom, where);
    if (!IsInKer(DefiningIdeal(QR), phi))
        ZARTA_THROW(ERR::BadInducingHomKer, where);
    return QR->myNewInducedHom(phi);
}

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
        static_cast<const QuotientRingBase*>(myCodomain().myRawPtr())->myReduction(image, arg);
    }

    void myOutputSelfDetails(std::ostream& out) const override { out << " canonical quotient"; }
};

RingHom NewQuotientingHom(const ring& R, const ring& QR)
{
    return RingHom(new QuotientingHomImpl(R, QR));
}

// The map R/I -> S induced by phi: R -> S, applied to the representative.
class GeneralQuotientRingImpl::InducedHomImpl : public RingHomInducedBase
{
public:
    InducedHomImpl(const ring& QR, const RingHom& phi) : RingHomInducedBase(QR, phi) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        myInducingHom->myApply(image, arg);
    }
};

// ---------------------------------------------------------------------------------------------
// The ideals of a general quotient ring

// An ideal of R/I kept as its preimage, the ideal of R0 formed by the representatives of its
// elements; the preimage always contains I0, so the ideals of R0 answer every question.
class GeneralQuotientRingImpl::IdealImpl : public IdealBase
{
public:
    IdealImpl(const QuotientRing& QR, const std::vector<RingElem>& gens)
        : myQR(QR), myGensList(gens), myPreimage(PreimageOf(QR, gens))
    {
        myRebuildTidyGens();
    }

    IdealBase* myClone() const override { return new IdealImpl(*this); }
    const ring& myRing() const override { return myQR; }
    bool myIsZero() const override { return myPreimage == myQR->myReducingIdeal(); }
    bool myIsOne() const override { return IsOne(myPreimage); }
    // A value of R/I is a value of R0.
    bool myIsElem(ConstRawPtr r) const override { return myPreimage->myIsElem(r); }

    // NB: the preimage refuses a contradictory assertion before this ideal's flags change.
    void mySetMaximalFlag(bool value) const override
    {
        myPreimage->mySetMaximalFlag(value);
        IdealBase::mySetMaximalFlag(value);
    }

    void mySetPrimeFlag(bool value) const override
    {
        myPreimage->mySetPrimeFlag(value);
        IdealBase::mySetPrimeFlag(value);
    }

    void myReduceMod(RawPtr r) const override
    {
        if (myIsZero())
            return;
        myPreimage->myReduceMod(r);
    }

    void myAdd(const ideal& J) override
    {
        // NB: J may be this very ideal, so its parts are copied before anything changes.
        const std::vector<RingElem> more = gens(J);
        const ideal otherPreimage = PreimageOf(J);
        myGensList.insert(myGensList.end(), more.begin(), more.end());
        myPreimage += otherPreimage;
        myRebuildTidyGens();
        mySetUnknown();
    }

    void myMul(const ideal& /*J*/) override
    {
        if (myIsZero())
            return;
        ZARTA_THROW(ERR::NYI, "GeneralQuotientRingImpl::IdealImpl::mul");
    }

    void myIntersect(const ideal& J) override
    {
        const ideal otherPreimage = PreimageOf(J);
        myPreimage.myMakeUnique()->myIntersect(otherPreimage);
        myAfterPreimageChange();
    }

    void myColon(const ideal& J) override
    {
        const ideal otherPreimage = PreimageOf(J);
        myPreimage.myMakeUnique()->myColon(otherPreimage);
        myAfterPreimageChange();
    }

    void myDivMod(RawPtr lhs, ConstRawPtr num, ConstRawPtr den) const override
    {
        const RingElem X = myQR->myCanonicalRepr(num);
        const RingElem Y = myQR->myCanonicalRepr(den);
        RingElem t(myQR->myReprRing());
        myPreimage->myDivMod(raw(t), raw(X), raw(Y));
        myQR->myReduction(lhs, raw(t));
    }

    const std::vector<RingElem>& myGens() const override { return myGensList; }
    const std::vector<RingElem>& myTidyGens() const override { return myTidyList; }

    void myMaximalTest() const override { mySetMaximalFlag(IsMaximal(myPreimage)); }
    void myPrimeTest() const override { mySetPrimeFlag(IsPrime(myPreimage)); }

private:
    // NB: the copy shares the preimage until one of them changes it (copy on write).
    IdealImpl(const IdealImpl& copy)
        : IdealBase(&copy), myQR(copy.myQR), myGensList(copy.myGensList),
          myTidyList(copy.myTidyList), myPreimage(copy.myPreimage)
    {}

    // I0 + (the representatives of gens), an ideal of R0.
    static ideal PreimageOf(const QuotientRing& QR, const std::vector<RingElem>& gens)
    {
        std::vector<RingElem> reps;
        reps.reserve(gens.size());
        for (const RingElem& g : gens)
            reps.push_back(QR->myCanonicalRepr(raw(g)));
        return QR->myReducingIdeal() + ideal(QR->myReprRing(), reps);
    }

    // The preimage of J, an ideal of the same ring; an ideal made by other means than
    // myNewIdeal (an ideal of a field, say) is taken through its generators.
    static ideal PreimageOf(const ideal& J)
    {
        if (const auto* impl = dynamic_cast<const IdealImpl*>(J.myRawPtr()))
            return impl->myPreimage;
        return PreimageOf(QuotientRing(RingOf(J)), gens(J));
    }

    // The tidy generators: the non-zero classes of the preimage's tidy generators, in order.
    void myRebuildTidyGens()
    {
        std::vector<RingElem> tidy;
        for (const RingElem& g : TidyGens(myPreimage)) {
            RingElem v(myQR);
            myQR->myReduction(raw(v), raw(g));
            if (!IsZero(v))
                tidy.push_back(v);
        }
        myTidyList.swap(tidy);
    }

    // After an intersection or a colon the ideal is generated by its new tidy generators.
    void myAfterPreimageChange()
    {
        myRebuildTidyGens();
        myGensList = myTidyList;
        mySetUnknown();
    }

    void mySetUnknown() noexcept
    {
        myPrimeValue = Flag::Unknown;
        myMaximalValue = Flag::Unknown;
    }

    const QuotientRing myQR;
    std::vector<RingElem> myGensList;
    std::vector<RingElem> myTidyList;
    ideal myPreimage;
};

// ---------------------------------------------------------------------------------------------
// GeneralQuotientRingImpl

GeneralQuotientRingImpl::GeneralQuotientRingImpl(const ring& R, const ideal& I)
    : QuotientRingBase(R, I), myQuotientingHomValue(NewQuotientingHom(R, ring(this)))
{
    myRefCountZero();
}

GeneralQuotientRingImpl::~GeneralQuotientRingImpl() = default;

void GeneralQuotientRingImpl::myReduce(RawPtr x) const
{
    myReducingIdeal()->myReduceMod(x);
}

void GeneralQuotientRingImpl::myCharacteristic(ZZ& C) const
{
    const ideal& I0 = myReducingIdeal();
    if (IsZZ(myReprRing())) {
        if (IsZero(I0)) {
            C = 0;
            return;
        }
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
    myReduce(lhs);
}

void GeneralQuotientRingImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myReprRing()->myAdd(lhs, x, y);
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

bool GeneralQuotientRingImpl::myDivideRepr(RingElem& t, ConstRawPtr x, ConstRawPtr y) const
{
    const RingElem X = myCanonicalRepr(x);
    const RingElem Y = myCanonicalRepr(y);
    // NB: modulo the zero ideal the division is R0's own, which answers whether a quotient
    // exists; the zero ideal's myDivMod would raise instead.
    if (IsZero(myReducingIdeal()))
        return myReprRing()->myIsDivisible(raw(t), raw(X), raw(Y));
    try {
        myReducingIdeal()->myDivMod(raw(t), raw(X), raw(Y));
    } catch (const ErrorInfo& err) {
        // An ideal that cannot solve the congruence (those of polynomial rings) still leaves
        // the exact quotients of R0: Y*t = X in R0 holds modulo the ideal too.  So x/3 and
        // (3/7)*x work in a quotient of QQ[x]; a quotient that needs the ideal raises as before.
        if (err.myCode() != ERR::NYI || !myReprRing()->myIsDivisible(raw(t), raw(X), raw(Y)))
            throw;
        return true;
    }
    // A zero quotient of a non-zero x means that no quotient exists.
    return IsZero(X) || !IsZero(t);
}

void GeneralQuotientRingImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    RingElem t(myReprRing());
    if (myIsZero(y) || !myDivideRepr(t, x, y)) {
        myAssignZero(lhs);
        return;
    }
    myReduction(lhs, raw(t));
}

bool GeneralQuotientRingImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y))
        return false;
    RingElem t(myReprRing());
    if (!myDivideRepr(t, x, y))
        return false;
    myReduction(lhs, raw(t));
    return true;
}

bool GeneralQuotientRingImpl::myIsInvertible(ConstRawPtr x) const
{
    return IsOne(myReducingIdeal() + ideal(ConstRefRingElem(myReprRing(), x)));
}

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
    ZZ N;
    myCharacteristic(N);
    ZZ rep;
    R0->myIsInteger(rep, x);
    if (N > 0 && rep > N / 2)
        out << rep - N;
    else
        out << rep;
}

bool GeneralQuotientRingImpl::myIsOutputAtom(ConstRawPtr x) const
{
    return !myIsOutputWithMinus(x);
}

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

bool GeneralQuotientRingImpl::myIsOne(ConstRawPtr x) const
{
    return myReprRing()->myIsOne(x) || IsOne(myReducingIdeal());
}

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
    return ideal(new IdealImpl(QuotientRing(this), gens));
}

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

// ---------------------------------------------------------------------------------------------
// The factories

ring NewQuotientRing(const ring& R, const ideal& I)
{
    const char* const where = "NewQuotientRing";
    if (RingOf(I) != R)
        ZARTA_THROW(ERR::IdealNotInRing, where);
    if (IsOne(I))
        ZARTA_THROW(ERR::BadQuotRing, where);
    if (!IsZero(I) && IsZZ(R)) {
        if (IsGoodForRingFp(I))
            return NewRingFp(I);
        if (IsGoodForRingFpDouble(I))
            return NewRingFpDouble(I);
    }
    return ring(new GeneralQuotientRingImpl(R, I));
}

ring NewZmod(const ZZ& n)
{
    if (IsOne(n) || IsMinusOne(n))
        ZARTA_THROW(ERR::BadQuotRing, "NewZmod");
    if (IsZero(n))
        ZARTA_THROW(ERR::BadQuotRing, "NewZmod");
    return NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), n)));
}

ring NewZmod(const MachineInteger& n)
{
    return NewZmod(ZZ(n));
}

} // namespace Zarta
