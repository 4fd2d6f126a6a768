// The interpreter's run-time errors: a message over a source range with the user-function calls
// that were active when it was raised, and the kinds of error whose messages the interpreter
// builds itself.
#ifndef ZARTA_INTERPRETER_RUNTIMEEXCEPTION_H
#define ZARTA_INTERPRETER_RUNTIMEEXCEPTION_H

#include "core/Exceptions.h"
#include "core/SourcePosition.h"

#include "Zarta/ZZ.h"
#include "Zarta/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::AST {
class Expression;
class FunctionDeclaration;
class Identifier;
class InvocationExpression;
} // namespace Zarta::AST

namespace Zarta::InterpreterNS {

// One active call of a user-defined function: where the call was written and what it called.
// The positions keep their source lines alive after the statement has been run.
struct CallStackEntry
{
    // The call expression's first and last character, inclusive.
    LexerNS::SourcePosition callBegin;
    LexerNS::SourcePosition callEnd;
    // The called function's name; empty for an anonymous function (a lambda).
    std::string functionName;

    CallStackEntry(LexerNS::SourcePosition callBegin, LexerNS::SourcePosition callEnd,
                   std::string functionName);
    // The entry of call, a call of the function named name (empty for a lambda).
    CallStackEntry(const LexerNS::SourceRange& call, std::string name);

    bool isAnonymous() const { return functionName.empty(); }
};

// An error of the language found while a statement runs. It never asks for recovery: the
// statement has been parsed completely before it runs.
class RuntimeException : public LexerNS::ExceptionWithSourcePosition
{
public:
    // The active user-function calls at the point of the error, innermost first; empty for an
    // error outside any user function. Filled once, by the innermost user-function call that
    // the error leaves (see setCallStackIfEmpty).
    std::vector<CallStackEntry> callStack;

    // Precondition (asserted): reason is not empty.
    RuntimeException(std::string reason, LexerNS::SourcePosition from, LexerNS::SourcePosition to,
                     std::vector<CallStackEntry> callStack = {});
    // Over the whole of expression.
    RuntimeException(std::string reason, const LexerNS::SourceRange& expression);
    ~RuntimeException() override;

    // Stores calls as the call stack unless one is stored already: the first call to see the
    // error pass knows the whole stack.
    void setCallStackIfEmpty(std::vector<CallStackEntry> calls);
};

// A value of the wrong type: "Expecting type <expected>, but found type <found>". expected may
// be several names joined by " or ", as the raiser forms it.
class WrongTypeException : public RuntimeException
{
public:
    const std::string expectedType;
    const std::string foundType;

    WrongTypeException(std::string expected, std::string found,
                       const LexerNS::SourceRange& expression);
    WrongTypeException(std::string expected, std::string found, LexerNS::SourcePosition from,
                       LexerNS::SourcePosition to);
};

// A call with a number of arguments outside what the function accepts, raised over the call.
class WrongNumberOfArgumentsException : public RuntimeException
{
public:
    // The message of wrongNumberOfArgumentsMessage(found, min, max).
    WrongNumberOfArgumentsException(const LexerNS::SourceRange& invocation, std::int64_t found,
                                    std::int64_t min, std::int64_t max);
};

// An integer index outside the range of a list or string.
class IndexOutOfRangeException : public RuntimeException
{
public:
    const ZZ index;
    const std::int64_t size;

    // The message of indexOutOfRangeMessage(index, size).
    IndexOutOfRangeException(ZZ index, std::int64_t size, LexerNS::SourcePosition from,
                             LexerNS::SourcePosition to);
    IndexOutOfRangeException(ZZ index, std::int64_t size, const LexerNS::SourceRange& expression);
};

// A record has no field of the name; the raiser builds the message with its similar names.
class FieldNotFoundException : public RuntimeException
{
public:
    const std::string fieldName;

    FieldNotFoundException(std::string fieldName, std::string message, LexerNS::SourcePosition from,
                           LexerNS::SourcePosition to);
};

// A name that has no variable, or whose top-level variable has no value.
class VariableNotFoundException : public RuntimeException
{
public:
    const std::string variableName;

    // Over the identifier, with the message that variableNotFoundMessage builds for it (the
    // runtime environment's variableNotFound makes both).
    VariableNotFoundException(std::string name, std::string message,
                              const LexerNS::SourceRange& identifier);
};

// An assignment or definition refused by the variable's protection.
class ProtectedVariableException : public RuntimeException
{
public:
    const std::string variableName;

    ProtectedVariableException(std::string variableName, std::string message,
                               const LexerNS::SourceRange& expression);
};

// A variable of a frame that has been popped: "The environment for "<name>" does not exist
// anymore".
class DeadEnviromentException : public RuntimeException
{
public:
    DeadEnviromentException(const std::string& name, const LexerNS::SourceRange& identifier);
};

// The void value where a value is needed: "This is not a value".
class VoidIsNotValueException : public RuntimeException
{
public:
    explicit VoidIsNotValueException(const LexerNS::SourceRange& expression);
};

// "<type> cannot be indexed by strings", over the indexed target.
class NonStringIndexableException : public RuntimeException
{
public:
    NonStringIndexableException(const std::string& typeName, LexerNS::SourcePosition from,
                                LexerNS::SourcePosition to);
};

// "<type> cannot be indexed by integers", over the indexed target.
class NonIntegerIndexableException : public RuntimeException
{
public:
    NonIntegerIndexableException(const std::string& typeName, LexerNS::SourcePosition from,
                                 LexerNS::SourcePosition to);
};

// "The corresponding parameter is not declared as a reference", over the argument.
class CorrespondingParameterNotReferenceException : public RuntimeException
{
public:
    explicit CorrespondingParameterNotReferenceException(const LexerNS::SourceRange& argument);
};

// The user interrupted the computation: "\n\n\n*** Interrupted ***\n\n\n". Try does not catch
// it.
class InterruptException : public RuntimeException
{
public:
    InterruptException(LexerNS::SourcePosition from, LexerNS::SourcePosition to);
    explicit InterruptException(const LexerNS::SourceRange& expression);
};

// The text of InterruptException.
extern const std::string interruptedMessage;

// "Wrong number of arguments; found: <found>, expecting: <min>" when min == max, else
// "..., expecting: <min>..<max>". Precondition (asserted "min<=max"): min <= max.
std::string wrongNumberOfArgumentsMessage(std::int64_t found, std::int64_t min, std::int64_t max);

// "Cannot index an empty list" for size 0, else "The index <index> is not in the range
// 1..<size>".
std::string indexOutOfRangeMessage(const ZZ& index, std::int64_t size);

// What a statement reports when memory runs out: "Not enough memory to complete this statement".
extern const std::string notEnoughMemoryMessage;

// The message of a library error as the interpreter reports it: notEnoughMemoryMessage when
// memory ran out in the library, its own message otherwise.
std::string libraryErrorMessage(const ErrorInfo& error);

} // namespace Zarta::InterpreterNS

#endif
