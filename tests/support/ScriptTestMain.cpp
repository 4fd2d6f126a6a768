// Runs one language script through the terminal runner and checks the expectations in its
// comments: zarta-script-test RUNNER PACKAGE_DIR SCRIPT.  The script runs with TMPDIR naming a
// fresh temporary directory, removed afterwards, for the files it writes.
#include "ProcessRunner.h"
#include "ScriptExpectations.h"
#include "TemporaryDirectory.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace Zarta::Testing;
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " RUNNER PACKAGE_DIR SCRIPT\n";
        return 2;
    }
    const std::string runner = argv[1];
    const std::string packageDirectory = argv[2];
    const std::string script = argv[3];
    try {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "cannot read " << script << "\n";
            return 2;
        }
        const ScriptExpectations expectations = readExpectations(in);
        // NB: the runner and its captured output both live below TMPDIR, so nothing that the
        // script writes there outlives the test.
        const TemporaryDirectory temporary("zarta-script-");
        if (setenv("TMPDIR", temporary.path().c_str(), 1) != 0) {
            std::cerr << "cannot set TMPDIR\n";
            return 2;
        }
        std::vector<std::string> args = {runner, "--no-preamble", "--packageDir", packageDirectory};
        args.insert(args.end(), expectations.myRunnerOptions.begin(),
                    expectations.myRunnerOptions.end());
        std::string input;
        if (expectations.myStandardInput) {
            args.push_back("--prompt");
            args.push_back(scriptPromptSuffix);
            std::ifstream text(script, std::ios::binary);
            input.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
        } else {
            args.push_back(script);
        }
        ProcessResult run = runProcess(args, input);
        if (expectations.myStandardInput)
            run.myOutput = withoutPrompts(run.myOutput);
        const std::vector<std::string> differences =
            compareWithExpectations(expectations, run.myOutput, run.myErrorOutput, run.myExitCode);
        if (differences.empty())
            return 0;
        std::cout << script << ":\n";
        for (const std::string& difference : differences)
            std::cout << "  " << difference << "\n";
        std::cout << "--- standard output ---\n"
                  << run.myOutput << "--- standard error ---\n"
                  << run.myErrorOutput << "--- exit code " << run.myExitCode << " ---\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << script << ": " << e.what() << "\n";
        return 2;
    }
}
