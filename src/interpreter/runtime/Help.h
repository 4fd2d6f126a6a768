// The online help: a search of the XML manual, read line by line as plain text, that prints
// the matching entries with their examples and see-also lists, or the list of matching titles.
#ifndef ZARTA_INTERPRETER_HELP_H
#define ZARTA_INTERPRETER_HELP_H

#include <iosfwd>
#include <string>
#include <vector>

namespace Zarta::OnlineHelp {

// The path of the manual; "packages/man/ZartaHelp.xml" until the program entry sets it.
const std::string& HelpFilePath();
// Sets the path of the manual and forgets the index of the previous one; lookedAt are the
// other paths at which the manual was sought before path was chosen, which the error of a
// missing manual names with path.
void setHelpFilePath(std::string path, std::vector<std::string> lookedAt = {});

// One entry of the manual's index.
struct IndexEntry
{
    // As written in the manual.
    std::string title;
    // Lower case; the title itself first.
    std::vector<std::string> keys;
    // Lower case.
    std::vector<std::string> types;
    // Titles as written.
    std::vector<std::string> seeAlso;
};

// The index of the manual, in the order of its entries.
class index
{
public:
    // Reads the manual at HelpFilePath(), announcing it on the standard error stream. Raises the
    // free-text ErrorInfo "Cannot find input file `ZartaHelp.xml`", followed by "; looked for "
    // and the paths sought, joined by " and " (where "OnlineHelp::index()"), when the manual
    // cannot be opened.
    index();

    const std::vector<IndexEntry>& entries() const { return myEntries; }

private:
    void myAddIndexEntry(std::istream& in, const std::string& title, const std::string& closing);

    std::vector<IndexEntry> myEntries;
};

// The index of the process, built on the first request; after a failure the next request tries
// again.
const index& TheIndex();

// The whole answer to a help request for text: the entry of the only match, or the entries
// whose titles equal text (case ignored), then the list of matching titles; or the no-match
// line.
void SearchHelp(const std::string& text, std::ostream& out);
// Prints the entry whose title is exactly title. Raises "Not found exact title: <title>" when
// the manual holds none.
void PrintSearchExact(const std::string& title, std::ostream& out);
// Lists the entries of the type a commands-and-functions line names, each with its short
// description. Removes the tag texts from line, which the caller then prints.
void PrintCommAndFunc(std::string& line, std::ostream& out);
// Prints the example block that follows in in, up to its closing line.
void PrintExample(std::istream& in, std::ostream& out);
// Prints the see-also list of the entry whose title equals title, case ignored.
void PrintSeeAlso(const std::string& title, std::ostream& out);
// Prints every example of the manual, entry by entry.
void PrintAllExamples(std::ostream& out);
// The titles of the entries with a key (a type) that contains text in lower case, in index
// order, each once.
std::vector<std::string> MatchesByKey(const std::string& text);
std::vector<std::string> MatchesByType(const std::string& text);
// The text between tag and its closing tag in line; empty when line does not hold tag. Raises
// "<tag> closing tag not found in this line" (where "StringInTag") when the closing tag is
// missing.
std::string StringInTag(const std::string& line, const std::string& tag);
// Whether a line holding s1 comes before every line holding s2; ERR::SERIOUS (where
// "IsStr1BeforeStr2") when the stream ends first.
bool IsStr1BeforeStr2(std::istream& in, const std::string& s1, const std::string& s2);
// Turns the markup of one description line into plain text, in place; a paragraph mark makes
// the line empty.
void XMLToText(std::string& line);

} // namespace Zarta::OnlineHelp

#endif
