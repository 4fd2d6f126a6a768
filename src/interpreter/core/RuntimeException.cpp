// The interpreter's run-time errors, the entries of their call stack and the messages the
// interpreter builds for them.
#include "core/RuntimeException.h"

#include <cstddef>
#include <sstream>
#include <utility>

namespace Zarta::InterpreterNS {

// Serves as the reason text of InterruptException; the surrounding line breaks set the notice
// apart from output already on the screen.
const std::string interruptedMessage = "\n\n\n*** Interrupted ***\n\n\n";

const std::string notEnoughMemoryMessage = "Not enough memory to complete this statement";

// Replaces the library's own wording when memory ran out, so that this case reads the same
// whichever library operation failed; other errors keep their what() text.
std::string libraryErrorMessage(const ErrorInfo& error)
{
    return IsNotEnoughMemory(error) ? notEnoughMemoryMessage : std::string(error.what());
}

// Takes its arguments by value and moves them into place, so a caller that passes temporaries pays
// for no copy.
CallStackEntry::CallStackEntry(LexerNS::SourcePosition begin, LexerNS::SourcePosition end,
                               std::string name)
    : callBegin(std::move(begin)), callEnd(std::move(end)), functionName(std::move(name))
{}

// Copies both ends out of the range, so the entry does not depend on the range staying alive.
CallStackEntry::CallStackEntry(const LexerNS::SourceRange& call, std::string name)
    : CallStackEntry(call.beginSourcePosition, call.endSourcePosition, std::move(name))
{}

// The other constructors in this file end up here, directly or through delegation. The call stack
// may be filled in at construction or supplied later through setCallStackIfEmpty.
RuntimeException::RuntimeException(std::string reasonText, LexerNS::SourcePosition fromPosition,
                                   LexerNS::SourcePosition toPosition,
                                   std::vector<CallStackEntry> calls)
    : ExceptionWithSourcePosition(std::move(reasonText), std::move(fromPosition),
                                  std::move(toPosition), false),
      callStack(std::move(calls))
{}

RuntimeException::RuntimeException(std::string reasonText, const LexerNS::SourceRange& expression)
    : RuntimeException(std::move(reasonText), expression.beginSourcePosition,
                       expression.endSourcePosition)
{}

RuntimeException::~RuntimeException() = default;

// The first non-empty stack wins. Code that passes the exception outward can therefore call this
// at several levels without replacing the stack recorded nearest to the error. Passing an empty
// vector changes nothing, and a later call can still fill the stack.
void RuntimeException::setCallStackIfEmpty(std::vector<CallStackEntry> calls)
{
    if (callStack.empty())
        callStack = std::move(calls);
}

namespace {

// For example, expected "INT" and found "STRING" give "Expecting type INT, but found type STRING".
std::string wrongTypeMessage(const std::string& expected, const std::string& found)
{
    return "Expecting type " + expected + ", but found type " + found;
}

} // namespace

// Delegates to the constructor with separate positions, which builds the message and keeps the two
// type names.
WrongTypeException::WrongTypeException(std::string expected, std::string found,
                                       const LexerNS::SourceRange& expression)
    : WrongTypeException(std::move(expected), std::move(found), expression.beginSourcePosition,
                         expression.endSourcePosition)
{}

// The order matters: the base is initialised before the members, so wrongTypeMessage reads both
// strings while they are still intact, and only then are they moved into the fields. Moving them
// in the base initialiser would leave the fields without their text.
WrongTypeException::WrongTypeException(std::string expected, std::string found,
                                       LexerNS::SourcePosition fromPosition,
                                       LexerNS::SourcePosition toPosition)
    : RuntimeException(wrongTypeMessage(expected, found), std::move(fromPosition),
                       std::move(toPosition)),
      expectedType(std::move(expected)), foundType(std::move(found))
{}

// Keeps no counts of its own; found, min and max survive only in the message. The min <= max rule
// of wrongNumberOfArgumentsMessage therefore applies to callers of this constructor too.
WrongNumberOfArgumentsException::WrongNumberOfArgumentsException(
    const LexerNS::SourceRange& invocation, std::int64_t found, std::int64_t min, std::int64_t max)
    : RuntimeException(wrongNumberOfArgumentsMessage(found, min, max), invocation)
{}

// The message is built from badIndex before the member initialiser moves it into index. Index and
// size stay available as values, so a handler need not parse the text.
IndexOutOfRangeException::IndexOutOfRangeException(ZZ badIndex, std::int64_t testedSize,
                                                   LexerNS::SourcePosition fromPosition,
                                                   LexerNS::SourcePosition toPosition)
    : RuntimeException(indexOutOfRangeMessage(badIndex, testedSize), std::move(fromPosition),
                       std::move(toPosition)),
      index(std::move(badIndex)), size(testedSize)
{}

// Moves the index on to the constructor above, so a big integer is not copied on the way.
IndexOutOfRangeException::IndexOutOfRangeException(ZZ badIndex, std::int64_t testedSize,
                                                   const LexerNS::SourceRange& expression)
    : IndexOutOfRangeException(std::move(badIndex), testedSize, expression.beginSourcePosition,
                               expression.endSourcePosition)
{}

// The caller supplies the finished message; the bare name is kept beside it so that handlers can
// use it without parsing the text.
FieldNotFoundException::FieldNotFoundException(std::string name, std::string message,
                                               LexerNS::SourcePosition fromPosition,
                                               LexerNS::SourcePosition toPosition)
    : RuntimeException(std::move(message), std::move(fromPosition), std::move(toPosition)),
      fieldName(std::move(name))
{}

// As with a missing field, the message comes ready made and the name is stored separately.
VariableNotFoundException::VariableNotFoundException(std::string name, std::string message,
                                                     const LexerNS::SourceRange& identifier)
    : RuntimeException(std::move(message), identifier), variableName(std::move(name))
{}

ProtectedVariableException::ProtectedVariableException(std::string name, std::string message,
                                                       const LexerNS::SourceRange& expression)
    : RuntimeException(std::move(message), expression), variableName(std::move(name))
{}

// The name goes only into the message; unlike the variable errors above, no field keeps it.
DeadEnviromentException::DeadEnviromentException(const std::string& name,
                                                 const LexerNS::SourceRange& identifier)
    : RuntimeException("The environment for \"" + name + "\" does not exist anymore", identifier)
{}

VoidIsNotValueException::VoidIsNotValueException(const LexerNS::SourceRange& expression)
    : RuntimeException("This is not a value", expression)
{}

// The type name opens the sentence, so it is shown exactly as the caller spells it.
NonStringIndexableException::NonStringIndexableException(const std::string& typeName,
                                                         LexerNS::SourcePosition fromPosition,
                                                         LexerNS::SourcePosition toPosition)
    : RuntimeException(typeName + " cannot be indexed by strings", std::move(fromPosition),
                       std::move(toPosition))
{}

NonIntegerIndexableException::NonIntegerIndexableException(const std::string& typeName,
                                                           LexerNS::SourcePosition fromPosition,
                                                           LexerNS::SourcePosition toPosition)
    : RuntimeException(typeName + " cannot be indexed by integers", std::move(fromPosition),
                       std::move(toPosition))
{}

CorrespondingParameterNotReferenceException::CorrespondingParameterNotReferenceException(
    const LexerNS::SourceRange& argument)
    : RuntimeException("The corresponding parameter is not declared as a reference", argument)
{}

// Being a RuntimeException, an interruption unwinds through the same handlers as ordinary errors;
// code that must let it pass has to tell it apart by its type.
InterruptException::InterruptException(LexerNS::SourcePosition fromPosition,
                                       LexerNS::SourcePosition toPosition)
    : RuntimeException(interruptedMessage, std::move(fromPosition), std::move(toPosition))
{}

InterruptException::InterruptException(const LexerNS::SourceRange& expression)
    : InterruptException(expression.beginSourcePosition, expression.endSourcePosition)
{}

// Shows a single number when the count is fixed and a range otherwise. With found 3, min 1 and max
// 2 the text ends "found: 3, expecting: 1..2"; with min and max both 2 it ends "expecting: 2".
std::string wrongNumberOfArgumentsMessage(std::int64_t found, std::int64_t min, std::int64_t max)
{
    // An inverted range is a mistake of the calling code, not of the user's program, so it is
    // asserted and not reported as a language error.
    ZARTA_FRONT_END_ASSERT_NAMED(min <= max, "min<=max");
    std::string message =
        "Wrong number of arguments; found: " + std::to_string(found) + ", expecting: ";
    message += std::to_string(min);
    if (min != max)
        message += ".." + std::to_string(max);
    return message;
}

// Valid indices start at 1. Index 5 with size 3 gives "The index 5 is not in the range 1..3".
std::string indexOutOfRangeMessage(const ZZ& index, std::int64_t size)
{
    // An empty list has no valid index, and the general text would show the meaningless range
    // 1..0, so it gets its own sentence without the index.
    if (size == 0)
        return "Cannot index an empty list";
    // The index is a ZZ of arbitrary size, so it is written through its stream operator;
    // converting it to a machine integer first could lose digits.
    std::ostringstream text;
    text << "The index " << index << " is not in the range 1.." << size;
    return text.str();
}

} // namespace Zarta::InterpreterNS
