// The terminal runner's session: the packages, the files named on the command line, then
// standard input, run by one interpreter.
#ifndef ZARTA_RUNNER_TERMINALSESSION_H
#define ZARTA_RUNNER_TERMINALSESSION_H

#include "InterruptKey.h"
#include "LineEditing.h"
#include "ProgramEntry.h"
#include "frontend/AST.h"
#include "frontend/ErrorReporter.h"
#include "frontend/TopLevelReader.h"
#include "runtime/Interpreter.h"

#include <cstdint>
#include <iosfwd>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace Zarta {

// The options of the terminal runner that the program entry does not know.
struct RunnerOptions
{
    // "--dump": write every top-level statement that parses without error to standard output,
    // instead of running it.
    bool myDump = false;
};

// The runner's own option name and the usage line that describes it.
extern const std::string dumpOption;
extern const std::string runnerUsage;

// args without the runner's own options, which are recorded in options. Like every option they
// are recognized only before the first argument that does not begin with "-", and never as the
// argument of "--packageDir" or "--prompt".
std::vector<std::string> takeRunnerOptions(const std::vector<std::string>& args,
                                           RunnerOptions& options);

// A stream buffer that passes everything on to another one and remembers whether the last
// character written ended a line, so that a report on another stream can start a line of its
// own after partial output ("det: " followed by an error).
class LineTrackingBuffer : public std::streambuf
{
public:
    explicit LineTrackingBuffer(std::streambuf* target) : myTarget(target) {}

    // Whether something was written since the last newline (or the last markLineStart).
    bool inLine() const { return myInLine; }
    // The terminal's cursor is at the start of a line without this buffer's doing (the user
    // ended a typed line).
    void markLineStart() { myInLine = false; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::streambuf* const myTarget;
    bool myInLine = false;
};

// A stream buffer for the prompts: passes them on to another one, and tells a line tracker that
// the line typed after the prompt will leave the cursor at the start of a line.
class PromptBuffer : public std::streambuf
{
public:
    PromptBuffer(std::streambuf* target, LineTrackingBuffer& tracker)
        : myTarget(target), myTracker(tracker)
    {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::streambuf* const myTarget;
    LineTrackingBuffer& myTracker;
};

// Runs the language: the package files, each file named on the command line as Source runs it
// (it stops at its first run-time error, and the rest is only parsed for its syntax errors; the
// later files are not run then), then standard input with a prompt before each line. Output
// goes to out, error reports to errorStream, each on a line of its own. The interpreter runs on
// a thread with a stack large enough for the deepest nesting of calls the language allows.
class TerminalSession
{
public:
    // Reports go to errorStream, warnings up to the command line's warning level. All streams
    // must outlive the session.
    // With lineEditing, standard input is read through an EditingLineProvider instead of from
    // input.
    TerminalSession(const IDE::CommandLine& commandLine, std::istream& input, std::ostream& out,
                    std::ostream& errorStream, const LineEditingHooks* lineEditing = nullptr);

    // Loads the packages, runs the files, then standard input when no file was given or the
    // command line asks for it; stops early after Quit or Ciao. With an interrupt key, Ctrl-C
    // interrupts the running statement meanwhile. Returns the exit code: 0 when no error was
    // reported, otherwise 1.
    int run(const std::vector<std::string>& packageList, InterruptKey* interruptKey = nullptr);

    // The number of errors reported so far.
    std::int32_t errorCount() const;
    // Whether a write of the output or of a prompt has failed (a full disk, a closed
    // descriptor); the text written after it is lost.
    bool outputFailed() const { return myOut.fail() || myPromptOut.fail(); }
    // What tells a Ctrl-C whether a typed line is awaited or in progress.
    TypedLineGate& typedLineGate() { return myLineGate; }

private:
    void myLoadPackages(InterpreterNS::Interpreter& interpreter,
                        const std::vector<std::string>& packageList);
    // Runs the file as Source does; returns false when it failed or the session ended.
    bool myRunFile(const std::string& fileName);

    const IDE::CommandLine& myCommandLine;
    TypedLineGate myLineGate;
    LineTrackingBuffer myTracking;
    std::ostream myOut;
    PromptBuffer myPromptBuffer;
    std::ostream myPromptOut;
    boost::intrusive_ptr<LexerNS::ErrorReporter> myReporter;
    boost::intrusive_ptr<InterpreterNS::OutputStreamValue> myOutput;
    boost::intrusive_ptr<InterpreterNS::Interpreter> myInterpreter;
};

// Reads the language from files and standard input, parses it statement by statement and
// reports every error found in it, as the interpreter does before it runs a statement, and
// writes each statement that parsed without error to a dump stream as source text, one per
// line. Nothing is run.
class DumpSession
{
public:
    // Reports go to errorStream, warnings up to warningLevel (0 to 3). dumpStream receives the
    // statements; it must outlive the session.
    DumpSession(std::int32_t warningLevel, bool warnAboutRemovableFeatures,
                std::ostream& errorStream, std::ostream& dumpStream);

    // Reads the file named fileName to its end, as a file is sourced: the errors of the whole
    // file are counted together, so that after the first one no statement is dumped any more,
    // more than 14 of them end the file with "Too many errors, bailing out", and a statement
    // left open at its end is reported.
    void sourceFile(const std::string& fileName);

    // Reads input to its end, prompting on promptStream before each line; each top-level
    // statement is read on its own, stops at its first error and has its errors counted apart
    // from the others'. Both streams must outlive the call.
    void readStandardInput(std::istream& input, std::ostream& promptStream);

    // The number of errors reported so far.
    std::int32_t myErrorCount() const { return myErrors + myReporter->getErrorCount(); }

private:
    // Counts the errors reported since the last call as the session's own, and clears the
    // reporter's counts.
    void myCollectErrors();
    // The handler of the reader: dumps statement.
    InterpreterNS::TopLevelReader::HandlerResult
    myShow(const boost::intrusive_ptr<AST::Statement>& statement);

    boost::intrusive_ptr<LexerNS::ErrorReporter> myReporter;
    bool myWarnAboutRemovableFeatures;
    std::ostream& myDumpStream;
    std::int32_t myErrors = 0; // errors whose counts have been cleared from the reporter
};

// The report of output lost to a failed write on standard output.
extern const std::string lostOutputMessage;

// Flushes out and, when a write to it has failed or failedBefore, reports lostOutputMessage
// once on errorStream and returns 1; otherwise returns exitCode.
int checkOutput(std::ostream& out, std::ostream& errorStream, bool failedBefore, int exitCode);

// Runs the session the command line asks for: with --dump a DumpSession, otherwise a
// TerminalSession over the packages of packageList, interrupted by interruptKey when given.
// Returns the exit code: 0 when no error was reported and every write to out succeeded,
// otherwise 1 (lost output is reported on errorStream once, at the end).
int runTerminalSession(const IDE::CommandLine& commandLine, const RunnerOptions& options,
                       const std::vector<std::string>& packageList, std::istream& input,
                       std::ostream& out, std::ostream& errorStream,
                       InterruptKey* interruptKey = nullptr,
                       const LineEditingHooks* lineEditing = nullptr);

} // namespace Zarta

#endif
