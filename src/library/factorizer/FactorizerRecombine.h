// Recombination of lifted modular factors into factors over the integers by a cascade of cheap
// tests on subsets of increasing size.
#ifndef ZARTA_FACTORIZERRECOMBINE_H
#define ZARTA_FACTORIZERRECOMBINE_H

#include "FactorizerDUPZfactor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zarta {
namespace FactorizerNS {

// Recombines the lifted factors of the state's tree: every factor of the state's polynomial
// found is added to its result record, and what is left at the end is added as irreducible, so
// that afterwards the state's polynomial has degree 0.  The subset search tries subsets of
// increasing size; with many lifted factors left after the subsets of up to two, the knapsack
// lattice (KnapsackRecombine) finds the rest, and when it gives up the subset search goes on.
// Both add the same factors in the same order.
void Recombine(DUPZfactorState& state);

// How Recombine chooses: by the number of lifted factors, or always one way (for tests that
// compare the two; forced, the lattice gets all the lifted factors at once).  The knapsack
// lattice still hands over to the subset search when it gives up.
enum class RecombineMethod
{
    Automatic,
    SubsetSearch,
    Knapsack
};
// The smallest number of lifted factors left after the subsets of up to two for which Automatic
// takes the knapsack lattice: below it the subset search is cheaper than building a lattice.
inline constexpr std::int32_t KnapsackMinFactors = 10;
// The method of the recombinations that start from now on (process-wide); returns the previous.
RecombineMethod SetRecombineMethod(RecombineMethod method) noexcept;

// The progress of the latest recombination: its number of lifted factors, the subset size being
// searched and the number of subsets tested so far (published every few thousand).  Atomic, so
// that another thread (a benchmark's watchdog) may read it while the search runs.
struct RecombineProgress
{
    std::atomic<std::int32_t> myNumFactors{0};
    std::atomic<std::int32_t> mySize{0};
    std::atomic<std::uint64_t> mySubsets{0};
    // Whether the knapsack lattice found the factors (false: the subset search did).
    std::atomic<bool> myByKnapsack{false};
};
const RecombineProgress& CurrentRecombineProgress() noexcept;

// The order in which the subset search finds the factors made of the given parts (subsets of the
// lifted factors, each by increasing positions): by the number of lifted factors, then by the
// positions; the last one is what the search leaves over.  Indices into parts.
std::vector<std::size_t> SubsetSearchOrder(const std::vector<std::vector<std::int32_t>>& parts);

} // namespace FactorizerNS
} // namespace Zarta

#endif // ZARTA_FACTORIZERRECOMBINE_H
