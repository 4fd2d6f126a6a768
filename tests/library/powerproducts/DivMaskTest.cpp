// Tests of divisibility masks: mask operations and output, the rule handle, known masks of every
// rule, and the containment of a divisor's mask in its multiple's mask.
#include "Zarta/DivMask.h"

#include "Zarta/MachineInteger.h"
#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// A rule factory with the name the rule prints.
struct RuleCase
{
    // Holding the factory and not a finished rule lets each test make a fresh rule when it needs
    // one.
    DivMaskRule (*factory)();
    const char* name;
};

// The tests that loop over this table check properties shared by the rules. A new rule needs a row
// here to be included in them, and its own rows in KnownMasks for exact bits.
const RuleCase allRules[] = {
    {NewDivMaskNull, "DivMaskNull"},
    {NewDivMaskSingleBit, "DivMaskSingleBit"},
    {NewDivMaskSingleBitWrap, "DivMaskSingleBitWrap"},
    {NewDivMaskEvenPowers, "DivMaskEvenPowers"},
    {NewDivMaskHashing, "DivMaskHashing"},
};

// The mask that rule gives the exponent vector expv.
DivMask MaskOf(const DivMaskRule& rule, const std::vector<std::uint16_t>& expv)
{
    // The pointer and the count come from the same vector, so the rule is never told to read past
    // its end.
    DivMask dm;
    rule->myAssignFromExpv(dm, expv.data(), len(expv));
    return dm;
}

// The exponent vector of numIndets indeterminates that are 0 except those listed.
std::vector<std::uint16_t> Expv(std::int32_t numIndets,
                                const std::vector<std::pair<std::int32_t, std::uint16_t>>& powers)
{
    // Each listed index must lie in 0..numIndets-1, as nothing checks it. If an index is listed
    // twice, the later exponent wins.
    std::vector<std::uint16_t> expv(static_cast<std::size_t>(numIndets), 0);
    for (const auto& [indet, exp] : powers)
        expv[static_cast<std::size_t>(indet)] = exp;
    return expv;
}

TEST(DivMask, PrintsBitsFromHighToLow)
{
    // The text has a fixed width of 32 digits with bit 31 first. 0x80000006 has bits 31, 2 and 1
    // set, which prints as 1, then 28 zeros, then 110.
    EXPECT_EQ(Text(DivMask()), "DivMask(" + std::string(32, '0') + ")");
    EXPECT_EQ(Text(DivMask(1u)), "DivMask(" + std::string(31, '0') + "1)");
    EXPECT_EQ(Text(DivMask(0x80000006u)), "DivMask(1" + std::string(28, '0') + "110)");
    EXPECT_EQ(Text(DivMask(0xFFFFFFFFu)), "DivMask(" + std::string(32, '1') + ")");
}

TEST(DivMask, CombinesAndComparesAsBitSets)
{
    // a has bits 4-7 and 12-15, b has bits 12-19. They share bits 12-15, hence 0xF000.
    // Intersecting the union with b must return exactly b.
    const DivMask a(0x0000F0F0u);
    const DivMask b(0x000FF000u);
    EXPECT_EQ((a & b).myBits(), 0x0000F000u);
    EXPECT_EQ((a | b).myBits(), 0x000FF0F0u);
    DivMask c = a;
    c |= b;
    EXPECT_EQ(c, a | b);
    c &= b;
    EXPECT_EQ(c, b);
    EXPECT_NE(a, b);
    EXPECT_EQ(DivMask(), DivMask(0u));
}

TEST(DivMask, IsSubsetTestsBitContainment)
{
    struct Case
    {
        std::uint32_t a;
        std::uint32_t b;
        bool subset;
    };
    // Every bit of the first mask must also be in the second: 0x5 (101) lies in 0x7 (111) but not
    // the other way round. The rows with 0x80000000 check that the top bit is treated like the
    // others.
    const Case cases[] = {
        {0u, 0u, true},
        {0u, 0xFFFFFFFFu, true},
        {0xFFFFFFFFu, 0u, false},
        {0x5u, 0x7u, true},
        {0x7u, 0x5u, false},
        {0x80000000u, 0x80000001u, true},
        {0x80000000u, 0x7FFFFFFFu, false},
        {0x12345678u, 0x12345678u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " in " << c.b);
        EXPECT_EQ(IsSubset(DivMask(c.a), DivMask(c.b)), c.subset);
    }
}

