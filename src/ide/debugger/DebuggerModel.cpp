// What the debugger shows of a paused interpreter, apart from the widgets.
#include "DebuggerModel.h"

#include "core/LineProviders.h"
#include "core/RuntimeException.h"
#include "core/SourcePosition.h"
#include "frontend/Scopes.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"
#include "runtime/LeftValues.h"
#include "runtime/RuntimeEnvironment.h"

#include "Zarta/error.h"

#include <algorithm>

namespace Zarta::IDE {
namespace {

using namespace InterpreterNS;

// Turns the frames of a paused interpreter into rows and texts that need no widgets. callStack
// builds the rows, and code and locals take them back with an index, so the rows must come from
// the same pause. For an outer row both look at the row above it: the callee's frame holds the
// call expression, and the frame just below it is the caller's innermost one. Slot variables end
// in addSlotItem and captured ones in addVariableItem, which both pass the value to describeValue.
struct Range
{
    const LexerNS::SourcePosition* begin;
    const LexerNS::SourcePosition* end;
};

// The byte offset in text of column in line (both from 0), clamped into the text.
std::size_t offsetOf(const std::string& text, std::int32_t line, std::int32_t column)
{
    std::size_t offset = 0;
    for (std::int32_t i = 0; i < line; ++i) {
        const std::size_t newline = text.find('\n', offset);
        if (newline == std::string::npos)
            return text.size();
        offset = newline + 1;
    }
    const std::size_t newline = text.find('\n', offset);
    // The line's own newline counts as part of it, so a column that is too large stops at the
    // start of the next line. A negative column counts as 0.
    const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline + 1;
    return std::min(offset + static_cast<std::size_t>(std::max(column, 0)), lineEnd);
}

// The three pieces joined in order give text again, whatever from and to are.
CodeExcerpt split(std::string title, const std::string& text, std::size_t from, std::size_t to)
{
    // from is bounded first because it is then the lower bound for to, and std::clamp needs a
    // lower bound no greater than the upper one. If to lies before from, the marked piece is
    // empty.
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    return CodeExcerpt{std::move(title), text.substr(0, from), text.substr(from, to - from),
                       text.substr(to)};
}

// Adds a row that shows a message in place of a value; its kind stays empty and it has no
// children.
void addMessageItem(std::vector<VariableItem>& items, const std::string& name,
                    const std::string& message)
{
    VariableItem item;
    item.name = name;
    item.value = message;
    items.push_back(std::move(item));
}

} // namespace

DebuggerModel::DebuggerModel(Interpreter& interpreter) : myInterpreter(interpreter) {}

bool DebuggerModel::isPaused() const
{
    return myInterpreter.getStatus() == IS_PAUSED;
}

void DebuggerModel::assertPaused() const
{
    ZARTA_ASSERT(isPaused());
}

// Walks the frames by pointer from the top one down to the one above the top level, so it relies
// on their lying side by side in memory. Frames without a function are skipped here and visited
// again by locals. With the top level, f, a block and g stacked in that order, the rows are g, f
// and "Top-level".
std::vector<CallStackRow> DebuggerModel::callStack() const
{
    assertPaused();
    const RuntimeEnvironment& environment = myInterpreter.getRuntimeEnvironment();
    Frame* const topLevel = environment.getTopLevelFrame();
    std::vector<CallStackRow> rows;
    for (Frame* frame = environment.getTopFrame(); frame > topLevel; --frame) {
        if (!frame->userdefinedFun)
            continue;
        const std::string& name = frame->userdefinedFun->getDeclaration().fnName;
        rows.push_back(
            {"Fn-proc " + (name.empty() ? std::string("<anonyous lambda>") : name), frame});
    }
    ZARTA_ASSERT(!topLevel->userdefinedFun);
    // This row is added in every case, so row 0 exists even when no fn-proc is active.
    rows.push_back({"Top-level", topLevel});
    return rows;
}

CodeExcerpt DebuggerModel::code(const std::vector<CallStackRow>& stack, std::size_t row) const
{
    assertPaused();
    ZARTA_ASSERT(row < stack.size());
    Range range{nullptr, nullptr};
    if (row == 0) {
        const AST::ParsedObject* node = myInterpreter.getPausedAt();
        ZARTA_ASSERT(node != nullptr);
        range = {&node->beginSourcePosition, &node->endSourcePosition};
    } else {
        // An outer frame is busy with the call that created the row above, and that expression
        // belongs to the outer frame's code. With rows g, f and "Top-level", row 1 marks the call
        // of g and row 2 the call of f.
        const Frame* callee = stack[row - 1].frame;
        ZARTA_ASSERT(callee->userdefinedFun && callee->invocationExp);
        range = {&callee->invocationExp->beginSourcePosition,
                 &callee->invocationExp->endSourcePosition};
    }
    const LexerNS::Line& beginLine = *range.begin->getLine();
    const LexerNS::Line& endLine = *range.end->getLine();
    const auto* file = dynamic_cast<const LexerNS::FileLineProvider*>(beginLine.provider.get());
    // Line numbers must start at 1 and be in order, since they are turned into offsets from 0
    // below. Otherwise the text is collected from the chained lines.
    if (file != nullptr && beginLine.number >= 1 && endLine.number >= beginLine.number) {
        const std::string& text = file->contentsRead();
        return split(file->fileName(), text,
                     offsetOf(text, beginLine.number - 1, range.begin->getPositionInLine()),
                     offsetOf(text, endLine.number - 1, range.end->getPositionInLine() + 1));
    }
    // Typed at the console: the lines of the statement, chained from its first line.
    std::string text;
    // The collected text starts with beginLine, so the column in that line is already the offset
    // in the text.
    std::size_t from = static_cast<std::size_t>(range.begin->getPositionInLine());
    std::size_t to = text.size();
    for (const LexerNS::Line* line = &beginLine; line != nullptr; line = line->next.get()) {
        if (line == &endLine) {
            // This has to be computed before the line is appended, while text.size() is still the
            // offset at which the line starts. After 10 bytes of earlier lines, an end at column 4
            // gives 10 + 4 + 1 = 15.
            to = text.size() + static_cast<std::size_t>(range.end->getPositionInLine()) + 1;
            text += line->chars;
            break;
        }
        text += line->chars;
        // If the chain ends without reaching endLine, everything from the node's start onwards is
        // marked.
        to = text.size();
    }
    // The lexer's newline after the last line is no part of the code.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // Removing the newline can leave to one past the end; split brings it back into the text.
    return split("Top-level code", text, from, to);
}

std::vector<VariableItem> DebuggerModel::locals(const std::vector<CallStackRow>& stack,
                                                std::size_t row, const HidingChoices& hiding,
                                                const ValueLimits& limits) const
{
    assertPaused();
    ZARTA_ASSERT(row < stack.size());
    const RuntimeEnvironment& environment = myInterpreter.getRuntimeEnvironment();
    Frame* const topLevel = environment.getTopLevelFrame();
    std::vector<VariableItem> items;
    // The innermost frame of the row: the current frame, or the caller's frame just below the
    // callee's.
    Frame* frame = row == 0 ? environment.getTopFrame() : stack[row - 1].frame - 1;
    // Goes down through the block frames to the fn-proc frame that encloses them. For row 0 with a
    // block open inside g, the block's names come first and then those of g's frame.
    for (; frame != topLevel; --frame) {
        ZARTA_ASSERT(frame > topLevel);
        // A frame may have no block, or a block without a static environment; it then adds no
        // names but the walk goes on.
        const AST::StaticEnv* scope = frame->block ? frame->block->staticEnv.get() : nullptr;
        if (scope != nullptr)
            for (const auto& [name, varData] : scope->getVariables())
                addVariableItem(items, name, varData, frame, hiding, limits);
        // This test follows the listing so that the fn-proc's own frame is included. Returning
        // here keeps the top-level names out of a fn-proc's row.
        if (frame->userdefinedFun)
            return items;
    }
    addTopLevelItems(items, hiding, limits);
    return items;
}

// Makes no check for a pause, because it may also be called while the thread is held in its wait
// for an entry.
std::vector<VariableItem> DebuggerModel::topLevelLocals(const HidingChoices& hiding,
                                                        const ValueLimits& limits) const
{
    std::vector<VariableItem> items;
    addTopLevelItems(items, hiding, limits);
    return items;
}

void DebuggerModel::addTopLevelItems(std::vector<VariableItem>& items, const HidingChoices& hiding,
                                     const ValueLimits& limits) const
{
    const RuntimeEnvironment& environment = myInterpreter.getRuntimeEnvironment();
    Frame* const topLevel = environment.getTopLevelFrame();
    for (const auto& [name, index] : environment.getTopLevelNames()) {
        // The check for an empty name must precede the look at its first character.
        ZARTA_ASSERT(!name.empty() && index >= 0 &&
                     static_cast<std::size_t>(index) < topLevel->varSlots.size());
        // Names that start with "$" are left out whatever the hiding choices are.
        if (name[0] == '$')
            continue;
        addSlotItem(items, name, topLevel, static_cast<std::size_t>(index), hiding, limits);
    }
}

void DebuggerModel::addVariableItem(std::vector<VariableItem>& items, const std::string& name,
                                    const AST::VarData& varData, Frame* frame,
                                    const HidingChoices& hiding, const ValueLimits& limits) const
{
    // A name that the scope leaves to the top level is listed with the top-level names.
    if (varData.depth < 0)
        return;
    // The scope gives only a relative place for the name; findFrame resolves it, starting from the
    // frame being listed. A null result still produces a row, so the name does not vanish from the
    // view.
    Frame* const holder =
        findFrame(varData, frame, myInterpreter.getRuntimeEnvironment().getTopLevelFrame());
    if (holder == nullptr) {
        addMessageItem(items, name, "Its environment does not exist anymore");
        return;
    }
    // The meaning of index depends on this flag: it counts the holder's slots for an ordinary
    // variable, and the captured values of the holder's function otherwise.
    if (!varData.isCapturedValue) {
        addSlotItem(items, name, holder, static_cast<std::size_t>(varData.index), hiding, limits);
        return;
    }
    ZARTA_ASSERT(holder->userdefinedFun);
    const auto& captured = holder->userdefinedFun->getCapturedValues();
    ZARTA_ASSERT(varData.index >= 0 && static_cast<std::size_t>(varData.index) < captured.size());
    const RightValue& value = *captured[static_cast<std::size_t>(varData.index)];
    if (hiding.functions && dynamic_cast<const FunctionValue*>(&value) != nullptr)
        return;
    VariableItem item;
    item.name = name;
    item.kind = "captured";
    describeValue(value, item, limits);
    items.push_back(std::move(item));
}

void DebuggerModel::addSlotItem(std::vector<VariableItem>& items, const std::string& name,
                                Frame* frame, std::size_t index, const HidingChoices& hiding,
                                const ValueLimits& limits) const
{
    ZARTA_ASSERT(index < frame->varSlots.size());
    const VariableSlot& slot = frame->varSlots[index];
    const std::int32_t flags = slot.flags;
    const bool iteration = (flags & VariableSlot::ITERATION) != 0;
    const bool exported = (flags & VariableSlot::PACKAGE_EXPORT) != 0;
    const bool system = slot.isSystemProtected();
    // Iteration variables stay visible even when they are system protected, although system names
    // are hidden by default.
    if (system && !iteration && hiding.systemNames)
        return;
    if (exported && hiding.exportedNames)
        return;
    // Only a top-level slot may be empty, and it gets no row.
    if (!slot.value) {
        ZARTA_ASSERT(frame == myInterpreter.getRuntimeEnvironment().getTopLevelFrame());
        return;
    }
    RightValuePtr value;
    // Evaluating a reference can throw. Catching it here costs one variable its value, while the
    // rest of the list is still filled.
    try {
        value = slot.value->asRightValue();
    } catch (const InterruptException&) {
        addMessageItem(items, name, "Evaluation has been interrupted");
        return;
    } catch (const RuntimeException&) {
        addMessageItem(items, name, "Reference cannot be evaluated");
        return;
    }
    // The type and function choices test the evaluated value, so a reference to a function is
    // hidden like the function itself.
    if (hiding.types && dynamic_cast<const TypeValue*>(value.get()) != nullptr)
        return;
    if (hiding.functions && dynamic_cast<const FunctionValue*>(value.get()) != nullptr)
        return;
    // Tested on the slot's own content, since value holds the result of the evaluation and no
    // longer tells that it came from a reference.
    const bool place = dynamic_cast<const LeftValue*>(slot.value.get()) != nullptr;
    VariableItem item;
    item.name = name;
    // The first match decides, so an iteration variable that is also system protected is shown as
    // "iteration". An ordinary unprotected variable keeps an empty kind.
    if (iteration)
        item.kind = "iteration";
    else if (exported)
        item.kind = "package export";
    else if (system)
        item.kind = "system";
    else if (place)
        item.kind = slot.isProtected() ? "user protected, reference" : "reference";
    else if (slot.isProtected())
        item.kind = "user protected";
    describeValue(*value, item, limits);
    items.push_back(std::move(item));
}

} // namespace Zarta::IDE
