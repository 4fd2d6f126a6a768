// The IDE as a user drives it, in a real window on an X server: open a file, run it under the
// debugger, step twice, read the variables, continue and read the output.
#include "ConsoleTesting.h"
#include "LaunchIde.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "codeedit/QEditor.h"
#include "console/Console.h"
#include "debugger/Debugger.h"
#include "editor/SourceEditor.h"

#include "Zarta/GlobalManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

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
    window.setPrompts(&prompts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntilReady(*window.console()));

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
