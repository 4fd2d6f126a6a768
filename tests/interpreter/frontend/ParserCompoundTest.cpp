// Tests of the grammar rules of compound statements: If, For, Foreach, While, Repeat, Block,
// Try and the rejected Catch, with their blocks, loop labels and protected variables.
#include "ParserTesting.h"
#include "frontend/AST.h"
#include "frontend/Lexer.h"
#include "frontend/Parser.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::ParserNS {
namespace {

using namespace LexerNS; // the token types, tokens, positions and the lexer
using namespace Testing;

// ---------------------------------------------------------------------------------------------
// Helpers

struct Case
{
    // Source text handed to the parser. The same string is given to expectedReports, so the ranges
    // of the expected reports are worked out from it and not written as columns.
    std::string text;
    // Expected dump of the parsed statement. It is empty when parsing throws, and also when a
    // Catch is rejected without an exception.
    std::string dump;
    // Expected errors (true) and warnings (false) in the order they are reported. Each names the
    // text it must cover and, where that text occurs several times, which occurrence: {true,
    // notAssignable, "I", 2} is an error at the second "I" of the source.
    std::vector<ExpectedReport> reports;
    // Exact message of the exception that ended the statement; empty when none may leave the
    // parser.
    std::string thrown;
};

// Gives each case its own Harness, so no report, label or open block can leak from one case into
// the next. The four checks are non-fatal: one run shows every way in which a case differs.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // The checks below sit on the same lines for each case, so without the trace a failure
        // would not tell which source text caused it.
        SCOPED_TRACE(c.text);
        Harness h(c.text);
        const Outcome outcome = parseTopLevel(*h.parser);
        EXPECT_EQ(outcome.thrown, c.thrown);
        EXPECT_EQ(dumpOf(outcome.statement), c.dump);
        // The whole list is compared, so a surplus warning or a changed order fails as much as a
        // missing error.
        EXPECT_EQ(rangedReportsOf(*h.reporter), expectedReports(c.text, c.reports));
        // This runs for the throwing cases too: a failed statement must leave the parser as ready
        // for the next one as a parsed statement does.
        expectParserAtRest(*h.parser);
    }
}

// Shared by the For, Foreach and UponError variables. The error does not remove anything: the
// offending assignment still appears in the dumps of those cases.
const char* const notAssignable = "This variable cannot be assigned";

// ---------------------------------------------------------------------------------------------
// The constructs

TEST(ParserCompound, IfStatements)
{
    // The cases separate three outcomes. A plain End is accepted with a warning. A misplaced Else
    // is an error, but the statement is kept without the dropped branch. A wrong keyword where
    // Then or the closer belongs throws and yields no statement. For the missing semicolon, the
    // range "1 E" runs from the last character of the assignment to the first of EndIf.
    runCases({
        {"If C Then X := 1; EndIf", "If C Then X := 1;  EndIf ", {}, ""},
        {"If C Then S(); Elif D Then T(); Else U(); End",
         "If C Then S();  Elif D Then T();  Else U();  EndIf ",
         {{false, "Interpreting End as EndIf", "End"}},
         ""},
        {"If C Then Elif D Then Elif E Then Else EndIf",
         "If C Then Elif D Then Elif E Then Else EndIf ",
         {},
         ""},
        // The first Else branch is dropped; the second one is kept.
        {"If C Then S(); Else T(); Else U(); EndIf",
         "If C Then S();  Else U();  EndIf ",
         {{true, "An If statement cannot have more than one Else branch, I was expecting Endif",
           "Else", 2}},
         ""},
        // The Else branch is dropped; the Elif branch is kept.
        {"If C Then S(); Else T(); Elif D Then U(); EndIf",
         "If C Then S();  Elif D Then U();  EndIf ",
         {{true, "The Else branch must be the last one, I was expecting Endif", "Elif"}},
         ""},
        {"If C Then X := 1 EndIf",
         "If C Then X := 1;  EndIf ",
         {{false, "A semicolon should be inserted here", "1 E"}},
         ""},
        {"If C Then S(); EndFor", "", {}, "I was expecting \"EndIf\" but I've found \"EndFor\""},
        {"If C Do EndIf", "", {}, "I was expecting \"Then\" but I've found \"Do\""},
        {"If C Then S(); Elif D Do EndIf",
         "",
         {},
         "I was expecting \"Then\" but I've found \"Do\""},
    });
}

