// The abstract polynomial ring PolyRingBase, its handle PolyRing, and the free functions that
// every polynomial ring (sparse multivariate or dense univariate) answers: indeterminates,
// leading coefficients, degrees, contents, denominators, derivatives and homomorphisms.
#ifndef ZARTA_POLYRING_H
#define ZARTA_POLYRING_H

#include "Zarta/MachineInteger.h"
#include "Zarta/RingHom.h"
#include "Zarta/ZZ.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {

// A ring of polynomials over a commutative coefficient ring.  Whether a ring is a polynomial
// ring is decided by the dynamic type of its implementation.  The concrete families (sparse and
// dense) keep the coefficient ring, the indeterminates and every other datum; this class only
// states the operations and gives the bodies that hold for every polynomial ring.  Raw values
// are values of this ring unless said otherwise; results are built fresh and swapped into lhs.
class PolyRingBase : public RingBase
{
public:
    // The coefficient ring's characteristic; true; the coefficient ring's answers; false.
    void myCharacteristic(ZZ& C) const override;
    bool myIsCommutative() const override;
    bool myIsIntegralDomain() const override;
    bool myIsGCDDomain() const override;
    bool myIsField() const override;
    // lhs = x/y by myIsDivisible.  ERR::DivByZero (where "PolyRingBase::myDiv") for y = 0; the
    // free-text error "Inexact division" (same where) when y does not divide x.
    void myDiv(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // Whether f is irreducible, by factorization over the integers or the rationals.
    // ERR::ZeroRingElem for 0 and ERR::InvertibleRingElem for a unit (where
    // "RingBase::myIsIrred(rawx)"); ERR::NYI (where "IsIrredPoly(f)") over other coefficient
    // rings, which the factorizer does not handle; the factorizer's own errors pass through.
    bool myIsIrred(ConstRawPtr f) const override;

    virtual std::int32_t myNumIndets() const = 0;
    virtual const ring& myCoeffRing() const = 0;
    // The indeterminates in index order, as elements of this ring.  NB: a ring of many
    // indeterminates may make them only when asked (n polynomials of n exponents each).
    virtual const std::vector<RingElem>& myIndets() const = 0;
    // The ring's own x_idx (0 <= idx < myNumIndets()); by default element idx of myIndets().
    virtual const RingElem& myIndet(std::int32_t idx) const;
    // The name of indeterminate idx (0 <= idx < myNumIndets()).
    virtual const symbol& myIndetSymbol(std::int32_t idx) const = 0;
    // Copies of the indeterminates whose name has exactly this head, in index order.
    virtual std::vector<RingElem> myIndets(const std::string& head) const;
    // lhs = x_var^exp (exp >= 0).
    virtual void myIndetPower(RawPtr lhs, std::int32_t var, std::int32_t exp) const = 0;
    virtual std::int32_t myNumTerms(ConstRawPtr f) const = 0;
    // f is zero or a nonzero constant.
    virtual bool myIsConstant(ConstRawPtr f) const = 0;
    // f is an indeterminate; then index is its index.
    virtual bool myIsIndet(std::int32_t& index, ConstRawPtr f) const = 0;
    // f is x^e for one indeterminate x and e > 0 (coefficient one).
    virtual bool myIsIndetPosPower(ConstRawPtr f) const = 0;
    // f has exactly one term.
    virtual bool myIsMonomial(ConstRawPtr f) const = 0;
    // The largest sum of exponents of a term.  ERR::ZeroRingElem for f = 0.
    virtual std::int32_t myStdDeg(ConstRawPtr f) const = 0;
    // The largest exponent of x_var in f.  ERR::ZeroRingElem for f = 0.
    virtual std::int32_t myMaxExponent(ConstRawPtr f, std::int32_t var) const = 0;
    // A reference into f to its leading coefficient.  Precondition: f is not zero (the dense
    // rings raise ERR::ZeroRingElem).
    virtual ConstRefRingElem myLC(ConstRawPtr f) const = 0;
    // lhs (a value of the coefficient ring) = the gcd of the coefficients of f.
    virtual void myContent(RawPtr lhs, ConstRawPtr f) const = 0;
    // lhs (a value of the base ring of the coefficient fraction field) = the least common
    // denominator of the coefficients of f.
    virtual void myCommonDenom(RawPtr lhs, ConstRawPtr f) const = 0;
    // lhs = f times its common denominator.
    virtual void myClearDenom(RawPtr lhs, ConstRawPtr f) const = 0;
    // Divides f in place by its content.
    virtual void myRemoveBigContent(RawPtr f) const = 0;
    // Whether f satisfies the invariants of the representation.
    virtual bool myIsValid(ConstRawPtr f) const = 0;
    // f = c*f in place; c is a nonzero value of the coefficient ring.
    virtual void myMulByCoeff(RawPtr f, ConstRawPtr c) const = 0;
    // Divides every coefficient of f by the coefficient c in place; false when a division is not
    // exact (what f holds then is stated by the family).
    virtual bool myDivByCoeff(RawPtr f, ConstRawPtr c) const = 0;
    // lhs = the derivative of f by the power product of the single term x.
    virtual void myDeriv(RawPtr lhs, ConstRawPtr f, ConstRawPtr x) const = 0;
    // A new homomorphism from this ring into codomain given by CoeffHom on coefficients and the
    // images of the indeterminates; no checks (PolyRingHom checks).
    virtual RingHom myHomCtor(const ring& codomain, const RingHom& CoeffHom,
                              const std::vector<RingElem>& IndetImages) const = 0;
    // The embedding of the coefficient ring, which the ring keeps.
    virtual const RingHom& myCoeffEmbeddingHom() const = 0;

    // lhs = f / LC(f).  ERR::ZeroRingElem for f = 0 and the free-text error "Inexact division"
    // when LC(f) does not divide a coefficient, both with where "PolyRingBase::myMonic"; lhs is
    // unchanged then.
    void myMonic(RawPtr lhs, ConstRawPtr f) const;

protected:
    PolyRingBase() noexcept = default;
    ~PolyRingBase() override = default;
};

// A ring handle whose ring is a polynomial ring.
class PolyRing : public ring
{
public:
    // Holds the ring P.  Precondition: P is not null.
    explicit PolyRing(const PolyRingBase* P) noexcept;
    // The same ring as a polynomial ring.  ERR::NotPolyRing (where "AsPolyRing(ring)") unless
    // IsPolyRing(R).
    PolyRing(const ring& R);

