// Tests of the read-parse loop over console and file input: what is handed over, what is
// reported where, the recovery between statements and how reading ends.
#include "frontend/TopLevelReader.h"
#include "ParserTesting.h"
#include "frontend/Parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using namespace LexerNS; // the token types, tokens and positions
using namespace ParserNS::Testing;
using Outcome = TopLevelReader::Outcome;

std::vector<std::string> errorsOf(const RecordingErrorReporter& reporter)
{
    std::vector<std::string> result;
    for (const auto& r : reporter.reports)
        if (r.isError)
            result.push_back(r.message + " @" + std::to_string(r.from.first) + ":" +
                             std::to_string(r.from.second) + "-" + std::to_string(r.to.first) +
                             ":" + std::to_string(r.to.second));
    return result;
}

// A reader over typed lines (one entry per line, the provider refusing new lines during
// recovery) or over the lines of a file, collecting what it hands over.
struct ReaderRun
{
    ReaderRun(const std::string& text, TopLevelReader::InputKind kind)
        : input(text), reporter(new RecordingErrorReporter(3, sink)),
          reader(reporter,
                 kind == TopLevelReader::InputKind::Console
                     ? boost::intrusive_ptr<LineProvider>(new GetlineLineProvider(input, prompts))
                     : boost::intrusive_ptr<LineProvider>(new TextLineProvider(text)),
                 kind, false)
    {}

    Outcome readAll(const std::string& stopAt = std::string())
    {
        return reader.readAll([this, stopAt](const boost::intrusive_ptr<AST::Statement>& s) {
            handed.push_back(sourceTextOf(*s));
            return handed.back() == stopAt ? TopLevelReader::HandlerResult::Stop
                                           : TopLevelReader::HandlerResult::ReadOn;
        });
    }

    std::ostringstream sink; // NB: declared first, so that it outlives the reporter
    std::istringstream input;
    std::ostringstream prompts;
    boost::intrusive_ptr<RecordingErrorReporter> reporter;
    TopLevelReader reader;
    std::vector<std::string> handed;
};

struct Case
{
    const char* text;
    std::vector<std::string> handed;
    std::vector<std::string> errors;
};

void runCases(const std::vector<Case>& cases, TopLevelReader::InputKind kind)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReaderRun run(c.text, kind);
        EXPECT_EQ(run.readAll(), Outcome::EndOfInput);
        EXPECT_EQ(run.handed, c.handed);
        EXPECT_EQ(errorsOf(*run.reporter), c.errors);
        EXPECT_TRUE(run.reader.getParser()->getStatus().openBlocks.empty());
        EXPECT_FALSE(run.reader.getParser()->getStatus().inRecovery);
    }
}

TEST(TopLevelReader, ConsoleHandsOverEachStatementWithoutErrors)
{
    runCases({{"X := 1; Y := +*;\nZ := 3; PrintLn X;\n",
               {"X := 1; ", "Z := 3; ", "PrintLn X; "},
               {"Invalid start of expression @1:14-1:14"}},
              // The error counts start again with every statement.
              {"X := );\nY := 1;\n", {"Y := 1; "}, {"Invalid start of expression @1:5-1:5"}},
              // An error at the top level skips only up to the next statement.
              {"X := 1 +* 2; PrintLn \"ran\";\n",
               {"PrintLn \"ran\"; "},
               {"Invalid start of expression @1:8-1:8"}},
              // A stray block keyword is reported once.
              {"EndIf; X;\n", {"X; "}, {"Invalid start of expression @1:0-1:4"}},
              // Warnings do not stop a statement.
              {"Block X := 1 EndBlock\n", {"Block X := 1;  EndBlock "}, {}}},
             TopLevelReader::InputKind::Console);
}

