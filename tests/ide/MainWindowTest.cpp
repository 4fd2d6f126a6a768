// Offscreen tests of the IDE's main window.
#include "MainWindow.h"
#include "ConsoleTesting.h"
#include "LaunchIde.h"
#include "ScriptedPrompts.h"
#include "TemporaryDirectory.h"
#include "TestApplication.h"
#include "ZartaHighlighter.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "codeedit/QEditorInputBinding.h"
#include "codeedit/QFormatScheme.h"
#include "codeedit/QPanel.h"
#include "console/Console.h"
#include "debugger/Debugger.h"
#include "settings/EditorSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <tuple>
#include <vector>

namespace Zarta::IDE {
namespace {

// The application object shared by all IDE tests.
QApplication& application()
{
    return testApplication();
}

// The package list is declared before the window and so is destroyed after it, which keeps the
// pointer handed to the constructor valid for the window's whole life. The five values read back
// are compared with the constructor's arguments, not with stored settings.
TEST(MainWindow, KeepsTheStartUpSettings)
{
    // Qt needs a QApplication before the first widget is made, so this call has to come before the
    // window.
    application();
    const std::vector<std::string> packages = {"packages/a.zpkg5", "packages/b.zpkg5"};
    MainWindow window(3, false, &packages, true);
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.windowTitle(), "Z5 - Zarta 5 IDE");
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.myWarningLevel(), 3);
    EXPECT_FALSE(window.myWarnsAboutRemovableFeatures());
    EXPECT_TRUE(window.myHasFullLibraryErrors());
    EXPECT_EQ(window.myPackageList(), packages);
    window.show();
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindow, ApplicationNamesSelectTheSettingsStore)
{
    application();
    setApplicationNames();
    EXPECT_EQ(QCoreApplication::organizationName(), "Zarta Team");
    EXPECT_EQ(QCoreApplication::applicationName(), "Z5");
    // A default-constructed QSettings takes its organisation and application from
    // QCoreApplication, so the names have to be set first. The file name then shows which store is
    // in use.
    const QSettings settings;
    EXPECT_TRUE(settings.fileName().contains("Zarta Team"));
    EXPECT_TRUE(settings.fileName().contains("Z5"));
}

