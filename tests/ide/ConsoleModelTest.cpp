// Tests of the console's models without a window: the command queue, its back-pressure and the
// flush, the archive of earlier output, the history, the entry checks, the error reporter's
// excerpts and the text of the language's bytes.
#include "console/CommandHistory.h"
#include "console/CommandQueue.h"
#include "console/EntryCheck.h"
#include "console/IdeErrorReporter.h"
#include "console/OutputArchive.h"

#include "codeedit/LanguageText.h"

#include "core/SourcePosition.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Zarta::IDE {
namespace {

// Records what the commands do.
class RecordingTarget : public CommandTarget
{
public:
    // Each call adds one entry to appends, so the number of entries shows how many prints the
    // queue joined, while all holds the plain text whatever the split.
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

// The thread id given to the queue names its consumer, so in these tests the test thread plays the
// GUI thread and calls execute itself.
TEST(CommandQueue, ExecutesInOrderAndJoinsNeighbouringPrintsOfOneFormat)
{
    CommandQueue queue(std::this_thread::get_id());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    queue.enqueue(new PrintQC("a", false));
    queue.enqueue(new PrintQC("b", false));
    // The newline takes part in the joining like a plain print: "a", "b" and the newline reach the
    // target as the single text "ab\n".
    queue.enqueue(newlineCommand());
    // Being code is enough to start a new append, and so is the bold format of "d". The eight
    // commands thus give four appends, one step and one location.
    queue.enqueue(new PrintQC("c", true));
    queue.enqueue(new PrintQC("d", false, bold));
    queue.enqueue(incrementProgressBarCommand());
    queue.enqueue(new PrintQC("e", false));
    queue.enqueue(new ReportErrorQC({"f.zarta5", 2, 3}));
    RecordingTarget target;
    // Here execute returns false with the queue drained: the second allowed is ample for eight
    // commands, and pendingCommands is 0 below.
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
    // Three times the bound makes the producer run into the full queue, and it can finish only if
    // draining lets it go on.
    constexpr std::size_t lines = 3 * CommandQueue::maxPendingCommands;
    std::atomic<std::size_t> queued{0};
    std::thread producer([&] {
        for (std::size_t i = 0; i < lines; ++i) {
            queue.enqueue(new PrintQC(std::to_string(i) + "\n", false));
            // Counted after enqueue has returned, so a command whose enqueue is still waiting is
            // not included.
            ++queued;
        }
    });
    // Nobody drains: the producer stops at the bound.
    while (queued.load() < CommandQueue::maxPendingCommands)
        std::this_thread::yield();
    // The pause gives a producer that did not stop at the bound time to run past it, which the
    // equality below would then show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queued.load(), CommandQueue::maxPendingCommands);
    EXPECT_LE(queue.pendingCommands(), CommandQueue::maxPendingCommands);
    RecordingTarget target;
    // Both conditions are needed. The queue can be empty for a moment while the producer still has
    // lines to add, and leaving then could let it fill the queue again and hang the join. Once all
    // lines are counted, the last ones may still be pending.
    while (queued.load() < lines || queue.pendingCommands() > 0) {
        queue.execute(target, std::chrono::milliseconds(5));
        EXPECT_LE(queue.pendingCommands(), CommandQueue::maxPendingCommands);
    }
    producer.join();
    std::string expected;
    for (std::size_t i = 0; i < lines; ++i)
        expected += std::to_string(i) + "\n";
    // Comparing the whole text shows that waiting at the bound neither loses, repeats nor reorders
    // a line.
    EXPECT_EQ(target.all, expected);
}

TEST(CommandQueue, ClosingReleasesAWaitingProducerAndDropsLaterCommands)
{
    CommandQueue queue(std::this_thread::get_id());
    std::thread producer([&] {
        for (std::size_t i = 0; i < 2 * CommandQueue::maxPendingCommands; ++i)
            queue.enqueue(new PrintQC("x", false));
    });
    // The producer has twice the bound to add and nobody executes anything, so once this loop ends
    // it can get no further until the close.
    while (queue.pendingCommands() < CommandQueue::maxPendingCommands)
        std::this_thread::yield();
    queue.close();
    // The join returns only because close lets a waiting enqueue go and the later ones come back
    // without waiting.
    producer.join();
    EXPECT_TRUE(queue.isClosed());
    // Zero means that close also dropped the commands that were already queued, and that none was
    // added afterwards.
    EXPECT_EQ(queue.pendingCommands(), 0u);
    // The GUI thread itself never waits, even on a full queue.
    CommandQueue own(std::this_thread::get_id());
    // This thread is the one that would have to drain the queue, so waiting here would block it
    // for good; the bound is exceeded by ten instead.
    for (std::size_t i = 0; i < CommandQueue::maxPendingCommands + 10; ++i)
        own.enqueue(new PrintQC("y", false));
    EXPECT_EQ(own.pendingCommands(), CommandQueue::maxPendingCommands + 10);
}

// A flush on the interpreter thread is a two-way exchange: it wakes the GUI thread and returns
// only once that thread has executed everything queued before it, or once the queue is closed.
TEST(IdeOutputStream, FlushReturnsOnceTheGuiThreadHasExecutedWhatCameBefore)
{
    // The first pass releases the flush by executing the queue, the second by closing it.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closed" : "executed");
        CommandQueue queue(std::this_thread::get_id());
        std::atomic<int> wakes{0};
        queue.setWakeConsumer([&] { ++wakes; });
        const boost::intrusive_ptr<IdeOutputStream> stream = new IdeOutputStream(queue);
        std::atomic<bool> returned{false};
        std::thread interpreter([&] {
            stream->print("before");
            stream->newline();
            stream->flush();
            returned.store(true);
            stream->print("after");
        });
        // Two commands come from print and newline, so the third must be the one that flush queues
        // for itself. At that point the interpreter thread is inside flush.
        while (queue.pendingCommands() < 3)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // After the pause a flush that did not wait would have set the flag, since nothing has
        // been executed yet.
        EXPECT_FALSE(returned.load());
        // Only a lower bound is checked, because how many commands share one wake is left open.
        EXPECT_GE(wakes.load(), 1);
        RecordingTarget target;
        if (closing)
            queue.close();
        else
            while (!returned.load())
                queue.execute(target, std::chrono::milliseconds(5));
        interpreter.join();
        EXPECT_TRUE(returned.load());
        // NB: what the thread printed after the flush may have been executed too.
        EXPECT_EQ(target.all.substr(0, 7), closing ? "" : "before\n");
        // After a close nothing waits any more.
        if (closing)
            stream->flush();
    }
    // The GUI thread, which executes the queue, never waits for it.
    CommandQueue queue(std::this_thread::get_id());
    const boost::intrusive_ptr<IdeOutputStream> stream = new IdeOutputStream(queue);
    stream->print("x");
    stream->flush();
    // The one pending command is the print of "x": on the GUI thread flush neither executes the
    // queue nor leaves a command of its own in it.
    EXPECT_EQ(queue.pendingCommands(), 1u);
}

TEST(OutputArchive, KeepsWhatItIsGivenInOrder)
{
    OutputArchive archive;
    EXPECT_TRUE(archive.isEmpty());
    std::string expected;
    for (int piece = 0; piece < 3; ++piece) {
        QString text;
        for (int line = 0; line < 1000; ++line)
            text += QString::fromUtf8("line %1 \xE2\x88\x9A\n").arg(piece * 1000 + line);
        // The caller passes the number of lines along with the text, and lineCount below is the
        // sum of these numbers.
        archive.append(text, 1000);
        expected += text.toStdString();
    }
    EXPECT_EQ(archive.lineCount(), 3000);
    EXPECT_FALSE(archive.isInMemory());
    // Written twice: reading it out leaves it as it was, and later pieces follow.
    for (int copy = 0; copy < 2; ++copy) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(archive.writeTo(buffer));
        EXPECT_EQ(buffer.data().toStdString(), expected) << "copy " << copy;
    }
    // Appending after a read checks that the new piece goes to the end, wherever the reading
    // stopped.
    archive.append("last\n", 1);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(archive.writeTo(buffer));
    EXPECT_EQ(buffer.data().toStdString(), expected + "last\n");
    archive.clear();
    EXPECT_TRUE(archive.isEmpty());
    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Writing out an empty archive succeeds and writes nothing.
    EXPECT_TRUE(archive.writeTo(empty));
    EXPECT_TRUE(empty.data().isEmpty());
}

