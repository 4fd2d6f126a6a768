// The lexer, its tokens and keyword table, and the error reporter through which the front end
// and the interpreter report errors and warnings.
#ifndef ZARTA_INTERPRETER_LEXER_H
#define ZARTA_INTERPRETER_LEXER_H

#include "LineProviders.h"
#include "OutputStream.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
class RuntimeException;
}

namespace Zarta::LexerNS {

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
// double quotes, and "<unprintable char (code=N)>" for any other byte, N being the byte read
// as a signed 8-bit number (so bytes 128 to 255 give -128 to -1).
std::string describeChar(const SourcePosition& position);

// Whether text can name a variable or record field: it is not empty, starts with an ASCII
// letter, goes on with ASCII letters, digits and "_" only, and is no keyword in any casing (so
// "_x", "IF", "RECORD" and "TRUE" are all invalid).
bool isValidIdentifier(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Error reporter

// The one channel through which the lexer, the parser and the interpreter tell the user about
// errors and warnings. Keeps the error and warning counts of the statement being processed and
// the warning level, and writes every report to an interpreter output stream. Reporting and
// counting are separate: no report operation counts, except reportInterpreterException. Reports
// never throw.
class ErrorReporter : public ReferenceCountedObject
{
public:
    // Preconditions (asserted): warningLevel is 0 (none), 1 (low), 2 (normal) or 3
    // (pedantic), and outputStream is not empty. Both counts start at 0.
    ErrorReporter(std::int32_t warningLevel,
                  boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream);
    ~ErrorReporter() override;

    // Report a warning or an error, without or with the inclusive source range of the
    // offending text.
    virtual void reportWarning(const std::string& message) = 0;
    virtual void reportWarning(const std::string& message, const SourcePosition& from,
                               const SourcePosition& to) = 0;
    virtual void reportError(const std::string& message) = 0;
    virtual void reportError(const std::string& message, const SourcePosition& from,
                             const SourcePosition& to) = 0;

    // Write "CONTEXT: ", "\nWHERE:", "ERROR: ", "WARNING: " and "CALLED BY: ".
    virtual void outputContextLabel();
    virtual void outputWhereLabel();
    virtual void outputErrorLabel();
    virtual void outputWarningLabel();
    virtual void outputCalledByLabel();
    // Writes text unchanged.
    virtual void outputText(const std::string& text);

    // Counts one error and reports the run-time error e over its range, followed, when e
    // carries a call stack, by the CONTEXT part: one line per active call, innermost first and
    // each indented one more space, naming the function and where the current range lies (it
    // moves to each entry's call expression in turn); more than 21 entries show the first 11,
    // a "..." line and the last 10. A last line tells where the outermost call was made. Does
    // not apply the too-many-errors rule and does not throw. Defined with the run-time error.
    virtual void reportInterpreterException(const InterpreterNS::RuntimeException& e);

    // The location of a range read from a source file: after the WHERE label when withLabel,
    // " at line A" or " at lines A .. B" (each number followed by " (column C)" when
    // withColumns; a range on one line shows only its start column), then " of " and the file
    // name without its directories. A range that runs into the end of input is located up to
    // the newline of the last line read with from's line. Writes nothing and returns false
    // when from's line does not come from a FileLineProvider (typed input, made-up lines, the
    // end-of-file line); otherwise returns true.
    virtual bool outputWhere(const SourcePosition& from, const SourcePosition& to, bool withColumns,
                             bool withLabel);

    std::int32_t getErrorCount() const { return errorCount; }
    std::int32_t getWarningCount() const { return warningCount; }
    std::int32_t getWarningLevel() const { return warningLevel; }
    const boost::intrusive_ptr<InterpreterNS::OutputStreamValue>& getOutputStream() const
    {
        return outputStream;
    }

    // Add one to a count.
    void countError() { ++errorCount; }
    void countWarning() { ++warningCount; }
    // Sets both counts to 0.
    void resetCounts();

protected:
    std::int32_t errorCount = 0;
    std::int32_t warningCount = 0;
    const std::int32_t warningLevel;
    boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream;
};

// Writes reports as plain text, each report with a range followed by an excerpt of the source
// lines with "^" markers under the offending text (a range that runs into the end of input is
// marked to the end of the last line read).
class DefaultErrorReporter : public ErrorReporter
{
public:
    // As ErrorReporter. The stream must be an InterpreterNS::CppOutputStreamValue, because
    // excerpts are written straight to its standard stream; reporting a range to any other
    // stream fails the assertion "boost::dynamic_pointer_cast<T>(p)".
    DefaultErrorReporter(std::int32_t warningLevel,
                         boost::intrusive_ptr<InterpreterNS::OutputStreamValue> outputStream);
    ~DefaultErrorReporter() override;

    // The label, the message and a newline (which flushes).
    void reportWarning(const std::string& message) override;
    // The label, the message, the WHERE part with columns, a newline, then the excerpt.
    void reportWarning(const std::string& message, const SourcePosition& from,
                       const SourcePosition& to) override;
    void reportError(const std::string& message) override;
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to) override;

private:
    void reportWithRange(const std::string& message, const SourcePosition& from,
                         const SourcePosition& to);
};

// ---------------------------------------------------------------------------------------------
// Lexer

// Turns the lines of one line provider into tokens for one parser. Reads lazily: a line is
// requested only when a character is needed and none is left, so an interactive provider
// prompts exactly when the parser needs more input. Keeps the chain of lines of the statement
// being read, and is the layer between everybody who reports errors and the error reporter:
// it counts errors and warnings, filters warnings by level, suppresses repeated errors at one
// position, optionally turns errors into exceptions and stops after too many errors.
//
// Only the provider's end is the end of input. A NUL byte inside a line is an unknown symbol
// between tokens (it ends a help request first), and an ordinary character inside a string
// literal or a comment.
class Lexer : public ReferenceCountedObject
{
public:
    // warnAboutRemovableFeatures enables reportRemovableFeatureWarning; throwErrors turns the
    // errors reported with throwIfAllowed into exceptions (the interactive loop sets it, file
    // sourcing does not). Preconditions (asserted): both pointers are not empty.
    Lexer(boost::intrusive_ptr<ErrorReporter> errorReporter,
          boost::intrusive_ptr<LineProvider> lineProvider, bool warnAboutRemovableFeatures,
          bool throwErrors);
    ~Lexer() override;

