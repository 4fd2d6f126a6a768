// Tests of the lexer: character source and line chain, error layer, and every scanner.
#include "frontend/Lexer.h"
#include "PositionTesting.h"
#include "TemporaryDirectory.h"
#include "core/OutputStream.h"
#include "frontend/ParserExceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::LexerNS {
namespace {

using InterpreterNS::CppOutputStreamValue;

// Hands out fixed lines and records the lexer status of every request. Can be told to fail
// one request with an IOException.
class ScriptedLineProvider : public LineProvider
{
public:
    // Each "\n" of text ends a line; text after the last "\n" is a last line when not empty.
    explicit ScriptedLineProvider(const std::string& text)
    {
        // Two newlines in a row give an empty line: "a\n\nb" becomes "a", "" and "b". An empty
        // text gives no line, so the first request already ends the input.
        std::string line;
        for (char c : text) {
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

    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus&,
                      std::string& chars) override
    {
        EXPECT_TRUE(chars.empty()) << "the lexer passes an empty text";
        // Status and count are recorded before anything can leave the method, so failing requests
        // and those answered with false are included.
        seenStatuses.push_back(lexerStatus);
        ++requests;
        // Thrown before a line is taken, so the line is not lost: the next request hands it out.
        if (requests == failingRequest)
            throw IOException("Cannot read from \"test\".");
        // Once the lines are used up, further requests also answer false.
        if (myNextLine == myLines.size()) {
            ended = true;
            return false;
        }
        // The text goes out without its newline; the lexer adds one when it builds the line, as
        // the chars "a\n" in the line chain test show.
        chars = myLines[myNextLine++];
        return true;
    }

    std::vector<LexerStatus> seenStatuses;
    std::size_t requests = 0;
    // Compared after requests was raised, so it counts from one: 2 makes the second request fail.
    std::size_t failingRequest = 0; // 0: none fails
    bool ended = false;             // answered false at least once

private:
    std::vector<std::string> myLines;
    std::size_t myNextLine = 0;
};

using TokenList = std::vector<std::pair<TokenType, std::string>>;

// Tests fill this by position, as in {false, 2, true}, so the order of the fields must not change.
struct Options
{
    // True is how the tests stand for interactive use, where errors that may be thrown are thrown;
    // false stands for sourcing a file, where they are printed and counted.
    bool throwErrors = false;
    std::int32_t warningLevel = 2;
    bool warnAboutRemovableFeatures = true;
};

// A lexer over scripted text or another provider, with a reporter that writes into a string.
struct Harness
{
    explicit Harness(const std::string& text, Options options = {})
        : Harness(new ScriptedLineProvider(text), options)
    {}

    // Members are set up in the order of their declaration, so provider takes its share of
    // lineProvider before the lexer moves it away. With the lexer declared earlier, provider would
    // be cast from an empty pointer.
    Harness(boost::intrusive_ptr<LineProvider> lineProvider, Options options)
        : provider(boost::dynamic_pointer_cast<ScriptedLineProvider>(lineProvider)),
          reporter(
              new DefaultErrorReporter(options.warningLevel, new CppOutputStreamValue(output))),
          lexer(new Lexer(reporter, std::move(lineProvider), options.warnAboutRemovableFeatures,
                          options.throwErrors))
    {}

    // Passes the harness's own parser status along, so a test can change that field between two
    // tokens.
    Token next() { return lexer->getToken(parserStatus); }

    // Every token up to the end of input, as type and text.
    TokenList all()
    {
        // The end-of-input token is not part of the list. An exception of the lexer passes
        // through, and the tokens gathered so far are then lost.
        TokenList tokens;
        for (Token token = next(); token.getType() != TT_EOF; token = next()) {
            tokens.emplace_back(token.getType(), token.getLexeme());
            // Ends the loop if the lexer never reaches the end of input, so that the test fails
            // instead of hanging.
            if (tokens.size() > 10000) {
                ADD_FAILURE() << "no end of input";
                break;
            }
        }
        return tokens;
    }

    std::ostringstream output; // NB: declared first, so that it outlives the reporter
    boost::intrusive_ptr<ScriptedLineProvider> provider; // empty for other providers
    boost::intrusive_ptr<DefaultErrorReporter> reporter;
    // Holds the reporter too, and with it the stream value over output, so it must be gone before
    // output is destroyed.
    boost::intrusive_ptr<Lexer> lexer;
    ParserStatus parserStatus;
};

using Testing::Place;
using Testing::placeOf;

// The LexerException that lexing all of h throws; fails when none is thrown.
LexerException lexUntilException(Harness& h)
{
    // Tokens before the error are read and dropped. The lexer stays usable afterwards, and several
    // tests go on reading from the same harness.
    try {
        h.all();
    } catch (const LexerException& e) {
        return e;
    }
    ADD_FAILURE() << "no LexerException";
    return LexerException("none", endOfFilePosition(), endOfFilePosition());
}

// A fresh directory for source files, removed at the end.
class LexerFileTest : public testing::Test
{
protected:
    // A provider over a new file of the directory with contents written byte for byte.
    boost::intrusive_ptr<FileLineProvider> file(const std::string& name,
                                                const std::string& contents)
    {
        return new FileLineProvider(myTemporary.writeFile(name, contents));
    }

