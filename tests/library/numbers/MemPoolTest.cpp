// Tests of MemPoolFast (slice sizes, loaf sizes and growth, reuse order, the sized operations,
// filling, errors) and of AutoPtrSlice.
#include "Zarta/MemPool.h"

#include "Zarta/error.h"

#include "MemoryLimitTesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

static_assert(!std::is_copy_constructible_v<MemPoolFast> && !std::is_copy_assignable_v<MemPoolFast>,
              "slices point into the pool's loaves, so a pool cannot be copied");
static_assert(!std::is_copy_constructible_v<AutoPtrSlice> &&
                  !std::is_copy_assignable_v<AutoPtrSlice>,
              "an AutoPtrSlice is the only owner of its slice");
static_assert(std::is_nothrow_move_constructible_v<AutoPtrSlice>, "");
static_assert(MemPoolFast::ourWordBytes >= 4 && MemPoolFast::ourWordBytes >= sizeof(void*),
              "a free slice holds one address");

constexpr std::size_t W = MemPoolFast::ourWordBytes;
constexpr std::size_t MiB = 1024 * 1024;

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// The slice that follows slice in its loaf.
void* NextSlice(const MemPoolFast& pool, void* slice)
{
    return static_cast<unsigned char*>(slice) + pool.mySliceSize();
}

// Runs op, which must raise an ErrorInfo with the given code and where text.
template <typename Op> void ExpectErrorInfo(Op op, ERR::ID code, const std::string& where)
{
    try {
        op();
        ADD_FAILURE() << "no ErrorInfo raised; expected " << code;
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), code);
        EXPECT_EQ(err.myWhere(), where);
    }
}

TEST(MemPoolFast, SliceSizeIsRequestedSizeRoundedUpToWholeWords)
{
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 200; ++size)
        sizes.push_back(size);
    for (std::size_t size : {std::size_t{4095}, std::size_t{4096}, std::size_t{5000}, 32 * MiB - 1,
                             32 * MiB, 32 * MiB + 1})
        sizes.push_back(size);
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const MemPoolFast pool(size, "sizes");
        const std::size_t slice = pool.mySliceSize();
        EXPECT_GE(slice, size);
        EXPECT_LT(slice - size, W);
        EXPECT_EQ(slice % W, 0u);
    }

    const struct
    {
        std::size_t requested;
        std::size_t slice;
    } knownAnswers[] = {{1, W}, {4, W}, {5, 8}, {W, W}, {W + 1, 2 * W}, {5000, 5000}};
    for (const auto& row : knownAnswers) {
        SCOPED_TRACE(row.requested);
        EXPECT_EQ(MemPoolFast(row.requested, "sizes").mySliceSize(), row.slice);
    }
}

TEST(MemPoolFast, SlicesAreAlignedForTheObjectsTheyHold)
{
    // A pool made for a type's size hands out slices at that type's alignment, up to that of
    // the global allocation operator, in the first loaf and in later ones.
    struct alignas(16) Wide
    {
        unsigned char bytes[48];
    };
    struct Narrow
    {
        void* link;
        std::int32_t value;
    };
    const auto check = [](std::size_t size, std::size_t alignment) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", alignment " << alignment);
        MemPoolFast pool(size, "aligned");
        std::vector<void*> slices;
        const std::uint32_t count = pool.mySlicesPerLoaf() + 10; // reaches a second loaf
        for (std::uint32_t i = 0; i < count; ++i) {
            slices.push_back(pool.alloc());
            ASSERT_EQ(Address(slices.back()) % alignment, 0u) << "slice " << i;
        }
        for (void* p : slices)
            pool.free(p);
    };
    check(sizeof(Wide), alignof(Wide));
    check(sizeof(Narrow), alignof(Narrow));
    check(sizeof(std::max_align_t), alignof(std::max_align_t));
}

TEST(MemPoolFast, KeepsItsName)
{
    const MemPoolFast pool(16, "RingZImpl.myMemMgr");
    EXPECT_EQ(pool.myName(), "RingZImpl.myMemMgr");
}

