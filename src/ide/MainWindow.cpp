// The IDE's only top-level window.
#include "MainWindow.h"

#include "ColorSchemeHighlighting.h"
#include "ProgramEntry.h"
#include "ZartaHighlighter.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "console/Console.h"
#include "debugger/Debugger.h"
#include "editor/UserPrompts.h"
#include "settings/EditorSettings.h"
#include "settings/EmacsBinding.h"

#include "runtime/Interpreter.h"

#include "Zarta/error.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace Zarta::IDE {
namespace {

void assertGuiThread()
{
    ZARTA_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

// The first sizes of the sub-windows as shares of the area; each is at least the sub-window's
// minimum size. The console takes the left part and the full height; editors and the debugger
// come up at the right, so that some of each stays in sight whichever is on top.
constexpr double consoleWidthShare = 0.62;
constexpr double editorWidthShare = 0.62;
constexpr double editorHeightShare = 0.85;
constexpr double debuggerWidthShare = 0.8;
constexpr double debuggerHeightShare = 1.0;

} // namespace

MainWindow::MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
                       const std::vector<std::string>* packageList, bool fullLibraryErrors,
                       QWidget* parent, const std::vector<std::string>& fileNames)
    : QMainWindow(parent), myWarningLevelSetting(warningLevel),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures),
      myFullLibraryErrors(fullLibraryErrors),
      myPackages(packageList != nullptr ? *packageList : std::vector<std::string>()),
      myMdiArea(new QMdiArea(this)), myStatusLabel(new QLabel(this)),
      myWindowActionGroup(new QActionGroup(this)), myColorSchemeGroup(new QActionGroup(this)),
      myColorScheme(&lumoScheme()), myPrompts(&UserPrompts::standard())
{
    consoleAction = new QAction(tr("&Console"), this);
    debuggerAction = new QAction(tr("&Debugger"), this);
    setUpForm();
    setCentralWidget(myMdiArea);
    // NB: without scroll bars the area would ask for the minimum size of every sub-window, and
    // the main window would grow past the screen to give it; the sub-windows are kept inside
    // the area instead (fitIntoArea), so that the scroll bars show only for one whose minimum
    // size exceeds the area.
    myMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    myMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    myMdiArea->viewport()->installEventFilter(this);
    consoleAction->setIcon(QIcon(QStringLiteral(":/images/utilities-terminal.png")));
    debuggerAction->setIcon(QIcon(QStringLiteral(":/images/utilities-system-monitor.png")));
    toolBar->addAction(consoleAction);
    toolBar->addAction(debuggerAction);

    const QSettings settings;
    myColorScheme = &schemeNamed(readColorSchemeName(settings));
    actionEmacsLike->setChecked(readEmacsKeyBindings(settings));

    myWindowActionGroup->setExclusive(true);
    myWindowActionGroup->addAction(consoleAction);
    myWindowActionGroup->addAction(debuggerAction);
    myColorSchemeGroup->setExclusive(true);
    myColorSchemeGroup->addAction(actionLumo);
    myColorSchemeGroup->addAction(actionVask);
    (myColorScheme == &vaskScheme() ? actionVask : actionLumo)->setChecked(true);
    connect(actionLumo, &QAction::triggered, this, &MainWindow::onLumoCS);
    connect(actionVask, &QAction::triggered, this, &MainWindow::onVaskCS);

    myStatusLabel->setObjectName(QStringLiteral("statusLabel"));
    myStatusLabel->setTextFormat(Qt::RichText);
    statusBar()->addWidget(myStatusLabel, 0);
    menuWindow->addAction(consoleAction);
    menuWindow->addAction(debuggerAction);

    SessionSettings session;
    session.warningLevel = warningLevel;
    session.warnAboutRemovableFeatures = warnAboutRemovableFeatures;
    session.fullLibraryErrors = fullLibraryErrors;
    session.packages = myPackages;
    session.files = fileNames;
    myConsole = new Console(session, this);
    myInputHighlighter = new ZartaHighlighter(myConsole->inputTextEdit->document(), true, true);
    myOutputHighlighter = new ZartaHighlighter(myConsole->outputTextEdit->document(), false, false);
    myOutputHighlighter->highlightNewBlocks = false;
    myConsole->setOutputCodeFlagHandler([highlighter = myOutputHighlighter](bool asCode) {
        highlighter->highlightNewBlocks = asCode;
    });
    IDE::applyColorScheme(*myInputHighlighter, *myColorScheme);
    IDE::applyColorScheme(*myOutputHighlighter, *myColorScheme);

    myDebugger = new Debugger(this);
    myCodeHighlighter = new ZartaHighlighter(myDebugger->codeDocument(), false, true);
    IDE::applyColorScheme(*myCodeHighlighter, *myColorScheme);
    myDebuggerSubWindow = myMdiArea->addSubWindow(myDebugger);
    myDebuggerSubWindow->setWindowIcon(myDebugger->windowIcon());
    myDebuggerSubWindow->showMinimized();
    consoleAction->setCheckable(true);
    debuggerAction->setCheckable(true);
    connect(debuggerAction, &QAction::triggered, this, [this] {
        showInArea(myDebuggerSubWindow);
        myMdiArea->setActiveSubWindow(myDebuggerSubWindow);
    });
    fitWhenRestored(myDebuggerSubWindow);
    connect(myDebugger, &Debugger::paused, this, &MainWindow::onDebuggerPaused);
    myDebugger->setIdleAccess(
        {[console = myConsole](const std::function<void()>& read) {
             return console->session().lineProvider().readWhileWaiting(read);
         },
         [console = myConsole] { return console->session().lineProvider().waitCount(); }});

    attachInterpreter(
        &myConsole->interpreter(),
        [console = myConsole](const QString& command) {
            console->session().lineProvider().addLine(ConsoleEntry{command.toStdString(), false},
                                                      true);
        },
        myConsole->outputTextEdit);
    myConsoleSubWindow = myMdiArea->addSubWindow(myConsole);
    myConsoleSubWindow->setWindowIcon(QIcon(QStringLiteral(":/images/utilities-terminal.png")));
    // Shown normally: it takes the left part of the area once the area has its size, and the
    // editors and the debugger come up beside it (onAreaResized).
    myMdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    myConsoleSubWindow->showNormal();
    fitWhenRestored(myConsoleSubWindow);
    myConsoleSubWindow->installEventFilter(this);
    myDebuggerSubWindow->installEventFilter(this);
    connect(consoleAction, &QAction::triggered, this, &MainWindow::bringConsoleForward);
    connect(myConsole, &Console::statusTick, this, &MainWindow::showInterpreterStatus);
    connect(myConsole, &Console::openLocationRequested, this, &MainWindow::openLocation);

    connect(actionNew, &QAction::triggered, this, &MainWindow::onFileNew);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::onFileOpen);
    connect(actionExit, &QAction::triggered, this, &MainWindow::onFileExit);
    connect(actionClose, &QAction::triggered, this, &MainWindow::onWindowClose);
    connect(actionClose_All, &QAction::triggered, this, &MainWindow::onWindowCloseAll);
    connect(actionTile, &QAction::triggered, this, &MainWindow::onWindowTile);
    connect(actionCascade, &QAction::triggered, this, &MainWindow::onWindowCascade);
    connect(actionNext, &QAction::triggered, this, &MainWindow::onWindowNext);
    connect(actionPrevious, &QAction::triggered, this, &MainWindow::onWindowPrevious);
    connect(actionAbout, &QAction::triggered, this, &MainWindow::onHelpAbout);
    connect(actionFont, &QAction::triggered, this, &MainWindow::onOptionsFont);
    connect(actionEmacsLike, &QAction::triggered, this, &MainWindow::onOptionsEmacsLike);
    connect(actionFileSaveOutputWindow, &QAction::triggered, this,
            &MainWindow::onFileSaveOutputWindow);
    connect(myMdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);
    resize(startSize());
}

