// The line providers that feed the lexer: the abstract source of lines, the interactive ones
// that prompt a user, and the reader of source files.
#ifndef ZARTA_INTERPRETER_LINEPROVIDERS_H
#define ZARTA_INTERPRETER_LINEPROVIDERS_H

#include "core/FrontEndStatus.h"
#include "core/ReferenceCountedObject.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace Zarta::LexerNS {

// The longest line, in characters without its terminator, that the front end takes: positions
// index a line's characters by signed 32-bit integers, and the lexer appends a newline.
inline constexpr std::size_t maxLineLength = static_cast<std::size_t>(INT32_MAX) - 1;

// The reason of the IOException for a line longer than the limit: "Line N is too long", N
// being the number that the line would get after lastLineNumber lines.
std::string lineTooLongMessage(std::int32_t lastLineNumber);

// The only source of text for the lexer.
class LineProvider : public ReferenceCountedObject
{
public:
    // The number of lines handed to the lexer so far; the lexer adds one for every line it
    // obtains and numbers the line with the result, so the first line is 1.
    std::int32_t lastLineNumber = 0;

    // Reads the next line into chars (which the lexer passes empty), without its line
    // terminator, and returns true; returns false once input has ended, and on every later
    // call. May throw IOException or, from an interactive provider during error recovery,
    // ParserNS::AskingForNewInteractiveInputDuringRecoveryException.
    virtual bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                              std::string& chars) = 0;
};

// The text that ends every interactive prompt; "#" unless the program entry replaces it before
// any provider prompts. Not to be read by static initialisers of other files.
extern std::string promptSuffix;

// Base of the providers that prompt a user for each line.
class InteractiveLineProvider : public LineProvider
{
public:
    // The prompt for the next line: "\n", the innermost entry of openBlocks if any, at most one
    // of "... ; " (statement in progress), "/* ... " (open comment) or "\" ... " (open string
    // literal), tested in that order, then promptSuffix and a blank. Throws
    // ParserNS::AskingForNewInteractiveInputDuringRecoveryException when the parser is in
    // recovery.
    static std::string preparePrompt(const LexerStatus& lexerStatus,
                                     const ParserStatus& parserStatus);
};

// Reads lines from an input stream, prompting on an output stream before each line. Both
// streams must outlive the provider.
class GetlineLineProvider : public InteractiveLineProvider
{
public:
    // maxLength is the longest line taken; only tests choose a shorter one.
    explicit GetlineLineProvider(std::istream& input = std::cin, std::ostream& output = std::cout,
                                 std::size_t maxLength = maxLineLength);

    // Returns false when the input has ended (or failed), or once a line was too long.
    // Otherwise prompts, reads up to the next newline (consumed, not stored) and returns true,
    // also when the end of input came first. A line longer than maxLength is not read past
    // its first maxLength characters: throws IOException lineTooLongMessage.
    // During error recovery throws without prompting or reading.
    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override;

private:
    std::istream& myInput;
    std::ostream& myOutput;
    const std::size_t myMaxLength;
    bool myLineWasTooLong = false;
};

// Reads the lines of a source file; CR LF and lone CR line endings read as LF. A file whose
// last line ends in a line break yields one final empty line, and an empty file one empty line.
class FileLineProvider : public LineProvider
{
public:
    // Opens fileName for reading. Throws IOException "Cannot open file \"<fileName>\" for
    // reading." when that fails. A FIFO is waited for until a program writes to it or closes
    // it; while the wait lasts, stopWaiting (when given) is asked about every 10 ms, and when
    // it answers true the wait ends with OpenInterruptedException. maxLength is the longest
    // line taken; only tests choose a shorter one.
    explicit FileLineProvider(const std::string& fileName, std::size_t maxLength = maxLineLength,
                              const std::function<bool()>& stopWaiting = {});
    ~FileLineProvider() override;

    // Reads the next line and appends it with a newline to contentsRead(); false at the end of
    // the file and forever after, and once a line was too long. Throws IOException "Cannot read
    // from \"<fileName>\"." when reading fails, and lineTooLongMessage for a line longer than
    // maxLength, which is not read on.
    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override;

    // The name given to the constructor, unchanged.
    const std::string& fileName() const { return myFileName; }
    // Every line delivered so far, each followed by one newline.
    const std::string& contentsRead() const { return myContentsRead; }

private:
    struct InputFile;

    std::string myFileName;
    std::string myContentsRead;
    std::unique_ptr<InputFile> myInput;
    const std::size_t myMaxLength;
    bool myAtEnd = false;
    bool myLineWasTooLong = false;
};

} // namespace Zarta::LexerNS

#endif
