// The terminal runner's session: the files named on the command line, then standard input.
#ifndef ZARTA_RUNNER_TERMINALSESSION_H
#define ZARTA_RUNNER_TERMINALSESSION_H

#include "LineProviders.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Zarta {

class TerminalSession
{
public:
    // Reports go to errorStream.
    explicit TerminalSession(std::ostream& errorStream);

    // Reads every statement of the file named fileName; a file that cannot be opened or read is
    // reported as an error.
    void sourceFile(const std::string& fileName);

    // Reads standard input until it ends, prompting on standard output before each line.
    void readStandardInput();

    // The number of errors reported so far.
    int myErrorCount() const { return myErrors; }

private:
    // Reads lines from provider until it has no more.
    void readAll(LexerNS::LineProvider& provider);
    void reportError(const std::string& message);

    std::ostream& myErrorStream;
    int myErrors = 0;
};

// Runs the session the command line asks for: each file in order, then standard input when no
// file was given or interactive is set. Returns the exit code: 0 when no error was reported,
// otherwise 1.
int runTerminalSession(const std::vector<std::string>& fileNames, bool interactive,
                       std::ostream& errorStream);

} // namespace Zarta

#endif