// Turns a menu or tool bar into a list of texts that one comparison can check for content, order
// and grouping. Separators become "-", so the File menu gives six entries, two of them "-".
std::vector<QString> actionTexts(const QList<QAction*>& actions)
{
    std::vector<QString> texts;
    for (const QAction* action : actions)
        texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A main window with scripted prompts over a fresh settings store.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest()
    {
        // The window reads the stored colour scheme and key bindings while it is constructed, so
        // the store has to be emptied first. Otherwise the choices of an earlier test would leak
        // into this one.
        QSettings().clear();
        window = std::make_unique<MainWindow>(2, false, nullptr, false);
        // The prompts can be replaced only once the window exists, so a question asked by the
        // constructor itself would not reach the script.
        window->setPrompts(&prompts);
    }
    // The body runs before the members are destroyed, so the editors still exist here. The check
    // for null serves tests that reset the window and do not make another.
    ~MainWindowTest() override
    {
        // Whatever a test left open must not ask anything any more.
        if (window)
            for (SourceEditor* editor : window->editors())
                editor->editor()->document()->setModified(false);
    }
    // Creates the file in the test's own folder, or replaces one of the same name, and returns its
    // full path. The QFile closes when the function returns, so the bytes are on disk before the
    // caller opens the path.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = directory.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Lets the sub-windows that closed delete themselves.
    static void settle()
    {
        // Outside a running event loop processEvents does not deliver deferred deletions, so they
        // are sent explicitly, with null standing for every receiver. The second call then handles
        // the events that the deletions cause.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The order of the members matters: the application is there before any widget, and
    // destruction runs backwards, so the window goes before the prompts it points to and before
    // the folder holding its files.
    QApplication& application = testApplication();
    QTemporaryDir directory;
    Testing::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
};

// Compares each menu as a whole list, so an action that is added, dropped or moved fails the test.
// A deliberate change to a menu has to be repeated here.
TEST_F(MainWindowTest, HasTheMenusToolBarAndSubWindowsOfTheForm)
{
    window->show();
    EXPECT_EQ(actionTexts(window->menuFile->actions()),
              (std::vector<QString>{"&New source editor", "&Open source...", "-",
                                    "Save output-window contents to...", "-", "E&xit"}));
    EXPECT_EQ(
        actionTexts(window->menuOptions->actions()),
        (std::vector<QString>{"&Color scheme", "Choose &Font...", "&Emacs-like key bindings"}));
    EXPECT_EQ(actionTexts(window->menuColor_scheme->actions()),
              (std::vector<QString>{"Lumo's", "Vask's"}));
    EXPECT_EQ(actionTexts(window->menuWindow->actions()),
              (std::vector<QString>{"Cl&ose", "Close &all editors", "-", "&Tile", "&Cascade", "-",
                                    "&Next", "&Previous", "-", "&Console", "&Debugger"}));
    EXPECT_EQ(actionTexts(window->menuHelp->actions()),
              (std::vector<QString>{"&About", "-", "Help"}));
    EXPECT_EQ(actionTexts(window->toolBar->actions()),
              (std::vector<QString>{"&New source editor", "&Open source...", "-", "&Console",
                                    "&Debugger"}));
    EXPECT_EQ(window->actionNew->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(window->actionExit->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_FALSE(window->actionClose->isEnabled());
    EXPECT_FALSE(window->actionHelp->isEnabled());
    // The debugger starts minimised, the console shown.
    EXPECT_TRUE(window->debuggerSubWindow()->isMinimized());
    EXPECT_FALSE(window->consoleSubWindow()->isMinimized());
    // Addresses are compared: the debugger has to watch the very interpreter that the console
    // runs, not a second one.
    EXPECT_EQ(window->debugger()->interpreter(), &window->console()->interpreter());
    EXPECT_TRUE(window->actionLumo->isChecked());
    EXPECT_TRUE(MainWindow::aboutText().startsWith("<H1 align=center>Z5</H1>"));
    EXPECT_TRUE(MainWindow::aboutText().contains("Compiled on "));
    EXPECT_EQ(findMainWindow(window->debugger()), window.get());
    // The search accepts a null widget and answers null, so a caller need not check first.
    EXPECT_EQ(findMainWindow(nullptr), nullptr);
}

TEST_F(MainWindowTest, StartsWithTheStoredColourScheme)
{
    // One interpreter at a time, as in the program.
    window.reset();
    for (const char* stored : {"Vask", "", "Lumo"}) {
        SCOPED_TRACE(stored);
        // The value is written through one temporary QSettings and read by the window through
        // another. Qt lets objects for the same store in one process see each other's changes at
        // once, so no sync is needed.
        QSettings().setValue("colorScheme/name", stored);
        MainWindow restarted(2, false, nullptr, false);
        const bool vask = std::string(stored) == "Vask";
        // The schemes are compared by address, so colorScheme() has to return a reference to one
        // of the two shared objects; an equal copy would fail.
        EXPECT_EQ(&restarted.colorScheme(), vask ? &vaskScheme() : &lumoScheme());
        EXPECT_EQ(restarted.actionVask->isChecked(), vask);
        EXPECT_EQ(restarted.actionLumo->isChecked(), !vask);
    }
}

// Checks both directions of a change: an editor that is already open is recoloured in place, and
// one opened afterwards starts with the scheme in use. One colour of one format stands for the
// whole scheme each time.
TEST_F(MainWindowTest, ChoosingASchemeRecoloursEditorsAndIsStored)
{
    SourceEditor* editor = window->onFileNew();
    EXPECT_EQ(editor->formatScheme()->format("keyword").foreground,
              lumoScheme().format("keyword").foreground);
    window->actionVask->trigger();
    EXPECT_EQ(&window->colorScheme(), &vaskScheme());
    EXPECT_TRUE(window->actionVask->isChecked());
    EXPECT_EQ(editor->formatScheme()->format("keyword").foreground,
              vaskScheme().format("keyword").foreground);
    EXPECT_EQ(QSettings().value("colorScheme/name").toString(), "Vask");
    // A new editor takes the scheme in use.
    EXPECT_EQ(window->onFileNew()->formatScheme()->format("comment").foreground,
              vaskScheme().format("comment").foreground);
    window->actionLumo->trigger();
    EXPECT_EQ(QSettings().value("colorScheme/name").toString(), "Lumo");
}

TEST_F(MainWindowTest, EmacsKeysReachOnlyEditorsOpenedAfterTheChoice)
{
    // No editor open: stored, and nothing said.
    window->actionEmacsLike->trigger();
    EXPECT_TRUE(prompts.titles.empty());
    EXPECT_TRUE(QSettings().value("emacs/keyBindings").toBool());
    SourceEditor* emacs = window->onFileNew();
    // An assertion that stops the test, because the next line takes the front of the list, which
    // must not be empty.
    ASSERT_EQ(emacs->editor()->inputBindings().size(), 1);
    EXPECT_EQ(emacs->editor()->inputBindings().front()->id(), "emacs binding");
    // The same action now switches the bindings off. With an editor open the user is warned, since
    // that editor keeps the one binding it was opened with, as the size check below shows, while
    // the next new editor gets none.
    window->actionEmacsLike->trigger();
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Warning"});
    EXPECT_FALSE(QSettings().value("emacs/keyBindings").toBool());
    EXPECT_EQ(emacs->editor()->inputBindings().size(), 1);
    EXPECT_TRUE(window->onFileNew()->editor()->inputBindings().empty());
    // The next start restores the choice.
    QSettings().setValue("emacs/keyBindings", true);
    // The window is about to be replaced, so the fixture's destructor will not see these editors.
    // Their modified marks are cleared here instead, before the window goes.
    for (SourceEditor* editor : window->editors())
        editor->editor()->document()->setModified(false);
    window.reset();
    // The replacement is not given the scripted prompts, since only the fixture's constructor does
    // that. Steps added after this line would have to call setPrompts before they cause a
    // question.
    window = std::make_unique<MainWindow>(2, false, nullptr, false);
    EXPECT_TRUE(window->actionEmacsLike->isChecked());
}

TEST_F(MainWindowTest, OpensEachFileOnceAndRefusesFilesItCannotKeep)
{
    const QString path = write("a.zarta5", "A := 1;\n");
    prompts.fileNames = {path};
    window->actionOpen->trigger();
    ASSERT_EQ(window->editors().size(), 1U);
    EXPECT_EQ(prompts.captions, std::vector<QString>{"Open Zarta 5 source..."});
    SourceEditor* editor = window->editors().front();
    EXPECT_EQ(editor->fileName(), path);
    EXPECT_EQ(window->findEditor(path, false), editor);
    // Opening it again raises the same editor.
    EXPECT_EQ(window->openFile(directory.path() + "/./a.zarta5"), editor);
    EXPECT_EQ(window->editors().size(), 1U);
    // A file that is gone: a message, and no editor; one that is not UTF-8: a question, and
    // no editor when it is cancelled.
    prompts.titles.clear();
    EXPECT_EQ(window->openFile(directory.path() + "/gone.zarta5"), nullptr);
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Cannot open"});
    prompts.titles.clear();
    prompts.buttons = {QMessageBox::Cancel};
    // The byte E9 would begin a three-byte sequence in UTF-8, but a quotation mark follows it, so
    // the file cannot be decoded as UTF-8 and the question is asked.
    EXPECT_EQ(window->openFile(write("latin1.zarta5", "X := \"\xE9\";\n")), nullptr);
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Not UTF-8 text"});
    settle();
    EXPECT_EQ(window->editors().size(), 1U);
    // A reported location opens the file at the line.
    window->openLocation(write("b.zarta5", "B := 1;\nC := 2;\n"), 2, 1);
    ASSERT_EQ(window->editors().size(), 2U);
    EXPECT_EQ(window->editors().back()->editor()->documentCursor().lineNumber(), 1);
    EXPECT_EQ(window->editors().back()->editor()->documentCursor().columnNumber(), 1);
}

// A file that is not UTF-8 opens only as the user chooses: read-only, never written and run as
// it is, or converted, when a save writes UTF-8. Its bytes are never changed unasked.
TEST_F(MainWindowTest, OpensAFileThatIsNotUtf8ReadOnlyOrConvertedAsTheUserChooses)
{
    // The expected text is built with QChar(0xE9), because the character is one byte in the file
    // but has to arrive in the editor as one Unicode character, whichever way the file was opened.
    const QByteArray latin1 = "PrintLn \"caf\xE9\";\n";
    const QString cafe = QString("PrintLn \"caf") + QChar(0xE9) + "\";\n";
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool readOnly;
    };
    // The answer No opens the text read-only and Yes converts it. Each case writes a file of its
    // own name; with a shared name the second pass could be given an editor that is already open.
    for (const Case& c : {Case{QMessageBox::No, true}, Case{QMessageBox::Yes, false}}) {
        SCOPED_TRACE(c.readOnly ? "read-only" : "converted");
        const QString path = write(c.readOnly ? "shown.zarta5" : "converted.zarta5", latin1);
        // The recorded titles pile up from one pass to the next, so they are emptied before each;
        // otherwise the comparison below would see two questions in the second pass.
        prompts.titles.clear();
        prompts.buttons = {c.answer};
        SourceEditor* editor = window->openFile(path);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(prompts.titles, std::vector<QString>{"Not UTF-8 text"});
        EXPECT_EQ(editor->text(), cafe);
        EXPECT_EQ(editor->isReadOnly(), c.readOnly);
        EXPECT_EQ(editor->editor()->isReadOnly(), c.readOnly);
        EXPECT_EQ(editor->saveButton()->isEnabled(), !c.readOnly);
        EXPECT_EQ(editor->saveAsButton()->isEnabled(), !c.readOnly);
        // The converted text differs from the file until it is saved.
        EXPECT_EQ(editor->isModified(), !c.readOnly);
        // On a read-only editor save() reports false and leaves the file alone, so the disabled
        // buttons are not the only thing that keeps the bytes as they were.
        EXPECT_EQ(editor->save(), !c.readOnly);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read back from disk. Saved after conversion, the accented letter takes two
        // bytes, C3 A9, in place of the single E9; in the read-only case the bytes have to equal
        // the original ones.
        EXPECT_EQ(file.readAll(), c.readOnly ? latin1 : QByteArray("PrintLn \"caf\xC3\xA9\";\n"));
        EXPECT_FALSE(editor->isModified());
        editor->editor()->document()->setModified(false);
    }
}

TEST_F(MainWindowTest, CloseIsEnabledForEditorsOnly)
{
    window->show();
    SourceEditor* editor = window->onFileNew();
    // The editor sits inside a QMdiSubWindow, which is its parent widget, and the area activates
    // sub-windows, not the widgets in them. It is activated explicitly so that the check does not
    // depend on how a new editor gets the focus.
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    EXPECT_TRUE(window->actionClose->isEnabled());
    EXPECT_TRUE(editor->windowAction()->isChecked());
    window->mdiArea()->setActiveSubWindow(window->debuggerSubWindow());
    EXPECT_FALSE(window->actionClose->isEnabled());
    EXPECT_TRUE(window->debuggerAction->isChecked());
}

TEST_F(MainWindowTest, CloseAllClosesOnlyTheEditors)
{
    window->show();
    // Once the interpreter waits, since the console comes back up when it starts to wait.
    ASSERT_TRUE(waitUntilReady(*window->console()));
    // The console can be ready before the window has handled the status change. Closing between
    // the two would let the late change bring the console up again, and the check that it is
    // minimised would fail.
    ASSERT_TRUE(waitFor(
        [&] { return window->lastShownStatus() == InterpreterNS::IS_WAITING_FOR_COMMAND; }));
    window->onWindowCloseAll();
    settle();
    // The console and the debugger refuse and minimise.
    EXPECT_TRUE(window->debuggerSubWindow()->isMinimized());
    EXPECT_TRUE(window->consoleSubWindow()->isMinimized());
    // The two windows left are the console and the debugger, which are never removed from the area
    // by this command.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    window->onFileNew();
    window->onFileNew();
    window->onWindowCloseAll();
    settle();
    EXPECT_TRUE(window->editors().empty());
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    // The editors' entries left the Window menu with them.
    EXPECT_EQ(actionTexts(window->menuWindow->actions()).back(), "&Debugger");
}

// The scripted buttons are used up in the order in which the questions come, first the exit
// question and then one question for each modified editor. The list of titles shows how far the
// quit went.
TEST_F(MainWindowTest, QuittingKeepsEveryEditorWhoseCloseIsCancelled)
{
    window->show();
    SourceEditor* first = window->onFileNew();
    first->editor()->insertPlainText("First := 1;\n");
    SourceEditor* second = window->onFileNew();
    second->editor()->insertPlainText("Second := 1;\n");
    // No to the quit question: nothing is asked of the editors.
    prompts.buttons = {QMessageBox::No};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Exit confirmation"});
    // Yes, then No to one editor and Cancel to the other.
    prompts.titles.clear();
    // Yes answers the exit question, No lets one editor close and drop its text, and Cancel keeps
    // the other and stops the quit. So close() returns false, with one of the two editors gone and
    // one still modified.
    prompts.buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(window->close());
    // The editor that closed is deleted only later. Without this step it could still be counted in
    // the check for one remaining editor.
    settle();
    EXPECT_EQ(prompts.titles,
              (std::vector<QString>{"Exit confirmation", "About to close", "About to close"}));
    ASSERT_EQ(window->editors().size(), 1U);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->editors().front()->isModified());
    // With nothing left unsaved the window closes.
    window->editors().front()->editor()->document()->setModified(false);
    prompts.titles.clear();
    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Exit confirmation"});
}

TEST_F(MainWindowTest, StoresTheChosenFontOnly)
{
    // An empty optional plays the user cancelling the font dialog. The check for the key in the
    // store shows that nothing was written, not even the current font.
    prompts.fonts = {std::nullopt};
    window->actionFont->trigger();
    EXPECT_FALSE(QSettings().contains("font/family"));
    QFont font(QStringLiteral("DejaVu Sans"), 15);
    font.setItalic(true);
    prompts.fonts = {font};
    // Both fonts belong to the whole process and would change later tests. The checks up to the
    // restoring lines are EXPECT, which goes on after a failure, so a failed check still gets the
    // fonts put back.
    const QFont before = QApplication::font();
    const QFont editorsBefore = CodeEdit::QDocument::font();
    window->actionFont->trigger();
    EXPECT_EQ(QSettings().value("font/family").toString(), "DejaVu Sans");
    EXPECT_EQ(QSettings().value("font/pointSize").toInt(), 15);
    EXPECT_TRUE(QSettings().value("font/italic").toBool());
    EXPECT_EQ(QApplication::font().pointSize(), 15);
    EXPECT_EQ(CodeEdit::QDocument::font().family(), "DejaVu Sans");
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(editorsBefore);
}

TEST_F(MainWindowTest, SavesTheOutputWindowAtomically)
{
    QPlainTextEdit& output = *window->console()->outputTextEdit;
    // The literal is split after \x9A because a hexadecimal escape takes in every hex digit that
    // follows: joined up, the digit 2 would become part of the escape.
    output.setPlainText(QString::fromUtf8("R ::= QQ[x,y];\n\xE2\x88\x9A"
                                          "2\n"));
    const QString path = directory.path() + "/output.txt";
    prompts.fileNames = {path};
    window->actionFileSaveOutputWindow->trigger();
    QFile file(path);
    // Opened without the text flag, so the comparison sees the exact bytes, line ends included.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("R ::= QQ[x,y];\n\xE2\x88\x9A"
                                         "2\n"));
    // A folder that does not exist: a message.
    prompts.fileNames = {directory.path() + "/none/output.txt"};
    window->actionFileSaveOutputWindow->trigger();
    // The titles were not cleared after the first save, so a single entry also shows that the
    // successful save raised no message.
    EXPECT_EQ(prompts.titles, std::vector<QString>{"Cannot write"});
}

