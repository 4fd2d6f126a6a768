// The IDE's two colour schemes: one table of text formats per scheme, by format name.
#ifndef ZARTA_IDE_SETTINGS_COLORSCHEMES_H
#define ZARTA_IDE_SETTINGS_COLORSCHEMES_H

#include "codeedit/QFormatScheme.h"

#include <QString>

#include <array>
#include <cstddef>

namespace Zarta::IDE {

// One entry of a scheme, laid out as the editor component's format record.
using SchemeFormat = CodeEdit::QFormat;

// Nine formats, one per name of formatNames() in that order; only foreground and background
// colours are set, the rest keeps the record's defaults.
struct ColorScheme
{
    static constexpr std::size_t NUMBER_OF_FORMATS = 9;
    // The name stored in the settings: "Lumo" or "Vask".
    QString name;
    std::array<SchemeFormat, NUMBER_OF_FORMATS> formats;

    // The entry stored under formatName; a default entry for an unknown name.
    SchemeFormat format(const QString& formatName) const;
};

// "stringLiteral", "constant", "comment", "keyword", "type", "numericLiteral", "unknownChar",
// "braceMatch", "braceMismatch".
const std::array<QString, ColorScheme::NUMBER_OF_FORMATS>& formatNames();

// The two schemes, filled on first use and never changed afterwards.
const ColorScheme& lumoScheme();
const ColorScheme& vaskScheme();
// vaskScheme() for the name "Vask", lumoScheme() for any other name (an empty one too).
const ColorScheme& schemeNamed(const QString& name);

// Stores entry i of scheme under format name i in target, for all nine entries.
void fillFormatScheme(const ColorScheme& scheme, CodeEdit::QFormatScheme& target);

} // namespace Zarta::IDE

#endif
