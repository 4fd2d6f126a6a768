// Languages read from syntax definitions, and the factory that gives editors their language.
#include "QLanguageFactory.h"

#include "QDocument.h"
#include "QEditor.h"
#include "QFormatScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSyntaxHighlighter>
#include <QXmlStreamReader>

// The resource initialiser is declared at global scope, so it must be called from there.
static void initIdeResources()
{
    Q_INIT_RESOURCE(ide);
}

namespace Zarta::CodeEdit {

void initResources()
{
    initIdeResources();
}

namespace {

using Pattern = QLanguageDefinition::Pattern;
using Context = QLanguageDefinition::Context;
using Element = QLanguageDefinition::Element;

// A whole word: not preceded or followed by a letter, digit or underscore.
QString wholeWord(const QString& pattern)
{
    return QStringLiteral("(?<![A-Za-z0-9_])(?:") + pattern + QStringLiteral(")(?![A-Za-z0-9_])");
}

// Reads the element the reader is at (a start, stop, word or sequence) into a pattern.
bool readPattern(QXmlStreamReader& reader, const QString& defaultFormat, bool caseSensitive,
                 Pattern& pattern, QString& error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const bool isWord = reader.name() == QLatin1String("word");
    pattern.id = attributes.value(QLatin1String("id")).toString();
    pattern.format = attributes.hasAttribute(QLatin1String("format"))
                         ? attributes.value(QLatin1String("format")).toString()
                         : defaultFormat;
    const QString parenthesis = attributes.value(QLatin1String("parenthesis")).toString();
    if (!parenthesis.isEmpty()) {
        const int colon = static_cast<int>(parenthesis.lastIndexOf(QLatin1Char(':')));
        const QString side = parenthesis.mid(colon + 1);
        if (colon <= 0 || (side != QLatin1String("open") && side != QLatin1String("close"))) {
            error = QStringLiteral("bad parenthesis \"%1\"").arg(parenthesis);
            return false;
        }
        pattern.parenthesisKind = parenthesis.left(colon);
        pattern.opensParenthesis = side == QLatin1String("open");
    }
    const QString text = reader.readElementText();
    if (text.isEmpty()) {
        error = QStringLiteral("empty expression");
        return false;
    }
    pattern.expression.setPattern(isWord ? wholeWord(text) : text);
    if (!caseSensitive)
        pattern.expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    if (!pattern.expression.isValid()) {
        error =
            QStringLiteral("bad expression \"%1\": %2").arg(text, pattern.expression.errorString());
        return false;
    }
    return true;
}

bool isCaseSensitive(const QXmlStreamReader& reader, bool otherwise)
{
    const QStringView value = reader.attributes().value(QLatin1String("caseSensitive"));
    return value.isEmpty() ? otherwise : value != QLatin1String("false");
}

bool readContext(QXmlStreamReader& reader, Context& context, QString& error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    context.id = attributes.value(QLatin1String("id")).toString();
    context.format = attributes.value(QLatin1String("format")).toString();
    context.stopsAtLineEnd =
        attributes.value(QLatin1String("stopAtLineEnd")) == QLatin1String("true");
    const bool caseSensitive = isCaseSensitive(reader, true);
    bool hasStart = false;
    while (reader.readNextStartElement()) {
        Pattern pattern;
        if (!readPattern(reader, context.format, caseSensitive, pattern, error))
            return false;
        if (reader.name() == QLatin1String("start")) {
            context.start = pattern;
            hasStart = true;
        } else if (reader.name() == QLatin1String("stop")) {
            context.stops.append(pattern);
        } else if (reader.name() == QLatin1String("sequence") ||
                   reader.name() == QLatin1String("word")) {
            context.inner.append(pattern);
        } else {
            error = QStringLiteral("unexpected element in context");
            return false;
        }
    }
    if (!hasStart) {
        error = QStringLiteral("context \"%1\" without start").arg(context.id);
        return false;
    }
    return true;
}

// The highlighting of one document by one definition.
class DefinitionHighlighter : public QSyntaxHighlighter
{
public:
    DefinitionHighlighter(const QLanguageDefinition& definition, QDocument* document)
        : QSyntaxHighlighter(document), myDefinition(definition), myDocument(document)
    {}

protected:
    void highlightBlock(const QString& text) override;

private:
    // Applies the scheme's format called name, when the scheme has one.
    void applyFormat(int start, int length, const QString& name)
    {
        const QFormatScheme* scheme = myDocument->formatScheme();
        if (scheme != nullptr && scheme->hasFormat(name))
            setFormat(start, length, scheme->format(name).toCharFormat());
    }

