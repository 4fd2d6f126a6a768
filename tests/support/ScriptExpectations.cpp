// The expectations a language script states in its own comments, and their check against a run.
#include "ScriptExpectations.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <stdexcept>

namespace Zarta::Testing {

namespace {

const std::string outputMarker = "// expect: ";
const std::string errorMarker = "// expect error: ";
const std::string exitMarker = "// expect exit: ";
const std::string errorPrefix = "ERROR: ";

// The text after marker on line, if the line holds the marker.
std::optional<std::string> textAfter(const std::string& line, const std::string& marker)
{
    const std::string::size_type at = line.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    return line.substr(at + marker.size());
}

// The lines of text; a final line end does not start another line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Compares the actual lines with the expected ones in order; what names the kind of line.
void compareLines(const std::vector<ExpectedLine>& expected, const std::vector<std::string>& actual,
                  const std::string& what, std::vector<std::string>& differences)
{
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        if (actual[i] != expected[i].myText)
            differences.push_back("line " + std::to_string(expected[i].myScriptLine) +
                                  ": expected " + what + " " + quoted(expected[i].myText) +
                                  ", got " + quoted(actual[i]));
    for (std::size_t i = common; i < expected.size(); ++i)
        differences.push_back("line " + std::to_string(expected[i].myScriptLine) + ": expected " +
                              what + " " + quoted(expected[i].myText) + ", but there was no more");
    for (std::size_t i = common; i < actual.size(); ++i)
        differences.push_back("unexpected " + what + " " + quoted(actual[i]));
}

} // namespace

ScriptExpectations readExpectations(std::istream& in)
{
    ScriptExpectations expectations;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const auto text = textAfter(line, outputMarker)) {
            expectations.myOutput.push_back({lineNumber, *text});
        } else if (const auto error = textAfter(line, errorMarker)) {
            expectations.myErrors.push_back({lineNumber, *error});
        } else if (const auto code = textAfter(line, exitMarker)) {
            try {
                std::size_t used = 0;
                expectations.myExitCode = std::stoi(*code, &used);
                if (used != code->size())
                    throw std::invalid_argument(*code);
            } catch (const std::logic_error&) {
                throw std::runtime_error("line " + std::to_string(lineNumber) +
                                         ": expect exit needs a number, not " + quoted(*code));
            }
        }
    }
    return expectations;
}

std::vector<std::string> compareWithExpectations(const ScriptExpectations& expectations,
                                                 const std::string& output,
                                                 const std::string& errorOutput, int exitCode)
{
    std::vector<std::string> differences;
    compareLines(expectations.myOutput, splitLines(output), "output", differences);

    std::vector<std::string> errors;
    for (const std::string& line : splitLines(errorOutput))
        if (line.compare(0, errorPrefix.size(), errorPrefix) == 0)
            errors.push_back(line.substr(errorPrefix.size()));
    compareLines(expectations.myErrors, errors, "error", differences);

    if (exitCode != expectations.myExpectedExitCode())
        differences.push_back("expected exit code " +
                              std::to_string(expectations.myExpectedExitCode()) + ", got " +
                              std::to_string(exitCode));
    return differences;
}

} // namespace Zarta::Testing
