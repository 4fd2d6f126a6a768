// Tests of statement dispatch, the top level, statement sequences and the simple statements.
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

// Where a case is parsed.
enum class Context
{
    TopLevel, // parseTopLevelStatement until the end of the input
    Body,     // parseStatements from the text's first token, at the top level
    FnProc,   // as Body, inside a Define scope
    Loop      // as Body, inside an unlabelled For loop over I
};

// Rows are filled in by position, so the order of the fields is part of every table below. A row
// that stops after its reports is parsed at the top level with errors not thrown. In the expected
// ranges lines count from 1 and columns from 0, and the end is inclusive: "X := 1;" is 1:0-1:6.
struct Case
{
    const char* text;
    // TopLevel: per statement its text and range, "nothing", or "throw: " and the reason;
    // the other contexts: the sequence, then "next: " and the token left for the caller.
    std::vector<std::string> results;
    // The errors (E) and warnings (W) that reached the reporter, in order. An exception caught by
    // parseCase belongs in results instead, though the skipping it leads to is warned about here.
    std::vector<std::string> reports;
    Context context = Context::TopLevel;
    // Handed to the harness options. When true, an error that would otherwise be reported and
    // parsed past is thrown and ends the statement.
    bool throwErrors = false;
};

// Parses the case in its context and turns the outcome into text. It leaves the parser as the
// parsing left it, including the scope or block opened here, because runCases inspects that state
// afterwards.
std::vector<std::string> parseCase(Harness& h, const Case& c)
{
    std::vector<std::string> results;
    Parser& parser = *h.parser;
    if (c.context == Context::TopLevel) {
        for (;;) {
            // One token is read to detect the end of the input, then pushed back so that the
            // statement still begins with it.
            const Token first = parser.readToken();
            if (first.getType() == TT_EOF)
                return results;
            parser.ungetToken(first);
            try {
                const boost::intrusive_ptr<AST::Statement> s = parser.parseTopLevelStatement();
                // A null statement is a legal result: removed statements such as "Unset X;" are
                // parsed and reported but give no node, so the pointer is tested before it is
                // dereferenced.
                results.push_back(s ? describeWithRange(*s) : "nothing");
            } catch (const ExceptionWithSourcePosition& e) {
                results.push_back("throw: " + e.reason + " @" + placeText(e.from) + "-" +
                                  placeText(e.to));
                // Without recovery the next round starts at the first unread token. "Return 5;"
                // shows it: the error covers 1:0-1:7, and the semicolon left at 1:8 is then parsed
                // as an empty statement.
                if (e.needsRecovery)
                    parser.recoverFromError(e.from);
            }
        }
    }
    // The scope is not popped here, so runCases expects a depth of 2 for this context.
    if (c.context == Context::FnProc)
        parser.pushScopeData(ScopeData::ST_DEFINE);
    if (c.context == Context::Loop) {
        // Stands in for the head of a loop whose body is the text. The block stays open after the
        // parse, which is why runCases expects one open block for this context.
        parser.openBlock("For", true);
        parser.getScopeData().iterationVars.push_back("I");
    }
    // The first token, such as Then or Do, only marks where the body begins and is not part of it.
    // In "Then X := 1 EndIf" the sequence starts at 1:5. An empty body takes the end of this token
    // as its range, so "Repeat Until" gives 1:5-1:5.
    const Token start = parser.readToken();
    try {
        results.push_back(describeWithRange(*parser.parseStatements(start)));
        // parseStatements leaves the token that ended the sequence unread. Reading it here proves
        // that the caller would still find its own closing keyword.
        results.push_back("next: " + parser.readToken().getLexeme());
    } catch (const ExceptionWithSourcePosition& e) {
        // Only errors that parseStatements lets through arrive here, since it recovers from others
        // itself. In "Repeat Skip Until" the missing semicolon is therefore among the reports, and
        // only the end of the input is a result.
        results.push_back("throw: " + e.reason + " @" + placeText(e.from) + "-" + placeText(e.to));
    }
    return results;
}

