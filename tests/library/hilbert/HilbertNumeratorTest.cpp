// Tests of the Hilbert-Poincare numerators of monomial ideals: known numerators, both pivots,
// multigradings, agreement with counted standard monomials, and the errors.
#include "hilbert/HilbertNumerator.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "hilbert/HilbertTermLists.h"
#include "hilbert/Unipoly.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Gens = std::vector<MonomialExponents>;

// The monomial of n indeterminates with the given exponents at the 1-based indices.
MonomialExponents Mono(std::int32_t n, const std::map<std::int32_t, long>& exps)
{
    // Starts as the monomial 1, which is what an empty map gives; the cases of the whole ring use
    // that. The indices must lie in 1..n, since the subscript below does not check them.
    MonomialExponents e(static_cast<std::size_t>(n), 0);
    for (const auto& [i, a] : exps)
        e[static_cast<std::size_t>(i - 1)] = a;
    return e;
}

// All monomials of degree d in n indeterminates.
Gens MaxIdealPower(std::int32_t n, long d)
{
    Gens gens;
    MonomialExponents e(static_cast<std::size_t>(n), 0);
    // Fills position i with each possible share of the degree that is left and recurses; the last
    // position takes the whole remainder, so each vector sums to d without a test. For n = 3, d =
    // 2 the first position takes 2, 1, 0 and leaves 1, 2 and 3 ways, 6 monomials in all. This
    // needs n >= 1, as the end of the recursion is the last position.
    std::function<void(std::size_t, long)> fill = [&](std::size_t i, long left) {
        if (i + 1 == e.size()) {
            e[i] = left;
            gens.push_back(e);
            return;
        }
        // Every level overwrites its own entry before it descends, so nothing has to be reset
        // between the branches.
        for (long a = left; a >= 0; --a) {
            e[i] = a;
            fill(i + 1, left - a);
        }
    };
    fill(0, d);
    return gens;
}

// All square-free monomials of degree d in n indeterminates.
Gens SquareFree(std::int32_t n, std::int32_t d)
{
    Gens gens;
    // Bit i of the counter stands for the indeterminate with index i + 1. All 2^n subsets are
    // visited, so n must stay below 32 and should be small: n = 16, d = 4 walks 65536 subsets and
    // keeps 1820, the number that shows up as the coefficient of t^4 in the known numerator.
    for (std::uint32_t bits = 0; bits < (1u << n); ++bits) {
        if (__builtin_popcount(bits) != d)
            continue;
        MonomialExponents e(static_cast<std::size_t>(n), 0);
        for (std::int32_t i = 0; i < n; ++i)
            if ((bits >> i) & 1u)
                e[static_cast<std::size_t>(i)] = 1;
        gens.push_back(e);
    }
    return gens;
}

// The edge ideal of the cycle on n vertices (the path when closed is false).
Gens EdgeIdeal(std::int32_t n, bool closed)
{
    Gens gens;
    for (std::int32_t i = 1; i < n; ++i)
        gens.push_back(Mono(n, {{i, 1}, {i + 1, 1}}));
    // The map sorts its keys, so the closing edge is stored as x_1 x_n like any other product of
    // two indeterminates.
    if (closed)
        gens.push_back(Mono(n, {{n, 1}, {1, 1}}));
    return gens;
}

// An empty list gives an empty vector, which is how the zero polynomial, the numerator of the
// whole ring, is written in these tests.
std::vector<ZZ> Coeffs(const std::vector<long>& c)
{
    return std::vector<ZZ>(c.begin(), c.end());
}

