// Factorizations over the rationals of polynomials with many modular factors, which the knapsack
// lattice recombines: products of cyclotomic polynomials, whose factors are known (x^n - 1 is
// the product of the cyclotomic polynomials of the divisors of n, x^n + 1 that of the divisors
// of 2n that do not divide n), also times factors of other leading and constant terms, and
// images of the Swinnerton-Dyer polynomial of 2, 3 and 5, irreducible and split into factors of
// degree at most 2 modulo every prime, with negative constant terms among them.
#include "Zarta/factor.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zarta {
namespace {

TEST(FactorizerManyModularFactors, KnownNumbersOfFactors)
{
    const GlobalManager manager;
    const SparsePolyRing P = NewPolyRing(RingQ(), SymbolList("x"));
    const RingElem x = indet(P, 0);
    const auto SD = [](const RingElem& t) {
        return power(t, 8) - 40 * power(t, 6) + 352 * power(t, 4) - 960 * power(t, 2) + 576;
    };
    struct Case
    {
        std::string name;
        RingElem f;
        std::size_t factors;
        std::int32_t exponents;
    };
    const std::vector<Case> cases = {
        {"(x^384-1)(x^392-1)(x^216-1)",
         (power(x, 384) - 1) * (power(x, 392) - 1) * (power(x, 216) - 1), 32, 44},
        {"x^64+1", power(x, 64) + 1, 1, 1},
        {"x^96+1", power(x, 96) + 1, 2, 2},
        {"x^105+1", power(x, 105) + 1, 8, 8},
        {"x^108+1", power(x, 108) + 1, 4, 4},
        {"x^120+1", power(x, 120) + 1, 4, 4},
        {"x^210+1", power(x, 210) + 1, 8, 8},
        {"x^256+1", power(x, 256) + 1, 1, 1},
        {"x^360+1", power(x, 360) + 1, 6, 6},
        {"x^120-1", power(x, 120) - 1, 16, 16},
        {"x^210-1", power(x, 210) - 1, 16, 16},
        {"x^420-1", power(x, 420) - 1, 24, 24},
        {"(x^108+1)(2x^2-3)(5x^3+7)", (power(x, 108) + 1) * (2 * x * x - 3) * (5 * power(x, 3) + 7),
         6, 6},
        {"(x^120-1)(3x^5-2)^2(x^2+5)",
         (power(x, 120) - 1) * power(3 * power(x, 5) - 2, 2) * (x * x + 5), 18, 19},
        {"SD(x)SD(x+1)", SD(x) * SD(x + 1), 2, 2},
        {"SD(x+1)SD(x-1)SD(x+3)", SD(x + 1) * SD(x - 1) * SD(x + 3), 3, 3},
        {"SD(x)...SD(x+4)", SD(x) * SD(x + 1) * SD(x + 2) * SD(x + 3) * SD(x + 4), 5, 5},
        {"SD(2x+1)SD(x-1)SD(2-3x)", SD(2 * x + 1) * SD(x - 1) * SD(2 - 3 * x), 3, 3},
        {"SD(x+1)SD(x-1)SD(x+3)(x^105+1)", SD(x + 1) * SD(x - 1) * SD(x + 3) * (power(x, 105) + 1),
         11, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const factorization<RingElem> F = factor(c.f);
        EXPECT_EQ(F.myFactors.size(), c.factors);
        std::int32_t exponents = 0;
        RingElem back = F.myRemainingFactor;
        for (std::size_t i = 0; i < F.myFactors.size(); ++i) {
            exponents += F.myExponents[i];
            back *= power(F.myFactors[i], F.myExponents[i]);
            EXPECT_FALSE(IsConstant(F.myFactors[i]));
        }
        EXPECT_EQ(exponents, c.exponents);
        EXPECT_TRUE(back == c.f);
    }
}

} // namespace
} // namespace Zarta
