// Tests of dense univariate polynomial rings: the representation and its invariants, the
// predicates, printing, products and shifts, division with remainder, gcds and extended gcds,
// ideals over a field, homomorphisms and the coefficient embedding.
#include "Zarta/DenseUPolyRing.h"

#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/error.h"
#include "Zarta/ideal.h"

#include "InterruptTesting.h"
#include "LibraryTesting.h"
#include "PolyTesting.h"
#include "RecordingOpenMath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Every test gets a fresh GlobalManager with one dense ring over the integers and one over the
// rationals. By convention a capital X marks integer coefficients and a small x rational ones, so
// a test's letter tells whether division by a nonzero coefficient can fail.
class DenseUPoly : public testing::Test
{
protected:
    DenseUPoly()
        : manager(std::make_unique<GlobalManager>()), Zx(NewPolyRing_DUP(RingZ())),
          Qx(NewPolyRing_DUP(RingQ())), X(indet(Zx, 0)), x(indet(Qx, 0))
    {}

    // Size and degree plus one of f.
    static std::string Shape(ConstRefRingElem f)
    {
        // The size belongs to the representation and only the ring can report it, so the owner of
        // f is turned back into a DenseUPolyRing to reach those members.
        const DenseUPolyRing P(owner(f));
        return "D=" + std::to_string(P->myDegPlus1(raw(f))) +
               " S=" + std::to_string(P->mySize(raw(f)));
    }

    // Must stay the first member: the rings need the global rings to exist, and as members are
    // destroyed in reverse order, the elements and rings go before the manager.
    std::unique_ptr<GlobalManager> manager;
    const DenseUPolyRing Zx;
    const DenseUPolyRing Qx;
    const RingElem X; // of Zx
    const RingElem x; // of Qx
};

TEST_F(DenseUPoly, AnswersThePredicatesByItsCoefficients)
{
    const RingElem zero(Zx);
    const RingElem one(Zx, 1);
    // Each row states all the predicates for one polynomial, so that an edge case of one cannot
    // slip by unnoticed in another; 2*X, for instance, is a monomial but neither an indeterminate
    // nor a power of one.
    const struct
    {
        RingElem f;
        bool isZero, isConstant, isMonomial, isIndetPosPower, isIndet;
        int numTerms;
    } cases[] = {
        // Zero has no coefficient that is not zero, the constant one only a coefficient one:
        // both count as monomials and as powers of the indeterminate (the zeroth, for one).
        {zero, true, true, true, true, false, 0},
        {one, false, true, true, true, false, 1},
        {RingElem(Zx, 2), false, true, true, false, false, 1},
        {X, false, false, true, true, true, 1},
        {2 * X, false, false, true, false, false, 1},
        {power(X, 3), false, false, true, true, false, 1},
        {X + 1, false, false, false, false, false, 2},
        {power(X, 5) - X, false, false, false, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.f));
        EXPECT_EQ(IsZero(c.f), c.isZero);
        EXPECT_EQ(IsConstant(c.f), c.isConstant);
        EXPECT_EQ(IsMonomial(c.f), c.isMonomial);
        EXPECT_EQ(IsIndetPosPower(c.f), c.isIndetPosPower);
        EXPECT_EQ(IsIndet(c.f), c.isIndet);
        EXPECT_EQ(NumTerms(c.f), c.numTerms);
        EXPECT_TRUE(Zx->myIsValid(raw(c.f)));
    }
    // Starts at -1, which is no valid index, so that the 0 expected below must have been written
    // by the call.
    std::int32_t index = -1;
    EXPECT_TRUE(IsIndet(index, X));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(IsOne(one));
    EXPECT_TRUE(IsMinusOne(-one));
    // Zero has no degree and no leading coefficient. The function and the ring's member each make
    // their own check, which the different contexts in the errors tell apart.
    ExpectError([&] { (void)StdDeg(zero); }, ERR::ZeroRingElem, "StdDeg(f)");
    ExpectError([&] { (void)Zx->myStdDeg(raw(zero)); }, ERR::ZeroRingElem, "myStdDeg(rawf)");
    ExpectError([&] { (void)Zx->myLC(raw(zero)); }, ERR::ZeroRingElem,
                "DenseUPolyRingBase::myLC(rawf)");
    // OpenMath output asks for the degree, hence the error of myStdDeg here, although plain
    // printing of zero gives "0".
    ExpectError([&] { (void)OpenMathText(zero); }, ERR::ZeroRingElem, "myStdDeg(rawf)");
    // The ring has one indeterminate, so 0 is the only good index and 1 the first bad one.
    ExpectError([&] { (void)Zx->myIndetSymbol(1); }, ERR::BadIndetIndex,
                "DenseUPolyRingBase::myIndetSymbol(idx)");
    ExpectError([&] { (void)Zx->myMaxExponent(raw(X), 1); }, ERR::BadIndetIndex,
                "myMaxExponent(rawf, index)");
    EXPECT_EQ(MaxExponent(power(X, 4) + 1, 0), 4);
    ExpectError([&] { (void)deriv(X * X, X); }, ERR::NYI, "RingDenseUPolyCleanImpl");
    ZZ N;
    EXPECT_TRUE(IsInteger(N, RingElem(Zx, 7)));
    EXPECT_EQ(N, 7);
    EXPECT_FALSE(IsInteger(N, X));
    EXPECT_TRUE(IsInvertible(RingElem(Qx, 3)));
    EXPECT_FALSE(IsInvertible(RingElem(Zx, 3)));
}

