// The console window and the GUI end of the bridge to the interpreter thread.
#include "Console.h"

#include "EntryCheck.h"

#include "codeedit/LanguageText.h"

#include "runtime/Debugger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIODevice>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace Zarta::IDE {

// Shows the interpreter's output and carries the user's entries and commands to the interpreter
// thread. Output travels one way: the session's command queue wakes the GUI thread, or a timer
// tick does, and myProcessCommands executes the queue, which calls back into appendOutput and the
// other CommandTarget methods. Entries travel the other way: onEnterCommandClicked checks the text
// and hands it to the session's line provider. The output document is split into marked
// continuation blocks and trimmed into an archive, so whatever reads it back has to go through
// outputBetween and allow for the notice block. The widgets belong to the GUI thread; the wake
// consumer is the one piece here meant to run on the interpreter thread.
std::thread::id Console::guiThreadId;

namespace {

void assertGuiThread()
{
    // Compares against the id that the constructor stores, so it holds only once a console has
    // been constructed.
    ZARTA_FRONT_END_ASSERT_NAMED(std::this_thread::get_id() == Console::guiThreadId,
                                 "this_thread::get_id()==Console::guiThreadId");
}

QPushButton* newButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// The block format property that marks a block as the continuation of the output line of the
// block before it.
constexpr int continuationProperty = QTextFormat::UserProperty + 1;

const QTextBlockFormat& continuationFormat()
{
    // Built on the first call and shared by both places in myInsertOutput that start a
    // continuation block, so that the two kinds of break carry the same mark.
    static const QTextBlockFormat format = [] {
        QTextBlockFormat result;
        result.setProperty(continuationProperty, true);
        return result;
    }();
    return format;
}

// The output between the positions start and end of document, with a line end between two
// blocks only where the second one begins a line of its own.
QString outputBetween(const QTextDocument& document, int start, int end)
{
    // Example: the blocks "ab" and "cd" start at positions 0 and 3, with separators at 2 and 5.
    // The range 0 to 3 gives "ab" plus a line end, because separator 2 lies inside it; the range 0
    // to 5 gives "ab", a line end and "cd". Passing the start of a block as end therefore includes
    // the line end before that block.
    QString text;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const int first = std::max(start, block.position()) - block.position();
        // NB: the block's separator lies at its last position.
        const int separator = block.position() + block.length() - 1;
        // Stops before the separator, which block.text() does not contain.
        const int last = std::min(end, separator) - block.position();
        if (last > first)
            text += block.text().mid(first, last - first);
        // The last block has a separator too, but no line follows it, hence the check that a next
        // block exists.
        if (separator >= start && separator < end && block.next().isValid() &&
            !Console::isContinuation(block.next()))
            text += QLatin1Char('\n');
    }
    return text;
}

// Where a piece of an output line that would be too long ends: after the last space in its
// last eighth, so that terms and words stay whole; otherwise at the limit, though never between
// the two halves of a surrogate pair. Precondition: take >= 1.
qsizetype pieceLength(const QString& text, qsizetype start, qsizetype take)
{
    // With take = 4096 the window is 512, so the loop looks at the indices 4095 down to 3584. A
    // space at 4000 gives a piece of 4001 characters, the space included. With take = 1 the window
    // is 0 and the loop does not run. The text must hold at least start + take characters.
    const qsizetype window = std::min<qsizetype>(take - 1, Console::maxBlockCharacters / 8);
    for (qsizetype i = start + take - 1; i >= start + take - window; --i)
        if (text.at(i) == QLatin1Char(' '))
            return i + 1 - start;
    // The take > 1 condition keeps the result at 1 or more.
    if (take > 1 && text.at(start + take - 1).isHighSurrogate())
        return take - 1;
    return take;
}

