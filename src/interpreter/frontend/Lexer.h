// The lexer, which turns the lines of a line provider into tokens and passes every error and
// warning of the front end on to the error reporter.
#ifndef ZARTA_INTERPRETER_LEXER_H
#define ZARTA_INTERPRETER_LEXER_H

#include "core/FrontEndStatus.h"
#include "core/LineProviders.h"
#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"
#include "frontend/ErrorReporter.h"
#include "frontend/Tokens.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::LexerNS {

// Processing stops after more errors than this: beyond them further messages are mostly
// consequences of the first ones.
inline constexpr std::int32_t maxReportedErrors = 14;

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
    // The token getToken would return next, left to be returned by it: the most recent
    // given-back token, else one scanned now (as getToken scans it) and kept as given back.
    // The reference is valid until the next call of any other member.
    const Token& peekToken(const ParserStatus& parserStatus);
    // Gives a token back; tokens given back are returned again last-in, first-out, also after
    // resetLineChain.
    void ungetToken(const Token& token);
    // Ends the chain of lines of the current statement; the next statement's chain starts with
    // the first character that is no blank and no line comment.
    void resetLineChain();
    // Drops what is left of the input read so far: the given-back tokens and characters and
    // the rest of the current line. The next token is scanned from a new line.
    void skipRestOfLine();
    // Leaves backward-compatibility mode, if on.
    void exitBackwardCompatibilityMode() { backwardCompatibilityMode = false; }
    // Whether the lexer is between two "***" markers.
    bool isInBackwardCompatibilityMode() const { return backwardCompatibilityMode; }

    const boost::intrusive_ptr<ErrorReporter>& getErrorReporter() const { return errorReporter; }
    // Whether errors reported with throwIfAllowed are thrown rather than counted.
    bool getThrowErrors() const { return throwErrors; }
    // What the lexer is in the middle of, as handed to the provider.
    const LexerStatus& getStatus() const { return status; }
    // The line that characters are being read from; empty before the first line and when the
    // rest of a line has been dropped.
    const boost::intrusive_ptr<Line>& getCurrentLine() const { return currentLine; }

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
    // Throws TooManyErrorsException once the reporter has counted more than
    // maxReportedErrors errors.
    void checkTooManyErrors();

private:
    SourcePosition readChar(const ParserStatus& parserStatus);
    SourcePosition peekChar(const ParserStatus& parserStatus);
    void ungetChar(const SourcePosition& position);

    // Reads on from first, the character just read, over the characters of its line for which
    // belongs holds, and returns the index of the last one read (first's when none is); -1,
    // reading nothing, when first came from elsewhere than the current line's last read
    // character, so the caller must read character by character.
    std::int32_t scanOnCurrentLine(const SourcePosition& first, bool (*belongs)(char));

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
