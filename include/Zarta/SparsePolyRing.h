// Sparse multivariate polynomial rings: the abstract ring SparsePolyRingBase that the three
// term representations implement, its handle, the term iterators, the ring constructors and the
// free functions on sparse polynomials (monomials, building term by term, weighted degrees,
// homogenization and the normal remainder).
#ifndef ZARTA_SPARSEPOLYRING_H
#define ZARTA_SPARSEPOLYRING_H

#include "Zarta/MachineInteger.h"
#include "Zarta/PPMonoid.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QQ.h"
#include "Zarta/RingHom.h"
#include "Zarta/ZZ.h"
#include "Zarta/degree.h"
#include "Zarta/ring.h"
#include "Zarta/symbol.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zarta {

class PolyIter;

// The implementation of a term iterator, owned by one PolyIter.  The coefficient and power
// product it yields are references into the polynomial, valid while it is neither changed nor
// destroyed.  No operation checks for the end: PolyIter does.
class SparsePolyIterBase
{
public:
    virtual ~SparsePolyIterBase() = default;
    virtual SparsePolyIterBase* myClone() const = 0;
    virtual bool IamEnded() const noexcept = 0;
    virtual void myForward() noexcept = 0;
    virtual ConstRefRingElem myCoeff() const = 0;
    virtual ConstRefPPMonoidElem myPP() const = 0;
    // The polynomial iterated and the current term of its representation.
    virtual const void* myPolyPtr() const noexcept = 0;
    virtual const void* myTermPtr() const noexcept = 0;

protected:
    SparsePolyIterBase() = default;
    SparsePolyIterBase(const SparsePolyIterBase&) = default;
    SparsePolyIterBase& operator=(const SparsePolyIterBase&) = default;
};

// The ring of polynomials in the indeterminates of a power-product monoid over a commutative
// coefficient ring K, stored as their terms c*t (c nonzero, no two power products alike) in
// strictly decreasing term order: the first term is the leading term, LC and LPP its
// coefficient and power product.  The concrete representations supply storage and the
// primitives below; the generic arithmetic, printing, contents, derivatives, degrees and
// homomorphisms are given here once for all of them.  Raw values are values of this ring, raw c
// values of K, raw pp values of the monoid.
class SparsePolyRingBase : public PolyRingBase
{
public:
    class HomImpl;
    class CoeffEmbeddingHomImpl;
    // The ideals of every sparse polynomial ring (SparsePolyIdeal.h).
    class IdealImpl;

    using RingBase::myOutput;

    // lhs = x*y accumulated in a geobucket over the shorter factor.
    void myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // Exact division by repeated leading-term division; false (lhs untouched) for y = 0 or when
    // y does not divide x.  ERR::NYI (where "SparsePolyRingBase::myDiv non commutative") over a
    // ring that is not commutative.
    bool myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // A nonzero constant whose coefficient is invertible.
    bool myIsInvertible(ConstRawPtr f) const override;
    // A gcd computed with Groebner bases (SparsePolyIdeal.h).
    void myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const override;
    // K's symbols, then the indeterminates' in index order.
    void mySymbols(std::vector<symbol>& syms) const override;
    bool myHasSymbol(const symbol& s) const override;
    // The indeterminate named s, else K's element named s.  ERR::BadIndetNames (where
    // "SparsePolyRingBase::mySymbolValue") when an indeterminate has s's head with another
    // number of indices.
    RingElem mySymbolValue(const symbol& s) const override;
    // Terms leading first: "x^2 -3*x +1", "(1/2)*x^2 +(-1/2)*x", "0" for zero.
    void myOutput(std::ostream& out, ConstRawPtr f) const override;
    bool myIsOutputAtom(ConstRawPtr f) const override;
    bool myIsOutputWithMinus(ConstRawPtr f) const override;
    // The application of zarta.DMPSummands to the number of terms and each coefficient and
    // power product.
    void myOutput(OpenMathOutput& OMOut, ConstRawPtr f) const override;
    bool myIsOne(ConstRawPtr f) const override;
    bool myIsMinusOne(ConstRawPtr f) const override;
    bool myIsInteger(ZZ& N, ConstRawPtr f) const override;
    bool myIsRational(QQ& q, ConstRawPtr f) const override;
    // A new SparsePolyRingBase::IdealImpl (SparsePolyIdeal.h).
    ideal myNewIdeal(const std::vector<RingElem>& gens) const override;
    RingHom myCompose(const RingHom& phi, const RingHom& theta) const override;
    // A monomial in one step; over a commutative ring a binomial by the binomial theorem, up to
    // eight terms as the sum of C(n,k) LT^k (f - LT)^(n-k), more by repeated squaring (n
    // successive products when not commutative).  lhs may be x.
    void myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const override;

