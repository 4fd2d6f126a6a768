// The IDE's user choices in the toolkit's per-user settings store.
#include "EditorSettings.h"

#include <QFontMetrics>
#include <QSettings>

namespace Zarta::IDE {
namespace {

// A flag as the store holds what it wrote ("true" or "false"); otherwise the default. NB: the
// store's own conversion would take any text but "false" and "0" for true.
bool readFlag(const QSettings& settings, const QString& key, bool defaultValue)
{
    // A value set earlier in this process may still be a Bool, while one read back from a text
    // store comes as a string, so both forms are accepted. A missing key gives an invalid variant,
    // whose empty text ends at the default.
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return defaultValue;
}

} // namespace

QString readColorSchemeName(const QSettings& settings)
{
    // Returned as stored, without a check: schemeNamed turns an unknown name into Lumo.
    return settings.value(SettingsKeys::colorSchemeName, QStringLiteral("Lumo")).toString();
}

void storeColorSchemeName(QSettings& settings, const QString& name)
{
    settings.setValue(SettingsKeys::colorSchemeName, name);
    // Writes the change out now instead of leaving it to a later pass of the event loop.
    settings.sync();
}

bool readEmacsKeyBindings(const QSettings& settings)
{
    return readFlag(settings, SettingsKeys::emacsKeyBindings, false);
}

void storeEmacsKeyBindings(QSettings& settings, bool on)
{
    settings.setValue(SettingsKeys::emacsKeyBindings, on);
    settings.sync();
}

void storeFont(QSettings& settings, const QFont& font)
{
    // A font sized in pixels has point size -1; that is stored too, and readFont then keeps the
    // default's size.
    settings.setValue(SettingsKeys::fontFamily, font.family());
    settings.setValue(SettingsKeys::fontPointSize, font.pointSize());
    settings.setValue(SettingsKeys::fontWeight, static_cast<int>(font.weight()));
    settings.setValue(SettingsKeys::fontItalic, font.style() != QFont::StyleNormal);
    settings.sync();
}

std::optional<QFont> readFont(const QSettings& settings, const QFont& defaultFont)
{
    // The family decides whether a font is stored at all: without it the other three keys are
    // ignored.
    const QString family = settings.value(SettingsKeys::fontFamily).toString();
    if (family.isEmpty())
        return std::nullopt;
    QFont font(defaultFont);
    font.setFamily(family);
    bool ok = false;
    // A missing or non-numeric value clears ok. 96 is accepted, 0 and 97 are not.
    const int pointSize = settings.value(SettingsKeys::fontPointSize).toInt(&ok);
    if (ok && pointSize >= 1 && pointSize <= maxStoredPointSize)
        font.setPointSize(pointSize);
    const int weight = settings.value(SettingsKeys::fontWeight).toInt(&ok);
    if (ok && weight >= 1 && weight <= 1000)
        font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(readFlag(settings, SettingsKeys::fontItalic, defaultFont.italic()));
    return font;
}

int largestFittingPointSize(const QFont& font, const QSize& available)
{
    int points = font.pointSize();
    if (points <= 0)
        return points;
    // Each size is measured afresh. A line spacing of 20 needs a height of 500 (25 rows), an
    // average width of 8 needs 600 (75 columns). Size 1 is returned unmeasured.
    for (; points > 1; --points) {
        QFont sized(font);
        sized.setPointSize(points);
        const QFontMetrics metrics(sized);
        if (metrics.lineSpacing() * screenRowsNeeded <= available.height() &&
            metrics.averageCharWidth() * screenColumnsNeeded <= available.width())
            break;
    }
    return points;
}

QFont fittingFont(const QFont& font, const QSize& available)
{
    // A pixel-sized font gives -1 here and is returned unchanged.
    QFont result(font);
    const int points = largestFittingPointSize(font, available);
    if (points > 0 && points != font.pointSize())
        result.setPointSize(points);
    return result;
}

} // namespace Zarta::IDE