// Schoolbook product of two coefficient vectors, the constant term first. Both factors need at
// least one coefficient: the size of the result is computed unsigned and would wrap around for two
// empty vectors.
std::vector<ZZ> Product(const std::vector<ZZ>& a, const std::vector<ZZ>& b)
{
    std::vector<ZZ> c(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

// One ideal with its numerator for the standard grading. The number of indeterminates is stored
// separately because the zero ideal has no generator from which it could be read.
struct NumeratorCase
{
    std::string myName;
    std::int32_t myNumIndets;
    Gens myGens;
    std::vector<long> myNumerator; // coefficients of t^0, t^1, ...
};

// The table serves the test of the standard numerators and, with a grading of all ones, the
// multigraded test. The coefficients must end with a nonzero one, since the vectors are compared
// with their lengths. By inclusion and exclusion (ab, ac) gives 1 - 2t^2 + t^3, the last term from
// the lcm abc. A complete intersection gives a product: (1 - t^2)^2 (1 - t^3) = 1 - 2t^2 - t^3 +
// t^4 + 2t^5 - t^7.
std::vector<NumeratorCase> KnownNumerators()
{
    const auto m = [](std::int32_t n, std::map<std::int32_t, long> e) { return Mono(n, e); };
    return {
        {"zero ideal", 3, {}, {1}},
        {"whole ring", 3, {m(3, {})}, {}},
        {"whole ring among others", 3, {m(3, {{1, 2}}), m(3, {}), m(3, {{2, 1}, {3, 1}})}, {}},
        {"all indeterminates", 3, {m(3, {{1, 1}}), m(3, {{2, 1}}), m(3, {{3, 1}})}, {1, -3, 3, -1}},
        {"two pure powers", 3, {m(3, {{1, 2}}), m(3, {{2, 3}})}, {1, 0, -1, -1, 0, 1}},
        {"one product", 3, {m(3, {{1, 1}, {2, 1}})}, {1, 0, -1}},
        {"ab, ac", 3, {m(3, {{1, 1}, {2, 1}}), m(3, {{1, 1}, {3, 1}})}, {1, 0, -2, 1}},
        {"redundant generators",
         3,
         {m(3, {{1, 1}, {2, 1}}), m(3, {{1, 2}, {2, 1}}), m(3, {{1, 1}, {2, 1}}),
          m(3, {{1, 1}, {3, 1}}), m(3, {{1, 3}, {3, 1}})},
         {1, 0, -2, 1}},
        {"complete intersection x^2, y^3, zw",
         4,
         {m(4, {{1, 2}}), m(4, {{2, 3}}), m(4, {{3, 1}, {4, 1}})},
         {1, 0, -2, -1, 1, 2, 0, -1}},
        {"complete intersection xy, zw",
         4,
         {m(4, {{1, 1}, {2, 1}}), m(4, {{3, 1}, {4, 1}})},
         {1, 0, -2, 0, 1}},
        {"(x1..x4)^2", 4, MaxIdealPower(4, 2), {1, 0, -10, 20, -15, 4}},
        {"(x1..x4)^3", 4, MaxIdealPower(4, 3), {1, 0, 0, -20, 45, -36, 10}},
        {"(x,y,z)^4", 3, MaxIdealPower(3, 4), {1, 0, 0, 0, -15, 24, -10}},
        {"(x1..x8)^6",
         8,
         MaxIdealPower(8, 6),
         {1, 0, 0, 0, 0, 0, -1716, 10296, -27027, 40040, -36036, 19656, -6006, 792}},
        {"edge ideal of the path on 4 vertices", 4, EdgeIdeal(4, false), {1, 0, -3, 2}},
        {"edge ideal of the 5-cycle", 5, EdgeIdeal(5, true), {1, 0, -5, 5, 0, -1}},
        {"edge ideal of the 7-cycle", 7, EdgeIdeal(7, true), {1, 0, -7, 7, 7, -14, 7, -1}},
        {"edge ideal of K4", 4, SquareFree(4, 2), {1, 0, -6, 8, -3}},
        {"edge ideal of the 30-cycle",
         30,
         EdgeIdeal(30, true),
         {1,      0,       -30,    30,     375,     -750,  -2155,  7590,    2385,  -37370, 36594,
          76380,  -191645, 46920,  326370, -445394, 20085, 513630, -540180, 95040, 280503, -292740,
          111015, 17460,   -39135, 19044,  -4320,   190,   135,    -30,     2}},
        {"square-free of degree 4 in 16",
         16,
         SquareFree(16, 4),
         {1, 0, 0, 0, -1820, 17472, -80080, 228800, -450450, 640640, -672672, 524160, -300300,
          123200, -34320, 5824, -455}},
        {"initial ideal of the twisted cubic",
         4,
         {m(4, {{3, 2}}), m(4, {{2, 1}, {3, 1}}), m(4, {{2, 2}})},
         {1, 0, -3, 2}},
        {"five mixed terms with a pure power",
         4,
         {m(4, {{1, 2}, {2, 1}}), m(4, {{1, 1}, {2, 1}, {3, 1}}), m(4, {{2, 2}, {3, 1}, {4, 1}}),
          m(4, {{1, 1}, {3, 3}}), m(4, {{4, 4}})},
         {1, 0, 0, -2, -2, 2, 0, 3, -1, -1}},
    };
}

TEST(HilbertNumerator, KnownNumeratorsWithBothPivots)
{
    for (const NumeratorCase& c : KnownNumerators()) {
        // The pivot decides how the recursion splits an ideal, not what the numerator is, so each
        // case must give the same coefficients with both.
        for (HPPivot pivot : {HPPivot::Simple, HPPivot::Gcd}) {
            SCOPED_TRACE(c.myName + (pivot == HPPivot::Simple ? " (simple)" : " (gcd)"));
            EXPECT_EQ(HilbertNumeratorOfMonomials(c.myGens, c.myNumIndets, pivot),
                      Coeffs(c.myNumerator));
        }
    }
}

// Six mixed terms in two groups without common indeterminates: with eight indeterminates the
// recursion multiplies the groups' numerators, with six it splits; both give the product.
TEST(HilbertNumerator, IndependentGroupsGiveTheProduct)
{
    // The generators ab, bc and ac^2 share indeterminates pairwise, so the group itself does not
    // fall apart into smaller independent ones.
    const Gens groupA = {Mono(3, {{1, 1}, {2, 1}}), Mono(3, {{2, 1}, {3, 1}}),
                         Mono(3, {{1, 1}, {3, 2}})};
    const std::vector<ZZ> a = HilbertNumeratorOfMonomials(groupA, 3);
    for (std::int32_t n : {6, 8}) {
        SCOPED_TRACE(n);
        Gens both;
        // Each generator goes in twice, once at the indeterminates 1 to 3 and once shifted to 4 to
        // 6. With n = 8 the last two indeterminates stay unused; they do not change the numerator,
        // because they affect only the denominator (1 - t)^n.
        for (const MonomialExponents& g : groupA) {
            MonomialExponents e(static_cast<std::size_t>(n), 0);
            std::copy(g.begin(), g.end(), e.begin());
            both.push_back(e);
            MonomialExponents f(static_cast<std::size_t>(n), 0);
            std::copy(g.begin(), g.end(), f.begin() + 3);
            both.push_back(f);
        }
        EXPECT_EQ(HilbertNumeratorOfMonomials(both, n), Product(a, a));
    }
}

// The numerator of all 101 indeterminates is (1 - t)^101, beyond the list of powers of 1 - t.
TEST(HilbertNumerator, PowerOfOneMinusTBeyondTheList)
{
    const std::int32_t n = 101;
    Gens gens;
    for (std::int32_t i = 1; i <= n; ++i)
        gens.push_back(Mono(n, {{i, 1}}));
    const std::vector<ZZ> N = HilbertNumeratorOfMonomials(gens, n);
    ASSERT_EQ(N.size(), 102u);
    ZZ binomial(1);
    // Runs through the binomials by C(n, k+1) = C(n, k) (n - k) / (k + 1): 1, 101, 101 * 100 / 2 =
    // 5050 and so on. The multiplication has to come before the division, which is then exact. The
    // sign alternates with k because the coefficients are those of (1 - t)^n.
    for (long k = 0; k <= n; ++k) {
        EXPECT_EQ(N[static_cast<std::size_t>(k)], k % 2 == 0 ? binomial : -binomial) << k;
        binomial = binomial * ZZ(n - k) / ZZ(k + 1);
    }
}

// A split at a huge exponent costs memory for the exponents that occur, not for every value up
// to the largest.
TEST(HilbertNumerator, HugeExponentsSplitCheaply)
{
    const long e = 1000000;
    // The ideal (x^e y, x^e z) has generators of degree e + 1 and the lcm x^e y z of degree e + 2,
    // so its numerator is 1 - 2t^(e+1) + t^(e+2).
    const Gens gens = {Mono(3, {{1, e}, {2, 1}}), Mono(3, {{1, e}, {3, 1}})};
    for (HPPivot pivot : {HPPivot::Simple, HPPivot::Gcd}) {
        const std::vector<ZZ> N = HilbertNumeratorOfMonomials(gens, 3, pivot);
        // The result is a dense vector with one entry per degree from 0 to e + 2, hence e + 3
        // entries, nearly all zero.
        ASSERT_EQ(N.size(), static_cast<std::size_t>(e + 3));
        for (std::size_t k = 0; k < N.size(); ++k) {
            const long expected = k == 0                    ? 1
                                  : k == std::size_t(e + 1) ? -2
                                  : k == std::size_t(e + 2) ? 1
                                                            : 0;
            // Compared by hand and left at the first mismatch, so that a wrong result does not
            // print up to a million failures.
            if (N[k] != expected) {
                ADD_FAILURE() << "coefficient " << k << " is " << N[k];
                break;
            }
        }
        // The grading with the single row (1, 1, 1) is the standard one, but the terms come as a
        // sparse list: three entries, in rising order of the exponent.
        const std::vector<MGNumeratorTerm> M =
            MGHilbertNumeratorOfMonomials(gens, {{1, 1, 1}}, pivot);
        ASSERT_EQ(M.size(), 3u);
        EXPECT_EQ(M[0].myExps, std::vector<long>{0});
        EXPECT_EQ(M[1].myExps, std::vector<long>{e + 1});
        EXPECT_EQ(M[1].myCoeff, -2);
        EXPECT_EQ(M[2].myExps, std::vector<long>{e + 2});
    }
}

// Coefficients beyond the unipolys' machine bound switch to big integers, in the closed forms and
// in the sums of a split: all of x1..x40 and the edge ideal of a 5-cycle in five more
// indeterminates give (1 - t)^40 times the 5-cycle's numerator.
TEST(HilbertNumerator, LargeCoefficients)
{
    const std::int32_t n = 45;
    Gens gens;
    for (std::int32_t i = 1; i <= 40; ++i)
        gens.push_back(Mono(n, {{i, 1}}));
    // The edges of the cycle on the indeterminates 41 to 45; the remainder closes it, so i = 4
    // joins 45 to 41.
    for (std::int32_t i = 0; i < 5; ++i)
        gens.push_back(Mono(n, {{41 + i, 1}, {41 + (i + 1) % 5, 1}}));
    std::vector<ZZ> expected = Coeffs({1, 0, -5, 5, 0, -1});
    // Each of the 40 indeterminates that are generators themselves contributes a factor 1 - t,
    // being independent of the cycle.
    for (int k = 0; k < 40; ++k)
        expected = Product(expected, Coeffs({1, -1}));
    for (HPPivot pivot : {HPPivot::Simple, HPPivot::Gcd})
        EXPECT_EQ(HilbertNumeratorOfMonomials(gens, n, pivot), expected);
    // Guards the test itself: if no expected coefficient exceeded 2^30 - 1, the comparison above
    // could pass without any switch to big integers.
    ZZ largest;
    for (const ZZ& c : expected)
        if (abs(c) > largest)
            largest = abs(c);
    EXPECT_GT(largest, ZZ((1L << 30) - 1));
}

// The number of monomials of each degree outside the ideal agrees with N(t) / (1 - t)^n, for
// random ideals (fixed seed); the multigraded numerator in the fine grading specialises to it.
TEST(HilbertNumerator, AgreesWithCountedStandardMonomials)
{
    // The standard fixes the output of mt19937, and the remainders taken below, unlike the
    // library's distributions, give the same ideals on every implementation.
    std::mt19937 random(20241227);
    for (int round = 0; round < 60; ++round) {
        const std::int32_t n = 1 + static_cast<std::int32_t>(random() % 5);
        const std::size_t numGens = random() % 7;
        Gens gens;
        for (std::size_t g = 0; g < numGens; ++g) {
            MonomialExponents e(static_cast<std::size_t>(n));
            // Exponents run from 0 to 3. A generator may come out as the monomial 1; then the
            // ideal is the whole ring, the numerator is empty and every count below must be zero.
            for (long& a : e)
                a = static_cast<long>(random() % 4);
            gens.push_back(e);
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n));
        const std::vector<ZZ> N = HilbertNumeratorOfMonomials(gens, n);
        EXPECT_EQ(HilbertNumeratorOfMonomials(gens, n, HPPivot::Gcd), N);
        // Hilbert function from the numerator: coefficients of N(t) * sum C(d+n-1, n-1) t^d.
        const long top = 14;
        std::vector<ZZ> fromN(static_cast<std::size_t>(top + 1));
        for (long d = 0; d <= top; ++d)
            for (long k = 0; k <= d && k < static_cast<long>(N.size()); ++k) {
                // The number of monomials of degree d - k in n indeterminates, C(d-k+n-1, n-1).
                // After step j the value is C(d-k+j, j), so each division is exact. For n = 3 and
                // d - k = 2 the steps give 3 and then 3 * 4 / 2 = 6; for n = 1 the loop is empty
                // and the count is 1.
                ZZ c(1);
                for (long j = 1; j <= n - 1; ++j)
                    c = c * ZZ(d - k + j) / ZZ(j);
                fromN[static_cast<std::size_t>(d)] += N[static_cast<std::size_t>(k)] * c;
            }
        std::vector<ZZ> counted(static_cast<std::size_t>(top + 1));
        MonomialExponents e(static_cast<std::size_t>(n), 0);
        // Visits each monomial of degree at most top once and counts by degree those that no
        // generator divides. It works on plain exponents and so does not depend on the code under
        // test.
        std::function<void(std::size_t, long)> walk = [&](std::size_t i, long deg) {
            if (i == e.size()) {
                bool inIdeal = false;
                for (const MonomialExponents& g : gens) {
                    bool divides = true;
                    for (std::size_t j = 0; j < e.size(); ++j)
                        divides = divides && g[j] <= e[j];
                    inIdeal = inIdeal || divides;
                }
                if (!inIdeal)
                    counted[static_cast<std::size_t>(deg)] += 1;
                return;
            }
            for (long a = 0; deg + a <= top; ++a) {
                e[i] = a;
                walk(i + 1, deg + a);
            }
            e[i] = 0;
        };
        walk(0, 0);
        EXPECT_EQ(fromN, counted);

        // The identity matrix as grading: the indeterminate i has the i-th unit vector as degree,
        // so the multidegree of a term is its exponent vector.
        std::vector<std::vector<long>> fine(static_cast<std::size_t>(n),
                                            std::vector<long>(static_cast<std::size_t>(n), 0));
        for (std::int32_t i = 0; i < n; ++i)
            fine[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1;
        std::vector<ZZ> specialised;
        // Adding up the components of a multidegree maps it to the total degree. Several terms can
        // meet there: for xy, xz the terms at (1,1,0) and (1,0,1), both -1, add up to -2t^2.
        for (const MGNumeratorTerm& term : MGHilbertNumeratorOfMonomials(gens, fine)) {
            long d = 0;
            for (long a : term.myExps)
                d += a;
            // The total degrees need not rise along the list, so the vector grows only when a term
            // lies beyond its end.
            if (specialised.size() <= static_cast<std::size_t>(d))
                specialised.resize(static_cast<std::size_t>(d + 1));
            specialised[static_cast<std::size_t>(d)] += term.myCoeff;
        }
        // Terms that cancel can leave zeros at the top, which would make the vector longer than N
        // and fail the comparison.
        while (!specialised.empty() && IsZero(specialised.back()))
            specialised.pop_back();
        EXPECT_EQ(specialised, N);
    }
}

// The terms of a multigraded numerator, as (exponents, coefficient) pairs.
using MGTerms = std::vector<std::pair<std::vector<long>, long>>;

MGTerms AsPairs(const std::vector<MGNumeratorTerm>& terms)
{
    MGTerms pairs;
    for (const MGNumeratorTerm& t : terms) {
        long c = 0;
        // EXPECT rather than ASSERT, because ASSERT can return only from a function without a
        // result. A coefficient that does not fit is reported here and the conversion goes on with
        // a truncated value.
        EXPECT_TRUE(mpz_fits_slong_p(mpzref(t.myCoeff)));
        c = mpz_get_si(mpzref(t.myCoeff));
        pairs.emplace_back(t.myExps, c);
    }
    return pairs;
}

TEST(HilbertNumerator, MultigradedNumerators)
{
    struct Case
    {
        std::string myName;
        Gens myGens;
        // One row for each component of the degree and one column for each indeterminate. The
        // width also gives the number of indeterminates when there are no generators.
        std::vector<std::vector<long>> myGrading;
        MGTerms myNumerator;
    };
    // The expected terms are listed in rising lexicographic order of their exponents. In the case
    // with pure powers the columns give x_1 degree (1,0), x_2 (1,1) and x_3 (0,2), so x_1^2 has
    // (2,0), x_2 x_3 has (1,3) and their product (3,3). With the grading (1, -1) the numerator of
    // (x^2, y) is (1 - t^2)(1 - t^-1) = -t^-1 + 1 + t - t^2.
    const std::vector<Case> cases = {
        {"zero ideal", {}, {{1, 1}}, {{{0}, 1}}},
        {"whole ring", {Mono(2, {})}, {{1, 0}, {0, 1}}, {}},
        {"fine grading of xy, xz",
         {Mono(3, {{1, 1}, {2, 1}}), Mono(3, {{1, 1}, {3, 1}})},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{{0, 0, 0}, 1}, {{1, 0, 1}, -1}, {{1, 1, 0}, -1}, {{1, 1, 1}, 1}}},
        {"bigraded x1 y1, x2 y2",
         {Mono(4, {{1, 1}, {3, 1}}), Mono(4, {{2, 1}, {4, 1}})},
         {{1, 1, 0, 0}, {0, 0, 1, 1}},
         {{{0, 0}, 1}, {{1, 1}, -2}, {{2, 2}, 1}}},
        {"bigraded pure powers and a product",
         {Mono(3, {{1, 2}}), Mono(3, {{2, 1}, {3, 1}})},
         {{1, 1, 0}, {0, 1, 2}},
         {{{0, 0}, 1}, {{1, 3}, -1}, {{2, 0}, -1}, {{3, 3}, 1}}},
        {"a negative component",
         {Mono(2, {{1, 2}}), Mono(2, {{2, 1}})},
         {{1, -1}},
         {{{-1}, -1}, {{0}, 1}, {{1}, 1}, {{2}, -1}}},
        {"an extra component that is zero",
         {Mono(2, {{1, 1}, {2, 1}})},
         {{1, 1}, {0, 0}},
         {{{0, 0}, 1}, {{2, 0}, -1}}},
    };
    for (const Case& c : cases) {
        for (HPPivot pivot : {HPPivot::Gcd, HPPivot::Simple}) {
            SCOPED_TRACE(c.myName);
            EXPECT_EQ(AsPairs(MGHilbertNumeratorOfMonomials(c.myGens, c.myGrading, pivot)),
                      c.myNumerator);
        }
    }
    // Every known standard numerator comes out again with the grading of all ones.
    for (const NumeratorCase& c : KnownNumerators()) {
        // Leaves out just the 30-cycle; the case with exactly 16 indeterminates still runs.
        if (c.myNumIndets > 16)
            continue;
        SCOPED_TRACE(c.myName);
        MGTerms expected;
        // The multigraded result has no entries for zero coefficients, so the gaps of the dense
        // list are dropped; the whole ring expects an empty list.
        for (std::size_t k = 0; k < c.myNumerator.size(); ++k)
            if (c.myNumerator[k] != 0)
                expected.emplace_back(std::vector<long>{static_cast<long>(k)}, c.myNumerator[k]);
        const std::vector<std::vector<long>> ones = {
            std::vector<long>(static_cast<std::size_t>(c.myNumIndets), 1)};
        EXPECT_EQ(AsPairs(MGHilbertNumeratorOfMonomials(c.myGens, ones)), expected);
    }
}

TEST(HilbertNumerator, Errors)
{
    // The expected place is the function that raises, not the one called: the generators are
    // checked while the term list is built.
    const char* where = "HPTermListFromExponents";
    ExpectError([] { HilbertNumeratorOfMonomials({}, -1); }, ERR::BadArg, where);
    ExpectError([] { HilbertNumeratorOfMonomials({{1, 2}}, 3); }, ERR::BadArg, where);
    ExpectError([] { HilbertNumeratorOfMonomials({{1, -2}}, 2); }, ERR::NegExp, where);
    // 2^31 is one more than the largest exponent that 32 signed bits hold.
    ExpectError([] { HilbertNumeratorOfMonomials({{1L << 31, 0}}, 2); }, ERR::ExpTooBig, where);
    ExpectError(
        [] {
            // Each exponent fits 32 bits, but the degree 2^30 + 2^30 = 2^31 does not.
            HilbertNumeratorOfMonomials({{1L << 30, 1L << 30}}, 2);
        },
        ERR::ExpTooBig, where);
    const char* mg = "MGHilbertNumeratorOfMonomials";
    // No rows at all and rows of unequal length are refused by the multigraded function itself. A
    // row whose length differs from that of the generators is noticed later, when the term list is
    // built.
    ExpectError([] { MGHilbertNumeratorOfMonomials({{1, 1}}, {}); }, ERR::BadArg, mg);
    ExpectError([] { MGHilbertNumeratorOfMonomials({{1, 1}}, {{1, 1}, {1}}); }, ERR::BadArg, mg);
    ExpectError([] { MGHilbertNumeratorOfMonomials({{1, 1}}, {{1, 1, 1}}); }, ERR::BadArg, where);
    ExpectError(
        [] {
            // The exponent and the weight are fine one by one, but the degree 2^20 * 2^50 = 2^70
            // does not fit 64 bits.
            MGHilbertNumeratorOfMonomials({{1 << 20, 0}}, {{1L << 50, 1}});
        },
        ERR::ExpTooBig, mg);
}

// The term list of a set of generators is minimal: pure powers are simple powers, multiples of
// other generators are dropped.
TEST(HilbertNumerator, TermListIsMinimal)
{
    InitHilbertKernels(3);
    // x^2 removes x^3, x^2y and x^3y; yz removes xyz and y^2z; xz^4 is a multiple of neither and
    // stays. That leaves one simple power in entry 0 and two mixed terms.
    MixedTermList L = HPTermListFromExponents(
        {{3, 0, 0}, {2, 0, 0}, {0, 1, 1}, {1, 1, 1}, {2, 1, 0}, {3, 1, 0}, {0, 2, 1}, {1, 0, 4}},
        3);
    EXPECT_EQ(L->myTerms[0][1], 2);
    EXPECT_EQ(EtermSupportCount(L->myTerms[0]), 1);
    ASSERT_EQ(L->myCount, 2);
    std::vector<std::vector<std::int32_t>> mixed;
    for (std::int32_t j = 1; j <= L->myCount; ++j)
        mixed.push_back({L->myTerms[j][1], L->myTerms[j][2], L->myTerms[j][3]});
    // The order of the mixed terms in the list is not part of what is tested, so they are sorted
    // first.
    std::sort(mixed.begin(), mixed.end());
    EXPECT_EQ(mixed, (std::vector<std::vector<std::int32_t>>{{0, 1, 1}, {1, 0, 4}}));
    MTLFree(L);
}

} // namespace
} // namespace Zarta
