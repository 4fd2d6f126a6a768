// Source lines, the text between two positions and the end-of-input line.
#include "core/SourcePosition.h"

#include <string>
#include <utility>

namespace Zarta::LexerNS {

Line::Line(std::int32_t lineNumber, std::string lineChars,
           boost::intrusive_ptr<LineProvider> lineProvider)
    : number(lineNumber), chars(std::move(lineChars)), provider(std::move(lineProvider))
{
    ZARTA_FRONT_END_ASSERT_NAMED(number >= 0, "number>=0");
}

Line::~Line()
{
    provider.reset();
    std::string().swap(chars);
    // NB: the rest of the chain is unlinked in a loop: letting each line's destructor release
    // its successor would recurse once per line, and one statement may span very many lines.
    // The walk stops at the first line that something else still holds.
    boost::intrusive_ptr<Line> rest = std::move(next);
    while (rest && rest->getRefCount() == 1) {
        boost::intrusive_ptr<Line> afterRest = std::move(rest->next);
        rest = std::move(afterRest);
    }
}

SourcePosition::SourcePosition(boost::intrusive_ptr<Line> positionLine, std::int32_t index)
    : line(std::move(positionLine)), positionInLine(index)
{
    ZARTA_FRONT_END_ASSERT_NAMED(line, "line");
    ZARTA_FRONT_END_ASSERT_NAMED(positionInLine >= 0 && static_cast<std::size_t>(positionInLine) <
                                                            line->chars.length(),
                                 "positionInLine<line->chars.length()");
}

std::string SourcePosition::stringTo(const SourcePosition& end) const
{
    ZARTA_FRONT_END_ASSERT_NAMED(line, "line");
    ZARTA_FRONT_END_ASSERT_NAMED(end.line, "end.line");
    std::string result;
    // The walk needs no references of its own: this position holds the first line, and each
    // line holds the next.
    const Line* l = line.get();
    std::size_t pos = static_cast<std::size_t>(positionInLine);
    while (l != end.line.get()) {
        ZARTA_FRONT_END_ASSERT_NAMED(l, "l");
        ZARTA_FRONT_END_ASSERT_NAMED(pos < l->chars.length(), "pos<l->chars.length()");
        result.append(l->chars, pos, std::string::npos);
        l = l->next.get();
        pos = 0;
    }
    const std::size_t endIndex = static_cast<std::size_t>(end.positionInLine);
    ZARTA_FRONT_END_ASSERT_NAMED(pos <= endIndex, "pos<=end.positionInLine");
    result.append(end.line->chars, pos, endIndex - pos + 1);
    return result;
}

// NB: both objects are deliberately leaked. They are made on first use, so that static
// initialisers of other files (the lexer's end-of-file token) may copy them, and never
// destroyed, so that static destructors running at exit still find them.
const boost::intrusive_ptr<Line>& endOfFileLine()
{
    static const auto* const eofLine =
        new boost::intrusive_ptr<Line>(new Line(0, std::string(1, '\0'), nullptr));
    return *eofLine;
}

const SourcePosition& endOfFilePosition()
{
    static const auto* const eofPosition = new SourcePosition(endOfFileLine(), 0);
    return *eofPosition;
}

} // namespace Zarta::LexerNS
