// Tests of the primes of the modular routes: the divisors of the input's coefficients left out,
// the give-up after unlucky images in a row, and every route that draws primes run on inputs
// whose coefficients are products of the first primes it draws, against the plain engine, with
// the images it tried counted.
#include "groebner/ModularPrimes.h"

#include "groebner/ColonCheck.h"
#include "groebner/ModularGBasis.h"
#include "groebner/ModularIntersection.h"
#include "groebner/ModuleRoutes.h"

#include "GroebnerTesting.h"
#include "LibraryTesting.h"
#include "PolyParsing.h"
#include "Zarta/DenseMatrix.h"
#include "Zarta/FreeModule.h"
#include "Zarta/GInternalRings.h"
#include "Zarta/GOperations.h"
#include "Zarta/GReductor.h"
#include "Zarta/GlobalManager.h"
#include "Zarta/PolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/SparsePolyRing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using Testing::ListText;
using Testing::ReadPolys;
using Testing::RingFor;

constexpr std::uint64_t ourFirstGcdPrime = (std::uint64_t{1} << 62) + 1;

// The product of the first n primes of the sequence, nothing left out.
ZZ ProductOfFirst(std::int32_t n, std::uint64_t first = ModularPrimes::ourFirstImagePrime,
                  bool upward = false)
{
    ZZ ans(1);
    for (const std::uint64_t p : FirstModularPrimes(n, first, upward))
        mpz_mul_ui(mpzref(ans), mpzref(ans), static_cast<unsigned long>(p));
    return ans;
}

// The texts with every "M" replaced by the decimal digits of M.
std::vector<std::string> WithM(const std::vector<std::string>& texts, const ZZ& M)
{
    std::vector<std::string> ans;
    for (std::string t : texts) {
        for (std::size_t at = t.find('M'); at != std::string::npos; at = t.find('M'))
            t.replace(at, 1, Testing::Text(M));
        ans.push_back(t);
    }
    return ans;
}

// Sets a switch of the library for its lifetime, and back to its default afterwards.
class Switched
{
public:
    Switched(std::function<void()> set, std::function<void()> reset) : myReset(std::move(reset))
    {
        set();
    }
    ~Switched() { myReset(); }
    Switched(const Switched&) = delete;
    Switched& operator=(const Switched&) = delete;

private:
    std::function<void()> myReset;
};

TEST(ModularPrimes, TheDivisorsOfNumeratorsAndDenominatorsAreLeftOut)
{
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y", "drl");
    const std::vector<std::uint64_t> first = FirstModularPrimes(6);
    ASSERT_EQ(first.size(), 6U);
    EXPECT_EQ(first.front(), ModularPrimes::ourFirstImagePrime);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_LT(first[i], first[i - 1]);
    // The first and third primes divide a numerator, the second a denominator (with a
    // non-leading term), the fifth the numerator of a constant term.
    const std::string p0 = std::to_string(first[0]);
    const std::string p1 = std::to_string(first[1]);
    const std::string p2 = std::to_string(first[2]);
    const std::string p4 = std::to_string(first[4]);
    const PolyList F = ReadPolys(P, {p0 + "*" + p2 + "*x^2+1/" + p1 + "*y", "x*y-" + p4});
    ModularPrimes primes;
    primes.myAvoidDivisorsOf(F);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(primes.IsDivisor(first[i]), i == 0 || i == 1 || i == 2 || i == 4) << i;
    ResetModularPrimeCounts();
    EXPECT_EQ(primes.myNext(), first[3]);
    EXPECT_EQ(primes.myNext(), first[5]);
    EXPECT_EQ(ModularPrimeCountsNow().mySkippedPrimes, 4);
    EXPECT_EQ(ModularPrimeCountsNow().myImages, 2);
    EXPECT_EQ(primes.myImageCount(), 2);
    // The primes above 2^62 of the gcd's images, upwards.
    const std::vector<std::uint64_t> big = FirstModularPrimes(3, ourFirstGcdPrime, true);
    ASSERT_EQ(big.size(), 3U);
    EXPECT_GT(big[0], ourFirstGcdPrime);
    ModularPrimes upward(ourFirstGcdPrime, true);
    upward.myAvoidDivisorsOf(
        ReadPolys(P, {Testing::Text(ProductOfFirst(2, ourFirstGcdPrime, true)) + "*x-1"}));
    EXPECT_TRUE(upward.IsDivisor(big[1]));
    EXPECT_EQ(upward.myNext(), big[2]);
    // A sequence runs out below 3.
    ModularPrimes small(7);
    EXPECT_EQ(small.myNext(), 7U);
    EXPECT_EQ(small.myNext(), 5U);
    EXPECT_EQ(small.myNext(), 3U);
    EXPECT_EQ(small.myNext(), 0U);
    EXPECT_EQ(small.myNext(), 0U);
}