// The status bar's text once the interpreter shows status.
bool waitForStatus(MainWindow& window, InterpreterNS::InterpreterStatus status, const QString& text)
{
    // Status and text are tested in the same look, so a label left over from the previous status
    // cannot satisfy the wait.
    return waitFor(
        [&] { return window.lastShownStatus() == status && window.statusLabel()->text() == text; });
}

TEST(MainWindow, HoldsTheConsoleAndShowsTheInterpretersStatus)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    ASSERT_NE(window.console(), nullptr);
    EXPECT_EQ(window.consoleSubWindow()->widget(), window.console());
    EXPECT_EQ(window.menuFile->title(), "&File");
    EXPECT_EQ(window.menuFile->actions().last(), window.actionExit);
    EXPECT_EQ(window.actionExit->text(), "E&xit");
    EXPECT_EQ(window.actionExit->shortcut(), QKeySequence("Ctrl+Q"));
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    EXPECT_TRUE(waitForStatus(window, InterpreterNS::IS_WAITING_FOR_COMMAND,
                              "The interpreter is <b>waiting</b> for a command"));
    // The loop has no EndFor yet, so the interpreter cannot run it and asks for the rest. That is
    // a status of its own, during which there is nothing to pause.
    enter(console, "For I := 1 To 10 Do");
    EXPECT_TRUE(waitForStatus(window, InterpreterNS::IS_WAITING_FOR_COMMAND_COMPLETION,
                              "The interpreter is <b>waiting</b> for the ending of the current "
                              "command"));
    EXPECT_FALSE(console.pauseButton->isEnabled());
    // This completes the loop of the previous entry. The inner loop never ends, so the running
    // status lasts until the test pauses it and cannot be missed.
    enter(console, "While True Do EndWhile; EndFor;");
    EXPECT_TRUE(
        waitForStatus(window, InterpreterNS::IS_RUNNING, "The interpreter is <b>running</b>"));
    EXPECT_TRUE(waitFor([&] { return console.pauseButton->isEnabled(); }));
    EXPECT_TRUE(console.interruptButton->isEnabled());
    console.pauseButton->click();
    EXPECT_TRUE(
        waitForStatus(window, InterpreterNS::IS_PAUSED, "The interpreter is <b>paused</b>"));
    EXPECT_FALSE(console.pauseButton->isEnabled());
    // The end of the interpreter's input shows in the status bar.
    console.session().lineProvider().close();
    console.interpreter().interruptRequested.store(true);
    console.interpreter().resumeInterpreter();
    EXPECT_TRUE(waitFor([&] { return window.statusLabel()->text().contains("<b>stopped</b>"); }));
    EXPECT_FALSE(console.interruptButton->isEnabled());
}

