// Tests of factorization of ring elements: integers, polynomials over the integers and the
// rationals in one and several indeterminates (contents, signs, constants, denominators), the
// refused rings, the irreducibility test and the conversions to and from term lists.
#include "Zarta/factor.h"
#include "Zarta/DenseUPolyRing.h"

#include "factorizer/FactorRingElem.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/QuotientRing.h"
#include "Zarta/RingFp.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/ideal.h"

#include "FactorizerPolys.h"
#include "LibraryTesting.h"
#include "PolyTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// The dense univariate f as an element of P in the indeterminate x.
RingElem FromDense(const Dense& f, ConstRefRingElem x)
{
    RingElem result(owner(x));
    for (std::size_t i = f.size(); i-- > 0;)
        result += RingElem(owner(x), f[i]) * power(x, static_cast<long>(i));
    return result;
}

// The product of the remaining factor and every factor raised to its exponent.
RingElem Expand(const factorization<RingElem>& F)
{
    RingElem result = F.myRemainingFactor;
    for (std::size_t i = 0; i < F.myFactors.size(); ++i)
        result *= power(F.myFactors[i], static_cast<long>(F.myExponents[i]));
    return result;
}

// The checks every factorization of a polynomial f must pass: as many exponents as factors, the
// product equals f, the remaining factor is a constant, and every factor is a non-constant
// primitive polynomial of f's ring with integer coefficients and a positive exponent.
void CheckFactorization(ConstRefRingElem f, const factorization<RingElem>& F)
{
    ASSERT_EQ(F.myFactors.size(), F.myExponents.size());
    EXPECT_TRUE(owner(F.myRemainingFactor) == owner(f));
    EXPECT_TRUE(IsConstant(F.myRemainingFactor));
    EXPECT_TRUE(Expand(F) == f) << "product " << Expand(F) << " of the factorization of " << f;
    for (std::size_t i = 0; i < F.myFactors.size(); ++i) {
        const RingElem& g = F.myFactors[i];
        ASSERT_TRUE(owner(g) == owner(f));
        EXPECT_FALSE(IsConstant(g)) << g;
        if (IsQQ(CoeffRing(AsPolyRing(owner(g))))) {
            EXPECT_TRUE(IsOne(CommonDenom(g))) << g;
            EXPECT_TRUE(IsOne(content(ClearDenom(g)))) << g;
        } else {
            EXPECT_TRUE(IsOne(content(g))) << g;
        }
        EXPECT_GT(F.myExponents[i], 0);
    }
}

// One known factorization: the input, its factors (each of degree 1 or known to be
// irreducible, up to sign) with their exponents in any order, and the remaining factor.
struct Case
{
    std::string name;
    RingElem input;
    std::vector<RingElem> factors;
    std::vector<std::int32_t> exponents;
    RingElem remaining;
};

void CheckCase(const Case& c)
{
    SCOPED_TRACE(c.name);
    const factorization<RingElem> F = factor(c.input);
    CheckFactorization(c.input, F);
    EXPECT_TRUE(F.myRemainingFactor == c.remaining) << F.myRemainingFactor;
    ASSERT_EQ(F.myFactors.size(), c.factors.size());
    std::vector<bool> used(c.factors.size(), false);
    for (std::size_t i = 0; i < F.myFactors.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < c.factors.size() && !found; ++j) {
            if (used[j] || (F.myFactors[i] != c.factors[j] && F.myFactors[i] != -c.factors[j]))
                continue;
            found = used[j] = true;
            EXPECT_EQ(F.myExponents[i], c.exponents[j]) << F.myFactors[i];
        }
        EXPECT_TRUE(found) << "unexpected factor " << F.myFactors[i];
    }
}

class Factor : public testing::Test
{
protected:
    Factor()
        : manager(std::make_unique<GlobalManager>()), ZZx(NewPolyRing(RingZ(), SymbolList("x"))),
          ZZxyz(NewPolyRing(RingZ(), SymbolList("x", "y", "z"))),
          QQx(NewPolyRing(RingQ(), SymbolList("x"))),
          QQxy(NewPolyRing(RingQ(), SymbolList("x", "y"), lex))
    {}