TEST(ModularPrimes, UnluckyImagesInARowGiveUp)
{
    const std::int32_t K = ModularPrimes::ourMaxUnluckyInARow;
    ResetModularPrimeCounts();
    ModularPrimes primes;
    // The first image agrees with none and is not counted.
    primes.myRecordImage(false);
    for (std::int32_t i = 0; i + 1 < K; ++i) {
        primes.myRecordImage(false);
        EXPECT_FALSE(primes.IamGivenUp()) << i;
    }
    primes.myRecordImage(true);
    EXPECT_FALSE(primes.IamGivenUp());
    for (std::int32_t i = 0; i < K; ++i) {
        EXPECT_FALSE(primes.IamGivenUp()) << i;
        primes.myRecordImage(false);
    }
    EXPECT_TRUE(primes.IamGivenUp());
    EXPECT_TRUE(primes.IamGivenUp());
    const ModularPrimeCounts counts = ModularPrimeCountsNow();
    EXPECT_EQ(counts.myUnluckyImages, 2 * K - 1);
    EXPECT_EQ(counts.myGiveUps, 1);
}

// The reduced lex basis modulo the prime of Pp of the ideal of L.
bool LexImage(PolyList& out, const PolyList& L, const SparsePolyRing& Pp)
{
    PolyList Lp;
    if (!PolysModulo(Lp, L, Pp))
        return false;
    ComputePlainGBasis(out, Lp);
    return true;
}