QSize MainWindow::startSize()
{
    // NB: polished, the widgets take the style's margins and sizes, which their hints count.
    ensurePolished();
    myDebugger->ensurePolished();
    // NB: the debugger's sub-window is minimised now and shows a title bar only; it gets the
    // console's frame and title bar.
    const QSize decoration = myConsoleSubWindow->minimumSizeHint() - myConsole->minimumSizeHint();
    const QSize subWindows =
        myConsole->minimumSizeHint().expandedTo(myDebugger->minimumSizeHint()) + decoration;
    // The bars and frames around the area, as the layout puts them at the least size.
    const QSize least(800, 600);
    resize(least);
    layout()->activate();
    const QSize around =
        least - myMdiArea->size() + QSize(2 * myMdiArea->frameWidth(), 2 * myMdiArea->frameWidth());
    QSize size = least.expandedTo(subWindows + around);
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size());
    return size;
}

MainWindow::~MainWindow()
{
    // NB: the children go after this body, in the base class's destructor, and their signals
    // (a sub-window activated as another closes) must not reach this object then.
    disconnect(myMdiArea, nullptr, this, nullptr);
    disconnect(myDebugger, nullptr, this, nullptr);
    disconnect(myConsole, nullptr, this, nullptr);
    detachInterpreter();
    // NB: the interpreter thread ends before the widgets it queues output for.
    myConsole->shutDown();
}