// Each case gets its own harness, so no scope, block or report carries over to the next. The trace
// adds the case's text to a failure, which would otherwise point only at the shared checks below.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Options options;
        options.throwErrors = c.throwErrors;
        Harness h(c.text, options);
        EXPECT_EQ(parseCase(h, c), c.results);
        // Must follow parseCase, which is what fills the reporter.
        EXPECT_EQ(reportsOf(*h.reporter), c.reports);
        // Every rule closes what it opened and pops what it pushed.
        const std::size_t blocks = c.context == Context::Loop ? 1u : 0u;
        EXPECT_EQ(h.parser->getStatus().openBlocks.size(), blocks);
        // The top-level scope counts as 1, so a higher number than expected means a rule pushed a
        // scope and did not pop it, perhaps while an exception was passing through.
        EXPECT_EQ(h.parser->getScopeDepth(), c.context == Context::FnProc ? 2u : 1u);
        EXPECT_FALSE(h.parser->getStatus().insideStatement);
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch and the top level

TEST(ParserStatements, ExpressionStatementsAndAssignments)
{
    // A bad left-hand side is only reported, and the assignment is kept. A wrong token after the
    // right-hand side is thrown, and recovery drops the text up to the next semicolon: in "X := 1
    // Do Y;" that is the one at 1:11, so Y is lost, while in "R ::= QQ[x] Do; Y;" it is the one at
    // 1:14, so Y survives.
    runCases({
        {";", {"; @1:0-1:0"}, {}},
        {"X := 1; F(2); L: X;", {"X := 1; @1:0-1:6", "F(2); @1:8-1:12", "L:X; @1:14-1:18"}, {}},
        {"R ::= QQ[x];", {"R ::= QQ[x]; @1:0-1:11"}, {}},
        {"1 := 2;", {"1 := 2; @1:0-1:6"}, {"E Invalid left-value for assignment @1:0-1:0"}},
        {"1 ::= QQ[x];",
         {"1 ::= QQ[x]; @1:0-1:11"},
         {"E Invalid left-value for ring-assignment @1:0-1:0"}},
        // The token after the expression is consumed, so recovery starts after it.
        {"X ) ;",
         {"throw: Expecting a semicolon, to end the statement, or an assignment operator "
          "@1:2-1:2"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:2-1:4"}},
        {"X := 1 Do Y;",
         {"throw: Expecting a semicolon after an assignment @1:7-1:8"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:7-1:11"}},
        {"R ::= QQ[x] Do; Y;",
         {"throw: Expecting a semicolon after a ring assignment @1:12-1:13", "Y; @1:16-1:17"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:12-1:14"}},
        {"?help me", {"?help me\n@1:0-1:7"}, {}},
    });
}

TEST(ParserStatements, BodiesEndAtBlockKeywordsWithImpliedSemicolons)
{
    // The warning about an implied semicolon runs from the last character of the statement to the
    // first of the keyword: in "Then X := 1 EndIf" from the 1 at column 10 to column 12. The
    // statement's own range still ends at 1:10. In the Until case, recovery skips the keyword as
    // well, so the sequence runs on to the end of the input, whose position prints as 0:0.
    runCases({
        {"Then X := 1 EndIf",
         {"X := 1;  @1:5-1:10", "next: EndIf"},
         {"W A semicolon should be inserted here @1:10-1:12"},
         Context::Body},
        {"Block X := 1; Y := 2 EndBlock",
         {"X := 1;  Y := 2;  @1:6-1:19", "next: EndBlock"},
         {"W A semicolon should be inserted here @1:19-1:21"},
         Context::Body},
        // Until ends a body but implies no semicolon.
        {"Repeat Skip Until",
         {"throw: Found End-of-File while looking for the start of an expression @0:0-0:0"},
         {"E I was expecting a semicolon but I've found \"Until\" @1:12-1:16",
          "W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:12-1:16"},
         Context::Body},
        {"Repeat Until", {"@1:5-1:5", "next: Until"}, {}, Context::Body},
        {"Then Print X EndIf",
         {"Print X;  @1:5-1:11", "next: EndIf"},
         {"W A semicolon should be inserted here @1:11-1:13"},
         Context::Body},
    });
}

TEST(ParserStatements, LoopLabels)
{
    // A label is not printed, and the range of a labelled For or Foreach starts at the keyword
    // (1:3), whereas that of Repeat starts at the label (1:0). A duplicate or unknown label is
    // reported at the name alone and the statement is kept. The lone semicolon printed after
    // EndWhile is an empty statement.
    runCases({
        {"L: Repeat S; Until C;", {"Repeat S;  Until C; @1:0-1:20"}, {}},
        {"L: For I := 1 To 2 Do EndFor", {"For I:=1 To 2 Do EndFor @1:3-1:27"}, {}},
        {"L: Foreach X In Y Do EndForeach", {"Foreach X In Y Do EndForeach @1:3-1:30"}, {}},
        {"L: For I := 1 To 2 Do L: While C Do EndWhile; EndFor",
         {"For I:=1 To 2 Do While C Do EndWhile  ;  EndFor @1:3-1:51"},
         {"E Duplicate loop label \"L\" @1:22-1:22"}},
        {"L: For I := 1 To 2 Do Break L; Break K; EndFor",
         {"For I:=1 To 2 Do Break;  Break;  EndFor @1:3-1:45"},
         {"E There is no outer loop labelled \"K\" @1:37-1:37"}},
    });
}

TEST(ParserStatements, MisplacedTopLevelConstructs)
{
    // In the first case all four constructs are parsed to their end, reported and dropped. What
    // remains is the semicolons after EndDefine (1:34) and EndPackage (1:57), which give the
    // sequence its range; those after Use and Alias belong to their statements. The last two cases
    // share one text: thrown, the error abandons the If, so "QQ[x];" and EndIf are parsed on their
    // own; reported, the If survives with an empty body.
    runCases({
        {"Do Use QQ[x]; Define F() EndDefine; Package $p EndPackage; Alias A := $p; EndIf",
         {";  ;  @1:34-1:57", "next: EndIf"},
         {"E Statement Use can only be used at top-level @1:3-1:5",
          "E Named fn-procs can be declared only at top-level or inside a package @1:14-1:19",
          "E Packages can be declared only at top-level @1:36-1:42",
          "W No export declarations found inside the package declaration; no members will be "
          "exported to top-level @1:36-1:45",
          "E Aliases can only be declared at top or package level @1:59-1:63"},
         Context::Body},
        // Below the top level these keywords start no statement.
        {"Define F() Source Name; EndDefine",
         {"Define F() TopLevel /* (inferred) */ F; EndDefine@1:0-1:32"},
         {"E Invalid start of expression @1:11-1:16",
          "W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:11-1:22"}},
        {"TopLevel X;",
         {"throw: Imports (TopLevel, ImportByRef and ImportByValue) must be placed at the "
          "beginning of function bodies @1:0-1:7"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:0-1:10"}},
        // Typed input: the report ends the statement; nothing is skipped.
        {"If C Then Use QQ[x]; EndIf",
         {"throw: Statement Use can only be used at top-level @1:10-1:12", "QQ[x]; @1:14-1:19",
          "throw: Invalid start of expression @1:21-1:25",
          "throw: Invalid start of expression @1:21-1:25"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:21-1:25"},
         Context::TopLevel,
         true},
        {"If C Then Use QQ[x]; EndIf",
         {"If C Then EndIf @1:0-1:25"},
         {"E Statement Use can only be used at top-level @1:10-1:12"}},
    });
}

TEST(ParserStatements, FnProcBodies)
{
    // Misplaced statements are reported but stay in the body, except Alias, which is dropped after
    // two errors, one at its keyword and one at its semicolon. In the Return case the third
    // statement is reported although it has an expression like the first, so agreeing with the
    // first Return is not enough once a different one has come between.
    runCases({
        {"Do F(1); X; EndDefine",
         {"F(1);  X;  @1:3-1:10", "next: EndDefine"},
         {"E Expression-statements inside fn-procs must invoke another fn-proc @1:9-1:10"},
         Context::FnProc},
        {"Do Return 1; Return; Return 2; EndDefine",
         {"Return 1;  Return ;  Return 2;  @1:3-1:29", "next: EndDefine"},
         {"E Inside a function definition all Return statements must be either with or without "
          "an expression @1:13-1:19",
          "E Inside a function definition all Return statements must be either with or without "
          "an expression @1:21-1:29"},
         Context::FnProc},
        {"Do Alias A := $p; EndDefine",
         {"@1:1-1:1", "next: EndDefine"},
         {"E Aliases can only be declared at top or package level @1:3-1:7",
          "E Aliases can be declared at top or package level only; inside fn-procs you can only "
          "use Alias blocks @1:16-1:16"},
         Context::FnProc},
        {"Do Return EndDefine",
         {"Return ;  @1:3-1:8", "next: EndDefine"},
         {"W A semicolon should be inserted here @1:8-1:10"},
         Context::FnProc},
    });
}

TEST(ParserStatements, AssignedNamesAndIterationVariables)
{
    runCases({
        {"Do I := 5; I; J := 1; EndFor",
         {"I := 5;  I;  J := 1;  @1:3-1:20", "next: EndFor"},
         {"E This variable cannot be assigned @1:3-1:3"},
         Context::Loop},
        {"For I := 1 To 3 Do I := 5; EndFor",
         {"For I:=1 To 3 Do I := 5;  EndFor @1:0-1:32"},
         {"E This variable cannot be assigned @1:19-1:19"}},
    });
    // An assignment in a fn-proc body makes the name a local; at the top level nothing is kept.
    Harness h("Do X := 1; Y ::= QQ[x]; Z; EndDefine");
    // The scope has to be pushed before parsing, because assigned names are collected in the data
    // of the current scope.
    h.parser->pushScopeData(ScopeData::ST_DEFINE);
    h.parser->parseStatements(h.parser->readToken());
    // Both := and ::= record their target. Z is only read, so it must not appear.
    EXPECT_EQ(h.parser->getScopeData().assignedNames, (std::set<std::string>{"X", "Y"}));
    Harness top("X := 1;");
    top.parser->parseTopLevelStatement();
    EXPECT_TRUE(top.parser->getScopeData().assignedNames.empty());
}

TEST(ParserStatements, Time)
{
    // The discouraged-use warning covers just the expression after Time, and a nested Time or Skip
    // does not cause it. When the inner statement yields nothing, as the removed Unset does, the
    // whole Time statement yields nothing too.
    runCases({
        {"Time X := F(2);", {"Time X := F(2); @1:0-1:14"}, {}},
        {"Time F(2);",
         {"Time F(2); @1:0-1:9"},
         {"W This use of Time statement is discouraged; please use an assignment to avoid this "
          "warning @1:5-1:9"}},
        {"Time Time Skip;", {"Time Time Skip; @1:0-1:14"}, {}},
        {"Time Unset X;", {"nothing"}, {"E The statement Unset has been removed @1:5-1:12"}},
    });
}

TEST(ParserStatements, InsideStatementFlag)
{
    // The flag is set once the first token is read and cleared on every way out.
    struct StatusProvider : TextLineProvider
    {
        using TextLineProvider::TextLineProvider;
        bool readNextLine(const LexerStatus& l, const ParserStatus& p, std::string& chars) override
        {
            // Recorded before the line is delivered, so the value is the parser's state at the
            // moment it asked for more input.
            seen.push_back(p.insideStatement);
            return TextLineProvider::readNextLine(l, p, chars);
        }
        // One entry per requested line, in order.
        std::vector<bool> seen;
    };
    std::ostringstream sink;
    // The line breaks are placed on purpose: the first statement needs a second line to finish,
    // and the second statement fails within the third line.
    const boost::intrusive_ptr<StatusProvider> provider(new StatusProvider("X :=\n1;\nY := )"));
    const boost::intrusive_ptr<RecordingErrorReporter> reporter(
        new RecordingErrorReporter(3, sink));
    const boost::intrusive_ptr<Lexer> lexer(new Lexer(reporter, provider, false, false));
    const boost::intrusive_ptr<Parser> parser(new Parser(lexer));
    parser->parseTopLevelStatement();
    EXPECT_FALSE(parser->getStatus().insideStatement);
    // The stray parenthesis ends this statement by an exception, so the next check covers the
    // clearing of the flag on the failing path.
    EXPECT_THROW(parser->parseTopLevelStatement(), UnexpectedTokenException);
    EXPECT_FALSE(parser->getStatus().insideStatement);
    // The first line is requested before any token of the statement is read, hence false. The
    // second is requested after "X :=", hence true. The third belongs to the next statement, whose
    // first token is still to come, hence false again.
    EXPECT_EQ(provider->seen, (std::vector<bool>{false, true, false}));
}

TEST(ParserStatements, TooDeepNestingIsAnError)
{
    // Each Time takes another statement as its operand, so the text nests a few levels deeper than
    // the limit allows. Deriving the count from maxNestingDepth keeps the test valid if the limit
    // changes.
    std::string text;
    for (int i = 0; i < Parser::maxNestingDepth + 5; ++i)
        text += "Time ";
    text += "Skip;";
    Harness h(text);
    try {
        h.parser->parseTopLevelStatement();
        // Without this line the test would pass the reason check by never reaching it.
        ADD_FAILURE() << "no error";
    } catch (const UnexpectedTokenException& e) {
        EXPECT_EQ(e.reason, "Too many nested expressions or statements");
    }
    // The count must be unwound through all the abandoned levels. A remainder would bring later,
    // shallower input to the limit too early.
    EXPECT_EQ(h.parser->getNestingDepth(), 0);
}

// ---------------------------------------------------------------------------------------------
// Simple statements

TEST(ParserStatements, Print)
{
    // The expressions and the On part are each optional, and On is accepted with no expression
    // before it. In "Print 1 2;" the second number is neither a comma, On nor a semicolon, so the
    // error is thrown at 1:8.
    runCases({
        {"Print; PrintLn;", {"Print ; @1:0-1:5", "PrintLn ; @1:7-1:14"}, {}},
        {"Print On S; Print 1, 2 On S;",
         {"Print  On S; @1:0-1:10", "Print 1, 2 On S; @1:12-1:27"},
         {}},
        {"Print 1 2;",
         {"throw: Expecting an \"On\" or a semicolon to end the Print(Ln) statement @1:8-1:8"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:8-1:9"}},
    });
}

TEST(ParserStatements, ReturnOutsideFunctions)
{
    // This error asks for no recovery, so nothing is skipped and no warning appears. "Return;"
    // consumes its semicolon and ends at 1:6, leaving nothing behind, unlike "Return 5;".
    runCases({
        {"Return 5;",
         {"throw: Return statements can be only used inside functions @1:0-1:7", "; @1:8-1:8"},
         {}},
        {"Return;", {"throw: Return statements can be only used inside functions @1:0-1:6"}, {}},
        // Thrown whatever the lexer does with errors.
        {"Return;",
         {"throw: Return statements can be only used inside functions @1:0-1:6"},
         {},
         Context::TopLevel,
         true},
        // At the end of the input the range ends at the keyword, not at the end-of-input token.
        {"Return", {"throw: Return statements can be only used inside functions @1:0-1:5"}, {}},
    });
}

TEST(ParserStatements, BreakAndContinue)
{
    // The label and the enclosing loop are checked separately, the label first, so "Continue L;"
    // outside a loop gives two errors. In the Loop context the open block has no label: "Break L"
    // fails on the label alone, and the plain Continue is accepted. The statement is kept in each
    // case, printed without its label.
    runCases({
        {"Break;",
         {"Break; @1:0-1:5"},
         {"E Break (and Continue) statements can be only used inside "
          "loops @1:0-1:5"}},
        {"Continue L;",
         {"Continue; @1:0-1:10"},
         {"E There is no outer loop labelled \"L\" @1:9-1:9",
          "E Break (and Continue) statements can be only used inside loops @1:0-1:10"}},
        {"Do Break L; Continue; EndFor",
         {"Break;  Continue;  @1:3-1:20", "next: EndFor"},
         {"E There is no outer loop labelled \"L\" @1:9-1:9"},
         Context::Loop},
        // A fn-proc body inside a loop is outside any loop.
        {"For I := 1 To 2 Do F := Lambda() Break; EndLambda; EndFor",
         {"For I:=1 To 2 Do F := Lambda () Break;  EndLambda;  EndFor @1:0-1:56"},
         {"E Break (and Continue) statements can be only used inside loops @1:33-1:38"}},
    });
}

TEST(ParserStatements, KeywordStatements)
{
    // Describe takes a package name alone, a package member or an ordinary expression. The last
    // case checks that the bare package name also accepts an implied semicolon before a block
    // keyword.
    runCases({
        {"Ciao; Quit; Skip;", {"Ciao; @1:0-1:4", "Quit; @1:6-1:10", "Skip; @1:12-1:16"}, {}},
        {"Protect X; Protect Y: \"why\"; Unprotect Z;",
         {"Protect X; @1:0-1:9", "Protect Y : \"why\"; @1:11-1:27", "Unprotect Z; @1:29-1:40"},
         {}},
        {"Source \"f\"; << \"g\"; Load \"h\";",
         {"Source \"f\"; @1:0-1:10", "<< \"g\"; @1:12-1:18", "Load\"h\"; @1:20-1:28"},
         {}},
        {"Describe $mypkg; Describe $mypkg.F; Describe X + 1;",
         {"Describe $mypkg; @1:0-1:15", "Describe $mypkg.F; @1:17-1:34",
          "Describe X+1; @1:36-1:50"},
         {}},
        {"Use QQ[x,y]; Use R ::= QQ[x,y];",
         {"Use QQ[x, y]; @1:0-1:11", "Use R ::= QQ[x, y]; @1:13-1:30"},
         {}},
        {"Do Describe $p EndIf",
         {"Describe $p;  @1:3-1:13", "next: EndIf"},
         {"W A semicolon should be inserted here @1:13-1:15"},
         Context::Body},
    });
}

TEST(ParserStatements, UsingAndAlias)
{
    // A plain End closes Using and Alias with a warning, but another block's keyword is thrown and
    // left unread, so "EndIf" fails again as a statement before it is skipped. A semicolon after
    // EndUsing is a separate empty statement. A duplicated alias loses its second binding, though
    // the range still covers it (1:0-1:22), while bindings to $TopLevel and $ are reported and
    // kept.
    runCases({
        {"Using R Do S; End",
         {"Using R Do S;  EndUsing @1:0-1:16"},
         {"W Interpreting End as EndUsing @1:14-1:16"}},
        {"Using R Do S; EndUsing;", {"Using R Do S;  EndUsing @1:0-1:21", "; @1:22-1:22"}, {}},
        {"Using R Do S; EndIf",
         {"throw: I was expecting \"EndUsing\" but I've found \"EndIf\" @1:14-1:18",
          "throw: Invalid start of expression @1:14-1:18"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:14-1:18"}},
        {"Alias A := $p, B := $q/r;", {"Alias A := $p, B := $q/r; @1:0-1:24"}, {}},
        {"Alias A := $p, A := $q;",
         {"Alias A := $p; @1:0-1:22"},
         {"E Duplicated alias @1:15-1:15"}},
        {"Alias T := $TopLevel;",
         {"Alias T := $TopLevel; @1:0-1:20"},
         {"E $TopLevel it's not a real package, use TopLevel declarations to import top-level "
          "names @1:11-1:19"}},
        {"Alias A := $;",
         {"Alias A := $; @1:0-1:12"},
         {"E Cannot use the special package-identifier \"$\" outside a package @1:11-1:11"}},
        {"Alias A := $p In S; EndAlias",
         {"nothing"},
         {"E The statement Alias...In...EndAlias, which has been declared obsolescent in 4.7.5, "
          "is no more supported @1:0-1:27"}},
        {"Alias A := $p In S; End",
         {"nothing"},
         {"W Interpreting End as EndAlias @1:20-1:22",
          "E The statement Alias...In...EndAlias, which has been declared obsolescent in 4.7.5, "
          "is no more supported @1:0-1:22"}},
        // No semicolon is implied here, and the keyword is consumed.
        {"Alias A := $p EndIf",
         {"throw: Binding lists must be followed by \"In\" or a semicolon @1:14-1:18"},
         {}},
    });
}

TEST(ParserStatements, RemovedStatements)
{
    // Removed statements are still parsed through their semicolon, so each gives one error over
    // its whole range and the next one starts cleanly. The operand is checked first: "Destroy;"
    // throws at the semicolon and never gets as far as the error about its removal.
    runCases({
        {"Set X := 3; Set Y; Unset X;",
         {"nothing", "nothing", "nothing"},
         {"E The statement Set has been removed @1:0-1:10",
          "E The statement Set has been removed @1:12-1:17",
          "E The statement Unset has been removed @1:19-1:26"}},
        {"Destroy X, Y; Delete X; Clear X;",
         {"nothing", "nothing", "nothing"},
         {"E The Destroy statement, which has been declared obsolescent in 4.7.5, is no more "
          "supported @1:0-1:12",
          "E The Delete statement, which has been declared obsolescent in 4.7.5, is no more "
          "supported @1:14-1:22",
          "E The Clear statement, which has been declared obsolescent in 4.7.5, is no more "
          "supported @1:24-1:31"}},
        {"Destroy;",
         {"throw: I was expecting an identifier but I've found \";\" @1:7-1:7"},
         {"W Skipping some input symbols while trying to continue the parsing after the error "
          "@1:7-1:7"}},
    });
}

} // namespace
} // namespace Zarta::ParserNS
