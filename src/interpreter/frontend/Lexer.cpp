// The lexer: reading characters line by line, the scanners of every kind of token, and the
// counting, filtering and suppression of errors and warnings.
#include "frontend/Lexer.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <utility>

namespace Zarta::LexerNS {

// ---------------------------------------------------------------------------------------------
// Lexer

namespace {

const std::string unclosedStringLiteral = "Unclosed string literal";

// The description of a NUL byte inside a line, in the form of the other control bytes;
// describeChar keeps "<end of file>" for the NUL that ends the input.
const std::string nulByteDescription = "<unprintable char (code=0)>";

// Clears a status flag when a scanner exits, by return or by exception.
class FlagClearer
{
public:
    explicit FlagClearer(bool& flag) : myFlag(flag) {}
    ~FlagClearer() { myFlag = false; }
    FlagClearer(const FlagClearer&) = delete;
    FlagClearer& operator=(const FlagClearer&) = delete;

private:
    bool& myFlag;
};

bool isAsciiLowerCase(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isAsciiUpperCase(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isWordChar(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

// The type of the operators of one character that readOperator returns without looking at the
// next character ("-", "/", "*", ":", "<", ">", "." and ";" do look, or may warn); TT_EOF for
// any other character.
TokenType singleCharacterOperator(char c)
{
    switch (c) {
    case '(':
        return TT_OPEN_PAREN;
    case ')':
        return TT_CLOSED_PAREN;
    case '[':
        return TT_OPEN_SQUARE;
    case ']':
        return TT_CLOSED_SQUARE;
    case ',':
        return TT_COMMA;
    case '+':
        return TT_PLUS;
    case '%':
        return TT_MOD;
    case '^':
        return TT_POWER;
    case '|':
        return TT_PIPE;
    case '=':
        return TT_EQUAL;
    default:
        return TT_EOF;
    }
}

bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

Lexer::Lexer(boost::intrusive_ptr<ErrorReporter> reporter,
             boost::intrusive_ptr<LineProvider> provider, bool warnAboutRemovable,
             bool throwReportedErrors)
    : errorReporter(std::move(reporter)), lineProvider(std::move(provider)),
      lastErrorPosition(endOfFilePosition()), warnAboutRemovableFeatures(warnAboutRemovable),
      throwErrors(throwReportedErrors)
{
    ZARTA_FRONT_END_ASSERT_NAMED(this->errorReporter, "this->errorReporter");
    ZARTA_FRONT_END_ASSERT_NAMED(this->lineProvider, "this->lineProvider");
}

Lexer::~Lexer() = default;

const Token& Lexer::peekToken(const ParserStatus& parserStatus)
{
    if (pendingTokens.empty())
        pendingTokens.push_back(getToken(parserStatus));
    return pendingTokens.back();
}

void Lexer::ungetToken(const Token& token)
{
    pendingTokens.push_back(token);
}

void Lexer::resetLineChain()
{
    lastLinkedLine.reset();
}

void Lexer::skipRestOfLine()
{
    pendingTokens.clear();
    pendingPositions.clear();
    currentLine.reset();
    nextPositionInLine = 0;
}

// ---------------------------------------------------------------------------------------------
// Character source

SourcePosition Lexer::readChar(const ParserStatus& parserStatus)
{
    if (!pendingPositions.empty()) {
        SourcePosition position = pendingPositions.back();
        pendingPositions.pop_back();
        // A character given back before the chain was cleared starts the new chain, so that
        // what follows it on its line is read, not dropped as a leftover comment.
        if (!lastLinkedLine && !isEndOfInput(position) && *position != ' ' && *position != '\t')
            lastLinkedLine = position.getLine();
        return position;
    }
    for (;;) {
        if (currentLine &&
            static_cast<std::size_t>(nextPositionInLine) < currentLine->chars.length()) {
            const std::string& chars = currentLine->chars;
            const std::int32_t index = nextPositionInLine;
            if (!lastLinkedLine) {
                // Blanks and a line comment left over from the previous statement must not
                // start the next statement's chain.
                const char c = chars[static_cast<std::size_t>(index)];
                if ((c == '-' || c == '/') &&
                    static_cast<std::size_t>(index) + 1 < chars.length() &&
                    chars[static_cast<std::size_t>(index) + 1] == c) {
                    currentLine.reset();
                    continue;
                }
                if (c != ' ' && c != '\t')
                    lastLinkedLine = currentLine;
            }
            ++nextPositionInLine;
            return SourcePosition(currentLine, index);
        }
        std::string text;
        if (!lineProvider->readNextLine(status, parserStatus, text))
            return endOfFilePosition();
        // The providers of this file stop at the limit; others are checked here.
        if (text.length() > maxLineLength)
            throw IOException(lineTooLongMessage(lineProvider->lastLineNumber));
        // NB: the number saturates instead of overflowing; a source of more than 2^31 - 1
        // lines numbers all its later lines alike.
        if (lineProvider->lastLineNumber < INT32_MAX)
            ++lineProvider->lastLineNumber;
        boost::intrusive_ptr<Line> line(
            new Line(lineProvider->lastLineNumber, std::move(text) + "\n", lineProvider));
        if (lastLinkedLine)
            lastLinkedLine->next = line;
        lastLinkedLine = line;
        currentLine = std::move(line);
        nextPositionInLine = 0;
    }
}

SourcePosition Lexer::peekChar(const ParserStatus& parserStatus)
{
    SourcePosition position = readChar(parserStatus);
    ungetChar(position);
    return position;
}

void Lexer::ungetChar(const SourcePosition& position)
{
    pendingPositions.push_back(position);
}

// ---------------------------------------------------------------------------------------------
// Error layer

void Lexer::reportError(const std::string& message, const SourcePosition& from,
                        const SourcePosition& to, bool throwIfAllowed)
{
    // Only the first error at a start position is reported: later ones there are mostly
    // consequences of it.
    if (from == lastErrorPosition && from != endOfFilePosition())
        return;
    if (throwIfAllowed && throwErrors)
        throw LexerException(message, from, to, false);
    lastErrorPosition = from;
    errorReporter->countError();
    errorReporter->reportError(message, from, to);
    checkTooManyErrors();
}

void Lexer::reportError(const std::string& message)
{
    errorReporter->countError();
    errorReporter->reportError(message);
    checkTooManyErrors();
}

void Lexer::reportWarning(const std::string& message, const SourcePosition& from,
                          const SourcePosition& to, std::int32_t level)
{
    if (level > errorReporter->getWarningLevel())
        return;
    errorReporter->countWarning();
    errorReporter->reportWarning(message, from, to);
}

void Lexer::reportWarning(const std::string& message, std::int32_t level)
{
    if (level > errorReporter->getWarningLevel())
        return;
    errorReporter->countWarning();
    errorReporter->reportWarning(message);
}

void Lexer::reportRemovableFeatureWarning(const std::string& message, const SourcePosition& from,
                                          const SourcePosition& to)
{
    if (warnAboutRemovableFeatures)
        reportWarning(message + " will be probably removed in the final version of Zarta 5", from,
                      to, 1);
}

void Lexer::checkTooManyErrors()
{
    if (errorReporter->getErrorCount() > maxReportedErrors)
        throw TooManyErrorsException();
}

// ---------------------------------------------------------------------------------------------
// Tokens

Token Lexer::getToken(const ParserStatus& parserStatus)
{
    if (!pendingTokens.empty()) {
        Token token = pendingTokens.back();
        pendingTokens.pop_back();
        return token;
    }
    // NB: on a line the statement's chain already holds, with no character given back, reading
    // a character only moves along the line: blanks, the operators of one character that need
    // no look-ahead, and the first character of a word or a number are taken from the line
    // directly. Anything else is left to the general loop below.
    if (pendingPositions.empty() && lastLinkedLine && currentLine) {
        const std::string& chars = currentLine->chars;
        auto next = static_cast<std::size_t>(nextPositionInLine);
        while (next < chars.length() && (chars[next] == ' ' || chars[next] == '\t'))
            ++next;
        if (next < chars.length()) {
            nextPositionInLine = static_cast<std::int32_t>(next);
            const char c = chars[next];
            const TokenType single = singleCharacterOperator(c);
            if (single != TT_EOF || isAsciiLetter(c) || c == '_' || isAsciiDigit(c)) {
                const SourcePosition first(currentLine, nextPositionInLine++);
                if (single != TT_EOF)
                    return Token(single, first, first);
                if (isAsciiDigit(c))
                    return readNumber(first, parserStatus);
                return readIdentifierOrKeyword(first, parserStatus);
            }
        }
    }
    for (;;) {
        const SourcePosition first = readChar(parserStatus);
        const char c = *first;
        switch (c) {
        case '\0':
            if (isEndOfInput(first))
                return endOfFileToken();
            // NB: a NUL byte inside a line is an unknown symbol like any other control byte;
            // were it the end of input, the rest of a sourced file would be dropped silently.
            throw LexerException("Unknown symbol " + nulByteDescription, first, first, true);
        case ' ':
        case '\t':
        case '\n':
        case '\f':
        case '\r':
            continue;
        case '-':
        case '/': {
            const SourcePosition second = readChar(parserStatus);
            if (*second == c) {
                skipLineComment(parserStatus);
                continue;
            }
            if (c == '/' && *second == '*') {
                skipBlockComment(first, parserStatus);
                continue;
            }
            ungetChar(second);
            return Token(c == '-' ? TT_MINUS : TT_SLASH, first, first);
        }
        case '"':
        case '\'':
            return readStringLiteral(first, parserStatus);
        case '$':
            return readPackageName(first, parserStatus);
        case '?':
            return readHelpRequest(first, parserStatus);
        default:
            break;
        }
        if (isAsciiLetter(c) || c == '_')
            return readIdentifierOrKeyword(first, parserStatus);
        if (isAsciiDigit(c))
            return readNumber(first, parserStatus);
        return readOperator(first, parserStatus);
    }
}

// lineComment -> ("--" | "//") { any character but newline } newline
void Lexer::skipLineComment(const ParserStatus& parserStatus)
{
    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        if (*position == '\n')
            return;
        if (isEndOfInput(position)) {
            ungetChar(position);
            return;
        }
    }
}

// blockComment -> "/*" { any character } "*/", not nested
void Lexer::skipBlockComment(const SourcePosition& slash, const ParserStatus& parserStatus)
{
    ZARTA_FRONT_END_ASSERT_NAMED(!this->status.inMultiLineComment,
                                 "!this->status.inMultiLineComment");
    status.inMultiLineComment = true;
    const FlagClearer clearer(status.inMultiLineComment);
    // The opening "*" does not count, so "/*/" does not close the comment.
    bool afterStar = false;
    SourcePosition lastRead = slash;
    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        const char c = *position;
        if (isEndOfInput(position))
            throw LexerException("Unclosed multi-line comment", slash, lastRead, false);
        if (afterStar && c == '/')
            return;
        afterStar = c == '*';
        lastRead = position;
    }
}

// The operators and punctuation; the longest match wins, except that "**" is two stars.
Token Lexer::readOperator(const SourcePosition& first, const ParserStatus& parserStatus)
{
    switch (*first) {
    case '(':
        return Token(TT_OPEN_PAREN, first, first);
    case ')':
        return Token(TT_CLOSED_PAREN, first, first);
    case '[':
        return Token(TT_OPEN_SQUARE, first, first);
    case ']':
        return Token(TT_CLOSED_SQUARE, first, first);
    case ',':
        return Token(TT_COMMA, first, first);
    case '+':
        return Token(TT_PLUS, first, first);
    case '%':
        return Token(TT_MOD, first, first);
    case '^':
        return Token(TT_POWER, first, first);
    case '|':
        return Token(TT_PIPE, first, first);
    case '=':
        return Token(TT_EQUAL, first, first);
    case ';':
        if (backwardCompatibilityMode) {
            backwardCompatibilityMode = false;
            reportError("Semicolons are not allowed inside backward-compatibility markers "
                        "(exiting backward-compatibility mode)",
                        first, first, true);
        }
        return Token(TT_SEMICOLON, first, first);
    case '*': {
        const SourcePosition second = readChar(parserStatus);
        if (*second == '*') {
            const SourcePosition third = peekChar(parserStatus);
            if (*third == '*') {
                const SourcePosition end = readChar(parserStatus);
                ZARTA_FRONT_END_ASSERT_NAMED(*end == '*', "*end=='*'");
                backwardCompatibilityMode = !backwardCompatibilityMode;
                return Token(TT_COMPATIBILITY_MARKER, first, end);
            }
        }
        ungetChar(second);
        return Token(TT_STAR, first, first);
    }
    case ':': {
        const SourcePosition second = readChar(parserStatus);
        if (*second == ':') {
            const SourcePosition third = readChar(parserStatus);
            if (*third == '=')
                return Token(TT_RING_ASSIGN, first, third);
            ungetChar(third);
            return Token(TT_COLONCOLON, first, second);
        }
        if (*second == '=')
            return Token(TT_ASSIGN, first, second);
        ungetChar(second);
        return Token(TT_COLON, first, first);
    }
    case '<': {
        const SourcePosition second = readChar(parserStatus);
        switch (*second) {
        case '=':
            return Token(TT_LE, first, second);
        case '>':
            return Token(TT_NOT_EQUAL, first, second);
        case '<':
            return Token(TT_SOURCE_AS_LSHIFT, first, second);
        default:
            ungetChar(second);
            return Token(TT_LT, first, first);
        }
    }
    case '>': {
        const SourcePosition second = readChar(parserStatus);
        switch (*second) {
        case '<':
            return Token(TT_CARTESIAN_PRODUCT, first, second);
        case '=':
            return Token(TT_GE, first, second);
        default:
            ungetChar(second);
            return Token(TT_GT, first, first);
        }
    }
    case '.': {
        const SourcePosition second = readChar(parserStatus);
        if (*second != '.') {
            ungetChar(second);
            return Token(TT_DOT, first, first);
        }
        const SourcePosition third = readChar(parserStatus);
        if (*third == '.')
            return Token(TT_DOTDOTDOT, first, third);
        ungetChar(third);
        return Token(TT_DOTDOT, first, second);
    }
    default:
        throw LexerException("Unknown symbol " + describeChar(first), first, first, true);
    }
}

std::int32_t Lexer::scanOnCurrentLine(const SourcePosition& first, bool (*belongs)(char))
{
    // NB: only when first is the character just read from the current line and the statement's
    // chain already holds that line: then reading on would give the line's next characters and
    // change nothing else, and the first character that does not belong stays to be read.
    if (!pendingPositions.empty() || !lastLinkedLine || currentLine != first.getLine() ||
        nextPositionInLine != first.getPositionInLine() + 1)
        return -1;
    const std::string& chars = currentLine->chars;
    std::size_t next = static_cast<std::size_t>(nextPositionInLine);
    while (next < chars.length() && belongs(chars[next]))
        ++next;
    nextPositionInLine = static_cast<std::int32_t>(next);
    return nextPositionInLine - 1;
}

// number -> digit { digit } [ "." digit { digit } ]
Token Lexer::readNumber(const SourcePosition& firstDigit, const ParserStatus& parserStatus)
{
    const std::int32_t lastDigit = scanOnCurrentLine(firstDigit, isAsciiDigit);
    if (lastDigit >= 0) {
        const std::string& chars = currentLine->chars;
        const auto afterDigits = static_cast<std::size_t>(lastDigit) + 1;
        // A "." and a digit make a decimal literal, which the scan below reads; a "." alone is
        // left to be read as the next token.
        if (afterDigits + 1 >= chars.length() || chars[afterDigits] != '.' ||
            !isAsciiDigit(chars[afterDigits + 1]))
            return Token(TT_INT_LITERAL, firstDigit, SourcePosition(currentLine, lastDigit));
        // NB: the digits after the first are read again, one by one.
        nextPositionInLine = firstDigit.getPositionInLine() + 1;
    }
    SourcePosition end = firstDigit;
    SourcePosition next = readChar(parserStatus);
    while (isAsciiDigit(*next)) {
        end = next;
        next = readChar(parserStatus);
    }
    if (*next == '.') {
        const SourcePosition afterDot = readChar(parserStatus);
        if (isAsciiDigit(*afterDot)) {
            end = afterDot;
            next = readChar(parserStatus);
            while (isAsciiDigit(*next)) {
                end = next;
                next = readChar(parserStatus);
            }
            ungetChar(next);
            return Token(TT_FLOAT_LITERAL, firstDigit, end);
        }
        // Given back in reverse, so that the "." is read first.
        ungetChar(afterDot);
    }
    ungetChar(next);
    return Token(TT_INT_LITERAL, firstDigit, end);
}

// packageName -> "$" { letter | digit | "_" | "/" }
Token Lexer::readPackageName(const SourcePosition& dollar, const ParserStatus& parserStatus)
{
    SourcePosition end = dollar;
    for (;;) {
        const SourcePosition next = readChar(parserStatus);
        // NB: a name never runs on into the next line, which a comment after it may bring.
        if (next.getLine() != dollar.getLine() || (!isWordChar(*next) && *next != '/')) {
            ungetChar(next);
            return Token(TT_PACKAGE_NAME, dollar, end);
        }
        end = next;
    }
}

// helpRequest -> "?" { any character but newline } newline
Token Lexer::readHelpRequest(const SourcePosition& questionMark, const ParserStatus& parserStatus)
{
    SourcePosition end = questionMark;
    for (;;) {
        const SourcePosition next = readChar(parserStatus);
        if (*next == '\n')
            break;
        // A NUL byte ends the request too and is read again as an unknown symbol: the token
        // must not end on it.
        if (*next == '\0') {
            ungetChar(next);
            break;
        }
        end = next;
    }
    return Token(TT_HELP, questionMark, end);
}

// stringLiteral -> '"' { char } '"' | "'" { char } "'" | '"""' { char | newline } '"""'
Token Lexer::readStringLiteral(const SourcePosition& openingQuote, const ParserStatus& parserStatus)
{
    const char quote = *openingQuote;
    if (quote == '\'')
        reportWarning("the use of single-quotes for defining string constants is discouraged; "
                      "use the double quotes (\") to avoid this warning",
                      1);
    status.inStringLiteral = true;
    const FlagClearer clearer(status.inStringLiteral);

    SourcePosition secondQuote = openingQuote;
    SourcePosition lastRead = openingQuote;
    bool multiLine = false;
    if (quote == '"') {
        const SourcePosition next = readChar(parserStatus);
        if (*next == '"') {
            secondQuote = next;
            const SourcePosition third = readChar(parserStatus);
            if (*third == '"') {
                multiLine = true;
                lastRead = third;
            } else {
                // Read again in order: the second quote closes the empty literal at once.
                ungetChar(third);
                ungetChar(next);
            }
        } else {
            ungetChar(next);
        }
    }

    for (;;) {
        const SourcePosition position = readChar(parserStatus);
        const char c = *position;
        if (isEndOfInput(position))
            throw LexerException(unclosedStringLiteral, openingQuote, lastRead, false);
        if (c == quote) {
            if (!multiLine)
                return Token(TT_STRING_LITERAL, openingQuote, position);
            const SourcePosition second = readChar(parserStatus);
            if (isEndOfInput(second))
                throw LexerException(unclosedStringLiteral, openingQuote, position, false);
            if (*second == '"') {
                const SourcePosition third = readChar(parserStatus);
                if (isEndOfInput(third))
                    throw LexerException(unclosedStringLiteral, openingQuote, second, false);
                if (*third == '"')
                    return Token(TT_STRING_LITERAL, openingQuote, third);
                ungetChar(third);
                reportError("Expected a double-quote character to end the multi-line string "
                            "literal",
                            third, third, true);
            } else {
                ungetChar(second);
                reportError("Expected a double-quote character; you've either forgotten a "
                            "backslash to escape this quote, or two double quote characters "
                            "to end the multi-line string literal",
                            second, second, true);
            }
            return Token(TT_STRING_LITERAL, openingQuote, secondQuote);
        }
        if (c == '\\') {
            const SourcePosition escaped = readChar(parserStatus);
            if (isEndOfInput(escaped))
                throw LexerException(unclosedStringLiteral, openingQuote, position, false);
            switch (*escaped) {
            case '"':
            case '\'':
            case '\\':
            case 'a':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'x':
                for (int digit = 0; digit < 2; ++digit) {
                    const SourcePosition hex = readChar(parserStatus);
                    if (isEndOfInput(hex))
                        throw LexerException(unclosedStringLiteral, openingQuote, escaped, false);
                    if (!isHexDigit(*hex))
                        throw LexerException("After \\x you must insert two hex-digits", escaped,
                                             hex, true);
                    lastRead = hex;
                }
                continue;
            default:
                reportError("Unrecognized escape sequence", position, escaped, true);
                break;
            }
            lastRead = escaped;
            // An escaped newline still breaks a single-line literal.
            if (*escaped == '\n' && !multiLine)
                reportNewlineInStringLiteral(escaped);
            continue;
        }
        lastRead = position;
        if (c == '\n' && !multiLine)
            reportNewlineInStringLiteral(position);
    }
}

void Lexer::reportNewlineInStringLiteral(const SourcePosition& newline)
{
    reportError("Newline characters are not allowed inside string literals (you can insert "
                "them using escape sequences, for instance, \\n or use multi-line string "
                "literals)",
                newline, newline, true);
}

// identifier -> (letter | "_") { letter | digit | "_" }; in backward-compatibility mode a
// lower-case letter is an identifier by itself
Token Lexer::readIdentifierOrKeyword(const SourcePosition& begin, const ParserStatus& parserStatus)
{
    if (backwardCompatibilityMode && isAsciiLowerCase(*begin)) {
        const SourcePosition next = peekChar(parserStatus);
        if (isAsciiUpperCase(*next))
            throw LexerException("This form of implicit multiplication is not allowed (anymore)",
                                 begin, next, false);
        return Token(TT_IDENTIFIER, begin, begin);
    }
    SourcePosition end = begin;
    const std::int32_t last = scanOnCurrentLine(begin, isWordChar);
    if (last >= 0) {
        end = SourcePosition(currentLine, last);
    } else {
        for (;;) {
            const SourcePosition next = readChar(parserStatus);
            if (next.getLine() != begin.getLine() || !isWordChar(*next)) {
                ungetChar(next);
                break;
            }
            end = next;
        }
    }
    ZARTA_FRONT_END_ASSERT_NAMED(begin.getLine() == end.getLine(),
                                 "begin.getLine()==end.getLine()");
    const WordClassification word = classifyWord(
        begin.stringTo(end), errorReporter->getWarningLevel(), backwardCompatibilityMode);
    if (!word.warning.empty())
        reportWarning(word.warning, begin, end, 1);
    if (word.tokenType == TT_LAMBDA && backwardCompatibilityMode) {
        backwardCompatibilityMode = false;
        reportError("Lambda expressions are not allowed inside backward-compatibility markers "
                    "(exiting backward-compatibility mode)",
                    begin, end, true);
    }
    return Token(word.tokenType, begin, end);
}

} // namespace Zarta::LexerNS
