// Runs a program to completion with a given standard input and captures what it writes.
#ifndef ZARTA_TESTS_PROCESSRUNNER_H
#define ZARTA_TESTS_PROCESSRUNNER_H

#include <string>
#include <vector>

namespace Zarta::Testing {

struct ProcessResult
{
    int myExitCode = -1; // the exit status, or 128 + the signal that ended the program
    std::string myOutput;
    std::string myErrorOutput;
};

// Runs args[0] (a path) with the arguments args, without a shell, feeding it input on standard
// input. Throws std::runtime_error when the program cannot be started.
ProcessResult runProcess(const std::vector<std::string>& args, const std::string& input = "");

} // namespace Zarta::Testing

#endif
