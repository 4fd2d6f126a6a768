// Tests of the global manager: its settings, its global rings and accessors, the refusal of a
// second manager, the warning banner and the pooled GMP memory functions.
#include "Zarta/GlobalManager.h"

#include "Zarta/FractionField.h"
#include "Zarta/RandomSource.h"
#include "Zarta/RingHom.h"
#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/ZZ.h"
#include "Zarta/error.h"
#include "Zarta/ring.h"

#include "LibraryTesting.h"
#include "PolyTesting.h"
#include "ResidueRing.h"

#include <gmp.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Zarta {
namespace {

using namespace Testing;

// GMP's memory functions at one moment.
struct MemoryFunctions
{
    void* (*alloc)(std::size_t) = nullptr;
    void* (*realloc)(void*, std::size_t, std::size_t) = nullptr;
    void (*free)(void*, std::size_t) = nullptr;

    static MemoryFunctions Current()
    {
        MemoryFunctions f;
        mp_get_memory_functions(&f.alloc, &f.realloc, &f.free);
        return f;
    }
    bool operator==(const MemoryFunctions& other) const
    {
        return alloc == other.alloc && realloc == other.realloc && free == other.free;
    }
};

bool HooksInstalled()
{
    const MemoryFunctions f = MemoryFunctions::Current();
    return f.alloc == &GMPAllocatorAlloc && f.realloc == &GMPAllocatorRealloc &&
           f.free == &GMPAllocatorFree;
}

const char* const banner = "\n*************************\n*** IMMINENT DISASTER ***\n"
                           "*************************\n\n>>>  Zarta::GlobalManager being "
                           "destroyed while Zarta objects still live!  <<<\n\n";

// ---------------------------------------------------------------------------------------------
// Settings

TEST(GlobalManager, SettingsCombine)
{
    const GlobalSettings defaults;
    EXPECT_EQ(defaults.myResidueSetting(), ResidueSetting::SymmetricResidues);
    EXPECT_EQ(defaults.myAllocatorSetting(), AllocatorSetting::SystemGMPAllocator);
    EXPECT_EQ(defaults.mySliceSize(), 8u);

    const GlobalSettings both = SettingNonNegativeResidues(SettingPoolGMPAllocator);
    EXPECT_EQ(both.myResidueSetting(), ResidueSetting::NonNegativeResidues);
    EXPECT_EQ(both.myAllocatorSetting(), AllocatorSetting::PoolGMPAllocator);
    EXPECT_EQ(both.mySliceSize(), 8u);
    const GlobalSettings sized = SettingPoolGMPAllocator(16)(SettingNonNegativeResidues);
    EXPECT_EQ(sized.mySliceSize(), 16u);
    EXPECT_EQ(sized.myResidueSetting(), ResidueSetting::NonNegativeResidues);

    struct Case
    {
        GlobalSettings left, right;
        const char* where;
    };
    const Case clashes[] = {
        {SettingSymmetricResidues, SettingNonNegativeResidues, "residue setting"},
        {SettingPoolGMPAllocator, SettingSystemGMPAllocator, "allocator setting"},
        {GlobalSettings()(8), SettingPoolGMPAllocator(16), "GMPAllocator slice size"},
        {both, SettingSymmetricResidues, "residue setting"},
    };
    for (const Case& c : clashes) {
        SCOPED_TRACE(c.where);
        ExpectError([&] { c.left(c.right); }, ERR::BadGlobalSettings, c.where);
    }
}

// ---------------------------------------------------------------------------------------------
// The manager and its accessors

TEST(GlobalManager, DefaultsAndGlobalRings)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    {
        const GlobalManager manager;
        EXPECT_TRUE(MemoryFunctions::Current() == before);
        EXPECT_TRUE(IsZZ(RingZ()));
        EXPECT_TRUE(IsQQ(RingQ()));
        EXPECT_TRUE(IsFractionField(RingQ()));
        EXPECT_TRUE(BaseRing(FractionField(RingQ())) == RingZ());
        EXPECT_TRUE(RingZ() == manager.myRingZ() && RingQ() == manager.myRingQ());
        EXPECT_EQ(DefaultResidueSetting(), ResidueSetting::SymmetricResidues);
        EXPECT_EQ(Text(GlobalRandomSource()), "RandomSource(seed=0, state=unprintable)");
        EXPECT_EQ(HPPowerListMaxDeg(), 100);
        EXPECT_FALSE(RingZStillInUse(RingZ()));
        EXPECT_FALSE(RingQStillInUse(RingQ()));
        EXPECT_TRUE(GlobalManagerPtr("here") == &manager);
    }
    EXPECT_TRUE(MemoryFunctions::Current() == before);
}

