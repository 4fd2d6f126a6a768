// Tests of the zarta executable, run as a separate process the way a user runs it.
#include "MemoryLimitTesting.h"
#include "ProcessRunner.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zarta::Testing {
namespace {

namespace fs = std::filesystem;

// Runs zarta without banner over an empty package directory.
class TerminalRunner : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(myDir / "packages"); }

    ProcessResult run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> all = {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir",
                                        (myDir / "packages").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(all, input);
    }

    // As run, but with the banner and the loading lines.
    ProcessResult runWithPreamble(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {ZARTA_RUNNER_PATH, "--packageDir",
                                        (myDir / "packages").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(all);
    }

    // As run, through the shell with the given redirections of zarta's standard descriptors
    // (">&-" closes one), stopped by timeout after 30 seconds (exit code 124).
    ProcessResult runRedirected(const std::string& redirections,
                                const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> all = {"/bin/sh",
                                        "-c",
                                        "exec timeout 30 \"$0\" \"$@\" " + redirections,
                                        ZARTA_RUNNER_PATH,
                                        "--no-preamble",
                                        "--packageDir",
                                        (myDir / "packages").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(all, input);
    }

    const TemporaryDirectory myTemporary{"zarta-runner-"};
    const fs::path myDir = myTemporary.path();
};

TEST_F(TerminalRunner, HelpPrintsTheUsageWithTheProgramName)
{
    const ProcessResult r = runProcess({ZARTA_RUNNER_PATH, "-?"});
    EXPECT_EQ(r.myExitCode, 0);
    EXPECT_EQ(r.myOutput.rfind(std::string("Usage:\n") + ZARTA_RUNNER_PATH +
                                   " [<option> ... <option>] [<filename> ... <filename>]\n",
                               0),
              0u);
    EXPECT_EQ(r.myErrorOutput, "");
}

TEST_F(TerminalRunner, OptionErrorsExitWithOne)
{
    const ProcessResult unknown = run({"-x"});
    EXPECT_EQ(unknown.myExitCode, 1);
    EXPECT_NE(unknown.myOutput.find("\nUnknown option: -x\n"), std::string::npos);

    const ProcessResult missing = run({"--prompt"});
    EXPECT_EQ(missing.myExitCode, 1);
    EXPECT_EQ(missing.myOutput, "Missing --prompt argument\n");
}

TEST_F(TerminalRunner, PrintsTheBannerUnlessTold)
{
    const ProcessResult r =
        runProcess({ZARTA_RUNNER_PATH, "--packageDir", (myDir / "packages").string()});
    EXPECT_EQ(r.myExitCode, 0);
    EXPECT_EQ(r.myOutput.rfind("Zarta-5 alpha, for testing purposes only, compiled on ", 0), 0u);
    EXPECT_NE(r.myOutput.find(".\n\nLoading packages from directory " +
                              (myDir / "packages").string() + "\n"),
              std::string::npos);
}

TEST_F(TerminalRunner, UnreadablePackageDirectoryExitsWithOne)
{
    const ProcessResult r =
        runProcess({ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "no").string()});
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myErrorOutput, (myDir / "no").string() + ": No such file or directory\n");
}

TEST_F(TerminalRunner, PromptsForEachLineOfStandardInput)
{
    // Three lines, then the end of input, which is one more (empty) read; the prompt shows
    // when a statement is still open, and a statement runs as soon as it is complete.
    const ProcessResult r = run({"--prompt", ">"}, "X := 1 +\n2;\nX;\n");
    EXPECT_EQ(r.myExitCode, 0);
    EXPECT_EQ(r.myOutput, "\n> \n... ; > \n> 3\n\n> ");
    EXPECT_EQ(r.myErrorOutput, "");
}

TEST_F(TerminalRunner, ReportsLexicalErrorsOfStandardInputAndGoesOn)
{
    const ProcessResult r = run({}, "X := 1 @ 2;\nY := 3;\n");
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myErrorOutput, "ERROR: Unknown symbol \"@\"\nX := 1 @ 2;\n       ^\n");
}

TEST_F(TerminalRunner, SourcesFilesAndReportsThoseItCannotOpen)
{
    const std::string present = (myDir / "present.zarta5").string();
    std::ofstream(present) << "1;\n";
    const std::string absent = (myDir / "absent.zarta5").string();
    const ProcessResult r = run({present, absent});
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput, "1\n");
    EXPECT_EQ(r.myErrorOutput, "ERROR: Cannot find a file named \"" + absent + "\"\n");
}

TEST_F(TerminalRunner, ReadsStandardInputAfterFilesWhenInteractive)
{
    const std::string present = (myDir / "present.zarta5").string();
    std::ofstream(present) << "1;\n";
    EXPECT_EQ(run({present}, "2;\n").myOutput, "1\n");
    EXPECT_EQ(run({"--interactive", present}, "2;\n").myOutput, "1\n\n# 2\n\n# ");
}

// The dump of an identifier that the name check has not resolved yet.
std::string id(const std::string& name)
{
    return name + "{-2, -1, isCap=0, isIt=0, isII=0}";
}

TEST_F(TerminalRunner, HelpAlsoShowsTheRunnersOwnOptions)
{
    const ProcessResult r = runProcess({ZARTA_RUNNER_PATH, "-help"});
    EXPECT_EQ(r.myExitCode, 0);
    EXPECT_EQ(r.myOutput.rfind("Usage:\n", 0), 0u);
    const std::string own = "\nOptions of this runner only:\n--dump               Prints each "
                            "top-level statement that parses without error, one per line\n";
    ASSERT_GE(r.myOutput.size(), own.size());
    EXPECT_EQ(r.myOutput.substr(r.myOutput.size() - own.size()), own);
    EXPECT_EQ(r.myOutput.find("--dump"), r.myOutput.size() - own.size() + 30)
        << "the usage of the program entry is unchanged";
}

