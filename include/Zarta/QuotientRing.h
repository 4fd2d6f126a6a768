// Quotient rings R/I: the abstract quotient ring, its handle, the general implementation over
// any ring and ideal, and the free functions on quotient rings.
#ifndef ZARTA_QUOTIENTRING_H
#define ZARTA_QUOTIENTRING_H

#include "Zarta/RingHom.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// The abstract quotient ring R/I of a base ring R by a defining ideal I.  Quotients of
// quotients are flattened: the values are computed in a representation ring R0 that is never a
// quotient ring, kept reduced modulo a reducing ideal I0 of R0.  When R is not a quotient ring,
// R0 = R and I0 = I; when R = R0/J, I0 = J + (representatives of the generators of I).
class QuotientRingBase : public RingBase
{
public:
    // A new element of the representation ring equal to the representative of x.
    virtual RingElem myCanonicalRepr(ConstRawPtr x) const = 0;
    // lhs := x reduced modulo the reducing ideal; x is any value of the representation ring.
    virtual void myReduction(RawPtr lhs, ConstRawPtr x) const = 0;
    // The canonical map from the base ring onto this ring.
    virtual const RingHom& myQuotientingHom() const = 0;
    // The map from this ring to the codomain of phi induced by phi.  Precondition: the domain
    // of phi is the base ring and phi kills the defining ideal (InducedHom checks both).
    virtual RingHom myNewInducedHom(const RingHom& phi) const = 0;

    // The reduction of the representation ring's element named s.
    RingElem mySymbolValue(const symbol& s) const override;

    const ring& myBaseRing() const noexcept { return myBaseRingValue; }
    const ideal& myDefiningIdeal() const noexcept { return myDefiningIdealValue; }
    const ring& myReprRing() const noexcept { return myReprRingValue; }
    const ideal& myReducingIdeal() const noexcept { return myReducingIdealValue; }

protected:
    // The parts common to every quotient ring of R by I.  Precondition: I is an ideal of R.
    QuotientRingBase(const ring& R, const ideal& I);
    ~QuotientRingBase() override;

private:
    // NB: the order of construction; the destructor releases them in reverse, so the reducing
    // ideal goes first and the base ring last.
    const ring myBaseRingValue;
    const ideal myDefiningIdealValue;
    const ring myReprRingValue;
    const ideal myReducingIdealValue;
};

// A ring handle whose ring is a quotient ring.
class QuotientRing : public ring
{
public:
    // Holds the ring Q.  Precondition: Q is not null.
    explicit QuotientRing(const QuotientRingBase* Q) noexcept;
    // The same ring as a quotient ring.  ERR::NotQuotientRing (where "QuotientRing(ring)")
    // unless IsQuotientRing(R).
    QuotientRing(const ring& R);

    const QuotientRingBase* operator->() const noexcept
    {
        return static_cast<const QuotientRingBase*>(myRawPtr());
    }
};

// Whether R is a quotient ring.
bool IsQuotientRing(const ring& R);
// The base ring R, the defining ideal I, the representation ring R0 and the reducing ideal I0.
const ring& BaseRing(const QuotientRing& QR);
const ideal& DefiningIdeal(const QuotientRing& QR);
const ring& ReprRing(const QuotientRing& QR);
const ideal& ReducingIdeal(const QuotientRing& QR);
// The canonical map R -> R/I.  The ring's own map does not count as a holder of QR; a copy of
// the handle does, so a copy keeps QR alive.
const RingHom& QuotientingHom(const QuotientRing& QR);
// The map R/I -> codomain(phi) induced by phi.  ERR::BadInducingHom (where
// "InducedHom(QuotientRing,hom)") unless the domain of phi is BaseRing(QR); then
// ERR::BadInducingHomKer (same where) unless phi kills every generator of DefiningIdeal(QR).
RingHom InducedHom(const QuotientRing& QR, const RingHom& phi);
// A new element of the representation ring: the representative of r.
// ERR::NotElemQuotientRing (where "CanonicalRepr(r)") unless r lies in a quotient ring.
RingElem CanonicalRepr(ConstRefRingElem r);

