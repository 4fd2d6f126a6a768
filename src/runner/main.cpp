// zarta, the terminal runner: the options of the IDE, then the files to source in order, then
// standard input when no file was given or "--interactive" was.
#include "ProgramEntry.h"
#include "TerminalSession.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace Zarta;
    const std::vector<std::string> args(argv, argv + argc);
    IDE::CommandLine commandLine;
    if (const std::optional<int> exitCode = IDE::parseCommandLine(args, commandLine, std::cout))
        return *exitCode;
    std::vector<std::string> packageList;
    if (IDE::startUp(commandLine, packageList, std::cout, std::cerr) != 0)
        return 1;
    return runTerminalSession(commandLine.myFileNames, commandLine.myInteractive, std::cerr);
}
