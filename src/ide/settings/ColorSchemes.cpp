// The IDE's two colour schemes: one table of text formats per scheme, by format name.
#include "ColorSchemes.h"

#include <QColor>

namespace Zarta::IDE {
namespace {

// Builds two constant tables from rows of colour pairs and looks entries up by a linear search
// over the format names. Position is the only link between a name and its colours: row i of a
// scheme belongs to formatNames()[i], so the name list and both tables have to be changed
// together. makeScheme copies the rows into a scheme once, on the first call of that scheme's
// accessor, and later calls return the same object.
struct Colours
{
    QColor foreground;
    QColor background;
};

ColorScheme makeScheme(const QString& name,
                       const std::array<Colours, ColorScheme::NUMBER_OF_FORMATS>& colours)
{
    ColorScheme scheme;
    scheme.name = name;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        scheme.formats[i].foreground = colours[i].foreground;
        scheme.formats[i].background = colours[i].background;
    }
    return scheme;
}

// A default-constructed QColor is invalid, which stands for no colour at all and is not the same
// as black.
const QColor none;
const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor braceForeground(139, 0, 139);
const QColor braceBackground(255, 255, 0);

} // namespace

SchemeFormat ColorScheme::format(const QString& formatName) const
{
    // The match is exact and case-sensitive: "keyword" gives formats[3], "Keyword" a default
    // entry.
    for (std::size_t i = 0; i < NUMBER_OF_FORMATS; ++i)
        if (formatNames()[i] == formatName)
            return formats[i];
    return SchemeFormat();
}

const std::array<QString, ColorScheme::NUMBER_OF_FORMATS>& formatNames()
{
    // The index here picks the row in both schemes: "braceMatch" is entry 7, hence the brace
    // colours in the eighth row.
    static const std::array<QString, ColorScheme::NUMBER_OF_FORMATS> names = {
        "stringLiteral",  "constant",    "comment",    "keyword",      "type",
        "numericLiteral", "unknownChar", "braceMatch", "braceMismatch"};
    return names;
}

const ColorScheme& lumoScheme()
{
    // All nine rows must be given: a shorter list would still compile and leave the last formats
    // with invalid colours.
    static const ColorScheme scheme = makeScheme("Lumo", {{{QColor(0, 139, 0), none},
                                                           {QColor(205, 133, 0), none},
                                                           {QColor(205, 0, 0), none},
                                                           {QColor(54, 100, 139), none},
                                                           {QColor(205, 105, 201), none},
                                                           {QColor(0, 0, 0), none},
                                                           {white, red},
                                                           {braceForeground, braceBackground},
                                                           {white, red}}});
    return scheme;
}

const ColorScheme& vaskScheme()
{
    static const ColorScheme scheme = makeScheme("Vask", {{{QColor(255, 0, 144), none},
                                                           {QColor(0, 0, 255), none},
                                                           {QColor(0, 112, 0), none},
                                                           {QColor(0, 0, 255), none},
                                                           {QColor(100, 149, 237), none},
                                                           {QColor(0, 0, 64), none},
                                                           {white, red},
                                                           {braceForeground, braceBackground},
                                                           {white, red}}});
    return scheme;
}

const ColorScheme& schemeNamed(const QString& name)
{
    // Compared with the scheme's own name, and case-sensitive: "vask" gives Lumo.
    return name == vaskScheme().name ? vaskScheme() : lumoScheme();
}

void fillFormatScheme(const ColorScheme& scheme, CodeEdit::QFormatScheme& target)
{
    for (std::size_t i = 0; i < ColorScheme::NUMBER_OF_FORMATS; ++i)
        target.setFormat(formatNames()[i], scheme.formats[i]);
}

} // namespace Zarta::IDE
