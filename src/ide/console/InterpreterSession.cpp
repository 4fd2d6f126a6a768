// The interpreter of the IDE on its own thread.
#include "InterpreterSession.h"

#include "ProgramEntry.h"
#include "core/RuntimeException.h"
#include "runtime/Debugger.h"

#include "Zarta/error.h"

#include <chrono>
#include <exception>

namespace Zarta::IDE {

InterpreterSession::InterpreterSession(const SessionSettings& settings)
    : mySettings(settings), myQueue(std::this_thread::get_id()),
      myOutput(new IdeOutputStream(myQueue)), myLineProvider(new IdeLineProvider(myOutput)),
      myErrorReporter(new IdeErrorReporter(settings.warningLevel, myOutput)),
      myInterpreter(new InterpreterNS::Interpreter(settings.warnAboutRemovableFeatures,
                                                   myLineProvider, myErrorReporter, myOutput,
                                                   settings.fullLibraryErrors))
{
    myLineProvider->attach(myInterpreter.get());
}

InterpreterSession::~InterpreterSession()
{
    stop();
}

void InterpreterSession::start()
{
    ZARTA_FRONT_END_ASSERT_NAMED(!myThread && !myStopping.load(), "!this->started");
    myThread = std::make_unique<InterpreterNS::InterpreterThread>([this] { myRun(); });
}

void InterpreterSession::stop()
{
    if (myStopping.exchange(true) || !myThread)
        return;
    // Nothing executes commands any more: output is dropped, and a producer waiting for room
    // goes on.
    myQueue.close();
    myLineProvider->close();
    InterpreterNS::Interpreter& interpreter = *myInterpreter;
    // NB: nobody would resume a pause that begins from now on.
    interpreter.debuggerHosted.store(false);
    interpreter.singleStepping.store(false);
    InterpreterNS::DebuggerControls controls(myInterpreter);
    // A computation that catches its interrupt, or a pause that began just after a request, is
    // asked again until the thread has ended.
    std::unique_lock<std::mutex> lock(myEndMutex);
    do {
        controls.interrupt();
        controls.stop();
    } while (!myEndCondition.wait_for(lock, std::chrono::milliseconds(20),
                                      [this] { return myEnded.load(); }));
    lock.unlock();
    myThread->join();
}

std::string InterpreterSession::failure() const
{
    const std::lock_guard<std::mutex> lock(myFailureMutex);
    return myFailure;
}

void InterpreterSession::myFail(const std::string& reason)
{
    {
        const std::lock_guard<std::mutex> lock(myFailureMutex);
        myFailure = reason;
    }
    myFailed.store(true);
    myOutput->printFormatted("\nThe interpreter has stopped: " + reason + "\n", false,
                             myErrorReporter->errorLabelFormat);
}

void InterpreterSession::myRun()
{
    myInterpreterThread.store(std::this_thread::get_id());
    // Nothing may leave the thread: whatever ends the loop is recorded and shown.
    try {
        myInterpreter->run([this](InterpreterNS::Interpreter& interpreter) {
            myLoadPackagesAndFiles(interpreter);
        });
        if (!myStopping.load() && myInterpreter->getStatus() != InterpreterNS::IS_ENDED)
            myFail("its input has ended");
    } catch (const std::exception& e) {
        myFail(e.what());
    } catch (...) {
        myFail("an unknown exception ended it");
    }
    {
        const std::lock_guard<std::mutex> lock(myEndMutex);
        myEnded.store(true);
    }
    myEndCondition.notify_all();
}

bool InterpreterSession::mySource(InterpreterNS::Interpreter& interpreter,
                                  const std::string& fileName)
{
    LexerNS::ErrorReporter& reporter = *interpreter.getErrorReporter();
    reporter.resetCounts();
    try {
        interpreter.readAndExecute(fileName, true, true);
    } catch (const InterpreterNS::Ciao&) {
        throw;
    } catch (const InterpreterNS::RuntimeException& e) {
        reporter.reportInterpreterException(e);
    } catch (const LexerNS::BaseException& e) {
        interpreter.reportError(e.reason);
    } catch (const ErrorInfo& e) {
        interpreter.getRuntimeEnvironment().reportLibraryError(e);
        interpreter.reportError(e.what());
    } catch (const std::bad_alloc&) {
        interpreter.reportError("Not enough memory to read and execute \"" + fileName + "\"");
    } catch (const std::exception& e) {
        interpreter.reportError(e.what());
    }
    return reporter.getErrorCount() == 0;
}

void InterpreterSession::myLoadPackagesAndFiles(InterpreterNS::Interpreter& interpreter)
{
    IdeOutputStream& out = *myOutput;
    out.print("\n");
    bool loading = true;
    for (const std::string& path : mySettings.packages) {
        myQueue.enqueue(incrementProgressBarCommand());
        if (!loading) {
            out.print(skippingPackageMessage + path + "\n");
            continue;
        }
        out.print(loadingPackageMessage + path + "\n");
        // NB: a package that cannot be read, or raises instead of counting its errors, fails
        // like one with errors; the interpreter goes on either way.
        if (!mySource(interpreter, path)) {
            out.print(packageAutoLoadFailedMessage);
            loading = false;
        }
    }
    myQueue.enqueue(incrementProgressBarCommand());
    for (const std::string& fileName : mySettings.files)
        mySource(interpreter, fileName);
}

} // namespace Zarta::IDE
