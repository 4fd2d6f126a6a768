// The interpreter's read-parse loop: top-level statements one after another from one line
// provider, with the reporting of syntax errors and the recovery between statements.
#include "frontend/TopLevelReader.h"

#include "core/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

using namespace LexerNS;
using ParserNS::UnexpectedTokenException;

namespace {

// Counts and shows nothing: the constructs of a text are counted by a lexer of their own, whose
// warnings must not reach the user a second time.
class SilentErrorReporter : public ErrorReporter
{
public:
    explicit SilentErrorReporter(std::ostream& sink)
        : ErrorReporter(0, new CppOutputStreamValue(sink))
    {}
    void reportWarning(const std::string&) override {}
    void reportWarning(const std::string&, const SourcePosition&, const SourcePosition&) override {}
    void reportError(const std::string&) override {}
    void reportError(const std::string&, const SourcePosition&, const SourcePosition&) override {}
};

// Hands out the lines of a text, each "\n" ending one.
class TextLineProvider : public LineProvider
{
public:
    explicit TextLineProvider(const std::string& text)
    {
        std::string line;
        for (const char c : text) {
            if (c == '\n') {
                myLines.push_back(std::move(line));
                line.clear();
            } else {
                line += c;
            }
        }
        myLines.push_back(std::move(line));
    }

    bool readNextLine(const LexerStatus&, const ParserStatus&, std::string& chars) override
    {
        if (myNext == myLines.size())
            return false;
        chars = myLines[myNext++];
        return true;
    }

private:
    std::vector<std::string> myLines;
    std::size_t myNext = 0;
};

// The source text from begin to end (inclusive when includeEnd), following the chain of lines
// from begin's line; none when end lies on no line of that chain.
std::optional<std::string> textBetween(const SourcePosition& begin, const SourcePosition& end,
                                       bool includeEnd)
{
    std::string text;
    std::size_t first = static_cast<std::size_t>(begin.getPositionInLine());
    for (boost::intrusive_ptr<Line> line = begin.getLine(); line; line = line->next) {
        if (line == end.getLine()) {
            const std::size_t last =
                static_cast<std::size_t>(end.getPositionInLine()) + (includeEnd ? 1 : 0);
            if (last < first)
                return std::nullopt;
            return text + line->chars.substr(first, last - first);
        }
        text += line->chars.substr(first);
        first = 0;
    }
    return std::nullopt;
}

// The constructs that a text opens and leaves open, as its tokens read: a keyword that closes
// a construct none of which is open counts for nothing. When openOnly is false, the plain sum
// of constructNesting over the tokens. Reading stops at the first lexical error.
std::int32_t constructNestingOf(const std::string& text, bool openOnly)
{
    std::ostringstream sink; // NB: declared first, so that it outlives the reporter
    const boost::intrusive_ptr<Lexer> lexer(
        new Lexer(new SilentErrorReporter(sink), new TextLineProvider(text), false, true));
    const ParserStatus status;
    std::int32_t nesting = 0;
    try {
        for (;;) {
            const Token token = lexer->getToken(status);
            if (token.getType() == TT_EOF)
                break;
            nesting += ParserNS::constructNesting(token.getType());
            if (openOnly && nesting < 0)
                nesting = 0;
        }
    } catch (const BaseException&) {
        // The text up to the error has been counted.
    }
    return nesting;
}

} // namespace

TopLevelReader::TopLevelReader(boost::intrusive_ptr<ErrorReporter> errorReporter,
                               boost::intrusive_ptr<LineProvider> lineProvider, InputKind inputKind,
                               bool warnAboutRemovableFeatures)
    : myInputKind(inputKind),
      myLexer(new Lexer(std::move(errorReporter), std::move(lineProvider),
                        warnAboutRemovableFeatures, inputKind == InputKind::Console)),
      myParser(new ParserNS::Parser(myLexer))
{}

TopLevelReader::Outcome TopLevelReader::readAll(const StatementHandler& handler)
{
    for (;;) {
        const Outcome outcome = readStatement(handler);
        if (outcome != Outcome::ReadOn)
            return outcome;
    }
}

TopLevelReader::Outcome TopLevelReader::readStatement(const StatementHandler& handler)
{
    myBailedOut = false;
    const Outcome outcome = myReadStatement(handler);
    // NB: the rest of a typed line after a statement that bailed out would start its errors
    // again.
    if (myInputKind == InputKind::Console && outcome == Outcome::ReadOn && myBailedOut)
        myLexer->skipRestOfLine();
    return outcome;
}

