// Tests of the unipoly polynomials: modes, bounds, arithmetic, block recycling and powers of 1 - t.
#include "hilbert/Unipoly.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "hilbert/HilbertTermLists.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

using Poly = std::vector<ZZ>; // coefficients of t^0, t^1, ...; no trailing zeros

// Drops zeros from the top, so two lists for the same polynomial compare equal: {1, 0, 0} becomes
// {1}, and zero in whatever form becomes the empty list.
Poly Trim(Poly f)
{
    while (!f.empty() && IsZero(f.back()))
        f.pop_back();
    return f;
}

// The coefficients 0..degree of u, after checking its invariants.
Poly Coeffs(const UnipolySlot* u)
{
    const std::int32_t d = UnipolyDeg(u);
    EXPECT_GE(d, -1);
    EXPECT_LE(d, UnipolyCapacity(u));
    EXPECT_GE(UnipolyCapacity(u), UnipolyStdSize());
    Poly f;
    // The loop runs to the capacity, not to the degree, because the slots above the degree must
    // hold zeros as well.
    for (std::int32_t k = 0; k <= UnipolyCapacity(u); ++k) {
        // The mode decides which member of a slot is valid, so it has to be asked before the slot
        // is read.
        const ZZ c = UnipolyIsBig(u) ? ZZ(CopyFromMPZ(), u[k].myBig) : ZZ(u[k].myWord);
        if (k > d)
            EXPECT_TRUE(IsZero(c)) << "slot " << k << " above the degree";
        else
            f.push_back(c);
    }
    // Zero may come with degree -1 or with degree 0 and a zero constant term, so a nonzero leading
    // coefficient is required from degree 1 on.
    if (d > 0) {
        EXPECT_FALSE(IsZero(f.back())) << "leading coefficient";
    }
    // The bound belongs to machine mode. It may be larger than the largest coefficient but never
    // smaller.
    if (!UnipolyIsBig(u)) {
        EXPECT_GE(UnipolyBound(u), 1);
        EXPECT_LE(UnipolyBound(u), UnipolyMaxBound);
        for (const ZZ& c : f)
            EXPECT_LE(abs(c), ZZ(UnipolyBound(u)));
    }
    return Trim(f);
}

// A machine-mode unipoly with the given coefficients and its exact bound.
unipoly MakeUnipoly(const std::vector<std::int32_t>& coeffs)
{
    unipoly u = UnipolyNewZero(static_cast<std::int32_t>(coeffs.size()));
    // The degree stays 0 when the list is empty or holds nothing but zeros; a test that needs
    // degree -1 has to set it by hand.
    std::int32_t d = 0;
    for (std::size_t k = 0; k < coeffs.size(); ++k) {
        u[k].myWord = coeffs[k];
        if (coeffs[k] != 0)
            d = static_cast<std::int32_t>(k);
    }
    // The slot before the constant term holds the degree. It is written before UnipolyNormalise,
    // which works out the bound from the coefficients: {3, 0, -7} gets 7.
    u[-1].myWord = d;
    UnipolyNormalise(u);
    return u;
}

// Builds the expected side of a comparison. It is trimmed in the same way as the result of Coeffs,
// so the two can be compared directly.
Poly P(const std::vector<std::int32_t>& coeffs)
{
    Poly f;
    for (std::int32_t c : coeffs)
        f.push_back(ZZ(c));
    return Trim(f);
}

// Returns f + sign * t^shift * g, where sign is 1 or -1. The result is trimmed because leading
// terms can cancel.
Poly Add(const Poly& f, std::size_t shift, const Poly& g, int sign)
{
    Poly h = f;
    if (h.size() < g.size() + shift)
        h.resize(g.size() + shift);
    for (std::size_t k = 0; k < g.size(); ++k)
        h[k + shift] += sign * g[k];
    return Trim(h);
}

