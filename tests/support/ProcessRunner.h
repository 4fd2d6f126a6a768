// Runs a program to completion with a given standard input and captures what it writes, or
// runs it as a user at a terminal would: typing lines, waiting for answers, sending signals.
#ifndef ZARTA_TESTS_PROCESSRUNNER_H
#define ZARTA_TESTS_PROCESSRUNNER_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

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

// A program running while the test talks to it: its standard input is a pipe the test writes,
// its output is captured. Killed on destruction when still running.
class InteractiveProcess
{
public:
    // Starts args[0] (a path) with the arguments args, without a shell. Throws
    // std::runtime_error when the program cannot be started.
    explicit InteractiveProcess(const std::vector<std::string>& args);
    ~InteractiveProcess();
    InteractiveProcess(const InteractiveProcess&) = delete;
    InteractiveProcess& operator=(const InteractiveProcess&) = delete;

    // Writes text to the program's standard input.
    void type(const std::string& text);
    // Sends the signal to the program.
    void signal(int signalNumber);
    // Waits until the standard output holds text (counted from its beginning) or the time is
    // up; whether it does.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // Waits until the program ends, and kills it when the time is up first (its exit code is
    // then 128 + SIGKILL).
    ProcessResult waitForExit(std::chrono::milliseconds timeout);
    // What the program has written to standard output so far.
    std::string output() const;

private:
    struct Files;
    std::unique_ptr<Files> myFiles;
    pid_t myPid = 0;
    int myInput = -1;
    bool myExited = false;
};

} // namespace Zarta::Testing

#endif
