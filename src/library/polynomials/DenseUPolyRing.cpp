// The generic part of dense univariate polynomial rings: the bodies of the ring and polynomial
// ring operations over the representation operations, division with remainder, gcds and
// extended gcds, homomorphisms and the coefficient embedding.
#include "Zarta/DenseUPolyRing.h"

#include "Zarta/FractionField.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingTwinFloat.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include "polynomials/DenseUPolyImpls.h"

#include <ostream>

namespace Zarta {

namespace {

// Polynomial operations are expressed through a few representation calls, chiefly myDegPlus1,
// myCoeff, myResize, myAssignNonZeroCoeff and myAddMulLM, where a degree plus one of 0 means the
// zero polynomial. Products, quotients and gcds are built in fresh elements and swapped into place
// at the end, so an output may also be an operand. Division cancels leading terms one by one, and
// the gcds rest on it, passing through the fraction field when the coefficients are not a field.
// Homomorphisms walk through the coefficients and add up the images in the codomain.
const DenseUPolyRingBase* AsDensePtr(const ring& R) noexcept
{
    return dynamic_cast<const DenseUPolyRingBase*>(R.myRawPtr());
}

// Whether K's elements print as plain numbers, and whether K is a residue ring of the integers.
bool IsIntegerResidueRing(const ring& K)
{
    // The quotient ring test comes first, so that the base ring is only asked of a quotient ring.
    return IsQuotientRing(K) && IsZZ(BaseRing(QuotientRing(K)));
}

bool PrintsPlainNumbers(const ring& K)
{
    // myOutput writes these coefficients without parentheses.
    return IsZZ(K) || IsQQ(K) || IsRingTwinFloat(K) || IsIntegerResidueRing(K);
}

// q := the quotient of r by g and r := the remainder, by exact divisions of leading
// coefficients.  When one does not divide: with raising, the coefficient ring's error; without,
// false with q and r in an unspecified state.
bool QuoRemStep(const DenseUPolyRingBase& P, RawPtr q, RawPtr r, ConstRawPtr g, bool raising)
{
    const ring& K = P.myCoeffRing();
    // Cleared first, so the early returns leave quotient 0 and r as remainder; q must therefore
    // not be the same element as r.
    P.myAssignZero(q);
    if (P.myIsZero(r))
        return true;
    // myStdDeg raises an error for zero, so a zero r has to return before this point, and a zero g
    // is reported here.
    const std::int32_t degG = P.myStdDeg(g);
    if (P.myStdDeg(r) < degG)
        return true;
    // The first step has the largest shift, so this size holds the later ones too; shifts that are
    // skipped keep coefficient 0.
    P.myResize(q, P.myStdDeg(r) - degG + 1);
    RingElem c(K);
    RingElem minusC(K);
    // Each pass cancels the leading term of r, so its degree falls. For r = x^2 + 3x + 5 and g = x
    // + 1 the first pass takes c = 1, d = 1 and leaves 2x + 5, the second c = 2, d = 0 and leaves
    // 3, with q = x + 2.
    while (!P.myIsZero(r) && P.myStdDeg(r) >= degG) {
        const std::int32_t d = P.myStdDeg(r) - degG;
        if (raising)
            c = P.myLC(r) / P.myLC(g);
        else if (!K->myIsDivisible(raw(c), raw(P.myLC(r)), raw(P.myLC(g))))
            return false;
        // myAddMulLM adds, so the multiple of g to be subtracted goes in with the coefficient
        // negated.
        K->myNegate(raw(minusC), raw(c));
        // c is not zero, as c times the leading coefficient of g is that of r.
        P.myAssignNonZeroCoeff(q, raw(c), d);
        P.myAddMulLM(r, raw(minusC), d, g);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Handles and monomials

DenseUPolyRing::DenseUPolyRing(const DenseUPolyRingBase* P) noexcept : PolyRing(P) {}

// Throws ERR::NotDenseUPolyRing when R is a ring of another kind.
DenseUPolyRing::DenseUPolyRing(const ring& R) : PolyRing(AsDenseUPolyRing(R)) {}

bool IsDenseUPolyRing(const ring& R)
{
    return AsDensePtr(R) != nullptr;
}

DenseUPolyRing AsDenseUPolyRing(const ring& R)
{
    const DenseUPolyRingBase* P = AsDensePtr(R);
    if (P == nullptr)
        ZARTA_THROW(ERR::NotDenseUPolyRing, "AsDenseUPolyRing(ring)");
    return DenseUPolyRing(P);
}

RingElem monomial(const DenseUPolyRing& P, ConstRefRingElem c, const MachineInteger& d)
{
    if (owner(c) != CoeffRing(P))
        ZARTA_THROW(ERR::MixedCoeffRings, "monomial(P,c,d)");
    // An exponent too large for a signed word gives the same error as a negative one.
    if (IsNegative(d) || !IsSignedWord(d))
        ZARTA_THROW(ERR::NegExp, "monomial(P,c,d)");
    // myMonomial stores its coefficient as a nonzero one, so zero must not reach it.
    if (IsZero(c))
        return RingElem(P);
    return P->myMonomial(raw(c), AsSignedWord(d));
}

RingElem monomial(const DenseUPolyRing& P, const MachineInteger& n, const MachineInteger& d)
{
    // The integer may become zero in the coefficient ring, as 5 does modulo 5; the result is then
    // the zero polynomial.
    return monomial(P, RingElem(CoeffRing(P), n), d);
}

RingElem monomial(const DenseUPolyRing& P, const ZZ& N, const MachineInteger& d)
{
    return monomial(P, RingElem(CoeffRing(P), N), d);
}

// Precondition: c is not zero and d is not negative.
RingElem DenseUPolyRingBase::myMonomial(ConstRawPtr c, std::int32_t d) const
{
    RingElem ans(ring(this));
    myResize(raw(ans), d + 1);
    myAssignNonZeroCoeff(raw(ans), c, d);
    return ans;
}

bool AreGoodIndetNames(const ring& R, const symbol& x)
{
    // A head keeps one number of indices throughout a ring: beside x[1], the name x[2] is good,
    // but x and x[1,2] are not.
    for (const symbol& s : symbols(R))
        if (s == x || (head(s) == head(x) && NumIndices(s) != NumIndices(x)))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

void DenseUPolyRingBase::myMul(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    // The schoolbook product: every nonzero coefficient of x adds a multiple of y shifted by i.
    // Since acc is separate, lhs may be x or y.
    RingElem acc(ring(this));
    const std::int32_t D = myDegPlus1(x);
    for (std::int32_t i = 0; i < D; ++i) {
        const ConstRefRingElem c = myCoeff(x, i);
        if (!IsZero(c))
            myAddMulLM(raw(acc), raw(c), i, y);
    }
    mySwap(lhs, raw(acc));
}

bool DenseUPolyRingBase::myIsDivisible(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    if (myIsZero(y))
        return false;
    const ring P(this);
    RingElem r(P);
    myAssign(raw(r), x);
    RingElem q(P);
    // NB: a leading coefficient that does not divide answers false and leaves lhs alone.
    if (!QuoRemStep(*this, raw(q), raw(r), y, false))
        return false;
    // lhs takes the quotient even when a remainder makes the answer false: x^2 + 1 by x leaves x
    // there.
    mySwap(lhs, raw(q));
    return myIsZero(raw(r));
}

bool DenseUPolyRingBase::myIsInvertible(ConstRawPtr f) const
{
    return myDegPlus1(f) == 1 && myCoeffRing()->myIsInvertible(raw(myCoeff(f, 0)));
}

void DenseUPolyRingBase::myPowerSmallExp(RawPtr lhs, ConstRawPtr x, std::int32_t n) const
{
    std::int32_t index;
    // A power of the indeterminate itself is a single term and is written directly, without any
    // multiplication.
    if (myIsIndet(index, x)) {
        myIndetPower(lhs, 0, n);
        return;
    }
    myBinaryPower(lhs, x, n);
}

void RemInPlace(RefRingElem f, ConstRefRingElem g)
{
    const DenseUPolyRing P = AsDenseUPolyRing(owner(f));
    // When both are the same element, g would change while f is reduced, so the division goes on
    // with a copy of g.
    if (raw(g).myRawPtr() == raw(f).myRawPtr()) {
        const RingElem copy(g);
        RemInPlace(f, copy);
        return;
    }
    RingElem c(CoeffRing(P));
    // For f = x^2 + 1 and g = x - 1 the steps leave x + 1 and then 2. f is changed in place, so an
    // error in a later division leaves it partly reduced.
    while (!IsZero(f) && StdDeg(f) >= StdDeg(g)) {
        const std::int32_t d = StdDeg(f) - StdDeg(g);
        c = (-LC(f)) / LC(g);
        P->myAddMulLM(raw(f), raw(c), d, raw(g));
    }
}

void QuoRem(RefRingElem q, RefRingElem r, ConstRefRingElem g)
{
    const DenseUPolyRing P = AsDenseUPolyRing(owner(r));
    // Called only for its error on a zero g, before any copying starts.
    if (!IsZero(r))
        (void)StdDeg(g);
    RingElem Q(P);
    // Working on copies lets q, r and g overlap, and q and r change only after the whole division
    // has succeeded.
    RingElem R(r);
    RingElem G(g);
    (void)QuoRemStep(*P.operator->(), raw(Q), raw(R), raw(G), true);
    swap(q, Q);
    swap(r, R);
}

void ExtEuclid(RefRingElem s, RefRingElem t, RefRingElem f, RefRingElem g)
{
    const ring& P = owner(g);
    // For the starting values F and G of f and g, the loop keeps f = s*F + t*G and g = u*F + v*G.
    // All four arguments are overwritten, so they must be distinct elements.
    s = 1;
    t = 0;
    RingElem u(P);
    RingElem v(P, 1);
    RingElem q(P);
    // For F = x^2 and G = x - 1 the first quotient is x + 1 with remainder 1; the loop ends with f
    // = 1, s = 1 and t = -x - 1. The gcd is left as it comes out, not made monic.
    while (!IsZero(g)) {
        CheckForInterrupt("ExtEuclid");
        QuoRem(q, f, g);
        s -= u * q;
        t -= v * q;
        swap(f, g);
        swap(s, u);
        swap(t, v);
    }
}

void DenseUPolyRingBase::myGcd(RawPtr lhs, ConstRawPtr x, ConstRawPtr y) const
{
    const DenseUPolyRing P(this);
    RingElem a(P);
    myAssign(raw(a), x);
    // A unit is replaced by 1, so coprime inputs give 1 and not some other constant.
    if (myIsInvertible(raw(a)))
        a = 1;
    // The gcd with zero is the other argument; two zeros give zero. This needs no division and
    // holds over every coefficient ring.
    if (myIsZero(y)) {
        mySwap(lhs, raw(a));
        return;
    }
    RingElem b(P);
    myAssign(raw(b), y);
    if (myIsInvertible(raw(b)))
        b = 1;
    if (myIsZero(x)) {
        mySwap(lhs, raw(b));
        return;
    }
    const ring& R = myCoeffRing();
    if (IsField(R)) {
        // NB: Euclid's steps over the rationals grow their coefficients for seconds: the
        // interrupt request is polled between them.
        RemInPlace(a, b);
        // At each test b is nonzero and has the same common divisors with a as the inputs had;
        // once a is zero, b is the gcd. It is not made monic: over the rationals 2x and 4x give
        // 4x.
        while (!IsZero(a)) {
            CheckForInterrupt("gcd");
            swap(a, b);
            RemInPlace(a, b);
        }
        if (myIsInvertible(raw(b)))
            b = 1;
        mySwap(lhs, raw(b));
        return;
    }
    if (!IsGCDDomain(R))
        ZARTA_THROW(ERR::NYI, "DenseUPolyRingBase::myGcd");
    // Through the fraction field.  NB: the helper ring takes this ring's own name for its
    // indeterminate, which the symbols of R (and so of its fraction field) cannot clash with.
    const FractionField K = NewFractionField(R);
    const DenseUPolyRing PK = NewPolyRing_DUP(K, myIndetSymbol());
    // Coefficients go through the fraction field into PK, and the indeterminate goes to that of
    // PK.
    const RingHom psi = PolyRingHom(P, PK, CoeffEmbeddingHom(PK)(EmbeddingHom(K)), {indet(PK, 0)});
    RingElem g = gcd(psi(a), psi(b));
    // The gcd over the fraction field is known only up to a constant factor; clearing denominators
    // lets the loop below carry the numerators alone back into this ring.
    g = ClearDenom(g);
    RingElem h(P);
    for (std::int32_t n = StdDeg(g); n >= 0; --n) {
        const ConstRefRingElem c = PK->myCoeff(raw(g), n);
        if (!IsZero(c))
            h += monomial(P, num(c), n);
    }
    // Dividing out the content removes the arbitrary factor, and the common content of a and b is
    // then put back. Over the integers 4x + 4 and 6x^2 - 6 lead to x + 1, and with gcd(4, 6) = 2
    // to 2x + 2, up to sign.
    const RingElem ch = content(h);
    (void)myDivByCoeff(raw(h), raw(ch));
    const RingElem common = gcd(content(a), content(b));
    myMulByCoeff(raw(h), raw(common));
    mySwap(lhs, raw(h));
}

void DenseUPolyRingBase::myExgcd(RawPtr lhs, RawPtr xcofac, RawPtr ycofac, ConstRawPtr x,
                                 ConstRawPtr y) const
{
    const ring P(this);
    RingElem f(P);
    RingElem g(P);
    RingElem s(P);
    RingElem t(P);
    // With a zero argument the other one is the gcd with cofactor 1, so only two nonzero arguments
    // need a coefficient field.
    if (myIsZero(y)) {
        myAssign(raw(f), x);
        s = 1;
    } else if (myIsZero(x)) {
        myAssign(raw(f), y);
        t = 1;
    } else {
        if (!IsField(myCoeffRing()))
            ZARTA_THROW(ERR::NYI,
                        "DenseUPolyRingBase::myGcd(RawPtr, ConstRawPtr, ConstRawPtr) const");
        // ExtEuclid overwrites its operands, hence the copies. Unlike in myGcd, a constant gcd is
        // not turned into 1, as the cofactors would no longer match it.
        myAssign(raw(f), x);
        myAssign(raw(g), y);
        ExtEuclid(s, t, f, g);
    }
    mySwap(lhs, raw(f));
    mySwap(xcofac, raw(s));
    mySwap(ycofac, raw(t));
}

// ---------------------------------------------------------------------------------------------
// Symbols and printing

void DenseUPolyRingBase::mySymbols(std::vector<symbol>& syms) const
{
    myCoeffRing()->mySymbols(syms);
    syms.push_back(myIndetSymbol());
}

RingElem DenseUPolyRingBase::mySymbolValue(const symbol& s) const
{
    // A symbol that is not the indeterminate is looked up in the coefficient ring, and its value
    // is embedded as a constant.
    if (s == myIndetSymbol())
        return myIndets()[0];
    return myCoeffEmbeddingHom()(myCoeffRing()->mySymbolValue(s));
}

void DenseUPolyRingBase::myOutput(std::ostream& out, ConstRawPtr f) const
{
    if (myIsZero(f)) {
        out << "0";
        return;
    }
    const ring& K = myCoeffRing();
    const bool plain = PrintsPlainNumbers(K);
    const bool residues = IsIntegerResidueRing(K);
    bool first = true;
    // A plain coefficient that prints with a minus brings its own sign and needs only a space, as
    // in x^2 -3*x +1; others get a plus, except before the first term.
    const auto separator = [&](ConstRefRingElem c) {
        if (first)
            return;
        if (plain && K->myIsOutputWithMinus(raw(c)))
            out << " ";
        else
            out << " +";
    };
    for (std::int32_t n = myDegPlus1(f) - 1; n >= 1; --n) {
        const ConstRefRingElem c = myCoeff(f, n);
        if (IsZero(c))
            continue;
        separator(c);
        // Among plain coefficients 1 is dropped and -1 shrinks to its sign, but a residue ring
        // writes -1 out as a residue. Parenthesized coefficients are written even when they are 1.
        if (!plain)
            out << "(" << c << ")*";
        else if (IsMinusOne(c) && !residues)
            out << "-";
        else if (!IsOne(c))
            out << c << "*";
        out << myIndetSymbol();
        if (n > 1)
            out << "^" << n;
        first = false;
    }
    // The constant term stands apart from the loop because its coefficient must be printed even
    // when it is 1.
    const ConstRefRingElem c0 = myCoeff(f, 0);
    if (!IsZero(c0)) {
        separator(c0);
        if (plain)
            out << c0;
        else
            out << "(" << c0 << ")";
    }
}

bool DenseUPolyRingBase::myIsOutputAtom(ConstRawPtr f) const
{
    // The zero polynomial prints as the atom "0".
    if (myIsZero(f))
        return true;
    if (!myIsConstant(f))
        return false;
    const ring& K = myCoeffRing();
    // Over the integers and the rationals a constant may print with a sign or as a fraction, so
    // the coefficient itself is asked.
    if (!IsZZ(K) && !IsQQ(K))
        return true;
    return K->myIsOutputAtom(raw(myLC(f)));
}

void DenseUPolyRingBase::myOutput(OpenMathOutput& OMOut, ConstRawPtr f) const
{
    OMOut->mySendApplyStart();
    OMOut << OpenMathSymbol("zarta", "DUPCoeffs");
    const std::int32_t d = myStdDeg(f);
    OMOut << MachineInteger(d);
    // The coefficients follow the degree from the constant term upwards, zeros included, d + 1 in
    // all.
    for (std::int32_t i = 0; i <= d; ++i)
        OMOut << myCoeff(f, i);
    OMOut->mySendApplyEnd();
}

// ---------------------------------------------------------------------------------------------
// Tests and queries

bool DenseUPolyRingBase::myIsZero(ConstRawPtr f) const
{
    return myDegPlus1(f) == 0;
}

bool DenseUPolyRingBase::myIsOne(ConstRawPtr f) const
{
    return myDegPlus1(f) == 1 && IsOne(myCoeff(f, 0));
}

bool DenseUPolyRingBase::myIsMinusOne(ConstRawPtr f) const
{
    return myDegPlus1(f) == 1 && IsMinusOne(myCoeff(f, 0));
}

bool DenseUPolyRingBase::myIsInteger(ZZ& N, ConstRawPtr f) const
{
    // The zero polynomial has degree plus one 0 and thus no coefficient to pass on, so its value
    // is set here.
    if (myIsZero(f)) {
        N = 0;
        return true;
    }
    if (myDegPlus1(f) > 1)
        return false;
    return IsInteger(N, myCoeff(f, 0));
}

bool DenseUPolyRingBase::myIsRational(QQ& q, ConstRawPtr f) const
{
    if (myIsZero(f)) {
        q = 0;
        return true;
    }
    if (myDegPlus1(f) > 1)
        return false;
    return IsRational(q, myCoeff(f, 0));
}

bool DenseUPolyRingBase::myIsEqual(ConstRawPtr f, ConstRawPtr g) const
{
    const std::int32_t D = myDegPlus1(f);
    // Only coefficients up to the degree are compared; the sizes of the two representations may
    // differ.
    if (D != myDegPlus1(g))
        return false;
    for (std::int32_t i = 0; i < D; ++i)
        if (myCoeff(f, i) != myCoeff(g, i))
            return false;
    return true;
}

std::int32_t DenseUPolyRingBase::myNumIndets() const
{
    return 1;
}

const symbol& DenseUPolyRingBase::myIndetSymbol(std::int32_t idx) const
{
    if (idx != 0)
        ZARTA_THROW(ERR::BadIndetIndex, "DenseUPolyRingBase::myIndetSymbol(idx)");
    return myIndetSymbol();
}

void DenseUPolyRingBase::myIndetPower(RawPtr lhs, std::int32_t /*var*/, std::int32_t exp) const
{
    // An exponent of 0 gives the polynomial 1. With one indeterminate the index plays no part.
    RingElem ans(ring(this));
    myResize(raw(ans), exp + 1);
    myAssignNonZeroCoeff(raw(ans), raw(one(myCoeffRing())), exp);
    mySwap(lhs, raw(ans));
}

std::int32_t DenseUPolyRingBase::myNumTerms(ConstRawPtr f) const
{
    std::int32_t n = 0;
    const std::int32_t D = myDegPlus1(f);
    for (std::int32_t i = 0; i < D; ++i)
        if (!IsZero(myCoeff(f, i)))
            ++n;
    return n;
}

bool DenseUPolyRingBase::myIsConstant(ConstRawPtr f) const
{
    return myDegPlus1(f) < 2;
}

bool DenseUPolyRingBase::myIsIndet(std::int32_t& index, ConstRawPtr f) const
{
    // The size is tested first, so both coefficients exist when they are read; index is written
    // only on success.
    if (myDegPlus1(f) != 2 || !IsOne(myCoeff(f, 1)) || !IsZero(myCoeff(f, 0)))
        return false;
    index = 0;
    return true;
}

bool DenseUPolyRingBase::myIsIndetPosPower(ConstRawPtr f) const
{
    // NB: as the coefficients are read, zero and the constant one answer true as well.
    return myIsZero(f) || (myIsMonomial(f) && IsOne(myLC(f)));
}

bool DenseUPolyRingBase::myIsMonomial(ConstRawPtr f) const
{
    const std::int32_t D = myDegPlus1(f);
    // Zero counts as a monomial. Otherwise the leading coefficient is nonzero, so a second nonzero
    // one below it settles the answer.
    if (D == 0)
        return true;
    for (std::int32_t i = 0; i + 1 < D; ++i)
        if (!IsZero(myCoeff(f, i)))
            return false;
    return true;
}

std::int32_t DenseUPolyRingBase::myStdDeg(ConstRawPtr f) const
{
    // Zero has no degree, so callers must test for it before they ask.
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "myStdDeg(rawf)");
    return myDegPlus1(f) - 1;
}

std::int32_t DenseUPolyRingBase::myMaxExponent(ConstRawPtr f, std::int32_t var) const
{
    if (var != 0)
        ZARTA_THROW(ERR::BadIndetIndex, "myMaxExponent(rawf, index)");
    return myStdDeg(f);
}

ConstRefRingElem DenseUPolyRingBase::myLC(ConstRawPtr f) const
{
    if (myIsZero(f))
        ZARTA_THROW(ERR::ZeroRingElem, "DenseUPolyRingBase::myLC(rawf)");
    return myCoeff(f, myDegPlus1(f) - 1);
}

void DenseUPolyRingBase::myContent(RawPtr lhs, ConstRawPtr f) const
{
    const ring& K = myCoeffRing();
    RingElem acc(K);
    const std::int32_t D = myDegPlus1(f);
    // The gcd starts from zero, so the zero polynomial has content 0; the loop stops as soon as
    // the gcd is 1, which further coefficients cannot change.
    for (std::int32_t i = 0; i < D && !IsOne(acc); ++i) {
        const ConstRefRingElem c = myCoeff(f, i);
        if (!IsZero(c))
            K->myGcd(raw(acc), raw(acc), raw(c));
    }
    K->mySwap(lhs, raw(acc));
}

void DenseUPolyRingBase::myRemoveBigContent(RawPtr f) const
{
    // The content of zero is zero, which must not become a divisor.
    if (myIsZero(f))
        return;
    RingElem c(myCoeffRing());
    myContent(raw(c), f);
    (void)myDivByCoeff(f, raw(c));
}

void DenseUPolyRingBase::myCommonDenom(RawPtr lhs, ConstRawPtr f) const
{
    const FractionField K(myCoeffRing());
    const ring& B = BaseRing(K);
    RingElem acc(one(B));
    const std::int32_t D = myDegPlus1(f);
    for (std::int32_t i = 0; i < D; ++i) {
        const ConstRefRingElem c = myCoeff(f, i);
        if (IsZero(c))
            continue;
        const RingElem d = den(c);
        // The least common multiple so far: denominators 4 and 6 take acc from 1 to 4 and then to
        // 4 * (6 / 2) = 12. Dividing before multiplying keeps the intermediate values small.
        acc = acc * (d / gcd(d, acc));
    }
    B->mySwap(lhs, raw(acc));
}

void DenseUPolyRingBase::myClearDenom(RawPtr lhs, ConstRawPtr f) const
{
    const FractionField K(myCoeffRing());
    RingElem d(BaseRing(K));
    myCommonDenom(raw(d), f);
    // The common denominator multiplies f as a constant polynomial: (1/4)x + 1/6 times 12 becomes
    // 3x + 2.
    const RingElem c = myCoeffEmbeddingHom()(EmbeddingHom(K)(d));
    myMul(lhs, raw(c), f);
}

bool DenseUPolyRingBase::myIsValid(ConstRawPtr f) const
{
    // The representation's invariant: room for all coefficients up to the degree, zeros in the
    // slots above it, and a nonzero leading coefficient, on which the degree and myLC rely.
    const std::int32_t D = myDegPlus1(f);
    const std::int32_t S = mySize(f);
    if (S < D)
        return false;
    for (std::int32_t i = D; i < S; ++i)
        if (!IsZero(myCoeff(f, i)))
            return false;
    return D == 0 || !IsZero(myCoeff(f, D - 1));
}

// ---------------------------------------------------------------------------------------------
// Ideals and homomorphisms

ideal DenseUPolyRingBase::myNewIdeal(const std::vector<RingElem>& gens) const
{
    return ideal(new IdealImpl(DenseUPolyRing(this), gens));
}

RingHom DenseUPolyRingBase::myHomCtor(const ring& codomain, const RingHom& CoeffHom,
                                      const std::vector<RingElem>& IndetImages) const
{
    // IndetImages must not be empty; its first element is the image of the indeterminate.
    return RingHom(new HomImpl(DenseUPolyRing(this), codomain, CoeffHom, IndetImages[0]));
}

RingHom DenseUPolyRingBase::myCompose(const RingHom& phi, const RingHom& theta) const
{
    // A homomorphism is fixed by its values on the coefficients and on the indeterminate, so
    // mapping these through theta and then phi gives the composition as a single map.
    const RingHom coeffHom = phi(theta(myCoeffEmbeddingHom()));
    return myHomCtor(codomain(phi), coeffHom, {phi(theta(myIndets()[0]))});
}

DenseUPolyRingBase::HomImpl::HomImpl(const DenseUPolyRing& P, const ring& codomain,
                                     const RingHom& CoeffHom, ConstRefRingElem IndetImage)
    : RingHomBase(P, codomain), myCoeffHom(CoeffHom), myIndetImage(IndetImage)
{}

namespace {

// The image of arg (of the dense ring P) in codomain under the homomorphism with CoeffHom on
// the coefficients and IndetImage as image of the indeterminate: term by term, each term with
// its own power of the image, whatever the codomain.
RingElem ApplyUPolyHom(const DenseUPolyRing& P, const ring& codomain, const RingHom& CoeffHom,
                       ConstRefRingElem IndetImage, ConstRawPtr arg)
{
    RingElem acc(codomain);
    const std::int32_t D = P->myDegPlus1(arg);
    for (std::int32_t i = 0; i < D; ++i) {
        RingElem c = CoeffHom(P->myCoeff(arg, i));
        // A coefficient may vanish in the codomain, as 5 does modulo 5; skipping it also saves the
        // power.
        if (IsZero(c))
            continue;
        if (i > 0)
            c *= power(IndetImage, i);
        acc += c;
    }
    return acc;
}

} // namespace

void DenseUPolyRingBase::HomImpl::myApply(RawPtr image, ConstRawPtr arg) const
{
    RingElem acc =
        ApplyUPolyHom(AsDenseUPolyRing(myDomain()), myCodomain(), myCoeffHom, myIndetImage, arg);
    // The image is swapped in only when complete, so an error on the way leaves it as it was.
    myCodomain()->mySwap(image, raw(acc));
}

void DenseUPolyRingBase::HomImpl::myOutputSelfDetails(std::ostream& out) const
{
    const DenseUPolyRing P = AsDenseUPolyRing(myDomain());
    out << " sending (" << P->myIndets()[0] << " |--> " << myIndetImage << ")";
}

DenseUPolyRingBase::CoeffEmbeddingHomImpl::CoeffEmbeddingHomImpl(const ring& K, const ring& P)
    : RingHomEmbeddingBase(K, P)
{}

void DenseUPolyRingBase::CoeffEmbeddingHomImpl::myApply(RawPtr image, ConstRawPtr arg) const
{
    const DenseUPolyRingBase& P = *AsDensePtr(myCodomain());
    RingElem acc(myCodomain());
    // myMonomial needs a nonzero coefficient, so zero keeps the fresh zero polynomial.
    if (!myDomain()->myIsZero(arg))
        acc = P.myMonomial(arg, 0);
    P.mySwap(image, raw(acc));
}

} // namespace Zarta