TEST(MainWindow, TheOutputWindowHighlightsOnlyTheTextPrintedAsCode)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    enter(console, "PrintLn \"plain\"; 1 + 1;");
    // The result 2 is printed after the text, so once it has arrived the blocks for both are in
    // the document.
    ASSERT_TRUE(waitForOutput(console, "\n2\n"));
    // The echo and the prompt are code; what the entry printed is not.
    const auto enabledAt = [&](const QString& blockText) {
        // Looks for the first block whose whole text matches, so "2" cannot match the echoed
        // entry, which contains more than that.
        for (QTextBlock block = console.outputTextEdit->document()->begin(); block.isValid();
             block = block.next())
            if (block.text() == blockText) {
                // A block may carry no user data or data of another kind. The cast gives null in
                // both cases, which counts as not highlighted.
                const auto* info =
                    dynamic_cast<ZartaHighlighter::HighlightingInfo*>(block.userData());
                return info != nullptr && info->enabled;
            }
        // A missing block is reported as a failure of its own. The false returned after it would
        // otherwise let the EXPECT_FALSE checks pass although the text was never printed.
        ADD_FAILURE() << "no block " << blockText.toStdString();
        return false;
    };
    EXPECT_TRUE(enabledAt("# PrintLn \"plain\"; 1 + 1;"));
    EXPECT_FALSE(enabledAt("plain"));
    EXPECT_FALSE(enabledAt("2"));
}

