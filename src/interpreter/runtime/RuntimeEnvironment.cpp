// The run-time state of one interpreter: frames and their variables, the top-level names, the
// bindings made at start-up and the services the values use.
#include "runtime/RuntimeEnvironment.h"

#include "core/NameDistance.h"
#include "core/OutputStream.h"
#include "core/ValuesAlgebra.h"
#include "core/ValuesContainers.h"
#include "runtime/CheckNames.h"
#include "runtime/Evaluation.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"
#include "runtime/Operators.h"

#include "Zarta/GlobalManager.h"
#include "Zarta/SparsePolyRing.h"
#include "Zarta/symbol.h"

#include <sstream>
#include <utility>

namespace Zarta::InterpreterNS {

using AST::StaticEnv;

// ---------------------------------------------------------------------------------------------
// Frame references

FramePointer::FramePointer(Frame* frame) : myFrame(frame), myId(frame == nullptr ? 0 : frame->id) {}

// For a caller that cannot go on without the frame: a frame that is gone raises the error over the
// identifier whose evaluation needed it, while toPointerOrNull leaves the decision to the caller.
Frame* FramePointer::toCheckedPointer(const AST::Identifier& identifier) const
{
    Frame* const frame = toPointerOrNull();
    if (frame == nullptr)
        throw DeadEnviromentException(identifier.identifier, identifier);
    return frame;
}

// Frames live in a fixed array and are reused, so the address alone proves nothing. popFrame sets
// the id to 0 and pushFrame gives a new one: a pointer taken at id 7 fails once the frame is
// popped (0), and still fails when the next occupant has id 8.
Frame* FramePointer::toPointerOrNull() const
{
    return myFrame != nullptr && myFrame->id == myId ? myFrame : nullptr;
}

// Follows the links address.depth times: depth 0 gives start itself, depth 2 the frame behind two
// links. A link to a popped frame ends the walk with null, which the caller must handle. A
// top-level address skips the links, so it resolves even when a frame between is gone.
Frame* findOuterFrame(const AST::VarData& address, Frame* start, Frame* topLevel)
{
    ZARTA_FRONT_END_ASSERT_NAMED(address.depth > StaticEnv::IN_THE_WILD,
                                 "this->depth>StaticEnv::IN_THE_WILD");
    if (address.depth == StaticEnv::TOP_LEVEL)
        return topLevel;
    Frame* frame = start;
    for (std::int32_t i = 0; i < address.depth && frame != nullptr; ++i)
        frame = frame->link.toPointerOrNull();
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Construction

RuntimeEnvironment::RuntimeEnvironment(Interpreter* interpreter,
                                       boost::intrusive_ptr<OutputStreamValue> outputStream)
    : myFrames(new Frame[NUMBER_OF_FRAMES]), myTop(myFrames.get()),
      myOutputStream(std::move(outputStream)), myTopLevelStaticEnv(new StaticEnv(this)),
      myTopLevelAliasEnv(new AST::AliasEnv(nullptr))
{
    ZARTA_FRONT_END_ASSERT_NAMED(myOutputStream, "outputStream");
    // The indices of "It" and "CurrentRing" are kept because a slot's index never changes once its
    // name is defined; executeUse reaches the current ring's slot through the second.
    myItIndex = defineTopLevelVariable("It", voidValue(), VariableSlot::SYSTEM_PROTECTED);
    myCurrentRingIndex =
        defineTopLevelVariable("CurrentRing", voidValue(), VariableSlot::SYSTEM_PROTECTED);
    // Must not be null here, as the next line takes the address of a member; the interpreter must
    // also stay alive for as long as that address is used.
    myInterpreter = interpreter;
    mySingleStepping = &interpreter->singleStepping;
    installBuiltIns();
    // A type left out of this list gets no top-level name and is missing from getCurrentTypes; one
    // listed twice trips the assertion in defineTypeName.
    for (const ValueType type :
         {ValueType::BOOL,     ValueType::FUNCTION, ValueType::LIST,    ValueType::INT,
          ValueType::RAT,      ValueType::RECORD,   ValueType::TYPE,    ValueType::STRING,
          ValueType::VOID,     ValueType::ERROR,    ValueType::OSTREAM, ValueType::ZMOD,
          ValueType::RINGELEM, ValueType::RATFUN,   ValueType::VECTOR,  ValueType::IDEAL,
          ValueType::MODULE,   ValueType::MAT,      ValueType::RING,    ValueType::INTMAP,
          ValueType::RINGHOM,  ValueType::MATRIXROW})
        defineTypeName(TypeValue::get(type));
    const GlobalManager* const manager = GlobalManagerPtr("RuntimeEnvironment");
    defineTopLevelVariable("ZZ", Value::from(manager->myRingZ()), VariableSlot::SYSTEM_PROTECTED);
    defineTopLevelVariable("QQ", Value::from(manager->myRingQ()), VariableSlot::SYSTEM_PROTECTED);
    // An ordinary variable, which programs may overwrite.
    defineTopLevelVariable(
        "R", Value::from(NewPolyRing(manager->myRingQ(), SymbolList("x", "y", "z"))), 0);
    fillOperatorTables();
}

RuntimeEnvironment::~RuntimeEnvironment()
{
    // NB: frames above the top level are popped first, so that no frame outlives what its
    // slots refer to.
    while (myTop > myFrames.get())
        popFrame();
}

void RuntimeEnvironment::installBuiltIns()
{
    // The protection flag is what makes checkIndeterminates refuse a ring that has an
    // indeterminate named like a built-in function.
    for (const auto& [name, function] : builtIns())
        defineTopLevelVariable(name, function, VariableSlot::SYSTEM_PROTECTED);
}

// ---------------------------------------------------------------------------------------------
// Frames

void RuntimeEnvironment::tooManyNestedScopes(const AST::InvocationExpression* invocation,
                                             const AST::ParsedObject& block) const
{
    // A call is the better place to point at, since the block of a function is its declaration,
    // which may be far from the call that went too deep.
    if (invocation != nullptr)
        throw RuntimeException("Too many nested scopes", *invocation);
    throw RuntimeException("Too many nested scopes", block.beginSourcePosition,
                           block.endSourcePosition);
}

Frame* RuntimeEnvironment::pushFrame(FramePointer link, AST::InvocationExpression* invocation,
                                     AST::ParsedObject* block, UserDefinedFunction* function)
{
    ZARTA_FRONT_END_ASSERT_NAMED(block != nullptr, "block");
    // The check precedes the increment, so a refused push leaves the stack as it was. Frame 0 is
    // the top level, which leaves NUMBER_OF_FRAMES - 1 frames for nested scopes.
    if (myTop == myFrames.get() + (NUMBER_OF_FRAMES - 1))
        tooManyNestedScopes(invocation, *block);
    Frame* const frame = ++myTop;
    frame->id = ++myNextFrameId;
    // The id 0 marks a popped frame, so the counter must not wrap round to it.
    ZARTA_FRONT_END_ASSERT_NAMED(frame->id != 0, "f->id");
    frame->link = link;
    frame->invocationExp = invocation;
    frame->block = block;
    frame->userdefinedFun = function;
    // NB: a fresh frame's mark needs no ordering with any other memory.
    frame->stepOutRequested.store(false, std::memory_order_relaxed);
    return frame;
}

// The link is built from myTop before pushFrame advances it, so it names the enclosing frame, and
// depth 1 from inside the block leads there. Without invocation or function, the frame is passed
// over by getCallStack and findInnermostFunctionFrame.
Frame* RuntimeEnvironment::pushBlockFrame(const AST::ParsedObject& block)
{
    ZARTA_FRONT_END_ASSERT_NAMED(block.staticEnv, "block->staticEnv");
    // NB: the tree is not const, only the evaluation's view of it.
    Frame* const frame =
        pushFrame(FramePointer(myTop), nullptr, const_cast<AST::ParsedObject*>(&block), nullptr);
    // The single slot is the block's iteration variable; it starts as void, so that it is never
    // read as an empty slot.
    frame->varSlots.resize(1);
    frame->varSlots[0].value = voidValue();
    frame->varSlots[0].flags = VariableSlot::ITERATION_VARIABLE;
    return frame;
}

void RuntimeEnvironment::popFrame()
{
    Frame* const frame = myTop;
    ZARTA_FRONT_END_ASSERT_NAMED(frame > myFrames.get(), "f > this->frames");
    --myTop;
    // A request to step out of this frame takes effect here: single stepping resumes as soon as
    // the frame is left.
    if (frame->stepOutRequested.load() && myInterpreter != nullptr)
        myInterpreter->singleStepping.store(true);
    // From here on FramePointers to this frame count as dead. This comes before the slots are
    // cleared, so a pointer consulted while their values are destroyed already finds the frame
    // gone.
    frame->id = 0;
    frame->link = FramePointer();
    // NB: clear keeps the capacity for the frame's next occupant.
    frame->varSlots.clear();
    // Dropping these references keeps an unused frame from holding on to parts of the syntax tree
    // or to a function.
    frame->invocationExp.reset();
    frame->block.reset();
    frame->userdefinedFun.reset();
}

// Goes down the stack in order of activation, not along the links, so it finds the function now
// running rather than a lexically enclosing one. Null means that the code runs at the top level,
// perhaps inside blocks.
Frame* RuntimeEnvironment::findInnermostFunctionFrame() const
{
    for (Frame* frame = myTop; frame > myFrames.get(); --frame)
        if (frame->userdefinedFun)
            return frame;
    return nullptr;
}

// For callers that know a function is running; at the top level the assertion fails.
Frame* RuntimeEnvironment::getInnermostFunctionFrame() const
{
    Frame* const frame = findInnermostFunctionFrame();
    ZARTA_FRONT_END_ASSERT_NAMED(frame != nullptr, "f>this->frames");
    return frame;
}

// Lists the calls from the innermost outwards; frames without an invocation, such as those of
// blocks, are left out.
std::vector<CallStackEntry> RuntimeEnvironment::getCallStack() const
{
    std::vector<CallStackEntry> calls;
    for (const Frame* frame = myTop; frame > myFrames.get(); --frame) {
        if (!frame->invocationExp)
            continue;
        ZARTA_FRONT_END_ASSERT_NAMED(frame->block, "this->block");
        // The unchecked cast relies on a rule for pushFrame's callers: a frame given an invocation
        // must have a FunctionDeclaration as its block.
        const auto& declaration = static_cast<const AST::FunctionDeclaration&>(*frame->block);
        calls.emplace_back(*frame->invocationExp, declaration.fnName);
    }
    return calls;
}

boost::intrusive_ptr<StaticEnv> RuntimeEnvironment::getCurrentStaticEnv() const
{
    // Block frames have no say here: code in a loop within a function gets the function's
    // environment, and a block outside functions gets the top-level one.
    const Frame* const frame = findInnermostFunctionFrame();
    if (frame == nullptr)
        return myTopLevelStaticEnv;
    const AST::FunctionDeclaration& declaration = frame->userdefinedFun->getDeclaration();
    ZARTA_FRONT_END_ASSERT_NAMED(declaration.staticEnv, "f->userdefinedFun->fnDecl->staticEnv");
    return declaration.staticEnv;
}

// ---------------------------------------------------------------------------------------------
// Variables

VariableSlot& RuntimeEnvironment::findVariableSlot(const AST::Identifier& identifier)
{
    // Null when the variable's frame was popped, for instance under a function that outlived the
    // scope it refers to.
    Frame* const frame = findFrame(identifier.varData, myTop, myFrames.get());
    if (frame == nullptr)
        throw DeadEnviromentException(identifier.identifier, identifier);
    std::int32_t index = identifier.varData.index;
    // A negative index means that the name is not resolved yet, which is allowed for top-level
    // names alone; variables of other frames must come with their index.
    if (index < 0) {
        ZARTA_FRONT_END_ASSERT_NAMED(frame == myFrames.get(), "frame==topLevelFrame");
        index = findTopLevelVariable(identifier.identifier);
        if (index < 0)
            throw variableNotFound(identifier);
        // NB: top-level slots stay where they are for ever, so later evaluations may skip the
        // lookup; the tree is not const, only the evaluation's view of it.
        const_cast<AST::Identifier&>(identifier).varData.index = index;
    }
    VariableSlot& slot = frame->varSlots[static_cast<std::size_t>(index)];
    // A name may be known while its slot is empty: releaseInjectedSlots empties the slots of a
    // ring's indeterminates but leaves their names. Such a variable counts as not found, even
    // through an index remembered earlier.
    if (!slot.value && frame == myFrames.get())
        throw variableNotFound(identifier);
    return slot;
}

// Gives -1 for a name never defined. An index does not promise a value, since the slot may have
// been emptied; defineIndeterminates therefore tests the value as well.
std::int32_t RuntimeEnvironment::findTopLevelVariable(const std::string& name) const
{
    const auto found = myTopLevelNames.find(name);
    return found == myTopLevelNames.end() ? -1 : found->second;
}

// Defines or redefines: a known name keeps its slot, so indices remembered in identifiers then see
// the new value. Value and flags are overwritten without regard to protection, so a caller that
// must respect it checks first, as executeUse does through checkIndeterminates.
std::int32_t RuntimeEnvironment::defineTopLevelVariable(const std::string& name,
                                                        boost::intrusive_ptr<Value> value,
                                                        std::int32_t flags)
{
    std::vector<VariableSlot>& slots = getTopLevelFrame()->varSlots;
    // The next free index is offered along with the name: with 40 slots a new name gets 40, while
    // for a known one emplace changes nothing and returns the old index.
    const auto [found, inserted] =
        myTopLevelNames.emplace(name, static_cast<std::int32_t>(slots.size()));
    // The new slot must be appended at once, or the index just recorded would point past the end.
    if (inserted)
        slots.emplace_back();
    VariableSlot& slot = slots[static_cast<std::size_t>(found->second)];
    slot.value = std::move(value);
    slot.flags = flags;
    return found->second;
}

// The index is not checked and must come from a definition or a successful lookup. Keep the index
// rather than the reference: defining a new name may make the vector move its slots.
VariableSlot& RuntimeEnvironment::getTopLevelSlot(std::int32_t index)
{
    return getTopLevelFrame()->varSlots[static_cast<std::size_t>(index)];
}

void RuntimeEnvironment::defineTypeName(const boost::intrusive_ptr<TypeValue>& type)
{
    const bool inserted = myTypeNames.insert(type->getName()).second;
    ZARTA_FRONT_END_ASSERT_NAMED(inserted, "inserted");
    // Records the first characters in use: a clear bit means that no type name starts with that
    // character. The cast keeps a negative char from becoming a huge index.
    if (!type->getName().empty())
        myTypeNameInitials.set(static_cast<unsigned char>(type->getName()[0]));
    defineTopLevelVariable(type->getName(), type, VariableSlot::SYSTEM_PROTECTED);
}

// Gathers the top-level names within the allowed distance of name. With a callArgCount of 0 or
// more the name was called, and only functions that accept that many arguments qualify; a negative
// count means no call.
void RuntimeEnvironment::collectSimilarNames(const std::string& name, std::int32_t callArgCount,
                                             std::set<std::string>& names, bool& foundOutside) const
{
    const std::size_t allowed = allowedNameDistance(name.size());
    const std::vector<VariableSlot>& slots = getTopLevelFrame()->varSlots;
    for (const auto& [candidate, index] : myTopLevelNames) {
        const VariableSlot& slot = slots[static_cast<std::size_t>(index)];
        if (candidate == name) {
            // The very name exists with a value, so suggestions are pointless; names may already
            // hold candidates met earlier. With an empty slot it is skipped, as its distance of 0
            // would suggest the missing name itself.
            if (slot.value) {
                foundOutside = true;
                return;
            }
            continue;
        }
        if (nameDistance(candidate, name) > allowed)
            continue;
        if (callArgCount < 0) {
            names.insert(candidate);
            continue;
        }
        if (!slot.value)
            continue;
        // An export stands for the variable it refers to.
        const RightValuePtr value = slot.value->asRightValue();
        // The raw pointer is valid because value keeps the object alive for the rest of the pass.
        const auto* function = dynamic_cast<const FunctionValue*>(value.get());
        if (function != nullptr && function->canBeCalledWith(callArgCount))
            names.insert(candidate);
    }
}

VariableNotFoundException
RuntimeEnvironment::variableNotFound(const AST::Identifier& identifier) const
{
    // The exception is returned, not thrown, so that the throw stands at the caller. The call
    // arity lets the message treat a called name differently from a plain one.
    return VariableNotFoundException(identifier.identifier,
                                     variableNotFoundMessage(identifier.identifier,
                                                             identifier.callArity,
                                                             getCurrentStaticEnv().get()),
                                     identifier);
}

// Builds a new list at each call: the types with top-level names first, then the tag types.
boost::intrusive_ptr<ListValue> RuntimeEnvironment::getCurrentTypes() const
{
    const boost::intrusive_ptr<ListValue> types(new ListValue());
    for (const std::string& name : myTypeNames) {
        const std::int32_t index = findTopLevelVariable(name);
        ZARTA_FRONT_END_ASSERT_NAMED(index >= 0, "index>=0");
        const Value* const value =
            getTopLevelFrame()->varSlots[static_cast<std::size_t>(index)].value.get();
        // Relies on the slots of type names still holding their types, which is why defineTypeName
        // protects them.
        const auto* type = dynamic_cast<const TypeValue*>(value);
        ZARTA_FRONT_END_ASSERT_NAMED(type != nullptr, "boost::dynamic_pointer_cast<T>(p)");
        types->addValue(const_cast<TypeValue*>(type));
    }
    for (const TypeValuePtr& tagType : TaggedValue::allTagTypes())
        types->addValue(tagType);
    return types;
}

// ---------------------------------------------------------------------------------------------
// Output, errors and the interpreter

void RuntimeEnvironment::setOutputStream(boost::intrusive_ptr<OutputStreamValue> stream)
{
    // Output through the stream is not tested for null later, as in reportLibraryError.
    ZARTA_FRONT_END_ASSERT_NAMED(stream, "stream");
    myOutputStream = std::move(stream);
}

void RuntimeEnvironment::reportLibraryError(const ErrorInfo& error) const
{
    // The full banner is an option of the interpreter. It comes in addition to the run-time error,
    // which the caller raises itself, as evalRingDefinition does.
    if (myInterpreter == nullptr || !myInterpreter->getFullZartaLibError())
        return;
    std::ostringstream banner;
    PrintErrorBanner(banner, error);
    myOutputStream->print(banner.str());
}

void RuntimeEnvironment::reportWarning(const std::string& message,
                                       const LexerNS::SourcePosition& from,
                                       const LexerNS::SourcePosition& to) const
{
    myInterpreter->reportWarning(message, from, to);
}

void RuntimeEnvironment::pollInterrupt(const LexerNS::SourcePosition& from,
                                       const LexerNS::SourcePosition& to) const
{
    // The relaxed load keeps frequent polling cheap; the exchange then takes the request, so one
    // request raises one exception even if it is polled from two places at once.
    if (myInterpreter->interruptRequested.load(std::memory_order_relaxed) &&
        myInterpreter->interruptRequested.exchange(false))
        throw InterruptException(from, to);
}

bool RuntimeEnvironment::isInterruptRequested() const
{
    // Only looks: the request stays pending, so a later pollInterrupt still raises it.
    return myInterpreter->interruptRequested.load(std::memory_order_relaxed);
}

void RuntimeEnvironment::setCurrentRingValue(boost::intrusive_ptr<RingValue> ring)
{
    // Changes nothing but the reference. executeUse does the rest in order: it releases the
    // previous ring's variables before this call, then updates the "CurrentRing" slot and defines
    // the new indeterminates.
    myCurrentRing = std::move(ring);
}

} // namespace Zarta::InterpreterNS
