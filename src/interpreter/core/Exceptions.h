// The exceptions of the front end and the root of the interpreter's run-time errors, thrown by
// value and caught by reference.
#ifndef ZARTA_INTERPRETER_EXCEPTIONS_H
#define ZARTA_INTERPRETER_EXCEPTIONS_H

#include "core/SourcePosition.h"

#include <exception>
#include <string>

namespace Zarta::LexerNS {

// Root of every front-end and run-time error.
class BaseException : public std::exception
{
public:
    const std::string reason; // never empty

    // Precondition (asserted): reason is not empty.
    explicit BaseException(std::string reason);
    ~BaseException() override;

    // The reason, without position information.
    const char* what() const noexcept override;
};

// An error with the inclusive source range of the offending text. The positions keep their
// lines alive after the lexer has moved on.
class ExceptionWithSourcePosition : public BaseException
{
public:
    const SourcePosition from;
    const SourcePosition to;
    // True when the rest of the erroneous statement is still unread, so the catcher must let
    // the parser skip ahead to the start of a new statement.
    const bool needsRecovery;

    // Precondition (asserted): reason is not empty.
    ExceptionWithSourcePosition(std::string reason, SourcePosition from, SourcePosition to,
                                bool needsRecovery = false);
};

// An error found by the lexer.
class LexerException : public ExceptionWithSourcePosition
{
public:
    using ExceptionWithSourcePosition::ExceptionWithSourcePosition;
};

// A source file cannot be opened or read.
class IOException : public BaseException
{
public:
    using BaseException::BaseException;
};

// The wait to open a source file (a FIFO that no program writes yet) was given up because an
// interrupt was requested.
class OpenInterruptedException : public IOException
{
public:
    using IOException::IOException;
};

// Raised when a source has produced more errors than are worth reporting.
class TooManyErrorsException : public BaseException
{
public:
    // The reason is "Too many errors, bailing out".
    TooManyErrorsException();
    using BaseException::BaseException;
};

} // namespace Zarta::LexerNS

namespace Zarta::ParserNS {

// Raised by an interactive line provider when the lexer asks it for a new line while the parser
// is skipping an erroneous statement: the user is not prompted for input that would only be
// skipped. Only the parser's error recovery catches it, and ends its recovery there. Carries
// nothing; what() is the standard one.
class AskingForNewInteractiveInputDuringRecoveryException : public std::exception
{};

} // namespace Zarta::ParserNS

#endif
