// The panels a code editor offers: line numbers, line marks, changed lines, folding, status,
// go-to-line and search-and-replace.
#include "Panels.h"

#include "QEditor.h"
#include "QLanguageFactory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace Zarta::CodeEdit {
namespace {

// The characters that the search and replace fields show at least.
constexpr int minimumFieldChars = 16;

// Calls draw(line, top, height) for each line on screen that intersects the panel's rows
// from the top of area down.
template <class Draw>
void forVisibleLines(const QTextBlock& first, const QRect& area,
                     const std::function<int(const QTextBlock&)>& top,
                     const std::function<int(const QTextBlock&)>& height, Draw draw)
{
    // The walk relies on tops growing down the document, so the first line below the area ends it.
    // Lines of height 0, such as folded ones, are passed over without ending it.
    for (QTextBlock line = first; line.isValid(); line = line.next()) {
        const int lineTop = top(line);
        if (lineTop > area.bottom())
            break;
        const int lineHeight = height(line);
        if (lineHeight > 0 && lineTop + lineHeight >= area.top())
            draw(line, lineTop, lineHeight);
    }
}

} // namespace

// Line numbers.

QLineNumberPanel::QLineNumberPanel(QEditor* editor) : QPanel(editor)
{
    // The width depends on the number of digits in the line count, so the layout has to ask for
    // the size hint again when that count changes.
    connect(editor, &QEditor::blockCountChanged, this, [this] { updateGeometry(); });
    // The bold number follows the cursor, so a move between lines needs a repaint even when the
    // text stays the same.
    connect(editor, &QEditor::cursorPositionChanged, this, [this] { update(); });
}

QSize QLineNumberPanel::sizeHint() const
{
    // Room for two digits is the minimum, so the panel keeps its width when a short document grows
    // from 9 to 10 lines; 1200 lines take four digits. The 8 extra pixels include the 4 that
    // paintEvent leaves free at the right edge.
    const int digits =
        std::max(2, static_cast<int>(QString::number(editor()->blockCount()).length()));
    return {editor()->fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 8, 0};
}

void QLineNumberPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const int cursorLine = editor()->textCursor().blockNumber();
    QFont font = editor()->font();
    painter.setPen(palette().color(QPalette::WindowText));
    forVisibleLines(
        firstVisibleLine(), event->rect(), [this](const QTextBlock& b) { return lineTop(b); },
        [this](const QTextBlock& b) { return lineHeight(b); },
        [&](const QTextBlock& line, int top, int) {
            // Block numbers count from 0 on both sides of this comparison; only the number drawn
            // below has 1 added.
            font.setBold(line.blockNumber() == cursorLine);
            painter.setFont(font);
            // The text box is one text row high, so the number of a line taller than that stands
            // beside its first row.
            painter.drawText(0, top, width() - 4, editor()->fontMetrics().height(),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(line.blockNumber() + 1));
        });
}

// Line marks.

QLineMarkPanel::QLineMarkPanel(QEditor* editor) : QPanel(editor) {}

QSize QLineMarkPanel::sizeHint() const
{
    return {editor()->fontMetrics().height() + 4, 0};
}

QString QLineMarkPanel::defaultMark() const
{
    // The answer is never empty, since an empty name falls back to "mark". toggleMark depends on
    // this, because an empty mark means that the line has none.
    const QLanguageDefinition* definition = editor()->languageDefinition();
    return definition != nullptr && !definition->defaultLineMark().isEmpty()
               ? definition->defaultLineMark()
               : QStringLiteral("mark");
}

void QLineMarkPanel::toggleMark(int line)
{
    const QTextBlock block = editor()->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    LineData* lineData = LineData::of(block);
    // Whatever mark the line carries is cleared, not just the default one, so a toggle never swaps
    // one mark for another.
    lineData->mark = lineData->mark.isEmpty() ? defaultMark() : QString();
    update();
}

QString QLineMarkPanel::mark(int line) const
{
    const QTextBlock block = editor()->document()->findBlockByNumber(line);
    // A block without user data counts as unmarked, and LineData::of is not asked about it.
    return block.isValid() && block.userData() != nullptr ? LineData::of(block)->mark : QString();
}

