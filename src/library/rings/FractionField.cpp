// Fraction fields: the abstract field's handle and free functions, the general implementation
// whose values are pairs of base-ring values, and the factory.
#include "Zarta/FractionField.h"

#include "Zarta/FieldIdeal.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include <ostream>

namespace Zarta {

namespace {

// A value of the fraction field: two values of the base ring, the numerator first.
struct FractionValue
{
    // Both pointers own a raw value of the base ring. The operations below keep the denominator
    // nonzero and the pair without a common factor other than units; several shortcuts rely on
    // that.
    void* myNum;
    void* myDen;
};

FractionValue& Import(RawPtr x) noexcept
{
    return *static_cast<FractionValue*>(x.myRawPtr());
}

const FractionValue& Import(ConstRawPtr x) noexcept
{
    return *static_cast<const FractionValue*>(x.myRawPtr());
}

RawPtr Num(RawPtr x) noexcept
{
    return RawPtr(Import(x).myNum);
}

RawPtr Den(RawPtr x) noexcept
{
    return RawPtr(Import(x).myDen);
}

// The stored pointers are not const, so these overloads put constness back: a const fraction
// yields const parts.
ConstRawPtr Num(ConstRawPtr x) noexcept
{
    return ConstRawPtr(Import(x).myNum);
}

ConstRawPtr Den(ConstRawPtr x) noexcept
{
    return ConstRawPtr(Import(x).myDen);
}

// A scratch value of the base ring, freed when this object goes (also when an error is raised).
class Scratch
{
public:
    explicit Scratch(const ring& R) : myRing(R), myValue(R->myNew()) {}
    // A copy would free the same raw value twice, so copying is ruled out.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { myRing->myDelete(myValue); }

    RawPtr get() const noexcept { return myValue; }

private:
    // Kept by reference, so the ring handle passed in must outlive the scratch value; the
    // arithmetic below passes the field's own base ring member.
    const ring& myRing;
    RawPtr myValue;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// FractionFieldBase and the handle

FractionFieldBase::~FractionFieldBase() = default;

// A symbol is given its value in the base ring, which is then mapped into the field as a fraction
// over 1.
RingElem FractionFieldBase::mySymbolValue(const symbol& s) const
{
    return myEmbeddingHom()(myBaseRing()->mySymbolValue(s));
}

FractionField::FractionField(const FractionFieldBase* K) noexcept : ring(K) {}

FractionField::FractionField(const ring& R) : ring(R)
{
    if (!IsFractionField(R))
        ZARTA_THROW(ERR::NotFracField, "FractionField(ring)");
}

bool IsFractionField(const ring& R)
{
    // Decided by the type of the implementation, so a field that merely happens to be isomorphic
    // to a fraction field is not recognised.
    return dynamic_cast<const FractionFieldBase*>(R.myRawPtr()) != nullptr;
}

const ring& BaseRing(const FractionField& K)
{
    return K->myBaseRing();
}

const RingHom& EmbeddingHom(const FractionField& K)
{
    return K->myEmbeddingHom();
}

RingElem num(ConstRefRingElem x)
{
    if (!IsFractionField(owner(x)))
        ZARTA_THROW(ERR::NotElemFrF, "num(RingElem)");
    const FractionField K(owner(x));
    // The result belongs to the base ring, not to the field, so it is created there before the
    // field writes into it.
    RingElem N(BaseRing(K));
    K->myGetNum(raw(N), raw(x));
    return N;
}

RingElem den(ConstRefRingElem x)
{
    if (!IsFractionField(owner(x)))
        ZARTA_THROW(ERR::NotElemFrF, "den(RingElem)");
    const FractionField K(owner(x));
    RingElem D(BaseRing(K));
    K->myGetDen(raw(D), raw(x));
    return D;
}

RingHom InducedHom(const FractionField& K, const RingHom& phi)
{
    // An induced map applies phi to numerators and denominators, which are values of the base
    // ring, so phi must start exactly there.
    if (domain(phi) != BaseRing(K))
        ZARTA_THROW(ERR::BadInducingHom, "InducedHom(FractionField,ring,RingHom)");
    return K->myNewInducedHom(phi);
}

// ---------------------------------------------------------------------------------------------
// The embedding and the induced maps

class FractionFieldImpl::EmbeddingHomImpl : public RingHomEmbeddingBase
{
public:
    EmbeddingHomImpl(const ring& R, const ring& K) : RingHomEmbeddingBase(R, K) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        const ring& R = myDomain();
        R->myAssign(Num(image), arg);
        R->myAssign(Den(image), MachineInteger(1));
    }
};

class FractionFieldImpl::InducedHomImpl : public RingHomInducedBase
{
public:
    InducedHomImpl(const FractionField& K, const RingHom& phi) : RingHomInducedBase(K, phi) {}

