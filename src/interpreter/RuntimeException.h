// The interpreter's run-time error: a message over a source range with the user-function calls
// that were active when it was raised.
#ifndef ZARTA_INTERPRETER_RUNTIMEEXCEPTION_H
#define ZARTA_INTERPRETER_RUNTIMEEXCEPTION_H

#include "Exceptions.h"
#include "SourcePosition.h"

#include <string>
#include <vector>

namespace Zarta::AST {
class Expression;
class FunctionDeclaration;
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
    // The entry of call, a call of the function that function declares: the call's range and
    // the declaration's fnName (empty for a lambda).
    CallStackEntry(const AST::Expression& call, const AST::FunctionDeclaration& function);

    bool isAnonymous() const { return functionName.empty(); }
};

// An error of the language found while a statement runs. It never asks for recovery: the
// statement has been parsed completely before it runs.
class RuntimeException : public LexerNS::ExceptionWithSourcePosition
{
public:
    // The active user-function calls at the point of the error, innermost first; empty for an
    // error outside any user function.
    const std::vector<CallStackEntry> callStack;

    // Precondition (asserted): reason is not empty.
    RuntimeException(std::string reason, LexerNS::SourcePosition from, LexerNS::SourcePosition to,
                     std::vector<CallStackEntry> callStack = {});
    ~RuntimeException() override;
};

} // namespace Zarta::InterpreterNS

#endif
