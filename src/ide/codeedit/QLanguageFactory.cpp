// Languages read from syntax definitions, and the factory that gives editors their language.
#include "QLanguageFactory.h"

#include <algorithm>
#include <optional>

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
    // The lookarounds take up no characters, so a match covers just the word. The inner group
    // keeps an alternation such as a|b between both checks, and it does not capture, because
    // makeScan refuses patterns that capture.
    return QStringLiteral("(?<![A-Za-z0-9_])(?:") + pattern + QStringLiteral(")(?![A-Za-z0-9_])");
}

// The patterns joined into one alternation, each in a group of its own that keeps its case
// option; an invalid scan when a pattern has groups of its own, whose numbers would shift.
QLanguageDefinition::Scan makeScan(const QVector<const Pattern*>& patterns,
                                   const QVector<int>& indices)
{
    QLanguageDefinition::Scan scan;
    scan.indices = indices;
    QString joined;
    for (const Pattern* pattern : patterns) {
        if (pattern->expression.captureCount() != 0)
            return QLanguageDefinition::Scan();
        const bool caseInsensitive = pattern->expression.patternOptions().testFlag(
            QRegularExpression::CaseInsensitiveOption);
        if (!joined.isEmpty())
            joined += QLatin1Char('|');
        // The case option is scoped to its own group, so it cannot leak into the next alternative.
        // A case-sensitive a and a case-insensitive b give (?-i:(a))|(?i:(b)).
        joined += (caseInsensitive ? QStringLiteral("(?i:(") : QStringLiteral("(?-i:(")) +
                  pattern->expression.pattern() + QStringLiteral("))");
        // Each pattern adds exactly one capturing group, so the first pattern has group 1, the
        // second group 2, and so on; Scan::patternOf relies on this.
        scan.groups.append(static_cast<int>(scan.groups.size()) + 1);
    }
    scan.expression.setPattern(joined);
    // With no patterns the joined expression is empty and would match at every place.
    if (patterns.isEmpty() || !scan.expression.isValid())
        return QLanguageDefinition::Scan();
    scan.expression.optimize();
    return scan;
}

// Reads the element the reader is at (a start, stop, word or sequence) into a pattern.
bool readPattern(QXmlStreamReader& reader, const QString& defaultFormat, bool caseSensitive,
                 Pattern& pattern, QString& error)
{
    // The attributes must be fetched before readElementText below, which moves the reader on to
    // the closing tag.
    const QXmlStreamAttributes attributes = reader.attributes();
    const bool isWord = reader.name() == QLatin1String("word");
    pattern.id = attributes.value(QLatin1String("id")).toString();
    // A format attribute that is present but empty still replaces the default; only a missing one
    // inherits it from the surrounding context or list.
    pattern.format = attributes.hasAttribute(QLatin1String("format"))
                         ? attributes.value(QLatin1String("format")).toString()
                         : defaultFormat;
    const QString parenthesis = attributes.value(QLatin1String("parenthesis")).toString();
    if (!parenthesis.isEmpty()) {
        // The value has the form kind:open or kind:close. The last colon separates the two, so
        // a:b:open has the kind a:b. A position of 0 or -1 means an empty kind or no colon, and
        // both are refused.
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
    // Only a word gets the boundary checks; the other elements may match in the middle of a longer
    // run of characters.
    pattern.expression.setPattern(isWord ? wholeWord(text) : text);
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_]+$"));
    // A word without expression syntax, such as begin, can be found by table lookup in
    // plainWordElementAt. One such as if|else leaves literalWord empty and goes into the scan.
    if (isWord && plainWord.match(text).hasMatch())
        pattern.literalWord = text;
    if (!caseSensitive)
        pattern.expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    if (!pattern.expression.isValid()) {
        // The message quotes the text as the definition has it, not the form wrapped by wholeWord.
        // Both arguments are filled in by one call, so a %2 inside the text is not taken for a
        // placeholder.
        error =
            QStringLiteral("bad expression \"%1\": %2").arg(text, pattern.expression.errorString());
        return false;
    }
    return true;
}

bool isCaseSensitive(const QXmlStreamReader& reader, bool otherwise)
{
    const QStringView value = reader.attributes().value(QLatin1String("caseSensitive"));
    // Any value other than false, even an unknown one, means case-sensitive; a missing or empty
    // attribute gives the caller's choice.
    return value.isEmpty() ? otherwise : value != QLatin1String("false");
}