TEST(ParserCompound, ForAndForeachStatements)
{
    // Protection follows nesting. In the nested case I := 1 is an error inside the inner loop,
    // since the outer variable stays protected there, and J := 2 is one for the inner variable.
    // After the inner EndFor, I := 3 is still an error. The variable named in the header is the
    // first "I", so the reports point at occurrences 2 and 3. A wrong header keyword throws, and
    // To is required before the optional Step.
    runCases({
        {"For I := 1 To 3 Do S(); EndFor", "For I:=1 To 3 Do S();  EndFor ", {}, ""},
        {"For I := 1 To 9 Step 2 Do S(); End",
         "For I:=1 To 9 Step 2 Do S();  EndFor ",
         {{false, "Interpreting End as EndFor", "End"}},
         ""},
        {"For I := 1 To 3 Do I := 5; EndFor",
         "For I:=1 To 3 Do I := 5;  EndFor ",
         {{true, notAssignable, "I", 2}},
         ""},
        // Reading the variable is fine.
        {"For I := 1 To 3 Do Print I; EndFor", "For I:=1 To 3 Do Print I;  EndFor ", {}, ""},
        {"For I := 1 To 2 Do For J := 1 To 2 Do I := 1; J := 2; EndFor I := 3; EndFor",
         "For I:=1 To 2 Do For J:=1 To 2 Do I := 1;  J := 2;  EndFor  I := 3;  EndFor ",
         {{true, notAssignable, "I", 2},
          {true, notAssignable, "J", 2},
          {true, notAssignable, "I", 3}},
         ""},
        {"For I = 1 To 3 Do EndFor",
         "",
         {},
         "I was expecting an assignment operator (\":=\") but I've found \"=\""},
        {"For 1 := 1 To 3 Do EndFor", "", {}, "I was expecting an identifier but I've found \"1\""},
        {"For I := 1 Step 3 Do EndFor", "", {}, "I was expecting \"To\" but I've found \"Step\""},
        {"For I := 1 To 3 Then EndFor", "", {}, "I was expecting \"Do\" but I've found \"Then\""},
        {"For I := 1 To 3 Do EndWhile",
         "",
         {},
         "I was expecting \"EndFor\" but I've found \"EndWhile\""},
        {"Foreach X In L Do S(); EndForeach", "Foreach X In L Do S();  EndForeach ", {}, ""},
        {"Foreach X In L Do X := 1; End",
         "Foreach X In L Do X := 1;  EndForeach ",
         {{true, notAssignable, "X", 2}, {false, "Interpreting End as EndForeach", "End"}},
         ""},
        {"Foreach X Do S(); EndForeach", "", {}, "I was expecting \"In\" but I've found \"Do\""},
        {"Foreach X In L Then EndForeach",
         "",
         {},
         "I was expecting \"Do\" but I've found \"Then\""},
        {"Foreach X In L Do EndFor",
         "",
         {},
         "I was expecting \"EndForeach\" but I've found \"EndFor\""},
    });
}

TEST(ParserCompound, WhileRepeatAndBlockStatements)
{
    // Repeat has two closers with different endings: Until takes an expression and a semicolon,
    // EndRepeat takes neither, as the dumps show. After Until C, a Do throws because it does not
    // end a block, while EndWhile does end one and so implies the semicolon. The wrong-closer
    // message of Repeat names both closers it would have accepted.
    runCases({
        {"While C Do S(); EndWhile", "While C Do S();  EndWhile ", {}, ""},
        {"While C Do End",
         "While C Do EndWhile ",
         {{false, "Interpreting End as EndWhile", "End"}},
         ""},
        {"While C Then EndWhile", "", {}, "I was expecting \"Do\" but I've found \"Then\""},
        {"While C Do EndRepeat",
         "",
         {},
         "I was expecting \"EndWhile\" but I've found \"EndRepeat\""},
        {"Repeat S(); Until C;", "Repeat S();  Until C; ", {}, ""},
        {"Repeat S(); EndRepeat", "Repeat S();  EndRepeat", {}, ""},
        {"Repeat S(); End",
         "Repeat S();  EndRepeat",
         {{false, "Interpreting End as EndRepeat", "End"}},
         ""},
        {"Repeat S(); EndWhile",
         "",
         {},
         "I was expecting Until or EndRepeat but I've found EndWhile"},
        {"Repeat S(); Until C Do", "", {}, "I was expecting a semicolon but I've found \"Do\""},
        // Before a block keyword the semicolon after Until is only warned about.
        {"While C Do Repeat S(); Until D EndWhile",
         "While C Do Repeat S();  Until D;  EndWhile ",
         {{false, "A semicolon should be inserted here", "D E"}},
         ""},
        {"Block S(); T(); EndBlock", "Block S();  T();  EndBlock ", {}, ""},
        {"Block End", "Block EndBlock ", {{false, "Interpreting End as EndBlock", "End"}}, ""},
        {"Block S(); EndIf", "", {}, "I was expecting \"EndBlock\" but I've found \"EndIf\""},
    });
}