    const symbol& myIndetSymbol(std::int32_t idx) const override;
    using PolyRingBase::myIndets;
    bool myIsConstant(ConstRawPtr f) const override;
    bool myIsIndet(std::int32_t& index, ConstRawPtr f) const override;
    bool myIsIndetPosPower(ConstRawPtr f) const override;
    // ERR::ZeroRingElem (where "myStdDeg(rawf)", "myMaxExponent(rawf, index)") for f = 0.
    std::int32_t myStdDeg(ConstRawPtr f) const override;
    std::int32_t myMaxExponent(ConstRawPtr f, std::int32_t var) const override;
    void myContent(RawPtr lhs, ConstRawPtr f) const override;
    void myCommonDenom(RawPtr lhs, ConstRawPtr f) const override;
    void myClearDenom(RawPtr lhs, ConstRawPtr f) const override;
    void myRemoveBigContent(RawPtr f) const override;
    bool myIsValid(ConstRawPtr f) const override;
    void myDeriv(RawPtr lhs, ConstRawPtr f, ConstRawPtr x) const override;
    RingHom myHomCtor(const ring& codomain, const RingHom& CoeffHom,
                      const std::vector<RingElem>& IndetImages) const override;

    // The power-product monoid and its grading dimension.
    virtual const PPMonoid& myPPM() const = 0;
    virtual std::int32_t myGradingDim() const;
    // A reference into f to its leading power product.  Precondition: f is not zero.
    virtual ConstRefPPMonoidElem myLPP(ConstRawPtr f) const = 0;
    // Every term of f multiplied by pp, in place.  ERR::ExpTooBig, f unchanged, when an
    // exponent would leave the representation's range.
    virtual void myMulByPP(RawPtr f, PPMonoidElemConstRawPtr pp) const = 0;
    // Every term has the weighted degree of the first (all, or the first n components).
    virtual bool myIsHomog(ConstRawPtr f) const;
    virtual bool myIsHomogPartial(ConstRawPtr f, std::int32_t n) const;
    // lhs = f homogenized by the indeterminate h (degree 1, grading dimension 1).
    virtual void myHomog(RawPtr lhs, ConstRawPtr f, ConstRawPtr h) const;
    // A new polynomial c*pp; zero when c is zero.
    virtual RingElem myMonomial(ConstRawPtr c, PPMonoidElemConstRawPtr pp) const = 0;
    virtual PolyIter myBeginIter(ConstRawPtr f) const = 0;
    virtual PolyIter myEndIter(ConstRawPtr f) const = 0;
    // Prepend (append) c*t, t larger (smaller) than every term of f, given by its exponents or
    // as a power product of the monoid; nothing for c = 0.  Exponents outside the
    // representation's range raise its error (ERR::BadConvert or ERR::ExpTooBig), f unchanged.
    virtual void myPushFront(RawPtr f, ConstRawPtr c,
                             const std::vector<std::int32_t>& expv) const = 0;
    virtual void myPushBack(RawPtr f, ConstRawPtr c,
                            const std::vector<std::int32_t>& expv) const = 0;
    virtual void myPushFront(RawPtr f, ConstRawPtr c, PPMonoidElemConstRawPtr pp) const = 0;
    virtual void myPushBack(RawPtr f, ConstRawPtr c, PPMonoidElemConstRawPtr pp) const = 0;
    // lhs = f^2, by two half squares and one product for more than four terms.
    virtual void mySquare(RawPtr lhs, ConstRawPtr f) const;
    // f, g nonzero with equal leading power products: LC(f) += LC(g), the leading term of g is
    // removed, and when the sum is zero the leading term of f too, and the answer is true.
    virtual bool myIsZeroAddLCs(RawPtr f, RawPtr g) const = 0;
    // Moves the leading term of g to the front of f (it must be larger than every term of f).
    virtual void myMoveLM(RawPtr f, RawPtr g) const = 0;
    virtual void myDeleteLM(RawPtr f) const = 0;
    // lhs = LM(f)/LM(g).  Precondition: the quotient exists.
    virtual void myDivLM(RawPtr lhs, ConstRawPtr f, ConstRawPtr g) const = 0;
    // Negative, 0 or positive as LPP(f) is below, equal to or above LPP(g).
    virtual int myCmpLPP(ConstRawPtr f, ConstRawPtr g) const = 0;
    // f += g; g becomes zero.
    virtual void myAddClear(RawPtr f, RawPtr g) const = 0;
    // Appends the terms of g, all smaller than those of f; g becomes zero.
    virtual void myAppendClear(RawPtr f, RawPtr g) const = 0;
    // f += LM(h)*g; with flag false the leading term of g is left out.  Nothing for h = 0.
    virtual void myAddMul(RawPtr f, ConstRawPtr h, ConstRawPtr g) const = 0;
    virtual void myAddMul(RawPtr f, ConstRawPtr h, ConstRawPtr g, bool flag) const = 0;
    // One reduction of the leading term of f by g (LPP(g) divides LPP(f)) over a field; over a
    // GCD domain, with f first multiplied by the factor returned in FScale.
    virtual void myReductionStep(RawPtr f, ConstRawPtr g) const = 0;
    virtual void myReductionStepGCD(RawPtr f, ConstRawPtr g, RefRingElem FScale) const = 0;

protected:
    SparsePolyRingBase() noexcept = default;
    ~SparsePolyRingBase() override = default;

