// Tests of the interpreter's run-time error and of its report with the call stack.
#include "core/RuntimeException.h"
#include "TemporaryDirectory.h"
#include "core/OutputStream.h"
#include "frontend/AST.h"
#include "frontend/ErrorReporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using LexerNS::DefaultErrorReporter;
using LexerNS::ErrorReporter;
using LexerNS::FileLineProvider;
using LexerNS::Line;
using LexerNS::LineProvider;
using LexerNS::SourcePosition;

// ---------------------------------------------------------------------------------------------
// The exception

TEST(RuntimeException, IsAPositionedErrorThatNeverAsksForRecovery)
{
    boost::intrusive_ptr<Line> line(new Line(1, "F(0)\n", nullptr));
    // Columns count from 0 and the end is inclusive: 0 to 3 covers the four characters of F(0),
    // and 2 to 2 covers just the 0.
    const SourcePosition begin(line, 0);
    const SourcePosition end(line, 3);
    try {
        throw RuntimeException("Division by zero", SourcePosition(line, 2), SourcePosition(line, 2),
                               {CallStackEntry(begin, end, "F"), CallStackEntry(begin, end, "")});
    } catch (const LexerNS::ExceptionWithSourcePosition& e) {
        // Catching by the base class shows that a handler for any positioned error also receives
        // run-time errors; the cast below then recovers the call stack.
        EXPECT_STREQ(e.what(), "Division by zero");
        EXPECT_FALSE(e.needsRecovery);
        const auto* runtime = dynamic_cast<const RuntimeException*>(&e);
        ASSERT_NE(runtime, nullptr);
        // A fatal assertion, because the lines after it index both entries.
        ASSERT_EQ(runtime->callStack.size(), 2u);
        EXPECT_EQ(runtime->callStack[0].functionName, "F");
        EXPECT_FALSE(runtime->callStack[0].isAnonymous());
        EXPECT_TRUE(runtime->callStack[1].isAnonymous());
        line.reset();
        // The positions keep the line alive.
        EXPECT_EQ(runtime->callStack[0].callBegin.stringTo(runtime->callStack[0].callEnd), "F(0)");
        EXPECT_EQ(e.from.stringTo(e.to), "0");
    }
    EXPECT_TRUE(RuntimeException("r", begin, end).callStack.empty());
    // The death test takes a regular expression, so the parentheses of the assertion text are
    // escaped. An empty reason ends the process instead of throwing.
    EXPECT_DEATH(RuntimeException("", begin, end), "Assertion failed: reason.length\\(\\)>0");
}

TEST(CallStackEntry, TakesTheCallsRangeAndTheDeclaredName)
{
    const boost::intrusive_ptr<Line> line(new Line(1, "G(X) + H\n", nullptr));
    // The name G covers column 0 alone, while the call ends at the closing parenthesis in column
    // 3. The entry must therefore combine the start of the target with the end of the call to give
    // G(X).
    const LexerNS::Token target(LexerNS::TT_IDENTIFIER, SourcePosition(line, 0),
                                SourcePosition(line, 0));
    const boost::intrusive_ptr<AST::Identifier> targetExp(new AST::Identifier(target));
    const boost::intrusive_ptr<AST::InvocationExpression> call(new AST::InvocationExpression(
        targetExp, nullptr, {}, SourcePosition(line, 3), std::string()));
    // The declaration sits on the H in column 7, away from the call, so an entry that took its
    // range from the function would give a different text.
    const boost::intrusive_ptr<AST::FunctionDeclaration> function(
        new AST::FunctionDeclaration(SourcePosition(line, 7), false, false, 0, {}, {},
                                     new AST::Statements(SourcePosition(line, 7), {})));

    // The declaration has no name yet, so the entry counts as anonymous and would be reported as a
    // lambda-function.
    const CallStackEntry lambda(*call, function->fnName);
    EXPECT_EQ(lambda.callBegin.stringTo(lambda.callEnd), "G(X)");
    EXPECT_TRUE(lambda.isAnonymous());

    // Naming the function afterwards affects entries made from now on; the entry above was built
    // from the name as it was then.
    function->fnName = "G";
    const CallStackEntry named(*call, function->fnName);
    EXPECT_EQ(named.functionName, "G");
    EXPECT_FALSE(named.isAnonymous());
}