// The output window: a copy takes long lines whole, as they were printed.
class OutputView : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        // A line of 5000 characters lies in two blocks, but is copied without a line end between
        // them. Only plain text is offered.
        const QTextCursor selection = textCursor();
        auto* mime = new QMimeData;
        mime->setText(
            outputBetween(*document(), selection.selectionStart(), selection.selectionEnd()));
        return mime;
    }
};

} // namespace

Console::Console(const SessionSettings& settings, QWidget* parent)
    : QWidget(parent), mySession(std::make_unique<InterpreterSession>(settings))
{
    // Has to come before anything that can reach assertGuiThread, which compares with this id.
    guiThreadId = std::this_thread::get_id();
    // Creates the widgets that the connections, the event filter and the progress bar lines below
    // use.
    myBuildForm();
    connect(enterButton, &QPushButton::clicked, this, &Console::onEnterCommandClicked);
    connect(clearOutputButton, &QPushButton::clicked, this, &Console::clearOutputWindow);
    connect(openInEditorButton, &QPushButton::clicked, this, &Console::onOpenInEditorClicked);
    connect(pauseButton, &QPushButton::clicked, this, &Console::onPauseClicked);
    connect(interruptButton, &QPushButton::clicked, this, &Console::onInterruptClicked);
    inputTextEdit->installEventFilter(this);
    // One step per call of advancePackageLoading; the input stays disabled until the bar reaches
    // this maximum.
    packageLoadingProgressBar->setRange(0, static_cast<int>(mySession->packageSteps()));
    packageLoadingProgressBar->setValue(0);
    // The rest of a long queue follows at once, but through a timer, so that the other timers
    // and events of the GUI thread keep their turn.
    myContinueTimer = new QTimer(this);
    myContinueTimer->setSingleShot(true);
    myContinueTimer->setInterval(1);
    connect(myContinueTimer, &QTimer::timeout, this, [this] { myProcessCommands(false); });
    // NB: a queued call, safe from the interpreter thread, made once until the GUI thread has
    // answered it; dropped if the console is gone. It runs as soon as the events before it have
    // been handled, so that a flush waits for the GUI thread's turn, never for a timer.
    mySession->commands().setWakeConsumer([this] {
        // The exchange lets only the first of several wakes post a call; the others find the flag
        // set and rely on the call already under way. The lambda touches nothing but the atomic
        // flag and the event queue, as it may run off the GUI thread.
        if (!myWakePending.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { myProcessCommands(false); }, Qt::QueuedConnection);
    });
    // Started only after the wake consumer is set and myContinueTimer exists, since output may be
    // queued from here on and a pass may need that timer.
    mySession->start();
    myTimer = new QTimer(this);
    connect(myTimer, &QTimer::timeout, this, &Console::processCommands);
    myTimer->start(tickMilliseconds);
}

Console::~Console()
{
    // When the main window has already called shutDown, this is a second call, so whatever
    // shutDown does has to bear repetition.
    shutDown();
}