bool readContext(QXmlStreamReader& reader, Context& context, QString& error)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    context.id = attributes.value(QLatin1String("id")).toString();
    context.format = attributes.value(QLatin1String("format")).toString();
    context.stopsAtLineEnd =
        attributes.value(QLatin1String("stopAtLineEnd")) == QLatin1String("true");
    // The setting applies to all patterns of the context, since readPattern does not look for one
    // on the individual elements.
    const bool caseSensitive = isCaseSensitive(reader, true);
    bool hasStart = false;
    while (reader.readNextStartElement()) {
        Pattern pattern;
        if (!readPattern(reader, context.format, caseSensitive, pattern, error))
            return false;
        // The name can still be tested here: readPattern leaves the reader on the closing tag of
        // the same element.
        if (reader.name() == QLatin1String("start")) {
            // A later start element replaces an earlier one, whereas stops and inner elements add
            // up in the order they are read.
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
    // The start pattern is what stands for the context among the elements, so without it the
    // context could not be entered.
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
    // The definition is held by reference and must outlive the highlighter; QEditor keeps a shared
    // pointer to the definition it uses.
    DefinitionHighlighter(const QLanguageDefinition& definition, QDocument* document)
        : QSyntaxHighlighter(document), myDefinition(definition), myDocument(document)
    {}

protected:
    void highlightBlock(const QString& text) override;

private:
    // Applies the scheme's format called name, when the scheme has one.
    void applyFormat(int start, int length, const QString& name)
    {
        // The scheme is asked for at each call, so a document that is given another scheme gets
        // the new formats at its next highlighting.
        const QFormatScheme* scheme = myDocument->formatScheme();
        if (scheme == nullptr)
            return;
        // The character formats are made once per name, until the scheme changes.
        if (scheme != myCachedScheme || scheme->revision() != myCachedRevision) {
            // The formats are dropped together, as the revision does not tell which name changed.
            myCachedFormats.clear();
            myCachedScheme = scheme;
            myCachedRevision = scheme->revision();
        }
        auto cached = myCachedFormats.find(name);
        // A name the scheme lacks is stored as an empty optional, so that its absence is also
        // looked up just once per revision.
        if (cached == myCachedFormats.end())
            cached = myCachedFormats.insert(
                name, scheme->hasFormat(name)
                          ? std::optional<QTextCharFormat>(scheme->format(name).toCharFormat())
                          : std::nullopt);
        if (cached.value())
            setFormat(start, length, *cached.value());
    }

    static int matchLengthAt(const Pattern& pattern, const QString& text, int position)
    {
        // The pattern runs on the whole line with an offset rather than on a substring, so the
        // lookbehind of a whole word sees the character before position. An empty match answers 0
        // just like no match, which keeps callers from taking an element without moving forward.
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
    const QFormatScheme* myCachedScheme = nullptr;
    quint64 myCachedRevision = 0;
    QHash<QString, std::optional<QTextCharFormat>> myCachedFormats;
};

// Walks the line from left to right, one step at a time, in one of two states: outside contexts,
// where elements are tried, or inside the context numbered open, where its stops and inner
// elements are. The state is carried from line to line as the block state. Besides setting
// formats, it records the parentheses and fold words of the line in its LineData.
void DefinitionHighlighter::highlightBlock(const QString& text)
{
    LineData& data = *LineData::of(currentBlock());
    // The lists are rebuilt from the start; entries noted by an earlier highlighting of this line
    // would otherwise remain beside the new ones.
    data.parentheses.clear();
    data.foldWords.clear();
    const QVector<Context>& contexts = myDefinition.contexts();
    const int n = static_cast<int>(text.length());
    // The block state is 0 outside contexts and the context's index + 1 inside one.
    int open = previousBlockState() > 0 ? previousBlockState() - 1 : -1;
    // A context carried over from the previous line covers this one from its first character,
    // hence 0.
    int contextStart = 0;
    // Inner elements of the open context, drawn over its format once its extent is known.
    struct InnerMatch
    {
        int start;
        int length;
        QString format;
    };
    QVector<InnerMatch> innerMatches;
    // Setting a format replaces what was set on those characters before, so the context's format
    // must come first and the inner ones after it. This reads open and therefore has to run before
    // open is reset.
    const auto formatContext = [&](int end) {
        applyFormat(contextStart, end - contextStart, contexts.at(open).format);
        for (const InnerMatch& inner : innerMatches)
            applyFormat(inner.start, inner.length, inner.format);
        innerMatches.clear();
    };
    // These are the same ASCII characters that wholeWord and plainWordElementAt treat as parts of
    // a word; the three must agree, or the two ways of stepping would give different results.
    const auto isWordCharacter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    };
    const auto wordLengthAt = [&](int p) {
        int length = 0;
        while (p + length < n && isWordCharacter(text.at(p + length)))
            ++length;
        return length;
    };
    // True records an opening word and false a closing one; a word that matches both expressions
    // counts as opening. This is called only for text outside contexts, so a fold word inside a
    // comment or string context has no effect.
    const auto noteFoldWord = [&](int p, int length) {
        const QString word = text.mid(p, length);
        if (myDefinition.opensFold(word))
            data.foldWords.append(true);
        else if (myDefinition.closesFold(word))
            data.foldWords.append(false);
    };
    // Inside the open context, stop number stop (of its stops and then inner elements) matched
    // at p with length; answers the next place.
    const auto takeInContext = [&](int index, int p, int length) {
        const Context& context = contexts.at(open);
        // Indices count the stops first: with two stops, index 2 is the first inner element. A
        // stop is coloured with the context's format, up to and including its last character, and
        // its own format is not used.
        if (index < context.stops.size()) {
            noteParenthesis(data, context.stops.at(index), p, length);
            p += length;
            formatContext(p);
            open = -1;
            return p;
        }
        // Inner elements are only collected here, because the end of the context, and so the range
        // of its format, is not known yet.
        innerMatches.append({p, length, context.inner.at(index - context.stops.size()).format});
        return p + length;
    };
    // Outside contexts, element index matched at p with length; answers the next place.
    const auto takeElement = [&](int index, int p, int length) {
        const Element& element = myDefinition.elements().at(index);
        const Pattern& pattern =
            element.contextIndex >= 0 ? contexts.at(element.contextIndex).start : element.pattern;
        noteParenthesis(data, pattern, p, length);
        if (element.contextIndex >= 0) {
            // Only the state changes here. The start text is coloured later with the rest of the
            // context, from contextStart, in the context's format.
            open = element.contextIndex;
            contextStart = p;
        } else {
            applyFormat(p, length, pattern.format);
            noteFoldWord(p, length);
        }
        return p + length;
    };
    // One step of the reference way: every pattern tried at p in order.
    const auto stepByPatterns = [&](int p) {
        if (open >= 0) {
            const Context& context = contexts.at(open);
            const int patterns = static_cast<int>(context.stops.size() + context.inner.size());
            // The first pattern with a non-empty match wins, not the longest one, so the order in
            // the definition decides between patterns that match at the same place.
            for (int i = 0; i < patterns; ++i) {
                const Pattern& pattern = i < context.stops.size()
                                             ? context.stops.at(i)
                                             : context.inner.at(i - context.stops.size());
                if (const int length = matchLengthAt(pattern, text, p); length > 0)
                    return takeInContext(i, p, length);
            }
            return p + 1;
        }
        for (int i = 0; i < myDefinition.elements().size(); ++i) {
            const Element& element = myDefinition.elements().at(i);
            const Pattern& pattern = element.contextIndex >= 0
                                         ? contexts.at(element.contextIndex).start
                                         : element.pattern;
            if (const int length = matchLengthAt(pattern, text, p); length > 0)
                return takeElement(i, p, length);
        }
        // A word that no element takes, such as an identifier, stays plain as a whole.
        const int length = wordLengthAt(p);
        if (length == 0)
            return p + 1;
        // The word is skipped as a whole so that no element is tried in its middle. With a
        // sequence [0-9]+, the 1 of a1 stays plain, although a lone 1 is coloured.
        noteFoldWord(p, length);
        return p + length;
    };
    // The same, found by one search for the earliest match from p; a scan that cannot be used
    // falls back to the step above.
    // The last search over the elements: where it found its match (n for none), valid for
    // every later search from a place up to there, since nothing matches in between.
    QRegularExpressionMatch elementMatch;
    // Lower than any place, so the first step outside a context makes a search.
    int elementFound = -1;
    const auto stepByScan = [&](int p) {
        // The scan is chosen anew at each step, since the previous step may have opened or closed
        // a context.
        const QLanguageDefinition::Scan& scan =
            open >= 0 ? myDefinition.contextScan(open) : myDefinition.elementScan();
        if (!scan.expression.isValid())
            return stepByPatterns(p);
        if (open >= 0) {
            const QRegularExpressionMatch match = scan.expression.match(text, p);
            // Nothing before the match takes part in the context's colours.
            if (!match.hasMatch())
                return n;
            const int found = static_cast<int>(match.capturedStart());
            const int length = static_cast<int>(match.capturedLength());
            // Among alternatives matching at the same place the expression takes the first, which
            // agrees with trying the patterns in order. After an empty match the patterns are
            // tried singly, which either takes a non-empty one or moves on by a character.
            return length > 0 ? takeInContext(scan.patternOf(match), found, length)
                              : stepByPatterns(found);
        }
        // A match found at 20 also serves the steps from 3 and 8 without another search; a step
        // from 21 searches again. When nothing is found, n is kept and holds for the rest of the
        // line.
        if (elementFound < p) {
            elementMatch = scan.expression.match(text, p);
            elementFound =
                elementMatch.hasMatch() ? static_cast<int>(elementMatch.capturedStart()) : n;
        }
        const QRegularExpressionMatch& match = elementMatch;
        const int found = elementFound;
        const int length = match.hasMatch() ? static_cast<int>(match.capturedLength()) : 0;
        // No element but a plain word matches before the match: those places hold words and
        // single characters, taken as the reference way would; a word may reach past the
        // match, whose place the reference way then never tries.
        const int regexElement = length > 0 ? scan.patternOf(match) : -1;
        while (p < found) {
            const int word = wordLengthAt(p);
            if (word == 0) {
                ++p;
                continue;
            }
            // Plain words are not part of the scan, so they have to be looked up here; a hit ends
            // the step before the match is reached.
            if (const int element = myDefinition.plainWordElementAt(text, p, word); element >= 0)
                return takeElement(element, p, word);
            noteFoldWord(p, word);
            p += word;
        }
        // With a sequence [0-9]+ and the text a1, the match is at 1 but the word a1 moves p to 2,
        // so the match is dropped and the next step searches from 2. When there was no match, p
        // has reached the end of the line.
        if (p > found || found == n)
            return p;
        // At the match, a plain word of an earlier element wins over it.
        const int word = wordLengthAt(found);
        const int plain = myDefinition.plainWordElementAt(text, found, word);
        // Both numbers are places in the definition's element list, where the lower one has
        // priority: plain word 4 beats scan element 7, but plain word 9 loses to it.
        if (plain >= 0 && (regexElement < 0 || plain < regexElement))
            return takeElement(plain, found, word);
        // An empty match could hide a later pattern's non-empty one at the same place.
        return regexElement >= 0 ? takeElement(regexElement, found, length) : stepByPatterns(found);
    };
    int p = 0;
    // Both kinds of step answer a place beyond the one they were given, which is what makes this
    // loop end.
    while (p < n)
        p = myDefinition.usesScans() ? stepByScan(p) : stepByPatterns(p);
    if (open >= 0) {
        // A context without a stop on this line is coloured to the line's end, and its pending
        // inner elements are drawn now because innerMatches does not outlive the call.
        formatContext(n);
        if (contexts.at(open).stopsAtLineEnd)
            open = -1;
    }
    // Context 2 is stored as 3, and no context as 0. When the value differs from the line's
    // earlier state, the toolkit highlights the next line too, which is how a newly opened context
    // spreads down the document.
    setCurrentBlockState(open + 1);
}

} // namespace

