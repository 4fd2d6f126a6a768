// The interpreter's output stream in the IDE: every print becomes a command queued for the
// console's output window.
#ifndef ZARTA_IDE_CONSOLE_IDEOUTPUTSTREAM_H
#define ZARTA_IDE_CONSOLE_IDEOUTPUTSTREAM_H

#include "CommandQueue.h"

#include "core/OutputStream.h"

#include <QTextCharFormat>

#include <string>

namespace Zarta::IDE {

// The format of the prompt (bold); every other output uses an empty format unless its printer
// passes one.
const QTextCharFormat& promptFormat();

// Writes to a command queue that outlives the stream. The language cannot close it ("This
// stream cannot be closed").
class IdeOutputStream final : public InterpreterNS::OutputStreamValue
{
public:
    explicit IdeOutputStream(CommandQueue& queue);
    ~IdeOutputStream() override;

    using OutputStreamValue::print;
    // Queues text (UTF-8) as plain output.
    boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) override;
    // Queues the shared line end; does not wait for anything.
    boost::intrusive_ptr<OutputStreamValue> newline() override;
    // Returns once the GUI thread has executed every command queued before it, that is once
    // all earlier output is in the output window; the GUI thread is woken for it at once.
    // Returns at once on the GUI thread itself, which executes the queue, and once the queue is
    // closed.
    void flush() override;

    // Queues text in format, as source text of the language when asCode.
    void printFormatted(const std::string& text, bool asCode, const QTextCharFormat& format);
    // Queues the shared line end inside source text.
    void codeNewline();

    CommandQueue& queue() const { return myQueue; }

private:
    CommandQueue& myQueue;
    // NB: one per stream, since only its interpreter thread flushes it and it is never queued
    // twice: a flush returns only once it has been executed or dropped.
    const boost::intrusive_ptr<FlushQC> myFlush;
};

} // namespace Zarta::IDE

#endif
