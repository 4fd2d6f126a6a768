// The small prime fields over either residue arithmetic: construction from an ideal of the
// integers, the field operations, the induced maps; instantiated for 32-bit residues and doubles.
#include "Zarta/SmallPrimeField.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/RingZ.h"
#include "Zarta/SmallFpDoubleImpl.h"
#include "Zarta/SmallFpImpl.h"
#include "Zarta/convert.h"
#include "Zarta/error.h"

#include <ostream>
#include <utility>

namespace Zarta {

// A name per arithmetic, which the constructor gives to myMemMgr so that the pools of the two
// instantiations can be told apart. A further arithmetic needs its own specialisation here.
template <> const char* SmallPrimeFieldImpl<SmallFpImpl>::ourPoolName() noexcept
{
    return "RingFpImpl.myMemMgr";
}

template <> const char* SmallPrimeFieldImpl<SmallFpDoubleImpl>::ourPoolName() noexcept
{
    return "RingFpDoubleImpl.myMemMgr";
}

namespace {

// The modulus that a small prime field for I would have: the tidy generator of I, or 0 when I
// is zero or its generator does not fit a 32-bit word (so that the arithmetic refuses it).
std::uint32_t ModulusOf(const ideal& I)
{
    // Tested before front() below, since a zero ideal may have an empty list of tidy generators.
    if (IsZero(I))
        return 0;
    ZZ N;
    // A generator without an integer value gives 0 as well, and 0 fails IsGoodCtorArg of both
    // arithmetics.
    if (!IsInteger(N, TidyGens(I).front()))
        return 0;
    std::uint32_t p = 0;
    // A generator of 2^32 or more cannot be stored in p. Without this test a truncated value could
    // pass as the modulus of a quite different field.
    if (!IsConvertible(p, N))
        return 0;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The maps out of a small prime field

// Every map out of ZZ/(p) is determined by its codomain: a class goes to the image of its
// exported residue.
template <typename Arith> class SmallPrimeFieldImpl<Arith>::InducedHomImpl : public RingHomBase
{
public:
    InducedHomImpl(const ring& F, const ring& S) : RingHomBase(F, S) {}

    // Goes through the integers: the domain exports its residue to N and the codomain maps N to
    // itself. For p = 7 the class of 5 exports as 5, or as -2 with symmetric residues; both have
    // the same image provided that 7 is zero in the codomain.
    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        ZZ N;
        myDomain()->myIsInteger(N, arg);
        myCodomain()->myAssign(image, N);
    }
};

// ---------------------------------------------------------------------------------------------
// The field

template <typename Arith>
SmallPrimeFieldImpl<Arith>::SmallPrimeFieldImpl(const ideal& I, ResidueSetting setting)
    : QuotientRingBase(RingOf(I), I), myModulusValue(ModulusOf(I)), myImpl(myModulusValue, setting),
      myMemMgr(sizeof(value_t), ourPoolName()), myZeroPtr(std::make_unique<RingElem>(ring(this))),
      myOnePtr(std::make_unique<RingElem>(ring(this), 1)),
      myQuotientingHomPtr(std::make_unique<RingHom>(NewQuotientingHom(RingOf(I), ring(this))))
{
    // Must stay last: the members above were built from handles on this same ring, and those must
    // not count as outside holders, or the ring would keep itself alive.
    myRefCountZero();
}

template <typename Arith> SmallPrimeFieldImpl<Arith>::~SmallPrimeFieldImpl() = default;

// Takes a slot from the pool and fills it; the caller owns it until it is passed to myDelete. v
// must already be a residue in 0..p-1, as nothing is reduced here and the comparisons below rely
// on that range.
template <typename Arith> RawPtr SmallPrimeFieldImpl<Arith>::myNewValue(value_t v) const
{
    const RawPtr x(myMemMgr.alloc());
    Value(x) = v;
    return x;
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myCharacteristic(ZZ& C) const
{
    C = myModulusValue;
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsCommutative() const
{
    return true;
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsIntegralDomain() const
{
    return true;
}

// Needs no test at run time: both arithmetics refuse a modulus that is not prime, so no field
// object can exist with a composite one.
template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsField() const
{
    return true;
}

// The reference is to an element held by the ring, so it must not outlive the ring.
template <typename Arith> ConstRefRingElem SmallPrimeFieldImpl<Arith>::myZero() const
{
    return *myZeroPtr;
}

template <typename Arith> ConstRefRingElem SmallPrimeFieldImpl<Arith>::myOne() const
{
    return *myOnePtr;
}

template <typename Arith> RawPtr SmallPrimeFieldImpl<Arith>::myNew() const
{
    return myNewValue(0);
}

// Any integer is accepted because it is reduced first: for p = 7, n = -4 is stored as 3.
template <typename Arith> RawPtr SmallPrimeFieldImpl<Arith>::myNew(const MachineInteger& n) const
{
    return myNewValue(myImpl.myReduce(n));
}

template <typename Arith> RawPtr SmallPrimeFieldImpl<Arith>::myNew(const ZZ& N) const
{
    return myNewValue(myImpl.myReduce(N));
}

// The value of x is already reduced, so it is copied as it stands.
template <typename Arith> RawPtr SmallPrimeFieldImpl<Arith>::myNew(ConstRawPtr x) const
{
    return myNewValue(Value(x));
}

// x must come from the pool of this same ring. The stored value is a plain number, so giving back
// the slot is all there is to do.
template <typename Arith> void SmallPrimeFieldImpl<Arith>::myDelete(RawPtr x) const
{
    myMemMgr.free(x.myRawPtr());
}

// Exchanges the values and not the pointers, so each owner keeps its own slot.
template <typename Arith> void SmallPrimeFieldImpl<Arith>::mySwap(RawPtr x, RawPtr y) const
{
    std::swap(Value(x), Value(y));
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = Value(x);
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    Value(lhs) = myImpl.myReduce(n);
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myAssign(RawPtr lhs, const ZZ& N) const
{
    Value(lhs) = myImpl.myReduce(N);
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myAssignZero(RawPtr lhs) const
{
    Value(lhs) = 0;
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    Value(lhs) = myImpl.myNegate(Value(x));
}

// The result is computed before it is stored, so lhs may be the same element as x or y. The same
// holds for the other operations of this form.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myAdd(Value(x), Value(y));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.mySub(Value(x), Value(y));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myMul(Value(x), Value(y));
}

// Does not test y; myIsDivisible is the variant that reports a zero divisor. For p = 7, 3/5 is 3
// times the inverse 3 of 5, which is 9 and reduces to 2.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
}

// In a field only a zero divisor fails, even for 0/0, and lhs is then left unchanged.
template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (Value(y) == 0)
        return false;
    Value(lhs) = myImpl.myDiv(Value(x), Value(y));
    return true;
}

// The scalar is reduced before the addition because the arithmetic works on residues. For p = 7, x
// = 3 and n = -5, n becomes 2 and the sum is 5.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myAddScalar(RawPtr lhs, ConstRawPtr x,
                                             const MachineInteger& n) const
{
    Value(lhs) = myImpl.myAdd(Value(x), myImpl.myReduce(n));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myAddScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    Value(lhs) = myImpl.myAdd(Value(x), myImpl.myReduce(N));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::mySubScalar(RawPtr lhs, ConstRawPtr x,
                                             const MachineInteger& n) const
{
    Value(lhs) = myImpl.mySub(Value(x), myImpl.myReduce(n));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::mySubScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    Value(lhs) = myImpl.mySub(Value(x), myImpl.myReduce(N));
}

// Computes n - x, not x - n: for p = 7, n = 10 and x = 5 it takes 3 - 5, which is 5 modulo 7.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myScalarSub(RawPtr lhs, const MachineInteger& n,
                                             ConstRawPtr x) const
{
    Value(lhs) = myImpl.mySub(myImpl.myReduce(n), Value(x));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myScalarSub(RawPtr lhs, const ZZ& N, ConstRawPtr x) const
{
    Value(lhs) = myImpl.mySub(myImpl.myReduce(N), Value(x));
}

// Reducing n first also keeps the product within the bound that IsGoodCtorArg guarantees for two
// residues.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myMulScalar(RawPtr lhs, ConstRawPtr x,
                                             const MachineInteger& n) const
{
    Value(lhs) = myImpl.myMul(Value(x), myImpl.myReduce(n));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myMulScalar(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    Value(lhs) = myImpl.myMul(Value(x), myImpl.myReduce(N));
}

// Compares classes and not integers: for p = 7 the element 3 equals both 10 and -4.
template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myIsEqualScalar(ConstRawPtr x, const MachineInteger& n) const
{
    return Value(x) == myImpl.myReduce(n);
}

template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myIsEqualScalar(ConstRawPtr x, const ZZ& N) const
{
    return Value(x) == myImpl.myReduce(N);
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsInvertible(ConstRawPtr x) const
{
    return Value(x) != 0;
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

// Prints the exported residue, so the residue setting decides whether a sign can appear. The next
// two methods test the same exported value and must stay in step with this one.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myOutput(std::ostream& out, ConstRawPtr x) const
{
    out << myImpl.myExport(Value(x));
}

// A negative export is no atom: with symmetric residues and p = 7 the class of 5 is printed as -2.
template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsOutputAtom(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) >= 0;
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsOutputWithMinus(ConstRawPtr x) const
{
    return myImpl.myExport(Value(x)) < 0;
}

// Only the modulus is shown, so fields that differ just in their residue setting print alike.
template <typename Arith> void SmallPrimeFieldImpl<Arith>::myOutputSelf(std::ostream& out) const
{
    out << "FFp(" << myModulusValue << ")";
}

template <typename Arith> void SmallPrimeFieldImpl<Arith>::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("setname2", "GFp");
    OMOut << MachineInteger(myModulusValue);
    OMOut->mySendApplyEnd();
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    OMOut << MachineInteger(myImpl.myExport(Value(x)));
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsZero(ConstRawPtr x) const
{
    return Value(x) == 0;
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsOne(ConstRawPtr x) const
{
    return Value(x) == 1;
}

// Compares with the stored form p - 1, since -1 itself is never stored. For p = 2 this is 1, so
// the same element is both one and minus one.
template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsMinusOne(ConstRawPtr x) const
{
    return Value(x) == static_cast<value_t>(myModulusValue - 1);
}

// Succeeds for every element, as each class has an integer representative. Which one goes to N
// depends on the residue setting.
template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    N = myImpl.myExport(Value(x));
    return true;
}

template <typename Arith> bool SmallPrimeFieldImpl<Arith>::myIsRational(QQ& q, ConstRawPtr x) const
{
    q = QQ(myImpl.myExport(Value(x)));
    return true;
}

template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myIsDouble(double& d, ConstRawPtr x) const
{
    d = myImpl.myExport(Value(x));
    return true;
}

template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myAddMulIsZero(RawPtr lhs, ConstRawPtr y, ConstRawPtr z) const
{
    return myImpl.myIsZeroAddMul(Value(lhs), Value(y), Value(z));
}

// Each class has exactly one stored value in 0..p-1, so comparing values is enough.
template <typename Arith>
bool SmallPrimeFieldImpl<Arith>::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    return Value(x) == Value(y);
}

template <typename Arith>
ideal SmallPrimeFieldImpl<Arith>::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

// Neither map is checked here and theta is not used: there is at most one homomorphism from ZZ/(p)
// to a given ring. The result does not hold on to phi either.
template <typename Arith>
RingHom SmallPrimeFieldImpl<Arith>::myCompose(const RingHom& phi, const RingHom& /*theta*/) const
{
    // The composite starts at this field and ends where phi ends; that determines it.
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// n must not be negative: the cast would turn -1 into 2^32 - 1, which myPower would take as a
// large positive exponent.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    Value(lhs) = myImpl.myPower(Value(x), static_cast<std::uint32_t>(n));
}

// Reduces N modulo p - 1 by Fermat, so that the exponent fits a word. For p = 7 and N = 100 the
// exponent becomes 4, and 3^100 = 3^4 = 81, which is 4.
template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const
{
    // N > 0 here; the floor remainder is non-negative.
    const std::uint32_t n = N % MachineInteger(myModulusValue - 1);
    // n is 0 when p - 1 divides N. A zero base still gives 0, because myPower tests the base
    // before it treats exponent 0 as giving 1.
    Value(lhs) = myImpl.myPower(Value(x), n);
}

// Depends on the residue setting through myExport. myReduction takes the result back to the same
// class.
template <typename Arith> RingElem SmallPrimeFieldImpl<Arith>::myCanonicalRepr(ConstRawPtr x) const
{
    return RingElem(myReprRing(), myImpl.myExport(Value(x)));
}

template <typename Arith>
void SmallPrimeFieldImpl<Arith>::myReduction(RawPtr lhs, ConstRawPtr x) const
{
    ZZ N;
    // The return value is not looked at, so x must be an element with an integer value.
    myReprRing()->myIsInteger(N, x);
    Value(lhs) = myImpl.myReduce(N);
}

template <typename Arith> const RingHom& SmallPrimeFieldImpl<Arith>::myQuotientingHom() const
{
    return *myQuotientingHomPtr;
}

// Keeps only the codomain of phi and does not check that phi sends p to zero; the caller must
// ensure it. With codomain ZZ and p = 7, 3 + 4 is zero here while the images would add up to 7.
template <typename Arith>
RingHom SmallPrimeFieldImpl<Arith>::myNewInducedHom(const RingHom& phi) const
{
    return RingHom(new InducedHomImpl(ring(this), codomain(phi)));
}

// The members are defined in this source file and not in the header, so other sources can link
// only against the arithmetics instantiated here.
template class SmallPrimeFieldImpl<SmallFpImpl>;
template class SmallPrimeFieldImpl<SmallFpDoubleImpl>;

} // namespace Zarta
