// Tests of the online help over a small manual of the tests' own: the index, the search, the
// printing of entries with their examples, type lists and see-also lists, and the help
// statement.
#include "runtime/Help.h"
#include "InterpreterTesting.h"

#include "Zarta/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Zarta::OnlineHelp {
namespace {

namespace fs = std::filesystem;

// Expected before and after the text of each printed entry; an answer without matches holds none
// of it.
const std::string banner = "======================[  !! WARNING !!  ]=======================\n"
                           " this is the Zarta-4 manual: some functions might have changed  \n"
                           " name or syntax and some are still missing.  See: \n"
                           " https://www.zarta-project.org/ZartaLib/functions\n"
                           "======================[  !! WARNING !!  ]=======================\n";

// The help over the test manual.
class Help : public ::testing::Test
{
protected:
    // The path of the manual outlives a test, so every test starts by choosing the test manual.
    void SetUp() override { setHelpFilePath(ZARTA_TEST_MANUAL); }
    // A test may end with the path on a missing file; restoring it here also covers a test that a
    // failed ASSERT left early.
    void TearDown() override { setHelpFilePath(ZARTA_TEST_MANUAL); }

    // Returns the whole answer as one string. A library error raised by SearchHelp passes through
    // to the caller, which is what errorOf relies on.
    static std::string search(const std::string& text)
    {
        std::ostringstream out;
        SearchHelp(text, out);
        return out.str();
    }
};

// Runs f and returns the library error it raises; fails when it raises none.
template <typename F> ErrorInfo errorOf(F f)
{
    // Only ErrorInfo is caught. Another exception leaves this function and fails the test in
    // GoogleTest.
    try {
        f();
    } catch (const ErrorInfo& e) {
        return e;
    }
    // ADD_FAILURE marks the test as failed without ending it, so the caller still needs an error
    // to compare; this stand-by value serves for that.
    ADD_FAILURE() << "no error raised";
    return ErrorInfo(ERR::SERIOUS, "none");
}

// An empty result has two meanings: the element is empty, or the line has no such tag. Callers
// that must tell them apart have to look for the tag themselves.
TEST(HelpText, StringInTagTakesTheTextBetweenATagAndItsClosingTag)
{
    EXPECT_EQ(StringInTag("  <title>Ring</title>", "<title>"), "Ring");
    EXPECT_EQ(StringInTag("<key></key>", "<key>"), "");
    EXPECT_EQ(StringInTag("no tag here", "<key>"), "");
    // Both tags must be on the same line; an opening tag alone is an error and does not give the
    // rest of the line.
    const ErrorInfo e = errorOf([] { StringInTag("<see>Use", "<see>"); });
    EXPECT_EQ(e.myMessage(), "<see> closing tag not found in this line");
    EXPECT_EQ(e.myWhere(), "StringInTag");
}

TEST(HelpText, MarkupBecomesText)
{
    struct Case
    {
        std::string line;
        std::string text;
    };
    // The fourth case traced: the less-than step finds no match in "&amp;lt;", then the ampersand
    // step turns it into "&lt;", which is not decoded a second time. In the two cases with a par
    // tag the whole line becomes empty, the words around the tag included.
    const Case cases[] = {
        {"<tt>a</tt> <code>b</code> <ref>c</ref> <ttref>d</ttref> <em>e</em> <quotes>f</quotes>",
         "\"a\" \"b\" \"c\" \"d\" \"e\" \"f\""},
        {"<verbatim>x</verbatim> <formula>y</formula>", "x  y "},
        {"&lt;b&gt; &apos;q&apos; &amp; <backslash/>;", "<b> 'q' & \\"},
        // The ampersand step runs after the less-than step.
        {"&amp;lt;", "&lt;"},
        {"text <par/> more", ""},
        {"<par />", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // XMLToText rewrites its argument in place, so it works on a copy of the constant case.
        std::string line = c.line;
        XMLToText(line);
        EXPECT_EQ(line, c.text);
    }
}

TEST(HelpText, AnExampleIsPrintedUpToItsClosingLine)
{
    // The stream starts behind the opening example line, which PrintExample does not expect to
    // read. Markup inside the example is converted as in other text.
    std::istringstream in("a &lt; b <quotes>s</quotes> <backslash/>n\n</example>\nafter\n");
    std::ostringstream out;
    PrintExample(in, out);
    EXPECT_EQ(out.str(), "--==================  EXAMPLE ===================--\n"
                         "a < b \"s\" \\n\n"
                         "--==================  o=o=o=o ===================--\n");
    // The closing line is consumed but not printed, so a caller can go on reading the manual at
    // the line after the example.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "after");
}

TEST(HelpText, IsStr1BeforeStr2ReadsUpToTheFirstOfThem)
{
    std::istringstream first("x\n<a>\n<b>\n");
    EXPECT_TRUE(IsStr1BeforeStr2(first, "<a>", "<b>"));
    // The second text is tested first on a line holding both.
    std::istringstream both("<a><b>\n");
    EXPECT_FALSE(IsStr1BeforeStr2(both, "<a>", "<b>"));
    // Running out of input with neither text seen raises an error; a result of false means that
    // the second text was found.
    std::istringstream neither("x\ny\n");
    const ErrorInfo e = errorOf([&] { IsStr1BeforeStr2(neither, "<a>", "<b>"); });
    EXPECT_EQ(e.myCode(), ERR::SERIOUS);
    EXPECT_EQ(e.myWhere(), "IsStr1BeforeStr2");
}

TEST_F(Help, TheIndexHoldsTheEntriesWithTheirKeysTypesAndSeeAlsoLists)
{
    const std::vector<IndexEntry>& entries = TheIndex().entries();
    // An ASSERT, because the checks below index up to entries[3] and must not run on a shorter
    // list.
    ASSERT_EQ(entries.size(), 4U) << "the commented-out entry is none";
    EXPECT_EQ(entries[0].title, "Ring");
    EXPECT_EQ(entries[0].keys, (std::vector<std::string>{"ring", "rings", "ring definition"}));
    EXPECT_EQ(entries[0].types, std::vector<std::string>{"ring"});
    EXPECT_EQ(entries[0].seeAlso, (std::vector<std::string>{"Use", "Ideal"}));
    EXPECT_EQ(entries[3].title, "IDEAL");
    EXPECT_EQ(entries[3].keys, (std::vector<std::string>{"ideal", "ideals"}));
    // The request is in upper case and the keys are in lower case, so the comparison has to ignore
    // case. The titles come back in the order of the index.
    EXPECT_EQ(MatchesByKey("RING"), (std::vector<std::string>{"Ring", "Use"}));
    EXPECT_EQ(MatchesByType("ring"), (std::vector<std::string>{"Ring", "Use"}));
    EXPECT_EQ(&TheIndex(), &TheIndex()) << "built once";
}

TEST_F(Help, ARequestMatchingOneEntryPrintsItAndTheList)
{
    // "current" is not the title of the entry, but as the only match it is printed in full. The
    // list of matches follows even when it has one line.
    EXPECT_EQ(search("current"), banner +
                                     "\n==============[ Use ]===============\n"
                                     "== DESCRIPTION ==\n"
                                     "The statement \"Use R;\" makes \"R\" current.\n" +
                                     banner +
                                     "\n"
                                     "\nAll matches for \"current\":\n"
                                     " ? Use\n\n");
}

TEST_F(Help, AnEntryPrintsItsExamplesTypeListAndSeeAlsoList)
{
    const std::string answer = search("ring");
    // The order is fixed: description with its examples, the type list between two rulers, the
    // banner again, then the see-also list.
    const std::string ring = banner +
                             "\n==============[ Ring ]===============\n"
                             "== DESCRIPTION ==\n"
                             "A ring is written as \"QQ[x,y]\" or \"ZZ\".\n"
                             "\n"
                             "Compare with &lt; and a <b> and 'quoted'.\n"
                             "--==================  EXAMPLE ===================--\n"
                             "Use R ::= QQ[x,y];\n"
                             "\"text\" <= 1\n"
                             "--==================  o=o=o=o ===================--\n"
                             "? Ring -- rings of the language\n"
                             "? Use -- makes a ring the current ring\n"
                             "--==================   ===================--\n"
                             "ring\n" +
                             banner +
                             "\n"
                             "\nSee Also:\n"
                             " ? Use\n"
                             " ? Ideal\n";
    // Two matches; only the title equal to the request is printed, then both are listed.
    EXPECT_EQ(answer, ring + "\nAll matches for \"ring\":\n ? Ring\n ? Use\n\n");
}

// The manual has two titles that differ only in case, so neither may hide the other.
TEST_F(Help, TitlesEqualToTheRequestCaseIgnoredAreAllPrinted)
{
    const std::string answer = search("Ideal");
    const std::size_t first = answer.find("==============[ Ideal ]===============");
    const std::size_t second = answer.find("==============[ IDEAL ]===============");
    EXPECT_NE(first, std::string::npos) << answer;
    EXPECT_NE(second, std::string::npos) << answer;
    EXPECT_LT(first, second);
    // The entries' own text is not spelled out here; the list is compared with the tail of the
    // answer, which also shows that nothing is printed after it.
    const std::string list = "\nAll matches for \"Ideal\":\n ? Ideal\n ? IDEAL\n\n";
    EXPECT_EQ(answer.substr(answer.size() - list.size()), list);
}

TEST_F(Help, ARequestWithoutMatchesSaysSo)
{
    EXPECT_EQ(search("nothing such"), "\nNo matches for \"nothing such\"\n");
}

TEST_F(Help, AMissingTitleOrManualIsALibraryError)
{
    // PrintSearchExact demands an existing title and raises an error, where SearchHelp answers a
    // request without matches with a message.
    const ErrorInfo title = errorOf([] {
        std::ostringstream out;
        PrintSearchExact("Nope", out);
    });
    EXPECT_EQ(title.myMessage(), "Not found exact title: Nope");
    EXPECT_EQ(title.myWhere(), "PrintSearchExact");

    // The index of a missing manual is tried again on the next request.
    const fs::path manual =
        fs::temp_directory_path() / ("zarta-help-" + std::to_string(getpid()) + ".xml");
    // Clears a file that an earlier process with the same id may have left; removing a file that
    // does not exist is no error.
    fs::remove(manual);
    setHelpFilePath(manual.string());
    const ErrorInfo missing = errorOf([] { search("ring"); });
    EXPECT_EQ(missing.myMessage(),
              "Cannot find input file `ZartaHelp.xml`; looked for " + manual.string());
    EXPECT_EQ(missing.myWhere(), "OnlineHelp::index()");
    // The places sought before the manual's path was chosen are named too, each once.
    const std::vector<std::pair<std::vector<std::string>, std::string>> places = {
        {{"/own/man/ZartaHelp.xml"}, "/own/man/ZartaHelp.xml and " + manual.string()},
        {{manual.string()}, manual.string()},
    };
    // The optional second argument lists the places sought earlier. In the second case it repeats
    // the manual's own path, and the message must name that path once.
    for (const auto& [before, named] : places) {
        setHelpFilePath(manual.string(), before);
        EXPECT_EQ(errorOf([] { search("ring"); }).myMessage(),
                  "Cannot find input file `ZartaHelp.xml`; looked for " + named);
    }
    setHelpFilePath(manual.string());
    // The file appears under the path already set, with no new call of setHelpFilePath. The next
    // request has to build the index, so the failure before must not have been kept.
    fs::copy_file(ZARTA_TEST_MANUAL, manual);
    EXPECT_EQ(MatchesByKey("ring"), (std::vector<std::string>{"Ring", "Use"}));
    // The index is built by now, yet PrintAllExamples still fails: it opens the manual itself and
    // reports the error under its own name.
    fs::remove(manual);
    const ErrorInfo gone = errorOf([] {
        std::ostringstream out;
        PrintAllExamples(out);
    });
    EXPECT_EQ(gone.myWhere(), "PrintAllExamples");
}

TEST_F(Help, AllExamplesArePrintedEntryByEntry)
{
    std::ostringstream out;
    PrintAllExamples(out);
    // An entry without examples still gets its heading, as the last three show. The closing line
    // marks a complete run.
    EXPECT_EQ(out.str(), "--==============[ Ring ]===============--\n"
                         "--==================  EXAMPLE ===================--\n"
                         "Use R ::= QQ[x,y];\n"
                         "\"text\" <= 1\n"
                         "--==================  o=o=o=o ===================--\n"
                         "--==============[ Use ]===============--\n"
                         "--==============[ Ideal ]===============--\n"
                         "--==============[ IDEAL ]===============--\n"
                         "--- PrintAllExamples: done ---\n");
}

// Runs the help through the interpreter instead of calling it directly, so it needs the
// interpreter's fixture together with the manual's path, which its test changes.
class HelpStatement : public InterpreterNS::Testing::Interpreting
{
protected:
    void SetUp() override { setHelpFilePath(ZARTA_TEST_MANUAL); }
    void TearDown() override { setHelpFilePath(ZARTA_TEST_MANUAL); }
};

TEST_F(HelpStatement, PrintsTheAnswerOrReportsTheFailure)
{
    // The request is the rest of the line with the blanks around it removed, so no semicolon ends
    // it and the next statement starts on a new line.
    EXPECT_EQ(run("?  nothing such  \nPrintLn 1;\n"), "\nNo matches for \"nothing such\"\n1\n");
    EXPECT_TRUE(errors().empty()) << myErrors.str();
    setHelpFilePath("/nonexistent/man/ZartaHelp.xml");
    // A failing help statement prints nothing to the output; its library error goes to the error
    // reporter like that of other statements, and the next line runs.
    EXPECT_EQ(run("?ring\nPrintLn 2;\n"), "2\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Cannot find input file `ZartaHelp.xml`; looked "
                                                 "for /nonexistent/man/ZartaHelp.xml"});
}

} // namespace
} // namespace Zarta::OnlineHelp
