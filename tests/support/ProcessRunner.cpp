// Runs a program to completion with a given standard input and captures what it writes.
#include "ProcessRunner.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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
        const int fd = mkstemp(myPath.data());
        if (fd < 0)
            throw std::runtime_error("cannot create a temporary file");
        close(fd);
    }
    ~TemporaryFile() { std::remove(myPath.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return myPath; }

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
    const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        throw std::runtime_error("cannot start " + args[0]);

    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("cannot wait for " + args[0]);
    ProcessResult result;
    result.myExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.myOutput = out.contents();
    result.myErrorOutput = err.contents();
    return result;
}

} // namespace Zarta::Testing