void MainWindow::setUpForm()
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("Z5 - Zarta 5 IDE"));
    const auto makeAction = [this](const char* name, const QString& text, const char* shortcut,
                                   const char* icon) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (shortcut != nullptr)
            action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        if (icon != nullptr)
            action->setIcon(QIcon(QString::fromLatin1(icon)));
        action->setIconVisibleInMenu(true);
        return action;
    };
    actionNew =
        makeAction("actionNew", tr("&New source editor"), "Ctrl+N", ":/images/document-new.png");
    actionOpen =
        makeAction("actionOpen", tr("&Open source..."), "Ctrl+O", ":/images/document-open.png");
    actionExit = makeAction("actionExit", tr("E&xit"), "Ctrl+Q", ":/images/system-log-out.png");
    actionClose = makeAction("actionClose", tr("Cl&ose"), nullptr, nullptr);
    actionClose->setEnabled(false);
    actionClose_All = makeAction("actionClose_All", tr("Close &all editors"), nullptr, nullptr);
    actionTile = makeAction("actionTile", tr("&Tile"), nullptr, nullptr);
    actionCascade = makeAction("actionCascade", tr("&Cascade"), nullptr, nullptr);
    actionNext = makeAction("actionNext", tr("&Next"), "Ctrl+Tab", nullptr);
    actionPrevious = makeAction("actionPrevious", tr("&Previous"), "Ctrl+Shift+Backtab", nullptr);
    actionAbout =
        makeAction("actionAbout", tr("&About"), nullptr, ":/images/dialog-information.png");
    actionHelp = makeAction("actionHelp", tr("Help"), nullptr, ":/images/help-browser.png");
    actionHelp->setEnabled(false);
    actionLumo =
        makeAction("actionLumo", tr("Lumo's"), nullptr, ":/images/applications-graphics.png");
    actionLumo->setCheckable(true);
    actionVask =
        makeAction("actionVask", tr("Vask's"), nullptr, ":/images/applications-graphics.png");
    actionVask->setCheckable(true);
    actionFont = makeAction("actionFont", tr("Choose &Font..."), nullptr,
                            ":/images/preferences-desktop-font.png");
    actionEmacsLike = makeAction("actionEmacsLike", tr("&Emacs-like key bindings"), nullptr,
                                 ":/images/preferences-desktop-keyboard-shortcuts.png");
    actionEmacsLike->setCheckable(true);
    actionFileSaveOutputWindow =
        makeAction("actionFileSaveOutputWindow", tr("Save output-window contents to..."), nullptr,
                   ":/images/document-save-as.png");

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menubar"));
    menuFile = bar->addMenu(tr("&File"));
    menuFile->setObjectName(QStringLiteral("menuFile"));
    menuFile->addAction(actionNew);
    menuFile->addAction(actionOpen);
    menuFile->addSeparator();
    menuFile->addAction(actionFileSaveOutputWindow);
    menuFile->addSeparator();
    menuFile->addAction(actionExit);
    menuOptions = bar->addMenu(tr("&Options"));
    menuOptions->setObjectName(QStringLiteral("menuOptions"));
    menuColor_scheme = menuOptions->addMenu(
        QIcon(QStringLiteral(":/images/applications-graphics.png")), tr("&Color scheme"));
    menuColor_scheme->setObjectName(QStringLiteral("menuColor_scheme"));
    menuColor_scheme->addAction(actionLumo);
    menuColor_scheme->addAction(actionVask);
    menuOptions->addAction(actionFont);
    menuOptions->addAction(actionEmacsLike);
    menuWindow = bar->addMenu(tr("&Window"));
    menuWindow->setObjectName(QStringLiteral("menuWindow"));
    menuWindow->addAction(actionClose);
    menuWindow->addAction(actionClose_All);
    menuWindow->addSeparator();
    menuWindow->addAction(actionTile);
    menuWindow->addAction(actionCascade);
    menuWindow->addSeparator();
    menuWindow->addAction(actionNext);
    menuWindow->addAction(actionPrevious);
    menuWindow->addSeparator();
    menuHelp = bar->addMenu(tr("&Help"));
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    menuHelp->addAction(actionAbout);
    menuHelp->addSeparator();
    menuHelp->addAction(actionHelp);

    toolBar = new QToolBar(tr("toolBar"), this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    addToolBar(Qt::TopToolBarArea, toolBar);
    toolBar->addAction(actionNew);
    toolBar->addAction(actionOpen);
    toolBar->addSeparator();
    statusBar()->setObjectName(QStringLiteral("statusbar"));
}

void MainWindow::attachInterpreter(InterpreterNS::Interpreter* interpreter,
                                   std::function<void(const QString&)> runDeferred,
                                   QPlainTextEdit* outputWindow)
{
    assertGuiThread();
    myInterpreter = interpreter;
    myRunDeferred = std::move(runDeferred);
    myOutputWindow = outputWindow;
    myDebugger->setInterpreter(interpreter);
}

void MainWindow::detachInterpreter()
{
    if (myDebugger != nullptr)
        myDebugger->setInterpreter(nullptr);
    myInterpreter = nullptr;
    myRunDeferred = nullptr;
    myOutputWindow = nullptr;
}

void MainWindow::setPrompts(UserPrompts* prompts)
{
    myPrompts = prompts != nullptr ? prompts : &UserPrompts::standard();
}

std::vector<SourceEditor*> MainWindow::editors() const
{
    std::vector<SourceEditor*> result;
    for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* editor = qobject_cast<SourceEditor*>(window->widget()))
            result.push_back(editor);
    return result;
}

