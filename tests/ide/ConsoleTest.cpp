// Offscreen tests of the console: entries typed and run on the interpreter thread, the output
// window, the error reports and reported locations, Stop, the package loading and the files of
// the command line.
#include "ConsoleTesting.h"
#include "TemporaryDirectory.h"
#include "TestApplication.h"

#include "runtime/Debugger.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Zarta::IDE {
namespace {

// The application is set up first because Qt widgets can't be built without one. The console comes
// back without waiting for its interpreter, so that a test can still see the package loading; a
// test that enters something calls waitUntilReady first.
std::unique_ptr<Console> newConsole(SessionSettings settings = SessionSettings())
{
    testApplication();
    auto console = std::make_unique<Console>(settings);
    console->show();
    return console;
}

// The character format of the first occurrence of text in the output window.
QTextCharFormat formatOf(const Console& console, const QString& text)
{
    // NB: positions in the document count one for each block separator, as the plain text
    // counts its line ends.
    const auto index = outputOf(console).indexOf(text);
    // This check does not end the function: when the text is missing, index is -1, the cursor goes
    // to position 0 and the caller's own checks run on whatever format is found there.
    EXPECT_GE(index, 0) << text.toStdString();
    QTextCursor cursor(console.outputTextEdit->document());
    // charFormat() describes the character before the cursor, hence the one more: for text found
    // at index 5 the cursor goes to 6 and reports the format of character 5.
    cursor.setPosition(static_cast<int>(index) + 1);
    return cursor.charFormat();
}

TEST(Console, RunsTypedEntriesOnTheInterpreterThread)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    EXPECT_FALSE(console->packageLoadingProgressBar != nullptr);
    struct Case
    {
        const char* entry;
        const char* shown;
    };
    // The entries share one console and run in this order, since F(1500) needs the definition
    // before it. The expected results begin with a line end where the bare text could also be
    // found in the echo. The definition prints nothing, so its case looks for the prompt and
    // relies on the wait inside waitForOutput. F(1500) adds 1 for each of 1500 nested calls above
    // F(0), which makes 1500.
    const Case cases[] = {
        {"1/2 + 1/2;", "\n1\n"},
        {"PrintLn 3 * 4;", "\n12\n"},
        {"Use QQ[x,y]; GBasis(ideal(x^2 - y, x*y - 1));", "[x*y -1, x^2 -y, y^2 -x]"},
        {"Define F(N) If N = 0 Then Return 0; EndIf; Return 1 + F(N - 1); EndDefine;", "# "},
        {"F(1500);", "\n1500\n"},
        {"PrintLn \"dür\";", "dür"},
        {"X := 1;\nX + 41;", "\n42\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        enter(*console, QString::fromUtf8(c.entry));
        EXPECT_TRUE(waitForOutput(*console, QString::fromUtf8(c.shown)));
    }
    // The prompt and the echo precede each result.
    EXPECT_TRUE(outputOf(*console).contains("# 1/2 + 1/2;\n1\n"));
    EXPECT_EQ(formatOf(*console, "# 1/2").fontWeight(), QFont::Bold);
    // The last case has two statements on two lines but is one entry, so it adds one item to the
    // history.
    EXPECT_EQ(console->history().size(), std::size(cases));
    // The test body runs on the GUI thread, so the interpreter's thread must have another id.
    EXPECT_EQ(console->session().interpreterThread() == std::this_thread::get_id(), false);
}

TEST(Console, ReportsErrorsWithColouredLabelsAndUnderlinedExcerpts)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    enter(*console, "Y := 1 + NoSuchName;");
    // The echo also holds "NoSuchName;", but the error report follows it there. The empty line and
    // the next prompt's # occur after the excerpt, so this waits for the end of the report.
    ASSERT_TRUE(waitForOutput(*console, "NoSuchName;\n\n#"));
    const QString output = outputOf(*console);
    EXPECT_TRUE(output.contains("ERROR: Cannot find a variable named \"NoSuchName\" in scope"));
    // No place in a file: no WHERE part and no reported location.
    EXPECT_FALSE(output.contains("WHERE"));
    EXPECT_TRUE(console->reportedLocations().empty());
    const QTextCharFormat label = formatOf(*console, "ERROR: ");
    EXPECT_EQ(label.fontWeight(), QFont::Bold);
    EXPECT_EQ(label.foreground().color(), QColor(Qt::red));
    // The longer text again picks the excerpt and not the echo, which comes first in the window
    // and would be found by the name alone.
    const QTextCharFormat underlined = formatOf(*console, "NoSuchName;\n\n#");
    EXPECT_EQ(underlined.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(underlined.underlineColor(), QColor(Qt::red));
}

TEST(Console, ListsTheReportedLocationsOfAFileAndOpensThem)
{
    const Testing::TemporaryDirectory directory("z5-console-");
    // NB: a name beyond ASCII, which must reach the combo box and the editor unchanged.
    const std::string path =
        directory.writeFile("dür.zarta5", "X := 1;\nY := X +\n   Undefined;\n");
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    enter(*console, QString::fromStdString("Source \"" + path + "\";"));
    ASSERT_TRUE(waitFor([&] { return console->locationComboBox->count() > 0; }));
    ASSERT_TRUE(waitUntilReady(*console));
    EXPECT_TRUE(outputOf(*console).contains("WHERE: at line 3 (column 4) of dür.zarta5"));
    EXPECT_TRUE(console->locationComboBox->isEnabled());
    EXPECT_TRUE(console->openInEditorButton->isEnabled());
    // The combo box leaves out the file's extension, while the WHERE part of the report keeps it.
    EXPECT_EQ(console->locationComboBox->itemText(0), QString::fromUtf8("Line 3 (col. 4) of dür"));
    // The spy has to be connected before the click, as it records just the signals sent while it
    // exists.
    QSignalSpy opened(console.get(), &Console::openLocationRequested);
    console->openInEditorButton->click();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), QString::fromStdString(path));
    EXPECT_EQ(opened[0][1].toInt(), 3);
    // The signal counts columns from 0 and lines from 1: "Undefined" stands after three spaces, so
    // it is at column 4 in the report and at 3 here, while the line is 3 in both.
    EXPECT_EQ(opened[0][2].toInt(), 3);
    // A new entry forgets the locations.
    enter(*console, "1;");
    // Read straight after the entry, with no wait for its result: the old locations go when the
    // entry is taken, not when it has been run.
    EXPECT_EQ(console->locationComboBox->count(), 0);
    EXPECT_FALSE(console->openInEditorButton->isEnabled());
}

