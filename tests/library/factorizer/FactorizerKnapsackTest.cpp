// Tests of the knapsack recombination: it finds the factors that the subset search finds, in
// the same order, on products with many modular factors.
#include "factorizer/FactorizerKnapsack.h"
#include "factorizer/FactorizerDUPZfactor.h"
#include "factorizer/FactorizerRecombine.h"

#include "FactorizerPolys.h"
#include "FactorizerTesting.h"
#include "LibraryTesting.h"

#include <flint/flint.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace FactorizerNS;
using namespace Testing;

using Factors = UFactors;

// The method of the recombinations within the scope.
class MethodScope
{
public:
    explicit MethodScope(RecombineMethod method) : myPrevious(SetRecombineMethod(method)) {}
    ~MethodScope() { SetRecombineMethod(myPrevious); }
    MethodScope(const MethodScope&) = delete;
    MethodScope& operator=(const MethodScope&) = delete;

private:
    RecombineMethod myPrevious;
};

// The content, then each factor with its multiplicity, in the order of the record.
std::string Describe(const DUPZfactors* r)
{
    std::ostringstream content;
    content << ZZ(CopyFromMPZ(), r->myContent);
    std::string text = content.str();
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
        text += " * (" + ShowU(node->myPoly) + ")^" + std::to_string(node->myMultiplicity);
    return text;
}

struct Outcome
{
    std::string myText;
    bool myByKnapsack;
};

// The modular factorizations draw from std::rand, and the order of the modular factors of one
// degree, hence of the factors found, follows the draws: every run starts from the same seed.
Outcome FactorBy(RecombineMethod method, const Dense& f)
{
    MethodScope scope(method);
    std::srand(1);
    UPoly u = ToUPoly(f);
    Factors r(DUPZfactor(u.get()));
    return {Describe(r.get()), CurrentRecombineProgress().myByKnapsack.load()};
}

// f(b x + a) by Horner's rule.
Dense Compose(const Dense& f, long b, long a)
{
    const Dense linear{ZZ(a), ZZ(b)};
    Dense result;
    for (std::size_t i = f.size(); i-- > 0;)
        result = Add(Mul(result, linear), Dense{f[i]});
    return result;
}

Dense XnPlus1(int n)
{
    Dense f = XnMinus1(n);
    f[0] = ZZ(1);
    return f;
}

// A random irreducible polynomial whose images modulo small primes split into many factors:
// Swinnerton-Dyer polynomials of two to four primes and cyclotomic polynomials under a random
// substitution x -> b x + a, and now and then a random Eisenstein polynomial.
Dense RandomSplitting(std::mt19937_64& gen)
{
    const long a = static_cast<long>(gen() % 7) - 3;
    const long b = gen() % 4 == 0 ? 2 : 1;
    switch (gen() % 5) {
    case 0:
    case 1:
        return Compose(SwinnertonDyer(2 + static_cast<int>(gen() % 3)), b, a);
    case 2:
    case 3: {
        const int orders[] = {15, 16, 20, 21, 24, 28, 30, 35, 36, 40, 42, 45, 48, 60};
        return Compose(Cyclotomic(orders[gen() % 14]), b, a);
    }
    default:
        return RandomEisenstein(gen, 2 + static_cast<int>(gen() % 5), 20, 3);
    }
}

TEST(FactorizerKnapsack, AgreesWithTheSubsetSearchInOrderOnRandomProducts)
{
    const std::uint64_t seed = 24;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    int byKnapsack = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Dense f{ZZ(1)};
        const int count = 2 + static_cast<int>(gen() % 3);
        for (int i = 0; i < count; ++i)
            f = Mul(f, RandomSplitting(gen));
        if (round % 5 == 4)
            f = Mul(f, RandomSplitting(gen));
        const Outcome subsets = FactorBy(RecombineMethod::SubsetSearch, f);
        const Outcome lattice = FactorBy(RecombineMethod::Knapsack, f);
        EXPECT_FALSE(subsets.myByKnapsack);
        EXPECT_EQ(lattice.myText, subsets.myText);
        if (lattice.myByKnapsack)
            ++byKnapsack;
    }
    // The lattice settles on its own (without handing over to the subset search) nearly always.
    EXPECT_GE(byKnapsack, 30);
}

