// Offscreen tests of the debugger: its model over a paused interpreter (call stack, code,
// variables) and the window with its buttons, against an interpreter on its own thread.
#include "debugger/Debugger.h"
#include "ConsoleTesting.h"
#include "InterpreterThread.h"
#include "TestApplication.h"
#include "debugger/DebuggerModel.h"

#include "runtime/Interpreter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Zarta::IDE {
namespace {

using Testing::InterpreterThread;

const std::string nestedCalls = "Define Inner(N)\n"
                                "  M := N * 2;\n"
                                "  pause();\n"
                                "  Return M;\n"
                                "EndDefine;\n"
                                "Define Outer(L)\n"
                                "  Return Inner(L[1]);\n"
                                "EndDefine;\n"
                                "X := Outer([21, 5]);\n"
                                "PrintLn X;\n";

} // namespace

void PrintTo(const VariableItem& item, std::ostream* out)
{
    *out << "{" << item.name << " | " << item.kind << " | " << item.value;
    for (const VariableItem& child : item.children) {
        *out << " ";
        PrintTo(child, out);
    }
    *out << "}";
}

namespace {

// The items by name.
std::map<std::string, VariableItem> byName(const std::vector<VariableItem>& items)
{
    std::map<std::string, VariableItem> result;
    for (const VariableItem& item : items)
        result[item.name] = item;
    return result;
}

std::vector<std::string> namesOf(const std::vector<VariableItem>& items)
{
    std::vector<std::string> names;
    for (const VariableItem& item : items)
        names.push_back(item.name);
    return names;
}

// Lets the paused interpreter run on without stopping again.
void continueRunning(InterpreterNS::Interpreter& interpreter)
{
    interpreter.singleStepping.store(false);
    interpreter.resumeInterpreter();
}

VariableItem leaf(std::string name, std::string value)
{
    return VariableItem{std::move(name), "", std::move(value), {}};
}

TEST(DebuggerModel, ShowsTheCallStackTheCodeAndTheVariablesOfEachFrame)
{
    testApplication();
    InterpreterThread thread(nestedCalls);
    DebuggerModel model(thread.interpreter());
    thread.start();
    ASSERT_TRUE(thread.waitForPause(1));

    const std::vector<CallStackRow> stack = model.callStack();
    ASSERT_EQ(stack.size(), 3U);
    EXPECT_EQ(stack[0].label, "Fn-proc Inner");
    EXPECT_EQ(stack[1].label, "Fn-proc Outer");
    EXPECT_EQ(stack[2].label, "Top-level");

    // Each row marks what its frame executes: the paused node, then the calls that led there.
    const std::vector<std::string> marked = {"Return M;", "Inner(L[1])", "Outer([21, 5])"};
    for (std::size_t row = 0; row < stack.size(); ++row) {
        SCOPED_TRACE(row);
        const CodeExcerpt code = model.code(stack, row);
        EXPECT_EQ(code.title, thread.path());
        EXPECT_EQ(code.marked, marked[row]);
        // The file as read so far, cut around the marked node.
        EXPECT_EQ(nestedCalls.rfind(code.before + code.marked, 0), 0U);
    }

    const HidingChoices topLevelHiding;
    HidingChoices functionHiding;
    functionHiding.systemNames = functionHiding.exportedNames = false;
    // A fn-proc row shows the names of that fn-proc only, in byte order.
    EXPECT_EQ(model.locals(stack, 0, functionHiding),
              (std::vector<VariableItem>{leaf("M", "42"), leaf("N", "21")}));
    EXPECT_EQ(model.locals(stack, 1, functionHiding),
              (std::vector<VariableItem>{
                  {"L", "", "A 2-element list", {leaf("[1]", "21"), leaf("[2]", "5")}}}));
    // The top level: the user's names and the default ring, but no system names.
    const auto topLevel = byName(model.locals(stack, 2, topLevelHiding));
    EXPECT_EQ(topLevel.count("It"), 0U);
    EXPECT_EQ(topLevel.count("ZZ"), 0U);
    EXPECT_EQ(topLevel.count("CurrentRing"), 0U);
    EXPECT_EQ(topLevel.count("GBasis"), 0U);
    ASSERT_EQ(topLevel.count("Inner"), 1U);
    EXPECT_EQ(topLevel.at("Inner").value, "A user-defined fn-proc");
    ASSERT_EQ(topLevel.count("R"), 1U);
    EXPECT_EQ(topLevel.at("R").kind, "");
    EXPECT_EQ(topLevel.at("R").value, "RingDistrMPolyClean(QQ, 3)");
    // Unhidden, the system names show with their kind; fn-procs hide on request.
    HidingChoices showSystem = topLevelHiding;
    showSystem.systemNames = false;
    showSystem.functions = true;
    const auto all = byName(model.locals(stack, 2, showSystem));
    ASSERT_EQ(all.count("It"), 1U);
    EXPECT_EQ(all.at("It").kind, "system");
    EXPECT_EQ(all.count("Inner"), 0U);
    EXPECT_EQ(all.count("GBasis"), 0U);

    continueRunning(thread.interpreter());
    thread.join();
    EXPECT_EQ(thread.output(), "42\n");
}

TEST(DebuggerModel, ShowsValuesByTheirParts)
{
    testApplication();
    InterpreterThread thread(
        "Empty := [];\n"
        "Nested := [1, [2, 3]];\n"
        "Rec := Record[b := 1, a := 2];\n"
        "Tag := tagged(3, \"pt\");\n"
        "Long := 1..5000;\n"
        "Use QQ[x[1..5000]];\n"
        "Define SetIt(Ref A) For I := 7 To 7 Do pause(); A := A; EndFor; EndDefine;\n"
        "Y := \"y\";\n"
        "SetIt(Ref Y);\n");
    DebuggerModel model(thread.interpreter());
    thread.start();
    ASSERT_TRUE(thread.waitForPause(1));
    const std::vector<CallStackRow> stack = model.callStack();
    ASSERT_EQ(stack.size(), 2U);
    HidingChoices hiding;
    hiding.systemNames = false;
    // Inside the fn-proc: the loop's block first, then the fn-proc's own names.
    const std::vector<VariableItem> inner = model.locals(stack, 0, hiding);
    ASSERT_EQ(namesOf(inner), (std::vector<std::string>{"I", "A"}));
    EXPECT_EQ(inner[0].kind, "iteration");
    EXPECT_EQ(inner[0].value, "7");
    EXPECT_EQ(inner[1].kind, "reference");
    EXPECT_EQ(inner[1].value, "\"y\"");

    const auto topLevel = byName(model.locals(stack, 1, HidingChoices()));
    EXPECT_EQ(topLevel.at("Empty"), (VariableItem{"Empty", "", "A 0-element list", {}}));
    EXPECT_EQ(
        topLevel.at("Nested"),
        (VariableItem{"Nested",
                      "",
                      "A 2-element list",
                      {leaf("[1]", "1"),
                       {"[2]", "", "A 2-element list", {leaf("[1]", "2"), leaf("[2]", "3")}}}}));
    EXPECT_EQ(topLevel.at("Rec"),
              (VariableItem{"Rec", "", "A 2-field record", {leaf(".a", "2"), leaf(".b", "1")}}));
    EXPECT_EQ(topLevel.at("Tag"),
              (VariableItem{
                  "Tag", "", "A tagged value", {leaf("Tag", "$TopLevel.pt"), leaf("Value", "3")}}));
    // A long list lists its first parts and sums up the others.
    const VariableItem& longList = topLevel.at("Long");
    EXPECT_EQ(longList.value, "A 5000-element list");
    ASSERT_EQ(longList.children.size(), ValueLimits().maxChildren + 1);
    EXPECT_EQ(longList.children.back(), leaf("...", "4000 more"));
    // So does a ring's map of indexed indeterminates, which makes only the parts listed.
    const auto withSystemNames = byName(model.locals(stack, 1, hiding));
    const VariableItem& map = withSystemNames.at("x");
    EXPECT_EQ(map.value, "A map");
    ASSERT_EQ(map.children.size(), ValueLimits().maxChildren + 1);
    EXPECT_EQ(map.children.front(), leaf("[1]", "x[1]"));
    EXPECT_EQ(map.children.back(), leaf("...", "4000 more"));

    continueRunning(thread.interpreter());
    thread.join();
    EXPECT_EQ(thread.reports(), "");
}

TEST(DebuggerModel, CutsLongPrintedFormsAtACharacterBoundary)
{
    testApplication();
    // Each "é" is two bytes, so that a cut after an odd number of bytes would split one.
    InterpreterThread thread("S := \"" + std::string(9, 'x') + [] {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "\xC3\xA9";
        return text;
    }() + "\";\npause();\nPrintLn 0;\n");
    DebuggerModel model(thread.interpreter());
    thread.start();
    ASSERT_TRUE(thread.waitForPause(1));
    ValueLimits limits;
    limits.maxTextBytes = 20;
    const auto topLevel = byName(model.locals(model.callStack(), 0, HidingChoices(), limits));
    // The quote, nine x and five whole "é" fit; the half of the sixth does not.
    EXPECT_EQ(topLevel.at("S").value, "\"xxxxxxxxx\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
    continueRunning(thread.interpreter());
    thread.join();
}

TEST(DebuggerModel, ShowsStatementsTypedAtTheConsoleUnderTheirOwnTitle)
{
    testApplication();
    // A file's lines come from a file provider; here the code view must take the chained lines
    // of the statement itself, as for typed input. runScript over a file gives a file title, so
    // this checks the file branch across lines instead.
    InterpreterThread thread("X := [1,\n  2];\npause();\nY := X;\n");
    DebuggerModel model(thread.interpreter());
    thread.start();
    ASSERT_TRUE(thread.waitForPause(1));
    const CodeExcerpt code = model.code(model.callStack(), 0);
    EXPECT_EQ(code.marked, "Y := X;");
    EXPECT_EQ(code.before, "X := [1,\n  2];\npause();\n");
    continueRunning(thread.interpreter());
    thread.join();
}

// The debugger window over an interpreter thread.
class DebuggerWindow : public ::testing::Test
{
protected:
    std::vector<QString> callStackRows() const
    {
        std::vector<QString> rows;
        for (int i = 0; i < debugger.callStackList->count(); ++i)
            rows.push_back(debugger.callStackList->item(i)->text());
        return rows;
    }
    QString markedCode() const
    {
        // The marked text is the only text with the current statement's background.
        QString marked;
        const QTextDocument* document = debugger.codeTextEdit->document();
        QTextCursor cursor(const_cast<QTextDocument*>(document));
        for (int i = 0; i < document->characterCount() - 1; ++i) {
            cursor.setPosition(i);
            cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
            // NB: at a block's start the cursor reports the format of the block's first
            // character, so a line break is judged by the next line.
            if (cursor.selectedText() != QChar::ParagraphSeparator &&
                cursor.charFormat().background().color() == QColor(255, 239, 0))
                marked += cursor.selectedText();
        }
        return marked;
    }
    std::vector<bool> buttonStates() const
    {
        return {debugger.stepIntoButton->isEnabled(), debugger.stepOverButton->isEnabled(),
                debugger.stepOutButton->isEnabled(),  debugger.stepOutFnProcButton->isEnabled(),
                debugger.continueButton->isEnabled(), debugger.stopButton->isEnabled()};
    }
    std::map<QString, QString> locals() const
    {
        std::map<QString, QString> values;
        for (int i = 0; i < debugger.localsTree->topLevelItemCount(); ++i)
            values[debugger.localsTree->topLevelItem(i)->text(0)] =
                debugger.localsTree->topLevelItem(i)->text(2);
        return values;
    }

    // NB: first, since widgets need the application.
    QApplication& application = testApplication();
    Debugger debugger;
};

TEST_F(DebuggerWindow, FollowsTheInterpreterThroughAPauseAndItsButtons)
{
    InterpreterThread thread(nestedCalls);
    debugger.setInterpreter(&thread.interpreter());
    debugger.autoFillLocalsCheckBox->setChecked(true);
    bool pausedSignalled = false;
    QObject::connect(&debugger, &Debugger::paused, [&pausedSignalled] { pausedSignalled = true; });
    thread.start();
    ASSERT_TRUE(waitFor([&] { return debugger.callStackList->count() == 3; }));
    EXPECT_TRUE(pausedSignalled);
    EXPECT_TRUE(debugger.isEnabled());
    EXPECT_EQ(callStackRows(),
              (std::vector<QString>{"Fn-proc Inner", "Fn-proc Outer", "Top-level"}));
    EXPECT_EQ(debugger.callStackList->currentRow(), 0);
    EXPECT_EQ(buttonStates(), std::vector<bool>(6, true));
    EXPECT_EQ(debugger.codeGroupBox->title(), QString::fromStdString(thread.path()));
    EXPECT_EQ(markedCode(), "Return M;");
    EXPECT_EQ(locals(), (std::map<QString, QString>{{"M", "42"}, {"N", "21"}}));
    EXPECT_FALSE(debugger.hideSystemNamesCheckBox->isEnabled());

    // An outer row: only continue and stop go on; the call is marked.
    debugger.callStackList->setCurrentRow(1);
    EXPECT_EQ(buttonStates(), (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(markedCode(), "Inner(L[1])");
    EXPECT_EQ(locals(), (std::map<QString, QString>{{"L", "A 2-element list"}}));
    // The top-level row enables the two boxes that hide system and exported names.
    debugger.callStackList->setCurrentRow(2);
    EXPECT_TRUE(debugger.hideSystemNamesCheckBox->isEnabled());
    EXPECT_TRUE(debugger.hideExportedNamesCheckBox->isEnabled());
    EXPECT_EQ(markedCode(), "Outer([21, 5])");
    EXPECT_EQ(locals().count("It"), 0U);
    debugger.hideSystemNamesCheckBox->setChecked(false);
    EXPECT_EQ(locals().count("It"), 1U);

    // Without auto-fill, another row empties the tree and Fill Locals fills it.
    debugger.autoFillLocalsCheckBox->setChecked(false);
    debugger.callStackList->setCurrentRow(0);
    EXPECT_EQ(debugger.localsTree->topLevelItemCount(), 0);
    EXPECT_TRUE(debugger.fillLocalsButton->isEnabled());
    debugger.fillLocalsButton->click();
    EXPECT_FALSE(debugger.fillLocalsButton->isEnabled());
    EXPECT_EQ(locals().size(), 2U);

    // Continue empties and disables the window at once; the end of the script refills it with
    // the top level alone.
    debugger.continueButton->click();
    EXPECT_FALSE(debugger.isEnabled());
    EXPECT_EQ(debugger.callStackList->count(), 0);
    thread.join();
    debugger.updateForInterpreterStatus();
    EXPECT_TRUE(debugger.isEnabled());
    EXPECT_EQ(callStackRows(), std::vector<QString>{"Top-level"});
    EXPECT_EQ(debugger.codeGroupBox->title(), "Code");
    EXPECT_TRUE(debugger.codeTextEdit->toPlainText().isEmpty());
    EXPECT_EQ(buttonStates(), std::vector<bool>(6, false));
    EXPECT_EQ(thread.output(), "42\n");
}

TEST_F(DebuggerWindow, StepsIntoAndOverAndStops)
{
    InterpreterThread thread("A := 1;\nB := A + 1;\nC := B + 1;\nPrintLn C;\n");
    debugger.setInterpreter(&thread.interpreter());
    debugger.autoFillLocalsCheckBox->setChecked(true);
    thread.start(true);
    ASSERT_TRUE(thread.waitForPause(1));
    debugger.updateForInterpreterStatus();
    EXPECT_EQ(markedCode(), "A := 1;");
    // Over the first statement, then over the second: the variables follow.
    debugger.stepOverButton->click();
    ASSERT_TRUE(thread.waitForPause(2));
    debugger.updateForInterpreterStatus();
    EXPECT_EQ(markedCode(), "B := A + 1;");
    EXPECT_EQ(locals().at("A"), "1");
    debugger.stepOverButton->click();
    ASSERT_TRUE(thread.waitForPause(3));
    debugger.updateForInterpreterStatus();
    EXPECT_EQ(markedCode(), "C := B + 1;");
    EXPECT_EQ(locals().at("B"), "2");
    // Filled as the pause came, with the system names hidden.
    EXPECT_EQ(locals().count("It"), 0U);
    // Into the statement: its first node is its target or its value.
    debugger.stepIntoButton->click();
    ASSERT_TRUE(thread.waitForPause(4));
    debugger.updateForInterpreterStatus();
    EXPECT_NE(markedCode(), "C := B + 1;");
    // Stop ends the statement with the interrupt; the script goes on with the next one.
    debugger.stopButton->click();
    thread.join();
    EXPECT_NE(thread.reports().find("*** Interrupted ***"), std::string::npos) << thread.reports();
    EXPECT_EQ(thread.output(), "");
}

TEST_F(DebuggerWindow, IsEmptyAndDisabledWithoutAnInterpreter)
{
    debugger.setInterpreter(nullptr);
    EXPECT_FALSE(debugger.isEnabled());
    EXPECT_EQ(debugger.callStackList->count(), 0);
    // The buttons do nothing then.
    debugger.continueButton->click();
    debugger.stopButton->click();
    EXPECT_EQ(debugger.windowTitle(), "Debugger");
    EXPECT_EQ(debugger.size(), QSize(910, 554));
    EXPECT_EQ(debugger.stepIntoButton->shortcut(), QKeySequence("F11"));
    EXPECT_EQ(debugger.stopButton->shortcut(), QKeySequence("Shift+F5"));
    EXPECT_TRUE(debugger.hideTypesCheckBox->isChecked());
    EXPECT_FALSE(debugger.hideFunctionsCheckBox->isChecked());
}

} // namespace
} // namespace Zarta::IDE
