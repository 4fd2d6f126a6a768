// The interpreter: its read-parse-check-execute loop, the reading and execution of source
// files, the reports it forwards and the debugger's pause point.
#include "runtime/Interpreter.h"

#include "core/InterruptHookScope.h"
#include "runtime/CheckNames.h"
#include "runtime/Evaluation.h"

#include "Zarta/factor.h"

#include <boost/thread/thread.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <sstream>
#include <vector>

namespace Zarta::InterpreterNS {

using LexerNS::BaseException;

// Defined only here, so that Interpreter.h can hold it through a unique_ptr without including
// Boost.Thread. For the same reason the destructor of InterpreterThread must stay in this file,
// where the type is complete.
struct InterpreterThread::Thread
{
    boost::thread thread;
};

// The closure takes body over by move and keeps it for as long as the thread runs. Whatever body
// itself captured by reference must live until join has returned.
InterpreterThread::InterpreterThread(std::function<void()> body) : myThread(new Thread)
{
    boost::thread::attributes attributes;
    // A thread's stack size is fixed when it starts, so it has to go in through the attributes: 1
    // << 30 bytes, or 1 GiB. With a usual default of a few megabytes, deeply nested calls of the
    // interpreted program would overflow the native stack.
    attributes.set_stack_size(interpreterStackSize);
    // NB: the thread's cleanups are registered before anything can use up the memory, since
    // registering one takes memory and ends the process when there is none.
    myThread->thread = boost::thread(attributes, [body = std::move(body)] {
        prepareThreadForValues();
        PrepareThreadForFactorizer();
        body();
    });
}

InterpreterThread::~InterpreterThread()
{
    join();
}

void InterpreterThread::join()
{
    // A joined thread is no longer joinable, which makes a second call harmless. This happens in
    // runOnInterpreterStack, which joins explicitly before the destructor joins again.
    if (myThread->thread.joinable())
        myThread->thread.join();
}

int runOnInterpreterStack(const std::function<int()>& body)
{
    // The new thread writes result and failure, and the caller reads them only after join. The
    // join orders the two accesses, so neither variable needs a lock or an atomic.
    int result = 0;
    std::exception_ptr failure;
    InterpreterThread thread([&] {
        try {
            result = body();
        } catch (...) {
            // An exception cannot cross from one thread to another by itself, and one that left
            // the closure would end the process. It is kept here and rethrown on the caller's
            // thread with its type intact.
            failure = std::current_exception();
        }
    });
    // The destructor's own join would come too late: failure and result are read before thread is
    // destroyed.
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

Interpreter::Interpreter(bool warnAboutRemovableFeatures,
                         boost::intrusive_ptr<LexerNS::LineProvider> lineProvider,
                         boost::intrusive_ptr<LexerNS::ErrorReporter> errorReporter,
                         boost::intrusive_ptr<OutputStreamValue> outputStream,
                         bool fullZartaLibError)
    : myWarnAboutRemovableFeatures(warnAboutRemovableFeatures),
      myFullZartaLibError(fullZartaLibError), myLineProvider(std::move(lineProvider)),
      myErrorReporter(std::move(errorReporter)), myRuntimeEnvironment(this, std::move(outputStream))
{
    // The members are tested, not the parameters, which the moves above have already left null.
    ZARTA_FRONT_END_ASSERT_NAMED(myLineProvider, "this->lineProvider");
    ZARTA_FRONT_END_ASSERT_NAMED(myErrorReporter, "this->errorReporter");
}

Interpreter::~Interpreter() = default;

const boost::intrusive_ptr<LexerNS::ErrorReporter>& Interpreter::getErrorReporter() const
{
    ZARTA_FRONT_END_ASSERT_NAMED(myErrorReporter, "this->errorReporter");
    return myErrorReporter;
}

void Interpreter::setWaitingForCommandCompletion()
{
    // Read once, so that both comparisons judge the same value even if another thread changes the
    // status meanwhile. For a continuation line the status already is
    // IS_WAITING_FOR_COMMAND_COMPLETION and stays so.
    const InterpreterStatus status = getStatus();
    ZARTA_FRONT_END_ASSERT_NAMED(status == IS_WAITING_FOR_COMMAND ||
                                     status == IS_WAITING_FOR_COMMAND_COMPLETION,
                                 "status==IS_WAITING_FOR_COMMAND || "
                                 "status==IS_WAITING_FOR_COMMAND_COMPLETION");
    setStatus(IS_WAITING_FOR_COMMAND_COMPLETION);
}

// ---------------------------------------------------------------------------------------------
// The loop

int Interpreter::run(const PackageLoader& loadPackages)
{
    ZARTA_FRONT_END_ASSERT_NAMED(getStatus() == IS_WAITING_FOR_COMMAND,
                                 "this->status==IS_WAITING_FOR_COMMAND");
    if (loadPackages) {
        setStatus(IS_RUNNING);
        // A package that fails to load is reported and the interactive loop starts all the same.
        // Only Ciao ends the run here, with 0 and before any command is read.
        try {
            loadPackages(*this);
        } catch (const Ciao&) {
            setStatus(IS_ENDED);
            return 0;
        } catch (const RuntimeException& e) {
            myErrorReporter->reportInterpreterException(e);
        } catch (const BaseException& e) {
            reportError(e.reason);
        } catch (const std::exception& e) {
            reportError(e.what());
        }
    }
    TopLevelReader reader(myErrorReporter, myLineProvider, TopLevelReader::InputKind::Console,
                          myWarnAboutRemovableFeatures);
    return myReadLoop(reader);
}

// Shares the loop of run but loads no packages and asserts no status. Both the end of the script
// and Ciao give 0, so a host that must tell them apart looks at getStatus(): IS_ENDED means Ciao.
// It must look before the next run, since the loop starts by setting the status back to waiting.
int Interpreter::runScript(boost::intrusive_ptr<LexerNS::LineProvider> script)
{
    TopLevelReader reader(myErrorReporter, std::move(script), TopLevelReader::InputKind::Script,
                          myWarnAboutRemovableFeatures);
    return myReadLoop(reader);
}

int Interpreter::myReadLoop(TopLevelReader& reader)
{
    const auto handler = [this](const boost::intrusive_ptr<AST::Statement>& statement) {
        return myRunStatement(statement);
    };
    for (;;) {
        setStatus(IS_WAITING_FOR_COMMAND);
        // If readStatement throws, outcome is never assigned. Starting from ReadOn makes the
        // switch below carry on with the next statement after the error has been reported.
        TopLevelReader::Outcome outcome = TopLevelReader::Outcome::ReadOn;
        try {
            outcome = reader.readStatement(handler);
        } catch (const std::bad_alloc&) {
            // Reading a statement too big for the memory left; the reader goes on after it.
            reportError("Not enough memory to read this statement");
        } catch (const std::exception& e) {
            reportError(e.what());
        }
        switch (outcome) {
        case TopLevelReader::Outcome::ReadOn:
        // Too many errors in one read do not end an interactive or scripted run; they end only the
        // reading of a sourced file, in readAndExecute.
        case TopLevelReader::Outcome::TooManyErrors:
            break;
        case TopLevelReader::Outcome::EndOfInput:
            return 0;
        case TopLevelReader::Outcome::Stopped:
            return 0;
        case TopLevelReader::Outcome::UnexpectedEndOfInput:
        case TopLevelReader::Outcome::InputFailed:
            return 1;
        }
    }
}

TopLevelReader::HandlerResult
Interpreter::myRunStatement(const boost::intrusive_ptr<AST::Statement>& statement)
{
    // Drops a request left from before this statement, such as one made while the prompt was
    // waiting, which would otherwise stop a statement that had not begun.
    interruptRequested.store(false);
    // NB: read after interruptRequested is cleared, and the host sets it before
    // interruptRequested: a request that this check misses still interrupts the statement.
    if (endLineRequested.exchange(false)) {
        // The exchange has cleared the flag, so one request costs one report. With three
        // statements on a line and the request set after the first, the second is reported as
        // interrupted without running and the third is dropped.
        myErrorReporter->reportInterpreterException(
            InterruptException(statement->beginSourcePosition, statement->endSourcePosition));
        return TopLevelReader::HandlerResult::DropRestOfLine;
    }
    setStatus(IS_RUNNING);
    // Whatever a statement raises is reported as its error, and the loop goes on.
    auto reportAtStatement = [&](const std::string& message) {
        // Errors that carry no source range of their own are given the range of the whole
        // statement.
        myErrorReporter->reportInterpreterException(RuntimeException(
            message, statement->beginSourcePosition, statement->endSourcePosition));
    };
    try {
        myRuntimeEnvironment.getOutputStream()->flush();
        checkAndExecute(statement);
    } catch (const Ciao&) {
        // The status stays IS_ENDED because Stop makes the loop return without setting it again.
        // The frames are not popped, as no further statement follows in this loop.
        setStatus(IS_ENDED);
        return TopLevelReader::HandlerResult::Stop;
    } catch (const InterruptException& e) {
        // An interrupt ends the whole input in progress: the rest of the typed line, as it
        // ends a sourced file.
        myErrorReporter->reportInterpreterException(e);
        // Needed here as well, because this handler returns before the common call at the end.
        myPopAbandonedFrames();
        return TopLevelReader::HandlerResult::DropRestOfLine;
    } catch (const RuntimeException& e) {
        myErrorReporter->reportInterpreterException(e);
    } catch (const BaseException& e) {
        reportAtStatement(e.reason);
    } catch (const ErrorInfo& e) {
        myRuntimeEnvironment.reportLibraryError(e);
        reportAtStatement(libraryErrorMessage(e));
    } catch (const std::bad_alloc&) {
        // Must precede the std::exception handler, which would also catch bad_alloc and show the
        // standard library's own text in place of this message.
        reportAtStatement(notEnoughMemoryMessage);
    } catch (const std::exception& e) {
        reportAtStatement(e.what());
    }
    myPopAbandonedFrames();
    return TopLevelReader::HandlerResult::ReadOn;
}

void Interpreter::myPopAbandonedFrames()
{
    // The frames of an abandoned statement are gone with it.
    while (myRuntimeEnvironment.getTopFrame() != myRuntimeEnvironment.getTopLevelFrame())
        myRuntimeEnvironment.popFrame();
}

void Interpreter::checkAndExecute(const boost::intrusive_ptr<AST::Statement>& statement)
{
    // The name check walks the whole statement before any of it runs, so an error it counts leaves
    // the statement without effect instead of stopping it halfway. The test below looks at the
    // reporter's total: errors counted before this call also keep the statement from running, and
    // the method then returns normally without raising.
    CheckNamesVisitor checker(myErrorReporter, &myRuntimeEnvironment);
    statement->accept(&checker);
    if (myErrorReporter->getErrorCount() == 0) {
        // The library polls the request wherever the statement calls it: in a built-in, an
        // operator, or in printing a value.
        const InterruptHookScope hook(myRuntimeEnvironment);
        try {
            executeWithDebugHook(*statement, &myRuntimeEnvironment);
        } catch (const InterruptReceived&) {
            // NB: the library stopped because the request is set; the poll clears it and raises.
            myRuntimeEnvironment.pollInterrupt(statement->beginSourcePosition,
                                               statement->endSourcePosition);
            // Reached only when the poll found no request any more, for instance because it was
            // cleared after the library had seen it. The library has already abandoned the work,
            // so the statement must still end as interrupted.
            throw InterruptException(statement->beginSourcePosition, statement->endSourcePosition);
        }
        // A request that no poll of the statement saw (it came during its last call, or the
        // statement has nothing that polls) interrupts the statement all the same.
        myRuntimeEnvironment.pollInterrupt(statement->beginSourcePosition,
                                           statement->endSourcePosition);
    }
}

// ---------------------------------------------------------------------------------------------
// Source files

namespace {

// Removes a file from the files being read when its reading ends, however it ends.
class SourcedFile
{
public:
    // Must be built only after the caller has found identity absent from files. Otherwise the
    // destructor would remove the entry of an outer reading that is still in progress. The set is
    // held by reference and must outlive this object.
    SourcedFile(std::set<std::pair<std::uint64_t, std::uint64_t>>& files,
                std::pair<std::uint64_t, std::uint64_t> identity)
        : myFiles(files), myIdentity(identity)
    {
        myFiles.insert(myIdentity);
    }
    ~SourcedFile() { myFiles.erase(myIdentity); }
    // A copy would erase the identity when destroyed, while the original is still reading the
    // file.
    SourcedFile(const SourcedFile&) = delete;
    SourcedFile& operator=(const SourcedFile&) = delete;

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>>& myFiles;
    const std::pair<std::uint64_t, std::uint64_t> myIdentity;
};

} // namespace

void Interpreter::readAndExecute(const std::string& fileName, bool printSummary, bool immediate)
{
    struct stat status
    {};
    // stat follows symbolic links, so the identity taken below is that of the file finally
    // reached. errno is examined at once, before another call can change it.
    if (::stat(fileName.c_str(), &status) != 0) {
        if (errno == ENOENT)
            throw BaseException("Cannot find a file named \"" + fileName + "\"");
        throw BaseException("Cannot read \"" + fileName +
                            "\" information; system-error: " + std::strerror(errno));
    }
    // Device and inode identify the file whatever name is used: "a", "./a" and a link to it all
    // give the same pair, so a loop of files is found even when each step spells the path
    // differently.
    const std::pair<std::uint64_t, std::uint64_t> identity(
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino));
    // If A sources B and B sources A, the set holds both when A is asked for again, and the
    // request is refused. Sourcing A twice in a row is allowed, since the first reading has
    // removed its entry by then.
    if (mySourcedFiles.count(identity) != 0)
        throw BaseException("Files cannot be recursively Source-d");
    // Placed before the try block, so the entry lasts through reading, execution and the handlers,
    // and goes away on return and on exceptions alike.
    const SourcedFile sourced(mySourcedFiles, identity);
    const boost::intrusive_ptr<LexerNS::ErrorReporter>& reporter = myErrorReporter;
    const std::string failed = "Read and execution of the source file \"" + fileName + "\" failed";
    try {
        // An interrupt ends the wait for a FIFO that nobody writes yet.
        const auto interrupted = [this] { return interruptRequested.load(); };
        TopLevelReader reader(
            reporter, new LexerNS::FileLineProvider(fileName, LexerNS::maxLineLength, interrupted),
            TopLevelReader::InputKind::File, myWarnAboutRemovableFeatures);
        // Filled only when immediate is false. Its pointers share ownership of the parsed
        // statements until they are executed.
        std::vector<boost::intrusive_ptr<AST::Statement>> deferred;
        // Returns false when the statement raised an error that was reported here. True does not
        // prove that it ran: checkAndExecute also returns normally when the error count kept it
        // from executing. Ciao is not caught and leaves the file.
        auto executeReporting = [&](const boost::intrusive_ptr<AST::Statement>& statement) {
            try {
                checkAndExecute(statement);
                return true;
            } catch (const InterruptException&) {
                // Passed on so that an interrupt ends the whole file instead of being reported as
                // the failure of one statement.
                throw;
            } catch (const RuntimeException& e) {
                reporter->reportInterpreterException(e);
                reporter->getOutputStream()->newline();
                return false;
            } catch (const ErrorInfo& e) {
                // A library error, or memory running out, is the error of its statement too.
                myRuntimeEnvironment.reportLibraryError(e);
                reporter->reportInterpreterException(
                    RuntimeException(libraryErrorMessage(e), statement->beginSourcePosition,
                                     statement->endSourcePosition));
                reporter->getOutputStream()->newline();
                return false;
            } catch (const std::bad_alloc&) {
                reporter->reportInterpreterException(
                    RuntimeException(notEnoughMemoryMessage, statement->beginSourcePosition,
                                     statement->endSourcePosition));
                reporter->getOutputStream()->newline();
                return false;
            }
        };
        const TopLevelReader::Outcome outcome =
            reader.readAll([&](const boost::intrusive_ptr<AST::Statement>& statement) {
                if (immediate)
                    executeReporting(statement);
                else
                    deferred.push_back(statement);
                // Reading goes on even after a failed statement. In immediate mode the result of
                // executeReporting is ignored, and the count test in checkAndExecute decides
                // whether later statements still run.
                return TopLevelReader::HandlerResult::ReadOn;
            });
        switch (outcome) {
        case TopLevelReader::Outcome::EndOfInput:
            break;
        case TopLevelReader::Outcome::UnexpectedEndOfInput:
            // Both ways out skip the loop over deferred, so a file that ends inside a statement
            // runs nothing when it is parsed first. In immediate mode the statements before that
            // point have already been handled.
            if (printSummary) {
                printErrorSummary(*reporter, *myRuntimeEnvironment.getOutputStream());
                return;
            }
            throw BaseException("Unexpected End-Of-File while reading \"" + fileName + "\"");
        case TopLevelReader::Outcome::TooManyErrors:
            // NB: reported once, by the statement that sourced the file, or here for a file
            // read without one.
            if (!printSummary)
                throw BaseException(LexerNS::TooManyErrorsException().reason);
            // Called on the reporter directly, without the countError call that
            // Interpreter::reportError makes first, so no extra error is counted here for the
            // summary that follows.
            reporter->reportError(LexerNS::TooManyErrorsException().reason);
            printErrorSummary(*reporter, *myRuntimeEnvironment.getOutputStream());
            return;
        default:
            // The file could not be read on: the reader has said why.
            if (printSummary) {
                printErrorSummary(*reporter, *myRuntimeEnvironment.getOutputStream());
                return;
            }
            throw BaseException(failed);
        }
        // A single error counted during parsing keeps the whole file from running. Otherwise the
        // statements run in file order and the first failure leaves the rest unexecuted. In
        // immediate mode the list is empty and nothing runs twice.
        for (const boost::intrusive_ptr<AST::Statement>& statement : deferred) {
            if (reporter->getErrorCount() != 0 || !executeReporting(statement))
                break;
        }
        if (printSummary)
            printErrorSummary(*reporter, *myRuntimeEnvironment.getOutputStream());
        else if (reporter->getErrorCount() != 0)
            throw BaseException(failed);
    } catch (const BaseException&) {
        // These exceptions go on unchanged; only other standard exceptions get the file's name
        // added below. Since that handler throws a BaseException, a failure already wrapped for an
        // inner file is not wrapped again if it passes through here.
        throw;
    } catch (const Ciao&) {
        throw;
    } catch (const ErrorInfo&) {
        throw;
    } catch (const std::exception& e) {
        throw BaseException(std::string(e.what()) + "\nWhile trying to read and execute \"" +
                            fileName + "\"");
    }
}

void Interpreter::printErrorSummary(const LexerNS::ErrorReporter& errorReporter,
                                    OutputStreamValue& stream)
{
    // With no errors and two warnings the line reads "Got 0 error(s) and 2 warning(s).": one count
    // above zero is enough to print both.
    if (errorReporter.getErrorCount() == 0 && errorReporter.getWarningCount() == 0)
        return;
    stream.print("Got " + std::to_string(errorReporter.getErrorCount()) + " error(s) and " +
                 std::to_string(errorReporter.getWarningCount()) + " warning(s).\n");
}

// ---------------------------------------------------------------------------------------------
// Reports

void Interpreter::reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                                const LexerNS::SourcePosition& to)
{
    // Returning before countWarning keeps the summary from mentioning warnings that the user was
    // never shown.
    if (myErrorReporter->getWarningLevel() <= 1)
        return;
    myErrorReporter->countWarning();
    myErrorReporter->reportWarning(message, from, to);
}

