// The global manager, the one owner of the library's global objects (the rings of integers and
// rationals, a random source, the residue choice and optional pooled memory for GMP), and the
// settings it is built with.
#ifndef ZARTA_GLOBALMANAGER_H
#define ZARTA_GLOBALMANAGER_H

#include "Zarta/MemPool.h"
#include "Zarta/RandomSource.h"
#include "Zarta/ring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {

// How residues modulo p are represented by the quotient rings and small prime fields.
enum class ResidueSetting : std::int32_t
{
    SymmetricResidues = 0,
    NonNegativeResidues = 1
};

// Whether GMP allocates through the library's pool (any value other than SystemGMPAllocator)
// or keeps the memory functions it has: those the library installs as it is loaded, the C
// library's with an out-of-memory error instead of the end of the process.
enum class AllocatorSetting : std::int32_t
{
    PoolGMPAllocator = 0,
    SystemGMPAllocator = 1
};

// The options of a global manager: a residue setting, an allocator setting and a slice size
// for GMP blocks, each either specified or left at its default (symmetric residues, GMP's own
// memory functions, 8 bytes).
class GlobalSettings
{
public:
    // Nothing specified.
    constexpr GlobalSettings() noexcept = default;

    // Mark the item specified, store the value and return these settings.
    constexpr GlobalSettings& mySetResidueSetting(ResidueSetting r) noexcept
    {
        myResidueSpecified = true;
        myResidue = r;
        return *this;
    }
    constexpr GlobalSettings& mySetAllocatorSetting(AllocatorSetting a) noexcept
    {
        myAllocatorSpecified = true;
        myAllocator = a;
        return *this;
    }
    constexpr GlobalSettings& mySetSliceSize(std::uint32_t size) noexcept
    {
        mySliceSizeSpecified = true;
        mySliceSizeBytes = size;
        return *this;
    }

    // A copy of these settings with the slice size specified and set to size.
    constexpr GlobalSettings operator()(std::uint32_t size) const noexcept
    {
        GlobalSettings copy(*this);
        copy.mySetSliceSize(size);
        return copy;
    }
    // The items of these settings and of other together.  ERR::BadGlobalSettings, with where
    // "residue setting", "allocator setting" or "GMPAllocator slice size", for the first item
    // that both specify.
    GlobalSettings operator()(const GlobalSettings& other) const;

    constexpr ResidueSetting myResidueSetting() const noexcept { return myResidue; }
    constexpr AllocatorSetting myAllocatorSetting() const noexcept { return myAllocator; }
    constexpr std::uint32_t mySliceSize() const noexcept { return mySliceSizeBytes; }

private:
    bool myResidueSpecified = false;
    bool myAllocatorSpecified = false;
    bool mySliceSizeSpecified = false;
    ResidueSetting myResidue = ResidueSetting::SymmetricResidues;
    AllocatorSetting myAllocator = AllocatorSetting::SystemGMPAllocator;
    std::uint32_t mySliceSizeBytes = 8;
};

// Settings with exactly one item specified; constant-initialised, so usable before main.
inline constexpr GlobalSettings SettingSymmetricResidues =
    GlobalSettings().mySetResidueSetting(ResidueSetting::SymmetricResidues);
inline constexpr GlobalSettings SettingNonNegativeResidues =
    GlobalSettings().mySetResidueSetting(ResidueSetting::NonNegativeResidues);
inline constexpr GlobalSettings SettingSystemGMPAllocator =
    GlobalSettings().mySetAllocatorSetting(AllocatorSetting::SystemGMPAllocator);
inline constexpr GlobalSettings SettingPoolGMPAllocator =
    GlobalSettings().mySetAllocatorSetting(AllocatorSetting::PoolGMPAllocator);

// The owner of the library's global objects.  At most one is live at a time; it must be built
// before the global rings are used and destroyed after the last use.  Not copyable.
class GlobalManager
{
public:
    // ERR::GlobalManager2 (where "GlobalManager ctor") when a manager is already live, before
    // anything is built or installed, so the live manager is untouched.  Otherwise installs the
    // pool for GMP when the settings ask for it (ERR::MemPoolZero, where "MemPoolFast ctor",
    // for slice size 0; nothing is built then), makes the ring of integers, then the field of
    // rationals over it, and a random source seeded with 0.  When the pool of an earlier
    // manager is still in service (see the destructor), a manager asking for the pool takes it
    // over, with its slice size.
    explicit GlobalManager(const GlobalSettings& settings = GlobalSettings());
    GlobalManager(const GlobalManager&) = delete;
    GlobalManager& operator=(const GlobalManager&) = delete;
    // Frees the power list, releases the rationals, then the integers, and removes the pool for
    // GMP, putting GMP's earlier memory functions back.  When other objects still hold the
    // global rings, first writes a warning banner to std::cerr; those rings then outlive the
    // manager.  While GMP values still live in pool slices, the pool stays in service with its
    // memory functions and goes with its last slice.  ERR::SERIOUS (where "GlobalManager dtor")
    // when no live manager is recorded.
    ~GlobalManager() noexcept(false);

