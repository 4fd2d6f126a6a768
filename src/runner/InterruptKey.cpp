// The interrupt key of a terminal session and the interruptible reading of standard input.
#include "InterruptKey.h"

#include "runtime/Debugger.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <poll.h>
#include <unistd.h>

namespace Zarta {

const std::string interruptKeyHint =
    "\n(Interrupted; press Ctrl-C again to end the session, or go on typing)\n";

namespace {

// Set by the signal handler, taken by the watcher. NB: a lock-free atomic is the only state a
// handler may touch.
std::atomic<bool> theInterruptSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void noteInterruptSignal(int)
{
    theInterruptSignalled.store(true);
}

struct sigaction thePreviousAction;

} // namespace

// ---------------------------------------------------------------------------------------------
// Interruptible input

InterruptibleInputBuffer::InterruptibleInputBuffer(int fd, const std::atomic<bool>& endRequested)
    : myFd(fd), myEndRequested(endRequested)
{}

InterruptibleInputBuffer::int_type InterruptibleInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    while (!myEndRequested.load()) {
        pollfd request{myFd, POLLIN, 0};
        const int ready = poll(&request, 1, pollMilliseconds);
        if (ready < 0 && errno != EINTR)
            return traits_type::eof();
        if (ready <= 0)
            continue;
        const ssize_t n = read(myFd, myBuffer, sizeof myBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return traits_type::eof();
        myBytesRead += static_cast<std::uint64_t>(n);
        setg(myBuffer, myBuffer, myBuffer + n);
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}

// ---------------------------------------------------------------------------------------------
// The key

InterruptKey::InterruptKey() : myBuffer(STDIN_FILENO, myEndRequested), myInput(&myBuffer)
{
    theInterruptSignalled.store(false);
    struct sigaction action
    {};
    action.sa_handler = noteInterruptSignal;
    sigemptyset(&action.sa_mask);
    // NB: calls interrupted by the signal restart, so that the library and the streams never see
    // it; the input waits in poll, which returns at once anyway.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &thePreviousAction);
}

InterruptKey::~InterruptKey()
{
    stopWatching();
    sigaction(SIGINT, &thePreviousAction, nullptr);
}

void InterruptKey::watch(InterpreterNS::Interpreter& interpreter, std::ostream& out)
{
    stopWatching();
    myWatching.store(true);
    myWatcher = std::thread([this, &interpreter, &out] { myWatch(interpreter, out); });
}

void InterruptKey::stopWatching()
{
    myWatching.store(false);
    if (myWatcher.joinable())
        myWatcher.join();
}

void InterruptKey::myWatch(InterpreterNS::Interpreter& interpreter, std::ostream& out)
{
    using InterpreterNS::InterpreterStatus;
    InterpreterNS::DebuggerControls controls(&interpreter);
    // After a Ctrl-C: how much had been typed by then, so that the next Ctrl-C knows whether
    // the user has typed anything since.
    bool armed = false;
    std::uint64_t typedAtLastKey = 0;
    while (myWatching.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!theInterruptSignalled.exchange(false))
            continue;
        const InterpreterStatus status = interpreter.getStatus();
        const std::uint64_t typed = myBuffer.bytesRead();
        if (status == InterpreterNS::IS_PAUSED) {
            controls.stop();
        } else if (status == InterpreterNS::IS_RUNNING ||
                   status == InterpreterNS::IS_RUNNING_BUILTIN) {
            controls.interrupt();
        } else if (status == InterpreterNS::IS_ENDED || (armed && typed == typedAtLastKey)) {
            myEndRequested.store(true);
            return;
        } else {
            out << interruptKeyHint << std::flush;
        }
        armed = true;
        typedAtLastKey = typed;
    }
}

} // namespace Zarta
