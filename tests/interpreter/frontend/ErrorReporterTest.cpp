// Tests of the error reporter and of the interpreter output streams it writes to.
#include "frontend/ErrorReporter.h"
#include "TemporaryDirectory.h"
#include "core/OutputStream.h"
#include "core/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta::LexerNS {
namespace {

using InterpreterNS::CppOutputStreamValue;
using InterpreterNS::OutputStreamValue;

// A stream buffer that collects text and counts how often it is flushed.
class CountingBuffer : public std::stringbuf
{
public:
    // Flushing a std::ostream reaches its buffer through pubsync, which calls sync, so this number
    // tells a test whether text was flushed or merely written.
    int syncCount = 0;

protected:
    // The base result is passed on because a result of -1 makes the stream set its bad bit, after
    // which further output would be dropped.
    int sync() override
    {
        ++syncCount;
        return std::stringbuf::sync();
    }
};

// An output stream that is no CppOutputStreamValue: it records each print call.
class RecordingStream : public OutputStreamValue
{
public:
    RecordingStream() : OutputStreamValue(true) {}

    using OutputStreamValue::print;

    // Declaring this override hides the base class overloads of print, which the using declaration
    // above brings back. Returning this builds a new counted pointer, so the object must already
    // be held by an intrusive_ptr; otherwise dropping the result would delete it.
    boost::intrusive_ptr<OutputStreamValue> print(const std::string& text) override
    {
        prints.push_back(text);
        return this;
    }
    // A distinct entry is stored instead of "\n", so that a test can tell a call of newline from a
    // print of a newline character.
    boost::intrusive_ptr<OutputStreamValue> newline() override
    {
        prints.push_back("<newline>");
        return this;
    }
    void flush() override {}

