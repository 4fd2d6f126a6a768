// Offscreen tests of the code-editor widgets of the source editors.
#include "TestApplication.h"
#include "codeedit/Panels.h"
#include "codeedit/QCodeEdit.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "codeedit/QEditorInputBinding.h"
#include "codeedit/QFormatScheme.h"
#include "codeedit/QLanguageFactory.h"
#include "codeedit/QPanel.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta::CodeEdit {
namespace {

using Zarta::IDE::testApplication;

// Drives the editor widgets from the outside, by cursor moves, sent key and mouse events, panel
// calls and save, undo and redo, and compares what the editor then reports or paints with expected
// values. Each test begins with testApplication(), as Qt needs an application object before a
// widget is made, and registerPanels() comes before a panel is added by name. Colours are checked
// through a code: fillScheme hides a letter in the red component of a format and tagsOf reads it
// back from the text layout, so that expected highlighting can be written as a string. Default
// flags and the document font are static settings shared by the editors, so the tests that change
// them put the old values back.
const QStringList panelNames = {
    "Goto Line Panel",      "Fold Panel",        "Status Panel",      "Line Mark Panel",
    "Search Replace Panel", "Line Number Panel", "Line Change Panel",
};

// Registers the seven panels once, as the IDE's start-up does.
void registerPanels()
{
    // The creators are function-local statics because registerCreator is handed plain pointers to
    // them. Several tests call this function, and a repeated call passes the same addresses again,
    // never those of objects that died with an earlier call.
    static QGotoLinePanel::Creator gotoLine;
    static QFoldPanel::Creator fold;
    static QStatusPanel::Creator status;
    static QLineMarkPanel::Creator lineMark;
    static QSearchReplacePanel::Creator searchReplace;
    static QLineNumberPanel::Creator lineNumber;
    static QLineChangePanel::Creator lineChange;
    for (QPanel::Creator* creator : std::vector<QPanel::Creator*>{
             &gotoLine, &fold, &status, &lineMark, &searchReplace, &lineNumber, &lineChange})
        QPanel::registerCreator(creator);
}

// The scheme's format names, each with a foreground whose red component is the letter that
// tagsOf shows for it.
const std::vector<std::pair<QString, char>> schemeTags = {
    {"stringLiteral", 's'}, {"constant", 'c'},   {"comment", 'm'},
    {"keyword", 'k'},       {"type", 't'},       {"numericLiteral", 'n'},
    {"unknownChar", 'u'},   {"braceMatch", 'B'}, {"braceMismatch", 'X'},
};

// The letter's character code becomes the red component, so "keyword" gets red 107 for 'k' and
// tagsOf turns 107 back into 'k'. The codes must differ between the names and fit in 0 to 255, or
// two formats could not be told apart in an expected string. The background carries the code in
// green, so a mix-up of the two brushes would show as well.
void fillScheme(QFormatScheme& scheme)
{
    for (const auto& [name, letter] : schemeTags) {
        QFormat format;
        format.foreground = QColor(letter, 0, 0);
        format.background = QColor(0, letter, 0);
        scheme.setFormat(name, format);
    }
}

// The letters of the formats of every character, lines separated by "\n"; "." is plain.
std::string tagsOf(const QTextDocument& document)
{
    // Reads the formats from the block layouts, where a syntax highlighter puts them, and not from
    // the characters' own formats. The separator is added before each block but the first, so
    // "a\nb" gives "..." with the middle character replaced by a line break and no trailing one,
    // and an empty line adds no letter.
    std::string result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result += '\n';
        const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (int i = 0; i < block.text().length(); ++i) {
            char letter = '.';
            // A range covers start up to but not including start + length: one with start 0 and
            // length 2 colours characters 0 and 1. The loop does not stop at a hit, so where
            // ranges overlap the last one with a foreground wins, and a range without a foreground
            // leaves the letter as it was.
            for (const QTextLayout::FormatRange& range : ranges)
                if (range.start <= i && i < range.start + range.length &&
                    range.format.hasProperty(QTextFormat::ForegroundBrush))
                    letter = static_cast<char>(range.format.foreground().color().red());
            result += letter;
        }
    }
    return result;
}

// An editor in a window, coloured by the compiled-in language of "a.zarta5".
struct LanguageEditor
{
    // The checks are EXPECT and not ASSERT because a fatal assertion returns from the function,
    // which a constructor does not allow. A failure here therefore does not stop the test that
    // uses the fixture.
    LanguageEditor()
    {
        initResources();
        fillScheme(scheme);
        EXPECT_TRUE(factory.addDefinitionPath(":/qxs"));
        EXPECT_TRUE(factory.setLanguage(editor(), "a.zarta5"));
    }
    QEditor* editor() const { return edit.editor(); }

    // The order of the members matters. The factory is given the address of scheme and the edit
    // the address of window, so both come first. Destruction runs backwards: edit goes before
    // window and takes itself out of its parent's children, whereas a window destroyed first would
    // delete a child that is a member and not on the heap.
    QWidget window;
    QFormatScheme scheme;
    QLanguageFactory factory{&scheme};
    QCodeEdit edit{true, &window};
};

