// The run-time state of one interpreter: the stack of frames with their variable slots, the
// top-level names, the output stream, the top-level scopes of the name check and the bindings
// made at start-up.
#ifndef ZARTA_INTERPRETER_RUNTIMEENVIRONMENT_H
#define ZARTA_INTERPRETER_RUNTIMEENVIRONMENT_H

#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"
#include "core/Value.h"
#include "frontend/AST.h"

#include "Zarta/error.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zarta::InterpreterNS {

class Interpreter;
class ListValue;
class OutputStreamValue;
class RingValue;
class TaggedValue;
class TypeValue;
class UserDefinedFunction;

// One variable: its value (null when it has none), its protection flags and the reason given
// for a user protection.
struct VariableSlot
{
    // The flag bits and their usual combinations.
    static constexpr std::int32_t PROTECTED = 1;
    static constexpr std::int32_t SYSTEM = 2;
    static constexpr std::int32_t SYSTEM_PROTECTED = PROTECTED | SYSTEM;
    static constexpr std::int32_t ARGUMENTS = 4;
    // The slot of a variadic call's argument list.
    static constexpr std::int32_t ARGUMENT_LIST = SYSTEM_PROTECTED | ARGUMENTS;
    static constexpr std::int32_t PACKAGE_EXPORT = 8;
    static constexpr std::int32_t ITERATION = 16;
    // The slot of a loop, comprehension or error variable.
    static constexpr std::int32_t ITERATION_VARIABLE = ITERATION | SYSTEM_PROTECTED;
    static constexpr std::int32_t EXPORTED_MEMBER = 32;

    // A right value; in the slot of a by-reference parameter, the place it stands for.
    boost::intrusive_ptr<Value> value;
    std::int32_t flags = 0;
    std::string protectionReason;

    bool isProtected() const { return (flags & PROTECTED) != 0; }
    bool isSystemProtected() const { return (flags & SYSTEM_PROTECTED) == SYSTEM_PROTECTED; }
    bool isArgs() const { return (flags & ARGUMENT_LIST) == ARGUMENT_LIST; }
};

struct Frame;

// A reference to a frame that knows whether the frame still holds the activation it was made
// for: frames are reused slots, told apart by their id.
class FramePointer
{
public:
    // The null pointer.
    FramePointer() = default;
    // The activation now in frame; a null frame gives the null pointer.
    explicit FramePointer(Frame* frame);

    // The frame when it still holds the activation; otherwise DeadEnviromentException for
    // identifier.
    Frame* toCheckedPointer(const AST::Identifier& identifier) const;
    // The frame when it still holds the activation, else null.
    Frame* toPointerOrNull() const;

private:
    Frame* myFrame = nullptr;
    std::uint64_t myId = 0;
};

// One activation record: of the top level, of a user-function call, or of the scope of a loop,
// Try or comprehension.
struct Frame
{
    // The current occupant; 0 once popped. Frame 0 keeps 1 for ever.
    std::uint64_t id = 1;
    // The lexically enclosing frame: for a scope the frame it was entered from, for a call the
    // frame in which the function was made; null for frame 0.
    FramePointer link;
    std::vector<VariableSlot> varSlots;
    // The call that made the frame; null for frame 0 and scope frames.
    boost::intrusive_ptr<AST::InvocationExpression> invocationExp;
    // The loop, Try or comprehension of a scope frame, or the called function's declaration.
    boost::intrusive_ptr<AST::ParsedObject> block;
    // The called function; null for frame 0 and scope frames.
    boost::intrusive_ptr<UserDefinedFunction> userdefinedFun;
    // Single-stepping resumes when the frame is popped.
    std::atomic<bool> stepOutRequested{false};
};

// The frame that holds the variable at address, seen from start: the top-level frame for
// depth TOP_LEVEL, start for depth 0, else depth links outwards; null when a link on the way
// leads to a popped frame. Precondition (asserted): depth is not IN_THE_WILD.
Frame* findOuterFrame(const AST::VarData& address, Frame* start, Frame* topLevel);
// As findOuterFrame; the two usual cases, a variable of start itself and a top-level one, are
// answered inline.
inline Frame* findFrame(const AST::VarData& address, Frame* start, Frame* topLevel)
{
    if (address.depth == 0)
        return start;
    if (address.depth == AST::StaticEnv::TOP_LEVEL)
        return topLevel;
    return findOuterFrame(address, start, topLevel);
}

