// The debugger window over a paused interpreter.
#include "Debugger.h"

#include "codeedit/LanguageText.h"
#include "runtime/Debugger.h"
#include "runtime/Interpreter.h"
#include "runtime/RuntimeEnvironment.h"

#include "Zarta/error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Zarta::IDE {
namespace {

using namespace InterpreterNS;

void assertGuiThread()
{
    ZARTA_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

// How often the window looks at the interpreter's status.
constexpr int statusIntervalMs = 20;

// The characters of a frame's name that the call stack shows at least.
constexpr int callStackMinimumChars = 14;

// The rows of variables that the tree shows at least, whatever the font and the window's size.
constexpr int localsMinimumRows = 3;

// A button of the form at row and column of layout.
QPushButton* makeButton(QWidget* parent, QGridLayout* layout, int row, int column, const char* name,
                        const QString& text, const char* icon, const QString& toolTip,
                        const QKeySequence& shortcut)
{
    auto* button = new QPushButton(QIcon(QString::fromLatin1(icon)), text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    // NB: set after the text, whose "&" would otherwise replace the shortcut.
    if (!shortcut.isEmpty())
        button->setShortcut(shortcut);
    layout->addWidget(button, row, column);
    return button;
}

// The frames of the listed frames may be read: the interpreter still waits in the pause they were
// listed in.
bool framesReadable(const DebuggerModel* model, std::uint64_t listedPause)
{
    return model != nullptr && listedPause != 0 && model->isPaused() &&
           model->interpreter().getPauseCount() == listedPause;
}

} // namespace

Debugger::Debugger(QWidget* parent) : QWidget(parent), myStatusTimer(new QTimer(this))
{
    setUpForm();
    connect(stepIntoButton, &QPushButton::clicked, this, &Debugger::onStepIntoClicked);
    connect(stepOverButton, &QPushButton::clicked, this, &Debugger::onStepOverClicked);
    connect(stepOutButton, &QPushButton::clicked, this, &Debugger::onStepOutClicked);
    connect(stepOutFnProcButton, &QPushButton::clicked, this, &Debugger::onStepOutFnProcClicked);
    connect(continueButton, &QPushButton::clicked, this, &Debugger::onContinueClicked);
    connect(stopButton, &QPushButton::clicked, this, &Debugger::onStopClicked);
    myCurrentStatementFormat.setBackground(QBrush(QColor(255, 239, 0)));
    connect(callStackList, &QListWidget::itemSelectionChanged, this,
            &Debugger::onCallStackSelectionChanged);
    for (QCheckBox* box : {hideExportedNamesCheckBox, hideFunctionsCheckBox,
                           hideSystemNamesCheckBox, hideTypesCheckBox})
        connect(box, &QCheckBox::stateChanged, this, &Debugger::onHidingChoicesChanged);
    connect(autoFillLocalsCheckBox, &QCheckBox::stateChanged, this,
            &Debugger::onAutoFillLocalsStateChanged);
    connect(fillLocalsButton, &QPushButton::clicked, this, &Debugger::onFillLocalsClicked);
    connect(myStatusTimer, &QTimer::timeout, this, &Debugger::updateForInterpreterStatus);
    clearAndDisable();
}

Debugger::~Debugger() = default;

void Debugger::setUpForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Debugger"));
    resize(910, 554);
    setWindowTitle(tr("Debugger"));
    setWindowIcon(QIcon(QStringLiteral(":/images/utilities-system-monitor.png")));
    auto* horizontalLayout5 = new QHBoxLayout(this);
    auto* splitter2 = new QSplitter(Qt::Vertical, this);
    splitter2->setHandleWidth(10);
    splitter2->setChildrenCollapsible(false);
    horizontalLayout5->addWidget(splitter2);

    auto* layoutWidget = new QWidget(splitter2);
    auto* horizontalLayout4 = new QHBoxLayout(layoutWidget);
    horizontalLayout4->setContentsMargins(0, 0, 0, 0);
    codeGroupBox = new QGroupBox(tr("Code"), layoutWidget);
    auto* horizontalLayout3 = new QHBoxLayout(codeGroupBox);
    codeTextEdit = new QTextEdit(codeGroupBox);
    codeTextEdit->setObjectName(QStringLiteral("codeTextEdit"));
    codeTextEdit->setReadOnly(true);
    codeTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    codeTextEdit->setUndoRedoEnabled(false);
    horizontalLayout3->addWidget(codeTextEdit);
    horizontalLayout4->addWidget(codeGroupBox);
    auto* verticalLayout = new QVBoxLayout();
    horizontalLayout4->addLayout(verticalLayout);
    // NB: in two columns, so that the code part needs the height of three buttons only and the
    // variables get the rest, also with a large font on a small screen.
    auto* buttons = new QGridLayout();
    verticalLayout->addLayout(buttons);
    stepIntoButton = makeButton(this, buttons, 0, 0, "stepIntoButton", tr("Step &Into"),
                                ":/images/go-next.png", tr("Step Into (F11)"), QKeySequence("F11"));
    stepOverButton = makeButton(this, buttons, 0, 1, "stepOverButton", tr("Step &Over"),
                                ":/images/go-jump.png", tr("Step Over (F10)"), QKeySequence("F10"));
    stepOutButton =
        makeButton(this, buttons, 1, 0, "stepOutButton", tr("Step Ou&t"), ":/images/go-up.png",
                   tr("Step Out (Shift+F11)"), QKeySequence("Shift+F11"));
    stepOutFnProcButton =
        makeButton(this, buttons, 1, 1, "stepOutFnProcButton", tr("Step Out &Fn-Proc"),
                   ":/images/go-top.png", QString(), QKeySequence());
    continueButton = makeButton(this, buttons, 2, 0, "continueButton", tr("&Continue"),
                                ":/images/go-last.png", tr("Continue (F5)"), QKeySequence("F5"));
    stopButton =
        makeButton(this, buttons, 2, 1, "stopButton", tr("Stop"), ":/images/process-stop.png",
                   tr("Stop (Shift+F5)"), QKeySequence("Shift+F5"));
    verticalLayout->addStretch();

    auto* splitter = new QSplitter(Qt::Horizontal, splitter2);
    splitter->setHandleWidth(10);
    splitter->setChildrenCollapsible(false);
    auto* localsGroupBox = new QGroupBox(tr("Locals"), splitter);
    QSizePolicy localsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    localsPolicy.setHorizontalStretch(8);
    localsGroupBox->setSizePolicy(localsPolicy);
    auto* verticalLayout2 = new QVBoxLayout(localsGroupBox);
    localsTree = new QTreeWidget(localsGroupBox);
    localsTree->setObjectName(QStringLiteral("localsTree"));
    localsTree->setRootIsDecorated(true);
    localsTree->setHeaderLabels({tr("Name"), tr("Kind"), tr("Value")});
    verticalLayout2->addWidget(localsTree);
    auto* widget = new QWidget(localsGroupBox);
    auto* horizontalLayout = new QHBoxLayout(widget);
    auto* gridLayout2 = new QGridLayout();
    horizontalLayout->addLayout(gridLayout2);
    const auto makeBox = [widget, gridLayout2](const QString& text, bool ticked, bool enabled,
                                               int row, int column) {
        auto* box = new QCheckBox(text, widget);
        box->setChecked(ticked);
        box->setEnabled(enabled);
        gridLayout2->addWidget(box, row, column);
        return box;
    };
    hideSystemNamesCheckBox = makeBox(tr("Hide system names"), true, false, 1, 0);
    hideFunctionsCheckBox = makeBox(tr("Hide fn-procs"), false, true, 1, 1);
    hideExportedNamesCheckBox = makeBox(tr("Hide exported package members"), true, false, 2, 0);
    hideTypesCheckBox = makeBox(tr("Hide types"), true, true, 2, 1);
    horizontalLayout->addStretch();
    verticalLayout2->addWidget(widget);

    auto* groupBox2 = new QGroupBox(tr("Call stack"), splitter);
    QSizePolicy stackPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    stackPolicy.setHorizontalStretch(1);
    groupBox2->setSizePolicy(stackPolicy);
    auto* horizontalLayout2 = new QHBoxLayout(groupBox2);
    callStackList = new QListWidget(groupBox2);
    callStackList->setObjectName(QStringLiteral("callStackList"));
    // NB: a list's preferred width is far more than a few frame names need; taken as its least
    // width, it would keep the window wider than an 800-pixel main window.
    callStackList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    callStackList->setMinimumWidth(callStackList->fontMetrics().averageCharWidth() *
                                   callStackMinimumChars);
    // NB: the filling choices go below the call stack, not below the hiding ones, so that the
    // variables keep the height of two more rows, also with a large font on a small screen.
    auto* stackLayout = new QVBoxLayout();
    horizontalLayout2->addLayout(stackLayout);
    stackLayout->addWidget(callStackList);
    autoFillLocalsCheckBox = new QCheckBox(tr("Auto-fill locals"), groupBox2);
    stackLayout->addWidget(autoFillLocalsCheckBox);
    fillLocalsButton = new QPushButton(QIcon(QStringLiteral(":/images/emblem-system.png")),
                                       tr("Fill &Locals"), groupBox2);
    stackLayout->addWidget(fillLocalsButton);
    // The variables get the larger part of the height: the code view needs a few lines, the
    // tree one line a variable.
    splitter2->setStretchFactor(0, 2);
    splitter2->setStretchFactor(1, 3);
    fitLocalsMinimum();
}

void Debugger::fitLocalsMinimum()
{
    // NB: a row of the tree is a line of text with the style's margins around it; the header
    // and a horizontal scroll bar, when the values are wide, take their own height.
    const QFontMetrics metrics = localsTree->fontMetrics();
    const int row = metrics.height() +
                    2 * style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, localsTree) + 2;
    localsTree->setMinimumHeight(
        localsMinimumRows * row + localsTree->header()->sizeHint().height() +
        localsTree->horizontalScrollBar()->sizeHint().height() + 2 * localsTree->frameWidth());
}

