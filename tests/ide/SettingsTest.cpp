// Tests of the colour schemes, the stored editor choices and the emacs-like key bindings.
#include "ColorSchemeHighlighting.h"
#include "TestApplication.h"
#include "ZartaHighlighter.h"
#include "codeedit/QCodeEdit.h"
#include "codeedit/QEditor.h"
#include "settings/ColorSchemes.h"
#include "settings/EditorSettings.h"
#include "settings/EmacsBinding.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace Zarta::IDE {
namespace {

// Compares the scheme tables with fixed colours and follows them into the editor's format scheme
// and the console highlighter. Settings make a round trip through an INI file in a temporary
// directory, and font sizes are checked against real font metrics. The key tests send key events
// to an editor that holds an EmacsBinding, read its menu, or run a page command directly. Tests
// that create widgets or measure fonts get the application first, since Qt needs it for both.
TEST(ColorSchemes, HoldTheirColoursByFormatName)
{
    // The order counts: the lists are compared element by element, and the loop at the end uses
    // the same index for names and for the formats of the scheme.
    const std::vector<QString> names = {"stringLiteral", "constant",   "comment",
                                        "keyword",       "type",       "numericLiteral",
                                        "unknownChar",   "braceMatch", "braceMismatch"};
    EXPECT_EQ(std::vector<QString>(formatNames().begin(), formatNames().end()), names);
    // A default QColor is invalid and differs from black, so these cases check that the scheme
    // sets no background at all.
    const QColor none;
    // scheme, format, foreground, background
    const std::vector<std::tuple<const ColorScheme*, QString, QColor, QColor>> cases = {
        {&lumoScheme(), "stringLiteral", QColor(0, 139, 0), none},
        {&lumoScheme(), "keyword", QColor(54, 100, 139), none},
        {&lumoScheme(), "numericLiteral", QColor(0, 0, 0), none},
        {&lumoScheme(), "unknownChar", QColor(255, 255, 255), QColor(255, 0, 0)},
        {&lumoScheme(), "braceMatch", QColor(139, 0, 139), QColor(255, 255, 0)},
        {&vaskScheme(), "stringLiteral", QColor(255, 0, 144), none},
        {&vaskScheme(), "comment", QColor(0, 112, 0), none},
        {&vaskScheme(), "type", QColor(100, 149, 237), none},
        {&vaskScheme(), "braceMismatch", QColor(255, 255, 255), QColor(255, 0, 0)},
    };
    for (const auto& [scheme, name, foreground, background] : cases) {
        SCOPED_TRACE(scheme->name.toStdString() + " " + name.toStdString());
        EXPECT_EQ(scheme->format(name).foreground, foreground);
        EXPECT_EQ(scheme->format(name).background, background);
        EXPECT_EQ(scheme->format(name).weight, 50);
        EXPECT_FALSE(scheme->format(name).italic);
    }
    // Addresses are compared, so schemeNamed has to return the shared scheme object and not an
    // equal copy.
    EXPECT_EQ(&schemeNamed("Vask"), &vaskScheme());
    // The match is case-sensitive: "vask" falls back to Lumo just as an empty or unknown name
    // does, so a bad stored name still gives a usable scheme.
    for (const char* other : {"Lumo", "", "vask", "Unknown"})
        EXPECT_EQ(&schemeNamed(other), &lumoScheme()) << other;

    CodeEdit::QFormatScheme target;
    fillFormatScheme(vaskScheme(), target);
    EXPECT_EQ(target.formatNames().size(), 9);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(target.format(names[i]).foreground, vaskScheme().formats[i].foreground);
}

TEST(ColorSchemes, ColourTheHighlighterWithUnknownCharactersReversed)
{
    testApplication();
    QTextDocument document;
    ZartaHighlighter highlighter(&document, true, true);
    // One highlighter takes both schemes in turn, so the second must replace what the first has
    // set.
    for (const ColorScheme* scheme : {&lumoScheme(), &vaskScheme()}) {
        SCOPED_TRACE(scheme->name.toStdString());
        applyColorScheme(highlighter, *scheme);
        EXPECT_EQ(highlighter.keywordFormat.foreground().color(),
                  scheme->format("keyword").foreground);
        EXPECT_EQ(highlighter.commentFormat.foreground().color(),
                  scheme->format("comment").foreground);
        // A format without a background must leave the brush unset; a solid brush would paint over
        // whatever lies behind the text.
        EXPECT_EQ(highlighter.keywordFormat.background().style(), Qt::NoBrush);
        // Red on white in the console, where editors show white on red.
        EXPECT_EQ(highlighter.unknownCharFormat.foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(highlighter.unknownCharFormat.background().color(), QColor(255, 255, 255));
        // The scheme has no entry for identifiers, so their format must stay the default one.
        EXPECT_EQ(highlighter.identifierFormat, QTextCharFormat());
    }
}

TEST(EditorSettings, StoresAndRestoresTheChoices)
{
    const QTemporaryDir directory;
    // A file in a temporary directory keeps the test away from the user's own settings and starts
    // with nothing stored.
    QSettings settings(directory.path() + "/z5.ini", QSettings::IniFormat);
    EXPECT_EQ(readColorSchemeName(settings), "Lumo");
    EXPECT_FALSE(readEmacsKeyBindings(settings));
    // The empty optional lets a caller tell that no font was ever stored, rather than getting the
    // default font as if it had been chosen.
    EXPECT_FALSE(readFont(settings, QFont()).has_value());
    storeColorSchemeName(settings, "Vask");
    storeEmacsKeyBindings(settings, true);
    QFont font(QStringLiteral("DejaVu Sans Mono"), 13, QFont::Bold);
    font.setStyle(QFont::StyleOblique);
    storeFont(settings, font);

    // QSettings objects of one process that open the same file see each other's changes at once,
    // so no sync is needed before this one reads.
    const QSettings reread(directory.path() + "/z5.ini", QSettings::IniFormat);
    // The raw keys are checked besides the read functions: renaming a key in both store and read
    // would still pass the round trip, but would lose the choices already stored.
    EXPECT_EQ(reread.value("colorScheme/name").toString(), "Vask");
    EXPECT_EQ(readColorSchemeName(reread), "Vask");
    EXPECT_TRUE(readEmacsKeyBindings(reread));
    EXPECT_EQ(reread.value("font/family").toString(), "DejaVu Sans Mono");
    EXPECT_EQ(reread.value("font/pointSize").toInt(), 13);
    EXPECT_EQ(reread.value("font/weight").toInt(), static_cast<int>(QFont::Bold));
    // Oblique counts as italic.
    EXPECT_TRUE(reread.value("font/italic").toBool());
    const std::optional<QFont> restored = readFont(reread, QFont());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->family(), "DejaVu Sans Mono");
    EXPECT_EQ(restored->pointSize(), 13);
    EXPECT_EQ(restored->weight(), QFont::Bold);
    EXPECT_TRUE(restored->italic());
}

TEST(EditorSettings, IgnoresStoredFontValuesOutOfRange)
{
    const QTemporaryDir directory;
    QSettings settings(directory.path() + "/z5.ini", QSettings::IniFormat);
    settings.setValue("font/family", "Serif");
    // Size and weight are judged one by one: -4 and 5000 each give way to the value of the default
    // font, 11 points for the size, and the font as a whole is still returned.
    settings.setValue("font/pointSize", -4);
    settings.setValue("font/weight", 5000);
    QFont defaults;
    defaults.setPointSize(11);
    const std::optional<QFont> font = readFont(settings, defaults);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->pointSize(), 11);
    EXPECT_EQ(font->weight(), defaults.weight());
}

