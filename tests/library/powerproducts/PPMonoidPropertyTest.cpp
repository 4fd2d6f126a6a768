// Randomized consistency of the power-product monoids: random power products run through the
// three representations under each fixed ordering, under the matrix ordering equal to it and
// under a general matrix ordering, and every result is checked against exponent arithmetic and
// the weights of the ordering's matrix.
#include "Zarta/PPMonoid.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/MatrixForOrdering.h"
#include "Zarta/PPOrdering.h"
#include "Zarta/degree.h"

#include "LibraryTesting.h"
#include "PPMonoidTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Expv = std::vector<std::int32_t>;
using Weights = std::vector<std::vector<std::int32_t>>;

constexpr std::uint32_t ourSeed = 1729;

// The term ordering by the weight rows W, the reference for every comparison.
int ReferenceCmp(const Weights& W, const Expv& a, const Expv& b)
{
    for (const std::vector<std::int32_t>& row : W) {
        std::int64_t w = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            w += std::int64_t{row[i]} * (a[i] - b[i]);
        if (w != 0)
            return w > 0 ? 1 : -1;
    }
    return 0;
}

std::string ReferenceWDeg(const Weights& W, std::int32_t gradingDim, const Expv& a)
{
    std::string text = "(";
    for (std::int32_t r = 0; r < gradingDim; ++r) {
        std::int64_t w = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            w += std::int64_t{W[static_cast<std::size_t>(r)][i]} * a[i];
        text += (r > 0 ? ", " : "") + std::to_string(w);
    }
    return text + ")";
}

Expv Combine(const Expv& a, const Expv& b, std::int32_t (*f)(std::int32_t, std::int32_t))
{
    Expv r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        r[i] = f(a[i], b[i]);
    return r;
}

// One ordering as the weight rows that define it, made as a fixed ordering or as a matrix.
struct OrderingCase
{
    std::string name;
    PPOrdering ord;
    Weights weights;
};

