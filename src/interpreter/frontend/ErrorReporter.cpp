// The error reporter: labels, locations, source excerpts with markers, and the report of a
// run-time error with its call stack.
#include "frontend/ErrorReporter.h"

#include "core/FrontEndAssert.h"
#include "core/LineProviders.h"
#include "core/RuntimeException.h"

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::LexerNS {

// ---------------------------------------------------------------------------------------------
// Error reporter

namespace {

const std::string contextLabel = "CONTEXT: ";
const std::string whereLabel = "\nWHERE:";
const std::string errorLabel = "ERROR: ";
const std::string warningLabel = "WARNING: ";
const std::string calledByLabel = "CALLED BY: ";

// p converted to a T that the caller knows the object to be; asserted.
template <typename T, typename U>
boost::intrusive_ptr<T> checkedPointerCast(const boost::intrusive_ptr<U>& p)
{
    boost::intrusive_ptr<T> result = boost::dynamic_pointer_cast<T>(p);
    ZARTA_FRONT_END_ASSERT_NAMED(result, "boost::dynamic_pointer_cast<T>(p)");
    return result;
}

// Shows at most this many characters before the marked text, so that the marked text of a
// long line stays on screen.
constexpr std::int32_t excerptCharsBefore = 40;
// Shows at most this many characters after the marked text.
constexpr std::int32_t excerptCharsAfter = 30;

// The characters of line from about startColumn to endColumn (zero-based, inclusive; endColumn
// may be startColumn - 1 to mark nothing), tabs shown as spaces, then a line of "^" under the
// columns startColumn to endColumn.
void printLineExcerpt(std::ostream& stream, const Line& line, std::int32_t startColumn,
                      std::int32_t endColumn)
{
    const std::string& chars = line.chars;
    std::int32_t printingStart = 0;
    std::int32_t printingEnd = chars.empty() ? 0 : static_cast<std::int32_t>(chars.length()) - 1;
    std::string prefix;
    std::string suffix;
    if (startColumn > excerptCharsBefore - 1) {
        printingStart = startColumn - excerptCharsBefore;
        prefix = "... ";
    }
    if (printingEnd - endColumn > excerptCharsAfter - 1) {
        printingEnd = endColumn + excerptCharsAfter;
        suffix = " ...";
    }
    // NB: columns count bytes; a cut inside a multi-byte UTF-8 character would leave a broken
    // sequence, so each cut moves to the nearest character boundary inside the shown part.
    // Valid UTF-8 has at most three continuation bytes after a lead byte.
    const auto isContinuation = [&chars](std::int32_t i) {
        return (static_cast<unsigned char>(chars[static_cast<std::size_t>(i)]) & 0xC0U) == 0x80U;
    };
    const std::int32_t length = static_cast<std::int32_t>(chars.length());
    if (!prefix.empty())
        for (std::int32_t step = 0;
             step < 3 && printingStart < startColumn && isContinuation(printingStart); ++step)
            ++printingStart;
    if (!suffix.empty() && printingEnd + 1 < length && isContinuation(printingEnd + 1)) {
        std::int32_t cut = printingEnd + 1; // the first byte not shown
        for (std::int32_t step = 0; step < 3 && cut > endColumn + 1 && isContinuation(cut); ++step)
            --cut;
        // cut is now on the lead byte of the character, which is left out with the rest of it.
        if (!isContinuation(cut))
            printingEnd = cut - 1;
    }
    ZARTA_FRONT_END_ASSERT_NAMED(printingStart <= printingEnd, "printingStart<=printingEnd");
    ZARTA_FRONT_END_ASSERT_NAMED(static_cast<std::size_t>(printingEnd) < chars.length(),
                                 "printingEnd<chars.length()");
    stream << prefix;
    for (std::int32_t i = printingStart; i <= printingEnd; ++i) {
        const char c = chars[static_cast<std::size_t>(i)];
        if (c == '\n')
            break;
        // A tab or a NUL byte would not take exactly one column on screen.
        stream << (c == '\t' || c == '\0' ? ' ' : c);
    }
    stream << suffix << '\n';
    const std::int32_t indent =
        static_cast<std::int32_t>(prefix.length()) + startColumn - printingStart;
    stream << std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    const std::int32_t markers = endColumn - startColumn + 1;
    stream << std::string(static_cast<std::size_t>(std::max(markers, 0)), '^') << '\n';
}

// The position that a report shows as the end of the range from..to. A range that runs into
// the end of input ends, for the report, at the newline of the last line read with from's
// line: the end-of-file line has no number or text of its own worth showing.
SourcePosition reportedEnd(const SourcePosition& from, const SourcePosition& to)
{
    if (!isEndOfInput(to) || isEndOfInput(from))
        return to;
    Line* last = from.getLine().get();
    while (last->next)
        last = last->next.get();
    return SourcePosition(boost::intrusive_ptr<Line>(last),
                          static_cast<std::int32_t>(last->chars.length()) - 1);
}

// The source lines of the range from..to with markers under the range; a range over more than
// two lines shows its first and last line only.
void printSourceExcerpt(std::ostream& stream, const SourcePosition& from,
                        const SourcePosition& rangeEnd)
{
    const SourcePosition to = reportedEnd(from, rangeEnd);
    if (isEndOfInput(from)) {
        stream << "<End of file>\n";
    } else if (from.getLine() == to.getLine()) {
        printLineExcerpt(stream, *from.getLine(), from.getPositionInLine(), to.getPositionInLine());
    } else {
        const Line& firstLine = *from.getLine();
        printLineExcerpt(stream, firstLine, from.getPositionInLine(),
                         static_cast<std::int32_t>(firstLine.chars.length()) - 2);
        // NB: the walk stops at the end of the chain too, in case to lies on no later line.
        std::int32_t linesBetween = 0;
        for (const Line* l = firstLine.next.get(); l != nullptr && l != to.getLine().get();
             l = l->next.get())
            ++linesBetween;
        if (linesBetween == 1)
            stream << "... (another source line) ...\n";
        else if (linesBetween > 1)
            stream << "... (other " << linesBetween << " source lines) ...\n";
        printLineExcerpt(stream, *to.getLine(), 0, to.getPositionInLine());
    }
    stream.flush();
}

} // namespace

ErrorReporter::ErrorReporter(std::int32_t level,
                             boost::intrusive_ptr<InterpreterNS::OutputStreamValue> stream)
    : warningLevel(level), outputStream(std::move(stream))
{
    ZARTA_FRONT_END_ASSERT_NAMED(warningLevel >= 0 && warningLevel <= 3,
                                 "warningLevel>=0 && warningLevel<=3");
    ZARTA_FRONT_END_ASSERT_NAMED(outputStream, "outputStream");
}

ErrorReporter::~ErrorReporter() = default;

void ErrorReporter::outputContextLabel()
{
    outputStream->print(contextLabel);
}

void ErrorReporter::outputWhereLabel()
{
    outputStream->print(whereLabel);
}

void ErrorReporter::outputErrorLabel()
{
    outputStream->print(errorLabel);
}

void ErrorReporter::outputWarningLabel()
{
    outputStream->print(warningLabel);
}

void ErrorReporter::outputCalledByLabel()
{
    outputStream->print(calledByLabel);
}

void ErrorReporter::outputText(const std::string& text)
{
    outputStream->print(text);
}

bool ErrorReporter::outputWhere(const SourcePosition& from, const SourcePosition& rangeEnd,
                                bool withColumns, bool withLabel)
{
    const auto* const fileProvider =
        dynamic_cast<const FileLineProvider*>(from.getLine()->provider.get());
    if (fileProvider == nullptr)
        return false;
    if (withLabel)
        outputWhereLabel();
    const SourcePosition to = reportedEnd(from, rangeEnd);
    const std::int32_t fromLine = from.getLine()->number;
    const std::int32_t toLine = to.getLine()->number;
    auto column = [](const SourcePosition& position) {
        return " (column " + std::to_string(position.getPositionInLine() + 1) + ")";
    };
    if (fromLine == toLine) {
        outputStream->print(" at line " + std::to_string(fromLine));
        if (withColumns)
            outputStream->print(column(from));
    } else {
        outputStream->print(" at lines " + std::to_string(fromLine));
        if (withColumns)
            outputStream->print(column(from));
        outputStream->print(" .. " + std::to_string(toLine));
        if (withColumns)
            outputStream->print(column(to));
    }
    const std::string& fileName = fileProvider->fileName();
    const std::size_t lastSlash = fileName.rfind('/');
    outputStream->print(
        " of " + (lastSlash == std::string::npos ? fileName : fileName.substr(lastSlash + 1)));
    return true;
}

void ErrorReporter::resetCounts()
{
    errorCount = 0;
    warningCount = 0;
}

DefaultErrorReporter::DefaultErrorReporter(
    std::int32_t level, boost::intrusive_ptr<InterpreterNS::OutputStreamValue> stream)
    : ErrorReporter(level, std::move(stream))
{}

DefaultErrorReporter::~DefaultErrorReporter() = default;

void DefaultErrorReporter::reportWarning(const std::string& message)
{
    outputWarningLabel();
    outputText(message);
    outputStream->newline();
}

void DefaultErrorReporter::reportWarning(const std::string& message, const SourcePosition& from,
                                         const SourcePosition& to)
{
    outputWarningLabel();
    reportWithRange(message, from, to);
}

void DefaultErrorReporter::reportError(const std::string& message)
{
    outputErrorLabel();
    outputText(message);
    outputStream->newline();
}

void DefaultErrorReporter::reportError(const std::string& message, const SourcePosition& from,
                                       const SourcePosition& to)
{
    outputErrorLabel();
    reportWithRange(message, from, to);
}

void DefaultErrorReporter::reportWithRange(const std::string& message, const SourcePosition& from,
                                           const SourcePosition& to)
{
    outputText(message);
    outputWhere(from, to, true, true);
    outputStream->newline();
    const auto stream = checkedPointerCast<InterpreterNS::CppOutputStreamValue>(outputStream);
    printSourceExcerpt(stream->getStream(), from, to);
}

// ---------------------------------------------------------------------------------------------
// Run-time errors

namespace {

// A deep recursion would fill the screen with its calls: beyond this many entries only the
// innermost and the outermost ones are shown, which is where the error and its cause lie.
constexpr std::size_t maxShownCalls = 21;
constexpr std::size_t shownInnermostCalls = 11;
constexpr std::size_t shownOutermostCalls = 10;
static_assert(shownInnermostCalls + shownOutermostCalls == maxShownCalls);

} // namespace

void ErrorReporter::reportInterpreterException(const InterpreterNS::RuntimeException& e)
{
    countError();
    reportError(e.reason, e.from, e.to);
    const std::vector<InterpreterNS::CallStackEntry>& calls = e.callStack;
    if (calls.empty())
        return;

    outputContextLabel();
    const std::size_t n = calls.size();
    std::size_t indent = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (n > maxShownCalls && i >= shownInnermostCalls && i < n - shownOutermostCalls) {
            if (i == shownInnermostCalls)
                outputText(std::string(indent++, ' ') + "...\n");
            continue;
        }
        if (i > 0) {
            outputText(std::string(indent, ' '));
            outputCalledByLabel();
        }
        ++indent;
        const InterpreterNS::CallStackEntry& call = calls[i];
        outputText(call.isAnonymous() ? "lambda-function" : "function " + call.functionName);
        // The innermost function is where the error lies; each outer one is where the call of
        // the previous entry lies.
        const SourcePosition& from = i == 0 ? e.from : calls[i - 1].callBegin;
        const SourcePosition& to = i == 0 ? e.to : calls[i - 1].callEnd;
        if (!outputWhere(from, to, false, false))
            outputText(call.isAnonymous() ? " at top-level"
                                          : " (previously defined at the prompt)");
        outputStream->newline();
    }
    outputText(std::string(indent, ' ') + "called");
    if (!outputWhere(calls.back().callBegin, calls.back().callEnd, false, false))
        outputText(" at top-level");
    outputStream->newline();
}

} // namespace Zarta::LexerNS
