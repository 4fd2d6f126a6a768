// Offscreen tests of the IDE's main window.
#include "MainWindow.h"
#include "ConsoleTesting.h"
#include "LaunchIde.h"
#include "TemporaryDirectory.h"
#include "TestApplication.h"
#include "ZartaHighlighter.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "codeedit/QPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace Zarta::IDE {
namespace {

// The application object shared by all IDE tests.
QApplication& application()
{
    return testApplication();
}

TEST(MainWindow, KeepsTheStartUpSettings)
{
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
    const QSettings settings;
    EXPECT_TRUE(settings.fileName().contains("Zarta Team"));
    EXPECT_TRUE(settings.fileName().contains("Z5"));
}

// The status bar's text once the interpreter shows status.
bool waitForStatus(MainWindow& window, InterpreterNS::InterpreterStatus status, const QString& text)
{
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
    EXPECT_EQ(window.menuFile()->title(), "&File");
    EXPECT_EQ(window.menuFile()->actions().value(0), window.actionExit());
    EXPECT_EQ(window.actionExit()->text(), "E&xit");
    EXPECT_EQ(window.actionExit()->shortcut(), QKeySequence("Ctrl+Q"));
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    EXPECT_TRUE(waitForStatus(window, InterpreterNS::IS_WAITING_FOR_COMMAND,
                              "The interpreter is <b>waiting</b> for a command"));
    enter(console, "For I := 1 To 10 Do");
    EXPECT_TRUE(waitForStatus(window, InterpreterNS::IS_WAITING_FOR_COMMAND_COMPLETION,
                              "The interpreter is <b>waiting</b> for the ending of the current "
                              "command"));
    EXPECT_FALSE(console.pauseButton->isEnabled());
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
    ASSERT_TRUE(waitForOutput(console, "\n2\n"));
    // The echo and the prompt are code; what the entry printed is not.
    const auto enabledAt = [&](const QString& blockText) {
        for (QTextBlock block = console.outputTextEdit->document()->begin(); block.isValid();
             block = block.next())
            if (block.text() == blockText) {
                const auto* info =
                    dynamic_cast<ZartaHighlighter::HighlightingInfo*>(block.userData());
                return info != nullptr && info->enabled;
            }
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
    ASSERT_TRUE(
        waitFor([&] { return console.interpreter().getStatus() == InterpreterNS::IS_RUNNING; }));
    {
        MessageBoxAnswerer no(QMessageBox::No);
        window.actionExit()->trigger();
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
    EXPECT_EQ(answerer.titles, QStringList{"Ciao"});
    EXPECT_EQ(window.statusLabel()->text(), "The interpreter has <b>quit</b>");
}

TEST(MainWindow, StartUpRestoresTheFontAndTheEditorDefaults)
{
    application();
    const Testing::TemporaryDirectory directory("z5-settings-");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(directory.path().string()));
    setApplicationNames();
    {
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

} // namespace
} // namespace Zarta::IDE
