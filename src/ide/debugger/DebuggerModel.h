// What the debugger shows of a paused interpreter, apart from the widgets: the call stack of
// user-defined fn-procs, the code of a frame with the running node marked, and the variables a
// frame sees. The interpreter's frames are read only while it waits in its pause point.
#ifndef ZARTA_IDE_DEBUGGER_DEBUGGERMODEL_H
#define ZARTA_IDE_DEBUGGER_DEBUGGERMODEL_H

#include "VariableItems.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
class Interpreter;
struct Frame;
} // namespace Zarta::InterpreterNS

namespace Zarta::AST {
struct VarData;
}

namespace Zarta::IDE {

// One row of the call stack.
struct CallStackRow
{
    // "Fn-proc <name>", "Fn-proc <anonyous lambda>" or "Top-level".
    std::string label;
    // The interpreter frame the row stands for.
    InterpreterNS::Frame* frame = nullptr;
};

// The code of one frame: a title and a text (UTF-8) in three pieces, the middle one being the
// node the frame is executing.
struct CodeExcerpt
{
    std::string title;
    std::string before;
    std::string marked;
    std::string after;
};

// Which groups of variables the locals view leaves out. The system and exported choices apply
// only to the top-level row.
struct HidingChoices
{
    bool systemNames = true;
    bool functions = false;
    bool exportedNames = true;
    bool types = true;
};

// Reads one interpreter for the debugger window; GUI thread only. The interpreter thread changes
// its frames whenever it runs, so every read here requires (asserted) that the interpreter is
// paused: it then waits until this thread resumes it, and nothing else moves.
class DebuggerModel
{
public:
    // interpreter must outlive the model.
    explicit DebuggerModel(InterpreterNS::Interpreter& interpreter);

    InterpreterNS::Interpreter& interpreter() const { return myInterpreter; }
    bool isPaused() const;

    // The fn-proc frames from the innermost outwards, then "Top-level".
    std::vector<CallStackRow> callStack() const;
    // The code of row of stack (as callStack answered it during this pause): for row 0 the node
    // at which the interpreter paused, for an outer row the call that made the row above.
    CodeExcerpt code(const std::vector<CallStackRow>& stack, std::size_t row) const;
    // The variables seen from row: the names of the blocks of its innermost fn-proc or of the
    // top level, innermost block first and each block's names in byte order; the top-level
    // names follow when no fn-proc frame lies between.
    std::vector<VariableItem> locals(const std::vector<CallStackRow>& stack, std::size_t row,
                                     const HidingChoices& hiding,
                                     const ValueLimits& limits = ValueLimits()) const;

    // The top-level variables, as locals shows them for the "Top-level" row. Precondition: the
    // interpreter thread runs no statement: it is paused, or the caller holds it in its wait for
    // an entry.
    std::vector<VariableItem> topLevelLocals(const HidingChoices& hiding,
                                             const ValueLimits& limits = ValueLimits()) const;

private:
    void addTopLevelItems(std::vector<VariableItem>& items, const HidingChoices& hiding,
                          const ValueLimits& limits) const;
    void addVariableItem(std::vector<VariableItem>& items, const std::string& name,
                         const AST::VarData& varData, InterpreterNS::Frame* frame,
                         const HidingChoices& hiding, const ValueLimits& limits) const;
    void addSlotItem(std::vector<VariableItem>& items, const std::string& name,
                     InterpreterNS::Frame* frame, std::size_t index, const HidingChoices& hiding,
                     const ValueLimits& limits) const;
    void assertPaused() const;

    InterpreterNS::Interpreter& myInterpreter;
};

} // namespace Zarta::IDE

#endif