    // One entry per call, in call order, so tests can check how a report is split into calls and
    // not just its joined text.
    std::vector<std::string> prints;
};

// ---------------------------------------------------------------------------------------------
// Values and output streams

TEST(OutputStreamValue, CppStreamPrintsChainsAndFlushesOnNewline)
{
    CountingBuffer buffer;
    std::ostream stream(&buffer);
    const boost::intrusive_ptr<CppOutputStreamValue> out(new CppOutputStreamValue(stream));
    EXPECT_EQ(&out->getStream(), &stream);

    // The second print passes an empty text, which adds nothing to the buffer but must still
    // return the stream for chaining.
    const boost::intrusive_ptr<OutputStreamValue> chained = out->print("a\tb")->print("");
    EXPECT_EQ(chained.get(), out.get()) << "print returns the stream itself";
    EXPECT_EQ(buffer.syncCount, 0) << "print does not flush";
    EXPECT_EQ(out->newline().get(), out.get());
    EXPECT_EQ(buffer.syncCount, 1) << "newline flushes";
    // The explicit length 3 is needed because a std::string built from a plain literal would stop
    // at the NUL byte.
    out->print(std::string("x\0y", 3));
    out->flush();
    EXPECT_EQ(buffer.syncCount, 2);
    // The seven bytes are a, tab, b, the newline from newline(), x, NUL and y, so neither the tab
    // nor the NUL is changed on the way.
    EXPECT_EQ(buffer.str(), std::string("a\tb\nx\0y", 7));
}

TEST(OutputStreamValue, FlagsAndPlaceInTheValueTree)
{
    std::ostringstream text;
    const boost::intrusive_ptr<CppOutputStreamValue> console(new CppOutputStreamValue(text));
    // Both values wrap the same standard stream and differ just in the second constructor
    // argument, which is left out for console and must then mean that it cannot be closed.
    const boost::intrusive_ptr<CppOutputStreamValue> closable(new CppOutputStreamValue(text, true));
    EXPECT_FALSE(console->getCanBeClosed());
    EXPECT_TRUE(closable->getCanBeClosed());
    EXPECT_FALSE(console->getIsClosed());
    EXPECT_FALSE(closable->getIsClosed());

    // The converted pointer shares the object instead of copying it. It is the second owner next
    // to console, which gives the reference count of 2 checked at the end.
    const boost::intrusive_ptr<InterpreterNS::Value> asValue = console;
    EXPECT_NE(dynamic_cast<InterpreterNS::ImmutableRightValue*>(asValue.get()), nullptr);
    EXPECT_NE(dynamic_cast<InterpreterNS::RightValue*>(asValue.get()), nullptr);
    EXPECT_EQ(console->getRefCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Counts and labels

TEST(ErrorReporter, CountsChangeOnlyByCountingAndReset)
{
    // Declared before the reporter so that it is destroyed after it, because the reporter's output
    // stream value refers to this stream.
    std::ostringstream text;
    const boost::intrusive_ptr<DefaultErrorReporter> reporter(
        new DefaultErrorReporter(2, new CppOutputStreamValue(text)));
    EXPECT_EQ(reporter->getWarningLevel(), 2);
    EXPECT_EQ(reporter->getErrorCount(), 0);
    EXPECT_EQ(reporter->getWarningCount(), 0);
    // A line without a provider stands for typed input. The second argument of a position is a
    // zero-based index into the line, here that of the x.
    const SourcePosition position(new Line(1, "x\n", nullptr), 0);
    // Reports with and without a range are both tried, since they are separate overloads. Printing
    // leaves the counts alone: counting is a step of its own, which the lexer's reportError
    // combines with printing.
    reporter->reportError("e");
    reporter->reportError("e", position, position);
    reporter->reportWarning("w");
    reporter->reportWarning("w", position, position);
    EXPECT_EQ(reporter->getErrorCount(), 0) << "reporting does not count";
    EXPECT_EQ(reporter->getWarningCount(), 0);
    reporter->countError();
    reporter->countError();
    reporter->countWarning();
    EXPECT_EQ(reporter->getErrorCount(), 2);
    EXPECT_EQ(reporter->getWarningCount(), 1);
    // One call clears both counts, which stood at 2 errors and 1 warning.
    reporter->resetCounts();
    EXPECT_EQ(reporter->getErrorCount(), 0);
    EXPECT_EQ(reporter->getWarningCount(), 0);
}

TEST(ErrorReporter, LabelsAndTextGoThroughPrint)
{
    const boost::intrusive_ptr<RecordingStream> stream(new RecordingStream);
    const boost::intrusive_ptr<DefaultErrorReporter> reporter(new DefaultErrorReporter(0, stream));
    reporter->outputContextLabel();
    reporter->outputWhereLabel();
    reporter->outputErrorLabel();
    reporter->outputWarningLabel();
    reporter->outputCalledByLabel();
    reporter->outputText("some text");
    // The WHERE label brings its own leading newline and has no trailing blank, unlike the others.
    // It ends the message line, and the text that outputWhere adds after it starts with a blank.
    const std::vector<std::string> expected = {
        "CONTEXT: ", "\nWHERE:", "ERROR: ", "WARNING: ", "CALLED BY: ", "some text"};
    EXPECT_EQ(stream->prints, expected);
}

TEST(DefaultErrorReporter, ReportsWithoutRangeWorkOnAnyStream)
{
    const boost::intrusive_ptr<RecordingStream> stream(new RecordingStream);
    const boost::intrusive_ptr<DefaultErrorReporter> reporter(new DefaultErrorReporter(3, stream));
    reporter->reportError("bad");
    reporter->reportWarning("odd");
    // Without a range a report is three calls: the label, the message and newline. None of them
    // needs a standard stream, so a stream that is no CppOutputStreamValue will do.
    const std::vector<std::string> expected = {"ERROR: ",   "bad", "<newline>",
                                               "WARNING: ", "odd", "<newline>"};
    EXPECT_EQ(stream->prints, expected);
}

TEST(DefaultErrorReporter, RangeOnAStreamWithoutStandardStreamAborts)
{
    const boost::intrusive_ptr<RecordingStream> stream(new RecordingStream);
    const boost::intrusive_ptr<DefaultErrorReporter> reporter(new DefaultErrorReporter(2, stream));
    const SourcePosition position(new Line(1, "x\n", nullptr), 0);
    // With a range the reporter casts its stream to one that has a standard stream, and the
    // assertion stops the program when the cast gives null. The pattern is a regular expression,
    // hence the escaped parentheses.
    EXPECT_DEATH(reporter->reportError("bad", position, position),
                 "Assertion failed: boost::dynamic_pointer_cast<T>\\(p\\)");
}

TEST(ErrorReporter, BadConstructionArgumentsAbort)
{
    std::ostringstream text;
    // Warning levels run from 0 to 3, so 4 and -1 are the nearest values outside on either side.
    // The statement runs in a child process, so the abort does not end the test program.
    EXPECT_DEATH(DefaultErrorReporter(4, new CppOutputStreamValue(text)),
                 "Assertion failed: warningLevel>=0 && warningLevel<=3");
    EXPECT_DEATH(DefaultErrorReporter(-1, new CppOutputStreamValue(text)),
                 "Assertion failed: warningLevel>=0 && warningLevel<=3");
    EXPECT_DEATH(DefaultErrorReporter(2, nullptr), "Assertion failed: outputStream");
}

// ---------------------------------------------------------------------------------------------
// WHERE part and excerpts

// A directory with one source file, whose provider the test lines claim to come from, and a
// reporter writing into a string.
class ErrorReporterFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file holds just a newline because the tests build their lines by hand with chain.
        // What matters is its name and that it lies in a subdirectory, which the WHERE part must
        // leave out.
        myFile = new FileLineProvider(myTemporary.writeFile("sub/f.zarta5", "\n"));
        myReporter = new DefaultErrorReporter(2, new CppOutputStreamValue(myText));
    }

    // Gives up the fixture's hold on the provider before the members, among them the temporary
    // directory, are destroyed.
    void TearDown() override { myFile.reset(); }

    // A chain of lines numbered from firstNumber, each chars given its newline, all from the
    // file provider unless typed.
    std::vector<boost::intrusive_ptr<Line>> chain(const std::vector<std::string>& texts,
                                                  std::int32_t firstNumber, bool typed = false)
    {
        std::vector<boost::intrusive_ptr<Line>> lines;
        for (const std::string& text : texts) {
            lines.emplace_back(
                new Line(firstNumber++, text + "\n",
                         typed ? nullptr : boost::intrusive_ptr<LineProvider>(myFile)));
            // Links the previous line to the new one. Ranges over several lines depend on these
            // links, above all those ending at the end of input, whose position does not name the
            // last line.
            if (lines.size() > 1)
                lines[lines.size() - 2]->next = lines.back();
        }
        return lines;
    }

    // What outputWhere writes, and its result.
    std::string where(const SourcePosition& from, const SourcePosition& to, bool withColumns,
                      bool withLabel, bool expectedResult = true)
    {
        // Clears what earlier calls wrote, so the returned text belongs to this call alone.
        myText.str("");
        // outputWhere answers false when it has no place to show, and then writes nothing. A
        // mismatch here does not stop the test, so the caller still gets the text to compare.
        EXPECT_EQ(myReporter->outputWhere(from, to, withColumns, withLabel), expectedResult);
        return myText.str();
    }

    // What reportError with a range writes.
    std::string errorReport(const std::string& message, const SourcePosition& from,
                            const SourcePosition& to)
    {
        myText.str("");
        myReporter->reportError(message, from, to);
        return myText.str();
    }

    // Declared first, so it is created before anything that uses the directory and removed after
    // the other members are gone.
    const Zarta::Testing::TemporaryDirectory myTemporary{"zarta-error-reporter-"};
    const std::filesystem::path myDirectory = myTemporary.path();
    boost::intrusive_ptr<FileLineProvider> myFile;
    // Must stay above myReporter: members are destroyed in reverse order, and the reporter's
    // stream value refers to this stream.
    std::ostringstream myText;
    boost::intrusive_ptr<DefaultErrorReporter> myReporter;
};

TEST_F(ErrorReporterFileTest, WhereShowsLinesColumnsAndBareFileName)
{
    const auto lines = chain({"line twelve is here", "b", "c", "d"}, 12);
    // Indexes are zero-based while reports count columns from one, so index 3 is shown as column
    // 4.
    const SourcePosition col4(lines[0], 3);
    const SourcePosition col9(lines[0], 8);
    // Index 1 of "b\n" is the newline, which is a valid position and is reported as column 2.
    const SourcePosition line13(lines[1], 1);
    const SourcePosition line15(lines[3], 0);
    struct Case
    {
        const char* what;
        SourcePosition from;
        SourcePosition to;
        bool withColumns;
        bool withLabel;
        const char* expected;
    };
    const Case cases[] = {
        {"one line", col4, col9, true, true, "\nWHERE: at line 12 (column 4) of f.zarta5"},
        {"one line, no columns", col4, col9, false, true, "\nWHERE: at line 12 of f.zarta5"},
        {"no label", col4, col9, true, false, " at line 12 (column 4) of f.zarta5"},
        {"two lines", col9, line13, true, true,
         "\nWHERE: at lines 12 (column 9) .. 13 (column 2) of f.zarta5"},
        {"four lines, no columns", col4, line15, false, false, " at lines 12 .. 15 of f.zarta5"},
        // The end-of-file line has the number 0: the last line read stands in for it.
        {"to the end of input", col4, endOfFilePosition(), true, true,
         "\nWHERE: at lines 12 (column 4) .. 15 (column 2) of f.zarta5"},
        {"from the last line to the end of input", line15, endOfFilePosition(), true, false,
         " at line 15 (column 1) of f.zarta5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(where(c.from, c.to, c.withColumns, c.withLabel), c.expected);
    }
}

TEST_F(ErrorReporterFileTest, WhereOfAFileNameWithoutDirectory)
{
    const std::filesystem::path saved = std::filesystem::current_path();
    // The provider has to be opened by its bare name, which works just while the directory of the
    // file is the current one. The setting belongs to the whole process, so it is put back right
    // after the opening.
    std::filesystem::current_path(myDirectory / "sub");
    const boost::intrusive_ptr<FileLineProvider> local(new FileLineProvider("f.zarta5"));
    std::filesystem::current_path(saved);
    const SourcePosition position(new Line(3, "abc\n", local), 1);
    EXPECT_EQ(where(position, position, true, true), "\nWHERE: at line 3 (column 2) of f.zarta5");
}

TEST_F(ErrorReporterFileTest, NoWhereForTypedInputOrEndOfFile)
{
    // The last argument leaves the provider null, as for typed input.
    const auto typed = chain({"abc"}, 1, true);
    const SourcePosition position(typed[0], 1);
    EXPECT_EQ(where(position, position, true, true, false), "");
    EXPECT_EQ(where(endOfFilePosition(), endOfFilePosition(), true, true, false), "");
    // Without a WHERE part the message line ends directly in a newline and the excerpt follows.
    EXPECT_EQ(errorReport("bad", position, position), "ERROR: bad\nabc\n ^\n");
}

TEST_F(ErrorReporterFileTest, ReportsAreLabelMessageWhereThenExcerpt)
{
    const auto lines = chain({"a := 1 + x;"}, 12);
    // The x is at index 9, hence column 10 and nine blanks before the marker.
    const SourcePosition from(lines[0], 9);
    EXPECT_EQ(errorReport("Unknown x", from, from),
              "ERROR: Unknown x\nWHERE: at line 12 (column 10) of f.zarta5\n"
              "a := 1 + x;\n         ^\n");
    myText.str("");
    // The end of a range is inclusive: indexes 0 to 5 give six markers under "a := 1".
    myReporter->reportWarning("Odd", SourcePosition(lines[0], 0), SourcePosition(lines[0], 5));
    EXPECT_EQ(myText.str(),
              "WARNING: Odd\nWHERE: at line 12 (column 1) of f.zarta5\na := 1 + x;\n^^^^^^\n");
}

TEST_F(ErrorReporterFileTest, ExcerptsOfRangesOverSeveralLines)
{
    const auto lines = chain({"first line", "second", "third", "fourth", "fifth"}, 1);
    struct Case
    {
        const char* what;
        SourcePosition from;
        SourcePosition to;
        const char* excerpt;
    };
    // On the first of several lines the markers stop before the newline: "first line" from index 6
    // gets four, and "second" from index 6, its newline, gets none. A range to the end of input
    // marks the last newline too, so "fifth" gets six. Lines between the two ends are counted, not
    // shown.
    const Case cases[] = {
        {"adjacent lines", SourcePosition(lines[0], 6), SourcePosition(lines[1], 2),
         "first line\n      ^^^^\nsecond\n^^^\n"},
        {"one line between", SourcePosition(lines[0], 6), SourcePosition(lines[2], 0),
         "first line\n      ^^^^\n... (another source line) ...\nthird\n^\n"},
        {"two lines between", SourcePosition(lines[1], 6), SourcePosition(lines[4], 0),
         "second\n      \n... (other 2 source lines) ...\nfifth\n^\n"},
        {"ends at the end of input", SourcePosition(lines[0], 6), endOfFilePosition(),
         "first line\n      ^^^^\n... (other 3 source lines) ...\nfifth\n^^^^^^\n"},
        {"ends at the end of input on its last line", SourcePosition(lines[4], 2),
         endOfFilePosition(), "fifth\n  ^^^^\n"},
        {"starts at the end of input", endOfFilePosition(), endOfFilePosition(), "<End of file>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = errorReport("m", c.from, c.to);
        // A range that starts at the end of input has no WHERE part.
        const std::size_t whereAt = report.find("WHERE:");
        // The excerpt starts after the newline that ends the WHERE line or, when there is none,
        // after the one that ends the message line.
        const std::size_t excerptStart =
            report.find('\n', whereAt == std::string::npos ? 0 : whereAt) + 1;
        EXPECT_EQ(report.substr(excerptStart), c.excerpt) << report;
    }
    EXPECT_EQ(errorReport("m", SourcePosition(lines[1], 6), SourcePosition(lines[4], 0)),
              "ERROR: m\nWHERE: at lines 2 (column 7) .. 5 (column 1) of f.zarta5\n"
              "second\n      \n... (other 2 source lines) ...\nfifth\n^\n");
}

TEST_F(ErrorReporterFileTest, LongLinesAreClippedAroundTheMarkedText)
{
    std::string longLine;
    // The running alphabet makes a piece cut at a slightly wrong index differ from the expected
    // one.
    for (int i = 0; i < 200; ++i)
        longLine += static_cast<char>('a' + i % 26);
    const auto typed = chain({longLine, std::string(70, 'x')}, 1, true);
    struct Case
    {
        const char* what;
        std::int32_t from;
        std::int32_t to;
        std::string shown;
        std::string markers;
    };
    // Up to 40 characters are shown before the marked text and 30 after it. Index 50 shows indexes
    // 10 to 80, which is 71 characters, and its marker stands after 44 blanks: 40 plus the 4 of
    // "... ". The limits themselves count as clipped: start 40 gets the leading dots and start 39
    // does not; index 170, 30 before the newline, gets the trailing dots and 171 does not.
    const Case cases[] = {
        {"index 50 of 200", 50, 50, "... " + longLine.substr(10, 71) + " ...",
         std::string(44, ' ') + "^"},
        {"start 39 not clipped", 39, 40, longLine.substr(0, 71) + " ...",
         std::string(39, ' ') + "^^"},
        {"start 40 clipped", 40, 40, "... " + longLine.substr(0, 71) + " ...",
         std::string(44, ' ') + "^"},
        {"end 29 before the newline not clipped", 171, 171, "... " + longLine.substr(131),
         std::string(44, ' ') + "^"},
        {"end 30 before the newline clipped", 170, 170, "... " + longLine.substr(130, 71) + " ...",
         std::string(44, ' ') + "^"},
        {"marking the newline", 200, 200, "... " + longLine.substr(160),
         std::string(44, ' ') + "^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            errorReport("m", SourcePosition(typed[0], c.from), SourcePosition(typed[0], c.to)),
            "ERROR: m\n" + c.shown + "\n" + c.markers + "\n");
    }
    // Over two lines the first is clipped just at its start and the last just at its end. Start
    // 150 shows from index 110 and marks the 50 characters up to 199; end 2 shows indexes 0 to 32
    // of the second line, 33 characters.
    EXPECT_EQ(errorReport("m", SourcePosition(typed[0], 150), SourcePosition(typed[1], 2)),
              "ERROR: m\n... " + longLine.substr(110) + "\n" + std::string(44, ' ') +
                  std::string(50, '^') + "\n" + std::string(33, 'x') + " ...\n^^^\n");
}

// Whether text is well-formed UTF-8 (shortest forms only, no surrogates).
bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length. Continuation bytes, 0xC0 and 0xC1 (which could start
        // only overlong forms) and bytes from 0xF5 on get 0 and are refused.
        const std::size_t length = byte < 0x80                   ? 1
                                   : byte >= 0xC2 && byte < 0xE0 ? 2
                                   : byte >= 0xE0 && byte < 0xF0 ? 3
                                   : byte >= 0xF0 && byte < 0xF5 ? 4
                                                                 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        std::uint32_t code = length == 1 ? byte : byte & (0x7FU >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80U)
                return false;
            // Each continuation byte adds six bits. For the bytes C3 A9 the code goes from 3 to 3
            // * 64 + 0x29, which is 0xE9.
            code = (code << 6U) | (next & 0x3FU);
        }
        // The smallest code that needs a given length, indexed by that length. A smaller code is
        // an overlong form: E0 80 80 decodes to 0, below 0x800.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        i += length;
    }
    return true;
}

TEST_F(ErrorReporterFileTest, ClippedLinesOfMultiByteCharactersStayValidUtf8)
{
    // Two-, three- and four-byte characters, and a mix whose widths change at every character.
    const std::string characters[] = {"\u00e9", "\u20ac", "\U0001F600", "a\u00e9\u20ac\U0001F600"};
    for (const std::string& unit : characters) {
        std::string line;
        // Whole units are appended, so the line itself is valid UTF-8 and a broken character in a
        // report can come only from clipping.
        while (line.size() < 400)
            line += unit;
        const auto typed = chain({line}, 1, true);
        // Every character start of the line, so that both cuts fall at every offset inside a
        // character.
        for (std::int32_t column = 0; column < static_cast<std::int32_t>(line.size()); ++column) {
            // Positions are byte indexes. Continuation bytes have the form 10xxxxxx and are
            // skipped, as a position inside a character is not tested here.
            if ((static_cast<unsigned char>(line[static_cast<std::size_t>(column)]) & 0xC0U) ==
                0x80U)
                continue;
            SCOPED_TRACE(unit + " at column " + std::to_string(column));
            const std::string report = errorReport("m", SourcePosition(typed[0], column),
                                                   SourcePosition(typed[0], column));
            ASSERT_TRUE(isValidUtf8(report)) << report;
            // The shown text is the piece of the line around the marked character, whose first
            // byte the marker is under, cut no more than one character short of the limits.
            const std::size_t textStart = report.find('\n') + 1;
            // Typed lines have no WHERE part, so the second line of the report is the shown text
            // and the rest is the marker line.
            const std::size_t textEnd = report.find('\n', textStart);
            std::string shown = report.substr(textStart, textEnd - textStart);
            const std::string markers = report.substr(textEnd + 1);
            ASSERT_EQ(markers.substr(markers.find('^')), "^\n");
            // The blanks before the marker equal the bytes shown before the character, not the
            // characters, which is why the value can be subtracted from the byte index below.
            std::size_t before = markers.find('^');
            const bool clippedBefore = shown.rfind("... ", 0) == 0;
            if (clippedBefore) {
                shown.erase(0, 4);
                before -= 4;
                // The limit of 40 bytes may fall inside a four-byte character, and leaving that
                // out costs at most 3 bytes: 40 - 3 = 37.
                EXPECT_GE(before, 37U);
            }
            const bool clippedAfter =
                shown.size() >= 4 && shown.compare(shown.size() - 4, 4, " ...") == 0;
            if (clippedAfter) {
                shown.erase(shown.size() - 4);
                // The same allowance at the other end: the marked byte itself plus 30 - 3 = 27
                // bytes after it.
                EXPECT_GE(shown.size() - before, 1U + 27U);
            }
            // A larger value would wrap around in the unsigned subtraction of the next check and
            // make substr throw, so the test stops here instead.
            ASSERT_LE(before, static_cast<std::size_t>(column));
            EXPECT_EQ(shown, line.substr(static_cast<std::size_t>(column) - before, shown.size()));
        }
    }
}

TEST_F(ErrorReporterFileTest, TabsShowAsSpacesAndMarkersStayAligned)
{
    const auto typed = chain({"\tx\t:= 1"}, 1, true);
    // Index 2 is the second tab and index 4 the equals sign. As a tab is shown as exactly one
    // blank, the index of a character is also its place on the screen.
    EXPECT_EQ(errorReport("m", SourcePosition(typed[0], 2), SourcePosition(typed[0], 4)),
              "ERROR: m\n x := 1\n  ^^^\n");
    // A NUL byte, which a terminal shows as nothing, is shown as a blank too.
    const auto withNul = chain({std::string("a\0b", 3)}, 1, true);
    // The b at index 2 keeps its marker after two blanks because the NUL still takes up one place.
    EXPECT_EQ(errorReport("m", SourcePosition(withNul[0], 2), SourcePosition(withNul[0], 2)),
              "ERROR: m\na b\n  ^\n");
}

} // namespace
} // namespace Zarta::LexerNS
