// The interrupt key of a terminal session: Ctrl-C interrupts the running statement, and a second
// Ctrl-C while nothing runs ends the session; with the reading of standard input that ends when
// the session is asked to end.
#ifndef ZARTA_RUNNER_INTERRUPTKEY_H
#define ZARTA_RUNNER_INTERRUPTKEY_H

#include "runtime/Interpreter.h"

#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <thread>

namespace Zarta {

// A stream buffer over a file descriptor whose reading ends (as at the end of the input) once
// endRequested is set, even while it waits for input.
class InterruptibleInputBuffer : public std::streambuf
{
public:
    InterruptibleInputBuffer(int fd, const std::atomic<bool>& endRequested);

    // The number of bytes read so far.
    std::uint64_t bytesRead() const { return myBytesRead.load(); }

protected:
    int_type underflow() override;

private:
    // How long a wait for input lasts before the end request is looked at again.
    static constexpr int pollMilliseconds = 20;

    const int myFd;
    const std::atomic<bool>& myEndRequested;
    std::atomic<std::uint64_t> myBytesRead{0};
    char myBuffer[4096];
};

// While it lives, SIGINT no longer ends the process. Its handler only notes the signal; a
// watcher thread acts on it: while a statement runs (or the interpreter is paused) the
// statement is interrupted with "*** Interrupted ***"; while nothing runs, a Ctrl-C that follows
// another one with nothing typed in between ends the input of the session, and any other prints
// a hint. Only one object may live at a time.
class InterruptKey
{
public:
    // Reads standard input through input().
    InterruptKey();
    // Stops watching and restores the previous handling of SIGINT.
    ~InterruptKey();
    InterruptKey(const InterruptKey&) = delete;
    InterruptKey& operator=(const InterruptKey&) = delete;

    // Standard input, ending when the session is asked to end.
    std::istream& input() { return myInput; }
    // Starts acting on Ctrl-C for interpreter, printing hints on out; both must outlive the
    // watching, which ends with stopWatching or the destructor.
    void watch(InterpreterNS::Interpreter& interpreter, std::ostream& out);
    void stopWatching();

private:
    void myWatch(InterpreterNS::Interpreter& interpreter, std::ostream& out);

    std::atomic<bool> myEndRequested{false};
    std::atomic<bool> myWatching{false};
    InterruptibleInputBuffer myBuffer;
    std::istream myInput;
    std::thread myWatcher;
};

// The hint printed for a Ctrl-C while nothing runs.
extern const std::string interruptKeyHint;

} // namespace Zarta

#endif
