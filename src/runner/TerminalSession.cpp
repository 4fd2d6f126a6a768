// The terminal runner's session: the packages, the files named on the command line, then
// standard input, run by one interpreter; or only parsed and dumped.
#include "TerminalSession.h"

#include "InterruptKey.h"

#include "core/OutputStream.h"
#include "runtime/RuntimeEnvironment.h"

#include <map>
#include <new>
#include <ostream>

namespace Zarta {

using namespace LexerNS;
using InterpreterNS::TopLevelReader;

const std::string dumpOption = "--dump";
const std::string runnerUsage = "Options of this runner only:\n"
                                "--dump               Prints each top-level statement that "
                                "parses without error, one per line\n";

std::vector<std::string> takeRunnerOptions(const std::vector<std::string>& args,
                                           RunnerOptions& options)
{
    std::vector<std::string> rest;
    std::size_t i = 0;
    if (!args.empty())
        rest.push_back(args[i++]);
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-')
            break;
        if (arg == dumpOption) {
            options.myDump = true;
            continue;
        }
        rest.push_back(arg);
        // The argument of an option is no option, whatever it looks like.
        if ((arg == "--packageDir" || arg == "--prompt") && i + 1 < args.size())
            rest.push_back(args[++i]);
    }
    rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return rest;
}

LineTrackingBuffer::int_type LineTrackingBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    myInLine = traits_type::to_char_type(c) != '\n';
    return myTarget->sputc(traits_type::to_char_type(c));
}

std::streamsize LineTrackingBuffer::xsputn(const char* s, std::streamsize n)
{
    if (n > 0)
        myInLine = s[n - 1] != '\n';
    return myTarget->sputn(s, n);
}

int LineTrackingBuffer::sync()
{
    return myTarget->pubsync();
}

PromptBuffer::int_type PromptBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    myTracker.markLineStart();
    return myTarget->sputc(traits_type::to_char_type(c));
}

std::streamsize PromptBuffer::xsputn(const char* s, std::streamsize n)
{
    myTracker.markLineStart();
    return myTarget->sputn(s, n);
}

int PromptBuffer::sync()
{
    return myTarget->pubsync();
}

namespace {

// The default reporter that also keeps the number of errors of the whole session (the
// interpreter clears its counts before every statement), and starts every report on a line of
// its own after partial output.
class SessionErrorReporter : public DefaultErrorReporter
{
public:
    SessionErrorReporter(std::int32_t level, std::ostream& errorStream, std::ostream& out,
                         const LineTrackingBuffer& outLines)
        : DefaultErrorReporter(level, new InterpreterNS::CppOutputStreamValue(errorStream)),
          myErrorStream(errorStream), myOut(out), myOutLines(outLines)
    {}

    void reportWarning(const std::string& message) override
    {
        myStartLine();
        DefaultErrorReporter::reportWarning(message);
    }
    void reportWarning(const std::string& message, const SourcePosition& from,
                       const SourcePosition& to) override
    {
        myStartLine();
        DefaultErrorReporter::reportWarning(message, from, to);
    }
    void reportError(const std::string& message) override
    {
        ++mySessionErrors;
        myStartLine();
        DefaultErrorReporter::reportError(message);
    }
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to) override
    {
        ++mySessionErrors;
        myStartLine();
        DefaultErrorReporter::reportError(message, from, to);
    }

    std::int32_t sessionErrors() const { return mySessionErrors; }

private:
    // NB: the output is flushed first, so that a terminal that shows both streams shows the
    // partial line before the report; the newline goes with the report, the output stays as
    // the program wrote it.
    void myStartLine()
    {
        myOut.flush();
        if (myOutLines.inLine())
            myErrorStream << '\n';
    }

    std::ostream& myErrorStream;
    std::ostream& myOut;
    const LineTrackingBuffer& myOutLines;
    std::int32_t mySessionErrors = 0;
};

