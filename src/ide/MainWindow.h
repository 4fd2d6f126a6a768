// The IDE's only top-level window.
#ifndef ZARTA_IDE_MAINWINDOW_H
#define ZARTA_IDE_MAINWINDOW_H

#include <QMainWindow>

#include <string>
#include <vector>

namespace Zarta::IDE {

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The settings of the command line are kept for the interpreter that the window will run.
    MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
               const std::vector<std::string>* packageList, bool fullLibraryErrors,
               QWidget* parent = nullptr);

    int myWarningLevel() const { return myWarningLevelSetting; }
    bool myWarnsAboutRemovableFeatures() const { return myWarnAboutRemovableFeatures; }
    bool myHasFullLibraryErrors() const { return myFullLibraryErrors; }
    const std::vector<std::string>& myPackageList() const { return myPackages; }

private:
    int myWarningLevelSetting;
    bool myWarnAboutRemovableFeatures;
    bool myFullLibraryErrors;
    std::vector<std::string> myPackages;
};

} // namespace Zarta::IDE

#endif