Poly Mul(const Poly& f, const Poly& g)
{
    // With two empty factors the size below would be 0 + 0 - 1, which wraps round to a huge
    // unsigned number.
    if (f.empty() || g.empty())
        return {};
    Poly h(f.size() + g.size() - 1);
    for (std::size_t k = 0; k < f.size(); ++k)
        for (std::size_t l = 0; l < g.size(); ++l)
            h[k + l] += f[k] * g[l];
    return Trim(h);
}

// Uses the binomial theorem: the coefficient of t^i is (-1)^i * binomial(k, i), so k = 2 gives 1,
// -2, 1. The last coefficient is 1 or -1, so there is nothing to trim.
Poly OneMinusT(std::int32_t k)
{
    Poly f;
    for (std::int32_t i = 0; i <= k; ++i)
        f.push_back((i % 2 == 0 ? 1 : -1) * binomial(ZZ(k), ZZ(i)));
    return f;
}

TEST(Unipoly, ConstructionCopiesAndErrors)
{
    // The standard capacity becomes 100. Smaller requests are rounded up to it, as with 5 below,
    // while 150 is taken as it is.
    UnipolyInit(100);
    unipoly one = UnipolyNewOne(5);
    EXPECT_EQ(UnipolyCapacity(one), 100);
    EXPECT_EQ(UnipolyBound(one), 1);
    EXPECT_EQ(UnipolyDeg(one), 0);
    EXPECT_EQ(Coeffs(one), P({1}));
    unipoly wide = UnipolyNewZero(150);
    EXPECT_EQ(UnipolyCapacity(wide), 150);
    EXPECT_EQ(Coeffs(wide), Poly{});
    unipoly big = UnipolyNewZeroBig(3);
    EXPECT_TRUE(UnipolyIsBig(big));
    EXPECT_EQ(Coeffs(big), Poly{});

    unipoly f = MakeUnipoly({3, 0, -7});
    EXPECT_EQ(UnipolyBound(f), 7);
    EXPECT_EQ(UnipolyMaxAbs(f), 7);
    unipoly copy = UnipolyCopy(f);
    unipoly copyCap = UnipolyCopyCap(f, 200);
    EXPECT_EQ(UnipolyCapacity(copyCap), 200);
    EXPECT_EQ(Coeffs(copy), P({3, 0, -7}));
    EXPECT_EQ(Coeffs(copyCap), P({3, 0, -7}));
    // Copying needs equal capacities. Although big was made for 3, it has the standard capacity,
    // just as f does.
    UnipolyCopyInto(big, f); // a big-integer destination becomes a machine copy
    EXPECT_FALSE(UnipolyIsBig(big));
    EXPECT_EQ(Coeffs(big), P({3, 0, -7}));
    UnipolyToBig(copy);
    // The opposite direction: a machine destination takes on the big-integer mode of its source.
    UnipolyCopyInto(one, copy);
    EXPECT_TRUE(UnipolyIsBig(one));
    EXPECT_EQ(Coeffs(one), P({3, 0, -7}));
    unipoly bigCap = UnipolyCopyCap(one, 120);
    EXPECT_TRUE(UnipolyIsBig(bigCap));
    EXPECT_EQ(Coeffs(bigCap), P({3, 0, -7}));

    // The capacities differ here, 150 against 100.
    ExpectError([&] { UnipolyCopyInto(wide, f); }, ERR::MixedSizes, "UnipolyCopyInto");
    // A capacity of 1 has no room for the degree 2 of f.
    ExpectError([&] { UnipolyCopyCap(f, 1); }, ERR::BadArg, "UnipolyCopyCap");
    ExpectError([&] { UnipolyChangeSize(f, 100); }, ERR::BadArg, "UnipolyChangeSize");
    // The copy from a big-integer source above left one in that mode, which UnipolyMaxAbs refuses.
    ExpectError([&] { UnipolyMaxAbs(one); }, ERR::BadArg, "UnipolyMaxAbs");
    ExpectError([] { UnipolyNewOne(-1); }, ERR::BadArg, "UnipolyNewOne");
    ExpectError([] { UnipolyNewZero(UnipolyMaxCapacity + 1); }, ERR::ArgTooBig, "UnipolyNewZero");
    ExpectError([&] { MultByOneMinusXExp(f, 0); }, ERR::BadArg, "MultByOneMinusXExp");
    ExpectError([&] { UnipolyAddShifted(f, -1, copy); }, ERR::BadArg, "UnipolyAddShifted");
    // The sums and products take over their second operand, so one unipoly cannot serve as both
    // operands.
    ExpectError([&] { UnipolySubShifted(f, 0, f); }, ERR::BadArg, "UnipolySubShifted");
    ExpectError([&] { UnipolyAddShifted(f, UnipolyMaxCapacity, copy); }, ERR::ArgTooBig,
                "UnipolyAddShifted");
    ExpectError([&] { UnipolyMul(f, f); }, ERR::BadArg, "UnipolyMul");
    // The refused calls have not consumed their operands, so all seven are still owned here and
    // are freed once.
    for (unipoly u : {one, wide, big, f, copy, copyCap, bigCap})
        UnipolyFree(u);
    UnipolyFree(nullptr);
}

