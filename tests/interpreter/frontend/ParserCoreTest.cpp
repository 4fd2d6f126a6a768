// Tests of the parser core: token operations, implied semicolons, diagnostics, scope and block
// bookkeeping, token descriptions and string-literal decoding.
#include "ParserTesting.h"
#include "core/OutputStream.h"
#include "frontend/Parser.h"
#include "frontend/ParserExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {
namespace {

using InterpreterNS::CppOutputStreamValue;
using namespace LexerNS; // the token types, tokens, positions and the lexer
using namespace Testing;

// ---------------------------------------------------------------------------------------------
// Construction and exceptions

TEST(ParserCore, ConstructionStartsCleared)
{
    // Nothing is read from this text before the checks, so they see the state left by the
    // constructors alone.
    Harness h("x");
    const ParserStatus& status = h.parser->getStatus();
    EXPECT_FALSE(status.insideStatement);
    EXPECT_FALSE(status.inRecovery);
    EXPECT_TRUE(status.openBlocks.empty());
    EXPECT_EQ(h.parser->getCurrentPackageName(), "");
    // The end-of-file position stands for "no recovery yet", so a caller can compare with it
    // without a separate flag.
    EXPECT_TRUE(h.parser->getLastRecoveryEnd() == endOfFilePosition());
    EXPECT_EQ(h.parser->getLexer(), h.lexer);
    // The top-level scope exists from the start and is not pushed by a rule. Fatal, since the
    // scope data is read next.
    ASSERT_EQ(h.parser->getScopeDepth(), 1u);
    const ScopeData& sd = h.parser->getScopeData();
    EXPECT_EQ(sd.type, ScopeData::ST_TOPLEVEL);
    EXPECT_EQ(sd.loopDepth, 0);
    // These flags are facts gathered while a body is parsed. One that started as true would be
    // taken for something found in the source.
    EXPECT_FALSE(sd.hasVariableNumberOfArgs || sd.returnWithValueFound ||
                 sd.returnWithoutValueFound);
    EXPECT_TRUE(sd.assignedNames.empty() && sd.invokedNames.empty() && sd.iterationVars.empty() &&
                sd.loopLabels.empty());
    // Fixes the numbers of the scope types, so that inserting or reordering an enumerator fails
    // here.
    EXPECT_EQ(static_cast<int>(ScopeData::ST_PACKAGE), 1);
    EXPECT_EQ(static_cast<int>(ScopeData::ST_DEFINE), 2);
    EXPECT_EQ(static_cast<int>(ScopeData::ST_LAMBDA), 3);
}

TEST(ParserCore, UnexpectedTokenExceptionWithMessage)
{
    // The two blanks move the token to columns 2 to 4, so a range that ignored the token and used
    // the line start would be noticed.
    Harness h("  Foo");
    const Token token = h.parser->readToken();
    const UnexpectedTokenException e("Bad thing", token);
    EXPECT_STREQ(e.what(), "Bad thing");
    // This exception type asks for recovery by default: the rule has stopped in the middle of a
    // construct, and the caller has to find a place to go on.
    EXPECT_TRUE(e.needsRecovery);
    EXPECT_EQ(placeOf(e.from), Place(1, 2));
    // The end is inclusive: column 4 is the last "o" of Foo.
    EXPECT_EQ(placeOf(e.to), Place(1, 4));
    EXPECT_EQ(e.token.getType(), TT_IDENTIFIER);
    EXPECT_EQ(e.token.getLexeme(), "Foo");
}

TEST(ParserCore, RecoveryExceptionIsAStandardException)
{
    const AskingForNewInteractiveInputDuringRecoveryException e;
    const std::exception& base = e;
    // The text of std::exception depends on the standard library, so it is compared with a fresh
    // object instead of a literal. Equality shows that the class adds no message of its own.
    EXPECT_STREQ(base.what(), std::exception().what());
}

// ---------------------------------------------------------------------------------------------
// Token descriptions

TEST(ParserCore, DescribesEveryTokenType)
{
    // The row number of each entry must equal the value of its token type: TT_ALIAS is row 0 and
    // TT_AND row 1. A new type therefore needs its row at the matching place, not at the end.
    const std::pair<TokenType, std::string> cases[] = {
        {TT_ALIAS, "\"Alias\""},
        {TT_AND, "\"And\""},
        {TT_ASSIGN, "an assignment operator (\":=\")"},
        {TT_BLOCK, "\"Block\""},
        {TT_BREAK, "\"Break\""},
        {TT_CARTESIAN_PRODUCT, "an \"><\" operator"},
        {TT_CATCH, "\"Catch\""},
        {TT_CIAO, "\"Ciao\""},
        {TT_CLEAR, "\"Clear\""},
        {TT_CLOSED_PAREN, "a closed parenthesis"},
        {TT_CLOSED_SQUARE, "a closed square bracket"},
        {TT_COLON, "colon"},
        {TT_COLONCOLON, "a scope operator (\"::\")"},
        {TT_COMMA, "a comma"},
        {TT_COMPATIBILITY_MARKER, "a compatibility marker"},
        {TT_CONTINUE, "\"Continue\""},
        {TT_DEFINE, "\"Define\""},
        {TT_DEGLEX, "\"DegLex\""},
        {TT_DEGREVLEX, "\"DegRevLex\""},
        {TT_DELETE, "\"Delete\""},
        {TT_DESCRIBE, "\"Describe\""},
        {TT_DESTROY, "\"Destroy\""},
        {TT_DO, "\"Do\""},
        {TT_DOT, "a dot"},
        {TT_DOTDOT, "a \"..\" operator"},
        {TT_DOTDOTDOT, "an ellipsis (\"...\")"},
        {TT_ELIF, "\"Elif\""},
        {TT_ELSE, "\"Else\""},
        {TT_END, "\"End\""},
        {TT_ENDALIAS, "\"EndAlias\""},
        {TT_ENDBLOCK, "\"EndBlock\""},
        {TT_ENDCATCH, "\"EndCatch\""},
        {TT_ENDDEFINE, "\"EndDefine\""},
        {TT_ENDFOR, "\"EndFor\""},
        {TT_ENDFOREACH, "\"EndForeach\""},
        {TT_ENDIF, "\"EndIf\""},
        {TT_ENDLAMBDA, "\"EndLambda\""},
        {TT_ENDPACKAGE, "\"EndPackage\""},
        {TT_ENDREPEAT, "\"EndRepeat\""},
        {TT_ENDTRY, "\"EndTry\""},
        {TT_ENDUSING, "\"EndUsing\""},
        {TT_ENDWHILE, "\"EndWhile\""},
        {TT_EOF, "<EOF>"},
        {TT_EQUAL, "a \"=\" operator"},
        {TT_EXPORT, "\"Export\""},
        {TT_FALSE, "\"False\""},
        {TT_FLOAT_LITERAL, "a floating-point literal"},
        {TT_FOR, "\"For\""},
        {TT_FOREACH, "\"Foreach\""},
        {TT_GE, "a \">=\" operator"},
        {TT_GT, "a \">\" operator"},
        {TT_HELP, "an help statement"},
        {TT_IDENTIFIER, "an identifier"},
        {TT_IF, "\"If\""},
        {TT_IMPORTBYREF, "\"ImportByRef\""},
        {TT_IMPORTBYVALUE, "\"ImportByValue\""},
        {TT_IN, "\"In\""},
        {TT_INT_LITERAL, "an integer literal"},
        {TT_ISDEFINED, "\"IsDefined\""},
        {TT_ISIN, "\"IsIn\""},
        {TT_LAMBDA, "\"Lambda\""},
        {TT_LE, "a \"<=\" operator"},
        {TT_LEX, "\"Lex\""},
        {TT_LOAD, "\"Load\""},
        {TT_LT, "a \"<\" operator"},
        {TT_MINUS, "a \"-\" operator"},
        {TT_MOD, "a \"%\" operator"},
        {TT_NOT, "\"Not\""},
        {TT_NOT_EQUAL, "a \"<>\" operator"},
        {TT_ON, "\"On\""},
        {TT_OPEN_PAREN, "an open parenthesis"},
        {TT_OPEN_SQUARE, "an open square bracket"},
        {TT_OPT, "\"Opt\""},
        {TT_OR, "\"Or\""},
        {TT_PACKAGE, "\"Package\""},
        {TT_PACKAGE_NAME, "a package name"},
        {TT_PIPE, "a pipe (\"|\")"},
        {TT_PLUS, "a \"+\" operator"},
        {TT_POSTO, "\"PosTo\""},
        {TT_POWER, "a \"^\" operator"},
        {TT_PRINT, "\"Print\""},
        {TT_PRINTLN, "\"PrintLn\""},
        {TT_PROTECT, "\"Protect\""},
        {TT_QUIT, "\"Quit\""},
        {TT_RECORD, "\"Record\""},
        {TT_REF, "\"Ref\""},
        {TT_REPEAT, "\"Repeat\""},
        {TT_RETURN, "\"Return\""},
        {TT_RING_ASSIGN, "a ring-assignment operator (\"::=\")"},
        {TT_SEMICOLON, "a semicolon"},
        {TT_SET, "\"Set\""},
        {TT_SKIP, "\"Skip\""},
        {TT_SLASH, "a \"/\" operator"},
        {TT_SOURCE, "S\"ource\""},
        {TT_SOURCE_AS_LSHIFT, "a source operator (\"<<\")"},
        {TT_STAR, "a \"*\" operator"},
        {TT_STEP, "\"Step\""},
        {TT_STRING_LITERAL, "a string literal"},
        {TT_THEN, "\"Then\""},
        {TT_TIME, "\"Time\""},
        {TT_TO, "\"To\""},
        {TT_TOPLEVEL, "\"TopLevel\""},
        {TT_TOPOS, "\"ToPos\""},
        {TT_TRUE, "\"True\""},
        {TT_TRY, "\"Try\""},
        {TT_UNPROTECT, "\"Unprotect\""},
        {TT_UNSET, "\"Unset\""},
        {TT_UNTIL, "\"Until\""},
        {TT_UPONERROR, "\"UponError\""},
        {TT_USE, "\"Use\""},
        {TT_USING, "\"Using\""},
        {TT_VAR, "\"Var\""},
        {TT_WEIGHTS, "\"Weights\""},
        {TT_WHILE, "\"While\""},
        {TT_XEL, "\"Xel\""},
    };
    // Together with the order check in the loop this proves that the table is complete: as many
    // rows as types, each at its own index, leaves no type out and none twice. Fatal, because a
    // shifted table would fail on many rows at once.
    ASSERT_EQ(std::size(cases), tokenTypeCount);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].second);
        EXPECT_EQ(static_cast<std::size_t>(cases[i].first), i) << "table in type order";
        EXPECT_EQ(Parser::describeTokenType(cases[i].first), cases[i].second);
    }
    // The keyword descriptions are the keywords as the keyword table writes them.
    for (const KeywordTableEntry& entry : keywordTable()) {
        SCOPED_TRACE(entry.name);
        // Ties the descriptions to the keyword table, so a keyword that is respelled there cannot
        // keep its former description. The description of TT_SOURCE does not have this quoted form
        // and is covered by the table above.
        if (entry.tokenType != TT_SOURCE) {
            EXPECT_EQ(Parser::describeTokenType(entry.tokenType), "\"" + entry.name + "\"");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// expect

TEST(ParserCore, ExpectReturnsTheExpectedToken)
{
    // Each call consumes what it returns, so the three calls walk through the input. The end of
    // input is a token like the others and can be expected too.
    Harness h("( x");
    EXPECT_EQ(h.parser->expect(TT_OPEN_PAREN).getLexeme(), "(");
    EXPECT_EQ(h.parser->expect(TT_IDENTIFIER).getLexeme(), "x");
    EXPECT_EQ(h.parser->expect(TT_EOF).getType(), TT_EOF);
}

TEST(ParserCore, ExpectThrowsAndGivesTheTokenBack)
{
    struct Case
    {
        std::string text;
        TokenType expected;
        std::string reason;
        // First and last place of the token that was found, not of the place where the expected
        // one was missing.
        Place from;
        Place to;
    };
    const Case cases[] = {
        {"",
         TT_SEMICOLON,
         "I was expecting a semicolon but I've found \"<end of file>\"",
         {0, 0},
         {0, 0}},
        {"x", TT_SEMICOLON, "I was expecting a semicolon but I've found \"x\"", {1, 0}, {1, 0}},
        {"  EndIf",
         TT_IDENTIFIER,
         "I was expecting an identifier but I've found \"EndIf\"",
         {1, 2},
         {1, 6}},
        {"x",
         TT_CLOSED_PAREN,
         "I was expecting a closed parenthesis but I've found \"x\"",
         {1, 0},
         {1, 0}},
        {" :",
         TT_ASSIGN,
         "I was expecting an assignment operator (\":=\") but I've found \":\"",
         {1, 1},
         {1, 1}},
        {"\"ab\"", TT_COLON, "I was expecting colon but I've found \"\"ab\"\"", {1, 0}, {1, 3}},
        {"\n\n  ::=",
         TT_SOURCE,
         "I was expecting S\"ource\" but I've found \"::=\"",
         {3, 2},
         {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        try {
            h.parser->expect(c.expected);
            // Reached when expect returns. Without this line a missing exception would skip the
            // checks in the handler and pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const UnexpectedTokenException& e) {
            EXPECT_EQ(e.reason, c.reason);
            EXPECT_TRUE(e.needsRecovery);
            EXPECT_EQ(placeOf(e.from), c.from);
            EXPECT_EQ(placeOf(e.to), c.to);
            // The token was given back: read again, without asking the provider again.
            const std::size_t requests = h.provider->requests;
            const Token again = h.parser->readToken();
            EXPECT_EQ(h.provider->requests, requests);
            EXPECT_EQ(again.getType(), e.token.getType());
            EXPECT_TRUE(again.getBegin() == e.token.getBegin());
        }
        // Throwing and reporting are separate: expect leaves the report to whoever catches the
        // exception, otherwise the error would appear twice.
        EXPECT_TRUE(h.reporter->reports.empty());
    }
}

TEST(ParserCore, GivenBackTokensAreReadLastInFirstOut)
{
    Harness h("a b c");
    const Token a = h.parser->readToken();
    const Token b = h.parser->readToken();
    // To restore the reading order, the token read last is given back first: b, then a. The other
    // way round the next read would return b.
    h.parser->ungetToken(b);
    h.parser->ungetToken(a);
    EXPECT_EQ(h.parser->readToken().getLexeme(), "a");
    EXPECT_EQ(h.parser->readToken().getLexeme(), "b");
    // Once both returned tokens are used up, reading goes on in the input where it had stopped.
    EXPECT_EQ(h.parser->readToken().getLexeme(), "c");
}

// ---------------------------------------------------------------------------------------------
// Ending a statement

TEST(ParserCore, BlockEndingSetHasEighteenTypes)
{
    std::vector<TokenType> ending;
    // Asks about every token type and not just the expected ones, so a type wrongly added to the
    // set is found as well.
    for (std::size_t t = 0; t < tokenTypeCount; ++t)
        if (Parser::isBlockEndingToken(static_cast<TokenType>(t)))
            ending.push_back(static_cast<TokenType>(t));
    std::vector<TokenType> expected;
    // Relies on the block closers lying side by side in the enumeration. Elif to EndWhile are 16
    // types, and In and UponError make 18. A type inserted between them would be expected to end a
    // block too.
    for (std::int32_t t = TT_ELIF; t <= TT_ENDWHILE; ++t)
        expected.push_back(static_cast<TokenType>(t));
    // These two lie outside the range. They come after it in the enumeration, in this order, which
    // matters because the vectors are compared element by element.
    expected.push_back(TT_IN);
    expected.push_back(TT_UPONERROR);
    EXPECT_EQ(ending, expected);
    // Until closes a Repeat but implies no semicolon, so the statement before it needs one of its
    // own.
    EXPECT_FALSE(Parser::isBlockEndingToken(TT_UNTIL));
}

TEST(ParserCore, BlockEndingKeywordImpliesSemicolon)
{
    const std::string keywords[] = {
        "Elif",      "Else",   "End",        "EndAlias", "EndBlock",  "EndCatch",
        "EndDefine", "EndFor", "EndForeach", "EndIf",    "EndLambda", "EndPackage",
        "EndRepeat", "EndTry", "EndUsing",   "EndWhile", "In",        "UponError"};
    // Both functions must treat these keywords alike. They differ for other tokens, which later
    // tests show.
    for (const bool viaExpect : {true, false}) {
        for (const std::string& keyword : keywords) {
            SCOPED_TRACE(keyword + (viaExpect ? " expectSemicolon" : " nextToken"));
            // The 12 covers columns 5 to 6 and the keyword begins at column 8. The literal has two
            // digits so that its end differs from its start.
            Harness h("X := 12 " + keyword);
            // Reads on to the token with index 2, counted from 0: X, the assignment operator, then
            // 12.
            const Token last = h.skipTo(2);
            const Token semicolon = viaExpect
                                        ? h.parser->expectSemicolon(last.getEnd())
                                        : h.parser->nextTokenOrImpliedSemicolon(last.getEnd());
            EXPECT_EQ(semicolon.getType(), TT_SEMICOLON);
            // The implied semicolon takes no room of its own: it begins and ends at the last
            // character of the statement, here column 6. A statement that ends at its semicolon
            // therefore does not reach into the next keyword.
            EXPECT_TRUE(semicolon.getBegin() == last.getEnd());
            EXPECT_TRUE(semicolon.getEnd() == last.getEnd());
            ASSERT_EQ(h.reporter->reports.size(), 1u);
            const RecordingErrorReporter::Report& report = h.reporter->reports[0];
            EXPECT_FALSE(report.isError);
            EXPECT_EQ(report.message, "A semicolon should be inserted here");
            // The warning covers the gap, from the last character before the missing semicolon to
            // the first of the keyword, so here 6 to 8.
            EXPECT_EQ(report.from, Place(1, 6));
            EXPECT_EQ(report.to, Place(1, 8));
            EXPECT_EQ(h.reporter->getWarningCount(), 1);
            EXPECT_EQ(h.reporter->getErrorCount(), 0);
            // The keyword is read again by the rule of its block.
            EXPECT_EQ(h.parser->readToken().getLexeme(), keyword);
        }
    }
}

TEST(ParserCore, ImpliedSemicolonWarningHasLevelThree)
{
    // The semicolon is implied at every level; the level decides whether the user is told.
    for (const std::int32_t level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        Options options;
        options.warningLevel = level;
        // With the keyword on the next line the reported range spans two lines, from 1:5 to 2:2.
        Harness h("X := 1\n  EndIf", options);
        const Token one = h.skipTo(2);
        EXPECT_EQ(h.parser->expectSemicolon(one.getEnd()).getType(), TT_SEMICOLON);
        EXPECT_EQ(h.reporter->getWarningCount(), level == 3 ? 1 : 0);
        if (level == 3) {
            ASSERT_EQ(h.reporter->reports.size(), 1u);
            EXPECT_EQ(h.reporter->reports[0].from, Place(1, 5));
            EXPECT_EQ(h.reporter->reports[0].to, Place(2, 2));
        } else {
            EXPECT_TRUE(h.reporter->reports.empty());
        }
        // Giving the keyword back must not depend on whether the warning was shown.
        EXPECT_EQ(h.parser->readToken().getType(), TT_ENDIF);
    }
}

TEST(ParserCore, ExpectSemicolonOtherTokens)
{
    struct Case
    {
        std::string text; // the statement's last part is its first token
        // Text for the exception when the semicolon is missing. Empty selects the usual wording
        // that names the token found.
        std::string message;
        std::string reason; // empty: the semicolon is returned
    };
    // The message "custom" goes unused, since the semicolon is there. The last case shows that a
    // given message replaces the whole text, including the part about the token found.
    const Case cases[] = {
        {"1;", "", ""},
        {"1 ;", "custom", ""},
        {"1 Until", "", "I was expecting a semicolon but I've found \"Until\""},
        {"1 x", "", "I was expecting a semicolon but I've found \"x\""},
        {"1", "", "I was expecting a semicolon but I've found \"<end of file>\""},
        {"1 )", "Missing semicolon after the statement", "Missing semicolon after the statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Token one = h.parser->readToken();
        if (c.reason.empty()) {
            const Token semicolon = h.parser->expectSemicolon(one.getEnd(), c.message);
            EXPECT_EQ(semicolon.getType(), TT_SEMICOLON);
            EXPECT_EQ(semicolon.getLexeme(), ";");
            // A written semicolon is consumed, unlike a block keyword, which stays for the next
            // read.
            EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
        } else {
            try {
                h.parser->expectSemicolon(one.getEnd(), c.message);
                ADD_FAILURE() << "no exception";
            } catch (const UnexpectedTokenException& e) {
                EXPECT_EQ(e.reason, c.reason);
                EXPECT_TRUE(e.needsRecovery);
                // The range covers the token in the way, not the end of the statement that was
                // passed in. That position is used for implied semicolons.
                EXPECT_TRUE(e.from == e.token.getBegin() && e.to == e.token.getEnd());
                const Token again = h.parser->readToken();
                EXPECT_EQ(again.getType(), e.token.getType());
            }
        }
        // No warning either: a missing semicolon that cannot be implied is left entirely to the
        // exception.
        EXPECT_TRUE(h.reporter->reports.empty());
    }
}

TEST(ParserCore, NextTokenOrImpliedSemicolonReturnsOtherTokensAsRead)
{
    for (const std::string& text : std::vector<std::string>{"1 ;", "1 x", "1 Until", "1 )", "1"}) {
        SCOPED_TRACE(text);
        Harness h(text);
        const Token one = h.parser->readToken();
        const Token next = h.parser->nextTokenOrImpliedSemicolon(one.getEnd());
        // An implied semicolon would begin at the end of the previous token, so a different place
        // shows that the real token came back, as for the ";" at column 2 of "1 ;".
        EXPECT_NE(next.getBegin(), one.getEnd());
        // Not given back: the input has ended after it.
        EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
        EXPECT_TRUE(h.reporter->reports.empty());
    }
}

TEST(ParserCore, ImpliedSemicolonAtEndOfInputPositionUsesTheKeyword)
{
    Harness h("  EndFor");
    // With no statement end to attach to, the semicolon takes the beginning of the keyword, here
    // 1:2, instead of a place outside the text.
    const Token semicolon = h.parser->expectSemicolon(endOfFilePosition());
    EXPECT_EQ(semicolon.getType(), TT_SEMICOLON);
    EXPECT_EQ(placeOf(semicolon.getBegin()), Place(1, 2));
    EXPECT_EQ(h.parser->readToken().getType(), TT_ENDFOR);
}

// ---------------------------------------------------------------------------------------------
// Errors and warnings

TEST(ParserCore, ReportErrorWithoutThrowErrorsCountsAndGoesOn)
{
    Harness h("abc def");
    const Token abc = h.parser->readToken();
    const Token def = h.parser->readToken();
    h.parser->reportError("First", abc.getBegin(), abc.getEnd());
    // Starts where the first error did, so it counts as a follow-up of the same mistake and is
    // dropped although its range is longer. The third call starts elsewhere and gets through,
    // which leaves two.
    h.parser->reportError("Same start", abc.getBegin(), def.getEnd());
    h.parser->reportError("Second", def.getBegin(), def.getEnd());
    ASSERT_EQ(h.reporter->reports.size(), 2u);
    EXPECT_TRUE(h.reporter->reports[0].isError);
    EXPECT_EQ(h.reporter->reports[0].message, "First");
    EXPECT_EQ(h.reporter->reports[0].from, Place(1, 0));
    EXPECT_EQ(h.reporter->reports[0].to, Place(1, 2));
    EXPECT_EQ(h.reporter->reports[1].message, "Second");
    // The dropped error is not counted either, so follow-ups do not bring the parser closer to the
    // limit on errors.
    EXPECT_EQ(h.reporter->getErrorCount(), 2);
}

TEST(ParserCore, ReportErrorWithThrowErrorsThrows)
{
    Options options;
    options.throwErrors = true;
    Harness h("abc", options);
    const Token abc = h.parser->readToken();
    // The second round repeats the same error at the same start. When errors are thrown, it must
    // not be swallowed as a follow-up, or the statement would go on as if it were correct.
    for (int i = 0; i < 2; ++i) {
        try {
            h.parser->reportError("Bad", abc.getBegin(), abc.getEnd());
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionWithSourcePosition& e) {
            // Compares the exact type, because the handler would also accept a derived class.
            EXPECT_EQ(typeid(e), typeid(ExceptionWithSourcePosition));
            EXPECT_EQ(e.reason, "Bad");
            // In contrast to the exceptions of expect: the rule was able to go on, so there is no
            // broken input to skip.
            EXPECT_FALSE(e.needsRecovery);
            EXPECT_EQ(placeOf(e.from), Place(1, 0));
            EXPECT_EQ(placeOf(e.to), Place(1, 2));
        }
    }
    // A thrown error is neither counted nor recorded here. That is left to the code that catches
    // it.
    EXPECT_EQ(h.reporter->getErrorCount(), 0);
    EXPECT_TRUE(h.reporter->reports.empty());
}

TEST(ParserCore, ErrorRepeatedWhereNoneIsCountedIsNotLost)
{
    // The console reports a caught error through the lexer, then clears the counts for the
    // next statement; an error there at the same start must still end that statement.
    for (const bool throwErrors : {true, false}) {
        SCOPED_TRACE(throwErrors);
        Options options;
        options.throwErrors = throwErrors;
        Harness h("abc", options);
        const Token abc = h.parser->readToken();
        // Reported through the lexer, so its start is remembered as that of the last error while
        // the parser has thrown nothing.
        h.lexer->reportError("Earlier", abc.getBegin(), abc.getEnd(), false);
        // Now the start is still known but the count is zero. This combination is the one the test
        // is about.
        h.reporter->resetCounts();
        // Throws even with throwErrors off. Dropping the error as a follow-up would leave a
        // statement with an error and a count of zero, which would look correct to a caller that
        // checks the count.
        EXPECT_THROW(h.parser->reportError("Again", abc.getBegin(), abc.getEnd()),
                     ExceptionWithSourcePosition);
    }
}

TEST(ParserCore, TooManyErrorsStopTheInput)
{
    // Twenty tokens at different columns, so none of the errors is dropped for having the same
    // start. The number just has to exceed the limit.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "x ";
    Harness h(text);
    int reported = 0;
    try {
        for (int i = 0; i < 20; ++i) {
            const Token x = h.parser->readToken();
            h.parser->reportError("Error", x.getBegin(), x.getEnd());
            // Counts the calls that returned. The call that throws does not get here.
            ++reported;
        }
        ADD_FAILURE() << "no exception";
    } catch (const TooManyErrorsException& e) {
        EXPECT_STREQ(e.what(), "Too many errors, bailing out");
    }
    // The fifteenth error is the one that stops the input: fourteen calls return before it.
    EXPECT_EQ(reported, 14);
}

TEST(ParserCore, ReportWarningFiltersByLevel)
{
    for (const std::int32_t reporterLevel : {0, 1, 2, 3}) {
        for (const std::int32_t level : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(reporterLevel) + " " + std::to_string(level));
            Options options;
            options.warningLevel = reporterLevel;
            Harness h("abc", options);
            const Token abc = h.parser->readToken();
            h.parser->reportWarning("Careful", abc.getBegin(), abc.getEnd(), level);
            // A warning is shown when its level does not exceed that of the reporter. With a
            // reporter at 2, levels 1 and 2 appear and 3 does not; at 0 none of the three does.
            const bool shown = level <= reporterLevel;
            // A filtered warning is not counted, so the total matches what the user saw.
            EXPECT_EQ(h.reporter->getWarningCount(), shown ? 1 : 0);
            ASSERT_EQ(h.reporter->reports.size(), shown ? 1u : 0u);
            if (shown) {
                EXPECT_FALSE(h.reporter->reports[0].isError);
                EXPECT_EQ(h.reporter->reports[0].message, "Careful");
                EXPECT_EQ(h.reporter->reports[0].to, Place(1, 2));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Blocks and scopes

TEST(ParserCore, OpenBlocksBuildThePromptPath)
{
    Harness h("");
    Parser& p = *h.parser;
    // A default status, so that the prompt depends on the open blocks alone.
    const LexerStatus lexerStatus;
    // The flag says whether the block is a loop. It has to be repeated when the block is closed,
    // since closeBlock takes it from its caller.
    p.openBlock("Define", false);
    p.openBlock("For", true);
    EXPECT_EQ(InteractiveLineProvider::preparePrompt(lexerStatus, p.getStatus()),
              "\nDefine>> For" + promptSuffix + " ");
    p.openBlock("If", false);
    // Each entry repeats the path of the block around it. The prompt then needs no joining, and
    // closing a block just removes the last entry.
    EXPECT_EQ(p.getStatus().openBlocks,
              (std::vector<std::string>{"Define", "Define>> For", "Define>> For>> If"}));
    p.closeBlock(false);
    EXPECT_EQ(p.getStatus().openBlocks, (std::vector<std::string>{"Define", "Define>> For"}));
    // Closing the If leaves the loop count alone. With the wrong flag here, a Break inside the For
    // would be taken for one outside any loop.
    EXPECT_EQ(p.getScopeData().loopDepth, 1);
    p.closeBlock(true);
    EXPECT_EQ(p.getScopeData().loopDepth, 0);
    p.closeBlock(false);
    EXPECT_TRUE(p.getStatus().openBlocks.empty());
}

TEST(ParserCore, LoopBlocksKeepLabels)
{
    Harness h("");
    Parser& p = *h.parser;
    p.openBlock("While", true, "Outer");
    p.openBlock("If", false);
    p.openBlock("For", true);
    EXPECT_EQ(p.getScopeData().loopDepth, 2);
    // The unlabelled For adds an empty label and the If adds nothing, so there are as many labels
    // as open loops and each closed loop can remove the last one.
    EXPECT_EQ(p.getScopeData().loopLabels, (std::vector<std::string>{"Outer", ""}));
    p.closeBlock(true);
    p.closeBlock(false);
    EXPECT_EQ(p.getScopeData().loopLabels, (std::vector<std::string>{"Outer"}));
    p.closeBlock(true);
    EXPECT_EQ(p.getScopeData().loopDepth, 0);
    EXPECT_TRUE(p.getScopeData().loopLabels.empty());
}

TEST(ParserCore, GuardsCloseOnException)
{
    Harness h("");
    Parser& p = *h.parser;
    try {
        // The order of these three matters, because C++ destroys them in reverse: the loop is
        // closed in the scope where it was opened, then that scope is dropped, then the outer
        // block. If the scope went first, closing the loop would change the counts of the scope
        // below.
        const BlockGuard define(p, "Define", false);
        const ScopeDataGuard scope(p, ScopeData::ST_DEFINE);
        const BlockGuard loop(p, "Repeat", true, "L");
        EXPECT_EQ(p.getScopeDepth(), 2u);
        // The loop counts in the new scope, while the block path runs across scopes and still
        // begins with Define.
        EXPECT_EQ(p.getScopeData().loopDepth, 1);
        EXPECT_EQ(p.getStatus().openBlocks.back(), "Define>> Repeat");
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    // Each value is back to that of a new parser, although no rule closed anything itself.
    EXPECT_EQ(p.getScopeDepth(), 1u);
    EXPECT_EQ(p.getScopeData().loopDepth, 0);
    EXPECT_TRUE(p.getScopeData().loopLabels.empty());
    EXPECT_TRUE(p.getStatus().openBlocks.empty());
}

TEST(ParserCore, NestingStopsAtTheLimitAndUnwinds)
{
    Harness h("x");
    Parser& p = *h.parser;
    const Token token = p.readToken();
    {
        // Held by pointer so that as many guards as the limit allows can be alive together,
        // without recursion.
        std::vector<std::unique_ptr<NestingGuard>> levels;
        for (std::int32_t i = 0; i < Parser::maxNestingDepth; ++i)
            levels.push_back(std::make_unique<NestingGuard>(p, token));
        EXPECT_EQ(p.getNestingDepth(), Parser::maxNestingDepth);
        try {
            // One level more than allowed. The guard throws from its constructor, so a rule that
            // creates it first does nothing at the excess level.
            const NestingGuard tooDeep(p, token);
            FAIL() << "nesting past the limit was accepted";
        } catch (const UnexpectedTokenException& e) {
            EXPECT_EQ(e.reason, "Too many nested expressions or statements");
            // The statement can be skipped and parsing can go on. The token passed in tells where
            // to begin.
            EXPECT_TRUE(e.needsRecovery);
            EXPECT_EQ(e.token.getLexeme(), "x");
        }
        // The destructor of an object whose constructor threw does not run. The refused level must
        // therefore not stay counted, or the depth would be one too high from then on.
        EXPECT_EQ(p.getNestingDepth(), Parser::maxNestingDepth);
    }
    // Destroying the vector has released every level, so the next statement has the full depth
    // available.
    EXPECT_EQ(p.getNestingDepth(), 0);
}

TEST(ParserCore, RegisterAssignedNameOnlyInFnProcBodies)
{
    // Assigned names are collected where they can become locals, that is in Define and Lambda
    // bodies. At top level and in packages the call does nothing.
    const std::pair<ScopeData::ScopeType, bool> cases[] = {{ScopeData::ST_TOPLEVEL, false},
                                                           {ScopeData::ST_PACKAGE, false},
                                                           {ScopeData::ST_DEFINE, true},
                                                           {ScopeData::ST_LAMBDA, true}};
    for (const auto& [type, registers] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        Harness h("");
        Parser& p = *h.parser;
        // The top-level scope is already there. Pushing a second one would test a state that the
        // parser itself starts without.
        if (type != ScopeData::ST_TOPLEVEL)
            p.pushScopeData(type);
        p.registerAssignedName("X");
        // The same name twice must give one entry, as a variable assigned in several places is
        // still one local.
        p.registerAssignedName("X");
        EXPECT_EQ(p.getScopeData().assignedNames.size(), registers ? 1u : 0u);
        if (type != ScopeData::ST_TOPLEVEL) {
            p.popScopeData();
            // The names go away with their scope and are not handed to the scope around it.
            EXPECT_TRUE(p.getScopeData().assignedNames.empty());
        }
    }
}

TEST(ParserCore, DuplicateLoopLabelIsReportedInTheInnermostScopeOnly)
{
    Harness h("L M L");
    Parser& p = *h.parser;
    const Token l1 = p.readToken();
    const Token m = p.readToken();
    const Token l2 = p.readToken();
    // Checked before the loop is opened. Afterwards the label would be found as its own duplicate.
    p.checkDuplicateLoopLabel(l1);
    p.openBlock("While", true, l1.getLexeme());
    p.checkDuplicateLoopLabel(m);
    EXPECT_TRUE(h.reporter->reports.empty());
    {
        // A fn-proc body does not see the loops around it.
        const ScopeDataGuard scope(p, ScopeData::ST_LAMBDA);
        p.checkDuplicateLoopLabel(l2);
        EXPECT_TRUE(h.reporter->reports.empty());
    }
    // Back in the scope of the While the same token is a duplicate, so the silence inside the
    // Lambda came from the scope and not from the token.
    p.checkDuplicateLoopLabel(l2);
    ASSERT_EQ(h.reporter->reports.size(), 1u);
    EXPECT_EQ(h.reporter->reports[0].message, "Duplicate loop label \"L\"");
    // Column 4 is the second L, the label that has to be changed. The first one is not mentioned.
    EXPECT_EQ(h.reporter->reports[0].from, Place(1, 4));
    EXPECT_EQ(h.reporter->reports[0].to, Place(1, 4));
    p.closeBlock(true);
}

TEST(ParserCore, ResolvePackageName)
{
    // Three package tokens at columns 0, 2 and 10. The two lone dollars are separate so that each
    // is resolved under a different current package.
    Harness h("$ $abc/de $");
    Parser& p = *h.parser;
    const Token dollar = p.readToken();
    const Token named = p.readToken();
    const Token dollarAgain = p.readToken();
    // A full name is returned as written whether a package is open or not. Just the lone "$"
    // depends on the current package.
    EXPECT_EQ(p.resolvePackageName(named), "$abc/de");
    p.setCurrentPackageName("$p");
    EXPECT_EQ(p.resolvePackageName(dollar), "$p");
    EXPECT_EQ(p.resolvePackageName(named), "$abc/de");
    EXPECT_TRUE(h.reporter->reports.empty());
    p.setCurrentPackageName("");
    // An error without an exception: the name comes back unresolved as "$", so the rule can finish
    // its statement.
    EXPECT_EQ(p.resolvePackageName(dollarAgain), "$");
    ASSERT_EQ(h.reporter->reports.size(), 1u);
    EXPECT_EQ(h.reporter->reports[0].message,
              "Cannot use the special package-identifier \"$\" outside a package");
    EXPECT_EQ(h.reporter->reports[0].from, Place(1, 10));
    EXPECT_EQ(h.reporter->reports[0].to, Place(1, 10));
}

// ---------------------------------------------------------------------------------------------
// Shared rule parts

TEST(ParserCore, TwoUnaryOperators)
{
    const std::string minusMinus =
        "Using two unary minus operators in a row is not allowed because it looks suspiciously "
        "like as a mistyped single-line comment; please parenthesize the inner expression or "
        "remove the blank(s) to make your intentions clear";
    const std::string twoUnary =
        "Using two unary operators in a row is not allowed; please check your expression and "
        "parenthesize its inner sub-expression if this is really what you want";
    struct Case
    {
        std::string text;
        std::string message; // empty: no error
        // Place of the second operator, which ends the reported range. It is unused when no error
        // is expected.
        Place to;
    };
    // Two minus signs have a message of their own; each other pair of signs gets the general one.
    // Blanks between them do not matter, they just move the end: to column 2 in "- -a" and to 3 in
    // "-  -a". Not after a sign is accepted, and so is a sign at the end of the input, which is
    // left for the operand rule to reject.
    const Case cases[] = {
        {"- -a", minusMinus, {1, 2}},
        {"-  -a", minusMinus, {1, 3}},
        {"+ -a", twoUnary, {1, 2}},
        {"- +a", twoUnary, {1, 2}},
        {"+ +a", twoUnary, {1, 2}},
        {"-a", "", {}},
        {"+a", "", {}},
        {"-Not a", "", {}},
        {"-", "", {}},
    };
    for (const bool throwErrors : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + (throwErrors ? " throwing" : ""));
            Options options;
            options.throwErrors = throwErrors;
            Harness h(c.text, options);
            // The function expects the first operator to be consumed already and looks at the
            // token after it.
            const Token op = h.parser->readToken();
            // An exception is due when an error is expected and errors are thrown. The other
            // combinations have to return normally.
            if (c.message.empty() || !throwErrors) {
                h.parser->checkTwoUnaryOperators(op);
                if (c.message.empty()) {
                    EXPECT_TRUE(h.reporter->reports.empty());
                } else {
                    ASSERT_EQ(h.reporter->reports.size(), 1u);
                    EXPECT_EQ(h.reporter->reports[0].message, c.message);
                    EXPECT_EQ(h.reporter->reports[0].from, Place(1, 0));
                    EXPECT_EQ(h.reporter->reports[0].to, c.to);
                }
            } else {
                try {
                    h.parser->checkTwoUnaryOperators(op);
                    ADD_FAILURE() << "no exception";
                } catch (const ExceptionWithSourcePosition& e) {
                    EXPECT_EQ(e.reason, c.message);
                    // Two operators in a row are understood well enough to go on, so nothing has
                    // to be skipped.
                    EXPECT_FALSE(e.needsRecovery);
                    EXPECT_EQ(placeOf(e.to), c.to);
                }
            }
            // The peeked token is read again.
            const Token next = h.parser->readToken();
            // The second operator must be given back even when the function throws, so this is
            // checked after both branches.
            EXPECT_NE(next.getBegin(), op.getBegin());
            // After the lone "-" the next token really is the end of input, so that case is left
            // out.
            if (c.text.size() > 1) {
                EXPECT_NE(next.getType(), TT_EOF);
            }
        }
    }
}

TEST(ParserCore, ParseIdentifierList)
{
    Harness h("a, bc ,d; e");
    // Set by the call to the end of the last identifier. Starting from the end-of-file position
    // shows whether it was written at all.
    SourcePosition end = endOfFilePosition();
    const auto identifiers = h.parser->parseIdentifierList(end);
    ASSERT_EQ(identifiers.size(), 3u);
    EXPECT_EQ(identifiers[0]->identifier, "a");
    EXPECT_EQ(identifiers[1]->identifier, "bc");
    EXPECT_EQ(identifiers[2]->identifier, "d");
    // Column 7 is "d". The semicolon at column 8 ended the list but is not part of it.
    EXPECT_EQ(placeOf(end), Place(1, 7));
    // To know that the list has ended, the parser must read one token too many, and it gives that
    // token back.
    EXPECT_EQ(h.parser->readToken().getType(), TT_SEMICOLON);
    SourcePosition single = endOfFilePosition();
    // A single name is a complete list; no comma is needed.
    EXPECT_EQ(h.parser->parseIdentifierList(single).size(), 1u);
    EXPECT_EQ(placeOf(single), Place(1, 10));
}

TEST(ParserCore, ParseIdentifierListNeedsIdentifiers)
{
    struct Case
    {
        std::string text;
        std::string reason;
    };
    // At least one name is required, and after a comma another one, so a trailing comma is an
    // error. Keywords are not identifiers and are quoted in the message as written.
    const Case cases[] = {
        {"", "I was expecting an identifier but I've found \"<end of file>\""},
        {"a, ;", "I was expecting an identifier but I've found \";\""},
        {"a, If", "I was expecting an identifier but I've found \"If\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        SourcePosition end = endOfFilePosition();
        try {
            h.parser->parseIdentifierList(end);
            ADD_FAILURE() << "no exception";
        } catch (const UnexpectedTokenException& e) {
            EXPECT_EQ(e.reason, c.reason);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// String literals

TEST(ParserCore, UnescapeStringLiteral)
{
    struct Case
    {
        std::string source; // one string literal as the lexer reads it
        std::string value;
    };
    // Hexadecimal digits may have either case: 4a and 4A both give "J". The NUL from \x00 would
    // end a C string, so that value is built with its length of 5. An escaped backslash followed
    // by "n" stays two characters and does not become a line break. Triple quotes are removed as a
    // whole, and a line break inside them is kept.
    const Case cases[] = {
        {R"("a\x41\t")", "aA\t"},
        {R"("")", ""},
        {R"('')", ""},
        {R"('single')", "single"},
        {R"("plain text")", "plain text"},
        {R"("\"")", "\""},
        {R"("\'")", "'"},
        {R"('\'')", "'"},
        {R"("\\")", "\\"},
        {R"("\a\n\r\t")", "\a\n\r\t"},
        {R"("\x4a\x4A\x7e\x00z")", std::string("JJ~\0z", 5)},
        {R"("\xff\xC3")", "\xff\xc3"},
        {R"("\\n")", "\\n"},
        {R"("""multi""")", "multi"},
        {"\"\"\"two\nlines\"\"\"", "two\nlines"},
        {R"("""with \" quote""")", "with \" quote"},
        {R"("""""")", ""},
        {R"("""\x41""")", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Harness h(c.source);
        const Token literal = h.parser->readToken();
        ASSERT_EQ(literal.getType(), TT_STRING_LITERAL);
        // Makes sure that the lexer took the source as one literal. Six quotes in a row, for
        // example, must not be read as three empty strings.
        EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
        // The leading character shows that the function appends to its output and does not clear
        // it.
        std::string out = "<";
        Parser::unescapeStringLiteral(literal, out);
        EXPECT_EQ(out, "<" + c.value);
        EXPECT_EQ(h.reporter->getErrorCount(), 0);
    }
}

TEST(ParserCore, UnescapeJoinsAdjacentLiterals)
{
    Harness h(R"("ab" 'c' """d""")");
    std::string out;
    // Each call adds to the same string, so neighbouring literals join without blanks whatever
    // their kind of quotes.
    for (int i = 0; i < 3; ++i)
        Parser::unescapeStringLiteral(h.parser->readToken(), out);
    EXPECT_EQ(out, "abcd");
}

TEST(ParserCore, UnescapeDropsEscapesTheLexerRejected)
{
    // The lexer reports these and goes on; their pairs yield nothing.
    struct Case
    {
        std::string source;
        std::string value;
    };
    // Both characters of a rejected pair disappear: "a\qb" gives "ab", not "aqb". A backslash
    // before a line break in a triple-quoted string counts as such a pair, so the break goes too.
    const Case cases[] = {
        {R"("a\qb")", "ab"},
        {R"("\z")", ""},
        {"\"\"\"a\\\nb\"\"\"", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Harness h(c.source);
        const Token literal = h.parser->readToken();
        ASSERT_EQ(literal.getType(), TT_STRING_LITERAL);
        // The one error comes from the lexer. Unescaping is static and has no reporter, so it has
        // to cope with these pairs silently.
        EXPECT_EQ(h.reporter->getErrorCount(), 1);
        std::string out;
        Parser::unescapeStringLiteral(literal, out);
        EXPECT_EQ(out, c.value);
    }
    // A "\x" without two hexadecimal digits, which the lexer never accepts, yields nothing
    // for its pair either.
    for (const std::string& text : std::vector<std::string>{R"("\xg1")", R"("\x4")", R"("\x")"}) {
        SCOPED_TRACE(text);
        // The token is put together by hand on a line of its own, because such a literal does not
        // come out of the lexer.
        const boost::intrusive_ptr<Line> line(new Line(1, text + "\n", nullptr));
        // Both positions are inclusive, so the token runs from the opening quote at 0 to the
        // closing quote at size minus 1.
        const Token literal(TT_STRING_LITERAL, SourcePosition(line, 0),
                            SourcePosition(line, static_cast<std::int32_t>(text.size()) - 1));
        std::string out;
        Parser::unescapeStringLiteral(literal, out);
        // Skips the quote, the backslash and the "x", and leaves out the closing quote. "\xg1" has
        // 6 characters, so 2 remain from index 3, "g1": the characters after the pair are kept as
        // ordinary text. For "\x" with 4 characters nothing remains.
        EXPECT_EQ(out, text.substr(3, text.size() - 4));
    }
}

} // namespace
} // namespace Zarta::ParserNS