QList<int> QLineMarkPanel::markedLines() const
{
    QList<int> result;
    // Marks live in the data of the blocks and not in a list of line numbers, so they move with
    // their lines when text is inserted above. The numbers are therefore gathered anew on each
    // call, in ascending order and counted from 0.
    for (QTextBlock block = editor()->document()->begin(); block.isValid(); block = block.next())
        if (block.userData() != nullptr && !LineData::of(block)->mark.isEmpty())
            result.append(block.blockNumber());
    return result;
}

void QLineMarkPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot leaves 2 pixels above and below it: a font height of 16 gives a diameter of 12, and
    // in the 20 pixels of the size hint it starts at x = 4.
    const int diameter = editor()->fontMetrics().height() - 4;
    forVisibleLines(
        firstVisibleLine(), event->rect(), [this](const QTextBlock& b) { return lineTop(b); },
        [this](const QTextBlock& b) { return lineHeight(b); },
        [&](const QTextBlock& line, int top, int) {
            if (line.userData() == nullptr || LineData::of(line)->mark.isEmpty())
                return;
            // The colour depends on the name of the mark: "breakpoint" is red, and any other name
            // is blue.
            const bool isBreakpoint = LineData::of(line)->mark == QLatin1String("breakpoint");
            painter.setBrush(isBreakpoint ? QColor(200, 0, 0) : QColor(0, 0, 160));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse((width() - diameter) / 2, top + 2, diameter, diameter);
        });
}

void QLineMarkPanel::mousePressEvent(QMouseEvent* event)
{
    // A click below the last line may give an invalid block; it toggles nothing but is still
    // accepted, so it does not go on to the parent widget.
    const QTextBlock line = lineAt(static_cast<int>(event->position().y()));
    if (line.isValid())
        toggleMark(line.blockNumber());
    event->accept();
}

// Changed lines.

QLineChangePanel::QLineChangePanel(QEditor* editor) : QPanel(editor) {}

QSize QLineChangePanel::sizeHint() const
{
    return {4, 0};
}

void QLineChangePanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    forVisibleLines(
        firstVisibleLine(), event->rect(), [this](const QTextBlock& b) { return lineTop(b); },
        [this](const QTextBlock& b) { return lineHeight(b); },
        [&](const QTextBlock& line, int top, int height) {
            // The panel keeps no record of changes itself; it asks the editor about each visible
            // line, by its number from 0, at every paint.
            if (editor()->isLineChanged(line.blockNumber()))
                painter.fillRect(0, top, width(), height, QColor(230, 160, 0));
        });
}

// Folding.

QFoldPanel::QFoldPanel(QEditor* editor) : QPanel(editor) {}

QSize QFoldPanel::sizeHint() const
{
    return {editor()->fontMetrics().height(), 0};
}

QList<QPair<int, int>> QFoldPanel::regions() const
{
    QList<QPair<int, int>> result;
    QList<int> openedAt;
    for (QTextBlock block = editor()->document()->begin(); block.isValid(); block = block.next()) {
        if (block.userData() == nullptr)
            continue;
        const int line = block.blockNumber();
        for (const bool opens : LineData::of(block)->foldWords) {
            if (opens) {
                openedAt.append(line);
                continue;
            }
            // A closing word with nothing open is skipped, so it cannot disturb the pairs after
            // it.
            if (openedAt.isEmpty())
                continue;
            const int start = openedAt.takeLast();
            // A pair within one line has nothing to hide. Its opening has already been taken off
            // the stack, so that a later closing word does not pair with it.
            if (start == line)
                continue;
            const auto sameStart = std::find_if(
                result.begin(), result.end(), [start](const auto& r) { return r.first == start; });
            if (sameStart == result.end())
                result.append({start, line});
            else
                sameStart->second = std::max(sameStart->second, line);
        }
    }
    // Inner regions are completed before the ones around them, so the list has to be put in order
    // of first lines.
    std::sort(result.begin(), result.end());
    return result;
}

int QFoldPanel::regionEnd(int line) const
{
    // The regions are worked out from the whole document on every call, and -1 stands for a line
    // that begins none.
    for (const auto& region : regions())
        if (region.first == line)
            return region.second;
    return -1;
}

