// Helpers for the parser tests: a parser over a lexer over a fixed text, with a reporter that
// records every error and warning with its range instead of printing it.
#ifndef ZARTA_TESTS_INTERPRETER_PARSERTESTING_H
#define ZARTA_TESTS_INTERPRETER_PARSERTESTING_H

#include "Lexer.h"
#include "LineProviders.h"
#include "OutputStream.h"
#include "Parser.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS::Testing {

using InterpreterNS::CppOutputStreamValue;
using LexerNS::ErrorReporter;
using LexerNS::Lexer;
using LexerNS::LexerStatus;
using LexerNS::LineProvider;
using LexerNS::ParserStatus;
using LexerNS::SourcePosition;
using LexerNS::Token;

// Hands out the lines of a fixed text, each "\n" ending one, and counts the requests.
class TextLineProvider : public LineProvider
{
public:
    explicit TextLineProvider(const std::string& text)
    {
        std::string line;
        for (const char c : text) {
            if (c == '\n') {
                myLines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty())
            myLines.push_back(line);
    }

    bool readNextLine(const LexerStatus&, const ParserStatus&, std::string& chars) override
    {
        ++requests;
        if (myNext == myLines.size())
            return false;
        chars = myLines[myNext++];
        return true;
    }

    std::size_t requests = 0;

private:
    std::vector<std::string> myLines;
    std::size_t myNext = 0;
};

// A position as line number and zero-based index, for comparing ranges.
using Place = std::pair<std::int32_t, std::int32_t>;

inline Place placeOf(const SourcePosition& position)
{
    return {position.getLine()->number, position.getPositionInLine()};
}

// Records every report with its range instead of printing it.
class RecordingErrorReporter : public ErrorReporter
{
public:
    struct Report
    {
        bool isError;
        std::string message;
        Place from;
        Place to;
    };

    RecordingErrorReporter(std::int32_t level, std::ostream& sink)
        : ErrorReporter(level, new CppOutputStreamValue(sink))
    {}

    void reportWarning(const std::string& message) override
    {
        reports.push_back({false, message, {-1, -1}, {-1, -1}});
    }
    void reportWarning(const std::string& message, const SourcePosition& from,
                       const SourcePosition& to) override
    {
        reports.push_back({false, message, placeOf(from), placeOf(to)});
    }
    void reportError(const std::string& message) override
    {
        reports.push_back({true, message, {-1, -1}, {-1, -1}});
    }
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to) override
    {
        reports.push_back({true, message, placeOf(from), placeOf(to)});
    }

    std::vector<Report> reports;
};

struct Options
{
    bool throwErrors = false;
    std::int32_t warningLevel = 3;
};

// A parser over a lexer over a fixed text, with a recording reporter.
struct Harness
{
    explicit Harness(const std::string& text, Options options = {})
        : provider(new TextLineProvider(text)),
          reporter(new RecordingErrorReporter(options.warningLevel, sink)),
          lexer(new Lexer(reporter, provider, true, options.throwErrors)), parser(new Parser(lexer))
    {}

    // Reads tokens up to and including the one at index (0 is the first).
    Token skipTo(std::size_t index)
    {
        Token token = parser->readToken();
        for (std::size_t i = 0; i < index; ++i)
            token = parser->readToken();
        return token;
    }

    std::ostringstream sink; // NB: declared first, so that it outlives the reporter
    boost::intrusive_ptr<TextLineProvider> provider;
    boost::intrusive_ptr<RecordingErrorReporter> reporter;
    boost::intrusive_ptr<Lexer> lexer;
    boost::intrusive_ptr<Parser> parser;
};

} // namespace Zarta::ParserNS::Testing

#endif
