// The interrupt key of a terminal session and the interruptible reading of standard input.
#include "InterruptKey.h"

#include "runtime/Debugger.h"

#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Zarta {

const std::string interruptKeyHint =
    "\n(Interrupted; press Ctrl-C again to end the session, or go on typing)\n";

namespace {

// Set by the signal handler, taken by the watcher. NB: lock-free atomics are the only state a
// handler may touch.
std::atomic<bool> theInterruptSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// The writing end of the watcher's wake pipe while a key lives, else -1.
std::atomic<int> theWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteInterruptSignal(int)
{
    const int savedErrno = errno;
    theInterruptSignalled.store(true);
    const int fd = theWakeFd.load();
    if (fd >= 0) {
        const char byte = 'i';
        (void)!write(fd, &byte, 1);
    }
    errno = savedErrno;
}

struct sigaction thePreviousAction;

} // namespace

// ---------------------------------------------------------------------------------------------
// The wake pipe

WakePipe::WakePipe()
{
    if (pipe(myEnds) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    for (const int fd : myEnds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

WakePipe::~WakePipe()
{
    close(myEnds[0]);
    close(myEnds[1]);
}

void WakePipe::wake() const
{
    const char byte = 'w';
    (void)!write(myEnds[1], &byte, 1);
}

void WakePipe::drain() const
{
    char bytes[64];
    while (read(myEnds[0], bytes, sizeof bytes) > 0) {
    }
}

// ---------------------------------------------------------------------------------------------
// Interruptible input

InterruptibleInputBuffer::InterruptibleInputBuffer(int fd, const std::atomic<bool>& endRequested,
                                                   const WakePipe& wake)
    : myFd(fd), myEndRequested(endRequested), myWake(wake)
{}

InterruptibleInputBuffer::int_type InterruptibleInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    while (!myEndRequested.load()) {
        pollfd requests[2] = {{myFd, POLLIN, 0}, {myWake.readEnd(), POLLIN, 0}};
        const int ready = poll(requests, 2, -1);
        if (ready < 0 && errno != EINTR)
            return traits_type::eof();
        if (ready <= 0 || requests[0].revents == 0)
            continue;
        const ssize_t n = read(myFd, myBuffer, sizeof myBuffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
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
// The typed lines' gate

void TypedLineGate::attach(InterpreterNS::Interpreter& interpreter)
{
    const std::lock_guard<std::mutex> lock(myMutex);
    myInterpreter = &interpreter;
}

void TypedLineGate::beginWaiting(bool newStatement)
{
    const std::lock_guard<std::mutex> lock(myMutex);
    myWaiting = true;
    // NB: a request made while the last line ran, too late for any statement of it, would end
    // the next line instead.
    if (newStatement && myInterpreter != nullptr)
        myInterpreter->endLineRequested.store(false);
}

void TypedLineGate::endWaiting()
{
    const std::lock_guard<std::mutex> lock(myMutex);
    myWaiting = false;
}

bool TypedLineGate::endLineInProgress()
{
    const std::lock_guard<std::mutex> lock(myMutex);
    if (myWaiting || myInterpreter == nullptr)
        return false;
    // NB: in this order, which the interpreter's check at the start of a statement relies on.
    myInterpreter->endLineRequested.store(true);
    myInterpreter->interruptRequested.store(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The key

InterruptKey::InterruptKey()
    : myBuffer(STDIN_FILENO, myEndRequested, myInputWake), myInput(&myBuffer)
{
    theInterruptSignalled.store(false);
    theWakeFd.store(myWatcherWake.writeEnd());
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
    theWakeFd.store(-1);
}

void InterruptKey::watch(InterpreterNS::Interpreter& interpreter, TypedLineGate& gate,
                         std::ostream& out)
{
    stopWatching();
    myWatching.store(true);
    myWatcher = std::thread([this, &interpreter, &gate, &out] { myWatch(interpreter, gate, out); });
}

void InterruptKey::stopWatching()
{
    myWatching.store(false);
    myWatcherWake.wake();
    if (myWatcher.joinable())
        myWatcher.join();
}

void InterruptKey::myWatch(InterpreterNS::Interpreter& interpreter, TypedLineGate& gate,
                           std::ostream& out)
{
    using InterpreterNS::InterpreterStatus;
    InterpreterNS::DebuggerControls controls(&interpreter);
    // After a Ctrl-C: how much had been typed by then, so that the next Ctrl-C knows whether
    // the user has typed anything since.
    bool armed = false;
    std::uint64_t typedAtLastKey = 0;
    while (myWatching.load()) {
        pollfd request{myWatcherWake.readEnd(), POLLIN, 0};
        if (poll(&request, 1, -1) < 0 && errno != EINTR)
            return;
        myWatcherWake.drain();
        if (!myWatching.load())
            return;
        if (!theInterruptSignalled.exchange(false))
            continue;
        const InterpreterStatus status = interpreter.getStatus();
        const std::uint64_t typed = myBuffer.bytesRead() + myTyped.load();
        // NB: idle is when a typed line is awaited, not when no statement runs: between two
        // statements of one typed line nothing runs, but the line is still in progress.
        if (status == InterpreterNS::IS_PAUSED) {
            controls.stop();
        } else if (status == InterpreterNS::IS_ENDED || !gate.endLineInProgress()) {
            if (status == InterpreterNS::IS_ENDED || (armed && typed == typedAtLastKey)) {
                myEndRequested.store(true);
                myInputWake.wake();
                return;
            }
            out << interruptKeyHint << std::flush;
        }
        armed = true;
        typedAtLastKey = typed;
    }
}

} // namespace Zarta
