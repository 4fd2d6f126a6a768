// Source lines and positions, front-end exceptions and the line providers that feed the lexer.
#include "LineProviders.h"

#include "ParserExceptions.h"

#include <boost/iostreams/device/file.hpp>
#include <boost/iostreams/filter/newline.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <utility>

namespace Zarta::LexerNS {

void ReferenceCountedObject::destroy(ReferenceCountedObject* o)
{
    delete o;
}

// ---------------------------------------------------------------------------------------------
// Source lines and positions

Line::Line(std::int32_t lineNumber, std::string lineChars,
           boost::intrusive_ptr<LineProvider> lineProvider)
    : number(lineNumber), chars(std::move(lineChars)), provider(std::move(lineProvider))
{
    ZARTA_FRONT_END_ASSERT_NAMED(number >= 0, "number>=0");
}

Line::~Line()
{
    provider.reset();
    std::string().swap(chars);
    // NB: the rest of the chain is unlinked in a loop: letting each line's destructor release
    // its successor would recurse once per line, and one statement may span very many lines.
    // The walk stops at the first line that something else still holds.
    boost::intrusive_ptr<Line> rest = std::move(next);
    while (rest && rest->getRefCount() == 1) {
        boost::intrusive_ptr<Line> afterRest = std::move(rest->next);
        rest = std::move(afterRest);
    }
}

SourcePosition::SourcePosition(boost::intrusive_ptr<Line> positionLine, std::int32_t index)
    : line(std::move(positionLine)), positionInLine(index)
{
    ZARTA_FRONT_END_ASSERT_NAMED(line, "line");
    ZARTA_FRONT_END_ASSERT_NAMED(positionInLine >= 0 && static_cast<std::size_t>(positionInLine) <
                                                            line->chars.length(),
                                 "positionInLine<line->chars.length()");
}

std::string SourcePosition::stringTo(const SourcePosition& end) const
{
    ZARTA_FRONT_END_ASSERT_NAMED(line, "line");
    ZARTA_FRONT_END_ASSERT_NAMED(end.line, "end.line");
    std::string result;
    // The walk needs no references of its own: this position holds the first line, and each
    // line holds the next.
    const Line* l = line.get();
    std::size_t pos = static_cast<std::size_t>(positionInLine);
    while (l != end.line.get()) {
        ZARTA_FRONT_END_ASSERT_NAMED(l, "l");
        ZARTA_FRONT_END_ASSERT_NAMED(pos < l->chars.length(), "pos<l->chars.length()");
        result.append(l->chars, pos, std::string::npos);
        l = l->next.get();
        pos = 0;
    }
    const std::size_t endIndex = static_cast<std::size_t>(end.positionInLine);
    ZARTA_FRONT_END_ASSERT_NAMED(pos <= endIndex, "pos<=end.positionInLine");
    result.append(end.line->chars, pos, endIndex - pos + 1);
    return result;
}

// NB: both objects are deliberately leaked. They are made on first use, so that static
// initialisers of other files (the lexer's end-of-file token) may copy them, and never
// destroyed, so that static destructors running at exit still find them.
const boost::intrusive_ptr<Line>& endOfFileLine()
{
    static const auto* const eofLine =
        new boost::intrusive_ptr<Line>(new Line(0, std::string(1, '\0'), nullptr));
    return *eofLine;
}

const SourcePosition& endOfFilePosition()
{
    static const auto* const eofPosition = new SourcePosition(endOfFileLine(), 0);
    return *eofPosition;
}

// ---------------------------------------------------------------------------------------------
// Exceptions

BaseException::BaseException(std::string reasonText) : reason(std::move(reasonText))
{
    ZARTA_FRONT_END_ASSERT_NAMED(reason.length() > 0, "reason.length()>0");
}

BaseException::~BaseException() = default;

const char* BaseException::what() const noexcept
{
    return reason.c_str();
}

ExceptionWithSourcePosition::ExceptionWithSourcePosition(std::string reasonText,
                                                         SourcePosition fromPosition,
                                                         SourcePosition toPosition,
                                                         bool recoveryNeeded)
    : BaseException(std::move(reasonText)), from(std::move(fromPosition)),
      to(std::move(toPosition)), needsRecovery(recoveryNeeded)
{}

TooManyErrorsException::TooManyErrorsException() : BaseException("Too many errors, bailing out") {}

// ---------------------------------------------------------------------------------------------
// Line providers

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