TEST(Console, StopInterruptsALongComputationAndTakesTheNextEntry)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    struct Case
    {
        const char* name;
        // An empty string means that the computation needs nothing run before it.
        const char* prepare;
        const char* computation;
    };
    const Case cases[] = {
        {"loop", "", "While True Do EndWhile;"},
        {"GBasis",
         "Use QQ[a,b,c,d,e,f,g]; I := ideal(a+b+c+d+e+f+g, a*b+b*c+c*d+d*e+e*f+f*g+g*a, "
         "a*b*c+b*c*d+c*d*e+d*e*f+e*f*g+f*g*a+g*a*b, a*b*c*d+b*c*d*e+c*d*e*f+d*e*f*g+e*f*g*a+"
         "f*g*a*b+g*a*b*c, a*b*c*d*e+b*c*d*e*f+c*d*e*f*g+d*e*f*g*a+e*f*g*a*b+f*g*a*b*c+"
         "g*a*b*c*d, a*b*c*d*e*f+b*c*d*e*f*g+c*d*e*f*g*a+d*e*f*g*a*b+e*f*g*a*b*c+f*g*a*b*c*d+"
         "g*a*b*c*d*e, a*b*c*d*e*f*g-1);",
         "G := GBasis(I);"},
        {"det",
         "M := NewMat(QQ, 110, 110); For I := 1 To 110 Do For J := 1 To 110 Do "
         "SetEntry(Ref M, I, J, mod(I*J*7 + I*I*3 + J*5, 1009) + 1/(I+J)); EndFor; EndFor;",
         "D := det(M);"},
        {"factor", "Use QQ[x,y];",
         "F := factor((x^40 + x*y^37 + y^3 + 7)*(x^39 + y^41 + x^3*y + 5)*"
         "(x^35*y^2 - y^30 + x + 11));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.prepare != '\0') {
            enter(*console, c.prepare);
            ASSERT_TRUE(waitUntilReady(*console));
        }
        // The output of the case before has to go, or its "*** Interrupted ***" would satisfy the
        // wait below at once.
        console->outputTextEdit->clear();
        enter(*console, c.computation);
        // A click on a disabled button does nothing, so the test waits until the console has
        // noticed that the computation is running.
        ASSERT_TRUE(waitFor([&] { return console->interruptButton->isEnabled(); }));
        {
            // The answerer must exist before the click: the box is answered from its timer while
            // click() is still waiting for the user's choice, so the title is there to check once
            // click() returns.
            MessageBoxAnswerer no(QMessageBox::No);
            console->interruptButton->click();
            EXPECT_EQ(no.titles, QStringList{"Interrupt confirmation"});
        }
        // Answering No must leave the computation alone. The pause gives an interrupt sent by
        // mistake the time to show itself as a waiting interpreter.
        QTest::qWait(100);
        EXPECT_NE(console->interpreter().getStatus(), InterpreterNS::IS_WAITING_FOR_COMMAND);
        {
            MessageBoxAnswerer yes(QMessageBox::Yes);
            console->interruptButton->click();
        }
        // NB: a built-in sees the request at its next poll, which a sanitizer's build on a busy
        // machine may take long to reach.
        ASSERT_TRUE(waitFor([&] { return outputOf(*console).contains("*** Interrupted ***"); },
                            std::chrono::seconds(120)));
        ASSERT_TRUE(waitUntilReady(*console));
        // The request must end with the computation it stopped; if it lingered, this entry would
        // be interrupted too and 2 would not appear.
        enter(*console, "1 + 1;");
        EXPECT_TRUE(waitForOutput(*console, "\n2\n"));
    }
}