TEST(DivMaskRule, FactoriesMakeNamedRules)
{
    // The printed name matters beyond display, because the divisor test further down picks out
    // DivMaskNull by this text.
    for (const RuleCase& r : allRules) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Text(r.factory()), r.name);
    }
}

TEST(DivMaskRule, CopiesShareTheRule)
{
    const DivMaskRule hashing = NewDivMaskHashing();
    DivMaskRule copy(hashing);
    // Copying or assigning a handle makes it point to the same rule object, which equal raw
    // pointers show.
    EXPECT_EQ(copy.myRawPtr(), hashing.myRawPtr());
    DivMaskRule other = NewDivMaskNull();
    EXPECT_NE(other.myRawPtr(), hashing.myRawPtr());
    other = copy;
    EXPECT_EQ(other.myRawPtr(), hashing.myRawPtr());
    const DivMaskRule& alias = other;
    other = alias; // self-assignment keeps the rule alive
    EXPECT_EQ(Text(other), "DivMaskHashing");
    // The handle hashing still holds its rule at this point, so the new object cannot reuse that
    // address and the pointers must differ.
    EXPECT_NE(NewDivMaskHashing().myRawPtr(), hashing.myRawPtr()) << "each factory call is new";
    ExpectError([] { DivMaskRule none(nullptr); }, ERR::SERIOUS, "DivMaskRule(DivMaskRuleBase*)");
}

