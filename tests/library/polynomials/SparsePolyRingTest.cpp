// Tests of sparse polynomial rings through their public functions: handles and iterators, the
// name check, arithmetic and exact division, powers, recognition, symbols, printing, contents,
// denominators, derivatives, degrees, homogenization, the constructors and the normal remainder.
#include "Zarta/SparsePolyRing.h"

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/FractionField.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/LibraryInterrupt.h"
#include "Zarta/PPMonoidEv.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"
#include "RecordingOpenMath.h"

#include "polynomials/IndetStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Compares operations on sparse polynomials with small results worked out by hand, and refusals
// with the error code or message and the place they name. The fixture sets a ring over a field,
// QQ[x,y,z], beside one whose coefficients mostly lack inverses, ZZ[x,y]; lower-case elements
// belong to the first and upper-case ones to the second, and mixing them is how several refusals
// are provoked. Tests that need other coefficients, orderings or sizes build their own rings. The
// interrupt test works on a global request flag and must leave it clear for whatever runs next.
class SparsePoly : public testing::Test
{
protected:
    SparsePoly()
        : manager(std::make_unique<GlobalManager>()),
          Qxyz(NewPolyRing(RingQ(), SymbolList("x", "y", "z"))),
          Zxy(NewPolyRing(RingZ(), SymbolList("x", "y"))), x(indet(Qxyz, 0)), y(indet(Qxyz, 1)),
          z(indet(Qxyz, 2)), X(indet(Zxy, 0)), Y(indet(Zxy, 1))
    {}

    // NB: declared first, so that it outlives every ring.
    std::unique_ptr<GlobalManager> manager;
    // Both rings stand before the elements because the elements' initializers call indet on them,
    // and members are initialized in declaration order.
    const SparsePolyRing Qxyz;
    const SparsePolyRing Zxy;
    const RingElem x, y, z; // of Qxyz
    const RingElem X, Y;    // of Zxy
};

// A negative integer coefficient brings its own sign after the space, as in "x -1". A fraction is
// bracketed only before a power product, so 1/2 as a constant term stays bare, and coefficients 1
// and -1 shrink to their sign.
TEST_F(SparsePoly, PrintsTermsLeadingFirstWithTheirSigns)
{
    const RingElem half(Qxyz, Q(1, 2));
    const RingElem threeHalves(Qxyz, Q(3, 2));
    const struct
    {
        RingElem f;
        std::string printed;
    } cases[] = {
        {RingElem(Zxy), "0"},
        {RingElem(Zxy, 1), "1"},
        {RingElem(Zxy, -1), "-1"},
        {-X, "-x"},
        {X - 1, "x -1"},
        {X * X - 3 * X + 1, "x^2 -3*x +1"},
        {half * x * x - half * x, "(1/2)*x^2 +(-1/2)*x"},
        {-x * y + half, "-x*y +1/2"},
        {3 * x, "3*x"},
        {threeHalves * x, "(3/2)*x"},
        {-threeHalves * x + 1, "(-3/2)*x +1"},
        {x * x * y * z * z * z + y, "x^2*y*z^3 +y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.f), c.printed);
}

TEST_F(SparsePoly, PrintsResidueCoefficientsAsTheFieldDoes)
{
    // With symmetric residues 6 is -1 of ZZ/(7), which the printed form writes as a sign alone.
    const SparsePolyRing P(
        NewPolyRing(NewRingFp(7, ResidueSetting::SymmetricResidues), SymbolList("x")));
    const RingElem t = indet(P, 0);
    EXPECT_EQ(Text(6 * t), "-x");
    EXPECT_EQ(Text(3 * t * t + 6), "3*x^2 -1");
    // The same residue class under the other setting: 6 is no longer shown as -1, so the
    // coefficient is printed in full.
    const SparsePolyRing N(
        NewPolyRing(NewRingFp(7, ResidueSetting::NonNegativeResidues), SymbolList("x")));
    EXPECT_EQ(Text(6 * indet(N, 0)), "6*x");
}

TEST_F(SparsePoly, PrintsPolynomialCoefficientsInBrackets)
{
    const SparsePolyRing A(NewPolyRing(RingQ(), SymbolList("a")));
    const RingElem a = indet(A, 0);
    const SparsePolyRing P(NewPolyRing(A, SymbolList("t")));
    const RingElem t = indet(P, 0);
    // a lives in the coefficient ring, so it has to be made a constant of P before it can be
    // multiplied by t.
    const RingElem embedA = CoeffEmbeddingHom(P)(a);
    EXPECT_EQ(Text(embedA * t), "a*t");
    // The constant term is -(a - 1) = -a + 1. No power product follows it, so it needs no
    // brackets, unlike the coefficient a + 1 of t.
    EXPECT_EQ(Text(CoeffEmbeddingHom(P)(a + 1) * t - CoeffEmbeddingHom(P)(a - 1)),
              "(a +1)*t -a +1");
    EXPECT_EQ(Text(CoeffEmbeddingHom(P)(a + 1) * t + CoeffEmbeddingHom(P)(a)), "(a +1)*t +a");
}

TEST_F(SparsePoly, SendsItsTermsAsOpenMath)
{
    std::string log;
    OpenMathOutput OMOut(new RecordingOpenMath(log));
    OMOut << RingElem(Zxy);
    EXPECT_NE(log.find("polyd.poly_ring_d"), std::string::npos) << log;
    EXPECT_NE(log.find("( zarta.DMPSummands 0 )"), std::string::npos) << log;
    // Without this the second search would also look through the output for the zero polynomial.
    log.clear();
    OMOut << 2 * X * Y - 1;
    // The pattern stops after the count 2, since the two summands follow inside the same brackets;
    // for zero the bracket closes straight after the count.
    EXPECT_NE(log.find("( zarta.DMPSummands 2 "), std::string::npos) << log;
}

TEST_F(SparsePoly, IteratesOverTheTermsLeadingFirst)
{
    const RingElem f = 3 * x * x * y - x + 5;
    std::vector<std::string> seen;
    for (PolyIter it = BeginIter(f); !IsEnded(it); ++it)
        seen.push_back(Text(coeff(it)) + " " + Text(PP(it)));
    // Each entry is a coefficient and its power product; the constant term's power product prints
    // as 1, hence "5 1".
    EXPECT_EQ(seen, (std::vector<std::string>{"3 x^2*y", "-1 x", "5 1"}));

    const RingElem zero(Qxyz);
    // The zero polynomial has no terms, so its iterator is ended from the start. Reading or
    // advancing it must raise an error that names the operation.
    PolyIter it = BeginIter(zero);
    EXPECT_TRUE(IsEnded(it));
    EXPECT_TRUE(IsEnded(EndIter(f)));
    ExpectError([&] { (void)coeff(it); }, ERR::PolyIterEnded, "coeff(PolyIter)");
    ExpectError([&] { (void)PP(it); }, ERR::PolyIterEnded, "PP(PolyIter)");
    ExpectError([&] { ++it; }, ERR::PolyIterEnded, "++PolyIter");
    // A copy of an iterator walks on its own.
    PolyIter a = BeginIter(f);
    PolyIter b(a);
    ++b;
    EXPECT_EQ(Text(PP(a)), "x^2*y");
    EXPECT_EQ(Text(PP(b)), "x");
}

TEST_F(SparsePoly, TellsRingsApartWhenOneTakesTheAddressOfAnother)
{
    // Rings made and dropped one after another often reuse one address: the answer for a
    // ring must never be the answer for the ring that lived there before.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        {
            // Each ring gets its own block, so it is destroyed before the next one is made and its
            // address becomes free for reuse.
            const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("a"));
            EXPECT_TRUE(IsSparsePolyRing(P));
            EXPECT_EQ(NumTerms(indet(P, 0) + 1), 2);
        }
        {
            const DenseUPolyRing D = NewPolyRing_DUP(RingQ());
            EXPECT_FALSE(IsSparsePolyRing(D));
            // A dense univariate ring is a polynomial ring but not a sparse one: LPP refuses its
            // elements, while NumTerms accepts them.
            ExpectError([&] { (void)LPP(indet(D, 0)); }, ERR::NotElemSparsePolyRing, "LPP(f)");
            EXPECT_EQ(NumTerms(indet(D, 0) + 1), 2);
        }
        {
            const ring F = NewRingFp(ZZ(7));
            EXPECT_FALSE(IsSparsePolyRing(F));
            ExpectError([&] { (void)NumTerms(RingElem(F, 3)); }, ERR::NotElemPolyRing,
                        "NumTerms(f)");
        }
    }
}