void MainWindow::showInterpreterStatus()
{
    const InterpreterNS::InterpreterStatus status = myConsole->interpreter().getStatus();
    const InterpreterSession& session = myConsole->session();
    if (session.hasFailed()) {
        if (myFailureShown)
            return;
        myFailureShown = true;
        myLastShownStatus = -1;
        myStatusLabel->setText(tr("The interpreter has <b>stopped</b>: %1")
                                   .arg(QString::fromStdString(session.failure()).toHtmlEscaped()));
        return;
    }
    // The debugger follows every new pause, also one that the status alone does not tell.
    myDebugger->updateForInterpreterStatus();
    if (status == myLastShownStatus)
        return;
    myLastShownStatus = status;
    QString text;
    switch (status) {
    case InterpreterNS::IS_WAITING_FOR_COMMAND:
        text = tr("The interpreter is <b>waiting</b> for a command");
        // The console comes forward with its input focused, also after a debugger session,
        // which left the debugger on top; during the package loading the input is disabled and
        // the console stays as it is.
        if (myConsole->inputTextEdit->isEnabled())
            bringConsoleForward();
        else if (myConsoleSubWindow->isMinimized())
            showInArea(myConsoleSubWindow);
        break;
    case InterpreterNS::IS_WAITING_FOR_COMMAND_COMPLETION:
        text = tr("The interpreter is <b>waiting</b> for the ending of the current command");
        break;
    case InterpreterNS::IS_RUNNING:
        text = tr("The interpreter is <b>running</b>");
        break;
    case InterpreterNS::IS_RUNNING_BUILTIN:
        text = tr("The interpreter is <b>running</b> a built-in function");
        break;
    case InterpreterNS::IS_PAUSED:
        text = tr("The interpreter is <b>paused</b>");
        break;
    case InterpreterNS::IS_ENDED:
        text = tr("The interpreter has <b>quit</b>");
        break;
    }
    myStatusLabel->setText(text);
    if (status == InterpreterNS::IS_ENDED)
        onFileExit();
}

SourceEditor* MainWindow::onFileNew()
{
    assertGuiThread();
    auto* editor = new SourceEditor(*this, this);
    menuWindow->addAction(editor->windowAction());
    myWindowActionGroup->addAction(editor->windowAction());
    QMdiSubWindow* window = myMdiArea->addSubWindow(editor);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showNormal();
    // At the right of the area, over the console's right part, each next one a little further
    // left and down.
    const double step = 0.12 * (myEditorsOpened++ % 4);
    place(window, 1.0 - step, step, editorWidthShare, editorHeightShare);
    fitWhenRestored(window);
    // NB: queued, after the area has activated the next sub-window.
    connect(window, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::activateTopmostInSight); });
    connect(editor, &QWidget::windowTitleChanged, this, &MainWindow::updateWindowTitle);
    connect(editor->editor(), &CodeEdit::QEditor::contentModified, this,
            &MainWindow::updateWindowTitle);
    return editor;
}

void MainWindow::onFileOpen()
{
    assertGuiThread();
    const QString name =
        myPrompts->askOpenFileName(this, tr("Open Zarta 5 source..."), SourceEditor::fileFilter);
    if (!name.isEmpty())
        openFile(name);
}

SourceEditor* MainWindow::openFile(const QString& path)
{
    assertGuiThread();
    if (SourceEditor* editor = findEditor(path, true))
        return editor;
    // Read before any window appears, so that a refused file leaves nothing behind.
    SourceFile probe;
    const LoadResult check = probe.load(path, true);
    if (!check.ok) {
        myPrompts->tell(this, QMessageBox::Warning, tr("Cannot open"), check.message);
        return nullptr;
    }
    SourceEditor::NotUtf8 notUtf8 = SourceEditor::NotUtf8::refuse;
    if (check.notUtf8) {
        // NB: its bytes are kept unless the user agrees to change them.
        const QMessageBox::StandardButton answer = myPrompts->ask(
            this, QMessageBox::Question, tr("Not UTF-8 text"),
            tr("The file %1 is not UTF-8 text. The editor shows each byte that is not part of "
               "UTF-8 as the Latin-1 character of its code.\n\n"
               "Yes converts the text: saving it writes UTF-8, which changes those bytes.\n"
               "No opens it read-only: this editor never writes it, and Run runs the file as "
               "it is.")
                .arg(QDir::toNativeSeparators(probe.path())),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        if (answer == QMessageBox::Cancel)
            return nullptr;
        notUtf8 = answer == QMessageBox::Yes ? SourceEditor::NotUtf8::convert
                                             : SourceEditor::NotUtf8::readOnly;
    }
    SourceEditor* editor = onFileNew();
    const LoadResult result = editor->loadFile(path, notUtf8);
    if (!result.ok) {
        // The file went away in between.
        if (auto* window = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            window->close();
        myPrompts->tell(this, QMessageBox::Warning, tr("Cannot open"), result.message);
        return nullptr;
    }
    return editor;
}

void MainWindow::openLocation(const QString& path, int line, int column)
{
    if (SourceEditor* editor = openFile(path))
        editor->showLocation(line, column + 1);
}

SourceEditor* MainWindow::findEditor(const QString& path, bool activate)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* editor = qobject_cast<SourceEditor*>(window->widget());
        if (editor == nullptr || editor->fileName().isEmpty() || editor->fileName() != absolutePath)
            continue;
        if (activate) {
            myMdiArea->setActiveSubWindow(window);
            window->raise();
            editor->editor()->setFocus(Qt::OtherFocusReason);
        }
        return editor;
    }
    return nullptr;
}

CodeEdit::QEditorInputBinding* MainWindow::newInputBinding()
{
    return actionEmacsLike->isChecked() ? new EmacsBinding() : nullptr;
}

void MainWindow::fillFormatScheme(CodeEdit::QFormatScheme& scheme)
{
    IDE::fillFormatScheme(*myColorScheme, scheme);
}

