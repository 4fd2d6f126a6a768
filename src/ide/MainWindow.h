// The IDE's only top-level window: menus, tool bar and status bar around a multiple-document
// area that holds the console, the debugger and any number of source editors.
#ifndef ZARTA_IDE_MAINWINDOW_H
#define ZARTA_IDE_MAINWINDOW_H

#include "editor/SourceEditor.h"
#include "settings/ColorSchemes.h"

#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QToolBar;

namespace Zarta::InterpreterNS {
class Interpreter;
}

namespace Zarta::IDE {

class Console;
class Debugger;
class UserPrompts;
class ZartaHighlighter;

class MainWindow : public QMainWindow, public SourceEditorHost
{
    Q_OBJECT

public:
    // The settings of the command line are handed to the console's interpreter; fileNames are
    // sourced after the packages, in order. The colour scheme and the key-binding choice come
    // from the settings store.
    MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
               const std::vector<std::string>* packageList, bool fullLibraryErrors,
               QWidget* parent = nullptr, const std::vector<std::string>& fileNames = {});
    ~MainWindow() override;

    int myWarningLevel() const { return myWarningLevelSetting; }
    bool myWarnsAboutRemovableFeatures() const { return myWarnAboutRemovableFeatures; }
    bool myHasFullLibraryErrors() const { return myFullLibraryErrors; }
    const std::vector<std::string>& myPackageList() const { return myPackages; }

    // Shows interpreter in the debugger and runs files through it: runDeferred hands a command
    // to the interpreter thread, outputWindow is the console's output. interpreter (not owned)
    // must stay alive until detachInterpreter. The constructor attaches the console's.
    void attachInterpreter(InterpreterNS::Interpreter* interpreter,
                           std::function<void(const QString&)> runDeferred,
                           QPlainTextEdit* outputWindow);
    // Stops every read of the interpreter, before it goes away.
    void detachInterpreter();
    InterpreterNS::Interpreter* interpreter() const { return myInterpreter; }

    // Replaces the dialogs and message boxes (tests answer them); not owned.
    void setPrompts(UserPrompts* prompts);

    Console* console() const { return myConsole; }
    Debugger* debugger() const { return myDebugger; }
    int lastShownStatus() const { return myLastShownStatus; }
    QMdiSubWindow* debuggerSubWindow() const { return myDebuggerSubWindow; }
    QMdiSubWindow* consoleSubWindow() const { return myConsoleSubWindow; }
    QMdiArea* mdiArea() const { return myMdiArea; }
    QLabel* statusLabel() const { return myStatusLabel; }
    const ColorScheme& colorScheme() const { return *myColorScheme; }
    // The open source editors, in the order they were created.
    std::vector<SourceEditor*> editors() const;

    // Opens the file in an editor, or raises the editor that has it; shows why when the file
    // cannot be opened. Answers the editor, or null.
    SourceEditor* openFile(const QString& path);
    // Opens the file (as openFile) and puts the cursor at the line (from 1) and column (from 0).
    void openLocation(const QString& path, int line, int column);

    // Re-applies the current colour scheme to every editor, the console and the debugger.
    void applyColorScheme();

    // SourceEditorHost
    CodeEdit::QEditorInputBinding* newInputBinding() override;
    void fillFormatScheme(CodeEdit::QFormatScheme& scheme) override;
    SourceEditor* findEditor(const QString& path, bool activate) override;
    bool isInterpreterWaitingForCommand() override;
    void runDeferred(const QString& command) override;
    UserPrompts& prompts() override;

    // The actions of the form.
    QAction* actionNew;
    QAction* actionOpen;
    QAction* actionExit;
    QAction* actionClose;
    QAction* actionClose_All;
    QAction* actionTile;
    QAction* actionCascade;
    QAction* actionNext;
    QAction* actionPrevious;
    QAction* actionAbout;
    QAction* actionHelp;
    QAction* actionLumo;
    QAction* actionVask;
    QAction* actionFont;
    QAction* actionEmacsLike;
    QAction* actionFileSaveOutputWindow;
    QAction* consoleAction;
    QAction* debuggerAction;
    QMenu* menuFile;
    QMenu* menuOptions;
    QMenu* menuColor_scheme;
    QMenu* menuWindow;
    QMenu* menuHelp;
    QToolBar* toolBar;

    // The text of the about box.
    static QString aboutText();

public slots:
    // Shows the interpreter's status in the status bar and acts on its changes; at every tick of
    // the console.
    void showInterpreterStatus();
    SourceEditor* onFileNew();
    void onFileOpen();
    void onFileExit();
    void onWindowClose();
    void onWindowCloseAll();
    void onWindowTile();
    void onWindowCascade();
    void onWindowNext();
    void onWindowPrevious();
    void onHelpAbout();
    void onSubWindowActivated(QMdiSubWindow* activatedWindow);
    void onLumoCS();
    void onVaskCS();
    void onOptionsFont();
    void onOptionsEmacsLike();
    void onFileSaveOutputWindow();