// SingleBit and SingleBitWrap differ from index 32 on. The first has no bit for such
// indeterminates, so x_40 alone gives an empty mask; the second uses the index modulo 32, so x_40
// shares bit 8 with x_8 and gives 0x100.
TEST(DivMaskRule, KnownMasks)
{
    struct Case
    {
        DivMaskRule (*factory)();
        std::int32_t numIndets;
        // Only the nonzero exponents are listed as (index, exponent) pairs; Expv fills in the
        // zeros.
        std::vector<std::pair<std::int32_t, std::uint16_t>> powers;
        std::uint32_t bits;
    };
    // For EvenPowers with three indeterminates, bit 3L + k stands for e_k > 2L. With e_1 = 3,
    // levels 0 and 1 set bits 1 and 4, and e_1 > 1 adds bit 31, giving 0x80000012. The Hashing
    // rows fit a walk that starts at the index modulo 32 and takes one position for each k with
    // k*k < e. With e_0 = 5, k = 0, 1, 2 and stride 13 give bits 0, 13 and 26; with e_64 = 10,
    // stride 29 gives bits 0, 29, 26 and 23.
    const Case cases[] = {
        {NewDivMaskNull, 3, {{0, 5}, {1, 5}, {2, 5}}, 0u},
        {NewDivMaskNull, 1, {{0, 65535}}, 0u},

        {NewDivMaskSingleBit, 3, {{0, 1}, {2, 7}}, 0x5u},
        {NewDivMaskSingleBit, 41, {{40, 1}}, 0u},
        {NewDivMaskSingleBit, 41, {{0, 1}, {31, 2}, {32, 9}}, 0x80000001u},

        {NewDivMaskSingleBitWrap, 3, {{0, 1}, {2, 7}}, 0x5u},
        {NewDivMaskSingleBitWrap, 41, {{40, 1}}, 0x100u},
        {NewDivMaskSingleBitWrap, 41, {{8, 1}, {40, 3}}, 0x100u},
        {NewDivMaskSingleBitWrap, 64, {{31, 1}, {32, 1}}, 0x80000001u},

        // One indeterminate: bit L when e > 2L.
        {NewDivMaskEvenPowers, 1, {{0, 1}}, 0x1u},
        {NewDivMaskEvenPowers, 1, {{0, 62}}, 0x7FFFFFFFu},
        {NewDivMaskEvenPowers, 1, {{0, 63}}, 0xFFFFFFFFu},
        // Two indeterminates: 16 levels, no bits left over.
        {NewDivMaskEvenPowers, 2, {{0, 5}}, 0x15u},
        {NewDivMaskEvenPowers, 2, {{1, 1}}, 0x2u},
        // Three: ten levels in bits 0..29; bits 30 and 31 test e_0 > 1 and e_1 > 1.
        {NewDivMaskEvenPowers, 3, {{0, 1}}, 0x1u},
        {NewDivMaskEvenPowers, 3, {{0, 2}}, 0x40000001u},
        {NewDivMaskEvenPowers, 3, {{1, 3}}, 0x80000012u},
        {NewDivMaskEvenPowers, 3, {{2, 100}}, 0x24924924u},
        // Five: six levels in bits 0..29, then e_0 > 1 and e_1 > 1.
        {NewDivMaskEvenPowers, 5, {{4, 9}}, 0x01084210u},
        {NewDivMaskEvenPowers, 5, {{0, 2}, {1, 2}}, 0xC0000003u},
        // Sixteen: two levels fill all 32 bits.
        {NewDivMaskEvenPowers, 16, {{15, 3}}, 0x80008000u},
        {NewDivMaskEvenPowers, 16, {{0, 2}}, 0x1u},
        // Seventeen and more: one bit per indeterminate, then e_k > 1 in the bits left.
        {NewDivMaskEvenPowers, 17, {{0, 1}}, 0x1u},
        {NewDivMaskEvenPowers, 17, {{0, 2}}, 0x00020001u},
        {NewDivMaskEvenPowers, 17, {{16, 5}}, 0x00010000u},
        {NewDivMaskEvenPowers, 17, {{14, 2}}, 0x80004000u},
        {NewDivMaskEvenPowers, 31, {{0, 2}}, 0x80000001u},
        {NewDivMaskEvenPowers, 32, {{0, 2}, {31, 9}}, 0x80000001u},
        {NewDivMaskEvenPowers, 33, {{32, 2}}, 0x1u},
        {NewDivMaskEvenPowers, 40, {{35, 2}}, 0x8u},

        {NewDivMaskHashing, 1, {{0, 1}}, 0x1u},
        {NewDivMaskHashing, 1, {{0, 2}}, 0x2001u},
        {NewDivMaskHashing, 1, {{0, 5}}, 0x04002001u},
        // 961 = 31^2 reaches 31 positions, missing only 31*13 mod 32 = 19; larger reach all 32.
        {NewDivMaskHashing, 1, {{0, 961}}, 0xFFF7FFFFu},
        {NewDivMaskHashing, 1, {{0, 1025}}, 0xFFFFFFFFu},
        {NewDivMaskHashing, 1, {{0, 65535}}, 0xFFFFFFFFu},
        {NewDivMaskHashing, 34, {{33, 2}}, 0x42u},
        // Strides 29 and 21 for the third and fourth block of 32 indeterminates.
        {NewDivMaskHashing, 65, {{64, 10}}, 0x24800001u},
        {NewDivMaskHashing, 65, {{0, 1}, {64, 10}}, 0x24800001u},
        {NewDivMaskHashing, 97, {{96, 5}}, 0x00200401u},
    };
    for (const Case& c : cases) {
        const DivMaskRule rule = c.factory();
        const std::vector<std::uint16_t> expv = Expv(c.numIndets, c.powers);
        SCOPED_TRACE(testing::Message()
                     << rule << " with " << c.numIndets << " indets, case " << (&c - cases));
        // The mask is streamed as well, so a failure shows the bits that were computed next to the
        // rule and the row number.
        EXPECT_EQ(MaskOf(rule, expv), DivMask(c.bits)) << MaskOf(rule, expv);
    }
}

TEST(DivMaskRule, OverwritesTheMask)
{
    for (const RuleCase& r : allRules) {
        SCOPED_TRACE(r.name);
        const DivMaskRule rule = r.factory();
        // The sizes include both sides of the points where the expected masks change their layout,
        // 16/17 and 32/33.
        for (std::int32_t n : {1, 2, 3, 16, 17, 32, 33, 100}) {
            // Starting with all bits set exposes a rule that only adds bits and never clears the
            // old ones.
            DivMask dm(0xFFFFFFFFu);
            const std::vector<std::uint16_t> zeros(static_cast<std::size_t>(n), 0);
            rule->myAssignFromExpv(dm, zeros.data(), n);
            EXPECT_EQ(dm, DivMask()) << "the identity has the empty mask, n = " << n;
        }
        DivMask dm(0xFFFFFFFFu);
        // With a count of 0 there is nothing to read, so a null pointer must be accepted and the
        // mask still cleared.
        rule->myAssignFromExpv(dm, nullptr, 0);
        EXPECT_EQ(dm, DivMask()) << "no indeterminates";
    }
}