    // The next token: a given-back one, most recent first, else one scanned from the source;
    // a copy of endOfFileToken() once input has ended (the provider is asked again on every
    // call). parserStatus goes to the provider with every request for a line. "***" toggles
    // backward-compatibility mode. Throws LexerException for an unknown symbol or a bad "\x"
    // escape (both with needsRecovery), an unclosed comment or string literal, and a lower-case
    // letter followed by an upper-case one in backward-compatibility mode. The lesser errors
    // (unknown escapes, newlines in single-line literals, badly closed multi-line literals, ";"
    // and "Lambda" in backward-compatibility mode) go through reportError with throwIfAllowed:
    // thrown when throwErrors is set, else counted and printed while scanning goes on. Also
    // throws TooManyErrorsException, and whatever the provider throws.
    Token getToken(const ParserStatus& parserStatus);
    // Gives a token back; tokens given back are returned again last-in, first-out, also after
    // resetLineChain.
    void ungetToken(const Token& token);
    // Ends the chain of lines of the current statement; the next statement's chain starts with
    // the first character that is no blank and no line comment.
    void resetLineChain();
    // Leaves backward-compatibility mode, if on.
    void exitBackwardCompatibilityMode() { backwardCompatibilityMode = false; }
    // Whether the lexer is between two "***" markers.
    bool isInBackwardCompatibilityMode() const { return backwardCompatibilityMode; }

    const boost::intrusive_ptr<ErrorReporter>& getErrorReporter() const { return errorReporter; }
    // Whether errors reported with throwIfAllowed are thrown rather than counted.
    bool getThrowErrors() const { return throwErrors; }
    // What the lexer is in the middle of, as handed to the provider.
    const LexerStatus& getStatus() const { return status; }

    // Reports an error over a range, unless the last error counted by this operation started
    // at from too (an end-of-input from is never suppressed). When throwIfAllowed and
    // throwErrors are both set, throws LexerException(message, from, to, false) instead,
    // counting nothing; otherwise counts, reports and applies checkTooManyErrors().
    void reportError(const std::string& message, const SourcePosition& from,
                     const SourcePosition& to, bool throwIfAllowed);
    // Counts and reports an error without a range, then applies checkTooManyErrors().
    void reportError(const std::string& message);
    // Counts and reports a warning when level (1 to 3) is at most the reporter's warning
    // level; otherwise does nothing.
    void reportWarning(const std::string& message, const SourcePosition& from,
                       const SourcePosition& to, std::int32_t level);
    void reportWarning(const std::string& message, std::int32_t level);
    // When removable-feature warnings are enabled, a level-1 warning of message followed by
    // " will be probably removed in the final version of Zarta 5".
    void reportRemovableFeatureWarning(const std::string& message, const SourcePosition& from,
                                       const SourcePosition& to);
    // Throws TooManyErrorsException once the reporter has counted more than 14 errors.
    void checkTooManyErrors();

private:
    SourcePosition readChar(const ParserStatus& parserStatus);
    SourcePosition peekChar(const ParserStatus& parserStatus);
    void ungetChar(const SourcePosition& position);

    void skipLineComment(const ParserStatus& parserStatus);
    void skipBlockComment(const SourcePosition& slash, const ParserStatus& parserStatus);
    Token readOperator(const SourcePosition& first, const ParserStatus& parserStatus);
    Token readNumber(const SourcePosition& firstDigit, const ParserStatus& parserStatus);
    Token readPackageName(const SourcePosition& dollar, const ParserStatus& parserStatus);
    Token readHelpRequest(const SourcePosition& questionMark, const ParserStatus& parserStatus);
    Token readStringLiteral(const SourcePosition& openingQuote, const ParserStatus& parserStatus);
    Token readIdentifierOrKeyword(const SourcePosition& begin, const ParserStatus& parserStatus);
    void reportNewlineInStringLiteral(const SourcePosition& newline);

    boost::intrusive_ptr<ErrorReporter> errorReporter;
    boost::intrusive_ptr<LineProvider> lineProvider;
    boost::intrusive_ptr<Line> lastLinkedLine;
    boost::intrusive_ptr<Line> currentLine;
    std::int32_t nextPositionInLine = 0;
    std::vector<SourcePosition> pendingPositions;
    std::vector<Token> pendingTokens;
    LexerStatus status;
    bool backwardCompatibilityMode = false;
    SourcePosition lastErrorPosition;
    const bool warnAboutRemovableFeatures;
    const bool throwErrors;
};

} // namespace Zarta::LexerNS

#endif