TEST(MemPoolFast, ZeroSizeRaisesMemPoolZero)
{
    try {
        MemPoolFast pool(0, "empty");
        ADD_FAILURE() << "a pool of zero-size blocks was made";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::MemPoolZero);
        EXPECT_EQ(err.myMessage(), "Cannot use MemPool to manage blocks of zero size");
        EXPECT_EQ(err.myWhere(), "MemPoolFast ctor");
        EXPECT_NE(err.myFile().find("MemPool"), std::string::npos) << err.myFile();
    }
}

TEST(MemPoolFast, SizeThatCannotBeRoundedRaisesArgTooBig)
{
    const std::size_t largest = std::numeric_limits<std::size_t>::max() - (W - 1);
    for (std::size_t size : {largest + 1, std::numeric_limits<std::size_t>::max()}) {
        SCOPED_TRACE(size);
        ExpectErrorInfo([size] { MemPoolFast pool(size, "huge"); }, ERR::ArgTooBig,
                        "MemPoolFast ctor:  size too large");
    }
    EXPECT_EQ(MemPoolFast(largest, "huge").mySliceSize(), largest);
}

TEST(MemPoolFast, UnobtainableLoafRaisesBadAllocAndLeavesPoolUsable)
{
    // Two slices of 2^62 bytes exceed the largest possible object.
    MemPoolFast pool(std::size_t{1} << 62, "huge");
    EXPECT_THROW(pool.alloc(), std::bad_alloc);
    EXPECT_EQ(pool.mySlicesPerLoaf(), 2u);
    EXPECT_THROW(pool.alloc(), std::bad_alloc);
    // The pool still serves blocks of other sizes, and its destructor has nothing to free.
    void* other = pool.alloc(8);
    ASSERT_NE(other, nullptr);
    pool.free(other, 8);
}

TEST(MemPoolFast, FirstLoafIsSmallestBlockHoldingSixteenSlices)
{
    // Slice sizes are multiples of 8, so they do not depend on the rounding unit.
    const struct
    {
        std::size_t sliceSize;
        std::uint32_t firstLoafSlices;
    } cases[] = {
        {8, 8190},         // (64 KiB - 16) / 8
        {24, 2730},        // (64 KiB - 16) / 24
        {4088, 16},        // a 64 KiB block holds exactly 16
        {4096, 31},        // 64 KiB holds 15, 128 KiB holds 31
        {5000, 26},        // 64 KiB holds 13, 128 KiB holds 26
        {2 * MiB, 31},     // even 32 MiB holds only 15: a 64 MiB block
        {32 * MiB, 1},     // the 64 MiB block holds one
        {32 * MiB + 8, 2}, // beyond 32 MiB: always two
        {std::size_t{1} << 40, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sliceSize);
        const MemPoolFast pool(row.sliceSize, "first loaf");
        EXPECT_EQ(pool.mySlicesPerLoaf(), row.firstLoafSlices);
    }
}

TEST(MemPoolFast, LoavesGrowUntilLargerThan32MiB)
{
    const struct
    {
        std::size_t sliceSize;
        std::uint32_t loafSlices[3];
    } cases[] = {
        {8, {8190, 16382, 32766}}, {24, {2730, 5460, 10922}},
        {MiB, {31, 63, 63}},   // 31 MiB still grows; 63 MiB does not
        {32 * MiB, {1, 3, 3}}, // a loaf of exactly 32 MiB still grows
        {32 * MiB + 8, {2, 2, 2}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sliceSize);
        MemPoolFast pool(row.sliceSize, "growth");
        EXPECT_EQ(pool.mySlicesPerLoaf(), row.loafSlices[0]);
        void* previous = nullptr;
        for (std::uint32_t count : row.loafSlices) {
            void* const first = pool.alloc();
            ASSERT_EQ(pool.mySlicesPerLoaf(), count);
            // The global allocator keeps its own header between blocks, so a new loaf never
            // continues the previous one.
            if (previous != nullptr) {
                EXPECT_NE(first, NextSlice(pool, previous));
            }
            // A fresh loaf hands out its slices in ascending address order, one after another.
            previous = first;
            for (std::uint32_t i = 1; i < count; ++i) {
                void* const slice = pool.alloc();
                ASSERT_EQ(slice, NextSlice(pool, previous)) << "slice " << i;
                previous = slice;
            }
        }
        // The pool is destroyed with every slice still in use; it frees its loaves silently.
    }
}

