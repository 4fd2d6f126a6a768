// Helpers of the tests that run out of memory on purpose: whether AddressSanitizer is on (its
// shadow memory does not fit a small address-space limit, so those tests skip), the process's
// address space, a limit on its growth, and using up what is left.
#ifndef ZARTA_TESTS_MEMORYLIMITTESTING_H
#define ZARTA_TESTS_MEMORYLIMITTESTING_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZARTA_TEST_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARTA_TEST_WITH_ASAN 1
#endif
#endif

namespace Zarta::Testing {

// The process's address space in bytes now.
inline std::uint64_t AddressSpaceBytes()
{
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return std::uint64_t{pages} * 4096;
}

// Lets the process's address space grow by at most bytes from now on; false when that fails.
inline bool LimitAddressSpaceGrowth(std::uint64_t bytes)
{
    const rlimit limit{AddressSpaceBytes() + bytes, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// The chain of blocks UseUpTheMemory took.
inline void* volatile theUsedUpMemory = nullptr;

// Allocates blocks of every size, the largest first, until the allocator has none of any size
// left (under a limit on the address space); they are never freed, so the caller is a child
// process that ends soon after.
inline void UseUpTheMemory()
{
    void* blocks = nullptr; // linked through their first words
    const auto takeAll = [&blocks](std::size_t size) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = blocks;
            blocks = block;
        }
    };
    for (std::size_t size = std::size_t{1} << 24; size > 512; size /= 2)
        takeAll(size);
    // NB: every small size on its own, since a block kept for one size serves no other.
    for (std::size_t size = 512; size >= sizeof(void*); --size)
        takeAll(size);
    // NB: the chain escapes, or an optimizer may drop allocations that nothing reads.
    theUsedUpMemory = blocks;
}

} // namespace Zarta::Testing

#endif
