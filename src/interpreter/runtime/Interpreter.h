// The interpreter: its read-parse-check-execute loop over a line provider, the reading and
// execution of source files, its status, and the flags through which a debugger and an
// interrupt button reach the running program.
#ifndef ZARTA_INTERPRETER_INTERPRETER_H
#define ZARTA_INTERPRETER_INTERPRETER_H

#include "core/LineProviders.h"
#include "core/OutputStream.h"
#include "frontend/AST.h"
#include "frontend/Lexer.h"
#include "frontend/TopLevelReader.h"
#include "runtime/RuntimeEnvironment.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Zarta::InterpreterNS {

// What the interpreter is doing, as a host shows it.
enum InterpreterStatus : std::int32_t
{
    IS_WAITING_FOR_COMMAND = 0,
    IS_WAITING_FOR_COMMAND_COMPLETION = 1, // the input of a statement has begun
    IS_RUNNING = 2,
    IS_RUNNING_BUILTIN = 3,
    IS_PAUSED = 4, // at the debugger's pause point
    IS_ENDED = 5   // after Ciao or Quit
};

// Thrown by Ciao and Quit to end the interpreter; no handler of run-time errors catches it.
struct Ciao
{};

// The size of the native stack the interpreter must run on, so that the deepest nesting the
// frames allow (1999 calls, each with the statements and expressions of its body) cannot
// exhaust it. Generous, since only the pages used are ever committed.
inline constexpr std::size_t interpreterStackSize = std::size_t{1} << 30;

// A thread whose stack has interpreterStackSize bytes, the one every host runs its interpreter
// on, with the end-of-thread cleanups of the values and of the factorizer registered before
// body runs. Joined, never detached: the destructor waits for body to return.
class InterpreterThread
{
public:
    // Starts body at once. body must not let an exception leave it.
    explicit InterpreterThread(std::function<void()> body);
    ~InterpreterThread();
    InterpreterThread(const InterpreterThread&) = delete;
    InterpreterThread& operator=(const InterpreterThread&) = delete;

    // Waits until body has returned; does nothing the second time.
    void join();

private:
    struct Thread;
    std::unique_ptr<Thread> myThread;
};

// Runs body on an InterpreterThread, waits for it and returns its result; an exception leaving
// body is passed on to the caller.
int runOnInterpreterStack(const std::function<int()>& body);

// Runs programs of the language. Lives on the heap, held by intrusive pointers; its operations
// run on one thread (the interpreter thread), except the status and flag accessors.
class Interpreter : public LexerNS::ReferenceCountedObject
{
public:
    // The package files to load before the first typed command; called by run with the
    // interpreter.
    using PackageLoader = std::function<void(Interpreter&)>;

    // Preconditions (asserted "this->lineProvider", "this->errorReporter"): both pointers are
    // set; outputStream is not empty. The runtime environment binds all built-ins.
    Interpreter(bool warnAboutRemovableFeatures,
                boost::intrusive_ptr<LexerNS::LineProvider> lineProvider,
                boost::intrusive_ptr<LexerNS::ErrorReporter> errorReporter,
                boost::intrusive_ptr<OutputStreamValue> outputStream, bool fullZartaLibError);
    ~Interpreter() override;

    // The interactive loop over the line provider, after loadPackages (when set) has loaded the
    // packages with the status IS_RUNNING. Returns 0 when the input ended or Ciao/Quit ended
    // the loop, 1 when the input ended inside a statement. Every error met in a statement, of
    // the parser, the name check or the execution (library errors and exhausted memory
    // included), is reported and the loop goes on with the next statement. Precondition
    // (asserted): the status is IS_WAITING_FOR_COMMAND.
    int run(const PackageLoader& loadPackages = nullptr);

    // Runs the statements of a script statement by statement, as if typed: each one that has
    // no error of its own is checked and executed, and the script goes on after every error.
    // Returns as run does. Used by hosts that run files given to them.
    int runScript(boost::intrusive_ptr<LexerNS::LineProvider> script);

    // Checks statement's names and executes it when the reporter has counted no error.
    void checkAndExecute(const boost::intrusive_ptr<AST::Statement>& statement);

    // Reads and executes the file (Source, Load and the package loader). immediate executes
    // each statement as soon as it has been parsed (until the first error); otherwise the whole
    // file is parsed first. printSummary prints the error summary at the end instead of
    // failing. Raises LexerNS::BaseException with the failure's message; run-time errors of the
    // file's statements are reported, not raised.
    void readAndExecute(const std::string& fileName, bool printSummary, bool immediate);

