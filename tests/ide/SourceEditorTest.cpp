// Offscreen tests of the source editor: titles, saving under the file-name rules, the close
// guard, running the file, and a file changed on disk.
#include "editor/SourceEditor.h"
#include "ScriptedPrompts.h"
#include "TestApplication.h"
#include "codeedit/QEditor.h"
#include "codeedit/QFormatScheme.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zarta::IDE {
namespace {

using Testing::ScriptedPrompts;

// Runs real SourceEditor objects on files in a temporary directory, against a host that keeps its
// state in public fields. A test sets the scripted answers, the open editors and the interpreter's
// state, calls the editor, then reads back the recorded titles and commands. Answers must be
// queued before the call that asks for them. Creating an editor does not add it to the host's
// list, so a test about names in use has to list the editors itself. Commands are only stored, not
// run.
class FakeHost : public SourceEditorHost
{
public:
    // Null stands for no binding; the first test checks that the editor then has none.
    CodeEdit::QEditorInputBinding* newInputBinding() override { return nullptr; }
    void fillFormatScheme(CodeEdit::QFormatScheme& scheme) override
    {
        // One recognisable colour is enough to show that the editor takes its scheme from the
        // host.
        CodeEdit::QFormat keyword;
        keyword.foreground = Qt::blue;
        scheme.setFormat("keyword", keyword);
    }
    SourceEditor* findEditor(const QString& path, bool) override
    {
        // The path is made absolute first, so a relative name finds the editor that holds the same
        // file.
        for (SourceEditor* editor : editors)
            if (editor->fileName() == QFileInfo(path).absoluteFilePath())
                return editor;
        return nullptr;
    }
    bool isInterpreterWaitingForCommand() override { return waiting; }
    void runDeferred(const QString& command) override { commands.push_back(command); }
    UserPrompts& prompts() override { return scripted; }

    std::vector<SourceEditor*> editors;
    // True from the start, so saveAndRun queues its command without the warning about deferred
    // execution.
    bool waiting = true;
    std::vector<QString> commands;
    ScriptedPrompts scripted;
};

// Gives each test a fresh directory, host and unnamed editor. Members are built in the order of
// their declaration, so the host must stay above the editor that is constructed with it; it is
// then also destroyed after the editor.
class SourceEditorTest : public ::testing::Test
{
protected:
    SourceEditorTest() : editor(host, nullptr) {}

    QString file(const char* name) const { return directory.path() + "/" + name; }
    // Replaces the whole content, as WriteOnly truncates the file. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A file that is missing or cannot be opened reads as empty, so only a comparison with
    // non-empty text shows that something was written.
    QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    void type(const QString& text) { editor.editor()->insertPlainText(text); }

