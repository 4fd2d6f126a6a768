// The expectations a language script states in its own comments, and their check against a run.
//
// A script line may end in one of these comments:
//   // expect: TEXT         the next line the script prints on standard output is TEXT
//   // expect error: TEXT   the next error reported on standard error is "ERROR: TEXT"
//   // expect exit: N       the runner exits with N (default: 0, or 1 when errors are expected)
//   // expect report: TEXT  the next line on standard error is TEXT
//   // options: OPTION ...  the runner is started with these options too (e.g. --dump)
//   // input: standard       the script is typed on standard input instead of named as a file
//                            (every statement runs, also after an error; the prompts, whose
//                            suffix is scriptPromptSuffix, are taken out of the output)
// Standard output must match the expected lines exactly and completely. On standard error the
// "ERROR: " lines are compared with the expected errors, the location and excerpt lines around
// them are not; a script with "expect report" lines states the whole of standard error instead,
// line for line. The texts of the last two comments run to the end of their line, blanks
// included, so that excerpt lines with their markers can be written down; such comments are best
// kept on lines of their own, away from the code they describe, which an excerpt would show.
#ifndef ZARTA_TESTS_SCRIPTEXPECTATIONS_H
#define ZARTA_TESTS_SCRIPTEXPECTATIONS_H

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Zarta::Testing {

struct ExpectedLine
{
    int myScriptLine; // 1-based line of the script that states the expectation
    std::string myText;
};

struct ScriptExpectations
{
    std::vector<ExpectedLine> myOutput;
    std::vector<ExpectedLine> myErrors;
    std::vector<ExpectedLine> myReport;
    std::optional<int> myExitCode;
    // In the order written, after the runner's fixed options and before the script.
    std::vector<std::string> myRunnerOptions;
    // "input: standard": the script is fed on standard input, as typed lines.
    bool myStandardInput = false;

    // The exit code stated, else 1 when an error is expected (in the errors or the report),
    // else 0.
    int myExpectedExitCode() const;
};

// Collects the expectations of the script read from in. Throws std::runtime_error for an
// "expect exit:" comment without a number and for an "options:" comment without options.
ScriptExpectations readExpectations(std::istream& in);

// The prompt suffix of scripts typed on standard input: a character no script prints.
inline const std::string scriptPromptSuffix = "\x1f";

// output without the prompts whose suffix is scriptPromptSuffix.
std::string withoutPrompts(const std::string& output);

// Compares what a run printed and its exit code with the expectations; returns one message per
// difference, none when the run met every expectation.
std::vector<std::string> compareWithExpectations(const ScriptExpectations& expectations,
                                                 const std::string& output,
                                                 const std::string& errorOutput, int exitCode);

} // namespace Zarta::Testing

#endif