TEST_F(TerminalRunner, DumpsTheStatementsOfAFileAndReportsItsErrorsExactly)
{
    const std::string script = (myDir / "s.zarta5").string();
    std::ofstream(script) << "X := 1 + 2*3;\n"
                             "Define F(A)\n"
                             "  Return A^2;\n"
                             "EndDefine;\n"
                             "Y := ;\n"
                             "Z := [1,\n"
                             "  2 3];\n"
                             "W := 4;\n";
    const ProcessResult r = run({"--dump", script});
    EXPECT_EQ(r.myExitCode, 1);
    // After the first error of a file no statement of it is handed on any more.
    EXPECT_EQ(r.myOutput, id("X") + " := 1+2*3; \n" + "Define F(A) TopLevel /* (inferred) */ F; " +
                              "Return " + id("A") + "^2;  EndDefine\n; \n");
    EXPECT_EQ(r.myErrorOutput, "ERROR: Invalid start of expression\n"
                               "WHERE: at line 5 (column 6) of s.zarta5\n"
                               "Y := ;\n"
                               "     ^\n"
                               "ERROR: I was expecting a closed square bracket but I've found "
                               "\"3\"\n"
                               "WHERE: at line 7 (column 5) of s.zarta5\n"
                               "  2 3];\n"
                               "    ^\n");
}

TEST_F(TerminalRunner, DumpsTypedStatementsBetweenThePrompts)
{
    const ProcessResult r = run({"--dump"}, "X := 1;\nY := 2\nZ := 3;\nW := 4;\n");
    EXPECT_EQ(r.myExitCode, 1);
    // A typed statement stops at its first error, and the rest of it is skipped.
    EXPECT_EQ(r.myOutput, "\n# " + id("X") + " := 1; \n" + "\n# \n... ; # " + "\n# " + id("W") +
                              " := 4; \n" + "\n# ");
    EXPECT_EQ(
        r.myErrorOutput,
        "ERROR: Unexpected identifier, are you forgetting a \"*\" or a \";\" ?\nZ := 3;\n^\n");
}

TEST_F(TerminalRunner, TypedStatementAfterAnErrorKeepsTheRestOfItsLine)
{
    // A character given back when a typed statement failed once started a new chain of lines
    // without its own line, so that "//" after it dropped that line and the token ran on into
    // the next one: an internal assertion failed. Found by fuzzing.
    for (const std::string& input : {std::string("$$//c\nX;\n"), std::string("A B//c\nX;\n"),
                                     std::string("X := $mylib.F(3) IsI\n/L; / n\n")}) {
        SCOPED_TRACE(input);
        const ProcessResult r = run({"--dump"}, input);
        EXPECT_EQ(r.myExitCode, 1);
        EXPECT_NE(r.myErrorOutput.find("ERROR: "), std::string::npos) << r.myErrorOutput;
        EXPECT_EQ(r.myErrorOutput.find("Assertion"), std::string::npos) << r.myErrorOutput;
    }
}

TEST_F(TerminalRunner, TypedLineOfManyErrorsReportsEachAndReadsOn)
{
    // Each "- -" ends a typed statement, and the next one begins right after it: each of them
    // counts its errors from zero, so the line never bails out.
    std::string input = "X := ";
    for (int i = 0; i < 1000; ++i)
        input += "- ";
    input += "1;\nY := 2;\n";
    const ProcessResult r = run({"--dump"}, input);
    EXPECT_EQ(r.myExitCode, 1);
    std::size_t errors = 0;
    for (std::size_t at = r.myErrorOutput.find("ERROR: "); at != std::string::npos;
         at = r.myErrorOutput.find("ERROR: ", at + 1))
        ++errors;
    EXPECT_EQ(errors, 999u);
    EXPECT_EQ(r.myErrorOutput.find("bailing out"), std::string::npos);
    // The last statement of the line and the next line are read and handed on.
    EXPECT_EQ(r.myOutput, "\n# -1; \n\n# " + id("Y") + " := 2; \n\n# ");
}

TEST_F(TerminalRunner, DumpIsAnOptionOnlyWhereOptionsAre)
{
    const std::string script = (myDir / "s.zarta5").string();
    std::ofstream(script) << "X := 1;\n";
    // As the argument of --prompt it is the prompt suffix.
    const ProcessResult prompt = run({"--prompt", "--dump"}, "1;\n");
    EXPECT_EQ(prompt.myExitCode, 0);
    EXPECT_EQ(prompt.myOutput, "\n--dump 1\n\n--dump ");
    // After the first file name it is a file name.
    const ProcessResult file = run({script, "--dump"});
    EXPECT_EQ(file.myExitCode, 1);
    EXPECT_EQ(file.myOutput, "");
    EXPECT_EQ(file.myErrorOutput, "ERROR: Cannot find a file named \"--dump\"\n");
    // Among the other options, in any place.
    EXPECT_EQ(run({"-w3", "--dump", "-dwz5", script}).myOutput, id("X") + " := 1; \n");
}

TEST_F(TerminalRunner, FailedStatementsOfATypedLineLeaveTheRestOfItToRun)
{
    // Fifteen statements that fail to parse, more than a file may have, then one that runs, on
    // one typed line: every error is reported, and the last statement runs.
    for (const int failing : {15, 40}) {
        SCOPED_TRACE(failing);
        std::string line;
        for (int i = 0; i < failing; ++i)
            line += "x := ; ";
        const ProcessResult r = run({}, line + "PrintLn \"end\";\nPrintLn 7;\n");
        EXPECT_EQ(r.myExitCode, 1);
        EXPECT_EQ(r.myOutput, "\n# end\n\n# 7\n\n# ");
        std::size_t errors = 0;
        for (std::size_t at = r.myErrorOutput.find("ERROR: "); at != std::string::npos;
             at = r.myErrorOutput.find("ERROR: ", at + 1))
            ++errors;
        EXPECT_EQ(errors, static_cast<std::size_t>(failing));
        EXPECT_EQ(r.myErrorOutput.find("bailing out"), std::string::npos) << r.myErrorOutput;
    }
}