// The largest size at which the rows and columns the window needs fit the screen: the size
// itself fits and one point more does not.
TEST(EditorSettings, TakesOnlyFontSizesThatFitTheScreen)
{
    testApplication();
    // Works out the fit from the metrics on its own, to have something to hold the tested function
    // against. Both limits are inclusive: text exactly as high or as wide as the screen still
    // fits.
    const auto fits = [](const QFont& font, int points, const QSize& screen) {
        QFont sized(font);
        sized.setPointSize(points);
        const QFontMetrics metrics(sized);
        return metrics.lineSpacing() * screenRowsNeeded <= screen.height() &&
               metrics.averageCharWidth() * screenColumnsNeeded <= screen.width();
    };
    QFont font = QApplication::font();
    // The narrow, tall screen gives the width a chance to be the limit, not just the height.
    for (const QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(600, 1600)}) {
        SCOPED_TRACE(screen.width());
        // Set anew on each pass, because the end of the loop lowers it. Starting from a small size
        // that fits, the function would return that size, and one point more could fit as well.
        font.setPointSize(96);
        const int largest = largestFittingPointSize(font, screen);
        EXPECT_TRUE(fits(font, largest, screen));
        EXPECT_FALSE(fits(font, largest + 1, screen));
        EXPECT_EQ(fittingFont(font, screen).pointSize(), largest);
        EXPECT_EQ(fittingFont(font, screen).family(), font.family());
        // A size that fits is kept.
        font.setPointSize(std::min(largest, 9));
        // With a largest size of 20 the font asks for 9 points, with 6 it asks for 6. Either way
        // the size fits and must come back unchanged instead of growing to the largest.
        EXPECT_EQ(largestFittingPointSize(font, screen), font.pointSize());
    }
    font.setPointSize(96);
    EXPECT_GT(largestFittingPointSize(font, QSize(1920, 1080)),
              largestFittingPointSize(font, QSize(800, 600)));
    // Nothing fits a tiny screen: 1 point is the least.
    EXPECT_EQ(largestFittingPointSize(font, QSize(10, 10)), 1);
    // A font sized in pixels is left as it is.
    QFont pixels = font;
    // Setting a pixel size makes pointSize() return -1, so there is no point size to reduce.
    pixels.setPixelSize(200);
    EXPECT_EQ(fittingFont(pixels, QSize(800, 600)).pixelSize(), 200);
}

