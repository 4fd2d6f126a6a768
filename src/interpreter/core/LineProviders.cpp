// The prompts of interactive line providers and the reading of lines from streams and files.
#include "core/LineProviders.h"

#include "core/Exceptions.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ios>
#include <istream>
#include <string>
#include <utility>

namespace Zarta::LexerNS {

namespace {

// A line is read in pieces of at most this many characters, so that a line longer than the
// limit costs no more memory than the limit and one piece.
constexpr std::size_t readPieceLength = 1 << 16;

// Reads from input up to the next newline (consumed, not stored) into chars and returns true,
// leaving the stream in the state that std::getline leaves it in. A line longer than
// maxLength is not read past its first maxLength characters: chars holds them, the character
// after them is left unread, and the result is false.
bool getLineWithin(std::istream& input, std::string& chars, std::size_t maxLength)
{
    chars.clear();
    std::array<char, readPieceLength + 1> piece;
    for (;;) {
        const std::size_t room = maxLength - chars.size();
        const std::size_t wanted = std::min(room, readPieceLength);
        input.getline(piece.data(), static_cast<std::streamsize>(wanted + 1));
        const auto extracted = static_cast<std::size_t>(input.gcount());
        if (input.good()) {
            // The newline ended the piece; it is counted as extracted but not stored.
            chars.append(piece.data(), extracted - 1);
            return true;
        }
        chars.append(piece.data(), extracted);
        if (input.bad())
            return true;
        if (input.eof()) {
            // getline fails a piece that extracts nothing; a line with characters in earlier
            // pieces has still been read, as std::getline reads it.
            if (!chars.empty())
                input.clear(std::ios_base::eofbit);
            return true;
        }
        // The piece filled up and the next character, still unread, ends no line. A piece
        // with room that extracted nothing cannot have filled up, and is left to the caller as
        // a failed read.
        if (extracted == 0 && wanted > 0)
            return true;
        input.clear();
        if (wanted == room)
            return false;
    }
}

// The first LF or CR in [first, last), or last. Searches with memchr, which is many times
// faster than a loop over the characters, so that a line at the length limit is read at once.
const char* findLineEnd(const char* first, const char* last)
{
    const auto* lineFeed =
        static_cast<const char*>(std::memchr(first, '\n', static_cast<std::size_t>(last - first)));
    const char* const searchEnd = lineFeed != nullptr ? lineFeed : last;
    const auto* carriageReturn = static_cast<const char*>(
        std::memchr(first, '\r', static_cast<std::size_t>(searchEnd - first)));
    return carriageReturn != nullptr ? carriageReturn : searchEnd;
}

// The interval between two looks at stopWaiting while a FIFO is waited for.
constexpr int openPollMilliseconds = 10;

// fileName opened for reading in binary mode (the provider alone decides what ends a line), or
// null. NB: opened without blocking, so that neither a FIFO without a writer nor a device that
// waits holds the open; a FIFO is then waited for by polls, until a writer's first bytes or its
// end, with a look at stopWaiting between them.
std::FILE* openForReading(const std::string& fileName, const std::function<bool()>& stopWaiting)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status
    {};
    if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
        pollfd waited{fd, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&waited, 1, openPollMilliseconds);
            if (ready > 0 || (ready < 0 && errno != EINTR))
                break;
            if (stopWaiting && stopWaiting()) {
                ::close(fd);
                throw OpenInterruptedException("Interrupted while waiting to open \"" + fileName +
                                               "\"");
            }
        }
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* const file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

std::string lineTooLongMessage(std::int32_t lastLineNumber)
{
    return "Line " + std::to_string(static_cast<std::int64_t>(lastLineNumber) + 1) + " is too long";
}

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

GetlineLineProvider::GetlineLineProvider(std::istream& input, std::ostream& output,
                                         std::size_t maxLength)
    : myInput(input), myOutput(output), myMaxLength(maxLength)
{}

bool GetlineLineProvider::readNextLine(const LexerStatus& lexerStatus,
                                       const ParserStatus& parserStatus, std::string& chars)
{
    // A failed stream counts as ended too: reading it again would give empty lines forever.
    if (!myInput.good() || myLineWasTooLong)
        return false;
    myOutput << preparePrompt(lexerStatus, parserStatus) << std::flush;
    if (!getLineWithin(myInput, chars, myMaxLength)) {
        // The rest of the line is not read: it could be endless, as a device's is.
        myLineWasTooLong = true;
        std::string().swap(chars);
        throw IOException(lineTooLongMessage(lastLineNumber));
    }
    return true;
}

// The open file with a buffer of its bytes not yet handed out.
struct FileLineProvider::InputFile
{
    // A read asks for this many bytes.
    static constexpr std::size_t bufferSize = 1 << 16;

    std::FILE* file = nullptr;
    std::array<char, bufferSize> buffer;
    std::size_t next = 0; // the first byte not handed out
    std::size_t end = 0;  // one past the last byte read
    // A CR ended the last line: a LF right after it belongs to that line ending.
    bool skipLineFeed = false;

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }

    // Makes at least one byte available and returns true; false at the end of the file or
    // when reading fails (see failed).
    bool fill()
    {
        if (next < end)
            return true;
        next = 0;
        end = std::fread(buffer.data(), 1, buffer.size(), file);
        return end > 0;
    }

    bool failed() const { return std::ferror(file) != 0; }
};

FileLineProvider::FileLineProvider(const std::string& fileName, std::size_t maxLength,
                                   const std::function<bool()>& stopWaiting)
    : myFileName(fileName), myInput(std::make_unique<InputFile>()), myMaxLength(maxLength)
{
    myInput->file = openForReading(fileName, stopWaiting);
    if (myInput->file == nullptr)
        throw IOException("Cannot open file \"" + fileName + "\" for reading.");
}

FileLineProvider::~FileLineProvider() = default;

bool FileLineProvider::readNextLine(const LexerStatus&, const ParserStatus&, std::string& chars)
{
    if (myAtEnd || myLineWasTooLong)
        return false;
    InputFile& input = *myInput;
    chars.clear();
    for (;;) {
        if (!input.fill()) {
            if (input.failed())
                throw IOException("Cannot read from \"" + myFileName + "\".");
            // NB: the end of the file ends a line too, so a final line break is followed by
            // one empty line, and an empty file gives one empty line.
            myAtEnd = true;
            break;
        }
        const char* const first = input.buffer.data() + input.next;
        const char* const last = input.buffer.data() + input.end;
        if (input.skipLineFeed) {
            input.skipLineFeed = false;
            if (*first == '\n') {
                ++input.next;
                continue;
            }
        }
        const char* const stop = findLineEnd(first, last);
        const auto length = static_cast<std::size_t>(stop - first);
        if (length > myMaxLength - chars.size()) {
            // The rest of the line is not read: it could be endless, as a device's is.
            myLineWasTooLong = true;
            std::string().swap(chars);
            throw IOException(lineTooLongMessage(lastLineNumber));
        }
        chars.append(first, length);
        input.next += length;
        if (stop != last) {
            // CR LF and a lone CR end a line as LF does.
            ++input.next;
            input.skipLineFeed = *stop == '\r';
            break;
        }
    }
    myContentsRead += chars;
    myContentsRead += '\n';
    return true;
}

} // namespace Zarta::LexerNS
