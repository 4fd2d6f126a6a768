// The start-up steps shared by the Z5 IDE and the zarta terminal runner.
#include "ProgramEntry.h"

#include "builtins/BuiltInsSystem.h"
#include "core/LineProviders.h"
#include "runtime/Help.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Zarta::IDE {

std::string packageDirectory = "packages";
const std::string packageFileExtension = ".zpkg5";
const std::string loadingPackageMessage = "Loading package: ";
const std::string packageAutoLoadFailedMessage =
    "\n\nPackage auto-loading has failed!\nThe system may respond erratically\n";
const std::string skippingPackageMessage = "Due to failure, skipping auto-load of package: ";

namespace {

const char* const usageLines[] = {
    " [<option> ... <option>] [<filename> ... <filename>]",
    "Options:",
    // NB: one element in two literals; the parentheses say so.
    ("-w0, -w1, -w2, -w3   Sets the warning level: -w0 none, -w1 low, -w2 normal (the default), "
     "-w3 pedantic"),
    "-dwz5                Don't warn about features that may be removed in the final Zarta 5",
    "-help                Prints this help",
    "--interactive        Starts an interactive session after the filenames have been processed",
    "--packageDir <dir>   Sets the package directory (default: the installation's)",
    "--prompt <prompt>    Sets the prompt suffix (default: \"#\")",
    "--fullZartaLibError  Enables a verbose error reporting for problems involving ZartaLib",
    "--no-preamble        No initial banner and loading info",
    "",
    "If no input filenames are given, then an interactive session is started",
};

// Writes "path: reason" for the last failed system call, as perror does, on err.
void printSystemError(std::ostream& err, const std::string& path)
{
    const int error = errno;
    err << path << ": " << std::strerror(error) << std::endl;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Closes a directory stream on every way out of the scan.
class DirectoryListing
{
public:
    explicit DirectoryListing(const std::string& path) : myDir(opendir(path.c_str())) {}
    ~DirectoryListing()
    {
        if (myDir != nullptr)
            closedir(myDir);
    }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool isOpen() const { return myDir != nullptr; }
    dirent* next() { return readdir(myDir); }

private:
    DIR* myDir;
};

} // namespace

bool occupyStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // NB: open gives the lowest free descriptor, which is this one as the lower ones are
        // open by now; "/" stands in where a confined system has no "/dev/null".
        int opened = open("/dev/null", O_RDONLY);
        if (opened == -1)
            opened = open("/", O_RDONLY | O_DIRECTORY);
        if (opened == -1)
            return false;
        if (opened != descriptor) {
            const bool moved = dup2(opened, descriptor) == descriptor;
            close(opened);
            if (!moved)
                return false;
        }
    }
    return true;
}

std::optional<int> parseCommandLine(const std::vector<std::string>& args, CommandLine& result,
                                    std::ostream& out)
{
    const std::string programName = args.empty() ? std::string() : args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-') {
            result.myFileNames.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (arg == "--packageDir" || arg == "--prompt") {
            if (i + 1 == args.size()) {
                out << "Missing " << arg << " argument\n";
                return 1;
            }
            ++i;
            if (arg == "--packageDir") {
                result.myPackageDirectory = args[i];
                result.myPackageDirectoryGiven = true;
            } else {
                result.myPromptSuffix = args[i];
            }
        } else if (arg == "--interactive") {
            result.myInteractive = true;
        } else if (arg == "--fullZartaLibError") {
            result.myFullLibraryErrors = true;
        } else if (arg == "--no-preamble") {
            result.myPreamble = false;
        } else if (arg.size() == 3 && arg[1] == 'w' && arg[2] >= '0' && arg[2] <= '3') {
            result.myWarningLevel = arg[2] - '0';
        } else if (arg == "-dwz5") {
            result.myWarnAboutRemovableFeatures = false;
        } else if (arg == "-help" || arg == "--help" || arg == "-?" || arg == "--?") {
            printUsage(out, programName);
            return 0;
        } else {
            printUsage(out, programName);
            out << "\nUnknown option: " << arg << "\n";
            return 1;
        }
    }
    return std::nullopt;
}

void printUsage(std::ostream& out, const std::string& programName)
{
    out << "Usage:\n" << programName;
    for (const char* line : usageLines)
        out << line << "\n";
    out << "\n";
}

const std::string& buildTimestamp()
{
    static const std::string timestamp = std::string(__DATE__) + " " + __TIME__;
    return timestamp;
}

std::string helpFilePath(const std::string& directory)
{
    return directory + "/man/ZartaHelp.xml";
}

