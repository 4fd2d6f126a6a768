// Gives the console's and the debugger's highlighters the colours of a scheme.
#include "ColorSchemeHighlighting.h"

#include "ZartaHighlighter.h"

#include <QBrush>

namespace Zarta::IDE {
namespace {

void setColours(QTextCharFormat& format, const SchemeFormat& entry)
{
    if (entry.foreground.isValid())
        format.setForeground(QBrush(entry.foreground));
    if (entry.background.isValid())
        format.setBackground(QBrush(entry.background));
}

} // namespace

void applyColorScheme(ZartaHighlighter& highlighter, const ColorScheme& scheme)
{
    setColours(highlighter.stringLiteralFormat, scheme.format(QStringLiteral("stringLiteral")));
    setColours(highlighter.constantFormat, scheme.format(QStringLiteral("constant")));
    setColours(highlighter.commentFormat, scheme.format(QStringLiteral("comment")));
    setColours(highlighter.keywordFormat, scheme.format(QStringLiteral("keyword")));
    setColours(highlighter.typeFormat, scheme.format(QStringLiteral("type")));
    setColours(highlighter.numericLiteralFormat, scheme.format(QStringLiteral("numericLiteral")));
    // NB: the roles swap, so that an unknown character in the console reads red on white.
    const SchemeFormat unknown = scheme.format(QStringLiteral("unknownChar"));
    if (unknown.background.isValid())
        highlighter.unknownCharFormat.setForeground(QBrush(unknown.background));
    if (unknown.foreground.isValid())
        highlighter.unknownCharFormat.setBackground(QBrush(unknown.foreground));
}

} // namespace Zarta::IDE