TEST(GlobalManager, ResidueSettingIsKept)
{
    const GlobalManager manager(SettingNonNegativeResidues);
    EXPECT_EQ(DefaultResidueSetting(), ResidueSetting::NonNegativeResidues);
}

TEST(GlobalManager, AccessorsNeedALiveManager)
{
    const std::function<void()> calls[] = {
        [] { GlobalManagerPtr("my caller"); },
        [] { RingZ(); },
        [] { RingQ(); },
        [] { GlobalRandomSource(); },
        [] { DefaultResidueSetting(); },
        [] { HPPowerList(0); },
        [] { HPPowerListMaxDeg(); },
        [] { ZZEmbeddingHom(NewResidueRing(5)); },
        [] { QQEmbeddingHom(NewResidueRing(5)); },
    };
    const char* const wheres[] = {
        "my caller",
        "RingZ()",
        "RingQ()",
        "GlobalRandomSource",
        "DefaultResidueSetting",
        "HPPowerList",
        "HPPowerListMaxDeg",
        "RingZ()",
        "RingQ()",
    };
    // Before any manager, and again after one has gone.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ": " << wheres[i]);
            ExpectError(calls[i], ERR::NoGlobalMgr, wheres[i]);
        }
        const GlobalManager manager;
    }
}

TEST(GlobalManager, SecondManagerIsRefused)
{
    const GlobalManager manager;
    const ring Z = RingZ();
    const ring Q = RingQ();
    ExpectError([] { GlobalManager second; }, ERR::GlobalManager2, "GlobalManager ctor");
    ExpectError([] { GlobalManager second(SettingPoolGMPAllocator); }, ERR::GlobalManager2,
                "GlobalManager ctor");
    EXPECT_FALSE(HooksInstalled());
    EXPECT_TRUE(RingZ() == Z && RingQ() == Q);
    EXPECT_TRUE(GlobalManagerPtr("here") == &manager);
    EXPECT_EQ(RingElem(RingQ(), 1) / 3 * 3, 1);
}

TEST(GlobalManager, SecondManagerBuildsNothing)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    const GlobalManager manager;
    // No ring is made (ring serial numbers are consecutive), no pool is installed, and the
    // slice size is not even looked at.
    const std::int32_t first = NewRingID();
    ExpectError([] { GlobalManager second(SettingPoolGMPAllocator(0)); }, ERR::GlobalManager2,
                "GlobalManager ctor");
    ExpectError([] { GlobalManager second(SettingPoolGMPAllocator); }, ERR::GlobalManager2,
                "GlobalManager ctor");
    EXPECT_EQ(NewRingID(), first + 1);
    EXPECT_TRUE(MemoryFunctions::Current() == before);
}

TEST(GlobalManager, KeepsThePowerListUntilItGoes)
{
    std::optional<GlobalManager> manager;
    manager.emplace();
    std::vector<RingElem> powers;
    for (long k = 0; k <= 3; ++k)
        powers.emplace_back(RingZ(), 1L << k);
    // Before the list is made no element of it exists.
    ExpectMessage([] { HPPowerList(0); },
                  "HPPowerList: the list of powers of (1-x) has no element 0 (it holds 0)",
                  "HPPowerList");
    manager->mySetHPPowerList(powers);
    EXPECT_EQ(HPPowerList(0), 1);
    EXPECT_EQ(HPPowerList(3), 8);
    ExpectMessage([] { HPPowerList(4); },
                  "HPPowerList: the list of powers of (1-x) has no element 4 (it holds 4)",
                  "HPPowerList");
    ExpectMessage([] { HPPowerList(-1); },
                  "HPPowerList: the list of powers of (1-x) has no element -1 (it holds 4)",
                  "HPPowerList");
    powers.clear();
    // The list holds the ring of integers; the manager frees it before it looks for holders.
    EXPECT_TRUE(RingZStillInUse(RingZ()));
    testing::internal::CaptureStderr();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GlobalManager, CanonicalMapsOutOfTheGlobalRings)
{
    const GlobalManager manager;
    EXPECT_EQ(Text(ZZEmbeddingHom(RingZ())), "RingHom(ZZ --> ZZ the identity)");
    EXPECT_EQ(ZZEmbeddingHom(RingQ())(RingElem(RingZ(), -5)), RingElem(RingQ(), -5));
    const ring F7 = NewResidueRing(7);
    EXPECT_EQ(ZZEmbeddingHom(F7)(RingElem(RingZ(), 9)), 2);

    const RingHom toF7 = QQEmbeddingHom(F7);
    EXPECT_TRUE(domain(toF7) == RingQ() && codomain(toF7) == F7);
    EXPECT_EQ(toF7(RingElem(RingQ(), QQ(ZZ(1), ZZ(2)))), 4);
    ExpectError([&] { toF7(RingElem(RingQ(), QQ(ZZ(1), ZZ(7)))); }, ERR::BadRingHomArg2,
                "RingQImpl::InducedHomImpl::myApply");
    const RingElem half(RingQ(), QQ(ZZ(1), ZZ(2)));
    EXPECT_EQ(QQEmbeddingHom(RingQ())(half), half);
}

