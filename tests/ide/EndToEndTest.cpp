// The IDE as a user drives it, in a real window on an X server of 800 by 600 pixels: open a file,
// run it under the debugger, step twice, read the variables, continue and read the output; the
// sub-windows stay inside the main window whatever is opened, tiled, cascaded or closed; and the
// console comes back after a debugger session.
#include "ConsoleTesting.h"
#include "LaunchIde.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "console/Console.h"
#include "debugger/Debugger.h"
#include "editor/SourceEditor.h"
#include "editor/UserPrompts.h"
#include "settings/EditorSettings.h"

#include "Zarta/GlobalManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Zarta::IDE {
namespace {

std::map<QString, QString> locals(const Debugger& debugger)
{
    std::map<QString, QString> values;
    for (int i = 0; i < debugger.localsTree->topLevelItemCount(); ++i)
        values[debugger.localsTree->topLevelItem(i)->text(0)] =
            debugger.localsTree->topLevelItem(i)->text(2);
    return values;
}

// Waits until the debugger shows a pause after the given one.
bool waitForNextPause(const Debugger& debugger, std::uint64_t after)
{
    return waitFor([&] { return debugger.shownPause() > after && debugger.isEnabled(); });
}

// Shows window with prompts answering its dialogs, and waits until its console takes entries.
bool showReady(MainWindow& window, Testing::ScriptedPrompts& prompts)
{
    window.setPrompts(&prompts);
    window.show();
    return QTest::qWaitForWindowExposed(&window) && waitUntilReady(*window.console());
}

TEST(EndToEnd, DebugsAFileOpenedInAnEditor)
{
    const QTemporaryDir directory;
    const QString path = directory.path() + "/demo.zarta5";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Define Square(N)\n"
                   "  M := N * N;\n"
                   "  Return M;\n"
                   "EndDefine;\n"
                   "A := 3;\n"
                   "B := Square(A);\n"
                   "PrintLn \"B is \", B;\n");
    }
    MainWindow window(2, false, nullptr, false);
    Testing::ScriptedPrompts prompts;
    ASSERT_TRUE(showReady(window, prompts));

    // File > Open, with the dialog's answer given.
    prompts.fileNames = {path};
    window.actionOpen->trigger();
    ASSERT_EQ(window.editors().size(), 1U);
    SourceEditor& editor = *window.editors().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.text().left(16), "Define Square(N)");

    // Start in Debugger, then Save & Run.
    QTest::mouseClick(editor.debuggerCheckbox(), Qt::LeftButton, {},
                      QPoint(8, editor.debuggerCheckbox()->height() / 2));
    ASSERT_TRUE(editor.debuggerCheckbox()->isChecked());
    QTest::mouseClick(editor.saveAndRunButton(), Qt::LeftButton);
    Debugger& debugger = *window.debugger();
    ASSERT_TRUE(waitForNextPause(debugger, 0));
    EXPECT_FALSE(window.debuggerSubWindow()->isMinimized());
    EXPECT_EQ(debugger.callStackList->item(0)->text(), "Top-level");
    QTest::mouseClick(debugger.autoFillLocalsCheckBox, Qt::LeftButton, {},
                      QPoint(8, debugger.autoFillLocalsCheckBox->height() / 2));
    ASSERT_TRUE(debugger.autoFillLocalsCheckBox->isChecked());

    // Step over the definition, then over the first assignment.
    for (int step = 0; step < 2; ++step) {
        const std::uint64_t before = debugger.shownPause();
        QTest::mouseClick(debugger.stepOverButton, Qt::LeftButton);
        ASSERT_TRUE(waitForNextPause(debugger, before)) << "step " << step;
    }
    const std::map<QString, QString> variables = locals(debugger);
    ASSERT_EQ(variables.count("A"), 1U);
    EXPECT_EQ(variables.at("A"), "3");
    EXPECT_EQ(variables.at("Square"), "A user-defined fn-proc");
    EXPECT_EQ(variables.count("B"), 0U);
    // System names stay hidden, also in the view filled as the pause came.
    EXPECT_EQ(variables.count("It"), 0U);
    EXPECT_EQ(variables.count("GBasis"), 0U);
    // The README's picture: the windows side by side, as Window > Tile puts them.
    if (const QByteArray shot = qgetenv("ZARTA_SCREENSHOT"); !shot.isEmpty()) {
        window.resize(1180, 860);
        QTest::qWait(100);
        window.actionTile->trigger();
        QTest::qWait(300);
        window.grab().save(QString::fromLocal8Bit(shot));
    }

    QTest::mouseClick(debugger.continueButton, Qt::LeftButton);
    EXPECT_TRUE(waitForOutput(*window.console(), "B is 9"))
        << outputOf(*window.console()).toStdString();

    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window.close());
}