void Console::myBuildForm()
{
    if (objectName().isEmpty())
        setObjectName("Console");
    resize(632, 719);
    setWindowTitle(tr("Console"));
    setWindowIcon(QIcon(":/images/utilities-terminal.png"));

    auto* outerLayout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    outerLayout->addWidget(splitter);

    auto* upper = new QWidget(splitter);
    auto* upperLayout = new QVBoxLayout(upper);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(new QLabel(tr("Output:"), upper));
    outputRow->addStretch();
    clearOutputButton = newButton("clearOutputButton", tr("Clear output window"), upper);
    outputRow->addWidget(clearOutputButton);
    upperLayout->addLayout(outputRow);
    outputTextEdit = new OutputView(upper);
    outputTextEdit->setObjectName("outputTextEdit");
    outputTextEdit->setReadOnly(true);
    // With an undo history the document would keep the text that myTrimOutput removes, and the
    // window would go on growing in memory.
    outputTextEdit->setUndoRedoEnabled(false);
    upperLayout->addWidget(outputTextEdit);
    auto* locationRow = new QHBoxLayout;
    auto* locationLabel = new QLabel(tr("&Reported locations:"), upper);
    locationRow->addWidget(locationLabel);
    locationComboBox = new QComboBox(upper);
    locationComboBox->setObjectName("locationComboBox");
    locationComboBox->setEnabled(false);
    locationComboBox->setMinimumWidth(200);
    locationComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    locationLabel->setBuddy(locationComboBox);
    locationRow->addWidget(locationComboBox, 1);
    openInEditorButton = newButton("openInEditorButton", tr("&Open in editor"), upper);
    openInEditorButton->setEnabled(false);
    locationRow->addWidget(openInEditorButton);
    upperLayout->addLayout(locationRow);

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QHBoxLayout(lower);
    // Kept in a member because advancePackageLoading later takes the progress bar out of this
    // layout.
    myInputLayout = new QVBoxLayout;
    auto* inputRow = new QHBoxLayout;
    auto* inputLabel = new QLabel(tr("&Input:"), lower);
    inputRow->addWidget(inputLabel);
    inputRow->addStretch();
    inputRow->addWidget(new QLabel(tr("(Use ctrl+up/down arrow to browse history)"), lower));
    myInputLayout->addLayout(inputRow);
    inputTextEdit = new QPlainTextEdit(lower);
    inputTextEdit->setObjectName("inputTextEdit");
    // Disabled together with the Enter button until the packages are loaded. Both matter: the
    // Return key calls onEnterCommandClicked directly from the event filter, without asking
    // whether the button is enabled.
    inputTextEdit->setEnabled(false);
    inputLabel->setBuddy(inputTextEdit);
    myInputLayout->addWidget(inputTextEdit);
    packageLoadingProgressBar = new QProgressBar(lower);
    packageLoadingProgressBar->setObjectName("packageLoadingProgressBar");
    packageLoadingProgressBar->setFormat(tr("Loading packages %p%"));
    myInputLayout->addWidget(packageLoadingProgressBar);
    lowerLayout->addLayout(myInputLayout);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    debuggerCheckbox = new QCheckBox(tr("Start in &Debugger"), lower);
    debuggerCheckbox->setObjectName("debuggerCheckbox");
    buttons->addWidget(debuggerCheckbox);
    enterButton = newButton("enterButton", tr("Enter"), lower);
    enterButton->setEnabled(false);
    enterButton->setIcon(QIcon(":/images/utilities-terminal.png"));
    buttons->addWidget(enterButton);
    pauseButton = newButton("pauseButton", tr("&Pause"), lower);
    pauseButton->setToolTip(tr("Pause (F11)"));
    pauseButton->setShortcut(QKeySequence(Qt::Key_F11));
    // Pause and Stop stay disabled until a tick finds the interpreter running.
    pauseButton->setEnabled(false);
    pauseButton->setIcon(QIcon(":/images/utilities-system-monitor.png"));
    buttons->addWidget(pauseButton);
    interruptButton = newButton("interruptButton", tr("Stop"), lower);
    interruptButton->setToolTip(tr("Stop (Shift+F5)"));
    interruptButton->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    interruptButton->setEnabled(false);
    interruptButton->setIcon(QIcon(":/images/process-stop.png"));
    buttons->addWidget(interruptButton);
    lowerLayout->addLayout(buttons);

    QSizePolicy upperPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    upperPolicy.setVerticalStretch(10);
    upper->setSizePolicy(upperPolicy);
    QSizePolicy lowerPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    lowerPolicy.setVerticalStretch(1);
    lower->setSizePolicy(lowerPolicy);
    splitter->setStretchFactor(0, 10);
    splitter->setStretchFactor(1, 1);

    // The three pairs after this one continue the chain, each starting with the widget that ended
    // the pair before, so their order matters.
    setTabOrder(inputTextEdit, debuggerCheckbox);
    setTabOrder(debuggerCheckbox, enterButton);
    setTabOrder(enterButton, outputTextEdit);
    setTabOrder(outputTextEdit, clearOutputButton);
}

