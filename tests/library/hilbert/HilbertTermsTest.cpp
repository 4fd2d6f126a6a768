// Tests of the kernel memory, the integer arrays and the exponent terms.
#include "hilbert/HilbertTerms.h"

#include "Zarta/error.h"

#include "LibraryTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// Builds exponent terms, integer vectors and integer lists by hand, runs the library operations on
// them and compares the results with plain vectors or componentwise arithmetic. The small helpers
// turn a std::vector into a library array and back, and a shared consistency check recomputes from
// the exponents the degree, mask and support list that an eterm stores beside them. The size class
// tests change allocator state shared by the whole program, so each one releases the class it set
// up. Arrays are 1-based with the count at index 0, and each test frees what it allocates.
constexpr std::int32_t maxWord = std::numeric_limits<std::int32_t>::max();

// An eterm with the given exponents of indeterminates 1..n, support appended in index order.
eterm MakeEterm(const std::vector<std::int32_t>& exps)
{
    // EtermNew starts with all exponents 0 and an empty support, so only the non-zero entries have
    // to be put. Zeros must be skipped because EtermPutIndet rejects an exponent of 0. For {0, 2,
    // 5} the support becomes 2, 3. The caller frees the result with EtermFree.
    eterm t = EtermNew(static_cast<std::int32_t>(exps.size()));
    for (std::size_t k = 0; k < exps.size(); ++k)
        if (exps[k] != 0)
            EtermPutIndet(t, static_cast<std::int32_t>(k + 1), exps[k]);
    return t;
}

// Reads the exponents straight from the array, where t[1] to t[n] belong to indeterminates 1 to n.
std::vector<std::int32_t> Exponents(const std::int32_t* t)
{
    return std::vector<std::int32_t>(t + 1, t + 1 + EtermNumIndets(t));
}

// Keeps the stored order, which depends on the operation that built the eterm. Tests that compare
// this list directly therefore pin down that order as well as the content.
std::vector<std::int32_t> SupportList(const std::int32_t* t)
{
    const std::int32_t* sup = EtermSupport(t);
    return std::vector<std::int32_t>(sup + 1, sup + 1 + sup[0]);
}

// Checks that degree, mask and support list agree with the exponents.
void ExpectConsistent(const std::int32_t* t)
{
    const std::int32_t n = EtermNumIndets(t);
    // Wider than the exponents, so that the reference sum cannot overflow where the stored 32-bit
    // degree might.
    std::int64_t degree = 0;
    std::uint32_t mask = 0;
    std::set<std::int32_t> nonZero;
    for (std::int32_t i = 1; i <= n; ++i) {
        // In a void helper a failed ASSERT returns from the helper only, so the calling test
        // carries on.
        ASSERT_GE(t[i], 0);
        if (t[i] > 0) {
            degree += t[i];
            mask |= EtermMaskBit(i);
            nonZero.insert(i);
        }
    }
    EXPECT_EQ(EtermDeg(t), degree);
    EXPECT_EQ(EtermMask(t), mask);
    const std::vector<std::int32_t> sup = SupportList(t);
    // The set comparison below cannot see duplicates: a list 1, 1 gives the same set as a list 1.
    // Comparing the lengths catches that. The order of the list is deliberately left unchecked
    // here.
    EXPECT_EQ(sup.size(), nonZero.size()) << "each index once";
    EXPECT_EQ(std::set<std::int32_t>(sup.begin(), sup.end()), nonZero);
}

// IntVectNew has already stored the length in v[0], so entries go in from index 1: {3, -2} becomes
// 2, 3, -2 in memory. The caller frees the result with IntVectFree.
IntVect MakeIntVect(const std::vector<std::int32_t>& entries)
{
    IntVect v = IntVectNew(static_cast<std::int32_t>(entries.size()));
    for (std::size_t k = 0; k < entries.size(); ++k)
        v[k + 1] = entries[k];
    return v;
}