TEST(Console, AFloodOfOutputIsHeldBackAndLeavesTheGuiResponsive)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    constexpr int lines = 20000;
    std::size_t mostPending = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceProbe;
    QTimer probe;
    // The timer ticks on the GUI thread, so it is late by as long as that thread is busy with
    // other work. The gap between two ticks thus measures how long the window could not react, and
    // the queue's length is sampled at the same moments.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceProbe.restart());
        mostPending = std::max(mostPending, console->session().commands().pendingCommands());
    });
    // Started before the timer, so that the first tick measures a gap from here.
    sinceProbe.start();
    probe.start(5);
    enter(*console, QString("For I := 1 To %1 Do PrintLn \"line \", I; EndFor;").arg(lines));
    // The echo holds the loop and not its output, so the last number on a line of its own shows
    // that the loop has run to its end.
    EXPECT_TRUE(waitForOutput(*console, QString("\nline %1\n").arg(lines)));
    probe.stop();
    EXPECT_LE(mostPending, CommandQueue::maxPendingCommands);
    // Generous, for the sanitizers' builds; the benchmark measures the real figure.
    EXPECT_LT(longestGap, 1000);
    // Holding the interpreter back must not lose output: 20000 printed lines need at least as many
    // blocks.
    EXPECT_GE(console->outputTextEdit->document()->blockCount(), lines);
}

// The longest gap between the ticks of a 5 ms timer while wait runs, in milliseconds.
qint64 longestGapDuring(const std::function<void()>& wait)
{
    qint64 longestGap = 0;
    QElapsedTimer sinceProbe;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceProbe.restart()); });
    sinceProbe.start();
    probe.start(5);
    wait();
    probe.stop();
    // The time since the last tick counts as well. If wait ended in a repaint of 800 ms, no tick
    // would come after it, and the longest gap seen by the timer could still be a few
    // milliseconds.
    return std::max(longestGap, sinceProbe.elapsed());
}

