// A libFuzzer target that runs arbitrary bytes as a program of the language through the whole
// interpreter and the library, as zarta runs a script file. Any crash, sanitizer report or
// escaping exception is a fault: every program must end with its output and error reports.
#include "InterpreterFuzz.h"

#include "FuzzLines.h"

#include "core/OutputStream.h"
#include "frontend/ErrorReporter.h"
#include "runtime/Interpreter.h"

#include "Zarta/GlobalManager.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace Zarta;

// How long a program may run before it is interrupted.
constexpr std::chrono::milliseconds runningTime{1000};
constexpr std::chrono::milliseconds interruptInterval{20};

// Words of programs that read or write files, or wait for the user or the clock: such a
// program is not run, so that fuzzing leaves no files and never waits (compared in lower
// case; "<<" sources a file).
const char* const refusedWords[] = {"source",         "load",  "<<",    "openofile",
                                    "contentsoffile", "sleep", "pause", "debug"};

bool isRefused(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(
        std::begin(refusedWords), std::end(refusedWords),
        [&lower](const char* word) { return lower.find(word) != std::string::npos; });
}

// Interrupts the interpreter when the program runs too long, as Ctrl-C would, and again every
// interruptInterval until it ends (an interrupt stops one statement, and the program goes on
// with the next); stops when it is destroyed.
class Watchdog
{
public:
    explicit Watchdog(InterpreterNS::Interpreter& interpreter)
        : myThread([this, &interpreter] {
              std::unique_lock<std::mutex> lock(myMutex);
              if (myDone.wait_for(lock, runningTime, [this] { return myFinished; }))
                  return;
              do
                  interpreter.interruptRequested.store(true);
              while (!myDone.wait_for(lock, interruptInterval, [this] { return myFinished; }));
          })
    {}
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(myMutex);
            myFinished = true;
        }
        myDone.notify_one();
        myThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex myMutex;
    std::condition_variable myDone;
    bool myFinished = false;
    std::thread myThread;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const Zarta::GlobalManager globalManager{Zarta::GlobalSettings()};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (isRefused(text))
        return 0;
    std::ostringstream output; // NB: declared first, so that they outlive the interpreter
    std::ostringstream reports;
    const boost::intrusive_ptr<LexerNS::ErrorReporter> reporter(new LexerNS::DefaultErrorReporter(
        settings & 3, new InterpreterNS::CppOutputStreamValue(reports)));
    const boost::intrusive_ptr<InterpreterNS::Interpreter> interpreter(
        new InterpreterNS::Interpreter((settings & 4) != 0, new FuzzTesting::FileLines(""),
                                       reporter, new InterpreterNS::CppOutputStreamValue(output),
                                       false));
    const Watchdog watchdog(*interpreter);
    InterpreterNS::runOnInterpreterStack(
        [&] { return interpreter->runScript(new FuzzTesting::FileLines(text)); });
    return 0;
}
