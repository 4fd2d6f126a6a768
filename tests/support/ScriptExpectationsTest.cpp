// Tests of the expectations of language scripts and their comparison with a run.
#include "ScriptExpectations.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace Zarta::Testing {
namespace {

// Parses small scripts held in string literals and checks the collected expectations, then checks
// how a run's output is stripped of prompts and compared with them. Scripts go through
// expectationsOf, which wraps the string in a stream for readExpectations, so a malformed comment
// reaches the test as std::runtime_error. No runner is started: output, error output and exit code
// are literals in tables of cases, and SCOPED_TRACE shows which case failed.
ScriptExpectations expectationsOf(const std::string& script)
{
    std::istringstream in(script);
    return readExpectations(in);
}

TEST(ScriptExpectations, ReadsEachKindWithItsScriptLine)
{
    const ScriptExpectations e = expectationsOf("PrintLn 1; // expect: 1\n"
                                                "\n"
                                                "X := ; // expect error: Unexpected token\r\n"
                                                "// expect:  two blanks kept\n"
                                                "// expect exit: 3\n");
    ASSERT_EQ(e.myOutput.size(), 2u);
    EXPECT_EQ(e.myOutput[0].myScriptLine, 1);
    EXPECT_EQ(e.myOutput[0].myText, "1");
    EXPECT_EQ(e.myOutput[1].myScriptLine, 4);
    // The marker itself ends in one blank, so only the second of the two blanks belongs to the
    // text.
    EXPECT_EQ(e.myOutput[1].myText, " two blanks kept");
    ASSERT_EQ(e.myErrors.size(), 1u);
    EXPECT_EQ(e.myErrors[0].myScriptLine, 3);
    EXPECT_EQ(e.myErrors[0].myText, "Unexpected token");
    EXPECT_EQ(e.myExpectedExitCode(), 3);
}

TEST(ScriptExpectations, ExitCodeDefaultsByExpectedErrors)
{
    EXPECT_EQ(expectationsOf("// expect: a\n").myExpectedExitCode(), 0);
    EXPECT_EQ(expectationsOf("// expect error: e\n").myExpectedExitCode(), 1);
}

TEST(ScriptExpectations, RejectsExitWithoutNumber)
{
    // std::stoi throws for the empty text and for "one", but accepts "1x" as 1; that one is
    // rejected because only 1 of its 2 characters was used.
    for (const char* script :
         {"// expect exit: \n", "// expect exit: one\n", "// expect exit: 1x\n"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW(expectationsOf(script), std::runtime_error);
    }
}

TEST(ScriptExpectations, ReadsRunnerOptionsAndReportLines)
{
    // Options are split at blanks, so the double blank yields no empty option, and the second
    // options line adds to the first.
    const ScriptExpectations e = expectationsOf("// options: --dump  -w3\n"
                                                "X := ;\n"
                                                "// options: -dwz5\n"
                                                "// expect report: ERROR: bad\n"
                                                "// expect report:      ^^\n"
                                                "// expect report: Y; // expect: 1\n");
    EXPECT_EQ(e.myRunnerOptions, (std::vector<std::string>{"--dump", "-w3", "-dwz5"}));
    ASSERT_EQ(e.myReport.size(), 3u);
    EXPECT_EQ(e.myReport[0].myScriptLine, 4);
    EXPECT_EQ(e.myReport[0].myText, "ERROR: bad");
    EXPECT_EQ(e.myReport[1].myText, "     ^^") << "blanks are kept";
    EXPECT_EQ(e.myReport[2].myText, "Y; // expect: 1") << "the first marker of a line counts";
    EXPECT_TRUE(e.myOutput.empty());
    EXPECT_TRUE(e.myErrors.empty());
    // No exit code or error is stated here; the 1 comes from the report line that starts with
    // "ERROR: ".
    EXPECT_EQ(e.myExpectedExitCode(), 1) << "the report shows an error";

    EXPECT_EQ(expectationsOf("// expect report: WARNING: w\n").myExpectedExitCode(), 0);
    EXPECT_THROW(expectationsOf("// options: \n"), std::runtime_error);
}

TEST(ScriptExpectations, ReadsTheInputAndTakesThePromptsOut)
{
    EXPECT_FALSE(expectationsOf("1;\n").myStandardInput);
    EXPECT_TRUE(expectationsOf("// input: standard\n1;\n").myStandardInput);
    // The last input line wins.
    EXPECT_FALSE(expectationsOf("// input: standard\n// input: file\n").myStandardInput);
    EXPECT_THROW(expectationsOf("// input: typed\n"), std::runtime_error);
    const std::string p = scriptPromptSuffix + " ";
    // In the first case the prompt's own newline goes with it, so "1\n\n" before the last prompt
    // leaves "1\n". The third case has open blocks named between newline and suffix, which go too.
    // In the last one no newline precedes the suffix, so it is kept as text.
    const struct
    {
        std::string output, expected;
    } cases[] = {
        {"\n" + p + "1\n\n" + p, "1\n"},
        {"\n" + p + "a" + "\n" + p + "b\n\n" + p, "ab\n"},
        {"\n" + p + "\nDefine" + p + "\nDefine... ; " + p + "2\n\n" + p, "2\n"},
        {"no prompt\n", "no prompt\n"},
        {p + "x\n", p + "x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(withoutPrompts(c.output), c.expected);
    }
}

TEST(ScriptExpectations, AReportStatesTheWholeErrorOutput)
{
    // Once there are report lines, the expected error is no longer compared by itself, so a
    // missing caret line gives one difference, not two.
    const ScriptExpectations e = expectationsOf("// expect error: bad\n"
                                                "// expect report: ERROR: bad\n"
                                                "// expect report:   ^\n");
    const struct
    {
        const char* errorOutput;
        std::vector<std::string> differences;
    } cases[] = {
        {"ERROR: bad\n  ^\n", {}},
        {"ERROR: bad\n ^\n", {"line 3: expected report line \"  ^\", got \" ^\""}},
        {"ERROR: bad\n  ^\nmore\n", {"unexpected report line \"more\""}},
        {"ERROR: bad\n", {"line 3: expected report line \"  ^\", but there was no more"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorOutput);
        EXPECT_EQ(compareWithExpectations(e, "", c.errorOutput, 1), c.differences);
    }
}

TEST(ScriptExpectations, ComparesRunsWithExpectations)
{
    const ScriptExpectations e = expectationsOf("// expect: 1\n"
                                                "// expect: 2\n"
                                                "// expect error: bad\n");
    // Location and excerpt lines do not start with "ERROR: " and are skipped, and a missing final
    // newline makes no difference. Surplus lines have no script line to name, hence the
    // "unexpected" messages.
    const struct
    {
        const char* output;
        const char* errorOutput;
        int exitCode;
        std::vector<std::string> differences;
    } cases[] = {
        {"1\n2\n", "ERROR: bad\nWHERE: at line 3 of s.zarta5\n x\n ^\n", 1, {}},
        {"1\n2", "ERROR: bad\n", 1, {}},
        {"1\n3\n", "ERROR: bad\n", 1, {"line 2: expected output \"2\", got \"3\""}},
        {"1\n", "ERROR: bad\n", 1, {"line 2: expected output \"2\", but there was no more"}},
        {"1\n2\n4\n", "ERROR: bad\n", 1, {"unexpected output \"4\""}},
        {"1\n2\n", "", 1, {"line 3: expected error \"bad\", but there was no more"}},
        {"1\n2\n", "ERROR: bad\nERROR: worse\n", 1, {"unexpected error \"worse\""}},
        {"1\n2\n", "ERROR: bad\n", 0, {"expected exit code 1, got 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " | " + c.errorOutput);
        // Comparing whole vectors also catches additional messages and a changed order.
        EXPECT_EQ(compareWithExpectations(e, c.output, c.errorOutput, c.exitCode), c.differences);
    }
}

} // namespace
} // namespace Zarta::Testing