// Gives each test an editor with 200 short numbered lines and an EmacsBinding. The application is
// declared before codeEdit because members are built in that order and a widget cannot exist
// without it.
class EmacsKeys : public ::testing::Test
{
protected:
    EmacsKeys()
    {
        codeEdit.editor()->addInputBinding(new EmacsBinding());
        // The small view keeps a page far shorter than the 200 lines, so that page moves are not
        // cut short at the end of the text.
        codeEdit.editor()->resize(300, 120);
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        codeEdit.editor()->setText(text);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The event goes straight to the editor and is handled before sendEvent returns, so no
        // window has to be shown or focused and the cursor can be checked at once.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(codeEdit.editor(), &event);
    }
    CodeEdit::QDocumentCursor cursor() const { return codeEdit.editor()->documentCursor(); }

    QApplication& application = testApplication();
    CodeEdit::QCodeEdit codeEdit{false, nullptr};
};

TEST_F(EmacsKeys, MoveByLineEndsAndPages)
{
    const auto* binding = codeEdit.editor()->inputBindings().front();
    EXPECT_EQ(binding->id(), "emacs binding");
    EXPECT_EQ(binding->name(), "emacs binding");
    codeEdit.editor()->setCursor(CodeEdit::QDocumentCursor(codeEdit.editor()->document(), 3, 2));
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(cursor().columnNumber(), 6);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cursor().columnNumber(), 0);
    EXPECT_EQ(cursor().lineNumber(), 3);
    // Ctrl+V pages down instead of pasting; the text stays as it was.
    const QString before = codeEdit.editor()->text();
    press(Qt::Key_V, Qt::ControlModifier);
    // The length of a page depends on the font, so the line reached is kept and compared with,
    // instead of a fixed number.
    const int paged = cursor().lineNumber();
    EXPECT_GT(paged, 3);
    EXPECT_FALSE(cursor().hasSelection());
    EXPECT_EQ(codeEdit.editor()->text(), before);
    // With Shift, a page down is selected; Meta+V goes back up.
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_GT(cursor().lineNumber(), paged);
    EXPECT_TRUE(cursor().hasSelection());
    press(Qt::Key_V, Qt::MetaModifier);
    EXPECT_FALSE(cursor().hasSelection());
    EXPECT_LT(cursor().lineNumber(), paged + (paged - 3));
}

