// Tests of the console's models without a window: the command queue and its back-pressure, the
// history, the entry checks and the error reporter's excerpts.
#include "console/CommandHistory.h"
#include "console/CommandQueue.h"
#include "console/EntryCheck.h"
#include "console/IdeErrorReporter.h"

#include "core/SourcePosition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Zarta::IDE {
namespace {

// Records what the commands do.
class RecordingTarget : public CommandTarget
{
public:
    void appendOutput(const std::string& text, bool asCode, const QTextCharFormat& format) override
    {
        appends.push_back({text, asCode, format});
        all += text;
    }
    void advancePackageLoading() override { ++steps; }
    void addReportedLocation(const ReportedLocation& location) override
    {
        locations.push_back(location);
    }
    void clearReportedLocations() override { locations.clear(); }

    struct Append
    {
        std::string text;
        bool asCode;
        QTextCharFormat format;
    };
    std::vector<Append> appends;
    std::string all;
    int steps = 0;
    std::vector<ReportedLocation> locations;
};

TEST(CommandQueue, ExecutesInOrderAndJoinsNeighbouringPrintsOfOneFormat)
{
    CommandQueue queue(std::this_thread::get_id());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    queue.enqueue(new PrintQC("a", false));
    queue.enqueue(new PrintQC("b", false));
    queue.enqueue(newlineCommand());
    queue.enqueue(new PrintQC("c", true));
    queue.enqueue(new PrintQC("d", false, bold));
    queue.enqueue(incrementProgressBarCommand());
    queue.enqueue(new PrintQC("e", false));
    queue.enqueue(new ReportErrorQC({"f.zarta5", 2, 3}));
    RecordingTarget target;
    EXPECT_FALSE(queue.execute(target, std::chrono::seconds(1)));
    ASSERT_EQ(target.appends.size(), 4u);
    EXPECT_EQ(target.appends[0].text, "ab\n");
    EXPECT_EQ(target.appends[1].text, "c");
    EXPECT_TRUE(target.appends[1].asCode);
    EXPECT_EQ(target.appends[2].text, "d");
    EXPECT_EQ(target.appends[2].format, bold);
    EXPECT_EQ(target.appends[3].text, "e");
    EXPECT_EQ(target.steps, 1);
    ASSERT_EQ(target.locations.size(), 1u);
    EXPECT_EQ(target.locations[0], (ReportedLocation{"f.zarta5", 2, 3}));
    EXPECT_EQ(queue.pendingCommands(), 0u);
}

TEST(CommandQueue, AFullQueueHoldsTheProducerUntilTheGuiThreadDrainsIt)
{
    CommandQueue queue(std::this_thread::get_id());
    constexpr std::size_t lines = 3 * CommandQueue::maxPendingCommands;
    std::atomic<std::size_t> queued{0};
    std::thread producer([&] {
        for (std::size_t i = 0; i < lines; ++i) {
            queue.enqueue(new PrintQC(std::to_string(i) + "\n", false));
            ++queued;
        }
    });
    // Nobody drains: the producer stops at the bound.
    while (queued.load() < CommandQueue::maxPendingCommands)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queued.load(), CommandQueue::maxPendingCommands);
    EXPECT_LE(queue.pendingCommands(), CommandQueue::maxPendingCommands);
    RecordingTarget target;
    while (queued.load() < lines || queue.pendingCommands() > 0) {
        queue.execute(target, std::chrono::milliseconds(5));
        EXPECT_LE(queue.pendingCommands(), CommandQueue::maxPendingCommands);
    }
    producer.join();
    std::string expected;
    for (std::size_t i = 0; i < lines; ++i)
        expected += std::to_string(i) + "\n";
    EXPECT_EQ(target.all, expected);
}

TEST(CommandQueue, ClosingReleasesAWaitingProducerAndDropsLaterCommands)
{
    CommandQueue queue(std::this_thread::get_id());
    std::thread producer([&] {
        for (std::size_t i = 0; i < 2 * CommandQueue::maxPendingCommands; ++i)
            queue.enqueue(new PrintQC("x", false));
    });
    while (queue.pendingCommands() < CommandQueue::maxPendingCommands)
        std::this_thread::yield();
    queue.close();
    producer.join();
    EXPECT_TRUE(queue.isClosed());
    EXPECT_EQ(queue.pendingCommands(), 0u);
    // The GUI thread itself never waits, even on a full queue.
    CommandQueue own(std::this_thread::get_id());
    for (std::size_t i = 0; i < CommandQueue::maxPendingCommands + 10; ++i)
        own.enqueue(new PrintQC("y", false));
    EXPECT_EQ(own.pendingCommands(), CommandQueue::maxPendingCommands + 10);
}