TEST(TopLevelReader, ConsoleErrorsInsideConstructsSkipTheirRest)
{
    runCases(
        {
            {"If False Then X := 1 +* 2; PrintLn \"ran\"; EndIf\nPrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Invalid start of expression @1:22-1:22"}},
            // In the same entry too, and also for an error in the construct's header.
            {"If False Then X := 1 +* 2; PrintLn \"ran\"; EndIf PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Invalid start of expression @1:22-1:22"}},
            {"If 1 +* 2 Then PrintLn \"ran\"; EndIf PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Invalid start of expression @1:6-1:6"}},
            // Nested constructs: up to the end of the outermost one.
            {"For I := 1 To 2 Do If C Then X := +*; EndIf; PrintLn \"ran\"; EndFor; "
             "PrintLn \"after\";\n",
             {"; ", "PrintLn \"after\"; "},
             {"Invalid start of expression @1:35-1:35"}},
            // Errors that ask for no recovery of their own skip the rest too.
            {"If C Then Use QQ[x]; PrintLn \"ran\"; EndIf PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Statement Use can only be used at top-level @1:10-1:12"}},
            {"If C Then Define F() PrintLn \"in\"; EndDefine; PrintLn \"ran\"; EndIf "
             "PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Named fn-procs can be declared only at top-level or inside a package @1:10-1:15"}},
            {"Block Return 1; PrintLn \"ran\"; EndBlock PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Return statements can be only used inside functions @1:6-1:13"}},
            // A Repeat ends after the condition of its Until.
            {"Repeat X := 1 +* 2; PrintLn \"ran\"; Until C; PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Invalid start of expression @1:15-1:15"}},
            // The offending keyword, consumed by the failed rule, still opens a construct.
            {"If C Then PrintLn 1 If D Then PrintLn \"in\"; EndIf PrintLn \"mid\"; EndIf "
             "PrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Expecting an \"On\" or a semicolon to end the Print(Ln) statement @1:20-1:21"}},
            // Inside a lambda body.
            {"F := Lambda() X := 1 +* 2; PrintLn \"in\"; EndLambda; PrintLn \"after\";\n",
             {"; ", "PrintLn \"after\"; "},
             {"Invalid start of expression @1:22-1:22"}},
            // A statement typed over several entries.
            {"If C Then\nX := +*; PrintLn \"ran\"; EndIf\nPrintLn \"after\";\n",
             {"PrintLn \"after\"; "},
             {"Invalid start of expression @2:6-2:6"}},
            // The skipping never goes past the end of the entry.
            {"If C Then X := +*; PrintLn \"ran\";\nPrintLn \"next\";\n",
             {"PrintLn \"next\"; "},
             {"Invalid start of expression @1:16-1:16"}},
            // A top-level error that asks for no recovery still skips nothing.
            {"Return 5; PrintLn \"after\";\n",
             {"; ", "PrintLn \"after\"; "},
             {"Return statements can be only used inside functions @1:0-1:7"}},
        },
        TopLevelReader::InputKind::Console);
}

TEST(TopLevelReader, FileErrorsKeepCountingAndStopHandingOver)
{
    runCases(
        {{"X := 1; Y := +; Z := 3; W := *;\n",
          {"X := 1; "},
          {"Invalid start of expression @1:14-1:14", "Invalid start of expression @1:29-1:29"}},
         // Recovery inside a body as a sourced file has it.
         {"If C Then X := 1 +* 2; PrintLn \"in\"; EndIf\n",
          {},
          {"Invalid start of expression @1:18-1:18"}}},
        TopLevelReader::InputKind::File);
}

TEST(TopLevelReader, HowReadingEnds)
{
    {
        ReaderRun run("Skip; Quit; Skip;", TopLevelReader::InputKind::Console);
        EXPECT_EQ(run.readAll("Quit; "), Outcome::Stopped);
        EXPECT_EQ(run.handed, (std::vector<std::string>{"Skip; ", "Quit; "}));
        // The handler's own reading may go on later.
        EXPECT_EQ(run.readAll(), Outcome::EndOfInput);
        EXPECT_EQ(run.handed.back(), "Skip; ");
    }
    {
        ReaderRun run("", TopLevelReader::InputKind::File);
        EXPECT_EQ(run.reader.readStatement([](const auto&) {
            ADD_FAILURE();
            return TopLevelReader::HandlerResult::ReadOn;
        }),
                  Outcome::EndOfInput);
    }
    {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "X := );\n";
        ReaderRun run(text, TopLevelReader::InputKind::File);
        EXPECT_EQ(run.readAll(), Outcome::TooManyErrors);
        // The bail-out is counted but left to the caller to report, once, where the file was
        // sourced.
        const std::vector<std::string> errors = errorsOf(*run.reporter);
        ASSERT_EQ(errors.size(), 15u);
        EXPECT_EQ(run.reporter->getErrorCount(), 16);
        for (const std::string& error : errors)
            EXPECT_EQ(error.find("Too many errors"), std::string::npos) << error;
    }
}