    std::unique_ptr<GlobalManager> manager;
    const SparsePolyRing ZZx, ZZxyz, QQx, QQxy;
};

TEST_F(Factor, KnownUnivariateFactorizationsOverTheIntegers)
{
    const RingElem x = indet(ZZx, 0);
    const RingElem one(ZZx, 1);
    std::vector<Case> cases;

    Case cyclo{"x^105 - 1", FromDense(XnMinus1(105), x), {}, {}, one};
    for (int d = 1; d <= 105; ++d)
        if (105 % d == 0) {
            cyclo.factors.push_back(FromDense(Cyclotomic(d), x));
            cyclo.exponents.push_back(1);
        }
    cases.push_back(cyclo);

    const RingElem S4 = FromDense(SwinnertonDyer(4), x);
    cases.push_back({"Swinnerton-Dyer S4", S4, {S4}, {1}, one});

    Case wilkinson{"Wilkinson 20", FromDense(Wilkinson(20), x), {}, {}, one};
    for (int i = 1; i <= 20; ++i) {
        wilkinson.factors.push_back(x - i);
        wilkinson.exponents.push_back(1);
    }
    cases.push_back(wilkinson);

    cases.push_back({"6x^2 - 6", 6 * x * x - 6, {x - 1, x + 1}, {1, 1}, RingElem(ZZx, 6)});
    // A negative leading coefficient and a content: both stay in the remaining factor.
    const RingElem q = x * x + 1;
    cases.push_back({"-6 (x + 1)^3 (x - 2)^2 (x^2 + 1)",
                     -6 * power(x + 1, 3) * power(x - 2, 2) * q,
                     {x + 1, x - 2, q},
                     {3, 2, 1},
                     RingElem(ZZx, -6)});
    cases.push_back(
        {"x^4 (3x - 2)^5", power(x, 4) * power(3 * x - 2, 5), {x, 3 * x - 2}, {4, 5}, one});
    // Irreducible by Eisenstein's criterion at 2 and at 3.
    const RingElem e1 = power(x, 5) + 4 * x + 2;
    const RingElem e2 = 2 * power(x, 4) - 9 * x * x + 3;
    cases.push_back(
        {"(x^5 + 4x + 2)^2 (2x^4 - 9x^2 + 3)", power(e1, 2) * e2, {e1, e2}, {2, 1}, one});
    cases.push_back({"constant -12", RingElem(ZZx, -12), {}, {}, RingElem(ZZx, -12)});
    cases.push_back({"zero", RingElem(ZZx, 0), {}, {}, RingElem(ZZx, 0)});
    cases.push_back({"x", x, {x}, {1}, one});
    cases.push_back({"-x", -x, {x}, {1}, -one});
    // Only even powers: no factor of odd power can take the sign, so the content must.
    cases.push_back({"-x^2 - 2x - 1", -x * x - 2 * x - 1, {x + 1}, {2}, -one});
    cases.push_back({"-6x^2 - 12x - 6", -6 * x * x - 12 * x - 6, {x + 1}, {2}, RingElem(ZZx, -6)});
    cases.push_back(
        {"-(x - 2)^2 (x^2 + 1)^4", -power(x - 2, 2) * power(q, 4), {x - 2, q}, {2, 4}, -one});

    for (const Case& c : cases)
        CheckCase(c);
}