// ---------------------------------------------------------------------------------------------
// Destruction while the global rings are still held

TEST(GlobalManager, BannerWhenAnIntegerOutlivesTheManager)
{
    std::optional<GlobalManager> manager;
    manager.emplace();
    const RingElem x(RingZ(), 5);
    EXPECT_TRUE(RingZStillInUse(RingZ()));
    testing::internal::CaptureStderr();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), banner);
    // The ring of integers lives on with its element.
    EXPECT_EQ(x * x, 25);
    EXPECT_EQ(Text(owner(x)), "ZZ");
}

TEST(GlobalManager, BannerWhenARationalOutlivesTheManager)
{
    std::optional<GlobalManager> manager;
    manager.emplace();
    const RingElem x(RingQ(), QQ(ZZ(1), ZZ(3)));
    testing::internal::CaptureStderr();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), banner);
    EXPECT_EQ(Text(x + x), "2/3");
}

TEST(GlobalManager, NoBannerWhenNothingIsHeld)
{
    std::optional<GlobalManager> manager;
    manager.emplace();
    {
        const RingElem x(RingQ(), 2);
        EXPECT_TRUE(RingQStillInUse(RingQ()));
    }
    testing::internal::CaptureStderr();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------------
// The pool for GMP

TEST(GlobalManager, PoolHooksAreInstalledAndRemoved)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    {
        const GlobalManager manager(SettingPoolGMPAllocator);
        EXPECT_TRUE(HooksInstalled());
        // GMP values of all sizes, through the global rings.
        const ZZ big = power(ZZ(3), 200);
        const RingElem x = RingElem(RingQ(), big) / RingElem(RingQ(), 7) + RingElem(RingQ(), 1);
        EXPECT_EQ(den(x), 7);
        EXPECT_EQ(num(x), big + 7);
        RingElem n(RingZ(), 1);
        for (int i = 0; i < 100; ++i)
            n = n * 3;
        EXPECT_EQ(n, RingElem(RingZ(), big) / power(RingElem(RingZ(), 3), 100));
    }
    EXPECT_TRUE(MemoryFunctions::Current() == before);
}

TEST(GlobalManager, PoolHooksHonourTheThreshold)
{
    // Slice size 6 is rounded up to whole words: a threshold of 8 bytes.
    const GlobalManager manager(SettingPoolGMPAllocator(6));
    void* const small = GMPAllocatorAlloc(8);
    GMPAllocatorFree(small, 8);
    // Pool slices are handed out again last in, first out.
    void* const again = GMPAllocatorAlloc(8);
    EXPECT_EQ(again, small);

    // Within the threshold a reallocation keeps the block.
    std::memcpy(again, "abcd", 4);
    EXPECT_EQ(GMPAllocatorRealloc(again, 4, 6), again);
    EXPECT_EQ(GMPAllocatorRealloc(again, 4, 8), again);
    // Beyond it the first 4 bytes move to a block of the C library.
    void* const moved = GMPAllocatorRealloc(again, 4, 12);
    EXPECT_NE(moved, again);
    EXPECT_EQ(std::memcmp(moved, "abcd", 4), 0);
    void* const bigger = GMPAllocatorRealloc(moved, 12, 40);
    EXPECT_EQ(std::memcmp(bigger, "abcd", 4), 0);
    // And back into a pool slice.
    void* const back = GMPAllocatorRealloc(bigger, 40, 3);
    EXPECT_EQ(std::memcmp(back, "abc", 3), 0);
    GMPAllocatorFree(back, 3);

    void* const large = GMPAllocatorAlloc(9);
    std::memset(large, 1, 9);
    GMPAllocatorFree(large, 9);
}