// ---------------------------------------------------------------------------------------------
// The report

// A source file whose provider the test lines claim to come from, and a reporter writing into a
// string.
class RuntimeReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file holds a single newline. The source text seen in the reports comes from the Line
        // objects, and the provider supplies the file name.
        myFile = new FileLineProvider(myTemporary.writeFile("f.zarta5", "\n"));
        // The reporter writes into myText, which is declared before it and is therefore destroyed
        // after it.
        myReporter = new DefaultErrorReporter(2, new CppOutputStreamValue(myText));
    }

    void TearDown() override { myFile.reset(); }

    // A line of the file, or typed at the prompt.
    boost::intrusive_ptr<Line> line(std::int32_t number, const std::string& text,
                                    bool typed = false)
    {
        // Both branches need a common pointer type, hence the explicit conversion to the base
        // class. A null provider is what makes the report treat a line as typed at the prompt. The
        // newline added here is counted on by callOn.
        return new Line(number, text + "\n",
                        typed ? nullptr : boost::intrusive_ptr<LineProvider>(myFile));
    }

    // The call over the whole of line l, of the function named name ("" for a lambda).
    static CallStackEntry callOn(const boost::intrusive_ptr<Line>& l, const std::string& name)
    {
        // The last index is size - 1 and holds the newline, so size - 2 is the last visible
        // character: "F(0)\n" has 5 characters and the call ends at column 3. The text must not be
        // empty, or the end would be -1.
        return CallStackEntry(SourcePosition(l, 0),
                              SourcePosition(l, static_cast<std::int32_t>(l->chars.size()) - 2),
                              name);
    }

    std::string report(const RuntimeException& e)
    {
        // A test may ask for several reports; clearing first keeps the earlier ones out of the
        // result.
        myText.str("");
        myReporter->reportInterpreterException(e);
        return myText.str();
    }

    // Declared first and so destroyed last: the directory outlives the provider of the file inside
    // it.
    const Zarta::Testing::TemporaryDirectory myTemporary{"zarta-runtime-report-"};
    boost::intrusive_ptr<FileLineProvider> myFile;
    std::ostringstream myText;
    boost::intrusive_ptr<DefaultErrorReporter> myReporter;
};

TEST_F(RuntimeReportTest, WithoutCallsItIsAnErrorReportThatCountsOnce)
{
    const auto l = line(3, "X := 1/0;");
    // Columns are stored from 0 but printed from 1, so column 5 is reported as 6. The range 5 to 7
    // is inclusive and gives three carets under 1/0.
    EXPECT_EQ(
        report(RuntimeException("Division by zero", SourcePosition(l, 5), SourcePosition(l, 7))),
        "ERROR: Division by zero\nWHERE: at line 3 (column 6) of f.zarta5\n"
        "X := 1/0;\n     ^^^\n");
    EXPECT_EQ(myReporter->getErrorCount(), 1);
}

TEST_F(RuntimeReportTest, CallsInAFileAreLocatedEachWhereTheNextOneWasMade)
{
    const auto inF = line(2, "  Return 1/X;");
    const auto inG = line(5, "  Return F(0);");
    const auto inLambda = line(8, "  Return G();");
    const auto topLevel = line(9, "L();");
    const RuntimeException e("Division by zero", SourcePosition(inF, 9), SourcePosition(inF, 11),
                             {callOn(inG, "F"), callOn(inLambda, "G"), callOn(topLevel, "")});
    EXPECT_EQ(report(e), "ERROR: Division by zero\nWHERE: at line 2 (column 10) of f.zarta5\n"
                         "  Return 1/X;\n         ^^^\n"
                         "CONTEXT: function F at line 2 of f.zarta5\n"
                         " CALLED BY: function G at line 5 of f.zarta5\n"
                         "  CALLED BY: lambda-function at line 8 of f.zarta5\n"
                         "   called at line 9 of f.zarta5\n");
    EXPECT_EQ(myReporter->getErrorCount(), 1);
}