// The editor's menu names the keys in force: not Ctrl+V for Paste nor Ctrl+A for Select All,
// which page down and go to the line start, with or without actions of the editor's own.
TEST(EmacsBinding, TheEditorsMenuNamesTheKeysInForce)
{
    testApplication();
    for (const bool actions : {false, true}) {
        SCOPED_TRACE(actions ? "with actions" : "without actions");
        CodeEdit::QEditor editor(nullptr, actions);
        editor.addInputBinding(new EmacsBinding());
        // Declared after the editor, so the menu is deleted first; that order also avoids a second
        // delete should the menu be a child of the editor.
        const std::unique_ptr<QMenu> menu(editor.createContextMenu());
        // Finds an entry by the start of its text, without the mnemonic mark, so "&Paste" followed
        // by a tab and a key still counts as "Paste". A missing entry fails the test and gives
        // null, which keysOf turns into an empty string, so the later checks still run.
        const auto entry = [&](const QString& text) {
            for (const QAction* action : menu->actions())
                if (action->text().remove(QLatin1Char('&')).startsWith(text))
                    return action;
            ADD_FAILURE() << text.toStdString();
            // The cast gives both returns the type const QAction*, which a lambda without a
            // declared return type needs.
            return static_cast<const QAction*>(nullptr);
        };
        // The key a menu entry names: after a tab in its text, or its shortcut.
        const auto keysOf = [](const QAction* action) {
            if (action == nullptr)
                return QString();
            const QString text = action->text();
            // From "Copy", a tab and "Ctrl+C", section 1 is "Ctrl+C".
            return text.contains(QLatin1Char('\t'))
                       ? text.section(QLatin1Char('\t'), 1)
                       : action->shortcut().toString(QKeySequence::NativeText);
        };
        // Menus name keys as the platform writes them. Against the portable spelling, the checks
        // for inequality could pass merely because the same key is written differently.
        const QString ctrlV = QKeySequence("Ctrl+V").toString(QKeySequence::NativeText);
        const QString ctrlA = QKeySequence("Ctrl+A").toString(QKeySequence::NativeText);
        EXPECT_NE(keysOf(entry("Paste")), ctrlV);
        // NB: the toolkit's own menu may name no keys at all, as some platforms have it.
        const QString pasteKeys = keysOf(entry("Paste"));
        EXPECT_TRUE(pasteKeys.isEmpty() ||
                    pasteKeys ==
                        editor.keyInForce(QKeySequence::Paste).toString(QKeySequence::NativeText))
            << pasteKeys.toStdString();
        EXPECT_NE(keysOf(entry("Select All")), ctrlA);
        const QString copyKeys = keysOf(entry("Copy"));
        EXPECT_TRUE(copyKeys.isEmpty() ||
                    copyKeys == QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText))
            << copyKeys.toStdString();
        // With its own actions the editor must name a key for Copy. This keeps the checks above
        // from passing just because no key is named anywhere.
        if (actions) {
            EXPECT_FALSE(copyKeys.isEmpty());
        }
        // Ctrl+A now goes to the line start and leaves Select All without a key, which keyInForce
        // reports as an empty sequence.
        EXPECT_TRUE(editor.keyInForce(QKeySequence::SelectAll).isEmpty());
        // Actions react to their shortcuts and do not just display them, so a Ctrl+V left here
        // could take the key before the binding sees it.
        for (const QAction* action : editor.actions())
            for (const QKeySequence& keys : action->shortcuts())
                EXPECT_TRUE(keys != QKeySequence("Ctrl+V") && keys != QKeySequence("Ctrl+A"))
                    << action->text().toStdString();
    }
    // Without a binding the usual keys stay.
    CodeEdit::QEditor plain(nullptr, false);
    EXPECT_EQ(plain.keyInForce(QKeySequence::Paste), QKeySequence(QKeySequence::Paste));
}

TEST(EmacsBinding, PagesByTextLinesWhenWrappingAndJumpingPastWraps)
{
    testApplication();
    CodeEdit::QEditor editor(nullptr, false);
    editor.setFlag(CodeEdit::QEditor::LineWrap | CodeEdit::QEditor::CursorJumpPastWrap, true);
    editor.resize(120, 120);
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("a long line that wraps at this width %1\n").arg(i);
    editor.setText(text);
    editor.show();
    // Showing the editor and handling the pending events lets the layout settle, as the wraps and
    // the page length depend on the actual size.
    QCoreApplication::processEvents();
    // The first argument chooses up, the second holds the move flags, here none.
    PageUpDownCommand down(false, 0);
    EXPECT_FALSE(down.isUp());
    EXPECT_EQ(down.moveFlags(), 0);
    down.exec(&editor);
    const int byTextLines = editor.documentCursor().lineNumber();
    // Without the jump flag the page counts visual lines, so it covers fewer text lines.
    CodeEdit::QEditor visual(nullptr, false);
    visual.setFlag(CodeEdit::QEditor::LineWrap, true);
    visual.resize(120, 120);
    visual.setText(text);
    visual.show();
    QCoreApplication::processEvents();
    // The same command runs on both editors, so it must measure the page on the editor passed to
    // exec and keep nothing from the first run.
    down.exec(&visual);
    // If a page holds 6 rows and each text line wraps into 3, counting text lines moves the cursor
    // by 6 lines and counting visual rows by only 2.
    EXPECT_GT(byTextLines, visual.documentCursor().lineNumber());
}

} // namespace
} // namespace Zarta::IDE
