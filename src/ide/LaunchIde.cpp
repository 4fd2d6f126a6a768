// Turns the process into the graphical environment and runs it until the user quits.
#include "LaunchIde.h"

#include "MainWindow.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

namespace Zarta::IDE {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName("Zarta Team");
    QCoreApplication::setOrganizationDomain("zarta.org");
    QCoreApplication::setApplicationName("Z5");
}

int launchIde(int warningLevel, bool warnAboutRemovableFeatures,
              const std::vector<std::string>* packageList, bool fullLibraryErrors)
{
    setApplicationNames();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The toolkit sees only the application's name, never the program's own command line.
    char applicationName[] = "Z5";
    char* argv[] = {applicationName, nullptr};
    int argc = 1;
    const auto application = std::make_unique<QApplication>(argc, argv);
    auto mainWindow = std::make_unique<MainWindow>(warningLevel, warnAboutRemovableFeatures,
                                                   packageList, fullLibraryErrors);
    mainWindow->showNormal();
    const int result = QApplication::exec();
    mainWindow.reset();
    return result;
}

} // namespace Zarta::IDE