TEST_F(RuntimeReportTest, CallsTypedAtThePromptSayWhereTheyCameFrom)
{
    // These lines all have number 1 and no provider, so a line number would tell the reader
    // nothing. The report leaves out the WHERE line and describes the places in words.
    const auto inF = line(1, "Return 1/X;", true);
    const auto inLambda = line(1, "F(0)", true);
    const auto topLevel = line(1, "L();", true);
    const RuntimeException typed("Division by zero", SourcePosition(inF, 7), SourcePosition(inF, 9),
                                 {callOn(inLambda, "F"), callOn(topLevel, "")});
    EXPECT_EQ(report(typed), "ERROR: Division by zero\nReturn 1/X;\n       ^^^\n"
                             "CONTEXT: function F (previously defined at the prompt)\n"
                             " CALLED BY: lambda-function at top-level\n"
                             "  called at top-level\n");

    // A function of a file called from the prompt.
    const auto inFile = line(4, "Return 1/X;");
    // File and prompt are decided place by place. The error lies in the file, so F gets a line
    // number; the call of F was typed, so the closing line says top-level.
    const RuntimeException mixed("Division by zero", SourcePosition(inFile, 7),
                                 SourcePosition(inFile, 9), {callOn(topLevel, "F")});
    EXPECT_EQ(report(mixed), "ERROR: Division by zero\nWHERE: at line 4 (column 8) of f.zarta5\n"
                             "Return 1/X;\n       ^^^\n"
                             "CONTEXT: function F at line 4 of f.zarta5\n"
                             " called at top-level\n");
}

TEST_F(RuntimeReportTest, DeepStacksShowTheirInnermostAndOutermostCalls)
{
    // Entry i is the call of Fi, made on line 100 + i inside F(i+1).
    auto stackOf = [this](std::size_t size) {
        // The callee names count upwards from F0, the innermost, and the lines from 100, so a
        // wrong pairing of name and line shows up in the text.
        std::vector<CallStackEntry> calls;
        for (std::size_t i = 0; i < size; ++i)
            calls.push_back(callOn(line(static_cast<std::int32_t>(100 + i), "  Return F();"),
                                   "F" + std::to_string(i)));
        return calls;
    };
    const auto inF0 = line(1, "  Return 1/0;");
    // Column 9 is the digit 1, after two spaces, "Return" and another space. It serves as both
    // ends of the range, giving column 10 and a single caret.
    const SourcePosition at(inF0, 9);
    // The line of entry i with its indent; entry i lies where entry i - 1 was called.
    auto entryLine = [](std::size_t i, std::size_t indent) {
        return std::string(indent, ' ') + (i == 0 ? "CONTEXT: " : "CALLED BY: ") + "function F" +
               std::to_string(i) + " at line " + std::to_string(i == 0 ? 1 : 99 + i) +
               " of f.zarta5\n";
    };
    const std::string head = "ERROR: m\nWHERE: at line 1 (column 10) of f.zarta5\n"
                             "  Return 1/0;\n         ^\n";

    // 21 calls are all shown.
    std::string all = head;
    // Without elision the indent equals the entry number.
    for (std::size_t i = 0; i < 21; ++i)
        all += entryLine(i, i);
    all += std::string(21, ' ') + "called at line 120 of f.zarta5\n";
    EXPECT_EQ(report(RuntimeException("m", at, at, stackOf(21))), all);

    // Of 25 calls, the 11 innermost and the 10 outermost are shown around one "..." line.
    std::string elided = head;
    // From here the indent counts printed lines, not entries, so it needs a counter of its own.
    std::size_t indent = 0;
    for (std::size_t i = 0; i <= 10; ++i)
        elided += entryLine(i, indent++);
    elided += std::string(indent++, ' ') + "...\n";
    // Entries 11 to 14 are skipped. Entry 15 follows the dots at indent 12 yet keeps its true
    // line, 99 + 15 = 114, although the call that gives it is not shown.
    for (std::size_t i = 15; i < 25; ++i)
        elided += entryLine(i, indent++);
    elided += std::string(indent, ' ') + "called at line 124 of f.zarta5\n";
    // 11 inner entries, the dots and 10 outer entries make 22 lines before the closing one.
    EXPECT_EQ(indent, 22u);
    EXPECT_EQ(report(RuntimeException("m", at, at, stackOf(25))), elided);

    // With 22 calls only the twelfth is left out.
    const std::string withOneLeftOut = report(RuntimeException("m", at, at, stackOf(22)));
    EXPECT_EQ(withOneLeftOut.find("function F11 "), std::string::npos);
    EXPECT_NE(withOneLeftOut.find(std::string(11, ' ') + "...\n" + std::string(12, ' ') +
                                  "CALLED BY: function F12 at line 111 "),
              std::string::npos);
}

