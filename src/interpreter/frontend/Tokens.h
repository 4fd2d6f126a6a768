// The tokens of the language, their types and keyword table, and the descriptions of characters
// and the identifier check that messages and name checks use.
#ifndef ZARTA_INTERPRETER_TOKENS_H
#define ZARTA_INTERPRETER_TOKENS_H

#include "core/SourcePosition.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Zarta::LexerNS {

// ---------------------------------------------------------------------------------------------
// Character classes of words, independent of the locale

// Whether c is a letter of the ASCII alphabet, as the first character of every word is.
inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether c is one of the ASCII digits 0 to 9.
inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ---------------------------------------------------------------------------------------------
// Token types

// The kinds of token, numbered in the alphabetical order of their names. The numbers are fixed:
// the parser indexes tables by them, so a new type must keep the order and renumber nothing by
// accident. The keyword types are written as their keyword (see keywordTable()); the comments
// give the text of the others.
enum TokenType : std::int32_t
{
    TT_ALIAS = 0,
    TT_AND = 1,
    TT_ASSIGN = 2, // ":="
    TT_BLOCK = 3,
    TT_BREAK = 4,
    TT_CARTESIAN_PRODUCT = 5, // "><"
    TT_CATCH = 6,
    TT_CIAO = 7,
    TT_CLEAR = 8,
    TT_CLOSED_PAREN = 9,          // ")"
    TT_CLOSED_SQUARE = 10,        // "]"
    TT_COLON = 11,                // ":"
    TT_COLONCOLON = 12,           // "::"
    TT_COMMA = 13,                // ","
    TT_COMPATIBILITY_MARKER = 14, // "***", which switches backward-compatibility mode
    TT_CONTINUE = 15,
    TT_DEFINE = 16,
    TT_DEGLEX = 17,
    TT_DEGREVLEX = 18,
    TT_DELETE = 19,
    TT_DESCRIBE = 20,
    TT_DESTROY = 21,
    TT_DO = 22,
    TT_DOT = 23,       // "."
    TT_DOTDOT = 24,    // ".."
    TT_DOTDOTDOT = 25, // "..."
    TT_ELIF = 26,
    TT_ELSE = 27,
    TT_END = 28,
    TT_ENDALIAS = 29,
    TT_ENDBLOCK = 30,
    TT_ENDCATCH = 31,
    TT_ENDDEFINE = 32,
    TT_ENDFOR = 33,
    TT_ENDFOREACH = 34,
    TT_ENDIF = 35,
    TT_ENDLAMBDA = 36,
    TT_ENDPACKAGE = 37,
    TT_ENDREPEAT = 38,
    TT_ENDTRY = 39,
    TT_ENDUSING = 40,
    TT_ENDWHILE = 41,
    TT_EOF = 42,   // end of input; only endOfFileToken() has this type
    TT_EQUAL = 43, // "="
    TT_EXPORT = 44,
    TT_FALSE = 45,
    TT_FLOAT_LITERAL = 46, // digits, ".", digits
    TT_FOR = 47,
    TT_FOREACH = 48,
    TT_GE = 49,   // ">="
    TT_GT = 50,   // ">"
    TT_HELP = 51, // "?" and the rest of its line
    // A letter or "_", then letters, digits and "_"; also the word "RECORD".
    TT_IDENTIFIER = 52,
    TT_IF = 53,
    TT_IMPORTBYREF = 54,
    TT_IMPORTBYVALUE = 55,
    TT_IN = 56,
    TT_INT_LITERAL = 57, // digits
    TT_ISDEFINED = 58,
    TT_ISIN = 59,
    TT_LAMBDA = 60,
    TT_LE = 61, // "<="
    TT_LEX = 62,
    TT_LOAD = 63,
    TT_LT = 64,    // "<"
    TT_MINUS = 65, // "-"
    TT_MOD = 66,   // "%"
    TT_NOT = 67,
    TT_NOT_EQUAL = 68, // "<>"
    TT_ON = 69,
    TT_OPEN_PAREN = 70,  // "("
    TT_OPEN_SQUARE = 71, // "["
    TT_OPT = 72,
    TT_OR = 73,
    TT_PACKAGE = 74,
    TT_PACKAGE_NAME = 75, // "$" followed by letters, digits, "_" and "/"
    TT_PIPE = 76,         // "|"
    TT_PLUS = 77,         // "+"
    TT_POSTO = 78,
    TT_POWER = 79, // "^"
    TT_PRINT = 80,
    TT_PRINTLN = 81,
    TT_PROTECT = 82,
    TT_QUIT = 83,
    TT_RECORD = 84,
    TT_REF = 85,
    TT_REPEAT = 86,
    TT_RETURN = 87,
    TT_RING_ASSIGN = 88, // "::="
    TT_SEMICOLON = 89,   // ";"
    TT_SET = 90,
    TT_SKIP = 91,
    TT_SLASH = 92, // "/"
    TT_SOURCE = 93,
    TT_SOURCE_AS_LSHIFT = 94, // "<<"
    TT_STAR = 95,             // "*"
    TT_STEP = 96,
    TT_STRING_LITERAL = 97, // in double quotes, single quotes or three double quotes
    TT_THEN = 98,
    TT_TIME = 99,
    TT_TO = 100,
    TT_TOPLEVEL = 101,
    TT_TOPOS = 102,
    TT_TRUE = 103,
    TT_TRY = 104,
    TT_UNPROTECT = 105,
    TT_UNSET = 106,
    TT_UNTIL = 107,
    TT_UPONERROR = 108,
    TT_USE = 109,
    TT_USING = 110,
    TT_VAR = 111,
    TT_WEIGHTS = 112,
    TT_WHILE = 113,
    TT_XEL = 114
};

