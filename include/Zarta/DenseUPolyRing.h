// Dense univariate polynomial rings: the abstract ring DenseUPolyRingBase over twelve
// representation operations, its handle, monomials, division with remainder, gcds and extended
// gcds, the ideals over a coefficient field, homomorphisms, and the factory NewPolyRing_DUP of
// the one concrete ring.
#ifndef ZARTA_DENSEUPOLYRING_H
#define ZARTA_DENSEUPOLYRING_H

#include "Zarta/MachineInteger.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingHom.h"
#include "Zarta/ZZ.h"
#include "Zarta/ideal.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Zarta {

// Polynomials in one indeterminate x over a commutative coefficient ring, stored as dense
// coefficient vectors.  A value has a size S (the length of its vector, entry i the coefficient
// of x^i) and D, the degree plus one: D = 0 exactly for zero, otherwise entry D-1 is nonzero;
// S >= D and the entries from D on are zero.  The concrete ring supplies storage and the
// representation operations below; every other operation is given here once.
class DenseUPolyRingBase : public PolyRingBase
{
public:
    class IdealImpl;
    class HomImpl;
    class CoeffEmbeddingHomImpl;

    using PolyRingBase::myIndets;
    using PolyRingBase::myIndetSymbol;
    using RingBase::myOutput;

    // The name of x.
    virtual const symbol& myIndetSymbol() const = 0;
    // S and D of f.
    virtual std::int32_t mySize(ConstRawPtr f) const = 0;
    virtual std::int32_t myDegPlus1(ConstRawPtr f) const = 0;
    // A reference to the coefficient of x^d.  Precondition: 0 <= d < S.
    virtual ConstRefRingElem myCoeff(ConstRawPtr f, std::int32_t d) const = 0;
    // f = f + c*x^d*g; c may be zero.  g must not be f.
    virtual void myAddMulLM(RawPtr f, ConstRawPtr c, std::int32_t d, ConstRawPtr g) const = 0;
    // f = x^n*f and f = (1 - x^n)*f (zero for n = 0).
    virtual void myMulByXExp(RawPtr f, std::uint32_t n) const = 0;
    virtual void myMulBy1MinusXExp(RawPtr f, std::uint32_t n) const = 0;
    // A new element c*x^d (c nonzero).
    virtual RingElem myMonomial(ConstRawPtr c, std::int32_t d) const;
    // Coefficient d becomes zero (D recomputed); nothing for d >= D.
    virtual void myAssignZeroCoeff(RawPtr f, std::int32_t d) const = 0;
    // Coefficient d becomes a copy of the nonzero c; D = d + 1 when d >= D.  Requires d < S.
    virtual void myAssignNonZeroCoeff(RawPtr f, ConstRawPtr c, std::int32_t d) const = 0;
    // Makes S >= n with new entries zero; never shrinks.
    virtual void myResize(RawPtr f, std::int32_t n) const = 0;
    // Lowers D past zero leading entries.
    virtual void myResetDeg(RawPtr f) const = 0;

    // lhs = x*y, schoolbook.
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // lhs = the quotient of x by y; whether the remainder is zero.  False (never an error) for
    // y = 0 and when a leading coefficient does not divide.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    bool myIsInvertible(ConstRawPtr f) const override;
    // Euclid over a field; over a GCD domain through the fraction field and contents; ERR::NYI
    // (where "DenseUPolyRingBase::myGcd") otherwise.  A constant gcd is 1; gcd(f, 0) is f.
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // lhs = the last nonzero remainder of Euclid, with xcofac*x + ycofac*y = lhs; not
    // normalised.  ERR::NYI (where "DenseUPolyRingBase::myGcd(RawPtr, ConstRawPtr,
    // ConstRawPtr) const") over a coefficient ring that is no field, unless x or y is zero.
    void myExgcd(RawPtr lhs, RawPtr xcofac, RawPtr ycofac, ConstRawPtr x,
                 ConstRawPtr y) const override;
    void mySymbols(std::vector<symbol>& syms) const override;
    RingElem mySymbolValue(const symbol& s) const override;
    // Highest degree first: "x^2 -2*x +1"; over a ring whose elements are not plain numbers
    // every coefficient in brackets: "(1)*x^2 +(1)".
    void myOutput(std::ostream& out, ConstRawPtr f) const override;
    bool myIsOutputAtom(ConstRawPtr f) const override;
    // The application of zarta.DUPCoeffs to the degree and the coefficients from degree 0 up.
    // ERR::ZeroRingElem (where "myStdDeg(rawf)") for zero.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr f) const override;
    bool myIsZero(ConstRawPtr f) const override;
    bool myIsOne(ConstRawPtr f) const override;
    bool myIsMinusOne(ConstRawPtr f) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr f) const override;
    bool myIsRational(QQ& q, ConstRawPtr f) const override;
    bool myIsEqual(ConstRawPtr f, ConstRawPtr g) const override;
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    std::int32_t myNumIndets() const override;
    // ERR::BadIndetIndex (where "DenseUPolyRingBase::myIndetSymbol(idx)") unless idx = 0.
    const symbol& myIndetSymbol(std::int32_t idx) const override;
    void myIndetPower(RawPtr lhs, std::int32_t var, std::int32_t exp) const override;
    std::int32_t myNumTerms(ConstRawPtr f) const override;
    bool myIsConstant(ConstRawPtr f) const override;
    bool myIsIndet(std::int32_t& index, ConstRawPtr f) const override;
    // As for sparse rings: false for 0 and for constants.
    bool myIsIndetPosPower(ConstRawPtr f) const override;
    // Exactly one term: false for 0.
    bool myIsMonomial(ConstRawPtr f) const override;
    std::int32_t myStdDeg(ConstRawPtr f) const override;
    // ERR::BadIndetIndex (where "myMaxExponent(rawf, index)") unless var = 0.
    std::int32_t myMaxExponent(ConstRawPtr f, std::int32_t var) const override;
    // ERR::ZeroRingElem (where "DenseUPolyRingBase::myLC(rawf)") for zero.
    ConstRefRingElem myLC(ConstRawPtr f) const override;
    void myContent(RawPtr lhs, ConstRawPtr f) const override;
    void myCommonDenom(RawPtr lhs, ConstRawPtr f) const override;
    void myClearDenom(RawPtr lhs, ConstRawPtr f) const override;
    void myRemoveBigContent(RawPtr f) const override;
    bool myIsValid(ConstRawPtr f) const override;
    RingHom myHomCtor(const ring& codomain, const RingHom& CoeffHom,
                      const std::vector<RingElem>& IndetImages) const override;