TEST(MainWindow, QuittingDuringAComputationAsksThenJoinsTheInterpreterThread)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    enter(console, "While True Do X := 1; EndWhile;");
    // Quitting has to meet a computation in progress, so the test first waits for the endless loop
    // to run. Quitting earlier would only exercise an idle interpreter.
    ASSERT_TRUE(
        waitFor([&] { return console.interpreter().getStatus() == InterpreterNS::IS_RUNNING; }));
    {
        // The answerer has to exist before the action is triggered, because the question is
        // answered while trigger() runs. The enclosing block ends it before the next answerer,
        // with another answer, takes over.
        MessageBoxAnswerer no(QMessageBox::No);
        window.actionExit->trigger();
        EXPECT_EQ(no.titles, QStringList{"Exit confirmation"});
        EXPECT_EQ(no.texts, QStringList{"Are you sure you want to quit Z5?"});
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(console.session().hasEnded());
    {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        window.close();
    }
    EXPECT_FALSE(window.isVisible());
    // There is no wait between close() and this check, so closing has to interrupt the loop and
    // finish the session before it returns. A thread still running here would be using objects
    // that the window is about to destroy.
    EXPECT_TRUE(console.session().hasEnded());
    EXPECT_FALSE(console.session().hasFailed());
}

TEST(MainWindow, QuitClosesTheWindowWithoutAsking)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    MessageBoxAnswerer answerer;
    enter(console, "Quit;", true);
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    // The list holds the farewell alone, so the exit question was not asked. Leaving by command
    // needs no confirmation, unlike File > Exit.
    EXPECT_EQ(answerer.titles, QStringList{"Ciao"});
    EXPECT_EQ(window.statusLabel()->text(), "The interpreter has <b>quit</b>");
}

TEST(MainWindow, StartUpRestoresTheFontAndTheEditorDefaults)
{
    application();
    const Zarta::Testing::TemporaryDirectory directory("z5-settings-");
    // Sends the user's settings to a temporary folder, so that the test neither reads nor changes
    // real ones. A changed path does not affect QSettings objects that already exist, so it is set
    // before the first one is made here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(directory.path().string()));
    setApplicationNames();
    {
        // The object lives in a block of its own, so its values are written out before start-up
        // reads them.
        QSettings settings;
        settings.setValue("font/family", "Monospace");
        settings.setValue("font/pointSize", 13);
        settings.setValue("font/weight", 700);
        settings.setValue("font/italic", true);
    }
    const QFont before = QApplication::font();
    const int flags = CodeEdit::QEditor::defaultFlags();
    applyStartUpSettings();
    EXPECT_EQ(QApplication::font().family(), "Monospace");
    EXPECT_EQ(QApplication::font().pointSize(), 13);
    EXPECT_EQ(QApplication::font().weight(), QFont::Bold);
    EXPECT_TRUE(QApplication::font().italic());
    EXPECT_EQ(CodeEdit::QDocument::font(), QApplication::font());
    // Start-up has to add this bit and keep the other flags. The flags are shared by the whole
    // process, which is why the old value was saved and is put back at the end.
    EXPECT_EQ(CodeEdit::QEditor::defaultFlags(), flags | 0x1000);
    for (const char* panel : {"Goto Line Panel", "Fold Panel", "Status Panel", "Line Mark Panel",
                              "Search Replace Panel", "Line Number Panel", "Line Change Panel"})
        EXPECT_TRUE(CodeEdit::QPanel::registeredIds().contains(panel)) << panel;
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QSettings().clear();
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(before);
    CodeEdit::QEditor::setDefaultFlags(flags);
}