bool MainWindow::isInterpreterWaitingForCommand()
{
    return myInterpreter != nullptr &&
           myInterpreter->getStatus() == InterpreterNS::IS_WAITING_FOR_COMMAND;
}

void MainWindow::runDeferred(const QString& command)
{
    // Nothing runs once the interpreter has been shut down.
    if (myRunDeferred)
        myRunDeferred(command);
}

UserPrompts& MainWindow::prompts()
{
    return *myPrompts;
}

void MainWindow::onFileExit()
{
    assertGuiThread();
    if (close())
        QApplication::quit();
}

void MainWindow::onWindowClose()
{
    assertGuiThread();
    if (QMdiSubWindow* window = myMdiArea->activeSubWindow())
        window->close();
}

void MainWindow::onWindowCloseAll()
{
    assertGuiThread();
    myMdiArea->closeAllSubWindows();
}

void MainWindow::onWindowTile()
{
    assertGuiThread();
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized() || !window->isVisible())
            continue;
        if (window->isMaximized())
            window->showNormal();
        shown.push_back(window);
    }
    if (shown.empty())
        return;
    if (!tileInColumns(shown)) {
        // No tiling gives every sub-window its minimum size: they are cascaded instead, so that
        // each gets all the room the others' title bars leave, the debugger the height its
        // variables need, and every title bar stays in sight; the active one stays in front.
        std::vector<QMdiSubWindow*> stacked;
        for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::StackingOrder))
            if (std::find(shown.begin(), shown.end(), window) != shown.end())
                stacked.push_back(window);
        cascade(stacked);
        return;
    }
    for (QMdiSubWindow* window : shown)
        fitIntoArea(window);
}

bool MainWindow::tileInColumns(const std::vector<QMdiSubWindow*>& windows)
{
    const QSize area = myMdiArea->viewport()->size();
    const int n = static_cast<int>(windows.size());
    if (area.isEmpty() || n == 0)
        return false;
    const auto minimumOf = [](const QMdiSubWindow* window) {
        return window->minimumSizeHint().expandedTo(window->minimumSize());
    };
    // The smallest windows go to the smallest tiles.
    std::vector<QMdiSubWindow*> bySize(windows);
    std::stable_sort(bySize.begin(), bySize.end(), [&](const auto* a, const auto* b) {
        return minimumOf(a).height() < minimumOf(b).height();
    });
    // Column counts from the squarest layout outwards.
    const int square = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<int> counts = {square};
    for (int c = square + 1; c <= n; ++c)
        counts.push_back(c);
    for (int c = square - 1; c >= 1; --c)
        counts.push_back(c);
    for (const int columns : counts) {
        // The first columns take one window more; the tiles of the later ones are taller.
        const int base = n / columns;
        const int extra = n % columns;
        std::vector<int> rowsOf(static_cast<std::size_t>(columns));
        // (column, row) of each tile, the lower tiles first.
        std::vector<std::pair<int, int>> tiles;
        for (int column = 0; column < columns; ++column) {
            rowsOf[static_cast<std::size_t>(column)] = base + (column < extra ? 1 : 0);
            for (int row = 0; row < rowsOf[static_cast<std::size_t>(column)]; ++row)
                tiles.emplace_back(column, row);
        }
        std::stable_sort(tiles.begin(), tiles.end(), [&](const auto& a, const auto& b) {
            return rowsOf[static_cast<std::size_t>(a.first)] >
                   rowsOf[static_cast<std::size_t>(b.first)];
        });
        // Each column as wide as its widest minimum needs, the rest of the width shared out.
        std::vector<int> widths(static_cast<std::size_t>(columns), 0);
        bool fits = true;
        for (std::size_t i = 0; i < bySize.size() && fits; ++i) {
            const QSize minimum = minimumOf(bySize[i]);
            const auto column = static_cast<std::size_t>(tiles[i].first);
            widths[column] = std::max(widths[column], minimum.width());
            fits = minimum.height() <= area.height() / rowsOf[column];
        }
        int needed = 0;
        for (const int width : widths)
            needed += width;
        if (!fits || needed > area.width())
            continue;
        const int spare = (area.width() - needed) / columns;
        std::vector<int> lefts(static_cast<std::size_t>(columns), 0);
        for (std::size_t column = 1; column < lefts.size(); ++column)
            lefts[column] = lefts[column - 1] + widths[column - 1] + spare;
        for (std::size_t i = 0; i < bySize.size(); ++i) {
            const auto column = static_cast<std::size_t>(tiles[i].first);
            const int height = area.height() / rowsOf[column];
            bySize[i]->setGeometry(lefts[column], tiles[i].second * height, widths[column] + spare,
                                   height);
        }
        return true;
    }
    return false;
}

void MainWindow::onWindowCascade()
{
    assertGuiThread();
    myConsole->lower();
    // NB: the toolkit's cascade sizes the windows without regard to the area when their minimum
    // sizes are large; here each one goes one title bar further right and down, as large as
    // the rest of the area allows, the active one last and on top.
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!window->isMinimized() && window->isVisible())
            shown.push_back(window);
    cascade(shown);
}

