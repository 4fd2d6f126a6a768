// The system, stream, type and tag built-ins: the debugger and the clocks, the environment,
// output streams and whole files, errors raised on purpose, tags and types, and the functions
// and aliases of the top level.
#include "builtins/BuiltInsSystem.h"

#include "builtins/BuiltInFetch.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"
#include "core/Exceptions.h"
#include "core/OutputStream.h"
#include "core/ValuesContainers.h"
#include "frontend/Scopes.h"
#include "frontend/Tokens.h"
#include "runtime/Functions.h"
#include "runtime/Interpreter.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zarta::InterpreterNS {

namespace {

using Call = AST::InvocationExpression;

// The longest wait that sleep accepts, in milliseconds.
constexpr std::int32_t longestSleep = 1000;

// The longest file that ContentsOfFile reads, in bytes: 256 MiB.  A stream such as /dev/zero
// never ends, and a text this long is already more than a program's string operations handle
// well; without a bound the read would go on until memory runs out.
constexpr std::size_t longestContents = std::size_t{1} << 28;

// The error of a file longer than longestContents.
RuntimeException tooLongError(const std::string& fileName, const AST::InvocationExpression& call)
{
    return RuntimeException("Cannot read \"" + fileName +
                                "\": ContentsOfFile reads at most 268435456 bytes (256 MiB)",
                            call);
}

std::string& packagePath()
{
    static std::string path = "packages";
    return path;
}

// A copy of the string of argument i (fetched as a STRING).
std::string stringArg(const Call& call, std::size_t i, RuntimeEnvironment* runtimeEnv)
{
    return evalArgAs<StringValue>(call, i, runtimeEnv)->getString();
}

// text with every line end (CR LF, a lone CR, a lone LF) made one LF.
std::string withUnixLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t j = 0; j < text.size(); ++j) {
        if (text[j] != '\r') {
            result.push_back(text[j]);
            continue;
        }
        result.push_back('\n');
        if (j + 1 < text.size() && text[j + 1] == '\n')
            ++j;
    }
    return result;
}

// How often the waits on a FIFO look for an interrupt request, in milliseconds.
constexpr int fifoPollMilliseconds = 50;