    void myApply(RawPtr image, ConstRawPtr arg) const override
    {
        const char* const where = "FractionFieldImpl::InducedHomImpl::myApply";
        const ring& S = myCodomain();
        RingElem pb(S);
        // The denominator is mapped first: if its image is zero the fraction has no image, and the
        // error comes before any work on the numerator.
        myInducingHom->myApply(raw(pb), Den(arg));
        if (IsZero(pb))
            ZARTA_THROW(ERR::BadRingHomArg2, where);
        RingElem pa(S);
        myInducingHom->myApply(raw(pa), Num(arg));
        // The codomain need not be a field, so the division may fail even for a nonzero
        // denominator. With the identity of the integers as inducing map, 1/2 gives pa = 1 and pb
        // = 2 and raises the error, while 4/1 maps to 4.
        if (!S->myIsDivisible(image, raw(pa), raw(pb)))
            ZARTA_THROW(ERR::BadRingHomArg2, where);
    }
};

// ---------------------------------------------------------------------------------------------
// FractionFieldImpl

FractionFieldImpl::FractionFieldImpl(const ring& R)
    : myBaseRingValue(R), myMemMgr(sizeof(FractionValue), "FractionFieldImpl.myMemMgr"),
      myZeroElem(ring(this)), myOneElem(ring(this), 1),
      myEmbeddingHomValue(new EmbeddingHomImpl(R, ring(this)))
{
    // The zero, the one and the embedding were built from ring handles on this very object, so the
    // count is reset after them, as the last step of construction.
    myRefCountZero();
}

FractionFieldImpl::~FractionFieldImpl() = default;

// Takes ownership of a and b at once: they end up in the new pair or, if no memory can be had for
// it, are freed here. Callers therefore must not free them after this call, even when it raises an
// error.
RawPtr FractionFieldImpl::myNewValue(RawPtr a, RawPtr b) const
{
    void* slice;
    try {
        slice = myMemMgr.alloc();
    } catch (...) {
        myBaseRingValue->myDelete(b);
        myBaseRingValue->myDelete(a);
        throw;
    }
    FractionValue* const value = static_cast<FractionValue*>(slice);
    value->myNum = a.myRawPtr();
    value->myDen = b.myRawPtr();
    return RawPtr(slice);
}

// Brings the pair to lowest terms after a sum or difference. For 9/18 the gcd is 9 and the result
// 1/2. The denominator must be nonzero on entry.
void FractionFieldImpl::myNormalise(RawPtr x) const
{
    const ring& R = myBaseRingValue;
    // Zero is stored as 0/1, which gives later additions their short path and makes a division by
    // the gcd unnecessary.
    if (R->myIsZero(Num(x))) {
        R->myAssign(Den(x), MachineInteger(1));
        return;
    }
    Scratch g(R);
    R->myGcd(g.get(), Num(x), Den(x));
    R->myDiv(Num(x), Num(x), g.get());
    R->myDiv(Den(x), Den(x), g.get());
    mySignOfDen(x);
}

// Moves a minus sign from the denominator to the numerator, so that 3/-4 becomes -3/4. Negating
// both parts leaves the value and their common factors unchanged.
void FractionFieldImpl::mySignOfDen(RawPtr x) const
{
    const ring& R = myBaseRingValue;
    if (!R->myIsOutputWithMinus(Den(x)))
        return;
    R->myNegate(Num(x), Num(x));
    R->myNegate(Den(x), Den(x));
}

void FractionFieldImpl::myCharacteristic(ZZ& C) const
{
    myBaseRingValue->myCharacteristic(C);
}

bool FractionFieldImpl::myIsCommutative() const
{
    return true;
}

bool FractionFieldImpl::myIsIntegralDomain() const
{
    return true;
}

bool FractionFieldImpl::myIsField() const
{
    return true;
}

ConstRefRingElem FractionFieldImpl::myZero() const
{
    return myZeroElem;
}

ConstRefRingElem FractionFieldImpl::myOne() const
{
    return myOneElem;
}

RawPtr FractionFieldImpl::myNew() const
{
    return myNew(MachineInteger(0));
}

RawPtr FractionFieldImpl::myNew(const MachineInteger& n) const
{
    const ring& R = myBaseRingValue;
    const RawPtr a = R->myNew(n);
    // Until the pair exists, the first value has no owner, so it must be freed by hand if making
    // the second one fails. Once both exist, myNewValue is responsible for them.
    RawPtr b(nullptr);
    try {
        b = R->myNew(MachineInteger(1));
    } catch (...) {
        R->myDelete(a);
        throw;
    }
    return myNewValue(a, b);
}

RawPtr FractionFieldImpl::myNew(const ZZ& N) const
{
    const ring& R = myBaseRingValue;
    const RawPtr a = R->myNew(N);
    RawPtr b(nullptr);
    try {
        b = R->myNew(MachineInteger(1));
    } catch (...) {
        R->myDelete(a);
        throw;
    }
    return myNewValue(a, b);
}

RawPtr FractionFieldImpl::myNew(ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    const RawPtr a = R->myNew(Num(x));
    RawPtr b(nullptr);
    try {
        b = R->myNew(Den(x));
    } catch (...) {
        R->myDelete(a);
        throw;
    }
    return myNewValue(a, b);
}

void FractionFieldImpl::myDelete(RawPtr x) const
{
    // The parts are freed before the slice that holds their pointers, since the pointers cannot be
    // read once the slice is back in the pool.
    myBaseRingValue->myDelete(Den(x));
    myBaseRingValue->myDelete(Num(x));
    myMemMgr.free(x.myRawPtr());
}

void FractionFieldImpl::mySwap(RawPtr x, RawPtr y) const
{
    // The parts are exchanged through the base ring and the two slices stay where they are, so raw
    // pointers to x and y remain valid.
    myBaseRingValue->mySwap(Num(x), Num(y));
    myBaseRingValue->mySwap(Den(x), Den(y));
}

void FractionFieldImpl::myAssign(RawPtr lhs, ConstRawPtr x) const
{
    myBaseRingValue->myAssign(Num(lhs), Num(x));
    myBaseRingValue->myAssign(Den(lhs), Den(x));
}

void FractionFieldImpl::myAssign(RawPtr lhs, const MachineInteger& n) const
{
    myBaseRingValue->myAssign(Num(lhs), n);
    myBaseRingValue->myAssign(Den(lhs), MachineInteger(1));
}

void FractionFieldImpl::myAssign(RawPtr lhs, const ZZ& N) const
{
    myBaseRingValue->myAssign(Num(lhs), N);
    myBaseRingValue->myAssign(Den(lhs), MachineInteger(1));
}

void FractionFieldImpl::myAssignZero(RawPtr lhs) const
{
    myBaseRingValue->myAssignZero(Num(lhs));
    myBaseRingValue->myAssign(Den(lhs), MachineInteger(1));
}

void FractionFieldImpl::myNegate(RawPtr lhs, ConstRawPtr x) const
{
    myBaseRingValue->myNegate(Num(lhs), Num(x));
    myBaseRingValue->myAssign(Den(lhs), Den(x));
}

void FractionFieldImpl::myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const ring& R = myBaseRingValue;
    // Two denominators of 1 need neither cross products nor a gcd, and the sum has denominator 1
    // again.
    if (R->myIsOne(Den(x)) && R->myIsOne(Den(y))) {
        R->myAdd(Num(lhs), Num(x), Num(y));
        R->myAssign(Den(lhs), MachineInteger(1));
        return;
    }
    // NB: lhs may be x or y, so both cross products are formed before any part of lhs changes.
    Scratch t1(R), t2(R);
    // For 1/6 + 1/3 the cross products are 3 and 6 and the denominator is 18, so the pair is 9/18
    // until normalising makes it 1/2.
    R->myMul(t1.get(), Num(x), Den(y));
    R->myMul(t2.get(), Num(y), Den(x));
    R->myMul(Den(lhs), Den(x), Den(y));
    R->myAdd(Num(lhs), t1.get(), t2.get());
    myNormalise(lhs);
}

void FractionFieldImpl::mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const ring& R = myBaseRingValue;
    if (R->myIsOne(Den(x)) && R->myIsOne(Den(y))) {
        R->mySub(Num(lhs), Num(x), Num(y));
        R->myAssign(Den(lhs), MachineInteger(1));
        return;
    }
    // As in addition, lhs may be one of the operands, so the cross products are held apart until
    // the denominators have been read.
    Scratch t1(R), t2(R);
    R->myMul(t1.get(), Num(x), Den(y));
    R->myMul(t2.get(), Num(y), Den(x));
    R->myMul(Den(lhs), Den(x), Den(y));
    R->mySub(Num(lhs), t1.get(), t2.get());
    myNormalise(lhs);
}

