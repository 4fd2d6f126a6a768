// Tests of the language's output streams: printing values, closing, and the file and string
// streams.
#include "core/OutputStream.h"
#include "frontend/AST.h"

#include "ValuesTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Zarta::InterpreterNS::Testing {
namespace {

// An expression to attribute stream errors to.
class StreamTest : public ::testing::Test
{
protected:
    // Declared before the expression because members are initialized in declaration order and the
    // expression takes its positions from this text.
    SourceText mySource{"close(S);"};
    boost::intrusive_ptr<AST::Expression> myExpression{
        new AST::StringLiteral(mySource.begin("close"), mySource.end(";"), "close(S)")};
    RecordingRuntime myRuntime;

    // Runs f, which must raise the message over myExpression.
    void expectError(const std::function<void()>& f, const std::string& message)
    {
        // The failure line is reached when f returns normally. An exception of another type is not
        // caught here and fails the test through the framework. Both ends of the range are
        // compared, so an error placed on a part of the expression is also noticed.
        try {
            f();
            ADD_FAILURE() << "no error; expected " << message;
        } catch (const RuntimeException& error) {
            EXPECT_EQ(error.what(), message);
            EXPECT_EQ(error.from, myExpression->beginSourcePosition);
            EXPECT_EQ(error.to, myExpression->endSourcePosition);
        }
    }
};

TEST_F(StreamTest, PrintValueWritesStringsBareAndEverythingElsePrinted)
{
    // A string at the top level is written raw, but inside a list it is quoted and escaped: a"b
    // becomes "a\"b". A tag is dropped before this choice is made, so a tagged string comes out as
    // bare t, without the tagged(...) form.
    const std::vector<std::pair<RightValuePtr, std::string>> cases = {
        {Str("a\"b\n"), "a\"b\n"},
        {List({Str("a\"b"), Int(1)}), "[\"a\\\"b\", 1]"},
        {Rat(1, 3), "1/3"},
        {new TaggedValue(Str("t"), "tag"), "t"},
        {new TaggedValue(List({Str("x")}), "tag"), "[\"x\"]"}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        const boost::intrusive_ptr<OutputStringStreamValue> stream(new OutputStringStreamValue);
        stream->printValue(myRuntime, value, *myExpression);
        EXPECT_EQ(stream->getText(), expected);
    }
}

TEST_F(StreamTest, AStringStreamClosesOnceToItsText)
{
    // The empty text stands for a stream that is closed with nothing printed; it must still yield
    // a string value.
    for (const std::string& text : {std::string(), std::string("line\nmore")}) {
        SCOPED_TRACE(text);
        const boost::intrusive_ptr<OutputStringStreamValue> stream(new OutputStringStreamValue);
        if (!text.empty())
            stream->printValue(myRuntime, Str(text), *myExpression);
        EXPECT_EQ(toString(*stream->close(myRuntime, *myExpression)), toString(*Str(text)));
        EXPECT_TRUE(stream->getIsClosed());
        expectError([&] { stream->close(myRuntime, *myExpression); },
                    "This stream is already closed");
        expectError([&] { stream->printValue(myRuntime, Int(1), *myExpression); },
                    "Cannot print to a closed stream");
    }
}

TEST_F(StreamTest, TheConsoleStreamCannotBeClosedAndStaysUsable)
{
    std::ostringstream sink;
    const boost::intrusive_ptr<CppOutputStreamValue> console(new CppOutputStreamValue(sink));
    // The second attempt must give the same message, not "already closed": a refused close leaves
    // the stream's state alone.
    for (int attempt = 0; attempt < 2; ++attempt)
        expectError([&] { console->close(myRuntime, *myExpression); },
                    "This stream cannot be closed");
    EXPECT_FALSE(console->getIsClosed());
    console->printValue(myRuntime, Int(7), *myExpression);
    // Here print writes the printed form, with quotes, while printValue wrote 7 bare. It returns
    // the stream, which lets newline be chained.
    console->print(*Str("s"))->newline();
    EXPECT_EQ(sink.str(), "7\"s\"\n");
}

TEST_F(StreamTest, AFileStreamReplacesTheFileAndFailsWhereItCannotOpen)
{
    char pattern[] = "/tmp/zarta-stream-XXXXXX";
    // mkstemp writes the unique name over the X characters, so the pattern has to be a writable
    // array. It also creates and opens the file; the name alone is needed, hence the immediate
    // close.
    const int descriptor = mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    const std::string path = pattern;
    {
        // The inner block closes this writer, so the old text is on disk before the stream opens
        // the file. Its 25 characters exceed the 8 of the new contents, so a missing truncation
        // would leave a visible tail.
        std::ofstream old(path);
        old << "old contents that must go";
    }
    const boost::intrusive_ptr<OutputFileStreamValue> file(
        new OutputFileStreamValue(Str(path), *myExpression));
    file->printValue(myRuntime, List({Int(1), Str("x")}), *myExpression);
    // A file stream closes to the shared void value, unlike a string stream, which closes to its
    // text.
    EXPECT_EQ(file->close(myRuntime, *myExpression).get(), VoidValue::instance().get());
    expectError([&] { file->close(myRuntime, *myExpression); }, "This stream is already closed");
    std::ifstream in(path);
    std::stringstream contents;
    contents << in.rdbuf();
    EXPECT_EQ(contents.str(), "[1, \"x\"]");
    std::remove(path.c_str());

    const std::string missing = "/nonexistent-zarta-directory/file.txt";
    // The constructor itself opens the file, so the error comes from creating the value and not
    // from a later print.
    expectError([&] { OutputFileStreamValue(Str(missing), *myExpression); },
                "Cannot open file \"" + missing + "\" for writing");
}

} // namespace
} // namespace Zarta::InterpreterNS::Testing