// Reads the XML in one pass, appending elements in document order, which becomes their priority
// when highlighting. The lookup tables and scans are built after that. The first problem ends the
// reading with a null result, so a partly read definition is not handed out.
std::shared_ptr<const QLanguageDefinition> QLanguageDefinition::read(QIODevice& device,
                                                                     QString* error)
{
    auto definition = std::make_shared<QLanguageDefinition>();
    QString problem;
    QXmlStreamReader reader(&device);
    const auto fail = [&](const QString& what) {
        // The caller may pass no error string. The line reported is the one the reader has reached
        // when the problem is noticed.
        if (error != nullptr)
            *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(what);
        return std::shared_ptr<const QLanguageDefinition>();
    };
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("QNFA"))
        return fail(QStringLiteral("not a QNFA syntax definition"));
    const QXmlStreamAttributes rootAttributes = reader.attributes();
    definition->myLanguage = rootAttributes.value(QLatin1String("language")).toString();
    // Empty parts are dropped, so a;;b gives two extensions and a file name without a suffix
    // cannot match an empty one.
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
            // The size before the append below is the index the context is about to get: 0 for the
            // first one. Appending the context first would make it one too high.
            element.contextIndex = static_cast<int>(definition->myContexts.size());
            definition->myElements.append(element);
            definition->myContexts.append(context);
        } else if (name == QLatin1String("list") || name == QLatin1String("sequences")) {
            // Format and case setting are read from the list before its children, as the reader
            // then moves on. The list itself leaves no entry; its children become separate
            // elements.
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
            // Outside a list there is no format to inherit, and the match is case-sensitive.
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
                // Anchoring makes the expression cover the whole word: begin does not open a fold
                // at beginning.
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
    // The reading loops end in the same way at a closing tag and at malformed XML, so this check
    // is what tells a complete definition from a broken one.
    if (reader.hasError())
        return fail(reader.errorString());
    // Plain words are looked up whole; the scan searches for the other elements.
    QVector<const Pattern*> elementPatterns;
    // Maps places in the scan back to elements. If element 1 of three is a plain word, this holds
    // 0 and 2, and the scan's second pattern leads to element 2.
    QVector<int> elementIndices;
    for (int i = 0; i < definition->myElements.size(); ++i) {
        const Element& element = definition->myElements.at(i);
        if (element.contextIndex < 0 && !element.pattern.literalWord.isEmpty()) {
            const bool caseInsensitive = element.pattern.expression.patternOptions().testFlag(
                QRegularExpression::CaseInsensitiveOption);
            QHash<QString, int>& words =
                caseInsensitive ? definition->myFoldedPlainWords : definition->myPlainWords;
            const QString key = caseInsensitive ? element.pattern.literalWord.toLower()
                                                : element.pattern.literalWord;
            // The first of several equal words keeps its place, as it would when the elements are
            // tried in order.
            if (!words.contains(key))
                words.insert(key, i);
            definition->myLongestPlainWord =
                std::max(definition->myLongestPlainWord, static_cast<int>(key.size()));
            continue;
        }
        // These pointers lead into the definition's own lists, which is why they are gathered only
        // after the last element and context have been appended.
        elementPatterns.append(element.contextIndex >= 0
                                   ? &definition->myContexts.at(element.contextIndex).start
                                   : &element.pattern);
        elementIndices.append(i);
    }
    definition->myElementScan = makeScan(elementPatterns, elementIndices);
    for (const Context& context : definition->myContexts) {
        QVector<const Pattern*> contextPatterns;
        QVector<int> contextIndices;
        // Stops go before inner elements, the numbering that takeInContext expects.
        for (const Pattern& stop : context.stops)
            contextPatterns.append(&stop);
        for (const Pattern& inner : context.inner)
            contextPatterns.append(&inner);
        for (int i = 0; i < contextPatterns.size(); ++i)
            contextIndices.append(i);
        // A scan is appended for each context, even an unusable one, so that scans and contexts
        // share the same indices.
        definition->myContextScans.append(makeScan(contextPatterns, contextIndices));
    }
    return definition;
}

