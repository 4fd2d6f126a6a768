// The interpreter's run-time error, and its report with the call stack through the error
// reporter.
#include "RuntimeException.h"

#include "AST.h"
#include "Lexer.h"

#include <cstddef>
#include <utility>

namespace Zarta::InterpreterNS {

CallStackEntry::CallStackEntry(LexerNS::SourcePosition begin, LexerNS::SourcePosition end,
                               std::string name)
    : callBegin(std::move(begin)), callEnd(std::move(end)), functionName(std::move(name))
{}

CallStackEntry::CallStackEntry(const AST::Expression& call,
                               const AST::FunctionDeclaration& function)
    : CallStackEntry(call.beginSourcePosition, call.endSourcePosition, function.fnName)
{}

RuntimeException::RuntimeException(std::string reasonText, LexerNS::SourcePosition fromPosition,
                                   LexerNS::SourcePosition toPosition,
                                   std::vector<CallStackEntry> calls)
    : ExceptionWithSourcePosition(std::move(reasonText), std::move(fromPosition),
                                  std::move(toPosition), false),
      callStack(std::move(calls))
{}

RuntimeException::~RuntimeException() = default;

} // namespace Zarta::InterpreterNS

namespace Zarta::LexerNS {

namespace {

// A deep recursion would fill the screen with its calls: beyond this many entries only the
// innermost and the outermost ones are shown, which is where the error and its cause lie.
constexpr std::size_t maxShownCalls = 21;
constexpr std::size_t shownInnermostCalls = 11;
constexpr std::size_t shownOutermostCalls = 10;
static_assert(shownInnermostCalls + shownOutermostCalls == maxShownCalls);

} // namespace

void ErrorReporter::reportInterpreterException(const InterpreterNS::RuntimeException& e)
{
    countError();
    reportError(e.reason, e.from, e.to);
    const std::vector<InterpreterNS::CallStackEntry>& calls = e.callStack;
    if (calls.empty())
        return;

    outputContextLabel();
    const std::size_t n = calls.size();
    std::size_t indent = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (n > maxShownCalls && i >= shownInnermostCalls && i < n - shownOutermostCalls) {
            if (i == shownInnermostCalls)
                outputText(std::string(indent++, ' ') + "...\n");
            continue;
        }
        if (i > 0) {
            outputText(std::string(indent, ' '));
            outputCalledByLabel();
        }
        ++indent;
        const InterpreterNS::CallStackEntry& call = calls[i];
        outputText(call.isAnonymous() ? "lambda-function" : "function " + call.functionName);
        // The innermost function is where the error lies; each outer one is where the call of
        // the previous entry lies.
        const SourcePosition& from = i == 0 ? e.from : calls[i - 1].callBegin;
        const SourcePosition& to = i == 0 ? e.to : calls[i - 1].callEnd;
        if (!outputWhere(from, to, false, false))
            outputText(call.isAnonymous() ? " at top-level"
                                          : " (previously defined at the prompt)");
        outputStream->newline();
    }
    outputText(std::string(indent, ' ') + "called");
    if (!outputWhere(calls.back().callBegin, calls.back().callEnd, false, false))
        outputText(" at top-level");
    outputStream->newline();
}

} // namespace Zarta::LexerNS