TEST(Console, ALineOfAMegabyteShowsAtOnceInPiecesAndIsSavedWhole)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    // 3^2000000 has 954,243 digits (as PARI/GP counts them), from 3231761663 to 0440000001.
    QElapsedTimer shown;
    // The clock covers the computation, the printing and the painting together, while the gap
    // below covers just the time the GUI thread was held.
    shown.start();
    const qint64 longestGap = longestGapDuring([&] {
        enter(*console, "Y := 3^2000000; PrintLn Y; PrintLn \"ok\";");
        EXPECT_TRUE(waitForOutput(*console, "\nok\n"));
        // Painted too, at the end of the output, as it is in sight.
        console->outputTextEdit->viewport()->repaint();
    });
    const qint64 elapsed = shown.elapsed();
    // Generous, for the sanitizers' builds; a Release build takes about a tenth of a second.
    EXPECT_LT(elapsed, 20000);
    EXPECT_LT(longestGap, 1000);
    QTextDocument& document = *console->outputTextEdit->document();
    int longest = 0;
    int continued = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // length() counts the block separator too, so one is taken off to get the characters of
        // the text.
        longest = std::max(longest, block.length() - 1);
        continued += Console::isContinuation(block) ? 1 : 0;
    }
    EXPECT_LE(longest, Console::maxBlockCharacters);
    // The first piece of a line is not a continuation, so the division rounded down is the least
    // number to expect. Were the limit 1000, the 954243 digits would need 955 pieces, 954 of them
    // continuations, and 954243 / 1000 is 954.
    EXPECT_GE(continued, 954243 / Console::maxBlockCharacters);
    // Saved and copied whole.
    const QString output = console->shownOutput();
    // The number is found as the longest line, since the echo, the prompts and "ok" are far
    // shorter.
    QString digits;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.size() > digits.size())
            digits = line;
    EXPECT_TRUE(output.contains(digits + "\nok\n"));
    EXPECT_EQ(digits.size(), 954243);
    EXPECT_TRUE(digits.startsWith("3231761663")) << digits.left(20).toStdString();
    EXPECT_TRUE(digits.endsWith("0440000001")) << digits.right(20).toStdString();
    // Joining must put nothing between the pieces, and the size above would not tell a space from
    // a digit.
    EXPECT_EQ(digits.count(QLatin1Char(' ')), 0);
    QBuffer saved;
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    ASSERT_TRUE(console->writeOutput(saved));
    EXPECT_EQ(QString::fromUtf8(saved.data()), output);
    // Copying must join the pieces as well; a line end left at a cut would make the clipboard
    // differ from the output.
    console->outputTextEdit->selectAll();
    console->outputTextEdit->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), output);
}

