// Tests of the factor coefficient bounds and of the logarithmic helpers behind them.
#include "factorizer/FactorizerBounds.h"
#include "factorizer/FactorizerDUPZZ.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

// The two overloads let one deleter serve both holder types: the pointer type picks the matching
// library release function.
struct Deleter
{
    void operator()(DUPZ* f) const noexcept { DUPZfree(f); }
    void operator()(FactorBounds* r) const noexcept { FactorBoundsDtor(r); }
};
using Poly = std::unique_ptr<DUPZ, Deleter>;
using Bounds = std::unique_ptr<FactorBounds, Deleter>;

const double Inf = std::numeric_limits<double>::infinity();
// Slack for rounding in the logarithms.
constexpr double Eps = 1e-9;

// c[i] is the coefficient of x^i, so {2, 0, -1, 3} is 3x^3 - x^2 + 2. An empty vector gives degree
// -1, the zero polynomial.
Poly PZ(const std::vector<ZZ>& c)
{
    const std::int32_t n = static_cast<std::int32_t>(c.size());
    Poly f(DUPZnew(n - 1));
    for (std::int32_t i = 0; i < n; ++i)
        mpz_set(f->myCoeffs[i], mpzref(c[static_cast<std::size_t>(i)]));
    // The degree drops past zero leading entries, so the coefficient at myDeg is non-zero. Testing
    // myDeg >= 0 first stops the scan before index -1 when every entry is zero.
    f->myDeg = n - 1;
    while (f->myDeg >= 0 && mpz_sgn(f->myCoeffs[f->myDeg]) == 0)
        --f->myDeg;
    return f;
}

Poly P(const std::vector<int>& c)
{
    return PZ(std::vector<ZZ>(c.begin(), c.end()));
}

Poly Mul(const DUPZ* f, const DUPZ* g)
{
    return Poly(DUPZmul(f, g));
}

// ln of the largest absolute value of a coefficient of g.
double LogHeight(const DUPZ* g)
{
    // -Inf is ln 0, so the zero polynomial, for which the loop never runs, has that height.
    double result = -Inf;
    for (std::int32_t i = 0; i <= g->myDeg; ++i)
        result = std::max(result, LogAbs(g->myCoeffs[i]));
    return result;
}

// A random polynomial of degree deg with coefficients in -9..9 and non-zero ends.
Poly RandomPoly(std::mt19937& gen, std::int32_t deg)
{
    std::vector<int> c(static_cast<std::size_t>(deg) + 1);
    for (int& x : c)
        x = static_cast<int>(gen() % 19) - 9;
    // A non-zero last entry keeps the degree exactly deg, and a non-zero first one is needed
    // because FactorBoundsCtor refuses a zero constant term. For deg 0 both pointers name the same
    // entry, and the second pass finds it already repaired.
    for (int* end : {&c.front(), &c.back()})
        if (*end == 0)
            *end = 1 + static_cast<int>(gen() % 9);
    return P(c);
}

// The root bound with every ln C(n, k) from LogBinomial, as the bounds are defined.
double ReferenceRootBoundLog(const DUPZ* f)
{
    // The result divides by n, so f must have degree at least 1. The results are compared bit for
    // bit, so even a reordering of these operations that is equal in exact arithmetic can break
    // the test.
    const std::int32_t n = f->myDeg;
    const double L = LogAbs(f->myCoeffs[n]);
    const double ln2 = std::log(2.0);
    // For integer coefficients L >= 0, so a non-zero lower coefficient contributes at least -L /
    // (n - i) >= -L. The start value therefore decides only when all lower coefficients are zero.
    double A = -L;
    for (std::int32_t i = 0; i < n; ++i)
        if (mpz_sgn(f->myCoeffs[i]) != 0)
            A = std::max(A, (LogAbs(f->myCoeffs[i]) - L) / (n - i));
    // Since C(n, k) <= 2^n, this start is likewise no larger than any term the loop can add.
    double M = -L - n * ln2;
    for (std::int32_t k = 1; k <= n; ++k)
        if (mpz_sgn(f->myCoeffs[n - k]) != 0)
            M = std::max(M, (LogAbs(f->myCoeffs[n - k]) - L - LogBinomial(n, k)) / k);
    // Both values bound the roots, so the smaller is taken. For x^2 - 4, A = ln(4)/2 = ln 2 gives
    // ln 4 = 1.386, while M = ln 2 gives ln 2 - ln(sqrt(2) - 1) = 1.574; the result is ln 4.
    return std::min(ln2 + A, M - std::log(std::pow(2.0, 1.0 / n) - 1));
}

