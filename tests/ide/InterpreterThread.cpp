// An interpreter that runs one source file on a thread of its own while a test plays the GUI
// thread.
#include "InterpreterThread.h"

#include "ConsoleTesting.h"

#include "core/LineProviders.h"
#include "core/OutputStream.h"
#include "frontend/ErrorReporter.h"

#include <QFile>
#include <QThread>

#include <memory>

namespace Zarta::IDE::Testing {
namespace {

// Feeds the interpreter nothing: the test runs scripts through runScript.
std::istringstream& noInput()
{
    static std::istringstream input;
    return input;
}

} // namespace

InterpreterThread::InterpreterThread(const std::string& program)
{
    myPath = (myDirectory.path() + QStringLiteral("/program.zarta5")).toStdString();
    QFile file(QString::fromStdString(myPath));
    if (file.open(QIODevice::WriteOnly))
        file.write(program.data(), static_cast<qint64>(program.size()));
    file.close();
    static std::ostringstream prompts;
    myInterpreter = new InterpreterNS::Interpreter(
        false, new LexerNS::GetlineLineProvider(noInput(), prompts),
        new LexerNS::DefaultErrorReporter(2, new InterpreterNS::CppOutputStreamValue(myReports)),
        new InterpreterNS::CppOutputStreamValue(myOutput), false);
}

InterpreterThread::~InterpreterThread()
{
    // A test that failed half-way leaves the interpreter paused: let it run to its end.
    while (myThread && myInterpreter->getStatus() != InterpreterNS::IS_WAITING_FOR_COMMAND) {
        myInterpreter->singleStepping.store(false);
        myInterpreter->resumeInterpreter();
        if (myInterpreter->getStatus() == InterpreterNS::IS_ENDED)
            break;
        QThread::msleep(1);
    }
    join();
}

void InterpreterThread::start(bool stepping)
{
    myInterpreter->singleStepping.store(stepping);
    myThread = std::make_unique<InterpreterNS::InterpreterThread>(
        [this] { myInterpreter->runScript(new LexerNS::FileLineProvider(myPath)); });
    // The script's status changes only once it runs; wait for that, so that a test never sees
    // the waiting status of before the start.
    waitFor([this] { return myInterpreter->getStatus() != InterpreterNS::IS_WAITING_FOR_COMMAND; },
            std::chrono::milliseconds(200));
}

void InterpreterThread::join()
{
    if (!myThread)
        return;
    myThread->join();
    myThread.reset();
    myOutputText = myOutput.str();
    myReportsText = myReports.str();
}

bool InterpreterThread::waitForPause(std::uint64_t count)
{
    return waitFor([this, count] {
        return myInterpreter->getStatus() == InterpreterNS::IS_PAUSED &&
               myInterpreter->getPauseCount() >= count;
    });
}

} // namespace Zarta::IDE::Testing
