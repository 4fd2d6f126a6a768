// Tests of the factorizer's univariate factorization over the integers.
#include "factorizer/FactorizerDUPZfactor.h"

#include "factorizer/FactorizerDUPFp.h"
#include "factorizer/FactorizerFp.h"

#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

using Factors = UFactors;

using FactorList = std::vector<std::pair<std::string, std::int32_t>>;

FactorList ListOf(const DUPZfactors* r)
{
    FactorList list;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
        list.emplace_back(ShowU(node->myPoly), node->myMultiplicity);
    return list;
}

// content * prod factor^m == f, and every factor has a positive leading coefficient.
void ExpectProductIsInput(const DUPZ* f, const DUPZfactors* r)
{
    UPoly product(DUPZconst(1));
    mpz_set(product->myCoeffs[0], r->myContent);
    product->myDeg = mpz_sgn(r->myContent) == 0 ? -1 : 0;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext) {
        EXPECT_GT(mpz_sgn(node->myPoly->myCoeffs[node->myPoly->myDeg]), 0);
        for (std::int32_t k = 0; k < node->myMultiplicity; ++k)
            product.reset(DUPZmul(product.get(), node->myPoly));
    }
    EXPECT_EQ(ShowU(product.get()), ShowU(f));
}

TEST(FactorizerDUPZfactor, KnownAnswersInTheirOrder)
{
    struct Case
    {
        std::string myInput;
        ZZ myContent;
        FactorList myFactors;
    };
    const std::vector<Case> cases = {
        {"0", ZZ(0), {}},
        {"-7", ZZ(-7), {}},
        {"-2*x^2 + 2", ZZ(-2), {{"x + 1", 1}, {"x - 1", 1}}},
        {"x^2*(x + 1)^3", ZZ(1), {{"x", 2}, {"x + 1", 3}}},
        // 2x - 1 from the reversed small-root pass; x^2 + 1 proven irreducible at 11.
        {"(2*x - 1)*(x^2 + 1)", ZZ(1), {{"2*x - 1", 1}, {"x^2 + 1", 1}}},
        {"x^4 + 1", ZZ(1), {{"x^4 + 1", 1}}},
        {"-(3*x - 1)^2*(x^3 + 2)", ZZ(-1), {{"x^3 + 2", 1}, {"3*x - 1", 2}}},
        {"12*(x^2 + x + 1)^3*x", ZZ(12), {{"x", 1}, {"x^2 + x + 1", 3}}},
        {"(x^5 + x + 3)*(x^2 + 3)*(5*x^3 - 7)", ZZ(1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myInput);
        UPoly f = ReadUPoly(c.myInput);
        Factors r(DUPZfactor(f.get()));
        EXPECT_EQ(ZZ(CopyFromMPZ(), r->myContent), c.myContent);
        if (!c.myFactors.empty()) {
            EXPECT_EQ(ListOf(r.get()), c.myFactors);
        }
        ExpectProductIsInput(f.get(), r.get());
    }
}

TEST(FactorizerDUPZfactor, SwinnertonDyerBuilderGivesTheKnownCoefficients)
{
    // Computed once with an independent system as resultants over sqrt(2), ..., sqrt(11).
    const std::vector<std::vector<const char*>> known = {
        {"1", "0", "-136", "0", "6476", "0", "-141912", "0", "1513334", "0", "-7453176", "0",
         "13950764", "0", "-5596840", "0", "46225"},
        {"1",
         "0",
         "-448",
         "0",
         "84864",
         "0",
         "-9028096",
         "0",
         "602397952",
         "0",
         "-26625650688",
         "0",
         "801918722048",
         "0",
         "-16665641517056",
         "0",
         "239210760462336",
         "0",
         "-2349014746136576",
         "0",
         "15459151516270592",
         "0",
         "-65892492886671360",
         "0",
         "172580952324702208",
         "0",
         "-255690851718529024",
         "0",
         "183876928237731840",
         "0",
         "-44660812492570624",
         "0",
         "2000989041197056"}};
    for (int n : {4, 5}) {
        const Dense S = SwinnertonDyer(n);
        const std::vector<const char*>& data = known[static_cast<std::size_t>(n - 4)];
        ASSERT_EQ(S.size(), data.size());
        for (std::size_t i = 0; i < S.size(); ++i)
            EXPECT_EQ(S[S.size() - 1 - i], Z(data[i])) << "n = " << n << ", i = " << i;
    }
}

TEST(FactorizerDUPZfactor, RandomProductsWithContentsSignsAndMultiplicities)
{
    std::mt19937_64 gen(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Eisenstein factors are irreducible; lead and constant coefficients of very different
        // sizes make both orientations occur.
        std::vector<Dense> irreducible = {RandomEisenstein(gen, 3 + round, 20 + 30 * round, 3),
                                          RandomEisenstein(gen, 8, 40, 5),
                                          RandomEisenstein(gen, 2 + 2 * round, 10, 7)};
        if (round % 2 == 1)
            std::reverse(irreducible[0].begin(), irreducible[0].end());
        const std::vector<int> powers = {1, 1 + round % 3, 2};
        Dense f{ZZ(round % 2 == 0 ? -6 : 35)};
        for (std::size_t i = 0; i < irreducible.size(); ++i)
            f = Mul(f, Power(irreducible[i], powers[i]));
        UPoly u = ToUPoly(f);
        Factors r(DUPZfactor(u.get()));
        ExpectProductIsInput(u.get(), r.get());
        // The content carries the sign of the leading coefficient.
        const ZZ scale(round % 2 == 0 ? -6 : 35);
        EXPECT_EQ(ZZ(CopyFromMPZ(), r->myContent), f.back() < 0 ? -abs(scale) : abs(scale));
        std::multiset<std::pair<std::string, std::int32_t>> expected, got;
        for (std::size_t i = 0; i < irreducible.size(); ++i) {
            Dense g = irreducible[i];
            if (g.back() < 0)
                for (ZZ& c : g)
                    c = -c;
            UPoly gu = ToUPoly(g);
            expected.emplace(ShowU(gu.get()), powers[i]);
        }
        for (const auto& factor : ListOf(r.get()))
            got.insert(factor);
        EXPECT_EQ(got, expected);
    }
}

TEST(FactorizerDUPZfactor, SquareFreeDecomposition)
{
    struct Case
    {
        std::string myInput;
        FactorList myParts;
    };
    const std::vector<Case> cases = {
        {"7", {}},
        {"x^2 + 1", {{"x^2 + 1", 1}}},
        {"4*(x + 1)^2*(x - 1)^3*(x^2 + 2)", {{"x^2 + 2", 1}, {"x + 1", 2}, {"x - 1", 3}}},
        {"x^3*(x + 5)^3", {{"x^2 + 5*x", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myInput);
        UPoly f = ReadUPoly(c.myInput);
        DUPZlistHolder parts(DUPZsqfree_factors(f.get()));
        FactorList got;
        for (DUPZlist node = parts.get(); node != nullptr; node = node->myNext)
            got.emplace_back(ShowU(node->myPoly), node->myMultiplicity);
        EXPECT_EQ(got, c.myParts);
    }
}

TEST(FactorizerDUPZfactor, PossibleDegreesProveIrreducibility)
{
    FFHolder field(FFctor(11));
    FFselect(field.get());
    auto list = [](std::vector<std::int32_t> degrees) {
        DUPFFlist result = nullptr;
        for (std::int32_t d : degrees) {
            DUPFF* g = DUPFFnew(d);
            g->myCoeffs[d] = 1;
            g->myDeg = d;
            result = DUPFFlist_append(result, DUPFFlist_node(g, 1));
        }
        return DUPFFlistHolder(result);
    };
    std::vector<char> flags(5, 1);
    DUPFFlistHolder first = list({1, 3});
    EXPECT_EQ(UpdatePossibleDegrees(flags, first.get()), 0);
    EXPECT_EQ(flags, (std::vector<char>{1, 1, 0, 1, 1}));
    DUPFFlistHolder second = list({2, 2});
    EXPECT_EQ(UpdatePossibleDegrees(flags, second.get()), 1);
    EXPECT_EQ(flags, (std::vector<char>{1, 0, 0, 0, 1}));
}

TEST(FactorizerDUPZfactor, DegreeBeyondTheModularFactorizationIsAnError)
{
    // x^32768 + 3 is square-free, but Berlekamp's matrix cannot take its images.
    UPoly f(DUPZnew(32768));
    mpz_set_ui(f->myCoeffs[0], 3);
    mpz_set_ui(f->myCoeffs[32768], 1);
    f->myDeg = 32768;
    ExpectError([&] { Factors r(DUPZfactor(f.get())); }, ERR::ArgTooBig, "DUPZfactor");
}

TEST(FactorizerDUPZfactor, RunningOutOfSmallPrimesIsAnError)
{
    // x^2 - N with N the product of all primes from 11 to 46337: every small prime divides the
    // constant coefficient, so none gives a usable image.
    ZZ N(1);
    for (std::uint32_t p = 11; p != 0; p = NextSmallPrime(p))
        N *= static_cast<long>(p);
    UPoly f(DUPZnew(2));
    mpz_neg(f->myCoeffs[0], mpzref(N));
    mpz_set_ui(f->myCoeffs[2], 1);
    f->myDeg = 2;
    ExpectError([&] { Factors r(DUPZfactor(f.get())); }, ERR::nonstandard, "DUPZfactor");
}

} // namespace
} // namespace Zarta