// How the execution of a statement ended; Break, Continue and Return travel as statuses
// rather than as exceptions, with their label or value kept in the runtime environment.
enum class ExecStatus : std::uint8_t
{
    Normal,
    Break,
    Continue,
    Return
};

// The run-time state of one interpreter, used by the interpreter thread only.
class RuntimeEnvironment : public RuntimeServices
{
public:
    // The frames: frame 0 is the top level, so 1999 calls and scopes can be active above it.
    static constexpr std::int32_t NUMBER_OF_FRAMES = 2000;

    // Binds It and CurrentRing, the built-in functions, the type names, ZZ and QQ
    // (system-protected), and fills the operator tables. interpreter gives the status, flags and
    // error reporter, and must outlive this object; outputStream must not be empty.
    RuntimeEnvironment(Interpreter* interpreter,
                       boost::intrusive_ptr<OutputStreamValue> outputStream);
    ~RuntimeEnvironment();
    RuntimeEnvironment(const RuntimeEnvironment&) = delete;
    RuntimeEnvironment& operator=(const RuntimeEnvironment&) = delete;

    // --- Frames

    // Pushes the frame of a call (invocation and function set) or a scope; its slots are
    // empty. "Too many nested scopes" (at the invocation, else at block) when all frames are in
    // use, leaving everything unchanged.
    Frame* pushFrame(FramePointer link, AST::InvocationExpression* invocation,
                     AST::ParsedObject* block, UserDefinedFunction* function);
    // Pushes the scope frame of block with its one slot, the iteration variable, holding VOID.
    Frame* pushBlockFrame(const AST::ParsedObject& block);
    // Pops the top frame (never frame 0), releasing its slots; a step-out mark on it switches
    // single-stepping on.
    void popFrame();

    Frame* getTopFrame() const { return myTop; }
    Frame* getTopLevelFrame() const { return myFrames.get(); }
    // The innermost frame of a user-function call; null when none is running.
    Frame* findInnermostFunctionFrame() const;
    // As findInnermostFunctionFrame, asserting that there is one.
    Frame* getInnermostFunctionFrame() const;
    // The active user-function calls, innermost first.
    std::vector<CallStackEntry> getCallStack() const;
    // The scope of the innermost running user function, else the top-level scope.
    boost::intrusive_ptr<AST::StaticEnv> getCurrentStaticEnv() const;

    // --- Variables

    // The slot of identifier's variable, for Protect, Unprotect and IsDefined. Resolves and
    // caches the index of a top-level name. DeadEnviromentException when its frame is gone;
    // VariableNotFoundException for a top-level name without a variable or value.
    VariableSlot& findVariableSlot(const AST::Identifier& identifier);
    // The slot index of the top-level name, or -1.
    std::int32_t findTopLevelVariable(const std::string& name) const;
    // Gives name a new top-level slot with value, flags and an empty reason, or replaces the
    // value and flags of its slot (keeping the reason); returns the slot index. No protection
    // check.
    std::int32_t defineTopLevelVariable(const std::string& name, boost::intrusive_ptr<Value> value,
                                        std::int32_t flags);
    // The top-level slot at index. NB: a reference into frame 0's slots, which move when a new
    // top-level variable is defined; do not keep it across an evaluation.
    VariableSlot& getTopLevelSlot(std::int32_t index);
    // Binds type under its name as a system-protected variable and records the name.
    // Precondition (asserted "inserted"): no type of that name has been bound.
    void defineTypeName(const boost::intrusive_ptr<TypeValue>& type);
    bool isTypeName(const std::string& name) const
    {
        // NB: most names share no first character with a type name, and skip the search.
        return (name.empty() || myTypeNameInitials[static_cast<unsigned char>(name[0])]) &&
               myTypeNames.count(name) != 0;
    }
    const std::map<std::string, std::int32_t>& getTopLevelNames() const { return myTopLevelNames; }
    // Adds to names the top-level names similar to name (see variableNotFoundMessage), or sets
    // foundOutside when a top-level variable of exactly that name has a value.
    void collectSimilarNames(const std::string& name, std::int32_t callArgCount,
                             std::set<std::string>& names, bool& foundOutside) const;
    // A VariableNotFoundException for identifier, with the suggestions of the current scope.
    VariableNotFoundException variableNotFound(const AST::Identifier& identifier) const;
    // A new list of the bound type values in the byte-wise order of their names, followed by
    // the tag types made so far in the order of their tags.
    boost::intrusive_ptr<ListValue> getCurrentTypes() const;
    // A new list with a record for each top-level name, in byte-wise order, whose variable
    // holds a function: its "Name" and whether it "IsExported" by its package.
    boost::intrusive_ptr<ListValue> getTopLevelFunctions() const;

