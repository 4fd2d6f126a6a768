// Tests of the program entry: options, usage text, banner and the package scan.
#include "ProgramEntry.h"
#include "TemporaryDirectory.h"
#include "core/LineProviders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zarta::IDE {
namespace {

namespace fs = std::filesystem;

// The cases of HelpAndErrorsEndTheProgram compare this copy character by character with what the
// parser prints, so a change to an option's description has to be made here too. It ends in an
// empty line, and the unknown-option message adds one more newline in front of its own text.
const std::string usageText =
    "Usage:\n"
    "z5 [<option> ... <option>] [<filename> ... <filename>]\n"
    "Options:\n"
    "-w0, -w1, -w2, -w3   Sets the warning level: -w0 none, -w1 low, -w2 normal (the default), "
    "-w3 pedantic\n"
    "-dwz5                Don't warn about features that may be removed in the final Zarta 5\n"
    "-help                Prints this help\n"
    "--interactive        Starts an interactive session after the filenames have been "
    "processed\n"
    "--packageDir <dir>   Sets the package directory (default: the installation's)\n"
    "--prompt <prompt>    Sets the prompt suffix (default: \"#\")\n"
    "--fullZartaLibError  Enables a verbose error reporting for problems involving ZartaLib\n"
    "--no-preamble        No initial banner and loading info\n"
    "\n"
    "If no input filenames are given, then an interactive session is started\n"
    "\n";

// What one call of parseCommandLine leaves behind. An empty exitCode means that the program goes
// on with commandLine; a value means that it ends with that code.
struct Parsed
{
    std::optional<int> exitCode;
    CommandLine commandLine;
    std::string output;
};

// Takes args by value because the program name is inserted in front: the parser expects the layout
// of argv and does not treat element 0 as an option or a file name. The tests thus list only what
// a user would type after the command.
Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "z5");
    Parsed parsed;
    std::ostringstream out;
    parsed.exitCode = parseCommandLine(args, parsed.commandLine, out);
    parsed.output = out.str();
    return parsed;
}

TEST(ProgramEntry, NoArgumentsGiveTheDefaults)
{
    const Parsed p = parse({});
    EXPECT_FALSE(p.exitCode);
    EXPECT_EQ(p.output, "");
    EXPECT_EQ(p.commandLine.myWarningLevel, 2);
    EXPECT_TRUE(p.commandLine.myWarnAboutRemovableFeatures);
    EXPECT_TRUE(p.commandLine.myPreamble);
    EXPECT_FALSE(p.commandLine.myPackageDirectoryGiven);
    EXPECT_FALSE(p.commandLine.myFullLibraryErrors);
    EXPECT_FALSE(p.commandLine.myInteractive);
    EXPECT_EQ(p.commandLine.myPackageDirectory, "");
    EXPECT_EQ(p.commandLine.myPromptSuffix, "#");
    EXPECT_TRUE(p.commandLine.myFileNames.empty());
}

TEST(ProgramEntry, OptionsSetTheirItems)
{
    // The last warning option wins, so -w3 followed by -w0 gives 0. The words after --prompt and
    // --packageDir are taken as their arguments even though they begin with "-": the closing "-w1"
    // becomes the directory and leaves the level at 0.
    const Parsed p = parse({"-w3", "-w0", "-dwz5", "--no-preamble", "--fullZartaLibError",
                            "--interactive", "--prompt", "-->", "--packageDir", "-w1"});
    EXPECT_FALSE(p.exitCode);
    EXPECT_EQ(p.commandLine.myWarningLevel, 0);
    EXPECT_FALSE(p.commandLine.myWarnAboutRemovableFeatures);
    EXPECT_FALSE(p.commandLine.myPreamble);
    EXPECT_TRUE(p.commandLine.myFullLibraryErrors);
    EXPECT_TRUE(p.commandLine.myInteractive);
    EXPECT_EQ(p.commandLine.myPromptSuffix, "-->");
    EXPECT_TRUE(p.commandLine.myPackageDirectoryGiven);
    EXPECT_EQ(p.commandLine.myPackageDirectory, "-w1");
}

TEST(ProgramEntry, FirstFileNameEndsTheOptions)
{
    // After "a.zarta5" everything is a file name, even what looks like an option: the level stays
    // at the 1 set before it, and the preamble stays on.
    const Parsed p = parse({"-w1", "a.zarta5", "-w3", "--no-preamble"});
    EXPECT_FALSE(p.exitCode);
    EXPECT_EQ(p.commandLine.myWarningLevel, 1);
    EXPECT_TRUE(p.commandLine.myPreamble);
    EXPECT_EQ(p.commandLine.myFileNames,
              (std::vector<std::string>{"a.zarta5", "-w3", "--no-preamble"}));
}