void FractionFieldImpl::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const ring& R = myBaseRingValue;
    // a/b * c/d = (a/g1)(c/g2) / (b/g2)(d/g1) with g1 = gcd(a,d), g2 = gcd(c,b); the four
    // quotients are taken before lhs, which may be x or y, changes.
    Scratch g1(R), g2(R), qa(R), qb(R), qc(R), qd(R);
    // Cancelling crosswise first keeps the products small and needs no gcd afterwards, as long as
    // both operands are in lowest terms. For 4/9 * 3/8, g1 = 4 and g2 = 3, so the numerator is 1 *
    // 1 and the denominator 3 * 2, giving 1/6.
    R->myGcd(g1.get(), Num(x), Den(y));
    R->myGcd(g2.get(), Num(y), Den(x));
    R->myDiv(qa.get(), Num(x), g1.get());
    R->myDiv(qd.get(), Den(y), g1.get());
    R->myDiv(qc.get(), Num(y), g2.get());
    R->myDiv(qb.get(), Den(x), g2.get());
    R->myMul(Num(lhs), qa.get(), qc.get());
    R->myMul(Den(lhs), qb.get(), qd.get());
    mySignOfDen(lhs);
}

void FractionFieldImpl::myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const ring& R = myBaseRingValue;
    // Division by zero is the caller's responsibility, checked just by this debug assertion;
    // myIsDivisible tests for it before it comes here.
    ZARTA_DEBUG_ASSERT(!R->myIsZero(Num(y)));
    // (a/b) / (c/d) = (a/g1)(d/g2) / (b/g2)(c/g1) with g1 = gcd(a,c), g2 = gcd(b,d).
    Scratch g1(R), g2(R), t(R), qa(R), qd(R);
    // For (4/9) / (8/3), g1 = 4 and g2 = 3: the numerator is 1 * 1, the denominator 3 * 2, and the
    // result 1/6.
    R->myGcd(g1.get(), Num(x), Num(y));
    R->myGcd(g2.get(), Den(x), Den(y));
    R->myDiv(qa.get(), Num(x), g1.get());
    R->myDiv(qd.get(), Den(y), g2.get());
    R->myMul(t.get(), qa.get(), qd.get());
    // NB: qa and qd are reused for b/g2 and c/g1; a and d are no longer needed, but c still is
    // when lhs is y, so the numerator is swapped in last.
    R->myDiv(qa.get(), Den(x), g2.get());
    R->myDiv(qd.get(), Num(y), g1.get());
    R->myMul(Den(lhs), qa.get(), qd.get());
    R->mySwap(Num(lhs), t.get());
    // The numerator of y has moved into the denominator and may have brought a minus sign with it.
    mySignOfDen(lhs);
}

