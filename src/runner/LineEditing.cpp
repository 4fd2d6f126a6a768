// Line editing and history for a terminal session, over libedit's readline interface.
#include "LineEditing.h"

#include <editline/readline.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace Zarta {

namespace {

// The line the editor has handed over, or nothing at the end of input. NB: the editor's
// callback interface hands it to a plain function; one provider reads at a time.
bool theLineDone = false;
std::optional<std::string> theLine;

extern "C" void takeLine(char* line)
{
    theLineDone = true;
    if (line == nullptr) {
        theLine.reset();
        return;
    }
    theLine = line;
    std::free(line);
}

} // namespace

EditingLineProvider::EditingLineProvider(const LineEditingHooks& hooks, std::ostream& promptStream,
                                         std::function<void()> atLineStart)
    : myHooks(hooks), myPromptStream(promptStream), myAtLineStart(std::move(atLineStart))
{
    // NB: the session's interrupt key handles Ctrl-C; the editor must not take the signal.
    rl_catch_signals = 0;
    using_history();
}

EditingLineProvider::~EditingLineProvider() = default;

bool EditingLineProvider::readNextLine(const LexerNS::LexerStatus& lexerStatus,
                                       const LexerNS::ParserStatus& parserStatus,
                                       std::string& chars)
{
    if (myEnded)
        return false;
    const std::string prompt = preparePrompt(lexerStatus, parserStatus);
    // The editor redraws one line only: the newlines of the prompt are written before it.
    const std::string::size_type lastNewline = prompt.rfind('\n');
    const std::string::size_type tail = lastNewline == std::string::npos ? 0 : lastNewline + 1;
    myPromptStream << prompt.substr(0, tail) << std::flush;
    std::fflush(stdout);
    theLineDone = false;
    rl_callback_handler_install(prompt.substr(tail).c_str(), takeLine);
    while (!theLineDone) {
        if (myHooks.myEndRequested != nullptr && myHooks.myEndRequested->load())
            break;
        pollfd requests[2] = {{STDIN_FILENO, POLLIN, 0}, {myHooks.myWakeFd, POLLIN, 0}};
        const int ready = poll(requests, myHooks.myWakeFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && requests[0].revents != 0) {
            rl_callback_read_char();
            if (myHooks.myTyped != nullptr)
                ++*myHooks.myTyped;
        }
    }
    rl_callback_handler_remove();
    if (!theLineDone || !theLine) {
        // The end of input: the cursor still stands after the prompt.
        myPromptStream << '\n' << std::flush;
        myEnded = true;
        return false;
    }
    chars = *theLine;
    if (!chars.empty())
        add_history(chars.c_str());
    myAtLineStart();
    return true;
}

} // namespace Zarta