TEST(Unipoly, MultiplicationBeyondTheCapacityGrows)
{
    UnipolyInit(100);
    unipoly u = UnipolyNewOne(0);
    testing::internal::CaptureStdout();
    // The degree 0 + 101 exceeds the capacity 100, so the product needs a larger block. The
    // returned pointer must replace the old one.
    u = MultByOneMinusXExp(u, 101);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(UnipolyCapacity(u), 101);
    Poly expected(102);
    expected[0] = 1;
    expected[101] = -1;
    EXPECT_EQ(Coeffs(u), expected);
    UnipolyFree(u);

    unipoly zero = UnipolyNewZero(0);
    // The first product settles zero at degree -1; the second one then starts from that form.
    zero = MultByOneMinusXExp(zero, 3);
    EXPECT_EQ(UnipolyDeg(zero), -1);
    zero = MultByOneMinusXExp(zero, 3);
    EXPECT_EQ(Coeffs(zero), Poly{});
    UnipolyFree(zero);
}

TEST(Unipoly, BoundDoublesAndIsRecomputedWhenTooLarge)
{
    unipoly u = UnipolyNewOne(0);
    // Multiplying by 1 - t adds two neighbouring coefficients up to sign, so the bound at most
    // doubles and is 2^k after k steps. At k = 30 this would be 2^30, one more than the largest
    // bound, and the exact maximum is computed instead.
    for (std::int32_t k = 1; k <= 30; ++k) {
        u = MultByOneMinusXExp(u, 1);
        if (k < 30) {
            ASSERT_EQ(UnipolyBound(u), std::int32_t{1} << k);
        }
    }
    EXPECT_FALSE(UnipolyIsBig(u));
    EXPECT_EQ(UnipolyBound(u), 155117520) << "binomial(30, 15)";
    EXPECT_EQ(Coeffs(u), OneMinusT(30));
    UnipolyFree(u);

    // Coefficients beyond 2^30 - 1 switch to big integers.
    unipoly a = MakeUnipoly({UnipolyMaxBound, 1});
    unipoly b = MakeUnipoly({UnipolyMaxBound});
    // Both constant terms are 2^30 - 1. Their sum 2^31 - 2 would still fit a 32-bit word, but it
    // is over the bound, and the bound decides the mode.
    a = UnipolyAddShifted(a, 0, b);
    EXPECT_TRUE(UnipolyIsBig(a));
    EXPECT_EQ(Coeffs(a), (Poly{ZZ(2 * UnipolyMaxBound), ZZ(1)}));
    UnipolyFree(a);
}