// Whether fileName names a FIFO. Opening one waits for a process at its other end, which may
// never come: the built-ins that open files wait for it themselves, so that Ctrl-C ends the wait.
bool isFifo(const std::string& fileName)
{
    struct stat info
    {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Whether fileName names a file that is a stream rather than stored text (a FIFO, a device, a
// socket): reading it may wait, or never end, so ContentsOfFile reads it in a way Ctrl-C stops.
bool isStream(const std::string& fileName)
{
    struct stat info
    {};
    return ::stat(fileName.c_str(), &info) == 0 &&
           (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode));
}

// Raises the interrupt at call when one has been asked for, clearing the request.
void checkInterrupt(const Call& call, Interpreter* interpreter)
{
    if (interpreter->interruptRequested.load() && interpreter->interruptRequested.exchange(false))
        throw InterruptException(call);
}

// A file descriptor, closed on destruction.
class Descriptor
{
public:
    explicit Descriptor(int fd) : myFd(fd) {}
    ~Descriptor()
    {
        if (myFd >= 0)
            ::close(myFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return myFd; }

private:
    const int myFd;
};

// Waits until some process reads the FIFO fileName, so that opening it for writing does not
// block, and returns a descriptor that writes it (which keeps the FIFO open meanwhile); -1 when
// it cannot be opened for another reason, which the caller's own opening then reports.
int waitForFifoReader(const std::string& fileName, const Call& call, Interpreter* interpreter)
{
    for (;;) {
        const int fd = ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || (errno != ENXIO && errno != EINTR))
            return fd;
        checkInterrupt(call, interpreter);
        std::this_thread::sleep_for(std::chrono::milliseconds(fifoPollMilliseconds));
    }
}

// The whole text of the stream fileName: for a FIFO, what its writers send until the last of
// them closes it.
std::string readStream(const std::string& fileName, const Call& call, Interpreter* interpreter)
{
    const Descriptor stream(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (stream.get() < 0)
        throw RuntimeException("Cannot open file \"" + fileName + "\" for reading.", call);
    const auto readFailed = [&] {
        return RuntimeException("Cannot read from \"" + fileName + "\".", call);
    };
    std::string text;
    char buffer[65536];
    for (;;) {
        checkInterrupt(call, interpreter);
        // NB: before the first writer of a FIFO has come, poll reports nothing, while a read
        // would already report the end of the file.
        pollfd request{stream.get(), POLLIN, 0};
        const int ready = ::poll(&request, 1, fifoPollMilliseconds);
        if (ready < 0 && errno != EINTR)
            throw readFailed();
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(stream.get(), buffer, sizeof buffer);
        if (n > 0 && text.size() + static_cast<std::size_t>(n) > longestContents)
            throw tooLongError(fileName, call);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            return text;
        else if (errno != EAGAIN && errno != EINTR)
            throw readFailed();
    }
}

} // namespace

void setZartaPackagePath(std::string directory)
{
    packagePath() = std::move(directory);
}

const std::string& zartaPackagePath()
{
    return packagePath();
}

namespace BuiltInNS {

using Call = AST::InvocationExpression;

namespace {

// Whether the program has a debugger to stop in; when it has none, says so at call, so that a
// user at a terminal learns why the program does not stop (and does not wait for it forever).
bool hasDebugger(const Call& call, Interpreter* interpreter, const std::string& withoutOne)
{
    if (interpreter->debuggerHosted.load())
        return true;
    interpreter->getErrorReporter()->reportWarning("There is no debugger here: " + withoutOne,
                                                   call.beginSourcePosition,
                                                   call.endSourcePosition);
    return false;
}

} // namespace

// pause(): the debugger stops before the next statement or expression.
RightValuePtr pause(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    Interpreter* interpreter = runtimeEnv->getInterpreter();
    if (hasDebugger(call, interpreter, "pause() does not stop"))
        interpreter->singleStepping.store(true);
    return voidValue();
}

// debug(FileName): runs the file as Source does, single-stepping from its first statement. A
// failure of the run that is not a run-time error of one of its statements is raised again at
// the call.
RightValuePtr debug(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string fileName = stringArg(call, 0, runtimeEnv);
    Interpreter* interpreter = runtimeEnv->getInterpreter();
    if (hasDebugger(call, interpreter, "the file runs without stopping"))
        interpreter->singleStepping.store(true);
    try {
        interpreter->readAndExecute(fileName, false, false);
    } catch (const InterruptException&) {
        throw;
    } catch (const LexerNS::OpenInterruptedException&) {
        checkInterrupt(call, interpreter);
        throw InterruptException(call);
    } catch (const LexerNS::BaseException& e) {
        throw RuntimeException(e.reason, call);
    }
    return voidValue();
}

// sleep(N): waits N milliseconds, 0 <= N <= 1000, on a clock that setting the system time does
// not move.
RightValuePtr sleep(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<ZZValue> N = evalArgAs<ZZValue>(call, 0, runtimeEnv);
    std::int32_t milliseconds = 0;
    if (!fitsMachineInteger(milliseconds, N->getZZ()) || milliseconds < 0 ||
        milliseconds > longestSleep)
        throw RuntimeException("The argument must be in the range [0..1000]",
                               argExpression(call, 0));
    std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(milliseconds));
    return voidValue();
}

// CpuTime(): the processor time used so far, in seconds, exactly.
RightValuePtr CpuTime(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return newRat(CpuTime_forZ5());
}

// date(): when the library supplement was compiled.
RightValuePtr date(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return newString(LibraryBuildDate());
}

// GetEnv(Name): the environment variable's value, the empty string when it is not set.
RightValuePtr GetEnv(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const char* value = std::getenv(stringArg(call, 0, runtimeEnv).c_str());
    if (value == nullptr)
        return StringValue::empty();
    return newString(value);
}

RightValuePtr ZartaPackagePath(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return newString(zartaPackagePath());
}

// PkgName(): the package in which the call is written.
RightValuePtr PkgName(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return newString(call.packageName);
}

// OpenOFile(FileName): a new stream writing the file, created or emptied.
RightValuePtr OpenOFile(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const boost::intrusive_ptr<StringValue> fileName = evalArgAs<StringValue>(call, 0, runtimeEnv);
    if (!isFifo(fileName->getString()))
        return new OutputFileStreamValue(fileName, argExpression(call, 0));
    const Descriptor heldOpen(
        waitForFifoReader(fileName->getString(), call, runtimeEnv->getInterpreter()));
    return new OutputFileStreamValue(fileName, argExpression(call, 0));
}

// OpenOString(): a new string stream.
RightValuePtr OpenOString(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    return new OutputStringStreamValue();
}

// close(S): closes the stream; a string stream gives its text.
RightValuePtr close(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<OutputStreamValue>(call, 0, runtimeEnv)->close(*runtimeEnv, call);
}

// ContentsOfFile(FileName): the whole text of the file with LF line ends; an error for a file
// longer than longestContents.
RightValuePtr ContentsOfFile(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string fileName = stringArg(call, 0, runtimeEnv);
    if (isStream(fileName))
        return newString(
            withUnixLineEnds(readStream(fileName, call, runtimeEnv->getInterpreter())));
    std::ifstream file(fileName, std::ios::in | std::ios::binary);
    if (!file.is_open())
        throw RuntimeException("Cannot open file \"" + fileName + "\" for reading.", call);
    std::string text;
    char buffer[4096];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        if (text.size() + static_cast<std::size_t>(file.gcount()) > longestContents)
            throw tooLongError(fileName, call);
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad())
        throw RuntimeException("Cannot read from \"" + fileName + "\".", call);
    return newString(withUnixLineEnds(text));
}

// error(Msg): raises a run-time error with the text Msg at the call.
RightValuePtr error(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string message = stringArg(call, 0, runtimeEnv);
    // NB: a run-time error needs a text to show, so an empty message shows the word error.
    throw RuntimeException(message.empty() ? std::string("error") : message, call);
}

// GetErrMesg(E): the message of the error E.
RightValuePtr GetErrMesg(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return newString(evalArgAs<ErrorValue>(call, 0, runtimeEnv)->getMessage());
}

// type(V): V's type; a tagged value's is its tag's.
RightValuePtr type(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<RightValue>(call, 0, runtimeEnv)->getType();
}

// tagged(V, Tag): V untagged, tagged with the calling package's name, "." and Tag.
RightValuePtr tagged(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 2);
    const RightValuePtr value = evalArgAs<RightValue>(call, 0, runtimeEnv);
    const std::string tag = stringArg(call, 1, runtimeEnv);
    return new TaggedValue(value->untagged(), call.packageName + "." + tag);
}