// Size classes that no kernel uses, so these tests own them.
constexpr std::int32_t unusedSizeA = 37;
constexpr std::int32_t unusedSizeB = 41;
constexpr std::int32_t unusedSizeC = 43;

TEST(HilbertTerms, ClassNeverSetUpUsesTheHeap)
{
    SizeClassInit();
    void* block = mymalloc(unusedSizeA);
    ASSERT_NE(block, nullptr);
    // Writes every byte of the block, so that a block shorter than requested can show up under a
    // memory checker.
    std::memset(block, 0xAB, unusedSizeA);
    myfree(unusedSizeA, block);
    // With capacity 0 the class has no room to keep the block, so the count stays 0 after the
    // free.
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeA), 0);
    EXPECT_EQ(SizeClassCapacity(unusedSizeA), 0);
    myfree(unusedSizeA, nullptr);
    SizeClassRelease(unusedSizeA); // not in use: nothing happens
    EXPECT_EQ(SizeClassCapacity(unusedSizeA), 0);
}

TEST(HilbertTerms, ClassRefillsWhenDownToOneBlock)
{
    SizeClassSetUp(unusedSizeB, 2000);
    EXPECT_EQ(SizeClassCapacity(unusedSizeB), 2000);
    // Setting up fills the class with a first batch of 999 blocks, whatever the capacity: the next
    // test asks for 20000 and also starts with 999.
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeB), 999);
    SizeClassSetUp(unusedSizeB, 50); // already set up: nothing changes
    EXPECT_EQ(SizeClassCapacity(unusedSizeB), 2000);

    std::vector<void*> taken;
    // Takes 998 of the 999 blocks, which leaves just the bottom one. The next request is then the
    // one that triggers a refill.
    for (int k = 0; k < 998; ++k)
        taken.push_back(mymalloc(unusedSizeB));
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeB), 1) << "the bottom block is never handed out";
    taken.push_back(mymalloc(unusedSizeB));
    // The count goes 1 + 999 - 1 = 999: the bottom block stays, a new batch comes in and one block
    // goes out.
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeB), 999) << "999 fresh blocks, one handed out";
    // A set drops repeated pointers, so equal sizes mean that no block was handed out twice while
    // still in use.
    EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()).size(), taken.size());
    for (void* block : taken)
        myfree(unusedSizeB, block);
    // All 999 taken blocks come back on top of the 999 present. The total of 1998 is below the
    // capacity of 2000, so none of them overflows to the heap.
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeB), 999 + 999);

    // Release makes the class unused again. Without it a later set-up of this size would change
    // nothing, as the second SizeClassSetUp call above shows.
    SizeClassRelease(unusedSizeB);
    EXPECT_EQ(SizeClassCapacity(unusedSizeB), 0);
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeB), 0);
}

TEST(HilbertTerms, FullClassReleasesToTheHeapUntilNextAllocation)
{
    SizeClassSetUp(unusedSizeC, 20000);
    // The requested 20000 is cut down to the maximum instead of being refused.
    ASSERT_EQ(SizeClassCapacity(unusedSizeC), SizeClassMaxCapacity);
    ASSERT_EQ(SizeClassNumBlocks(unusedSizeC), 999);
    // Fills the class with blocks straight from malloc. This works because myfree takes over any
    // heap block of the class size, not just blocks that mymalloc handed out.
    while (SizeClassNumBlocks(unusedSizeC) < SizeClassMaxCapacity)
        myfree(unusedSizeC, std::malloc(unusedSizeC));
    myfree(unusedSizeC, std::malloc(unusedSizeC));
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeC), SizeClassMaxCapacity) << "went to the heap";

    // Taking one block opens one place, so the free that follows is kept by the class instead of
    // going to the heap.
    void* block = mymalloc(unusedSizeC);
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeC), SizeClassMaxCapacity - 1);
    myfree(unusedSizeC, block);
    EXPECT_EQ(SizeClassNumBlocks(unusedSizeC), SizeClassMaxCapacity) << "recycled again";
    SizeClassRelease(unusedSizeC);
    EXPECT_EQ(SizeClassCapacity(unusedSizeC), 0);
}

