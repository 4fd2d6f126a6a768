// Output-stream values of the interpreter: the stream base with the printing of language values,
// the stream over a standard output stream, and the file and string streams of the language.
#ifndef ZARTA_INTERPRETER_OUTPUTSTREAM_H
#define ZARTA_INTERPRETER_OUTPUTSTREAM_H

#include "core/Value.h"

#include <boost/intrusive_ptr.hpp>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace Zarta::AST {
class Expression;
} // namespace Zarta::AST

namespace Zarta::InterpreterNS {

// A stream that language output is written to (type OSTREAM, printed "<out-stream>"). Shared by
// all its holders, so a stream closed through one holder is closed for all.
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
    // Writes the value's printed form (dump) and returns this stream. Default: print of the
    // printed form as text. A subclass that overrides only print(text) brings this one into
    // scope with a using-declaration.
    virtual boost::intrusive_ptr<OutputStreamValue> print(const Value& value);
    // Writes one end of line, flushes, and returns this stream.
    virtual boost::intrusive_ptr<OutputStreamValue> newline() = 0;
    // Closes the stream: RuntimeException at expression "This stream cannot be closed" when
    // closing is not allowed, "This stream is already closed" when it is closed; otherwise
    // marks it closed and returns VOID (a string stream: the text written to it).
    virtual RightValuePtr close(RuntimeServices& runtime, const LexerNS::SourceRange& expression);
    // Flushes the stream.
    virtual void flush() = 0;
    // RuntimeException over from..to when a write to the stream has failed (a full disk, a
    // closed descriptor). Default: nothing, for streams that cannot fail.
    virtual void checkWrites(const LexerNS::SourcePosition& from,
                             const LexerNS::SourcePosition& to) const;

    // Prints a language value as Print does: a string's text unquoted, a tagged value through
    // runtime's tagged printing, anything else by its printed form; no end of line.
    // RuntimeException "Cannot print to a closed stream" at expression on a closed stream.
    void printValue(RuntimeServices& runtime, const RightValuePtr& value,
                    const LexerNS::SourceRange& expression);

    // Whether closing the stream is allowed at all.
    bool getCanBeClosed() const { return canBeClosed; }
    // Whether the stream has been closed; a new stream is open.
    bool getIsClosed() const { return isClosed; }

    std::ostream& dump(std::ostream& out) const override;
    const TypeValuePtr& getType() const override;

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
    // Writes the value's dump to the standard stream.
    boost::intrusive_ptr<OutputStreamValue> print(const Value& value) override;
    // Writes '\n' to the standard stream and flushes it.
    boost::intrusive_ptr<OutputStreamValue> newline() override;
    // Flushes the standard stream.
    void flush() override;

    // The standard stream written to.
    std::ostream& getStream() const { return *myStream; }

protected:
    // For subclasses that own the stream: set it with setStream before use.
    explicit CppOutputStreamValue(bool streamCanBeClosed);
    void setStream(std::ostream& stream) { myStream = &stream; }

private:
    std::ostream* myStream;
};

// A file opened for writing by the language (OpenOFile); its previous contents are replaced.
// Destroying the value closes the file.
class OutputFileStreamValue : public CppOutputStreamValue
{
public:
    // RuntimeException "Cannot open file \"<name>\" for writing" at expression when the file
    // cannot be opened.
    OutputFileStreamValue(const boost::intrusive_ptr<StringValue>& fileName,
                          const LexerNS::SourceRange& expression);
    ~OutputFileStreamValue() override;

    // As for every standard stream; a write to a pipe or FIFO that nobody reads any longer fails
    // (and is reported) instead of ending the program.
    boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) override;
    boost::intrusive_ptr<OutputStreamValue> print(const Value& value) override;
    boost::intrusive_ptr<OutputStreamValue> newline() override;
    void flush() override;
    // The base rule, then closes the file; returns VOID. A write that failed, or the closing
    // itself, raises "Cannot write to file \"<name>\"" at expression (the stream is closed all
    // the same).
    RightValuePtr close(RuntimeServices& runtime, const LexerNS::SourceRange& expression) override;
    // "Cannot write to file \"<name>\"" when a write has failed.
    void checkWrites(const LexerNS::SourcePosition& from,
                     const LexerNS::SourcePosition& to) const override;

private:
    const std::string myFileName;
    std::ofstream myFile;
};

// A stream that collects its text in memory (OpenOString, sprint).
class OutputStringStreamValue : public CppOutputStreamValue
{
public:
    OutputStringStreamValue();
    ~OutputStringStreamValue() override;

    // The text written so far.
    std::string getText() const { return myText.str(); }

    // The base rule, then returns a new STRING holding the text written so far.
    RightValuePtr close(RuntimeServices& runtime, const LexerNS::SourceRange& expression) override;

private:
    std::ostringstream myText;
};

} // namespace Zarta::InterpreterNS

#endif
