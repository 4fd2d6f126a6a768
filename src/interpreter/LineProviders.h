// The line providers that feed the lexer: the abstract source of lines, the interactive ones
// that prompt a user, and the reader of source files.
#ifndef ZARTA_INTERPRETER_LINEPROVIDERS_H
#define ZARTA_INTERPRETER_LINEPROVIDERS_H

#include "FrontEndStatus.h"
#include "ReferenceCountedObject.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

namespace Zarta::LexerNS {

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
    explicit GetlineLineProvider(std::istream& input = std::cin, std::ostream& output = std::cout);

    // Returns false when the input has ended (or failed). Otherwise prompts, reads up to the next
    // newline (consumed, not stored) and returns true, also when the end of input came first.
    // During error recovery throws without prompting or reading.
    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override;

private:
    std::istream& myInput;
    std::ostream& myOutput;
};

// Reads the lines of a source file; CR LF and lone CR line endings read as LF. A file whose
// last line ends in a line break yields one final empty line, and an empty file one empty line.
class FileLineProvider : public LineProvider
{
public:
    // Opens fileName for reading. Throws IOException "Cannot open file \"<fileName>\" for
    // reading." when that fails.
    explicit FileLineProvider(const std::string& fileName);
    ~FileLineProvider() override;

    // Reads the next line and appends it with a newline to contentsRead(); false at the end of
    // the file and forever after. Throws IOException "Cannot read from \"<fileName>\"." when
    // reading fails.
    bool readNextLine(const LexerStatus& lexerStatus, const ParserStatus& parserStatus,
                      std::string& chars) override;

    // The name given to the constructor, unchanged.
    const std::string& fileName() const { return myFileName; }
    // Every line delivered so far, each followed by one newline.
    const std::string& contentsRead() const { return myContentsRead; }

private:
    struct InputChain; // keeps Boost iostreams out of this header

    std::string myFileName;
    std::string myContentsRead;
    std::unique_ptr<InputChain> myInput;
};

} // namespace Zarta::LexerNS

#endif