protected:
    DenseUPolyRingBase() noexcept = default;
    ~DenseUPolyRingBase() override = default;
};

// A ring handle whose ring is a dense univariate polynomial ring.
class DenseUPolyRing : public PolyRing
{
public:
    explicit DenseUPolyRing(const DenseUPolyRingBase* P) noexcept;
    // ERR::NotDenseUPolyRing (where "AsDenseUPolyRing(ring)") unless IsDenseUPolyRing(R).
    DenseUPolyRing(const ring& R);

    const DenseUPolyRingBase* operator->() const noexcept
    {
        return static_cast<const DenseUPolyRingBase*>(myRawPtr());
    }
};

bool IsDenseUPolyRing(const ring& R);
// ERR::NotDenseUPolyRing (where "AsDenseUPolyRing(ring)") unless IsDenseUPolyRing(R).
DenseUPolyRing AsDenseUPolyRing(const ring& R);

// c*x^d in P; zero for c = 0.  ERR::MixedCoeffRings (where "monomial(P,c,d)") unless c lies in
// the coefficient ring.  Precondition: d >= 0.
RingElem monomial(const DenseUPolyRing& P, ConstRefRingElem c, const MachineInteger& d);
RingElem monomial(const DenseUPolyRing& P, const MachineInteger& n, const MachineInteger& d);
RingElem monomial(const DenseUPolyRing& P, const ZZ& N, const MachineInteger& d);

// f := f modulo g (g nonzero), by exact divisions of leading coefficients in the coefficient
// ring (ERR::BadQuot, where "RingElem / RingElem", when one does not divide).  ERR::ZeroRingElem
// (where "StdDeg(f)") for g = 0 and f nonzero.
void RemInPlace(RefRingElem f, ConstRefRingElem g);
// q := the quotient of r by g, r := the remainder; the errors of RemInPlace.
void QuoRem(RefRingElem q, RefRingElem r, ConstRefRingElem g);
// Extended Euclid over a field: f becomes the last nonzero remainder of old f and g, g becomes
// zero, and s*(old f) + t*(old g) = f.
void ExtEuclid(RefRingElem s, RefRingElem t, RefRingElem f, RefRingElem g);

// Whether R's symbols leave the name x free: none equals x or has its head with another number
// of indices.
bool AreGoodIndetNames(const ring& R, const symbol& x);

// A new dense ring over the commutative ring R in the indeterminate x (default "x"), each new
// value reserving MinCapacity coefficients (default 10).  Prints as "RingDenseUPolyClean(" R
// ")".  With where "NewPolyRing_DUP(R, x) pseudo ctor": ERR::NotCommutative, then
// ERR::BadIndetNames unless AreGoodIndetNames(R, x).
DenseUPolyRing NewPolyRing_DUP(const ring& R, const symbol& x, std::int32_t MinCapacity);
DenseUPolyRing NewPolyRing_DUP(const ring& R, const symbol& x);
DenseUPolyRing NewPolyRing_DUP(const ring& R);

} // namespace Zarta

#endif // ZARTA_DENSEUPOLYRING_H