TEST_F(DenseUPoly, PrintsHighestDegreeFirst)
{
    // Symmetric residues modulo 7 run from -3 to 3, so the coefficient 6 prints as -1. The table
    // expects "-1*x" for 6*t, while over the integers -X prints as "-x".
    const DenseUPolyRing F7 = NewPolyRing_DUP(NewRingFp(7, ResidueSetting::SymmetricResidues));
    const RingElem t = indet(F7, 0);
    const SparsePolyRing A = NewPolyRing(RingQ(), SymbolList("a"));
    const DenseUPolyRing Ax = NewPolyRing_DUP(A);
    // The variable is called y here, but it prints as x, the name a ring gets when none is given;
    // that is allowed as the coefficients only use the symbol a.
    const RingElem y = indet(Ax, 0);
    const RingElem half(Qx, Q(1, 2));
    const struct
    {
        RingElem f;
        std::string printed;
    } cases[] = {
        {RingElem(Zx), "0"},
        {power(1 - X, 2), "x^2 -2*x +1"},
        {-power(X, 3) + 5, "-x^3 +5"},
        {-X, "-x"},
        {RingElem(Zx, -3), "-3"},
        {half * x * x - 1, "1/2*x^2 -1"},
        {6 * t, "-1*x"},
        {3 * t * t + 6, "3*x^2 -1"},
        {y * y + 1, "(1)*x^2 +(1)"},
        {CoeffEmbeddingHom(Ax)(indet(A, 0) - 1) * y, "(a -1)*x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.f), c.printed);
    EXPECT_EQ(Text(Zx), "RingDenseUPolyClean(ZZ)");
    EXPECT_EQ(Text(X), "x");
    // Unlike the printed form, the OpenMath form lists coefficients from the constant term up: for
    // 2*X + 1 first the degree 1, then the coefficients 1 and 2.
    EXPECT_EQ(OpenMathText(2 * X + 1),
              "( zarta.RingElem ( setname1.RingDenseUPolyCleanImpl setname1.Z ) ( zarta.DUPCoeffs "
              "1 ( zarta.RingElem setname1.Z 1 ) ( zarta.RingElem setname1.Z 2 ) ) )");
}

TEST_F(DenseUPoly, KeepsSizesAndDegreesAsStated)
{
    EXPECT_EQ(Shape(X), "D=2 S=2");
    // The sum cancels its leading term: X^2 + X has degree plus one 3, and adding -X^2 must bring
    // it down to 2. The size may stay above the degree plus one, and equality with X must not
    // depend on it.
    const RingElem f = (X * X + X) + (-(X * X));
    EXPECT_EQ(f, X);
    EXPECT_EQ(Shape(f), "D=2 S=4");
    EXPECT_EQ(Shape(RingElem(Zx, 7)), "D=1 S=1");
    // Clearing the coefficient of X^3 must lower the degree past X^2, whose coefficient is zero
    // already, down to X: degree plus one goes from 4 to 2. Only that part of the shape is
    // compared; the size is left open.
    RingElem g = power(X, 3) + X;
    Zx->myAssignZeroCoeff(raw(g), 3);
    EXPECT_EQ(Shape(g).substr(0, 3), "D=2");
    EXPECT_EQ(g, X);
    // Result and both factors are the same element, so the product must not overwrite coefficients
    // it still has to read.
    RingElem h = X;
    Zx->myMul(raw(h), raw(h), raw(h));
    EXPECT_EQ(h, X * X);
    EXPECT_TRUE(IsZero(RingElem(Zx, 0)));
    // A zero coefficient must give the true zero, not a polynomial of degree 5 whose leading
    // coefficient is zero.
    EXPECT_TRUE(IsZero(monomial(Zx, 0, 5)));
    EXPECT_EQ(monomial(Zx, 3, 2), 3 * X * X);
    // The coefficient must belong to the coefficient ring itself: the 1 of RingQ() is refused
    // although it is an integer.
    ExpectError([&] { (void)monomial(Zx, RingElem(RingQ(), 1), 2); }, ERR::MixedCoeffRings,
                "monomial(P,c,d)");
    RingElem s = X + 2;
    Zx->myMulByXExp(raw(s), 3);
    EXPECT_EQ(s, power(X, 4) + 2 * power(X, 3));
}

TEST_F(DenseUPoly, MultipliesByOneMinusPowersOfX)
{
    // Each round multiplies f in place by 1 - x, so after k rounds it holds the k-th power;
    // starting from 1 also tests the growth from a constant.
    RingElem f(Zx, 1);
    for (int k = 1; k <= 6; ++k) {
        Zx->myMulBy1MinusXExp(raw(f), 1);
        EXPECT_EQ(f, power(1 - X, k));
    }
    RingElem g = X + 3;
    // The exponent goes with x inside the factor, which here is 1 - x^2 and not (1 - x)^2.
    Zx->myMulBy1MinusXExp(raw(g), 2);
    EXPECT_EQ(g, (1 - X * X) * (X + 3));
    RingElem zero(Zx);
    Zx->myMulBy1MinusXExp(raw(zero), 3);
    EXPECT_TRUE(IsZero(zero));
    // (1 - x^0) f = 0, stored as a valid zero.
    RingElem h = X + 3;
    Zx->myMulBy1MinusXExp(raw(h), 0);
    EXPECT_TRUE(IsZero(h));
    EXPECT_TRUE(Zx->myIsValid(raw(h)));
    EXPECT_EQ(Text(h), "0");
}

TEST_F(DenseUPoly, DividesByCoefficientsOnlyWhenExact)
{
    // The 2 of the leading term is divisible by 2 but the constant 3 is not. A failed division
    // must leave f whole, with no coefficient already divided.
    RingElem f = 2 * X + 3;
    EXPECT_FALSE(Zx->myDivByCoeff(raw(f), raw(RingElem(RingZ(), 2))));
    EXPECT_EQ(f, 2 * X + 3);
    f = 2 * X + 4;
    EXPECT_TRUE(Zx->myDivByCoeff(raw(f), raw(RingElem(RingZ(), 2))));
    EXPECT_EQ(f, X + 2);
    EXPECT_EQ(content(6 * X + 9), RingElem(RingZ(), 3));
    // Over the rationals 2*x + 1 can be divided by its leading coefficient; over the integers 1 is
    // not divisible by 2, so the same request fails.
    EXPECT_EQ(monic(2 * x + 1), x + RingElem(Qx, Q(1, 2)));
    ExpectMessage([&] { (void)monic(2 * X + 1); }, "Inexact division", "PolyRingBase::myMonic");
    // The denominators 2 and 3 have the least common multiple 6, and 6*(x/2 + 1/3) is 3*x + 2.
    EXPECT_EQ(ClearDenom(RingElem(Qx, Q(1, 2)) * x + RingElem(Qx, Q(1, 3))), 3 * x + 2);
    // The common denominator is an element of the integers, not of the rational coefficient ring.
    EXPECT_EQ(CommonDenom(RingElem(Qx, Q(1, 6)) * x), RingElem(RingZ(), 6));
    // Over ZZ/(6) products of zero divisors lower the degree.
    const DenseUPolyRing Z6 = NewPolyRing_DUP(NewZmod(6));
    // The product (2*t + 1)*(3*t + 1) is 6*t^2 + 5*t + 1, and 6 is zero here, which leaves degree
    // 1. The degree of a product is therefore not the sum of the degrees, and vanished leading
    // terms must be removed for the result to stay valid.
    const RingElem t = indet(Z6, 0);
    EXPECT_EQ((2 * t + 1) * (3 * t + 1), 5 * t + 1);
    EXPECT_TRUE(IsZero(2 * (3 * t)));
    EXPECT_TRUE(Z6->myIsValid(raw(2 * (3 * t + 3))));
}

TEST_F(DenseUPoly, DividesWithRemainder)
{
    RingElem q(Qx);
    EXPECT_TRUE(Qx->myIsDivisible(raw(q), raw(x * x - 1), raw(x - 1)));
    EXPECT_EQ(q, x + 1);
    // Dividing x^2 + 1 by x - 1 leaves the remainder 2, so the answer is false and q keeps the
    // quotient of the call before.
    EXPECT_FALSE(Qx->myIsDivisible(raw(q), raw(x * x + 1), raw(x - 1)));
    EXPECT_EQ(q, x + 1);
    EXPECT_EQ((x * x - 1) / (x - 1), x + 1);
    ExpectError([&] { (void)(X / (2 * X)); }, ERR::BadQuot, "RingElem / RingElem");
    ExpectError([&] { (void)(X / RingElem(Zx)); }, ERR::DivByZero, "RingElem / RingElem");
    // Over the integers a leading coefficient that does not divide answers false and leaves
    // lhs as it was.
    RingElem lhs = X + 7;
    EXPECT_FALSE(Zx->myIsDivisible(raw(lhs), raw(X), raw(2 * X)));
    EXPECT_EQ(lhs, X + 7);
    EXPECT_TRUE(Zx->myIsDivisible(raw(lhs), raw(4 * X * X - 2), raw(2 * X * X - 1)));
    EXPECT_EQ(lhs, RingElem(Zx, 2));
    // QuoRem and RemInPlace: r = f - q*g with deg r < deg g.
    const RingElem f = power(x, 5) + 3 * x * x - x + 7;
    const RingElem g = 2 * x * x + 1;
    RingElem Q(Qx);
    // The second argument of QuoRem goes in as the dividend and comes out as the remainder, hence
    // the copy of f. Here Q becomes x^3/2 - x/4 + 3/2 and r becomes -3/4*x + 11/2.
    RingElem r = f;
    QuoRem(Q, r, g);
    EXPECT_EQ(Q * g + r, f);
    EXPECT_LT(StdDeg(r), StdDeg(g));
    RingElem r2 = f;
    RemInPlace(r2, g);
    EXPECT_EQ(r2, r);
    // A zero divisor is found when its degree is asked for, so the error is that of StdDeg and not
    // the DivByZero of the division operator.
    ExpectError([&] { RemInPlace(r2, RingElem(Qx)); }, ERR::ZeroRingElem, "StdDeg(f)");
    ExpectError([&] { QuoRem(Q, r2, RingElem(Qx)); }, ERR::ZeroRingElem, "StdDeg(f)");
    // Removing 3*X with 2*X would need the quotient 3/2, which the integers do not have.
    ExpectError([&] { RemInPlace(RefRingElem(lhs = 3 * X), 2 * X); }, ERR::BadQuot,
                "RingElem / RingElem");
}

TEST_F(DenseUPoly, TakesGcdsWithoutNormalisingThem)
{
    // Over the rationals the result is the last nonzero remainder as it stands: 4*x + 4 divides
    // 2*x + 2, so 4*x + 4 is returned without being made monic. Only a constant gcd becomes 1.
    // Over the integers the contents count too: 6*X^2 - 6 and 4*X + 4 have contents 6 and 4, whose
    // gcd 2 multiplies the common factor X + 1.
    const struct
    {
        RingElem a, b, expected;
    } cases[] = {
        {RingElem(Qx), RingElem(Qx), RingElem(Qx)},
        {2 * x + 2, RingElem(Qx), 2 * x + 2},
        {RingElem(Qx), 3 * x, 3 * x},
        {RingElem(Qx, 5), RingElem(Qx), RingElem(Qx, 1)},
        {2 * x + 2, 4 * x + 4, 4 * x + 4},
        {2 * x - 2, x * x - 1, 2 * x - 2},
        {x - 1, x * x - 1, x - 1},
        {RingElem(Qx, 3), x, RingElem(Qx, 1)},
        {x, x + 1, RingElem(Qx, 1)},
        {2 * X + 2, 4 * X + 4, 2 * X + 2},
        {6 * X * X - 6, 4 * X + 4, 2 * X + 2},
        {X * X + 1, X + 1, RingElem(Zx, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.a) + ", " + Text(c.b));
        EXPECT_EQ(gcd(c.a, c.b), c.expected);
    }
    // A coefficient ring whose symbols include x: the helper ring over its fraction field
    // must not clash with it.
    const DenseUPolyRing Yx = NewPolyRing_DUP(Zx, symbol("y"));
    const RingElem y = indet(Yx, 0);
    // The X of the coefficient ring, seen as a constant of Yx. The two arguments below are cx*(y +
    // 1) and cx*(y - 1)*(y + 1), so their gcd takes cx from the coefficients and y + 1 from the
    // polynomials.
    const RingElem cx = CoeffEmbeddingHom(Yx)(X);
    EXPECT_EQ(gcd(cx * y + cx, cx * y * y - cx), cx * y + cx);
    EXPECT_EQ(gcd(2 * y + 2, 3 * y + 3), y + 1);
}

TEST_F(DenseUPoly, TakesExtendedGcdsAsEuclidLeavesThem)
{
    // The cofactors are pinned as well as the gcd, since many pairs satisfy s*a + t*b = g. For 2*x
    // and 4*x the first remainder is already zero, so g is the second argument with s = 0 and t =
    // 1. A zero argument needs no division, which is why such a row can use integer coefficients.
    const struct
    {
        RingElem a, b, g, s, t;
    } cases[] = {
        // The last nonzero remainder as it comes: -1, with 1*x + (-1)*(x + 1) = -1.
        {x, x + 1, RingElem(Qx, -1), RingElem(Qx, 1), RingElem(Qx, -1)},
        {2 * x, 4 * x, 4 * x, RingElem(Qx), RingElem(Qx, 1)},
        {x * x + 1, RingElem(Qx), x * x + 1, RingElem(Qx, 1), RingElem(Qx)},
        {RingElem(Qx), x, x, RingElem(Qx), RingElem(Qx, 1)},
        {X + 3, RingElem(Zx), X + 3, RingElem(Zx, 1), RingElem(Zx)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.a) + ", " + Text(c.b));
        const ring& P = owner(c.a);
        RingElem g(P), s(P), t(P);
        P->myExgcd(raw(g), raw(s), raw(t), raw(c.a), raw(c.b));
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(s * c.a + t * c.b, g);
    }
    // The common factor is x^2 + 1, and the other factors x - 3 and 2*x + 5 are coprime. The gcd
    // is fixed only up to a nonzero rational factor, so it is made monic before it is compared.
    const RingElem f = (x * x + 1) * (x - 3);
    const RingElem h = (x * x + 1) * (2 * x + 5);
    RingElem g(Qx), s(Qx), t(Qx);
    Qx->myExgcd(raw(g), raw(s), raw(t), raw(f), raw(h));
    EXPECT_EQ(s * f + t * h, g);
    EXPECT_EQ(monic(g), x * x + 1);
    ExpectError([&] { Zx->myExgcd(raw(g), raw(s), raw(t), raw(X), raw(X + 1)); }, ERR::NYI,
                "DenseUPolyRingBase::myGcd(RawPtr, ConstRawPtr, ConstRawPtr) const");
    ExpectError([&] { (void)gcd(indet(NewPolyRing_DUP(NewZmod(6)), 0), RingElem(Zx)); },
                ERR::MixedRings, "gcd(RingElem, RingElem)");
}

TEST_F(DenseUPoly, EuclidsStepsPollTheInterruptRequest)
{
    // Coprime polynomials of degree 60 over the rationals: Euclid's 60 steps grow their
    // coefficients; the gcd and the extended gcd poll between them.
    const RingElem a = power(x, 60) + 3 * power(x, 17) - 5 * x + 7;
    const RingElem b = power(x, 59) - 2 * power(x, 31) + 11;
    // A first run without interruption checks that the gcd is 1 and that polls come often enough;
    // the runs below then stop the computation midway.
    const Stretch s = LongestStretchWithoutAPoll([&] { EXPECT_TRUE(IsOne(gcd(a, b))); });
    EXPECT_GT(s.myPolls, 10U);
    EXPECT_LT(s.myLongest, LongestStretchAllowed);
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "gcd");
        std::int32_t polls = 0;
        // The hook asks for the interrupt at the third poll. It is set anew in each round, and
        // polls is declared before it so that the counter outlives the hook that refers to it.
        const HookScope scope([&polls] { return ++polls >= 3; });
        RingElem g(Qx, 5);
        RingElem s0(Qx);
        RingElem s1(Qx);
        if (extended) {
            EXPECT_THROW(Qx->myExgcd(raw(g), raw(s0), raw(s1), raw(a), raw(b)), InterruptReceived);
        } else {
            EXPECT_THROW(g = gcd(a, b), InterruptReceived);
        }
        // Exactly three polls show that the request is obeyed at once. That g is still 5 shows
        // that an interrupted call leaves no partial result in it.
        EXPECT_EQ(polls, 3);
        EXPECT_TRUE(g == 5);
    }
}

