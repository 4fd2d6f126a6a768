// The exceptions of the parser, for code that throws or catches them without parsing: the readers
// of statements.
#ifndef ZARTA_INTERPRETER_PARSEREXCEPTIONS_H
#define ZARTA_INTERPRETER_PARSEREXCEPTIONS_H

#include "core/Exceptions.h"
#include "frontend/Tokens.h"

#include <exception>
#include <string>

namespace Zarta::ParserNS {

// A token other than the one a grammar rule requires. Its range is the token's, and it always
// asks for recovery (needsRecovery is true), since the rest of the statement is unread.
class UnexpectedTokenException : public LexerNS::ExceptionWithSourcePosition
{
public:
    // A copy of the offending token.
    const LexerNS::Token token;

    // The reason is "I was expecting " + describeTokenType(expected) + " but I've found \""
    // + the token's text + "\"".
    UnexpectedTokenException(LexerNS::TokenType expected, const LexerNS::Token& token);
    // The reason is message. Precondition (asserted): message is not empty.
    UnexpectedTokenException(const std::string& message, const LexerNS::Token& token);
};

} // namespace Zarta::ParserNS

#endif