TEST_F(Factor, KnownMultivariateFactorizationsOverTheIntegers)
{
    const RingElem x = indet(ZZxyz, 0), y = indet(ZZxyz, 1), z = indet(ZZxyz, 2);
    const RingElem one(ZZxyz, 1);
    // x^2 + (yz - 1) is irreducible: 1 - yz is not a square.
    const RingElem q = x * x + y * z - 1;
    // Linear in z with coprime coefficients x^2 + y and x - y^3.
    const RingElem r = (x * x + y) * z + x - power(y, 3);
    // u^4 + 1 (the eighth cyclotomic polynomial) and u^6 + 2 (Eisenstein at 2) are irreducible,
    // and u = 1 + x + y + z is an invertible change of variables.
    const RingElem u = 1 + x + y + z;
    const RingElem u1 = power(u, 4) + 1, u2 = power(u, 6) + 2;
    std::vector<Case> cases = {
        {"((1 + x + y + z)^4 + 1)^2 ((1 + x + y + z)^6 + 2)",
         power(u1, 2) * u2,
         {u1, u2},
         {2, 1},
         one},
        {"4 (x^2 + yz - 1)^2 (x - y)^3 (3y + 2z)",
         4 * power(q, 2) * power(x - y, 3) * (3 * y + 2 * z),
         {q, x - y, 3 * y + 2 * z},
         {2, 3, 1},
         RingElem(ZZxyz, 4)},
        {"-(x^2 + yz - 1) ((x^2 + y) z + x - y^3)^2", -q * power(r, 2), {q, r}, {1, 2}, -one},
        {"x^3 y^2 z", power(x, 3) * power(y, 2) * z, {x, y, z}, {3, 2, 1}, one},
        {"-10 x y^2 (y - z)",
         -10 * x * y * y * (y - z),
         {x, y, y - z},
         {1, 2, 1},
         RingElem(ZZxyz, -10)},
        // The sign is that of the degree-lexicographic leading term, -y^2 z^2.
        {"x^2 - y^2 z^2", x * x - y * y * z * z, {x - y * z, x + y * z}, {1, 1}, -one},
        {"constant 7", RingElem(ZZxyz, 7), {}, {}, RingElem(ZZxyz, 7)},
        {"-3 (x + y)^2 (x^2 + yz - 1)^2",
         -3 * power(x + y, 2) * power(q, 2),
         {x + y, q},
         {2, 2},
         RingElem(ZZxyz, -3)},
    };
    for (const Case& c : cases)
        CheckCase(c);
}

TEST_F(Factor, RationalCoefficientsLeaveTheContentOverTheDenominator)
{
    const RingElem x = indet(QQx, 0);
    const RingElem X = indet(QQxy, 0), Y = indet(QQxy, 1);
    const auto q = [](const SparsePolyRing& P, std::int32_t n, std::int32_t d) {
        return RingElem(P, Q(n, d));
    };
    std::vector<Case> cases = {
        {"(1/2)x - 1/2", q(QQx, 1, 2) * x - q(QQx, 1, 2), {x - 1}, {1}, q(QQx, 1, 2)},
        {"x^2/4 - 1/9",
         q(QQx, 1, 4) * x * x - q(QQx, 1, 9),
         {3 * x - 2, 3 * x + 2},
         {1, 1},
         q(QQx, 1, 36)},
        {"-(2/3) x^3 + (2/3) x",
         q(QQx, -2, 3) * power(x, 3) + q(QQx, 2, 3) * x,
         {x, x - 1, x + 1},
         {1, 1, 1},
         q(QQx, -2, 3)},
        {"(5/6)(x + 1/5)^2",
         q(QQx, 5, 6) * power(x + q(QQx, 1, 5), 2),
         {5 * x + 1},
         {2},
         q(QQx, 1, 30)},
        {"constant 5/7", q(QQx, 5, 7), {}, {}, q(QQx, 5, 7)},
        {"zero", RingElem(QQx, 0), {}, {}, RingElem(QQx, 0)},
        {"(3/4) x y^2 - (3/4) x^3",
         q(QQxy, 3, 4) * X * Y * Y - q(QQxy, 3, 4) * power(X, 3),
         {X, X - Y, X + Y},
         {1, 1, 1},
         q(QQxy, -3, 4)},
        {"(x/2 + y/3)^3 (x^2 + y^2)",
         power(q(QQxy, 1, 2) * X + q(QQxy, 1, 3) * Y, 3) * (X * X + Y * Y),
         {3 * X + 2 * Y, X * X + Y * Y},
         {3, 1},
         q(QQxy, 1, 216)},
        // Only even powers in two indeterminates: the remaining factor alone carries the sign.
        {"-(x y + 1)^2", -power(X * Y + 1, 2), {X * Y + 1}, {2}, q(QQxy, -1, 1)},
        {"-(6/5)(x + y)^2 (x - y)^2",
         q(QQxy, -6, 5) * power(X + Y, 2) * power(X - Y, 2),
         {X + Y, X - Y},
         {2, 2},
         q(QQxy, -6, 5)},
    };
    for (const Case& c : cases)
        CheckCase(c);
}