TopLevelReader::Outcome TopLevelReader::myReadStatement(const StatementHandler& handler)
{
    const boost::intrusive_ptr<ErrorReporter>& reporter = getErrorReporter();
    myLexer->resetLineChain();
    if (myInputKind != InputKind::File)
        reporter->resetCounts();
    SourcePosition statementStart = endOfFilePosition();
    boost::intrusive_ptr<AST::Statement> statement;
    try {
        try {
            const Token first = myParser->readToken();
            if (first.getType() == TT_EOF)
                return Outcome::EndOfInput;
            statementStart = first.getBegin();
            myParser->ungetToken(first);
            statement = myParser->parseTopLevelStatement();
        } catch (const TooManyErrorsException&) {
            throw;
        } catch (const IOException&) {
            throw;
        } catch (const UnexpectedTokenException& e) {
            myReport(e, statementStart);
            if (e.token.getType() == TT_EOF)
                return Outcome::UnexpectedEndOfInput;
            myRecover(e, statementStart);
            return Outcome::ReadOn;
        } catch (const ExceptionWithSourcePosition& e) {
            myReport(e, statementStart);
            myRecover(e, statementStart);
            return Outcome::ReadOn;
        } catch (const BaseException& e) {
            myLexer->reportError(e.reason);
            return Outcome::ReadOn;
        }
    } catch (const TooManyErrorsException& e) {
        // Raised by a report, here or in the parser; reporting it through the lexer would
        // raise it again.
        reporter->countError();
        // NB: a sourced file's caller reports it once, at the statement that sourced it.
        if (myInputKind == InputKind::File)
            return Outcome::TooManyErrors;
        reporter->reportError(e.reason);
        myBailedOut = true;
        if (myInputKind == InputKind::Script) {
            // The rest of the statement is skipped, so that it does not start the errors again.
            // NB: with the counts set aside, so that an error in the skipped input cannot bail
            // out again; they are put back afterwards.
            const std::int32_t counted = reporter->getErrorCount();
            reporter->resetCounts();
            try {
                myParser->recoverFromError(statementStart);
            } catch (const BaseException&) {
                // Input that cannot be read is met again, and reported, by the next statement.
            }
            for (std::int32_t i = 0; i < counted; ++i)
                reporter->countError();
        }
        return Outcome::ReadOn;
    } catch (const IOException& e) {
        reporter->countError();
        reporter->reportError(e.reason);
        return Outcome::InputFailed;
    }
    if (!statement || reporter->getErrorCount() != 0)
        return Outcome::ReadOn;
    switch (handler(statement)) {
    case HandlerResult::ReadOn:
        break;
    case HandlerResult::Stop:
        return Outcome::Stopped;
    case HandlerResult::DropRestOfLine:
        myLexer->skipRestOfLine();
        break;
    }
    return Outcome::ReadOn;
}

void TopLevelReader::myReport(const ExceptionWithSourcePosition& e,
                              const SourcePosition& statementStart)
{
    // A range at the end of the input is shown at the last input read instead, which is where
    // the user must look.
    const SourcePosition from = ParserNS::lastInputPosition(statementStart, e.from);
    const SourcePosition to = ParserNS::lastInputPosition(from, e.to);
    myLexer->reportError(e.reason, from, to, false);
}

void TopLevelReader::myRecover(const ExceptionWithSourcePosition& e,
                               const SourcePosition& statementStart)
{
    // NB: typed input abandons a statement at its first error. Inside an open construct the
    // rest of it must not run statement by statement, so the rest of the outermost construct
    // is skipped, even for an error that needs no recovery of its own.
    if (myInputKind == InputKind::Console && !LexerNS::isEndOfInput(statementStart) &&
        !LexerNS::isEndOfInput(e.from)) {
        const std::optional<std::string> before = textBetween(statementStart, e.from, false);
        const std::int32_t open = before ? constructNestingOf(*before, true) : 0;
        if (open > 0) {
            const std::optional<std::string> offending = textBetween(e.from, e.to, true);
            ParserNS::recoverFromErrorInOpenConstructs(
                *myParser, e.from, open, offending ? constructNestingOf(*offending, false) : 0);
            return;
        }
    }
    if (e.needsRecovery)
        myParser->recoverFromError(e.from);
}

} // namespace Zarta::InterpreterNS
