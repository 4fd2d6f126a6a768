// The error reporter of the IDE.
#include "IdeErrorReporter.h"

#include "QueuedCommands.h"

#include <QBrush>
#include <QFont>

#include <utility>

namespace Zarta::IDE {

namespace {

// Characters of an excerpt shown before and after its highlighted part; the rest of a long
// line is cut and marked with "...".
constexpr std::size_t shownBefore = 40;
constexpr std::size_t shownAfter = 30;

QTextCharFormat boldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat labelFormat(Qt::GlobalColor colour)
{
    QTextCharFormat format = boldFormat();
    format.setForeground(QBrush(colour));
    return format;
}

QTextCharFormat waveFormat()
{
    QTextCharFormat format;
    format.setUnderlineColor(Qt::red);
    format.setFontUnderline(true);
    // Must come after setFontUnderline, which sets the same property to a single line and would
    // replace the wave.
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    return format;
}

// True for the second and later bytes of a multi-byte character, which have the form 10xxxxxx. In
// the pair C3 A9, C3 masks to C0 and begins the character, while A9 masks to 80 and continues it.
bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// The base is initialised before the members, so it gets its pointer from output before the last
// initialiser moves output away.
IdeErrorReporter::IdeErrorReporter(std::int32_t level, boost::intrusive_ptr<IdeOutputStream> output)
    : ErrorReporter(level, output), errorLabelFormat(labelFormat(Qt::red)),
      warningLabelFormat(labelFormat(Qt::blue)), calledByLabelFormat(boldFormat()),
      whereLabelFormat(boldFormat()), contextLabelFormat(boldFormat()), textFormat(boldFormat()),
      highlightFormat(waveFormat()), myOutput(std::move(output))
{}

IdeErrorReporter::~IdeErrorReporter() = default;

void IdeErrorReporter::outputErrorLabel()
{
    myOutput->printFormatted("ERROR: ", false, errorLabelFormat);
}

void IdeErrorReporter::outputWarningLabel()
{
    myOutput->printFormatted("WARNING: ", false, warningLabelFormat);
}

// Unlike the other labels this one brings its own line break, since myReportWithRange prints the
// message without ending its line.
void IdeErrorReporter::outputWhereLabel()
{
    myOutput->printFormatted("\nWHERE:", false, whereLabelFormat);
}

void IdeErrorReporter::outputContextLabel()
{
    myOutput->printFormatted("CONTEXT: ", false, contextLabelFormat);
}

void IdeErrorReporter::outputCalledByLabel()
{
    myOutput->printFormatted("CALLED BY: ", false, calledByLabelFormat);
}

void IdeErrorReporter::outputText(const std::string& text)
{
    myOutput->printFormatted(text, false, textFormat);
}

void IdeErrorReporter::reportError(const std::string& message)
{
    outputErrorLabel();
    myOutput->print(message);
    myOutput->newline();
}

void IdeErrorReporter::reportWarning(const std::string& message)
{
    outputWarningLabel();
    myOutput->print(message);
    myOutput->newline();
}

void IdeErrorReporter::reportError(const std::string& message, const LexerNS::SourcePosition& from,
                                   const LexerNS::SourcePosition& to)
{
    outputErrorLabel();
    myReportWithRange(message, from, to);
}

void IdeErrorReporter::reportWarning(const std::string& message,
                                     const LexerNS::SourcePosition& from,
                                     const LexerNS::SourcePosition& to)
{
    outputWarningLabel();
    myReportWithRange(message, from, to);
}

// The caller has already printed the label. The message, the place and the excerpt must follow in
// this order, because each call only appends to the queue.
void IdeErrorReporter::myReportWithRange(const std::string& message,
                                         const LexerNS::SourcePosition& from,
                                         const LexerNS::SourcePosition& to)
{
    myOutput->print(message);
    outputWhere(from, to, true, true);
    myOutput->codeNewline();
    outputSourceExcerpt(from, to);
}

bool IdeErrorReporter::outputWhere(const LexerNS::SourcePosition& from,
                                   const LexerNS::SourcePosition& /*to*/, bool withColumns,
                                   bool withLabel)
{
    // Passing from as both ends gives the base a range that lies within one line, whatever the
    // real end is. If the base answers false, no location is queued.
    if (!ErrorReporter::outputWhere(from, from, withColumns, withLabel))
        return false;
    const auto* provider =
        dynamic_cast<const LexerNS::FileLineProvider*>(from.getLine()->provider.get());
    myOutput->queue().enqueue(new ReportErrorQC(
        ReportedLocation{provider->fileName(), from.getLine()->number, from.getPositionInLine()}));
    return true;
}

// Chooses by where the two ends lie: a note alone if either end is the end of input on a line of
// its own, one excerpt if both share a Line object, otherwise the first line, a count of the lines
// between and the last line.
void IdeErrorReporter::outputSourceExcerpt(const LexerNS::SourcePosition& from,
                                           const LexerNS::SourcePosition& to)
{
    if (LexerNS::isEndOfInput(from)) {
        myOutput->printFormatted("\n// <End of file>", true, QTextCharFormat());
        myOutput->newline();
        return;
    }
    const LexerNS::Line& fromLine = *from.getLine();
    const LexerNS::Line& toLine = *to.getLine();
    const auto fromPosition = static_cast<std::size_t>(from.getPositionInLine());
    const auto toPosition = static_cast<std::size_t>(to.getPositionInLine());
    // Compares addresses, not text: two lines with the same characters are still different lines.
    if (&fromLine == &toLine) {
        outputSourceLine(fromLine, fromPosition, toPosition, false);
        return;
    }
    if (LexerNS::isEndOfInput(to)) {
        myOutput->printFormatted("\n// ... <End of file>", true, QTextCharFormat());
        myOutput->newline();
        return;
    }
    // Index of the last character before the closing line end: "ab\n" has size 3 and gives 1, the
    // 'b'. Lines shorter than two characters give 0, which also keeps the unsigned subtraction
    // from wrapping. The std::max in the call keeps the range from running backwards when it
    // begins on the line end itself.
    const std::size_t lastOfFirst = fromLine.chars.size() >= 2 ? fromLine.chars.size() - 2 : 0;
    outputSourceLine(fromLine, fromPosition, std::max(fromPosition, lastOfFirst), true);
    std::size_t between = 0;
    for (const LexerNS::Line* line = fromLine.next.get(); line != nullptr && line != &toLine;
         line = line->next.get())
        ++between;
    if (between > 0) {
        myOutput->printFormatted("// ... (", true, QTextCharFormat());
        myOutput->print(between == 1 ? std::string("another source line")
                                     : "other " + std::to_string(between) + " source lines");
        myOutput->printFormatted(") ...", true, QTextCharFormat());
    }
    myOutput->codeNewline();
    outputSourceLine(toLine, 0, toPosition, false);
}

// Works on byte indexes into chars, with both ends of each range inclusive: it clamps the range,
// narrows it to one text line, widens it to whole characters, picks the window to print and then
// prints that window in up to three pieces.
void IdeErrorReporter::outputSourceLine(const LexerNS::Line& line, std::size_t from, std::size_t to,
                                        bool asCode)
{
    const std::string& chars = line.chars;
    if (chars.empty())
        return;
    // The test for empty chars above keeps size() - 1 from wrapping. A position past the end falls
    // on the last character, and to is never left before from.
    from = std::min(from, chars.size() - 1);
    to = std::min(std::max(to, from), chars.size() - 1);
    // An entry typed at the console may hold several lines: show the one the range begins on.
    const std::size_t lineStart = from == 0 ? 0 : chars.rfind('\n', from - 1) + 1;
    // Searching from the position itself makes a line end belong to the line it closes. In
    // "ab\ncd\n" with from 4, lineStart is 3 and last is 5, the second line end.
    const std::size_t newlineAt = chars.find('\n', from);
    const std::size_t last = newlineAt == std::string::npos ? chars.size() - 1 : newlineAt;
    // A range that goes on into later text lines is underlined only up to the end of this one.
    to = std::min(to, last);
    // A multi-byte UTF-8 character is highlighted, cut and printed whole: positions move by
    // characters, not bytes.
    const auto startOf = [&](std::size_t p) {
        while (p > lineStart && isUtf8Continuation(chars[p]))
            --p;
        return p;
    };
    // Goes forward to the last byte of the character that p lies in.
    const auto endOf = [&](std::size_t p) {
        while (p < last && isUtf8Continuation(chars[p + 1]))
            ++p;
        return p;
    };
    std::size_t highlightStart = startOf(from);
    std::size_t highlightEnd = endOf(to);
    // Tested after the clamping, so a range that shrank to one position is widened too. In a line
    // of single-byte characters, position 4 highlights 3 to 5; at either edge of the line only the
    // side that exists is added.
    if (from == to) {
        // A range of no width: the characters around the position.
        if (highlightStart > lineStart)
            highlightStart = startOf(highlightStart - 1);
        if (highlightEnd < last)
            highlightEnd = endOf(highlightEnd + 1);
    }
    std::size_t printingStart = lineStart;
    std::string prefix;
    // The distances are in bytes. With lineStart 0 and highlightStart 50, printing starts at 10.
    if (highlightStart - lineStart >= shownBefore) {
        printingStart = highlightStart - shownBefore;
        // If the cut falls inside a character, the rest of that character is dropped, so the
        // window never begins with half of one.
        while (printingStart < highlightStart && isUtf8Continuation(chars[printingStart]))
            ++printingStart;
        prefix = "... ";
    }
    std::size_t printingEnd = last;
    std::string suffix = "\n";
    // With last 100 and highlightEnd 60, printing ends at 90.
    if (last - highlightEnd > shownAfter) {
        printingEnd = highlightEnd + shownAfter;
        // Here a character that the cut would split is completed instead, so slightly more than
        // shownAfter bytes may be printed.
        while (printingEnd < last && isUtf8Continuation(chars[printingEnd + 1]))
            ++printingEnd;
        suffix = " ...\n";
    }
    if (!prefix.empty())
        myOutput->printFormatted(prefix, asCode, QTextCharFormat());
    // The text before, inside and after the highlighted part, each printed in one piece.
    std::string piece;
    bool pieceHighlighted = false;
    // Prints what has been gathered in the format that pieceHighlighted gives at that moment. An
    // empty piece prints nothing, as happens when the highlight begins at the first printed byte.
    const auto printPiece = [&] {
        if (!piece.empty())
            myOutput->printFormatted(piece, true,
                                     pieceHighlighted ? highlightFormat : QTextCharFormat());
        piece.clear();
    };
    for (std::size_t p = printingStart; p <= printingEnd; ++p) {
        const char c = chars[p];
        // The line end is not copied, because suffix supplies one in both of its forms.
        if (c == '\n')
            break;
        const bool highlighted = highlightStart <= p && p <= highlightEnd;
        if (highlighted != pieceHighlighted) {
            // Must run before the flag changes: the gathered text still belongs to the old state.
            printPiece();
            pieceHighlighted = highlighted;
        }
        // A tab is shown as a single blank.
        piece += c == '\t' ? ' ' : c;
    }
    // The loop prints only when the highlighting changes, so the last piece is still waiting here.
    printPiece();
    myOutput->printFormatted(suffix, asCode, QTextCharFormat());
}

} // namespace Zarta::IDE
