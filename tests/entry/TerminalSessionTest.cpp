// Tests of the terminal runner's session in the test's own process: a Ctrl-C is taken for the
// typed line in progress, also between two of its statements, for the prompt while a line is
// awaited, and for the command-line files still to run, at the instants the tests choose.
#include "TerminalSession.h"

#include "Zarta/GlobalManager.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace Zarta {
namespace {

// Output that calls a function for every character written, after passing it on.
class WatchedOutput : public std::streambuf
{
public:
    explicit WatchedOutput(std::function<void(char)> seen) : mySeen(std::move(seen)) {}

    std::string text() const { return myText; }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        myText += traits_type::to_char_type(c);
        mySeen(traits_type::to_char_type(c));
        return c;
    }

private:
    const std::function<void(char)> mySeen;
    std::string myText;
};

// Input that hands out one line at a time, and calls a function with the line's index just
// before it hands it out: at that instant the session waits for that line.
class WatchedInput : public std::streambuf
{
public:
    WatchedInput(std::vector<std::string> lines, std::function<void(std::size_t)> awaited)
        : myLines(std::move(lines)), myAwaited(std::move(awaited))
    {}

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (myNext == myLines.size())
            return traits_type::eof();
        myAwaited(myNext);
        myCurrent = myLines[myNext++] + "\n";
        setg(myCurrent.data(), myCurrent.data(), myCurrent.data() + myCurrent.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    const std::vector<std::string> myLines;
    const std::function<void(std::size_t)> myAwaited;
    std::size_t myNext = 0;
    std::string myCurrent;
};

TEST(TerminalSession, CtrlCEndsTheTypedLineInProgressAlsoBetweenItsStatements)
{
    const GlobalManager manager;
    IDE::CommandLine commandLine;
    commandLine.myPreamble = false;
    TypedLineGate* gate = nullptr;
    // What the gate answered for a Ctrl-C at each instant chosen: true when it ended the line in
    // progress, false when it found the prompt waiting.
    std::vector<std::pair<std::string, bool>> answers;
    const auto ctrlC = [&](const std::string& when) {
        answers.emplace_back(when, gate->endLineInProgress());
    };
    // Lines 2 and 3 are awaited with nothing running; line 3 continues the statement that line
    // 2 opens.
    WatchedInput input(
        {"PrintLn 1; PrintLn 'two'; PrintLn 3;", "PrintLn", "4; PrintLn 5;", "PrintLn 6;", "Quit;"},
        [&](std::size_t line) {
            if (line == 1 || line == 2)
                ctrlC("awaiting line " + std::to_string(line + 1));
        });
    // "5" is the last thing the last statement of its line does: the Ctrl-C comes while that
    // statement runs, after its last poll, so it ends that statement as interrupted when it
    // returns, and must not end the next one.
    WatchedOutput output([&](char c) {
        if (c == '5')
            ctrlC("after 5");
    });
    // The lexer warns of the single quotes while the second statement of line 1 is read, after
    // the first one has run: the instant between two statements of a typed line, where nothing
    // runs.
    std::string reported;
    WatchedOutput errors([&](char c) {
        reported += c;
        if (reported.size() >= 7 && reported.compare(reported.size() - 7, 7, "WARNING") == 0)
            ctrlC("reading the second statement");
    });
    std::ostream out(&output);
    std::ostream errorStream(&errors);
    std::istream in(&input);
    TerminalSession session(commandLine, in, out, errorStream);
    gate = &session.typedLineGate();
    EXPECT_EQ(session.run({}), 1);

    const std::vector<std::pair<std::string, bool>> expected = {
        {"reading the second statement", true},
        {"awaiting line 2", false},
        {"awaiting line 3", false},
        {"after 5", true}};
    EXPECT_EQ(answers, expected);
    std::string printed;
    for (const char c : output.text())
        if (c >= '0' && c <= '9')
            printed += c;
    EXPECT_EQ(printed, "1456") << output.text();
    EXPECT_EQ(output.text().find("two"), std::string::npos) << output.text();
    // Two interrupts: the statement not run, and the one that printed 5.
    const std::string interrupted = "*** Interrupted ***";
    const std::size_t first = reported.find(interrupted);
    ASSERT_NE(first, std::string::npos) << reported;
    const std::size_t second = reported.find(interrupted, first + 1);
    ASSERT_NE(second, std::string::npos) << reported;
    EXPECT_EQ(reported.find(interrupted, second + 1), std::string::npos) << reported;
    EXPECT_NE(reported.find("PrintLn 'two'", first), std::string::npos) << reported;
    EXPECT_NE(reported.find("PrintLn 5", second), std::string::npos) << reported;
    EXPECT_EQ(session.errorCount(), 2);
}

// A Ctrl-C that comes after the last check of one command-line file, too late for any statement
// of it, ends the files still to run instead of being lost.
TEST(TerminalSession, CtrlCAfterTheLastCheckOfAFileEndsTheFilesStillToRun)
{
    const GlobalManager manager;
    const Testing::TemporaryDirectory folder("zarta-session-");
    IDE::CommandLine commandLine;
    commandLine.myPreamble = false;
    commandLine.myFileNames = {folder.writeFile("first.zarta5", "PrintLn 1;\nPrintLn 2;\n"),
                               folder.writeFile("second.zarta5", "PrintLn 3;\n"),
                               folder.writeFile("third.zarta5", "PrintLn 4;\n")};
    TypedLineGate* gate = nullptr;
    bool ended = false;
    // "2" is the last thing the first file does.
    WatchedOutput output([&](char c) {
        if (c == '2')
            ended = gate->endLineInProgress();
    });
    std::string reported;
    WatchedOutput errors([&](char c) { reported += c; });
    std::ostream out(&output);
    std::ostream errorStream(&errors);
    std::istream in(nullptr);
    TerminalSession session(commandLine, in, out, errorStream);
    gate = &session.typedLineGate();
    EXPECT_EQ(session.run({}), 1);

    EXPECT_TRUE(ended);
    std::string printed;
    for (const char c : output.text())
        if (c >= '0' && c <= '9')
            printed += c;
    EXPECT_EQ(printed, "12") << output.text();
    const std::string interrupted = "*** Interrupted ***";
    EXPECT_NE(reported.find(interrupted), std::string::npos) << reported;
    EXPECT_EQ(reported.find(interrupted), reported.rfind(interrupted)) << reported;
    EXPECT_EQ(session.errorCount(), 1);
}

} // namespace
} // namespace Zarta
