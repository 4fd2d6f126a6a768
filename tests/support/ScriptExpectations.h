// The expectations a language script states in its own comments, and their check against a run.
//
// A script line may end in one of these comments:
//   // expect: TEXT         the next line the script prints on standard output is TEXT
//   // expect error: TEXT   the next error reported on standard error is "ERROR: TEXT"
//   // expect exit: N       the runner exits with N (default: 0, or 1 when errors are expected)
// Standard output must match the expected lines exactly and completely; on standard error only
// the "ERROR: " lines are compared, the location and excerpt lines around them are not.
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
    std::optional<int> myExitCode;

    int myExpectedExitCode() const { return myExitCode.value_or(myErrors.empty() ? 0 : 1); }
};

// Collects the expectations of the script read from in. Throws std::runtime_error for an
// "expect exit:" comment without a number.
ScriptExpectations readExpectations(std::istream& in);

// Compares what a run printed and its exit code with the expectations; returns one message per
// difference, none when the run met every expectation.
std::vector<std::string> compareWithExpectations(const ScriptExpectations& expectations,
                                                 const std::string& output,
                                                 const std::string& errorOutput, int exitCode);

} // namespace Zarta::Testing

#endif
