// Error recovery of the parser: skipping the rest of an erroneous statement, so that one syntax
// error costs one statement and not the rest of the input.
#include "frontend/ParserRecovery.h"

#include "frontend/Parser.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Zarta::ParserNS {

using LexerNS::ExceptionWithSourcePosition;
using LexerNS::SourcePosition;
using LexerNS::Token;
using LexerNS::TokenType;
using namespace LexerNS; // the token types

namespace {

// The token types at which skipping stops without consuming the token: those that start a
// statement or close a block. Indexed by token type; TT_XEL, the last type, is outside the
// table and never stops.
constexpr std::size_t stopTableSize = 114;

constexpr std::array<bool, stopTableSize> makeStopTable()
{
    std::array<bool, stopTableSize> table{};
    const TokenType stops[] = {TT_ALIAS,
                               TT_BLOCK,
                               TT_BREAK,
                               TT_CATCH,
                               TT_CIAO,
                               TT_CLEAR,
                               TT_DEFINE,
                               TT_DELETE,
                               TT_DESCRIBE,
                               TT_DESTROY,
                               TT_ELIF,
                               TT_ELSE,
                               TT_END,
                               TT_ENDALIAS,
                               TT_ENDBLOCK,
                               TT_ENDCATCH,
                               TT_ENDDEFINE,
                               TT_ENDFOR,
                               TT_ENDFOREACH,
                               TT_ENDIF,
                               TT_ENDPACKAGE,
                               TT_ENDREPEAT,
                               TT_ENDTRY,
                               TT_ENDUSING,
                               TT_ENDWHILE,
                               TT_FOR,
                               TT_FOREACH,
                               TT_HELP,
                               TT_IF,
                               TT_LAMBDA,
                               TT_LOAD,
                               TT_PACKAGE,
                               TT_PRINT,
                               TT_PRINTLN,
                               TT_QUIT,
                               TT_REPEAT,
                               TT_RETURN,
                               TT_SET,
                               TT_SKIP,
                               TT_SOURCE,
                               TT_SOURCE_AS_LSHIFT,
                               TT_TRY,
                               TT_UNSET,
                               TT_UPONERROR,
                               TT_USE,
                               TT_USING,
                               TT_WHILE};
    for (const TokenType type : stops)
        table[static_cast<std::size_t>(type)] = true;
    return table;
}

constexpr std::array<bool, stopTableSize> stopTable = makeStopTable();

bool isStopToken(TokenType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < stopTableSize && stopTable[index];
}

// Console recovery only: what recoverFromErrorInOpenConstructs hands to the recoverFromError it
// calls. NB: a side channel rather than a parameter, because recoverFromError is called by the
// interpreter core with the error's position alone.
struct OpenConstructs
{
    std::int32_t open = 0;
    std::int32_t ofOffendingText = 0;
};

thread_local OpenConstructs pendingOpenConstructs;

// Sets a flag for its lifetime.
class FlagSetter
{
public:
    explicit FlagSetter(bool& flag) : myFlag(flag) { myFlag = true; }
    ~FlagSetter() { myFlag = false; }
    FlagSetter(const FlagSetter&) = delete;
    FlagSetter& operator=(const FlagSetter&) = delete;

private:
    bool& myFlag;
};

} // namespace

std::int32_t constructNesting(TokenType type)
{
    switch (type) {
    case TT_BLOCK:
    case TT_CATCH:
    case TT_DEFINE:
    case TT_FOR:
    case TT_FOREACH:
    case TT_IF:
    case TT_LAMBDA:
    case TT_PACKAGE:
    case TT_REPEAT:
    case TT_TRY:
    case TT_USING:
    case TT_WHILE:
        return 1;
    case TT_END:
    case TT_ENDALIAS:
    case TT_ENDBLOCK:
    case TT_ENDCATCH:
    case TT_ENDDEFINE:
    case TT_ENDFOR:
    case TT_ENDFOREACH:
    case TT_ENDIF:
    case TT_ENDLAMBDA:
    case TT_ENDPACKAGE:
    case TT_ENDREPEAT:
    case TT_ENDTRY:
    case TT_ENDUSING:
    case TT_ENDWHILE:
    case TT_UNTIL:
        return -1;
    default:
        return 0;
    }
}

void recoverFromErrorInOpenConstructs(Parser& parser, const SourcePosition& from,
                                      std::int32_t openConstructs,
                                      std::int32_t nestingOfOffendingText)
{
    pendingOpenConstructs = {openConstructs, nestingOfOffendingText};
    parser.recoverFromError(from);
}

