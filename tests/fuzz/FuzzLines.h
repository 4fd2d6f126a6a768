// The line providers of the fuzz targets: a text's lines as typed at the console, and as read
// from a sourced file.
#ifndef ZARTA_TESTS_FUZZ_FUZZLINES_H
#define ZARTA_TESTS_FUZZ_FUZZLINES_H

#include "core/LineProviders.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Zarta::FuzzTesting {

// The lines of a text, each "\n" ending one.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Typed input: prompts as the console does, so that the parser's recovery is refused new
// input the way it is interactively.
class TypedLines : public LexerNS::InteractiveLineProvider
{
public:
    explicit TypedLines(const std::string& text) : myLines(linesOf(text)) {}

    bool readNextLine(const LexerNS::LexerStatus& lexerStatus,
                      const LexerNS::ParserStatus& parserStatus, std::string& chars) override
    {
        if (myNext == myLines.size())
            return false;
        myPrompts += preparePrompt(lexerStatus, parserStatus);
        chars = myLines[myNext++];
        return true;
    }

private:
    std::vector<std::string> myLines;
    std::size_t myNext = 0;
    std::string myPrompts;
};

// The lines of a file, without the file: the reports then show no WHERE part, but the
// reading is the same as when a file is sourced.
class FileLines : public LexerNS::LineProvider
{
public:
    explicit FileLines(const std::string& text) : myLines(linesOf(text)) {}

    bool readNextLine(const LexerNS::LexerStatus&, const LexerNS::ParserStatus&,
                      std::string& chars) override
    {
        if (myNext == myLines.size())
            return false;
        chars = myLines[myNext++];
        return true;
    }

private:
    std::vector<std::string> myLines;
    std::size_t myNext = 0;
};

} // namespace Zarta::FuzzTesting

#endif