TEST(MemPoolFast, FreedSlicesComeBackLastInFirstOut)
{
    MemPoolFast pool(12, "reuse");
    void* const a = pool.alloc();
    void* const b = pool.alloc();
    EXPECT_EQ(b, NextSlice(pool, a));
    EXPECT_EQ(Address(a) % W, 0u);
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(pool.alloc(), b);
    EXPECT_EQ(pool.alloc(), a);
    // With the free list empty again, the loaf's next untouched slice follows.
    EXPECT_EQ(pool.alloc(), NextSlice(pool, b));
}

TEST(MemPoolFast, FreeOfNullDoesNothing)
{
    MemPoolFast pool(12, "null");
    void* const a = pool.alloc();
    pool.free(nullptr);
    void* const b = pool.alloc();
    EXPECT_EQ(b, NextSlice(pool, a));
    pool.free(b);
    pool.free(nullptr);
    pool.free(nullptr, 12);
    EXPECT_EQ(pool.alloc(), b);
}

TEST(MemPoolFast, SizedOperationsUseThePoolOnlyForTheRequestedSize)
{
    // Sizes 9 and 10 round to the same slice size, whatever the rounding unit.
    MemPoolFast pool(9, "sized");
    ASSERT_EQ(MemPoolFast(10, "sized").mySliceSize(), pool.mySliceSize());

    void* const a = pool.alloc(9);
    void* const b = pool.alloc();
    EXPECT_EQ(b, NextSlice(pool, a));
    pool.free(a, 9);
    EXPECT_EQ(pool.alloc(), a);

    void* const other = pool.alloc(10);
    std::memset(other, 0xab, 10);
    void* const c = pool.alloc();
    EXPECT_EQ(c, NextSlice(pool, b)) << "alloc(10) took a slice";
    // A pool slice handed to the global deallocation operator would be reported by the sanitizer.
    pool.free(other, 10);
    void* const d = pool.alloc();
    EXPECT_EQ(d, NextSlice(pool, c)) << "free(p, 10) put p on the free list";
    pool.free(d, 9);
    EXPECT_EQ(pool.alloc(9), d);
}

TEST(MemPoolFast, FillingWritesPatternIntoEveryNewLoaf)
{
    // 4096-byte slices: 31 to the first loaf, so slice 31 is the first of the second loaf.
    MemPoolFast pool(4096, "filled", 1);
    ASSERT_EQ(pool.mySlicesPerLoaf(), 31u);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const auto* slice = static_cast<const unsigned char*>(pool.alloc());
        if (i != 0 && i != 30 && i != 31 && i != 39)
            continue;
        // The first word holds the free-list link; every 32-bit word after it is filled.
        for (std::size_t offset = sizeof(void*); offset < 4096; offset += 4) {
            std::uint32_t word;
            std::memcpy(&word, slice + offset, sizeof word);
            ASSERT_EQ(word, 0x6300u) << "offset " << offset;
        }
    }
}

TEST(MemPoolFast, RandomAllocAndFreeKeepSlicesDisjoint)
{
    constexpr std::uint32_t seed = 20261221;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // 20 bytes: not a whole number of words, so slices have an unused tail.
    constexpr std::size_t size = 20;
    MemPoolFast pool(size, "random");
    const std::uint32_t firstLoafSlices = pool.mySlicesPerLoaf();

    struct Held
    {
        unsigned char* slice;
        unsigned char tag;
    };
    std::vector<Held> held;
    std::set<std::uintptr_t> live;
    auto expectIntact = [](const Held& h) {
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(h.slice[i], static_cast<unsigned char>(h.tag + i)) << "byte " << i;
    };
    for (int step = 0; step < 30000; ++step) {
        // Allocation is more likely, so the pool needs several loaves.
        if (held.empty() || random() % 5 < 3) {
            auto* const slice = static_cast<unsigned char*>(pool.alloc());
            ASSERT_TRUE(live.insert(Address(slice)).second) << "slice handed out twice";
            ASSERT_EQ(Address(slice) % W, 0u);
            const auto tag = static_cast<unsigned char>(random());
            for (std::size_t i = 0; i < size; ++i)
                slice[i] = static_cast<unsigned char>(tag + i);
            held.push_back({slice, tag});
        } else {
            const std::size_t index = random() % held.size();
            expectIntact(held[index]);
            live.erase(Address(held[index].slice));
            pool.free(held[index].slice);
            held[index] = held.back();
            held.pop_back();
        }
    }
    EXPECT_GT(pool.mySlicesPerLoaf(), firstLoafSlices) << "the run should need several loaves";
    for (const Held& h : held)
        expectIntact(h);
}