// Pieces end after a space near their end where one is printed with them, and never between the
// halves of a surrogate pair; lines printed a little at a time join as those printed at once.
TEST(Console, LongLinesAreCutIntoPiecesThatJoinAgain)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    console->outputTextEdit->clear();
    // The lengths below follow from the limit, so that each line needs several pieces whatever its
    // value: words is about 5 times as long, surrogates 2 times and digits about 2.5 times.
    const int limit = Console::maxBlockCharacters;
    // NB: ten characters, so that the words do not end where the pieces would.
    const QString words = QString("x^2 + 3*y ").repeated(limit / 2);
    QString surrogates;
    // Each of these characters takes two UTF-16 units, so limit of them make 2 * limit units.
    for (int i = 0; i < limit; ++i)
        surrogates += QString::fromUcs4(U"\U0001D400", 1);
    const QString digits = QString("0123456789").repeated(limit / 4);
    // Printed at once, in short prints, and after a short line.
    const QTextCharFormat plain;
    for (const QString& line : {words, surrogates, digits}) {
        console->appendOutput(line.toStdString() + "\n", false, plain);
        // NB: each print holds whole characters, as the interpreter's do; 7 characters, so that
        // the prints end at other places than the words and the pieces.
        for (qsizetype i = 0; i < line.size();) {
            // Looks at the last of the next seven units and takes its other half along if it is a
            // high surrogate. In the line of pairs, unit 6 is the first half of the fourth pair,
            // so 8 units are printed and the next print starts on a whole pair again. Near the end
            // the index stops at the last unit, and mid() returns what is left.
            const qsizetype n = line.at(std::min(i + 6, line.size() - 1)).isHighSurrogate() ? 8 : 7;
            console->appendOutput(line.mid(i, n).toStdString(), false, plain);
            i += n;
        }
        // The first line end finishes the line made of short prints. Each round therefore adds
        // four logical lines: the line at once, the line in short prints, "short", and the line at
        // once again.
        console->appendOutput("\nshort\n" + line.toStdString() + "\n", false, plain);
    }
    const QString expected = words + "\n" + words + "\nshort\n" + words + "\n" + surrogates + "\n" +
                             surrogates + "\nshort\n" + surrogates + "\n" + digits + "\n" + digits +
                             "\nshort\n" + digits + "\n";
    const QString shown = console->shownOutput();
    EXPECT_EQ(shown.size(), expected.size());
    // Finds the first place where the two differ, so that a failure prints some characters around
    // it and not both texts whole. Reaching expected.size() together with the equal sizes above
    // means that the texts are the same.
    qsizetype differs = 0;
    while (differs < std::min(shown.size(), expected.size()) && shown[differs] == expected[differs])
        ++differs;
    EXPECT_EQ(differs, expected.size()) << shown.mid(differs - 20, 60).toStdString() << "|"
                                        << expected.mid(differs - 20, 60).toStdString();
    // The logical lines: 0 to 3 of words, 4 to 7 of surrogate pairs, 8 to 11 of digits; 0, 3,
    // 4, 7, 8 and 11 printed at once.
    const QTextDocument& document = *console->outputTextEdit->document();
    // Starts at -1 so that the first block that begins a logical line makes it 0.
    int line = -1;
    // The lengths of the pieces of each line.
    std::vector<std::vector<int>> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block that continues nothing begins a new logical line, and the continuations after it
        // add their lengths to the same entry of pieces.
        if (!Console::isContinuation(block)) {
            ++line;
            pieces.emplace_back();
        }
        const QString text = block.text();
        pieces.back().push_back(static_cast<int>(text.size()));
        EXPECT_LE(text.size(), limit);
        if (text.isEmpty() || !block.next().isValid() || !Console::isContinuation(block.next()))
            continue;
        EXPECT_FALSE(text.back().isHighSurrogate()) << block.blockNumber();
        if (line < 4) {
            EXPECT_EQ(text.back(), QLatin1Char(' ')) << block.blockNumber();
        } else if (line >= 8) {
            // Digits offer no space to cut at, so a piece that is followed by another is full. The
            // lines of pairs get no such check, because a piece may end one unit early to keep a
            // pair whole.
            EXPECT_EQ(text.size(), limit) << block.blockNumber();
        }
    }
    // Plain lines are no continuations, whatever came before them.
    EXPECT_EQ(line, 12);
    // The same pieces, however the line was printed: line 1 in short prints, 0 and 3 at once.
    ASSERT_EQ(pieces.size(), 13U);
    // From the first line of a round, + 1 is the one in short prints and + 3 the one after
    // "short"; + 2 is "short" itself.
    for (const std::size_t first : {0U, 4U, 8U}) {
        EXPECT_GT(pieces[first].size(), 1U);
        EXPECT_EQ(pieces[first + 1], pieces[first]) << first + 1;
        EXPECT_EQ(pieces[first + 3], pieces[first]) << first + 3;
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == "short") {
            EXPECT_FALSE(Console::isContinuation(block));
            // The block after "short" begins a long line, so it must start afresh and not be
            // joined to the short one.
            EXPECT_FALSE(Console::isContinuation(block.next()));
        }
    EXPECT_EQ(document.lastBlock().text(), QString());
    EXPECT_FALSE(Console::isContinuation(document.lastBlock()));
}