// The part of the main window that shows the sub-windows, in the main window's coordinates.
QRect areaOf(const MainWindow& window)
{
    const QWidget* viewport = window.mdiArea()->viewport();
    return QRect(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
}

// Where a widget lies in the main window.
QRect placeOf(const QWidget& widget, const MainWindow& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

TEST(EndToEnd, SubWindowsStayInsideTheMainWindowWhenOpenedTiledCascadedAndClosed)
{
    MainWindow window(2, false, nullptr, false);
    Testing::ScriptedPrompts prompts;
    ASSERT_TRUE(showReady(window, prompts));
    QSize size = window.size();
    EXPECT_EQ(size, QSize(800, 600));
    const QRect screen = window.screen()->geometry();
    const auto expectInside = [&](const char* step) {
        QTest::qWait(50);
        SCOPED_TRACE(step);
        const QRect area = window.mdiArea()->viewport()->rect();
        for (const QMdiSubWindow* subWindow : window.mdiArea()->subWindowList()) {
            SCOPED_TRACE(subWindow->windowTitle().toStdString());
            EXPECT_TRUE(area.contains(subWindow->geometry()))
                << subWindow->geometry().x() << "," << subWindow->geometry().y() << " "
                << subWindow->width() << "x" << subWindow->height();
        }
        EXPECT_EQ(window.size(), size);
        EXPECT_TRUE(screen.contains(window.frameGeometry()));
    };
    // The console shows normally: a click into it leaves the editors in sight.
    EXPECT_FALSE(window.consoleSubWindow()->isMaximized());
    window.onFileNew();
    window.onFileNew();
    expectInside("two editors opened");
    // The debugger from the tool bar, with its buttons in sight.
    window.debuggerAction->trigger();
    expectInside("debugger shown");
    for (const QPushButton* button :
         {window.debugger()->continueButton, window.debugger()->stopButton,
          window.debugger()->fillLocalsButton})
        EXPECT_TRUE(areaOf(window).contains(placeOf(*button, window)))
            << button->text().toStdString();
    // A click into the console raises it, but leaves part of each editor in sight. NB: without
    // a window manager the window takes the focus only when asked.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.console()->outputTextEdit->viewport(), Qt::LeftButton);
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), window.consoleSubWindow());
    for (SourceEditor* editor : window.editors()) {
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(
            window.consoleSubWindow()->geometry().contains(editor->parentWidget()->geometry()));
    }
    window.actionTile->trigger();
    expectInside("tiled");
    window.actionCascade->trigger();
    expectInside("cascaded");
    window.actionClose_All->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.editors().empty());
    expectInside("editors closed");
    // The console comes back inside the area, its Stop button in sight.
    window.consoleAction->trigger();
    expectInside("console shown again");
    EXPECT_FALSE(window.consoleSubWindow()->isMinimized());
    EXPECT_TRUE(areaOf(window).contains(placeOf(*window.console()->interruptButton, window)));
    EXPECT_TRUE(areaOf(window).contains(placeOf(*window.console()->enterButton, window)));
    // The sizes follow the main window.
    size = QSize(700, 560);
    window.resize(size);
    expectInside("main window made smaller");
    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window.close());
}