    // Moves and, where needed, shrinks the sub-window so that it lies inside the visible part
    // of the area; a minimised or maximised one is left alone. Only a sub-window whose minimum
    // size exceeds the area sticks out (to the right and below).
    void fitIntoArea(QMdiSubWindow* window);
    // The window title: the active sub-window's title, then the program's.
    void updateWindowTitle();
    // Shows the console normally inside the area, on top and active, with its input focused.
    void bringConsoleForward();

protected:
    // Asks before quitting while the interpreter has not ended, closes the editors (each may
    // refuse), and stops and joins the interpreter thread once the close is accepted.
    void closeEvent(QCloseEvent* event) override;
    // Follows the size of the area: the sub-windows keep their share of it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The size the window opens at: 800 by 600 pixels, or more where the font makes the console
    // or the debugger need more, as far as the screen allows.
    QSize startSize();
    // The geometry of a sub-window given as shares of the area, at least its minimum size and
    // at most the area's; x and y are shares of the room left beside it.
    void place(QMdiSubWindow* window, double x, double y, double width, double height);
    // Tiles windows in columns of equal width, each column split into equal rows, so that each
    // gets at least its minimum size; answers false, leaving them as they are, when no number
    // of columns allows that.
    bool tileInColumns(const std::vector<QMdiSubWindow*>& windows);
    // Puts each of shown one title bar further right and down than the one before, as large as
    // the rest of the area allows, and activates the last, which lies on top.
    void cascade(const std::vector<QMdiSubWindow*>& shown);
    // Makes the main window larger, as far as the screen allows, where the area cannot hold
    // each of windows that is shown normally at its minimum size, so that all of them are in
    // sight without scrolling.
    void growToHold(std::initializer_list<const QMdiSubWindow*> windows);
    // Shows window normally inside the area; the debugger gets its first place the first time.
    void showInArea(QMdiSubWindow* window);
    // Fits window once it has been shown normally again (the toolkit restores its old geometry
    // after the state change), and has the title follow its state.
    void fitWhenRestored(QMdiSubWindow* window);
    // The sub-windows in sight (shown and not minimised), in the order they were created.
    std::vector<QMdiSubWindow*> windowsInSight() const;
    // Activates the sub-window in sight step places after the active one (before it, for a
    // negative step), in the order they were created.
    void activateNeighbour(int step);
    // After a sub-window has gone or been minimised: the area may have activated a minimised
    // one, which nobody sees; the topmost one in sight becomes active instead.
    void activateTopmostInSight();
    void onAreaResized(const QSize& oldSize, const QSize& newSize);
    void setUpForm();
    void setColorScheme(const ColorScheme& scheme);
    void onDebuggerPaused();

    int myWarningLevelSetting;
    bool myWarnAboutRemovableFeatures;
    bool myFullLibraryErrors;
    std::vector<std::string> myPackages;

    QMdiArea* myMdiArea;
    QLabel* myStatusLabel;
    QActionGroup* myWindowActionGroup;
    QActionGroup* myColorSchemeGroup;
    const ColorScheme* myColorScheme;
    Console* myConsole = nullptr;
    ZartaHighlighter* myInputHighlighter = nullptr;
    ZartaHighlighter* myOutputHighlighter = nullptr;
    int myLastShownStatus = -1;
    bool myFailureShown = false;
    Debugger* myDebugger = nullptr;
    QMdiSubWindow* myDebuggerSubWindow = nullptr;
    QMdiSubWindow* myConsoleSubWindow = nullptr;
    // The debugger's code view; owned by its document.
    ZartaHighlighter* myCodeHighlighter = nullptr;
    InterpreterNS::Interpreter* myInterpreter = nullptr;
    std::function<void(const QString&)> myRunDeferred;
    QPlainTextEdit* myOutputWindow = nullptr;
    UserPrompts* myPrompts;
    // Whether the console and the debugger have had their first place in the area, which waits
    // until the area has its size.
    bool myConsolePlaced = false;
    bool myDebuggerPlaced = false;
    int myEditorsOpened = 0;
    // Set while a maximised sub-window hands its state to the one activated.
    bool myHandingOnMaximised = false;
    // A check of the area against the console's and the debugger's minimum sizes is queued.
    bool myGrowQueued = false;
};

// The main window that o is or lies in; null for a null o. Precondition (asserted): o lies in
// a main window.
MainWindow* findMainWindow(QObject* o);

} // namespace Zarta::IDE

#endif
