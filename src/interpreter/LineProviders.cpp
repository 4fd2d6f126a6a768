// The prompts of interactive line providers and the reading of lines from streams and files.
#include "LineProviders.h"

#include "Exceptions.h"
#include "ParserExceptions.h"

#include <boost/iostreams/device/file.hpp>
#include <boost/iostreams/filter/newline.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <utility>

namespace Zarta::LexerNS {

std::string promptSuffix = "#";

std::string InteractiveLineProvider::preparePrompt(const LexerStatus& lexerStatus,
                                                   const ParserStatus& parserStatus)
{
    // No prompt while recovering: the user would be asked for input that is only skipped.
    if (parserStatus.inRecovery)
        throw ParserNS::AskingForNewInteractiveInputDuringRecoveryException();
    std::string prompt = "\n";
    if (!parserStatus.openBlocks.empty())
        prompt += parserStatus.openBlocks.back();
    if (parserStatus.insideStatement)
        prompt += "... ; ";
    else if (lexerStatus.inMultiLineComment)
        prompt += "/* ... ";
    else if (lexerStatus.inStringLiteral)
        prompt += "\" ... ";
    prompt += promptSuffix;
    prompt += ' ';
    return prompt;
}

GetlineLineProvider::GetlineLineProvider(std::istream& input, std::ostream& output)
    : myInput(input), myOutput(output)
{}

bool GetlineLineProvider::readNextLine(const LexerStatus& lexerStatus,
                                       const ParserStatus& parserStatus, std::string& chars)
{
    // A failed stream counts as ended too: reading it again would give empty lines forever.
    if (!myInput.good())
        return false;
    myOutput << preparePrompt(lexerStatus, parserStatus) << std::flush;
    std::getline(myInput, chars);
    return true;
}

struct FileLineProvider::InputChain
{
    boost::iostreams::filtering_istream stream;
};

FileLineProvider::FileLineProvider(const std::string& fileName)
    : myFileName(fileName), myInput(std::make_unique<InputChain>())
{
    // Binary mode: the newline filter alone decides what ends a line.
    boost::iostreams::file_source source(fileName, std::ios_base::in | std::ios_base::binary);
    if (!source.is_open())
        throw IOException("Cannot open file \"" + fileName + "\" for reading.");
    myInput->stream.push(boost::iostreams::newline_filter(boost::iostreams::newline::posix));
    myInput->stream.push(source);
}

FileLineProvider::~FileLineProvider() = default;

bool FileLineProvider::readNextLine(const LexerStatus&, const ParserStatus&, std::string& chars)
{
    // NB: this tests the state left by the previous read, so a final line break is followed
    // by one empty line, and an empty file gives one empty line.
    std::istream& stream = myInput->stream;
    if (stream.eof())
        return false;
    std::getline(stream, chars);
    // A failure without the end of the file can only be a read error (getline fails otherwise
    // only when it extracts nothing at the end).
    if (stream.bad() || (stream.fail() && !stream.eof()))
        throw IOException("Cannot read from \"" + myFileName + "\".");
    myContentsRead += chars;
    myContentsRead += '\n';
    return true;
}

} // namespace Zarta::LexerNS
