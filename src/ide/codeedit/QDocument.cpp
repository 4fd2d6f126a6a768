// The text document of a code editor, the per-line data kept with it, and cursors into it.
#include "QDocument.h"

#include "Zarta/error.h"

#include <QFontDatabase>
#include <QPlainTextDocumentLayout>
#include <QSet>
#include <QTextBlock>

#include <algorithm>

namespace Zarta::CodeEdit {
namespace {

// Every live editor document, so that a font change reaches them all.
QSet<QDocument*>& liveDocuments()
{
    static QSet<QDocument*> documents;
    return documents;
}

// The shared font, kept as its description: a font object that outlived the application
// object at program exit would be torn down after the toolkit's font caches. Empty until set.
QString& sharedFontDescription()
{
    static QString description;
    return description;
}

} // namespace

LineData* LineData::of(QTextBlock block)
{
    ZARTA_ASSERT(block.isValid());
    QTextBlockUserData* data = block.userData();
    if (data == nullptr) {
        data = new LineData;
        block.setUserData(data);
    }
    auto* lineData = dynamic_cast<LineData*>(data);
    ZARTA_ASSERT(lineData != nullptr);
    return lineData;
}

QDocument::QDocument(QObject* parent) : QTextDocument(parent)
{
    // The layout of plain text editors, which lays out lines, not frames or tables.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    setDefaultFont(font());
    liveDocuments().insert(this);
}

QDocument::~QDocument()
{
    liveDocuments().remove(this);
}

void QDocument::setFont(const QFont& font)
{
    sharedFontDescription() = font.toString();
    for (QDocument* document : liveDocuments())
        document->setDefaultFont(font);
}

QFont QDocument::font()
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!sharedFontDescription().isEmpty())
        result.fromString(sharedFontDescription());
    return result;
}

QDocumentCursor::QDocumentCursor(QDocument* document, int line, int column)
{
    ZARTA_ASSERT(document != nullptr);
    const QTextBlock block =
        document->findBlockByNumber(std::clamp(line, 0, document->blockCount() - 1));
    const int length = static_cast<int>(block.text().length());
    myCursor = QTextCursor(block);
    myCursor.setPosition(block.position() + std::clamp(column, 0, length));
}

QDocumentCursor::QDocumentCursor(const QTextCursor& cursor) : myCursor(cursor)
{
    ZARTA_ASSERT(cursor.isNull() || qobject_cast<QDocument*>(cursor.document()) != nullptr);
}

QDocument* QDocumentCursor::document() const
{
    return myCursor.isNull() ? nullptr : qobject_cast<QDocument*>(myCursor.document());
}

int QDocumentCursor::lineNumber() const
{
    return isNull() ? -1 : myCursor.blockNumber();
}

int QDocumentCursor::columnNumber() const
{
    return isNull() ? -1 : myCursor.positionInBlock();
}

QString QDocumentCursor::selectedText() const
{
    // The toolkit separates selected lines by the paragraph separator.
    return myCursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

bool QDocumentCursor::movePosition(int count, MoveOperation operation, int flags)
{
    if (isNull() || count <= 0 || operation == NoMove)
        return false;
    const QTextCursor::MoveMode mode =
        (flags & KeepAnchor) != 0 ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const int before = myCursor.position();
    if ((flags & ThroughWrap) != 0 && (operation == Up || operation == Down)) {
        // Whole text lines, keeping the column where the target line is long enough.
        const int column = myCursor.positionInBlock();
        const QTextCursor::MoveOperation step =
            operation == Up ? QTextCursor::PreviousBlock : QTextCursor::NextBlock;
        if (!myCursor.movePosition(step, mode, count) && myCursor.position() == before)
            return false;
        const int length = static_cast<int>(myCursor.block().text().length());
        myCursor.setPosition(myCursor.block().position() + std::min(column, length), mode);
        return myCursor.position() != before;
    }
    QTextCursor::MoveOperation textOperation = QTextCursor::NoMove;
    switch (operation) {
    case Up:
        textOperation = QTextCursor::Up;
        break;
    case Down:
        textOperation = QTextCursor::Down;
        break;
    case Left:
        textOperation = QTextCursor::PreviousCharacter;
        break;
    case Right:
        textOperation = QTextCursor::NextCharacter;
        break;
    case Start:
        textOperation = QTextCursor::Start;
        break;
    case StartOfLine:
        textOperation = QTextCursor::StartOfLine;
        break;
    case StartOfWord:
        textOperation = QTextCursor::StartOfWord;
        break;
    case PreviousBlock:
        textOperation = QTextCursor::PreviousBlock;
        break;
    case PreviousWord:
        textOperation = QTextCursor::PreviousWord;
        break;
    case End:
        textOperation = QTextCursor::End;
        break;
    case NextBlock:
        textOperation = QTextCursor::NextBlock;
        break;
    case NextWord:
        textOperation = QTextCursor::NextWord;
        break;
    case EndOfLine:
        textOperation = QTextCursor::EndOfLine;
        break;
    case EndOfWord:
        textOperation = QTextCursor::EndOfWord;
        break;
    case NoMove:
        break;
    }
    myCursor.movePosition(textOperation, mode, count);
    return myCursor.position() != before;
}

} // namespace Zarta::CodeEdit
