// The indeterminates of a polynomial ring, made on demand.
#include "polynomials/IndetStore.h"

#include "Zarta/LibraryInterrupt.h"
#include "Zarta/error.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace Zarta {

namespace {

// The memory a process may fill: the machine's physical memory, or less when the address space
// is limited; the largest value when neither is known.
std::uint64_t UsableMemoryBytes() noexcept
{
    std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    // The division tests whether pages * pageBytes fits in 64 bits before multiplying; when
    // sysconf fails (-1), bytes keeps the largest value.
    if (pages > 0 && pageBytes > 0 &&
        static_cast<std::uint64_t>(pages) <= bytes / static_cast<std::uint64_t>(pageBytes))
        bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageBytes);
    struct rlimit limit
    {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(limit.rlim_cur) < bytes)
        bytes = static_cast<std::uint64_t>(limit.rlim_cur);
    return bytes;
}

} // namespace

void CheckAllIndetsFit(std::int32_t NumIndets, std::uint64_t UsableBytes, const char* where)
{
    // Each of the n indeterminates holds an exponent (of at least 4 bytes) per indeterminate.
    const std::uint64_t n = NumIndets < 0 ? 0 : static_cast<std::uint64_t>(NumIndets);
    constexpr std::uint64_t ExponentBytes = 4;
    // Tests 4*n*n <= UsableBytes by division, so that nothing overflows; n == 0 returns first
    // because it would divide by zero. With 4096 usable bytes, n = 32 passes (1024/32 = 32) and n
    // = 33 throws (1024/33 = 31).
    if (n == 0 || n <= UsableBytes / ExponentBytes / n)
        return;
    const std::uint64_t GiB = std::uint64_t{1} << 30;
    // One GiB holds 2^28 exponents, so n = 32768 gives 2^30 / 2^28 = 4 GiB; the quotient rounds
    // down, hence "at least" in the message.
    const std::string need = std::to_string(n * n / (GiB / ExponentBytes)) + " GiB";
    ZARTA_THROW("The list of all " + std::to_string(n) +
                    " indeterminates would not fit in memory: each holds " + std::to_string(n) +
                    " exponents, at least " + need + " in all",
                where);
}

// Only empty slots are set up here; myMake first runs when an indeterminate is asked for.
IndetStore::IndetStore(std::int32_t NumIndets, Maker make, Discount discount)
    : myNumIndets(NumIndets), myMake(std::move(make)), myDiscount(std::move(discount)),
      mySingle(static_cast<std::size_t>(NumIndets))
{}

IndetStore::~IndetStore() = default;

// The caller must keep i within 0 .. myNumIndets-1, as the index is not checked.
const RingElem& IndetStore::myIndet(std::int32_t i) const
{
    const std::size_t k = static_cast<std::size_t>(i);
    if (myAll)
        return (*myAll)[k];
    if (!mySingle[k]) {
        mySingle[k] = std::make_unique<RingElem>(myMake(i));
        // Reached only once myMake has succeeded, so a throw there leaves the slot empty and
        // nothing reported.
        myDiscount(1);
    }
    return *mySingle[k];
}

const std::vector<RingElem>& IndetStore::myIndets() const
{
    if (myAll)
        return *myAll;
    CheckAllIndetsFit(myNumIndets, UsableMemoryBytes(), "indets(P)");
    // Filled locally, so that an interrupt or a throw from myMake leaves myAll null and a later
    // call starts afresh.
    auto all = std::make_unique<std::vector<RingElem>>();
    all->reserve(static_cast<std::size_t>(myNumIndets));
    for (std::int32_t i = 0; i < myNumIndets; ++i) {
        if (i % 64 == 63)
            CheckForInterrupt("indets(P)");
        all->push_back(myMake(i));
    }
    myAll = std::move(all);
    // Counts the whole list, even indeterminates already reported singly: mySingle is kept, so
    // references handed out earlier stay valid.
    myDiscount(myNumIndets);
    return *myAll;
}

} // namespace Zarta