TEST(FactorizerBounds, BoundsHaveTheBitsOfTheirDefinitions)
{
    // The bounds take the binomial logarithms from one table of running sums; the doubles must be
    // exactly those of LogBinomial, since the lifting exponent and the recombination's tests are
    // decided on them.
    std::mt19937 gen(31337);
    for (std::int32_t deg : {1, 2, 7, 64, 301, 1154}) {
        SCOPED_TRACE(deg);
        Poly f = RandomPoly(gen, deg);
        EXPECT_EQ(RootBoundLog(f.get()), ReferenceRootBoundLog(f.get()));
        // Includes both extremes, a constant factor and one of full degree; small degrees repeat
        // some values.
        for (std::int32_t d : {0, 1, deg / 3, deg / 2, deg}) {
            Bounds r(FactorBoundsCtor(f.get(), d));
            const double ln2 = std::log(2.0);
            // This is ln of sqrt(C(n, d) * C(d, d/2) / 2) times the Bombieri norm, with n = deg.
            const double beauzamy =
                (LogBinomial(deg, d) + LogBinomial(d, d / 2) - ln2) / 2 + r->myLogBombieri;
            double roots = 0;
            // Coefficient i of a factor of degree d is bounded from the leading end by d - i roots
            // and from the constant end by i reciprocal roots. Both hold, so each i takes the
            // smaller, and the largest over i covers every coefficient.
            for (std::int32_t i = 0; i <= d; ++i) {
                const double top = r->myLogLC + (d - i) * r->myLogRootBound + LogBinomial(d, d - i);
                const double bottom = r->myLogConst + i * r->myLogInvRootBound + LogBinomial(d, i);
                roots = std::max(roots, std::min(top, bottom));
            }
            // The stored norm is already divided by the leading coefficient, so myLogLC is added
            // back to get ln(2^d ||f||_2).
            const double mignotte = d * ln2 + r->myLogNorm2OverLC + r->myLogLC;
            EXPECT_EQ(r->myLogCoeffBound, std::min({beauzamy, roots, mignotte})) << d;
        }
    }
}

TEST(FactorizerBounds, LogarithmHelpers)
{
    // ln(e^0 + e^100) is 100 + ln(1 + e^-100), and the second part is far below half a unit in the
    // last place of 100.
    EXPECT_EQ(LogSumExp(0, 100), 100.0) << "the shortcut is exact";
    EXPECT_EQ(LogSumExp(100, 0), 100.0);
    EXPECT_DOUBLE_EQ(LogSumExp(0, 0), std::log(2.0));
    EXPECT_DOUBLE_EQ(LogSumExp(std::log(3.0), std::log(5.0)), std::log(8.0));
    EXPECT_EQ(LogSumExp(-Inf, 3), 3.0);
    // Subtracting the two arguments would give NaN here, so the sum of two zeros needs its own
    // handling.
    EXPECT_EQ(LogSumExp(-Inf, -Inf), -Inf);

    // std::log1p is the reference because std::log(1 + x) loses digits for x such as 1e-7.
    for (double x : {0.0, 1e-7, -1e-3, 0.005, 0.01, 0.0100001, 0.5, 3.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Log1p(x), std::log1p(x), 1e-12);
    }
    EXPECT_EQ(LogWord(0), -Inf);
    EXPECT_DOUBLE_EQ(LogWord(1000), std::log(1000.0));
    // 2^64 - 1 rounds to 2^64 as a double, so the expected logarithm is that of 2^64.
    EXPECT_DOUBLE_EQ(LogWord(UINT64_MAX), 64 * std::log(2.0));

    // GMP supplies the exact binomials: C(60, 30) is about 1.2e17, more than a double can hold
    // exactly in general.
    for (std::int32_t n = 0; n <= 60; ++n)
        for (std::int32_t k = 0; k <= n; ++k) {
            ZZ exact;
            mpz_bin_uiui(mpzref(exact), static_cast<unsigned long>(n),
                         static_cast<unsigned long>(k));
            ASSERT_NEAR(LogBinomial(n, k), LogAbs(mpzref(exact)), 1e-9) << n << " " << k;
        }
    // Outside 0 <= k <= n the binomial is zero, hence ln 0.
    EXPECT_EQ(LogBinomial(5, 6), -Inf);
    EXPECT_EQ(LogBinomial(5, -1), -Inf);

    EXPECT_EQ(LogAbs(mpzref(ZZ(0))), -Inf);
    EXPECT_DOUBLE_EQ(LogAbs(mpzref(ZZ(-12345))), std::log(12345.0));
    // 10^400 is beyond the range of a double, its logarithm is not.
    ZZ huge;
    mpz_ui_pow_ui(mpzref(huge), 10, 400);
    EXPECT_NEAR(LogAbs(mpzref(huge)), 400 * std::log(10.0), 1e-9);
}