TEST(Console, RefusesEntriesThatEndInsideACommentOrAStringLiteral)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    struct Case
    {
        const char* entry;
        const char* refusedAs; // the box's title; empty when the entry is accepted
    };
    // What counts is whether the text ends inside a literal or a comment, not the number of
    // quotes. A quote of the other kind, an escaped quote and a quote in a line comment open
    // nothing, and a single quote does not close a literal opened by three.
    const Case cases[] = {
        {"1 /* open", "Unclosed comment"},
        {"PrintLn \"open;", "Unclosed string literal"},
        {"PrintLn 'open;", "Unclosed string literal"},
        {"PrintLn \"\"\"open \";", "Unclosed string literal"},
        {"PrintLn 'say \"hi\"';", ""},
        {"PrintLn \"it's\";", ""},
        {"PrintLn \"\"\"two \\\"quoted\\\" words\"\"\";", ""},
        // Not refused as unclosed: the lexer tells what is wrong.
        {"PrintLn \"\"\"a \"lone\" quote\"\"\";", ""},
        {"PrintLn 1; -- \"a comment", ""},
        {"PrintLn \"a \\\" quote\";", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::size_t before = console->history().size();
        MessageBoxAnswerer answerer;
        // A box is allowed for the accepted entries too, so that enter adds no failure of its own
        // and the titles are judged below.
        enter(*console, QString::fromUtf8(c.entry), true);
        if (*c.refusedAs != '\0') {
            EXPECT_EQ(answerer.titles, QStringList{c.refusedAs});
            // A refused entry stays in the input box, where it can be corrected, and is not added
            // to the history.
            EXPECT_EQ(console->inputTextEdit->toPlainText(), QString::fromUtf8(c.entry));
            EXPECT_EQ(console->history().size(), before);
            console->inputTextEdit->clear();
        } else {
            EXPECT_TRUE(answerer.titles.isEmpty());
            EXPECT_EQ(console->history().size(), before + 1);
            // The accepted entry must have run before the next one is typed, and its output is
            // checked after the loop.
            EXPECT_TRUE(waitUntilReady(*console));
        }
    }
    EXPECT_TRUE(outputOf(*console).contains("\nsay \"hi\"\n"));
    EXPECT_TRUE(outputOf(*console).contains("\ntwo \"quoted\" words\n"));
    EXPECT_TRUE(outputOf(*console).contains("ERROR: Expected a double-quote character"));
    // A character the language's input cannot carry is refused, not truncated.
    MessageBoxAnswerer answerer;
    // The character is appended as a QChar, since a zero written inside the C string would end it
    // there.
    enter(*console, QString("PrintLn 1;") + QChar(u'\0'), true);
    EXPECT_EQ(answerer.titles, QStringList{"Unreadable character"});
    // 0xD800 is the first half of a surrogate pair. With nothing after it, it stands for no
    // character and has no UTF-8 form.
    enter(*console, QString("PrintLn 1;") + QChar(0xD800), true);
    // The same answerer saw both boxes, so its list has grown to two.
    EXPECT_EQ(answerer.titles.size(), 2);
}

TEST(Console, BrowsesTheHistoryWithControlUpAndDown)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    // With an empty history both keys do nothing.
    QTest::keyClick(console->inputTextEdit, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(console->inputTextEdit->toPlainText().isEmpty());
    enter(*console, "1;");
    ASSERT_TRUE(waitUntilReady(*console));
    enter(*console, "2;");
    ASSERT_TRUE(waitUntilReady(*console));
    // Presses the key with Control and returns what the input box holds after it.
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(console->inputTextEdit, k, Qt::ControlModifier);
        return console->inputTextEdit->toPlainText();
    };
    // The history is "1;", "2;". Going up shows the newest entry first and stops at the oldest,
    // and going down stops at the newest without emptying the box.
    EXPECT_EQ(key(Qt::Key_Up), "2;");
    EXPECT_EQ(key(Qt::Key_Up), "1;");
    EXPECT_EQ(key(Qt::Key_Up), "1;");
    EXPECT_EQ(key(Qt::Key_Down), "2;");
    EXPECT_EQ(key(Qt::Key_Down), "2;");
}

