// The interpreter of the IDE on its own thread, with the queue, output stream, line provider and
// error reporter through which it reaches the GUI thread.
#ifndef ZARTA_IDE_CONSOLE_INTERPRETERSESSION_H
#define ZARTA_IDE_CONSOLE_INTERPRETERSESSION_H

#include "CommandQueue.h"
#include "IdeErrorReporter.h"
#include "IdeLineProvider.h"
#include "IdeOutputStream.h"

#include "runtime/Interpreter.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zarta::IDE {

// What the command line asks of the interpreter.
struct SessionSettings
{
    std::int32_t warningLevel = 2;
    bool warnAboutRemovableFeatures = true;
    bool fullLibraryErrors = false;
    // Loaded in this order before the first entry; after a package that fails the others are
    // skipped.
    std::vector<std::string> packages;
    // Sourced in this order after the packages.
    std::vector<std::string> files;
};

// Made on the GUI thread, which is the only one to call its operations except where noted.
// The interpreter thread runs on a stack as large as the terminal runner's, so that deep
// recursion behaves the same in both. It is joined, never detached: stop (or the destructor)
// asks it to end and waits for it.
class InterpreterSession
{
public:
    explicit InterpreterSession(const SessionSettings& settings);
    // Stops the interpreter thread; every object it used lives until it has ended.
    ~InterpreterSession();
    InterpreterSession(const InterpreterSession&) = delete;
    InterpreterSession& operator=(const InterpreterSession&) = delete;

    // Starts the interpreter thread: it loads the packages, sources the files, then reads
    // entries from the line provider.
    void start();
    // Asks the interpreter thread to end (input ends, output is dropped, a running computation is
    // interrupted, a pause is ended) and joins it. Idempotent.
    void stop();
    bool isStopping() const { return myStopping.load(); }

    // Whether the interpreter thread has ended other than by Quit, Ciao or stop, and why.
    bool hasFailed() const { return myFailed.load(); }
    std::string failure() const;
    // Whether the interpreter thread has ended, whatever the reason.
    bool hasEnded() const { return myEnded.load(); }

    CommandQueue& commands() { return myQueue; }
    IdeOutputStream& output() { return *myOutput; }
    IdeLineProvider& lineProvider() { return *myLineProvider; }
    IdeErrorReporter& errorReporter() { return *myErrorReporter; }
    InterpreterNS::Interpreter& interpreter() { return *myInterpreter; }
    const boost::intrusive_ptr<InterpreterNS::Interpreter>& interpreterPointer() const
    {
        return myInterpreter;
    }
    std::thread::id guiThread() const { return myQueue.guiThread(); }
    // Empty until the interpreter thread has started.
    std::thread::id interpreterThread() const { return myInterpreterThread.load(); }

    // The number of package steps the loading reports (one per package and one at the end).
    std::size_t packageSteps() const { return mySettings.packages.size() + 1; }

private:
    // The body of the interpreter thread.
    void myRun();
    // On the interpreter thread, before the first entry.
    void myLoadPackagesAndFiles(InterpreterNS::Interpreter& interpreter);
    // Runs one file as Source does; reports whatever it raises. Answers whether no error was
    // counted.
    bool mySource(InterpreterNS::Interpreter& interpreter, const std::string& fileName);
    void myFail(const std::string& reason);

    const SessionSettings mySettings;
    CommandQueue myQueue;
    boost::intrusive_ptr<IdeOutputStream> myOutput;
    boost::intrusive_ptr<IdeLineProvider> myLineProvider;
    boost::intrusive_ptr<IdeErrorReporter> myErrorReporter;
    boost::intrusive_ptr<InterpreterNS::Interpreter> myInterpreter;
    std::atomic<std::thread::id> myInterpreterThread{};
    std::atomic<bool> myStopping{false};
    std::atomic<bool> myEnded{false};
    std::atomic<bool> myFailed{false};
    std::mutex myEndMutex;
    std::condition_variable myEndCondition;
    mutable std::mutex myFailureMutex;
    std::string myFailure;
    std::unique_ptr<InterpreterNS::InterpreterThread> myThread;
};

} // namespace Zarta::IDE

#endif