RightValuePtr untagged(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    return evalArgAs<RightValue>(call, 0, runtimeEnv)->untagged();
}

// tag(V): V's tag without the calling package's prefix; the empty string for an untagged V.
RightValuePtr tag(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const RightValuePtr value = evalArgAs<RightValue>(call, 0, runtimeEnv);
    if (value->getTypeIndex() >= 0)
        return StringValue::empty();
    const std::string& fullTag = static_cast<const TaggedValue&>(*value).getTag();
    const std::string prefix = call.packageName + ".";
    if (fullTag.compare(0, prefix.size(), prefix) == 0)
        return newString(fullTag.substr(prefix.size()));
    return newString(fullTag);
}

// TAGGED(Tag): the type of the tag Tag itself, without a package name.
RightValuePtr TAGGED(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 1);
    const std::string tag = stringArg(call, 0, runtimeEnv);
    if (!LexerNS::isValidIdentifier(tag))
        throw RuntimeException("The tag must be a valid identifier", argExpression(call, 0));
    return TaggedValue::getTypeForTag(tag);
}

// CurrentTypes(): the types bound at the top level, then the tag types.
RightValuePtr CurrentTypes(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    return runtimeEnv->getCurrentTypes();
}

RightValuePtr types(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 0);
    throw RuntimeException(
        "Cannot return a list of all types because they're infinite (Zarta 4 lies about this, I "
        "don't). You might want to use CurrentTypes() to get a list of currently instantiated "
        "types",
        call);
}

// Functions(X): refused without evaluating X.
RightValuePtr Functions(const Call& call, RuntimeEnvironment*)
{
    checkNumberOfArgs(call, 1);
    throw RuntimeException("Use the statement Describe to obtain package information", call);
}

// TopLevelFunctions(): a record of Name and IsExported for every top-level variable holding a
// function, in the byte order of the names; IsExported when its package exports it.
RightValuePtr TopLevelFunctions(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    return runtimeEnv->getTopLevelFunctions();
}

// aliases(): prints the top-level package aliases.
RightValuePtr aliases(const Call& call, RuntimeEnvironment* runtimeEnv)
{
    checkNumberOfArgs(call, 0);
    runtimeEnv->getTopLevelAliasEnv()->dump(runtimeEnv->getOutputStream());
    return voidValue();
}

} // namespace BuiltInNS

} // namespace Zarta::InterpreterNS