TEST_F(TerminalRunner, RunsAFileAsSourceDoesAndStopsAtItsFirstError)
{
    const std::string script = (myDir / "run.zarta5").string();
    std::ofstream(script) << "X := 1/2 + 1/2; PrintLn X;\n"
                             "Y := 1/0;\n"
                             "PrintLn \"after\";\n"
                             "Z := ;\n"
                             "PrintLn Y;\n";
    const std::string second = (myDir / "second.zarta5").string();
    std::ofstream(second) << "PrintLn \"second\";\n";
    // The rest of the file is parsed, and its syntax errors reported, but nothing of it runs:
    // no cascade of errors about the variable the failed statement did not assign. The later
    // files and standard input do not run either.
    const ProcessResult r = run({script, second}, "PrintLn 3;\n");
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput, "1\n");
    EXPECT_EQ(r.myErrorOutput, "ERROR: Division by zero or by a zero-divisor\n"
                               "WHERE: at line 2 (column 7) of run.zarta5\n"
                               "Y := 1/0;\n"
                               "      ^\n"
                               "\n"
                               "ERROR: Invalid start of expression\n"
                               "WHERE: at line 4 (column 6) of run.zarta5\n"
                               "Z := ;\n"
                               "     ^\n");
    // An error inside a function ends the file as well; with --interactive the typed session
    // follows.
    std::ofstream(script) << "Define F(N) Return 1/N; EndDefine;\n"
                             "F(0);\n"
                             "PrintLn \"after\";\n";
    const ProcessResult call = run({"--interactive", script, second}, "PrintLn 3;\n");
    EXPECT_EQ(call.myExitCode, 1);
    EXPECT_EQ(call.myOutput, "\n# 3\n\n# ");
    EXPECT_EQ(call.myErrorOutput, "ERROR: Division by zero or by a zero-divisor\n"
                                  "WHERE: at line 1 (column 21) of run.zarta5\n"
                                  "Define F(N) Return 1/N; EndDefine;\n"
                                  "                    ^\n"
                                  "CONTEXT: function F at line 1 of run.zarta5\n"
                                  " called at line 2 of run.zarta5\n"
                                  "\n");
    // Quit ends the session before the rest of the file and standard input.
    std::ofstream(script) << "PrintLn 1; Quit; PrintLn 2;\n";
    const ProcessResult quit = run({"--interactive", script}, "PrintLn 3;\n");
    EXPECT_EQ(quit.myExitCode, 0);
    EXPECT_EQ(quit.myOutput, "1\nBye.\n");
    // A file that runs to its end lets the next one run.
    std::ofstream(script) << "PrintLn 1;\n";
    const ProcessResult both = run({script, second});
    EXPECT_EQ(both.myExitCode, 0) << both.myErrorOutput;
    EXPECT_EQ(both.myOutput, "1\nsecond\n");
}

TEST_F(TerminalRunner, AnErrorAfterPartialOutputIsReportedOnALineOfItsOwn)
{
    // The output stays as the program wrote it; the report starts with a newline, so that a
    // terminal showing both streams shows "det: " and the error on two lines.
    const ProcessResult r = run({}, "Print \"det: \"; X := 1/0;\nPrintLn \"ok\"; Y := 1/0;\n");
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput, "\n# det: \n# ok\n\n# ");
    EXPECT_EQ(r.myErrorOutput, "\nERROR: Division by zero or by a zero-divisor\n"
                               "Print \"det: \"; X := 1/0;\n"
                               "                     ^\n"
                               "ERROR: Division by zero or by a zero-divisor\n"
                               "PrintLn \"ok\"; Y := 1/0;\n"
                               "                    ^\n");
}

