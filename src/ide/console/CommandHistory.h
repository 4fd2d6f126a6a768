// The console's history of accepted entries, browsed with Ctrl+Up and Ctrl+Down.
#ifndef ZARTA_IDE_CONSOLE_COMMANDHISTORY_H
#define ZARTA_IDE_CONSOLE_COMMANDHISTORY_H

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace Zarta::IDE {

// At most capacity entries, oldest first, and a browsing position: -1 before the first entry,
// one past the newest right after an entry was added.
class CommandHistory
{
public:
    static constexpr std::size_t capacity = 128;

    // Records an accepted entry, forgetting the oldest beyond capacity, and moves the browsing
    // position past the newest entry.
    void add(std::string entry);
    // The entry before (older) or after (newer) the browsing position, which moves to it;
    // nothing at the oldest or newest entry, where the position stays.
    std::optional<std::string> older();
    std::optional<std::string> newer();

    std::size_t size() const { return myEntries.size(); }
    const std::string& at(std::size_t i) const { return myEntries.at(i); }
    int position() const { return myPosition; }

private:
    std::deque<std::string> myEntries;
    int myPosition = -1;
};

} // namespace Zarta::IDE

#endif
