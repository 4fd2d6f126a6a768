// Reference counting, source lines and positions, front-end exceptions and the line providers
// that feed the lexer.
#ifndef ZARTA_INTERPRETER_LINEPROVIDERS_H
#define ZARTA_INTERPRETER_LINEPROVIDERS_H

#include "Zarta/error.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/noncopyable.hpp>

#include <climits>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// Internal consistency check of the front end, as ZARTA_ASSERT but reporting the condition by
// a fixed text that formatting of the source cannot change. For programming errors only; no
// input of the language may fail one.
#define ZARTA_FRONT_END_ASSERT_NAMED(cond, text)                                                   \
    ((cond) ? static_cast<void>(0) : ::Zarta::AssertionFailed(text, __FILE__, __LINE__))

namespace Zarta::LexerNS {

// ---------------------------------------------------------------------------------------------
// Reference counting

// Base of every heap object of the front end, the interpreter and the IDE bridge. Such objects
// are held only through boost::intrusive_ptr and deleted by the release of the last one. The
// count is a plain integer: not safe for use from two threads at once.
class ReferenceCountedObject : private boost::noncopyable
{
public:
    // Abstract; every derived destructor ends here.
    virtual ~ReferenceCountedObject() = 0;

    // The number of intrusive pointers that hold the object; 0 for a new object.
    std::int32_t getRefCount() const { return refCount; }

protected:
    ReferenceCountedObject() = default;

private:
    friend void intrusive_ptr_add_ref(ReferenceCountedObject* o);
    friend void intrusive_ptr_release(ReferenceCountedObject* o);

    // Deletes o through its virtual destructor. NB: kept out of line so that the compiler does
    // not see the deletion inside every inlined release; it would then warn of a use after free
    // wherever an object is read after a release that cannot be its last.
    static void destroy(ReferenceCountedObject* o);

    std::int32_t refCount = 0;
};

inline ReferenceCountedObject::~ReferenceCountedObject() {}

// Adds one reference to o; a count that reaches INT_MAX is a fatal assertion.
inline void intrusive_ptr_add_ref(ReferenceCountedObject* o)
{
    ++o->refCount;
    ZARTA_FRONT_END_ASSERT_NAMED(o->refCount < INT_MAX, "o->refCount<INT_MAX");
}

// Drops one reference to o and deletes o when none is left. Releasing an object whose count is
// already negative is a fatal assertion; releasing one whose count is 0 (which balanced use of
// intrusive pointers never does) leaves it alive with count -1.
inline void intrusive_ptr_release(ReferenceCountedObject* o)
{
    ZARTA_FRONT_END_ASSERT_NAMED(o->refCount >= 0, "o->refCount>=0");
    if (--o->refCount == 0)
        ReferenceCountedObject::destroy(o);
}

// ---------------------------------------------------------------------------------------------
// What the lexer and the parser are in the middle of, handed to a provider with every request
// for a line so that an interactive provider can show it in the prompt.

// Kept and set by the lexer.
struct LexerStatus
{
    bool inStringLiteral = false;    // a new line continues an open string literal
    bool inMultiLineComment = false; // a new line continues an open "/*" comment
};

// Kept and set by the parser.
struct ParserStatus
{
    bool insideStatement = false; // the first token of a statement has been read
    bool inRecovery = false;      // the parser is skipping tokens after an error
    // One entry per open block, innermost last; each is the path of block names from the
    // outermost block joined by ">> ", e.g. "Define" and "Define>> For".
    std::vector<std::string> openBlocks;
};

// ---------------------------------------------------------------------------------------------
// Line providers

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

// ---------------------------------------------------------------------------------------------
// Source lines and positions

// One line of source text as the lexer received it. The lines of one statement are chained
// through next, so that a range over several lines can be walked from its first line.
class Line : public ReferenceCountedObject
{
public:
    // The line read after this one while the lexer's chain was open; empty for the last line
    // and for lines outside a chain. Set by the lexer.
    boost::intrusive_ptr<Line> next;
    // The provider's running number of the line (the first is 1); 0 for the end-of-file line
    // and lines made up by the parser. Never negative.
    std::int32_t number;
    // The text as delivered, with one newline appended by the lexer; "\0" for the end-of-file
    // line.
    std::string chars;
    // The provider that delivered the line, kept alive while the line exists; may be empty.
    boost::intrusive_ptr<LineProvider> provider;