TEST(Console, AFailedPackageIsReportedAndTheInterpreterGoesOn)
{
    const Testing::TemporaryDirectory directory("z5-packages-");
    SessionSettings settings;
    // The three packages are one that loads, one whose file does not exist, and one that exists
    // but must be skipped because of the failure before it.
    settings.packages = {
        directory.writeFile("a.zpkg5", "Package $a Export A; Define A() Return 7; EndDefine; "
                                       "EndPackage;\n"),
        (directory.path() / "missing.zpkg5").string(),
        directory.writeFile("c.zpkg5", "Package $c EndPackage;\n"),
    };
    const auto console = newConsole(settings);
    // Read before the test runs the event loop, while the bar still exists; it is gone once the
    // console is ready. Its maximum is one more than the number of packages.
    ASSERT_EQ(console->packageLoadingProgressBar->maximum(), 4);
    ASSERT_TRUE(waitUntilReady(*console));
    EXPECT_EQ(console->packageLoadingProgressBar, nullptr);
    EXPECT_TRUE(console->enterButton->isEnabled());
    const QString output = outputOf(*console);
    EXPECT_TRUE(
        output.contains("Loading package: " + QString::fromStdString(settings.packages[0])));
    EXPECT_TRUE(
        output.contains("Loading package: " + QString::fromStdString(settings.packages[1])));
    EXPECT_TRUE(output.contains("ERROR: Cannot find a file named"));
    EXPECT_TRUE(output.contains("Package auto-loading has failed!"));
    EXPECT_TRUE(output.contains("Due to failure, skipping auto-load of package: " +
                                QString::fromStdString(settings.packages[2])));
    // The package loaded before the failure stays usable: its function A returns 7.
    enter(*console, "$a.A();");
    EXPECT_TRUE(waitForOutput(*console, "\n7\n"));
}

TEST(Console, SourcesTheFilesOfTheCommandLineInOrderAfterThePackages)
{
    const Testing::TemporaryDirectory directory("z5-files-");
    SessionSettings settings;
    settings.packages = {directory.writeFile("p.zpkg5", "PrintLn \"package\";\n")};
    // The second file does not exist, and the third uses N from the first. "second 2" therefore
    // shows both that a missing file does not stop those after it and that the files share their
    // variables.
    settings.files = {directory.writeFile("1.zarta5", "PrintLn \"first\"; N := 1;\n"),
                      (directory.path() / "none.zarta5").string(),
                      directory.writeFile("2.zarta5", "PrintLn \"second \", N + 1;\n")};
    const auto console = newConsole(settings);
    ASSERT_TRUE(waitUntilReady(*console));
    const QString output = outputOf(*console);
    const auto package = output.indexOf("\npackage\n");
    const auto first = output.indexOf("\nfirst\n");
    const auto missing = output.indexOf("Cannot find a file named");
    const auto second = output.indexOf("\nsecond 2\n");
    EXPECT_GE(package, 0);
    // indexOf gives -1 for a missing text. As package is at least 0 and each later position must
    // be greater than the one before it, these checks also prove that the four texts were found.
    EXPECT_GT(first, package);
    EXPECT_GT(missing, first);
    EXPECT_GT(second, missing);
}