// A small value that GMP had from the C library before the pool's hooks grows and goes back
// there: it is no slice of the pool, and may be smaller than one.
TEST(GlobalManager, PoolHooksLeaveBlocksFromBeforeThemToTheCLibrary)
{
    mpz_t before;
    mpz_init_set_ui(before, 1);
    {
        const GlobalManager manager(SettingPoolGMPAllocator(64));
        // One limb grows to six, within the threshold.
        mpz_mul_2exp(before, before, 300);
        EXPECT_EQ(mpz_sizeinbase(before, 2), 301U);
        EXPECT_EQ(mpz_scan1(before, 0), 300U);
        void* const slice = GMPAllocatorAlloc(8);
        GMPAllocatorFree(slice, 8);
        mpz_clear(before);
        // The block freed last went to the C library: the pool's next slice is still its own.
        void* const again = GMPAllocatorAlloc(8);
        EXPECT_EQ(again, slice);
        GMPAllocatorFree(again, 8);
    }
}

TEST(GlobalManager, RefusedPoolManagerKeepsTheLiveHooksWorking)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    {
        const GlobalManager manager(SettingPoolGMPAllocator);
        ExpectError([] { GlobalManager second(SettingPoolGMPAllocator(32)); }, ERR::GlobalManager2,
                    "GlobalManager ctor");
        EXPECT_TRUE(HooksInstalled());
        void* const slice = GMPAllocatorAlloc(8);
        GMPAllocatorFree(slice, 8);
        EXPECT_EQ(GMPAllocatorAlloc(8), slice);
        GMPAllocatorFree(slice, 8);
        const ZZ N = power(ZZ(2), 100) + 1;
        EXPECT_EQ(RingElem(RingZ(), N) - RingElem(RingZ(), N - 5), 5);
    }
    EXPECT_TRUE(MemoryFunctions::Current() == before);
}

TEST(GlobalManager, PoolStaysWhileNumbersLiveInIt)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    std::optional<GlobalManager> manager;
    manager.emplace(SettingPoolGMPAllocator);
    std::optional<RingElem> x;
    x.emplace(RingZ(), 5);
    std::optional<ZZ> N;
    N.emplace(7);
    testing::internal::CaptureStderr();
    manager.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), banner);
    // The values in pool slices stay valid, and new ones are made through the same hooks.
    EXPECT_TRUE(HooksInstalled());
    // NB: N itself is not changed, as a change may move its value out of the pool.
    EXPECT_EQ(*x * *x + 1, 26);
    EXPECT_EQ(*N * 2 + power(ZZ(2), 100) - power(ZZ(2), 100), 14);
    x.reset();
    EXPECT_TRUE(HooksInstalled());
    // The last slice gone, the pool goes and GMP's own functions come back.
    N.reset();
    EXPECT_TRUE(MemoryFunctions::Current() == before);
}

TEST(GlobalManager, NewManagerTakesOverAPoolStillInService)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    std::optional<ZZ> N;
    {
        const GlobalManager manager(SettingPoolGMPAllocator);
        N.emplace(3);
    }
    EXPECT_TRUE(HooksInstalled());
    {
        // Another size: the pool in service, with its slices, is the one that can free them.
        const GlobalManager manager(SettingPoolGMPAllocator(64));
        EXPECT_TRUE(HooksInstalled());
        N.reset();
        const RingElem y = power(RingElem(RingZ(), 3), 50);
        EXPECT_EQ(y, RingElem(RingZ(), power(ZZ(3), 50)));
        // Freeing every slice while a manager owns the pool keeps it installed.
        EXPECT_TRUE(HooksInstalled());
    }
    EXPECT_TRUE(MemoryFunctions::Current() == before);
    {
        // A manager that does not ask for the pool leaves one in service alone.
        {
            const GlobalManager withPool(SettingPoolGMPAllocator);
            N.emplace(5);
        }
        {
            const GlobalManager manager;
            EXPECT_TRUE(HooksInstalled());
            *N = power(*N, 3);
            EXPECT_EQ(*N, 125);
            N.reset();
        }
        // The slices of that manager's own rings went last.
        EXPECT_TRUE(MemoryFunctions::Current() == before);
    }
}

TEST(GlobalManager, PoolOfSliceSizeZeroIsRefused)
{
    const MemoryFunctions before = MemoryFunctions::Current();
    ExpectError([] { GlobalManager manager(SettingPoolGMPAllocator(0)); }, ERR::MemPoolZero,
                "MemPoolFast ctor");
    EXPECT_TRUE(MemoryFunctions::Current() == before);
    ExpectError([] { RingZ(); }, ERR::NoGlobalMgr, "RingZ()");
}

} // namespace
} // namespace Zarta
