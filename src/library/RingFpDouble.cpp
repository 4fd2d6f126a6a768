// The small prime fields on doubles: construction from an ideal of the integers, the field
// operations through SmallFpDoubleImpl, the induced maps and the factories.
#include "Zarta/RingFpDouble.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/RingZ.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ostream>
#include <utility>

namespace Zarta {

namespace {

// The modulus that a small prime field for I would have: the tidy generator of I, or 0 when I
// is zero or its generator does not fit a 32-bit word (so that the arithmetic refuses it).
std::uint32_t ModulusOf(const ideal& I)
{
    // The zero ideal has to leave here, before the first tidy generator is requested.
    if (IsZero(I))
        return 0;
    ZZ N;
    if (!IsInteger(N, TidyGens(I).front()))
        return 0;
    // A generator of 2^32 or more fails the conversion and yields 0 instead of being cut down to a
    // different, possibly acceptable, modulus.
    std::uint32_t p = 0;
    if (!IsConvertible(p, N))
        return 0;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The maps out of a small prime field

// Every map out of ZZ/(p) is determined by its codomain: a class goes to the image of its
// exported residue.
class RingFpDoubleImpl::InducedHomImpl : public RingHomBase
{
public:
    // Takes no inducing map, only the domain and codomain; the caller must know that a
    // homomorphism between them exists.
    InducedHomImpl(const ring& F, const ring& S) : RingHomBase(F, S) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        // The double is turned into an exact integer first, and the codomain then reduces or
        // embeds that integer by its own rules, so the map works whatever form its values have.
        ZZ N;
        myDomain()->myIsInteger(N, arg);
        myCodomain()->myAssign(image, N);
    }
};

// ---------------------------------------------------------------------------------------------
// RingFpDoubleImpl

RingFpDoubleImpl::RingFpDoubleImpl(const ideal& I, ResidueSetting setting)
    : QuotientRingBase(RingOf(I), I), myModulusValue(ModulusOf(I)), myImpl(myModulusValue, setting),
      myMemMgr(sizeof(value_t), "RingFpDoubleImpl.myMemMgr"),
      myZeroPtr(std::make_unique<RingElem>(ring(this))),
      myOnePtr(std::make_unique<RingElem>(ring(this), 1)),
      myQuotientingHomPtr(std::make_unique<RingHom>(NewQuotientingHom(RingOf(I), ring(this))))
{
    // The members built above include handles to this ring; resetting the count keeps them from
    // holding it alive forever. Creating zero and one calls back into this object for storage and
    // reduction, so the modulus, myImpl and myMemMgr must be declared, and hence initialised,
    // before them.
    myRefCountZero();
}

RingFpDoubleImpl::~RingFpDoubleImpl() = default;

// The block holds one value_t and belongs to the caller until myDelete. v is stored unchecked and
// must be a whole number from 0 to p - 1.
RawPtr RingFpDoubleImpl::myNewValue(value_t v) const
{
    const RawPtr x(myMemMgr.alloc());
    Value(x) = v;
    return x;
}

void RingFpDoubleImpl::myCharacteristic(ZZ& C) const
{
    C = myModulusValue;
}

bool RingFpDoubleImpl::myIsCommutative() const
{
    return true;
}

// A constant answer is enough because no object exists unless myImpl accepted its modulus;
// myIsField rests on the same ground.
bool RingFpDoubleImpl::myIsIntegralDomain() const
{
    return true;
}

bool RingFpDoubleImpl::myIsField() const
{
    return true;
}

ConstRefRingElem RingFpDoubleImpl::myZero() const
{
    return *myZeroPtr;
}

ConstRefRingElem RingFpDoubleImpl::myOne() const
{
    return *myOnePtr;
}

RawPtr RingFpDoubleImpl::myNew() const
{
    return myNewValue(0);
}

// The integer is reduced before it is stored as a double: with p = 7, 10 is stored as 3.
RawPtr RingFpDoubleImpl::myNew(const MachineInteger& n) const
{
    return myNewValue(myImpl.myReduce(n));
}

RawPtr RingFpDoubleImpl::myNew(const ZZ& N) const
{
    return myNewValue(myImpl.myReduce(N));
}

// Copies the double directly, as x is already reduced; x must come from this ring, not from a
// field that stores its residues as integers.
RawPtr RingFpDoubleImpl::myNew(ConstRawPtr x) const
{
    return myNewValue(Value(x));
}

void RingFpDoubleImpl::myDelete(RawPtr x) const
{
    myMemMgr.free(x.myRawPtr());
}

void RingFpDoubleImpl::mySwap(RawPtr x, RawPtr y) const
{
    std::swap(Value(x), Value(y));
}

void RingFpDoubleImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = Value(x);
}

void RingFpDoubleImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    Value(lhs) = myImpl.myReduce(n);
}

void RingFpDoubleImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    Value(lhs) = myImpl.myReduce(N);
}

void RingFpDoubleImpl::myAssignZero(RawPtr lhs) const
{
    Value(lhs) = 0;
}

void RingFpDoubleImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = myImpl.myNegate(Value(x));
}

// Results must again be whole numbers from 0 to p - 1. Everything that follows relies on it,
// because zero, one and equality are tested by exact comparison of doubles.
void RingFpDoubleImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myAdd(Value(x), Value(y));
}

void RingFpDoubleImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.mySub(Value(x), Value(y));
}

void RingFpDoubleImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myMul(Value(x), Value(y));
}

// The divisor must be non-zero, which the caller has to ensure; use myIsDivisible when that is not
// known.
void RingFpDoubleImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
}

// Returns false before any division when y is zero, leaving lhs as it was; any other y divides
// every x, so the remaining case always succeeds.
bool RingFpDoubleImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (Value(y) == 0)
        return false;
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
    return true;
}