TEST(TopLevelReader, ConsoleLineOfFailingStatementsCountsEachStatementAlone)
{
    const std::string bailOut = "Too many errors, bailing out";
    struct LineCase
    {
        const char* what;
        std::string text;
        std::size_t errors; // reports of errors
        std::vector<std::string> handed;
    };
    // Each "- -" is an error that ends its statement at once, and the next statement begins
    // with the second "-", so n operators give n - 1 errors; the counts start again with each
    // statement, so no line bails out, and what follows the failed statements runs.
    const LineCase cases[] = {
        {"fifteen failing statements, then one that runs",
         repeated("X := ; ", maxReportedErrors + 1) + "Y;\n",
         maxReportedErrors + 1,
         {"Y; "}},
        {"far past the limit of a file",
         "X := " + repeated("- ", 1000) + "1; Z;\nY;\n",
         999,
         {"-1; ", "Z; ", "Y; "}},
        {"at the limit the line reads on",
         "X := " + repeated("- ", maxReportedErrors + 1) + "1; Z;\n",
         maxReportedErrors,
         {"-1; ", "Z; "}},
        {"the count starts again on each line", repeated("X := - - 1;\n", 40), 40,
         std::vector<std::string>(40, "-1; ")},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderRun run(c.text, TopLevelReader::InputKind::Console);
        EXPECT_EQ(run.readAll(), Outcome::EndOfInput);
        EXPECT_EQ(errorsOf(*run.reporter).size(), c.errors);
        for (const auto& report : run.reporter->reports)
            EXPECT_NE(report.message, bailOut);
        EXPECT_EQ(run.handed, c.handed);
    }
}

TEST(TopLevelReader, EndOfInputInsideAStatementIsReportedAtTheLastInput)
{
    const std::pair<const char*, std::string> cases[] = {
        {"Define F()\n  X := 1;\n\n",
         "Found End-of-File while looking for the start of an expression @2:8-2:8"},
        {"X := 1;\nPrint 1  // the end\n",
         "Expecting an \"On\" or a semicolon to end the Print(Ln) statement @2:18-2:18"},
        {"Skip", "I was expecting a semicolon but I've found \"<end of file>\" @1:3-1:3"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        for (const auto kind :
             {TopLevelReader::InputKind::File, TopLevelReader::InputKind::Console}) {
            ReaderRun run(text, kind);
            EXPECT_EQ(run.readAll(), Outcome::UnexpectedEndOfInput);
            EXPECT_EQ(errorsOf(*run.reporter), std::vector<std::string>{error});
        }
    }
}

// A provider whose reading fails after its lines.
class BrokenProvider : public TextLineProvider
{
public:
    using TextLineProvider::TextLineProvider;
    bool readNextLine(const LexerStatus& l, const ParserStatus& p, std::string& chars) override
    {
        if (!TextLineProvider::readNextLine(l, p, chars))
            throw IOException("Cannot read from \"f\".");
        return true;
    }
};

TEST(TopLevelReader, ProviderFailureEndsReading)
{
    std::ostringstream sink;
    const boost::intrusive_ptr<RecordingErrorReporter> reporter(
        new RecordingErrorReporter(3, sink));
    TopLevelReader reader(reporter, new BrokenProvider("X := 1;\nY := \n"),
                          TopLevelReader::InputKind::File, false);
    std::vector<std::string> handed;
    EXPECT_EQ(reader.readAll([&](const boost::intrusive_ptr<AST::Statement>& s) {
        handed.push_back(sourceTextOf(*s));
        return TopLevelReader::HandlerResult::ReadOn;
    }),
              Outcome::InputFailed);
    EXPECT_EQ(handed, std::vector<std::string>{"X := 1; "});
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].message, "Cannot read from \"f\".");
    EXPECT_FALSE(reader.getLexer()->getThrowErrors());
}

TEST(TopLevelReader, LastInputPosition)
{
    Harness h("  X\n  Y  \n\n");
    const Token x = h.parser->readToken();
    h.parser->readToken();
    EXPECT_EQ(h.parser->readToken().getType(), TT_EOF);
    // The end of input moves to the last character that is no blank.
    EXPECT_EQ(placeOf(ParserNS::lastInputPosition(x.getBegin(), endOfFilePosition())), Place(2, 2));
    // Other positions, and an anchor at the end, stay.
    EXPECT_TRUE(ParserNS::lastInputPosition(x.getBegin(), x.getEnd()) == x.getEnd());
    EXPECT_TRUE(ParserNS::lastInputPosition(endOfFilePosition(), endOfFilePosition()) ==
                endOfFilePosition());
}

} // namespace
} // namespace Zarta::InterpreterNS
