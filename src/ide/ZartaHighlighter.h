// Rule-driven colouring of the language's source text in the console and the debugger.
#ifndef ZARTA_IDE_ZARTAHIGHLIGHTER_H
#define ZARTA_IDE_ZARTAHIGHLIGHTER_H

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlockUserData>
#include <QTextCharFormat>

class QTextDocument;

namespace Zarta::IDE {

// Colours keywords, constants, types, numbers, strings and comments of one plain text document.
// Block states chain the blocks: 0 nothing open, 1 single-quoted, 2 double-quoted and
// 3 triple-quoted string, 4 a "/*" comment. GUI thread only.
class ZartaHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Block data telling whether its block is highlighted at all; owned by the document.
    class HighlightingInfo : public QTextBlockUserData
    {
    public:
        explicit HighlightingInfo(bool isEnabled) : enabled(isEnabled) {}
        bool enabled;
    };

    // Attaches to document (not owned; may be null). With markUnknownChars, characters that no
    // rule takes get unknownCharFormat; with highlightAllBlocks, block data is ignored and every
    // block is highlighted.
    ZartaHighlighter(QTextDocument* document, bool markUnknownChars, bool highlightAllBlocks);

    const bool markUnknownChars;
    const QRegularExpression whitespaceRE;
    QTextCharFormat unknownCharFormat;
    QTextCharFormat keywordFormat;
    const QRegularExpression keywordRE;
    QTextCharFormat constantFormat;
    const QRegularExpression constantRE;
    QTextCharFormat stringLiteralFormat;
    const QRegularExpression singleQuotedRE;
    const QRegularExpression doubleQuotedRE;
    const QRegularExpression tripleQuotedRE;
    QTextCharFormat identifierFormat;
    const QRegularExpression identifierRE;
    QTextCharFormat commentFormat;
    const QRegularExpression commentEndRE;
    const QRegularExpression lineCommentRE;
    QTextCharFormat numericLiteralFormat;
    const QRegularExpression numberRE;
    QTextCharFormat typeFormat;
    const QRegularExpression typeRE;
    QTextCharFormat bracketFormat;
    const QRegularExpression bracketRE;
    const QRegularExpression operatorRE;

    // The block highlighted last ended inside a "/*" comment, or inside a string literal.
    bool unclosedComment = false;
    bool unclosedString = false;
    // The enabled value given to a block highlighted for the first time.
    bool highlightNewBlocks = true;
    const bool highlightAllBlocks;

protected:
    // Must run on the GUI thread.
    void highlightBlock(const QString& text) override;

private:
    // Formats the match of re that begins exactly at position with format and answers its
    // length, or 0 when re has no match there.
    int formatMatchAt(const QString& text, int position, const QRegularExpression& re,
                      const QTextCharFormat& format);
};

} // namespace Zarta::IDE

#endif
