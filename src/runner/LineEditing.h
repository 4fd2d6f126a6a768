// Line editing and history for a terminal session: the typed lines are read through libedit,
// with the prompts of the language, and the reading ends when the session is asked to end.
#ifndef ZARTA_RUNNER_LINEEDITING_H
#define ZARTA_RUNNER_LINEEDITING_H

#include "core/LineProviders.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace Zarta {

// What the editing needs of the session's interrupt key: the request to end the input, the
// descriptor that is woken with it, and where to count the typed characters.
struct LineEditingHooks
{
    const std::atomic<bool>* myEndRequested = nullptr;
    int myWakeFd = -1;
    std::atomic<std::uint64_t>* myTyped = nullptr;
};

// Reads the lines typed at a terminal with line editing (arrow keys, history). The part of a
// prompt up to its last newline goes to promptStream, the rest is shown by the editor;
// atLineStart is called once a line has been typed (its newline has moved the cursor). Only one
// provider may read at a time.
class EditingLineProvider : public LexerNS::InteractiveLineProvider
{
public:
    EditingLineProvider(const LineEditingHooks& hooks, std::ostream& promptStream,
                        std::function<void()> atLineStart);
    ~EditingLineProvider() override;

    // False at the end of input (Ctrl-D on an empty line) and once the session is asked to end,
    // and on every later call. During error recovery throws without prompting, as every
    // interactive provider does.
    bool readNextLine(const LexerNS::LexerStatus& lexerStatus,
                      const LexerNS::ParserStatus& parserStatus, std::string& chars) override;

private:
    const LineEditingHooks myHooks;
    std::ostream& myPromptStream;
    const std::function<void()> myAtLineStart;
    bool myEnded = false;
};

} // namespace Zarta

#endif
