// zarta, the terminal runner: the options of the IDE and its own, then the files to source in
// order, then standard input when no file was given or "--interactive" was.
#include "InterruptKey.h"
#include "ProgramEntry.h"
#include "TerminalSession.h"
#include "Zarta/GlobalManager.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace Zarta;
    // Before anything is opened: a closed standard descriptor would be taken by the next one.
    if (!IDE::occupyStandardDescriptors()) {
        std::cerr << "Cannot open \"/dev/null\" in place of a closed standard descriptor"
                  << std::endl;
        return 1;
    }
    // The library's global state: the rings of integers and rationals, the random source.
    const GlobalManager globalManager{GlobalSettings()};
    RunnerOptions runnerOptions;
    const std::vector<std::string> args =
        takeRunnerOptions(std::vector<std::string>(argv, argv + argc), runnerOptions);
    IDE::CommandLine commandLine;
    std::vector<std::string> packageList;
    if (const std::optional<int> exitCode =
            IDE::startUp(args, commandLine, packageList, std::cout, std::cerr)) {
        // Only a help option ends start-up with 0; the runner's own options follow the usage.
        if (*exitCode == 0)
            std::cout << runnerUsage;
        return checkOutput(std::cout, std::cerr, false, *exitCode);
    }
    // Only parsing, nothing to interrupt: Ctrl-C ends the program as usual.
    if (runnerOptions.myDump)
        return runTerminalSession(commandLine, runnerOptions, packageList, std::cin, std::cout,
                                  std::cerr);
    // Ctrl-C interrupts the running statement instead of ending the program.
    InterruptKey interruptKey;
    // Line editing and history only at a terminal: piped input is read as it comes.
    const LineEditingHooks hooks = interruptKey.lineEditingHooks();
    const bool atTerminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    return runTerminalSession(commandLine, runnerOptions, packageList, interruptKey.input(),
                              std::cout, std::cerr, &interruptKey, atTerminal ? &hooks : nullptr);
}