bool FractionFieldImpl::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // In a field, division fails only for a zero divisor, and then lhs is left untouched.
    if (myBaseRingValue->myIsZero(Num(y)))
        return false;
    myDiv(lhs, x, y);
    return true;
}

bool FractionFieldImpl::myIsInvertible(ConstRawPtr x) const
{
    return !myIsZero(x);
}

void FractionFieldImpl::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    myFieldGcd(lhs, x, y);
}

void FractionFieldImpl::mySymbols(std::vector<symbol>& syms) const
{
    myBaseRingValue->mySymbols(syms);
}

void FractionFieldImpl::myOutput(std::ostream& out, ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    if (R->myIsOne(Den(x))) {
        R->myOutput(out, Num(x));
        return;
    }
    // Such a denominator is not printed: the numerator is negated instead, so that no "/-1"
    // appears.
    if (R->myIsMinusOne(Den(x))) {
        out << -ConstRefRingElem(R, Num(x));
        return;
    }
    // Brackets are left out for an atom and for a minus sign before an atom, since -x/y reads
    // correctly, while a sum such as x+1 needs them to bind as a whole.
    if (R->myIsOutputAtom(Num(x)) || myIsOutputWithMinus(x)) {
        R->myOutput(out, Num(x));
    } else {
        out << "(";
        R->myOutput(out, Num(x));
        out << ")";
    }
    out << "/";
    if (R->myIsOutputAtom(Den(x))) {
        R->myOutput(out, Den(x));
    } else {
        out << "(";
        R->myOutput(out, Den(x));
        out << ")";
    }
}