TEST(DivMaskRule, RejectsNegativeNumIndets)
{
    for (const RuleCase& r : allRules) {
        SCOPED_TRACE(r.name);
        const DivMaskRule rule = r.factory();
        const std::uint16_t expv[1] = {3};
        // The starting value is an arbitrary marker. It must survive the error, so the count has
        // to be checked before the mask is touched, even by the rule whose masks are always empty.
        DivMask dm(0x1234u);
        ExpectError([&] { rule->myAssignFromExpv(dm, expv, -1); }, ERR::BadArg,
                    "myAssignFromExpv(dm, expv, NumIndets)");
        EXPECT_EQ(dm, DivMask(0x1234u));
    }
}

// The defining property: when a divides b exponent by exponent, mask(a) lies inside mask(b).
TEST(DivMaskRule, DivisorMaskLiesInMultipleMask)
{
    const std::uint32_t seed = 20261221;
    std::mt19937 gen(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Mostly small exponents, where the thresholds of the rules lie, and sometimes large ones.
    std::uniform_int_distribution<int> pickKind(0, 9);
    std::uniform_int_distribution<int> pickSmall(0, 6);
    // The upper limit of 32767 keeps the sum of two drawn exponents within 16 bits.
    std::uniform_int_distribution<int> pickLarge(0, 32767);
    const auto pickExp = [&] {
        // Of the ten kinds, 0-2 give a zero exponent, 3-8 a small one and 9 a large one, so about
        // one exponent in ten is drawn from the large range.
        const int kind = pickKind(gen);
        return static_cast<std::uint16_t>(kind < 3   ? 0
                                          : kind < 9 ? pickSmall(gen)
                                                     : pickLarge(gen));
    };
    std::uniform_int_distribution<std::int32_t> pickNumIndets(1, 70);
    const std::vector<std::int32_t> edgeSizes = {1, 2, 3, 15, 16, 17, 31, 32, 33, 64, 65};

    for (const RuleCase& r : allRules) {
        SCOPED_TRACE(r.name);
        const DivMaskRule rule = r.factory();
        int rejected = 0; // pairs where the mask test alone proves non-divisibility
        for (int round = 0; round < 2000; ++round) {
            // The first 220 rounds go through the 11 edge sizes in turn, 20 times each. The
            // remaining 1780 draw a size from 1 to 70, which reaches past index 64.
            const std::int32_t n = round < len(edgeSizes) * 20
                                       ? edgeSizes[static_cast<std::size_t>(round % len(edgeSizes))]
                                       : pickNumIndets(gen);
            std::vector<std::uint16_t> a(static_cast<std::size_t>(n));
            std::vector<std::uint16_t> b(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < a.size(); ++i) {
                a[i] = pickExp();
                // Adding a nonnegative amount to every exponent makes a divide b by construction.
                // The cast is needed because the addition is done in int.
                b[i] = static_cast<std::uint16_t>(a[i] + pickExp()); // at most 65534
            }
            const DivMask maskA = MaskOf(rule, a);
            const DivMask maskB = MaskOf(rule, b);
            // The assertion ends the whole test at the first violation, as one counterexample is
            // enough to disprove the property.
            ASSERT_TRUE(IsSubset(maskA, maskB))
                << "n = " << n << ", round " << round << ": " << maskA << " vs " << maskB;
            // If mask(b) is not inside mask(a), then b cannot divide a. The opposite conclusion is
            // not allowed: equal masks leave the question open.
            if (!IsSubset(maskB, maskA))
                ++rejected;
        }
        // Containment alone would also hold for a rule that always returns the same mask, so the
        // other rules must separate at least one pair. DivMaskNull is exempt because its masks are
        // always empty.
        if (Text(rule) != "DivMaskNull") {
            EXPECT_GT(rejected, 0) << "the rule never distinguishes a multiple from its divisor";
        }
    }
}

} // namespace
} // namespace Zarta