void Debugger::setInterpreter(Interpreter* interpreter)
{
    assertGuiThread();
    myModel = interpreter != nullptr ? std::make_unique<DebuggerModel>(*interpreter) : nullptr;
    myShownStatus = -1;
    myShownPauseCount = 0;
    myListedFrames.clear();
    myListedPause = 0;
    clearAndDisable();
    if (myModel) {
        myStatusTimer->start(statusIntervalMs);
        updateForInterpreterStatus();
    } else {
        myStatusTimer->stop();
    }
}

void Debugger::setIdleAccess(IdleAccess access)
{
    assertGuiThread();
    myIdleAccess = std::move(access);
    myShownWaits = 0;
    myShownStatus = -1;
    updateForInterpreterStatus();
}

Interpreter* Debugger::interpreter() const
{
    return myModel ? &myModel->interpreter() : nullptr;
}

QTextDocument* Debugger::codeDocument() const
{
    return codeTextEdit->document();
}

void Debugger::updateForInterpreterStatus()
{
    assertGuiThread();
    if (!myModel)
        return;
    const Interpreter& interpreter = myModel->interpreter();
    const int status = interpreter.getStatus();
    // NB: read after the status. A pause that began and ended between two looks is missed,
    // and one that begins now is counted before the status says so.
    const std::uint64_t pauseCount = interpreter.getPauseCount();
    // NB: statements may have run between two looks at the same waiting status; a new wait for
    // an entry then refreshes the variables.
    const bool waiting =
        status == IS_WAITING_FOR_COMMAND || status == IS_WAITING_FOR_COMMAND_COMPLETION;
    const std::uint64_t waits = waiting && myIdleAccess.waits ? myIdleAccess.waits() : 0;
    if (status == myShownStatus && (status != IS_PAUSED || pauseCount == myShownPauseCount) &&
        (!waiting || waits == myShownWaits))
        return;
    if (waiting)
        myShownWaits = waits;
    myShownStatus = status;
    switch (status) {
    case IS_RUNNING:
    case IS_RUNNING_BUILTIN:
        setEnabled(false);
        break;
    case IS_PAUSED:
        myShownPauseCount = pauseCount;
        fillCallStack();
        setEnabled(true);
        emit paused();
        break;
    case IS_WAITING_FOR_COMMAND:
    case IS_WAITING_FOR_COMMAND_COMPLETION:
    case IS_ENDED:
        fillCallStack();
        setEnabled(true);
        break;
    default:
        break;
    }
}

