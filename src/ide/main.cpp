// z5, the Zarta IDE: reads the command line, collects the packages and starts the IDE, which
// sources the files named after the options once the packages are loaded.
#include "LaunchIde.h"
#include "ProgramEntry.h"
#include "Zarta/GlobalManager.h"

#include <iostream>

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
    IDE::CommandLine commandLine;
    std::vector<std::string> packageList;
    if (const std::optional<int> exitCode =
            IDE::startUp(std::vector<std::string>(argv, argv + argc), commandLine, packageList,
                         std::cout, std::cerr))
        return *exitCode;
    return IDE::launchIde(commandLine.myWarningLevel, commandLine.myWarnAboutRemovableFeatures,
                          &packageList, commandLine.myFullLibraryErrors, commandLine.myFileNames);
}
