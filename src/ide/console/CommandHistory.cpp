// The console's history of accepted entries.
#include "CommandHistory.h"

#include <utility>

namespace Zarta::IDE {

void CommandHistory::add(std::string entry)
{
    myEntries.push_back(std::move(entry));
    if (myEntries.size() > capacity)
        myEntries.pop_front();
    myPosition = static_cast<int>(myEntries.size());
}

std::optional<std::string> CommandHistory::older()
{
    // Covers both the initial -1 and the oldest entry, 0. After three adds the position is 3, so
    // calls give entries 2, 1, 0, then nothing.
    if (myPosition < 1)
        return std::nullopt;
    --myPosition;
    return myEntries[static_cast<std::size_t>(myPosition)];
}

std::optional<std::string> CommandHistory::newer()
{
    // The cast comes before the subtraction: an empty history gives -1, where an unsigned size
    // would wrap.
    if (myPosition >= static_cast<int>(myEntries.size()) - 1)
        return std::nullopt;
    ++myPosition;
    return myEntries[static_cast<std::size_t>(myPosition)];
}

} // namespace Zarta::IDE