TEST(HilbertTerms, MemoryRoutinesRejectBadSizes)
{
    // Each call must fail with the given error code and name the given routine. Sizes are checked
    // even when the pointer is null, as the myfree call shows.
    ExpectError([] { mymalloc(SizeClassMaxSize + 1); }, ERR::BadArg, "mymalloc");
    ExpectError([] { mymalloc(-1); }, ERR::BadArg, "mymalloc");
    ExpectError([] { myfree(SizeClassMaxSize + 1, nullptr); }, ERR::BadArg, "myfree");
    ExpectError([] { SizeClassRelease(-5); }, ERR::BadArg, "SizeClassRelease");
    ExpectError([] { SizeClassSetUp(unusedSizeA, 1); }, ERR::BadArg, "SizeClassSetUp");
    ExpectError([] { SizeClassSetUp(-1, 100); }, ERR::BadArg, "SizeClassSetUp");
    // Unlike a negative size, a size above the largest class is accepted silently by the set-up.
    SizeClassSetUp(SizeClassMaxSize + 1, 100); // above the classes: nothing
    ExpectError([] { mycalloc(-1, 4); }, ERR::BadArg, "mycalloc");
    // 65536 * 32768 is 2^31, one more than the largest 32-bit signed value, so the product must be
    // checked before it is used as a size.
    ExpectError([] { mycalloc(65536, 32768); }, ERR::ArgTooBig, "mycalloc");
    ExpectError([] { myrealloc(nullptr, 0, -1); }, ERR::BadArg, "myrealloc");
    ExpectError([] { KernelBlockNew(-1); }, ERR::BadArg, "KernelBlockNew");
}

TEST(HilbertTerms, CallocZeroesAndReallocKeepsContents)
{
    auto* words = static_cast<std::int32_t*>(mycalloc(300, 4));
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(words[k], 0);
    for (int k = 0; k < 300; ++k)
        words[k] = k;
    // The old size is passed in bytes: 300 words of 4 bytes are 1200. Growing must keep all 300
    // values.
    words = static_cast<std::int32_t*>(myrealloc(words, 1200, 40000));
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(words[k], k);
    // Shrinking to 40 bytes keeps 10 words, so index 9 is the last one that may still be read.
    words = static_cast<std::int32_t*>(myrealloc(words, 40000, 40));
    EXPECT_EQ(words[9], 9);
    std::free(words);
}

TEST(HilbertTerms, IntVectArithmetic)
{
    // The largest word is paired with 0 in b, so the sums and differences computed in the loop
    // below stay in range themselves.
    IntVect a = MakeIntVect({3, -2, 0, maxWord});
    IntVect b = MakeIntVect({1, 5, -7, 0});
    IntVect sum = IntVectSum(a, b);
    IntVect diff = IntVectDiff(a, b);
    IntVect copy = IntVectCopy(a);
    ASSERT_EQ(sum[0], 4);
    for (std::int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(sum[i], a[i] + b[i]);
        EXPECT_EQ(diff[i], a[i] - b[i]);
        EXPECT_EQ(copy[i], a[i]);
    }
    EXPECT_EQ(copy[0], 4);
    // Adding 1 to the largest word overflows in the last entry only, so the check has to reach
    // every entry.
    IntVect one = MakeIntVect({0, 0, 0, 1});
    ExpectError([&] { IntVectSum(a, one); }, ERR::ArgTooBig, "IntVectSum");
    // Subtracting -1 is the same overflow as adding 1, this time reached through a difference.
    IntVect minus = MakeIntVect({0, 0, 0, -1});
    ExpectError([&] { IntVectDiff(a, minus); }, ERR::ArgTooBig, "IntVectDiff");
    IntVect shorter = MakeIntVect({1});
    ExpectError([&] { IntVectSum(a, shorter); }, ERR::MixedSizes, "IntVectSum");
    for (IntVect v : {a, b, sum, diff, copy, one, minus, shorter})
        IntVectFree(v);

    IntVect empty = IntVectNew(0);
    EXPECT_EQ(empty[0], 0);
    IntVectFree(empty);
    ExpectError([] { IntVectNew(-1); }, ERR::BadArg, "IntVectNew");
    ExpectError([] { IntVectNew(IntArrayMaxLength + 1); }, ERR::ArgTooBig, "IntVectNew");
}