    // What the printed form needs of K, decided once per call.
    bool myCoeffsPrintAsNumbers() const;
};

// An owning handle of one term iterator; terms come leading first.
class PolyIter
{
public:
    // Takes it, which no one else owns.  Precondition: not null.
    explicit PolyIter(SparsePolyIterBase* it) noexcept : myIter(it) {}
    PolyIter(const PolyIter& other) : myIter(other.myIter->myClone()) {}
    PolyIter(PolyIter&&) noexcept = default;
    PolyIter& operator=(const PolyIter& other);
    PolyIter& operator=(PolyIter&&) noexcept = default;
    ~PolyIter() = default;

    // Advances to the next term.  ERR::PolyIterEnded (where "++PolyIter") when ended.
    PolyIter& operator++();

    const SparsePolyIterBase* operator->() const noexcept { return myIter.get(); }

private:
    std::unique_ptr<SparsePolyIterBase> myIter;
};

bool IsEnded(const PolyIter& it);
// The current term's coefficient and power product, references into the polynomial.
// ERR::PolyIterEnded (where "coeff(PolyIter)", "PP(PolyIter)") when ended.
ConstRefRingElem coeff(const PolyIter& it);
ConstRefPPMonoidElem PP(const PolyIter& it);

// A ring handle whose ring is a sparse polynomial ring.
class SparsePolyRing : public PolyRing
{
public:
    // Holds the ring P.  Precondition: P is not null.
    explicit SparsePolyRing(const SparsePolyRingBase* P) noexcept;
    // The same ring as a sparse polynomial ring.  ERR::NotSparsePolyRing (where
    // "AsSparsePolyRing(ring)") unless IsSparsePolyRing(R).
    SparsePolyRing(const ring& R);

    const SparsePolyRingBase* operator->() const noexcept
    {
        return static_cast<const SparsePolyRingBase*>(myRawPtr());
    }
};

bool IsSparsePolyRing(const ring& R);
// ERR::NotSparsePolyRing (where "AsSparsePolyRing(ring)") unless IsSparsePolyRing(R).
SparsePolyRing AsSparsePolyRing(const ring& R);
const PPMonoid& PPM(const SparsePolyRing& P);
std::int32_t GradingDim(const SparsePolyRing& P);

// Whether K's symbols and IndetNames, sorted, have no symbol twice and no head with two numbers
// of indices: the name check of every sparse ring constructor.
bool AreGoodIndetNames(const ring& K, const std::vector<symbol>& IndetNames);

// A reference into f to its leading power product.  ERR::NotElemSparsePolyRing, then
// ERR::ZeroRingElem for 0, both with where "LPP(f)".
ConstRefPPMonoidElem LPP(ConstRefRingElem f);
// The iterator at the leading term (ended at once for 0) and past the last term.
// ERR::NotElemSparsePolyRing (where "BeginIter(f)", "EndIter(f)").
PolyIter BeginIter(ConstRefRingElem f);
PolyIter EndIter(ConstRefRingElem f);

// Sparse polynomial rings with ring-element coefficients over the commutative ring K, on the
// monoid PPM, or on a new exponent-vector monoid (NewPPMonoidEv) with the indeterminates
// x[0] .. x[n-1] or IndetNames under degree-reverse-lex or the ordering given.  The checks of
// NewPolyRing_DMP (RingDistrMPolyClean.h) and of the monoid and ordering factories.
SparsePolyRing NewPolyRing(const ring& K, const PPMonoid& PPM);
SparsePolyRing NewPolyRing(const ring& K, const MachineInteger& NumIndets);
SparsePolyRing NewPolyRing(const ring& K, const MachineInteger& NumIndets,
                           const PPOrderingCtor& OrdCtor);
SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames);
SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                           const PPOrderingCtor& OrdCtor);
SparsePolyRing NewPolyRing(const ring& K, const std::vector<symbol>& IndetNames,
                           const PPOrdering& ord);