void MainWindow::cascade(const std::vector<QMdiSubWindow*>& shown)
{
    const QSize area = myMdiArea->viewport()->size();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4;
    const int steps = static_cast<int>(shown.size()) - 1;
    for (int i = 0; i <= steps; ++i) {
        QMdiSubWindow* window = shown[static_cast<std::size_t>(i)];
        if (window->isMaximized())
            window->showNormal();
        window->setGeometry(i * step, i * step, area.width() - steps * step,
                            area.height() - steps * step);
        fitIntoArea(window);
        window->raise();
    }
    if (!shown.empty())
        myMdiArea->setActiveSubWindow(shown.back());
}

void MainWindow::fitIntoArea(QMdiSubWindow* window)
{
    const QSize area = myMdiArea->viewport()->size();
    if (window == nullptr || window->isMinimized() || window->isMaximized() || area.isEmpty())
        return;
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize size = window->size().boundedTo(area).expandedTo(minimum);
    const QPoint position(std::clamp(window->x(), 0, std::max(0, area.width() - size.width())),
                          std::clamp(window->y(), 0, std::max(0, area.height() - size.height())));
    if (window->geometry() != QRect(position, size))
        window->setGeometry(QRect(position, size));
}

void MainWindow::place(QMdiSubWindow* window, double x, double y, double width, double height)
{
    const QSize area = myMdiArea->viewport()->size();
    if (area.isEmpty() || window->isMaximized())
        return;
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    const auto share = [](double part, int whole, int least) {
        return std::max(least, std::min(whole, static_cast<int>(part * whole + 0.5)));
    };
    const QSize size(share(width, area.width(), minimum.width()),
                     share(height, area.height(), minimum.height()));
    const QPoint position(static_cast<int>(x * std::max(0, area.width() - size.width()) + 0.5),
                          static_cast<int>(y * std::max(0, area.height() - size.height()) + 0.5));
    window->setGeometry(QRect(position, size));
}

void MainWindow::growToHold(std::initializer_list<const QMdiSubWindow*> windows)
{
    const QSize area = myMdiArea->viewport()->size();
    if (area.isEmpty() || isMaximized() || isFullScreen())
        return;
    // NB: one resize for all of them: a window system may apply it only later.
    QSize missing(0, 0);
    for (const QMdiSubWindow* window : windows) {
        if (window->isMinimized() || !window->isVisible())
            continue;
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        missing = missing.expandedTo(minimum - area);
    }
    if (missing.width() <= 0 && missing.height() <= 0)
        return;
    QSize grown = size() + missing.expandedTo(QSize(0, 0));
    if (const QScreen* shownOn = screen())
        grown = grown.boundedTo(shownOn->availableGeometry().size());
    if (grown != size()) {
        resize(grown);
        // NB: the area takes its new size at once where the window system allows, before the
        // window is placed in it; otherwise the area's resize fits the windows again.
        layout()->activate();
    }
}

void MainWindow::showInArea(QMdiSubWindow* window)
{
    if (window->isMinimized() || !window->isVisible())
        window->showNormal();
    // NB: a window shown again works out its minimum once its layout has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    growToHold({window});
    if (window == myDebuggerSubWindow && !myDebuggerPlaced &&
        !myMdiArea->viewport()->size().isEmpty()) {
        // Its first place: the lower right of the area, over the console's right part.
        myDebuggerPlaced = true;
        place(window, 1.0, 1.0, debuggerWidthShare, debuggerHeightShare);
        return;
    }
    fitIntoArea(window);
}

void MainWindow::fitWhenRestored(QMdiSubWindow* window)
{
    connect(window, &QMdiSubWindow::windowStateChanged, this,
            [this, window](Qt::WindowStates oldState, Qt::WindowStates newState) {
                // NB: after the toolkit has changed the title for the new state.
                QTimer::singleShot(0, this, &MainWindow::updateWindowTitle);
                // A window minimised hands the activation to one in sight.
                if ((newState & Qt::WindowMinimized) != 0 && (oldState & Qt::WindowMinimized) == 0)
                    QTimer::singleShot(0, this, &MainWindow::activateTopmostInSight);
                const Qt::WindowStates shrunk = Qt::WindowMinimized | Qt::WindowMaximized;
                if ((oldState & shrunk) == 0 || (newState & shrunk) != 0)
                    return;
                // NB: after the toolkit has put back the geometry of before.
                QTimer::singleShot(0, window, [this, window] { showInArea(window); });
            });
}