// A file that is not UTF-8 runs as its bytes are; the console shows those bytes as Latin-1,
// also in an error report's excerpt, and UTF-8 as itself.
TEST(Console, ShowsBytesThatAreNotUtf8AsLatin1)
{
    const Testing::TemporaryDirectory directory("z5-latin1-");
    SessionSettings settings;
    // The byte E9 is é in Latin-1 but is not valid UTF-8 in these places, while C3 AF is ï in
    // UTF-8. A hexadecimal escape in C++ takes in the hexadecimal digits that follow it, so the
    // next character must not be one; t, v and the backslash are not.
    settings.files = {directory.writeFile("latin1.zarta5", "PrintLn \"caf\xE9\", len(\"\xE9\");\n"
                                                           "PrintLn \"na\xC3\xAFve\";\n"
                                                           "X := \"\xE9t\xE9\" + 1;\n")};
    const auto console = newConsole(settings);
    ASSERT_TRUE(waitUntilReady(*console));
    const QString output = outputOf(*console);
    const QChar e(0xE9);
    // The 1 is len of the one-byte string, printed right after "café": the interpreter still sees
    // a single byte, and the conversion is made for showing it.
    EXPECT_TRUE(output.contains(QString("\ncaf") + e + "1\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromUtf8("\nna\xC3\xAFve\n")));
    // Adding 1 to a string is an error, so this line of the file appears as the excerpt of its
    // report.
    EXPECT_TRUE(output.contains(QString("X := \"") + e + "t" + e + "\" + 1;"));
    EXPECT_FALSE(output.contains(QChar(QChar::ReplacementCharacter)));
}

TEST(Console, AnInterpreterThatEndsUnexpectedlyIsShownAndRefusesInput)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    // The input ending without Quit ends the interpreter's loop.
    console->session().lineProvider().close();
    ASSERT_TRUE(waitFor([&] { return console->session().hasEnded(); }));
    // An end that nobody asked for counts as a failure, in contrast to shutDown, after which
    // hasFailed() is false.
    EXPECT_TRUE(console->session().hasFailed());
    EXPECT_TRUE(
        waitFor([&] { return outputOf(*console).contains("The interpreter has stopped"); }));
    MessageBoxAnswerer answerer;
    enter(*console, "1;", true);
    EXPECT_EQ(answerer.titles, QStringList{"Interpreter has stopped"});
    // The refused entry is kept in the input box.
    EXPECT_EQ(console->inputTextEdit->toPlainText(), "1;");
}

TEST(Console, TheDebuggerFlagStaysWithTheEntryItWasGivenWith)
{
    const auto console = newConsole();
    ASSERT_TRUE(waitUntilReady(*console));
    InterpreterNS::Interpreter& interpreter = console->interpreter();
    enter(*console, "sleep(600); PrintLn \"first done\";");
    // The second entry must be typed while the first is still running, so the test waits until the
    // interpreter is inside sleep. The sleep has to last until that entry has been made.
    ASSERT_TRUE(
        waitFor([&] { return interpreter.getStatus() == InterpreterNS::IS_RUNNING_BUILTIN; }));
    console->debuggerCheckbox->setChecked(true);
    {
        MessageBoxAnswerer answerer;
        enter(*console, "PrintLn \"second\";", true);
        EXPECT_EQ(answerer.titles, QStringList{"Deferred executions"});
    }
    // Unchecked before the second entry runs. The pause must come all the same, because the flag
    // was taken along when the entry was made.
    console->debuggerCheckbox->setChecked(false);
    ASSERT_TRUE(waitFor([&] { return interpreter.getStatus() == InterpreterNS::IS_PAUSED; }));
    // The pause came in the second entry, after the first had run to its end.
    EXPECT_TRUE(waitFor([&] { return outputOf(*console).contains("\nfirst done\n"); }));
    // One pause in total: the first entry was not stopped although the box was checked while it
    // ran.
    EXPECT_EQ(interpreter.getPauseCount(), 1u);
    // Without this the second entry would stay paused and its output would not come.
    InterpreterNS::DebuggerControls(console->session().interpreterPointer()).continueRunning();
    EXPECT_TRUE(waitForOutput(*console, "\nsecond\n"));
}

TEST(Console, ClosingIsRefusedAndMinimisesTheConsole)
{
    const auto console = newConsole();
    // Needs no wait for the interpreter, since the window alone decides what a close does.
    console->close();
    EXPECT_TRUE(console->isMinimized());
}

TEST(Console, ShutDownDuringAComputationOrAPauseJoinsTheInterpreterThread)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        auto console = newConsole();
        ASSERT_TRUE(waitUntilReady(*console));
        console->debuggerCheckbox->setChecked(paused);
        enter(*console, "While True Do X := 1; EndWhile;");
        // With the debugger checked the loop stops at a pause and waits to be resumed; without it
        // the loop runs on. The interpreter thread must be ended from both states.
        const InterpreterNS::InterpreterStatus awaited =
            paused ? InterpreterNS::IS_PAUSED : InterpreterNS::IS_RUNNING;
        ASSERT_TRUE(waitFor([&] { return console->interpreter().getStatus() == awaited; }));
        console->shutDown();
        // Read without a wait, so shutDown may not return before the interpreter has ended.
        EXPECT_TRUE(console->session().hasEnded());
        EXPECT_FALSE(console->session().hasFailed());
        // Destroyed here and not at the end of the scope by chance of order, so that destruction
        // after shutDown is plainly part of the case.
        console.reset();
    }
}

} // namespace
} // namespace Zarta::IDE