void Console::shutDown()
{
    // The timers stop before the session, so that neither starts another pass. A wake call already
    // posted can still arrive; myProcessCommands tests isStopping for that case.
    if (myTimer != nullptr)
        myTimer->stop();
    if (myContinueTimer != nullptr)
        myContinueTimer->stop();
    mySession->stop();
}

void Console::setOutputCodeFlagHandler(std::function<void(bool)> handler)
{
    // An empty function is allowed: the callers test the handler before they call it.
    myCodeFlagHandler = std::move(handler);
}

void Console::setRunControlsEnabled(bool enabled)
{
    // Every tick of a session that is not stopping sets both buttons again from the interpreter's
    // status, so a value set from elsewhere lasts until the next tick at most.
    pauseButton->setEnabled(enabled);
    interruptButton->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// The queued commands

void Console::processCommands()
{
    myProcessCommands(true);
}

void Console::myProcessCommands(bool tick)
{
    assertGuiThread();
    if (tick) {
        // Emitted before the isStopping test, so that the status display is still refreshed while
        // the session stops.
        emit statusTick();
        if (mySession->isStopping())
            return;
        const InterpreterNS::InterpreterStatus status = interpreter().getStatus();
        // A paused interpreter counts as not running here, so both buttons are disabled during a
        // pause.
        setRunControlsEnabled(
            !mySession->hasFailed() &&
            (status == InterpreterNS::IS_RUNNING || status == InterpreterNS::IS_RUNNING_BUILTIN));
    } else if (mySession->isStopping()) {
        return;
    }
    // Set again by appendOutput during the pass; tells the end of the pass whether there is
    // anything to trim or scroll to.
    myAppended = false;
    // Cleared before the queue is executed, not after. A command queued while the pass runs then
    // posts a new wake call; clearing afterwards could wipe out that request and leave the command
    // waiting for the next tick. When the session is stopping, the early returns above leave the
    // flag as it is.
    myWakePending.store(false);
    // Set afresh for each pass, since the document may have been cleared or trimmed since the last
    // one.
    myOutputCursor = QTextCursor(outputTextEdit->document());
    myOutputCursor.movePosition(QTextCursor::End);
    // NB: one edit of the document per tick, so that it lays out and signals its change once.
    myOutputCursor.beginEditBlock();
    myEditing = true;
    // Matches the edit just begun, which is still empty. If the first append is code, appendOutput
    // closes this empty edit and begins another.
    myEditCodeFlag = false;
    // Executes commands by calling the CommandTarget methods of this object, so appendOutput runs
    // inside the edit opened above. The budget of 15 ms is shorter than the 20 ms tick, which
    // leaves time for other events.
    const bool more =
        mySession->commands().execute(*this, std::chrono::milliseconds(executeBudgetMilliseconds),
                                      std::chrono::microseconds(flushLingerMicroseconds));
    myEditing = false;
    myOutputCursor.endEditBlock();
    // The rest follows as soon as the events that came meanwhile have been handled.
    if (more)
        myContinueTimer->start();
    // Trimming comes after the pass's edit has ended, because it makes an edit of its own, and
    // before scrolling, so that the scroll bar's maximum is that of the trimmed document.
    if (myAppended) {
        myTrimOutput();
        myScrollPending = true;
    }
    // NB: at the ticks only: scrolling repaints the window, and the passes between ticks, which
    // a flush asks for after every print, would otherwise repaint it for every line.
    if (tick && myScrollPending) {
        // The request may come from an earlier pass between ticks; it stays pending until a tick
        // serves it.
        myScrollPending = false;
        QScrollBar* bar = outputTextEdit->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

QString Console::archivedLinesNotice(std::int64_t lines)
{
    return tr("[%1 earlier lines are not shown here; File > Save output-window contents to... "
              "saves the whole output]")
        .arg(lines);
}

void Console::myTrimOutput()
{
    QTextDocument* document = outputTextEdit->document();
    // The notice, when shown, is block 0, and the output begins at block 1.
    const int first = myNoticeShown ? 1 : 0;
    // Counts blocks, not printed lines: a long line split into three blocks counts as three.
    const int shown = document->blockCount() - first;
    // With a limit of 200000 and a margin of 20000, nothing moves up to 220000 blocks. At 220001,
    // 20001 blocks move at once and 200000 remain. The margin saves a trim on every further line.
    if (shown <= maxOutputLines + trimLines)
        return;
    const int moved = shown - maxOutputLines;
    // NB: the lines moved end where a line begins, so that the archive holds whole lines, the
    // line end of the last one included.
    QTextBlock kept = document->findBlockByNumber(first + moved);
    // Moving on past continuations archives a few blocks more than planned, rather than cutting a
    // printed line in two.
    while (kept.isValid() && isContinuation(kept))
        kept = kept.next();
    // Everything up to the end belongs to one long line, so there is no line start to cut at;
    // nothing moves until a new line begins.
    if (!kept.isValid())
        return;
    const QTextBlock firstMoved = document->findBlockByNumber(first);
    std::int64_t lines = 0;
    // Counts printed lines, because the notice speaks of lines: the first block of a line adds 1,
    // its continuations add 0.
    for (QTextBlock block = firstMoved; block != kept; block = block.next())
        lines += isContinuation(block) ? 0 : 1;
    // Copied to the archive before the removal below, while both block positions are still valid.
    // The end position is the start of the kept block, so the last line end goes along.
    myArchive.append(outputBetween(*document, firstMoved.position(), kept.position()), lines);
    QTextCursor cursor(firstMoved);
    cursor.beginEditBlock();
    cursor.setPosition(kept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The notice is no output: the highlighter leaves it as it is.
    if (myCodeFlagHandler)
        myCodeFlagHandler(false);
    QTextCharFormat noticeFormat;
    noticeFormat.setFontItalic(true);
    noticeFormat.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    cursor.setPosition(0);
    // An existing notice has its text replaced within its own block, without the separator, so the
    // output stays in block 1. Otherwise a new block is split off at the top, and the flag records
    // that block numbers have shifted by one.
    if (myNoticeShown) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(archivedLinesNotice(myArchive.lineCount()), noticeFormat);
    } else {
        cursor.insertText(archivedLinesNotice(myArchive.lineCount()), noticeFormat);
        cursor.insertBlock();
        myNoticeShown = true;
    }
    cursor.endEditBlock();
}

bool Console::isContinuation(const QTextBlock& block)
{
    // A block without the property answers false, so ordinary lines need no mark.
    return block.blockFormat().boolProperty(continuationProperty);
}

QString Console::shownOutput() const
{
    const QTextDocument& document = *outputTextEdit->document();
    // Starting at block 1 leaves out both the notice and its line end.
    const int start = myNoticeShown ? document.findBlockByNumber(1).position() : 0;
    // The character count includes the final block separator, which is not output; the subtraction
    // drops it.
    return outputBetween(document, start, document.characterCount() - 1);
}

bool Console::writeOutput(QIODevice& device) const
{
    // The archive holds the older lines, each with its line end, so the shown text can follow
    // directly.
    if (!myArchive.writeTo(device))
        return false;
    const QByteArray bytes = shownOutput().toUtf8();
    // A partial write counts as a failure, as does the -1 that the device returns on an error.
    return device.write(bytes) == bytes.size();
}

void Console::appendOutput(const std::string& text, bool asCode, const QTextCharFormat& format)
{
    assertGuiThread();
    QTextCursor& cursor = myOutputCursor;
    // Covers an append that arrives before the first pass has set the cursor.
    if (cursor.isNull()) {
        cursor = QTextCursor(outputTextEdit->document());
        cursor.movePosition(QTextCursor::End);
    }
    // Example: two code appends followed by a plain one in the same pass make two edits, the first
    // with both code appends. Outside a pass no edit is open, so there is none to end.
    if (myEditing && asCode != myEditCodeFlag) {
        // The highlighter handles the appends so far under the flag they were made with.
        cursor.endEditBlock();
        cursor.beginEditBlock();
    }
    myEditCodeFlag = asCode;
    // Called after the previous edit has ended and before the new text goes in, so that the
    // highlighter never sees text under the wrong flag.
    if (myCodeFlagHandler)
        myCodeFlagHandler(asCode);
    // NB: the language's strings are bytes; those that are not UTF-8 show as Latin-1.
    myInsertOutput(CodeEdit::decodeLanguageText(text), format);
    myAppended = true;
}

void Console::myInsertOutput(const QString& text, const QTextCharFormat& format)
{
    QTextCursor& cursor = myOutputCursor;
    qsizetype start = 0;
    for (;;) {
        // Example: "a\nb" inserts "a", begins a new block and inserts "b". A text that ends with a
        // line end leaves an empty block at the end, where the next print goes on; a text without
        // one leaves its line open for the next call.
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = newline < 0 ? text.size() : newline;
        while (start < end) {
            // NB: a block's length counts its separator.
            const QTextBlock block = cursor.block();
            const qsizetype used = block.length() - 1;
            // Counts what earlier calls left on the same line. With 4000 characters shown and 500
            // more without spaces, the room is 96: these fill the block to 4096, and the other 404
            // go to a continuation block.
            const qsizetype room = std::max<qsizetype>(0, maxBlockCharacters - used);
            if (end - start <= room) {
                cursor.insertText(text.mid(start, end - start), format);
                start = end;
                continue;
            }
            // The piece ends where it would if the line so far had been printed at once: the
            // rule looks at the piece's text already shown and at the text printed now.
            const qsizetype piece =
                pieceLength(block.text() + text.mid(start, room), 0, maxBlockCharacters);
            // When the block is exactly full and has no space to break at, piece equals used:
            // nothing is inserted, and the new block below gives the next round its room.
            if (piece >= used) {
                cursor.insertText(text.mid(start, piece - used), format);
                start += piece - used;
            } else {
                // NB: the end lies in the text shown already: its rest goes on in the next
                // piece, with the formats it has.
                QTextCursor split(block);
                // Example: a full block of 4096 characters whose last space is at index 4000 is
                // split at 4001, and 95 characters move to a continuation block. The output cursor
                // stands at the end and moves along with them.
                split.setPosition(block.position() + static_cast<int>(piece));
                split.insertBlock(continuationFormat(), split.charFormat());
                // No text has been consumed yet; the next round measures the shorter last block,
                // which now has room.
                continue;
            }
            cursor.insertBlock(continuationFormat(), format);
        }
        // No line end is left, so the last line stays open for the next append.
        if (newline < 0)
            return;
        // NB: a line of its own, also after a continued one.
        cursor.insertBlock(QTextBlockFormat(), format);
        start = newline + 1;
    }
}

void Console::advancePackageLoading()
{
    assertGuiThread();
    // The bar is deleted once loading is complete, so later steps are ignored.
    if (packageLoadingProgressBar == nullptr)
        return;
    packageLoadingProgressBar->setValue(packageLoadingProgressBar->value() + 1);
    // With a maximum of 3, the first two calls return here and the third opens the console for
    // input.
    if (packageLoadingProgressBar->value() < packageLoadingProgressBar->maximum())
        return;
    myInputLayout->removeWidget(packageLoadingProgressBar);
    delete packageLoadingProgressBar;
    // The null pointer is what the test at the top relies on.
    packageLoadingProgressBar = nullptr;
    inputTextEdit->setEnabled(true);
    enterButton->setEnabled(true);
    inputTextEdit->setFocus();
}

void Console::addReportedLocation(const ReportedLocation& location)
{
    assertGuiThread();
    // A location reported twice is listed once; the first report keeps its place.
    for (const ReportedLocation& listed : myLocations)
        if (listed == location)
            return;
    ZARTA_FRONT_END_ASSERT_NAMED(location.lineNumber >= 1, "this->lineNumber>=1");
    myLocations.push_back(location);
    const QString baseName = QFileInfo(QString::fromStdString(location.fileName)).baseName();
    locationComboBox->setEnabled(true);
    // The column is stored 0-based and shown 1-based: column 4 reads "col. 5". The item's data is
    // the location's index in myLocations, which stays right because the vector and the list grow
    // together and are cleared together.
    locationComboBox->addItem(QStringLiteral("Line %1 (col. %2) of %3")
                                  .arg(location.lineNumber)
                                  .arg(location.column + 1)
                                  .arg(baseName),
                              static_cast<int>(myLocations.size() - 1));
    openInEditorButton->setEnabled(true);
}

void Console::clearReportedLocations()
{
    assertGuiThread();
    // The vector and the combo box must be emptied together, since the items hold indices into the
    // vector.
    myLocations.clear();
    openInEditorButton->setEnabled(false);
    locationComboBox->clear();
    locationComboBox->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// The user's actions

QMessageBox::StandardButton Console::myAsk(const QString& title, const QString& text)
{
    // No is the default button, so a stray Return key does not confirm.
    return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No);
}

void Console::myShow(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    // Runs a nested event loop until the box is closed; the timers keep firing meanwhile, so
    // output and status may change before the caller goes on.
    box.exec();
}

void Console::onEnterCommandClicked()
{
    assertGuiThread();
    std::string entry;
    // Each verdict other than accepted returns with the input box untouched, so that the user can
    // correct the text. The text to execute is what checkEntry puts into entry.
    switch (checkEntry(inputTextEdit->toPlainText(), entry)) {
    case EntryVerdict::empty:
        return;
    case EntryVerdict::unclosedComment:
        myShow(QMessageBox::Critical, tr("Unclosed comment"),
               tr("The command cannot be entered because it contains an unclosed comment"));
        return;
    case EntryVerdict::unclosedString:
        myShow(QMessageBox::Critical, tr("Unclosed string literal"),
               tr("The command cannot be entered because it contains an unclosed string literal"));
        return;
    case EntryVerdict::unrepresentable:
        myShow(QMessageBox::Critical, tr("Unreadable character"),
               tr("The command cannot be entered because it contains a character that the "
                  "language cannot read (a NUL character or a broken surrogate pair)"));
        return;
    case EntryVerdict::accepted:
        break;
    }
    // Tested before the history and the input box are changed, so a refused command stays in the
    // box.
    if (mySession->hasFailed() || mySession->isStopping()) {
        myShow(QMessageBox::Critical, tr("Interpreter has stopped"),
               tr("The interpreter has stopped (%1), so it cannot execute anything")
                   .arg(QString::fromStdString(mySession->failure())));
        return;
    }
    myHistory.add(entry);
    // Locations from earlier commands go before the new one is queued, so the list fills only with
    // later reports.
    clearReportedLocations();
    inputTextEdit->clear();
    inputTextEdit->setFocus();
    const InterpreterNS::InterpreterStatus status = interpreter().getStatus();
    if (status == InterpreterNS::IS_RUNNING || status == InterpreterNS::IS_RUNNING_BUILTIN ||
        status == InterpreterNS::IS_PAUSED)
        myShow(QMessageBox::Warning, "Deferred executions",
               "The interpreter cannot run this command right away; your request has been "
               "queued and will be executed ASAP");
    else if (status == InterpreterNS::IS_ENDED)
        myShow(QMessageBox::Warning, "Interpreter is not running anymore",
               "The interpreter is not running anymore, so it cannot execute anything");
    // In the deferred case this runs only after the warning has been closed, and the debugger
    // checkbox is read at that moment.
    mySession->lineProvider().addLine(ConsoleEntry{entry, debuggerCheckbox->isChecked()}, false);
}

bool Console::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != inputTextEdit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Up and Ctrl+Down are consumed even when the history has nothing to offer; the box then
    // keeps its text. Other Ctrl combinations pass on to the editor.
    if ((key->modifiers() & Qt::ControlModifier) != 0) {
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return QWidget::eventFilter(watched, event);
        const std::optional<std::string> shown =
            key->key() == Qt::Key_Up ? myHistory.older() : myHistory.newer();
        if (shown) {
            inputTextEdit->setPlainText(QString::fromStdString(*shown));
            inputTextEdit->moveCursor(QTextCursor::End);
        }
        return true;
    }
    // Only Ctrl has been ruled out above, so Shift+Return enters the command as well. The keypad's
    // Enter is a different key code and goes to the editor.
    if (key->key() == Qt::Key_Return) {
        onEnterCommandClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Console::clearOutputWindow()
{
    if (myAsk(tr("Deletion confirmation"),
              tr("Are you sure you want to delete the contents of the output window?")) ==
        QMessageBox::Yes) {
        // Window, archive and notice flag are reset together. If the flag stayed set, trimming and
        // saving would take the first line of new output for the notice and skip it. Output that
        // arrives while the question is open is deleted too.
        outputTextEdit->clear();
        myArchive.clear();
        myNoticeShown = false;
    }
}

void Console::onOpenInEditorClicked()
{
    assertGuiThread();
    const int index = locationComboBox->currentIndex();
    // The index is -1 when nothing is selected, as in an empty list.
    if (index < 0)
        return;
    const QVariant variant = locationComboBox->itemData(index);
    ZARTA_FRONT_END_ASSERT_NAMED(variant.typeId() == QMetaType::Int,
                                 "variant.type()==QVariant::Int");
    const int i = variant.toInt();
    ZARTA_FRONT_END_ASSERT_NAMED(0 <= i && i < static_cast<int>(myLocations.size()),
                                 "0<=i && i<static_cast<int>(this->reportedLocations.size())");
    const ReportedLocation& location = myLocations[static_cast<std::size_t>(i)];
    const QFileInfo file(QString::fromStdString(location.fileName));
    // Checked at the click, since the file may have gone after its location was reported.
    if (!file.exists()) {
        QMessageBox::critical(this, tr("File not found"), tr("Cannot find the selected file"),
                              QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // The column goes out 0-based, unlike the number in the list's label.
    emit openLocationRequested(file.absoluteFilePath(), location.lineNumber, location.column);
}

void Console::onPauseClicked()
{
    assertGuiThread();
    // Sets a flag and returns at once, without waiting for the interpreter to pause.
    interpreter().singleStepping.store(true);
}

void Console::onInterruptClicked()
{
    assertGuiThread();
    if (myAsk(tr("Interrupt confirmation"),
              tr("Are you sure you want to abort the current computation?\n\nNote: built-in "
                 "fn-procs cannot be interrupted, so it might take a while before the "
                 "computation actually halts")) != QMessageBox::Yes)
        return;
    InterpreterNS::DebuggerControls(mySession->interpreterPointer()).interrupt();
}

void Console::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // NB: a combo box forgets its size hint on a font change but keeps its minimum one; a
    // change of its minimum contents length makes it forget both.
    const int length = locationComboBox->minimumContentsLength();
    // Setting the length it already has would do nothing, hence the step up by one and back.
    locationComboBox->setMinimumContentsLength(length + 1);
    locationComboBox->setMinimumContentsLength(length);
}

void Console::closeEvent(QCloseEvent* event)
{
    // Closing never ends the session: the event is refused and the window minimized. The parent
    // widget is minimized if there is one, otherwise the console itself. Ending the session is
    // left to shutDown and the destructor.
    event->ignore();
    if (QWidget* window = parentWidget())
        window->showMinimized();
    else
        showMinimized();
}

} // namespace Zarta::IDE