// Without a usable temporary folder the archive keeps the lines in memory: nothing is lost.
TEST(OutputArchive, KeepsTheLinesInMemoryWhenNoTemporaryFileCanBeMade)
{
    // The variable belongs to the whole process. It is put back before the checks, since a failing
    // ASSERT leaves the function at once and later tests would then inherit the bad folder.
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/z5-no-such-folder");
    OutputArchive archive;
    archive.append("first\nsecond\n", 2);
    archive.append("third\n", 1);
    if (before.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    EXPECT_TRUE(archive.isInMemory());
    EXPECT_EQ(archive.lineCount(), 3);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(archive.writeTo(buffer));
    EXPECT_EQ(buffer.data(), QByteArray("first\nsecond\nthird\n"));
}

// Bytes that are not UTF-8 show as Latin-1, one character each; valid UTF-8 shows as itself.
TEST(LanguageText, ShowsBytesThatAreNotUtf8AsLatin1)
{
    struct Case
    {
        std::string bytes;
        QString shown;
        bool utf8;
    };
    // The fallback works on single bytes, not on the whole text. In the last case E9 starts no
    // valid sequence and becomes one Latin-1 character, while C3 A9 after it is still decoded, so
    // three bytes show as two characters. The flag, in contrast, judges the text as a whole and is
    // false there.
    const Case cases[] = {
        {"plain", "plain", true},
        {"", "", true},
        {"caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9"), true},
        {"caf\xE9", QString("caf") + QChar(0xE9), false},
        {"\xF0\x9F\x98\x80!", QString::fromUtf8("\xF0\x9F\x98\x80!"), true},
        // A cut sequence, an overlong form, a surrogate, a code beyond Unicode.
        {"a\xC3", QString("a") + QChar(0xC3), false},
        {"\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF), false},
        {"\xED\xA0\x80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80), false},
        {"\xF4\x90\x80\x80", QString(QChar(0xF4)) + QChar(0x90) + QChar(0x80) + QChar(0x80), false},
        // Latin-1 beside UTF-8 in one text.
        {"\xE9\xC3\xA9", QString(QChar(0xE9)) + QChar(0xE9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(CodeEdit::decodeLanguageText(c.bytes), c.shown);
        EXPECT_EQ(CodeEdit::isUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())), c.utf8);
    }
}

TEST(CommandHistory, KeepsTheNewest128AndBrowsesBetweenTheEnds)
{
    CommandHistory history;
    // An empty history has position -1. After an add the position is one past the newest entry,
    // hence 1 with a single entry, and the first older() returns that entry.
    EXPECT_EQ(history.position(), -1);
    EXPECT_FALSE(history.older());
    EXPECT_FALSE(history.newer());
    history.add("first");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.older(), "first");
    EXPECT_FALSE(history.older());
    // The failed step back left the position on "first", which is also the newest entry, so there
    // is nothing newer either.
    EXPECT_FALSE(history.newer());
    // These 128 entries and "first" make 129, one more than fits, so "first" is dropped and "entry
    // 2" moves to index 0.
    for (int i = 2; i <= 129; ++i)
        history.add("entry " + std::to_string(i));
    EXPECT_EQ(history.size(), CommandHistory::capacity);
    EXPECT_EQ(history.at(0), "entry 2");
    // Browsing had stopped at the oldest entry; adding put the position past the newest again, so
    // older() starts from "entry 129".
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
    // A lone low surrogate is half of a UTF-16 pair and has no UTF-8 form.
    EXPECT_EQ(checkEntry(QString("1;") + QChar(0xDC00), utf8), EntryVerdict::unrepresentable);
    // These two verdicts match the comment and stringLiteral results of openAtEnd for the same
    // kind of text.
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
    // The reporter only queues its output through the stream; it reaches the target here, on the
    // thread the queue was made for.
    queue.execute(target, std::chrono::seconds(1));
    std::string shown;
    for (const RecordingTarget::Append& append : target.appends) {
        // Brackets stand for the wavy underline, so the expected texts can be plain strings. As
        // neighbouring prints of one format are joined, an underlined run gets one pair of
        // brackets.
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
    // Offsets count bytes from the start of the whole entry, and the end is included: 9 to 11
    // covers "Foo". A range of one position is widened by a character on either side where there
    // is one, so 0 to 0 gives "ab", and 7, the first byte of "ü", gives "dür". Of the long line,
    // 40 characters before the range and 30 after it are kept, with dots for the rest.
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