TEST_F(SparsePoly, ChecksWhereItsArgumentsLive)
{
    const RingElem n(RingZ(), 3);
    ExpectError([&] { (void)LPP(n); }, ERR::NotElemSparsePolyRing, "LPP(f)");
    // An element of the right ring gets past the ring check and fails for being zero, so the code
    // differs from the one for an integer.
    ExpectError([&] { (void)LPP(RingElem(Qxyz)); }, ERR::ZeroRingElem, "LPP(f)");
    ExpectError([&] { (void)BeginIter(n); }, ERR::NotElemSparsePolyRing, "BeginIter(f)");
    ExpectError([&] { (void)AsSparsePolyRing(RingZ()); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
    ExpectError([&] { (void)AsPolyRing(RingQ()); }, ERR::NotPolyRing, "AsPolyRing(ring)");
    // IsIndet and NumTerms serve any polynomial ring, so their refusal names PolyRing where LPP
    // and BeginIter name SparsePolyRing.
    ExpectError([&] { (void)IsIndet(n); }, ERR::NotElemPolyRing, "IsIndet(f)");
    ExpectError([&] { (void)NumTerms(n); }, ERR::NotElemPolyRing, "NumTerms(f)");
    ExpectError([&] { (void)LC(RingElem(Qxyz)); }, ERR::ZeroRingElem, "LC(f)");
    ExpectError([&] { (void)StdDeg(RingElem(Qxyz)); }, ERR::ZeroRingElem, "StdDeg(f)");
    EXPECT_TRUE(IsSparsePolyRing(Qxyz));
    EXPECT_FALSE(IsSparsePolyRing(RingQ()));
}

TEST_F(SparsePoly, AcceptsIndeterminateNamesOnlyWithoutClashes)
{
    const SparsePolyRing A(NewPolyRing(RingQ(), SymbolList("x")));
    // Names clash when one head is used with different numbers of indices, as x and x[1], or when
    // a name repeats. x[1] and x[2] go together. Symbols of the coefficient ring count too, so
    // over QQ[x] both x and x[0] are refused.
    const struct
    {
        ring K;
        std::vector<symbol> names;
        bool good;
    } cases[] = {
        {RingQ(), {symbol("x"), symbol("x", 1)}, false},
        {RingQ(), {symbol("x", 1), symbol("x", 2)}, true},
        {RingQ(), {symbol("x"), symbol("x")}, false},
        {A, {symbol("x")}, false},
        {A, {symbol("y")}, true},
        {A, {symbol("x", 0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.K) + " with " + std::to_string(c.names.size()) + " names");
        EXPECT_EQ(AreGoodIndetNames(c.K, c.names), c.good);
    }
    // AreGoodIndetNames only answers yes or no; building a ring from the same clashing names
    // raises an error.
    ExpectError([&] { (void)NewPolyRing(A, SymbolList("x")); }, ERR::BadIndetNames,
                "NewPolyRing_DMP(R, PPM) pseudo ctor");
}

TEST_F(SparsePoly, MultipliesAndDividesExactly)
{
    const RingElem f = x * x * y - 3 * z + 1;
    EXPECT_TRUE(IsZero(RingElem(Qxyz) * f));
    EXPECT_TRUE(IsZero(f * RingElem(Qxyz)));
    EXPECT_EQ(Text(3 * (X * X - Y)), "3*x^2 -3*y");
    EXPECT_EQ((x * x - 1) / (x - 1), x + 1);
    ExpectError([&] { (void)((x * x + 1) / (x - 1)); }, ERR::BadQuot, "RingElem / RingElem");
    RingElem q(Qxyz);
    // The operator reports BadQuot, whereas the member function called directly reports the
    // inexact division under its own name.
    ExpectMessage([&] { Qxyz->myDiv(raw(q), raw(x * x + 1), raw(x - 1)); }, "Inexact division",
                  "PolyRingBase::myDiv");
    RingElem Q2(Zxy);
    // The power products divide here, but 2 is not a multiple of 4 in ZZ, so the coefficients
    // alone make the division inexact.
    ExpectMessage([&] { Zxy->myDiv(raw(Q2), raw(2 * X), raw(RingElem(Zxy, 4))); },
                  "Inexact division", "PolyRingBase::myDiv");
    ExpectError([&] { Zxy->myDiv(raw(Q2), raw(X), raw(RingElem(Zxy))); }, ERR::DivByZero,
                "PolyRingBase::myDiv");
    EXPECT_EQ((4 * X) / RingElem(Zxy, 2), 2 * X);
    EXPECT_TRUE(IsZero(RingElem(Qxyz) / f));
    ExpectError([&] { (void)(f / RingElem(Qxyz)); }, ERR::DivByZero, "RingElem / RingElem");
    // A product and its quotient by either factor.
    const RingElem g = x * y * z + 2 * y * y - x + 7;
    const RingElem h = f * g;
    EXPECT_EQ(h / f, g);
    EXPECT_EQ(h / g, f);
    // f divides h, so it could divide h + 1 only if it divided 1, and f is not a constant.
    EXPECT_FALSE(IsDivisible(h + 1, f));
    EXPECT_FALSE(IsDivisible(x * x, y));
}

TEST_F(SparsePoly, RaisesToPowers)
{
    EXPECT_EQ(Text(power(x * y, 5)), "x^5*y^5");
    EXPECT_EQ(power(x + 1, 3), (x + 1) * (x + 1) * (x + 1));
    EXPECT_EQ(Text(power(2 * X * Y, 3)), "8*x^3*y^3");
    const RingElem f = x * x + 2 * x * y - y + 3 * z - 5;
    RingElem sq(Qxyz);
    // mySquare writes into a separate element, so the result can be compared with the general
    // product f * f.
    Qxyz->mySquare(raw(sq), raw(f));
    EXPECT_EQ(sq, f * f);
    EXPECT_EQ(power(f, 4), f * f * f * f);
    EXPECT_TRUE(IsOne(power(f, 0)));
}

TEST_F(SparsePoly, PowersOverZeroDivisorsKeepOnlyTheTermsThatRemain)
{
    // Over the integers modulo 4, 2 is nilpotent: the powers of polynomials with such
    // coefficients may be small whatever the exponent, and the others leave the exponent range
    // (at most 65535) at once, as over the rationals.
    const SparsePolyRing P = NewPolyRing(NewZmod(4), SymbolList("x"));
    const RingElem t = indet(P, 0);
    // The value is odd as well as large: modulo 4 an odd n keeps 2*n at 2, while an even n makes
    // it vanish.
    const std::int32_t top = 2147483647; // 2^31 - 1
    // Since 2*2 = 0 modulo 4, (2x + 1)^n is 1 + 2n*x, which is 2x + 1 for odd n. In (x^6 - 2)^n
    // only x^(6n) and -2n*x^(6n-6) can remain: for n = 8192 the second vanishes and leaves
    // x^49152, and for n = 10921 it is 2*x^65520, below x^65526. In (x + 1)^16384 the middle
    // binomial coefficient is 2 modulo 4 and the other inner ones are 0.
    const struct
    {
        const char* what;
        RingElem f;
        std::int32_t n;
        RingElem expected;
    } cases[] = {
        {"monomial whose coefficient vanishes", 2 * t, 1 << 20, RingElem(P)},
        {"monomial whose power product would leave the range", 2 * t, top, RingElem(P)},
        {"binomial with a nilpotent leading coefficient", 2 * t + 1, top, 2 * t + 1},
        {"binomial with a nilpotent constant", power(t, 6) - 2, 1 << 13, power(t, 49152)},
        {"odd exponent at the top of the range", power(t, 6) - 2, 10921,
         power(t, 65526) + 2 * power(t, 65520)},
        {"binomial whose coefficients vanish modulo 4", t + 1, 1 << 14,
         power(t, 16384) + 2 * power(t, 8192) + 1},
        {"few terms with a nilpotent leading coefficient", 2 * power(t, 3) + 2 * t + 1, top,
         2 * power(t, 3) + 2 * t + 1},
        {"few terms, the leading one nilpotent", 2 * t * t + 2 * t + 3, top, 2 * t * t + 2 * t - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(power(c.f, c.n), c.expected);
    }
    // (x^6 - 2)^n has x^(6n) with coefficient 1; (2x^2 + x + 3)^n has x^n with coefficient 1.
    ExpectError([&] { (void)power(power(t, 6) - 2, 1 << 17); }, ERR::ExpTooBig, "power(pp, n)");
    // The true exponent 6*(2^31 - 1) = 12884901882 does not even fit in 32 bits, so a wrapped
    // product must not pass for a small exponent.
    ExpectError([&] { (void)power(power(t, 6) - 2, top); }, ERR::ExpTooBig, "power(pp, n)");
    // The leading coefficient 2 is nilpotent, yet modulo 2 the base is x + 1, so x^n survives and
    // n = 1048577 is over the limit. Looking at the leading term alone would miss this.
    ExpectError([&] { (void)power(2 * t * t + t + 3, (1 << 20) + 1); }, ERR::ExpTooBig,
                "power(pp, n)");
}

TEST_F(SparsePoly, PowersOverResiduesAgreeWithTheIntegersMapped)
{
    // The binomial coefficients of a power over the integers modulo m come modulo m, through
    // every prime of m, of a small one, a large one and one dividing m several times.
    const ZZ moduli[] = {ZZ(4), ZZ(12), ZZ(343), ZZ(9) * power(ZZ(2), 70), power(ZZ(2), 64) + 13};
    // The exponents include powers of primes that divide the moduli, where binomial coefficients
    // lose some but not all of their value. Modulo 343, C(343, 1) vanishes, but C(343, 49)
    // contains only one factor 7 and must stay.
    const struct
    {
        RingElem f;
        std::vector<std::int32_t> exponents;
    } cases[] = {
        {X + 1, {1, 2, 7, 49, 64, 100, 343, 1000}},
        {X + 2, {7, 64, 343}},
        {2 * X + 3 * Y, {49, 100}},
        {6 * X * X + X + 2 * Y + 1, {7, 12, 49}},
    };
    for (const ZZ& m : moduli) {
        const SparsePolyRing P = NewPolyRing(NewZmod(m), SymbolList("x", "y"));
        // Sends X and Y to the indeterminates of P and reduces the coefficients modulo m.
        const RingHom phi = PolyAlgebraHom(Zxy, P, indets(P));
        for (const auto& c : cases)
            for (const std::int32_t n : c.exponents) {
                SCOPED_TRACE(testing::Message() << "(" << c.f << ")^" << n << " modulo " << m);
                // A ring homomorphism commutes with powers, so both sides must agree. The right
                // side expands over ZZ and reduces at the end, the left works modulo m from the
                // start.
                EXPECT_EQ(power(phi(c.f), n), phi(power(c.f, n)));
            }
    }
}

TEST_F(SparsePoly, RecognisesConstantsIndeterminatesAndMonomials)
{
    const RingElem half(Qxyz, Q(1, 2));
    const RingElem seven(Qxyz, 7);
    ZZ N;
    QQ q;
    EXPECT_FALSE(IsOne(1 + x));
    EXPECT_TRUE(IsInteger(N, seven));
    EXPECT_EQ(N, 7);
    // Being an integer needs both a constant polynomial and an integral coefficient: 7*x fails the
    // first, 1/2 the second.
    EXPECT_FALSE(IsInteger(N, 7 * x));
    EXPECT_FALSE(IsInteger(N, half));
    EXPECT_TRUE(IsRational(q, half));
    EXPECT_EQ(q, Q(1, 2));
    EXPECT_TRUE(IsMinusOne(RingElem(Qxyz, -1)));
    // Starts outside the valid range, so finding 1 afterwards shows that IsIndet stored the index
    // of y.
    std::int32_t index = -1;
    EXPECT_TRUE(IsIndet(index, y));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(IsIndet(2 * y));
    EXPECT_TRUE(IsIndetPosPower(power(z, 4)));
    // The exponent must be positive, so 1 = x^0 does not count; zero and a product of two
    // indeterminates do not count either.
    EXPECT_FALSE(IsIndetPosPower(RingElem(Qxyz, 1)));
    EXPECT_FALSE(IsIndetPosPower(RingElem(Qxyz)));
    EXPECT_FALSE(IsIndetPosPower(x * y));
    EXPECT_TRUE(IsConstant(RingElem(Qxyz)));
    EXPECT_TRUE(IsConstant(half));
    EXPECT_FALSE(IsConstant(x));
    EXPECT_TRUE(IsMonomial(3 * x * y));
    // Zero counts as a constant but not as a monomial, so callers must not infer one from the
    // other.
    EXPECT_FALSE(IsMonomial(RingElem(Qxyz)));
    EXPECT_EQ(NumTerms(x + y + 1), 3);
    // The constant 1/2 has an inverse in QQ; over ZZ, -1 has one and 2 does not. x has none
    // although its coefficient is 1.
    EXPECT_TRUE(IsInvertible(half));
    EXPECT_FALSE(IsInvertible(RingElem(Zxy, 2)));
    EXPECT_TRUE(IsInvertible(RingElem(Zxy, -1)));
    EXPECT_FALSE(IsInvertible(x));
}

TEST_F(SparsePoly, TurnsSymbolsIntoPolynomials)
{
    EXPECT_EQ(RingElem(Qxyz, symbol("y")), y);
    // y[1] shares its head with y but is a different symbol, so it must not be taken for y.
    ExpectError([&] { (void)Qxyz->mySymbolValue(symbol("y", 1)); }, ERR::BadIndetNames,
                "SparsePolyRingBase::mySymbolValue");
    const SparsePolyRing A(NewPolyRing(RingQ(), SymbolList("a")));
    const SparsePolyRing P(NewPolyRing(A, SymbolList("t")));
    EXPECT_EQ(Text(RingElem(P, symbol("a"))), "a");
    // The coefficient ring's symbols come before the ring's own indeterminates.
    EXPECT_EQ(symbols(P), (std::vector<symbol>{symbol("a"), symbol("t")}));
    EXPECT_EQ(Text(indets(Qxyz)[2]), "z");
    EXPECT_EQ(Qxyz->myIndets("y").size(), 1u);
}

TEST_F(SparsePoly, FindsEachOfManySymbolsByItsName)
{
    // Every indeterminate of a ring of thousands is found by name, each lookup in logarithmic
    // time (a ring's symbols were once copied and sorted for every lookup).
    const std::int32_t n = 4096;
    const SparsePolyRing P(NewPolyRing(RingQ(), SymbolRange("x", 1, n)));
    EXPECT_FALSE(P->myHasSymbol(symbol("x", 0)));
    for (std::int32_t k = 1; k <= n; ++k) {
        // ASSERT stops at the first wrong name, where EXPECT could report thousands of failures.
        // Names start at 1 and indices at 0, so x[k] has index k - 1.
        ASSERT_TRUE(P->myHasSymbol(symbol("x", k))) << k;
        ASSERT_EQ(PPM(P)->myIndetIndex(symbol("x", k)), k - 1);
        ASSERT_TRUE(RingElem(P, symbol("x", k)) == indet(P, k - 1)) << k;
    }
    // Near misses: one index past the last, the head without an index, and another head with a
    // valid index.
    for (const symbol& s : {symbol("x", n + 1), symbol("x"), symbol("y", 1)}) {
        SCOPED_TRACE(Text(s));
        EXPECT_FALSE(P->myHasSymbol(s));
        // The power product monoid answers -1 for an unknown name, while making an element from
        // that name throws.
        EXPECT_EQ(PPM(P)->myIndetIndex(s), -1);
        try {
            (void)RingElem(P, s);
            ADD_FAILURE() << "a symbol outside the ring was taken";
        } catch (const ErrorInfo& err) {
            EXPECT_EQ(err.myMessage(), "symbol not in ring");
            EXPECT_EQ(err.myWhere(), "myNew(symbol)");
        }
    }
    // Symbols of the coefficient ring count too.
    const SparsePolyRing A(NewPolyRing(RingQ(), SymbolList("a")));
    const SparsePolyRing B(NewPolyRing(A, SymbolList("t")));
    EXPECT_TRUE(B->myHasSymbol(symbol("a")) && B->myHasSymbol(symbol("t")));
    EXPECT_FALSE(B->myHasSymbol(symbol("b")));
}

TEST_F(SparsePoly, MakesAndUsesARingOfTheMostIndeterminatesWithoutMakingThemAll)
{
    // 2^20 indeterminates, each a polynomial of 2^20 exponents: made all at once they would
    // take terabytes, so the ring makes each one only when it is asked for.
    const std::int32_t n = 1 << 20;
    const SparsePolyRing P(NewPolyRing(RingQ(), SymbolRange("x", 1, n)));
    ASSERT_EQ(NumIndets(P), n);
    // P is the only handle at this point; the same count further down shows that making
    // indeterminates adds none.
    EXPECT_EQ(P->myRefCount(), 1);
    const RingElem& first = indet(P, 0);
    const RingElem& last = indet(P, n - 1);
    // Comparing addresses, not values, shows that the second request returns the stored element
    // and does not build an equal one.
    EXPECT_EQ(&indet(P, n - 1), &last) << "made once, then kept";
    // If a stored indeterminate counted as a handle, the ring would keep itself alive and never be
    // freed.
    EXPECT_EQ(P->myRefCount(), 1) << "the stored indeterminates do not hold the ring";
    EXPECT_EQ(Text(last), "x[1048576]");
    const RingElem f = first * last + 1;
    EXPECT_EQ(Text(f), "x[1]*x[1048576] +1");
    EXPECT_EQ(StdDeg(f), 2);
    EXPECT_TRUE(LPP(first) > LPP(last));
    const RingElem& second = indet(P, 1);
    // Both products have degree 2, so the tie is broken by the last indeterminate: the product
    // containing x[1048576] is the smaller. In a lex ordering x[1] would make it the larger.
    EXPECT_TRUE(LPP(first * last) < LPP(second * second)) << "degree-reverse-lex";
    EXPECT_TRUE(RingElem(P, symbol("x", n)) == last);
    // The whole list would take 4 TiB: refused before anything is made.
    try {
        (void)indets(P);
        ADD_FAILURE() << "the list of all 2^20 indeterminates was made";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myWhere(), "indets(P)");
        // 2^20 indeterminates with 2^20 exponents of 4 bytes each come to 2^42 bytes, which is
        // 4096 GiB.
        EXPECT_EQ(err.myMessage(),
                  "The list of all 1048576 indeterminates would not fit in "
                  "memory: each holds 1048576 exponents, at least 4096 GiB in all");
    }
    EXPECT_TRUE(indet(P, n - 1) == last) << "the ring is usable after the refusal";
}

TEST(IndetStore, AllIndeterminatesFitUpToTheUsableMemory)
{
    struct Case
    {
        std::int32_t n;
        std::uint64_t usable;
        bool fits;
    };
    // The need is n * n * 4 bytes, and an exact fit is allowed: 1000 needs 4000000, and 65536
    // needs exactly 16 GiB. For the largest n it is 2^64 - 2^34 + 4, just inside 64 unsigned bits,
    // so the sum must neither wrap nor be done in a signed type.
    const std::vector<Case> cases = {
        {0, 0, true},
        {1, 4, true},
        {1, 3, false},
        {1000, 4000000, true},
        {1000, 3999999, false},
        {std::numeric_limits<std::int32_t>::max(), std::uint64_t{1} << 63, false},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::uint64_t>::max(), true},
        {65536, std::uint64_t{16} << 30, true},
        {65537, std::uint64_t{16} << 30, false},
    };
    for (const Case& c : cases) {
        // The check returns nothing and signals a refusal by throwing, so the answer stays true
        // unless the handler runs.
        bool fits = true;
        try {
            CheckAllIndetsFit(c.n, c.usable, "where");
        } catch (const ErrorInfo& err) {
            fits = false;
            EXPECT_EQ(err.myWhere(), "where");
        }
        EXPECT_EQ(fits, c.fits) << c.n << " in " << c.usable;
    }
}

TEST_F(SparsePoly, MakingARingOfManyIndeterminatesStopsAtAnInterrupt)
{
    // From 4096 names on the checks of the names poll; fewer never do.
    RequestInterrupt();
    try {
        (void)NewPolyRing(RingQ(), SymbolRange("x", 1, 4096));
        ADD_FAILURE() << "not interrupted";
    } catch (const InterruptReceived& err) {
        // The power product monoid is built on the way to the ring, and its name checks are what
        // notice the request.
        EXPECT_EQ(err.myWhere(), "NewPPMonoidEv(IndetNames,ord)");
    }
    EXPECT_FALSE(IsInterruptRequested()) << "the poll clears the request";
    RequestInterrupt();
    // One name below the threshold: the ring is made although a request is pending.
    EXPECT_EQ(NumIndets(NewPolyRing(RingQ(), SymbolRange("x", 1, 4095))), 4095);
    EXPECT_TRUE(IsInterruptRequested());
    // The request was never consumed, so without this the next code that polls would be
    // interrupted.
    ClearInterrupt();
}

TEST_F(SparsePoly, ComputesContentsAndDenominators)
{
    EXPECT_TRUE(IsZero(content(RingElem(Zxy))));
    EXPECT_EQ(content(2 * X + 4), RingElem(RingZ(), 2));
    EXPECT_EQ(content(6 * X + 9), RingElem(RingZ(), 3));
    EXPECT_TRUE(IsOne(content(2 * X + 3 * Y + 4)));
    // In a field each nonzero coefficient divides the others, so the content is 1, while the same
    // numbers over ZZ give 3.
    EXPECT_TRUE(IsOne(content(6 * x + 9)));
    ExpectError([&] { (void)content(RingElem(RingZ(), 2)); }, ERR::NotElemPolyRing, "content(f)");

    const RingElem half(Qxyz, Q(1, 2));
    const RingElem third(Qxyz, Q(1, 3));
    const RingElem f = half * x + third * y;
    // The least common multiple of 2 and 3 is 6, and 6*f = 3*x + 2*y. The denominator belongs to
    // ZZ, not to QQ, and that holds for the zero polynomial as well, where it is 1.
    EXPECT_EQ(CommonDenom(f), RingElem(RingZ(), 6));
    EXPECT_EQ(ClearDenom(f), 3 * x + 2 * y);
    EXPECT_TRUE(IsOne(CommonDenom(RingElem(Qxyz))));
    EXPECT_EQ(owner(CommonDenom(RingElem(Qxyz))), RingZ());
    EXPECT_TRUE(IsZero(ClearDenom(RingElem(Qxyz))));
    // The coefficients of X are already integers in ZZ, not fractions, so the request is refused
    // instead of answered with 1.
    ExpectError([&] { (void)CommonDenom(X); }, ERR::NotElemGCDDomain,
                "CoeffRing inside CommonDenom(f)");
    ExpectError([&] { (void)ClearDenom(X); }, ERR::NotElemGCDDomain,
                "CoeffRing inside ClearDenom(f)");

    ExpectError([&] { (void)monic(RingElem(Zxy)); }, ERR::ZeroRingElem, "PolyRingBase::myMonic");
    // Making 2*X + 1 monic would need 1/2 in ZZ. 3*X + 3 works because 3 divides both
    // coefficients.
    ExpectMessage([&] { (void)monic(2 * X + 1); }, "Inexact division", "PolyRingBase::myMonic");
    EXPECT_EQ(monic(2 * x + 1), x + half);
    EXPECT_EQ(monic(3 * X + 3), X + 1);
}

TEST_F(SparsePoly, TakesMixedHigherDerivatives)
{
    const SparsePolyRing F3(NewPolyRing(NewRingFp(ZZ(3)), SymbolList("x")));
    const RingElem t = indet(F3, 0);
    // The exponents of the second argument say how often to differentiate by each indeterminate,
    // and its coefficient is ignored, so 7*x acts as x. By x^2*y, x^3*y goes to 3*x^2*y, 6*x*y and
    // then 6*x. Over ZZ/(3) the derivative 3*t^2 of t^3 vanishes.
    const struct
    {
        RingElem f, by, expected;
    } cases[] = {
        {x * x * x * y, x, 3 * x * x * y},
        {x * x * x * y, x * x * y, 6 * x},
        {x * y, x * x, RingElem(Qxyz)},
        {x * y + z, RingElem(Qxyz, 1), x * y + z},
        {x * x * y + 5 * x + 2, 7 * x, 2 * x * y + 5},
        {t * t * t, t, RingElem(F3)},
        {t * t * t + t * t, t, 2 * t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.f) + " by " + Text(c.by));
        EXPECT_EQ(deriv(c.f, c.by), c.expected);
    }
    // A plain integer is an index, so 1 means y here. The polynomial 1 in the table above means no
    // differentiation at all.
    EXPECT_EQ(deriv(x * x * y, 1), x * x);
    ExpectMessage([&] { (void)deriv(x, x * y + 1); }, "Nonsensical derivative", "deriv(f, x)");
    ExpectMessage([&] { (void)deriv(x, RingElem(Qxyz)); }, "Nonsensical derivative", "deriv(f, x)");
    ExpectError([&] { (void)deriv(x, X); }, ERR::MixedRings, "deriv(f, x)");
    ExpectError([&] { (void)deriv(x, 3); }, ERR::BadIndetIndex, "deriv(f, x)");
}

TEST_F(SparsePoly, MeasuresDegreesAndExponents)
{
    EXPECT_EQ(StdDeg(RingElem(Qxyz, 1)), 0);
    EXPECT_EQ(StdDeg(x * x * y + power(z, 5)), 5);
    // The largest exponent of y over all terms, 4 from y^4, whichever term leads.
    EXPECT_EQ(MaxExponent(x * x * y + power(y, 4), 1), 4);
    ExpectError([&] { (void)MaxExponent(RingElem(Qxyz), 0); }, ERR::LogZero, "MaxExponent(f,var)");
    ExpectError([&] { (void)MaxExponent(x, 3); }, ERR::BadIndetIndex, "MaxExponent(f,var)");
    EXPECT_EQ(IndetPower(Qxyz, 0, 0), RingElem(Qxyz, 1));
    EXPECT_EQ(IndetPower(Qxyz, 2, 3), z * z * z);
    ExpectError([&] { (void)IndetPower(Qxyz, 0, -1); }, ERR::NegExp, "IndetPower(P, var, exp)");
    ExpectError([&] { (void)IndetPower(Qxyz, 3, 1); }, ERR::BadIndetIndex,
                "IndetPower(P, var, exp)");
    ExpectError([&] { (void)indet(Qxyz, -1); }, ERR::BadIndetIndex, "indet(R, var)");
    EXPECT_EQ(Text(wdeg(x * x * y + z)), "(3)");
    ExpectError([&] { (void)wdeg(RingElem(Qxyz)); }, ERR::ZeroRingElem, "wdeg(f)");
    ExpectError([&] { (void)wdeg(RingElem(RingZ(), 1)); }, ERR::NotElemSparsePolyRing, "wdeg(f)");
    EXPECT_GT(CmpWDeg(x * x, y), 0);
    // Weighted degrees are compared through the leading terms: x*y and z^2 both have degree 2, and
    // the lower term x plays no part.
    EXPECT_EQ(CmpWDeg(x * y, z * z + x), 0);
    ExpectError([&] { (void)CmpWDeg(x, RingElem(Qxyz)); }, ERR::ZeroRingElem, "CmpWDeg(f1,f2)");
    ExpectError([&] { (void)CmpWDeg(x, X); }, ERR::MixedRings, "CmpWDeg(f1,f2)");
    // Only the given number of degree components is compared. With 0 of them the result is
    // equality, though the degrees are 2 and 1.
    EXPECT_EQ(CmpWDegPartial(x * x, y, 0), 0);
}

TEST_F(SparsePoly, TellsAndMakesHomogeneousPolynomials)
{
    EXPECT_TRUE(IsHomog(RingElem(Qxyz)));
    EXPECT_TRUE(IsHomog(x * y + z * z));
    EXPECT_FALSE(IsHomog(x * y + z));
    // With no degree component to look at, any polynomial passes; the first component already
    // tells x*y from z.
    EXPECT_TRUE(IsHomogPartial(x * y + z, 0));
    EXPECT_FALSE(IsHomogPartial(x * y + z, 1));
    ExpectError([&] { (void)IsHomog(RingElem(RingZ(), 1)); }, ERR::NotElemSparsePolyRing,
                "IsHomog(f)");

    const char* where = "homog(ConstRefRingElem, ConstRefRingElem)";
    EXPECT_EQ(homog(x * x + y, z), x * x + y * z);
    // Each term is raised to degree 3 by a power of z: y gains z^2 and the constant -1 gains z^3.
    EXPECT_EQ(homog(x * x * x + y - 1, z), x * x * x + y * z * z - z * z * z);
    EXPECT_TRUE(IsZero(homog(RingElem(Qxyz), z)));
    ExpectMessage([&] { (void)homog(x, x * y); }, "second arg must be an indeterminate", where);
    ExpectError([&] { (void)homog(x, X); }, ERR::MixedRings, where);
    const SparsePolyRing L(NewPolyRing(RingQ(), SymbolList("a", "b"), lex));
    // Both arguments are valid indeterminates of one ring, so the refusal comes from the lex
    // ring's grading dimension alone.
    ExpectMessage([&] { (void)homog(indet(L, 0), indet(L, 1)); }, "GrDim must be 1", where);
}

TEST_F(SparsePoly, MakesRingsWithTheGivenIndeterminates)
{
    const SparsePolyRing P(NewPolyRing(RingQ(), 3));
    ASSERT_EQ(indets(P).size(), 3u);
    EXPECT_EQ(Text(indets(P)[0]) + " " + Text(indets(P)[2]), "x[0] x[2]");
    EXPECT_EQ(Text(P), "RingDistrMPolyClean(QQ, 3)");
    EXPECT_TRUE(IsStdDegRevLex(ordering(PPM(P))));
    EXPECT_EQ(GradingDim(P), 1);
    // The refusals come from different layers: a zero count from the ring builder, an empty list
    // from the ordering, and repeated names from the power product monoid.
    ExpectError([&] { (void)NewPolyRing(RingQ(), 0); }, ERR::BadNumIndets,
                "NewPolyRing_DMP(CoeffRing, NumIndets)");
    ExpectError([&] { (void)NewPolyRing(RingQ(), std::vector<symbol>{}); }, ERR::BadArg,
                "NewStdDegRevLexOrdering(n)");
    ExpectError([&] { (void)NewPolyRing(RingQ(), SymbolList("x", "x")); }, ERR::BadIndetNames,
                "NewPPMonoidEv(IndetNames,ord)");
    ExpectError([&] { (void)NewPolyRing(RingQ(), SymbolList("x"), NewLexOrdering(2)); },
                ERR::BadNumIndets, "NewPolyRing_DMP(R,IndetNames,ord) pseudo ctor");
    const SparsePolyRing L(NewPolyRing(RingQ(), 2, lex));
    EXPECT_TRUE(IsLex(ordering(PPM(L))));
    const SparsePolyRing M(NewPolyRing(RingZ(), NewPPMonoidEv(SymbolList("a", "b"), StdDegLex)));
    EXPECT_EQ(Text(indet(M, 1)), "b");

    // The properties come from the coefficient ring.
    const SparsePolyRing F(NewPolyRing(NewRingFp(ZZ(5)), 2));
    EXPECT_EQ(characteristic(F), 5);
    EXPECT_TRUE(IsCommutative(F));
    // x has no inverse, so a polynomial ring over a field is still no field. It is an integral
    // domain when its coefficients are one, which ZZ/(6) with 2*3 = 0 is not.
    EXPECT_FALSE(IsField(F));
    EXPECT_TRUE(IsIntegralDomain(F));
    EXPECT_FALSE(IsIntegralDomain(NewPolyRing(NewZmod(6), 1)));
}

TEST_F(SparsePoly, BuildsMonomialsAndPolynomialsTermByTerm)
{
    const std::vector<std::int32_t> xy{1, 1, 0};
    EXPECT_TRUE(IsZero(monomial(Qxyz, 0, xy)));
    EXPECT_EQ(monomial(Qxyz, 3, xy), 3 * x * y);
    EXPECT_EQ(monomial(Qxyz, Q(1, 2), LPP(z)), RingElem(Qxyz, Q(1, 2)) * z);
    EXPECT_EQ(monomial(Qxyz, ZZ(4), LPP(x * y)), 4 * x * y);
    // The coefficient must already belong to QQ; an element of ZZ is refused, not mapped across.
    ExpectError([&] { (void)monomial(Qxyz, RingElem(RingZ(), 2), xy); }, ERR::MixedCoeffRings,
                "monomial(P,c,pp)");
    ExpectError([&] { (void)monomial(Qxyz, 1, LPP(X)); }, ERR::MixedPPMs, "monomial(P,c,pp)");

    RingElem f = x * x;
    PushFront(f, RingElem(RingQ(), 3), LPP(x * x * x));
    EXPECT_EQ(f, 3 * x * x * x + x * x);
    // PushFront accepts only a power product above the leading one, and x is below x^3. The
    // refused calls must leave f unchanged, as the comparison further down relies on.
    ExpectError([&] { PushFront(f, RingElem(RingQ(), 3), LPP(x)); }, ERR::PPOrder,
                "PushFront(f, c, pp)");
    ExpectError(
        [&] {
            PushFront(f, RingElem(RingQ(), 3), std::vector<std::int32_t>{1, 0});
        },
        ERR::BadArraySize, "PushFront(f, c, expv)");
    ExpectError([&] { PushFront(f, RingElem(RingZ(), 3), LPP(x * x * x * x)); },
                ERR::MixedCoeffRings, "PushFront(f, c, pp)");
    PushBack(f, RingElem(RingQ(), -1), std::vector<std::int32_t>{0, 0, 0});
    // A zero coefficient is dropped without an order error, although the last term already has
    // this power product.
    PushBack(f, RingElem(RingQ(), 0), std::vector<std::int32_t>{0, 0, 0});
    EXPECT_EQ(f, 3 * x * x * x + x * x - 1);
    RingElem g(Qxyz);
    // Zero has no leading term to compare with, so the first push is free of the order rule.
    PushFront(g, RingElem(RingQ(), 2), LPP(y));
    EXPECT_EQ(g, 2 * y);
    ExpectError([&] { PushBack(RingElem(RingZ(), 2), RingElem(RingZ(), 3), LPP(x)); },
                ERR::NotElemSparsePolyRing, "PushBack(f, c, pp)");

    const std::vector<PPMonoidElem> L{PPMonoidElem(LPP(x * y)), PPMonoidElem(LPP(z * z))};
    EXPECT_TRUE(IsDivisible(LPP(x * y * z), L));
    // One divisor in the list is enough, but x*z is a multiple of neither x*y nor z^2.
    EXPECT_FALSE(IsDivisible(LPP(x * z), L));
}

TEST_F(SparsePoly, ReducesByTheFirstDividingPolynomial)
{
    // Subtracting x times x*y - 1 removes x^2*y and leaves x + 1, whose terms x*y does not divide.
    EXPECT_EQ(NR(x * x * y + 1, {x * y - 1}), x + 1);
    EXPECT_TRUE(IsZero(NR(RingElem(Qxyz), {x})));
    const RingElem f = x * x + y * z + 3;
    EXPECT_EQ(NR(f, {}), f);
    // The remainder differs from f by a combination of L and has no divisible term.
    const std::vector<RingElem> L{x * x - y, y * y - z};
    // x^2 is replaced by y and y^2 by z, so x^5 and x*y^2 both end as x*z and the remainder is
    // 2*x*z + 1.
    const RingElem r = NR(power(x, 5) + x * y * y + 1, L);
    EXPECT_EQ(r, NR(r, L));
    for (PolyIter it = BeginIter(r); !IsEnded(it); ++it)
        for (const RingElem& g : L)
            EXPECT_FALSE(IsDivisible(PP(it), LPP(g)));
    // A zero divisor has no leading power product, so the error comes from LPP and carries its
    // name.
    ExpectError([&] { (void)NR(x, {RingElem(Qxyz)}); }, ERR::ZeroRingElem, "LPP(f)");
}

} // namespace
} // namespace Zarta
