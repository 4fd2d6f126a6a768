// Output-stream values of the interpreter: the stream base with the printing of language values,
// the stream over a standard output stream, and the file and string streams of the language.
#include "core/OutputStream.h"

#include "core/RuntimeException.h"
#include "core/RuntimeServices.h"
#include "core/ValuesContainers.h"

#include <csignal>
#include <ctime>
#include <ios>

#include <pthread.h>
#include <signal.h>

namespace Zarta::InterpreterNS {

// ---------------------------------------------------------------------------------------------
// OutputStreamValue

OutputStreamValue::~OutputStreamValue() = default;

// Only the state changes here; nothing is flushed or released. Subclasses call this first, so that
// its two refusals come before they touch their own stream, and then do their own closing or build
// another result.
RightValuePtr OutputStreamValue::close(RuntimeServices& /*runtime*/,
                                       const LexerNS::SourceRange& expression)
{
    // Tested before isClosed, so a stream that may not be closed gives the same message however
    // often closing is tried.
    if (!canBeClosed)
        throw RuntimeException("This stream cannot be closed", expression.beginSourcePosition,
                               expression.endSourcePosition);
    if (isClosed)
        throw RuntimeException("This stream is already closed", expression.beginSourcePosition,
                               expression.endSourcePosition);
    isClosed = true;
    return VoidValue::instance();
}

// Picks the printed form by type index. A string is the special case because its text must go out
// as it is, while the last branch writes the value's dump. For a tagged value, control goes to the
// runtime and can come back here with the untagged value, so the closed test then runs again.
void OutputStreamValue::printValue(RuntimeServices& runtime, const RightValuePtr& value,
                                   const LexerNS::SourceRange& expression)
{
    // The print overloads do not test this themselves, so code that calls them directly bypasses
    // the refusal.
    if (isClosed)
        throw RuntimeException("Cannot print to a closed stream", expression.beginSourcePosition,
                               expression.endSourcePosition);
    // Negative type indices mark tagged values, which is what makes the static_cast to TaggedValue
    // below valid.
    const std::int32_t type = value->getTypeIndex();
    if (type == static_cast<std::int32_t>(ValueType::STRING))
        print(static_cast<const StringValue&>(*value).getString());
    else if (type < 0)
        runtime.printTaggedValue(this, static_cast<const TaggedValue&>(*value), expression);
    else
        print(*value);
}

void OutputStreamValue::checkWrites(const LexerNS::SourcePosition&,
                                    const LexerNS::SourcePosition&) const
{}

// Builds the whole printed form as a string, then dispatches virtually to the subclass's print of
// text.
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

// Strips the tag and prints what is left under the same expression, so an error still points at
// the original print. If the untagged value is itself tagged, printValue comes back here and takes
// off the next tag.
void RuntimeServices::printTaggedValue(const OutputStreamPtr& stream, const TaggedValue& value,
                                       const LexerNS::SourceRange& expression)
{
    stream->printValue(*this, value.untagged(), expression);
}

// ---------------------------------------------------------------------------------------------
// CppOutputStreamValue

CppOutputStreamValue::CppOutputStreamValue(std::ostream& stream, bool streamCanBeClosed)
    : OutputStreamValue(streamCanBeClosed), myStream(&stream)
{}

// Leaves the stream pointer null, because a subclass's own stream member is not constructed until
// this base is. The subclass must call setStream in its constructor body; printing, newline and
// flush dereference the pointer without a test.
CppOutputStreamValue::CppOutputStreamValue(bool streamCanBeClosed)
    : OutputStreamValue(streamCanBeClosed), myStream(nullptr)
{}

CppOutputStreamValue::~CppOutputStreamValue() = default;

// Uses write with an explicit length, so null characters inside the text are written too.
boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::print(const std::string& text)
{
    myStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    return this;
}

// Dumps straight into the standard stream, which spares the intermediate string that the base
// version builds.
boost::intrusive_ptr<OutputStreamValue> CppOutputStreamValue::print(const Value& value)
{
    value.dump(*myStream);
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

// ---------------------------------------------------------------------------------------------
// OutputFileStreamValue

OutputFileStreamValue::OutputFileStreamValue(const boost::intrusive_ptr<StringValue>& fileName,
                                             const LexerNS::SourceRange& expression)
    : CppOutputStreamValue(true), myFileName(fileName->getString())
{
    // Opening with trunc empties an existing file at once, even if nothing is printed later.
    myFile.open(myFileName, std::ios::out | std::ios::trunc);
    if (!myFile.is_open())
        throw RuntimeException("Cannot open file \"" + fileName->getString() + "\" for writing",
                               expression.beginSourcePosition, expression.endSourcePosition);
    // The base was constructed with a null stream; it can point at myFile only now that the member
    // exists.
    setStream(myFile);
}

namespace {

// While it lives, a write of this thread to a pipe or FIFO whose readers have all gone fails
// with EPIPE instead of ending the program with SIGPIPE: the signal is blocked for the thread,
// and one raised meanwhile is taken before the previous mask comes back.
class BrokenPipeGuard
{
public:
    // Blocks SIGPIPE first and then records whether one was already pending, so that the
    // destructor can tell an earlier signal from one raised during the guarded write.
    BrokenPipeGuard()
    {
        sigemptyset(&myPipe);
        sigaddset(&myPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &myPipe, &myPrevious);
        myWasPending = isPending();
    }
    ~BrokenPipeGuard()
    {
        // A signal that was pending before the guard is left for its owner. One that arrived since
        // is consumed here, before the mask is restored; otherwise unblocking would deliver it and
        // could end the program.
        if (!myWasPending && isPending()) {
            // A zero timeout makes sigtimedwait poll, so the destructor does not block.
            const timespec noWait{0, 0};
            sigtimedwait(&myPipe, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &myPrevious, nullptr);
    }
    // A copy would restore the mask a second time, possibly after it had changed again.
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    // A failing sigpending counts as nothing pending.
    static bool isPending()
    {
        sigset_t pending;
        sigemptyset(&pending);
        return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }

    // Holds SIGPIPE alone; it serves both as the set to block and as the set to wait for.
    sigset_t myPipe;
    // The thread's mask before the guard, put back whole, so a SIGPIPE that was already blocked
    // stays blocked.
    sigset_t myPrevious;
    bool myWasPending = false;
};

} // namespace

// Closes explicitly because closing flushes buffered text, which can raise SIGPIPE. Left to the
// member's own destructor, that flush would run after the guard had gone. A failure here is not
// reported.
OutputFileStreamValue::~OutputFileStreamValue()
{
    const BrokenPipeGuard guard;
    myFile.close();
}

// Most text only lands in the file buffer, but any print may fill it and cause a real write, so
// each one is guarded.
boost::intrusive_ptr<OutputStreamValue> OutputFileStreamValue::print(const std::string& text)
{
    const BrokenPipeGuard guard;
    return CppOutputStreamValue::print(text);
}

boost::intrusive_ptr<OutputStreamValue> OutputFileStreamValue::print(const Value& value)
{
    const BrokenPipeGuard guard;
    return CppOutputStreamValue::print(value);
}

boost::intrusive_ptr<OutputStreamValue> OutputFileStreamValue::newline()
{
    const BrokenPipeGuard guard;
    return CppOutputStreamValue::newline();
}

void OutputFileStreamValue::flush()
{
    const BrokenPipeGuard guard;
    CppOutputStreamValue::flush();
}

// The base call comes first, so a second close throws before the file is touched. It also sets
// isClosed, which is why the stream stays closed even when checkWrites throws at the end.
RightValuePtr OutputFileStreamValue::close(RuntimeServices& runtime,
                                           const LexerNS::SourceRange& expression)
{
    const BrokenPipeGuard guard;
    RightValuePtr result = OutputStreamValue::close(runtime, expression);
    // NB: buffered text reaches the file only now, so a full disk may show only here.
    myFile.close();
    // A failed close sets the stream's fail state, and failures of earlier writes are still
    // recorded there, so one test after closing covers both.
    checkWrites(expression.beginSourcePosition, expression.endSourcePosition);
    return result;
}

// The fail state is not cleared here, so once a write has failed, later calls throw again.
void OutputFileStreamValue::checkWrites(const LexerNS::SourcePosition& from,
                                        const LexerNS::SourcePosition& to) const
{
    if (myFile.fail())
        throw RuntimeException("Cannot write to file \"" + myFileName + "\"", from, to);
}

// ---------------------------------------------------------------------------------------------
// OutputStringStreamValue

OutputStringStreamValue::OutputStringStreamValue()
    : CppOutputStreamValue(true), myText(std::ios::out)
{
    // As with the file stream, the base can be pointed at the member only after the member is
    // constructed.
    setStream(myText);
}

OutputStringStreamValue::~OutputStringStreamValue() = default;

RightValuePtr OutputStringStreamValue::close(RuntimeServices& runtime,
                                             const LexerNS::SourceRange& expression)
{
    // Called for its checks and for marking the stream closed; its VOID result is dropped in
    // favour of the text.
    OutputStreamValue::close(runtime, expression);
    return new StringValue(myText.str());
}

} // namespace Zarta::InterpreterNS