// The typed lines of another provider, each read through a gate, so that a Ctrl-C while one is
// awaited finds the input idle.
class GatedLineProvider : public LineProvider
{
public:
    GatedLineProvider(boost::intrusive_ptr<LineProvider> lines, TypedLineGate& gate)
        : myLines(std::move(lines)), myGate(gate)
    {}

    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override
    {
        const bool newStatement = !parserStatus.insideStatement &&
                                  parserStatus.openBlocks.empty() &&
                                  !lexerStatus.inMultiLineComment && !lexerStatus.inStringLiteral;
        // NB: the lexer counts the lines on this provider; the other one names them in its
        // messages.
        myLines->lastLineNumber = lastLineNumber;
        struct Waiting
        {
            TypedLineGate& myGate;
            ~Waiting() { myGate.endWaiting(); }
        } waiting{myGate};
        myGate.beginWaiting(newStatement);
        return myLines->readNextLine(lexerStatus, parserStatus, chars);
    }

private:
    const boost::intrusive_ptr<LineProvider> myLines;
    TypedLineGate& myGate;
};

// The source of the typed lines: the editor at a terminal, else the input stream; through gate.
boost::intrusive_ptr<LineProvider> typedLines(std::istream& input, std::ostream& promptStream,
                                              LineTrackingBuffer& outLines,
                                              const LineEditingHooks* lineEditing,
                                              TypedLineGate& gate)
{
    boost::intrusive_ptr<LineProvider> lines;
    if (lineEditing == nullptr)
        lines = new GetlineLineProvider(input, promptStream);
    else
        lines = new EditingLineProvider(*lineEditing, promptStream,
                                        [&outLines] { outLines.markLineStart(); });
    return new GatedLineProvider(std::move(lines), gate);
}

} // namespace

TerminalSession::TerminalSession(const IDE::CommandLine& commandLine, std::istream& input,
                                 std::ostream& out, std::ostream& errorStream,
                                 const LineEditingHooks* lineEditing)
    : myCommandLine(commandLine), myTracking(out.rdbuf()), myOut(&myTracking),
      myPromptBuffer(out.rdbuf(), myTracking), myPromptOut(&myPromptBuffer),
      myReporter(
          new SessionErrorReporter(commandLine.myWarningLevel, errorStream, myOut, myTracking)),
      myOutput(new InterpreterNS::CppOutputStreamValue(myOut)),
      myInterpreter(new InterpreterNS::Interpreter(
          commandLine.myWarnAboutRemovableFeatures,
          typedLines(input, myPromptOut, myTracking, lineEditing, myLineGate), myReporter, myOutput,
          commandLine.myFullLibraryErrors))
{
    myLineGate.attach(*myInterpreter);
    // The terminal has no debugger window to resume a pause.
    myInterpreter->debuggerHosted.store(false);
}

std::int32_t TerminalSession::errorCount() const
{
    return static_cast<const SessionErrorReporter&>(*myReporter).sessionErrors();
}

namespace {

// The package values of the top level, by package name.
std::map<std::string, const InterpreterNS::Value*>
packagesOf(InterpreterNS::RuntimeEnvironment& runtimeEnv)
{
    std::map<std::string, const InterpreterNS::Value*> packages;
    for (const auto& [name, index] : runtimeEnv.getTopLevelNames()) {
        const InterpreterNS::VariableSlot& slot = runtimeEnv.getTopLevelSlot(index);
        if (!name.empty() && name[0] == '$' && slot.value)
            packages.emplace(name, slot.value.get());
    }
    return packages;
}

} // namespace

