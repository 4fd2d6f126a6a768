// zarta, the terminal runner: the options of the IDE, then the files to source in order, then
// standard input when no file was given or "--interactive" was.
#include "ProgramEntry.h"
#include "TerminalSession.h"
#include "Zarta/GlobalManager.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace Zarta;
    // The library's global state: the rings of integers and rationals, the random source.
    const GlobalManager globalManager{GlobalSettings()};
    IDE::CommandLine commandLine;
    std::vector<std::string> packageList;
    if (const std::optional<int> exitCode =
            IDE::startUp(std::vector<std::string>(argv, argv + argc), commandLine, packageList,
                         std::cout, std::cerr))
        return *exitCode;
    return runTerminalSession(commandLine, std::cerr);
}