TEST(HilbertTerms, IntListCopyKeepsCapacityAndEntries)
{
    for (std::int32_t capacity : {0, 5, 300}) {
        SCOPED_TRACE(capacity);
        IntList l = IntListNew(capacity);
        // A list keeps its capacity at index -1 and its current length at index 0, in front of the
        // entries.
        EXPECT_EQ(l[-1], capacity);
        EXPECT_EQ(l[0], 0);
        // Fills about half the list, so that length and capacity differ: capacity 5 gives the
        // entries 10, 30, 50 and length 3. A copy sized by length alone would fail the capacity
        // check.
        for (std::int32_t k = 1; k <= capacity; k += 2)
            l[++l[0]] = 10 * k;
        IntList copy = IntListCopy(l);
        EXPECT_EQ(copy[-1], capacity);
        ASSERT_EQ(copy[0], l[0]);
        for (std::int32_t k = 1; k <= l[0]; ++k)
            EXPECT_EQ(copy[k], l[k]);
        IntListFree(l);
        IntListFree(copy);
    }
    ExpectError([] { IntListNew(-3); }, ERR::BadArg, "IntListNew");
    ExpectError([] { IntListNew(IntArrayMaxLength + 1); }, ERR::ArgTooBig, "IntListNew");
}

TEST(HilbertTerms, NewAndPartsOfIntVect)
{
    eterm one = EtermNew(4);
    EXPECT_EQ(EtermNumIndets(one), 4);
    EXPECT_EQ(Exponents(one), std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(EtermSupportCount(one), 0);
    ExpectConsistent(one);

    // Positive entries go to the positive part and negated negative entries to the negative part,
    // so the vector equals pos - neg in each component.
    IntVect v = MakeIntVect({3, -2, 0, -1});
    eterm pos = EtermPosPart(v);
    eterm neg = EtermNegPart(v);
    EXPECT_EQ(Exponents(pos), (std::vector<std::int32_t>{3, 0, 0, 0}));
    EXPECT_EQ(Exponents(neg), (std::vector<std::int32_t>{0, 2, 0, 1}));
    EXPECT_EQ(SupportList(neg), (std::vector<std::int32_t>{4, 2})) << "appended from n down";
    ExpectConsistent(pos);
    ExpectConsistent(neg);

    eterm copy = EtermCopy(neg);
    EXPECT_TRUE(EtermIsEqual(copy, neg));
    EXPECT_EQ(SupportList(copy), SupportList(neg));
    for (eterm t : {one, pos, neg, copy})
        EtermFree(t);
    IntVectFree(v);

    // The smallest 32-bit value has no positive counterpart in 32 bits, so it cannot become an
    // exponent.
    IntVect tooNegative = MakeIntVect({0, std::numeric_limits<std::int32_t>::min()});
    ExpectError([&] { EtermNegPart(tooNegative); }, ERR::ExpTooBig, "EtermNegPart");
    // Each exponent fits on its own, but the degree would be the largest word plus 1.
    IntVect degreeTooBig = MakeIntVect({maxWord, 1});
    ExpectError([&] { EtermPosPart(degreeTooBig); }, ERR::ExpTooBig, "EtermPosPart");
    IntVectFree(tooNegative);
    IntVectFree(degreeTooBig);
    ExpectError([] { EtermNew(-1); }, ERR::BadArg, "EtermNew");
    ExpectError([] { EtermNew(EtermMaxIndets + 1); }, ERR::ArgTooBig, "EtermNew");
}

TEST(HilbertTerms, ColonLeavesSupportForSetSupport)
{
    eterm a = MakeEterm({2, 1}); // x^2 y
    eterm b = MakeEterm({1, 3}); // x y^3
    // The exponents are max(2 - 1, 0) = 1 and max(1 - 3, 0) = 0, so the colon is x. Degree and
    // mask are ready at once, but the support list stays empty until EtermSetSupport is called.
    eterm c = EtermColon(a, b);
    EXPECT_EQ(Exponents(c), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(EtermDeg(c), 1);
    EXPECT_EQ(EtermMask(c), 1u);
    EXPECT_EQ(EtermSupportCount(c), 0);
    EtermSetSupport(c);
    EXPECT_EQ(SupportList(c), (std::vector<std::int32_t>{1}));
    ExpectConsistent(c);
    // EtermSetSupport wants an empty support list. Since a already has one, a second fill is
    // refused instead of appending the indices twice.
    ExpectError([&] { EtermSetSupport(a); }, ERR::BadArg, "EtermSetSupport");

    eterm other = EtermNew(3);
    ExpectError([&] { EtermColon(a, other); }, ERR::MixedSizes, "EtermColon");
    ExpectError([&] { EtermGcd(a, other); }, ERR::MixedSizes, "EtermGcd");
    ExpectError([&] { EtermColonInPlace(a, other); }, ERR::MixedSizes, "EtermColonInPlace");
    for (eterm t : {a, b, c, other})
        EtermFree(t);
}

TEST(HilbertTerms, GcdAndLcm)
{
    eterm a = MakeEterm({3, 2, 0, 1}); // support 1, 2, 4
    eterm b = MakeEterm({1, 5, 0, 0});
    eterm g = EtermGcd(a, b);
    EXPECT_EQ(Exponents(g), (std::vector<std::int32_t>{1, 2, 0, 0}));
    EXPECT_EQ(SupportList(g), (std::vector<std::int32_t>{2, 1})) << "reverse order of a's";
    ExpectConsistent(g);
    eterm l = EtermLcm(a, b);
    EXPECT_EQ(Exponents(l), (std::vector<std::int32_t>{3, 5, 0, 1}));
    ExpectConsistent(l);

    // No indeterminate is shared with a, so the gcd is the term 1, with degree 0 and empty
    // support.
    eterm c = MakeEterm({0, 0, 4, 0});
    eterm coprime = EtermGcd(a, c);
    EXPECT_EQ(EtermDeg(coprime), 0);
    EXPECT_EQ(EtermSupportCount(coprime), 0);
    ExpectConsistent(coprime);
    for (eterm t : {a, b, g, l, c, coprime})
        EtermFree(t);

    // The degree of big is already the largest word, so each operation below that would raise it
    // has to fail. Multiplying big by itself also covers both arguments being the same eterm.
    eterm big = MakeEterm({maxWord, 0});
    eterm y = MakeEterm({0, 1});
    ExpectError([&] { EtermLcm(big, y); }, ERR::ExpTooBig, "EtermLcm");
    ExpectError([&] { EtermMulInPlace(big, y); }, ERR::ExpTooBig, "EtermMulInPlace");
    ExpectError([&] { EtermMulInPlace(big, big); }, ERR::ExpTooBig, "EtermMulInPlace");
    ExpectError([&] { EtermUnionSupport(big, y); }, ERR::ExpTooBig, "EtermUnionSupport");
    // The failing calls must detect the overflow before they write anything, or big would be left
    // half changed.
    EXPECT_EQ(Exponents(big), (std::vector<std::int32_t>{maxWord, 0})) << "left unchanged";
    ExpectConsistent(big);
    EtermFree(big);
    EtermFree(y);
}

TEST(HilbertTerms, ChangesInPlace)
{
    eterm a = MakeEterm({3, 1, 2, 0});
    eterm b = MakeEterm({1, 4, 0, 5});
    // Index 2 drops from 1 to max(1 - 4, 0) = 0 and must therefore leave the support list. Index 3
    // is 0 in b and keeps its exponent 2.
    EtermColonInPlace(a, b);
    EXPECT_EQ(Exponents(a), (std::vector<std::int32_t>{2, 0, 2, 0}));
    ExpectConsistent(a);

    // Indices 2 and 4 go from 0 to 4 and 5, so both have to enter the support list. Index 1 is
    // there already and must not be added again.
    EtermMulInPlace(a, b);
    EXPECT_EQ(Exponents(a), (std::vector<std::int32_t>{3, 4, 2, 5}));
    ExpectConsistent(a);

    eterm c = MakeEterm({0, 2, 0, 0});
    // Only indeterminates of b missing from c are added, each with exponent 1 whatever its
    // exponent in b. Index 2 keeps its 2 and index 4 gets 1, not 5.
    EtermUnionSupport(c, b);
    EXPECT_EQ(Exponents(c), (std::vector<std::int32_t>{1, 2, 0, 1}));
    ExpectConsistent(c);

    EtermClearIndet(c, 2);
    EXPECT_EQ(Exponents(c), (std::vector<std::int32_t>{1, 0, 0, 1}));
    ExpectConsistent(c);
    EtermClearIndet(c, 3); // already 0
    ExpectConsistent(c);
    ExpectError([&] { EtermClearIndet(c, 5); }, ERR::BadIndetIndex, "EtermClearIndet");
    ExpectError([&] { EtermPutIndet(c, 0, 1); }, ERR::BadIndetIndex, "EtermPutIndet");
    // Index 1 already has a non-zero exponent. Putting it again would list it twice in the
    // support, so EtermPutIndet accepts only an exponent that is still 0.
    ExpectError([&] { EtermPutIndet(c, 1, 1); }, ERR::BadArg, "EtermPutIndet");
    ExpectError([&] { EtermPutIndet(c, 2, 0); }, ERR::BadArg, "EtermPutIndet");
    for (eterm t : {a, b, c})
        EtermFree(t);
}

TEST(HilbertTerms, DivisibilityTests)
{
    struct Case
    {
        std::vector<std::int32_t> a, b;
        // All four look only at the indeterminates in b. The first two need a's exponent to be at
        // least b's, or greater, for each of them; byAPower needs at least b's for just one;
        // coprime needs a's to be 0 for each. With b = 1 there is nothing to look at, so only
        // byAPower is false.
        bool divisible, strictly, byAPower, coprime;
    };
    const Case cases[] = {
        {{3, 1, 0}, {4, 0, 2}, false, false, false, false}, // x^3y, x^4z^2
        {{4, 1, 0}, {4, 0, 2}, false, false, true, false},  // x^4y, x^4z^2
        {{4, 1, 3}, {4, 0, 2}, true, false, true, false},
        {{5, 1, 3}, {4, 0, 2}, true, true, true, false},
        {{0, 7, 0}, {4, 0, 2}, false, false, false, true},
        {{2, 2, 2}, {0, 0, 0}, true, true, false, true}, // b = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " by " + testing::PrintToString(c.b));
        eterm a = MakeEterm(c.a);
        eterm b = MakeEterm(c.b);
        EXPECT_EQ(EtermIsDivisible(a, b), c.divisible);
        EXPECT_EQ(EtermIsStrictlyDivisible(a, b), c.strictly);
        EXPECT_EQ(EtermIsDivByAPower(a, b), c.byAPower);
        EXPECT_EQ(EtermAreCoprime(a, b), c.coprime);
        EXPECT_TRUE(EtermIsEqual(a, a));
        EXPECT_FALSE(EtermIsEqual(a, b));
        EtermFree(a);
        EtermFree(b);
    }
}

TEST(HilbertTerms, IndeterminatesAbove32HaveNoMaskBit)
{
    std::vector<std::int32_t> exps(40, 0);
    exps[34] = 2; // x35
    exps[39] = 1; // x40
    eterm a = MakeEterm(exps);
    // Both indeterminates lie above 32, so the mask stays 0 although the eterm is not 1. An empty
    // mask therefore does not mean an empty support.
    EXPECT_EQ(EtermMask(a), 0u);
    ExpectConsistent(a);
    std::vector<std::int32_t> at35(40, 0), at36(40, 0);
    at35[34] = 1;
    at36[35] = 1;
    eterm b = MakeEterm(at35);
    eterm c = MakeEterm(at36);
    // Both masks are 0 and share no bit, yet both eterms contain x35. The answer has to come from
    // the exponents.
    EXPECT_FALSE(EtermAreCoprime(a, b));
    EXPECT_TRUE(EtermAreCoprime(a, c));
    EXPECT_TRUE(EtermIsDivisible(a, b));
    for (eterm t : {a, b, c})
        EtermFree(t);
}

// Random exponent vectors: every operation agrees with componentwise min, max and difference,
// and keeps the eterm consistent, for eterms both inside and above the size classes.
TEST(HilbertTerms, RandomOperationsAgreeWithComponentwiseArithmetic)
{
    const std::uint32_t seed = 20240607;
    std::mt19937 gen(seed);
    // Puts the seed into each failure message. The standard leaves the algorithm of
    // uniform_int_distribution open, so another library may draw other vectors from the same seed.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_int_distribution<std::int32_t> pickExp(0, 4);
    for (std::int32_t n : {1, 5, 40, 120}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<std::int32_t> ea(static_cast<std::size_t>(n)), eb(ea.size());
            for (std::size_t k = 0; k < ea.size(); ++k) {
                // The first draw exceeds 2 in two cases of five and the second may still be 0, so
                // about a third of the exponents are non-zero. That keeps gaps in the support
                // while leaving common indeterminates likely.
                ea[k] = pickExp(gen) > 2 ? pickExp(gen) : 0;
                eb[k] = pickExp(gen) > 2 ? pickExp(gen) : 0;
            }
            eterm a = MakeEterm(ea);
            eterm b = MakeEterm(eb);
            eterm g = EtermGcd(a, b);
            eterm l = EtermLcm(a, b);
            eterm c = EtermColon(a, b);
            // Needed before the consistency check below, because EtermColon leaves the support
            // list empty.
            EtermSetSupport(c);
            // The in-place operations work on copies, since a and b are still the reference values
            // for the loop below.
            eterm ci = EtermColonInPlace(EtermCopy(a), b);
            eterm m = EtermMulInPlace(EtermCopy(a), b);
            // Start values for an empty b: the "for each" conditions hold until an index breaks
            // them, while byAPower needs one index to make it true.
            bool divisible = true, strictly = true, byAPower = false, coprime = true;
            for (std::int32_t i = 1; i <= n; ++i) {
                const std::int32_t x = a[i], y = b[i];
                ASSERT_EQ(g[i], std::min(x, y));
                ASSERT_EQ(l[i], std::max(x, y));
                ASSERT_EQ(c[i], std::max(x - y, 0));
                ASSERT_EQ(ci[i], y > 0 ? std::max(x - y, 0) : x);
                ASSERT_EQ(m[i], x + y);
                if (y > 0) {
                    divisible = divisible && x >= y;
                    strictly = strictly && x > y;
                    byAPower = byAPower || x >= y;
                    coprime = coprime && x == 0;
                }
            }
            EXPECT_EQ(EtermIsDivisible(a, b), divisible);
            EXPECT_EQ(EtermIsStrictlyDivisible(a, b), strictly);
            EXPECT_EQ(EtermIsDivByAPower(a, b), byAPower);
            EXPECT_EQ(EtermAreCoprime(a, b), coprime);
            // A mask bit in b that a lacks means an indeterminate of b is missing from a, so b
            // cannot divide a. The reverse proves nothing: x and x^2 have equal masks, but x^2
            // does not divide x.
            if ((EtermMask(b) & EtermMask(a)) != EtermMask(b)) {
                EXPECT_FALSE(divisible) << "mask pre-test";
            }
            for (eterm t : {g, l, c, ci, m})
                ExpectConsistent(t);
            for (eterm t : {a, b, g, l, c, ci, m})
                EtermFree(t);
        }
    }
}

} // namespace
} // namespace Zarta
