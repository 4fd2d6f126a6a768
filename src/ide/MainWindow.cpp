// The IDE's only top-level window.
#include "MainWindow.h"

#include "ZartaHighlighter.h"
#include "console/Console.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace Zarta::IDE {

MainWindow::MainWindow(int warningLevel, bool warnAboutRemovableFeatures,
                       const std::vector<std::string>* packageList, bool fullLibraryErrors,
                       QWidget* parent, const std::vector<std::string>& fileNames)
    : QMainWindow(parent), myWarningLevelSetting(warningLevel),
      myWarnAboutRemovableFeatures(warnAboutRemovableFeatures),
      myFullLibraryErrors(fullLibraryErrors),
      myPackages(packageList != nullptr ? *packageList : std::vector<std::string>())
{
    setObjectName("MainWindow");
    setWindowTitle("Z5 - Zarta 5 IDE");
    resize(800, 600);
    myMdiArea = new QMdiArea(this);
    setCentralWidget(myMdiArea);

    myMenuFile = menuBar()->addMenu(tr("&File"));
    myMenuFile->setObjectName("menuFile");
    myActionExit = new QAction(QIcon(":/images/system-log-out.png"), tr("E&xit"), this);
    myActionExit->setObjectName("actionExit");
    myActionExit->setShortcut(QKeySequence("Ctrl+Q"));
    myMenuFile->addAction(myActionExit);
    connect(myActionExit, &QAction::triggered, this, &MainWindow::onFileExit);

    myStatusLabel = new QLabel(this);
    myStatusLabel->setObjectName("statusLabel");
    myStatusLabel->setTextFormat(Qt::RichText);
    statusBar()->setObjectName("statusbar");
    statusBar()->addWidget(myStatusLabel, 0);

    SessionSettings settings;
    settings.warningLevel = warningLevel;
    settings.warnAboutRemovableFeatures = warnAboutRemovableFeatures;
    settings.fullLibraryErrors = fullLibraryErrors;
    settings.packages = myPackages;
    settings.files = fileNames;
    myConsole = new Console(settings, this);
    myInputHighlighter = new ZartaHighlighter(myConsole->inputTextEdit->document(), true, true);
    myOutputHighlighter = new ZartaHighlighter(myConsole->outputTextEdit->document(), false, false);
    myOutputHighlighter->highlightNewBlocks = false;
    myConsole->setOutputCodeFlagHandler([highlighter = myOutputHighlighter](bool asCode) {
        highlighter->highlightNewBlocks = asCode;
    });
    myConsoleSubWindow = myMdiArea->addSubWindow(myConsole);
    myConsoleSubWindow->setWindowIcon(QIcon(":/images/utilities-terminal.png"));
    myConsoleSubWindow->showMaximized();
    connect(myConsole, &Console::statusTick, this, &MainWindow::showInterpreterStatus);
}

MainWindow::~MainWindow()
{
    // NB: the interpreter thread ends before the widgets it queues output for.
    myConsole->shutDown();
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
    if (status == myLastShownStatus)
        return;
    myLastShownStatus = status;
    QString text;
    switch (status) {
    case InterpreterNS::IS_WAITING_FOR_COMMAND:
        text = "The interpreter is <b>waiting</b> for a command";
        if (myConsoleSubWindow->isMinimized())
            myConsoleSubWindow->showMaximized();
        if (myConsole->inputTextEdit->isEnabled())
            myConsole->inputTextEdit->setFocus();
        break;
    case InterpreterNS::IS_WAITING_FOR_COMMAND_COMPLETION:
        text = "The interpreter is <b>waiting</b> for the ending of the current command";
        break;
    case InterpreterNS::IS_RUNNING:
        text = "The interpreter is <b>running</b>";
        break;
    case InterpreterNS::IS_RUNNING_BUILTIN:
        text = "The interpreter is <b>running</b> a built-in function";
        break;
    case InterpreterNS::IS_PAUSED:
        text = "The interpreter is <b>paused</b>";
        break;
    case InterpreterNS::IS_ENDED:
        text = "The interpreter has <b>quit</b>";
        break;
    }
    myStatusLabel->setText(text);
    if (status == InterpreterNS::IS_ENDED)
        onFileExit();
}

void MainWindow::onFileExit()
{
    if (close())
        QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool ended = myConsole->interpreter().getStatus() == InterpreterNS::IS_ENDED;
    if (!ended && QMessageBox::question(
                      this, "Exit confirmation", "Are you sure you want to quit Z5?",
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    if (ended)
        QMessageBox::information(this, "Ciao", "Bye :-)", QMessageBox::Ok);
    // A computation still running is interrupted, and its thread joined, before the window and
    // the library's global state go.
    hide();
    myConsole->shutDown();
    event->accept();
}

} // namespace Zarta::IDE
