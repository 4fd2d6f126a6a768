// The text document of a code editor, the per-line data kept with it, and cursors into it.
#ifndef ZARTA_CODEEDIT_QDOCUMENT_H
#define ZARTA_CODEEDIT_QDOCUMENT_H

#include <QFont>
#include <QString>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>

namespace Zarta::CodeEdit {

class QFormatScheme;

// A delimiter that pairs with another, found by the language highlighting of its line.
struct ParenthesisToken
{
    int position = 0; // in the line
    int length = 0;
    QString kind; // delimiters of one kind pair up, e.g. "round"
    bool opens = false;
};

// What a code editor keeps about one line: delimiters and fold words found by the highlighting,
// and the line's mark. Owned by the document.
class LineData : public QTextBlockUserData
{
public:
    QVector<ParenthesisToken> parentheses;
    QVector<bool> foldWords; // in line order: true opens a fold region, false closes one
    QString mark;            // empty when the line has none

    // The data of block, created when it has none. Precondition: block is valid and its data,
    // if any, is a LineData.
    static LineData* of(QTextBlock block);
};

// An editor's document: its text, the format scheme its language is coloured with, and the
// font that all editor documents share.
class QDocument : public QTextDocument
{
    Q_OBJECT

public:
    // Uses the shared editor font.
    explicit QDocument(QObject* parent = nullptr);
    ~QDocument() override;

    // Makes font the font of every editor document, existing and future.
    static void setFont(const QFont& font);
    // The font of editor documents: the system's fixed-pitch font until setFont is called.
    // Precondition: the application object exists.
    static QFont font();

    // The scheme whose formats colour the document; null until an editor gets a language.
    QFormatScheme* formatScheme() const { return myFormatScheme; }
    void setFormatScheme(QFormatScheme* scheme) { myFormatScheme = scheme; }

    int lineCount() const { return blockCount(); }

private:
    QFormatScheme* myFormatScheme = nullptr;
};

// A position in a document, by line (from 0) and column, with an anchor for a selection.
class QDocumentCursor
{
public:
    // How a cursor moves; the values are part of the interface.
    enum MoveOperation
    {
        NoMove = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
        Start = 5,
        StartOfLine = 6,
        StartOfWord = 7,
        PreviousBlock = 8,
        PreviousWord = 9,
        End = 10,
        NextBlock = 11,
        NextWord = 12,
        EndOfLine = 13,
        EndOfWord = 14
    };

    enum MoveFlag
    {
        MoveAnchor = 0,
        // Extend the selection instead of moving the anchor along.
        KeepAnchor = 1,
        // Up and Down count text lines, not the visual lines of wrapped text.
        ThroughWrap = 2
    };

    // A null cursor.
    QDocumentCursor() = default;
    // Line and column are clamped into the document. Precondition: document is not null.
    QDocumentCursor(QDocument* document, int line, int column = 0);
    // Precondition: cursor is null or belongs to a QDocument.
    explicit QDocumentCursor(const QTextCursor& cursor);

    bool isNull() const { return myCursor.isNull(); }
    QDocument* document() const;
    int lineNumber() const;
    int columnNumber() const;
    bool hasSelection() const { return myCursor.hasSelection(); }
    QString selectedText() const;

    // Moves count times by operation with the MoveFlag bits of flags; answers whether the
    // cursor moved at all.
    bool movePosition(int count, MoveOperation operation, int flags = MoveAnchor);

    const QTextCursor& textCursor() const { return myCursor; }

private:
    QTextCursor myCursor;
};

} // namespace Zarta::CodeEdit

#endif
