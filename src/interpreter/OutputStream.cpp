// Output-stream values of the interpreter: the stream base and the stream over a standard
// output stream.
#include "OutputStream.h"

namespace Zarta::InterpreterNS {

OutputStreamValue::~OutputStreamValue() = default;

CppOutputStreamValue::CppOutputStreamValue(std::ostream& stream, bool streamCanBeClosed)
    : OutputStreamValue(streamCanBeClosed), myStream(&stream)
{}

CppOutputStreamValue::~CppOutputStreamValue() = default;

boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::print(const std::string& text)
{
    myStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    return this;
}

boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::newline()
{
    myStream->put('\n');
    myStream->flush();
    return this;
}

void CppOutputStreamValue::flush()
{
    myStream->flush();
}

} // namespace Zarta::InterpreterNS
