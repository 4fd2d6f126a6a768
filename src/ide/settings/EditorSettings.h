// The IDE's user choices in the toolkit's per-user settings store: colour scheme, editor font
// and the emacs-like key bindings. Each choice is written at once, never at exit.
#ifndef ZARTA_IDE_SETTINGS_EDITORSETTINGS_H
#define ZARTA_IDE_SETTINGS_EDITORSETTINGS_H

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

class QSettings;

namespace Zarta::IDE {

// The keys of the store.
namespace SettingsKeys {
inline const QString fontFamily = QStringLiteral("font/family");
inline const QString fontPointSize = QStringLiteral("font/pointSize");
inline const QString fontWeight = QStringLiteral("font/weight");
inline const QString fontItalic = QStringLiteral("font/italic");
inline const QString colorSchemeName = QStringLiteral("colorScheme/name");
inline const QString emacsKeyBindings = QStringLiteral("emacs/keyBindings");
} // namespace SettingsKeys

// The stored scheme name; "Lumo" when none is stored.
QString readColorSchemeName(const QSettings& settings);
void storeColorSchemeName(QSettings& settings, const QString& name);

// The stored choice of emacs-like key bindings; false when none is stored.
bool readEmacsKeyBindings(const QSettings& settings);
void storeEmacsKeyBindings(QSettings& settings, bool on);

// The four font keys. The weight is the toolkit's own (400 normal, 700 bold); a font whose
// style is anything but normal (oblique too) is stored as italic.
void storeFont(QSettings& settings, const QFont& font);
// The largest point size taken from the store.
inline constexpr int maxStoredPointSize = 96;

// The stored font, or nothing when no family is stored. A stored point size outside
// 1..maxStoredPointSize, a weight outside 1..1000, or an italic flag other than true or false,
// is ignored in favour of the default's.
std::optional<QFont> readFont(const QSettings& settings, const QFont& defaultFont);

// The rows and columns of text that the main window needs at least on a screen: with fewer,
// the menu bar drops its menus, the debugger reaches below the area and the dialogs outgrow
// the screen.
inline constexpr int screenRowsNeeded = 25;
inline constexpr int screenColumnsNeeded = 75;
// The largest point size, at most font's own, at which screenRowsNeeded lines of font fit the
// height of available and screenColumnsNeeded average characters its width; 1 when none does.
// A font sized in pixels is taken as it is.
int largestFittingPointSize(const QFont& font, const QSize& available);
// font, made as small as largestFittingPointSize asks.
QFont fittingFont(const QFont& font, const QSize& available);

} // namespace Zarta::IDE

#endif