TEST_F(DenseUPoly, KeepsPrincipalIdealsOverAField)
{
    const ideal zero(Qx, std::vector<RingElem>{});
    EXPECT_TRUE(IsZero(zero));
    EXPECT_TRUE(TidyGens(zero).empty());
    // The ring has no zero divisors, so its zero ideal is prime; it is not maximal because larger
    // proper ideals such as that of x contain it.
    EXPECT_TRUE(IsPrime(zero));
    EXPECT_FALSE(IsMaximal(zero));
    EXPECT_TRUE(IsZero(intersect(zero, ideal(x))));
    EXPECT_TRUE(IsZero(colon(zero, ideal(x))));
    EXPECT_TRUE(IsZero(colon(zero, zero)));

    // The constant 3 is invertible over the rationals, so the ideal is the whole ring, which
    // counts as neither prime nor maximal.
    const ideal I(RingElem(Qx, 3), x);
    EXPECT_EQ(TidyGens(I), std::vector<RingElem>{RingElem(Qx, 1)});
    EXPECT_TRUE(IsOne(I));
    EXPECT_FALSE(IsPrime(I));
    EXPECT_FALSE(IsMaximal(I));
    // Several generators are replaced by their gcd, which is not made monic: the second case gives
    // 4*x + 4, just as gcd does for the same pair.
    EXPECT_EQ(TidyGens(ideal(2 * x + 2)), std::vector<RingElem>{2 * x + 2});
    EXPECT_EQ(TidyGens(ideal(2 * x + 2, 4 * x + 4)), std::vector<RingElem>{4 * x + 4});

    EXPECT_TRUE(IsElem(x * x - 1, ideal(x - 1)));
    EXPECT_FALSE(IsElem(x * x + 1, ideal(x - 1)));
    // The remainder modulo x - 1 is the value at 1, here 1 + 1 = 2.
    EXPECT_EQ((x * x + 1) % ideal(x - 1), RingElem(Qx, 2));
    // With one generator on each side the operations reduce to arithmetic: the intersection is
    // generated by the least common multiple x*(x + 1), and the colon by x^2 divided by its gcd
    // with x.
    EXPECT_EQ(TidyGens(intersect(ideal(x), ideal(x + 1))), std::vector<RingElem>{x * x + x});
    EXPECT_EQ(TidyGens(colon(ideal(x * x), ideal(x))), std::vector<RingElem>{x});
    EXPECT_TRUE(IsOne(colon(ideal(x * x), zero)));
    EXPECT_EQ(TidyGens(ideal(x) + ideal(x * x - x)), std::vector<RingElem>{x});

    // Over a field a nonzero ideal is prime exactly when its generator is irreducible, and is then
    // maximal too. Over the rationals x^2 + 1 is irreducible, while x^2 - 1 is (x - 1)*(x + 1).
    EXPECT_TRUE(IsPrime(ideal(x * x + 1)));
    EXPECT_TRUE(IsMaximal(ideal(x * x + 1)));
    EXPECT_FALSE(IsPrime(ideal(x * x - 1)));
    EXPECT_FALSE(IsMaximal(ideal(x * x - 1)));
    ExpectError([&] { (void)(ideal(x) * ideal(x)); }, ERR::NYI,
                "DenseUPolyRingBase::IdealImpl::mul");
    // One generator is enough for every ideal only when the coefficients form a field; over the
    // integers the ideal of 2 and X has no single generator, so even a principal ideal is refused.
    ExpectMessage([&] { (void)ideal(X); }, "NYI ideal of polynomials with coeffs not in a field",
                  "ideal(DenseUPolyRing, gens)");
    ExpectError(
        [&] {
            (void)Qx->myNewIdeal({x, X});
        },
        ERR::MixedRings, "DenseUPolyRingBase::IdealImpl ctor");

    // A quotient by a maximal ideal is a field.
    const ring F = NewQuotientRing(Qx, ideal(x * x + 1));
    EXPECT_TRUE(IsField(F));
    // The class of x is a square root of -1, because x^2 + 1 is zero in the quotient. Hence (i +
    // 1)*(1 - i) = 1 - i^2 = 2.
    const RingElem i = QuotientingHom(QuotientRing(F))(x);
    EXPECT_EQ(i * i, RingElem(F, -1));
    EXPECT_EQ((i + 1) * (1 - i), RingElem(F, 2));
}