TEST(Unipoly, ShiftedSumsKnownAnswers)
{
    struct Case
    {
        std::vector<std::int32_t> p;
        std::int32_t d;
        std::vector<std::int32_t> q;
        int sign;
        std::vector<std::int32_t> result;
        // The bound the operation reports, not the largest coefficient. Where the operands overlap
        // the bounds add up: the fourth case gives 4 + 2 = 6, although no coefficient of its
        // result exceeds 4.
        std::int32_t bound;
    };
    const Case cases[] = {
        {{1, -1}, 1, {-1, 1}, 1, {1, -2, 1}, 2},
        {{1, 0, -1}, 0, {1, 0, -1}, -1, {}, 2},
        {{1, 2}, 4, {3, -5}, 1, {1, 2, 0, 0, 3, -5}, 5}, // no overlap: the larger bound
        {{4, 0, 0, 1}, 1, {1, 2}, -1, {4, -1, -2, 1}, 6},
        {{4, 0, 0, 1}, 2, {1, -1}, 1, {4, 0, 1}, 5}, // the leading coefficient cancels
        {{0}, 2, {7}, -1, {0, 0, -7}, 7},
        {{5}, 0, {}, 1, {5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.p) + (c.sign > 0 ? " + " : " - ") + "t^" +
                     std::to_string(c.d) + " " + testing::PrintToString(c.q));
        unipoly p = MakeUnipoly(c.p);
        unipoly q = MakeUnipoly(c.q);
        // MakeUnipoly leaves an empty list at degree 0; setting -1 lets the operation meet the
        // other form of zero.
        if (c.q.empty())
            q[-1].myWord = -1;
        // The call takes over q, so p alone is freed at the end of the round.
        p = c.sign > 0 ? UnipolyAddShifted(p, c.d, q) : UnipolySubShifted(p, c.d, q);
        EXPECT_EQ(Coeffs(p), P(c.result));
        EXPECT_EQ(UnipolyBound(p), c.bound);
        // Coeffs returns an empty list for degree 0 as well, so full cancellation needs its own
        // test of the degree.
        if (c.result.empty()) {
            EXPECT_EQ(UnipolyDeg(p), -1);
        }
        UnipolyFree(p);
    }
}

TEST(Unipoly, ProductsChooseMachineOrBigIntegers)
{
    // The coefficient of t^5 is -2^30 - 15, from 2^15 * -2^15 and -3 * 5, so this product really
    // needs big integers.
    unipoly p = MakeUnipoly({1 << 15, -3});
    unipoly q = MakeUnipoly({1, 2, 3, 4, 5, -(1 << 15)});
    const Poly expected = Mul(P({1 << 15, -3}), P({1, 2, 3, 4, 5, -(1 << 15)}));
    unipoly r = UnipolyMul(p, q);
    EXPECT_TRUE(UnipolyIsBig(r)) << "2^30 * 2 is not below 2^31 - 1";
    EXPECT_EQ(Coeffs(r), expected);
    UnipolyFree(r);

    p = MakeUnipoly({1, -1});
    q = MakeUnipoly({1, 1, 1});
    // The product is 1 - t^3. Its bound is the product of both bounds and the shorter length, 1 *
    // 1 * 2 = 2, although the coefficients stay within 1.
    r = UnipolyMul(p, q);
    EXPECT_FALSE(UnipolyIsBig(r));
    EXPECT_EQ(UnipolyBound(r), 2);
    EXPECT_EQ(Coeffs(r), P({1, 0, 0, -1}));
    UnipolyFree(r);

    p = MakeUnipoly({2, 1});
    q = UnipolyNewZero(0);
    q[-1].myWord = -1;
    // Both factors are consumed here, so the product is the one thing left to free.
    r = UnipolyMul(p, q);
    EXPECT_EQ(UnipolyDeg(r), -1);
    UnipolyFree(r);
}