TEST(FactorizerBounds, NormsAgreeWithDirectSums)
{
    // 3x^3 - x^2 + 2: ||f||_2^2 = 14; Bombieri 9/1 + 1/3 + 0/3 + 4/1.
    Poly f = P({2, 0, -1, 3});
    // Norm2Log divides by the leading coefficient, here 3, whereas BombieriNormLog does not. The
    // latter weights the square of coefficient i by 1/C(3, i).
    EXPECT_NEAR(Norm2Log(f.get()), std::log(std::sqrt(14.0) / 3), 1e-12);
    EXPECT_NEAR(BombieriNormLog(f.get()), std::log(std::sqrt(9 + 1.0 / 3 + 4)), 1e-12);
    Poly zero = P(std::vector<int>{});
    // The zero polynomial gets the marker -1 rather than -Inf. No other polynomial can yield it,
    // since ||f||_2 >= |lc| makes the logarithm at least 0.
    EXPECT_EQ(Norm2Log(zero.get()), -1.0);
    EXPECT_EQ(BombieriNormLog(zero.get()), -Inf);
    // Coefficients far beyond double range.
    ZZ big;
    mpz_ui_pow_ui(mpzref(big), 10, 400);
    Poly g = PZ({big, ZZ(0), big});
    // The factor 10^400 cancels against the leading coefficient here but stays in the Bombieri
    // norm below.
    EXPECT_NEAR(Norm2Log(g.get()), std::log(std::sqrt(2.0)), 1e-9);
    EXPECT_NEAR(BombieriNormLog(g.get()), 400 * std::log(10.0) + std::log(std::sqrt(2.0)), 1e-9);
}

TEST(FactorizerBounds, RootBoundsBoundTheRoots)
{
    // x^2 - 4: B1 = ln 2 + ln 2.
    Poly f = P({-4, 0, 1});
    EXPECT_LE(RootBoundLog(f.get()), std::log(4.0) + Eps);
    EXPECT_GE(RootBoundLog(f.get()), std::log(2.0) - Eps);
    // A non-zero constant has no roots, so its bound is ln 0; the zero polynomial is refused
    // instead.
    EXPECT_EQ(RootBoundLog(P({7}).get()), -Inf);
    ExpectError([] { RootBoundLog(P(std::vector<int>{}).get()); }, ERR::BadArg, "RootBoundLog");

    const unsigned seed = 6174;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int round = 0; round < 50; ++round) {
        // Integer roots up to 1000 in absolute value, and the root -1/2 or 1/2 of 2x +- 1.
        Poly product = P({gen() % 2 == 0 ? 1 : -1, 2});
        double largest = std::log(0.5);
        const int count = 1 + static_cast<int>(gen() % 6);
        for (int i = 0; i < count; ++i) {
            const int root = static_cast<int>(gen() % 2001) - 1000;
            // A root 0 would make the constant term zero, which FactorBoundsCtor refuses. The
            // linear start factor keeps the degree at least 1 even if every draw is skipped.
            if (root == 0)
                continue;
            largest = std::max(largest, std::log(std::abs(root)));
            product = Mul(product.get(), P({-root, 1}).get());
        }
        EXPECT_GE(RootBoundLog(product.get()), largest - Eps);
        Bounds r(FactorBoundsCtor(product.get(), product->myDeg));
        // Non-zero integer roots have reciprocals of at most 1 in absolute value, so the root of
        // 2x +- 1 gives the largest one, 2.
        EXPECT_GE(r->myLogInvRootBound, std::log(2.0) - Eps) << "1/|root| for the root 1/2";
    }
}

