// The IDE's only top-level window.
#ifndef ZARTA_IDE_MAINWINDOW_H
#define ZARTA_IDE_MAINWINDOW_H

#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace Zarta::IDE {

class Console;
class ZartaHighlighter;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The settings of the command line are handed to the console's interpreter; fileNames are
    // sourced after the packages, in order.
    MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
               const std::vector<std::string>* packageList, bool fullLibraryErrors,
               QWidget* parent = nullptr, const std::vector<std::string>& fileNames = {});
    ~MainWindow() override;

    int myWarningLevel() const { return myWarningLevelSetting; }
    bool myWarnsAboutRemovableFeatures() const { return myWarnAboutRemovableFeatures; }
    bool myHasFullLibraryErrors() const { return myFullLibraryErrors; }
    const std::vector<std::string>& myPackageList() const { return myPackages; }

    Console* console() const { return myConsole; }
    QMdiSubWindow* consoleSubWindow() const { return myConsoleSubWindow; }
    QLabel* statusLabel() const { return myStatusLabel; }
    QMenu* menuFile() const { return myMenuFile; }
    QAction* actionExit() const { return myActionExit; }
    int lastShownStatus() const { return myLastShownStatus; }

public slots:
    // Shows the interpreter's status in the status bar and acts on its changes; at every tick of
    // the console.
    void showInterpreterStatus();
    // Closes the window and, when the close was accepted, quits the application.
    void onFileExit();

protected:
    // Asks before quitting while the interpreter has not ended; an accepted close stops and
    // joins the interpreter thread.
    void closeEvent(QCloseEvent* event) override;

private:
    int myWarningLevelSetting;
    bool myWarnAboutRemovableFeatures;
    bool myFullLibraryErrors;
    std::vector<std::string> myPackages;

    QMdiArea* myMdiArea;
    QLabel* myStatusLabel;
    QMenu* myMenuFile;
    QAction* myActionExit;
    Console* myConsole;
    QMdiSubWindow* myConsoleSubWindow;
    ZartaHighlighter* myInputHighlighter;
    ZartaHighlighter* myOutputHighlighter;
    int myLastShownStatus = -1;
    bool myFailureShown = false;
};

} // namespace Zarta::IDE

#endif