TEST(ParserCompound, TryStatements)
{
    // UponError is mandatory, and so are its variable and its Do. The End warning comes after the
    // assignment error because the closer is read after the body. In that case the protected V is
    // the second "V" of the text, the first being its declaration.
    runCases({
        {"Try S(); UponError V Do T(); EndTry", "Try S();  UponError V Do T();  EndTry ", {}, ""},
        {"Try S(); UponError V Do V := 1; End",
         "Try S();  UponError V Do V := 1;  EndTry ",
         {{true, notAssignable, "V", 2}, {false, "Interpreting End as EndTry", "End"}},
         ""},
        // The error variable is protected in the UponError part only.
        {"Try V := 1; UponError V Do EndTry", "Try V := 1;  UponError V Do EndTry ", {}, ""},
        {"Try S(); EndTry", "", {}, "I was expecting \"UponError\" but I've found \"EndTry\""},
        {"Try S(); UponError Do EndTry",
         "",
         {},
         "I was expecting an identifier but I've found \"Do\""},
        {"Try S(); UponError V T(); EndTry", "", {}, "I was expecting \"Do\" but I've found \"T\""},
        {"Try UponError V Do EndCatch",
         "",
         {},
         "I was expecting \"EndTry\" but I've found \"EndCatch\""},
    });
}

TEST(ParserCompound, CatchIsReadAndRejected)
{
    // This error covers the construct from Catch to its closer, so it can be reported once the
    // closer has been read. That is why other reports about the same Catch come before it in the
    // lists below.
    const std::string unsupported = "The Zarta-4 Catch construct is buggy and no more supported, "
                                    "please use the new Try construct instead";
    // What follows In must be something that can be assigned: E and E.F pass, the literal 1 does
    // not.
    const std::string leftValue =
        "A left-value (an identifier, a field access or an indexed-access) is required here";
    // A rejected Catch throws nothing and leaves no statement, so the For around it survives with
    // an empty body. The occurrence number 3 there counts plain text matches: the loop variable,
    // the "I" of In, and then the target. A wrong closer still throws, and then the error about
    // the unsupported construct is not reported.
    runCases({
        {"Catch S(); EndCatch", "", {{true, unsupported, "Catch S(); EndCatch"}}, ""},
        {"Catch S(); In E EndCatch", "", {{true, unsupported, "Catch S(); In E EndCatch"}}, ""},
        {"Catch In E.F End",
         "",
         {{false, "Interpreting End as EndCatch", "End"}, {true, unsupported, "Catch In E.F End"}},
         ""},
        {"Catch In 1 EndCatch",
         "",
         {{true, leftValue, "1"}, {true, unsupported, "Catch In 1 EndCatch"}},
         ""},
        {"For I := 1 To 2 Do Catch In I EndCatch EndFor",
         "For I:=1 To 2 Do EndFor ",
         {{true, "This variable cannot be used to catch exceptions", "I", 3},
          {true, unsupported, "Catch In I EndCatch"}},
         ""},
        {"Catch S(); EndTry", "", {}, "I was expecting \"EndCatch\" but I've found \"EndTry\""},
        {"Catch In E EndTry", "", {}, "I was expecting \"EndCatch\" but I've found \"EndTry\""},
    });
}

