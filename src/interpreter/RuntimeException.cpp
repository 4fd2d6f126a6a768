// The interpreter's run-time error and the entries of its call stack.
#include "RuntimeException.h"

#include "AST.h"

#include <cstddef>
#include <utility>

namespace Zarta::InterpreterNS {

CallStackEntry::CallStackEntry(LexerNS::SourcePosition begin, LexerNS::SourcePosition end,
                               std::string name)
    : callBegin(std::move(begin)), callEnd(std::move(end)), functionName(std::move(name))
{}

// Copies both positions and the name out of the tree nodes, so the entry refers to neither node
// afterwards.
CallStackEntry::CallStackEntry(const AST::Expression& call,
                               const AST::FunctionDeclaration& function)
    : CallStackEntry(call.beginSourcePosition, call.endSourcePosition, function.fnName)
{}

// The calls are moved into a const member, so the stack is fixed once the exception exists. The
// false passed to the base matches a run-time error never asking for recovery.
RuntimeException::RuntimeException(std::string reasonText, LexerNS::SourcePosition fromPosition,
                                   LexerNS::SourcePosition toPosition,
                                   std::vector<CallStackEntry> calls)
    : ExceptionWithSourcePosition(std::move(reasonText), std::move(fromPosition),
                                  std::move(toPosition), false),
      callStack(std::move(calls))
{}

RuntimeException::~RuntimeException() = default;

} // namespace Zarta::InterpreterNS