// R/I in the representation that suits it: a small prime field (RingFp.h) for the integers
// modulo a prime up to 46337, one on doubles (RingFpDouble.h) modulo a larger prime up to
// 67108859, and a GeneralQuotientRingImpl otherwise.  Each call makes a different ring.
// ERR::IdealNotInRing (where "NewQuotientRing") unless I is an ideal of R; ERR::BadQuotRing
// (same where) when I is the whole ring.
ring NewQuotientRing(const ring& R, const ideal& I);
// The integers modulo n, as NewQuotientRing(RingZ(), ideal(n)).  ERR::BadQuotRing (where
// "NewZmod") for n = 0, 1 or -1.
ring NewZmod(const ZZ& n);
ring NewZmod(const MachineInteger& n);

// The canonical map R -> QR, applied by QR's myReduction; for the constructors of concrete
// quotient rings, which keep it.  Prints its details as " canonical quotient".  Precondition: QR
// is a quotient ring with base ring R.
RingHom NewQuotientingHom(const ring& R, const ring& QR);

// The quotient R/I for any ring R and ideal I, computing through R0 and I0: every operation
// that can leave the normal form reduces its result by I0's myReduceMod.  Prints as
// "QuotientRing(" R ", " I ")".  Over the integers its values print as non-negative or
// symmetric residues as the global manager's residue setting says at each call.
class GeneralQuotientRingImpl : public QuotientRingBase
{
public:
    // R/I.  Precondition: I is a proper ideal of R (the factory checks it).  Each call makes a
    // different ring.
    GeneralQuotientRingImpl(const ring& R, const ideal& I);
    ~GeneralQuotientRingImpl() override;

    using RingBase::myAssign;
    using RingBase::myNew;
    using RingBase::myOutput;

    // The characteristic: over the integers 0 for I0 = (0), else the tidy generator of I0;
    // otherwise 1 for I0 the whole ring, else ERR::NYI (where
    // "GeneralQuotientRingImpl::characteristic").
    void myCharacteristic(ZZ& C) const override;
    bool myIsCommutative() const override;
    bool myIsIntegralDomain() const override;
    bool myIsGCDDomain() const override;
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
    // lhs := a q with y*q = x, found by I0's myDivMod, or by R0's own division when I0 is
    // zero; 0 when there is none.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // False, lhs unchanged, when y is zero or divides x in no way.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // Whether I0 + (x) is the whole ring.
    bool myIsInvertible(ConstRawPtr x) const override;
    // ERR::NotGCDDomain (where "gcd(lhs, x, y) in a quotient ring") unless a GCD domain;
    // ERR::NYI (where "gcd in generic quotient ring which is not a field") unless a field.
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    void mySymbols(std::vector<symbol>& syms) const override;
    void myOutput(std::ostream& out, ConstRawPtr x) const override;
    bool myIsOutputAtom(ConstRawPtr x) const override;
    bool myIsOutputWithMinus(ConstRawPtr x) const override;
    void myOutputSelf(std::ostream& out) const override;
    void myOutputSelf(OpenMathOutput& OMOut) const override;
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr x) const override;
    bool myIsZero(ConstRawPtr x) const override;
    bool myIsOne(ConstRawPtr x) const override;
    bool myIsMinusOne(ConstRawPtr x) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr x) const override;
    bool myIsRational(QQ& q, ConstRawPtr x) const override;
    bool myIsDouble(double& d, ConstRawPtr x) const override;
    bool myIsEqual(ConstRawPtr x, ConstRawPtr y) const override;
    // The ideal of this ring generated by gens, kept as its preimage in R0: an ideal of R0
    // containing I0.  Its product with another ideal is provided only when it is zero: ERR::NYI
    // (where "GeneralQuotientRingImpl::IdealImpl::mul") otherwise.
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;
    void myPowerBigExp(RawPtr lhs, ConstRawPtr x, const ZZ& N) const override;

    RingElem myCanonicalRepr(ConstRawPtr x) const override;
    void myReduction(RawPtr lhs, ConstRawPtr x) const override;
    const RingHom& myQuotientingHom() const override;
    RingHom myNewInducedHom(const RingHom& phi) const override;

private:
    class InducedHomImpl;
    class IdealImpl;

    // x := x reduced modulo I0, in place.
    void myReduce(RawPtr x) const;
    // Whether y divides x, with t := a representative of such a quotient (not reduced).
    // Precondition: y is not zero.
    bool myDivideRepr(RingElem& t, ConstRawPtr x, ConstRawPtr y) const;

    RingHom myQuotientingHomValue;
};

} // namespace Zarta

#endif // ZARTA_QUOTIENTRING_H
