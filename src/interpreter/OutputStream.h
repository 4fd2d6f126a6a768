// Output-stream values of the interpreter: the stream base and the stream over a standard
// output stream.
#ifndef ZARTA_INTERPRETER_OUTPUTSTREAM_H
#define ZARTA_INTERPRETER_OUTPUTSTREAM_H

#include "Value.h"

#include <boost/intrusive_ptr.hpp>

#include <ostream>
#include <string>

namespace Zarta::InterpreterNS {

// A stream that language output is written to. Shared by all its holders, so a stream closed
// through one holder is closed for all.
// NB: the operations that return the stream itself make a new intrusive pointer to it; called
// on a stream that no intrusive pointer holds yet, dropping the result deletes the stream. Hold
// every stream through an intrusive pointer before using it.
class OutputStreamValue : public ImmutableRightValue
{
public:
    ~OutputStreamValue() override;

    // Writes text unchanged, with no newline and no flush, and returns this stream. Reports no
    // failure and does not test whether the stream is closed.
    virtual boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) = 0;
    // Writes one end of line, flushes, and returns this stream.
    virtual boost::intrusive_ptr<OutputStreamValue> newline() = 0;
    // Flushes the stream.
    virtual void flush() = 0;

    // Whether closing the stream is allowed at all.
    bool getCanBeClosed() const { return canBeClosed; }
    // Whether the stream has been closed; a new stream is open.
    bool getIsClosed() const { return isClosed; }

protected:
    explicit OutputStreamValue(bool streamCanBeClosed) : canBeClosed(streamCanBeClosed) {}

    const bool canBeClosed;
    bool isClosed = false; // set once by closing, never cleared
};

// An output-stream value over a standard output stream that it does not own; the stream must
// outlive the value.
class CppOutputStreamValue : public OutputStreamValue
{
public:
    explicit CppOutputStreamValue(std::ostream& stream, bool streamCanBeClosed = false);
    ~CppOutputStreamValue() override;

    // Writes text to the standard stream.
    boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) override;
    // Writes '\n' to the standard stream and flushes it.
    boost::intrusive_ptr<OutputStreamValue> newline() override;
    // Flushes the standard stream.
    void flush() override;

    // The standard stream written to.
    std::ostream& getStream() const { return *myStream; }

private:
    std::ostream* myStream;
};

} // namespace Zarta::InterpreterNS

#endif