TEST(EndToEnd, ContinuingAPausedCommandBringsTheConsoleForwardWithItsInputFocused)
{
    MainWindow window(2, false, nullptr, false);
    Testing::ScriptedPrompts prompts;
    window.setPrompts(&prompts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Console& console = *window.console();
    ASSERT_TRUE(waitUntilReady(console));
    Debugger& debugger = *window.debugger();
    console.debuggerCheckbox->setChecked(true);
    enter(console, "A := 1; PrintLn \"done \", A + 1;");
    ASSERT_TRUE(waitForNextPause(debugger, 0));
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), window.debuggerSubWindow());
    console.debuggerCheckbox->setChecked(false);
    QTest::mouseClick(debugger.continueButton, Qt::LeftButton);
    EXPECT_TRUE(waitForOutput(console, "done 2"));
    EXPECT_TRUE(waitFor([&] {
        return window.lastShownStatus() == InterpreterNS::IS_WAITING_FOR_COMMAND &&
               window.mdiArea()->activeSubWindow() == window.consoleSubWindow() &&
               window.focusWidget() == console.inputTextEdit;
    }));
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), window.consoleSubWindow());
    EXPECT_EQ(window.focusWidget(), console.inputTextEdit);
    EXPECT_FALSE(window.consoleSubWindow()->isMinimized());
    EXPECT_EQ(window.windowTitle(), "Console - Z5 - Zarta 5 IDE");
    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window.close());
}

// Sets the font of the application and of the editors while it lives.
class FontForTest
{
public:
    explicit FontForTest(int points) : myBefore(QApplication::font())
    {
        QFont font = myBefore;
        font.setPointSize(points);
        QApplication::setFont(font);
        CodeEdit::QDocument::setFont(font);
    }
    ~FontForTest()
    {
        QApplication::setFont(myBefore);
        CodeEdit::QDocument::setFont(myBefore);
    }
    FontForTest(const FontForTest&) = delete;
    FontForTest& operator=(const FontForTest&) = delete;

private:
    QFont myBefore;
};

// The rows of variables that the debugger's tree shows.
int shownLocalsRows(Debugger& debugger)
{
    QTreeWidget& tree = *debugger.localsTree;
    tree.clear();
    for (int i = 0; i < 50; ++i)
        tree.addTopLevelItem(new QTreeWidgetItem({QString("V%1").arg(i), "INT", "1"}));
    const int rowHeight = tree.visualItemRect(tree.topLevelItem(0)).height();
    const int rows = rowHeight > 0 ? tree.viewport()->height() / rowHeight : 0;
    tree.clear();
    return rows;
}

// At 9 and 14 points on an 800 by 600 screen the debugger fits the area when it comes up and
// when it is tiled beside the console, its buttons in sight and room for several variables.
TEST(EndToEnd, TheDebuggerFitsAndShowsItsVariablesFromNineToFourteenPoints)
{
    for (const int points : {9, 14}) {
        SCOPED_TRACE(points);
        const FontForTest font(points);
        MainWindow window(2, false, nullptr, false);
        Testing::ScriptedPrompts prompts;
        ASSERT_TRUE(showReady(window, prompts));
        for (const char* step : {"shown", "tiled"}) {
            SCOPED_TRACE(step);
            if (std::string(step) == "shown")
                window.debuggerAction->trigger();
            else
                window.actionTile->trigger();
            QTest::qWait(100);
            Debugger& debugger = *window.debugger();
            EXPECT_TRUE(areaOf(window).contains(placeOf(debugger, window)));
            for (const QWidget* widget : {static_cast<QWidget*>(debugger.stopButton),
                                          static_cast<QWidget*>(debugger.fillLocalsButton),
                                          static_cast<QWidget*>(debugger.autoFillLocalsCheckBox),
                                          static_cast<QWidget*>(debugger.callStackList)}) {
                SCOPED_TRACE(widget->objectName().toStdString());
                EXPECT_TRUE(areaOf(window).contains(placeOf(*widget, window)));
                // In sight: no other window lies over it.
                const QWidget* seen = window.childAt(placeOf(*widget, window).center());
                EXPECT_TRUE(seen == widget || widget->isAncestorOf(seen));
            }
            EXPECT_GE(shownLocalsRows(debugger), 3)
                << window.debuggerSubWindow()->width() << "x"
                << window.debuggerSubWindow()->height() << " in " << areaOf(window).width() << "x"
                << areaOf(window).height();
        }
        prompts.buttons = {QMessageBox::Yes};
        EXPECT_TRUE(window.close());
    }
}