TEST(Unipoly, CoefficientsOfSumAndDifference)
{
    unipoly p = MakeUnipoly({1, 2, 3});
    unipoly q = MakeUnipoly({10, -20});
    EXPECT_EQ(UnipolyCoeffOfSum(p, q, 1), -18);
    EXPECT_EQ(UnipolyCoeffOfDiff(p, q, 1), 22);
    EXPECT_EQ(UnipolyCoeffOfDiff(p, q, 2), 3) << "a missing coefficient counts as 0";
    EXPECT_EQ(UnipolyCoeffOfSum(p, q, 7), 0);
    // From here on one operand is in machine mode and the other holds big integers.
    UnipolyToBig(q);
    EXPECT_EQ(UnipolyCoeffOfSum(p, q, 0), 11);
    // Writes 2^32 straight into the slot, so that the sum 2^32 + 1 is too large for a machine
    // result.
    mpz_set_str(q[0].myBig, "4294967296", 10);
    ExpectError([&] { UnipolyCoeffOfSum(p, q, 0); }, ERR::ArgTooBig, "UnipolyCoeffOfSum");
    ExpectError([&] { UnipolyCoeffOfDiff(p, q, -1); }, ERR::BadArg, "UnipolyCoeffOfDiff");
    UnipolyFree(p);
    UnipolyFree(q);
}

TEST(Unipoly, BlockListKeepsAtMost150Blocks)
{
    // Starts from an empty list, whatever the tests before this one left there.
    UnipolyInit(100);
    EXPECT_EQ(UnipolyNumListedBlocks(), 0);
    std::vector<unipoly> taken;
    for (int k = 0; k < 151; ++k)
        taken.push_back(UnipolyNewZero(0));
    EXPECT_EQ(UnipolyNumListedBlocks(), 200 - 151) << "refilled twice with 100 blocks";
    for (std::size_t k = 0; k < taken.size(); ++k) {
        UnipolyFree(taken[k]);
        // The list grows from 49 by one with each freed block, reaches 150 at k = 100 and stays
        // there for the remaining 50.
        ASSERT_EQ(UnipolyNumListedBlocks(), std::min<std::int32_t>(50 + k, 150));
    }
    UnipolySetStdSize(100); // the same: nothing
    EXPECT_EQ(UnipolyNumListedBlocks(), 150);
    // Listed blocks have the old standard size and cannot serve the new one, so the list is
    // emptied.
    UnipolySetStdSize(20);
    EXPECT_EQ(UnipolyStdSize(), 20);
    EXPECT_EQ(UnipolyNumListedBlocks(), 0);
    unipoly small = UnipolyNewOne(3);
    EXPECT_EQ(UnipolyCapacity(small), 20);
    unipoly sized = UnipolyNewOne(30); // 544 bytes: from a size class
    UnipolyFree(small);
    UnipolyFree(sized);
    // Restores the standard capacity that other tests rely on.
    UnipolyInit(100);
    ExpectError([] { UnipolyInit(-1); }, ERR::BadArg, "UnipolyInit");
}