TEST(ProgramEntry, HelpAndErrorsEndTheProgram)
{
    // Help and an unknown option both print the usage text, but only help gives 0; a missing
    // argument prints its one line without the usage. Parsing ends at the first such option, so
    // "-help" before "-x" still gives 0. Case counts, which makes "-W1" unknown, and so does the
    // range of levels for "-w4".
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        std::string output;
    } cases[] = {
        {{"-?"}, 0, usageText},
        {{"-help"}, 0, usageText},
        {{"--help"}, 0, usageText},
        {{"--?"}, 0, usageText},
        {{"-w1", "-help", "-x"}, 0, usageText},
        {{"-x"}, 1, usageText + "\nUnknown option: -x\n"},
        {{"-"}, 1, usageText + "\nUnknown option: -\n"},
        {{"-w4"}, 1, usageText + "\nUnknown option: -w4\n"},
        {{"-W1"}, 1, usageText + "\nUnknown option: -W1\n"},
        {{"--prompt"}, 1, "Missing --prompt argument\n"},
        {{"-w1", "--packageDir"}, 1, "Missing --packageDir argument\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Parsed p = parse(c.args);
        // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(p.exitCode);
        EXPECT_EQ(*p.exitCode, c.exitCode);
        EXPECT_EQ(p.output, c.output);
    }
}

TEST(ProgramEntry, BuildTimestampHasTheCompilerForm)
{
    // "Mmm dd yyyy hh:mm:ss", the day right-aligned in two characters.
    const std::string& timestamp = buildTimestamp();
    // 11 characters of date, a space and 8 of time make 20. The check stops the test on another
    // length, before the fixed positions below are indexed.
    ASSERT_EQ(timestamp.size(), 20u);
    EXPECT_EQ(timestamp[3], ' ');
    // The day fills positions 4 and 5, so a one-digit day such as " 7" has its blank at 4 and
    // never at 5.
    EXPECT_NE(timestamp[5], ' ');
    EXPECT_EQ(timestamp[11], ' ');
    EXPECT_EQ(timestamp[14], ':');
    // Equal addresses show that each call returns a reference to the same string, not to a newly
    // built one.
    EXPECT_EQ(&timestamp, &buildTimestamp());
}

// A directory tree below a fresh temporary directory, removed at the end of the test.
class PackageTree : public ::testing::Test
{
protected:
    // The content is a bare newline because these tests look only at names and places; nothing
    // here parses a package.
    void addFile(const std::string& relativePath) { myTemporary.writeFile(relativePath, "\n"); }

    struct Scan
    {
        int result;
        std::vector<std::string> packages;
        std::string output;
        std::string errors;
    };

    // The second argument is the length of the prefix to cut from reported names, the directory
    // and its slash: for "/tmp/p" it is 7, which turns "/tmp/p/man/other.txt" into
    // "man/other.txt". directory must therefore come without a trailing slash.
    Scan scan(const std::string& directory, bool verbose)
    {
        Scan s;
        std::ostringstream out;
        std::ostringstream err;
        s.result = scanPackageDirectory(directory, directory.size() + 1, s.packages, verbose,
                                        helpFilePath(directory), out, err);
        s.output = out.str();
        s.errors = err.str();
        return s;
    }

    // Must stay declared before myRoot, which is initialized from its path; members are
    // initialized in order of declaration.
    const Testing::TemporaryDirectory myTemporary{"zarta-packages-"};
    const fs::path myRoot = myTemporary.path();
};

TEST_F(PackageTree, CollectsPackagesAndReportsOtherFiles)
{
    // Each name probes one rule. Hidden files and directories and those named CVS, at any depth,
    // are passed over silently, while lower-case "cvs" is scanned. "A.ZPKG5" and "zpkg5" lack the
    // exact ending and are reported as ignored, as is man/other.txt, but the help file is not.
    for (const char* file : {"a.zpkg5", "A.ZPKG5", "zpkg5", ".zpkg5", ".hidden/b.zpkg5",
                             "CVS/c.zpkg5", "sub/CVS/d.zpkg5", "cvs/e.zpkg5", "sub/deep/f.zpkg5",
                             "man/ZartaHelp.xml", "man/other.txt"})
        addFile(file);
    const std::string dir = myRoot.string();
    const Scan s = scan(dir, true);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.errors, "");
    // A directory is listed in no particular order, so packages and reported lines are sorted
    // before they are compared.
    std::vector<std::string> packages = s.packages;
    std::sort(packages.begin(), packages.end());
    EXPECT_EQ(packages, (std::vector<std::string>{dir + "/a.zpkg5", dir + "/cvs/e.zpkg5",
                                                  dir + "/sub/deep/f.zpkg5"}));
    std::istringstream lines(s.output);
    std::vector<std::string> reported;
    for (std::string line; std::getline(lines, line);)
        reported.push_back(line);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::string>{"Ignoring file  : A.ZPKG5",
                                                  "Ignoring file  : man/other.txt",
                                                  "Ignoring file  : zpkg5"}));
    EXPECT_EQ(scan(dir, false).output, "");
    // Without verbose only the reports go away; the packages found stay the same.
    EXPECT_EQ(scan(dir, false).packages, s.packages);
}

