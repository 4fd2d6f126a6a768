// The online help over the XML manual, and the execution of the help statement.
#include "runtime/Help.h"

#include "core/OutputStream.h"
#include "core/RuntimeException.h"
#include "frontend/AST.h"
#include "runtime/RuntimeEnvironment.h"

#include "Zarta/error.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

namespace Zarta::OnlineHelp {

namespace {

// The start of the error message; openManual appends the paths that were tried.
const std::string cannotFindManual = "Cannot find input file `ZartaHelp.xml`";
const std::string notFoundExactTitle = "Not found exact title: ";

// The path shared by HelpFilePath, which reads it, and setHelpFilePath, which assigns through this
// reference. The default is relative, so it depends on the working directory.
std::string& helpFilePath()
{
    static std::string path = "packages/man/ZartaHelp.xml";
    return path;
}

// The paths sought before the manual's path was chosen.
std::vector<std::string>& lookedAtBefore()
{
    static std::vector<std::string> paths;
    return paths;
}

// The slot of the cached index: null until TheIndex fills it, and null again after
// setHelpFilePath.
std::unique_ptr<index>& theIndex()
{
    static std::unique_ptr<index> built;
    return built;
}

bool contains(const std::string& line, const std::string& text)
{
    return line.find(text) != std::string::npos;
}

std::string toLower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Replaces every occurrence of from by to; after each replacement the search starts again at
// the beginning of the line, so a replacement may form a new occurrence.
void ReplaceAll(std::string& line, const std::string& from, const std::string& to)
{
    // Ends only if to does not contain from and from is not empty. Rescanning from the start turns
    // "&amp;amp;" into "&amp;" and then into "&".
    for (std::size_t found = line.find(from); found != std::string::npos; found = line.find(from))
        line.replace(found, from.size(), to);
}

// Opens the manual; the free-text error names where when it cannot be opened.
std::ifstream openManual(const std::string& where)
{
    std::ifstream in(HelpFilePath());
    if (!in) {
        // A copy, so the current path joins the message without changing the stored list. With "a"
        // and "b" sought and "b" chosen, the message ends in "looked for a and b"; "b" is not
        // repeated.
        std::vector<std::string> places = lookedAtBefore();
        if (std::find(places.begin(), places.end(), HelpFilePath()) == places.end())
            places.push_back(HelpFilePath());
        std::string message = cannotFindManual + "; looked for ";
        for (std::size_t i = 0; i < places.size(); ++i)
            message += (i == 0 ? "" : " and ") + places[i];
        ZARTA_THROW(message, where);
    }
    return in;
}

// The next title of in, from the line after the current one: the first non-empty text between
// tag and its closing tag; empty at the end of the stream.
std::string ReadTitle(std::istream& in, const std::string& tag)
{
    for (std::string line; std::getline(in, line);) {
        std::string title = StringInTag(line, tag);
        if (!title.empty())
            return title;
    }
    return std::string();
}

// Reads titles until one is exactly title; "Not found exact title: <title>" (where) when the
// stream ends first.
void findExactTitle(std::istream& in, const std::string& title, const std::string& where)
{
    for (;;) {
        const std::string found = ReadTitle(in, "<title>");
        // Tested before the comparison, because ReadTitle returns an empty string at the end. A
        // title on a last line without a newline still counts: getline then sets only eofbit,
        // which this test ignores.
        if (!in)
            ZARTA_THROW(notFoundExactTitle + title, where);
        if (found == title)
            return;
    }
}

// Reads lines up to and including the first that holds marker (or to the end of the stream).
void skipPast(std::istream& in, const std::string& marker)
{
    for (std::string line; std::getline(in, line);)
        if (contains(line, marker))
            return;
}

// Appends to texts the non-empty texts in tag of the lines after the current one, up to the
// line that holds closing.
void readBlock(std::istream& in, const std::string& tag, const std::string& closing, bool lowerCase,
               std::vector<std::string>& texts)
{
    // The line with the closing tag is consumed too, so the caller goes on with the line after the
    // block.
    for (std::string line; std::getline(in, line) && !contains(line, closing);) {
        std::string text = StringInTag(line, tag);
        if (!text.empty())
            texts.push_back(lowerCase ? toLower(std::move(text)) : std::move(text));
    }
}

void writeWarningBanner(std::ostream& out)
{
    const char* const frame = "======================[  !! WARNING !!  ]=======================\n";
    out << frame << " this is the Zarta-4 manual: some functions might have changed  \n"
        << " name or syntax and some are still missing.  See: \n"
        << " https://www.zarta-project.org/ZartaLib/functions\n"
        << frame;
}

// The titles, in manual order, of the entries where at least one value of field contains text,
// ignoring case. Only text is lowered here; the keys and types were lowered when the index was
// built. An empty text is found in every value, so it selects each entry that has a value in that
// field.
std::vector<std::string> matches(const std::string& text,
                                 std::vector<std::string> IndexEntry::*field)
{
    const std::string lower = toLower(text);
    std::vector<std::string> titles;
    for (const IndexEntry& entry : TheIndex().entries()) {
        const std::vector<std::string>& values = entry.*field;
        if (std::any_of(values.begin(), values.end(),
                        [&](const std::string& value) { return contains(value, lower); }))
            titles.push_back(entry.title);
    }
    return titles;
}

} // namespace

const std::string& HelpFilePath()
{
    return helpFilePath();
}

// Both values are replaced together, so that a later openManual error names the places that belong
// to this path.
void setHelpFilePath(std::string path, std::vector<std::string> lookedAt)
{
    helpFilePath() = std::move(path);
    lookedAtBefore() = std::move(lookedAt);
    // The cached index was read from the former path; dropping it makes the next TheIndex call
    // read the new manual. References obtained from TheIndex before this call dangle afterwards.
    theIndex().reset();
}

// ---------------------------------------------------------------------------------------------
// The index

index::index()
{
    std::clog << "Loading index ..." << std::flush;
    std::ifstream in = openManual("OnlineHelp::index()");
    for (std::string line; std::getline(in, line);) {
        if (contains(line, "<!--"))
            continue;
        // ReadTitle moves the stream past the title line, and myAddIndexEntry then reads from
        // there to the closing tag, so this loop resumes after the entry.
        if (contains(line, "<command>"))
            myAddIndexEntry(in, ReadTitle(in, "<title>"), "</command>");
        if (contains(line, "<section>"))
            myAddIndexEntry(in, ReadTitle(in, "<title>"), "</section>");
    }
    std::clog << "... index done" << std::endl;
}

// Precondition: in stands just after the title line. The lowered title becomes the first key, so
// an entry can be found by its title even without a keys block.
void index::myAddIndexEntry(std::istream& in, const std::string& title, const std::string& closing)
{
    IndexEntry entry;
    entry.title = title;
    entry.keys.push_back(toLower(title));
    for (std::string line; std::getline(in, line) && !contains(line, closing);) {
        if (contains(line, "<keys>"))
            readBlock(in, "<key>", "</keys>", true, entry.keys);
        if (contains(line, "<types>"))
            readBlock(in, "<type>", "</types>", true, entry.types);
        // These titles keep their case because PrintSeeAlso prints them as they are; they are not
        // searched.
        if (contains(line, "<seealso>"))
            readBlock(in, "<see>", "</seealso>", false, entry.seeAlso);
    }
    myEntries.push_back(std::move(entry));
}

// Builds the index on first use and keeps it. If the constructor throws, for instance because the
// manual cannot be opened, the slot stays null and the next call tries again.
const index& TheIndex()
{
    std::unique_ptr<index>& built = theIndex();
    if (!built)
        built = std::make_unique<index>();
    return *built;
}

// ---------------------------------------------------------------------------------------------
// Searching and printing

std::string StringInTag(const std::string& line, const std::string& tag)
{
    const std::size_t open = line.find(tag);
    if (open == std::string::npos)
        return std::string();
    // Drops the "<" of tag: "<title>" gives "</title>". For "<title>ab</title>", open is 0, begin
    // is 7 and close is 9, so the result is the two characters "ab".
    const std::string closingTag = "</" + tag.substr(1);
    const std::size_t close = line.find(closingTag);
    // An opening tag must be closed on its own line; a text spread over several lines is an error,
    // not an empty result.
    if (close == std::string::npos)
        ZARTA_THROW(tag + " closing tag not found in this line", "StringInTag");
    const std::size_t begin = open + tag.size();
    // NB: a closing tag before the opening one encloses nothing.
    return close < begin ? std::string() : line.substr(begin, close - begin);
}

std::vector<std::string> MatchesByKey(const std::string& text)
{
    return matches(text, &IndexEntry::keys);
}

std::vector<std::string> MatchesByType(const std::string& text)
{
    return matches(text, &IndexEntry::types);
}

void SearchHelp(const std::string& text, std::ostream& out)
{
    const std::vector<std::string> found = MatchesByKey(text);
    // A single match is printed in full even if text is only part of one of its keys. With several
    // matches, only titles equal to text apart from case are printed in full. The list of matches
    // follows in both cases.
    if (found.size() == 1) {
        PrintSearchExact(found.front(), out);
    } else {
        const std::string lower = toLower(text);
        for (const std::string& title : found)
            if (toLower(title) == lower)
                PrintSearchExact(title, out);
    }
    if (found.empty()) {
        out << std::endl << "No matches for \"" << text << "\"" << std::endl;
        return;
    }
    out << std::endl << "All matches for \"" << text << "\":" << std::endl;
    for (const std::string& title : found)
        out << " ? " << title << std::endl;
    out << std::endl;
}

// Works by reading one stream forwards: to the title, past the description's opening line, then up
// to its closing line. The title must match exactly, including case, or findExactTitle throws.
void PrintSearchExact(const std::string& title, std::ostream& out)
{
    std::ifstream in = openManual("PrintSearchExact");
    findExactTitle(in, title, "PrintSearchExact");
    writeWarningBanner(out);
    out << "\n==============[ " << title << " ]===============\n";
    skipPast(in, "<description>");
    out << "== DESCRIPTION ==\n";
    for (std::string line; std::getline(in, line) && !contains(line, "</description>");) {
        // PrintCommAndFunc strips the tags from line itself, so the steps below print what is
        // left, the type's name, after the listing.
        if (contains(line, "<commands_and_functions_for"))
            PrintCommAndFunc(line, out);
        if (contains(line, "<example>")) {
            // PrintExample consumes everything up to the example's closing line, and the opening
            // line is not printed.
            PrintExample(in, out);
            continue;
        }
        XMLToText(line);
        out << line << "\n";
    }
    writeWarningBanner(out);
    out << "\n";
    PrintSeeAlso(title, out);
}

// Reduces line to the type's name and lists the entries for that type with their short
// descriptions. An indented line with type="RING" becomes "  RING"; first is 2 and last is 5, so
// type is the four characters "RING".
void PrintCommAndFunc(std::string& line, std::ostream& out)
{
    ReplaceAll(line, "<commands_and_functions_for type=\"", "");
    ReplaceAll(line, "\"></commands_and_functions_for>", "");
    // NB: the indentation of the manual's line is no part of the type's name.
    const std::size_t first = line.find_first_not_of(" \t\r");
    const std::size_t last = line.find_last_not_of(" \t\r");
    const std::string type =
        first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    for (const std::string& title : MatchesByType(type)) {
        // Opened anew for each title, because findExactTitle only searches forwards from the
        // stream's position.
        std::ifstream in = openManual("PrintCommAndFunc");
        findExactTitle(in, title, "PrintCommAndFunc");
        out << "? " << title << " -- ";
        std::string description;
        for (std::string entryLine; std::getline(in, entryLine);) {
            if (contains(entryLine, "<short_description>")) {
                description = StringInTag(entryLine, "<short_description>");
                break;
            }
        }
        out << description << "\n";
    }
    out << "--==================   ===================--\n";
}

void PrintExample(std::istream& in, std::ostream& out)
{
    out << "--==================  EXAMPLE ===================--\n";
    for (std::string line; std::getline(in, line) && !contains(line, "</example>");) {
        ReplaceAll(line, "<quotes>", "\"");
        ReplaceAll(line, "</quotes>", "\"");
        // The entity for "&" is decoded after the other entities, so that "&amp;lt;" is printed as
        // "&lt;" and is not decoded a second time into "<".
        ReplaceAll(line, "&lt;", "<");
        ReplaceAll(line, "&gt;", ">");
        ReplaceAll(line, "&apos;", "'");
        ReplaceAll(line, "&amp;", "&");
        ReplaceAll(line, "<backslash/>", "\\");
        out << line << "\n";
    }
    out << "--==================  o=o=o=o ===================--\n";
}

// Uses the first entry whose title equals title apart from case; prints nothing if there is none
// or if it has no references.
void PrintSeeAlso(const std::string& title, std::ostream& out)
{
    const std::string lower = toLower(title);
    for (const IndexEntry& entry : TheIndex().entries()) {
        if (toLower(entry.title) != lower)
            continue;
        if (!entry.seeAlso.empty()) {
            out << "\nSee Also:\n";
            for (const std::string& see : entry.seeAlso)
                out << " ? " << see << "\n";
        }
        return;
    }
}

// Rewrites one description line in place as plain text; style tags, opening and closing alike,
// become double quotes.
void XMLToText(std::string& line)
{
    for (const char* quoting : {"<quotes>", "</quotes>", "<tt>", "</tt>", "<code>", "</code>",
                                "<ttref>", "</ttref>", "<ref>", "</ref>", "<em>", "</em>"})
        ReplaceAll(line, quoting, "\"");
    ReplaceAll(line, "<verbatim>", "");
    ReplaceAll(line, "</verbatim>", "");
    ReplaceAll(line, "<formula>", " ");
    ReplaceAll(line, "</formula>", " ");
    ReplaceAll(line, "&lt;", "<");
    ReplaceAll(line, "&gt;", ">");
    ReplaceAll(line, "&apos;", "'");
    // Follows the other entities for the same reason as in PrintExample.
    ReplaceAll(line, "&amp;", "&");
    ReplaceAll(line, "<backslash/>;", "\\");
    // A paragraph mark empties the whole line, which PrintSearchExact then prints as a blank line.
    if (contains(line, "<par/>") || contains(line, "<par />"))
        line.clear();
}

void PrintAllExamples(std::ostream& out)
{
    std::ifstream in = openManual("PrintAllExamples");
    for (;;) {
        const std::string title = ReadTitle(in, "<title>");
        // The end of the stream is the normal way out here, whereas findExactTitle treats it as an
        // error.
        if (!in)
            break;
        out << "--==============[ " << title << " ]===============--\n";
        skipPast(in, "<description>");
        for (std::string line; std::getline(in, line) && !contains(line, "</description>");)
            if (contains(line, "<example>"))
                PrintExample(in, out);
    }
    out << "--- PrintAllExamples: done ---\n";
}

// Tells which text turns up first, reading from the current position and consuming the deciding
// line. Throws if the stream ends with neither found.
bool IsStr1BeforeStr2(std::istream& in, const std::string& s1, const std::string& s2)
{
    for (std::string line; std::getline(in, line);) {
        // Tested first, so a line holding both texts gives false, whatever their order within it.
        if (contains(line, s2))
            return false;
        if (contains(line, s1))
            return true;
    }
    ZARTA_THROW(ERR::SERIOUS, "IsStr1BeforeStr2");
}

} // namespace Zarta::OnlineHelp

// ---------------------------------------------------------------------------------------------
// The help statement

namespace Zarta::AST {

InterpreterNS::ExecStatus
HelpStatement::execute(InterpreterNS::RuntimeEnvironment* runtimeEnv) const
{
    try {
        // The answer is collected in full before printing, so a search that fails halfway leaves
        // no partial help in the output stream.
        std::ostringstream answer;
        OnlineHelp::SearchHelp(searchText, answer);
        const InterpreterNS::OutputStreamPtr& stream = runtimeEnv->getOutputStream();
        stream->print(answer.str());
        stream->flush();
    } catch (const std::exception& e) {
        // Rethrown with the positions of the help statement, so that a library error such as a
        // manual that cannot be opened is reported at that place in the source.
        throw InterpreterNS::RuntimeException(e.what(), beginSourcePosition, endSourcePosition);
    }
    return InterpreterNS::ExecStatus::Normal;
}

} // namespace Zarta::AST