bool RingFpDoubleImpl::myIsInvertible(ConstRawPtr x) const
{
    return Value(x) != 0;
}

void RingFpDoubleImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

// The stored double is not printed itself: myExport turns it into an integer according to the
// residue setting, so the output has neither a decimal point nor an exponent.
void RingFpDoubleImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    out << myImpl.myExport(Value(x));
}

bool RingFpDoubleImpl::myIsOutputAtom(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) >= 0;
}

// Depends on the exported value because the stored one is not negative. With p = 7, a stored 6
// counts as having a minus sign if it is exported as -1, but not if exported as 6.
bool RingFpDoubleImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) < 0;
}

// The text is the same as for the field on 32-bit residues, so printed output does not tell the
// two implementations apart.
void RingFpDoubleImpl::myOutputSelf(std::ostream& out) const
{
    out << "FFp(" << myModulusValue << ")";
}

void RingFpDoubleImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("setname2", "GFp");
    OMOut << MachineInteger(myModulusValue);
    OMOut->mySendApplyEnd();
}

void RingFpDoubleImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    OMOut << MachineInteger(myImpl.myExport(Value(x)));
}

bool RingFpDoubleImpl::myIsZero(ConstRawPtr x) const
{
    return Value(x) == 0;
}

bool RingFpDoubleImpl::myIsOne(ConstRawPtr x) const
{
    return Value(x) == 1;
}

// p - 1 is computed as an unsigned integer and converted without loss, since a double holds every
// 32-bit integer exactly; the comparison is therefore exact.
bool RingFpDoubleImpl::myIsMinusOne(ConstRawPtr x) const
{
    return Value(x) == static_cast<double>(myModulusValue - 1);
}

bool RingFpDoubleImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    N = myImpl.myExport(Value(x));
    return true;
}

bool RingFpDoubleImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    q = QQ(myImpl.myExport(Value(x)));
    return true;
}

// Gives the exported residue, which can differ from the stored double: a stored 6 with p = 7 may
// come out as -1.
bool RingFpDoubleImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    d = myImpl.myExport(Value(x));
    return true;
}

bool RingFpDoubleImpl::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    return myImpl.myIsZeroAddMul(Value(lhs), Value(y), Value(z));
}

// Exact comparison of doubles is right here because each class has one stored form, a whole
// number.
bool RingFpDoubleImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return Value(x) == Value(y);
}

ideal RingFpDoubleImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

RingHom RingFpDoubleImpl::myCompose(const RingHom& phi, const RingHom& /*theta*/) const
{
    // The composite starts at this field and ends where phi ends; that determines it.
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// The exponent is taken as non-negative; a negative n would become a huge unsigned one through the
// cast.
void RingFpDoubleImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    Value(lhs) = myImpl.myPower(Value(x), static_cast<std::uint32_t>(n));
}

void RingFpDoubleImpl::myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    // N > 0 here; the floor remainder is non-negative.
    const std::uint32_t n = N % MachineInteger(myModulusValue - 1);
    Value(lhs) = myImpl.myPower(Value(x), n);
}

// Gives an integer in ZZ whose sign follows the residue setting, so for p = 7 the class of 6 may
// be represented by 6 or by -1; both lead back to it through myReduction.
RingElem RingFpDoubleImpl::myCanonicalRepr(ConstRawPtr x) const
{
    return RingElem(myReprRing(), myImpl.myExport(Value(x)));
}

// The argument is in the format of ZZ and the result in that of this field, so the value passes
// through N; copying the raw value across would misread it.
void RingFpDoubleImpl::myReduction(RawPtr lhs, ConstRawPtr x) const
{
    ZZ N;
    myReprRing()->myIsInteger(N, x);
    Value(lhs) = myImpl.myReduce(N);
}

const RingHom& RingFpDoubleImpl::myQuotientingHom() const
{
    return *myQuotientingHomPtr;
}

// phi itself is not stored: once its codomain is known, the image of each class follows from the
// image of 1.
RingHom RingFpDoubleImpl::myNewInducedHom(const RingHom& phi) const
{
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// ---------------------------------------------------------------------------------------------
// Factories and tests

ring NewRingFpDouble(const ZZ& p)
{
    return ring(new RingFpDoubleImpl(ideal(RingElem(RingZ(), p)), DefaultResidueSetting()));
}

// The setting affects how residues are exported and printed, not which field is built; the other
// two factories take the global default at the time of the call.
ring NewRingFpDouble(const MachineInteger& p, ResidueSetting setting)
{
    return ring(new RingFpDoubleImpl(ideal(RingElem(RingZ(), p)), setting));
}

ring NewRingFpDouble(const ideal& I)
{
    // The constructor reads the generator as an integer and myReduction expects raw values of ZZ,
    // so ideals of other rings are refused before it runs.
    if (!IsZZ(RingOf(I)))
        ZARTA_THROW(ERR::IdealNotInRing, "NewRingFpDouble(I)");
    return ring(new RingFpDoubleImpl(I, DefaultResidueSetting()));
}

// Lets a caller find out beforehand whether NewRingFpDouble would accept I. Ideals outside ZZ and
// the zero ideal give false, which also guarantees that front() has a generator to return.
bool IsGoodForRingFpDouble(const ideal& I)
{
    if (!IsZZ(RingOf(I)) || IsZero(I))
        return false;
    ZZ N;
    IsInteger(N, TidyGens(I).front());
    // The limit is that of the arithmetic on doubles, so the answer for one ideal need not agree
    // with that of IsGoodForRingFp.
    return SmallFpDoubleImpl::IsGoodCtorArg(N);
}

} // namespace Zarta
