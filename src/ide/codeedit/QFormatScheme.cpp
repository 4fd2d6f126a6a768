// Named text formats that colour the documents of code editors.
#include "QFormatScheme.h"

#include <QFont>

#include <array>
#include <utility>

namespace Zarta::CodeEdit {
namespace {

// The toolkit's font weight for a weight on the 0..99 scale: the heaviest named weight whose
// value on that scale does not exceed it.
QFont::Weight fontWeight(int weight)
{
    // The entries must stay in ascending order, because the loop below keeps the last one that
    // does not exceed the weight. A weight of 60 passes 0, 12, 25, 50 and 57 but not 63, so it
    // becomes Medium.
    static const std::array<std::pair<int, QFont::Weight>, 9> weights = {{{0, QFont::Thin},
                                                                          {12, QFont::ExtraLight},
                                                                          {25, QFont::Light},
                                                                          {50, QFont::Normal},
                                                                          {57, QFont::Medium},
                                                                          {63, QFont::DemiBold},
                                                                          {75, QFont::Bold},
                                                                          {81, QFont::ExtraBold},
                                                                          {87, QFont::Black}}};
    // A weight below 0 passes no entry and keeps this value.
    QFont::Weight result = QFont::Thin;
    for (const auto& [scaleValue, namedWeight] : weights)
        if (weight >= scaleValue)
            result = namedWeight;
    return result;
}

} // namespace

// Weight, italic, overline and strikeout are set even at their defaults, so they override the
// document's font; the colours are set only when valid.
QTextCharFormat QFormat::toCharFormat() const
{
    QTextCharFormat result;
    result.setFontWeight(fontWeight(weight));
    result.setFontItalic(italic);
    result.setFontOverline(overline);
    result.setFontStrikeOut(strikeout);
    // The wave takes precedence: with both underline flags set, the text gets a wave underline and
    // no straight one.
    if (waveUnderline)
        result.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    else
        result.setFontUnderline(underline);
    if (foreground.isValid())
        result.setForeground(foreground);
    if (background.isValid())
        result.setBackground(background);
    if (linesColor.isValid())
        result.setUnderlineColor(linesColor);
    return result;
}

QFormatScheme::QFormatScheme(QObject* parent) : QObject(parent) {}

void QFormatScheme::setFormat(const QString& name, const QFormat& format)
{
    myFormats.insert(name, format);
    // The count rises even when the new format equals the old one. DefinitionHighlighter compares
    // it to decide when to drop its cached character formats.
    ++myRevision;
}

} // namespace Zarta::CodeEdit
