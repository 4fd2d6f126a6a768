// Languages read from syntax definitions, and the factory that gives editors their language.
#ifndef ZARTA_CODEEDIT_QLANGUAGEFACTORY_H
#define ZARTA_CODEEDIT_QLANGUAGEFACTORY_H

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QIODevice;
class QSyntaxHighlighter;

namespace Zarta::CodeEdit {

class QDocument;
class QEditor;
class QFormatScheme;

// Makes the compiled-in resources of the code editors available, among them the syntax
// definitions under ":/qxs". Call once before reading them; later calls do nothing more.
void initResources();

// A language read from a syntax definition: an XML document of type QNFA whose root element
// QNFA carries the attributes language, extensions (separated by ";") and defaultLineMark, and
// holds, tried in this order at each position of a line outside a context:
//   <context id format [stopAtLineEnd="true"]> with one <start>, any number of <stop> and inner
//     <sequence> elements; text from start to stop takes the context's format, inner elements
//     their own; a context not stopped on its line goes on in the next one unless stopAtLineEnd;
//   <list id format [caseSensitive="false"]> of <word> (a whole word) and <sequence> elements;
//   <sequences format> of <sequence> elements; a <sequence id format> or <word id format>.
// Every <start>, <stop>, <word> and <sequence> holds a regular expression and may carry
// parenthesis="kind:open" or "kind:close"; elements without a format attribute take the one of
// their list. An optional <folding [caseSensitive="false"]> holds the regular expressions
// <open> and <close> of the words that open and close fold regions.
class QLanguageDefinition
{
public:
    struct Pattern
    {
        QRegularExpression expression;
        QString id;
        QString format;
        QString parenthesisKind; // empty for an element that pairs with nothing
        bool opensParenthesis = false;
    };

    struct Context
    {
        QString id;
        QString format;
        Pattern start;
        QVector<Pattern> stops;
        bool stopsAtLineEnd = false;
        QVector<Pattern> inner;
    };

    // One top-level element: a context (contextIndex >= 0) or a pattern.
    struct Element
    {
        int contextIndex = -1;
        Pattern pattern;
    };

    // Reads one definition; answers null and sets *error (when given) for a malformed one.
    static std::shared_ptr<const QLanguageDefinition> read(QIODevice& device,
                                                           QString* error = nullptr);

    const QString& language() const { return myLanguage; }
    const QStringList& extensions() const { return myExtensions; }
    const QString& defaultLineMark() const { return myDefaultLineMark; }
    const QVector<Context>& contexts() const { return myContexts; }
    const QVector<Element>& elements() const { return myElements; }

    // Whether word, all of it, opens or closes a fold region.
    bool opensFold(const QString& word) const;
    bool closesFold(const QString& word) const;

    // A highlighter, owned by document, that colours it by this definition with the document's
    // format scheme and records delimiters and fold words in its lines' data. The definition
    // must outlive it.
    QSyntaxHighlighter* createHighlighter(QDocument* document) const;

private:
    QString myLanguage;
    QStringList myExtensions;
    QString myDefaultLineMark;
    QVector<Context> myContexts;
    QVector<Element> myElements;
    QRegularExpression myFoldOpen;
    QRegularExpression myFoldClose;
};

// Gives editors the language of a file name, coloured with one format scheme.
class QLanguageFactory : public QObject
{
    Q_OBJECT

public:
    // scheme is not owned and must outlive the editors given a language.
    explicit QLanguageFactory(QFormatScheme* scheme, QObject* parent = nullptr);

    // Reads every "*.qnfa" definition in directory path (a resource path like ":/qxs" too);
    // a definition for a language already known replaces it. Answers whether all were read.
    bool addDefinitionPath(const QString& path);

    QStringList languages() const;
    // The language whose extensions hold the suffix of fileName; empty when none does.
    QString languageForFileName(const QString& fileName) const;

    // Gives editor the language for fileName and the factory's scheme, and highlights its
    // document; an unknown suffix removes the editor's language. Answers whether one was found.
    bool setLanguage(QEditor* editor, const QString& fileName) const;

private:
    std::shared_ptr<const QLanguageDefinition> definitionFor(const QString& fileName) const;

    QFormatScheme* myScheme;
    QVector<std::shared_ptr<const QLanguageDefinition>> myDefinitions;
};

} // namespace Zarta::CodeEdit

#endif
