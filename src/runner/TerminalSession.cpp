// The terminal runner's session: the files named on the command line, then standard input.
#include "TerminalSession.h"

#include "OutputStream.h"

#include <ostream>

namespace Zarta {

using namespace LexerNS;

TerminalSession::TerminalSession(std::int32_t warningLevel, bool warnAboutRemovableFeatures,
                                 std::ostream& errorStream)
    : myReporter(new DefaultErrorReporter(warningLevel,
                                          new InterpreterNS::CppOutputStreamValue(errorStream))),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures)
{}

void TerminalSession::sourceFile(const std::string& fileName)
{
    boost::intrusive_ptr<FileLineProvider> provider;
    try {
        provider = new FileLineProvider(fileName);
    } catch (const BaseException& e) {
        myReporter->countError();
        myReporter->reportError(e.reason);
        return;
    }
    // A file's errors are counted together, so that too many of them end it.
    boost::intrusive_ptr<Lexer> lexer(
        new Lexer(myReporter, provider, myWarnAboutRemovableFeatures, false));
    const ParserStatus parserStatus;
    for (;;) {
        try {
            if (lexer->getToken(parserStatus).getType() == TT_EOF)
                return;
        } catch (const BaseException& e) {
            // A file that cannot be read any further ends here; other errors only skip.
            if (!myReport(*lexer, e) || dynamic_cast<const IOException*>(&e) != nullptr)
                return;
        }
    }
}

void TerminalSession::readStandardInput()
{
    boost::intrusive_ptr<Lexer> lexer(
        new Lexer(myReporter, new GetlineLineProvider, myWarnAboutRemovableFeatures, true));
    ParserStatus parserStatus;
    myStartStatement(*lexer);
    for (;;) {
        try {
            const Token token = lexer->getToken(parserStatus);
            if (token.getType() == TT_EOF)
                return;
            parserStatus.insideStatement = token.getType() != TT_SEMICOLON;
            if (token.getType() == TT_SEMICOLON)
                myStartStatement(*lexer);
        } catch (const BaseException& e) {
            // With no parser to skip the rest of the statement, reading goes on right after the
            // offending text, as the start of a new statement.
            myReport(*lexer, e);
            parserStatus.insideStatement = false;
            myStartStatement(*lexer);
        }
    }
}

void TerminalSession::myStartStatement(Lexer& lexer)
{
    myErrors += myReporter->getErrorCount();
    myReporter->resetCounts();
    lexer.resetLineChain();
}

bool TerminalSession::myReport(Lexer& lexer, const BaseException& e)
{
    if (dynamic_cast<const TooManyErrorsException*>(&e) != nullptr) {
        myReporter->reportError(e.reason);
        return false;
    }
    try {
        if (const auto* positioned = dynamic_cast<const ExceptionWithSourcePosition*>(&e))
            lexer.reportError(e.reason, positioned->from, positioned->to, false);
        else
            lexer.reportError(e.reason);
        return true;
    } catch (const TooManyErrorsException& tooMany) {
        // Reported without counting: the count has already passed its limit.
        myReporter->reportError(tooMany.reason);
        return false;
    }
}

int runTerminalSession(const IDE::CommandLine& commandLine, std::ostream& errorStream)
{
    TerminalSession session(commandLine.myWarningLevel, commandLine.myWarnAboutRemovableFeatures,
                            errorStream);
    for (const std::string& fileName : commandLine.myFileNames)
        session.sourceFile(fileName);
    if (commandLine.myFileNames.empty() || commandLine.myInteractive)
        session.readStandardInput();
    return session.myErrorCount() == 0 ? 0 : 1;
}

} // namespace Zarta