// A stored size too large for the screen is made smaller at start-up: the window opens large
// enough for the console, the menu bar shows every menu, and the font dialog lies on the screen
// with its buttons. (Run on screens of 800 by 600 and 1920 by 1080 pixels.)
TEST(EndToEnd, AStoredFontTooLargeForTheScreenIsMadeSmaller)
{
    const QFont before = QApplication::font();
    QSettings settings;
    settings.setValue("font/family", before.family());
    settings.setValue("font/pointSize", 96);
    settings.sync();
    applyStartUpSettings();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LT(QApplication::font().pointSize(), 96);
    EXPECT_EQ(QApplication::font().pointSize(),
              largestFittingPointSize(QApplication::font(), screen.size()));
    {
        MainWindow window(2, false, nullptr, false);
        Testing::ScriptedPrompts prompts;
        ASSERT_TRUE(showReady(window, prompts));
        EXPECT_TRUE(screen.contains(window.frameGeometry()));
        EXPECT_LE(window.menuBar()->sizeHint().width(), window.menuBar()->width());
        // The window opens large enough for the console at that size: its buttons in sight,
        // and no scroll bars in the area.
        for (const QWidget* button : {static_cast<QWidget*>(window.console()->enterButton),
                                      static_cast<QWidget*>(window.console()->interruptButton)})
            EXPECT_TRUE(areaOf(window).contains(placeOf(*button, window)))
                << window.width() << "x" << window.height();
        const QMdiSubWindow& console = *window.consoleSubWindow();
        EXPECT_GE(console.width(), console.minimumSizeHint().width());
        EXPECT_GE(console.height(), console.minimumSizeHint().height());
        EXPECT_FALSE(window.mdiArea()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(window.mdiArea()->verticalScrollBar()->isVisible());
        // The debugger too, shown beside it.
        window.debuggerAction->trigger();
        QTest::qWait(100);
        EXPECT_FALSE(window.mdiArea()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(window.mdiArea()->verticalScrollBar()->isVisible());
        EXPECT_TRUE(areaOf(window).contains(placeOf(*window.debugger(), window)))
            << window.debuggerSubWindow()->width() << "x" << window.debuggerSubWindow()->height()
            << " min " << window.debuggerSubWindow()->minimumSizeHint().width() << "x"
            << window.debuggerSubWindow()->minimumSizeHint().height() << " area "
            << areaOf(window).width() << "x" << areaOf(window).height() << " window "
            << window.width() << "x" << window.height();
        // The font dialog, answered once it shows.
        QRect dialogPlace;
        QTimer::singleShot(300, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialogPlace = dialog->frameGeometry();
                for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                    EXPECT_TRUE(
                        screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                        << button->text().toStdString();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        EXPECT_FALSE(UserPrompts::standard().askFont(&window).has_value());
        EXPECT_FALSE(dialogPlace.isEmpty());
        EXPECT_TRUE(screen.contains(dialogPlace))
            << dialogPlace.width() << "x" << dialogPlace.height();
        prompts.buttons = {QMessageBox::Yes};
        EXPECT_TRUE(window.close());
    }
    settings.clear();
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(before);
}

// A font chosen while the window is open, at the largest size the screen takes, makes the window
// large enough for the console and the debugger: their buttons in sight, no scroll bars in the
// area. (Run on screens of 800 by 600 and 1920 by 1080 pixels.)
TEST(EndToEnd, AFontChosenWhileOpenMakesTheWindowLargeEnough)
{
    const QFont before = QApplication::font();
    MainWindow window(2, false, nullptr, false);
    Testing::ScriptedPrompts prompts;
    ASSERT_TRUE(showReady(window, prompts));
    window.debuggerAction->trigger();
    QFont font = before;
    font.setPointSize(96);
    prompts.fonts = {font};
    window.actionFont->trigger();
    QTest::qWait(300);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(QApplication::font().pointSize(),
              largestFittingPointSize(QApplication::font(), screen.size()));
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    for (const char* step : {"console", "debugger"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "console")
            window.consoleAction->trigger();
        else
            window.debuggerAction->trigger();
        QTest::qWait(100);
        EXPECT_FALSE(window.mdiArea()->horizontalScrollBar()->isVisible())
            << window.width() << "x" << window.height();
        EXPECT_FALSE(window.mdiArea()->verticalScrollBar()->isVisible()) << [&] {
            std::string text = std::to_string(areaOf(window).width()) + "x" +
                               std::to_string(areaOf(window).height());
            for (const QMdiSubWindow* sub : window.mdiArea()->subWindowList())
                text += " " + sub->windowTitle().toStdString() + " " + std::to_string(sub->x()) +
                        "," + std::to_string(sub->y()) + " " + std::to_string(sub->width()) + "x" +
                        std::to_string(sub->height()) + " min " +
                        std::to_string(sub->minimumSizeHint().height());
            return text;
        }();
    }
    for (const QWidget* button : {static_cast<QWidget*>(window.console()->enterButton),
                                  static_cast<QWidget*>(window.console()->interruptButton),
                                  static_cast<QWidget*>(window.debugger()->stopButton),
                                  static_cast<QWidget*>(window.debugger()->fillLocalsButton)})
        EXPECT_TRUE(areaOf(window).contains(placeOf(*button, window)))
            << button->objectName().toStdString();
    QSettings().clear();
    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window.close());
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(before);
}

// A font chosen while windows are open reaches them: an editor's row of buttons gets its room,
// and the reported locations box shrinks again.
TEST(EndToEnd, AFontChangeReachesTheWindowsAlreadyOpen)
{
    const QFont before = QApplication::font();
    MainWindow window(2, false, nullptr, false);
    Testing::ScriptedPrompts prompts;
    ASSERT_TRUE(showReady(window, prompts));
    SourceEditor& editor = *window.onFileNew();
    for (const int points : {14, 9}) {
        SCOPED_TRACE(points);
        QFont font = before;
        font.setPointSize(points);
        prompts.fonts = {font};
        window.actionFont->trigger();
        QTest::qWait(200);
        EXPECT_EQ(QApplication::font().pointSize(), points);
        const QWidget* editorWindow = editor.parentWidget();
        for (const QWidget* widget : {static_cast<QWidget*>(editor.saveButton()),
                                      static_cast<QWidget*>(editor.saveAsButton()),
                                      static_cast<QWidget*>(editor.saveAndRunButton()),
                                      static_cast<QWidget*>(editor.debuggerCheckbox())}) {
            SCOPED_TRACE(widget->objectName().toStdString());
            EXPECT_GE(widget->width(), widget->sizeHint().width());
            EXPECT_TRUE(
                QRect(QPoint(0, 0), editorWindow->size())
                    .contains(QRect(widget->mapTo(editorWindow, QPoint(0, 0)), widget->size())));
        }
        const QComboBox& locations = *window.console()->locationComboBox;
        EXPECT_LE(locations.height(), locations.sizeHint().height());
        EXPECT_LE(locations.minimumSizeHint().height(), locations.sizeHint().height());
    }
    QSettings().clear();
    prompts.buttons = {QMessageBox::Yes};
    EXPECT_TRUE(window.close());
    QApplication::setFont(before);
    CodeEdit::QDocument::setFont(before);
}

} // namespace
} // namespace Zarta::IDE

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const Zarta::GlobalManager manager{Zarta::GlobalSettings()};
    QApplication application(argc, argv);
    Zarta::IDE::setApplicationNames();
    // The test's own settings store.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    Zarta::IDE::applyStartUpSettings();
    return RUN_ALL_TESTS();
}
