// Helpers for the parser tests: a parser over a lexer over a fixed text, with a reporter that
// records every error and warning with its range instead of printing it.
#ifndef ZARTA_TESTS_INTERPRETER_PARSERTESTING_H
#define ZARTA_TESTS_INTERPRETER_PARSERTESTING_H

#include "PositionTesting.h"
#include "core/LineProviders.h"
#include "core/OutputStream.h"
#include "frontend/AST.h"
#include "frontend/Lexer.h"
#include "frontend/Parser.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <regex>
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

using LexerNS::Testing::Place;
using LexerNS::Testing::placeOf;
using LexerNS::Testing::placeText;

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

// ---------------------------------------------------------------------------------------------
// Reports and dumps of parsed statements, compared as text

// A node's source text without the resolution suffixes of its identifiers, resolved or not.
inline std::string sourceTextOf(const AST::ParsedObject& node)
{
    std::ostringstream out;
    node.dumpAsString(out);
    static const std::regex suffix(R"(\{-?\d+, -?\d+, isCap=\d, isIt=\d, isII=\d\})");
    return std::regex_replace(out.str(), suffix, "");
}

// sourceTextOf(node), then "@" and the node's range as "line:index-line:index".
inline std::string describeWithRange(const AST::ParsedObject& node)
{
    return sourceTextOf(node) + "@" + placeText(node.beginSourcePosition) + "-" +
           placeText(node.endSourcePosition);
}

// text repeated count times.
inline std::string repeated(const std::string& text, std::size_t count)
{
    std::string result;
    result.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// Every rule undoes its bookkeeping, also when an exception leaves it.
inline void expectParserAtRest(const Parser& p)
{
    EXPECT_EQ(p.getScopeDepth(), 1u);
    EXPECT_TRUE(p.getStatus().openBlocks.empty());
    EXPECT_EQ(p.getCurrentPackageName(), "");
    EXPECT_EQ(p.getNestingDepth(), 0);
    const ScopeData& sd = p.getScopeData();
    EXPECT_EQ(sd.type, ScopeData::ST_TOPLEVEL);
    EXPECT_EQ(sd.loopDepth, 0);
    EXPECT_TRUE(sd.loopLabels.empty());
    EXPECT_TRUE(sd.iterationVars.empty());
}

// "E message @from-to" or "W message @from-to" for each report, in order.
inline std::vector<std::string> reportsOf(const RecordingErrorReporter& reporter)
{
    std::vector<std::string> result;
    for (const RecordingErrorReporter::Report& r : reporter.reports)
        result.push_back(std::string(r.isError ? "E " : "W ") + r.message + " @" +
                         std::to_string(r.from.first) + ":" + std::to_string(r.from.second) + "-" +
                         std::to_string(r.to.first) + ":" + std::to_string(r.to.second));
    return result;
}

// An expected report over the occurrence-th occurrence (1 is the first) of fragment in a
// one-line text.
struct ExpectedReport
{
    bool isError;
    std::string message;
    std::string fragment;
    int occurrence = 1;
};

// A report as "error 1:4-1:6 message", the range as line:index pairs.
inline std::string describeReport(bool isError, const std::string& message, Place from, Place to)
{
    return std::string(isError ? "error " : "warning ") + std::to_string(from.first) + ":" +
           std::to_string(from.second) + "-" + std::to_string(to.first) + ":" +
           std::to_string(to.second) + " " + message;
}

inline std::vector<std::string> rangedReportsOf(const RecordingErrorReporter& reporter)
{
    std::vector<std::string> result;
    for (const RecordingErrorReporter::Report& r : reporter.reports)
        result.push_back(describeReport(r.isError, r.message, r.from, r.to));
    return result;
}

inline std::vector<std::string> expectedReports(const std::string& text,
                                                const std::vector<ExpectedReport>& expected)
{
    std::vector<std::string> result;
    for (const ExpectedReport& e : expected) {
        std::size_t at = std::string::npos;
        for (int i = 0; i < e.occurrence; ++i)
            at = text.find(e.fragment, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << "no fragment " << e.fragment;
        const auto begin = static_cast<std::int32_t>(at);
        const auto end = static_cast<std::int32_t>(at + e.fragment.length() - 1);
        result.push_back(describeReport(e.isError, e.message, {1, begin}, {1, end}));
    }
    return result;
}

// The node's dumpAsString without the variable data of its identifiers, which the parser leaves
// unresolved everywhere.
template <typename T> std::string dumpOf(const boost::intrusive_ptr<T>& node)
{
    std::ostringstream out;
    if (node)
        node->dumpAsString(out);
    std::string text = out.str();
    const std::string unresolved = "{-2, -1, isCap=0, isIt=0, isII=0}";
    for (std::size_t at = text.find(unresolved); at != std::string::npos;
         at = text.find(unresolved, at))
        text.erase(at, unresolved.length());
    return text;
}

// The statement of one top-level parse, or the reason of the exception that ended it.
struct Outcome
{
    boost::intrusive_ptr<AST::Statement> statement;
    std::string thrown;
};

inline Outcome parseTopLevel(Parser& parser)
{
    Outcome outcome;
    try {
        outcome.statement = parser.parseTopLevelStatement();
    } catch (const LexerNS::BaseException& e) {
        outcome.thrown = e.what();
    }
    return outcome;
}

inline std::vector<std::string> rangedReportsOf(const Harness& h)
{
    return rangedReportsOf(*h.reporter);
}

inline Outcome parseTopLevel(Harness& h)
{
    return parseTopLevel(*h.parser);
}

} // namespace Zarta::ParserNS::Testing

#endif
