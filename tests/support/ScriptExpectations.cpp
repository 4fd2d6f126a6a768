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
const std::string reportMarker = "// expect report: ";
const std::string optionsMarker = "// options: ";
const std::string inputMarker = "// input: ";
const std::string errorPrefix = "ERROR: ";

// The marker that comes first on a line, and the text after it.
struct MarkedText
{
    const std::string* myMarker;
    std::string myText;
};

// NB: the first marker counts, so that the text of a report line may itself show a marker (an
// excerpt of a line that states an expectation).
std::optional<MarkedText> firstMarkedText(const std::string& line)
{
    static const std::string* const markers[] = {&outputMarker, &errorMarker,   &exitMarker,
                                                 &reportMarker, &optionsMarker, &inputMarker};
    std::optional<MarkedText> first;
    std::string::size_type firstAt = std::string::npos;
    for (const std::string* marker : markers) {
        const std::string::size_type at = line.find(*marker);
        if (at < firstAt) {
            firstAt = at;
            first = MarkedText{marker, line.substr(at + marker->size())};
        }
    }
    return first;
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

int ScriptExpectations::myExpectedExitCode() const
{
    if (myExitCode)
        return *myExitCode;
    const bool reportsError =
        std::any_of(myReport.begin(), myReport.end(), [](const ExpectedLine& line) {
            return line.myText.compare(0, errorPrefix.size(), errorPrefix) == 0;
        });
    return myErrors.empty() && !reportsError ? 0 : 1;
}

ScriptExpectations readExpectations(std::istream& in)
{
    ScriptExpectations expectations;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<MarkedText> marked = firstMarkedText(line);
        if (!marked)
            continue;
        const std::string& marker = *marked->myMarker;
        const std::string& text = marked->myText;
        if (marker == outputMarker) {
            expectations.myOutput.push_back({lineNumber, text});
        } else if (marker == errorMarker) {
            expectations.myErrors.push_back({lineNumber, text});
        } else if (marker == reportMarker) {
            expectations.myReport.push_back({lineNumber, text});
        } else if (marker == inputMarker) {
            if (text == "standard")
                expectations.myStandardInput = true;
            else if (text == "file")
                expectations.myStandardInput = false;
            else
                throw std::runtime_error("line " + std::to_string(lineNumber) +
                                         ": input is standard or file, not " + quoted(text));
        } else if (marker == optionsMarker) {
            std::istringstream words(text);
            const std::size_t before = expectations.myRunnerOptions.size();
            for (std::string word; words >> word;)
                expectations.myRunnerOptions.push_back(word);
            if (expectations.myRunnerOptions.size() == before)
                throw std::runtime_error("line " + std::to_string(lineNumber) +
                                         ": options needs at least one option");
        } else {
            try {
                std::size_t used = 0;
                expectations.myExitCode = std::stoi(text, &used);
                if (used != text.size())
                    throw std::invalid_argument(text);
            } catch (const std::logic_error&) {
                throw std::runtime_error("line " + std::to_string(lineNumber) +
                                         ": expect exit needs a number, not " + quoted(text));
            }
        }
    }
    return expectations;
}

std::string withoutPrompts(const std::string& output)
{
    // A prompt is a newline, the open block or statement it waits for, the suffix and a blank;
    // only the prompt has the suffix, and nothing in it is a newline.
    std::string result;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type suffix = output.find(scriptPromptSuffix + " ", from);
        if (suffix == std::string::npos)
            break;
        const std::string::size_type newline = output.rfind('\n', suffix);
        if (newline == std::string::npos || newline < from) {
            // Not a prompt after all: keep it.
            result.append(output, from, suffix + 1 - from);
            from = suffix + 1;
            continue;
        }
        result.append(output, from, newline - from);
        from = suffix + scriptPromptSuffix.size() + 1;
    }
    result.append(output, from, std::string::npos);
    return result;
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
    // A report states the whole of standard error, its errors included.
    if (expectations.myReport.empty())
        compareLines(expectations.myErrors, errors, "error", differences);
    else
        compareLines(expectations.myReport, splitLines(errorOutput), "report line", differences);

    if (exitCode != expectations.myExpectedExitCode())
        differences.push_back("expected exit code " +
                              std::to_string(expectations.myExpectedExitCode()) + ", got " +
                              std::to_string(exitCode));
    return differences;
}

} // namespace Zarta::Testing