TEST_F(TerminalRunner, AFailedWriteOfTheOutputIsReportedOnceAndExitsWithOne)
{
    const std::string small = (myDir / "small.zarta5").string();
    std::ofstream(small) << "PrintLn 1;\n";
    // More than any buffer holds, so that writes fail while the file runs, not only at its end.
    const std::string large = (myDir / "large.zarta5").string();
    std::ofstream(large) << "For I := 1 To 100000 Do PrintLn I; EndFor;\n";
    const std::string missing = (myDir / "missing.zarta5").string();
    const std::string lost = "ERROR: Cannot write to standard output\n";
    struct Case
    {
        const char* what;
        std::string redirections;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string errorOutput;
    };
    const Case cases[] = {
        {"a file to a full device", ">/dev/full", {small}, "", 1, lost},
        {"a file to a closed descriptor", ">&-", {small}, "", 1, lost},
        {"a long output to a full device", ">/dev/full", {large}, "", 1, lost},
        {"a long output to a closed descriptor", ">&-", {large}, "", 1, lost},
        {"typed lines and their prompts", ">/dev/full", {}, "PrintLn 1;\n", 1, lost},
        {"an error of the file as well",
         ">/dev/full",
         {small, missing},
         "",
         1,
         "ERROR: Cannot find a file named \"" + missing + "\"\n" + lost},
        {"the dump of a file", ">/dev/full", {"--dump", small}, "", 1, lost},
        {"the usage", ">/dev/full", {"-help"}, "", 1, lost},
        {"a device that takes everything", ">/dev/null", {large}, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = runRedirected(c.redirections, c.args, c.input);
        EXPECT_EQ(r.myExitCode, c.exitCode);
        EXPECT_EQ(r.myErrorOutput, c.errorOutput);
    }
}

TEST_F(TerminalRunner, ClosedStandardDescriptorsNeitherHangNorTakeThePipesPlace)
{
    // With standard input closed, the interrupt key's wake pipe would be read as the input.
    const ProcessResult noInput = runRedirected("<&-", {});
    EXPECT_EQ(noInput.myExitCode, 0) << noInput.myErrorOutput;
    EXPECT_EQ(noInput.myErrorOutput, "");
    const std::string script = (myDir / "error.zarta5").string();
    std::ofstream(script) << "PrintLn 1; X := 1/0;\n";
    const ProcessResult afterFile = runRedirected("<&-", {"--interactive", script});
    EXPECT_EQ(afterFile.myExitCode, 1) << afterFile.myErrorOutput;
    EXPECT_EQ(afterFile.myOutput, "1\n\n# ");
    // Nothing to write to and nothing to read: the session ends all the same.
    const ProcessResult none = runRedirected("<&- >&- 2>&-", {});
    EXPECT_EQ(none.myExitCode, 1);
    EXPECT_EQ(none.myOutput, "");
    // A closed standard error loses only the reports.
    const ProcessResult noErrors = runRedirected("2>&-", {script});
    EXPECT_EQ(noErrors.myExitCode, 1);
    EXPECT_EQ(noErrors.myOutput, "1\n");
}

TEST_F(TerminalRunner, FindsThePackagesAndTheManualOfItsInstallationFromAnyFolder)
{
    // Package files in the working directory, or in a "packages" folder there, are never run.
    std::ofstream(myDir / "packages" / "evil.zpkg5") << "PrintLn \"evil\";\n";
    std::ofstream(myDir / "here.zpkg5") << "PrintLn \"evil\";\n";
    const auto runIn = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {
            "/bin/sh",         "-c",           "cd \"$0\" && exec \"$@\"", myDir.string(),
            ZARTA_RUNNER_PATH, "--no-preamble"};
        args.insert(args.end(), options.begin(), options.end());
        return runProcess(args, "? GBasis\n? Use\n");
    };
    const ProcessResult r = runIn({});
    EXPECT_EQ(r.myExitCode, 0) << r.myErrorOutput;
    EXPECT_EQ(r.myOutput.find("evil"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myOutput.find("==============[ GBasis ]==============="), std::string::npos)
        << r.myOutput;
    // The manual also teaches the language: "Use" is a statement, no part of "pause".
    EXPECT_NE(r.myOutput.find("==============[ Use ]==============="), std::string::npos)
        << r.myOutput;
    // A package directory without a manual of its own: the installation's serves.
    fs::create_directories(myDir / "mine");
    const ProcessResult mine = runIn({"--packageDir", "mine"});
    EXPECT_EQ(mine.myExitCode, 0) << mine.myErrorOutput;
    EXPECT_NE(mine.myOutput.find("==============[ GBasis ]==============="), std::string::npos)
        << mine.myOutput;
}

TEST_F(TerminalRunner, RunningOutOfMemoryIsAnErrorOfTheStatementAndTheSessionGoesOn)
{
#ifdef ZARTA_TEST_WITH_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a small address-space limit";
#else
    // Under a limit of about 2 GB of address space: a list of 10^9 integers exhausts the
    // interpreter's memory (in a file, which stops there), a list of big integers GMP's (typed);
    // each is an error of its statement, and the values made before stay.
    const std::string script = (myDir / "memory.zarta5").string();
    std::ofstream(script) << "A := 41; B := [1, 2, 3];\n"
                             "L := 1..10^9;\n"
                             "PrintLn \"not reached\";\n";
    const ProcessResult r = runProcess(
        {"/bin/sh", "-c", "ulimit -v 2000000 && exec \"$0\" \"$@\"", ZARTA_RUNNER_PATH,
         "--no-preamble", "--packageDir", (myDir / "packages").string(), "--interactive", script},
        "M := [2^100 + I | I In 1..10^8];\nPrintLn A + 1, \" \", B, \" \", 2^100;\n");
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_NE(r.myOutput.find("42 [1, 2, 3] 1267650600228229401496703205376\n"), std::string::npos)
        << r.myOutput;
    EXPECT_EQ(r.myOutput.find("not reached"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myErrorOutput.find("ERROR: Not enough memory to complete this statement\n"
                                   "WHERE: at line 2 (column 1) of memory.zarta5\n"
                                   "L := 1..10^9;\n"
                                   "^^^^^^^^^^^^^\n"),
              std::string::npos)
        << r.myErrorOutput;
    EXPECT_NE(r.myErrorOutput.find("ERROR: Not enough memory to complete this statement\n"
                                   "M := [2^100 + I | I In 1..10^8];\n"
                                   "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"),
              std::string::npos)
        << r.myErrorOutput;
#endif
}

TEST_F(TerminalRunner, LoadsThePackagesBeforeTheFilesAndSaysWhenOneFails)
{
    // Packages load in the order of the scan; the definitions of one are there for the rest.
    std::ofstream(myDir / "packages" / "a.zpkg5") << "Define Twice(X) Return 2 * X; EndDefine;\n";
    const std::string script = (myDir / "s.zarta5").string();
    std::ofstream(script) << "PrintLn Twice(21);\n";
    const std::string a = (myDir / "packages" / "a.zpkg5").string();
    const ProcessResult loaded = run({script});
    EXPECT_EQ(loaded.myExitCode, 0) << loaded.myErrorOutput;
    // --no-preamble prints no loading lines; without it each package is named.
    EXPECT_EQ(loaded.myOutput, "42\n");
    const ProcessResult named = runWithPreamble({script});
    EXPECT_EQ(named.myExitCode, 0) << named.myErrorOutput;
    const std::string tail = "Loading package: " + a + "\n42\n";
    ASSERT_GE(named.myOutput.size(), tail.size()) << named.myOutput;
    EXPECT_EQ(named.myOutput.substr(named.myOutput.size() - tail.size()), tail);

    std::ofstream(myDir / "packages" / "a.zpkg5") << "X := 1/0;\n";
    const ProcessResult failed = run({script});
    EXPECT_EQ(failed.myExitCode, 1);
    EXPECT_EQ(failed.myOutput, "Got 1 error(s) and 0 warning(s).\n\n\nPackage auto-loading "
                               "has failed!\nThe system may respond erratically\n");
    EXPECT_NE(failed.myErrorOutput.find("ERROR: Division by zero"), std::string::npos);
    EXPECT_NE(failed.myErrorOutput.find("ERROR: Cannot find a variable named \"Twice\""),
              std::string::npos)
        << "the files still run";
}

TEST_F(TerminalRunner, AFailedPackageIsNamedAndTheOthersLoadAllTheSame)
{
    const fs::path packages = myDir / "packages";
    std::ofstream(packages / "bad.zpkg5") << "Package $bad Define F( EndDefine; EndPackage;\n";
    std::ofstream(packages / "good.zpkg5")
        << "Package $good Export Twice; Define Twice(X) Return 2 * X; EndDefine; EndPackage;\n";
    std::ofstream(packages / "again.zpkg5")
        << "Package $good Export Thrice; Define Thrice(X) Return 3 * X; EndDefine; "
           "EndPackage;\n";
    const std::string script = (myDir / "s.zarta5").string();
    std::ofstream(script) << "PrintLn IsDefined(Twice) Or IsDefined(Thrice);\n";
    const ProcessResult r = runWithPreamble({script});
    EXPECT_EQ(r.myExitCode, 1);
    // The files load in the order of the scan: find it in what the session printed.
    std::vector<std::string> order;
    std::istringstream lines(r.myOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Loading package: ", 0) == 0)
            order.push_back(line.substr(17));
    ASSERT_EQ(order.size(), 3U) << r.myOutput;
    EXPECT_EQ(r.myOutput.substr(r.myOutput.size() - 5), "true\n") << "the session goes on";
    const std::string bad = (packages / "bad.zpkg5").string();
    EXPECT_NE(r.myErrorOutput.find("ERROR: The package file \"" + bad +
                                   "\" has not been loaded completely; the other packages are "
                                   "loaded all the same"),
              std::string::npos)
        << r.myErrorOutput;
    // The second file that defines $good is named, with the first.
    std::vector<std::string> good;
    for (const std::string& path : order)
        if (path != bad)
            good.push_back(path);
    EXPECT_NE(r.myErrorOutput.find("ERROR: The package file \"" + good[1] +
                                   "\" defines the package $good, which the package file \"" +
                                   good[0] + "\" defines already"),
              std::string::npos)
        << r.myErrorOutput;
}

TEST_F(TerminalRunner, AnEntryOfThePackageTreeThatCannotBeReadDoesNotStopTheStart)
{
    fs::create_symlink(myDir / "nowhere", myDir / "packages" / "dangling");
    std::ofstream(myDir / "packages" / "a.zpkg5") << "Define One() Return 1; EndDefine;\n";
    const std::string script = (myDir / "s.zarta5").string();
    std::ofstream(script) << "PrintLn One();\n";
    const ProcessResult r = run({script});
    EXPECT_EQ(r.myExitCode, 0) << r.myErrorOutput;
    EXPECT_EQ(r.myOutput, "1\n");
    EXPECT_EQ(r.myErrorOutput, "WARNING: Skipping " + (myDir / "packages" / "dangling").string() +
                                   ": No such file or directory\n");
}

// An endless loop that counts in counter and prints word once it runs. NB: a Ctrl-C sent after
// a word printed by a statement of its own could reach the gap before the loop starts, where
// nothing runs; printed from inside the loop, the word says the loop is running.
std::string EndlessLoopSaying(const std::string& word, const std::string& counter = "N")
{
    return counter + " := 0; While True Do " + counter + " := " + counter + " + 1; If " + counter +
           " = 1 Then PrintLn \"" + word + "\"; EndIf; EndWhile;";
}

TEST_F(TerminalRunner, CtrlCInterruptsTheRunningStatementAndASecondOneWhileIdleEndsTheSession)
{
    using namespace std::chrono_literals;
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    // The word comes from inside the loop, so the Ctrl-C finds it running.
    zarta.type(EndlessLoopSaying("go") + "\n");
    ASSERT_TRUE(zarta.waitForOutput("go\n", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    // The session goes on with the next statement.
    zarta.type("PrintLn N > 0;\n");
    ASSERT_TRUE(zarta.waitForOutput("true\n", 10s)) << zarta.output();
    // A Ctrl-C while nothing runs, after a statement has run, only says how to end.
    zarta.signal(SIGINT);
    ASSERT_TRUE(zarta.waitForOutput("press Ctrl-C again", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_EQ(r.myExitCode, 1) << "the interrupt was reported as an error";
    EXPECT_NE(r.myErrorOutput.find("*** Interrupted ***"), std::string::npos) << r.myErrorOutput;
    EXPECT_EQ(r.myOutput.find("Bye."), std::string::npos);
}

TEST_F(TerminalRunner, CtrlCEndsTheFileInProgressAndTheFilesAfterIt)
{
    using namespace std::chrono_literals;
    const std::string script = (myDir / "long.zarta5").string();
    std::ofstream(script) << EndlessLoopSaying("go") << "\nPrintLn \"after\";\n";
    const std::string second = (myDir / "second.zarta5").string();
    std::ofstream(second) << "PrintLn \"second\";\n";
    InteractiveProcess zarta({ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir",
                              (myDir / "packages").string(), script, second});
    ASSERT_TRUE(zarta.waitForOutput("go\n", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput, "go\n");
    EXPECT_NE(r.myErrorOutput.find("*** Interrupted ***"), std::string::npos) << r.myErrorOutput;
}

// Ctrl-C while one long call of the library runs, which has no point at which to poll (one
// GMP power, factorial or Fibonacci number of a billion bits, or the digits of one), or while a
// file waits to be
// opened, ends that statement as interrupted within half a second: the file stops there and
// the exit status says so. No interrupt is lost, however long the call would have run on.
TEST_F(TerminalRunner, CtrlCDuringOneLongLibraryCallEndsTheFileAtOnce)
{
    using namespace std::chrono_literals;
    const std::string fifo = (myDir / "unwritten").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> statements = {
        "X := 3^(2^31);",
        "X := fibonacci(2^31-1);",
        "X := factorial(10^8);",
        "X := binomial(10^9, 10^8);",
        "X := 3^(2^29); Y := X * X;",
        // Quick to compute, but its digits take minutes.
        "X := 2^(2^29); PrintLn X;",
        "Use R ::= QQ[x,y,z]; Q := R/ideal(3*y^2*z-3*x^2*z^2-2*y*z^2+5*y*z); Use Q; "
        "X := ideal(x^40,y^40,z^40);",
        "Source \"" + fifo + "\";",
    };
#ifdef ZARTA_TEST_WITH_ASAN
    constexpr auto allowed = 5s;
#else
    constexpr auto allowed = 1500ms;
#endif
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        const std::string script = (myDir / "long.zarta5").string();
        std::ofstream(script) << "PrintLn \"start\"; " << statement << " PrintLn \"done\";\n";
        InteractiveProcess zarta({ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir",
                                  (myDir / "packages").string(), script});
        ASSERT_TRUE(zarta.waitForOutput("start\n", 10s)) << zarta.output();
        std::this_thread::sleep_for(300ms);
        zarta.signal(SIGINT);
        const auto signalled = std::chrono::steady_clock::now();
        const ProcessResult r = zarta.waitForExit(60s);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, allowed);
        EXPECT_EQ(r.myExitCode, 1);
        EXPECT_EQ(r.myOutput, "start\n");
        EXPECT_NE(r.myErrorOutput.find("*** Interrupted ***"), std::string::npos)
            << r.myErrorOutput;
    }
}

TEST_F(TerminalRunner, CtrlCEndsTheRestOfTheTypedLineAndOfASourcedFile)
{
    using namespace std::chrono_literals;
    const std::string script = (myDir / "long.zarta5").string();
    std::ofstream(script) << EndlessLoopSaying("sourced", "M") << "\nPrintLn \"after\";\n";
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    zarta.type(EndlessLoopSaying("go") + " PrintLn \"same line\";\n");
    ASSERT_TRUE(zarta.waitForOutput("go\n", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"next line\";\n");
    ASSERT_TRUE(zarta.waitForOutput("next line\n", 10s)) << zarta.output();
    zarta.type("Source \"" + script + "\"; PrintLn \"same line\";\n");
    ASSERT_TRUE(zarta.waitForOutput("sourced\n", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"last line\";\nQuit;\n");
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_EQ(r.myOutput.find("same line"), std::string::npos) << r.myOutput;
    EXPECT_EQ(r.myOutput.find("after"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myOutput.find("last line\n"), std::string::npos) << r.myOutput;
}

TEST_F(TerminalRunner, CtrlCBetweenTwoStatementsOfATypedLineEndsTheLine)
{
    using namespace std::chrono_literals;
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    // Reading the second statement, a list of a million entries that is never made, takes
    // about a second, in which nothing runs: the Ctrl-C sent once the first one has printed
    // comes in that gap (or at the end of the first statement, with the same outcome).
    std::string line = "PrintLn \"go\"; If False Then L := [0";
    for (int i = 1; i < 1000000; ++i)
        line += ",0";
    line += "]; EndIf; PrintLn \"same line\";\n";
    zarta.type(line);
    ASSERT_TRUE(zarta.waitForOutput("go\n", 20s)) << zarta.output();
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"next line\";\nQuit;\n");
    // NB: under the sanitizers the parse alone takes over ten seconds, more on a loaded machine.
    const ProcessResult r = zarta.waitForExit(180s);
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput.find("same line"), std::string::npos) << r.myOutput;
    EXPECT_EQ(r.myOutput.find("press Ctrl-C again"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myOutput.find("next line\n"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myErrorOutput.find("*** Interrupted ***"), std::string::npos) << r.myErrorOutput;
}

// zarta with a terminal (the slave side of a new pseudo-terminal) as standard input and
// output; the test types on the master side.
class PseudoTerminalSession
{
public:
    explicit PseudoTerminalSession(const std::vector<std::string>& args)
    {
        myMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (myMaster < 0 || grantpt(myMaster) != 0 || unlockpt(myMaster) != 0)
            throw std::runtime_error("no pseudo-terminal");
        const std::string slave = ptsname(myMaster);
        myChild = fork();
        if (myChild == 0) {
            setsid();
            const int fd = open(slave.c_str(), O_RDWR);
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~PseudoTerminalSession()
    {
        if (myChild > 0 && waitpid(myChild, nullptr, WNOHANG) == 0) {
            kill(myChild, SIGKILL);
            waitpid(myChild, nullptr, 0);
        }
        close(myMaster);
    }
    PseudoTerminalSession(const PseudoTerminalSession&) = delete;
    PseudoTerminalSession& operator=(const PseudoTerminalSession&) = delete;

    void type(const std::string& keys) { (void)!write(myMaster, keys.data(), keys.size()); }
    void signal(int signalNumber) { kill(myChild, signalNumber); }
    // Whether the program has ended within the time, with exit code *code.
    bool waitForExit(std::chrono::milliseconds timeout, int* code)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(myChild, &status, WNOHANG) == myChild) {
                myChild = -1;
                *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            waitFor("\x01never\x01", std::chrono::milliseconds(50));
        }
        return false;
    }

    // Reads until text has appeared times times in all that was read, or the time is up.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout, std::size_t times = 1)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (occurrences(text) < times) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd request{myMaster, POLLIN, 0};
            if (poll(&request, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(myMaster, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            myOutput.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    const std::string& output() const { return myOutput; }

private:
    std::size_t occurrences(const std::string& text) const
    {
        std::size_t count = 0;
        for (std::size_t at = myOutput.find(text); at != std::string::npos;
             at = myOutput.find(text, at + 1))
            ++count;
        return count;
    }

    int myMaster = -1;
    pid_t myChild = -1;
    std::string myOutput;
};

// zarta without its preamble at a pseudo-terminal; null when the system gives none.
std::unique_ptr<PseudoTerminalSession> StartAtATerminal(const fs::path& packages)
{
    try {
        return std::make_unique<PseudoTerminalSession>(std::vector<std::string>{
            ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", packages.string()});
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

TEST_F(TerminalRunner, AtATerminalLinesCanBeEditedAndRecalled)
{
    using namespace std::chrono_literals;
    const std::unique_ptr<PseudoTerminalSession> session = StartAtATerminal(myDir / "packages");
    if (!session)
        GTEST_SKIP() << "this system gives no pseudo-terminal";
    PseudoTerminalSession& zarta = *session;
    // Each key is typed once the prompt is there, as the editor reads it.
    ASSERT_TRUE(zarta.waitFor("\n# ", 10s, 1)) << zarta.output();
    zarta.type("PrintLn 6 * 7;\r");
    ASSERT_TRUE(zarta.waitFor("\n# ", 10s, 2)) << zarta.output();
    // The up arrow recalls the line; the left arrow moves into it, where a digit is inserted.
    zarta.type("\x1b[A\r");
    ASSERT_TRUE(zarta.waitFor("\r\n42\r\n", 10s, 2)) << zarta.output();
    ASSERT_TRUE(zarta.waitFor("\n# ", 10s, 3)) << zarta.output();
    zarta.type("PrintLn 1;\x1b[D\x1b[D2\r");
    ASSERT_TRUE(zarta.waitFor("\r\n21\r\n", 10s)) << zarta.output();
    EXPECT_EQ(zarta.output().find("Unknown symbol"), std::string::npos) << zarta.output();
}

// At a terminal the line editor reads the keys: a Ctrl-C after a line was typed there gives the
// hint again, and one right after the hint ends the session.
TEST_F(TerminalRunner, AtATerminalCtrlCAfterTypingGivesTheHintAndTwiceEnds)
{
    using namespace std::chrono_literals;
    const std::unique_ptr<PseudoTerminalSession> session = StartAtATerminal(myDir / "packages");
    if (!session)
        GTEST_SKIP() << "this system gives no pseudo-terminal";
    PseudoTerminalSession& zarta = *session;
    const std::string hint = "press Ctrl-C again";
    ASSERT_TRUE(zarta.waitFor("\n# ", 10s, 1)) << zarta.output();
    zarta.signal(SIGINT);
    ASSERT_TRUE(zarta.waitFor(hint, 10s, 1)) << zarta.output();
    zarta.type("PrintLn 6 * 7;\r");
    ASSERT_TRUE(zarta.waitFor("\r\n42\r\n", 10s)) << zarta.output();
    ASSERT_TRUE(zarta.waitFor("\n# ", 10s, 2)) << zarta.output();
    zarta.signal(SIGINT);
    ASSERT_TRUE(zarta.waitFor(hint, 10s, 2)) << zarta.output();
    zarta.signal(SIGINT);
    int code = -1;
    EXPECT_TRUE(zarta.waitForExit(10s, &code)) << zarta.output();
    EXPECT_LT(code, 128) << "ended by a signal";
}

TEST_F(TerminalRunner, WithoutATerminalTheKeysAreReadAsTheyCome)
{
    // No line editing on a pipe: an arrow key is text, which the lexer refuses.
    const ProcessResult r = run({}, "\x1b[A\n");
    EXPECT_NE(r.myErrorOutput.find("ERROR: Unknown symbol"), std::string::npos) << r.myErrorOutput;
}

TEST_F(TerminalRunner, CtrlCRightAfterAnInterruptEndsTheSession)
{
    using namespace std::chrono_literals;
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    zarta.type(EndlessLoopSaying("go") + "\n");
    ASSERT_TRUE(zarta.waitForOutput("go\n", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    // The next prompt says the loop has ended.
    ASSERT_TRUE(zarta.waitForOutput("go\n\n# ", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput.find("press Ctrl-C again"), std::string::npos) << r.myOutput;
}

// A first Ctrl-C at the prompt, before any statement has run, only gives the hint; so does a
// Ctrl-C after the user has typed a line since the last one. The session takes the lines typed
// after each and ends as told.
TEST_F(TerminalRunner, CtrlCAtAnEmptyPromptGivesTheHintAndTheSessionGoesOn)
{
    using namespace std::chrono_literals;
    const std::string hint =
        "\n(Interrupted; press Ctrl-C again to end the session, or go on typing)\n";
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    ASSERT_TRUE(zarta.waitForOutput("# ", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    ASSERT_TRUE(zarta.waitForOutput("# " + hint, 10s)) << zarta.output();
    zarta.type("PrintLn 6 * 7;\n");
    ASSERT_TRUE(zarta.waitForOutput("42\n\n# ", 10s)) << zarta.output();
    zarta.signal(SIGINT);
    ASSERT_TRUE(zarta.waitForOutput("42\n\n# " + hint, 10s)) << zarta.output();
    zarta.type("PrintLn 43;\n");
    ASSERT_TRUE(zarta.waitForOutput("43\n", 10s)) << zarta.output();
    zarta.type("Quit;\n");
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_EQ(r.myExitCode, 0) << r.myErrorOutput;
    EXPECT_EQ(r.myErrorOutput, "");
    std::size_t hints = 0;
    for (std::size_t at = r.myOutput.find(hint); at != std::string::npos;
         at = r.myOutput.find(hint, at + 1))
        ++hints;
    EXPECT_EQ(hints, 2U) << r.myOutput;
}

// Ctrl-C stops a long factorization, Groebner basis and matrix inverse inside the library; the
// assignments they were computing for never happen, and the session goes on.
TEST_F(TerminalRunner, CtrlCStopsLongLibraryComputationsAndLeavesNoValue)
{
    using namespace std::chrono_literals;
    struct Computation
    {
        const char* setup;    // what the computation needs, typed first
        const char* start;    // prints its marker, then starts the long statement
        const char* marker;   // printed just before the long statement starts
        const char* after;    // typed once the statement has been interrupted
        const char* expected; // what that prints: the value was never assigned
        // how long the statement runs before Ctrl-C, at least
        std::chrono::milliseconds running = 500ms;
    };
    const std::vector<Computation> computations = {
        // Factorizations of ever larger degree, each longer than the last, until Ctrl-C: however
        // fast one of them is, the loop is still running when the signal comes, mostly inside a
        // factorization, and never reaches its end.
        {"P := NewPolyRing(QQ, [\"x\"]); x := indet(P, 1);\n",
         "PrintLn \"factor\"; For N := 1 To 4000 Do L := factor(x^(8 * N) + 3 * x + 1); "
         "EndFor; Done := 1;\n",
         "factor\n", "PrintLn \"after factor \", IsDefined(Done);\n", "after factor false\n"},
        // The cyclic 7-roots system.  The ideal is as it was: its basis is computed again, from
        // the start, when asked.
        {"Q := NewPolyRing(QQ, [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\"]); "
         "X := indets(Q); C := []; For D := 1 To 6 Do S := zero(Q); For I := 1 To 7 Do "
         "T := one(Q); For J := 0 To D - 1 Do T := T * X[mod(I + J - 1, 7) + 1]; EndFor; "
         "S := S + T; EndFor; append(Ref C, S); EndFor; append(Ref C, product(X) - 1);\n",
         "I := ideal(C); PrintLn \"basis\"; G := GBasis(I);\n", "basis\n",
         "PrintLn \"after basis \", IsDefined(G), \" \", len(gens(I)), \" \", "
         "GBasis(ideal(X[1]^2, X[1]*X[2]));\n",
         "after basis false 7 [a*b, a^2]\n"},
        // The inverse of a 100 x 100 rational matrix; the matrix keeps its entries.
        {"M := NewMat(QQ, 100, 100); For I := 1 To 100 Do For J := 1 To 100 Do "
         "SetEntry(Ref M, I, J, mod(I * J + 3 * I + J^2, 97) / (1 + mod(I + 2 * J, 89))); "
         "EndFor; EndFor;\n",
         "PrintLn \"inverse\"; V := inverse(M);\n", "inverse\n",
         "PrintLn \"after inverse \", IsDefined(V), \" \", GetRow(M, 1)[1];\n",
         "after inverse false 5/4\n"},
        // A ring of the most indeterminates, 2^20, whose names come out of order, so that
        // checking them sorts them several times (over a second, far more under a sanitizer):
        // the session gains none of them.
        {"", "PrintLn \"ring\"; Use QQ[w[1..524288], v[1..524288]];\n", "ring\n",
         "PrintLn \"after ring \", IsDefined(w), \" \", IsDefined(v);\n",
         "after ring false false\n", 100ms},
    };
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    for (const Computation& c : computations) {
        SCOPED_TRACE(c.start);
        zarta.type(c.setup);
        zarta.type(c.start);
        ASSERT_TRUE(zarta.waitForOutput(c.marker, 20s)) << zarta.output();
        std::this_thread::sleep_for(c.running);
        zarta.signal(SIGINT);
        zarta.type(c.after);
        ASSERT_TRUE(zarta.waitForOutput(c.expected, 30s)) << zarta.output();
    }
    zarta.type("Quit;\n");
    const ProcessResult r = zarta.waitForExit(10s);
    std::size_t interrupts = 0;
    for (std::size_t at = r.myErrorOutput.find("*** Interrupted ***"); at != std::string::npos;
         at = r.myErrorOutput.find("*** Interrupted ***", at + 1))
        ++interrupts;
    EXPECT_EQ(interrupts, 4U) << r.myErrorOutput;
}

// Opening a FIFO waits for its other end, and a device may never end; Ctrl-C ends the wait and
// no value is left. With a
// process at the other end the file built-ins work as on a file, and a reader that leaves makes
// the next write an error instead of ending the session.
TEST_F(TerminalRunner, FileBuiltInsWaitingOnAFifoStopOnCtrlCAndReportAReaderThatLeft)
{
    using namespace std::chrono_literals;
    const std::string fifo = (myDir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    InteractiveProcess zarta(
        {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir", (myDir / "packages").string()});
    zarta.type("PrintLn \"open\"; F := OpenOFile(\"" + fifo + "\");\n");
    ASSERT_TRUE(zarta.waitForOutput("open\n", 10s)) << zarta.output();
    std::this_thread::sleep_for(300ms);
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"read \", IsDefined(F); T := ContentsOfFile(\"" + fifo + "\");\n");
    ASSERT_TRUE(zarta.waitForOutput("read false\n", 10s)) << zarta.output();
    std::this_thread::sleep_for(300ms);
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"waited \", IsDefined(T);\n");
    ASSERT_TRUE(zarta.waitForOutput("waited false\n", 10s)) << zarta.output();
    // A device that never ends is read until Ctrl-C.
    zarta.type("PrintLn \"zeros\"; Z := ContentsOfFile(\"/dev/zero\");\n");
    ASSERT_TRUE(zarta.waitForOutput("zeros\n", 10s)) << zarta.output();
    std::this_thread::sleep_for(100ms);
    zarta.signal(SIGINT);
    zarta.type("PrintLn \"endless \", IsDefined(Z);\n");
    ASSERT_TRUE(zarta.waitForOutput("endless false\n", 10s)) << zarta.output();

    // The other end, opened without blocking once zarta has opened its own.
    const auto openOtherEnd = [&fifo](int flags) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            fd = open(fifo.c_str(), flags | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(10ms);
        }
        return fd;
    };
    zarta.type("PrintLn ascii(ContentsOfFile(\"" + fifo + "\"));\n");
    {
        const int writer = openOtherEnd(O_WRONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, "a\r\nb", 4), 4);
        close(writer);
    }
    ASSERT_TRUE(zarta.waitForOutput("[97, 10, 98]\n", 10s)) << zarta.output();
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    zarta.type("G := OpenOFile(\"" + fifo + "\"); PrintLn \"line\" On G; PrintLn \"written\";\n");
    ASSERT_TRUE(zarta.waitForOutput("written\n", 10s)) << zarta.output();
    char received[16] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 5);
    EXPECT_EQ(std::string(received), "line\n");
    close(reader);
    zarta.type("PrintLn \"more\" On G; PrintLn \"alive\";\nQuit;\n");
    const ProcessResult r = zarta.waitForExit(10s);
    EXPECT_NE(r.myOutput.find("alive\n"), std::string::npos) << r.myOutput;
    EXPECT_NE(r.myErrorOutput.find("ERROR: Cannot write to file \"" + fifo + "\""),
              std::string::npos)
        << r.myErrorOutput;
}

TEST_F(TerminalRunner, NulByteInAFileIsReportedAndTheFileReadOn)
{
    const std::string script = (myDir / "nul.zarta5").string();
    std::ofstream(script, std::ios::binary) << std::string("X := 1;\0\nY := 2;\nZ := ;\n", 24);
    const ProcessResult r = run({script});
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myErrorOutput, "ERROR: Unknown symbol <unprintable char (code=0)>\n"
                               "WHERE: at line 1 (column 8) of nul.zarta5\n"
                               "X := 1; \n"
                               "       ^\n"
                               "ERROR: Invalid start of expression\n"
                               "WHERE: at line 3 (column 6) of nul.zarta5\n"
                               "Z := ;\n"
                               "     ^\n");
}

TEST_F(TerminalRunner, StatementsOverAMillionLinesAreReadAndReleased)
{
    // The lines of one statement are chained; releasing the chain must not recurse per line.
    const std::string script = (myDir / "long.zarta5").string();
    {
        std::ofstream out(script);
        out << "X :=\n" << std::string(999999, '\n') << "1;\n/*\n";
        for (int i = 0; i < 1000000; ++i)
            out << "x\n";
    }
    const ProcessResult r = run({"--dump", script});
    EXPECT_EQ(r.myExitCode, 1);
    EXPECT_EQ(r.myOutput, id("X") + " := 1; \n");
    EXPECT_EQ(r.myErrorOutput, "ERROR: Unclosed multi-line comment\n"
                               "WHERE: at lines 1000002 (column 1) .. 2000003 (column 1) of "
                               "long.zarta5\n"
                               "/*\n"
                               "^^\n"
                               "... (other 1000000 source lines) ...\n"
                               "\n"
                               "^\n");
}

} // namespace
} // namespace Zarta::Testing