    // "Got <e> error(s) and <w> warning(s).\n" on stream, unless both counts are 0.
    static void printErrorSummary(const LexerNS::ErrorReporter& errorReporter,
                                  OutputStreamValue& stream);

    // --- Reports

    // A warning at the range, shown and counted at warning levels 2 and 3 only.
    void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to);
    void reportWarning(const std::string& message, const AST::Expression& expression);
    // An error, counted and reported.
    void reportError(const std::string& message, const LexerNS::SourcePosition& from,
                     const LexerNS::SourcePosition& to);
    void reportError(const std::string& message);

    // --- Accessors

    RuntimeEnvironment& getRuntimeEnvironment() { return myRuntimeEnvironment; }
    const boost::intrusive_ptr<LexerNS::ErrorReporter>& getErrorReporter() const;
    bool getFullZartaLibError() const { return myFullZartaLibError; }
    bool getWarnAboutRemovableFeatures() const { return myWarnAboutRemovableFeatures; }

    InterpreterStatus getStatus() const { return myStatus.load(); }
    void setStatus(InterpreterStatus status) { myStatus.store(status); }
    // For the host's line provider when it hands over a typed line. Precondition (asserted):
    // the status is IS_WAITING_FOR_COMMAND or IS_WAITING_FOR_COMMAND_COMPLETION.
    void setWaitingForCommandCompletion();

    // --- The debugger's and the interrupt's flags, written by the host's thread.

    std::atomic<bool> singleStepping{false};
    std::atomic<bool> stepOverRequested{false};
    std::atomic<bool> interruptRequested{false};
    // Asks to end the typed line in progress, for an interrupt that comes between two of its
    // statements, where nothing runs to see interruptRequested: the next top-level statement is
    // not run but reported as interrupted, and the rest of its line is dropped. The host sets it
    // with interruptRequested, and clears it before it reads the first line of a new statement.
    std::atomic<bool> endLineRequested{false};
    // Whether a host answers the debugger's pauses (the IDE's window does). A program without one
    // clears it: the interpreter then never pauses, and pause and debug say so and go on.
    std::atomic<bool> debuggerHosted{true};

    // The pause point: waits until the host resumes (resumeInterpreter), then raises
    // InterruptException over node when a stop was asked for. Returns whether the user chose
    // step-over while paused.
    bool debuggerPause(const AST::ParsedObject& node);
    // For the host: ends a pause; does nothing when the interpreter is not paused.
    void resumeInterpreter();
    // The node at which the interpreter is paused, null otherwise.
    const AST::ParsedObject* getPausedAt() const { return myPausedAt.load(); }
    // The number of pauses so far, counted before the status becomes IS_PAUSED, so that a host
    // tells one pause from the next even when it never sees the status in between.
    std::uint64_t getPauseCount() const { return myPauseCount.load(); }

private:
    // One statement of a typed or scripted input: reports whatever it raises, so that the
    // loop goes on; after an interrupt, without the rest of the statement's line.
    TopLevelReader::HandlerResult
    myRunStatement(const boost::intrusive_ptr<AST::Statement>& statement);
    // Pops the frames that an abandoned statement left above the top level.
    void myPopAbandonedFrames();
    int myReadLoop(TopLevelReader& reader);

    const bool myWarnAboutRemovableFeatures;
    const bool myFullZartaLibError;
    boost::intrusive_ptr<LexerNS::LineProvider> myLineProvider;
    boost::intrusive_ptr<LexerNS::ErrorReporter> myErrorReporter;
    // The files whose readAndExecute is in progress, by device and inode.
    std::set<std::pair<std::uint64_t, std::uint64_t>> mySourcedFiles;
    std::atomic<InterpreterStatus> myStatus{IS_WAITING_FOR_COMMAND};
    std::mutex myPauseMutex;
    std::condition_variable myPauseCondition;
    bool myResumeRequested = false;
    // Read by the host while the interpreter is paused.
    std::atomic<const AST::ParsedObject*> myPausedAt{nullptr};
    std::atomic<std::uint64_t> myPauseCount{0};
    // NB: last, so that it is built after, and destroyed before, everything it may reach
    // through the interpreter.
    RuntimeEnvironment myRuntimeEnvironment;
};

} // namespace Zarta::InterpreterNS

#endif