// The polynomial c*pp of P; zero for c = 0.  With where "monomial(P,c,pp)": ERR::MixedCoeffRings
// unless c lies in CoeffRing(P), ERR::MixedPPMs unless pp lies in PPM(P).  The exponent forms
// build PPMonoidElem(PPM(P), expv) (ERR::BadArraySize for a wrong length); the scalar forms
// build the coefficient in CoeffRing(P) (a rational may fail to embed).
RingElem monomial(const SparsePolyRing& P, ConstRefRingElem c, const ConstRefPPMonoidElem& pp);
RingElem monomial(const SparsePolyRing& P, ConstRefRingElem c,
                  const std::vector<std::int32_t>& expv);
RingElem monomial(const SparsePolyRing& P, const MachineInteger& n, const ConstRefPPMonoidElem& pp);
RingElem monomial(const SparsePolyRing& P, const MachineInteger& n,
                  const std::vector<std::int32_t>& expv);
RingElem monomial(const SparsePolyRing& P, const ZZ& N, const ConstRefPPMonoidElem& pp);
RingElem monomial(const SparsePolyRing& P, const ZZ& N, const std::vector<std::int32_t>& expv);
RingElem monomial(const SparsePolyRing& P, const QQ& q, const ConstRefPPMonoidElem& pp);
RingElem monomial(const SparsePolyRing& P, const QQ& q, const std::vector<std::int32_t>& expv);

// f := c*t + f (PushFront, t above every term of f) or f + c*t (PushBack, t below every term,
// not tested); f unchanged for c = 0; returns f.  With where "PushFront(f, c, pp)", "PushFront(f,
// c, expv)", "PushBack(f, c, pp)", "PushBack(f, c, expv)", in order: ERR::NotElemSparsePolyRing;
// ERR::MixedCoeffRings unless c lies in the coefficient ring; ERR::MixedPPMs unless pp lies in
// the monoid, ERR::BadArraySize unless expv has NumIndets entries; for PushFront ERR::PPOrder
// when f is nonzero and t <= LPP(f).  Then the range errors of the exponents.
RefRingElem PushFront(RefRingElem f, ConstRefRingElem c, const ConstRefPPMonoidElem& pp);
RefRingElem PushFront(RefRingElem f, ConstRefRingElem c, const std::vector<std::int32_t>& expv);
RefRingElem PushBack(RefRingElem f, ConstRefRingElem c, const ConstRefPPMonoidElem& pp);
RefRingElem PushBack(RefRingElem f, ConstRefRingElem c, const std::vector<std::int32_t>& expv);

// Whether some element of L divides pp.
bool IsDivisible(const ConstRefPPMonoidElem& pp, const std::vector<PPMonoidElem>& L);

// The weighted degree of LPP(f).  ERR::NotElemSparsePolyRing, then ERR::ZeroRingElem for 0,
// both with where "wdeg(f)".
degree wdeg(ConstRefRingElem f);
// CmpWDeg (CmpWDegPartial) of the two leading power products.  With where "CmpWDeg(f1,f2)"
// ("CmpWDegPartial(f1,f2,i)"): ERR::MixedRings, ERR::NotElemSparsePolyRing, ERR::ZeroRingElem.
int CmpWDeg(ConstRefRingElem f1, ConstRefRingElem f2);
int CmpWDegPartial(ConstRefRingElem f1, ConstRefRingElem f2, const MachineInteger& i);
// Whether every term has the weighted degree of the first (on the first n components); true
// for 0.  ERR::NotElemSparsePolyRing (where "IsHomog(f)", "IsHomogPartial(f,n)").
bool IsHomog(ConstRefRingElem f);
bool IsHomogPartial(ConstRefRingElem f, const MachineInteger& n);
// f homogenized by the indeterminate h; 0 for f = 0.  With where "homog(ConstRefRingElem,
// ConstRefRingElem)", in order: ERR::MixedRings; ERR::NotSparsePolyRing (where
// "AsSparsePolyRing(ring)"); the free-text errors "GrDim must be 1", "second arg must be an
// indeterminate", "degree of hom.indet must be 1".
RingElem homog(ConstRefRingElem f, ConstRefRingElem h);

// The normal remainder of f by L (polynomials of f's ring over a field): every term is reduced
// by the first element of L whose leading power product divides it.  ERR::ZeroRingElem (where
// "LPP(f)") for a zero element of L that the search reaches.
RingElem NR(ConstRefRingElem f, const std::vector<RingElem>& L);

} // namespace Zarta

#endif // ZARTA_SPARSEPOLYRING_H
