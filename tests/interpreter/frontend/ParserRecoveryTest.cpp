// Tests of the parser's error recovery: skipping after a syntax error, its warning, the guard
// against looping, interactive entries, and the recovery inside statement sequences.
#include "ParserTesting.h"
#include "frontend/Parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zarta::ParserNS {
namespace {

using namespace LexerNS; // the token types, tokens and positions
using namespace Testing;

const std::string skipping =
    "W Skipping some input symbols while trying to continue the parsing after the error @";

// Parses top-level statements to the end of the input as the interpreter's loop does: each
// gives its text and range, "nothing", or "throw: " with the reason and range, after which the
// parser recovers when the error asks for it.
std::vector<std::string> parseAll(Parser& parser)
{
    std::vector<std::string> results;
    for (;;) {
        const Token first = parser.readToken();
        if (first.getType() == TT_EOF)
            return results;
        parser.ungetToken(first);
        try {
            const boost::intrusive_ptr<AST::Statement> s = parser.parseTopLevelStatement();
            results.push_back(s ? describeWithRange(*s) : "nothing");
        } catch (const ExceptionWithSourcePosition& e) {
            results.push_back("throw: " + e.reason + " @" + placeText(e.from) + "-" +
                              placeText(e.to));
            if (e.needsRecovery)
                parser.recoverFromError(e.from);
        }
        EXPECT_FALSE(parser.getStatus().inRecovery);
    }
}

struct Case
{
    const char* text;
    std::vector<std::string> results;
    std::vector<std::string> reports;
    bool throwErrors = false;
};

TEST(ParserRecovery, SkipsToTheNextStatement)
{
    const std::string invalidStart = "throw: Invalid start of expression @";
    const Case cases[] = {
        // Up to and including the semicolon, with the warning over the skipped text.
        {"X := 1 +* 2; Y := 3;",
         {invalidStart + "1:8-1:8", "Y := 3; @1:13-1:19"},
         {skipping + "1:8-1:11"},
         true},
        // At a stop token nothing is skipped and nothing is said.
        {"X := Print 1;", {invalidStart + "1:5-1:9", "Print 1; @1:5-1:12"}, {}},
        // A stray block keyword: the first recovery stops at it, the second skips it.
        {"EndIf; X;",
         {invalidStart + "1:0-1:4", invalidStart + "1:0-1:4", "X; @1:7-1:8"},
         {skipping + "1:0-1:5"}},
        // No semicolon and no stop token before the end of the input.
        {"X := 1 +* 2 3 4", {invalidStart + "1:8-1:8"}, {skipping + "1:8-1:14"}},
        // Continue and Protect do not stop the skipping; Break does.
        {"X := 1 +* 2 Continue; Y;",
         {invalidStart + "1:8-1:8", "Y; @1:22-1:23"},
         {skipping + "1:8-1:20"}},
        {"X := 1 +* Protect Y; Z;",
         {invalidStart + "1:8-1:8", "Z; @1:21-1:22"},
         {skipping + "1:8-1:19"}},
        {"X := 1 +* 2 Break; Y;",
         {invalidStart + "1:8-1:8", "Break; @1:12-1:17", "Y; @1:19-1:20"},
         {skipping + "1:8-1:10",
          "E Break (and Continue) statements can be only used inside loops @1:12-1:17"}},
        // Lexical errors in the skipped text are ignored.
        {"X := 1 +* 2 @ 3; Y;",
         {invalidStart + "1:8-1:8", "Y; @1:17-1:18"},
         {skipping + "1:8-1:15"}},
        // A skipped one-character token is warned about too.
        {"X := );", {invalidStart + "1:5-1:5"}, {skipping + "1:5-1:6"}},
        {"Destroy;",
         {"throw: I was expecting an identifier but I've found \";\" @1:7-1:7"},
         {skipping + "1:7-1:7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        options.throwErrors = c.throwErrors;
        Harness h(c.text, options);
        EXPECT_EQ(parseAll(*h.parser), c.results);
        EXPECT_EQ(reportsOf(*h.reporter), c.reports);
    }
}

TEST(ParserRecovery, RemembersWhereItStopped)
{
    Harness h("X := ) Y; Z;");
    EXPECT_TRUE(h.parser->getLastRecoveryEnd() == endOfFilePosition());
    SourcePosition from = endOfFilePosition();
    try {
        h.parser->parseTopLevelStatement();
    } catch (const UnexpectedTokenException& e) {
        from = e.from;
    }
    h.parser->recoverFromError(from);
    EXPECT_EQ(placeOf(h.parser->getLastRecoveryEnd()), Place(1, 8));
    const Token z = h.parser->readToken();
    EXPECT_EQ(z.getLexeme(), "Z");
    // Nothing skipped: no warning, and the end is where the recovery started.
    h.parser->reportSkippedInput(z.getBegin(), z.getBegin());
    EXPECT_TRUE(h.parser->getLastRecoveryEnd() == z.getBegin());
    EXPECT_EQ(reportsOf(*h.reporter), std::vector<std::string>{skipping + "1:5-1:8"});
}

TEST(ParserRecovery, InsideSequencesOfSourcedFiles)
{
    const Case cases[] = {
        // The error is reported and skipped inside the body, whose rest is still parsed.
        {"If C Then X := ; Y := 2; EndIf",
         {"If C Then Y := 2;  EndIf @1:0-1:29"},
         {"E Invalid start of expression @1:15-1:15", skipping + "1:15-1:15"}},
        // An error that asks for no recovery skips nothing.
        {"Block Return 5; X := 1; EndBlock",
         {"Block ;  X := 1;  EndBlock @1:0-1:31"},
         {"E Return statements can be only used inside functions @1:6-1:13"}},
        {"Block X := @; Y := 1; EndBlock",
         {"Block Y := 1;  EndBlock @1:0-1:29"},
         {"E Unknown symbol \"@\" @1:11-1:11", skipping + "1:11-1:12"}},
        // A block left open at the end of the input ends the whole statement.
        {"Define F()\n  X := 1;\n",
         {"throw: Found End-of-File while looking for the start of an expression @0:0-0:0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        EXPECT_EQ(parseAll(*h.parser), c.results);
        EXPECT_EQ(reportsOf(*h.reporter), c.reports);
        EXPECT_TRUE(h.parser->getStatus().openBlocks.empty());
        EXPECT_EQ(h.parser->getScopeDepth(), 1u);
    }
    // Typed input: the sequence lets the error through to the top level.
    Options console;
    console.throwErrors = true;
    Harness h("If C Then X := ; Y := 2; EndIf", console);
    try {
        h.parser->parseTopLevelStatement();
        ADD_FAILURE() << "no error";
    } catch (const UnexpectedTokenException& e) {
        EXPECT_EQ(e.reason, "Invalid start of expression");
    }
    EXPECT_TRUE(h.parser->getStatus().openBlocks.empty());
}

TEST(ParserRecovery, TooManyErrorsPassThrough)
{
    std::string text = "Block\n";
    for (int i = 0; i < 20; ++i)
        text += "X := );\n";
    text += "EndBlock\n";
    Harness h(text);
    EXPECT_THROW(h.parser->parseTopLevelStatement(), TooManyErrorsException);
    EXPECT_EQ(h.reporter->getErrorCount(), 15);
    EXPECT_FALSE(h.parser->getStatus().inRecovery);
    EXPECT_TRUE(h.parser->getStatus().openBlocks.empty());
}

// Records the parser status of every request for a line; fails once its lines are used up.
class FailingProvider : public TextLineProvider
{
public:
    using TextLineProvider::TextLineProvider;
    bool readNextLine(const LexerStatus& l, const ParserStatus& p, std::string& chars) override
    {
        inRecovery.push_back(p.inRecovery);
        if (!TextLineProvider::readNextLine(l, p, chars))
            throw IOException("cannot read");
        return true;
    }
    std::vector<bool> inRecovery;
};

TEST(ParserRecovery, InRecoveryOnlyWhileSkipping)
{
    std::ostringstream sink;
    const boost::intrusive_ptr<FailingProvider> provider(new FailingProvider("X := 1 +* 2\n"));
    const boost::intrusive_ptr<RecordingErrorReporter> reporter(
        new RecordingErrorReporter(3, sink));
    const boost::intrusive_ptr<Lexer> lexer(new Lexer(reporter, provider, false, false));
    const boost::intrusive_ptr<Parser> parser(new Parser(lexer));
    SourcePosition from = endOfFilePosition();
    try {
        parser->parseTopLevelStatement();
    } catch (const UnexpectedTokenException& e) {
        from = e.from;
    }
    // The provider's failure passes through the recovery, which ends all the same.
    EXPECT_THROW(parser->recoverFromError(from), IOException);
    EXPECT_FALSE(parser->getStatus().inRecovery);
    EXPECT_EQ(provider->inRecovery, (std::vector<bool>{false, true}));
}

TEST(ParserRecovery, LeavesBackwardCompatibilityMode)
{
    Harness h("*** X := 1 +* 2; Y;");
    EXPECT_EQ(h.parser->readToken().getType(), TT_COMPATIBILITY_MARKER);
    ASSERT_TRUE(h.lexer->isInBackwardCompatibilityMode());
    SourcePosition from = endOfFilePosition();
    try {
        h.parser->parseTopLevelStatement();
    } catch (const UnexpectedTokenException& e) {
        from = e.from;
    }
    h.parser->recoverFromError(from);
    EXPECT_FALSE(h.lexer->isInBackwardCompatibilityMode());
}

TEST(ParserRecovery, NeverWaitsForTypedInput)
{
    // An entry that ends in the middle of a statement: the provider refuses a new line, and
    // the next statement is read with the ordinary prompt.
    std::istringstream input("X := 1 +* 2\nY := 3;\n");
    std::ostringstream prompts;
    std::ostringstream sink;
    const boost::intrusive_ptr<RecordingErrorReporter> reporter(
        new RecordingErrorReporter(3, sink));
    const boost::intrusive_ptr<Lexer> lexer(
        new Lexer(reporter, new GetlineLineProvider(input, prompts), false, true));
    const boost::intrusive_ptr<Parser> parser(new Parser(lexer));
    EXPECT_EQ(parseAll(*parser),
              (std::vector<std::string>{"throw: Invalid start of expression @1:8-1:8",
                                        "Y := 3; @2:0-2:6"}));
    EXPECT_EQ(reportsOf(*reporter), std::vector<std::string>{skipping + "1:8-1:10"});
    EXPECT_EQ(prompts.str(), "\n# \n# \n# ");
}

} // namespace
} // namespace Zarta::ParserNS
