// The interpreter's output stream in the IDE.
#include "IdeOutputStream.h"

#include <QFont>

#include <thread>

namespace Zarta::IDE {

// Built once on the first call and then shared, so callers get a reference that stays valid.
const QTextCharFormat& promptFormat()
{
    static const QTextCharFormat format = [] {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        return bold;
    }();
    return format;
}

IdeOutputStream::IdeOutputStream(CommandQueue& queue)
    : OutputStreamValue(false), myQueue(queue), myFlush(new FlushQC)
{}

IdeOutputStream::~IdeOutputStream() = default;

// Queues the text and returns the stream itself, so that calls can be chained; the text reaches
// the window later, when the command is executed.
boost::intrusive_ptr<InterpreterNS::OutputStreamValue>
IdeOutputStream::print(const std::string& text)
{
    myQueue.enqueue(new PrintQC(text, false));
    return this;
}

boost::intrusive_ptr<InterpreterNS::OutputStreamValue> IdeOutputStream::newline()
{
    myQueue.enqueue(newlineCommand());
    return this;
}

void IdeOutputStream::flush()
{
    // NB: the GUI thread executes the queue itself; it would wait for ever.
    if (std::this_thread::get_id() == myQueue.guiThread())
        return;
    // Armed before it is queued, because the GUI thread may execute it as soon as it is in the
    // queue.
    myFlush->arm();
    // A refused command will not be executed, so waiting for it would not end.
    if (!myQueue.enqueue(myFlush))
        return;
    // Wakes the GUI thread before this thread blocks, so that the wait does not last until the
    // queue is next looked at.
    myQueue.wakeConsumer();
    myFlush->waitUntilDone();
}

void IdeOutputStream::printFormatted(const std::string& text, bool asCode,
                                     const QTextCharFormat& format)
{
    myQueue.enqueue(new PrintQC(text, asCode, format));
}

void IdeOutputStream::codeNewline()
{
    myQueue.enqueue(codeNewlineCommand());
}

} // namespace Zarta::IDE