// A fraction with a visible slash is never an atom, so that an enclosing expression puts brackets
// round it.
bool FractionFieldImpl::myIsOutputAtom(ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    return R->myIsOne(Den(x)) && R->myIsOutputAtom(Num(x));
}

bool FractionFieldImpl::myIsOutputWithMinus(ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    if (R->myIsOutputWithMinus(Num(x))) {
        if (R->myIsMinusOne(Num(x)))
            return true;
        // With a denominator other than 1, the minus counts as leading the whole fraction only if
        // what follows it is an atom. A numerator such as -x+1 is going to be bracketed, so the
        // output would start with a bracket instead.
        const RingElem minusA = -ConstRefRingElem(R, Num(x));
        if (R->myIsOutputAtom(raw(minusA)))
            return true;
    }
    if (R->myIsOne(Den(x)))
        return R->myIsOutputWithMinus(Num(x));
    return false;
}

void FractionFieldImpl::myOutputSelf(std::ostream& out) const
{
    out << "FractionField(" << myBaseRingValue << ")";
}

void FractionFieldImpl::myOutputSelf(OpenMathOutput& OMOut) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("setname2", "QuotientField");
    OMOut << myBaseRingValue;
    OMOut->mySendApplyEnd();
}

void FractionFieldImpl::myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const
{
    myBaseRingValue->myOutput(OMOut, Num(x));
    myBaseRingValue->myOutput(OMOut, Den(x));
}

bool FractionFieldImpl::myIsZero(ConstRawPtr x) const
{
    return myBaseRingValue->myIsZero(Num(x));
}

// Comparing the parts with each other, rather than each with 1, also recognises a pair of equal
// units.
bool FractionFieldImpl::myIsOne(ConstRawPtr x) const
{
    return myBaseRingValue->myIsEqual(Num(x), Den(x));
}

bool FractionFieldImpl::myIsMinusOne(ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    Scratch sum(R);
    // The value is -1 exactly when the numerator is the negative of the denominator, that is when
    // their sum is zero.
    R->myAdd(sum.get(), Num(x), Den(x));
    return R->myIsZero(sum.get());
}

