// The interrupt key of a terminal session: Ctrl-C interrupts the running statement, and a second
// Ctrl-C while nothing runs ends the session; with the reading of standard input that ends when
// the session is asked to end.
#ifndef ZARTA_RUNNER_INTERRUPTKEY_H
#define ZARTA_RUNNER_INTERRUPTKEY_H

#include "LineEditing.h"

#include "runtime/Interpreter.h"

#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <thread>

namespace Zarta {

// A pipe whose reading end a poll can wait on beside other descriptors: writing one byte to it
// wakes the waiter at once (also from a signal handler, as write is safe there).
class WakePipe
{
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int readEnd() const { return myEnds[0]; }
    int writeEnd() const { return myEnds[1]; }
    // Writes one byte; never blocks (a full pipe wakes its reader anyway).
    void wake() const;
    // Reads every byte written so far.
    void drain() const;

private:
    int myEnds[2];
};

// A stream buffer over a file descriptor whose reading ends (as at the end of the input) once
// endRequested is set and wake is woken, even while it waits for input.
class InterruptibleInputBuffer : public std::streambuf
{
public:
    InterruptibleInputBuffer(int fd, const std::atomic<bool>& endRequested, const WakePipe& wake);

    // The number of bytes read so far.
    std::uint64_t bytesRead() const { return myBytesRead.load(); }

protected:
    int_type underflow() override;

private:
    const int myFd;
    const std::atomic<bool>& myEndRequested;
    const WakePipe& myWake;
    std::atomic<std::uint64_t> myBytesRead{0};
    char myBuffer[4096];
};

// Whether the session's input is waiting for a typed line, which is what tells a Ctrl-C for the
// prompt from one for the line in progress (also between two of its statements, where nothing
// runs). The provider of the typed lines tells it around each read, on the interpreter's thread;
// the interrupt key's watcher asks it on its own. NB: one mutex orders the two, so that a Ctrl-C
// is taken either for the line in progress or for the prompt, and never asks to end a line that
// has ended already.
class TypedLineGate
{
public:
    // The interpreter whose typed lines pass the gate; must outlive the gate's use. Until then
    // a Ctrl-C finds no line to end.
    void attach(InterpreterNS::Interpreter& interpreter);
    // Around each read of a typed line. newStatement: the line begins a statement (no statement,
    // block, comment or string literal is open), so that a request to end the line before it
    // is done with.
    void beginWaiting(bool newStatement);
    void endWaiting();
    // For a Ctrl-C: false while a typed line is awaited. Otherwise asks the interpreter to end
    // the input in progress (the running statement is interrupted; one between two statements of
    // a typed line is not run, nor the rest of its line) and returns true.
    bool endLineInProgress();

private:
    std::mutex myMutex;
    bool myWaiting = false;
    InterpreterNS::Interpreter* myInterpreter = nullptr;
};

// While it lives, SIGINT no longer ends the process. Its handler only notes the signal; a
// watcher thread acts on it: while the interpreter is paused, or no typed line is awaited, the
// input in progress ends with "*** Interrupted ***" (the running statement, the rest of its
// typed line or file); while a typed line is awaited, a Ctrl-C that follows another one with
// nothing typed in between ends the input of the session, and any other prints a hint. Only one
// object may live at a time.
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
    // For reading standard input with line editing instead of through input().
    LineEditingHooks lineEditingHooks()
    {
        return {&myEndRequested, myInputWake.readEnd(), &myTyped};
    }
    // Starts acting on Ctrl-C for interpreter, whose typed lines pass gate, printing hints on
    // out; all three must outlive the watching, which ends with stopWatching or the destructor.
    void watch(InterpreterNS::Interpreter& interpreter, TypedLineGate& gate, std::ostream& out);
    void stopWatching();

private:
    void myWatch(InterpreterNS::Interpreter& interpreter, TypedLineGate& gate, std::ostream& out);

    std::atomic<bool> myEndRequested{false};
    std::atomic<bool> myWatching{false};
    // The keys read by line editing, beside the bytes read through input().
    std::atomic<std::uint64_t> myTyped{0};
    // Wakes the watcher for a signal or for the end of the watching, so that neither waits on
    // a timer; and the input, when the session is asked to end.
    WakePipe myWatcherWake;
    WakePipe myInputWake;
    InterruptibleInputBuffer myBuffer;
    std::istream myInput;
    std::thread myWatcher;
};

// The hint printed for a Ctrl-C while nothing runs.
extern const std::string interruptKeyHint;

} // namespace Zarta

#endif
