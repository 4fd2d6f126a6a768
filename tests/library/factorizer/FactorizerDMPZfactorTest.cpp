// Tests of the factorizer's multivariate driver: its record, the order of the factors it finds
// and its bounded search for evaluation points.
#include "factorizer/FactorizerDMPZfactor.h"

#include "FactorizerTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

struct FactorsDeleter
{
    void operator()(DMPZfactors* L) const noexcept { DMPZfactorsDtor(L); }
};
using Factors = std::unique_ptr<DMPZfactors, FactorsDeleter>;

std::vector<std::pair<std::string, std::int32_t>> ListOf(const DMPZfactors* L)
{
    std::vector<std::pair<std::string, std::int32_t>> list;
    for (DMPZlist node = L->myFactors; node != nullptr; node = node->myNext)
        list.emplace_back(Show(node->myPoly), node->myMultiplicity);
    return list;
}

TEST(FactorizerDMPZfactor, RecordKeepsContentPowerAndNormalisedCopies)
{
    DMPZVarsScope scope(2);
    Factors L(DMPZfactors_ctor());
    EXPECT_EQ(mpz_cmp_ui(L->myContent, 1), 0);
    MPoly g = ReadPoly("y - x^2");
    DMPZfactors_set_power(L.get(), 3);
    DMPZfactors_add(L.get(), g.get());
    DMPZfactors_negate(L.get());
    DMPZfactors_mul_content(L.get(), mpzref(ZZ(5)));
    DMPZfactors_set_power(L.get(), 2);
    DMPZfactors_negate(L.get());
    DMPZfactors_add(L.get(), g.get());
    // Stored negated (the leading term is x^2) and sorted degree-lexicographically; the content
    // is left to the caller.
    EXPECT_EQ(ListOf(L.get()),
              (std::vector<std::pair<std::string, std::int32_t>>{{"x^2 - y", 3}, {"x^2 - y", 2}}));
    EXPECT_EQ(mpz_cmp_si(L->myContent, -5), 0);
    EXPECT_EQ(DMPZfactors_multiplicity_sum(L.get()), 5);
    EXPECT_EQ(Show(g.get()), "-x^2 + y");
}

TEST(FactorizerDMPZfactor, FactorsInTheOrderFound)
{
    DMPZVarsScope scope(3);
    struct Case
    {
        const char* myInput;
        long myContent;
        std::vector<std::pair<std::string, std::int32_t>> myFactors;
    };
    const std::vector<Case> cases = {
        {"x^2 - y^2", 1, {}},
        // The content in x comes first, then the square-free parts by multiplicity.
        {"2*x^2*y - 2*y", 2, {{"y", 1}, {"x + 1", 1}, {"x - 1", 1}}},
        {"(x + y)^2*(x - y)", 1, {{"x - y", 1}, {"x + y", 2}}},
        {"-x*y - 1", -1, {{"x*y + 1", 1}}},
        {"(z - y^2)*(x - y^3)", 1, {{"y^2 - z", 1}, {"y^3 - x", 1}}},
        {"6*y^2 - 6", 6, {{"y + 1", 1}, {"y - 1", 1}}},
        {"0", 0, {}},
        {"-7", -7, {}},
    };
    std::srand(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myInput);
        MPoly f = ReadPoly(c.myInput);
        Factors L(DMPZfactor(f.get()));
        EXPECT_EQ(mpz_cmp_si(L->myContent, c.myContent), 0);
        if (!c.myFactors.empty()) {
            EXPECT_EQ(ListOf(L.get()), c.myFactors);
        }
        // content * prod == f
        MPoly product;
        if (mpz_sgn(L->myContent) != 0)
            product.reset(DMPZterm(L->myContent, DMPZnew_exps()));
        for (DMPZlist node = L->myFactors; node != nullptr; node = node->myNext)
            for (std::int32_t k = 0; k < node->myMultiplicity; ++k)
                product.reset(DMPZmul(product.get(), node->myPoly));
        EXPECT_EQ(Show(product.get()), Show(f.get()));
    }
}

TEST(FactorizerDMPZfactor, PointsAreDrawnFromAWiderRangeWhenTheFirstOnesAllFail)
{
    // The leading coefficient in x vanishes at y = 0, 1, ..., 98, the first range of values: the
    // search must widen its range instead of drawing forever.
    DMPZVarsScope scope(2);
    std::string lc;
    for (int i = 0; i <= 98; ++i)
        lc += (i == 0 ? "(y - " : "*(y - ") + std::to_string(i) + ")";
    MPoly f = ReadPoly(lc + "*x + 1");
    std::srand(1);
    Factors L(DMPZfactor(f.get()));
    EXPECT_EQ(mpz_cmp_ui(L->myContent, 1), 0);
    ASSERT_EQ(DMPZlist_length(L->myFactors), 1);
    EXPECT_EQ(Show(L->myFactors->myPoly), Show(f.get()));
}

} // namespace
} // namespace Zarta
