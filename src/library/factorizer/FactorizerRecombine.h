// Recombination of lifted modular factors into factors over the integers by a cascade of cheap
// tests on subsets of increasing size.
#ifndef ZARTA_FACTORIZERRECOMBINE_H
#define ZARTA_FACTORIZERRECOMBINE_H

#include "FactorizerDUPZfactor.h"

#include <atomic>
#include <cstdint>

namespace Zarta {
namespace FactorizerNS {

// Runs the subset search on the lifted factors of the state's tree: every factor of the state's
// polynomial found is added to its result record, and what is left at the end is added as
// irreducible, so that afterwards the state's polynomial has degree 0.
void Recombine(DUPZfactorState& state);

// The progress of the latest recombination: its number of lifted factors, the subset size being
// searched and the number of subsets tested so far (published every few thousand).  Atomic, so
// that another thread (a benchmark's watchdog) may read it while the search runs.
struct RecombineProgress
{
    std::atomic<std::int32_t> myNumFactors{0};
    std::atomic<std::int32_t> mySize{0};
    std::atomic<std::uint64_t> mySubsets{0};
};
const RecombineProgress& CurrentRecombineProgress() noexcept;

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERRECOMBINE_H