// For products f = g*h of random polynomials, the coefficient bound for degree deg g (and deg h)
// is at least the height of g (and h); the fields are consistent.
TEST(FactorizerBounds, CoefficientBoundBoundsTrueFactors)
{
    const unsigned seed = 99991;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int round = 0; round < 60; ++round) {
        Poly g = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 8));
        Poly h = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 8));
        Poly f = Mul(g.get(), h.get());
        for (const DUPZ* factor : {g.get(), h.get()}) {
            Bounds r(FactorBoundsCtor(f.get(), factor->myDeg));
            EXPECT_EQ(r->myDeg, f->myDeg);
            EXPECT_EQ(r->myMaxDeg, factor->myDeg);
            EXPECT_DOUBLE_EQ(r->myLogLC, LogAbs(f->myCoeffs[f->myDeg]));
            EXPECT_DOUBLE_EQ(r->myLogConst, LogAbs(f->myCoeffs[0]));
            // A freshly built record starts with the lift bound equal to the coefficient bound.
            EXPECT_EQ(r->myLogLiftBound, r->myLogCoeffBound);
            EXPECT_GE(r->myLogCoeffBound, LogHeight(factor) - Eps);
            // Never above Mignotte's bound ln(2^d ||f||_2).
            EXPECT_LE(r->myLogCoeffBound,
                      factor->myDeg * std::log(2.0) + r->myLogNorm2OverLC + r->myLogLC + Eps);
        }
    }
    // (x + 1)^20 and its factors (x + 1)^k, whose middle coefficients C(k, k/2) are large.
    Poly power = P({1});
    std::vector<Poly> factors;
    for (int k = 1; k <= 20; ++k) {
        power = Mul(power.get(), P({1, 1}).get());
        // A copy is stored because power itself must survive for the next multiplication and serve
        // as f below.
        factors.emplace_back(DUPZcopy(power.get()));
    }
    for (const Poly& factor : factors) {
        SCOPED_TRACE(factor->myDeg);
        Bounds r(FactorBoundsCtor(power.get(), factor->myDeg));
        EXPECT_GE(r->myLogCoeffBound, LogHeight(factor.get()) - Eps);
    }
    Bounds clamped(FactorBoundsCtor(power.get(), 1000));
    EXPECT_EQ(clamped->myMaxDeg, 20) << "no factor is larger than f";
}

TEST(FactorizerBounds, UpdateForAFactorNeverRaisesRootBounds)
{
    const unsigned seed = 31415;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int round = 0; round < 30; ++round) {
        Poly g1 = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 5));
        Poly g2 = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 5));
        Poly h = RandomPoly(gen, 1 + static_cast<std::int32_t>(gen() % 5));
        Poly g = Mul(g1.get(), g2.get());
        Poly f = Mul(g.get(), h.get());
        Bounds r(FactorBoundsCtor(f.get(), f->myDeg - 1));
        // A copy taken before the update, which changes *r in place.
        const FactorBounds old = *r;
        // The larger of the two degrees, so that one coefficient bound must cover both g1 and g2.
        const std::int32_t d = std::max(g1->myDeg, g2->myDeg);
        FactorBoundsUpdate(r.get(), g.get(), d);
        EXPECT_EQ(r->myDeg, g->myDeg);
        EXPECT_EQ(r->myMaxDeg, std::min(old.myMaxDeg, d));
        EXPECT_DOUBLE_EQ(r->myLogLC, LogAbs(g->myCoeffs[g->myDeg]));
        EXPECT_DOUBLE_EQ(r->myLogConst, LogAbs(g->myCoeffs[0]));
        EXPECT_DOUBLE_EQ(r->myLogNorm2OverLC, Norm2Log(g.get()));
        EXPECT_DOUBLE_EQ(r->myLogBombieri, BombieriNormLog(g.get()));
        // Roots of g are also roots of f, so the old bounds stay valid and the update may keep the
        // smaller of old and new. The check against RootBoundLog(g) below covers the other side of
        // that minimum.
        EXPECT_LE(r->myLogRootBound, old.myLogRootBound);
        EXPECT_LE(r->myLogInvRootBound, old.myLogInvRootBound);
        EXPECT_LE(r->myLogRootBound, RootBoundLog(g.get()));
        EXPECT_EQ(r->myLogLiftBound, r->myLogCoeffBound);
        for (const DUPZ* factor : {g1.get(), g2.get()})
            EXPECT_GE(r->myLogCoeffBound, LogHeight(factor) - Eps);
    }
}