TEST(CommandHistory, KeepsTheNewest128AndBrowsesBetweenTheEnds)
{
    CommandHistory history;
    EXPECT_EQ(history.position(), -1);
    EXPECT_FALSE(history.older());
    EXPECT_FALSE(history.newer());
    history.add("first");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.older(), "first");
    EXPECT_FALSE(history.older());
    EXPECT_FALSE(history.newer());
    for (int i = 2; i <= 129; ++i)
        history.add("entry " + std::to_string(i));
    EXPECT_EQ(history.size(), CommandHistory::capacity);
    EXPECT_EQ(history.at(0), "entry 2");
    EXPECT_EQ(history.older(), "entry 129");
    EXPECT_EQ(history.older(), "entry 128");
    EXPECT_EQ(history.newer(), "entry 129");
    EXPECT_FALSE(history.newer());
}

TEST(EntryCheck, TellsWhatATextLeavesOpen)
{
    struct Case
    {
        const char* text;
        OpenAtEnd open;
    };
    const Case cases[] = {
        {"1 + 1;", OpenAtEnd::nothing},
        {"/* a", OpenAtEnd::comment},
        {"/* a */ 1;", OpenAtEnd::nothing},
        {"/* a\n b */", OpenAtEnd::nothing},
        {"// \"", OpenAtEnd::nothing},
        {"-- /*", OpenAtEnd::nothing},
        {"1; // x\n/*", OpenAtEnd::comment},
        {"\"a", OpenAtEnd::stringLiteral},
        {"'a", OpenAtEnd::stringLiteral},
        {"'a \" b'", OpenAtEnd::nothing},
        {"\"a ' b\"", OpenAtEnd::nothing},
        {"\"a \\\" b\"", OpenAtEnd::nothing},
        {"\"a \\", OpenAtEnd::stringLiteral},
        {"\"\"\"a \" b \"\" c\"\"\"", OpenAtEnd::nothing},
        {"\"\"\"a\nb", OpenAtEnd::stringLiteral},
        {"\"\"", OpenAtEnd::nothing},
        {"\"/*\"", OpenAtEnd::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(openAtEnd(c.text), c.open);
    }
}

TEST(EntryCheck, ConvertsToUtf8AndRefusesWhatTheLanguageCannotRead)
{
    std::string utf8;
    EXPECT_EQ(checkEntry(QString::fromUtf8("PrintLn \"Grüße ∑\";"), utf8), EntryVerdict::accepted);
    EXPECT_EQ(utf8, "PrintLn \"Grüße ∑\";");
    EXPECT_EQ(checkEntry(QString(), utf8), EntryVerdict::empty);
    EXPECT_EQ(checkEntry(QString("1;") + QChar(u'\0'), utf8), EntryVerdict::unrepresentable);
    EXPECT_EQ(checkEntry(QString("1;") + QChar(0xDC00), utf8), EntryVerdict::unrepresentable);
    EXPECT_EQ(checkEntry("/* x", utf8), EntryVerdict::unclosedComment);
    EXPECT_EQ(checkEntry("\"x", utf8), EntryVerdict::unclosedString);
}

// The reporter's output for one range, as the output window would show it.
std::string excerptOf(const std::string& chars, int from, int to)
{
    CommandQueue queue(std::this_thread::get_id());
    const boost::intrusive_ptr<IdeOutputStream> stream = new IdeOutputStream(queue);
    const boost::intrusive_ptr<IdeErrorReporter> reporter = new IdeErrorReporter(2, stream);
    const boost::intrusive_ptr<LexerNS::Line> line = new LexerNS::Line(1, chars, nullptr);
    reporter->outputSourceExcerpt(LexerNS::SourcePosition(line, from),
                                  LexerNS::SourcePosition(line, to));
    RecordingTarget target;
    queue.execute(target, std::chrono::seconds(1));
    std::string shown;
    for (const RecordingTarget::Append& append : target.appends) {
        const bool underlined = append.format.underlineStyle() == QTextCharFormat::WaveUnderline;
        shown += underlined ? "[" + append.text + "]" : append.text;
    }
    return shown;
}

TEST(IdeErrorReporter, UnderlinesTheRangeAndCutsLongLines)
{
    const std::string longLine = std::string(50, 'a') + "XYZ" + std::string(40, 'b') + "\n";
    struct Case
    {
        std::string chars;
        int from;
        int to;
        std::string shown;
    };
    const Case cases[] = {
        {"Y := 1 + Foo;\n", 9, 11, "Y := 1 + [Foo];\n"},
        {"abc\n", 0, 0, "[ab]c\n"},
        {"a\tb;\n", 2, 2, "a[ b;]\n"},
        {longLine, 50, 52,
         "... " + std::string(40, 'a') + "[XYZ]" + std::string(30, 'b') + " ...\n"},
        // A multi-byte character is underlined whole.
        {"x := \"dür\";\n", 7, 7, "x := \"[dür]\";\n"},
        // The second line of an entry of two lines.
        {"1;\nY := Foo;\n", 8, 10, "Y := [Foo];\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(excerptOf(c.chars, c.from, c.to), c.shown);
    }
}

} // namespace
} // namespace Zarta::IDE