namespace {

// The directories being scanned or scanned already, by device and inode, so that a link back
// to one of them is neither followed for ever nor scanned twice.
using DirectoryIdentities = std::set<std::pair<std::uint64_t, std::uint64_t>>;

// Writes "WARNING: Skipping path: reason" for the last failed system call on err.
void warnSkipping(std::ostream& err, const std::string& path, const std::string& reason)
{
    err << "WARNING: Skipping " << path << ": " << reason << std::endl;
}

// The scan of one directory below the package directory: an entry that cannot be read is
// reported and skipped, and the scan goes on with the others.
void scanSubdirectory(const std::string& directory, std::size_t prefixLength,
                      std::vector<std::string>& packageList, bool verbose,
                      const std::string& manualPath, std::ostream& out, std::ostream& err,
                      DirectoryIdentities& scanned);

// The entries of one open directory, in listing order. Returns false when the listing failed
// before its end (errno tells why).
bool scanEntries(DirectoryListing& listing, const std::string& directory, std::size_t prefixLength,
                 std::vector<std::string>& packageList, bool verbose, const std::string& manualPath,
                 std::ostream& out, std::ostream& err, DirectoryIdentities& scanned)
{
    // NB: readdir signals both the end of the listing and a failure by a null result; only
    // errno tells them apart.
    for (errno = 0; dirent* entry = listing.next(); errno = 0) {
        const std::string name = entry->d_name;
        if (name[0] == '.')
            continue;
        const std::string path = directory + "/" + name;
        struct stat status;
        if (stat(path.c_str(), &status) != 0) {
            // A dangling link, a loop of links, an entry gone since the listing.
            warnSkipping(err, path, std::strerror(errno));
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (name == "CVS")
                continue;
            const std::pair<std::uint64_t, std::uint64_t> identity(
                static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino));
            if (!scanned.insert(identity).second) {
                warnSkipping(err, path, "this directory is scanned already");
                continue;
            }
            scanSubdirectory(path, prefixLength, packageList, verbose, manualPath, out, err,
                             scanned);
        } else if (name.size() > packageFileExtension.size() &&
                   endsWith(name, packageFileExtension)) {
            packageList.push_back(path);
        } else if (path != manualPath && verbose) {
            out << "Ignoring file  : " << path.substr(std::min(prefixLength, path.size()))
                << std::endl;
        }
    }
    return errno == 0;
}

void scanSubdirectory(const std::string& directory, std::size_t prefixLength,
                      std::vector<std::string>& packageList, bool verbose,
                      const std::string& manualPath, std::ostream& out, std::ostream& err,
                      DirectoryIdentities& scanned)
{
    DirectoryListing listing(directory);
    if (!listing.isOpen()) {
        warnSkipping(err, directory, std::strerror(errno));
        return;
    }
    if (!scanEntries(listing, directory, prefixLength, packageList, verbose, manualPath, out, err,
                     scanned))
        warnSkipping(err, directory, std::strerror(errno));
}

} // namespace

int scanPackageDirectory(const std::string& directory, std::size_t prefixLength,
                         std::vector<std::string>& packageList, bool verbose,
                         const std::string& manualPath, std::ostream& out, std::ostream& err)
{
    DirectoryListing listing(directory);
    if (!listing.isOpen()) {
        printSystemError(err, directory);
        return 1;
    }
    DirectoryIdentities scanned;
    struct stat status;
    if (stat(directory.c_str(), &status) == 0)
        scanned.emplace(static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino));
    if (!scanEntries(listing, directory, prefixLength, packageList, verbose, manualPath, out, err,
                     scanned)) {
        printSystemError(err, directory);
        return 1;
    }
    return 0;
}

std::string executableDirectory()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        return ".";
    path.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string installedPackageDirectory()
{
    const std::string relative = executableDirectory() + "/" + ZARTA_PACKAGE_DIR_FROM_BIN;
    // The shortest form of the path, for the banner; the relative one when it does not exist.
    char* resolved = realpath(relative.c_str(), nullptr);
    if (resolved == nullptr)
        return relative;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

int collectPackages(const CommandLine& commandLine, std::vector<std::string>& packageList,
                    std::ostream& out, std::ostream& err)
{
    LexerNS::promptSuffix = commandLine.myPromptSuffix;
    if (commandLine.myPreamble)
        out << "Zarta-5 alpha, for testing purposes only, compiled on " << buildTimestamp()
            << ".\n\n";
    // NB: never the working directory: running the package files found there would run
    // whatever code others left in it.
    const std::string installed = installedPackageDirectory();
    packageDirectory =
        commandLine.myPackageDirectoryGiven ? commandLine.myPackageDirectory : installed;
    InterpreterNS::setZartaPackagePath(packageDirectory);
    // A package directory of one's own may come without a manual; the installation's serves.
    const std::string manual = helpFilePath(packageDirectory);
    if (access(manual.c_str(), R_OK) == 0 || manual == helpFilePath(installed))
        OnlineHelp::setHelpFilePath(manual);
    else
        OnlineHelp::setHelpFilePath(helpFilePath(installed), {manual});
    if (!commandLine.myPackageDirectoryGiven && access(packageDirectory.c_str(), F_OK) != 0) {
        err << "WARNING: The installation's package directory " << packageDirectory
            << " does not exist; no packages are loaded" << std::endl;
        return 0;
    }
    if (commandLine.myPreamble)
        out << "Loading packages from directory " << packageDirectory << std::endl;
    return scanPackageDirectory(packageDirectory, packageDirectory.size() + 1, packageList,
                                commandLine.myPreamble, manual, out, err);
}

std::optional<int> startUp(const std::vector<std::string>& args, CommandLine& commandLine,
                           std::vector<std::string>& packageList, std::ostream& out,
                           std::ostream& err)
{
    if (const std::optional<int> exitCode = parseCommandLine(args, commandLine, out))
        return exitCode;
    if (collectPackages(commandLine, packageList, out, err) != 0)
        return 1;
    return std::nullopt;
}

} // namespace Zarta::IDE