    const PolyRingBase* operator->() const noexcept
    {
        return static_cast<const PolyRingBase*>(myRawPtr());
    }
};

// Whether R is a polynomial ring.
bool IsPolyRing(const ring& R);
// R as a polynomial ring.  ERR::NotPolyRing (where "AsPolyRing(ring)") unless IsPolyRing(R).
PolyRing AsPolyRing(const ring& R);

std::int32_t NumIndets(const PolyRing& P);
const ring& CoeffRing(const PolyRing& P);
const std::vector<RingElem>& indets(const PolyRing& P);
// The ring's own indeterminate x_var.  ERR::BadIndetIndex (where "indet(R, var)") unless
// 0 <= var < NumIndets(P).
const RingElem& indet(const PolyRing& P, const MachineInteger& var);
// x_var^exp.  ERR::BadIndetIndex, then ERR::NegExp for exp < 0, both with where
// "IndetPower(P, var, exp)".
RingElem IndetPower(const PolyRing& P, const MachineInteger& var, const MachineInteger& exp);
// ERR::BadIndetIndex with where unless 0 <= var < NumIndets(P).
void CheckIndetIndex(const PolyRing& P, const MachineInteger& var, const char* where);
// The embedding of the coefficient ring into P.
const RingHom& CoeffEmbeddingHom(const PolyRing& P);

// In every function below on an element f, ERR::NotElemPolyRing (where the function's own text,
// given in quotes) is raised first when f does not lie in a polynomial ring.

// "IsIndet(f)", "IsIndet(index,f)": whether f is an indeterminate (index set when it is).
bool IsIndet(ConstRefRingElem f);
bool IsIndet(std::int32_t& index, ConstRefRingElem f);
// "IsIndetPosPower(f)", "IsConstant(f)", "IsMonomial(f)", "NumTerms(f)".
bool IsIndetPosPower(ConstRefRingElem f);
bool IsConstant(ConstRefRingElem f);
bool IsMonomial(ConstRefRingElem f);
std::int32_t NumTerms(ConstRefRingElem f);
// A reference into f to its leading coefficient.  ERR::ZeroRingElem (where "LC(f)") for 0.
ConstRefRingElem LC(ConstRefRingElem f);
// The standard degree.  ERR::ZeroRingElem (where "StdDeg(f)") for 0.
std::int32_t StdDeg(ConstRefRingElem f);
// The largest exponent of x_var.  ERR::BadIndetIndex, then ERR::LogZero for f = 0, both with
// where "MaxExponent(f,var)".
std::int32_t MaxExponent(ConstRefRingElem f, const MachineInteger& var);
// The derivative of f by the power product of the single term x (deriv(f, x^2*y) is the third
// mixed derivative).  ERR::NotPolyRing (where "AsPolyRing(ring)") unless f lies in a polynomial
// ring P; ERR::MixedRings (where "deriv(f, x)") unless x lies in P; the free-text error
// "Nonsensical derivative" (same where) unless x has exactly one term.
RingElem deriv(ConstRefRingElem f, ConstRefRingElem x);
// deriv(f, indet(P, var)); ERR::BadIndetIndex (where "deriv(f, x)") for a bad index.
RingElem deriv(ConstRefRingElem f, const MachineInteger& var);
// The gcd of the coefficients, in the coefficient ring K: 0 for f = 0, 1 over a field.
// ERR::NotElemGCDDomain (where "content(f)") unless K is a GCD domain.
RingElem content(ConstRefRingElem f);
// f / LC(f).  ERR::NotPolyRing (where "AsPolyRing(ring)"); then the errors of myMonic.
RingElem monic(ConstRefRingElem f);
// The least common denominator of the coefficients, in the base ring B of the coefficient
// field K: 1 for f = 0.  ERR::NotElemGCDDomain (where "CoeffRing inside CommonDenom(f)") unless
// K is a fraction field; ERR::NotGCDDomain (where "BaseRing of CoeffRing inside
// CommonDenom(f)") unless B is a GCD domain.
RingElem CommonDenom(ConstRefRingElem f);
// f times CommonDenom(f); 0 for f = 0.  The errors of CommonDenom with "ClearDenom(f)", "CoeffRing
// inside ClearDenom(f)" and "BaseRing of CoeffRing inside ClearDenom(f)".
RingElem ClearDenom(ConstRefRingElem f);

// Homomorphisms out of a polynomial ring Rx, given by a map of the coefficients and the images
// of the indeterminates (copied into the homomorphism).  All errors carry the builder's where
// text.
// Rx -> Ry over CanonicalHom(CoeffRing(Rx), Ry).  ERR::BadPolyRingHomImages (where
// "PolyAlgebraHom(Rx,Ry,IndetImages)") unless there are NumIndets(Rx) images, all in Ry; then
// ERR::CanonicalHomFail when there is no canonical map.
RingHom PolyAlgebraHom(const PolyRing& Rx, const ring& Ry,
                       const std::vector<RingElem>& IndetImages);
// Rx -> S over CoeffHom.  With where "PolyRingHom(Rx,S,CoeffHom,IndetImages)", in order:
// ERR::MixedCoeffRings unless the domain of CoeffHom is CoeffRing(Rx); ERR::BadCodomain unless
// its codomain is S; ERR::BadPolyRingHomImages unless there are NumIndets(Rx) images in S.
RingHom PolyRingHom(const PolyRing& Rx, const ring& S, const RingHom& CoeffHom,
                    const std::vector<RingElem>& IndetImages);
// The evaluation of Rx at a point of its coefficient ring.  ERR::BadPolyRingHomImages (where
// "EvalHom(Rx,IndetImages)") unless there are NumIndets(Rx) images in CoeffRing(Rx).
RingHom EvalHom(const PolyRing& Rx, const std::vector<RingElem>& IndetImages);

} // namespace Zarta

#endif // ZARTA_POLYRING_H
