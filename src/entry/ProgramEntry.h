// The start-up steps shared by the Z5 IDE and the zarta terminal runner: options, banner and
// the scan of the package directory.
#ifndef ZARTA_ENTRY_PROGRAMENTRY_H
#define ZARTA_ENTRY_PROGRAMENTRY_H

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Zarta::IDE {

// The package directory, settled before the package scan and never changed afterwards.
extern std::string packageDirectory;

// Extension of package files; an entry is a package when its name is longer than this and ends
// in it.
extern const std::string packageFileExtension;

// Texts of the package loader, printed while the packages are sourced at start-up.
extern const std::string loadingPackageMessage;
extern const std::string packageAutoLoadFailedMessage;
extern const std::string skippingPackageMessage;

// What the command line asks for.
struct CommandLine
{
    int myWarningLevel = 2; // 0 none, 1 low, 2 normal, 3 pedantic
    bool myWarnAboutRemovableFeatures = true;
    bool myPreamble = true;
    bool myPackageDirectoryGiven = false;
    bool myFullLibraryErrors = false;
    bool myInteractive = false;
    std::string myPackageDirectory; // when myPackageDirectoryGiven
    std::string myPromptSuffix = "#";
    // The first argument that does not begin with "-", and every argument after it.
    std::vector<std::string> myFileNames;
};

// Opens a descriptor on each of the standard descriptors 0, 1 and 2 that is closed, so that no
// pipe or file the program opens later takes their place (a pipe on descriptor 0 would be read
// as standard input). Each gets "/dev/null" opened for reading only: reading gives the end of
// input, and a write still fails, as on the closed descriptor, so that lost output is reported.
// Call it first in main, before anything is opened. Returns false when a descriptor could not
// be occupied.
bool occupyStandardDescriptors();

// Reads the options from args (args[0] is the program name) from left to right; the first
// argument that does not begin with "-" ends them. Returns the exit code when the command line
// ends the program (0 after a help option, 1 after an option error, with the text written to
// out), and nothing when the program goes on.
std::optional<int> parseCommandLine(const std::vector<std::string>& args, CommandLine& result,
                                    std::ostream& out);

// Writes the usage text for the program named programName.
void printUsage(std::ostream& out, const std::string& programName);

// The build's compile date and time, for example "Jun  5 2011 09:25:19".
const std::string& buildTimestamp();

// The path of the manual below the given package directory.
std::string helpFilePath(const std::string& directory);

// Appends to packageList, depth-first in listing order, the path of every package file below
// directory; skips hidden names, directories named "CVS" and the manual at manualPath. When
// verbose, reports every other file on out by its path without its first prefixLength
// characters. An entry below directory that cannot be read (a dangling link, a loop of links, a
// directory that cannot be listed) and a directory reached a second time through a link are
// skipped with a warning on err. Returns 0, or 1 after writing a system-error message to err
// when directory itself cannot be read.
int scanPackageDirectory(const std::string& directory, std::size_t prefixLength,
                         std::vector<std::string>& packageList, bool verbose,
                         const std::string& manualPath, std::ostream& out, std::ostream& err);

// The directory of the running executable, "." when the system does not tell it.
std::string executableDirectory();

// The installation's package directory, found relative to the executable: the installed
// DATADIR/zarta/packages, which the build tree links to the sources' packages.
std::string installedPackageDirectory();

// The start-up after the options: sets the prompt suffix and the package directory (the one
// given, else the installation's; never the working directory) and the manual (the package
// directory's, else the installation's), prints the banner and the loading line when the
// preamble is on, and scans the package directory into packageList. When the installation's
// directory is missing, warns on err and loads no packages. Returns 0, or 1 when the scan
// failed.
int collectPackages(const CommandLine& commandLine, std::vector<std::string>& packageList,
                    std::ostream& out, std::ostream& err);

// The whole start-up of both programs: parseCommandLine, then collectPackages. Returns the exit
// code when start-up ends the program, and nothing when the program goes on.
std::optional<int> startUp(const std::vector<std::string>& args, CommandLine& commandLine,
                           std::vector<std::string>& packageList, std::ostream& out,
                           std::ostream& err);

} // namespace Zarta::IDE

#endif
