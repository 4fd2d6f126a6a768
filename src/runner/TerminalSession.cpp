// The terminal runner's session: the files named on the command line, then standard input.
#include "TerminalSession.h"

#include <ostream>

namespace Zarta {

TerminalSession::TerminalSession(std::ostream& errorStream) : myErrorStream(errorStream) {}

void TerminalSession::sourceFile(const std::string& fileName)
{
    try {
        boost::intrusive_ptr<LexerNS::FileLineProvider> provider(
            new LexerNS::FileLineProvider(fileName));
        readAll(*provider);
    } catch (const LexerNS::BaseException& e) {
        reportError(e.reason);
    }
}

void TerminalSession::readStandardInput()
{
    boost::intrusive_ptr<LexerNS::GetlineLineProvider> provider(new LexerNS::GetlineLineProvider);
    readAll(*provider);
}

void TerminalSession::readAll(LexerNS::LineProvider& provider)
{
    // The language is read line by line; parsing the lines into statements is the front end's
    // work, which the runner does not do yet.
    const LexerNS::LexerStatus lexerStatus;
    const LexerNS::ParserStatus parserStatus;
    std::string chars;
    while (provider.readNextLine(lexerStatus, parserStatus, chars))
        chars.clear();
}

void TerminalSession::reportError(const std::string& message)
{
    ++myErrors;
    myErrorStream << "ERROR: " << message << std::endl;
}

int runTerminalSession(const std::vector<std::string>& fileNames, bool interactive,
                       std::ostream& errorStream)
{
    TerminalSession session(errorStream);
    for (const std::string& fileName : fileNames)
        session.sourceFile(fileName);
    if (fileNames.empty() || interactive)
        session.readStandardInput();
    return session.myErrorCount() == 0 ? 0 : 1;
}

} // namespace Zarta
