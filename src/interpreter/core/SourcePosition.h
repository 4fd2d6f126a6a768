// Lines of source text as the lexer received them, and positions of single characters in them.
#ifndef ZARTA_INTERPRETER_SOURCEPOSITION_H
#define ZARTA_INTERPRETER_SOURCEPOSITION_H

#include "core/FrontEndAssert.h"
#include "core/LineProviders.h"
#include "core/ReferenceCountedObject.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zarta::LexerNS {

// One line of source text as the lexer received it. The lines of one statement are chained
// through next, so that a range over several lines can be walked from its first line.
class Line : public ReferenceCountedObject
{
public:
    // The line read after this one while the lexer's chain was open; empty for the last line
    // and for lines outside a chain. Set by the lexer.
    boost::intrusive_ptr<Line> next;
    // The provider's running number of the line (the first is 1); 0 for the end-of-file line
    // and lines made up by the parser. Never negative.
    std::int32_t number;
    // The text as delivered, with one newline appended by the lexer; "\0" for the end-of-file
    // line.
    std::string chars;
    // The provider that delivered the line, kept alive while the line exists; may be empty.
    boost::intrusive_ptr<LineProvider> provider;

    // Precondition: number >= 0 (asserted). next starts empty.
    Line(std::int32_t number, std::string chars, boost::intrusive_ptr<LineProvider> provider);

    // Releases provider, then chars, then next.
    ~Line() override;
};

// One character of source text: a line and a zero-based index into its chars. A range is a pair
// of positions, both inclusive. Copied by value.
class SourcePosition
{
public:
    // Preconditions (asserted): line is not empty and positionInLine indexes a character of
    // line->chars.
    SourcePosition(boost::intrusive_ptr<Line> line, std::int32_t positionInLine);

    const boost::intrusive_ptr<Line>& getLine() const { return line; }
    std::int32_t getPositionInLine() const { return positionInLine; }

    // The character at the position; NUL at an end-of-file position (see isEndOfInput).
    char operator*() const { return line->chars[static_cast<std::size_t>(positionInLine)]; }

    // The source text from this position through end inclusive, following the next chain and
    // including the newline of every line but the last. Precondition (asserted): end is on this
    // line at or after this position, or on a line reached through the chain.
    std::string stringTo(const SourcePosition& end) const;

    // Same Line object and same index.
    bool operator==(const SourcePosition& other) const
    {
        return line == other.line && positionInLine == other.positionInLine;
    }
    bool operator!=(const SourcePosition& other) const { return !(*this == other); }

private:
    boost::intrusive_ptr<Line> line;
    std::int32_t positionInLine;
};

// A stretch of source text from its first through its last character, inclusive: what a node of
// the syntax tree covers and where a run-time error is reported.
struct SourceRange
{
    // The first character.
    SourcePosition beginSourcePosition;
    // The last character, inclusive; may lie on a later line than the first.
    SourcePosition endSourcePosition;
};

// The line returned at the end of input: number 0, chars a single NUL, no provider and no next.
// Created on first use, which makes it safe to use from other static initialisers, and never
// freed.
const boost::intrusive_ptr<Line>& endOfFileLine();

// The position (endOfFileLine(), 0), whose character is NUL. Created on first use, never freed.
const SourcePosition& endOfFilePosition();

// Whether position is on endOfFileLine(), that is, the end of input. NB: test this rather than
// the character: a NUL byte may also stand inside a line, where it is an ordinary (unknown)
// character.
inline bool isEndOfInput(const SourcePosition& position)
{
    return position.getLine() == endOfFileLine();
}

} // namespace Zarta::LexerNS

#endif