// The target of Catch is assigned: inside a fn-proc body it becomes a local.
TEST(ParserCompound, CatchTargetIsALocalOfTheFnProc)
{
    // The Catch stands directly in the body of F, so its target E is registered in the scope of
    // that fn-proc although the Catch itself is thrown away.
    Harness h("Define F() Catch In E EndCatch EndDefine");
    const Outcome outcome = parseTopLevel(*h.parser);
    const auto define = boost::dynamic_pointer_cast<AST::DefineStatement>(outcome.statement);
    // Fatal on purpose: the lines below dereference the node, and the cast gives null if parsing
    // failed or returned another statement type.
    ASSERT_TRUE(define);
    // E is the sole local and has the number 0. An empty map here would mean that the target was
    // checked but not registered as assigned.
    EXPECT_EQ(define->fnDecl->locals, (std::map<std::string, std::int32_t>{{"E", 0}}));
    // One report, because E is a valid target: the error about the construct is not joined by one
    // about the left-value.
    ASSERT_EQ(h.reporter->reports.size(), 1u);
    EXPECT_TRUE(define->fnDecl->statements->statements.empty());
}

// ---------------------------------------------------------------------------------------------
// Nodes

TEST(ParserCompound, NodesHoldTheirParts)
{
    {
        // Places are a line counted from 1 and a column counted from 0. In this text For starts at
        // column 0, Do covers 16 to 17 and EndFor covers 19 to 24.
        Harness h("For I := 1 To 3 Do EndFor");
        const auto loop =
            boost::dynamic_pointer_cast<AST::ForStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->varName, "I");
        EXPECT_EQ(loop->varToken.getLexeme(), "I");
        // Without a Step the expression is null, not a default of 1, so users of the node have to
        // test it before use.
        EXPECT_FALSE(loop->stepExp);
        EXPECT_EQ(loop->label, "");
        EXPECT_EQ(placeOf(loop->beginSourcePosition), Place(1, 0));
        // End positions are inclusive: column 24 is the final "r" of EndFor, not the place after
        // it.
        EXPECT_EQ(placeOf(loop->endSourcePosition), Place(1, 24));
        // An empty body lies at the end of Do.
        EXPECT_EQ(placeOf(loop->body->beginSourcePosition), Place(1, 17));
    }
    {
        Harness h("For I := 1 To 3 Step -1 Do EndFor");
        const auto loop =
            boost::dynamic_pointer_cast<AST::ForStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        // The sign belongs to the step expression and is not folded away or kept apart from it.
        EXPECT_EQ(dumpOf(loop->stepExp), "-1");
    }
    {
        // An empty first branch lies at the end of If, not of Then.
        Harness h("If Cond Then EndIf");
        const auto conditional =
            boost::dynamic_pointer_cast<AST::IfStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(conditional);
        // Fatal, since the next line indexes the first branch. Without an Else the condition and
        // its body form the single entry.
        ASSERT_EQ(conditional->branches.size(), 1u);
        const AST::Statements& body = *conditional->branches[0].second;
        EXPECT_TRUE(body.statements.empty());
        // Column 1 is the "f" of If. Then ends at column 11, so a body placed at Then would show
        // up here.
        EXPECT_EQ(placeOf(body.beginSourcePosition), Place(1, 1));
        EXPECT_EQ(placeOf(conditional->endSourcePosition), Place(1, 17));
    }
    {
        Harness h("Try S(); UponError Err Do EndTry");
        const auto attempt =
            boost::dynamic_pointer_cast<AST::TryStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(attempt);
        EXPECT_EQ(attempt->varName, "Err");
        // Err begins at column 19, after "Try S(); UponError ". The token is kept beside the name
        // so that the place of the variable is not lost.
        EXPECT_EQ(placeOf(attempt->varToken.getBegin()), Place(1, 19));
        EXPECT_EQ(attempt->tryStatements->statements.size(), 1u);
        // An empty UponError part is an empty statement list, not a null pointer, so it can be
        // dereferenced like the filled one.
        EXPECT_TRUE(attempt->uponErrorStatements->statements.empty());
        EXPECT_EQ(placeOf(attempt->endSourcePosition), Place(1, 31));
    }
    {
        // With Until the statement ends at its semicolon.
        Harness h("Repeat S(); Until C ;");
        const auto loop = boost::dynamic_pointer_cast<AST::RepeatUntilStatement>(
            parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_TRUE(loop->exp);
        // The blank before the semicolon makes the difference visible: C is at column 18 and the
        // semicolon at 20.
        EXPECT_EQ(placeOf(loop->endSourcePosition), Place(1, 20));
    }
}

