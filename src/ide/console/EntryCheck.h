// The checks an entry typed into the console must pass before it goes to the interpreter.
#ifndef ZARTA_IDE_CONSOLE_ENTRYCHECK_H
#define ZARTA_IDE_CONSOLE_ENTRYCHECK_H

#include <QString>

#include <string>

namespace Zarta::IDE {

// What a text leaves open at its end, scanned by the lexer's rules: "//" and "--" comments to
// the end of their line, "/*" comments, string literals in single, double and three double
// quotes (each closed only by its own delimiter, so that it may hold the other quotes) with
// backslash escapes.
enum class OpenAtEnd
{
    nothing,
    comment,
    stringLiteral
};

OpenAtEnd openAtEnd(const std::string& text);

// Why an entry is refused, or accepted.
enum class EntryVerdict
{
    accepted,
    empty,
    unclosedComment,
    unclosedString,
    // A character that the language's input cannot carry: a NUL, which ends the lexer's input,
    // or a lone surrogate, which has no UTF-8 form.
    unrepresentable
};

// The verdict on text typed into the console; on acceptance utf8 receives its UTF-8 form.
EntryVerdict checkEntry(const QString& text, std::string& utf8);

} // namespace Zarta::IDE

#endif
