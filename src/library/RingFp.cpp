// The small prime fields on 32-bit residues: construction from an ideal of the integers, the
// field operations through SmallFpImpl, the induced maps and the factories.
#include "Zarta/RingFp.h"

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
    // Tested first because front() below needs a generator to exist.
    if (IsZero(I))
        return 0;
    ZZ N;
    if (!IsInteger(N, TidyGens(I).front()))
        return 0;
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
class RingFpImpl::InducedHomImpl : public RingHomBase
{
public:
    // Keeps only the two rings. Whether a homomorphism to S exists is not checked here; InducedHom
    // does that before asking for the map.
    InducedHomImpl(const ring& F, const ring& S) : RingHomBase(F, S) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        // The residue travels through ZZ because the two rings may store values differently.
        // Either choice of residue gives the same image: with p = 7, 6 and -1 differ by 7, which
        // is 0 in any ring that such a map can reach.
        ZZ N;
        myDomain()->myIsInteger(N, arg);
        myCodomain()->myAssign(image, N);
    }
};

// ---------------------------------------------------------------------------------------------
// RingFpImpl

RingFpImpl::RingFpImpl(const ideal& I, ResidueSetting setting)
    : QuotientRingBase(RingOf(I), I), myModulusValue(ModulusOf(I)), myImpl(myModulusValue, setting),
      myMemMgr(sizeof(value_t), "RingFpImpl.myMemMgr"),
      myZeroPtr(std::make_unique<RingElem>(ring(this))),
      myOnePtr(std::make_unique<RingElem>(ring(this), 1)),
      myQuotientingHomPtr(std::make_unique<RingHom>(NewQuotientingHom(RingOf(I), ring(this))))
{
    // The stored zero, one and quotienting map hold handles to this ring, so the count is reset
    // lest they keep it alive. They are built last for a reason: creating elements already uses
    // myMemMgr and myImpl, and myImpl needs myModulusValue, so the member declarations must keep
    // that order.
    myRefCountZero();
}

RingFpImpl::~RingFpImpl() = default;

// Stores v as it is, so v must already be a reduced residue. The caller owns the result and must
// release it through myDelete of this ring, which returns it to the same memory manager.
RawPtr RingFpImpl::myNewValue(value_t v) const
{
    const RawPtr x(myMemMgr.alloc());
    Value(x) = v;
    return x;
}

void RingFpImpl::myCharacteristic(ZZ& C) const
{
    C = myModulusValue;
}

bool RingFpImpl::myIsCommutative() const
{
    return true;
}

// Needs no test of the ideal, unlike the general quotient ring: myImpl has already had to accept
// the modulus at construction. The same holds for myIsField.
bool RingFpImpl::myIsIntegralDomain() const
{
    return true;
}

bool RingFpImpl::myIsField() const
{
    return true;
}

ConstRefRingElem RingFpImpl::myZero() const
{
    return *myZeroPtr;
}

ConstRefRingElem RingFpImpl::myOne() const
{
    return *myOnePtr;
}

RawPtr RingFpImpl::myNew() const
{
    return myNewValue(0);
}

// Reduces before storing, so a negative n is fine: with p = 7, -1 is stored as 6.
RawPtr RingFpImpl::myNew(const MachineInteger& n) const
{
    return myNewValue(myImpl.myReduce(n));
}

RawPtr RingFpImpl::myNew(const ZZ& N) const
{
    return myNewValue(myImpl.myReduce(N));
}

RawPtr RingFpImpl::myNew(ConstRawPtr x) const
{
    return myNewValue(Value(x));
}

void RingFpImpl::myDelete(RawPtr x) const
{
    myMemMgr.free(x.myRawPtr());
}

void RingFpImpl::mySwap(RawPtr x, RawPtr y) const
{
    std::swap(Value(x), Value(y));
}

void RingFpImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = Value(x);
}

void RingFpImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    Value(lhs) = myImpl.myReduce(n);
}

void RingFpImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    Value(lhs) = myImpl.myReduce(N);
}

void RingFpImpl::myAssignZero(RawPtr lhs) const
{
    Value(lhs) = 0;
}

void RingFpImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = myImpl.myNegate(Value(x));
}

// Both operands must be reduced residues, and myImpl returns one again. The tests for zero, one
// and equality compare stored words directly and depend on this.
void RingFpImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myAdd(Value(x), Value(y));
}

void RingFpImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.mySub(Value(x), Value(y));
}

void RingFpImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myMul(Value(x), Value(y));
}

// y must not be zero; this is not tested here, and myIsDivisible is the variant that checks.
void RingFpImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
}

// In a field only the divisor matters. For y = 0 the answer is false, even when x is 0 too, and
// lhs is left untouched.
bool RingFpImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (Value(y) == 0)
        return false;
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
    return true;
}

bool RingFpImpl::myIsInvertible(ConstRawPtr x) const
{
    return Value(x) != 0;
}

void RingFpImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