TEST(FactorizerKnapsack, KnownProductsInTheOrderOfTheSubsetSearch)
{
    struct Case
    {
        const char* myName;
        Dense myF;
    };
    const Dense sd4 = SwinnertonDyer(4);
    const std::vector<Case> cases = {
        {"SD(4)(x) SD(4)(x+1)", Mul(sd4, Compose(sd4, 1, 1))},
        {"SD(4)(2x-1) SD(3)(x)", Mul(Compose(sd4, 2, -1), SwinnertonDyer(3))},
        {"SD(5)", SwinnertonDyer(5)},
        {"x^105 - 1", XnMinus1(105)},
        {"(x^60 - 1)(x^2 - 2)^2", Mul(XnMinus1(60), Power(Dense{ZZ(-2), ZZ(0), ZZ(1)}, 2))},
        {"Phi_105(x) Phi_35(x + 1) SD(3)(x - 2)",
         Mul(Mul(Cyclotomic(105), Compose(Cyclotomic(35), 1, 1)),
             Compose(SwinnertonDyer(3), 1, -2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        const Outcome subsets = FactorBy(RecombineMethod::SubsetSearch, c.myF);
        const Outcome lattice = FactorBy(RecombineMethod::Knapsack, c.myF);
        const Outcome automatic = FactorBy(RecombineMethod::Automatic, c.myF);
        EXPECT_EQ(lattice.myText, subsets.myText);
        EXPECT_EQ(automatic.myText, subsets.myText);
        UPoly u = ToUPoly(c.myF);
        Factors r(DUPZfactor(u.get()));
        UPoly product(DUPZconst(1));
        mpz_set(product->myCoeffs[0], r->myContent);
        for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext)
            for (std::int32_t k = 0; k < node->myMultiplicity; ++k)
                product.reset(DUPZmul(product.get(), node->myPoly));
        EXPECT_EQ(ShowU(product.get()), ShowU(u.get()));
    }
}

// Cyclotomic products whose modular factors have one degree: the power sums of low degree do not
// tell their subsets apart, and the lattice settles only with power sums of high degree, after
// lifting the tree of f although the subset search split factors off before.  The digests are
// those of the subset search's factorizations (which takes seconds on them), recorded.  The
// binomials go through the lattice, not the cyclotomic route, which gives the same factors.
TEST(FactorizerKnapsack, CyclotomicProductsWithModularFactorsOfOneDegree)
{
    CyclotomicRouteScope noRoute(false);
    struct Case
    {
        const char* myName;
        Dense myF;
        std::uint64_t myDigest;
    };
    const std::vector<Case> cases = {
        {"x^120 + 1", XnPlus1(120), 0x049004a04a88f020ULL},
        {"x^168 + 1", XnPlus1(168), 0x7119975a0a358887ULL},
        {"x^240 + 1", XnPlus1(240), 0xb4e56e563b2b2802ULL},
        {"Phi_48(x) Phi_80(x) Phi_240(x)",
         Mul(Mul(Cyclotomic(48), Cyclotomic(80)), Cyclotomic(240)), 0x973ad44618f2f77cULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        const Outcome automatic = FactorBy(RecombineMethod::Automatic, c.myF);
        EXPECT_TRUE(automatic.myByKnapsack);
        EXPECT_EQ(Digest(automatic.myText), c.myDigest);
        const Outcome lattice = FactorBy(RecombineMethod::Knapsack, c.myF);
        EXPECT_TRUE(lattice.myByKnapsack);
        EXPECT_EQ(lattice.myText, automatic.myText);
    }
}

// The feeding of the lattice's columns within the scope: bits per reduction (0: the default)
// and whether quiet steps skip the reduction.
class FeedScope
{
public:
    FeedScope(double bits, bool skipQuiet)
        : myBits(SetKnapsackFeedBits(bits)), mySkip(SetKnapsackSkipsQuietSteps(skipQuiet))
    {}
    ~FeedScope()
    {
        SetKnapsackFeedBits(myBits);
        SetKnapsackSkipsQuietSteps(mySkip);
    }
    FeedScope(const FeedScope&) = delete;
    FeedScope& operator=(const FeedScope&) = delete;

private:
    double myBits;
    bool mySkip;
};

// Products with many modular factors and several true factors, recombined by the lattice alone:
// fed a few bits per reduction (the default, with and without skipping the steps that find
// nothing to reduce, and a few bits only) and whole columns in one reduction each, they give
// the same factors in the same order.
TEST(FactorizerKnapsack, GradualFeedingAgreesWithWholeColumns)
{
    struct Case
    {
        std::string myName;
        Dense myF;
    };
    std::vector<Case> cases = {
        {"SD(5) SD(4)(x+1) Phi_105",
         Mul(Mul(SwinnertonDyer(5), Compose(SwinnertonDyer(4), 1, 1)), Cyclotomic(105))},
        {"SD(6) SD(3)(2x-1)", Mul(SwinnertonDyer(6), Compose(SwinnertonDyer(3), 2, -1))},
        {"Phi_240 Phi_48 SD(5)(x-1)",
         Mul(Mul(Cyclotomic(240), Cyclotomic(48)), Compose(SwinnertonDyer(5), 1, -1))},
    };
    std::mt19937_64 gen(7);
    for (int round = 0; round < 8; ++round) {
        Dense f{ZZ(1)};
        for (int i = 0; i < 3 + round % 3; ++i)
            f = Mul(f, RandomSplitting(gen));
        cases.push_back({"random " + std::to_string(round), f});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        const Outcome gradual = FactorBy(RecombineMethod::Knapsack, c.myF);
        EXPECT_TRUE(gradual.myByKnapsack);
        {
            FeedScope whole(1e6, true);
            const Outcome columns = FactorBy(RecombineMethod::Knapsack, c.myF);
            EXPECT_EQ(columns.myText, gradual.myText);
        }
        {
            FeedScope everyStep(0, false);
            EXPECT_EQ(FactorBy(RecombineMethod::Knapsack, c.myF).myText, gradual.myText);
        }
        {
            FeedScope fewBits(7, true);
            EXPECT_EQ(FactorBy(RecombineMethod::Knapsack, c.myF).myText, gradual.myText);
        }
        UPoly u = ToUPoly(c.myF);
        Factors r(DUPZfactor(u.get()));
        UPoly product(DUPZconst(1));
        mpz_set(product->myCoeffs[0], r->myContent);
        for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext) {
            for (std::int32_t k = 0; k < node->myMultiplicity; ++k)
                product.reset(DUPZmul(product.get(), node->myPoly));
        }
        EXPECT_EQ(ShowU(product.get()), ShowU(u.get()));
    }
}

// The exact check of LLL's removals: the removed rows, projected away from the kept ones, must
// leave no lattice vector within the bound, also when each removed row alone is long.
TEST(FactorizerKnapsack, RemovalsAreCheckedExactly)
{
    struct Case
    {
        const char* myName;
        std::vector<std::vector<long>> myRows;
        long myKept;
        long myBound;
        bool mySound;
    };
    const std::vector<Case> cases = {
        {"orthogonal, projection beyond the bound", {{1, 0}, {0, 10}}, 1, 99, true},
        {"orthogonal, projection at the bound", {{1, 0}, {0, 10}}, 1, 100, false},
        // (1, 10) - (1, 0) = (0, 10) has squared length 100, though the row has 101.
        {"skew row", {{1, 0}, {1, 10}}, 1, 100, false},
        {"skew row within the bound", {{1, 0}, {1, 10}}, 1, 99, true},
        // Both removed rows are long, their difference (0, 0, 1) is short.
        {"short difference of removed rows", {{1, 0, 0}, {0, 10, 0}, {0, 10, 1}}, 1, 50, false},
        {"two long removed rows", {{1, 0, 0}, {0, 10, 0}, {0, 0, 9}}, 1, 50, true},
        {"nothing removed", {{1, 2}, {3, 4}}, 2, 1000, true},
        {"everything removed", {{8, 0}, {0, 9}}, 0, 63, true},
        {"everything removed, one short row", {{8, 0}, {0, 9}}, 0, 64, false},
        // Kept rows that are dependent give no answer.
        {"dependent kept rows", {{1, 1, 0}, {2, 2, 0}, {0, 0, 50}}, 2, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.myName);
        const long rows = static_cast<long>(c.myRows.size());
        const long cols = static_cast<long>(c.myRows[0].size());
        fmpz_mat_t basis;
        fmpz_mat_init(basis, rows, cols);
        for (long u = 0; u < rows; ++u)
            for (long i = 0; i < cols; ++i)
                fmpz_set_si(fmpz_mat_entry(basis, u, i),
                            c.myRows[static_cast<std::size_t>(u)][static_cast<std::size_t>(i)]);
        fmpz_t bound;
        fmpz_init_set_si(bound, c.myBound);
        EXPECT_EQ(LatticeRemovalIsSound(basis, c.myKept, bound), c.mySound);
        fmpz_clear(bound);
        fmpz_mat_clear(basis);
    }
}

// Beyond the reach of the subset search: the Swinnerton-Dyer polynomial of six primes has 32
// modular factors of degree 2 at every prime and is irreducible; times a shifted one of five
// primes it has exactly the two factors.
TEST(FactorizerKnapsack, SwinnertonDyerOfSixPrimes)
{
    const Dense sd6 = SwinnertonDyer(6);
    const Dense sd5 = Compose(SwinnertonDyer(5), 1, 2);
    {
        UPoly u = ToUPoly(sd6);
        Factors r(DUPZfactor(u.get()));
        EXPECT_TRUE(CurrentRecombineProgress().myByKnapsack.load());
        EXPECT_EQ(Describe(r.get()), "1 * (" + ShowU(u.get()) + ")^1");
    }
    UPoly f = ToUPoly(Mul(sd6, sd5));
    Factors r(DUPZfactor(f.get()));
    EXPECT_TRUE(CurrentRecombineProgress().myByKnapsack.load());
    UPoly a = ToUPoly(sd5), b = ToUPoly(sd6);
    EXPECT_EQ(ZZ(CopyFromMPZ(), r->myContent), 1);
    std::set<std::string> got;
    for (DUPZlist node = r->myFactors; node != nullptr; node = node->myNext) {
        EXPECT_EQ(node->myMultiplicity, 1);
        got.insert(ShowU(node->myPoly));
    }
    EXPECT_EQ(got, (std::set<std::string>{ShowU(a.get()), ShowU(b.get())}));
}

// FLINT ends the process on its failures unless told otherwise: the factorizer makes them
// exceptions, which the knapsack turns into a hand-over to the subset search.
TEST(FactorizerKnapsack, FlintFailuresDoNotEndTheProcess)
{
    InstallFlintAbortHandler();
    EXPECT_ANY_THROW(flint_abort());
    // Factorizations go on as before afterwards.
    const Outcome lattice = FactorBy(RecombineMethod::Knapsack, SwinnertonDyer(5));
    EXPECT_TRUE(lattice.myByKnapsack);
}

} // namespace
} // namespace Zarta