// recovery -> { token } ( ";" | <before a stop token> | <end of input> )
void Parser::recoverFromError(const SourcePosition& from)
{
    const OpenConstructs constructs = pendingOpenConstructs;
    pendingOpenConstructs = OpenConstructs();
    lexer->exitBackwardCompatibilityMode();
    const FlagSetter inRecovery(status.inRecovery);
    SourcePosition skippedEnd = from;
    bool skippedAny = false;
    // The next token, or the end-of-input token once an interactive entry has been read to its
    // end: the user is not asked for input that would only be skipped.
    auto next = [this]() {
        for (;;) {
            try {
                return readToken();
            } catch (const AskingForNewInteractiveInputDuringRecoveryException&) {
                return endOfFileToken();
            } catch (const LexerNS::LexerException&) {
                // Lexical errors in skipped input do not matter.
            }
        }
    };
    auto finish = [&]() {
        // NB: a one-character token skipped at the error's own position gives an empty-looking
        // range; it is still skipped input and warned about.
        if (skippedAny && skippedEnd == from) {
            reportWarning("Skipping some input symbols while trying to continue the parsing "
                          "after the error",
                          from, skippedEnd, 3);
            lastRecoveryEnd = skippedEnd;
        } else {
            reportSkippedInput(from, skippedEnd);
        }
    };
    // Console input inside open constructs: first the rest of the outermost one, counting the
    // constructs opened and closed on the way. An Until leaves its condition and semicolon to
    // the ordinary skipping below.
    std::int32_t open = constructs.open;
    bool firstToken = true;
    while (open > 0) {
        const Token token = next();
        // The offending text was consumed by the rule that failed unless it is read again
        // here; the constructs it opened or closed then count too.
        if (firstToken && token.getBegin() != from)
            open += constructs.ofOffendingText;
        firstToken = false;
        if (token.getType() == TT_EOF) {
            finish();
            return;
        }
        skippedEnd = token.getEnd();
        skippedAny = true;
        open += constructNesting(token.getType());
        if (open <= 0 && token.getType() != TT_UNTIL) {
            finish();
            return;
        }
    }
    for (;;) {
        const Token token = next();
        const TokenType type = token.getType();
        if (type == TT_EOF)
            break;
        if (type == TT_SEMICOLON) {
            skippedEnd = token.getEnd();
            skippedAny = true;
            break;
        }
        // NB: when the last recovery stopped right here, the token at which it stopped has
        // failed again as the start of a statement; it is skipped this time, else the parser
        // would stop at it for ever.
        if (isStopToken(type) && skippedEnd != lastRecoveryEnd) {
            ungetToken(token);
            break;
        }
        skippedEnd = token.getEnd();
        skippedAny = true;
    }
    finish();
}

void Parser::reportSkippedInput(const SourcePosition& from, const SourcePosition& to)
{
    if (to != from)
        reportWarning("Skipping some input symbols while trying to continue the parsing after "
                      "the error",
                      from, to, 3);
    lastRecoveryEnd = to;
}

// statementInSequence -> statement   (errors reported and skipped here for file input)
boost::intrusive_ptr<AST::Statement> Parser::parseStatementWithRecovery()
{
    // Console input abandons the whole top-level statement; its loop reports and recovers.
    if (lexer->getThrowErrors())
        return parseStatement();
    try {
        return parseStatement();
    } catch (const UnexpectedTokenException& e) {
        // A block left open at the end of the input ends the whole top-level statement.
        if (e.token.getType() == TT_EOF)
            throw;
        reportError(e.reason, e.token.getBegin(), e.token.getEnd());
        recoverFromError(e.token.getBegin());
    } catch (const ExceptionWithSourcePosition& e) {
        reportError(e.reason, e.from, lastInputPosition(e.from, e.to));
        if (e.needsRecovery)
            recoverFromError(e.from);
    }
    return nullptr;
}

SourcePosition lastInputPosition(const SourcePosition& anchor, const SourcePosition& position)
{
    if (!LexerNS::isEndOfInput(position) || LexerNS::isEndOfInput(anchor))
        return position;
    // The last character that is no blank on the chain of lines read from the anchor's line on.
    SourcePosition last = anchor;
    for (boost::intrusive_ptr<LexerNS::Line> line = anchor.getLine(); line; line = line->next) {
        const std::size_t index = line->chars.find_last_not_of(" \t\r\n");
        if (index == std::string::npos)
            continue;
        if (line == anchor.getLine() &&
            index < static_cast<std::size_t>(anchor.getPositionInLine()))
            continue;
        last = SourcePosition(line, static_cast<std::int32_t>(index));
    }
    return last;
}

} // namespace Zarta::ParserNS