bool FractionFieldImpl::myIsInteger(ZZ& N, ConstRawPtr x) const
{
    const ring& R = myBaseRingValue;
    if (R->myIsOne(Den(x)))
        return R->myIsInteger(N, Num(x));
    if (R->myIsMinusOne(Den(x))) {
        if (!R->myIsInteger(N, Num(x)))
            return false;
        N = -N;
        return true;
    }
    // A unit other than 1 or -1 may remain as denominator, because the gcd does not remove it.
    // Dividing by it stays within the base ring and gives the value to test; a denominator that is
    // no unit cannot be cleared from a reduced fraction.
    if (R->myIsInvertible(Den(x))) {
        Scratch t(R);
        R->myDiv(t.get(), Num(x), Den(x));
        return R->myIsInteger(N, t.get());
    }
    return false;
}

// Succeeds for zero, and when both parts are integers of the base ring: 3/4 gives D = 4, N = 3 and
// q = 3/4. On failure q keeps its old value.
bool FractionFieldImpl::myIsRational(QQ& q, ConstRawPtr x) const
{
    if (myIsZero(x)) {
        q = 0;
        return true;
    }
    const ring& R = myBaseRingValue;
    ZZ D, N;
    // NB: a denominator whose integer is 0 cannot arise in a domain; it is refused rather than
    // divided by.
    if (!R->myIsInteger(D, Den(x)) || IsZero(D) || !R->myIsInteger(N, Num(x)))
        return false;
    q = QQ(N, D);
    return true;
}

bool FractionFieldImpl::myIsEqual(ConstRawPtr x, ConstRawPtr y) const
{
    const ring& R = myBaseRingValue;
    // Equal parts settle the question cheaply, but differing parts do not: over polynomials with
    // rational coefficients, (x/2)/1 and x/2 are one value held as two pairs. The cross product is
    // then x, negated to -x, and adding (x/2)*2 gives zero.
    if (R->myIsEqual(Num(x), Num(y)) && R->myIsEqual(Den(x), Den(y)))
        return true;
    // a/b = c/d exactly when -(c*b) + a*d is zero.
    Scratch t(R);
    R->myMul(t.get(), Num(y), Den(x));
    R->myNegate(t.get(), t.get());
    return R->myAddMulIsZero(t.get(), Num(x), Den(y));
}

ideal FractionFieldImpl::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return NewFieldIdeal(ring(this), gens);
}

RingHom FractionFieldImpl::myCompose(const RingHom& phi, const RingHom& theta) const
{
    // A map out of the field is fixed by what it does to the base ring, so the composite is
    // restricted to that ring through the embedding and then induced again. The result is one
    // induced map and not a chain.
    return myNewInducedHom(phi(theta(myEmbeddingHomValue)));
}

void FractionFieldImpl::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    // Powers of two values without a common factor have none either, so no gcd is needed here.
    myBaseRingValue->myPower(Num(lhs), Num(x), n);
    myBaseRingValue->myPower(Den(lhs), Den(x), n);
}

const ring& FractionFieldImpl::myBaseRing() const
{
    return myBaseRingValue;
}

void FractionFieldImpl::myGetNum(RawPtr numerator, ConstRawPtr x) const
{
    myBaseRingValue->myAssign(numerator, Num(x));
}

void FractionFieldImpl::myGetDen(RawPtr denominator, ConstRawPtr x) const
{
    myBaseRingValue->myAssign(denominator, Den(x));
}

const RingHom& FractionFieldImpl::myEmbeddingHom() const
{
    return myEmbeddingHomValue;
}

RingHom FractionFieldImpl::myNewInducedHom(const RingHom& phi) const
{
    return RingHom(new InducedHomImpl(FractionField(this), phi));
}

// ---------------------------------------------------------------------------------------------
// The factory

FractionField NewFractionField(const ring& R)
{
    const char* const where = "NewFractionField (pseudo ctor)";
    if (!IsCommutative(R))
        ZARTA_THROW(ERR::NotCommutative, where);
    // Reducing to lowest terms needs gcds, so other domains are refused. A field is refused with
    // the same error, as it would be its own fraction field.
    if (IsField(R) || !IsGCDDomain(R))
        ZARTA_THROW(ERR::NotGCDDomain, where);
    // The integers get the dedicated ring of rationals instead of the general pair representation.
    if (IsZZ(R))
        return FractionField(RingQ());
    return FractionField(new FractionFieldImpl(R));
}

} // namespace Zarta