bool QFoldPanel::isFolded(int line) const
{
    if (regionEnd(line) < 0)
        return false;
    // Folding is not recorded anywhere but in the visibility of the blocks, so the line after the
    // first one tells the state. An inner region whose lines are hidden by an outer fold therefore
    // counts as folded too.
    const QTextBlock next = editor()->document()->findBlockByNumber(line + 1);
    return next.isValid() && !next.isVisible();
}

bool QFoldPanel::toggleFold(int line)
{
    const int end = regionEnd(line);
    if (end < 0)
        return false;
    // This must be read before the loop below changes the visibility that it is derived from.
    const bool show = isFolded(line);
    QTextDocument* document = editor()->document();
    const QTextBlock first = document->findBlockByNumber(line);
    const QTextBlock last = document->findBlockByNumber(end);
    // The region's last line is hidden as well, and only its first stays on screen. Unfolding
    // shows every line in between, so folded regions inside this one open with it.
    for (QTextBlock block = first.next(); block.isValid() && block.blockNumber() <= end;
         block = block.next())
        block.setVisible(show);
    // The cursor must not stay on a hidden line.
    QTextCursor cursor = editor()->textCursor();
    if (!show && cursor.blockNumber() > line && cursor.blockNumber() <= end) {
        // The block length includes the separator at its end, so 1 is taken off to reach the end
        // of the text: a first line at position 10 with length 6 puts the cursor at 15.
        cursor.setPosition(first.position() + first.length() - 1);
        editor()->setTextCursor(cursor);
    }
    // Setting the visibility does not lay out the text again by itself; marking the range dirty
    // makes the layout recompute the heights of these lines.
    document->markContentsDirty(first.position(),
                                last.position() + last.length() - first.position());
    editor()->viewport()->update();
    update();
    return true;
}

void QFoldPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    // Taken once per paint instead of once per line, because regions() walks the whole document.
    const QList<QPair<int, int>> all = regions();
    const int box = std::max(7, editor()->fontMetrics().height() - 8);
    painter.setPen(palette().color(QPalette::WindowText));
    forVisibleLines(
        firstVisibleLine(), event->rect(), [this](const QTextBlock& b) { return lineTop(b); },
        [this](const QTextBlock& b) { return lineHeight(b); },
        [&](const QTextBlock& line, int top, int) {
            const int number = line.blockNumber();
            if (std::none_of(all.begin(), all.end(),
                             [number](const auto& r) { return r.first == number; }))
                return;
            const QRect square((width() - box) / 2,
                               top + (editor()->fontMetrics().height() - box) / 2, box, box);
            painter.drawRect(square);
            const int middleY = square.center().y();
            painter.drawLine(square.left() + 2, middleY, square.right() - 2, middleY);
            // The vertical stroke turns the minus into a plus when the region is folded. A next
            // line exists here, because a region ends after the line it begins on.
            if (!line.next().isVisible()) {
                const int middleX = square.center().x();
                painter.drawLine(middleX, square.top() + 2, middleX, square.bottom() - 2);
            }
        });
}

void QFoldPanel::mousePressEvent(QMouseEvent* event)
{
    const QTextBlock line = lineAt(static_cast<int>(event->position().y()));
    if (line.isValid())
        toggleFold(line.blockNumber());
    event->accept();
}

// Status.

QStatusPanel::QStatusPanel(QEditor* editor) : QPanel(editor), myLabel(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(myLabel);
    connect(editor, &QEditor::cursorPositionChanged, this, &QStatusPanel::refresh);
    // The modified state can change without a cursor move, for example on saving, so the cursor
    // signal alone would leave the label out of date.
    connect(editor, &QEditor::contentModified, this, &QStatusPanel::refresh);
    // Without this first call the label would stay empty until one of the signals arrives.
    refresh();
}

QString QStatusPanel::text() const
{
    return myLabel->text();
}