    // Precondition: number >= 0 (asserted). next starts empty.
    Line(std::int32_t number, std::string chars, boost::intrusive_ptr<LineProvider> provider);

    // Releases provider, then chars, then next.
    ~Line() override;
};

// One character of source text: a line and a zero-based index into its chars. A range is a pair
// of positions, both inclusive. Copied by value.
class SourcePosition
{
public:
    // Preconditions (asserted): line is not empty and positionInLine indexes a character of
    // line->chars.
    SourcePosition(boost::intrusive_ptr<Line> line, std::int32_t positionInLine);

    const boost::intrusive_ptr<Line>& getLine() const { return line; }
    std::int32_t getPositionInLine() const { return positionInLine; }

    // The character at the position; NUL at an end-of-file position (see isEndOfInput).
    char operator*() const { return line->chars[static_cast<std::size_t>(positionInLine)]; }

    // The source text from this position through end inclusive, following the next chain and
    // including the newline of every line but the last. Precondition (asserted): end is on this
    // line at or after this position, or on a line reached through the chain.
    std::string stringTo(const SourcePosition& end) const;

    // Same Line object and same index.
    bool operator==(const SourcePosition& other) const
    {
        return line == other.line && positionInLine == other.positionInLine;
    }
    bool operator!=(const SourcePosition& other) const { return !(*this == other); }

private:
    boost::intrusive_ptr<Line> line;
    std::int32_t positionInLine;
};

// The line returned at the end of input: number 0, chars a single NUL, no provider and no next.
// Created on first use, which makes it safe to use from other static initialisers, and never
// freed.
const boost::intrusive_ptr<Line>& endOfFileLine();

// The position (endOfFileLine(), 0), whose character is NUL. Created on first use, never freed.
const SourcePosition& endOfFilePosition();

// Whether position is on endOfFileLine(), that is, the end of input. NB: test this rather than
// the character: a NUL byte may also stand inside a line, where it is an ordinary (unknown)
// character.
inline bool isEndOfInput(const SourcePosition& position)
{
    return position.getLine() == endOfFileLine();
}

// ---------------------------------------------------------------------------------------------
// Exceptions of the front end, thrown by value and caught by reference

// Root of every front-end and run-time error.
class BaseException : public std::exception
{
public:
    const std::string reason; // never empty

    // Precondition (asserted): reason is not empty.
    explicit BaseException(std::string reason);
    ~BaseException() override;

    // The reason, without position information.
    const char* what() const noexcept override;
};

// An error with the inclusive source range of the offending text. The positions keep their
// lines alive after the lexer has moved on.
class ExceptionWithSourcePosition : public BaseException
{
public:
    const SourcePosition from;
    const SourcePosition to;
    // True when the rest of the erroneous statement is still unread, so the catcher must let
    // the parser skip ahead to the start of a new statement.
    const bool needsRecovery;

    // Precondition (asserted): reason is not empty.
    ExceptionWithSourcePosition(std::string reason, SourcePosition from, SourcePosition to,
                                bool needsRecovery = false);
};

// An error found by the lexer.
class LexerException : public ExceptionWithSourcePosition
{
public:
    using ExceptionWithSourcePosition::ExceptionWithSourcePosition;
};

// A source file cannot be opened or read.
class IOException : public BaseException
{
public:
    using BaseException::BaseException;
};

// Raised when a source has produced more errors than are worth reporting.
class TooManyErrorsException : public BaseException
{
public:
    // The reason is "Too many errors, bailing out".
    TooManyErrorsException();
    using BaseException::BaseException;
};

// ---------------------------------------------------------------------------------------------
// Concrete line providers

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