void TerminalSession::myLoadPackages(InterpreterNS::Interpreter& interpreter,
                                     const std::vector<std::string>& packageList)
{
    InterpreterNS::RuntimeEnvironment& runtimeEnv = interpreter.getRuntimeEnvironment();
    // The file that defined each package, so that a file that defines the package of another
    // one is told apart from a package that defines itself twice.
    std::map<std::string, std::string> definedBy;
    for (const std::string& path : packageList) {
        if (myCommandLine.myPreamble)
            myOut << IDE::loadingPackageMessage << path << std::endl;
        const std::map<std::string, const InterpreterNS::Value*> before = packagesOf(runtimeEnv);
        interpreter.getErrorReporter()->resetCounts();
        interpreter.setStatus(InterpreterNS::IS_RUNNING);
        try {
            interpreter.readAndExecute(path, true, true);
        } catch (const InterpreterNS::Ciao&) {
            interpreter.setStatus(InterpreterNS::IS_ENDED);
            return;
        } catch (const BaseException& e) {
            interpreter.reportError(e.reason);
        }
        interpreter.setStatus(InterpreterNS::IS_WAITING_FOR_COMMAND);
        for (const auto& [name, value] : packagesOf(runtimeEnv)) {
            const auto found = before.find(name);
            if (found != before.end() && found->second == value)
                continue;
            const auto [owner, first] = definedBy.emplace(name, path);
            if (!first && owner->second != path)
                interpreter.reportError("The package file \"" + path + "\" defines the package " +
                                        name + ", which the package file \"" + owner->second +
                                        "\" defines already");
        }
        // NB: one failed package does not keep the others from loading.
        if (interpreter.getErrorReporter()->getErrorCount() != 0) {
            myOut << IDE::packageAutoLoadFailedMessage << std::flush;
            interpreter.reportError("The package file \"" + path + "\" has not been loaded " +
                                    "completely; the other packages are loaded all the same");
        }
    }
}

bool TerminalSession::myRunFile(const std::string& fileName)
{
    InterpreterNS::Interpreter& interpreter = *myInterpreter;
    InterpreterNS::RuntimeEnvironment& runtimeEnv = interpreter.getRuntimeEnvironment();
    const boost::intrusive_ptr<ErrorReporter>& reporter = interpreter.getErrorReporter();
    reporter->resetCounts();
    // A Ctrl-C after the last poll of the file before, or between the two, was meant for the
    // files still to run: it ends them as an interrupt within a file does.
    interpreter.endLineRequested.store(false);
    if (interpreter.interruptRequested.exchange(false)) {
        interpreter.reportError(InterpreterNS::interruptedMessage);
        return false;
    }
    interpreter.setStatus(InterpreterNS::IS_RUNNING);
    bool completed = false;
    try {
        interpreter.readAndExecute(fileName, false, true);
        completed = true;
    } catch (const InterpreterNS::Ciao&) {
        interpreter.setStatus(InterpreterNS::IS_ENDED);
        return false;
    } catch (const InterpreterNS::RuntimeException& e) {
        // An interrupt: it ends the file, as any error does.
        reporter->reportInterpreterException(e);
    } catch (const OpenInterruptedException&) {
        // The file was a FIFO that nobody wrote to before the interrupt.
        interpreter.interruptRequested.store(false);
        interpreter.reportError(InterpreterNS::interruptedMessage);
    } catch (const BaseException& e) {
        // After errors of the file's own, which have been reported, this only says that the
        // file failed.
        if (reporter->getErrorCount() == 0)
            interpreter.reportError(e.reason);
    } catch (const ErrorInfo& e) {
        runtimeEnv.reportLibraryError(e);
        interpreter.reportError(e.what());
    } catch (const std::bad_alloc&) {
        interpreter.reportError("Not enough memory to complete this file");
    } catch (const std::exception& e) {
        interpreter.reportError(e.what());
    }
    // The frames of an abandoned statement are gone with it.
    while (runtimeEnv.getTopFrame() != runtimeEnv.getTopLevelFrame())
        runtimeEnv.popFrame();
    interpreter.setStatus(InterpreterNS::IS_WAITING_FOR_COMMAND);
    return completed;
}