TEST(CodeEdit, PanelsAreAddedByTheirRegisteredNames)
{
    testApplication();
    registerPanels();
    for (const QString& name : panelNames)
        EXPECT_TRUE(QPanel::registeredIds().contains(name)) << name.toStdString();
    QWidget window;
    QCodeEdit edit(true, &window);
    // An unknown name gives null and must add nothing: the count of panels checked further down
    // equals the number of cases, with no room for a panel from this call.
    EXPECT_EQ(edit.addPanel("No Such Panel", QCodeEdit::West, true), nullptr);
    struct Case
    {
        QString name;
        QCodeEdit::Position position;
        bool show;
    };
    const std::vector<Case> cases = {
        {"Line Number Panel", QCodeEdit::West, true},
        {"Line Mark Panel", QCodeEdit::West, true},
        {"Line Change Panel", QCodeEdit::West, true},
        {"Fold Panel", QCodeEdit::West, true},
        {"Status Panel", QCodeEdit::South, true},
        {"Goto Line Panel", QCodeEdit::South, false},
        {"Search Replace Panel", QCodeEdit::South, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QPanel* panel = edit.addPanel(c.name, c.position, c.show);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->type(), c.name);
        EXPECT_EQ(panel->editor(), edit.editor());
        EXPECT_EQ(panel->parentWidget(), edit.editor());
        // The window is not shown yet, so isVisible() would be false for all the panels.
        // isVisibleTo() asks whether the panel would be seen if the editor were, which is what the
        // show argument decides.
        EXPECT_EQ(panel->isVisibleTo(edit.editor()), c.show);
    }
    EXPECT_EQ(edit.panels().size(), static_cast<int>(cases.size()));
    window.resize(500, 400);
    edit.editor()->resize(500, 400);
    window.show();
    // Left panels lie beside the text, bottom panels below it, none over it.
    const QRect text = edit.editor()->viewport()->geometry();
    for (QPanel* panel : edit.panels()) {
        // The two panels added with show false are skipped, as a hidden panel need not have been
        // given a place. For the others the comparison is valid because panel and viewport are
        // both children of the editor, so their geometries use the same coordinates.
        SCOPED_TRACE(panel->type().toStdString());
        if (!panel->isVisible())
            continue;
        EXPECT_FALSE(panel->geometry().intersects(text));
        EXPECT_GT(panel->width(), 0);
        EXPECT_GT(panel->height(), 0);
    }
}