    static int matchLengthAt(const Pattern& pattern, const QString& text, int position)
    {
        const QRegularExpressionMatch match =
            pattern.expression.match(text, position, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
        return match.hasMatch() ? static_cast<int>(match.capturedLength()) : 0;
    }

    static void noteParenthesis(LineData& data, const Pattern& pattern, int position, int length)
    {
        if (!pattern.parenthesisKind.isEmpty())
            data.parentheses.append(
                {position, length, pattern.parenthesisKind, pattern.opensParenthesis});
    }

    const QLanguageDefinition& myDefinition;
    QDocument* myDocument;
};

void DefinitionHighlighter::highlightBlock(const QString& text)
{
    LineData& data = *LineData::of(currentBlock());
    data.parentheses.clear();
    data.foldWords.clear();
    const QVector<Context>& contexts = myDefinition.contexts();
    const int n = static_cast<int>(text.length());
    // The block state is 0 outside contexts and the context's index + 1 inside one.
    int open = previousBlockState() > 0 ? previousBlockState() - 1 : -1;
    int contextStart = 0;
    // Inner elements of the open context, drawn over its format once its extent is known.
    struct InnerMatch
    {
        int start;
        int length;
        QString format;
    };
    QVector<InnerMatch> innerMatches;
    const auto formatContext = [&](int end) {
        applyFormat(contextStart, end - contextStart, contexts.at(open).format);
        for (const InnerMatch& inner : innerMatches)
            applyFormat(inner.start, inner.length, inner.format);
        innerMatches.clear();
    };
    const auto isWordCharacter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    };
    int p = 0;
    while (p < n) {
        if (open >= 0) {
            const Context& context = contexts.at(open);
            bool stopped = false;
            for (const Pattern& stop : context.stops) {
                if (const int length = matchLengthAt(stop, text, p); length > 0) {
                    noteParenthesis(data, stop, p, length);
                    p += length;
                    formatContext(p);
                    stopped = true;
                    break;
                }
            }
            if (stopped) {
                open = -1;
                continue;
            }
            int length = 0;
            for (const Pattern& inner : context.inner) {
                length = matchLengthAt(inner, text, p);
                if (length > 0) {
                    innerMatches.append({p, length, inner.format});
                    break;
                }
            }
            p += length > 0 ? length : 1;
            continue;
        }
        int length = 0;
        for (const Element& element : myDefinition.elements()) {
            const Pattern& pattern = element.contextIndex >= 0
                                         ? contexts.at(element.contextIndex).start
                                         : element.pattern;
            length = matchLengthAt(pattern, text, p);
            if (length == 0)
                continue;
            noteParenthesis(data, pattern, p, length);
            if (element.contextIndex >= 0) {
                open = element.contextIndex;
                contextStart = p;
            } else {
                applyFormat(p, length, pattern.format);
            }
            break;
        }
        if (length == 0) {
            // A word that no element takes, such as an identifier, stays plain as a whole.
            while (p + length < n && isWordCharacter(text.at(p + length)))
                ++length;
        }
        if (length == 0) {
            ++p;
            continue;
        }
        if (open < 0) {
            const QString word = text.mid(p, length);
            if (myDefinition.opensFold(word))
                data.foldWords.append(true);
            else if (myDefinition.closesFold(word))
                data.foldWords.append(false);
        }
        p += length;
    }
    if (open >= 0) {
        formatContext(n);
        if (contexts.at(open).stopsAtLineEnd)
            open = -1;
    }
    setCurrentBlockState(open + 1);
}

} // namespace

std::shared_ptr<const QLanguageDefinition> QLanguageDefinition::read(QIODevice& device,
                                                                     QString* error)
{
    auto definition = std::make_shared<QLanguageDefinition>();
    QString problem;
    QXmlStreamReader reader(&device);
    const auto fail = [&](const QString& what) {
        if (error != nullptr)
            *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(what);
        return std::shared_ptr<const QLanguageDefinition>();
    };
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("QNFA"))
        return fail(QStringLiteral("not a QNFA syntax definition"));
    const QXmlStreamAttributes rootAttributes = reader.attributes();
    definition->myLanguage = rootAttributes.value(QLatin1String("language")).toString();
    definition->myExtensions = rootAttributes.value(QLatin1String("extensions"))
                                   .toString()
                                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    definition->myDefaultLineMark =
        rootAttributes.value(QLatin1String("defaultLineMark")).toString();
    if (definition->myLanguage.isEmpty())
        return fail(QStringLiteral("language without a name"));
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == QLatin1String("context")) {
            Context context;
            if (!readContext(reader, context, problem))
                return fail(problem);
            Element element;
            element.contextIndex = static_cast<int>(definition->myContexts.size());
            definition->myElements.append(element);
            definition->myContexts.append(context);
        } else if (name == QLatin1String("list") || name == QLatin1String("sequences")) {
            const QString format = reader.attributes().value(QLatin1String("format")).toString();
            const bool caseSensitive = isCaseSensitive(reader, true);
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("word") &&
                    reader.name() != QLatin1String("sequence"))
                    return fail(QStringLiteral("unexpected element in list"));
                Element element;
                if (!readPattern(reader, format, caseSensitive, element.pattern, problem))
                    return fail(problem);
                definition->myElements.append(element);
            }
        } else if (name == QLatin1String("word") || name == QLatin1String("sequence")) {
            Element element;
            if (!readPattern(reader, QString(), true, element.pattern, problem))
                return fail(problem);
            definition->myElements.append(element);
        } else if (name == QLatin1String("folding")) {
            const bool caseSensitive = isCaseSensitive(reader, true);
            while (reader.readNextStartElement()) {
                QRegularExpression& target = reader.name() == QLatin1String("open")
                                                 ? definition->myFoldOpen
                                                 : definition->myFoldClose;
                if (reader.name() != QLatin1String("open") &&
                    reader.name() != QLatin1String("close"))
                    return fail(QStringLiteral("unexpected element in folding"));
                target.setPattern(QRegularExpression::anchoredPattern(reader.readElementText()));
                if (!caseSensitive)
                    target.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
                if (!target.isValid())
                    return fail(QStringLiteral("bad fold expression"));
            }
        } else {
            return fail(QStringLiteral("unexpected element ") + name.toString());
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    return definition;
}