TEST_F(DenseUPoly, MapsByTheImageOfX)
{
    const SparsePolyRing Qy = NewPolyRing(RingQ(), SymbolList("y"));
    const RingElem y = indet(Qy, 0);
    const RingHom phi = PolyAlgebraHom(Qx, Qy, {y * y});
    EXPECT_EQ(phi(x * x + 1), power(y, 4) + 1);
    EXPECT_TRUE(IsZero(phi(RingElem(Qx))));
    EXPECT_EQ(phi(RingElem(Qx, Q(2, 3))), RingElem(Qy, Q(2, 3)));
    EXPECT_EQ(Text(phi), "RingHom(RingDenseUPolyClean(QQ) --> RingDistrMPolyClean(QQ, 1) "
                         "sending (x |--> y^2))");
    const RingHom shift = PolyAlgebraHom(Qx, Qx, {x + 1});
    EXPECT_EQ(shift(2 + x * x), 2 + (x + 1) * (x + 1));
    // Applying one homomorphism to another composes them, the inner one first: x^2 goes to (x +
    // 1)^2 by shift and then to (y^2 + 1)^2 by phi.
    EXPECT_EQ(phi(shift)(x * x), phi(shift(x * x)));
    const RingHom& embed = CoeffEmbeddingHom(Qx);
    // The image of zero must be the zero polynomial, not a constant term that holds a zero.
    EXPECT_TRUE(IsZero(embed(RingElem(RingQ(), 0))));
    EXPECT_EQ(embed(RingElem(RingQ(), 5)), RingElem(Qx, 5));
    // Evaluation is a homomorphism into the coefficient ring that sends X to 2: 8 - 2 + 1 = 7.
    const RingHom at2 = EvalHom(Zx, {RingElem(RingZ(), 2)});
    EXPECT_EQ(at2(power(X, 3) - X + 1), RingElem(RingZ(), 7));
    EXPECT_EQ(RingElem(Zx, symbol("x")), X);
}

