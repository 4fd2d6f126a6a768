// The terminal runner's session: the files named on the command line, then standard input.
#ifndef ZARTA_RUNNER_TERMINALSESSION_H
#define ZARTA_RUNNER_TERMINALSESSION_H

#include "Lexer.h"
#include "ProgramEntry.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Zarta {

// Reads the language from files and standard input and reports every error found in it on an
// error stream. Statements are split into tokens and lexical errors reported; they are not yet
// parsed or run.
class TerminalSession
{
public:
    // Reports go to errorStream, warnings up to warningLevel (0 to 3).
    TerminalSession(std::int32_t warningLevel, bool warnAboutRemovableFeatures,
                    std::ostream& errorStream);

    // Reads the file named fileName to its end. As when a file is sourced, errors do not stop
    // the reading, and more than 14 of them end it with "Too many errors, bailing out".
    void sourceFile(const std::string& fileName);

    // Reads standard input to its end, prompting on standard output; each statement (up to its
    // ";") is read on its own, and its errors are counted apart from the others'.
    void readStandardInput();

    // The number of errors reported so far.
    std::int32_t myErrorCount() const { return myErrors + myReporter->getErrorCount(); }

private:
    // Counts the errors of the statement just read and starts the counts of the next one.
    void myStartStatement(LexerNS::Lexer& lexer);
    // Reports e, which lexer or its provider threw; returns false when more errors have been
    // counted than are worth going on for.
    bool myReport(LexerNS::Lexer& lexer, const LexerNS::BaseException& e);

    boost::intrusive_ptr<LexerNS::ErrorReporter> myReporter;
    bool myWarnAboutRemovableFeatures;
    std::int32_t myErrors = 0; // errors of the statements before the current one
};

// Runs the session the command line asks for: each file in order, then standard input when no
// file was given or "--interactive" was. Reports go to errorStream. Returns the exit code: 0
// when no error was reported, otherwise 1.
int runTerminalSession(const IDE::CommandLine& commandLine, std::ostream& errorStream);

} // namespace Zarta

#endif