    const Zarta::Testing::TemporaryDirectory myTemporary{"zarta-lexer-"};
};

// ---------------------------------------------------------------------------------------------
// Operators, punctuation, numbers, package names, help requests and comments

TEST(Lexer, TokensOfValidInput)
{
    // The longest operator wins: "::=" is not split into "::" and "=", and "****" is a marker
    // followed by one star. "**" and "==" are no operators, so they give two tokens each. A dot
    // belongs to a number only with digits on both sides, so "1..3" and "12." keep an integer.
    struct Case
    {
        std::string text;
        TokenList tokens;
    };
    const Case cases[] = {
        {"a:=b", {{TT_IDENTIFIER, "a"}, {TT_ASSIGN, ":="}, {TT_IDENTIFIER, "b"}}},
        {"R::=QQ[x]",
         {{TT_IDENTIFIER, "R"},
          {TT_RING_ASSIGN, "::="},
          {TT_IDENTIFIER, "QQ"},
          {TT_OPEN_SQUARE, "["},
          {TT_IDENTIFIER, "x"},
          {TT_CLOSED_SQUARE, "]"}}},
        {"A::B", {{TT_IDENTIFIER, "A"}, {TT_COLONCOLON, "::"}, {TT_IDENTIFIER, "B"}}},
        {"a:b:", {{TT_IDENTIFIER, "a"}, {TT_COLON, ":"}, {TT_IDENTIFIER, "b"}, {TT_COLON, ":"}}},
        {"a<<b", {{TT_IDENTIFIER, "a"}, {TT_SOURCE_AS_LSHIFT, "<<"}, {TT_IDENTIFIER, "b"}}},
        {"a<>b", {{TT_IDENTIFIER, "a"}, {TT_NOT_EQUAL, "<>"}, {TT_IDENTIFIER, "b"}}},
        {"a><b", {{TT_IDENTIFIER, "a"}, {TT_CARTESIAN_PRODUCT, "><"}, {TT_IDENTIFIER, "b"}}},
        {"<= >= < > <", {{TT_LE, "<="}, {TT_GE, ">="}, {TT_LT, "<"}, {TT_GT, ">"}, {TT_LT, "<"}}},
        {"x-y", {{TT_IDENTIFIER, "x"}, {TT_MINUS, "-"}, {TT_IDENTIFIER, "y"}}},
        {"x--y\nz", {{TT_IDENTIFIER, "x"}, {TT_IDENTIFIER, "z"}}},
        {"x//y\nz", {{TT_IDENTIFIER, "x"}, {TT_IDENTIFIER, "z"}}},
        {"x/y", {{TT_IDENTIFIER, "x"}, {TT_SLASH, "/"}, {TT_IDENTIFIER, "y"}}},
        {"a**b", {{TT_IDENTIFIER, "a"}, {TT_STAR, "*"}, {TT_STAR, "*"}, {TT_IDENTIFIER, "b"}}},
        {"a==b", {{TT_IDENTIFIER, "a"}, {TT_EQUAL, "="}, {TT_EQUAL, "="}, {TT_IDENTIFIER, "b"}}},
        {"(),+%^|;",
         {{TT_OPEN_PAREN, "("},
          {TT_CLOSED_PAREN, ")"},
          {TT_COMMA, ","},
          {TT_PLUS, "+"},
          {TT_MOD, "%"},
          {TT_POWER, "^"},
          {TT_PIPE, "|"},
          {TT_SEMICOLON, ";"}}},
        {". .. ...", {{TT_DOT, "."}, {TT_DOTDOT, ".."}, {TT_DOTDOTDOT, "..."}}},
        {"a.b", {{TT_IDENTIFIER, "a"}, {TT_DOT, "."}, {TT_IDENTIFIER, "b"}}},
        {"a\t\f\r b\n", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"1..3", {{TT_INT_LITERAL, "1"}, {TT_DOTDOT, ".."}, {TT_INT_LITERAL, "3"}}},
        {"1.5.2", {{TT_FLOAT_LITERAL, "1.5"}, {TT_DOT, "."}, {TT_INT_LITERAL, "2"}}},
        {".5", {{TT_DOT, "."}, {TT_INT_LITERAL, "5"}}},
        {"2x", {{TT_INT_LITERAL, "2"}, {TT_IDENTIFIER, "x"}}},
        {"12.x", {{TT_INT_LITERAL, "12"}, {TT_DOT, "."}, {TT_IDENTIFIER, "x"}}},
        {"12.", {{TT_INT_LITERAL, "12"}, {TT_DOT, "."}}},
        {"007 3.14159+1",
         {{TT_INT_LITERAL, "007"},
          {TT_FLOAT_LITERAL, "3.14159"},
          {TT_PLUS, "+"},
          {TT_INT_LITERAL, "1"}}},
        {"$mylib/pkg.f", {{TT_PACKAGE_NAME, "$mylib/pkg"}, {TT_DOT, "."}, {TT_IDENTIFIER, "f"}}},
        {"$ x", {{TT_PACKAGE_NAME, "$"}, {TT_IDENTIFIER, "x"}}},
        {"?integers\nx", {{TT_HELP, "?integers"}, {TT_IDENTIFIER, "x"}}},
        {"a ? b c \nd", {{TT_IDENTIFIER, "a"}, {TT_HELP, "? b c "}, {TT_IDENTIFIER, "d"}}},
        {"?", {{TT_HELP, "?"}}},
        {"a/* /* b */c", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "c"}}},
        {"a/**/b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"a/*/x*/b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"a/* ** -- // */b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"a/*\nx\n*/b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"a/*\n*\n/*/b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"a/***/b", {{TT_IDENTIFIER, "a"}, {TT_IDENTIFIER, "b"}}},
        {"x*/y", {{TT_IDENTIFIER, "x"}, {TT_STAR, "*"}, {TT_SLASH, "/"}, {TT_IDENTIFIER, "y"}}},
        {"A***B***C",
         {{TT_IDENTIFIER, "A"},
          {TT_COMPATIBILITY_MARKER, "***"},
          {TT_IDENTIFIER, "B"},
          {TT_COMPATIBILITY_MARKER, "***"},
          {TT_IDENTIFIER, "C"}}},
        {"****", {{TT_COMPATIBILITY_MARKER, "***"}, {TT_STAR, "*"}}},
        {"-- only a comment\n// and another", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Valid input must give the same tokens and no output in both modes.
        for (bool throwErrors : {false, true}) {
            Harness h(c.text, {throwErrors});
            EXPECT_EQ(h.all(), c.tokens);
            EXPECT_EQ(h.reporter->getErrorCount(), 0);
            EXPECT_EQ(h.output.str(), "");
        }
    }
}

TEST(Lexer, UnknownSymbolsThrowAndAreConsumed)
{
    // The last two bytes are appended as single characters. With a signed char they are negative,
    // which is the case the printed codes further down depend on.
    const std::string symbols = std::string("#!&@{}~`\\\v\x01\x7f") + '\x80' + '\xff';
    for (char symbol : symbols) {
        // The blank after the a puts the symbol at index 2, which is the place expected below.
        const std::string text = std::string("a ") + symbol + "b";
        SCOPED_TRACE(testing::PrintToString(text));
        Harness h(text);
        EXPECT_EQ(h.next().getType(), TT_IDENTIFIER);
        try {
            h.next();
            ADD_FAILURE() << "no exception";
        } catch (const LexerException& e) {
            EXPECT_EQ(e.reason, "Unknown symbol " + describeChar(e.from));
            EXPECT_EQ(*e.from, symbol);
            EXPECT_EQ(placeOf(e.from), Place(1, 2));
            EXPECT_EQ(e.to, e.from);
            // The flag is set here although just one character was refused, in contrast to the
            // errors that are thrown out of reportError.
            EXPECT_TRUE(e.needsRecovery);
        }
        // The lexer has moved past the symbol before it throws. Otherwise a caller that goes on
        // after the exception would meet the same symbol again and again.
        EXPECT_EQ(h.next().getLexeme(), "b") << "the symbol is consumed";
    }
    Harness hash("#");
    EXPECT_EQ(lexUntilException(hash).reason, "Unknown symbol \"#\"");
    Harness high("\x80");
    // Codes are printed as unsigned numbers, so these two bytes appear as 128 and 255 and not as
    // negative values.
    EXPECT_EQ(lexUntilException(high).reason, "Unknown symbol <unprintable char (code=128)>");
    Harness top("\xff");
    EXPECT_EQ(lexUntilException(top).reason, "Unknown symbol <unprintable char (code=255)>");
}

TEST(Lexer, NulByteInsideALineIsAnUnknownSymbolAndLexingGoesOn)
{
    // Only the provider's end ends the input: the rest of a line and the lines after a NUL byte
    // are read.
    Harness h(std::string("a\0b -- x\0y\n?h\0z", 15));
    EXPECT_EQ(h.next().getLexeme(), "a");
    try {
        h.next();
        ADD_FAILURE() << "no exception";
    } catch (const LexerException& e) {
        EXPECT_EQ(e.reason, "Unknown symbol <unprintable char (code=0)>");
        EXPECT_EQ(placeOf(e.from), Place(1, 1));
        EXPECT_EQ(e.to, e.from);
        EXPECT_TRUE(e.needsRecovery);
    }
    EXPECT_EQ(h.next().getLexeme(), "b");
    EXPECT_EQ(h.next().getLexeme(), "?h") << "the line comment runs over its NUL byte";
    const LexerException afterHelp = lexUntilException(h);
    EXPECT_EQ(placeOf(afterHelp.from), Place(2, 2)) << "a help request ends before a NUL byte";
    EXPECT_EQ(h.next().getLexeme(), "z");
    EXPECT_EQ(h.next().getType(), TT_EOF);
    // Checks that the end token came from the provider's answer and not from a NUL byte taken for
    // the end.
    EXPECT_TRUE(h.provider->ended);
}

TEST_F(LexerFileTest, NulByteInASourcedFileDropsNothingAfterIt)
{
    Harness h(file("n.zarta5", std::string("x;\0y;\nz;\n", 9)), {});
    EXPECT_EQ(h.next().getLexeme(), "x");
    EXPECT_EQ(h.next().getLexeme(), ";");
    const LexerException e = lexUntilException(h);
    // The exception prints nothing by itself; whoever catches it reports it. The false keeps the
    // report from being thrown again.
    h.lexer->reportError(e.reason, e.from, e.to, false);
    EXPECT_EQ(h.output.str(), "ERROR: Unknown symbol <unprintable char (code=0)>\n"
                              "WHERE: at line 1 (column 3) of n.zarta5\nx; y;\n  ^\n");
    // Reading goes on with the rest of the same line and then the next one.
    EXPECT_EQ(
        h.all(),
        (TokenList{
            {TT_IDENTIFIER, "y"}, {TT_SEMICOLON, ";"}, {TT_IDENTIFIER, "z"}, {TT_SEMICOLON, ";"}}));
}

TEST(Lexer, NulByteInsideLiteralsAndCommentsIsAnOrdinaryCharacter)
{
    // The length 28 is needed because of the NUL bytes. The second line starts inside the
    // triple-quoted literal and ends inside a comment that is never closed.
    Harness h(std::string("\"a\0b\" /*\0*/ x \"\"\"\0\n\0\"\"\" /*\0\n", 28));
    EXPECT_EQ(h.next().getLexeme(), std::string("\"a\0b\"", 5));
    EXPECT_EQ(h.next().getLexeme(), "x");
    EXPECT_EQ(h.next().getLexeme(), std::string("\"\"\"\0\n\0\"\"\"", 9));
    const LexerException e = lexUntilException(h);
    EXPECT_EQ(e.reason, "Unclosed multi-line comment");
    EXPECT_EQ(placeOf(e.from), Place(2, 5));
    EXPECT_EQ(placeOf(e.to), Place(2, 8)) << "the comment runs over its NUL to the newline";
    EXPECT_EQ(h.reporter->getErrorCount(), 0);
}

TEST(Lexer, EndOfInputIsRepeatedAndAsksTheProviderEachTime)
{
    Harness h("x");
    EXPECT_EQ(h.next().getType(), TT_IDENTIFIER);
    for (std::size_t i = 1; i <= 3; ++i) {
        const Token token = h.next();
        EXPECT_EQ(token.getType(), TT_EOF);
        EXPECT_EQ(token.getBegin(), endOfFilePosition());
        // The single line costs one request and each end token one more, so the end is not
        // remembered. A provider that later has more input can thus be read on.
        EXPECT_EQ(h.provider->requests, 1 + i);
    }
}

TEST_F(LexerFileTest, UnclosedBlockCommentRunsToTheLastNewline)
{
    struct Case
    {
        const char* contents;
        Place end;
    };
    const Case cases[] = {
        {"x;\n/* open\nstill", {3, 5}},
        {"x;\n/* open\nstill\n", {4, 0}},
        {"x;\r\n/* open\r\nstill\r\n", {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.contents)));
        Harness h(file("c.zarta5", c.contents), {});
        EXPECT_EQ(h.next().getLexeme(), "x");
        EXPECT_EQ(h.next().getLexeme(), ";");
        const LexerException e = lexUntilException(h);
        EXPECT_EQ(e.reason, "Unclosed multi-line comment");
        EXPECT_EQ(placeOf(e.from), Place(2, 0));
        EXPECT_EQ(placeOf(e.to), c.end);
        EXPECT_EQ(*e.to, '\n');
        // Nothing is left to skip, since the comment has used up the input.
        EXPECT_FALSE(e.needsRecovery);
        // The flag is cleared although the comment was never closed; otherwise a later request
        // would tell the provider that a comment is still open.
        EXPECT_FALSE(h.lexer->getStatus().inMultiLineComment);
        EXPECT_EQ(h.next().getType(), TT_EOF);
    }
    Harness h(file("c.zarta5", "x;\n/* open\nstill"), {});
    const LexerException e = lexUntilException(h);
    h.lexer->reportError(e.reason, e.from, e.to, false);
    // The newline after "still" is inside the range, so that line has six markers and its end is
    // shown as column 6.
    EXPECT_EQ(h.output.str(), "ERROR: Unclosed multi-line comment\n"
                              "WHERE: at lines 2 (column 1) .. 3 (column 6) of c.zarta5\n"
                              "/* open\n^^^^^^^\nstill\n^^^^^^\n");
}

// ---------------------------------------------------------------------------------------------
// Error layer

TEST(Lexer, OnlyTheFirstErrorAtAStartPositionIsReported)
{
    Harness h("abc");
    const Token token = h.next();
    // A token's end is the position of its last character, so these are the indexes 0 and 2.
    const SourcePosition a = token.getBegin();
    const SourcePosition c = token.getEnd();
    h.lexer->reportError("first", a, c, false);
    h.lexer->reportError("second", a, a, false);
    EXPECT_EQ(h.reporter->getErrorCount(), 1);
    // An error elsewhere replaces the remembered start, and so the next error at the first place
    // is printed again.
    h.lexer->reportError("third", c, c, false);
    h.lexer->reportError("fourth", a, c, false);
    EXPECT_EQ(h.reporter->getErrorCount(), 3) << "only the last error's start is remembered";
    // All positions at the end of input are equal, so without an exception for them the second of
    // these errors would be lost.
    h.lexer->reportError("at end", endOfFilePosition(), endOfFilePosition(), false);
    h.lexer->reportError("at end", endOfFilePosition(), endOfFilePosition(), false);
    EXPECT_EQ(h.reporter->getErrorCount(), 5) << "errors at the end of input are never dropped";
    // Errors without a range have no start to compare and are not filtered either.
    h.lexer->reportError("plain");
    h.lexer->reportError("plain");
    EXPECT_EQ(h.reporter->getErrorCount(), 7);
    EXPECT_EQ(h.output.str(), "ERROR: first\nabc\n^^^\n"
                              "ERROR: third\nabc\n  ^\n"
                              "ERROR: fourth\nabc\n^^^\n"
                              "ERROR: at end\n<End of file>\n"
                              "ERROR: at end\n<End of file>\n"
                              "ERROR: plain\nERROR: plain\n");
}

TEST(Lexer, ThrowErrorsTurnsAllowedErrorsIntoUncountedExceptions)
{
    Harness h("abc", {true});
    const Token token = h.next();
    try {
        // The last argument allows the error to be thrown. That happens only because the harness
        // was built with throwErrors; both conditions are needed.
        h.lexer->reportError("bad", token.getBegin(), token.getEnd(), true);
        ADD_FAILURE() << "no exception";
    } catch (const LexerException& e) {
        EXPECT_EQ(e.reason, "bad");
        EXPECT_EQ(e.from, token.getBegin());
        EXPECT_EQ(e.to, token.getEnd());
        EXPECT_FALSE(e.needsRecovery);
    }
    // A thrown error is neither counted nor printed, as the catcher will do both by reporting it
    // again.
    EXPECT_EQ(h.reporter->getErrorCount(), 0);
    EXPECT_EQ(h.output.str(), "");
    // The catcher reports the exception again; the start is not taken as a duplicate.
    h.lexer->reportError("bad", token.getBegin(), token.getEnd(), false);
    EXPECT_EQ(h.reporter->getErrorCount(), 1);
    EXPECT_EQ(h.output.str(), "ERROR: bad\nabc\n^^^\n");
    h.lexer->reportError("plain");
    EXPECT_EQ(h.reporter->getErrorCount(), 2) << "errors without a range never throw";

    // The counterpart: throwing is allowed by the call, but the lexer was built without
    // throwErrors, so the error is reported at once.
    Harness files("abc", {false});
    const Token other = files.next();
    files.lexer->reportError("bad", other.getBegin(), other.getEnd(), true);
    EXPECT_EQ(files.reporter->getErrorCount(), 1);
    EXPECT_EQ(files.output.str(), "ERROR: bad\nabc\n^^^\n");
}

TEST(Lexer, FifteenthCountedErrorBailsOut)
{
    for (bool withRange : {false, true}) {
        SCOPED_TRACE(withRange ? "with range" : "without range");
        // The line must be long enough for fifteen different start positions, because a repeated
        // start would be dropped and not counted.
        Harness h(std::string(20, 'x') + "\n");
        const Token token = h.next();
        auto report = [&](std::int32_t i) {
            if (withRange) {
                const SourcePosition at(token.getBegin().getLine(), i);
                h.lexer->reportError("e", at, at, false);
            } else {
                h.lexer->reportError("e");
            }
        };
        // Fourteen errors, with the indexes 0 to 13, stay below the limit.
        for (std::int32_t i = 0; i < 14; ++i)
            EXPECT_NO_THROW(report(i));
        EXPECT_NO_THROW(h.lexer->checkTooManyErrors());
        try {
            report(14);
            ADD_FAILURE() << "no exception";
        } catch (const TooManyErrorsException& e) {
            EXPECT_EQ(e.reason, "Too many errors, bailing out");
        }
        EXPECT_EQ(h.reporter->getErrorCount(), 15) << "the fifteenth is counted and printed";
        // The check throws again without adding an error, so the limit holds until the counts are
        // reset.
        EXPECT_THROW(h.lexer->checkTooManyErrors(), TooManyErrorsException);
        // The limit is taken from the reporter's count and not from one kept by the lexer, so a
        // reset there is enough to go on.
        h.reporter->resetCounts();
        EXPECT_NO_THROW(h.lexer->checkTooManyErrors());
    }
}

TEST(Lexer, WarningsAreFilteredByLevelAndCounted)
{
    for (std::int32_t warningLevel = 0; warningLevel <= 3; ++warningLevel) {
        SCOPED_TRACE(warningLevel);
        Harness h("ab", {false, warningLevel});
        const Token token = h.next();
        std::string expected;
        // Every level sends two warnings, one without and one with a range. A warning passes when
        // its level is not above the lexer's, so warning level 2 lets levels 1 and 2 through, four
        // warnings in all.
        for (std::int32_t level = 1; level <= 3; ++level) {
            const std::string message = "level " + std::to_string(level);
            h.lexer->reportWarning(message, level);
            h.lexer->reportWarning(message, token.getBegin(), token.getEnd(), level);
            if (level <= warningLevel)
                expected += "WARNING: " + message + "\nWARNING: " + message + "\nab\n^^\n";
        }
        EXPECT_EQ(h.output.str(), expected);
        EXPECT_EQ(h.reporter->getWarningCount(), 2 * warningLevel);
        EXPECT_EQ(h.reporter->getErrorCount(), 0);
    }
}

TEST(Lexer, RemovableFeatureWarningOnlyWhenEnabled)
{
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        Harness h("ab", {false, 2, enabled});
        const Token token = h.next();
        h.lexer->reportRemovableFeatureWarning("Old syntax", token.getBegin(), token.getEnd());
        // The lexer completes the sentence itself: the caller passes just the name of the feature.
        EXPECT_EQ(h.output.str(),
                  enabled ? "WARNING: Old syntax will be probably removed in the final version "
                            "of Zarta 5\nab\n^^\n"
                          : "");
        EXPECT_EQ(h.reporter->getWarningCount(), enabled ? 1 : 0);
    }
    // Enabling the feature warnings does not override the level filter.
    Harness quiet("ab", {false, 0, true});
    const Token token = quiet.next();
    quiet.lexer->reportRemovableFeatureWarning("Old syntax", token.getBegin(), token.getEnd());
    EXPECT_EQ(quiet.output.str(), "") << "a level-1 warning, dropped at level 0";
}

