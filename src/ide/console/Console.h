// The console window: the output window, the reported error locations, and the input box with
// its buttons; the GUI end of the bridge to the interpreter thread.
#ifndef ZARTA_IDE_CONSOLE_CONSOLE_H
#define ZARTA_IDE_CONSOLE_CONSOLE_H

#include "CommandHistory.h"
#include "InterpreterSession.h"
#include "OutputArchive.h"
#include "QueuedCommands.h"

#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QIODevice;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextDocument;
class QTimer;
class QVBoxLayout;

namespace Zarta::IDE {

// GUI thread only. Owns the interpreter session, which it starts at construction and stops when
// it is shut down or destroyed.
class Console : public QWidget, public CommandTarget
{
    Q_OBJECT

public:
    // The interval of the timer that shows the interpreter's status and executes the queued
    // commands, and how long one tick may spend executing them, so that the GUI stays
    // responsive under a flood of output.
    static constexpr int tickMilliseconds = 20;
    static constexpr int executeBudgetMilliseconds = 15;
    // How long a pass that executed a flush waits for what the interpreter prints next (see
    // CommandQueue::execute): about the time the interpreter takes from one print to the next.
    static constexpr int flushLingerMicroseconds = 500;
    // The output window shows this many lines of output at most, so that a long session keeps
    // it responsive; earlier lines move to the output archive, in pieces of at least
    // trimLines, and a notice at the top of the window says how many there are.
    static constexpr int maxOutputLines = 200000;
    static constexpr int trimLines = maxOutputLines / 10;
    // The most characters that one block of the output window holds. A longer output line goes
    // on in further blocks, each marked as the continuation of the one before, so that the
    // window lays out and paints only the pieces in sight: the toolkit lays out a block whole,
    // in a time that grows faster than its length. Saving and copying join the pieces again.
    static constexpr int maxBlockCharacters = 4096;
    // Whether block goes on the output line of the block before it.
    static bool isContinuation(const QTextBlock& block);

    Console(const SessionSettings& settings, QWidget* parent = nullptr);
    ~Console() override;

    // The identity of the GUI thread, recorded by the first console.
    static std::thread::id guiThreadId;

    InterpreterSession& session() { return *mySession; }
    InterpreterNS::Interpreter& interpreter() { return mySession->interpreter(); }
    const CommandHistory& history() const { return myHistory; }
    const std::vector<ReportedLocation>& reportedLocations() const { return myLocations; }

    // Stops the timer and the interpreter thread, which is joined; for the main window's close.
    void shutDown();

    // Called with the code flag before every append to the output window, so that its
    // highlighter colours only source text. NB: the appends of one tick are one edit of the
    // document, which the highlighter sees when it ends; the edit is ended and begun afresh
    // wherever the flag changes, so that each run of appends is highlighted under its own flag.
    void setOutputCodeFlagHandler(std::function<void(bool)> handler);
    // Enables Pause and Stop (while the interpreter runs).
    void setRunControlsEnabled(bool enabled);

    // Writes the whole output (UTF-8), the archived lines and then those the window shows, in
    // order and without the notice; answers whether every write succeeded.
    bool writeOutput(QIODevice& device) const;
    // The output that the window shows, without the notice, its long lines whole.
    QString shownOutput() const;
    // The lines of output that the window no longer shows.
    std::int64_t archivedLines() const { return myArchive.lineCount(); }
    // The notice that the window shows above its first line while lines are archived.
    static QString archivedLinesNotice(std::int64_t lines);

    // CommandTarget
    void appendOutput(const std::string& text, bool asCode, const QTextCharFormat& format) override;
    void advancePackageLoading() override;
    void addReportedLocation(const ReportedLocation& location) override;
    void clearReportedLocations() override;

    // The form.
    QPushButton* clearOutputButton;
    QPlainTextEdit* outputTextEdit;
    QComboBox* locationComboBox;
    QPushButton* openInEditorButton;
    QPlainTextEdit* inputTextEdit;
    QProgressBar* packageLoadingProgressBar;
    QCheckBox* debuggerCheckbox;
    QPushButton* enterButton;
    QPushButton* pauseButton;
    QPushButton* interruptButton;

signals:
    // At every tick, before the queued commands run: the time to show the interpreter's status.
    void statusTick();
    // "Open in editor" for a reported location whose file exists: its absolute path, the
    // 1-based line and the 0-based column.
    void openLocationRequested(const QString& path, int lineNumber, int column);

public slots:
    void onEnterCommandClicked();
    void clearOutputWindow();
    void processCommands();
    void onOpenInEditorClicked();
    void onPauseClicked();
    void onInterruptClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A new font: the size hints that the widgets keep are worked out again.
    void changeEvent(QEvent* event) override;

private:
    void myBuildForm();
    // Executes the queued commands; at a tick of the timer (not at a wake-up between ticks)
    // also shows the status and scrolls to the end of the output.
    void myProcessCommands(bool tick);
    // Moves the oldest lines to the archive once the window shows too many, and updates the
    // notice.
    void myTrimOutput();
    // Inserts text at the output cursor, line by line, each line in pieces of at most
    // maxBlockCharacters.
    void myInsertOutput(const QString& text, const QTextCharFormat& format);
    QMessageBox::StandardButton myAsk(const QString& title, const QString& text);
    void myShow(QMessageBox::Icon icon, const QString& title, const QString& text);

    CommandHistory myHistory;
    std::vector<ReportedLocation> myLocations;
    std::function<void(bool)> myCodeFlagHandler;
    QTextCursor myOutputCursor;
    bool myEditing = false;
    bool myEditCodeFlag = false;
    QVBoxLayout* myInputLayout = nullptr;
    QTimer* myTimer = nullptr;
    QTimer* myContinueTimer = nullptr;
    std::atomic<bool> myWakePending{false};
    bool myAppended = false;
    bool myScrollPending = false;
    OutputArchive myArchive;
    // Whether the first block of the output window is the notice of archived lines.
    bool myNoticeShown = false;
    // NB: last, so that the interpreter thread is joined before the widgets it writes to
    // (through the queue) are gone.
    std::unique_ptr<InterpreterSession> mySession;
};

} // namespace Zarta::IDE

#endif