int QLanguageDefinition::Scan::patternOf(const QRegularExpressionMatch& match) const
{
    // The matched alternative is the last group that captured, as no pattern has groups.
    const int group = match.lastCapturedIndex();
    // With groups 1 and 2 and indices 0 and 2, a match in group 2 answers 2. The answer is an
    // index in the element list for the element scan, and a stop-then-inner index for a context
    // scan.
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i) == group)
            return indices.at(i);
    return -1;
}

// Answers the element that a whole-word match of the given run would select, or -1. The caller
// passes a length that reaches the end of the run of word characters, so only the boundary before
// it is checked here.
int QLanguageDefinition::plainWordElementAt(const QString& text, int position, int length) const
{
    if (length <= 0)
        return -1;
    // A step can begin inside a word after a sequence took its first part: in 9begin, with the 9
    // taken, begin is not a whole word and must not be coloured.
    if (position > 0) {
        const char16_t before = text.at(position - 1).unicode();
        if ((before >= u'a' && before <= u'z') || (before >= u'A' && before <= u'Z') ||
            (before >= u'0' && before <= u'9') || before == u'_')
            return -1;
    }
    // Long identifiers are turned away before any characters are copied.
    if (length > myLongestPlainWord)
        return -1;
    // NB: the words are ASCII (they are made of word characters), so folding them is lowering
    // A to Z; the buffers are kept so that no lookup allocates.
    myWordBuffer.resize(length);
    myFoldedWordBuffer.resize(length);
    for (int i = 0; i < length; ++i) {
        const char16_t c = text.at(position + i).unicode();
        myWordBuffer[i] = QChar(c);
        myFoldedWordBuffer[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    const int exact = myPlainWords.value(myWordBuffer, -1);
    const int folded = myFoldedPlainWords.value(myFoldedWordBuffer, -1);
    if (exact < 0)
        return folded;
    // A word may be listed both with and without regard to case; the earlier element wins, so 5 in
    // the exact table and 3 in the folded one give 3.
    return folded < 0 ? exact : std::min(exact, folded);
}

int QLanguageDefinition::foldAnswer(const QString& word) const
{
    // The answer is remembered per word, as the same words recur throughout a document. This const
    // method changes the cache, as plainWordElementAt changes its buffers, so a definition must
    // not be used by two threads at once.
    if (const auto known = myFoldAnswers.constFind(word); known != myFoldAnswers.constEnd())
        return known.value();
    // Bit 1 stands for opening and bit 2 for closing, so a word that does both gives 3. The test
    // for an empty pattern matters because an empty expression would match any word of a language
    // without folding.
    const int answer =
        (!myFoldOpen.pattern().isEmpty() && myFoldOpen.match(word).hasMatch() ? 1 : 0) |
        (!myFoldClose.pattern().isEmpty() && myFoldClose.match(word).hasMatch() ? 2 : 0);
    // Emptying the whole cache at the limit bounds its memory; the cost is that words are matched
    // afresh afterwards.
    if (myFoldAnswers.size() >= maxFoldAnswers)
        myFoldAnswers.clear();
    myFoldAnswers.insert(word, answer);
    return answer;
}

bool QLanguageDefinition::opensFold(const QString& word) const
{
    return (foldAnswer(word) & 1) != 0;
}

bool QLanguageDefinition::closesFold(const QString& word) const
{
    return (foldAnswer(word) & 2) != 0;
}

QSyntaxHighlighter* QLanguageDefinition::createHighlighter(QDocument* document) const
{
    // The document becomes the highlighter's parent and deletes it, unless it is deleted earlier.
    // The definition has to stay alive until then.
    return new DefinitionHighlighter(*this, document);
}

QLanguageFactory::QLanguageFactory(QFormatScheme* scheme, QObject* parent)
    : QObject(parent), myScheme(scheme)
{}

// Answers false when the directory is missing or any file fails, but a failing file does not stop
// the others from being added.
bool QLanguageFactory::addDefinitionPath(const QString& path)
{
    const QDir directory(path);
    if (!directory.exists())
        return false;
    bool allRead = true;
    // Sorting by name makes the outcome predictable when two files define the same language: the
    // later name replaces the earlier.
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
                // Erasing invalidates the iterator, so the loop must end here; one removal is
                // enough because a language is listed at most once. Editors that hold the old
                // definition keep it through their shared pointer.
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
    // This is the part after the last dot, gz for a.tar.gz, and it is compared with regard to
    // case. If several languages list it, the one added first wins.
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
    // A null definition is passed on as well, so an editor whose new file name has no known
    // language loses its previous colouring.
    editor->setLanguageDefinition(definition, myScheme);
    return definition != nullptr;
}

} // namespace Zarta::CodeEdit