TEST_F(PackageTree, EmptyDirectoryGivesNoPackages)
{
    const Scan s = scan(myRoot.string(), true);
    EXPECT_EQ(s.result, 0);
    EXPECT_TRUE(s.packages.empty());
    EXPECT_EQ(s.output, "");
}

TEST_F(PackageTree, MissingDirectoryIsASystemError)
{
    // A root that cannot be opened makes the scan fail with 1, unlike a bad entry below it, which
    // costs only a warning and leaves the result at 0.
    const std::string missing = (myRoot / "missing").string();
    const Scan s = scan(missing, true);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.errors, missing + ": No such file or directory\n");
}

TEST_F(PackageTree, EntriesThatCannotBeReadAreSkippedWithAWarning)
{
    const fs::path sub = myRoot / "sub";
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        // Left empty for the loop, whose two warnings may come in either order and are checked by
        // prefix and number instead.
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"dangling link", [&] { fs::create_symlink(myRoot / "nowhere", sub / "broken"); },
         "WARNING: Skipping " + (sub / "broken").string() + ": No such file or directory\n"},
        {"loop of links",
         [&] {
             // Creating a link does not need its target, so a can point to b before b exists. Once
             // both are there, neither resolves to a file.
             fs::create_symlink(sub / "b", sub / "a");
             fs::create_symlink(sub / "a", sub / "b");
         },
         ""},
        {"link to an enclosing directory",
         [&] { fs::create_directory_symlink(myRoot, sub / "up"); },
         "WARNING: Skipping " + (sub / "up").string() + ": this directory is scanned already\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the links of the previous case. remove_all does not follow symbolic links, so
        // "up" is removed without touching the root it points to; in the first round there is
        // nothing to remove.
        fs::remove_all(sub);
        addFile("sub/a.zpkg5");
        addFile("z/b.zpkg5");
        // Must come after addFile, which creates the directory sub that the links are put in.
        c.plant();
        const Scan s = scan(myRoot.string(), true);
        EXPECT_EQ(s.result, 0);
        std::vector<std::string> packages = s.packages;
        std::sort(packages.begin(), packages.end());
        // Exactly one entry for each file: had the scan followed "up" back to the root, the
        // packages would be listed again under longer paths.
        EXPECT_EQ(packages, (std::vector<std::string>{(sub / "a.zpkg5").string(),
                                                      (myRoot / "z" / "b.zpkg5").string()}));
        if (!c.warning.empty()) {
            EXPECT_EQ(s.errors, c.warning);
            continue;
        }
        // Both links of the loop are reported, in listing order.
        std::istringstream lines(s.errors);
        int warnings = 0;
        for (std::string line; std::getline(lines, line); ++warnings)
            EXPECT_EQ(line.rfind("WARNING: Skipping " + sub.string() + "/", 0), 0U) << line;
        EXPECT_EQ(warnings, 2) << s.errors;
    }
}

TEST_F(PackageTree, ADirectoryThatCannotBeListedIsSkippedWithAWarning)
{
    addFile("a.zpkg5");
    addFile("locked/b.zpkg5");
    fs::permissions(myRoot / "locked", fs::perms::none);
    // A privileged user can open the directory in spite of its mode, and then there is no failure
    // to test, so the attempt decides whether to skip.
    if (DIR* probe = opendir((myRoot / "locked").c_str())) {
        closedir(probe);
        fs::permissions(myRoot / "locked", fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not hold for this user";
    }
    const Scan s = scan(myRoot.string(), true);
    // Restored before the checks, and likewise before the skip above, because the temporary
    // directory can be removed only when its subdirectories can be listed.
    fs::permissions(myRoot / "locked", fs::perms::owner_all);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.packages, std::vector<std::string>{(myRoot / "a.zpkg5").string()});
    EXPECT_EQ(s.errors,
              "WARNING: Skipping " + (myRoot / "locked").string() + ": Permission denied\n");
}

