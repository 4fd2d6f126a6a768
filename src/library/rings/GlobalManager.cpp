// The global manager's construction and teardown, the accessors of the global objects, the
// combination of settings, and the GMP memory hooks backed by a pool.
#include "Zarta/GlobalManager.h"

#include "Zarta/RingQ.h"
#include "Zarta/RingZ.h"
#include "Zarta/error.h"

#include "numbers/GMPMemory.h"

#include <gmp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace Zarta {

namespace {

// The live manager, null when none is.
GlobalManager* ourGlobalManagerPtr = nullptr;

// The hook state read by the GMP memory hooks: the pool in service, its slice size in bytes, and
// the number of its slices that GMP holds.  One set for the process; installations do not nest.
MemPoolFast* ourGMPPool = nullptr;
std::size_t ourGMPThreshold = 0;
std::size_t ourGMPSlicesInUse = 0;
// Whether the manager of the pool has gone while slices were in use: the pool then stays in
// service until its last slice is freed.
bool ourGMPPoolOrphaned = false;
// GMP's memory functions before the pool was installed.
void* (*ourPrevAlloc)(std::size_t) = nullptr;
void* (*ourPrevRealloc)(void*, std::size_t, std::size_t) = nullptr;
void (*ourPrevFree)(void*, std::size_t) = nullptr;

// Puts GMP's earlier memory functions back and destroys the pool.  Precondition: no GMP value
// lives in a slice.
void RemoveGMPPool() noexcept
{
    mp_set_memory_functions(ourPrevAlloc, ourPrevRealloc, ourPrevFree);
    MemPoolFast* const pool = ourGMPPool;
    ourGMPPool = nullptr;
    ourGMPThreshold = 0;
    ourGMPSlicesInUse = 0;
    ourGMPPoolOrphaned = false;
    delete pool;
}

// The residue setting of settings, after checking that no manager is live, so that a refused
// manager builds and installs nothing.
ResidueSetting ResidueSettingOfNewManager(const GlobalSettings& settings)
{
    if (ourGlobalManagerPtr != nullptr)
        ZARTA_THROW(ERR::GlobalManager2, "GlobalManager ctor");
    return settings.myResidueSetting();
}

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

// NB: a failed allocation raises the library's out-of-memory error, as GMPMemory's functions
// do, and changes nothing: GMP must never be handed a null block.
void* GMPAllocatorAlloc(std::size_t size)
{
    if (ourGMPPool == nullptr || size > ourGMPThreshold)
        return GMPMemory::Allocate(size);
    void* slice = nullptr;
    try {
        slice = ourGMPPool->alloc();
    } catch (const std::bad_alloc&) {
        ThrowNotEnoughMemory("GMP memory allocation");
    }
    ++ourGMPSlicesInUse;
    return slice;
}

// NB: GMP may hold small blocks that it had from the C library before the hooks were installed;
// they are told from the pool's slices by their addresses, and stay with the C library.
void GMPAllocatorFree(void* block, std::size_t size)
{
    if (ourGMPPool == nullptr || size > ourGMPThreshold || !ourGMPPool->IsSliceOfThisPool(block)) {
        std::free(block);
        return;
    }
    ourGMPPool->free(block);
    if (ourGMPSlicesInUse > 0)
        --ourGMPSlicesInUse;
    if (ourGMPPoolOrphaned && ourGMPSlicesInUse == 0)
        RemoveGMPPool();
}

void* GMPAllocatorRealloc(void* block, std::size_t oldSize, std::size_t newSize)
{
    if (ourGMPPool == nullptr || (oldSize > ourGMPThreshold && newSize > ourGMPThreshold))
        return GMPMemory::Reallocate(block, oldSize, newSize);
    if (oldSize <= ourGMPThreshold) {
        // A small block from before the hooks is no slice: it may be smaller than one.
        if (!ourGMPPool->IsSliceOfThisPool(block))
            return GMPMemory::Reallocate(block, oldSize, newSize);
        if (newSize <= ourGMPThreshold)
            return block;
    }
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
    if (ourGMPPool != nullptr) {
        // The pool of an earlier manager still serves GMP values; two pools cannot share the
        // hooks, so this manager takes it over.
        ourGMPPoolOrphaned = false;
        myOwnsPool = true;
        return;
    }
    // NB: the pool is asked for whole words at once.  Asked for fewer bytes, it would poison the
    // rest of each slice in AddressSanitizer builds, although GMP may use a slice up to the
    // threshold, which is the rounded size.
    const std::size_t word = MemPoolFast::ourWordBytes;
    const std::size_t rounded = (std::size_t{sliceSize} + word - 1) / word * word;
    // NB: a pool size 0 raises here, before anything is installed.
    auto pool = std::make_unique<MemPoolFast>(rounded, "Global GMP MemPool", 0);
    ourGMPThreshold = pool->mySliceSize();
    ourGMPSlicesInUse = 0;
    ourGMPPoolOrphaned = false;
    ourGMPPool = pool.release();
    mp_get_memory_functions(&ourPrevAlloc, &ourPrevRealloc, &ourPrevFree);
    mp_set_memory_functions(&GMPAllocatorAlloc, &GMPAllocatorRealloc, &GMPAllocatorFree);
    myOwnsPool = true;
}

GlobalManager::GMPAllocator::~GMPAllocator()
{
    if (!myOwnsPool)
        return;
    // NB: GMP values may outlive the manager (integers still held elsewhere, with their ring);
    // their slices must stay valid, and be freed by the same hooks, until they go.
    if (ourGMPSlicesInUse > 0)
        ourGMPPoolOrphaned = true;
    else
        RemoveGMPPool();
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
    : myResidueSettingValue(ResidueSettingOfNewManager(settings)),
      myGMPAllocator(settings.myAllocatorSetting(), settings.mySliceSize()), myGlobalRings(),
      myRandomSourceValue(0), myHPPowerList()
{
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
    // NB: the list is empty until the first Hilbert-Poincare numerator is computed.
    if (i < 0 || static_cast<std::size_t>(i) >= myHPPowerList.size())
        ZARTA_THROW("HPPowerList: the list of powers of (1-x) has no element " + std::to_string(i) +
                        " (it holds " + std::to_string(myHPPowerList.size()) + ")",
                    "HPPowerList");
    return myHPPowerList[static_cast<std::size_t>(i)];
}

void GlobalManager::mySetHPPowerList(std::vector<RingElem> powers)
{
    myHPPowerList = std::move(powers);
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
