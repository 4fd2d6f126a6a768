// Tests of the factorizer's interrupt polls: a factorization polls often enough, in every stage,
// that Ctrl-C ends it quickly whatever the input, and an interrupt at any poll leaves nothing
// behind.
#include "factorizer/FactorizerDMPZfactor.h"
#include "factorizer/FactorizerDUPZfactor.h"

#include "FactorizerPolys.h"
#include "FactorizerTesting.h"
#include "InterruptTesting.h"

#include "Zarta/LibraryInterrupt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

void FactorU(const Dense& f)
{
    std::srand(1);
    UPoly u = ToUPoly(f);
    UFactors r(DUPZfactor(u.get()));
    ASSERT_NE(r.get(), nullptr);
}

TEST(FactorizerInterrupt, EveryStageOfTheUnivariateFactorizationPollsOften)
{
    struct Case
    {
        const char* myName;
        Dense myF;
        bool myCyclotomicRoute;
    };
    const Dense sd6 = SwinnertonDyer(6);
    const std::vector<Case> cases = {
        // The knapsack lattice, with 64 modular factors.
        {"SD(7)", SwinnertonDyer(7), true},
        // A lattice of 128 modular factors, which a single reduction of all the bits of its
        // columns takes seconds to cut.
        {"SD(8)", SwinnertonDyer(8), true},
        // Berlekamp's matrix of degree 1260 and the cyclotomic route.
        {"x^1260 - 1", XnMinus1(1260), true},
        // Lifting and recombination of 48 modular factors of one degree.
        {"x^240 - 1 without the cyclotomic route", XnMinus1(240), false},
        // A longer lifting: the product of two Swinnerton-Dyer polynomials.
        {"SD(6) SD(5)", Mul(sd6, SwinnertonDyer(5)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        CyclotomicRouteScope route(c.myCyclotomicRoute);
        const Stretch s = LongestStretchWithoutAPoll([&c] { FactorU(c.myF); });
        EXPECT_GT(s.myPolls, 0U);
        EXPECT_LT(s.myLongest, LongestStretchAllowed) << s.myPolls << " polls";
    }
}

TEST(FactorizerInterrupt, TheMultivariateFactorizationPollsOften)
{
    DMPZVarsScope vars(3);
    // u^10 + 1 = (u^2 + 1)(u^8 - u^6 + u^4 - u^2 + 1) for u = 1 + x + y + z.
    MPoly f = ReadPoly("((1 + x + y + z)^10 + 1)*((1 + x + y + z)^10 + 2)");
    const Stretch s = LongestStretchWithoutAPoll([&f] {
        std::srand(1);
        MFactors L(DMPZfactor(f.get()));
        EXPECT_EQ(DMPZlist_length(L->myFactors), 3);
    });
    EXPECT_GT(s.myPolls, 0U);
    EXPECT_LT(s.myLongest, LongestStretchAllowed) << s.myPolls << " polls";
}

// An interrupt at any poll of a factorization ends it with InterruptReceived (the sanitizers
// see what it would leak), and the next factorization gives the same result as before.
TEST(FactorizerInterrupt, AnInterruptAtAnyPollEndsTheFactorizationCleanly)
{
    struct Case
    {
        const char* myName;
        Dense myF;
        bool myCyclotomicRoute;
    };
    const std::vector<Case> cases = {
        {"SD(5) SD(3)", Mul(SwinnertonDyer(5), SwinnertonDyer(3)), true},
        {"x^120 + 1 through the lattice", Add(XnMinus1(120), Dense{ZZ(2)}), false},
        {"x^360 - 1", XnMinus1(360), true},
    };
    const auto text = [](const Dense& f) {
        std::srand(1);
        UPoly u = ToUPoly(f);
        UFactors r(DUPZfactor(u.get()));
        std::string s;
        for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
            s += ShowU(node->myPoly) + ";";
        return s + std::to_string(std::rand());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        CyclotomicRouteScope route(c.myCyclotomicRoute);
        const std::string expected = text(c.myF);
        const Stretch s = LongestStretchWithoutAPoll([&] { (void)text(c.myF); });
        ASSERT_GT(s.myPolls, 2U);
        // Some polls spread over the whole run, the first and the last among them.
        for (std::uint64_t k = 1; k <= s.myPolls; k += std::max<std::uint64_t>(1, s.myPolls / 12)) {
            SCOPED_TRACE(k);
            std::uint64_t polls = 0;
            HookScope scope([&polls, k] { return ++polls == k; });
            EXPECT_THROW((void)text(c.myF), InterruptReceived);
        }
        {
            std::uint64_t polls = 0;
            HookScope scope([&polls, &s] { return ++polls == s.myPolls; });
            EXPECT_THROW((void)text(c.myF), InterruptReceived);
        }
        EXPECT_EQ(text(c.myF), expected);
    }
}

} // namespace
} // namespace Zarta
