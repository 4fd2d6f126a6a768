// Gives the console's and the debugger's highlighters the colours of a scheme.
#ifndef ZARTA_IDE_COLORSCHEMEHIGHLIGHTING_H
#define ZARTA_IDE_COLORSCHEMEHIGHLIGHTING_H

#include "settings/ColorSchemes.h"

namespace Zarta::IDE {

class ZartaHighlighter;

// Sets the highlighter's string, constant, comment, keyword, type and number formats to the
// scheme's foreground (and background, when valid), and its unknown-character format the other
// way round: text in the scheme's background, on its foreground. Does not re-highlight.
void applyColorScheme(ZartaHighlighter& highlighter, const ColorScheme& scheme);

} // namespace Zarta::IDE

#endif
