// Languages read from syntax definitions, and the factory that gives editors their language.
#ifndef ZARTA_CODEEDIT_QLANGUAGEFACTORY_H
#define ZARTA_CODEEDIT_QLANGUAGEFACTORY_H

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QVector>

#include <memory>

class QIODevice;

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
        // For a <word> that is a plain word (letters, digits and underscores): that word.
        QString literalWord;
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

    // One regular expression that finds the earliest place where any of several patterns
    // matches, and which one matches there: the first in their order, as trying the patterns
    // one after another at each place would.
    struct Scan
    {
        // Invalid when the patterns cannot be joined (one of them has capture groups).
        QRegularExpression expression;
        // The capture group of each pattern, and the pattern's index among the elements (or
        // among a context's stops and inner elements).
        QVector<int> groups;
        QVector<int> indices;

        // The index of the pattern that match found; -1 when none.
        int patternOf(const QRegularExpressionMatch& match) const;
    };

    // Reads one definition; answers null and sets *error (when given) for a malformed one.
    static std::shared_ptr<const QLanguageDefinition> read(QIODevice& device,
                                                           QString* error = nullptr);

    const QString& language() const { return myLanguage; }
    const QStringList& extensions() const { return myExtensions; }
    const QString& defaultLineMark() const { return myDefaultLineMark; }
    const QVector<Context>& contexts() const { return myContexts; }
    const QVector<Element>& elements() const { return myElements; }

    // The scan over the elements that are not plain words, in their order, and the scan of
    // context i over its stops and then its inner elements.
    const Scan& elementScan() const { return myElementScan; }
    const Scan& contextScan(int i) const { return myContextScans.at(i); }
    // Whether highlighters search with the scans (the default), or try every pattern at every
    // place, which gives the same colours slower; tests compare the two.
    bool usesScans() const { return myUsesScans; }
    // The first element that is the plain word at position of text, length long, when the word
    // begins there (no letter, digit or underscore before it); -1 when none. GUI thread only.
    int plainWordElementAt(const QString& text, int position, int length) const;
    void setUsesScans(bool on) const { myUsesScans = on; }

    // Whether word, all of it, opens or closes a fold region. GUI thread only: the answers are
    // kept for the words asked about, since a source repeats its words over and over.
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
    Scan myElementScan;
    // The plain words of <word> elements, case-sensitive and case-folded, with the index of the
    // first element of each.
    QHash<QString, int> myPlainWords;
    QHash<QString, int> myFoldedPlainWords;
    int myLongestPlainWord = 0;
    mutable QString myWordBuffer;
    mutable QString myFoldedWordBuffer;
    QVector<Scan> myContextScans;
    mutable bool myUsesScans = true;
    // Per word: bit 0 opens a fold, bit 1 closes one. Bounded, since a document may hold any
    // number of distinct identifiers.
    static constexpr int maxFoldAnswers = 1 << 16;
    mutable QHash<QString, int> myFoldAnswers;
    int foldAnswer(const QString& word) const;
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