TEST(Unipoly, PowerListAndKernelSetUp)
{
    InitKernels(3);
    EXPECT_EQ(MTLScratchNumIndets(), 3);
    EXPECT_EQ(UnipolyStdSize(), 100);
    // The powers lie on both sides of the standard capacity: 100 just fits and 103 needs a larger
    // block. Both have coefficients far beyond a machine word, while 0, 1 and 7 stay small.
    for (std::int32_t k : {0, 1, 7, 100, 103}) {
        SCOPED_TRACE(k);
        unipoly u = OneMinusTPower(k, 0);
        EXPECT_GE(UnipolyCapacity(u), k);
        EXPECT_EQ(Coeffs(u), OneMinusT(k));
        EXPECT_EQ(UnipolyIsBig(u), k > 30);
        UnipolyFree(u);
    }
    // The second argument asks for a minimum capacity; with 0 the exponent alone decides.
    unipoly roomy = OneMinusTPower(2, 300);
    EXPECT_EQ(UnipolyCapacity(roomy), 300);
    UnipolyFree(roomy);
    ExpectError([] { OneMinusTPower(-1, 0); }, ERR::NegExp, "OneMinusTPower");

    // The list is indexed by exponent and has five entries, 0 to 4. It is freed with the same
    // largest exponent.
    unipoly* list = MakeUnipolyPowerList(4);
    for (std::int32_t k = 0; k <= 4; ++k)
        EXPECT_EQ(Coeffs(list[k]), OneMinusT(k));
    UnipolyListFree(list, 4);
    ExpectError([] { MakeUnipolyPowerList(-1); }, ERR::BadArg, "MakeUnipolyPowerList");

    // Without the stored powers OneMinusTPower fails until InitKernels has set them up again.
    ReleaseHPPowerList();
    ExpectError([] { OneMinusTPower(2, 0); }, ERR::SERIOUS, "OneMinusTPower");
    InitKernels(4);
    EXPECT_EQ(MTLScratchNumIndets(), 4);
    unipoly again = OneMinusTPower(2, 0);
    EXPECT_EQ(Coeffs(again), OneMinusT(2));
    UnipolyFree(again);
}

// Random sequences of operations agree with arithmetic on lists of ZZ, across both modes.
TEST(Unipoly, RandomOperationsAgreeWithReferenceArithmetic)
{
    // A fixed seed makes a failing sequence repeatable.
    const std::uint32_t seed = 4242;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickOp(0, 3), pickDeg(0, 12), pickShift(0, 40);
    std::uniform_int_distribution<std::int32_t> pickSmall(-3, 3),
        pickLarge(-UnipolyMaxBound, UnipolyMaxBound);
    const auto randomCoeffs = [&](bool large) {
        std::vector<std::int32_t> c(static_cast<std::size_t>(pickDeg(gen)) + 1);
        for (auto& x : c)
            x = large ? pickLarge(gen) : pickSmall(gen);
        return c;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<std::int32_t> start = randomCoeffs(false);
        unipoly u = MakeUnipoly(start);
        Poly f = P(start);
        for (int step = 0; step < 12; ++step) {
            const std::int32_t op = pickOp(gen);
            // The operand and the shift are drawn whatever the operation is. Steps 4 and 9 draw
            // coefficients up to the largest bound, which pushes sums and products into big
            // integers.
            const std::vector<std::int32_t> g = randomCoeffs(step % 5 == 4);
            const std::int32_t shift = pickShift(gen);
            if (op == 0) {
                // Maps the shift to an exponent from 1 to 7, as 0 is refused: 40 gives 1 + 5 = 6.
                const std::int32_t a = 1 + shift % 7;
                testing::internal::CaptureStdout();
                u = MultByOneMinusXExp(u, a);
                testing::internal::GetCapturedStdout();
                Poly oneMinus(static_cast<std::size_t>(a) + 1);
                oneMinus[0] = 1;
                oneMinus[static_cast<std::size_t>(a)] = -1;
                f = Mul(f, oneMinus);
            } else if (op == 1 || op == 2) {
                u = op == 1 ? UnipolyAddShifted(u, shift, MakeUnipoly(g))
                            : UnipolySubShifted(u, shift, MakeUnipoly(g));
                f = Add(f, static_cast<std::size_t>(shift), P(g), op == 1 ? 1 : -1);
            } else if (UnipolyDeg(u) < 150) {
                // Products stop at degree 150 to keep the polynomial small. Beyond that the step
                // changes neither u nor f.
                u = UnipolyMul(u, MakeUnipoly(g));
                f = Mul(f, P(g));
            }
            // Coeffs also checks the invariants, so a broken degree or bound shows at the step
            // that caused it.
            ASSERT_EQ(Coeffs(u), f) << "round " << round << " step " << step << " op " << op;
        }
        UnipolyFree(u);
    }
}

} // namespace
} // namespace Zarta
