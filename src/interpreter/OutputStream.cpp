// Output-stream values of the interpreter: the stream base with the printing of language values,
// the stream over a standard output stream, and the file and string streams of the language.
#include "OutputStream.h"

#include "AST.h"
#include "RuntimeException.h"
#include "RuntimeServices.h"
#include "ValuesContainers.h"

#include <ios>

namespace Zarta::InterpreterNS {

// ---------------------------------------------------------------------------------------------
// OutputStreamValue

OutputStreamValue::~OutputStreamValue() = default;

// Only does the checks and sets the flag; it releases nothing. The file and string streams call it
// first, so its exceptions stop them before they touch their own stream.
RightValuePtr OutputStreamValue::close(RuntimeServices& /*runtime*/,
                                       const AST::Expression& expression)
{
    // Tested before isClosed, so a stream that cannot be closed gives this same error on every
    // attempt and is never marked closed here.
    if (!canBeClosed)
        throw RuntimeException("This stream cannot be closed", expression.beginSourcePosition,
                               expression.endSourcePosition);
    if (isClosed)
        throw RuntimeException("This stream is already closed", expression.beginSourcePosition,
                               expression.endSourcePosition);
    isClosed = true;
    return VoidValue::instance();
}

// Chooses the route by type index: a string's characters go to the text overload, a negative index
// marks a tagged value and goes through the runtime, and the rest is printed by the value
// overload.
void OutputStreamValue::printValue(RuntimeServices& runtime, const RightValuePtr& value,
                                   const AST::Expression& expression)
{
    // The print overloads do not repeat this test, so printing on behalf of a program has to come
    // through here.
    if (isClosed)
        throw RuntimeException("Cannot print to a closed stream", expression.beginSourcePosition,
                               expression.endSourcePosition);
    const std::int32_t type = value->getTypeIndex();
    if (type == static_cast<std::int32_t>(ValueType::STRING))
        print(static_cast<const StringValue&>(*value).getString());
    else if (type < 0)
        runtime.printTaggedValue(this, static_cast<const TaggedValue&>(*value), expression);
    else
        print(*value);
}

// Does nothing by default; OutputFileStreamValue overrides it to turn a failed write into a
// run-time error.
void OutputStreamValue::checkWrites(const LexerNS::SourcePosition&,
                                    const LexerNS::SourcePosition&) const
{}

// Builds the whole text in memory before writing it; CppOutputStreamValue has its own version that
// avoids the temporary string.
boost::intrusive_ptr<OutputStreamValue> OutputStreamValue::print(const Value& value)
{
    return print(toString(value));
}

std::ostream& OutputStreamValue::dump(std::ostream& out) const
{
    return out << "<out-stream>";
}

const TypeValuePtr& OutputStreamValue::getType() const
{
    return TypeValue::get(ValueType::OSTREAM);
}

// Strips the tag and re-enters printValue, which chooses again by the type of the inner value. If
// that is tagged too, control comes back here.
void RuntimeServices::printTaggedValue(const OutputStreamPtr& stream, const TaggedValue& value,
                                       const AST::Expression& expression)
{
    stream->printValue(*this, value.untagged(), expression);
}

// ---------------------------------------------------------------------------------------------
// CppOutputStreamValue

CppOutputStreamValue::CppOutputStreamValue(std::ostream& stream, bool streamCanBeClosed)
    : OutputStreamValue(streamCanBeClosed), myStream(&stream)
{}

// For subclasses whose stream is their own member: members are constructed after this base, so the
// subclass must call setStream in its constructor body. Printing before that would dereference a
// null pointer.
CppOutputStreamValue::CppOutputStreamValue(bool streamCanBeClosed)
    : OutputStreamValue(streamCanBeClosed), myStream(nullptr)
{}

CppOutputStreamValue::~CppOutputStreamValue() = default;

boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::print(const std::string& text)
{
    // Unformatted output of exactly size() characters, so embedded NULs are written and a field
    // width set on the stream has no effect.
    myStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    return this;
}

boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::print(const Value& value)
{
    value.dump(*myStream);
    return this;
}

boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::newline()
{
    myStream->put('\n');
    // Each newline pushes the text out at once; text printed after the last newline may stay
    // buffered until flush or close.
    myStream->flush();
    return this;
}

void CppOutputStreamValue::flush()
{
    myStream->flush();
}

// ---------------------------------------------------------------------------------------------
// OutputFileStreamValue

OutputFileStreamValue::OutputFileStreamValue(const boost::intrusive_ptr<StringValue>& fileName,
                                             const AST::Expression& expression)
    : CppOutputStreamValue(true), myFileName(fileName->getString())
{
    // An existing file loses its contents here, even if nothing is printed later.
    myFile.open(myFileName, std::ios::out | std::ios::trunc);
    if (!myFile.is_open())
        throw RuntimeException("Cannot open file \"" + fileName->getString() + "\" for writing",
                               expression.beginSourcePosition, expression.endSourcePosition);
    setStream(myFile);
}

OutputFileStreamValue::~OutputFileStreamValue() = default;

RightValuePtr OutputFileStreamValue::close(RuntimeServices& runtime,
                                           const AST::Expression& expression)
{
    // The flag is set before the file is closed, so if checkWrites throws below, the stream still
    // counts as closed and another close reports that.
    RightValuePtr result = OutputStreamValue::close(runtime, expression);
    // NB: buffered text reaches the file only now, so a full disk may show only here.
    myFile.close();
    checkWrites(expression.beginSourcePosition, expression.endSourcePosition);
    return result;
}

void OutputFileStreamValue::checkWrites(const LexerNS::SourcePosition& from,
                                        const LexerNS::SourcePosition& to) const
{
    // The failure state of a stream persists, so this also catches a print that failed earlier,
    // not just the latest operation.
    if (myFile.fail())
        throw RuntimeException("Cannot write to file \"" + myFileName + "\"", from, to);
}

// ---------------------------------------------------------------------------------------------
// OutputStringStreamValue

OutputStringStreamValue::OutputStringStreamValue()
    : CppOutputStreamValue(true), myText(std::ios::out)
{
    setStream(myText);
}

OutputStringStreamValue::~OutputStringStreamValue() = default;

// Hands back the collected text instead of the void value: printing "ab", a newline and "c" makes
// close return "ab\nc".
RightValuePtr OutputStringStreamValue::close(RuntimeServices& runtime,
                                             const AST::Expression& expression)
{
    // Called for its checks and the flag, its result being dropped; a second close throws here, so
    // the text is returned only once.
    OutputStreamValue::close(runtime, expression);
    return new StringValue(myText.str());
}

} // namespace Zarta::InterpreterNS
