// The terminal runner's session: the files named on the command line, then standard input.
#include "TerminalSession.h"

#include "OutputStream.h"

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

TerminalSession::TerminalSession(std::int32_t warningLevel, bool warnAboutRemovableFeatures,
                                 std::ostream& errorStream, std::ostream* dumpStream)
    : myReporter(new DefaultErrorReporter(warningLevel,
                                          new InterpreterNS::CppOutputStreamValue(errorStream))),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures), myDumpStream(dumpStream)
{}

void TerminalSession::sourceFile(const std::string& fileName)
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

void TerminalSession::readStandardInput(std::istream& input, std::ostream& promptStream)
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

void TerminalSession::myCollectErrors()
{
    myErrors += myReporter->getErrorCount();
    myReporter->resetCounts();
}

TopLevelReader::HandlerResult
TerminalSession::myShow(const boost::intrusive_ptr<AST::Statement>& statement)
{
    if (myDumpStream != nullptr)
        statement->dumpAsString(*myDumpStream) << '\n';
    return TopLevelReader::HandlerResult::ReadOn;
}

int runTerminalSession(const IDE::CommandLine& commandLine, const RunnerOptions& options,
                       std::istream& input, std::ostream& out, std::ostream& errorStream)
{
    TerminalSession session(commandLine.myWarningLevel, commandLine.myWarnAboutRemovableFeatures,
                            errorStream, options.myDump ? &out : nullptr);
    for (const std::string& fileName : commandLine.myFileNames)
        session.sourceFile(fileName);
    if (commandLine.myFileNames.empty() || commandLine.myInteractive)
        session.readStandardInput(input, out);
    return session.myErrorCount() == 0 ? 0 : 1;
}

} // namespace Zarta