void MainWindow::onAreaResized(const QSize& oldSize, const QSize& newSize)
{
    if (newSize.isEmpty())
        return;
    if (!myConsolePlaced) {
        myConsolePlaced = true;
        place(myConsoleSubWindow, 0.0, 0.0, consoleWidthShare, 1.0);
        return;
    }
    if (oldSize.isEmpty())
        return;
    // Each sub-window keeps its share of the area.
    const double sx = static_cast<double>(newSize.width()) / oldSize.width();
    const double sy = static_cast<double>(newSize.height()) / oldSize.height();
    for (QMdiSubWindow* window : myMdiArea->subWindowList()) {
        if (window->isMinimized() || window->isMaximized())
            continue;
        const QRect old = window->geometry();
        window->setGeometry(
            static_cast<int>(old.x() * sx + 0.5), static_cast<int>(old.y() * sy + 0.5),
            static_cast<int>(old.width() * sx + 0.5), static_cast<int>(old.height() * sy + 0.5));
        fitIntoArea(window);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == myMdiArea->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        onAreaResized(resize->oldSize(), resize->size());
    }
    // The console and the debugger need a larger area once their minimum sizes grow, as with a
    // larger font. NB: after the layout has run.
    if ((watched == myConsoleSubWindow || watched == myDebuggerSubWindow) &&
        event->type() == QEvent::LayoutRequest && !myGrowQueued) {
        myGrowQueued = true;
        QTimer::singleShot(0, this, [this] {
            myGrowQueued = false;
            growToHold({myConsoleSubWindow, myDebuggerSubWindow});
            fitIntoArea(myConsoleSubWindow);
            fitIntoArea(myDebuggerSubWindow);
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::bringConsoleForward()
{
    showInArea(myConsoleSubWindow);
    myMdiArea->setActiveSubWindow(myConsoleSubWindow);
    myConsoleSubWindow->raise();
    myConsole->inputTextEdit->setFocus(Qt::OtherFocusReason);
}

void MainWindow::updateWindowTitle()
{
    const QString program = tr("Z5 - Zarta 5 IDE");
    const QMdiSubWindow* active = myMdiArea->activeSubWindow();
    const QWidget* widget = active != nullptr ? active->widget() : nullptr;
    if (widget == nullptr) {
        setWindowTitle(program);
        return;
    }
    // NB: a maximised sub-window shows its buttons in the menu bar, and the toolkit then adds
    // its title to the window's title itself, as " - [title]".
    if (active->isMaximized()) {
        setWindowTitle(program);
        return;
    }
    QString title = widget->windowTitle();
    title.replace(QStringLiteral("[*]"),
                  widget->isWindowModified() ? QStringLiteral("*") : QString());
    title = title.simplified();
    setWindowTitle(title.isEmpty() ? program : title + QStringLiteral(" - ") + program);
}

void MainWindow::onWindowNext()
{
    assertGuiThread();
    activateNeighbour(1);
}

void MainWindow::onWindowPrevious()
{
    assertGuiThread();
    activateNeighbour(-1);
}

std::vector<QMdiSubWindow*> MainWindow::windowsInSight() const
{
    std::vector<QMdiSubWindow*> result;
    for (QMdiSubWindow* window : myMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized())
            result.push_back(window);
    return result;
}

void MainWindow::activateNeighbour(int step)
{
    // NB: the area's own order would pass through the minimised windows, which nobody sees.
    const std::vector<QMdiSubWindow*> shown = windowsInSight();
    if (shown.empty())
        return;
    const auto n = static_cast<int>(shown.size());
    const auto found = std::find(shown.begin(), shown.end(), myMdiArea->activeSubWindow());
    const int index =
        found == shown.end() ? (step > 0 ? -1 : 0) : static_cast<int>(found - shown.begin());
    QMdiSubWindow* next = shown[static_cast<std::size_t>(((index + step) % n + n) % n)];
    myMdiArea->setActiveSubWindow(next);
    next->raise();
}

void MainWindow::activateTopmostInSight()
{
    const QMdiSubWindow* active = myMdiArea->activeSubWindow();
    if (active != nullptr && active->isVisible() && !active->isMinimized())
        return;
    const QList<QMdiSubWindow*> stacking = myMdiArea->subWindowList(QMdiArea::StackingOrder);
    for (auto window = stacking.rbegin(); window != stacking.rend(); ++window) {
        if ((*window)->isVisible() && !(*window)->isMinimized()) {
            myMdiArea->setActiveSubWindow(*window);
            (*window)->raise();
            return;
        }
    }
}

QString MainWindow::aboutText()
{
    return QStringLiteral("<H1 align=center>Z5</H1><H3 align=center>Zarta 5 Integrated "
                          "Development Environment</H3><p><p align=center>Alpha-version, for "
                          "testing purposes only<br>Compiled on ") +
           QString::fromUtf8(buildTimestamp().c_str()) +
           QStringLiteral("<p align=center>For more information, visit the official website "
                          "<a href=\"https://zarta.org/\">zarta.org</a>.");
}

void MainWindow::onHelpAbout()
{
    assertGuiThread();
    QMessageBox::about(this, tr("About Z5"), aboutText());
}

void MainWindow::onSubWindowActivated(QMdiSubWindow* activatedWindow)
{
    // A maximised sub-window hands its state to the one that comes in front of it, so that no
    // window sits over a maximised one.
    if (activatedWindow != nullptr && !myHandingOnMaximised && !activatedWindow->isMinimized() &&
        !activatedWindow->isMaximized()) {
        for (QMdiSubWindow* window : myMdiArea->subWindowList()) {
            if (window == activatedWindow || !window->isVisible() || !window->isMaximized())
                continue;
            myHandingOnMaximised = true;
            window->showNormal();
            activatedWindow->showMaximized();
            myMdiArea->setActiveSubWindow(activatedWindow);
            myHandingOnMaximised = false;
            break;
        }
    }
    updateWindowTitle();
    if (activatedWindow == nullptr) {
        actionClose->setEnabled(false);
        return;
    }
    actionClose->setEnabled(activatedWindow != myConsoleSubWindow &&
                            activatedWindow != myDebuggerSubWindow);
    if (activatedWindow == myConsoleSubWindow) {
        consoleAction->setChecked(true);
        myConsole->inputTextEdit->setFocus(Qt::OtherFocusReason);
    } else if (activatedWindow == myDebuggerSubWindow) {
        debuggerAction->setChecked(true);
    } else if (auto* editor = qobject_cast<SourceEditor*>(activatedWindow->widget())) {
        editor->windowAction()->setChecked(true);
        editor->editor()->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::setColorScheme(const ColorScheme& scheme)
{
    assertGuiThread();
    myColorScheme = &scheme;
    applyColorScheme();
    QSettings settings;
    storeColorSchemeName(settings, scheme.name);
}

void MainWindow::onLumoCS()
{
    setColorScheme(lumoScheme());
}

void MainWindow::onVaskCS()
{
    setColorScheme(vaskScheme());
}

void MainWindow::applyColorScheme()
{
    for (SourceEditor* editor : editors()) {
        IDE::fillFormatScheme(*myColorScheme, *editor->formatScheme());
        editor->editor()->highlight();
    }
    for (ZartaHighlighter* highlighter : {myInputHighlighter, myOutputHighlighter}) {
        IDE::applyColorScheme(*highlighter, *myColorScheme);
        highlighter->rehighlight();
    }
    IDE::applyColorScheme(*myCodeHighlighter, *myColorScheme);
    myCodeHighlighter->rehighlight();
}

void MainWindow::onOptionsFont()
{
    assertGuiThread();
    const std::optional<QFont> chosen = myPrompts->askFont(this);
    if (!chosen)
        return;
    // Only a size that the window can show on this screen is taken.
    const QScreen* shownOn = screen();
    const QFont font =
        shownOn != nullptr ? fittingFont(*chosen, shownOn->availableGeometry().size()) : *chosen;
    CodeEdit::QDocument::setFont(font);
    QApplication::setFont(font);
    QSettings settings;
    storeFont(settings, font);
    // NB: once the windows have taken the font and their new minimum sizes.
    QTimer::singleShot(0, this, [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // NB: the console and the debugger need their room on the screen; the editors take the
        // room they are given.
        growToHold({myConsoleSubWindow, myDebuggerSubWindow});
        for (QMdiSubWindow* window : myMdiArea->subWindowList())
            fitIntoArea(window);
    });
    if (font.pointSize() != chosen->pointSize())
        myPrompts->tell(this, QMessageBox::Information, tr("Font size"),
                        tr("At %1 points the windows do not fit this screen; the font is used "
                           "at %2 points.")
                            .arg(chosen->pointSize())
                            .arg(font.pointSize()));
}

void MainWindow::onOptionsEmacsLike()
{
    QSettings settings;
    storeEmacsKeyBindings(settings, actionEmacsLike->isChecked());
    if (!editors().empty())
        myPrompts->tell(this, QMessageBox::Information, tr("Warning"),
                        tr("Note: this choice affects only newly-opened editors, already opened "
                           "editors keep their key-bindings."));
}

void MainWindow::onFileSaveOutputWindow()
{
    const QString name = myPrompts->askSaveFileName(this, tr("Save output-windows contents as..."),
                                                    QString(), QString());
    if (name.isEmpty())
        return;
    // All of the output, also the lines that the window no longer shows.
    const QString error = writeFileAtomically(
        name, [this](QIODevice& device) { return myConsole->writeOutput(device); });
    if (!error.isEmpty())
        myPrompts->tell(this, QMessageBox::Critical, tr("Cannot write"), error);
}

void MainWindow::onDebuggerPaused()
{
    // All of the window, buttons included, must be in sight.
    showInArea(myDebuggerSubWindow);
    myMdiArea->setActiveSubWindow(myDebuggerSubWindow);
    myDebuggerSubWindow->raise();
    myDebugger->setFocus(Qt::OtherFocusReason);
    // NB: the pause may have begun and the command run on between two looks at the status,
    // which then saw the same wait for a command before and after; the next wait is shown anew
    // and brings the console forward.
    myLastShownStatus = -1;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool ended = myConsole->interpreter().getStatus() == InterpreterNS::IS_ENDED;
    if (!ended &&
        myPrompts->ask(this, QMessageBox::Question, tr("Exit confirmation"),
                       tr("Are you sure you want to quit Z5?"), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    myMdiArea->closeAllSubWindows();
    if (!editors().empty()) {
        event->ignore();
        return;
    }
    if (ended)
        myPrompts->tell(this, QMessageBox::Information, tr("Ciao"), tr("Bye :-)"));
    // A computation still running is interrupted, and its thread joined, before the window and
    // the library's global state go; the debugger stops reading it first.
    hide();
    detachInterpreter();
    myConsole->shutDown();
    event->accept();
}

MainWindow* findMainWindow(QObject* o)
{
    if (o == nullptr)
        return nullptr;
    for (; o != nullptr; o = o->parent())
        if (auto* window = qobject_cast<MainWindow*>(o))
            return window;
    ZARTA_ASSERT(o);
    return nullptr;
}

} // namespace Zarta::IDE
