// Exceptions that the parser's error recovery throws through the line providers and catches itself.
#ifndef ZARTA_INTERPRETER_PARSEREXCEPTIONS_H
#define ZARTA_INTERPRETER_PARSEREXCEPTIONS_H

#include <exception>

namespace Zarta::ParserNS {

// Raised by an interactive line provider when the lexer asks it for a new line while the parser
// is skipping an erroneous statement: the user is not prompted for input that would only be
// skipped. Only the parser's error recovery catches it, and ends its recovery there. Carries
// nothing; what() is the standard one.
class AskingForNewInteractiveInputDuringRecoveryException : public std::exception
{};

} // namespace Zarta::ParserNS

#endif
