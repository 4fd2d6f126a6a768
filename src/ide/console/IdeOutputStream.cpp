// The interpreter's output stream in the IDE.
#include "IdeOutputStream.h"

#include <QFont>

namespace Zarta::IDE {

const QTextCharFormat& promptFormat()
{
    static const QTextCharFormat format = [] {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        return bold;
    }();
    return format;
}

IdeOutputStream::IdeOutputStream(CommandQueue& queue) : OutputStreamValue(false), myQueue(queue) {}

IdeOutputStream::~IdeOutputStream() = default;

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

void IdeOutputStream::flush() {}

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
