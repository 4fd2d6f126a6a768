// An interpreter that runs one source file on a thread of its own while a test plays the GUI
// thread, writing its output and reports into strings that the test reads after join.
#ifndef ZARTA_TESTS_IDE_INTERPRETERTHREAD_H
#define ZARTA_TESTS_IDE_INTERPRETERTHREAD_H

#include "runtime/Interpreter.h"

#include <boost/intrusive_ptr.hpp>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <string>

namespace Zarta::IDE::Testing {

class InterpreterThread
{
public:
    // Writes program into a file of a temporary folder; the interpreter waits for start().
    explicit InterpreterThread(const std::string& program);
    ~InterpreterThread();
    InterpreterThread(const InterpreterThread&) = delete;
    InterpreterThread& operator=(const InterpreterThread&) = delete;

    InterpreterNS::Interpreter& interpreter() { return *myInterpreter; }
    const std::string& path() const { return myPath; }

    // Runs the file as a script, single-stepping from its first node when stepping.
    void start(bool stepping = false);
    // Waits for the end of the script. Then the output and reports may be read.
    void join();
    const std::string& output() const { return myOutputText; }
    const std::string& reports() const { return myReportsText; }

    // Handles the GUI thread's events until the interpreter is paused for the count-th time;
    // false after the timeout.
    bool waitForPause(std::uint64_t count);

private:
    QTemporaryDir myDirectory;
    std::string myPath;
    std::ostringstream myOutput;
    std::ostringstream myReports;
    std::string myOutputText;
    std::string myReportsText;
    boost::intrusive_ptr<InterpreterNS::Interpreter> myInterpreter;
    // The big-stack thread that every host runs its interpreter on; empty before start.
    std::unique_ptr<InterpreterNS::InterpreterThread> myThread;
};

} // namespace Zarta::IDE::Testing

#endif
