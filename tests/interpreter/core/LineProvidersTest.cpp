// Tests of reference counting, source lines and positions, front-end exceptions and line
// providers.
#include "core/LineProviders.h"
#include "TemporaryDirectory.h"
#include "core/Exceptions.h"
#include "core/ReferenceCountedObject.h"
#include "core/SourcePosition.h"
#include "frontend/ParserExceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace Zarta::LexerNS {
namespace {

// Sets *destroyed when it dies, so that tests can watch lifetimes.
class Probe : public ReferenceCountedObject
{
public:
    // The flag belongs to the caller and must outlive the probe, because the destructor writes
    // through this pointer. The constructor does not clear it, so a test has to start it at false
    // for a later true to mean anything.
    explicit Probe(bool* destroyed) : myDestroyed(destroyed) {}
    ~Probe() override { *myDestroyed = true; }

private:
    bool* myDestroyed;
};

// A provider that delivers nothing and records its destruction.
class ProbeProvider : public LineProvider
{
public:
    explicit ProbeProvider(bool* destroyed) : myDestroyed(destroyed) {}
    ~ProbeProvider() override { *myDestroyed = true; }

    // It reports the end of input at once and touches none of its arguments, which is enough where
    // a provider is wanted for its lifetime alone.
    bool readNextLine(const LexerStatus&, const ParserStatus&, std::string&) override
    {
        return false;
    }

private:
    bool* myDestroyed;
};

// Chains lines made from texts (each given its newline) as the lexer does, numbered from
// firstNumber; returns them in order.
std::vector<boost::intrusive_ptr<Line>> makeChain(const std::vector<std::string>& texts,
                                                  std::int32_t firstNumber = 1)
{
    std::vector<boost::intrusive_ptr<Line>> lines;
    for (const std::string& text : texts) {
        // The number comes from the lines made so far: with firstNumber 1 and two lines already in
        // the vector, the third gets 3. This has to be computed before the line is pushed.
        boost::intrusive_ptr<Line> line(
            new Line(firstNumber + static_cast<std::int32_t>(lines.size()), text + "\n", nullptr));
        // The link is set before push_back while back() is still the predecessor. Afterwards
        // back() would be the new line itself, and linking it to itself would make a reference
        // cycle that keeps it alive for good. The first line has no predecessor, hence the test
        // for empty.
        if (!lines.empty())
            lines.back()->next = line;
        lines.push_back(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Reference counting

TEST(ReferenceCountedObject, LastHandleDeletesObject)
{
    bool destroyed = false;
    // A raw pointer does not count as a handle, so the object starts at 0 and the first
    // intrusive_ptr takes it to 1. After first.reset() the raw pointer dangles, which is why the
    // test then reads only the flag outside the object.
    Probe* raw = new Probe(&destroyed);
    EXPECT_EQ(raw->getRefCount(), 0);
    boost::intrusive_ptr<Probe> first(raw);
    EXPECT_EQ(raw->getRefCount(), 1);
    {
        boost::intrusive_ptr<Probe> second = first;
        EXPECT_EQ(raw->getRefCount(), 2);
    }
    EXPECT_EQ(raw->getRefCount(), 1);
    EXPECT_FALSE(destroyed);
    first.reset();
    EXPECT_TRUE(destroyed);
}

TEST(ReferenceCountedObject, ReleaseAtZeroGoesNegativeAndReleasingNegativeAborts)
{
    bool destroyed = false;
    Probe* raw = new Probe(&destroyed);
    // Deletion happens when a release brings the count down to exactly zero. Releasing an object
    // that no handle has ever held takes it from 0 to -1, so it passes that point and stays alive.
    intrusive_ptr_release(raw);
    EXPECT_EQ(raw->getRefCount(), -1);
    EXPECT_FALSE(destroyed);
    // The death test runs its statement in a child process, so the count here is still -1
    // afterwards. The rebalancing depends on that: two added references give -1 + 2 = 1, and the
    // one release then reaches 0 and deletes the probe.
    EXPECT_DEATH(intrusive_ptr_release(raw), "Assertion failed: o->refCount>=0");
    // Rebalance so that the object is deleted the ordinary way.
    intrusive_ptr_add_ref(raw);
    intrusive_ptr_add_ref(raw);
    EXPECT_EQ(raw->getRefCount(), 1);
    intrusive_ptr_release(raw);
    EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST(Line, KeepsItsProviderAlive)
{
    bool providerDestroyed = false;
    boost::intrusive_ptr<LineProvider> provider(new ProbeProvider(&providerDestroyed));
    boost::intrusive_ptr<Line> line(new Line(7, "x := 1;\n", provider));
    EXPECT_EQ(line->number, 7);
    EXPECT_EQ(line->chars, "x := 1;\n");
    EXPECT_EQ(line->provider, provider);
    EXPECT_FALSE(line->next);

    provider.reset(); // the lexer lets go of its provider
    EXPECT_FALSE(providerDestroyed);
    // The position takes its own reference to the line. Once the provider and line handles are
    // reset, it is the sole owner of the line, which in turn is the sole owner of the provider.
    SourcePosition position(line, 2);
    line.reset();
    EXPECT_FALSE(providerDestroyed) << "a position keeps its line, and so the provider, alive";
    EXPECT_EQ(*position, ':');
    // Assigning another position drops the last reference to the old line, and the provider goes
    // with it. The end-of-file position serves here because its line has no provider.
    position = endOfFilePosition();
    EXPECT_TRUE(providerDestroyed);
}

TEST(Line, ChainIsFreedFromItsHeadButHeldLinesSurvive)
{
    bool firstProviderDestroyed = false;
    bool lastProviderDestroyed = false;
    // The probes sit on the first and the last line, so their flags show how far along the chain
    // the freeing went; the middle line has no provider.
    boost::intrusive_ptr<Line> head(new Line(1, "a\n", new ProbeProvider(&firstProviderDestroyed)));
    head->next = new Line(2, "b\n", nullptr);
    head->next->next = new Line(3, "c\n", new ProbeProvider(&lastProviderDestroyed));

    boost::intrusive_ptr<Line> middle = head->next;
    head.reset();
    EXPECT_TRUE(firstProviderDestroyed);
    EXPECT_FALSE(lastProviderDestroyed) << "the middle line still holds the rest of the chain";
    ASSERT_TRUE(middle->next);
    EXPECT_EQ(SourcePosition(middle, 0).stringTo(SourcePosition(middle->next, 0)), "b\nc");

    middle.reset();
    EXPECT_TRUE(lastProviderDestroyed);
}

TEST(Line, VeryLongChainIsFreedWithoutDeepRecursion)
{
    // One line per destructor frame would overflow the stack long before this length.
    bool lastProviderDestroyed = false;
    boost::intrusive_ptr<Line> head(new Line(1, "1\n", nullptr));
    // The tail is a raw pointer so that each line after the first has one holder only, the next of
    // its predecessor. The chain hanging from head keeps the tail valid, and resetting head can
    // then free everything.
    Line* tail = head.get();
    for (std::int32_t number = 2; number <= 1000000; ++number) {
        tail->next = new Line(number, "1\n", nullptr);
        tail = tail->next.get();
    }
    // The probe sits on the very last line, so its flag proves that the freeing ran through the
    // whole chain and did not stop early to avoid the recursion.
    tail->next = new Line(0, "end\n", new ProbeProvider(&lastProviderDestroyed));
    head.reset();
    EXPECT_TRUE(lastProviderDestroyed);
}

TEST(Line, NegativeNumberAborts)
{
    // Zero is the smallest number a line accepts; the end-of-file line uses it. The intrusive_ptr
    // around the new line would free it if the constructor did return.
    EXPECT_DEATH(boost::intrusive_ptr<Line>(new Line(-1, "a\n", nullptr)),
                 "Assertion failed: number>=0");
}

// ---------------------------------------------------------------------------------------------
// Source positions

TEST(SourcePosition, StringToFollowsLineChain)
{
    const std::vector<boost::intrusive_ptr<Line>> lines =
        makeChain({"first", "second", "Print 3*x;", "  y := 4;", "End;"});
    struct Case
    {
        const char* what;
        std::size_t fromLine;
        std::int32_t fromIndex;
        std::size_t toLine;
        std::int32_t toIndex;
        const char* expected;
    };
    // Both ends of a range are inclusive, and the newline has an index of its own. In "Print 3*x;"
    // index 6 is the 3 and index 8 the x, which gives "3*x"; in "first" the newline is at index 5,
    // so 3 through 5 gives "st" and the newline.
    const Case cases[] = {
        {"inclusive substring of one line", 2, 6, 2, 8, "3*x"},
        {"a position to itself", 2, 0, 2, 0, "P"},
        {"through the newline of the line", 0, 3, 0, 5, "st\n"},
        {"middle of line 3 to start of line 5", 2, 6, 4, 0, "3*x;\n  y := 4;\nE"},
        {"next line, from its newline", 0, 5, 1, 1, "\nse"},
        {"every line, whole", 0, 0, 4, 4, "first\nsecond\nPrint 3*x;\n  y := 4;\nEnd;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SourcePosition from(lines[c.fromLine], c.fromIndex);
        const SourcePosition to(lines[c.toLine], c.toIndex);
        EXPECT_EQ(from.stringTo(to), c.expected);
    }
}

TEST(SourcePosition, EqualityIsLineIdentityAndIndex)
{
    // Two lines with equal text tell identity from equality: a comparison of characters and index
    // alone would take index 1 of both for the same position.
    const std::vector<boost::intrusive_ptr<Line>> lines = makeChain({"same", "same"});
    const SourcePosition a(lines[0], 1);
    SourcePosition copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.getLine(), lines[0]);
    EXPECT_EQ(copy.getPositionInLine(), 1);
    EXPECT_NE(a, SourcePosition(lines[0], 2));
    EXPECT_NE(a, SourcePosition(lines[1], 1)) << "an equal text on another line is not the line";
    EXPECT_EQ(*a, 'a');
    EXPECT_EQ(*SourcePosition(lines[1], 4), '\n');
    // The temporary positions in the comparisons above are gone by now. The first line of a chain
    // has no predecessor whose next would add a reference; for lines[1] there would be one more.
    EXPECT_EQ(lines[0]->getRefCount(), 3); // the vector, a and copy
}

TEST(SourcePosition, EndOfFilePositionIsNulOnLineZero)
{
    // The line behind this position holds a single NUL character, so index 0 is a valid index in
    // it and dereferencing needs no special case. For the same reason the range from the position
    // to itself is one NUL and not an empty string.
    const SourcePosition& eof = endOfFilePosition();
    EXPECT_EQ(*eof, '\0');
    EXPECT_EQ(eof.getPositionInLine(), 0);
    EXPECT_EQ(eof.getLine(), endOfFileLine());
    EXPECT_EQ(eof.getLine()->number, 0);
    EXPECT_EQ(eof.getLine()->chars, std::string(1, '\0'));
    EXPECT_FALSE(eof.getLine()->provider);
    EXPECT_FALSE(eof.getLine()->next);
    EXPECT_EQ(&endOfFilePosition(), &eof) << "made once";
    EXPECT_EQ(eof.stringTo(eof), std::string(1, '\0'));
}

TEST(SourcePosition, OnlyTheEndOfFileLineIsTheEndOfInput)
{
    EXPECT_TRUE(isEndOfInput(endOfFilePosition()));
    // A position built anew on the shared end-of-file line counts as the end too. What decides is
    // which line it lies on, not which position object it is.
    EXPECT_TRUE(isEndOfInput(SourcePosition(endOfFileLine(), 0)));
    // A NUL byte inside a line, even one numbered 0 like the end-of-file line, is no end.
    const boost::intrusive_ptr<Line> line(new Line(0, std::string("a\0\n", 3), nullptr));
    EXPECT_FALSE(isEndOfInput(SourcePosition(line, 1)));
    // This line matches the end-of-file line in number, text, provider and next, and differs only
    // in being another object. A test on the number or the character would wrongly stop the input
    // here.
    const boost::intrusive_ptr<Line> lookalike(new Line(0, std::string(1, '\0'), nullptr));
    EXPECT_FALSE(isEndOfInput(SourcePosition(lookalike, 0)));
}

TEST(SourcePosition, ConstructionOutsideTheLineAborts)
{
    const boost::intrusive_ptr<Line> line(new Line(1, "a\n", nullptr));
    // The line has two characters, the a and its newline, so 0 and 1 are valid and 2 is the first
    // index refused. The pattern gives just the start of the condition, since a death test
    // searches for it within the error output.
    EXPECT_DEATH(SourcePosition(line, 2), "Assertion failed: positionInLine<line->chars");
    EXPECT_DEATH(SourcePosition(nullptr, 0), "Assertion failed: line");
}

// ---------------------------------------------------------------------------------------------
// Exceptions

TEST(LexerException, WhatIsReasonAndCopiesKeepTheRangeAlive)
{
    // Index 5 of the first line is the opening quote and index 2 of the second is the f, so the
    // range crosses a line end. Reading it later needs both the two lines and the link between
    // them.
    std::vector<boost::intrusive_ptr<Line>> lines = makeChain({"x := \"abc", "def"});
    const LexerException original("Unclosed string literal", SourcePosition(lines[0], 5),
                                  SourcePosition(lines[1], 2), false);
    const LexerException copy = original;
    lines.clear(); // the lexer moves on and drops its lines
    EXPECT_STREQ(copy.what(), "Unclosed string literal");
    EXPECT_EQ(copy.reason, "Unclosed string literal");
    EXPECT_FALSE(copy.needsRecovery);
    EXPECT_EQ(copy.from, original.from);
    EXPECT_EQ(copy.from.getLine()->number, 1);
    EXPECT_EQ(copy.to.getLine()->number, 2);
    EXPECT_EQ(copy.from.stringTo(copy.to), "\"abc\ndef");
}

TEST(BaseException, CatchRelationships)
{
    const SourcePosition at = endOfFilePosition();
    struct Case
    {
        const char* what;
        std::function<void()> raise;
        bool isPositioned;
        const char* reason;
    };
    // The end-of-file position is captured by value, so each stored function can be called more
    // than once, as the loop below does.
    const Case cases[] = {
        {"BaseException", [] { throw BaseException("Cannot find a file"); }, false,
         "Cannot find a file"},
        {"IOException", [] { throw IOException("Cannot read from \"f\"."); }, false,
         "Cannot read from \"f\"."},
        {"TooManyErrorsException", [] { throw TooManyErrorsException(); }, false,
         "Too many errors, bailing out"},
        {"ExceptionWithSourcePosition",
         [at] { throw ExceptionWithSourcePosition("Return outside", at, at); }, true,
         "Return outside"},
        {"LexerException", [at] { throw LexerException("Unknown symbol", at, at, true); }, true,
         "Unknown symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool caughtAsPositioned = false;
        try {
            // The inner handler takes just the exceptions that carry a position, LexerException
            // among them, and sets the flag. The others pass through it to the outer handler, so
            // one raise both sorts the exception and, for those without a position, checks the
            // reason.
            try {
                c.raise();
            } catch (const ExceptionWithSourcePosition&) {
                caughtAsPositioned = true;
            }
        } catch (const BaseException& e) {
            EXPECT_EQ(e.reason, c.reason);
        }
        EXPECT_EQ(caughtAsPositioned, c.isPositioned);
        // The second raise catches by the standard base class, which shows that what() gives the
        // reason for every case, including the positioned ones that the inner handler above
        // swallowed.
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.reason);
        }
    }
}

TEST(ExceptionWithSourcePosition, RecoveryFlagDefaultsToFalse)
{
    const SourcePosition at = endOfFilePosition();
    EXPECT_FALSE(ExceptionWithSourcePosition("message", at, at).needsRecovery);
    EXPECT_TRUE(ExceptionWithSourcePosition("message", at, at, true).needsRecovery);
}

TEST(BaseException, EmptyReasonAborts)
{
    // The pattern is a regular expression, so the dot and the parentheses of the condition are
    // escaped; unescaped parentheses would form a group and not match the text.
    EXPECT_DEATH(BaseException(""), "Assertion failed: reason\\.length\\(\\)>0");
}

// ---------------------------------------------------------------------------------------------
// The prompt

TEST(InteractiveLineProvider, PromptShowsInnermostBlockAndOneMarker)
{
    struct Case
    {
        const char* what;
        LexerStatus lexer;
        ParserStatus parser;
        const char* expected;
    };
    // The helper leaves inRecovery at its default, under which preparePrompt returns a prompt
    // instead of throwing.
    auto parserStatus = [](bool insideStatement, std::vector<std::string> openBlocks) {
        ParserStatus status;
        status.insideStatement = insideStatement;
        status.openBlocks = std::move(openBlocks);
        return status;
    };
    // A prompt is a newline, the last open block if there is one, at most one marker, then the
    // suffix and a space. An open statement wins over a comment, and a comment over a string. Only
    // the last entry of openBlocks is shown: {"If", "If>> For"} gives "If>> For", as that entry
    // already names the outer block. In LexerStatus the first flag is the string literal and the
    // second the comment.
    const Case cases[] = {
        {"nothing open", {false, false}, parserStatus(false, {}), "\n# "},
        {"top-level statement", {false, false}, parserStatus(true, {}), "\n... ; # "},
        {"function body", {false, false}, parserStatus(false, {"Define"}), "\nDefine# "},
        {"For inside If", {false, false}, parserStatus(false, {"If", "If>> For"}), "\nIf>> For# "},
        {"statement in a block",
         {false, false},
         parserStatus(true, {"Define"}),
         "\nDefine... ; # "},
        {"comment", {false, true}, parserStatus(false, {}), "\n/* ... # "},
        {"string literal", {true, false}, parserStatus(false, {}), "\n\" ... # "},
        {"statement wins over string", {true, false}, parserStatus(true, {}), "\n... ; # "},
        {"statement wins over comment", {false, true}, parserStatus(true, {}), "\n... ; # "},
        {"comment wins over string", {true, true}, parserStatus(false, {}), "\n/* ... # "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InteractiveLineProvider::preparePrompt(c.lexer, c.parser), c.expected);
    }
}

TEST(InteractiveLineProvider, PromptEndsWithPromptSuffix)
{
    // The suffix is a global that the other prompt tests read too, so it is copied here and put
    // back before the result is checked.
    const std::string saved = promptSuffix;
    EXPECT_EQ(saved, "#");
    promptSuffix = "zarta>";
    ParserStatus parser;
    parser.insideStatement = true;
    const std::string prompt = InteractiveLineProvider::preparePrompt(LexerStatus(), parser);
    promptSuffix = saved;
    EXPECT_EQ(prompt, "\n... ; zarta> ");
}

TEST(InteractiveLineProvider, PromptDuringRecoveryThrows)
{
    ParserStatus onlyRecovery;
    onlyRecovery.inRecovery = true;
    ParserStatus everything;
    everything.inRecovery = true;
    everything.insideStatement = true;
    everything.openBlocks = {"Define"};
    // Recovery is tried with nothing else open and with everything open, to show that it comes
    // before every marker: no other state turns the exception into a prompt.
    const LexerStatus clear;
    const LexerStatus allOpen{true, true};
    EXPECT_THROW(InteractiveLineProvider::preparePrompt(clear, onlyRecovery),
                 ParserNS::AskingForNewInteractiveInputDuringRecoveryException);
    EXPECT_THROW(InteractiveLineProvider::preparePrompt(allOpen, everything),
                 ParserNS::AskingForNewInteractiveInputDuringRecoveryException);
}

// ---------------------------------------------------------------------------------------------
// The standard-input provider

// Every line a provider delivers until it first answers false, then checks that it keeps
// answering false.
std::vector<std::string> readAllLines(LineProvider& provider, const LexerStatus& lexer = {},
                                      const ParserStatus& parser = {})
{
    std::vector<std::string> lines;
    std::string chars;
    while (provider.readNextLine(lexer, parser, chars)) {
        lines.push_back(chars);
        // Each read starts from an empty string, so a line's text cannot depend on the one before.
        chars.clear();
        // The cap turns a provider that never ends into a test failure instead of a hang. It lies
        // far above the longest input read this way, which has 5001 lines.
        if (lines.size() > 100000) {
            ADD_FAILURE() << "the provider never answers false";
            return lines;
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(provider.readNextLine(lexer, parser, chars)) << "answers false forever";
    return lines;
}

TEST(GetlineLineProvider, PromptsBeforeEachLineUntilInputEnds)
{
    struct Case
    {
        const char* input;
        std::vector<std::string> lines;
    };
    // The number of lines is the number of newlines plus one. Two newlines therefore give three
    // empty lines, and empty input still gives one empty line before the provider answers false.
    const Case cases[] = {
        {"first\nsecond", {"first", "second"}},
        {"first\nsecond\n", {"first", "second", ""}},
        {"\n\n", {"", "", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        std::istringstream input(c.input);
        std::ostringstream output;
        boost::intrusive_ptr<GetlineLineProvider> provider(new GetlineLineProvider(input, output));
        EXPECT_EQ(readAllLines(*provider), c.lines);
        std::string prompts;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            prompts += "\n# ";
        // By now readAllLines has had four false answers, one that ended its loop and three more.
        // The equality thus also shows that asking again after the end prints no prompt.
        EXPECT_EQ(output.str(), prompts) << "one prompt per line read, none after the end";
    }
}

TEST(GetlineLineProvider, PromptReflectsStatusAndRecoveryReadsNothing)
{
    std::istringstream input("a := 1;\nb := 2;\n");
    std::ostringstream output;
    boost::intrusive_ptr<GetlineLineProvider> provider(new GetlineLineProvider(input, output));
    ParserStatus parser;
    parser.inRecovery = true;
    std::string chars;
    // The exception comes before the prompt is written and before any input is taken. That is why
    // the output is still empty and the same provider can go on with the first line once recovery
    // is over.
    EXPECT_THROW(provider->readNextLine(LexerStatus(), parser, chars),
                 ParserNS::AskingForNewInteractiveInputDuringRecoveryException);
    EXPECT_EQ(output.str(), "");

    parser.inRecovery = false;
    parser.insideStatement = true;
    ASSERT_TRUE(provider->readNextLine(LexerStatus(), parser, chars));
    EXPECT_EQ(chars, "a := 1;") << "recovery consumed no input";
    EXPECT_EQ(output.str(), "\n... ; # ");
}

// ---------------------------------------------------------------------------------------------
// The file provider

// A fresh directory for the test's files.
class FileLineProviderTest : public testing::Test
{
protected:
    // Writes contents byte for byte to a new file of the directory; returns its path.
    std::string writeFile(const std::string& name, const std::string& contents)
    {
        return myTemporary.writeFile(name, contents);
    }

    // The order of these two members matters: members are initialized in the order of their
    // declaration, and myDirectory is taken from myTemporary.
    const Zarta::Testing::TemporaryDirectory myTemporary{"zarta-line-providers-"};
    const std::filesystem::path myDirectory = myTemporary.path();
};

TEST_F(FileLineProviderTest, EveryLineEndingGivesTheSameLines)
{
    struct Case
    {
        const char* what;
        std::string contents;
        std::vector<std::string> lines;
    };
    // CR LF counts as one line break, and a CR without an LF after it as one too. So "x\r\r\ny\r"
    // has the breaks CR, CR LF and CR and gives x, an empty line, y and a last empty line.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b", ""}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"CR", "a\rb\r", {"a", "b", ""}},
        {"no final line break", "a\nb", {"a", "b"}},
        {"no final line break, CR LF", "a\r\nb", {"a", "b"}},
        {"empty file", "", {""}},
        {"only line breaks", "\n\r\n\r", {"", "", "", ""}},
        {"mixed endings", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"CR before CR LF", "x\r\r\ny\r", {"x", "", "y", ""}},
    };
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeFile("case" + std::to_string(++fileNumber), c.contents);
        boost::intrusive_ptr<FileLineProvider> provider(new FileLineProvider(path));
        EXPECT_EQ(provider->fileName(), path);
        EXPECT_EQ(provider->contentsRead(), "");
        const std::vector<std::string> lines = readAllLines(*provider);
        EXPECT_EQ(lines, c.lines);
        // The recorded contents have every line closed by a plain newline, whatever the file used
        // and even if its last line had no break: "a\r\nb" is recorded as "a\nb\n", and an empty
        // file as a single newline.
        std::string expectedContents;
        for (const std::string& line : c.lines)
            expectedContents += line + "\n";
        EXPECT_EQ(provider->contentsRead(), expectedContents);
    }
}

TEST_F(FileLineProviderTest, LongFileReadsAlikeWithEachLineEnding)
{
    // Lines of varied length, so that some line ends straddle the stream's buffer boundaries.
    std::vector<std::string> expected;
    std::string lf;
    std::string crlf;
    std::string cr;
    for (int i = 0; i < 5000; ++i) {
        std::string line(static_cast<std::size_t>(i % 23), static_cast<char>('a' + i % 26));
        line += std::to_string(i);
        expected.push_back(line);
        lf += line + "\n";
        crlf += line + "\r\n";
        cr += line + "\r";
    }
    expected.push_back("");
    for (const auto& [name, contents] :
         {std::pair<const char*, const std::string&>{"LF", lf}, {"CRLF", crlf}, {"CR", cr}}) {
        SCOPED_TRACE(name);
        boost::intrusive_ptr<FileLineProvider> provider(
            new FileLineProvider(writeFile(name, contents)));
        EXPECT_EQ(readAllLines(*provider), expected);
        EXPECT_EQ(provider->contentsRead(), lf + "\n");
    }
}

TEST_F(FileLineProviderTest, LinesChainedAsTheLexerDoesSpanTheFile)
{
    const std::string path = writeFile("source.z5", "a\r\nb\r\n");
    boost::intrusive_ptr<Line> first;
    {
        boost::intrusive_ptr<FileLineProvider> provider(new FileLineProvider(path));
        EXPECT_EQ(provider->lastLineNumber, 0);
        boost::intrusive_ptr<Line> last;
        std::string chars;
        while (provider->readNextLine(LexerStatus(), ParserStatus(), chars)) {
            // The provider starts at 0 and the reader does the counting. Counting before the line
            // is built gives the first line the number 1.
            ++provider->lastLineNumber;
            // The line gets back the newline that the provider strips. The assignment that follows
            // picks its target: first for the first line, and the next of the previous line after
            // that.
            boost::intrusive_ptr<Line> line(
                new Line(provider->lastLineNumber, chars + "\n", provider));
            (last ? last->next : first) = line;
            last = line;
            chars.clear();
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(last->number, 3);
        // The last line of this file is empty, so its index 0 is already its newline. The range
        // therefore covers everything, "a\nb\n\n", and must match the recorded contents character
        // for character.
        EXPECT_EQ(SourcePosition(first, 0).stringTo(SourcePosition(last, 0)),
                  provider->contentsRead());
    }
    // The lexer has dropped the provider; the lines still hold it.
    const auto* provider = dynamic_cast<const FileLineProvider*>(first->provider.get());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->fileName(), path);
    EXPECT_EQ(provider->lastLineNumber, 3);
    // The raw pointer from get() adds no reference, and the handles of the inner block are gone,
    // so the three lines chained from first are the only holders.
    EXPECT_EQ(provider->getRefCount(), 3) << "one reference per line";
}

TEST_F(FileLineProviderTest, MissingFileThrowsWithItsName)
{
    const std::string path = (myDirectory / "missing.z5").string();
    try {
        // The file is opened in the constructor, so a missing one is reported before any line is
        // asked for.
        boost::intrusive_ptr<FileLineProvider> provider(new FileLineProvider(path));
        FAIL() << "no exception";
    } catch (const IOException& e) {
        EXPECT_EQ(e.reason, "Cannot open file \"" + path + "\" for reading.");
    }
}

TEST_F(FileLineProviderTest, UnreadableFileThrowsOnEveryRead)
{
    // A directory opens for reading on POSIX systems, but every read of it fails.
    const std::string path = myDirectory.string();
    boost::intrusive_ptr<FileLineProvider> provider;
    try {
        provider = new FileLineProvider(path);
    } catch (const IOException& e) {
        GTEST_SKIP() << "this system does not open directories: " << e.reason;
    }
    // The second attempt shows that a failed read is not remembered as the end of input: it throws
    // again instead of answering false, unlike a line over the length limit, after which the input
    // ends.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::string chars;
        try {
            provider->readNextLine(LexerStatus(), ParserStatus(), chars);
            ADD_FAILURE() << "no exception";
        } catch (const IOException& e) {
            EXPECT_EQ(e.reason, "Cannot read from \"" + path + "\".");
        }
    }
    EXPECT_EQ(provider->contentsRead(), "");
}

// ---------------------------------------------------------------------------------------------
// The line-length limit, for both providers

// Lines of lengths around the size in which the providers read, each of its own characters.
std::vector<std::string> linesAroundThePieceLength()
{
    std::vector<std::string> lines;
    const std::size_t piece = std::size_t{1} << 16;
    char fill = 'a';
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, piece - 1, piece, piece + 1,
                                     2 * piece + 7, std::size_t{5}}) {
        // Each line has its own letter, a to g, so a piece that lands in the wrong line changes
        // the result even where the lengths agree.
        std::string line(length, fill++);
        if (length > 2)
            line[length / 2] = '\0'; // a NUL byte is an ordinary character of a line
        lines.push_back(line);
    }
    return lines;
}

TEST_F(FileLineProviderTest, LinesAroundThePieceLengthReadWhole)
{
    const std::vector<std::string> lines = linesAroundThePieceLength();
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
        std::string contents;
        for (const std::string& line : lines)
            contents += line + lineEnd;
        boost::intrusive_ptr<FileLineProvider> provider(
            new FileLineProvider(writeFile("pieces", contents)));
        std::vector<std::string> expected = lines;
        expected.push_back("");
        EXPECT_EQ(readAllLines(*provider), expected);
    }
    // A CR that ends one read and the LF that begins the next make one line end.
    const std::size_t piece = std::size_t{1} << 16;
    // These 65535 characters and the CR fill one piece of 65536 exactly, which leaves the LF as
    // the first character of the next. Taken as two breaks, they would put an empty line between
    // the two expected ones.
    const std::string first(piece - 1, 'x');
    boost::intrusive_ptr<FileLineProvider> provider(
        new FileLineProvider(writeFile("straddle", first + "\r\nb")));
    EXPECT_EQ(readAllLines(*provider), (std::vector<std::string>{first, "b"}));
}

TEST(GetlineLineProvider, LinesAroundThePieceLengthReadWhole)
{
    const std::vector<std::string> lines = linesAroundThePieceLength();
    std::string contents;
    for (const std::string& line : lines)
        contents += line + "\n";
    for (const bool finalLineBreak : {true, false}) {
        SCOPED_TRACE(finalLineBreak);
        // Cutting off the last character removes just the final newline. The last line then ends
        // with the input, and no empty line follows it.
        std::istringstream input(finalLineBreak ? contents
                                                : contents.substr(0, contents.size() - 1));
        std::ostringstream output;
        boost::intrusive_ptr<GetlineLineProvider> provider(new GetlineLineProvider(input, output));
        std::vector<std::string> expected = lines;
        if (finalLineBreak)
            expected.push_back("");
        EXPECT_EQ(readAllLines(*provider), expected);
    }
}

// One provider of each kind over the same text, with a line-length limit.
class LongLineTest : public FileLineProviderTest
{
protected:
    // Reads every line as the lexer does, numbering them, until the provider answers false or
    // throws; returns the lines read and sets myError to the reason of what was thrown.
    std::vector<std::string> readNumbered(LineProvider& provider)
    {
        std::vector<std::string> lines;
        std::string chars;
        try {
            while (provider.readNextLine(LexerStatus(), ParserStatus(), chars)) {
                ++provider.lastLineNumber;
                lines.push_back(chars);
                chars.clear();
            }
        } catch (const IOException& e) {
            myError = e.reason;
            EXPECT_EQ(chars, "") << "nothing of the long line is delivered";
            EXPECT_FALSE(provider.readNextLine(LexerStatus(), ParserStatus(), chars))
                << "the input ends after a long line";
        }
        return lines;
    }

    // It is set only when a read throws, so a test clears it before each reading; otherwise the
    // message of an earlier case could pass for the current one.
    std::string myError;
};

TEST_F(LongLineTest, LineOverTheLimitIsReportedWithoutReadingItsRest)
{
    const std::size_t piece = std::size_t{1} << 16;
    struct Case
    {
        const char* what;
        std::size_t limit;
        std::string longLine;
    };
    const Case cases[] = {
        {"one character over", 10, std::string(11, 'x')},
        {"far over", 10, std::string(1000, 'x')},
        {"over, across pieces", piece + 5, std::string(3 * piece, 'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string atLimit(c.limit, 'a');
        // The second line has exactly the permitted length and must still be delivered, as its
        // newline does not count toward the limit. The line after the long one must never appear.
        const std::string text = "short\n" + atLimit + "\n" + c.longLine + "\nafter\n";
        const std::vector<std::string> before = {"short", atLimit};

        boost::intrusive_ptr<FileLineProvider> file(
            new FileLineProvider(writeFile("long", text), c.limit));
        myError.clear();
        EXPECT_EQ(readNumbered(*file), before);
        EXPECT_EQ(myError, "Line 3 is too long");
        // Neither the long line nor anything after it enters the recorded contents, not even the
        // part that was read before the limit was passed.
        EXPECT_EQ(file->contentsRead(), "short\n" + atLimit + "\n");

        std::istringstream input(text);
        std::ostringstream prompts;
        boost::intrusive_ptr<GetlineLineProvider> typed(
            new GetlineLineProvider(input, prompts, c.limit));
        myError.clear();
        EXPECT_EQ(readNumbered(*typed), before);
        EXPECT_EQ(myError, "Line 3 is too long");
        // Reading stopped at the limit: the rest of the line is still unread.
        const std::string rest(std::istreambuf_iterator<char>(input), {});
        // Exactly limit characters of the long line have been taken from the stream. With a limit
        // of 10 and 1000 characters, 990 of them are left, followed by the newline and the next
        // line.
        EXPECT_EQ(rest, c.longLine.substr(c.limit) + "\nafter\n");
    }
}

TEST(LineProviders, LimitLeavesEveryIndexOfALineAndItsNewlineIn32Bits)
{
    // The largest permitted length is 2147483646. The newline of such a line has that same index,
    // and the line with its newline has 2147483647 characters, which a signed 32-bit number still
    // holds.
    EXPECT_EQ(maxLineLength + 1, static_cast<std::size_t>(INT32_MAX));
    EXPECT_EQ(lineTooLongMessage(0), "Line 1 is too long");
    // The message names the line after the last one counted. For the largest 32-bit count that
    // number no longer fits 32 bits, so the addition has to be done in a wider type.
    EXPECT_EQ(lineTooLongMessage(INT32_MAX), "Line 2147483648 is too long");
}

} // namespace
} // namespace Zarta::LexerNS