TEST_F(RuntimeReportTest, NeitherBailsOutNorThrowsAfterManyErrors)
{
    // Twenty errors are on the count before the report, which must still come out and add exactly
    // one more.
    for (int i = 0; i < 20; ++i)
        myReporter->countError();
    const auto l = line(1, "x");
    EXPECT_NO_THROW(report(
        RuntimeException("m", SourcePosition(l, 0), SourcePosition(l, 0), {callOn(l, "F")})));
    EXPECT_EQ(myReporter->getErrorCount(), 21);
}

// A reporter that marks what goes through each of its output operations, as a reporter with a
// console of its own formats the parts.
class MarkingReporter : public ErrorReporter
{
public:
    explicit MarkingReporter(std::ostream& sink) : ErrorReporter(2, new CppOutputStreamValue(sink))
    {}

    void reportWarning(const std::string&) override {}
    void reportWarning(const std::string&, const SourcePosition&, const SourcePosition&) override {}
    // The message goes on through outputText, so it appears inside both kinds of marks in the
    // expected text. Neither overload touches the error count.
    void reportError(const std::string& message) override { outputText("[error " + message + "]"); }
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to) override
    {
        outputText("[error " + message + " " + from.stringTo(to) + "]");
    }
    void outputContextLabel() override { outputStream->print("[context]"); }
    void outputCalledByLabel() override { outputStream->print("[called by]"); }
    void outputText(const std::string& text) override { outputStream->print("<" + text + ">"); }
    // The two flags are written out when set, so the expected text also shows which style of
    // location the caller asked for.
    bool outputWhere(const SourcePosition& from, const SourcePosition& to, bool withColumns,
                     bool withLabel) override
    {
        outputStream->print("[where " + from.stringTo(to) + (withColumns ? " columns" : "") +
                            (withLabel ? " label" : "") + "]");
        return true;
    }
};

TEST(RuntimeReport, GoesThroughTheReportersOwnOutputOperations)
{
    std::ostringstream text;
    const boost::intrusive_ptr<MarkingReporter> reporter(new MarkingReporter(text));
    // In F(G(0)) the 0 is column 4, the call of G spans 2 to 5 and the call of F spans 0 to 6.
    const boost::intrusive_ptr<Line> l(new Line(1, "F(G(0))\n", nullptr));
    reporter->reportInterpreterException(
        RuntimeException("m", SourcePosition(l, 4), SourcePosition(l, 4),
                         {CallStackEntry(SourcePosition(l, 2), SourcePosition(l, 5), "G"),
                          CallStackEntry(SourcePosition(l, 0), SourcePosition(l, 6), "F")}));
    // The error message comes first, then the location of the error without columns or label, then
    // the two call ranges from the inside out. The indents pass through outputText too, as the
    // marked blanks show.
    EXPECT_EQ(text.str(), "<[error m 0]>[context]<function G>[where 0]\n"
                          "< >[called by]<function F>[where G(0)]\n"
                          "<  called>[where F(G(0))]\n");
    // The overridden reportError does not count, so the count must be raised elsewhere while the
    // exception is being reported.
    EXPECT_EQ(reporter->getErrorCount(), 1);
}

} // namespace
} // namespace Zarta::InterpreterNS