void Debugger::fillCallStack()
{
    assertGuiThread();
    // NB: empty the frames first: clearing the list may signal a selection change, which must
    // then find no frames.
    myListedFrames.clear();
    myListedPause = 0;
    callStackList->clear();
    if (myModel && myModel->isPaused()) {
        myListedFrames = myModel->callStack();
        myListedPause = myModel->interpreter().getPauseCount();
    } else {
        // Waiting, reading or ended: no fn-proc runs, and the frames are not read, since the
        // interpreter thread may start the next command at any moment.
        myListedFrames.push_back({"Top-level", nullptr});
    }
    for (const CallStackRow& row : myListedFrames)
        callStackList->addItem(CodeEdit::decodeLanguageText(row.label));
    callStackList->setCurrentRow(0);
}

void Debugger::onCallStackSelectionChanged()
{
    const int row = callStackList->currentRow();
    const bool paused = framesReadable(myModel.get(), myListedPause);
    const bool last = row >= 0 && row == callStackList->count() - 1;
    const bool innermost = paused && row == 0;
    stepIntoButton->setEnabled(innermost);
    stepOverButton->setEnabled(innermost);
    stepOutButton->setEnabled(innermost);
    stepOutFnProcButton->setEnabled(innermost && !last);
    continueButton->setEnabled(paused);
    stopButton->setEnabled(paused);
    hideExportedNamesCheckBox->setEnabled(last);
    hideSystemNamesCheckBox->setEnabled(last);
    fillCode();
    if (autoFillLocalsCheckBox->isChecked()) {
        fillLocalsButton->setEnabled(false);
        fillLocals();
    } else {
        fillLocalsButton->setEnabled(true);
        localsTree->clear();
    }
}