int TerminalSession::run(const std::vector<std::string>& packageList, InterruptKey* interruptKey)
{
    InterpreterNS::Interpreter& interpreter = *myInterpreter;
    if (interruptKey != nullptr)
        interruptKey->watch(interpreter, myLineGate, myOut);
    InterpreterNS::runOnInterpreterStack([&] {
        myLoadPackages(interpreter, packageList);
        for (const std::string& fileName : myCommandLine.myFileNames) {
            if (interpreter.getStatus() == InterpreterNS::IS_ENDED)
                return 0;
            // NB: the first file that fails ends the files, as a failed Source ends its caller.
            if (!myRunFile(fileName))
                break;
        }
        if (interpreter.getStatus() != InterpreterNS::IS_ENDED &&
            (myCommandLine.myFileNames.empty() || myCommandLine.myInteractive)) {
            interpreter.setStatus(InterpreterNS::IS_WAITING_FOR_COMMAND);
            interpreter.run();
        }
        return 0;
    });
    if (interruptKey != nullptr)
        interruptKey->stopWatching();
    myOut.flush();
    myPromptOut.flush();
    return errorCount() == 0 ? 0 : 1;
}

DumpSession::DumpSession(std::int32_t warningLevel, bool warnAboutRemovableFeatures,
                         std::ostream& errorStream, std::ostream& dumpStream)
    : myReporter(new DefaultErrorReporter(warningLevel,
                                          new InterpreterNS::CppOutputStreamValue(errorStream))),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures), myDumpStream(dumpStream)
{}

void DumpSession::sourceFile(const std::string& fileName)
{
    boost::intrusive_ptr<FileLineProvider> provider;
    try {
        provider = new FileLineProvider(fileName);
    } catch (const BaseException& e) {
        myReporter->countError();
        myReporter->reportError(e.reason);
        myCollectErrors();
        return;
    }
    TopLevelReader reader(myReporter, provider, TopLevelReader::InputKind::File,
                          myWarnAboutRemovableFeatures);
    // However reading ended, the reader has reported why.
    reader.readAll([this](const auto& statement) { return myShow(statement); });
    myCollectErrors();
}

void DumpSession::readStandardInput(std::istream& input, std::ostream& promptStream)
{
    TopLevelReader reader(myReporter, new GetlineLineProvider(input, promptStream),
                          TopLevelReader::InputKind::Console, myWarnAboutRemovableFeatures);
    for (;;) {
        const TopLevelReader::Outcome outcome =
            reader.readStatement([this](const auto& statement) { return myShow(statement); });
        // NB: the reader clears the counts before each typed statement; collect them first.
        myCollectErrors();
        if (outcome != TopLevelReader::Outcome::ReadOn)
            return;
    }
}

void DumpSession::myCollectErrors()
{
    myErrors += myReporter->getErrorCount();
    myReporter->resetCounts();
}

TopLevelReader::HandlerResult
DumpSession::myShow(const boost::intrusive_ptr<AST::Statement>& statement)
{
    statement->dumpAsString(myDumpStream) << '\n';
    return TopLevelReader::HandlerResult::ReadOn;
}

const std::string lostOutputMessage = "Cannot write to standard output";

int checkOutput(std::ostream& out, std::ostream& errorStream, bool failedBefore, int exitCode)
{
    out.flush();
    if (!failedBefore && !out.fail())
        return exitCode;
    errorStream << "ERROR: " << lostOutputMessage << std::endl;
    return 1;
}

int runTerminalSession(const IDE::CommandLine& commandLine, const RunnerOptions& options,
                       const std::vector<std::string>& packageList, std::istream& input,
                       std::ostream& out, std::ostream& errorStream, InterruptKey* interruptKey,
                       const LineEditingHooks* lineEditing)
{
    if (!options.myDump) {
        TerminalSession session(commandLine, input, out, errorStream, lineEditing);
        const int exitCode = session.run(packageList, interruptKey);
        // NB: the session writes through buffers of its own, whose failures out does not see.
        return checkOutput(out, errorStream, session.outputFailed(), exitCode);
    }
    DumpSession session(commandLine.myWarningLevel, commandLine.myWarnAboutRemovableFeatures,
                        errorStream, out);
    for (const std::string& fileName : commandLine.myFileNames)
        session.sourceFile(fileName);
    if (commandLine.myFileNames.empty() || commandLine.myInteractive)
        session.readStandardInput(input, out);
    return checkOutput(out, errorStream, false, session.myErrorCount() == 0 ? 0 : 1);
}

} // namespace Zarta
