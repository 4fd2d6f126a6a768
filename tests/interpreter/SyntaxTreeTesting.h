// Helpers for the syntax-tree tests: tokens and positions over hand-built source lines, and
// the texts of assertion failures as death-test patterns.
#ifndef ZARTA_TESTS_INTERPRETER_SYNTAXTREETESTING_H
#define ZARTA_TESTS_INTERPRETER_SYNTAXTREETESTING_H

#include "frontend/AST.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace Zarta::AST::Testing {

// One line of source text, numbered 1 and given the newline that the lexer appends, from which
// tests take positions and tokens by index.
class Source
{
public:
    explicit Source(const std::string& text) : line(new LexerNS::Line(1, text + "\n", nullptr)) {}

    // The position of the character at index.
    LexerNS::SourcePosition at(std::int32_t index) const
    {
        return LexerNS::SourcePosition(line, index);
    }

    // A token of type over the characters from first through last (inclusive).
    LexerNS::Token token(LexerNS::TokenType type, std::int32_t first, std::int32_t last) const
    {
        return LexerNS::Token(type, at(first), at(last));
    }

    // A new Identifier over the characters from first through last.
    boost::intrusive_ptr<Identifier> identifier(std::int32_t first, std::int32_t last) const
    {
        return new Identifier(token(LexerNS::TT_IDENTIFIER, first, last));
    }

    boost::intrusive_ptr<LexerNS::Line> line;
};

// The death-test pattern of a failed assertion whose named condition is text: every character
// that is special in a regular expression is escaped.
inline std::string assertionFailure(const std::string& text)
{
    std::string pattern = "Assertion failed: ";
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

} // namespace Zarta::AST::Testing

#endif
