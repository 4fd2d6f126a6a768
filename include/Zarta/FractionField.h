// Fraction fields of GCD domains: the abstract fraction field, its handle, the general
// implementation over any GCD domain, and the factory NewFractionField.
#ifndef ZARTA_FRACTIONFIELD_H
#define ZARTA_FRACTIONFIELD_H

#include "Zarta/MemPool.h"
#include "Zarta/RingHom.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The abstract field of quotients of a GCD domain R (its base ring): besides the ring
// operations it gives the numerator and denominator of each value, the embedding of R and the
// homomorphisms induced by maps out of R.  The field of rationals is one too.
class FractionFieldBase : public RingBase
{
public:
    // The base ring R.
    virtual const ring& myBaseRing() const = 0;
    // numerator := a copy of the numerator (denominator) of x; numerator is a value of R.
    virtual void myGetNum(RawPtr numerator, ConstRawPtr x) const = 0;
    virtual void myGetDen(RawPtr denominator, ConstRawPtr x) const = 0;
    // The embedding r -> r/1 of R into this field.
    virtual const RingHom& myEmbeddingHom() const = 0;
    // The map from this field to the codomain of phi sending a/b to phi(a)/phi(b).
    // Precondition: the domain of phi is R (InducedHom checks it).
    virtual RingHom myNewInducedHom(const RingHom& phi) const = 0;

    // The image under the embedding of R's element named s.
    RingElem mySymbolValue(const symbol& s) const override;

protected:
    FractionFieldBase() noexcept = default;
    ~FractionFieldBase() override;
};

// A ring handle whose ring is a fraction field.
class FractionField : public ring
{
public:
    // Holds the field K.  Precondition: K is not null.
    explicit FractionField(const FractionFieldBase* K) noexcept;
    // The same ring as a fraction field.  ERR::NotFracField (where "FractionField(ring)")
    // unless IsFractionField(R).
    FractionField(const ring& R);

    const FractionFieldBase* operator->() const noexcept
    {
        return static_cast<const FractionFieldBase*>(myRawPtr());
    }
};

// Whether R is a fraction field (the field of rationals included).
bool IsFractionField(const ring& R);
// The base ring of K.
const ring& BaseRing(const FractionField& K);
// The embedding of BaseRing(K) into K.
const RingHom& EmbeddingHom(const FractionField& K);
// A new element of the base ring: the numerator (denominator) of x as the field stores it,
// not normalised beyond what the field's arithmetic does.  ERR::NotElemFrF (where
// "num(RingElem)", "den(RingElem)") unless x lies in a fraction field.
RingElem num(ConstRefRingElem x);
RingElem den(ConstRefRingElem x);
// The map from K to the codomain of phi induced by phi: a/b -> phi(a)/phi(b); applying it
// raises ERR::BadRingHomArg2 when phi(b) is zero or does not divide phi(a).
// ERR::BadInducingHom (where "InducedHom(FractionField,ring,RingHom)") unless the domain of
// phi is BaseRing(K).
RingHom InducedHom(const FractionField& K, const RingHom& phi);

// The general fraction field of a GCD domain R that is not a field.  A value is a pool slice
// holding two values of R, numerator a and denominator b != 0.  Sums and differences are
// reduced by one gcd in R (skipped when both denominators are 1); products and quotients are
// only cancelled across, so the unit left in a denominator is whatever R's gcds leave (over
// the integers 1/(-2) is possible; it equals -1/2).  Prints as "FractionField(" R ")".
class FractionFieldImpl : public FractionFieldBase
{
public:
    // The field of fractions of R.  Precondition: R is a commutative GCD domain and not a
    // field; NewFractionField checks this.  Each call makes a different ring.
    explicit FractionFieldImpl(const ring& R);
    ~FractionFieldImpl() override;

    using RingBase::myAssign;
    using RingBase::myNew;

    void myCharacteristic(ZZ& C) const override;
    bool myIsCommutative() const override;
    bool myIsIntegralDomain() const override;
    bool myIsField() const override;
    ConstRefRingElem myZero() const override;
    ConstRefRingElem myOne() const override;
    RawPtr myNew() const override;
    RawPtr myNew(const MachineInteger& n) const override;
    RawPtr myNew(const ZZ& N) const override;
    RawPtr myNew(ConstRawPtr x) const override;
    void myDelete(RawPtr x) const override;
    void mySwap(RawPtr x, RawPtr y) const override;
    void myAssign(RawPtr lhs, ConstRawPtr x) const override;
    void myAssign(RawPtr lhs, const MachineInteger& n) const override;
    void myAssign(RawPtr lhs, const ZZ& N) const override;
    void myAssignZero(RawPtr lhs) const override;
    void myNegate(RawPtr lhs, ConstRawPtr x) const override;
    void myAdd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySub(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // Precondition: y is not zero.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    bool myIsInvertible(ConstRawPtr x) const override;
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySymbols(std::vector<symbol>& syms) const override;
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputAtom(ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    // Sends a, then b, with no application around them.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    bool myIsZero(ConstRawPtr x) const override;
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    // a^n / b^n, each power taken by R.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    const ring& myBaseRing() const override;
    void myGetNum(RawPtr numerator, ConstRawPtr x) const override;
    void myGetDen(RawPtr denominator, ConstRawPtr x) const override;
    const RingHom& myEmbeddingHom() const override;
    RingHom myNewInducedHom(const RingHom& phi) const override;

private:
    class EmbeddingHomImpl;
    class InducedHomImpl;

    // A new value a/b taking over the values a and b of R (freed here if this fails).
    RawPtr myNewValue(RawPtr a, RawPtr b) const;
    // Divides a and b by their gcd in R; b becomes 1 when a is zero.  Then as mySignOfDen.
    void myNormalise(RawPtr x) const;
    // Negates both a and b when b prints with a leading minus (a polynomial whose leading
    // coefficient is negative), so that the unit a gcd leaves in b never shows as "/(-x*y)".
    void mySignOfDen(RawPtr x) const;

    // NB: the order of these members is the order of construction; the destructor releases
    // them in reverse, the embedding first and the base ring last.
    const ring myBaseRingValue;
    mutable MemPoolFast myMemMgr;
    RingElem myZeroElem;
    RingElem myOneElem;
    RingHom myEmbeddingHomValue;
};

// The fraction field of R: RingQ() itself when R is a ring of integers, otherwise a new field,
// different from every other.  Errors, tested in this order, all with where "NewFractionField
// (pseudo ctor)": ERR::NotCommutative unless R is commutative, ERR::NotGCDDomain when R is a
// field or not a GCD domain; for the integers, ERR::NoGlobalMgr (where "RingQ()") without a
// live global manager.
FractionField NewFractionField(const ring& R);

} // namespace Zarta

#endif // ZARTA_FRACTIONFIELD_H
