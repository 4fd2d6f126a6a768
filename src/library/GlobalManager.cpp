// The global manager's construction and teardown, the accessors of the global objects, the
// combination of settings, and the GMP memory hooks backed by a pool.
#include "Zarta/GlobalManager.h"

#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include <gmp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

namespace Zarta {

namespace {

// The live manager, null when none is.
GlobalManager* ourGlobalManagerPtr = nullptr;

// The hook state read by the GMP memory hooks: the pool in use and its slice size in bytes.
// One set for the process; installations do not nest.
MemPoolFast* ourGMPPool = nullptr;
std::size_t ourGMPThreshold = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// GlobalSettings

GlobalSettings GlobalSettings::operator()(const GlobalSettings& other) const
{
    GlobalSettings result;
    if (myResidueSpecified && other.myResidueSpecified)
        ZARTA_THROW(ERR::BadGlobalSettings, "residue setting");
    if (myResidueSpecified)
        result.mySetResidueSetting(myResidue);
    if (other.myResidueSpecified)
        result.mySetResidueSetting(other.myResidue);

    if (myAllocatorSpecified && other.myAllocatorSpecified)
        ZARTA_THROW(ERR::BadGlobalSettings, "allocator setting");
    if (myAllocatorSpecified)
        result.mySetAllocatorSetting(myAllocator);
    if (other.myAllocatorSpecified)
        result.mySetAllocatorSetting(other.myAllocator);

    if (mySliceSizeSpecified && other.mySliceSizeSpecified)
        ZARTA_THROW(ERR::BadGlobalSettings, "GMPAllocator slice size");
    if (mySliceSizeSpecified)
        result.mySetSliceSize(mySliceSizeBytes);
    if (other.mySliceSizeSpecified)
        result.mySetSliceSize(other.mySliceSizeBytes);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The GMP memory hooks

void* GMPAllocatorAlloc(std::size_t size)
{
    if (ourGMPPool == nullptr || size > ourGMPThreshold)
        return std::malloc(size);
    return ourGMPPool->alloc();
}

void GMPAllocatorFree(void* block, std::size_t size)
{
    if (ourGMPPool == nullptr || size > ourGMPThreshold) {
        std::free(block);
        return;
    }
    ourGMPPool->free(block);
}

void* GMPAllocatorRealloc(void* block, std::size_t oldSize, std::size_t newSize)
{
    if (ourGMPPool == nullptr || (oldSize > ourGMPThreshold && newSize > ourGMPThreshold))
        return std::realloc(block, newSize);
    if (oldSize <= ourGMPThreshold && newSize <= ourGMPThreshold)
        return block;
    void* const moved = GMPAllocatorAlloc(newSize);
    std::memcpy(moved, block, std::min(oldSize, newSize));
    GMPAllocatorFree(block, oldSize);
    return moved;
}

// ---------------------------------------------------------------------------------------------
// GlobalManager's parts

GlobalManager::GMPAllocator::GMPAllocator(AllocatorSetting setting, std::uint32_t sliceSize)
{
    if (setting == AllocatorSetting::SystemGMPAllocator)
        return;
    // NB: the pool is asked for whole words at once.  Asked for fewer bytes, it would poison the
    // rest of each slice in AddressSanitizer builds, although GMP may use a slice up to the
    // threshold, which is the rounded size.
    const std::size_t word = MemPoolFast::ourWordBytes;
    const std::size_t rounded = (std::size_t{sliceSize} + word - 1) / word * word;
    myPool = std::make_unique<MemPoolFast>(rounded, "Global GMP MemPool", 0);
    myPrevPool = ourGMPPool;
    myPrevThreshold = ourGMPThreshold;
    ourGMPPool = myPool.get();
    ourGMPThreshold = myPool->mySliceSize();
    mp_get_memory_functions(&myPrevAlloc, &myPrevRealloc, &myPrevFree);
    mp_set_memory_functions(&GMPAllocatorAlloc, &GMPAllocatorRealloc, &GMPAllocatorFree);
}

GlobalManager::GMPAllocator::~GMPAllocator()
{
    if (myPool == nullptr)
        return;
    mp_set_memory_functions(myPrevAlloc, myPrevRealloc, myPrevFree);
    ourGMPPool = myPrevPool;
    ourGMPThreshold = myPrevThreshold;
    myPool.reset();
}

GlobalManager::GlobalRingPair::GlobalRingPair() : myZZ(NewRingZZ()), myQQ(NewRingQQ(myZZ)) {}

GlobalManager::GlobalRingPair::~GlobalRingPair()
{
    if (RingZStillInUse(myZZ) || RingQStillInUse(myQQ)) {
        std::cerr
            << std::endl
            << "*************************" << std::endl
            << "*** IMMINENT DISASTER ***" << std::endl
            << "*************************" << std::endl
            << std::endl
            << ">>>  Zarta::GlobalManager being destroyed while Zarta objects still live!  <<<"
            << std::endl
            << std::endl;
    }
}

// ---------------------------------------------------------------------------------------------
// GlobalManager

GlobalManager::GlobalManager(const GlobalSettings& settings)
    : myResidueSettingValue(settings.myResidueSetting()),
      myGMPAllocator(settings.myAllocatorSetting(), settings.mySliceSize()), myGlobalRings(),
      myRandomSourceValue(0), myHPPowerList()
{
    // NB: the members are built before this test, so a refused manager tears them down again
    // (putting back GMP's memory functions) and leaves the live one alone.
    if (ourGlobalManagerPtr != nullptr)
        ZARTA_THROW(ERR::GlobalManager2, "GlobalManager ctor");
    ourGlobalManagerPtr = this;
}

GlobalManager::~GlobalManager() noexcept(false)
{
    if (ourGlobalManagerPtr == nullptr) {
        // Raising while another error unwinds would end the process, so the error is then lost.
        if (std::uncaught_exceptions() == 0)
            ZARTA_THROW(ERR::SERIOUS, "GlobalManager dtor");
        return;
    }
    ourGlobalManagerPtr = nullptr;
    myHPPowerList.clear();
}

ConstRefRingElem GlobalManager::myHPPowerListElem(std::int32_t i) const
{
    ZARTA_DEBUG_ASSERT(0 <= i && static_cast<std::size_t>(i) < myHPPowerList.size());
    return myHPPowerList[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------------------------------------
// Accessors

GlobalManager* GlobalManagerPtr(const char* where)
{
    if (ourGlobalManagerPtr == nullptr)
        ZARTA_THROW(ERR::NoGlobalMgr, where);
    return ourGlobalManagerPtr;
}

RandomSource& GlobalRandomSource()
{
    return GlobalManagerPtr("GlobalRandomSource")->myRandomSource();
}

ResidueSetting DefaultResidueSetting()
{
    return GlobalManagerPtr("DefaultResidueSetting")->myResidueSetting();
}

ConstRefRingElem HPPowerList(std::int32_t i)
{
    return GlobalManagerPtr("HPPowerList")->myHPPowerListElem(i);
}

std::int32_t HPPowerListMaxDeg()
{
    GlobalManagerPtr("HPPowerListMaxDeg");
    return 100;
}

} // namespace Zarta
