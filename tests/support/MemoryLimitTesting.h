// Helpers of the tests that run out of memory on purpose: whether AddressSanitizer is on (its
// shadow memory does not fit a small address-space limit, so those tests skip), the process's
// address space, and a limit on its growth.
#ifndef ZARTA_TESTS_MEMORYLIMITTESTING_H
#define ZARTA_TESTS_MEMORYLIMITTESTING_H

#include <cstdint>
#include <cstdio>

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

} // namespace Zarta::Testing

#endif