TEST(ParserCompound, ClosingAnotherBlockIsLeftToRecovery)
{
    // An If consumes the wrong closer; the other constructs give it back.
    {
        // After the exception the input is already at its end, which shows that EndFor was taken
        // and not returned.
        Harness h("If C Then EndFor");
        EXPECT_NE(parseTopLevel(*h.parser).thrown, "");
        EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
    }
    {
        // Here the closer can be read again after the failure, so a construct further out may
        // still use it.
        Harness h("While C Do EndFor");
        EXPECT_NE(parseTopLevel(*h.parser).thrown, "");
        EXPECT_EQ(h.parser->readToken().getType(), TT_ENDFOR);
    }
    {
        Harness h("Repeat EndFor");
        EXPECT_NE(parseTopLevel(*h.parser).thrown, "");
        EXPECT_EQ(h.parser->readToken().getType(), TT_ENDFOR);
    }
    {
        // In a file, the inner For fails at EndWhile, which then closes the While.
        const std::string text = "While C Do For I := 1 To 2 Do EndWhile";
        Harness h(text);
        const Outcome outcome = parseTopLevel(*h.parser);
        EXPECT_EQ(outcome.thrown, "");
        // The failed For leaves no node behind: the While is closed normally and has an empty
        // body.
        EXPECT_EQ(dumpOf(outcome.statement), "While C Do EndWhile ");
        EXPECT_EQ(
            rangedReportsOf(*h.reporter),
            expectedReports(text, {{true, "I was expecting \"EndFor\" but I've found \"EndWhile\"",
                                    "EndWhile"}}));
        expectParserAtRest(*h.parser);
    }
    {
        Options console;
        // With errors thrown there is no recovery inside the While. The failure of the inner For
        // ends the whole top-level statement, and its message arrives as the exception instead of
        // as a report.
        console.throwErrors = true;
        Harness h("While C Do For I := 1 To 2 Do EndWhile", console);
        EXPECT_EQ(parseTopLevel(*h.parser).thrown,
                  "I was expecting \"EndFor\" but I've found \"EndWhile\"");
        expectParserAtRest(*h.parser);
    }
}

// ---------------------------------------------------------------------------------------------
// Loop labels and protected variables across statements

TEST(ParserCompound, LoopLabelsAreKnownInsideTheirLoopOnly)
{
    // Reported over the whole Break statement, in addition to the error about the unknown label,
    // when there is no loop in the current scope at all.
    const std::string noLoop = "Break (and Continue) statements can be only used inside loops";
    struct LabelCase
    {
        // Top-level statements parsed one after the other by the same parser, each put on a line
        // of its own.
        std::vector<std::string> statements;
        std::vector<std::string> reportsOfLast;
    };
    // In the Lambda case the body starts a scope without loops, so one Break gives two errors: at
    // the label, column 34, and over the statement from column 28 to its semicolon at 35. A
    // duplicate label is reported at the inner label, column 22 in its case.
    const LabelCase cases[] = {
        {{"L: For I := 1 To 2 Do Break L; EndFor"}, {}},
        {{"L: Foreach X In Y Do Continue L; EndForeach"}, {}},
        {{"L: While C Do Break L; EndWhile"}, {}},
        {{"L: Repeat Break L; Until C;"}, {}},
        {{"L: For I := 1 To 2 Do M: While C Do Break L; Continue M; EndWhile EndFor"}, {}},
        // After the loop the label is free again.
        {{"L: While C Do EndWhile", "L: While C Do Break L; EndWhile"}, {}},
        {{"L: While C Do EndWhile", "Break L;"},
         {"error 1:6-1:6 There is no outer loop labelled \"L\"", "error 1:0-1:7 " + noLoop}},
        {{"L: For I := 1 To 2 Do L: While C Do EndWhile EndFor"},
         {"error 1:22-1:22 Duplicate loop label \"L\""}},
        // A fn-proc body does not see the loops around it.
        {{"L: While C Do F := Lambda() Break L; EndLambda; EndWhile"},
         {"error 1:34-1:34 There is no outer loop labelled \"L\"", "error 1:28-1:35 " + noLoop}},
    };
    for (const LabelCase& c : cases) {
        std::string text;
        for (const std::string& s : c.statements)
            text += s + "\n";
        SCOPED_TRACE(text);
        Harness h(text);
        for (std::size_t i = 0; i < c.statements.size(); ++i) {
            // Earlier reports are dropped before each statement, so what is left after the loop
            // belongs to the last one.
            h.reporter->reports.clear();
            const Outcome outcome = parseTopLevel(*h.parser);
            EXPECT_EQ(outcome.thrown, "");
            // Label errors do not cost the statement: it is returned even in the cases that expect
            // reports.
            EXPECT_TRUE(outcome.statement);
            expectParserAtRest(*h.parser);
        }
        // The reports of the last statement, which is on the last line.
        std::vector<std::string> expected;
        // Taken by value because the text is edited below while the table is const.
        for (std::string r : c.reportsOfLast) {
            const std::string line = std::to_string(c.statements.size());
            // With two statements, "error 1:6-1:6" becomes "error 2:6-1:6" here and "error
            // 2:6-2:6" on the next line. The second search includes the hyphen to find the end
            // position, and the added 1 steps over that hyphen.
            r.replace(r.find("1:"), 1, line);
            r.replace(r.find("-1:") + 1, 1, line);
            expected.push_back(r);
        }
        EXPECT_EQ(rangedReportsOf(*h.reporter), expected);
    }
}

