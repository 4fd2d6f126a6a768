// The IDE's only top-level window.
#include "MainWindow.h"

namespace Zarta::IDE {

MainWindow::MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
                       const std::vector<std::string>* packageList, bool fullLibraryErrors,
                       QWidget* parent)
    : QMainWindow(parent), myWarningLevelSetting(warningLevel),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures),
      myFullLibraryErrors(fullLibraryErrors),
      myPackages(packageList != nullptr ? *packageList : std::vector<std::string>())
{
    setObjectName("MainWindow");
    setWindowTitle("Z5 - Zarta 5 IDE");
    resize(800, 600);
}

} // namespace Zarta::IDE
