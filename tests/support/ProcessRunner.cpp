// Runs a program to completion with a given standard input and captures what it writes.
#include "ProcessRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Starts child programs with posix_spawn and collects their exit code, standard output and
// standard error. The output goes to temporary files, so a child does not stall on a full pipe
// that nobody reads, and its text can be read while it still runs. runProcess hands over the whole
// input as a file and blocks until the child ends. InteractiveProcess holds a pipe to the child's
// standard input instead, so that a caller can type, wait for output and send signals before
// waitForExit collects the result.
extern char** environ;

namespace Zarta::Testing {

namespace {

// A temporary file that is removed when it goes out of scope.
class TemporaryFile
{
public:
    TemporaryFile()
    {
        const char* dir = std::getenv("TMPDIR");
        myPath = std::string(dir != nullptr ? dir : "/tmp") + "/zarta-process-XXXXXX";
        // mkstemp replaces the X's in place, so myPath then names the file it created.
        const int fd = mkstemp(myPath.data());
        if (fd < 0)
            throw std::runtime_error("cannot create a temporary file");
        close(fd);
    }
    ~TemporaryFile() { std::remove(myPath.c_str()); }
    // A copy would remove the same file a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return myPath; }

    // Opens the file anew on each call, so it sees what a running child has written so far.
    std::string contents() const
    {
        std::ifstream in(myPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string myPath;
};

} // namespace

ProcessResult runProcess(const std::vector<std::string>& args, const std::string& input)
{
    if (args.empty())
        throw std::runtime_error("runProcess needs a program");
    TemporaryFile in;
    TemporaryFile out;
    TemporaryFile err;
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(in.path(), std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, and returns the error number itself.
    const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        throw std::runtime_error("cannot start " + args[0]);

    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("cannot wait for " + args[0]);
    ProcessResult result;
    // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
    result.myExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.myOutput = out.contents();
    result.myErrorOutput = err.contents();
    return result;
}

struct InteractiveProcess::Files
{
    TemporaryFile out;
    TemporaryFile err;
};

InteractiveProcess::InteractiveProcess(const std::vector<std::string>& args)
    : myFiles(std::make_unique<Files>())
{
    if (args.empty())
        throw std::runtime_error("InteractiveProcess needs a program");
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    // If the child kept this write end, it would not see the end of its input when the parent
    // closes its own.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, myFiles->out.path().c_str(), O_WRONLY | O_TRUNC,
                                     0);
    posix_spawn_file_actions_addopen(&actions, 2, myFiles->err.path().c_str(), O_WRONLY | O_TRUNC,
                                     0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int spawnError = posix_spawn(&myPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    myInput = pipeEnds[1];
    if (spawnError != 0) {
        // The destructor does not run when the constructor throws.
        close(myInput);
        throw std::runtime_error("cannot start " + args[0]);
    }
}

InteractiveProcess::~InteractiveProcess()
{
    if (myInput >= 0)
        close(myInput);
    // Once waited for, the process id may belong to another process and must not be killed.
    if (!myExited) {
        kill(myPid, SIGKILL);
        waitpid(myPid, nullptr, 0);
    }
}

void InteractiveProcess::type(const std::string& text)
{
    // write may take only part of the text, so the loop goes on from the first unwritten byte.
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(myInput, text.data() + written, text.size() - written);
        if (n <= 0)
            throw std::runtime_error("cannot write to the program");
        written += static_cast<std::size_t>(n);
    }
}

void InteractiveProcess::signal(int signalNumber)
{
    kill(myPid, signalNumber);
}

std::string InteractiveProcess::output() const
{
    return myFiles->out.contents();
}

// Searches all the output since the start, so text from an earlier step matches at once. It looks
// before it checks the deadline, and again about every 10 ms.
bool InteractiveProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usleep(10000);
    }
    return true;
}

ProcessResult InteractiveProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(myPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The blocking wait after the kill fills status, so a timeout normally shows as exit
            // code 137.
            kill(myPid, SIGKILL);
            waitpid(myPid, &status, 0);
            break;
        }
        usleep(10000);
    }
    myExited = true;
    ProcessResult result;
    result.myExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.myOutput = myFiles->out.contents();
    result.myErrorOutput = myFiles->err.contents();
    return result;
}

} // namespace Zarta::Testing