void Interpreter::reportWarning(const std::string& message, const AST::Expression& expression)
{
    reportWarning(message, expression.beginSourcePosition, expression.endSourcePosition);
}

void Interpreter::reportError(const std::string& message, const LexerNS::SourcePosition& from,
                              const LexerNS::SourcePosition& to)
{
    // The count has an effect beyond the summary: checkAndExecute runs a statement only while it
    // is 0, so reporting an error during the name check prevents execution.
    myErrorReporter->countError();
    myErrorReporter->reportError(message, from, to);
}

void Interpreter::reportError(const std::string& message)
{
    myErrorReporter->countError();
    myErrorReporter->reportError(message);
}

// ---------------------------------------------------------------------------------------------
// The debugger's pause point

bool Interpreter::debuggerPause(const AST::ParsedObject& node)
{
    // NB: nobody would ever resume the pause.
    if (!debuggerHosted.load()) {
        // With no host to direct it, single stepping is switched off as well. The false result
        // means that no step-over was chosen.
        singleStepping.store(false);
        return false;
    }
    // A pause cancels step-out requests still pending in any active frame. The frames lie next to
    // each other in memory, and the test comes after the clearing, so the top-level frame is
    // included and the pointer never moves below it: with three frames above the top level, four
    // are cleared.
    for (Frame* frame = myRuntimeEnvironment.getTopFrame();; --frame) {
        frame->stepOutRequested.store(false);
        if (frame == myRuntimeEnvironment.getTopLevelFrame())
            break;
    }
    // Cleared before the host can see IS_PAUSED. Done later, it could wipe out a choice the user
    // had just made, and the value returned at the end must reflect this pause alone.
    stepOverRequested.store(false);
    // Set before the status, so that a host that sees IS_PAUSED also finds the node.
    myPausedAt = &node;
    const InterpreterStatus previous = getStatus();
    ZARTA_FRONT_END_ASSERT_NAMED(previous == IS_RUNNING || previous == IS_RUNNING_BUILTIN,
                                 "status==IS_RUNNING || status==IS_RUNNING_BUILTIN");
    {
        // resumeInterpreter takes the same mutex, so it cannot act between the change of status
        // and the start of the wait, where its notification would be lost. The wait releases the
        // mutex while it sleeps.
        std::unique_lock<std::mutex> lock(myPauseMutex);
        myResumeRequested = false;
        ++myPauseCount;
        setStatus(IS_PAUSED);
        // The predicate guards against spurious wake-ups. An interrupt alone does not end the
        // wait: a host that wants to stop a paused program sets interruptRequested and then calls
        // resumeInterpreter.
        myPauseCondition.wait(lock, [this] { return myResumeRequested; });
        myPausedAt = nullptr;
        // Restores the saved value, since the pause may have begun in IS_RUNNING_BUILTIN as well
        // as IS_RUNNING. It happens while the mutex is still held, so a second resume finds the
        // pause over and does nothing.
        setStatus(previous);
    }
    myRuntimeEnvironment.getOutputStream()->flush();
    // The exchange uses the request up, so that a later poll does not raise it a second time.
    if (interruptRequested.exchange(false))
        throw InterruptException(node.beginSourcePosition, node.endSourcePosition);
    return stepOverRequested.load();
}

void Interpreter::resumeInterpreter()
{
    const std::lock_guard<std::mutex> lock(myPauseMutex);
    // Tested under the mutex: IS_PAUSED seen here means that the interpreter is waiting or has yet
    // to leave its wait, so the request set below belongs to the current pause.
    if (getStatus() != IS_PAUSED)
        return;
    myResumeRequested = true;
    myPauseCondition.notify_one();
}

} // namespace Zarta::InterpreterNS