// The variables view, shown while the interpreter waits for a command.
std::map<QString, QString> shownLocals(const Debugger& debugger)
{
    std::map<QString, QString> values;
    // Maps the text of column 0 to that of column 2. Only top-level rows are read, so the elements
    // of a list do not appear as entries, and if a name came twice the later row would win.
    for (int i = 0; i < debugger.localsTree->topLevelItemCount(); ++i)
        values[debugger.localsTree->topLevelItem(i)->text(0)] =
            debugger.localsTree->topLevelItem(i)->text(2);
    return values;
}

// While the interpreter waits for a command, the debugger shows the top-level variables as they
// are after the last command, read while the interpreter thread is held in its wait.
TEST(MainWindow, TheDebuggerShowsTheTopLevelVariablesWhileTheInterpreterWaits)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    Console& console = *window.console();
    Debugger& debugger = *window.debugger();
    ASSERT_TRUE(waitUntilReady(console));
    debugger.autoFillLocalsCheckBox->setChecked(true);
    enter(console, "A := 3; L := [1, [2, 3]]; $Hidden := 1;");
    ASSERT_TRUE(waitUntilReady(console));
    // The view is filled after the console is ready, so the test waits for a name that only this
    // entry defines.
    ASSERT_TRUE(waitFor([&] { return shownLocals(debugger).count("L") == 1; }));
    std::map<QString, QString> locals = shownLocals(debugger);
    EXPECT_EQ(locals["A"], "3");
    // The nested list counts as one element: [1, [2, 3]] has the elements 1 and [2, 3], hence 2
    // and not 3.
    EXPECT_EQ(locals["L"], "A 2-element list");
    EXPECT_EQ(locals.count("$Hidden"), 0U);
    // System names stay hidden.
    EXPECT_EQ(locals.count("It"), 0U);
    EXPECT_EQ(debugger.callStackList->count(), 1);
    // The next command's changes show once it has run.
    enter(console, "A := A + 1; B := \"b\";");
    ASSERT_TRUE(waitUntilReady(console));
    // A was already in the view with the value 3, so the wait is for the new value and not for the
    // name. A missing name would read as an empty string and simply keep the wait going.
    EXPECT_TRUE(waitFor([&] { return shownLocals(debugger)["A"] == "4"; }));
    EXPECT_EQ(shownLocals(debugger)["B"], "\"b\"");
    // Without auto-fill the view is emptied by the next command and filled on request.
    debugger.autoFillLocalsCheckBox->setChecked(false);
    enter(console, "C := 5;");
    ASSERT_TRUE(waitUntilReady(console));
    ASSERT_TRUE(waitFor([&] { return debugger.fillLocalsButton->isEnabled(); }));
    // The variables are read during the click, since the next line looks at the view without
    // waiting. Afterwards the button is disabled, as the view is up to date until another command
    // runs.
    debugger.fillLocalsButton->click();
    locals = shownLocals(debugger);
    EXPECT_EQ(locals["C"], "5");
    EXPECT_EQ(locals["A"], "4");
    EXPECT_FALSE(debugger.fillLocalsButton->isEnabled());
}