TEST(Lexer, MissingReporterOrProviderAborts)
{
    std::ostringstream text;
    // Typed as the base class, since the lexer takes an ErrorReporter pointer. The two checks
    // below replace one argument at a time by null, so each assertion is met separately.
    const boost::intrusive_ptr<ErrorReporter> reporter(
        new DefaultErrorReporter(2, new CppOutputStreamValue(text)));
    const boost::intrusive_ptr<LineProvider> provider(new ScriptedLineProvider("x"));
    EXPECT_DEATH(Lexer(nullptr, provider, true, true), "Assertion failed: this->errorReporter");
    EXPECT_DEATH(Lexer(reporter, nullptr, true, true), "Assertion failed: this->lineProvider");
}

// ---------------------------------------------------------------------------------------------
// Line chain, numbering and given-back tokens

TEST(Lexer, LinesAreNumberedAndChainedWhileAStatementIsRead)
{
    Harness h("a\nb\n\nc");
    const Token a = h.next();
    const Token b = h.next();
    const Token c = h.next();
    EXPECT_EQ(a.getBegin().getLine()->number, 1);
    EXPECT_EQ(b.getBegin().getLine()->number, 2);
    // The empty third line gives no token but still gets a number and its own place in the chain.
    EXPECT_EQ(c.getBegin().getLine()->number, 4);
    EXPECT_EQ(a.getBegin().getLine()->next, b.getBegin().getLine());
    EXPECT_EQ(b.getBegin().getLine()->next->number, 3);
    EXPECT_EQ(b.getBegin().getLine()->next->next, c.getBegin().getLine());
    EXPECT_EQ(a.getBegin().getLine()->chars, "a\n");
    EXPECT_EQ(a.getBegin().getLine()->provider, h.provider);
    // The text of a range includes its last character and the newlines in between, and it is
    // gathered by following the next links.
    EXPECT_EQ(a.getBegin().stringTo(c.getEnd()), "a\nb\n\nc");
    // The running number is kept in the provider, not in the lexer.
    EXPECT_EQ(h.provider->lastLineNumber, 4);
}