TEST_F(Factor, RandomProductsOverBothCoefficientRings)
{
    // Products of random polynomials factor into pieces whose product is the input.
    std::mt19937_64 gen(20261227);
    const auto small = [](std::mt19937_64& g) { return static_cast<long>(g() % 19) - 9; };
    for (const SparsePolyRing& P : {ZZxyz, QQxy}) {
        for (int round = 0; round < 6; ++round) {
            RingElem f(P, 1);
            for (int k = 0; k < 3; ++k) {
                const RingElem g = RandomPoly(P, gen, 4, 3, [&](std::mt19937_64& g2) {
                    return RingElem(CoeffRing(P), small(g2));
                });
                if (!IsZero(g))
                    f *= g;
            }
            if (IsQQ(CoeffRing(P)))
                f *= RingElem(P, Q(3, 14));
            SCOPED_TRACE(testing::Message() << f);
            CheckFactorization(f, factor(f));
        }
    }
}

TEST_F(Factor, ManyIndeterminatesAnswerAsFewDo)
{
    // 100000 indeterminates, more than the factorizer's exponent arrays hold: it is given those
    // that occur only, and the factors are those found in a ring of just these.
    const SparsePolyRing big = NewPolyRing(RingQ(), 100000);
    const RingElem a = indet(big, 0), b = indet(big, 7), c = indet(big, 99999);
    const RingElem x = indet(QQxy, 0), y = indet(QQxy, 1);
    const RingHom back = PolyAlgebraHom(QQxy, big, {a, c});
    const std::vector<std::pair<RingElem, RingElem>> cases = {
        {-power(a * c + 1, 2), -power(x * y + 1, 2)},
        {(a * a - c * c) * power(a + 2 * c, 3) / 5, (x * x - y * y) * power(x + 2 * y, 3) / 5},
    };
    for (const auto& [f, g] : cases) {
        SCOPED_TRACE(testing::Message() << g);
        const factorization<RingElem> F = factor(f), G = factor(g);
        CheckFactorization(f, F);
        EXPECT_TRUE(F.myRemainingFactor == back(G.myRemainingFactor));
        ASSERT_EQ(F.myFactors.size(), G.myFactors.size());
        for (std::size_t i = 0; i < G.myFactors.size(); ++i) {
            bool found = false;
            for (std::size_t j = 0; j < F.myFactors.size() && !found; ++j)
                found =
                    F.myFactors[j] == back(G.myFactors[i]) && F.myExponents[j] == G.myExponents[i];
            EXPECT_TRUE(found) << G.myFactors[i];
        }
    }
    // Three indeterminates that occur, one far from the others.
    const RingElem h = (a * b - 1) * (b + c) * (b + c);
    CheckFactorization(h, factor(h));
    EXPECT_EQ(factor(h).myFactors.size(), 2u);
}