TEST(CodeEdit, LoadAndSaveRoundTripWithModifiedSignals)
{
    testApplication();
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath("a.zarta5");
    // The two escaped bytes are one non-ASCII letter in UTF-8. Reading the file back as UTF-8 and
    // comparing it with this text shows that saving and loading keep the encoding.
    const QString text = QString::fromUtf8("Define f(X)\n  Return X; -- \xc3\xa9\nEndDefine\n");
    QCodeEdit edit(true, nullptr);
    QEditor* editor = edit.editor();
    std::vector<bool> signalled;
    QObject::connect(editor, &QEditor::contentModified,
                     [&signalled](bool modified) { signalled.push_back(modified); });
    // The signal is already connected here, but setting the text of an unmodified document adds
    // nothing to signalled. The cursor stays at the start of the text, which is why the letters
    // typed next end up in front of it.
    editor->setText(text);
    EXPECT_FALSE(editor->isContentModified());
    EXPECT_FALSE(editor->save()) << "an unnamed document has no file to save to";
    editor->textCursor().insertText("x");
    editor->textCursor().insertText("y");
    EXPECT_TRUE(editor->isContentModified());
    // The directory "missing" does not exist, so the save fails. A failed save must leave the
    // document modified, or the user could close it and lose the text.
    EXPECT_FALSE(editor->save(directory.filePath("missing/a.zarta5")));
    EXPECT_TRUE(editor->isContentModified());
    ASSERT_TRUE(editor->save(path));
    EXPECT_FALSE(editor->isContentModified());
    EXPECT_EQ(editor->fileName(), path);
    // The signal marks a change of state and not each edit: two insertions give one true, the
    // failed save gives nothing, and the successful save gives one false.
    EXPECT_EQ(signalled, (std::vector<bool>{true, false}));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "xy" + text);
    file.close();

    // The cursor stands after "xy", so the text now starts with "xyz". The save without an
    // argument goes to the file named by the earlier successful save, and the second editor reads
    // the result from there.
    editor->textCursor().insertText("z");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(signalled, (std::vector<bool>{true, false, true, false}));

    QCodeEdit other(true, nullptr);
    // A failed load must not leave the name of the file behind, since a later save without an
    // argument would then write to it.
    EXPECT_FALSE(other.editor()->load(directory.filePath("none.zarta5")));
    EXPECT_TRUE(other.editor()->fileName().isEmpty());
    ASSERT_TRUE(other.editor()->load(path));
    EXPECT_EQ(other.editor()->text(), "xyz" + text);
    EXPECT_EQ(other.editor()->fileName(), path);
    EXPECT_FALSE(other.editor()->isContentModified());
    other.editor()->setFileName(QString());
    EXPECT_TRUE(other.editor()->fileName().isEmpty());

    // Replacing the text of a modified document signals only that it is unmodified now.
    editor->textCursor().insertText("w");
    editor->setText("new");
    EXPECT_FALSE(editor->isContentModified());
    EXPECT_EQ(signalled, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(CodeEdit, TitleChangesAreSignalled)
{
    testApplication();
    QCodeEdit edit(false, nullptr);
    std::vector<QString> titles;
    QObject::connect(edit.editor(), &QEditor::titleChanged,
                     [&titles](const QString& title) { titles.push_back(title); });
    edit.editor()->setTitle("unnamed [*]");
    edit.editor()->setTitle("unnamed [*]");
    edit.editor()->setTitle("/tmp/a.zarta5 [*]");
    // Three calls give two signals, because setting the title it already has is not a change.
    EXPECT_EQ(titles, (std::vector<QString>{"unnamed [*]", "/tmp/a.zarta5 [*]"}));
    EXPECT_EQ(edit.editor()->title(), "/tmp/a.zarta5 [*]");
}

TEST(CodeEdit, SetCursorMovesToALineAndColumn)
{
    testApplication();
    QCodeEdit edit(true, nullptr);
    QEditor* editor = edit.editor();
    editor->setText("first\nsecond line\nthird");
    struct Case
    {
        int line, column, expectedLine, expectedColumn;
    };
    const std::vector<Case> cases = {
        {1, 3, 1, 3}, {2, 0, 2, 0}, {0, 5, 0, 5}, {0, 99, 0, 5}, {9, 2, 2, 2}, {-1, -4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ", " << c.column);
        editor->setCursor(QDocumentCursor(editor->document(), c.line, c.column));
        EXPECT_EQ(editor->documentCursor().lineNumber(), c.expectedLine);
        EXPECT_EQ(editor->documentCursor().columnNumber(), c.expectedColumn);
        EXPECT_EQ(editor->textCursor().blockNumber(), c.expectedLine);
        EXPECT_EQ(editor->textCursor().positionInBlock(), c.expectedColumn);
    }
}

// Counts the executions and destructions of commands.
struct CountingCommand : QEditorInputBinding::Command
{
    // The counters are references to variables of the test, which must outlive the command: the
    // destructor still writes to one of them while the editor is being destroyed.
    explicit CountingCommand(int& executed, int& destroyed)
        : myExecuted(executed), myDestroyed(destroyed)
    {}
    ~CountingCommand() override { ++myDestroyed; }
    void exec(QEditor*) override { ++myExecuted; }
    int& myExecuted;
    int& myDestroyed;
};

class TestBinding : public QEditorInputBinding
{
public:
    QString id() const override { return "test binding"; }
    QString name() const override { return id(); }
};

// Delivers the key straight to the widget and returns after it was handled, so the widget needs no
// focus and the caller can check the effect at once. The text is what a plain key inserts; the
// callers leave it empty for shortcuts and arrow keys.
void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(CodeEdit, InputBindingRunsTheCommandMappedToAKey)
{
    testApplication();
    int executed = 0;
    // Both counters are declared outside the inner block so that they can be read after the editor
    // has gone and freed its commands.
    int destroyed = 0;
    {
        QCodeEdit edit(false, nullptr);
        QEditor* editor = edit.editor();
        // Made with false, the editor has no actions of its own; with true, as in the next test,
        // it has them with their shortcuts.
        EXPECT_TRUE(editor->actions().isEmpty());
        editor->setText("hello world\nsecond");
        auto* binding = new TestBinding;
        binding->setMapping(QKeySequence("Ctrl+E"), new QEditorInputBinding::MotionCommand(
                                                        QDocumentCursor::EndOfLine, 0, 1));
        binding->setMapping(QKeySequence("Ctrl+A"), new QEditorInputBinding::MotionCommand(
                                                        QDocumentCursor::StartOfLine, 0, 1));
        // The same key is mapped twice on purpose. The second mapping frees the first command at
        // once, so destroyed is 1 here, and it becomes 2 only when the editor goes at the end of
        // the block.
        binding->setMapping(QKeySequence("Ctrl+V"), new CountingCommand(executed, destroyed));
        binding->setMapping(QKeySequence("Ctrl+V"), new CountingCommand(executed, destroyed));
        EXPECT_EQ(destroyed, 1) << "a replaced mapping frees its command";
        // From here the editor owns the binding, and through it the mapped commands, so the test
        // must not delete either.
        editor->addInputBinding(binding);
        ASSERT_EQ(editor->inputBindings().size(), 1);

        press(*editor, Qt::Key_E, Qt::ControlModifier);
        // "hello world" has 11 characters, so the end of the first line is column 11. The next key
        // goes back to column 0, which is why the "x" typed later lands in front of "hello".
        EXPECT_EQ(editor->documentCursor().columnNumber(), 11);
        press(*editor, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(editor->documentCursor().columnNumber(), 0);
        press(*editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(executed, 1);
        EXPECT_EQ(editor->text(), "hello world\nsecond") << "the mapped key does not paste";
        press(*editor, Qt::Key_X, Qt::NoModifier, "x");
        EXPECT_EQ(editor->text(), "xhello world\nsecond") << "other keys keep their meaning";
    }
    EXPECT_EQ(destroyed, 2) << "the editor frees its binding with its commands";
}

TEST(CodeEdit, EditorActionsCarryTheUsualKeysAndOpenPanels)
{
    testApplication();
    registerPanels();
    QCodeEdit edit(true, nullptr);
    QEditor* editor = edit.editor();
    QPanel* gotoLine = edit.addPanel("Goto Line Panel", QCodeEdit::South, false);
    QPanel* search = edit.addPanel("Search Replace Panel", QCodeEdit::South, false);
    // Finds the first action with exactly this shortcut, or null. The two actions that are
    // triggered below are therefore checked with ASSERT first, as a failed EXPECT would go on to
    // call through a null pointer.
    const auto action = [editor](const QKeySequence& keys) -> QAction* {
        for (QAction* candidate : editor->actions())
            if (candidate->shortcut() == keys)
                return candidate;
        return nullptr;
    };
    EXPECT_NE(action(QKeySequence::Paste), nullptr);
    EXPECT_NE(action(QKeySequence::Undo), nullptr);
    ASSERT_NE(action(QKeySequence("Ctrl+G")), nullptr);
    ASSERT_NE(action(QKeySequence("Ctrl+F")), nullptr);
    action(QKeySequence("Ctrl+G"))->trigger();
    EXPECT_TRUE(gotoLine->isVisibleTo(editor));
    EXPECT_FALSE(search->isVisibleTo(editor));
    action(QKeySequence("Ctrl+F"))->trigger();
    EXPECT_TRUE(search->isVisibleTo(editor));
}

TEST(CodeEdit, PageMovesGoOnePageOfLines)
{
    testApplication();
    QWidget window;
    QCodeEdit edit(false, &window);
    QEditor* editor = edit.editor();
    // The fixed size keeps the number of lines on a page the same through the test, so that page,
    // measured once, can be compared with later moves.
    editor->setFixedSize(400, 200);
    window.show();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    editor->setText(lines.join('\n'));

    editor->pageDown(0);
    const int page = editor->documentCursor().lineNumber();
    EXPECT_GT(page, 1);
    EXPECT_LT(page, 50);
    EXPECT_FALSE(editor->documentCursor().hasSelection());
    editor->pageDown(QDocumentCursor::KeepAnchor);
    EXPECT_EQ(editor->documentCursor().lineNumber(), 2 * page);
    EXPECT_TRUE(editor->documentCursor().hasSelection());
    editor->pageUp(0);
    EXPECT_EQ(editor->documentCursor().lineNumber(), page);
    EXPECT_FALSE(editor->documentCursor().hasSelection());
    editor->pageUp(0);
    editor->pageUp(0);
    EXPECT_EQ(editor->documentCursor().lineNumber(), 0);

    // Wrapped lines: a page of visual lines spans fewer text lines than ThroughWrap moves.
    editor->setFlag(QEditor::LineWrap, true);
    EXPECT_TRUE(editor->flag(QEditor::LineWrap));
    QStringList longLines;
    // Each line has 40 + 1 + 60 + 1 + 60 = 162 characters, too wide for an editor of 400 pixels,
    // and the spaces give places to wrap at.
    for (int i = 0; i < 100; ++i)
        longLines.append(QString(40, QLatin1Char('w')).repeated(1) + " " + QString(60, 'v') + " " +
                         QString(60, 'u'));
    editor->setText(longLines.join('\n'));
    // With ThroughWrap the move counts text lines, so it goes as far as in the unwrapped text,
    // which page still holds. The cursor is then put back to the start, so that the move by visual
    // lines is measured from the same place.
    editor->pageDown(QDocumentCursor::ThroughWrap);
    const int textLines = editor->documentCursor().lineNumber();
    editor->setCursor(QDocumentCursor(editor->document(), 0, 0));
    editor->pageDown(0);
    const int visualLines = editor->documentCursor().lineNumber();
    EXPECT_EQ(textLines, page);
    EXPECT_GT(visualLines, 0);
    EXPECT_LT(visualLines, textLines);
}

TEST(CodeEdit, CursorJumpPastWrapMovesByTextLines)
{
    testApplication();
    struct Case
    {
        int flags;
        int expectedLine;
    };
    // The first line wraps into several visual lines; Down leaves it only by text lines.
    const std::vector<Case> cases = {
        {QEditor::LineWrap, 0},
        {QEditor::LineWrap | QEditor::CursorJumpPastWrap, 1},
        {0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QWidget window;
        QCodeEdit edit(false, &window);
        QEditor* editor = edit.editor();
        editor->setFixedSize(200, 200);
        window.show();
        // New editors take the default flags, so both flags are cleared first and the case alone
        // decides. For the case with 0 the next call sets nothing, and the text stays unwrapped.
        editor->setFlag(QEditor::LineWrap | QEditor::CursorJumpPastWrap, false);
        editor->setFlag(c.flags, true);
        editor->setText(QStringList(20, "word").join(' ') + "\nshort\nend");
        press(*editor, Qt::Key_Down, Qt::NoModifier);
        EXPECT_EQ(editor->documentCursor().lineNumber(), c.expectedLine);
        press(*editor, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_TRUE(editor->documentCursor().hasSelection());
    }
}

TEST(CodeEdit, DefaultFlagsReachNewEditors)
{
    testApplication();
    const int before = QEditor::defaultFlags();
    QEditor::setDefaultFlags(before | QEditor::LineWrap);
    {
        QCodeEdit edit(true, nullptr);
        EXPECT_TRUE(edit.editor()->flag(QEditor::LineWrap));
        // Asking for two flags at once is true only if both are set. LineWrap is set and the other
        // is not, so the answer is false although one of the bits matches.
        EXPECT_FALSE(edit.editor()->flag(QEditor::LineWrap | QEditor::CursorJumpPastWrap));
        EXPECT_EQ(edit.editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
    QEditor::setDefaultFlags(before & ~QEditor::LineWrap);
    QCodeEdit edit(true, nullptr);
    EXPECT_FALSE(edit.editor()->flag(QEditor::LineWrap));
    EXPECT_EQ(edit.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The defaults are static and would otherwise reach the editors of tests that run later in
    // this process.
    QEditor::setDefaultFlags(before);
}

TEST(CodeEdit, DocumentFontReachesEveryEditorDocument)
{
    testApplication();
    const QFont before = QDocument::font();
    // One editor is made before the font changes and one after it, since a font passed on only
    // when an editor is created would miss the first. Setting the old font again must reach the
    // open editor too, and it leaves the static font as it was for other tests.
    QCodeEdit existing(true, nullptr);
    QFont font("Monospace", 17);
    QDocument::setFont(font);
    QCodeEdit created(true, nullptr);
    EXPECT_EQ(existing.editor()->document()->defaultFont().pointSize(), 17);
    EXPECT_EQ(created.editor()->document()->defaultFont().pointSize(), 17);
    QDocument::setFont(before);
    EXPECT_EQ(existing.editor()->document()->defaultFont(), before);
}

TEST(CodeEdit, LanguageFactoryFindsTheLanguageByFileName)
{
    testApplication();
    initResources();
    QFormatScheme scheme;
    QLanguageFactory factory(&scheme);
    EXPECT_FALSE(factory.addDefinitionPath(":/no-such-directory"));
    ASSERT_TRUE(factory.addDefinitionPath(":/qxs"));
    EXPECT_EQ(factory.languages(), QStringList{"Zarta5"});
    // The language goes by the ending after the dot, with or without a directory in front.
    // "zarta5" alone has no dot and so has no language, although the word is the ending itself.
    const std::vector<std::pair<QString, QString>> cases = {
        {"a.zarta5", "Zarta5"}, {"/x/pkg.zpkg5", "Zarta5"}, {"a.txt", ""}, {"zarta5", ""}};
    for (const auto& [fileName, language] : cases) {
        SCOPED_TRACE(fileName.toStdString());
        EXPECT_EQ(factory.languageForFileName(fileName), language);
    }
    QCodeEdit edit(true, nullptr);
    EXPECT_FALSE(factory.setLanguage(edit.editor(), "a.txt"));
    EXPECT_EQ(edit.editor()->languageDefinition(), nullptr);
    ASSERT_TRUE(factory.setLanguage(edit.editor(), "a.zarta5"));
    ASSERT_NE(edit.editor()->languageDefinition(), nullptr);
    EXPECT_EQ(edit.editor()->languageDefinition()->defaultLineMark(), "breakpoint");
    EXPECT_EQ(edit.editor()->document()->formatScheme(), &scheme);

    // The scheme is filled only after the language was set. The colours still appear, because the
    // document refers to this very scheme, as the pointer check above shows, and the new text is
    // highlighted with what it holds now.
    fillScheme(scheme);
    edit.editor()->setText("If 1");
    EXPECT_EQ(tagsOf(*edit.editor()->document()), "kk.n");
    // An unknown file name returns false but is not without effect: it takes the former language
    // away, and the text already in the editor loses its colours at once.
    EXPECT_FALSE(factory.setLanguage(edit.editor(), "b.txt"));
    EXPECT_EQ(tagsOf(*edit.editor()->document()), "....") << "no language, no colours";
}

TEST(CodeEdit, LanguageHighlightsWithTheSchemeFormats)
{
    testApplication();
    struct Case
    {
        const char* text;
        const char* tags;
    };
    // Text and tags line up character by character. Keywords match in any case, but types only as
    // written: "INT" is a type and "int" plain, and "RECORD" is a type while its other spellings
    // are keywords. An unclosed string ends with its line, so "x" after it is plain, whereas a
    // triple-quoted string and a block comment go on over the line break and the "If" after them
    // is a keyword again.
    const std::vector<Case> cases = {
        {"Define f(X) Return RECORD; EndDefine", "kkkkkk......kkkkkk.tttttt..kkkkkkkkk"},
        {"record rEcOrD Record RECORD", "kkkkkk.kkkkkk.kkkkkk.tttttt"},
        {"define DEFINE true Xel PosTo", "kkkkkk.kkkkkk.cccc.ccc.ccccc"},
        {"INT int ? x", "ttt.....k.."},
        {"3.14 42 x1", "nnnn.nn..."},
        {"x # y", "..u.."},
        {R"("a\nb" 'c')", "ssssss.sss"},
        {R"("a\qb\x4")", "sssssssss"},
        {"\"open\nx", "sssss\n."},
        {"\"\"\"a\nb\"\"\" If", "ssss\nssss.kk"},
        {"x // If\n-- If\n/* a\nb */ If", "..mmmmm\nmmmmm\nmmmm\nmmmm.kk"},
    };
    LanguageEditor fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fixture.editor()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(tagsOf(*fixture.editor()->document()), c.tags);
    }
    // Refilling the scheme and highlighting again shows the new formats.
    fixture.editor()->setText("If");
    QFormat keyword;
    keyword.foreground = QColor('K', 0, 0);
    fixture.scheme.setFormat("keyword", keyword);
    // A changed scheme does not recolour text by itself: the letters stay 'k' until highlight() is
    // called, and only then become 'K'.
    EXPECT_EQ(tagsOf(*fixture.editor()->document()), "kk");
    fixture.editor()->highlight();
    EXPECT_EQ(tagsOf(*fixture.editor()->document()), "KK");
}

TEST(CodeEdit, MatchingDelimitersTakeTheBraceFormats)
{
    testApplication();
    struct Case
    {
        const char* text;
        int line, column;
        int selections;
        char format; // 'B' match, 'X' mismatch
    };
    // The cursor may stand on either side of a delimiter. In "f(a[1])" column 1 is just before "("
    // and column 7 just after ")", and both select that pair, while column 4 is just after "[" and
    // selects the inner one. A wrong partner, as in "f(a]", marks both ends as a mismatch; no
    // partner, as in "f(a", marks the one delimiter. The signs of a block comment count as a pair
    // too.
    const std::vector<Case> cases = {
        {"f(a[1])", 0, 1, 2, 'B'},  {"f(a[1])", 0, 7, 2, 'B'}, {"f(a[1])", 0, 4, 2, 'B'},
        {"f(a]", 0, 1, 2, 'X'},     {"f(a", 0, 1, 1, 'X'},     {"(\n[\n]\n)", 3, 0, 2, 'B'},
        {"/* a\n*/", 0, 0, 2, 'B'}, {"f(a)", 0, 3, 2, 'B'},
    };
    LanguageEditor fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.line << ":" << c.column);
        fixture.editor()->setText(c.text);
        fixture.editor()->setCursor(
            QDocumentCursor(fixture.editor()->document(), c.line, c.column));
        const QList<QTextEdit::ExtraSelection> selections = fixture.editor()->extraSelections();
        ASSERT_EQ(selections.size(), c.selections);
        for (const QTextEdit::ExtraSelection& selection : selections)
            EXPECT_EQ(selection.format.foreground().color().red(), c.format);
    }
    fixture.editor()->setText("f x");
    fixture.editor()->setCursor(QDocumentCursor(fixture.editor()->document(), 0, 1));
    EXPECT_TRUE(fixture.editor()->extraSelections().isEmpty());
}

TEST(CodeEdit, FoldPanelHidesTheLinesOfARegion)
{
    testApplication();
    registerPanels();
    LanguageEditor fixture;
    auto* fold =
        qobject_cast<QFoldPanel*>(fixture.edit.addPanel("Fold Panel", QCodeEdit::West, true));
    ASSERT_NE(fold, nullptr);
    fixture.editor()->setText("Define f(X)\n"
                              "  If X > 0 Then\n"
                              "    Return 1; -- EndIf\n"
                              "  EndIf; If X Then Return 2 EndIf;\n"
                              "  Return \"EndDefine\";\n"
                              "EndDefine\n"
                              "x := 1;");
    EXPECT_EQ(fold->regions(), (QList<QPair<int, int>>{{0, 5}, {1, 3}}));
    EXPECT_FALSE(fold->toggleFold(6));
    fixture.editor()->setCursor(QDocumentCursor(fixture.editor()->document(), 2, 3));
    ASSERT_TRUE(fold->toggleFold(1));
    EXPECT_TRUE(fold->isFolded(1));
    const QTextDocument& document = *fixture.editor()->document();
    for (int line = 0; line < 7; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(document.findBlockByNumber(line).isVisible(), line < 2 || line > 3);
    }
    EXPECT_EQ(fixture.editor()->documentCursor().lineNumber(), 1)
        << "the cursor leaves the hidden lines";
    // Region 1 is still folded when the region around it is folded and opened again. Opening the
    // outer one shows its inner lines as well, so all seven lines are visible afterwards.
    ASSERT_TRUE(fold->toggleFold(0));
    ASSERT_TRUE(fold->toggleFold(0));
    EXPECT_FALSE(fold->isFolded(0));
    for (int line = 0; line < 7; ++line)
        EXPECT_TRUE(document.findBlockByNumber(line).isVisible());
}

TEST(CodeEdit, LineMarksAndLineChangesFollowTheirLines)
{
    testApplication();
    registerPanels();
    LanguageEditor fixture;
    QEditor* editor = fixture.editor();
    auto* marks = qobject_cast<QLineMarkPanel*>(
        fixture.edit.addPanel("Line Mark Panel", QCodeEdit::West, true));
    ASSERT_NE(marks, nullptr);
    editor->setText("a\nb\nc\nd");
    marks->toggleMark(2);
    marks->toggleMark(9);
    EXPECT_EQ(marks->mark(2), "breakpoint");
    EXPECT_EQ(marks->markedLines(), QList<int>{2});
    for (int line = 0; line < 4; ++line)
        EXPECT_FALSE(editor->isLineChanged(line));

    QTextCursor cursor(editor->document());
    cursor.insertText("new\n");
    EXPECT_EQ(marks->markedLines(), QList<int>{3}) << "a mark moves with its line";
    EXPECT_TRUE(editor->isLineChanged(0));
    EXPECT_FALSE(editor->isLineChanged(3));
    marks->toggleMark(3);
    EXPECT_TRUE(marks->markedLines().isEmpty());

    // The panels draw a mark and a change bar beside their lines, and a click toggles a mark.
    auto* changes = fixture.edit.addPanel("Line Change Panel", QCodeEdit::West, true);
    ASSERT_NE(changes, nullptr);
    fixture.window.resize(400, 300);
    editor->resize(400, 300);
    fixture.window.show();
    // Gives the vertical middle of a line in viewport coordinates. The checks use the same value
    // as a height inside the side panels, which holds as long as the panels start level with the
    // text.
    const auto rowOf = [editor](int line) {
        return editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line)))
            .center()
            .y();
    };
    // Renders the panel to an image and looks along a single pixel row for exactly this colour.
    // Only that row is searched, so a mark drawn beside another line is not mistaken for this one.
    const auto painted = [](QWidget* panel, int y, const QColor& colour) {
        const QImage image = panel->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
        return false;
    };
    marks->toggleMark(1);
    EXPECT_TRUE(painted(marks, rowOf(1), QColor(200, 0, 0)));
    EXPECT_FALSE(painted(marks, rowOf(2), QColor(200, 0, 0)));
    EXPECT_TRUE(painted(changes, rowOf(0), QColor(230, 160, 0)));
    EXPECT_FALSE(painted(changes, rowOf(3), QColor(230, 160, 0)));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, rowOf(4)), QPointF(2, rowOf(4)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(marks, &click);
    EXPECT_EQ(marks->markedLines(), (QList<int>{1, 4}));

    QTemporaryDir directory;
    ASSERT_TRUE(editor->save(directory.filePath("a.zarta5")));
    for (int line = 0; line < 5; ++line)
        EXPECT_FALSE(editor->isLineChanged(line));
    EXPECT_FALSE(painted(changes, rowOf(0), QColor(230, 160, 0)));
}

// The changed lines are those that differ from the text last loaded, saved or set: a save, or an
// undo or redo back to that text, leaves none; one that leads away from it marks what it changes.
TEST(CodeEdit, TheChangedLinesFollowSavesUndoAndRedo)
{
    testApplication();
    const QTemporaryDir directory;
    struct Case
    {
        const char* name;
        const char* steps; // e1: type on line 1 (from 0), s: save, u: undo, r: redo
        QList<int> changed;
    };
    const Case cases[] = {
        {"edited", "e1", {1}},
        {"edited and saved", "e1s", {}},
        {"edited and undone", "e1u", {}},
        {"two edits, the second undone", "e1e3u", {1}},
        {"undone and redone", "e1ur", {1}},
        {"saved, then undone past the save", "e1su", {1}},
        {"saved, undone past it and redone to it", "e1sur", {}},
        {"saved, edited, undone to the save", "e1se3u", {}},
        {"saved, edited, undone, redone", "e1se3ur", {3}},
        {"undone past the save, then edited", "e1sue3", {1, 3}},
        {"undone past the save, edited, undone", "e1sue3u", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new editor, so neither the undo history nor the saved state of the case
        // before it can affect the result.
        QEditor editor(nullptr, true);
        editor.setText("a\nb\nc\nd");
        const QString path = directory.filePath(QString("%1.zarta5").arg(c.name));
        for (const char* step = c.steps; *step != '\0'; ++step) {
            switch (*step) {
            case 'e': {
                // An edit takes two characters of the steps: this increment moves on to the digit,
                // and the one in the loop header then passes it. A cursor made from a block stands
                // at its start, so "e1" turns "b" into "Xb". The insertion goes through the
                // document and so can be undone by the editor.
                ++step;
                QTextCursor cursor(editor.document()->findBlockByNumber(*step - '0'));
                cursor.insertText("X");
                break;
            }
            case 's':
                ASSERT_TRUE(editor.save(path));
                break;
            case 'u':
                editor.undo();
                break;
            case 'r':
                editor.redo();
                break;
            default:
                FAIL() << *step;
            }
        }
        // The lines are collected in rising order, so the expected lists must be sorted as well.
        QList<int> changed;
        for (int line = 0; line < editor.document()->lineCount(); ++line)
            if (editor.isLineChanged(line))
                changed.append(line);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(CodeEdit, StatusGotoAndSearchPanelsWork)
{
    testApplication();
    registerPanels();
    QWidget window;
    QCodeEdit edit(true, &window);
    QEditor* editor = edit.editor();
    auto* status =
        qobject_cast<QStatusPanel*>(edit.addPanel("Status Panel", QCodeEdit::South, true));
    auto* gotoLine =
        qobject_cast<QGotoLinePanel*>(edit.addPanel("Goto Line Panel", QCodeEdit::South, false));
    auto* search = qobject_cast<QSearchReplacePanel*>(
        edit.addPanel("Search Replace Panel", QCodeEdit::South, false));
    auto* numbers =
        qobject_cast<QLineNumberPanel*>(edit.addPanel("Line Number Panel", QCodeEdit::West, true));
    // qobject_cast gives null both for a panel that was not added and for one of another class, so
    // this one check covers both before the pointers are used.
    ASSERT_TRUE(status != nullptr && gotoLine != nullptr && search != nullptr &&
                numbers != nullptr);
    window.show();
    editor->setText("one Two\nthree two\nfour TWO");

    editor->setCursor(QDocumentCursor(editor->document(), 1, 2));
    EXPECT_EQ(status->text(), "Line: 2  Column: 3");
    editor->textCursor().insertText("!");
    EXPECT_EQ(status->text(), "Line: 2  Column: 4  Modified");

    gotoLine->show();
    auto* spin = gotoLine->findChild<QSpinBox*>("line");
    auto* go = gotoLine->findChild<QPushButton*>("go");
    ASSERT_TRUE(spin != nullptr && go != nullptr);
    // The panel was added hidden, before the text was set. Its upper limit must be that of the
    // present text, three lines, once it is shown.
    EXPECT_EQ(spin->maximum(), 3);
    spin->setValue(3);
    go->click();
    EXPECT_EQ(editor->documentCursor().lineNumber(), 2);
    EXPECT_EQ(editor->documentCursor().columnNumber(), 0);
    EXPECT_FALSE(gotoLine->isVisibleTo(editor));

    // In an editor of 500 pixels the search field shows a few words.
    window.resize(500, 400);
    editor->resize(500, 400);
    search->show();
    // Lets the pending layout work run, since the widths of the fields are final only after it.
    QCoreApplication::processEvents();
    for (const QLineEdit* field : search->findChildren<QLineEdit*>())
        EXPECT_GE(field->width(), 16 * field->fontMetrics().averageCharWidth());
    search->setSearchText("two");
    editor->setCursor(QDocumentCursor(editor->document(), 0, 0));
    ASSERT_TRUE(search->findNext());
    EXPECT_EQ(editor->documentCursor().lineNumber(), 0);
    EXPECT_EQ(editor->textCursor().selectedText(), "Two");
    search->setCaseSensitive(true);
    ASSERT_TRUE(search->findNext());
    EXPECT_EQ(editor->documentCursor().lineNumber(), 1);
    ASSERT_TRUE(search->findNext()) << "the search wraps around";
    EXPECT_EQ(editor->documentCursor().lineNumber(), 1);
    ASSERT_TRUE(search->findPrevious());
    EXPECT_EQ(editor->documentCursor().lineNumber(), 1);
    search->setReplaceText("2");
    EXPECT_TRUE(search->replace());
    EXPECT_EQ(editor->text(), "one Two\nth!ree 2\nfour TWO");
    search->setCaseSensitive(false);
    search->setSearchText("tw");
    search->setWholeWords(true);
    // "tw" occurs only inside "Two" and "TWO", so there is no hit for whole words.
    EXPECT_FALSE(search->findNext());
    search->setWholeWords(false);
    // The replacement contains the search text, so replaceAll() must go on behind what it
    // inserted, or it would find its own text again without end. "Two" becomes "tw-two" and "TWO"
    // becomes "tw-twO", two replacements.
    search->setReplaceText("tw-tw");
    EXPECT_EQ(search->replaceAll(), 2);
    EXPECT_EQ(editor->text(), "one tw-two\nth!ree 2\nfour tw-twO");
    editor->undo();
    EXPECT_EQ(editor->text(), "one Two\nth!ree 2\nfour TWO") << "one undo takes back all";

    const int narrow = numbers->sizeHint().width();
    // 200 line breaks make 201 lines, whose numbers need three digits instead of one, so the panel
    // must ask for more width.
    editor->setText(QString(200, QLatin1Char('\n')));
    EXPECT_GT(numbers->sizeHint().width(), narrow);
}

// The colours, states, delimiters and fold words of every line, as the editor's highlighting
// left them.
struct LineColours
{
    QVector<QTextLayout::FormatRange> formats;
    int state;
    QVector<ParenthesisToken> parentheses;
    QVector<bool> foldWords;
};

std::vector<LineColours> coloursOf(const QEditor& editor)
{
    std::vector<LineColours> lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        LineColours line{block.layout()->formats(), block.userState(), {}, {}};
        // A line without such data is not a failure: its lists stay empty. The data is copied, so
        // the result stays as it is when the editor is highlighted again or changed.
        if (auto* data = dynamic_cast<LineData*>(block.userData())) {
            line.parentheses = data->parentheses;
            line.foldWords = data->foldWords;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(CodeEdit, SearchingAllElementsAtOnceColoursAsTryingThemOneByOne)
{
    testApplication();
    initResources();
    QFormatScheme scheme;
    // Each format name gets a red value of its own, from 1 to 9, so that a character coloured by
    // the wrong rule makes the formats unequal.
    int red = 1;
    for (const char* name : {"stringLiteral", "constant", "comment", "keyword", "type",
                             "numericLiteral", "unknownChar", "operators", "unknownChars"}) {
        QFormat format;
        format.foreground = QColor(red++, 0, 0);
        scheme.setFormat(name, format);
    }
    QLanguageFactory factory(&scheme);
    ASSERT_TRUE(factory.addDefinitionPath(":/qxs"));
    // Keywords in any case, inside words and next to digits, types, RECORD and Record, numbers,
    // strings with escapes over lines, comments of every kind, delimiters and unknown chars.
    const QString text = QStringLiteral(
        "Define F(N) -- dash comment If\n"
        "  if x1If := 12.5 + 3x; Return RECORD; record[A := 1]; Record[B := \"s\\\"t\"];\n"
        "  S := \"\"\"triple \\x4g ' \" still\n"
        "  open\"\"\" ; T := 'single \\q' EndFor /* multi\n"
        "  line */ // slash EndDefine\n"
        "  _If If_ IF3 3IF ?x #@ \xC3\xA9t\xC3\xA9 LIST list INT; Foreach X In L Do EndForeach;\n"
        "EndDefine;\n"
        "\"unterminated\n"
        "PrintLn(Deg(x^2), [1, 2]);\n");
    QEditor withScans(nullptr, false);
    QEditor reference(nullptr, false);
    ASSERT_TRUE(factory.setLanguage(&withScans, "a.zarta5"));
    ASSERT_TRUE(factory.setLanguage(&reference, "a.zarta5"));
    ASSERT_TRUE(withScans.languageDefinition()->usesScans());
    // The order keeps the two ways apart even if both editors use one language definition. This
    // text is coloured while scans are on; only then are they switched off and the reference text
    // set and highlighted. Switching them on again afterwards leaves the definition as it was
    // found, and reading the colours does not highlight anew.
    withScans.setText(text);
    reference.languageDefinition()->setUsesScans(false);
    reference.setText(text);
    reference.highlight();
    reference.languageDefinition()->setUsesScans(true);
    const std::vector<LineColours> expected = coloursOf(reference);
    const std::vector<LineColours> actual = coloursOf(withScans);
    // The sizes are checked with ASSERT here and in the loop because the elements are then read by
    // index, which would run past the end of a shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].state, expected[i].state);
        ASSERT_EQ(actual[i].formats.size(), expected[i].formats.size());
        for (int j = 0; j < actual[i].formats.size(); ++j) {
            EXPECT_EQ(actual[i].formats[j].start, expected[i].formats[j].start);
            EXPECT_EQ(actual[i].formats[j].length, expected[i].formats[j].length);
            EXPECT_EQ(actual[i].formats[j].format, expected[i].formats[j].format);
        }
        ASSERT_EQ(actual[i].parentheses.size(), expected[i].parentheses.size());
        for (int j = 0; j < actual[i].parentheses.size(); ++j) {
            EXPECT_EQ(actual[i].parentheses[j].position, expected[i].parentheses[j].position);
            EXPECT_EQ(actual[i].parentheses[j].kind, expected[i].parentheses[j].kind);
        }
        EXPECT_EQ(actual[i].foldWords, expected[i].foldWords);
    }
    // The text is coloured at all: keywords, numbers, strings and comments each somewhere.
    EXPECT_GT(actual[1].formats.size(), 8);
}

} // namespace
} // namespace Zarta::CodeEdit