    // NB: first, since widgets need the application.
    QApplication& application = testApplication();
    QTemporaryDir directory;
    FakeHost host;
    SourceEditor editor;
};

TEST_F(SourceEditorTest, StartsUnnamedAndTakesTheTitleOfWhatItLoads)
{
    // Qt shows a modified mark in place of [*] while the window is modified, but windowTitle()
    // returns the placeholder itself.
    EXPECT_EQ(editor.windowTitle(), "unnamed [*]");
    EXPECT_EQ(editor.windowAction()->text(), "unnamed");
    EXPECT_TRUE(editor.windowAction()->isCheckable());
    EXPECT_TRUE(editor.editor()->inputBindings().empty());
    // The host's scheme colours the editor.
    EXPECT_EQ(editor.formatScheme()->format("keyword").foreground, QColor(Qt::blue));
    write(file("a.zarta5"), "A := 1;\n");
    ASSERT_TRUE(editor.loadFile(file("a.zarta5")).ok);
    EXPECT_EQ(editor.windowTitle(), file("a.zarta5") + " [*]");
    EXPECT_EQ(editor.windowAction()->text(), file("a.zarta5"));
    EXPECT_EQ(editor.text(), "A := 1;\n");
    EXPECT_FALSE(editor.isModified());
    type("B");
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(editor.isWindowModified());
    // A file that cannot be read leaves the editor as it was.
    write(file("bad.zarta5"), "\xFF\xFE");
    // The bytes FF and FE never occur in UTF-8 text. The refusal must come before the document is
    // touched, or the B just typed would be lost.
    const LoadResult refused = editor.loadFile(file("bad.zarta5"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(editor.fileName(), file("a.zarta5"));
    EXPECT_TRUE(editor.isModified());
    // load of nothing makes the document empty and unnamed.
    editor.load(QString());
    // The document was still modified and no button is scripted, so a question from load would
    // have failed the test: load drops the text without asking.
    EXPECT_EQ(editor.windowTitle(), "unnamed [*]");
    EXPECT_TRUE(editor.fileName().isEmpty());
    EXPECT_TRUE(editor.text().isEmpty());
}

TEST_F(SourceEditorTest, ASaveLeavesNoLineMarkedChanged)
{
    write(file("a.zarta5"), "A := 1;\nB := 2;\n");
    ASSERT_TRUE(editor.loadFile(file("a.zarta5")).ok);
    editor.editor()->moveCursor(QTextCursor::Down);
    type("C");
    EXPECT_FALSE(editor.editor()->isLineChanged(0));
    EXPECT_TRUE(editor.editor()->isLineChanged(1));
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.editor()->isLineChanged(1));
    // Marks the line again, since otherwise the check after saveAs would pass on the work of the
    // earlier save.
    type("D");
    host.scripted.fileNames = {file("b.zarta5")};
    ASSERT_TRUE(editor.saveAs());
    EXPECT_FALSE(editor.editor()->isLineChanged(1));
}

TEST_F(SourceEditorTest, SaveAsAppliesTheFileNameRules)
{
    struct Case
    {
        const char* typed;
        const char* saved;
    };
    // The endings are compared with case: "pkg.zpkg5" is kept, while "upper.ZARTA5" does not count
    // as having the ending and gets .zarta5 added.
    const std::vector<Case> cases = {
        {"plain", "plain.zarta5"},
        {"pkg.zpkg5", "pkg.zpkg5"},
        {"upper.ZARTA5", "upper.ZARTA5.zarta5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share one editor, so its text grows by a line on each pass and it is modified
        // again before every save.
        type("X := 1;\n");
        host.scripted.fileNames.push_back(file(c.typed));
        ASSERT_TRUE(editor.saveAs());
        EXPECT_EQ(editor.fileName(), file(c.saved));
        EXPECT_EQ(read(file(c.saved)), editor.text().toUtf8());
        EXPECT_EQ(editor.windowTitle(), "[" + file(c.saved) + "[*]]");
        EXPECT_FALSE(editor.isModified());
    }
    // Save As under its own name needs no other name.
    host.editors.push_back(&editor);
    host.scripted.fileNames.push_back(file("pkg.zpkg5"));
    EXPECT_TRUE(editor.saveAs());
    EXPECT_TRUE(host.scripted.titles.empty());
    // A cancelled dialog saves nothing.
    type("Y");
    host.scripted.fileNames.push_back(QString());
    EXPECT_FALSE(editor.saveAs());
    EXPECT_TRUE(editor.isModified());
}

TEST_F(SourceEditorTest, SaveAsRefusesTheFileOfAnotherEditor)
{
    SourceEditor other(host, nullptr);
    write(file("taken.zarta5"), "T := 1;\n");
    ASSERT_TRUE(other.loadFile(file("taken.zarta5")).ok);
    host.editors = {&editor, &other};
    type("M := 1;\n");
    // "taken" becomes taken.zarta5, which the other editor holds, so the clash is looked up with
    // the ending added. saveAs then tells the user, without needing a button, and asks again,
    // which uses up the second name.
    host.scripted.fileNames = {file("taken"), file("free")};
    ASSERT_TRUE(editor.saveAs());
    EXPECT_EQ(host.scripted.titles, std::vector<QString>{"Name already in use"});
    EXPECT_EQ(editor.fileName(), file("free.zarta5"));
    EXPECT_EQ(read(file("taken.zarta5")), "T := 1;\n");
}

TEST_F(SourceEditorTest, ClosingNeverLosesText)
{
    // Unmodified: nothing is asked.
    EXPECT_FALSE(editor.queryClose());
    EXPECT_TRUE(host.scripted.titles.empty());
    type("Lost := 1;\n");
    struct Case
    {
        const char* name;
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<QString> fileNames;
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"cancel", {QMessageBox::Cancel}, {}, true},
        // An unnamed document goes through Save As; cancelling that keeps the editor.
        {"yes, then no name", {QMessageBox::Yes}, {QString()}, true},
        {"no", {QMessageBox::No}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied on each pass, so that front() below is the question of this case and not of an
        // earlier one.
        host.scripted.titles.clear();
        host.scripted.buttons = {c.answers.begin(), c.answers.end()};
        host.scripted.fileNames = {c.fileNames.begin(), c.fileNames.end()};
        EXPECT_EQ(editor.queryClose(), c.cancelled);
        EXPECT_EQ(host.scripted.titles.front(), "About to close");
        // Holds after No as well: queryClose leaves the text modified and discards nothing itself,
        // so the next case starts with the same unsaved text.
        EXPECT_TRUE(editor.isModified());
    }
    // Yes with a name saves, and the close goes on.
    host.scripted.buttons = {QMessageBox::Yes};
    host.scripted.fileNames = {file("kept")};
    EXPECT_FALSE(editor.queryClose());
    EXPECT_EQ(read(file("kept.zarta5")), "Lost := 1;\n");
    EXPECT_FALSE(editor.isModified());
}

TEST_F(SourceEditorTest, AFileChangedOnDiskIsOverwrittenOnlyOnRequest)
{
    write(file("shared.zarta5"), "Mine := 1;\n");
    ASSERT_TRUE(editor.loadFile(file("shared.zarta5")).ok);
    type("Edited := 1;\n");
    // Changes the file behind the editor's back. The length differs too, 13 bytes against 11, so
    // the change does not rest on the file time alone, which may be the same after two quick
    // writes.
    write(file("shared.zarta5"), "Theirs := 1;\n");
    host.scripted.buttons = {QMessageBox::No};
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(host.scripted.titles, std::vector<QString>{"File changed on disk"});
    EXPECT_EQ(read(file("shared.zarta5")), "Theirs := 1;\n");
    EXPECT_TRUE(editor.isModified());
    host.scripted.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(read(file("shared.zarta5")), editor.text().toUtf8());
    // Saved by us: the next save asks nothing.
    type("Again := 1;\n");
    // The save above must also renew what the editor remembers of the file, or its own write would
    // look like a change by someone else.
    host.scripted.titles.clear();
    EXPECT_TRUE(editor.save());
    EXPECT_TRUE(host.scripted.titles.empty());
}

TEST_F(SourceEditorTest, SaveAndRunQueuesTheSourceOrDebugCommand)
{
    // An unnamed document whose Save As is cancelled queues nothing.
    type("PrintLn 1;\n");
    host.scripted.fileNames = {QString()};
    editor.saveAndRun();
    EXPECT_TRUE(host.commands.empty());

    host.scripted.fileNames = {file("run\\me")};
    editor.saveAndRun();
    // The typed name holds a single backslash, run\me, which must be doubled inside the quoted
    // string of the command, giving run\\me.zarta5.
    const QString literal = "\"" + file("run\\\\me.zarta5") + "\"";
    ASSERT_EQ(host.commands, std::vector<QString>{"Source " + literal + ";"});
    EXPECT_TRUE(host.scripted.titles.empty());
    // Under the debugger, and while the interpreter is busy: queued after a warning.
    editor.debuggerCheckbox()->setChecked(true);
    host.waiting = false;
    // The document has its name by now, so this run saves without a dialog and needs no scripted
    // file name.
    editor.saveAndRun();
    // Checked first, so that back() is the new command and not the one left from the first run.
    ASSERT_EQ(host.commands.size(), 2U);
    EXPECT_EQ(host.commands.back(), "debug(" + literal + ") ;");
    EXPECT_EQ(host.scripted.titles, std::vector<QString>{"Deferred executions"});
}

TEST_F(SourceEditorTest, ShowsALocationByLineAndColumn)
{
    write(file("lines.zarta5"), "A := 1;\nB := 2;\nC := 3;\n");
    ASSERT_TRUE(editor.loadFile(file("lines.zarta5")).ok);
    editor.showLocation(2, 3);
    EXPECT_EQ(editor.editor()->documentCursor().lineNumber(), 1);
    EXPECT_EQ(editor.editor()->documentCursor().columnNumber(), 2);
    // Out of range: clamped into the text.
    editor.showLocation(99, 99);
    EXPECT_EQ(editor.editor()->documentCursor().lineNumber(), 3);
}

} // namespace
} // namespace Zarta::IDE