TEST(ParserCompound, LabelledLoopsRecordTheirLabelAndRange)
{
    {
        Harness h("L: For I := 1 To 2 Do EndFor");
        const auto loop =
            boost::dynamic_pointer_cast<AST::ForStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->label, "L");
        // Column 3 is the "F" of For: the range of this loop leaves out its label and colon.
        EXPECT_EQ(placeOf(loop->beginSourcePosition), Place(1, 3));
    }
    {
        Harness h("Lab: Foreach X In Y Do EndForeach");
        const auto loop =
            boost::dynamic_pointer_cast<AST::ForeachStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->label, "Lab");
        // A longer label moves the start with it: "Lab: " takes columns 0 to 4, so Foreach begins
        // at 5.
        EXPECT_EQ(placeOf(loop->beginSourcePosition), Place(1, 5));
    }
    {
        Harness h("W: While C Do EndWhile");
        const auto loop =
            boost::dynamic_pointer_cast<AST::WhileStatement>(parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->label, "W");
    }
    {
        // A labelled Repeat begins at its label.
        Harness h("L: Repeat S(); Until C;");
        const auto loop = boost::dynamic_pointer_cast<AST::RepeatUntilStatement>(
            parseTopLevel(*h.parser).statement);
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->label, "L");
        // Unlike the For and Foreach above, the range includes the label, hence column 0.
        EXPECT_EQ(placeOf(loop->beginSourcePosition), Place(1, 0));
        EXPECT_EQ(placeOf(loop->endSourcePosition), Place(1, 22));
    }
}

TEST(ParserCompound, LoopVariableIsFreeAfterTheLoop)
{
    // Six statements: each of the three constructs that protect a variable, followed by an
    // assignment to that variable. Some share a line, so the protection has to end with the
    // construct and not with the line.
    Harness h("For I := 1 To 3 Do EndFor\nI := 5;\nForeach X In L Do EndForeach X := 1;\n"
              "Try UponError V Do EndTry V := 2;\n");
    for (int i = 0; i < 6; ++i) {
        const Outcome outcome = parseTopLevel(*h.parser);
        EXPECT_EQ(outcome.thrown, "");
        EXPECT_TRUE(outcome.statement);
    }
    // A protection left behind would not throw but would be reported, so the missing exceptions
    // above are not enough proof.
    EXPECT_TRUE(h.reporter->reports.empty());
    expectParserAtRest(*h.parser);
}

// ---------------------------------------------------------------------------------------------
// Blocks for the prompt

// Records the innermost open block each time the lexer asks for a line.
class PromptRecordingProvider : public TextLineProvider
{
public:
    using TextLineProvider::TextLineProvider;

    // Records first and then delegates, so the list gets an entry for each request, including one
    // that the base class may answer with no line.
    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override
    {
        // An entry of openBlocks already holds the whole path, such as "Define>> While", so the
        // last one is all a prompt needs. At top level the list is empty and calling back() on it
        // would be undefined, hence the test.
        prompts.push_back(parserStatus.openBlocks.empty() ? "" : parserStatus.openBlocks.back());
        return TextLineProvider::readNextLine(lexerStatus, parserStatus, chars);
    }

    std::vector<std::string> prompts;
};

