// Sorting of sequences that mostly come in order: the names of a ring are a few increasing runs
// (one per range of indexed names), which a general sort would still take n log n steps for.
#ifndef ZARTA_NUMBERS_SORTBYRUNS_H
#define ZARTA_NUMBERS_SORTBYRUNS_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Zarta {

// Sorts first .. last by less: a sequence of at most ourMaxRuns increasing runs by merging
// them, in linear time for a few runs; any other by std::sort.  Not stable.
template <typename Iterator, typename Less>
void SortByRuns(Iterator first, Iterator last, Less less)
{
    // NB: each merge passes over everything merged so far, so many runs are sorted instead.
    constexpr std::size_t ourMaxRuns = 16;
    std::vector<Iterator> ends;
    for (Iterator at = first; at != last && ends.size() <= ourMaxRuns;) {
        at = std::is_sorted_until(at, last, less);
        ends.push_back(at);
    }
    if (ends.size() > ourMaxRuns || (!ends.empty() && ends.back() != last)) {
        std::sort(first, last, less);
        return;
    }
    for (std::size_t run = 1; run < ends.size(); ++run)
        std::inplace_merge(first, ends[run - 1], ends[run], less);
}

} // namespace Zarta

#endif // ZARTA_NUMBERS_SORTBYRUNS_H
