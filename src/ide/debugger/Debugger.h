// The debugger window: the call stack of a paused interpreter, the code of the selected frame
// with the running node marked, its variables, and the buttons that let the interpreter go on.
#ifndef ZARTA_IDE_DEBUGGER_DEBUGGER_H
#define ZARTA_IDE_DEBUGGER_DEBUGGER_H

#include "DebuggerModel.h"

#include <QTextCharFormat>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTextDocument;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace Zarta::InterpreterNS {
class DebuggerControls;
}

namespace Zarta::IDE {

// Lives on the GUI thread. It watches the interpreter's status on a 20 ms timer of its own and
// reads the interpreter only while it is paused: then the interpreter thread waits until one of
// the buttons resumes it, and the frames hold still. While a command runs the window is
// disabled; while the interpreter waits for a command it shows only the "Top-level" row.
class Debugger : public QWidget
{
    Q_OBJECT

public:
    explicit Debugger(QWidget* parent = nullptr);
    ~Debugger() override;

    // The interpreter to show (not owned; it must outlive the window or be replaced first). Null
    // leaves the window empty and disabled.
    void setInterpreter(InterpreterNS::Interpreter* interpreter);
    InterpreterNS::Interpreter* interpreter() const;

    // How the window reads the interpreter while it waits for a command: read runs its argument
    // while holding the interpreter thread in that wait and answers false, without running it,
    // when the thread does not wait; waits answers the number of waits begun, so that each new
    // one refreshes the view. Without it the variables are shown only during a pause.
    struct IdleAccess
    {
        std::function<bool(const std::function<void()>&)> read;
        std::function<std::uint64_t()> waits;
    };
    void setIdleAccess(IdleAccess access);

    // The code view's document, for the highlighter that colours it.
    QTextDocument* codeDocument() const;

    // Shows the interpreter's current status when it differs from the one shown: disabled while
    // it runs, refilled at every other status and at each new pause. The timer calls it; the
    // host may call it sooner.
    void updateForInterpreterStatus();
    // The number of the pause whose frames the window shows (the interpreter's pause count then),
    // 0 while it shows none.
    std::uint64_t shownPause() const { return myListedPause; }

    // The form's widgets.
    QTextEdit* codeTextEdit;
    QGroupBox* codeGroupBox;
    QPushButton* stepIntoButton;
    QPushButton* stepOverButton;
    QPushButton* stepOutButton;
    QPushButton* stepOutFnProcButton;
    QPushButton* continueButton;
    QPushButton* stopButton;
    QTreeWidget* localsTree;
    QCheckBox* hideSystemNamesCheckBox;
    QCheckBox* hideFunctionsCheckBox;
    QCheckBox* hideExportedNamesCheckBox;
    QCheckBox* hideTypesCheckBox;
    QCheckBox* autoFillLocalsCheckBox;
    QPushButton* fillLocalsButton;
    QListWidget* callStackList;

signals:
    // The interpreter has paused (again): the window wants to be seen.
    void paused();

public slots:
    void onStepIntoClicked();
    void onStepOverClicked();
    void onStepOutClicked();
    void onStepOutFnProcClicked();
    void onContinueClicked();
    void onStopClicked();
    void fillCallStack();
    void fillCode();
    void fillLocals();
    void clearAndDisable();
    void onCallStackSelectionChanged();
    void onAutoFillLocalsStateChanged();
    void onFillLocalsClicked();
    void onHidingChoicesChanged();

protected:
    // The debugger cannot be closed: it minimises instead.
    void closeEvent(QCloseEvent* event) override;
    // A new font: the call stack's least width and the variables' least height follow it.
    void changeEvent(QEvent* event) override;

private:
    void setUpForm();
    // Makes the variables' tree tall enough for localsMinimumRows rows in the current font.
    void fitLocalsMinimum();
    HidingChoices hidingChoices() const;
    void addItems(QTreeWidgetItem* parent, const std::vector<VariableItem>& items);
    // Empties the window and resumes the paused interpreter with command.
    void resumeWith(void (InterpreterNS::DebuggerControls::*command)());

    std::unique_ptr<DebuggerModel> myModel;
    QTextCharFormat myCurrentStatementFormat;
    std::vector<CallStackRow> myListedFrames;
    // The rows of myListedFrames belong to this pause; 0 while no pause is shown.
    std::uint64_t myListedPause = 0;
    int myShownStatus = -1;
    std::uint64_t myShownPauseCount = 0;
    IdleAccess myIdleAccess;
    std::uint64_t myShownWaits = 0;
    QTimer* myStatusTimer;
};

} // namespace Zarta::IDE

#endif