void QStatusPanel::refresh()
{
    const QTextCursor cursor = editor()->textCursor();
    // The cursor counts both values from 0. The column is a count of UTF-16 units in the line, so
    // a tab adds 1 and a character outside the basic plane adds 2.
    QString text =
        tr("Line: %1  Column: %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1);
    if (editor()->isContentModified())
        text += tr("  Modified");
    myLabel->setText(text);
}

// Go to line.

QGotoLinePanel::QGotoLinePanel(QEditor* editor) : QPanel(editor), myLine(new QSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(new QLabel(tr("Go to line:"), this));
    myLine->setObjectName(QStringLiteral("line"));
    myLine->setMinimum(1);
    layout->addWidget(myLine);
    auto* go = new QPushButton(tr("&Go"), this);
    go->setObjectName(QStringLiteral("go"));
    layout->addWidget(go);
    layout->addStretch();
    auto* close = new QPushButton(tr("Close"), this);
    layout->addWidget(close);
    connect(go, &QPushButton::clicked, this, [this] { gotoLine(myLine->value()); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void QGotoLinePanel::gotoLine(int line)
{
    editor()->setCursor(QDocumentCursor(editor()->document(), line - 1, 0));
    hide();
    editor()->setFocus(Qt::OtherFocusReason);
}

void QGotoLinePanel::showEvent(QShowEvent* event)
{
    QPanel::showEvent(event);
    // The line count may have changed since the panel was last shown. The maximum has to be set
    // before the value, because the spin box clamps a value to its current range.
    myLine->setMaximum(editor()->blockCount());
    myLine->setValue(editor()->textCursor().blockNumber() + 1);
    myLine->selectAll();
    myLine->setFocus(Qt::OtherFocusReason);
}

void QGotoLinePanel::keyPressEvent(QKeyEvent* event)
{
    // Keys that the spin box does not handle itself reach the panel, so Return works like the Go
    // button while the number is being typed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        gotoLine(myLine->value());
    else if (event->key() == Qt::Key_Escape)
        hide();
    else
        QPanel::keyPressEvent(event);
}

// Search and replace.

QSearchReplacePanel::QSearchReplacePanel(QEditor* editor)
    : QPanel(editor), mySearch(new QLineEdit(this)), myReplace(new QLineEdit(this)),
      myCaseSensitive(new QCheckBox(tr("&Case sensitive"), this)),
      myWholeWords(new QCheckBox(tr("&Whole words"), this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    const auto button = [this](const QString& text) { return new QPushButton(text, this); };
    QPushButton* next = button(tr("&Next"));
    QPushButton* previous = button(tr("&Previous"));
    QPushButton* replaceOne = button(tr("&Replace"));
    QPushButton* replaceEvery = button(tr("Replace &all"));
    QPushButton* close = button(tr("Close"));
    // The two fields take the width that the buttons leave, and never less than a word or two:
    // the check boxes have a row of their own below them.
    auto* findLabel = new QLabel(tr("Find:"), this);
    findLabel->setBuddy(mySearch);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(mySearch, 0, 1);
    layout->addWidget(next, 0, 2);
    layout->addWidget(previous, 0, 3);
    auto* replaceLabel = new QLabel(tr("Replace:"), this);
    replaceLabel->setBuddy(myReplace);
    layout->addWidget(replaceLabel, 1, 0);
    layout->addWidget(myReplace, 1, 1);
    layout->addWidget(replaceOne, 1, 2);
    layout->addWidget(replaceEvery, 1, 3);
    auto* options = new QHBoxLayout;
    options->addWidget(myCaseSensitive);
    options->addWidget(myWholeWords);
    options->addStretch();
    layout->addLayout(options, 2, 1);
    layout->addWidget(close, 2, 3);
    layout->setColumnStretch(1, 1);
    for (QLineEdit* field : {mySearch, myReplace})
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * minimumFieldChars);
    connect(next, &QPushButton::clicked, this, &QSearchReplacePanel::findNext);
    connect(previous, &QPushButton::clicked, this, &QSearchReplacePanel::findPrevious);
    connect(replaceOne, &QPushButton::clicked, this, &QSearchReplacePanel::replace);
    connect(replaceEvery, &QPushButton::clicked, this, &QSearchReplacePanel::replaceAll);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // Return acts on the field it is pressed in: it searches from the search field and replaces
    // from the other one.
    connect(mySearch, &QLineEdit::returnPressed, this, &QSearchReplacePanel::findNext);
    connect(myReplace, &QLineEdit::returnPressed, this, &QSearchReplacePanel::replace);
    // Giving the focus to the panel puts it into the search field.
    setFocusProxy(mySearch);
}

void QSearchReplacePanel::setSearchText(const QString& text)
{
    // The fields and check boxes are the only store of the search settings, so values set from
    // code and values entered by the user take the same path, and each search reads them afresh.
    mySearch->setText(text);
}

void QSearchReplacePanel::setReplaceText(const QString& text)
{
    myReplace->setText(text);
}

void QSearchReplacePanel::setCaseSensitive(bool on)
{
    myCaseSensitive->setChecked(on);
}

void QSearchReplacePanel::setWholeWords(bool on)
{
    myWholeWords->setChecked(on);
}

bool QSearchReplacePanel::findNext()
{
    return find(false);
}

bool QSearchReplacePanel::findPrevious()
{
    return find(true);
}

bool QSearchReplacePanel::find(bool backward)
{
    const QString text = mySearch->text();
    // An empty search text never counts as found, and the editor's cursor stays where it is.
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (myCaseSensitive->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (myWholeWords->isChecked())
        flags |= QTextDocument::FindWholeWords;
    QTextDocument* document = editor()->document();
    // From a cursor with a selection the search starts beyond that selection, in the direction of
    // travel, so repeated calls step from one occurrence to the next.
    QTextCursor found = document->find(text, editor()->textCursor(), flags);
    if (found.isNull()) {
        // The second attempt starts at the far end of the document and may run over all of it, so
        // a sole occurrence that is already selected is found again and the answer is still true.
        QTextCursor wrapped(document);
        wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, wrapped, flags);
    }
    if (found.isNull())
        return false;
    // The cursor found has the occurrence selected, which is what selectionIsOccurrence looks for
    // in a later replace().
    editor()->setTextCursor(found);
    editor()->ensureCursorVisible();
    return true;
}

bool QSearchReplacePanel::selectionIsOccurrence() const
{
    const QTextCursor cursor = editor()->textCursor();
    // The test for a selection matters when the search field is empty: the empty text of a bare
    // cursor would otherwise compare equal to it.
    return cursor.hasSelection() &&
           cursor.selectedText().compare(mySearch->text(), myCaseSensitive->isChecked()
                                                               ? Qt::CaseSensitive
                                                               : Qt::CaseInsensitive) == 0;
}

bool QSearchReplacePanel::replace()
{
    // With no occurrence selected, the first call only finds one and answers false; the next call
    // replaces it.
    const bool replaced = selectionIsOccurrence();
    if (replaced) {
        QTextCursor cursor = editor()->textCursor();
        cursor.insertText(myReplace->text());
        // The insertion leaves this copy of the cursor behind the new text. Handing it back to the
        // editor lets findNext go on from there, so that replacing "a" with "aa" does not stop at
        // once inside the text just inserted.
        editor()->setTextCursor(cursor);
    }
    findNext();
    // The answer tells about the replacement alone, whether or not a further occurrence was found.
    return replaced;
}

int QSearchReplacePanel::replaceAll()
{
    const QString text = mySearch->text();
    if (text.isEmpty())
        return 0;
    QTextDocument::FindFlags flags;
    if (myCaseSensitive->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (myWholeWords->isChecked())
        flags |= QTextDocument::FindWholeWords;
    QTextDocument* document = editor()->document();
    QTextCursor edit(document);
    // Edit blocks belong to the document, so the insertions made through the other cursors below
    // join this one undo step. It must be closed by endEditBlock on every path, so nothing may
    // return in between.
    edit.beginEditBlock();
    int count = 0;
    // The search runs once from the start of the document, wherever the editor's cursor is, and
    // does not wrap. Each step goes on behind the text just inserted, so replacements are not
    // searched again and the loop ends: "a a" with "a" replaced by "aa" becomes "aa aa" and counts
    // 2.
    for (QTextCursor found = document->find(text, 0, flags); !found.isNull();
         found = document->find(text, found, flags)) {
        found.insertText(myReplace->text());
        ++count;
    }
    edit.endEditBlock();
    return count;
}

void QSearchReplacePanel::keyPressEvent(QKeyEvent* event)
{
    // The focus goes back to the editor, so that typing can continue there once the fields are
    // hidden.
    if (event->key() == Qt::Key_Escape) {
        hide();
        editor()->setFocus(Qt::OtherFocusReason);
    } else {
        QPanel::keyPressEvent(event);
    }
}

} // namespace Zarta::CodeEdit