void Debugger::fillCode()
{
    const int row = callStackList->currentRow();
    if (myListedFrames.empty() || row < 0 || !framesReadable(myModel.get(), myListedPause)) {
        codeTextEdit->clear();
        codeGroupBox->setTitle(tr("Code"));
        return;
    }
    ZARTA_ASSERT(static_cast<std::size_t>(row) < myListedFrames.size());
    const CodeExcerpt excerpt = myModel->code(myListedFrames, static_cast<std::size_t>(row));
    const QString before = CodeEdit::decodeLanguageText(excerpt.before);
    const QString marked = CodeEdit::decodeLanguageText(excerpt.marked);
    const QString after = CodeEdit::decodeLanguageText(excerpt.after);
    codeGroupBox->setTitle(CodeEdit::decodeLanguageText(excerpt.title));
    // NB: new text takes the edit's current format, which the last marking may have left.
    const QTextCharFormat plain;
    codeTextEdit->setCurrentCharFormat(plain);
    codeTextEdit->setPlainText(before + marked + after);
    QTextCursor cursor(codeTextEdit->document());
    cursor.setPosition(static_cast<int>(before.size()));
    cursor.setPosition(static_cast<int>(before.size() + marked.size()), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(myCurrentStatementFormat);
    cursor.clearSelection();
    cursor.setCharFormat(plain);
    codeTextEdit->setTextCursor(cursor);
    codeTextEdit->setCurrentCharFormat(plain);
    codeTextEdit->ensureCursorVisible();
}

HidingChoices Debugger::hidingChoices() const
{
    // NB: enabled as far as this window goes: the window itself is still disabled while a
    // new pause fills it.
    HidingChoices hiding;
    hiding.systemNames =
        hideSystemNamesCheckBox->isEnabledTo(this) && hideSystemNamesCheckBox->isChecked();
    hiding.exportedNames =
        hideExportedNamesCheckBox->isEnabledTo(this) && hideExportedNamesCheckBox->isChecked();
    hiding.functions = hideFunctionsCheckBox->isChecked();
    hiding.types = hideTypesCheckBox->isChecked();
    return hiding;
}

void Debugger::addItems(QTreeWidgetItem* parent, const std::vector<VariableItem>& items)
{
    for (const VariableItem& variable : items) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, CodeEdit::decodeLanguageText(variable.name));
        item->setText(1, CodeEdit::decodeLanguageText(variable.kind));
        item->setText(2, CodeEdit::decodeLanguageText(variable.value));
        if (parent != nullptr)
            parent->addChild(item);
        else
            localsTree->addTopLevelItem(item);
        addItems(item, variable.children);
    }
}