std::vector<OrderingCase> OrderingsOn(std::int32_t n)
{
    Weights identity(static_cast<std::size_t>(n), std::vector<std::int32_t>(n, 0));
    for (std::int32_t i = 0; i < n; ++i)
        identity[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1;
    const Weights degLex = IntRows(StdDegLexMat(n));
    const Weights degRevLex = IntRows(StdDegRevLexMat(n));
    // A general ordering: a grading by the weights 1 .. n, completed to a full ordering.
    Weights grading(1, std::vector<std::int32_t>(static_cast<std::size_t>(n)));
    for (std::int32_t i = 0; i < n; ++i)
        grading[0][static_cast<std::size_t>(i)] = i + 1;
    const matrix general = NewMatCompleteOrd(IntMat(grading));
    return {
        {"lex", NewLexOrdering(n), identity},
        {"lex matrix", NewMatrixOrdering(n, 0, IntMat(identity)), identity},
        {"deglex", NewStdDegLexOrdering(n), degLex},
        {"deglex matrix", NewMatrixOrdering(n, 1, IntMat(degLex)), degLex},
        {"degrevlex", NewStdDegRevLexOrdering(n), degRevLex},
        {"degrevlex matrix", NewMatrixOrdering(n, 1, IntMat(degRevLex)), degRevLex},
        {"weighted matrix", NewMatrixOrdering(n, 1, general), IntRows(general)},
    };
}

TEST(PPMonoidProperty, RepresentationsAgreeWithExponentArithmeticUnderEveryOrdering)
{
    const GlobalManager manager;
    RecordProperty("seed", static_cast<int>(ourSeed));
    SCOPED_TRACE(testing::Message() << "seed " << ourSeed);
    std::mt19937 gen(ourSeed);
    for (const std::int32_t n : {1, 2, 3, 5, 8}) {
        for (const OrderingCase& oc : OrderingsOn(n)) {
            SCOPED_TRACE(testing::Message() << oc.name << " on " << n);
            // Products and squares must keep every order-vector entry within 16 bits: an entry
            // is at most the largest weight times the degree.
            std::int32_t maxWeight = 1;
            for (const auto& row : oc.weights)
                for (const std::int32_t w : row)
                    maxWeight = std::max(maxWeight, std::abs(w));
            // The non-negative form of a matrix can double weights once per earlier row.
            const std::int32_t bound = 65535 / (2 * n * maxWeight * n);
            std::uniform_int_distribution<std::int32_t> expDist(0, bound);
            std::uniform_int_distribution<std::int32_t> zeroDist(0, 3);
            auto randomExpv = [&] {
                Expv e(static_cast<std::size_t>(n));
                // Many zeros, so that divisibility, coprimality and radicals are exercised.
                for (std::int32_t& x : e)
                    x = zeroDist(gen) == 0 ? 0
                                           : expDist(gen) % (zeroDist(gen) == 1 ? 3 : bound + 1);
                return e;
            };
            std::vector<PPMonoid> monoids;
            for (const PPMonoidFactory& f : AllPPMonoidFactories())
                monoids.push_back(f.make(IndetNames(n), oc.ord));
            for (std::int32_t trial = 0; trial < 150; ++trial) {
                const Expv ea = randomExpv();
                const Expv eb = randomExpv();
                const Expv ec = randomExpv();
                const int expectedCmp = ReferenceCmp(oc.weights, ea, eb);
                const Expv product =
                    Combine(ea, eb, [](std::int32_t x, std::int32_t y) { return x + y; });
                const Expv g =
                    Combine(ea, eb, [](std::int32_t x, std::int32_t y) { return std::min(x, y); });
                const Expv l =
                    Combine(ea, eb, [](std::int32_t x, std::int32_t y) { return std::max(x, y); });
                const Expv col = Combine(
                    ea, eb, [](std::int32_t x, std::int32_t y) { return std::max(x - y, 0); });
                Expv rad = ea;
                for (std::int32_t& x : rad)
                    x = x > 0 ? 1 : 0;
                bool divisible = true;
                bool coprime = true;
                bool isRadical = true;
                std::int32_t stdDeg = 0;
                for (std::size_t i = 0; i < ea.size(); ++i) {
                    divisible = divisible && ea[i] >= eb[i];
                    coprime = coprime && (ea[i] == 0 || eb[i] == 0);
                    isRadical = isRadical && ea[i] <= 1;
                    stdDeg += ea[i];
                }
                for (const PPMonoid& PPM : monoids) {
                    SCOPED_TRACE(testing::Message()
                                 << Text(PPM) << " a=" << testing::PrintToString(ea)
                                 << " b=" << testing::PrintToString(eb));
                    const PPMonoidElem a = PPOf(PPM, ea);
                    const PPMonoidElem b = PPOf(PPM, eb);
                    const PPMonoidElem c = PPOf(PPM, ec);
                    ASSERT_EQ(ExponentsOf(a), ea);
                    EXPECT_EQ(cmp(a, b), expectedCmp);
                    EXPECT_EQ(a == b, expectedCmp == 0);
                    EXPECT_EQ(a < b, expectedCmp < 0);
                    EXPECT_EQ(a >= b, expectedCmp >= 0);
                    EXPECT_EQ(IsDivisible(a, b), divisible);
                    EXPECT_EQ(IsCoprime(a, b), coprime);
                    EXPECT_EQ(IsRadical(a), isRadical);
                    EXPECT_EQ(StdDeg(a), stdDeg);
                    EXPECT_EQ(Text(wdeg(a)), ReferenceWDeg(oc.weights, GradingDim(oc.ord), ea));
                    const int wdegCmp = CmpWDeg(a, b);
                    EXPECT_EQ(wdegCmp > 0 ? 1 : (wdegCmp < 0 ? -1 : 0), cmp(wdeg(a), wdeg(b)));
                    // Each result must be the power product of its exponents: equal to one made
                    // afresh and ordered against a third power product as the reference says.
                    const std::vector<std::pair<PPMonoidElem, Expv>> results = {
                        {a * b, product},
                        {gcd(a, b), g},
                        {lcm(a, b), l},
                        {colon(a, b), col},
                        {radical(a), rad},
                        {(a * b) / b, ea},
                        {power(a, 2),
                         Combine(ea, ea, [](std::int32_t x, std::int32_t y) { return x + y; })},
                    };
                    for (const auto& [result, expv] : results) {
                        EXPECT_EQ(ExponentsOf(result), expv);
                        EXPECT_EQ(result, PPOf(PPM, expv));
                        EXPECT_EQ(cmp(result, c), ReferenceCmp(oc.weights, expv, ec));
                    }
                    PPMonoidElem inPlace = a;
                    inPlace *= b;
                    EXPECT_EQ(inPlace, PPOf(PPM, product));
                    inPlace /= a;
                    EXPECT_EQ(inPlace, b);
                    EXPECT_TRUE(IsDivisible(a * b, a));
                    EXPECT_TRUE(IsDivisible(a, gcd(a, b)));
                }
            }
        }
    }
}

} // namespace
} // namespace Zarta