TEST_F(DenseUPoly, MakesRingsWithGoodNames)
{
    const char* where = "NewPolyRing_DUP(R, x) pseudo ctor";
    // The name of the indeterminate must not clash with a symbol of the coefficients, or printed
    // elements would be ambiguous. The call without a name fails as well, since the default is
    // also x.
    const SparsePolyRing A = NewPolyRing(RingQ(), SymbolList("x"));
    ExpectError([&] { (void)NewPolyRing_DUP(A, symbol("x")); }, ERR::BadIndetNames, where);
    ExpectError([&] { (void)NewPolyRing_DUP(A); }, ERR::BadIndetNames, where);
    // The symbol here is x[1]. A plain x beside it is refused although the two differ, while x[2],
    // with the same head and as many subscripts, is accepted.
    const SparsePolyRing B = NewPolyRing(RingQ(), std::vector<symbol>{symbol("x", 1)});
    ExpectError([&] { (void)NewPolyRing_DUP(B, symbol("x")); }, ERR::BadIndetNames, where);
    EXPECT_TRUE(AreGoodIndetNames(B, symbol("x", 2)));
    // Over a ring whose elements are polynomials every coefficient is printed in brackets.
    EXPECT_EQ(Text(indet(NewPolyRing_DUP(B, symbol("t")), 0)), "(1)*t");
    ExpectError([] { (void)AsDenseUPolyRing(RingZ()); }, ERR::NotDenseUPolyRing,
                "AsDenseUPolyRing(ring)");
    ExpectError([&] { (void)AsDenseUPolyRing(A); }, ERR::NotDenseUPolyRing,
                "AsDenseUPolyRing(ring)");
    ExpectError([&] { (void)AsSparsePolyRing(Qx); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
    EXPECT_EQ(characteristic(NewPolyRing_DUP(NewRingFp(ZZ(5)))), 5);
    // A field of coefficients does not make the polynomials a field, as x has no inverse.
    EXPECT_FALSE(IsField(Qx));
    EXPECT_TRUE(IsIntegralDomain(Zx));
}

TEST_F(DenseUPoly, TellsIrreduciblePolynomials)
{
    // Irreducibility depends on which constants are invertible: 2*x + 2 is irreducible over the
    // rationals, where 2 is a unit, but over the integers it splits into the two non-units 2 and X
    // + 1.
    EXPECT_TRUE(IsIrred(x * x + 1));
    EXPECT_FALSE(IsIrred(x * x - 1));
    EXPECT_TRUE(IsIrred(2 * x + 2));
    EXPECT_FALSE(IsIrred(2 * X + 2));
    EXPECT_TRUE(IsIrred(X + 2));
    // Integer constants are judged as integers: -7 is a prime up to sign, and 6 is 2*3.
    EXPECT_TRUE(IsIrred(RingElem(Zx, -7)));
    EXPECT_FALSE(IsIrred(RingElem(Zx, 6)));
    // Zero and invertible elements are neither irreducible nor reducible, so the question is an
    // error rather than answered with false.
    ExpectError([&] { (void)IsIrred(RingElem(Qx)); }, ERR::ZeroRingElem,
                "RingBase::myIsIrred(rawx)");
    ExpectError([&] { (void)IsIrred(RingElem(Qx, 3)); }, ERR::InvertibleRingElem,
                "RingBase::myIsIrred(rawx)");
    // The same question for a sparse ring in two indeterminates: a^2 - b^2 splits into (a - b)*(a
    // + b), whereas a^2 + b^3 does not factor.
    const SparsePolyRing P = NewPolyRing(RingZ(), SymbolList("a", "b"));
    const RingElem a = indet(P, 0);
    const RingElem b = indet(P, 1);
    EXPECT_TRUE(IsIrred(a * a + b * b * b));
    EXPECT_FALSE(IsIrred(a * a - b * b));
    ExpectError([] { (void)IsIrred(indet(NewPolyRing_DUP(NewRingFp(ZZ(5))), 0)); }, ERR::NYI,
                "IsIrredPoly(f)");
}

} // namespace
} // namespace Zarta