// Prints the exported residue rather than the stored word, so the residue setting given at
// construction decides whether a minus sign can appear. myIsOutputAtom and myIsOutputWithMinus
// look at the same exported number to stay in step with it.
void RingFpImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    out << myImpl.myExport(Value(x));
}

bool RingFpImpl::myIsOutputAtom(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) >= 0;
}

bool RingFpImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) < 0;
}

void RingFpImpl::myOutputSelf(std::ostream& out) const
{
    out << "FFp(" << myModulusValue << ")";
}

void RingFpImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("setname2", "GFp");
    OMOut << MachineInteger(myModulusValue);
    OMOut->mySendApplyEnd();
}

void RingFpImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    OMOut << MachineInteger(myImpl.myExport(Value(x)));
}

bool RingFpImpl::myIsZero(ConstRawPtr x) const
{
    return Value(x) == 0;
}

bool RingFpImpl::myIsOne(ConstRawPtr x) const
{
    return Value(x) == 1;
}

// The sum cannot overflow, since a stored residue is at most p - 1. For p = 2 the residue 1 passes
// both this test and myIsOne.
bool RingFpImpl::myIsMinusOne(ConstRawPtr x) const
{
    return Value(x) + 1 == myModulusValue;
}

// Succeeds for every element, as each class has an integer representative; N is the exported one
// and may be negative.
bool RingFpImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    N = myImpl.myExport(Value(x));
    return true;
}

bool RingFpImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    q = QQ(myImpl.myExport(Value(x)));
    return true;
}

bool RingFpImpl::myIsDouble(double& d, ConstRawPtr x) const
{
    d = myImpl.myExport(Value(x));
    return true;
}

bool RingFpImpl::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    return myImpl.myIsZeroAddMul(Value(lhs), Value(y), Value(z));
}

bool RingFpImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return Value(x) == Value(y);
}

ideal RingFpImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

RingHom RingFpImpl::myCompose(const RingHom& phi, const RingHom& /*theta*/) const
{
    // The composite starts at this field and ends where phi ends; that determines it.
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// n must not be negative: the cast would turn -1 into 4294967295.
void RingFpImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    Value(lhs) = myImpl.myPower(Value(x), static_cast<std::uint32_t>(n));
}

void RingFpImpl::myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    // N > 0 here; the floor remainder is non-negative.
    const std::uint32_t n = N % MachineInteger(myModulusValue - 1);
    Value(lhs) = myImpl.myPower(Value(x), n);
}

// Builds an element of ZZ from the exported residue; myReduction takes it back to the same class.
RingElem RingFpImpl::myCanonicalRepr(ConstRawPtr x) const
{
    return RingElem(myReprRing(), myImpl.myExport(Value(x)));
}

// x is a raw value of ZZ, not a stored residue, so it cannot be copied as in the general quotient
// ring and is read out as an integer first.
void RingFpImpl::myReduction(RawPtr lhs, ConstRawPtr x) const
{
    ZZ N;
    myReprRing()->myIsInteger(N, x);
    Value(lhs) = myImpl.myReduce(N);
}

const RingHom& RingFpImpl::myQuotientingHom() const
{
    return *myQuotientingHomPtr;
}

// Only the codomain of phi is used, since a ring homomorphism must send 1 to 1 and so leaves no
// choice for the other classes.
RingHom RingFpImpl::myNewInducedHom(const RingHom& phi) const
{
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// ---------------------------------------------------------------------------------------------
// Factories and tests

ring NewRingFp(const ZZ& p)
{
    // p is not examined here; an unsuitable value is left to ModulusOf and myImpl in the
    // constructor.
    return ring(new RingFpImpl(ideal(RingElem(RingZ(), p)), DefaultResidueSetting()));
}

ring NewRingFp(const MachineInteger& p, ResidueSetting setting)
{
    return ring(new RingFpImpl(ideal(RingElem(RingZ(), p)), setting));
}

ring NewRingFp(const ideal& I)
{
    // Without this check an ideal of another ring would reach a constructor whose conversions read
    // raw values as integers.
    if (!IsZZ(RingOf(I)))
        ZARTA_THROW(ERR::IdealNotInRing, "NewRingFp(I)");
    return ring(new RingFpImpl(I, DefaultResidueSetting()));
}

// Answers without constructing a field or throwing for an ideal of another ring. The zero ideal is
// excluded before its first generator is requested.
bool IsGoodForRingFp(const ideal& I)
{
    if (!IsZZ(RingOf(I)) || IsZero(I))
        return false;
    ZZ N;
    IsInteger(N, TidyGens(I).front());
    return SmallFpImpl::IsGoodCtorArg(N);
}

// Recognises this implementation only; a field made by NewRingFpDouble gives false, even for the
// same p.
bool IsRingFp(const ring& R)
{
    return dynamic_cast<const RingFpImpl*>(R.myRawPtr()) != nullptr;
}

} // namespace Zarta