// A million lines of output: the window shows the last ones and says where the others are, and
// File > Save output-window contents writes every line, in order.
TEST(MainWindow, SavingTheOutputWritesEveryLineOfAFloodInOrder)
{
    application();
    MainWindow window(2, true, nullptr, false);
    Testing::ScriptedPrompts prompts;
    window.setPrompts(&prompts);
    window.show();
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    // Ten lines per statement, so that the test takes seconds, not a minute.
    constexpr int lines = 1000000;
    const QString entry =
        QString("For I := 0 To %1 Do N := 10 * I; PrintLn N + 1, \"\\n\", N + 2, "
                "\"\\n\", N + 3, \"\\n\", N + 4, \"\\n\", N + 5, \"\\n\", N + 6, "
                "\"\\n\", N + 7, \"\\n\", N + 8, \"\\n\", N + 9, \"\\n\", N + 10; "
                "EndFor;")
            .arg(lines / 10 - 1);
    enter(console, entry);
    // NB: the event loop waits for the interpreter's wake-ups instead of sleeping between looks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    // Both conditions are needed: the interpreter may already wait for an entry while output it
    // sent is still queued for the window. The deadline keeps a hang from blocking the test run,
    // and the assertion after the loop then decides.
    while (!(console.session().lineProvider().isWaitingForEntry() &&
             console.session().commands().pendingCommands() == 0) &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(waitUntilReady(console));
    QTextDocument& document = *console.outputTextEdit->document();
    // The bound leaves room for trimLines above the maximum, so lines may be dropped in batches
    // rather than one at a time. The same slack appears in the lower bound for the archived lines.
    EXPECT_LE(document.blockCount(), Console::maxOutputLines + Console::trimLines + 1);
    EXPECT_GT(console.archivedLines(), lines - Console::maxOutputLines - Console::trimLines);
    EXPECT_EQ(document.firstBlock().text(), Console::archivedLinesNotice(console.archivedLines()));
    EXPECT_TRUE(document.firstBlock().text().contains("File > Save output-window contents"));

    const QTemporaryDir directory;
    const QString path = directory.path() + "/output.txt";
    prompts.fileNames = {path};
    window.actionFileSaveOutputWindow->trigger();
    EXPECT_TRUE(prompts.titles.empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The line the loader begins with, the prompt and the echo, the lines, the next prompt.
    std::string expected = "\n\n# " + entry.toStdString() + "\n";
    for (int i = 1; i <= lines; ++i)
        expected += std::to_string(i) + "\n";
    expected += "\n# ";
    // The sizes are compared first, which reports lost or doubled output in one short message. The
    // contents, nearly seven million bytes, are then compared inside EXPECT_TRUE, because
    // EXPECT_EQ would print both texts on a failure.
    ASSERT_EQ(static_cast<std::size_t>(saved.size()), expected.size());
    EXPECT_TRUE(saved.toStdString() == expected);
    // Clearing the window drops the archive too.
    {
        // Clearing asks for confirmation, so the answer has to be ready before the click.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        console.clearOutputButton->click();
    }
    EXPECT_EQ(console.archivedLines(), 0);
    EXPECT_TRUE(console.outputTextEdit->toPlainText().isEmpty());
}

// The main window's title names the active sub-window.
TEST_F(MainWindowTest, TheTitleFollowsTheActiveSubWindow)
{
    window->show();
    SourceEditor* editor = window->openFile(write("titled.zarta5", "T := 1;\n"));
    ASSERT_NE(editor, nullptr);
    auto* editorWindow = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    window->mdiArea()->setActiveSubWindow(editorWindow);
    // The title holds the absolute path, so two files of the same name in different folders can be
    // told apart.
    EXPECT_EQ(window->windowTitle(),
              QFileInfo(editor->fileName()).absoluteFilePath() + " - Z5 - Zarta 5 IDE");
    // The insertion marks the document as modified, which adds " *" after the path. The title has
    // to follow at once, as the check comes with no event handling in between.
    editor->editor()->insertPlainText("U := 2;\n");
    EXPECT_EQ(window->windowTitle(),
              QFileInfo(editor->fileName()).absoluteFilePath() + " * - Z5 - Zarta 5 IDE");
    window->mdiArea()->setActiveSubWindow(window->consoleSubWindow());
    EXPECT_EQ(window->windowTitle(), "Console - Z5 - Zarta 5 IDE");
    window->mdiArea()->setActiveSubWindow(window->debuggerSubWindow());
    EXPECT_EQ(window->windowTitle(), "Debugger - Z5 - Zarta 5 IDE");
}

// No window sits over a maximised one, nothing activates a minimised window by itself, and
// Ctrl+Tab passes only through the windows in sight.
TEST(MainWindow, WindowsKeepASoundStateThroughMaximiseCloseAndControlTab)
{
    application();
    MainWindow window(2, true, nullptr, false);
    window.show();
    Console& console = *window.console();
    Debugger& debugger = *window.debugger();
    ASSERT_TRUE(waitUntilReady(console));
    QMdiArea& area = *window.mdiArea();
    // Only the active window may be maximised.
    const auto expectSound = [&](const char* step) {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        const QMdiSubWindow* active = area.activeSubWindow();
        // Inside a lambda this assertion leaves only the lambda, so the test goes on with its next
        // step. It protects the uses of the pointer below.
        ASSERT_NE(active, nullptr);
        EXPECT_FALSE(active->isMinimized());
        for (const QMdiSubWindow* other : area.subWindowList()) {
            if (other != active && other->isVisible()) {
                EXPECT_FALSE(other->isMaximized()) << other->windowTitle().toStdString();
            }
        }
        // Qt puts the title of a maximised sub-window in brackets after the main window's own.
        // Such a title has to go away again once the active window is no longer maximised.
        EXPECT_FALSE(window.windowTitle().contains("- [") && !active->isMaximized())
            << window.windowTitle().toStdString();
        if (active->isMaximized()) {
            EXPECT_EQ(window.windowTitle(),
                      "Z5 - Zarta 5 IDE - [" + active->widget()->windowTitle() + "]");
        } else {
            // "[*]" is Qt's placeholder for the modified mark and is not shown literally. Taking
            // it out can leave a space behind, which simplified() removes. windowTitle() returns a
            // copy, so the widget keeps its title.
            const QString title =
                active->widget()->windowTitle().remove(QStringLiteral("[*]")).simplified();
            EXPECT_TRUE(window.windowTitle().startsWith(title + " - "))
                << window.windowTitle().toStdString();
        }
    };
    // The debugger maximised during a pause; Continue brings the console forward maximised.
    console.debuggerCheckbox->setChecked(true);
    enter(console, "A := 1; PrintLn \"done \", A + 1;");
    ASSERT_TRUE(waitFor([&] { return debugger.shownPause() > 0 && debugger.isEnabled(); }));
    console.debuggerCheckbox->setChecked(false);
    window.debuggerSubWindow()->showMaximized();
    expectSound("debugger maximised");
    debugger.continueButton->click();
    ASSERT_TRUE(waitForOutput(console, "done 2"));
    // The console is brought forward by events that follow the click, so its activation is awaited
    // and not checked at once.
    ASSERT_TRUE(waitFor([&] { return area.activeSubWindow() == window.consoleSubWindow(); }));
    expectSound("continued");
    EXPECT_TRUE(window.consoleSubWindow()->isMaximized());
    window.consoleSubWindow()->showNormal();
    window.debuggerSubWindow()->showMinimized();
    QCoreApplication::processEvents();
    expectSound("restored");
    EXPECT_EQ(window.windowTitle(), "Console - Z5 - Zarta 5 IDE");

    // Closing an editor leaves a window in sight active, not the minimised debugger.
    window.mdiArea()->setActiveSubWindow(window.debuggerSubWindow());
    window.onFileNew();
    window.onFileNew();
    QCoreApplication::processEvents();
    window.onWindowClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    expectSound("an editor closed");
    EXPECT_TRUE(window.debuggerSubWindow()->isMinimized());

    // Ctrl+Tab and Window > Previous visit the console and the editor, never the debugger.
    std::vector<const QMdiSubWindow*> visited;
    // Two windows are in sight, so four presses give the sequence first, second, first, second.
    // Stepping back from the fourth has to land on visited[2], which is also the first window.
    for (int press = 0; press < 4; ++press) {
        window.onWindowNext();
        visited.push_back(area.activeSubWindow());
        expectSound("next");
    }
    window.onWindowPrevious();
    expectSound("previous");
    EXPECT_EQ(area.activeSubWindow(), visited[2]);
    for (const QMdiSubWindow* shown : visited)
        EXPECT_NE(shown, window.debuggerSubWindow());
    EXPECT_NE(visited[0], visited[1]);
    EXPECT_EQ(visited[0], visited[2]);
    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(&debugger));
}

// The labels, check boxes and buttons of the console, the debugger and an editor get the room
// their text needs, at every usual font size.
TEST(MainWindow, LabelsAreReadableFromNineToFourteenPoints)
{
    application();
    const QFont before = QApplication::font();
    for (const int points : {9, 11, 14}) {
        SCOPED_TRACE(points);
        QFont font = before;
        font.setPointSize(points);
        // Set before the window is made, so that its layouts are computed with this font from the
        // start.
        QApplication::setFont(font);
        // NB: in the form's 800 by 600 window, where the sub-windows get no more than their
        // minimum sizes.
        MainWindow window(2, true, nullptr, false);
        window.show();
        window.onFileNew();
        // The debugger starts minimised, so its action has to show it before tiling; otherwise its
        // labels would not get a laid-out size to measure.
        window.debuggerAction->trigger();
        window.onWindowTile();
        QCoreApplication::processEvents();
        window.debugger()->localsTree->clear();
        for (QWidget* pane :
             {static_cast<QWidget*>(window.console()), static_cast<QWidget*>(window.debugger()),
              static_cast<QWidget*>(window.editors().front())}) {
            for (QWidget* widget : pane->findChildren<QWidget*>()) {
                // Visibility is asked relative to the pane, which skips widgets hidden on purpose.
                // Check boxes are covered too, since QCheckBox derives from QAbstractButton.
                if (!widget->isVisibleTo(pane) ||
                    (qobject_cast<QAbstractButton*>(widget) == nullptr &&
                     qobject_cast<QLabel*>(widget) == nullptr))
                    continue;
                SCOPED_TRACE(widget->objectName().toStdString() + " " +
                             widget->property("text").toString().toStdString());
                // The width has to hold the whole text, so it is held to the full size hint. For
                // the height the smaller minimum hint is enough, as a lower button still shows its
                // line of text.
                EXPECT_GE(widget->width(), widget->sizeHint().width());
                EXPECT_GE(widget->height(), widget->minimumSizeHint().height());
            }
        }
    }
    QApplication::setFont(before);
}

// A settings file damaged by hand or by another program, in a home of its own: start-up takes
// the defaults for what it cannot use and the interface stays readable.
TEST(MainWindow, StartUpWithADamagedSettingsFileUsesTheDefaults)
{
    application();
    const Zarta::Testing::TemporaryDirectory home("z5-home-");
    const QString configuration = QString::fromStdString(home.path().string()) + "/.config";
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuration);
    setApplicationNames();
    const QString fileName = QSettings().fileName();
    // This guards the user's own settings: the loop below truncates this file, so the test has to
    // stop here if the store is not inside the temporary home.
    ASSERT_TRUE(fileName.startsWith(configuration)) << fileName.toStdString();
    // Opening a QFile for writing does not create missing folders, and no setting has been saved
    // yet that would have made them.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
    const QFont before = QApplication::font();
    const int flags = CodeEdit::QEditor::defaultFlags();
    // pointSize, weight, italic: each out of range or not a value of its kind.
    const std::vector<std::tuple<QByteArray, QByteArray, QByteArray>> fonts = {
        {"-4", "5000", "maybe"},
        {"100000", "-1", "2"},
        {"twelve", "bold", "yes"},
        {"0", "0", ""},
    };
    for (const auto& [pointSize, weight, italic] : fonts) {
        SCOPED_TRACE(pointSize.toStdString() + " " + weight.toStdString());
        {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The family is the one usable value. The scheme has an unknown name, the key-binding
            // entry is not a truth value, and the lines at the end are not valid settings at all,
            // so the reader also has to get past broken syntax.
            file.write("[font]\nfamily=DejaVu Sans\npointSize=" + pointSize + "\nweight=" + weight +
                       "\nitalic=" + italic +
                       "\n\n[colorScheme]\nname=Solarized\n\n[emacs]\nkeyBindings=perhaps\n"
                       "\x01\xff\xfe not a key\n[[[\n=\n");
        }
        // Without this a row would start from the font that the row before it left behind, and a
        // value wrongly kept could look like a default.
        QApplication::setFont(before);
        applyStartUpSettings();
        const QFont font = QApplication::font();
        // Each value is judged by itself: the valid family is taken although the size, weight and
        // italic beside it are refused and fall back to the font in use before.
        EXPECT_EQ(font.family(), "DejaVu Sans");
        EXPECT_EQ(font.pointSize(), before.pointSize());
        EXPECT_EQ(font.weight(), before.weight());
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        EXPECT_EQ(CodeEdit::QDocument::font(), font);
        MainWindow window(2, false, nullptr, false);
        EXPECT_EQ(&window.colorScheme(), &lumoScheme());
        EXPECT_TRUE(window.actionLumo->isChecked());
        EXPECT_FALSE(window.actionEmacsLike->isChecked());
        EXPECT_FALSE(window.menuFile->font().bold());
        EXPECT_FALSE(window.console()->enterButton->font().bold());
        // Start-up changes the shared default flags in every pass, so they are put back inside the
        // loop, while the fonts are restored once after it.
        CodeEdit::QEditor::setDefaultFlags(flags);
    }
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(before);
}

} // namespace
} // namespace Zarta::IDE