    std::int32_t getItIndex() const { return myItIndex; }
    std::int32_t getCurrentRingIndex() const { return myCurrentRingIndex; }

    // --- Output, errors and the interpreter

    const boost::intrusive_ptr<OutputStreamValue>& getOutputStream() const
    {
        return myOutputStream;
    }
    // Precondition: stream is not empty.
    void setOutputStream(boost::intrusive_ptr<OutputStreamValue> stream);
    Interpreter* getInterpreter() const { return myInterpreter; }
    // The interpreter's single-stepping flag, tested before every statement and expression.
    bool isSingleStepping() const { return mySingleStepping->load(std::memory_order_relaxed); }
    // With the interpreter's full-library-error flag, prints the library's banner for error on
    // the output stream; otherwise nothing.
    void reportLibraryError(const ErrorInfo& error) const override;
    // A warning of level 2 at the range, through the interpreter.
    void reportWarning(const std::string& message, const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to) const override;
    // When an interrupt is requested, clears the request and raises InterruptException over
    // the range.
    void pollInterrupt(const LexerNS::SourcePosition& from,
                       const LexerNS::SourcePosition& to) const override;
    // The interpreter's request, not cleared.
    bool isInterruptRequested() const override;
    // Through the printing procedure of the tag's package, when there is a usable one.
    void printTaggedValue(const boost::intrusive_ptr<OutputStreamValue>& stream,
                          const TaggedValue& value,
                          const LexerNS::SourceRange& expression) override;

    // --- Arguments of calls

    // Evaluates one argument of a call. By value: its right value (an argument written with
    // Ref fails with CorrespondingParameterNotReferenceException, VOID with "This is not a
    // value"). By reference: the place it designates, after warning "You should use Ref when
    // passing arguments by reference" when it was written without Ref; an expression that is
    // no place fails with "Only left-values can be passed by reference".
    ValuePtr evalArg(const AST::Argument& argument, bool byValue);

    const boost::intrusive_ptr<AST::StaticEnv>& getTopLevelStaticEnv() const
    {
        return myTopLevelStaticEnv;
    }
    const boost::intrusive_ptr<AST::AliasEnv>& getTopLevelAliasEnv() const
    {
        return myTopLevelAliasEnv;
    }
    const boost::intrusive_ptr<RingValue>& getCurrentRingValue() const { return myCurrentRing; }
    void setCurrentRingValue(boost::intrusive_ptr<RingValue> ring);

    // --- Leaving statements: the value of a Return and the label of a Break or Continue while
    // their status travels outwards.

    void setReturnValue(boost::intrusive_ptr<RightValue> value)
    {
        myReturnValue = std::move(value);
    }
    // The value of the last Return, which is then forgotten.
    boost::intrusive_ptr<RightValue> takeReturnValue() { return std::move(myReturnValue); }
    void setPendingLabel(const std::string& label) { myPendingLabel = label; }
    const std::string& getPendingLabel() const { return myPendingLabel; }

private:
    void installBuiltIns();
    [[noreturn]] void tooManyNestedScopes(const AST::InvocationExpression* invocation,
                                          const AST::ParsedObject& block) const;

    std::unique_ptr<Frame[]> myFrames;
    Frame* myTop;
    std::uint64_t myNextFrameId = 1;
    std::map<std::string, std::int32_t> myTopLevelNames;
    boost::intrusive_ptr<OutputStreamValue> myOutputStream;
    std::set<std::string> myTypeNames;
    // The first characters of myTypeNames.
    std::bitset<256> myTypeNameInitials;
    boost::intrusive_ptr<AST::StaticEnv> myTopLevelStaticEnv;
    boost::intrusive_ptr<AST::AliasEnv> myTopLevelAliasEnv;
    std::int32_t myItIndex = -1;
    std::int32_t myCurrentRingIndex = -1;
    Interpreter* myInterpreter = nullptr;
    const std::atomic<bool>* mySingleStepping = nullptr;
    boost::intrusive_ptr<RingValue> myCurrentRing;
    boost::intrusive_ptr<RightValue> myReturnValue;
    std::string myPendingLabel;
};

} // namespace Zarta::InterpreterNS

#endif