TEST(Lexer, BlanksAndLineCommentsAfterAResetDoNotStartTheChain)
{
    struct Case
    {
        const char* text;
        bool linked; // whether the first line is linked to the second after the reset
    };
    const Case cases[] = {
        {"a;\nb", true},          {"a;   \t\nb", true},    {"a; -- note\nb", false},
        {"a; // note\nb", false}, {"a; /* x */\nb", true}, {"a;-\nb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Token a = h.next();
        ASSERT_EQ(h.next().getType(), TT_SEMICOLON);
        h.lexer->resetLineChain();
        Token b = h.next();
        // The last case has one more token before the b, which is still on the first line.
        if (b.getType() == TT_MINUS)
            b = h.next();
        EXPECT_EQ(b.getLexeme(), "b");
        EXPECT_EQ(b.getBegin().getLine()->number, 2);
        EXPECT_EQ(a.getBegin().getLine()->next == b.getBegin().getLine(), c.linked);
    }
}

TEST(Lexer, LineNumbersSaturateAtTheLargest32BitNumber)
{
    Harness h("a\nb\nc");
    // One below the maximum, so the first line reaches it and the next two would go beyond. Signed
    // overflow is undefined in C++, so the number has to stop there.
    h.provider->lastLineNumber = INT32_MAX - 1;
    EXPECT_EQ(h.next().getBegin().getLine()->number, INT32_MAX);
    EXPECT_EQ(h.next().getBegin().getLine()->number, INT32_MAX);
    EXPECT_EQ(h.next().getBegin().getLine()->number, INT32_MAX);
    EXPECT_EQ(h.provider->lastLineNumber, INT32_MAX);
}

TEST(Lexer, GivenBackTokensComeBackLastInFirstOut)
{
    Harness h("a b\nc");
    const Token a = h.next();
    const Token b = h.next();
    // Given-back tokens form a stack. To read them again in their original order a caller must
    // return the later one first; this test does the opposite on purpose, so b comes before a.
    h.lexer->ungetToken(a);
    h.lexer->ungetToken(b);
    // The reset concerns the lines alone and must not discard the waiting tokens.
    h.lexer->resetLineChain();
    EXPECT_EQ(h.next().getBegin(), b.getBegin());
    EXPECT_EQ(h.next().getBegin(), a.getBegin());
    EXPECT_EQ(h.next().getLexeme(), "c");
    // The end token can be given back as well. It is answered from the stack, so the count below
    // stays at the two requests for the two lines.
    h.lexer->ungetToken(endOfFileToken());
    EXPECT_EQ(h.next().getType(), TT_EOF);
    EXPECT_EQ(h.provider->requests, 2u) << "a given-back token reads nothing";
}

// ---------------------------------------------------------------------------------------------
// The status seen by the provider

std::string statusText(const std::vector<LexerStatus>& statuses)
{
    // One group of two signs and a blank per request. A literal left open gives "S- ", an open
    // comment "-C " and neither gives "-- ".
    std::string text;
    for (const LexerStatus& status : statuses)
        text += std::string(status.inStringLiteral ? "S" : "-") +
                (status.inMultiLineComment ? "C" : "-") + " ";
    return text;
}

TEST(Lexer, ProviderSeesOpenStringLiteralsAndComments)
{
    struct Case
    {
        const char* text;
        const char* statuses; // one entry per request, the last one answering false
    };
    // In the first case the second and third lines are asked for inside the literal, the fourth
    // after it, the fifth inside the comment, and the last request finds the end. Literals with
    // one quote sign also set the flag, since the lexer reads on past the forbidden newline when
    // errors are not thrown.
    const Case cases[] = {
        {"x := \"\"\"one\ntwo\n\"\"\";\n/* c\nd */ y", "-- S- S- -- -C -- "},
        {"\"ab\ncd\"", "-- S- -- "},
        {"'ab\ncd'", "-- S- -- "},
        {"a /* b\n", "-- -C "},
        {"a /* b\nc */\"d\n\"", "-- -C S- -- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        try {
            h.all();
        } catch (const LexerException& e) {
            // Only the text with the open comment gets here; the other cases run to the end of
            // input.
            EXPECT_EQ(e.reason, "Unclosed multi-line comment");
        }
        EXPECT_EQ(statusText(h.provider->seenStatuses), c.statuses);
        EXPECT_FALSE(h.lexer->getStatus().inStringLiteral);
        EXPECT_FALSE(h.lexer->getStatus().inMultiLineComment);
    }
}

TEST(Lexer, ProviderFailureInsideALiteralOrCommentClearsTheFlag)
{
    for (const char* text : {"\"\"\"one\ntwo\"\"\"", "/* one\ntwo */"}) {
        SCOPED_TRACE(text);
        Harness h(text);
        // The second request is the one for the continuation line, made while the literal or
        // comment is open.
        h.provider->failingRequest = 2;
        EXPECT_THROW(h.next(), IOException);
        // The flags must fall even when the exception comes from the provider. If one stayed up,
        // later requests would pass a wrong status.
        EXPECT_FALSE(h.lexer->getStatus().inStringLiteral);
        EXPECT_FALSE(h.lexer->getStatus().inMultiLineComment);
        EXPECT_EQ(h.provider->lastLineNumber, 1) << "the failed request numbers no line";
        // The literal or comment is given up after the failure. The second line, which the
        // provider still has, is therefore read as ordinary input and starts with an identifier.
        EXPECT_EQ(h.next().getLexeme(), "two");
        EXPECT_EQ(h.provider->seenStatuses.back().inStringLiteral, false);
        EXPECT_EQ(h.provider->lastLineNumber, 2);
    }
}

TEST(Lexer, RecoveryRefusalOfAnInteractiveProviderPassesThrough)
{
    std::istringstream input("a\n");
    std::ostringstream prompts;
    Harness h(new GetlineLineProvider(input, prompts), {true});
    // The provider learns of the recovery through the parser status that getToken hands on.
    h.parserStatus.inRecovery = true;
    EXPECT_THROW(h.next(), ParserNS::AskingForNewInteractiveInputDuringRecoveryException);
    // The refusal comes before any prompt is written, and the waiting input line is untouched, so
    // it can be read once recovery is over.
    EXPECT_EQ(prompts.str(), "");
    h.parserStatus.inRecovery = false;
    EXPECT_EQ(h.next().getLexeme(), "a");
    EXPECT_EQ(prompts.str(), "\n# ");
}

TEST(Lexer, MultiLineLiteralTypedInteractivelyPromptsForContinuation)
{
    std::istringstream input("x := \"\"\"one\ntwo\n\"\"\";\n");
    std::ostringstream prompts;
    Harness h(new GetlineLineProvider(input, prompts), {true});
    EXPECT_EQ(h.next().getLexeme(), "x");
    EXPECT_EQ(h.next().getType(), TT_ASSIGN);
    EXPECT_EQ(h.next().getLexeme(), "\"\"\"one\ntwo\n\"\"\"");
    // The first prompt is the ordinary one. The two others carry the quote sign because the
    // lexer's status says that a literal is open when the second and third lines are asked for.
    EXPECT_EQ(prompts.str(), "\n# \n\" ... # \n\" ... # ");
}

// ---------------------------------------------------------------------------------------------
// String literals

TEST(Lexer, ValidStringLiterals)
{
    struct Case
    {
        std::string text;
        TokenList tokens;
    };
    // The lexeme is the source text with its quotes and escape sequences undecoded. Two quotes are
    // an empty literal unless a third follows, which opens the multi-line form; six quotes are
    // thus an empty multi-line literal. Inside that form newlines are allowed and escaped quotes
    // do not count towards the closing three.
    const Case cases[] = {
        {"\"abc\"", {{TT_STRING_LITERAL, "\"abc\""}}},
        {"\"\" x", {{TT_STRING_LITERAL, "\"\""}, {TT_IDENTIFIER, "x"}}},
        {"\"\"+\"\"", {{TT_STRING_LITERAL, "\"\""}, {TT_PLUS, "+"}, {TT_STRING_LITERAL, "\"\""}}},
        {"\"it's\"", {{TT_STRING_LITERAL, "\"it's\""}}},
        {"\"a\\\"b\"", {{TT_STRING_LITERAL, "\"a\\\"b\""}}},
        {"\"\\x41\\xfF\\n\\t\\\\\\'\\a\\r\\\"\"",
         {{TT_STRING_LITERAL, "\"\\x41\\xfF\\n\\t\\\\\\'\\a\\r\\\"\""}}},
        {"\"/* -- \" x", {{TT_STRING_LITERAL, "\"/* -- \""}, {TT_IDENTIFIER, "x"}}},
        {"\"\"\"one 'x'\ntwo \\\" \\\"\\\"\\\" three\"\"\";",
         {{TT_STRING_LITERAL, "\"\"\"one 'x'\ntwo \\\" \\\"\\\"\\\" three\"\"\""},
          {TT_SEMICOLON, ";"}}},
        {"\"\"\"\"\"\"", {{TT_STRING_LITERAL, "\"\"\"\"\"\""}}},
        {"\"\"\"\n\n\"\"\"", {{TT_STRING_LITERAL, "\"\"\"\n\n\"\"\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        for (bool throwErrors : {false, true}) {
            Harness h(c.text, {throwErrors});
            EXPECT_EQ(h.all(), c.tokens);
            EXPECT_EQ(h.output.str(), "");
            EXPECT_EQ(h.reporter->getWarningCount(), 0);
        }
    }
}

TEST(Lexer, SingleQuotedLiteralsWarnWithoutRange)
{
    const std::string warning =
        "WARNING: the use of single-quotes for defining string constants is discouraged; use "
        "the double quotes (\") to avoid this warning\n";
    // The warning has level 1, so it is dropped at 0 and printed once at 1. That is why the
    // expected count equals the level here.
    for (std::int32_t warningLevel : {0, 1}) {
        SCOPED_TRACE(warningLevel);
        Harness h("'say \"hi\"' x", {false, warningLevel});
        EXPECT_EQ(h.all(), (TokenList{{TT_STRING_LITERAL, "'say \"hi\"'"}, {TT_IDENTIFIER, "x"}}));
        // The expected text has no excerpt although the literal's position is known: this warning
        // is reported without a range.
        EXPECT_EQ(h.output.str(), warningLevel == 0 ? "" : warning);
        EXPECT_EQ(h.reporter->getWarningCount(), warningLevel);
    }
}

// For a newline inside a literal that was opened by a single quote sign or one double quote.
const std::string newlineMessage =
    "Newline characters are not allowed inside string literals (you can insert them using "
    "escape sequences, for instance, \\n or use multi-line string literals)";
// For one double quote in a multi-line literal that is not followed by another, as in """ab"cd.
const std::string loneQuoteMessage =
    "Expected a double-quote character; you've either forgotten a backslash to escape this "
    "quote, or two double quote characters to end the multi-line string literal";
// For two double quotes in a multi-line literal without the third, as in """ab""c.
const std::string twoQuotesMessage =
    "Expected a double-quote character to end the multi-line string literal";

// What a caught LexerException must contain, with both ends given as line number and index.
struct ThrownError
{
    std::string reason;
    Place from;
    Place to;
    bool needsRecovery;
};

TEST(Lexer, StringLiteralErrorsThatAlwaysThrow)
{
    struct Case
    {
        std::string text;
        ThrownError error;
    };
    // A bad \x escape is marked from the x to the first character that is no hexadecimal digit: in
    // "a\x4g" these are the indexes 3 and 5. An unclosed literal reaches from its opening quote to
    // the newline of the last line read. Only the bad escape asks for recovery, as after an
    // unclosed literal the input is used up.
    const Case cases[] = {
        {"\"a\\x4g\"", {"After \\x you must insert two hex-digits", {1, 3}, {1, 5}, true}},
        {"\"a\\xg1\"", {"After \\x you must insert two hex-digits", {1, 3}, {1, 4}, true}},
        {"\"a\\x\n\"", {"After \\x you must insert two hex-digits", {1, 3}, {1, 4}, true}},
        // A NUL byte is no hexadecimal digit, and no end of input.
        {std::string("\"a\\x4\0", 6),
         {"After \\x you must insert two hex-digits", {1, 3}, {1, 5}, true}},
        {std::string("\"a\\x\0", 5),
         {"After \\x you must insert two hex-digits", {1, 3}, {1, 4}, true}},
        {"\"\"\"ab\ncd", {"Unclosed string literal", {1, 0}, {2, 2}, false}},
        {std::string("\"\"\"\0", 4), {"Unclosed string literal", {1, 0}, {1, 4}, false}},
        {"\"\"\"ab\n\n", {"Unclosed string literal", {1, 0}, {2, 0}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // These errors do not depend on throwErrors: the lexer throws them in both modes.
        for (bool throwErrors : {false, true}) {
            Harness h(c.text, {throwErrors});
            const LexerException e = lexUntilException(h);
            EXPECT_EQ(e.reason, c.error.reason);
            EXPECT_EQ(placeOf(e.from), c.error.from);
            EXPECT_EQ(placeOf(e.to), c.error.to);
            EXPECT_EQ(e.needsRecovery, c.error.needsRecovery);
            EXPECT_FALSE(h.lexer->getStatus().inStringLiteral);
        }
    }
}

TEST(Lexer, ReportedStringLiteralErrorsWhileSourcing)
{
    struct Case
    {
        std::string text;
        TokenList tokens;
        std::vector<std::pair<std::string, Place>> errors; // message and start, in order
    };
    // After a reported error the lexer still delivers a literal. A bad escape or a newline leaves
    // the text complete, whereas a wrongly closed multi-line literal is replaced by "" and reading
    // goes on at the offending character. A backslash before a newline gives two errors in an
    // ordinary literal, but one in a multi-line literal, where the newline itself is allowed.
    const Case cases[] = {
        {"\"a\\qb\"",
         {{TT_STRING_LITERAL, "\"a\\qb\""}},
         {{"Unrecognized escape sequence", {1, 2}}}},
        {"x := \"ab\ncd\" + y",
         {{TT_IDENTIFIER, "x"},
          {TT_ASSIGN, ":="},
          {TT_STRING_LITERAL, "\"ab\ncd\""},
          {TT_PLUS, "+"},
          {TT_IDENTIFIER, "y"}},
         {{newlineMessage, {1, 8}}}},
        {"\"ab\\\ncd\"",
         {{TT_STRING_LITERAL, "\"ab\\\ncd\""}},
         {{"Unrecognized escape sequence", {1, 3}}, {newlineMessage, {1, 4}}}},
        {"\"\"\"ab\\\ncd\"\"\"",
         {{TT_STRING_LITERAL, "\"\"\"ab\\\ncd\"\"\""}},
         {{"Unrecognized escape sequence", {1, 5}}}},
        {"\"\"\"ab\"cd",
         {{TT_STRING_LITERAL, "\"\""}, {TT_IDENTIFIER, "cd"}},
         {{loneQuoteMessage, {1, 6}}}},
        {"\"\"\"ab\"\"c",
         {{TT_STRING_LITERAL, "\"\""}, {TT_IDENTIFIER, "c"}},
         {{twoQuotesMessage, {1, 7}}}},
        {"\"\"\"ab\"\n", {{TT_STRING_LITERAL, "\"\""}}, {{loneQuoteMessage, {1, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Harness h(c.text, {false});
        EXPECT_EQ(h.all(), c.tokens);
        std::string expected;
        for (const auto& error : c.errors)
            expected += "ERROR: " + error.first + "\n";
        // Keeps just the lines with the error label, so the excerpts, which other tests cover, do
        // not matter here.
        std::string printed;
        std::istringstream report(h.output.str());
        for (std::string line; std::getline(report, line);)
            if (line.rfind("ERROR: ", 0) == 0)
                printed += line + "\n";
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(h.reporter->getErrorCount(), static_cast<std::int32_t>(c.errors.size()));

        // Interactively the first error is thrown instead, at the same place.
        Harness interactive(c.text, {true});
        const LexerException e = lexUntilException(interactive);
        EXPECT_EQ(e.reason, c.errors.front().first);
        EXPECT_EQ(placeOf(e.from), c.errors.front().second);
        EXPECT_FALSE(e.needsRecovery);
        // The lexer leaves the counting to whoever catches the exception.
        EXPECT_EQ(interactive.reporter->getErrorCount(), 0);
        EXPECT_FALSE(interactive.lexer->getStatus().inStringLiteral);
    }
}

TEST_F(LexerFileTest, ErrorInASourcedFileShowsWhereAndExcerpt)
{
    Harness h(file("s.zarta5", "y := 1;\nx := \"a\\qb\";\n"), {});
    // Four tokens per statement. The faulty literal is still one token, so the second statement is
    // complete for the parser.
    EXPECT_EQ(h.all().size(), 8u);
    // The backslash is at index 7, hence column 8, and the range covers it and the q after it.
    EXPECT_EQ(h.output.str(), "ERROR: Unrecognized escape sequence\n"
                              "WHERE: at line 2 (column 8) of s.zarta5\n"
                              "x := \"a\\qb\";\n"
                              "       ^^\n");
}

TEST_F(LexerFileTest, MiscasedKeywordWarningInAFile)
{
    Harness h(file("k.zarta5", "  IF"), {});
    // The token is still the keyword; the casing leads to a warning and not to a different
    // reading.
    EXPECT_EQ(h.all(), (TokenList{{TT_IF, "IF"}}));
    EXPECT_EQ(h.output.str(),
              "WARNING: IF recognized as the keyword If; use \"If\" or \"if\" to avoid this "
              "warning (note: in Zarta4 compatibility mode, only the former casing is allowed)\n"
              "WHERE: at line 1 (column 3) of k.zarta5\n  IF\n  ^^\n");
    EXPECT_EQ(h.reporter->getWarningCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Identifiers, keywords and backward-compatibility mode

TEST(Lexer, IdentifiersAndKeywords)
{
    struct Case
    {
        std::string text;
        std::int32_t warningLevel;
        TokenList tokens;
        std::int32_t warnings;
    };
    // A miscased IF warns from level 1 on, while TRUE and FALSE warn at level 3 but not at 2. Not
    // every keyword is matched without regard to case: RECORD is an identifier. A keyword must
    // also be the whole word, so Iff is one too.
    const Case cases[] = {
        {"If x Then", 2, {{TT_IF, "If"}, {TT_IDENTIFIER, "x"}, {TT_THEN, "Then"}}, 0},
        {"endforeach EndForeach",
         2,
         {{TT_ENDFOREACH, "endforeach"}, {TT_ENDFOREACH, "EndForeach"}},
         0},
        {"IF", 2, {{TT_IF, "IF"}}, 1},
        {"IF", 1, {{TT_IF, "IF"}}, 1},
        {"IF", 0, {{TT_IF, "IF"}}, 0},
        {"RECORD Record", 2, {{TT_IDENTIFIER, "RECORD"}, {TT_RECORD, "Record"}}, 0},
        {"TRUE FALSE", 2, {{TT_TRUE, "TRUE"}, {TT_FALSE, "FALSE"}}, 0},
        {"TRUE FALSE", 3, {{TT_TRUE, "TRUE"}, {TT_FALSE, "FALSE"}}, 2},
        {"_x1 x_2 Iff",
         2,
         {{TT_IDENTIFIER, "_x1"}, {TT_IDENTIFIER, "x_2"}, {TT_IDENTIFIER, "Iff"}},
         0},
        {"x.y", 2, {{TT_IDENTIFIER, "x"}, {TT_DOT, "."}, {TT_IDENTIFIER, "y"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " at level " +
                     std::to_string(c.warningLevel));
        Harness h(c.text, {false, c.warningLevel});
        EXPECT_EQ(h.all(), c.tokens);
        EXPECT_EQ(h.reporter->getWarningCount(), c.warnings);
        EXPECT_EQ(h.reporter->getErrorCount(), 0);
    }
    // The same warning as for a file, but typed input has no WHERE line between message and
    // excerpt.
    Harness h("IF");
    h.all();
    EXPECT_EQ(h.output.str(),
              "WARNING: IF recognized as the keyword If; use \"If\" or \"if\" to avoid this "
              "warning (note: in Zarta4 compatibility mode, only the former casing is allowed)\n"
              "IF\n^^\n");
}

TEST(Lexer, BackwardCompatibilityModeSplitsLowerCaseLetters)
{
    struct Case
    {
        std::string text;
        TokenList tokens;
    };
    const TokenList::value_type marker{TT_COMPATIBILITY_MARKER, "***"};
    // Between markers a word starting with a lower-case letter is read one letter at a time, so xy
    // is two identifiers and "if" is no keyword. Words starting with a capital or an underscore
    // stay whole. The mode lasts over line ends until the next marker, after which xy is one
    // identifier again.
    const Case cases[] = {
        {"***x2***", {marker, {TT_IDENTIFIER, "x"}, {TT_INT_LITERAL, "2"}, marker}},
        {"***Ab***", {marker, {TT_IDENTIFIER, "Ab"}, marker}},
        {"***_ab***", {marker, {TT_IDENTIFIER, "_ab"}, marker}},
        {"***xy***xy",
         {marker, {TT_IDENTIFIER, "x"}, {TT_IDENTIFIER, "y"}, marker, {TT_IDENTIFIER, "xy"}}},
        {"***if***", {marker, {TT_IDENTIFIER, "i"}, {TT_IDENTIFIER, "f"}, marker}},
        {"***\nx\ny", {marker, {TT_IDENTIFIER, "x"}, {TT_IDENTIFIER, "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Harness h(c.text);
        EXPECT_EQ(h.all(), c.tokens);
        EXPECT_EQ(h.reporter->getWarningCount(), 0);
    }
    // A lower-case letter directly followed by a capital is refused in both modes. The range
    // covers just these two letters, at the indexes 3 and 4.
    for (bool throwErrors : {false, true}) {
        Harness h("***aB", {throwErrors});
        const LexerException e = lexUntilException(h);
        EXPECT_EQ(e.reason, "This form of implicit multiplication is not allowed (anymore)");
        EXPECT_EQ(placeOf(e.from), Place(1, 3));
        EXPECT_EQ(placeOf(e.to), Place(1, 4));
        EXPECT_FALSE(e.needsRecovery);
    }
}

TEST(Lexer, SemicolonAndLambdaEndBackwardCompatibilityMode)
{
    struct Case
    {
        std::string text;
        TokenList tokens;
        std::string message;
        Place from;
        Place to;
    };
    // The letters after the offending token show that the mode has ended: "ab" comes out as one
    // identifier instead of two.
    const Case cases[] = {
        {"***x;ab",
         {{TT_COMPATIBILITY_MARKER, "***"},
          {TT_IDENTIFIER, "x"},
          {TT_SEMICOLON, ";"},
          {TT_IDENTIFIER, "ab"}},
         "Semicolons are not allowed inside backward-compatibility markers (exiting "
         "backward-compatibility mode)",
         {1, 4},
         {1, 4}},
        {"*** Lambda ab",
         {{TT_COMPATIBILITY_MARKER, "***"}, {TT_LAMBDA, "Lambda"}, {TT_IDENTIFIER, "ab"}},
         "Lambda expressions are not allowed inside backward-compatibility markers (exiting "
         "backward-compatibility mode)",
         {1, 4},
         {1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Harness h(c.text, {false});
        EXPECT_EQ(h.all(), c.tokens);
        EXPECT_EQ(h.reporter->getErrorCount(), 1);
        // The first line of the output is the message; the excerpt behind it is not compared.
        EXPECT_EQ(h.output.str().substr(0, h.output.str().find('\n')), "ERROR: " + c.message);
        EXPECT_FALSE(h.lexer->isInBackwardCompatibilityMode());

        Harness interactive(c.text, {true});
        const LexerException e = lexUntilException(interactive);
        EXPECT_EQ(e.reason, c.message);
        EXPECT_EQ(placeOf(e.from), c.from);
        EXPECT_EQ(placeOf(e.to), c.to);
        EXPECT_FALSE(e.needsRecovery);
        // The mode is left before the exception goes out, so the caller need not do it. The
        // offending semicolon or Lambda is not delivered again either, as the next token shows.
        EXPECT_FALSE(interactive.lexer->isInBackwardCompatibilityMode());
        EXPECT_EQ(interactive.next().getLexeme(), "ab") << "lexing goes on outside the mode";
    }
    // The marker plus the six single letters l, a, m, b, d and a.
    Harness lower("*** lambda");
    EXPECT_EQ(lower.all().size(), 7u) << "lower-case keywords cannot be written in the mode";
}

TEST(Lexer, MarkersToggleAndRecoveryExitsTheMode)
{
    Harness h("*** ab *** ab *** ab");
    EXPECT_FALSE(h.lexer->isInBackwardCompatibilityMode());
    EXPECT_EQ(h.next().getType(), TT_COMPATIBILITY_MARKER);
    EXPECT_TRUE(h.lexer->isInBackwardCompatibilityMode());
    // The same text "ab" is used inside and outside the markers, so the way it is split shows the
    // mode at work.
    EXPECT_EQ(h.next().getLexeme(), "a");
    EXPECT_EQ(h.next().getLexeme(), "b");
    EXPECT_EQ(h.next().getType(), TT_COMPATIBILITY_MARKER);
    EXPECT_FALSE(h.lexer->isInBackwardCompatibilityMode());
    EXPECT_EQ(h.next().getLexeme(), "ab");
    EXPECT_EQ(h.next().getType(), TT_COMPATIBILITY_MARKER);
    // The third marker has just switched the mode on. Without this call the last "ab" would come
    // out as two letters.
    h.lexer->exitBackwardCompatibilityMode();
    EXPECT_FALSE(h.lexer->isInBackwardCompatibilityMode());
    EXPECT_EQ(h.next().getLexeme(), "ab");
}

TEST(Lexer, MiscasedKeywordWarningInTheModeCarriesItsNote)
{
    Harness h("***IF***");
    h.all();
    // The advice differs from that outside the mode because "if" would be split into letters here,
    // so "If" is the one casing to recommend.
    EXPECT_EQ(h.output.str(),
              "WARNING: IF recognized as the keyword If; use \"If\" to avoid this warning (note: "
              "outside Zarta4 compatibility mode, \"if\" is allowed too)\n***IF***\n   ^^\n");
}

// ---------------------------------------------------------------------------------------------
// Robustness

TEST(Lexer, RandomInputEndsInEndOfInputOrFrontEndExceptions)
{
    // The sequence of std::mt19937 is fixed by the standard, so the same seed gives the same texts
    // on every run and a failing round can be repeated.
    const std::uint32_t seed = 20261221;
    std::cout << "random seed " << seed << "\n";
    std::mt19937 random(seed);
    // Bytes that drive the scanners into their corners come more often than others.
    const std::string interesting = "\"'\\x/*-?$.:<>;\n\t 0123456789aZ_Lambda";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // About a third of the characters are arbitrary bytes, NUL and non-ASCII ones
            // included; the rest come from the list above.
            if (random() % 3 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += interesting[random() % interesting.size()];
        }
        // About a quarter of the texts start in backward-compatibility mode, which random stars
        // would rarely reach.
        if (random() % 4 == 0)
            text = "***" + text;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + testing::PrintToString(text));
        const bool throwErrors = random() % 2 == 0;
        Harness h(text, {throwErrors, static_cast<std::int32_t>(random() % 4)});
        // Every token or exception consumes at least one character of one line.
        const std::size_t maxSteps = 2 * text.size() + 10;
        std::size_t steps = 0;
        for (;; ++steps) {
            // The bound is twice the text length plus 10, so even an empty text has steps for its
            // end token. A lexer that threw at the same place forever would be stopped here.
            ASSERT_LT(steps, maxSteps) << "the lexer makes no progress";
            try {
                const Token token = h.next();
                // An end token is accepted as the end of the round only once the provider has
                // really run out of lines.
                if (token.getType() == TT_EOF && h.provider->ended)
                    break;
                if (token.getType() != TT_EOF) {
                    // Ties the two views of a token together: its lexeme must be the source text
                    // between its two positions. The end token is left out because it lies on no
                    // line.
                    EXPECT_EQ(token.getLexeme(), token.getBegin().stringTo(token.getEnd()));
                }
            } catch (const LexerException& e) {
                EXPECT_FALSE(e.reason.empty());
                // Does what a caller recovering from an error would do, so that the rest of the
                // text is read outside the mode.
                h.lexer->exitBackwardCompatibilityMode();
            } catch (const TooManyErrorsException&) {
                // Without the reset the count would stay at the limit and the following errors
                // would run into it again.
                h.reporter->resetCounts();
            }
            // Checked after tokens and exceptions alike: between two calls neither flag may be up,
            // whichever way the last call ended.
            EXPECT_FALSE(h.lexer->getStatus().inStringLiteral);
            EXPECT_FALSE(h.lexer->getStatus().inMultiLineComment);
        }
        if (!throwErrors)
            continue;
        // Exceptions are not counted, so any count here would mean that an error was printed
        // instead of thrown.
        EXPECT_EQ(h.reporter->getErrorCount(), 0) << "every error is thrown interactively";
    }
}

} // namespace
} // namespace Zarta::LexerNS