TEST(AutoPtrSlice, DestructorReturnsSliceAndReleaseKeepsIt)
{
    MemPoolFast pool(16, "auto");
    void* const s = pool.alloc();
    {
        AutoPtrSlice owner(pool, s);
        EXPECT_EQ(owner.mySlice(), s);
    }
    EXPECT_EQ(pool.alloc(), s);

    pool.free(s);
    {
        AutoPtrSlice owner(pool, pool.alloc());
        EXPECT_EQ(owner.myRelease(), s);
        EXPECT_EQ(owner.mySlice(), nullptr);
    }
    EXPECT_EQ(pool.alloc(), NextSlice(pool, s)) << "a released slice went back to the pool";
    {
        AutoPtrSlice empty(pool);
    }
    EXPECT_EQ(pool.alloc(), NextSlice(pool, NextSlice(pool, s)));
}

TEST(AutoPtrSlice, MoveTransfersTheSlice)
{
    MemPoolFast pool(16, "auto");
    void* const s1 = pool.alloc();
    void* const s2 = pool.alloc();
    AutoPtrSlice a(pool, s1);
    AutoPtrSlice b(pool, s2);

    a = std::move(b);
    EXPECT_EQ(a.mySlice(), s2);
    EXPECT_EQ(b.mySlice(), nullptr);
    EXPECT_EQ(pool.alloc(), s1) << "the target's old slice was not returned";
    pool.free(s1);

    AutoPtrSlice& alias = a;
    a = std::move(alias);
    EXPECT_EQ(a.mySlice(), s2);

    AutoPtrSlice c(std::move(a));
    EXPECT_EQ(c.mySlice(), s2);
    EXPECT_EQ(a.mySlice(), nullptr);
    // The moved-from object keeps its pool, so it can take a slice again.
    a = std::move(c);
    EXPECT_EQ(a.mySlice(), s2);
}

TEST(AutoPtrSlice, AssignmentBetweenPoolsRaisesErrorAndChangesNothing)
{
    MemPoolFast pool1(16, "one");
    MemPoolFast pool2(16, "two");
    AutoPtrSlice a(pool1, pool1.alloc());
    AutoPtrSlice b(pool2, pool2.alloc());
    void* const s1 = a.mySlice();
    void* const s2 = b.mySlice();
    try {
        a = std::move(b);
        ADD_FAILURE() << "assignment between pools succeeded";
    } catch (const ErrorInfo& err) {
        EXPECT_EQ(err.myCode(), ERR::nonstandard);
        EXPECT_EQ(err.myMessage(), "MemPools are different");
        EXPECT_EQ(err.myWhere(), "AutoPtrSlice assignment");
    }
    EXPECT_EQ(a.mySlice(), s1);
    EXPECT_EQ(b.mySlice(), s2);
}

#ifdef ZARTA_TEST_WITH_ASAN
// Slices live inside loaves that stay allocated, so the pool poisons what its callers must not
// touch; these misuses must still be reported.
TEST(MemPoolFastDeathTest, SanitizerReportsMisuseOfSlices)
{
    EXPECT_DEATH(
        {
            MemPoolFast pool(12, "misuse");
            auto* const p = static_cast<volatile unsigned char*>(pool.alloc());
            pool.free(const_cast<unsigned char*>(p));
            p[0] = 1;
        },
        "AddressSanitizer: use-after-poison");
    EXPECT_DEATH(
        {
            MemPoolFast pool(12, "misuse");
            void* const p = pool.alloc();
            pool.free(p);
            pool.free(p);
        },
        "AddressSanitizer: use-after-poison");
    EXPECT_DEATH(
        {
            MemPoolFast pool(12, "misuse");
            auto* const p = static_cast<volatile unsigned char*>(pool.alloc());
            p[12] = 1;
        },
        "AddressSanitizer: use-after-poison");
}
#endif

} // namespace
} // namespace Zarta