static_assert(TT_XEL == 114, "the token types are numbered 0 to 114");

// The number of token types, for tables indexed by TokenType.
inline constexpr std::size_t tokenTypeCount = 115;

// ---------------------------------------------------------------------------------------------
// Tokens

// A token: its type and the inclusive range of its source text. A value type; a copy shares the
// source lines, which the positions keep alive.
class Token
{
public:
    // Preconditions (asserted): type is not TT_EOF, and neither begin nor end is on a NUL
    // character. The end-of-input token is only ever a copy of endOfFileToken().
    Token(TokenType type, SourcePosition begin, SourcePosition end);

    TokenType getType() const { return type; }
    // The token's first character.
    const SourcePosition& getBegin() const { return begin; }
    // The token's last character; equal to getBegin() for a one-character token.
    const SourcePosition& getEnd() const { return end; }

    // The exact source text from begin through end, including the quotes of a string literal
    // and the "$" of a package name; "<end of file>" for the end-of-input token.
    std::string getLexeme() const;

private:
    friend const Token& endOfFileToken();

    struct EndOfFileTag
    {};
    // The end-of-input token, made without the checks of the public constructor.
    explicit Token(EndOfFileTag);

    TokenType type;
    SourcePosition begin;
    SourcePosition end;
};

// The one end-of-input token: type TT_EOF, begin and end both endOfFilePosition(). Created on
// first use, which makes it safe to use from other static initialisers, and never freed.
const Token& endOfFileToken();

// ---------------------------------------------------------------------------------------------
// Keywords

// One keyword of the language.
struct KeywordTableEntry
{
    std::string name;          // the keyword as written, e.g. "EndForeach"
    std::string lowerCaseName; // name with its ASCII letters lower-cased, e.g. "endforeach"
    TokenType tokenType;
};

// The number of keywords.
inline constexpr std::size_t keywordCount = 79;

// All keywords of the language; no two have the same lower-case name. Lookups search it entry by
// entry. Built on first use (lower-case names included), never freed.
const std::array<KeywordTableEntry, keywordCount>& keywordTable();

// The outcome of classifyWord: the word's token type and the text of the casing warning that
// the lexer must raise, empty when there is none.
struct WordClassification
{
    TokenType tokenType;
    std::string warning;
};

// Classifies a word that the lexer has scanned (a letter or "_", then letters, digits and "_")
// as a keyword or an identifier. Keywords match case-insensitively, but only their written form
// and their all-lower-case form are silent; any other casing still gives the keyword and comes
// with a warning text. "RECORD" is always an identifier; "TRUE" and "FALSE" are silently
// TT_TRUE and TT_FALSE unless warningLevel (the error reporter's, 0 to 3) is 3. The warning
// text depends on backwardCompatibilityMode, and is returned whatever the warning level: the
// lexer raises it with level 1 over the word's range, and its reportWarning drops it when the
// warning level is 0.
WordClassification classifyWord(const std::string& word, std::int32_t warningLevel,
                                bool backwardCompatibilityMode);

// ---------------------------------------------------------------------------------------------
// Services for messages and name checks

// A readable name of the character at position, for messages: "<end of file>" for NUL (the
// lexer describes a NUL byte inside a line as "<unprintable char (code=0)>" itself),
// "<tab>", "<newline>", "<carriage return>" and "<space>", a character from 33 to 127 between
// double quotes, and "<unprintable char (code=N)>" for any other byte, N being the byte's
// unsigned value (so bytes 128 to 255 give 128 to 255).
std::string describeChar(const SourcePosition& position);

// Whether text can name a variable or record field: it is not empty, starts with an ASCII
// letter, goes on with ASCII letters, digits and "_" only, and is no keyword in any casing (so
// "_x", "IF", "RECORD" and "TRUE" are all invalid).
bool isValidIdentifier(const std::string& text);

} // namespace Zarta::LexerNS

#endif