    const ring& myRingZ() const noexcept { return myGlobalRings.myZZ; }
    const ring& myRingQ() const noexcept { return myGlobalRings.myQQ; }
    RandomSource& myRandomSource() noexcept { return myRandomSourceValue; }
    ResidueSetting myResidueSetting() const noexcept { return myResidueSettingValue; }
    // Element i of the Hilbert-Poincare power list.  An error (free text, where "HPPowerList")
    // unless 0 <= i < its length, as before the list is made.
    ConstRefRingElem myHPPowerListElem(std::int32_t i) const;
    // Whether the power list has been made for this manager.
    bool myHasHPPowerList() const noexcept { return !myHPPowerList.empty(); }
    // Replaces the power list by powers, which the manager keeps until it is destroyed (the
    // maker of the list stores (1-x)^k for k = 0 to HPPowerListMaxDeg() here).
    void mySetHPPowerList(std::vector<RingElem> powers);

private:
    // This manager's share in the pool for GMP blocks: whether it installed (or took over) the
    // pool, which GMP's memory functions then use.  Its destructor removes the pool, or leaves
    // it in service until its last slice is freed.
    class GMPAllocator
    {
    public:
        GMPAllocator(AllocatorSetting setting, std::uint32_t sliceSize);
        GMPAllocator(const GMPAllocator&) = delete;
        GMPAllocator& operator=(const GMPAllocator&) = delete;
        ~GMPAllocator();

    private:
        bool myOwnsPool = false;
    };

    // The ring of integers, then the field of rationals over it.  Its destructor writes the
    // warning banner when either is still held elsewhere; the rationals are released first.
    struct GlobalRingPair
    {
        GlobalRingPair();
        GlobalRingPair(const GlobalRingPair&) = delete;
        GlobalRingPair& operator=(const GlobalRingPair&) = delete;
        ~GlobalRingPair();

        const ring myZZ;
        const ring myQQ;
    };

    const ResidueSetting myResidueSettingValue;
    GMPAllocator myGMPAllocator;
    GlobalRingPair myGlobalRings;
    RandomSource myRandomSourceValue;
    std::vector<RingElem> myHPPowerList;
};

// The live global manager.  ERR::NoGlobalMgr (with where as where-text) when none is live.
GlobalManager* GlobalManagerPtr(const char* where);

// The live manager's random source.  ERR::NoGlobalMgr (where "GlobalRandomSource").
RandomSource& GlobalRandomSource();
// The live manager's residue setting.  ERR::NoGlobalMgr (where "DefaultResidueSetting").
ResidueSetting DefaultResidueSetting();
// Element i of the live manager's Hilbert-Poincare power list, (1-x)^i.  ERR::NoGlobalMgr
// (where "HPPowerList"); an error (free text, same where) unless i lies within the list, which
// is empty until the first Hilbert-Poincare numerator is computed.
ConstRefRingElem HPPowerList(std::int32_t i);
// 100, the highest power in that list.  ERR::NoGlobalMgr (where "HPPowerListMaxDeg").
std::int32_t HPPowerListMaxDeg();

// The memory functions that a manager with the pool installs in GMP (t is the pool's slice size
// in bytes): blocks of at most t bytes are pool slices, larger ones come from the C library.
// Realloc returns the same block when both sizes are at most t, uses the C library when both
// exceed t, and otherwise moves the first min(oldSize, newSize) bytes to a new block.
// Precondition: the pool is in service, and block was allocated by these functions with the
// size given.  Freeing the last slice of a pool whose manager has gone removes the pool and
// puts GMP's earlier memory functions back.  When memory runs out, alloc and realloc raise the
// library's out-of-memory error (see ThrowNotEnoughMemory, where "GMP memory allocation") and
// change nothing.
void* GMPAllocatorAlloc(std::size_t size);
void GMPAllocatorFree(void* block, std::size_t size);
void* GMPAllocatorRealloc(void* block, std::size_t oldSize, std::size_t newSize);

} // namespace Zarta

#endif // ZARTA_GLOBALMANAGER_H
