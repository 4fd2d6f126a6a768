// Tests of the zarta executable, run as a separate process the way a user runs it.
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Zarta::Testing {
namespace {

namespace fs = std::filesystem;

// Runs zarta without banner over an empty package directory.
class TerminalRunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        myDir = fs::temp_directory_path() /
                ("zarta-runner-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(myDir);
        fs::create_directories(myDir / "packages");
    }
    void TearDown() override { fs::remove_all(myDir); }

    ProcessResult run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> all = {ZARTA_RUNNER_PATH, "--no-preamble", "--packageDir",
                                        (myDir / "packages").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runProcess(all, input);
    }

    fs::path myDir;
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
    // when a statement is still open.
    const ProcessResult r = run({"--prompt", ">"}, "X := 1 +\n2;\nY;\n");
    EXPECT_EQ(r.myExitCode, 0);
    EXPECT_EQ(r.myOutput, "\n> \n... ; > \n> \n> ");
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
    EXPECT_EQ(r.myOutput, "");
    EXPECT_EQ(r.myErrorOutput, "ERROR: Cannot open file \"" + absent + "\" for reading.\n");
}

TEST_F(TerminalRunner, ReadsStandardInputAfterFilesWhenInteractive)
{
    const std::string present = (myDir / "present.zarta5").string();
    std::ofstream(present) << "1;\n";
    EXPECT_EQ(run({present}, "2;\n").myOutput, "");
    EXPECT_EQ(run({"--interactive", present}, "2;\n").myOutput, "\n# \n# ");
}

} // namespace
} // namespace Zarta::Testing