TEST(ModularPrimes, UnluckyImagesAreRejectedAndARunOfThemGivesUp)
{
    // A curve under lex.  Its images at the first primes are handed the basis of another
    // ideal, each of other leading power products: they join no combination, the later images
    // give the basis; where every image is such, the route gives up after a few.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    const PolyList I = ReadPolys(P, {"x^2-3*y*z+1/2", "y^2*x-5*z+7"});
    PolyList GI;
    ComputePlainGBasis(GI, PolysToRing(I, D));
    PolyList expected;
    ComputePlainGBasis(expected, I);
    const std::int32_t K = ModularPrimes::ourMaxUnluckyInARow;
    const PolyList kept = ReadPolys(P, {"x+y"});
    struct Case
    {
        const char* name;
        std::int32_t unluckyFirst;
        bool accepted;
    };
    const std::vector<Case> cases = {{"a few unlucky images", K - 1, true},
                                     {"unlucky images only", 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t calls = 0;
        const ModularImage image = [&](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
            if (++calls > c.unluckyFirst)
                return LexImage(o, I, Pp);
            // The ideal (x, y^calls, z): new leading power products at every call.
            return LexImage(o, ReadPolys(P, {"x", "y^" + std::to_string(calls), "z"}), Pp);
        };
        ResetModularPrimeCounts();
        PolyList out = kept;
        const bool accepted = ModularReducedBasis(out, P, image, GI);
        EXPECT_EQ(accepted, c.accepted);
        const ModularPrimeCounts counts = ModularPrimeCountsNow();
        if (!accepted) {
            EXPECT_EQ(ListText(out), ListText(kept));
            EXPECT_EQ(counts.myImages, K + 1);
            EXPECT_EQ(counts.myUnluckyImages, K);
            EXPECT_EQ(counts.myGiveUps, 1);
            continue;
        }
        ASSERT_EQ(out.size(), expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(out[i] == monic(expected[i])) << i << ": " << out[i];
        // The first image agrees with none before it and is not counted; the first lucky one
        // agrees with none before it either, and the next lucky one ends the run.
        EXPECT_EQ(counts.myUnluckyImages, c.unluckyFirst);
        EXPECT_EQ(counts.myGiveUps, 0);
    }
}

TEST(ModularPrimes, ACombinationSpoiledByAnImageOfTheSameLeadsIsLeftBehind)
{
    // The first image is that of another ideal with the same leading power products (a prime
    // dividing a denominator of the basis can give one): its residues spoil the combination,
    // which never reconstructs; the fresh combination started beside it gives the basis.
    const GlobalManager manager;
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing D = RingFor(0, "x,y,z", "drl");
    const PolyList I = ReadPolys(P, {"x^2-3*y*z+1/2", "y^2*x-5*z+7"});
    const PolyList other = ReadPolys(P, {"x^2-3*y*z+1/3", "y^2*x-5*z+7"});
    PolyList GI;
    ComputePlainGBasis(GI, PolysToRing(I, D));
    PolyList expected;
    ComputePlainGBasis(expected, I);
    std::int32_t calls = 0;
    const ModularImage image = [&](PolyList& o, const SparsePolyRing& Pp, const LeadsHint*) {
        return LexImage(o, ++calls == 1 ? other : I, Pp);
    };
    ResetModularPrimeCounts();
    PolyList out;
    ASSERT_TRUE(ModularReducedBasis(out, P, image, GI));
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(out[i] == monic(expected[i])) << i << ": " << out[i];
    const ModularPrimeCounts counts = ModularPrimeCountsNow();
    EXPECT_EQ(counts.myUnluckyImages, 0);
    EXPECT_GT(counts.myImages, 64);
}

// The ring QQ[x,y,z] under the matrix ordering of the rows given, grading dimension dim.
SparsePolyRing MatrixRing(const std::vector<std::vector<std::int32_t>>& rows, std::int32_t dim)
{
    matrix M = NewDenseMat(RingZ(), 3, 3);
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            SetEntry(M, i, j, rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
    return NewPolyRing(RingQ(), {symbol("x"), symbol("y"), symbol("z")},
                       NewMatrixOrdering(3, dim, M));
}

// The reduced basis of the engine alone: no modular route, no colon routes, no detour through
// degree-reverse-lex.
struct PlainEngine
{
    PlainEngine()
    {
        SetModularGBasis(false);
        SetColonRoutes(false);
        SetUngradedIdealOpsThroughDegree(false);
    }
    ~PlainEngine()
    {
        SetModularGBasis(true);
        SetColonRoutes(true);
        SetUngradedIdealOpsThroughDegree(true);
    }
    PlainEngine(const PlainEngine&) = delete;
    PlainEngine& operator=(const PlainEngine&) = delete;
};

TEST(ModularPrimes, RoutesOnCoefficientsDivisibleByTheirFirstPrimes)
{
    // M is the product of the twelve primes that the routes of bases, orders and images draw
    // first, C that of the colon check's first primes.  Every route gives the plain engine's
    // basis (made monic, in its order) and takes no unlucky image: the primes dividing M are
    // never drawn.
    const GlobalManager manager;
    const ZZ M = ProductOfFirst(12) * ProductOfFirst(4, ourColonCheckPrime);
    const ZZ twinM = ProductOfFirst(16, ModularPrimes::ourFirstImagePrime, true);
    const SparsePolyRing lex = RingFor(0, "x,y,z", "lex");
    const SparsePolyRing drl = RingFor(0, "x,y,z", "drl");
    const SparsePolyRing weighted = MatrixRing({{3, 1, 2}, {0, 0, -1}, {0, -1, 0}}, 1);
    const auto basis = [](PolyList& o, const PolyList& F, const PolyList&) {
        ComputeGBasis(o, F, ourDefaultStatLevel);
        for (RingElem& g : o)
            g = monic(g);
    };
    const auto intersection = [](PolyList& o, const PolyList& F, const PolyList& G) {
        ComputeIntersection(o, F, G);
    };
    const auto ccolon = [](PolyList& o, const PolyList& F, const PolyList& G) {
        ComputeCColon(o, F, G);
    };
    const auto saturation = [](PolyList& o, const PolyList& F, const PolyList& G) {
        ComputeSaturation(o, F, G);
    };
    struct Case
    {
        const char* name;
        SparsePolyRing ring;
        std::vector<std::string> F;
        std::vector<std::string> G;
        Testing::IdealOp op;
        bool always;
    };
    const std::vector<Case> cases = {
        // The modular basis of a curve under lex (ModularReducedBasis).
        {"lex basis", lex, {"x^2-3*y*z+M*x*z+1/2", "y^2*x-5*M*z+7"}, {}, basis, true},
        // The images of a weighted ordering's operation (InImageOrder, then the images).
        {"weighted intersection",
         weighted,
         {"x^2-M*y*z+1", "y^2-1/M*z*x"},
         {"x+M*y-z"},
         intersection,
         false},
        // The change of ordering of a zero-dimensional lex result (the engine's order from
        // its images).
        {"lex intersection",
         lex,
         {"x^2-M*y*z+1", "y^2-z+M*x", "z^2-x-1/M*y"},
         {"x+2*y-M*z"},
         intersection,
         false},
        // The colon by two polynomials in one run, ordered by its images.
        {"colon by two",
         drl,
         {"x^2*y-M*z^2+x", "y^2*z-x*y+M", "x*z^2-M*y"},
         {"x-M*y", "z+1"},
         ccolon,
         false},
        // The last colon of a saturation spared by the colon check.
        {"saturation", drl, {"x*y*z-M*x", "x^2*y-y+1/M*z^2"}, {"x"}, saturation, false}};
    // The route's result, made monic, and its counts with m for M.
    const auto run = [](const Case& c, const ZZ& m, PolyList& out) {
        const PolyList F = ReadPolys(c.ring, WithM(c.F, m));
        const PolyList G = ReadPolys(c.ring, WithM(c.G, m));
        ResetModularPrimeCounts();
        {
            const Switched modular([&c] { SetModularGBasis(true, c.always); },
                                   [] { SetModularGBasis(true); });
            c.op(out, F, G);
        }
        for (RingElem& g : out)
            g = monic(g);
        return ModularPrimeCountsNow();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyList plain;
        {
            const PlainEngine engine;
            c.op(plain, ReadPolys(c.ring, WithM(c.F, M)), ReadPolys(c.ring, WithM(c.G, M)));
        }
        for (RingElem& g : plain)
            g = monic(g);
        PolyList fast;
        const ModularPrimeCounts counts = run(c, M, fast);
        EXPECT_EQ(ListText(fast), ListText(plain));
        EXPECT_GT(counts.myImages, 0);
        EXPECT_GT(counts.mySkippedPrimes, 0);
        EXPECT_EQ(counts.myUnluckyImages, 0);
        EXPECT_EQ(counts.myGiveUps, 0);
        // The twin input with the product of sixteen primes above the first, never drawn:
        // the divisible input takes no more images than a few beyond it.
        PolyList twin;
        const ModularPrimeCounts twinCounts = run(c, twinM, twin);
        EXPECT_EQ(twinCounts.mySkippedPrimes, 0);
        EXPECT_LE(counts.myImages, twinCounts.myImages + ModularPrimes::ourMaxUnluckyInARow);
        RecordProperty(std::string(c.name) + " images", std::to_string(counts.myImages) + " twin " +
                                                            std::to_string(twinCounts.myImages));
    }
}

TEST(ModularPrimes, ModularIntersectionOnCoefficientsDivisibleByItsFirstPrimes)
{
    const GlobalManager manager;
    const ZZ M = ProductOfFirst(12);
    const SparsePolyRing P = RingFor(0, "x,y,z", "drl");
    const PolyList F = ReadPolys(P, WithM({"x^2-M*y*z+1", "y^2*x-1/M*z+M*x"}, M));
    const PolyList G = ReadPolys(P, WithM({"x+M*y-z", "z^2-y"}, M));
    PolyList plain;
    {
        const Switched off([] { SetModularGBasis(false); }, [] { SetModularGBasis(true); });
        ComputeIntersection(plain, F, G);
    }
    ResetModularPrimeCounts();
    PolyList modular;
    ASSERT_TRUE(ModularIntersection(modular, F, G));
    const ModularPrimeCounts counts = ModularPrimeCountsNow();
    EXPECT_EQ(ListText(Testing::MonicSorted(modular)), ListText(Testing::MonicSorted(plain)));
    EXPECT_GT(counts.mySkippedPrimes, 0);
    EXPECT_EQ(counts.myUnluckyImages, 0);
    EXPECT_EQ(counts.myGiveUps, 0);
}

TEST(ModularPrimes, GcdImagesOnCoefficientsDivisibleByTheirFirstPrimes)
{
    // The syzygies of two polynomials from their gcd's images modulo primes above 2^62, the
    // coefficients divisible by the first of them.
    const GlobalManager manager;
    const ZZ M = ProductOfFirst(6, ourFirstGcdPrime, true);
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const PolyList f = ReadPolys(P, WithM({"x*y-M*z+3", "M*x^2-y+1/M*z", "y^2-M*x*z+1"}, M));
    const PolyList L = {f[0] * f[1], f[0] * f[2]};
    VectorList plain;
    {
        const Switched off([] { SetModuleRoutes(false); }, [] { SetModuleRoutes(true); });
        ComputeSyz(plain, L);
    }
    ResetModularPrimeCounts();
    VectorList fast;
    {
        const Switched images([] { SetSyzygyWay(2); }, [] { SetSyzygyWay(0); });
        ASSERT_TRUE(RankOneSyzygies(fast, L));
    }
    const ModularPrimeCounts counts = ModularPrimeCountsNow();
    ASSERT_EQ(fast.size(), 1U);
    ASSERT_EQ(plain.size(), 1U);
    for (std::int32_t k = 0; k < 2; ++k)
        EXPECT_EQ(Testing::Text(fast.front()[k]), Testing::Text(plain.front()[k])) << k;
    EXPECT_EQ(counts.mySkippedPrimes, 6);
    EXPECT_EQ(counts.myUnluckyImages, 0);
    EXPECT_EQ(counts.myGiveUps, 0);
    RecordProperty("gcd images", std::to_string(counts.myImages));
}

TEST(ModularPrimes, GcdImagesOfALargerGcdAreRejected)
{
    // The cofactors x + 1 and x + 1 + N, N the product of the gcd's first three primes, share
    // a factor modulo each of them: those images have a gcd of larger degree (they agree with
    // one another), the fourth shows them unlucky and starts afresh, and the syzygies are the
    // engine's.  No prime divides a coefficient.
    const GlobalManager manager;
    const ZZ N = ProductOfFirst(3, ourFirstGcdPrime, true);
    const SparsePolyRing P = RingFor(0, "x,y,z", "lex");
    const PolyList f = ReadPolys(P, WithM({"x*y-z+3", "x+1", "x+1+M", "y+2", "y+5"}, N));
    const PolyList L = {f[0] * f[1] * f[3], f[0] * f[2] * f[4]};
    VectorList plain;
    {
        const Switched off([] { SetModuleRoutes(false); }, [] { SetModuleRoutes(true); });
        ComputeSyz(plain, L);
    }
    ResetModularPrimeCounts();
    VectorList fast;
    {
        const Switched images([] { SetSyzygyWay(2); }, [] { SetSyzygyWay(0); });
        ASSERT_TRUE(RankOneSyzygies(fast, L));
    }
    const ModularPrimeCounts counts = ModularPrimeCountsNow();
    ASSERT_EQ(fast.size(), 1U);
    ASSERT_EQ(plain.size(), 1U);
    for (std::int32_t k = 0; k < 2; ++k)
        EXPECT_EQ(Testing::Text(fast.front()[k]), Testing::Text(plain.front()[k])) << k;
    EXPECT_EQ(counts.mySkippedPrimes, 0);
    EXPECT_EQ(counts.myUnluckyImages, 1);
    EXPECT_EQ(counts.myGiveUps, 0);
    EXPECT_GT(counts.myImages, 4);
}

} // namespace
} // namespace Zarta