TEST(ParserCompound, OpenBlocksNameTheConstructsForThePrompt)
{
    struct PromptCase
    {
        std::string text;
        // Expected paths, one for each line requested: the first is asked for before anything is
        // open, and each later one shows the state after the lines before it.
        std::vector<std::string> prompts;
    };
    // In the first case six lines give six prompts: after "If D Then" the path has three parts,
    // and after EndIf it is back to two. UponError takes the place of Try in the path instead of
    // nesting in it, so the prompt there is "UponError" alone.
    const PromptCase cases[] = {
        {"Define F()\nWhile C Do\nIf D Then\nEndIf\nEndWhile\nEndDefine\n",
         {"", "Define", "Define>> While", "Define>> While>> If", "Define>> While", "Define"}},
        {"Try\nS();\nUponError E Do\nT();\nEndTry\n", {"", "Try", "Try", "UponError", "UponError"}},
        {"For I := 1 To 2 Do\nForeach X In L Do\nEndForeach\nEndFor\n",
         {"", "For", "For>> Foreach", "For"}},
        {"Repeat\nBlock\nEndBlock\nUntil C;\n", {"", "Repeat", "Repeat>> Block", "Repeat"}},
        {"Catch\nEndCatch\n", {"", "Catch"}},
        {"L := Lambda()\nEndLambda;\n", {"", "Lambda"}},
        {"Package $p\nEndPackage\n", {"", "Package"}},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream sink;
        // The chain is built by hand because the lexer has to read from the recording provider.
        const boost::intrusive_ptr<PromptRecordingProvider> provider =
            new PromptRecordingProvider(c.text);
        const boost::intrusive_ptr<RecordingErrorReporter> reporter =
            new RecordingErrorReporter(3, sink);
        const boost::intrusive_ptr<Lexer> lexer = new Lexer(reporter, provider, true, false);
        const boost::intrusive_ptr<Parser> parser = new Parser(lexer);
        parseTopLevel(*parser);
        // The number of entries counts as well: a parser that asked for one more line after the
        // closing keyword would add a prompt and make the user wait for input that is not needed.
        EXPECT_EQ(provider->prompts, c.prompts);
        expectParserAtRest(*parser);
    }
}

// ---------------------------------------------------------------------------------------------
// Nesting

std::string nested(const std::string& open, const std::string& close, int depth)
{
    std::string text;
    // Openers first, then as many closers. With depth 2, "Block " and "EndBlock " give "Block
    // Block EndBlock EndBlock ". All levels are alike, so the closers need no reversing.
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(ParserCompound, DeepNestingIsAnErrorNotAStackOverflow)
{
    const std::string tooDeep = "Too many nested expressions or statements";
    // Try needs its whole UponError part in the closer, because an EndTry alone would not be
    // accepted there.
    const std::pair<std::string, std::string> constructs[] = {
        {"Block ", "EndBlock "},      {"If C Then ", "EndIf "},
        {"While C Do ", "EndWhile "}, {"For I := 1 To 2 Do ", "EndFor "},
        {"Repeat ", "EndRepeat "},    {"Try ", "UponError E Do EndTry "},
    };
    for (const auto& [open, close] : constructs) {
        SCOPED_TRACE(open);
        {
            Options console;
            console.throwErrors = true;
            // The depth of 5000 lies far beyond the nesting limit, so the parser has to stop early
            // and the closers are not what ends the statement.
            Harness h(nested(open, close, 5000), console);
            EXPECT_EQ(parseTopLevel(*h.parser).thrown, tooDeep);
            // Unwinding from the limit passes through every open level, and each one has to undo
            // its own block and depth count.
            expectParserAtRest(*h.parser);
        }
        {
            // In a file every nested statement too deep is reported, until too many errors.
            Harness h(nested(open, close, 5000));
            parseTopLevel(*h.parser);
            // Fatal, because the first report is read next. The ones after it depend on recovery
            // and are not compared.
            ASSERT_FALSE(h.reporter->reports.empty());
            EXPECT_EQ(h.reporter->reports[0].message, tooDeep);
            expectParserAtRest(*h.parser);
        }
    }
    {
        // Moderate nesting is fine.
        Harness h(nested("Block ", "EndBlock ", 40));
        // The counterpart to the cases above: a limit set too low would reject ordinary programs,
        // and this depth of 40 would show it.
        const Outcome outcome = parseTopLevel(*h.parser);
        EXPECT_EQ(outcome.thrown, "");
        EXPECT_TRUE(h.reporter->reports.empty());
    }
}

} // namespace
} // namespace Zarta::ParserNS