void Debugger::fillLocals()
{
    localsTree->clear();
    const int row = callStackList->currentRow();
    if (myListedFrames.empty() || row < 0)
        return;
    if (!framesReadable(myModel.get(), myListedPause)) {
        // Waiting for a command: the top-level variables, read while the interpreter thread is
        // held in its wait.
        std::vector<VariableItem> items;
        const bool read =
            myModel && myListedPause == 0 && myIdleAccess.read &&
            myIdleAccess.read([&] { items = myModel->topLevelLocals(hidingChoices()); });
        if (read) {
            addItems(nullptr, items);
            return;
        }
        auto* item = new QTreeWidgetItem();
        item->setText(0, tr("The variables are shown while the interpreter waits for a command "
                            "or is paused"));
        localsTree->addTopLevelItem(item);
        item->setFirstColumnSpanned(true);
        return;
    }
    ZARTA_ASSERT(static_cast<std::size_t>(row) < myListedFrames.size());
    addItems(nullptr,
             myModel->locals(myListedFrames, static_cast<std::size_t>(row), hidingChoices()));
}

void Debugger::clearAndDisable()
{
    setEnabled(false);
    callStackList->clear();
    localsTree->clear();
    codeTextEdit->clear();
}

void Debugger::onAutoFillLocalsStateChanged()
{
    if (autoFillLocalsCheckBox->isChecked()) {
        fillLocals();
        fillLocalsButton->setEnabled(false);
    } else {
        fillLocalsButton->setEnabled(true);
    }
}

void Debugger::onFillLocalsClicked()
{
    fillLocalsButton->setEnabled(false);
    fillLocals();
}

void Debugger::onHidingChoicesChanged()
{
    if (autoFillLocalsCheckBox->isChecked())
        fillLocals();
    else
        fillLocalsButton->setEnabled(true);
}

void Debugger::resumeWith(void (InterpreterNS::DebuggerControls::*command)())
{
    assertGuiThread();
    // The buttons act only on the pause whose frames they show.
    if (!framesReadable(myModel.get(), myListedPause))
        return;
    clearAndDisable();
    // NB: forget the frames before the interpreter thread may change them.
    myListedPause = 0;
    InterpreterNS::DebuggerControls controls(myModel->interpreter());
    (controls.*command)();
}

void Debugger::onStepIntoClicked()
{
    resumeWith(&DebuggerControls::stepInto);
}

void Debugger::onStepOverClicked()
{
    resumeWith(&DebuggerControls::stepOver);
}

void Debugger::onStepOutClicked()
{
    resumeWith(&DebuggerControls::stepOut);
}

void Debugger::onStepOutFnProcClicked()
{
    resumeWith(&DebuggerControls::stepOutOfFunction);
}

void Debugger::onContinueClicked()
{
    resumeWith(&DebuggerControls::continueRunning);
}

void Debugger::onStopClicked()
{
    resumeWith(&DebuggerControls::stop);
}

void Debugger::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // NB: the list has no font of its own: it takes the window's.
    if (event->type() != QEvent::FontChange)
        return;
    callStackList->setMinimumWidth(fontMetrics().averageCharWidth() * callStackMinimumChars);
    // NB: once the tree and its header have taken the new font, which the toolkit may hand them
    // after this window.
    QTimer::singleShot(0, this, &Debugger::fitLocalsMinimum);
}

void Debugger::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget()))
        subWindow->showMinimized();
    else
        showMinimized();
}

} // namespace Zarta::IDE