bool QLanguageDefinition::opensFold(const QString& word) const
{
    return !myFoldOpen.pattern().isEmpty() && myFoldOpen.match(word).hasMatch();
}

bool QLanguageDefinition::closesFold(const QString& word) const
{
    return !myFoldClose.pattern().isEmpty() && myFoldClose.match(word).hasMatch();
}

QSyntaxHighlighter* QLanguageDefinition::createHighlighter(QDocument* document) const
{
    return new DefinitionHighlighter(*this, document);
}

QLanguageFactory::QLanguageFactory(QFormatScheme* scheme, QObject* parent)
    : QObject(parent), myScheme(scheme)
{}

bool QLanguageFactory::addDefinitionPath(const QString& path)
{
    const QDir directory(path);
    if (!directory.exists())
        return false;
    bool allRead = true;
    const QStringList files =
        directory.entryList({QStringLiteral("*.qnfa")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            allRead = false;
            continue;
        }
        const std::shared_ptr<const QLanguageDefinition> definition =
            QLanguageDefinition::read(file);
        if (!definition) {
            allRead = false;
            continue;
        }
        for (auto known = myDefinitions.begin(); known != myDefinitions.end(); ++known) {
            if ((*known)->language() == definition->language()) {
                myDefinitions.erase(known);
                break;
            }
        }
        myDefinitions.append(definition);
    }
    return allRead;
}

QStringList QLanguageFactory::languages() const
{
    QStringList result;
    for (const auto& definition : myDefinitions)
        result.append(definition->language());
    return result;
}

std::shared_ptr<const QLanguageDefinition>
QLanguageFactory::definitionFor(const QString& fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix();
    for (const auto& definition : myDefinitions)
        if (definition->extensions().contains(suffix))
            return definition;
    return nullptr;
}

QString QLanguageFactory::languageForFileName(const QString& fileName) const
{
    const auto definition = definitionFor(fileName);
    return definition ? definition->language() : QString();
}

bool QLanguageFactory::setLanguage(QEditor* editor, const QString& fileName) const
{
    const auto definition = definitionFor(fileName);
    editor->setLanguageDefinition(definition, myScheme);
    return definition != nullptr;
}

} // namespace Zarta::CodeEdit
