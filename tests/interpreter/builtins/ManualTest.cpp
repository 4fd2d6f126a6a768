// Tests of the manual: one command entry per built-in and section entries for the language,
// see-also titles that exist, and examples that run without an error and print what their
// comments say.
#include "InterpreterTesting.h"
#include "builtins/BuiltInTable.h"
#include "runtime/Functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Interpreting;

// One entry of the manual: its kind, title, see-also titles and example lines, markup decoded.
struct ManualEntry
{
    bool isSection = false; // a section of the language rather than a built-in's command
    std::string title;
    std::vector<std::string> seeAlso;
    std::vector<std::string> example;
};

// The text between <tag> and </tag> on line, or empty.
std::string inTag(const std::string& line, const std::string& tag)
{
    const std::size_t open = line.find("<" + tag + ">");
    const std::size_t close = line.find("</" + tag + ">");
    if (open == std::string::npos || close == std::string::npos)
        return "";
    const std::size_t start = open + tag.size() + 2;
    return line.substr(start, close - start);
}

std::string decoded(std::string line)
{
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities)
        for (std::size_t at = line.find(entity); at != std::string::npos;
             at = line.find(entity, at + text.size()))
            line.replace(at, entity.size(), text);
    return line;
}

std::vector<ManualEntry> readManual()
{
    std::ifstream in(ZARTA_MANUAL);
    EXPECT_TRUE(in.is_open()) << ZARTA_MANUAL;
    std::vector<ManualEntry> entries;
    bool inExample = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<command>") != std::string::npos)
            entries.emplace_back();
        else if (line.find("<section>") != std::string::npos)
            entries.push_back(ManualEntry{true, {}, {}, {}});
        else if (entries.empty())
            continue;
        else if (const std::string title = inTag(line, "title"); !title.empty())
            entries.back().title = title;
        else if (const std::string see = inTag(line, "see"); !see.empty())
            entries.back().seeAlso.push_back(see);
        else if (line.find("<example>") != std::string::npos)
            inExample = true;
        else if (line.find("</example>") != std::string::npos)
            inExample = false;
        else if (inExample)
            entries.back().example.push_back(decoded(line));
    }
    return entries;
}

TEST(Manual, HasOneEntryPerBuiltInAndSeeAlsoTitlesThatExist)
{
    const std::vector<ManualEntry> entries = readManual();
    std::set<std::string> titles;
    std::set<std::string> commands;
    for (const ManualEntry& entry : entries) {
        EXPECT_TRUE(titles.insert(entry.title).second) << entry.title;
        if (!entry.isSection)
            commands.insert(entry.title);
    }
    std::set<std::string> names;
    for (const auto& [name, function] : builtIns())
        names.insert(name);
    EXPECT_EQ(commands, names);
    for (const ManualEntry& entry : entries) {
        SCOPED_TRACE(entry.title);
        EXPECT_FALSE(entry.example.empty());
        for (const std::string& see : entry.seeAlso)
            EXPECT_EQ(titles.count(see), 1U) << see;
    }
}

// The language itself has entries of its own, which the help finds by the keywords.
TEST(Manual, HasSectionsForTheLanguage)
{
    std::set<std::string> sections;
    for (const ManualEntry& entry : readManual())
        if (entry.isSection)
            sections.insert(entry.title);
    for (const char* title : {"If", "For", "Foreach", "While", "Repeat", "Define", "Lambda", "Use",
                              "Lists", "Record", "Package", "Source", "Try"})
        EXPECT_EQ(sections.count(title), 1U) << title;
}

using ManualExamples = Interpreting;

// Every example runs line by line in a new interpreter without an error; a line that ends in
// "; // text" prints the text.
TEST_F(ManualExamples, RunWithoutErrorsAndPrintWhatTheirCommentsSay)
{
    for (const ManualEntry& entry : readManual()) {
        SCOPED_TRACE(entry.title);
        myInterpreter = new Interpreter(false, new ParserNS::Testing::TextLineProvider(""),
                                        myReporter, new CppOutputStreamValue(myOutput), false);
        for (const std::string& line : entry.example) {
            SCOPED_TRACE(line);
            const std::string printed = run(line + "\n");
            EXPECT_TRUE(errors().empty()) << myErrors.str();
            const std::size_t comment = line.rfind("; // ");
            if (comment != std::string::npos) {
                EXPECT_EQ(printed, line.substr(comment + 5) + "\n");
            }
        }
    }
    // The file that the example of Source writes.
    std::remove("ZartaSourceExample.zarta5");
}

} // namespace
} // namespace Zarta::InterpreterNS