TEST_F(PackageTree, NeverScansTheWorkingDirectory)
{
    // Package files left in the working directory, or in a "packages" folder there, are code
    // of others: without --packageDir only the installation's directory counts.
    addFile("here.zpkg5");
    addFile("packages/there.zpkg5");
    // The working directory belongs to the whole process, so it is put back right after the call,
    // before any check and before the temporary directory is removed.
    const fs::path previous = fs::current_path();
    fs::current_path(myRoot);
    std::vector<std::string> packages;
    std::ostringstream out;
    std::ostringstream err;
    CommandLine commandLine;
    // Differs from the default "#", so that the check of LexerNS::promptSuffix below shows that
    // collectPackages copies it there.
    commandLine.myPromptSuffix = ">";
    const int result = collectPackages(commandLine, packages, out, err);
    fs::current_path(previous);

    EXPECT_EQ(result, 0);
    // The test program has no installation beside it.
    const std::string installed = executableDirectory() + "/../share/zarta/packages";
    EXPECT_EQ(installedPackageDirectory(), installed);
    EXPECT_EQ(packageDirectory, installed);
    EXPECT_EQ(LexerNS::promptSuffix, ">");
    EXPECT_TRUE(packages.empty());
    EXPECT_EQ(out.str(), "Zarta-5 alpha, for testing purposes only, compiled on " +
                             buildTimestamp() + ".\n\n");
    EXPECT_EQ(err.str(), "WARNING: The installation's package directory " + installed +
                             " does not exist; no packages are loaded\n");
    // The suffix is a global that outlives this test; later tests in the same process should find
    // the default again.
    LexerNS::promptSuffix = "#";
}

TEST(ProgramEntry, ClosedStandardDescriptorsAreOccupiedBeforeAnythingIsOpened)
{
    // Each set of closed descriptors in a child of its own, whose exit code tells the first
    // check that failed.
    const std::vector<std::vector<int>> closedSets = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : closedSets) {
        SCOPED_TRACE(::testing::PrintToString(closed));
        // Closing descriptors in the parent would take the output away from the test runner
        // itself.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (const int descriptor : closed)
                close(descriptor);
            // The child leaves through _exit, so it neither runs the parent's exit handlers nor
            // flushes a second copy of its buffered output. The codes name the check and the
            // descriptor: 13 means that descriptor 2 was still closed, 41 that a write to
            // descriptor 1 did not fail as expected.
            if (!occupyStandardDescriptors())
                _exit(10);
            for (int descriptor = 0; descriptor <= 2; ++descriptor)
                if (fcntl(descriptor, F_GETFD) == -1)
                    _exit(11 + descriptor);
            // A pipe made now takes no standard descriptor.
            int ends[2];
            // pipe takes the lowest free numbers, so a standard descriptor left closed would turn
            // up here as one of the ends.
            if (pipe(ends) != 0 || ends[0] <= 2 || ends[1] <= 2)
                _exit(20);
            for (const int descriptor : closed) {
                // Reading gives the end of input; a write fails as on a closed descriptor.
                char c = 0;
                if (read(descriptor, &c, 1) != 0)
                    _exit(30 + descriptor);
                // errno is looked at only when write returned -1, since a successful call need not
                // set it.
                if (write(descriptor, "x", 1) != -1 || errno != EBADF)
                    _exit(40 + descriptor);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit code to read, so this has to hold before
        // WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Open descriptors are left as they are.
    const int before = fcntl(STDOUT_FILENO, F_GETFL);
    // The status flags include the access mode, so a standard output replaced by a read-only
    // descriptor would show up in the comparison.
    EXPECT_TRUE(occupyStandardDescriptors());
    EXPECT_EQ(fcntl(STDOUT_FILENO, F_GETFL), before);
}

TEST(ProgramEntry, TheExecutableDirectoryHoldsThisProgram)
{
    // Looks for the test executable by its file name, so renaming the test program means changing
    // this string.
    EXPECT_TRUE(fs::exists(fs::path(executableDirectory()) / "ZartaEntryTests"));
}

TEST_F(PackageTree, WithoutPreamblePrintsNothing)
{
    addFile("p/a.zpkg5");
    // With the preamble on, this file would be reported as ignored; the empty output shows that
    // --no-preamble silences that line as well as the banner.
    addFile("p/notes.txt");
    std::vector<std::string> packages;
    std::ostringstream out;
    std::ostringstream err;
    CommandLine commandLine;
    commandLine.myPreamble = false;
    commandLine.myPackageDirectoryGiven = true;
    commandLine.myPackageDirectory = (myRoot / "p").string();
    EXPECT_EQ(collectPackages(commandLine, packages, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(packages, std::vector<std::string>{(myRoot / "p" / "a.zpkg5").string()});
}

} // namespace
} // namespace Zarta::IDE
