// z5, the Zarta IDE: reads the command line, collects the packages and starts the IDE.
#include "LaunchIde.h"
#include "ProgramEntry.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace Zarta;
    const std::vector<std::string> args(argv, argv + argc);
    IDE::CommandLine commandLine;
    if (const std::optional<int> exitCode = IDE::parseCommandLine(args, commandLine, std::cout))
        return *exitCode;
    // File names after the options are neither opened nor run by the IDE.
    std::vector<std::string> packageList;
    if (IDE::startUp(commandLine, packageList, std::cout, std::cerr) != 0)
        return 1;
    return IDE::launchIde(commandLine.myWarningLevel, commandLine.myWarnAboutRemovableFeatures,
                          &packageList, commandLine.myFullLibraryErrors);
}