TEST(FactorizerBounds, RefusedPolynomials)
{
    Poly constant = P({5});
    Poly noConstant = P({0, 1, 1});
    Poly f = P({1, 1, 1});
    ExpectError([&] { FactorBoundsCtor(constant.get(), 0); }, ERR::BadArg, "FactorBoundsCtor");
    ExpectError([&] { FactorBoundsCtor(noConstant.get(), 1); }, ERR::BadArg, "FactorBoundsCtor");
    ExpectError([&] { FactorBoundsCtor(f.get(), -1); }, ERR::BadArg, "FactorBoundsCtor");
    Bounds r(FactorBoundsCtor(f.get(), 2));
    const FactorBounds old = *r;
    ExpectError([&] { FactorBoundsUpdate(r.get(), noConstant.get(), 1); }, ERR::BadArg,
                "FactorBoundsUpdate");
    // A refused update must leave the coefficient bound usable for the previous polynomial.
    EXPECT_EQ(r->myLogCoeffBound, old.myLogCoeffBound) << "unchanged";
}

TEST(FactorizerBounds, LiftExponentExceedsTwiceLcTimesBound)
{
    FactorBounds r{};
    r.myLogLC = 0;
    r.myLogLiftBound = std::log(1000.0);
    // ln 2000 / ln 11 is about 3.17, giving 3 + 1 = 4; indeed 11^3 = 1331 <= 2000 < 11^4 = 14641.
    EXPECT_EQ(LiftExponent(&r, 11), 4) << "floor(ln 2000 / ln 11) + 1";

    const unsigned seed = 1729;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int round = 0; round < 100; ++round) {
        // Odd values from 11 to 40009, not necessarily prime; the inequalities below need only p >
        // 1.
        const std::uint32_t p = 11 + 2 * (gen() % 20000);
        r.myLogLC = (gen() % 1000) / 10.0;
        r.myLogLiftBound = (gen() % 100000) / 10.0;
        const std::int32_t k = LiftExponent(&r, p);
        const double target = std::log(2.0) + r.myLogLC + r.myLogLiftBound;
        // Together the two checks say that k is the least exponent with p^k above 2 * lc * bound,
        // up to rounding.
        EXPECT_GT(k * std::log(p), target);
        EXPECT_LE((k - 1) * std::log(p), target + Eps);
    }
    // The target is negative here, and the formula alone would give -20.
    r.myLogLC = -50;
    r.myLogLiftBound = 0;
    EXPECT_EQ(LiftExponent(&r, 11), 1) << "at least 1";
    // The largest exponent, 2^31 - 1, and the first one refused.
    r.myLogLC = 0;
    // Adding ln 2 makes the quotient 2147483646.5, so floor plus 1 is 2^31 - 1. The half keeps
    // rounding away from the integer boundary; one more ln 2 below no longer fits in 32 bits.
    r.myLogLiftBound = 2147483645.5 * std::log(2.0);
    EXPECT_EQ(LiftExponent(&r, 2), 2147483647);
    r.myLogLiftBound = 2147483646.5 * std::log(2.0);
    ExpectError([&] { LiftExponent(&r, 2); }, ERR::ArgTooBig, "LiftExponent");
    // ln 1 = 0 cannot be a divisor. The lift bound is still the oversized one, so BadArg also
    // shows that p is checked first.
    ExpectError([&] { LiftExponent(&r, 1); }, ERR::BadArg, "LiftExponent");
    r.myLogLiftBound = Inf;
    ExpectError([&] { LiftExponent(&r, 11); }, ERR::ArgTooBig, "LiftExponent");
    r.myLogLiftBound = 1e12;
    ExpectError([&] { LiftExponent(&r, 11); }, ERR::ArgTooBig, "LiftExponent");
    // NaN fails every ordered comparison and has no defined conversion to an integer, so it must
    // be refused before the cast.
    r.myLogLiftBound = std::nan("");
    ExpectError([&] { LiftExponent(&r, 11); }, ERR::ArgTooBig, "LiftExponent");
}

} // namespace
} // namespace Zarta