TEST_F(Factor, IntegersDelegateToIntegerFactorization)
{
    const ring Z = RingZ();
    const factorization<RingElem> F = factor(RingElem(Z, -360));
    ASSERT_EQ(F.myFactors.size(), 3u);
    EXPECT_TRUE(F.myFactors[0] == 2 && F.myFactors[1] == 3 && F.myFactors[2] == 5);
    EXPECT_EQ(F.myExponents, (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_TRUE(F.myRemainingFactor == -1);
    EXPECT_TRUE(owner(F.myFactors[0]) == Z && owner(F.myRemainingFactor) == Z);
    EXPECT_TRUE(Expand(F) == -360);

    const factorization<RingElem> one = factor(RingElem(Z, 1));
    EXPECT_TRUE(one.myFactors.empty());
    EXPECT_TRUE(IsOne(one.myRemainingFactor));

    ExpectError([&] { factor(RingElem(Z, 0)); }, ERR::BadArg, "factor(N):  N must be non-zero");
}

TEST_F(Factor, RefusesOtherRings)
{
    const ring F7 = NewRingFp(ZZ(7));
    const ring Z6 = NewQuotientRing(RingZ(), ideal(RingElem(RingZ(), 6)));
    const SparsePolyRing F7x = NewPolyRing(F7, SymbolList("x"));
    const SparsePolyRing QQyx = NewPolyRing(NewPolyRing(RingQ(), SymbolList("y")), SymbolList("x"));
    const std::vector<std::pair<std::string, RingElem>> unsupported = {
        {"rationals", RingElem(RingQ(), 3)},
        {"integers modulo 7", RingElem(F7, 3)},
        {"integers modulo 6", RingElem(Z6, 2)},
    };
    for (const auto& c : unsupported) {
        SCOPED_TRACE(c.first);
        ExpectMessage([&] { factor(c.second); }, "factorization not supported", "factor(RingElem)");
    }
    ExpectError([&] { factor(indet(F7x, 0) + 1); }, ERR::NYI, "Factorization in ZZ/(p)[x,y,...]");
    ExpectError([&] { factor(indet(QQyx, 0) + 1); }, ERR::NYI,
                "Factorization not in QQ[x,y,...]  or in ZZ/(p)[x,y,...]");
}

TEST_F(Factor, IrreducibilityOverTheRationals)
{
    const RingElem x = indet(QQx, 0);
    const RingElem X = indet(QQxy, 0), Y = indet(QQxy, 1);
    const std::vector<std::pair<RingElem, bool>> cases = {
        {x * x + 1, true},
        {x * x - 1, false},
        {power(x + 1, 2), false},
        {2 * x + 2, true},
        {RingElem(QQx, Q(1, 3)) * x - 7, true},
        {FromDense(SwinnertonDyer(4), x), true},
        {FromDense(XnMinus1(105), x), false},
        {X * X + Y * Y - 1, true},
        {X * Y, false},
        {X * X - Y * Y, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first);
        EXPECT_EQ(IsIrredPoly(c.first), c.second);
        EXPECT_EQ(IsIrred(c.first), c.second);
    }
}

TEST_F(Factor, IrreducibilityOfDenseUnivariatePolynomials)
{
    // factor takes sparse polynomials only; IsIrredPoly factorizes a dense one's sparse image.
    const DenseUPolyRing P = NewPolyRing_DUP(RingQ(), symbol("t"));
    const RingElem t = indet(P, 0);
    const std::vector<std::pair<RingElem, bool>> cases = {
        {t * t + 1, true}, {t * t - 1, false},       {power(t + 1, 2), false},
        {3 * t - 6, true}, {power(t, 4) + 4, false}, // (t^2 + 2t + 2)(t^2 - 2t + 2)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first);
        EXPECT_EQ(IsIrredPoly(c.first), c.second);
        EXPECT_EQ(IsIrred(c.first), c.second);
    }
    ExpectError([&] { factor(t * t - 1); }, ERR::NotSparsePolyRing, "AsSparsePolyRing(ring)");
}

TEST_F(Factor, IrreducibilityErrors)
{
    const RingElem x = indet(QQx, 0);
    ExpectError([&] { IsIrred(RingElem(QQx, 0)); }, ERR::ZeroRingElem, "RingBase::myIsIrred(rawx)");
    ExpectError([&] { IsIrred(RingElem(QQx, Q(3, 2))); }, ERR::InvertibleRingElem,
                "RingBase::myIsIrred(rawx)");
    ExpectError([&] { IsIrredPoly(RingElem(RingZ(), 6)); }, ERR::NotPolyRing, "IsIrredPoly");
    ExpectError([&] { IsIrredPoly(RingElem(QQx, 0)); }, ERR::ZeroRingElem, "LC(f)");
    ExpectError([&] { IsIrredPoly(indet(ZZx, 0) + 1); }, ERR::NYI,
                "IsIrreducible, !IsQ(CoeffRing)");
    // The ring's own test answers over the integers, where a content other than a unit is a
    // factor.
    EXPECT_FALSE(IsIrred(indet(ZZx, 0) * 2));
    EXPECT_TRUE(IsIrred(indet(ZZx, 0) * 2 + 1));
}

TEST_F(Factor, TermListConversions)
{
    using namespace FactorizerNS;
    std::mt19937_64 gen(7);
    const auto coeff = [](std::mt19937_64& g) {
        return RingElem(RingZ(), static_cast<long>(g() % 2001) - 1000);
    };
    for (int round = 0; round < 20; ++round) {
        const RingElem f = RandomPoly(ZZxyz, gen, 8, 6, coeff);
        SCOPED_TRACE(testing::Message() << f);
        const TermList<ZZ> terms = RingElemToTermList(f);
        EXPECT_EQ(terms.size(), static_cast<std::size_t>(NumTerms(f)));
        // The terms come in the polynomial's own order, leading term first.
        if (!IsZero(f)) {
            std::vector<std::int32_t> lpp;
            exponents(lpp, LPP(f));
            EXPECT_EQ(terms.front().myExps, std::vector<long>(lpp.begin(), lpp.end()));
        }
        RingElem back(ZZxyz, 5);
        TermListToRingElem(back, terms);
        EXPECT_TRUE(back == f) << back;
    }
    // Terms with equal exponents add up, and cancelling ones vanish, in any order.
    const RingElem X = indet(ZZxyz, 0), Y = indet(ZZxyz, 1);
    const std::vector<std::pair<TermList<ZZ>, RingElem>> lists = {
        {{{ZZ(2), {1, 0, 0}}, {ZZ(3), {0, 1, 0}}, {ZZ(-2), {1, 0, 0}}}, 3 * Y},
        {{{ZZ(1), {0, 0, 0}}, {ZZ(5), {0, 2, 1}}, {ZZ(4), {3, 0, 0}}, {ZZ(1), {0, 0, 0}}},
         2 + 5 * Y * Y * indet(ZZxyz, 2) + 4 * power(X, 3)},
        {{{ZZ(0), {4, 4, 4}}}, RingElem(ZZxyz, 0)},
        {{}, RingElem(ZZxyz, 0)},
    };
    for (const auto& c : lists) {
        RingElem g(ZZxyz, 1);
        TermListToRingElem(g, c.first);
        EXPECT_TRUE(g == c.second) << g;
    }
    // Integer rationals convert; a proper fraction does not.
    const RingElem x = indet(QQx, 0);
    const TermList<ZZ> t = RingElemToTermList(4 * x - 3);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(t[0].myCoeff == 4 && t[1].myCoeff == -3);
    EXPECT_EQ(t[1].myExps, std::vector<long>{0});
    ExpectMessage([&] { RingElemToTermList(x - RingElem(QQx, Q(1, 2))); }, "coeff not in Z",
                  "factorize");
    ExpectError([&] { RingElemToTermList(RingElem(RingZ(), 3)); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
    RingElem unchanged = X + 1;
    ExpectError(
        [&] {
            TermListToRingElem(unchanged, {{ZZ(1), {1, 0, 0}}, {ZZ(1), {0, -1, 0}}});
        },
        ERR::NegExp, "factorize");
    ExpectError(
        [&] {
            TermListToRingElem(unchanged, {{ZZ(1), {2147483648L, 0, 0}}});
        },
        ERR::ExpTooBig, "factorize");
    ExpectError(
        [&] {
            TermListToRingElem(unchanged, {{ZZ(1), {1, 0}}});
        },
        ERR::BadArraySize, "PPMonoidElem(PPM, ExpVec)  or  PPMonoidBase::myNewCheckVecSize");
    EXPECT_TRUE(unchanged == X + 1);
    RingElem n(RingZ(), 3);
    ExpectError([&] { TermListToRingElem(n, {}); }, ERR::NotSparsePolyRing,
                "AsSparsePolyRing(ring)");
}

} // namespace
} // namespace Zarta
