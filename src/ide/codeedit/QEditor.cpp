// The text widget of a code editor: one document, its file, title, language and key bindings.
#include "QEditor.h"

#include "QEditorInputBinding.h"
#include "QFormatScheme.h"
#include "QLanguageFactory.h"
#include "QPanel.h"

#include "Zarta/error.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>
#include <memory>

namespace Zarta::CodeEdit {
namespace {

int& sharedDefaultFlags()
{
    // One value for all editors, 0 until setDefaultFlags is called.
    static int flags = 0;
    return flags;
}

// The room that panels take at each side of the text.
struct Side
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace

int QEditor::defaultFlags()
{
    return sharedDefaultFlags();
}

void QEditor::setDefaultFlags(int flags)
{
    // Reaches only editors made afterwards: the constructor reads the defaults once, and existing
    // editors keep their own flags.
    sharedDefaultFlags() = flags;
}

QEditor::QEditor(QWidget* parent, bool actions) : QPlainTextEdit(parent), myFlags(0)
{
    // Comes before the connections below, which attach to the document that is installed at that
    // moment, and before any call of document(), which casts to QDocument.
    setDocument(new QDocument(this));
    setFlag(defaultFlags(), true);
    connect(QPlainTextEdit::document(), &QTextDocument::modificationChanged, this,
            [this](bool modified) {
                // NB: a save, or an undo or redo back to the saved text.
                if (!modified)
                    markUnchanged();
                // Silent while setText replaces the text, since setText signals the outcome
                // itself.
                if (!myReplacingText)
                    emit contentModified(modified);
            });
    connect(QPlainTextEdit::document(), &QTextDocument::contentsChange, this,
            &QEditor::onContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &QEditor::matchBraces);
    // The text widget sends this when it scrolls as well as when it repaints, so the panels are
    // redrawn in step with the text.
    connect(this, &QPlainTextEdit::updateRequest, this, &QEditor::updatePanels);
    // A panel's size hint may depend on the number of lines, so the room at the sides is worked
    // out anew.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &QEditor::placePanels);
    // Without actions the context menu policy stays at its default, and contextMenuEvent shows the
    // menu.
    if (!actions)
        return;
    const auto addAction = [this](const QString& text, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcut(keys);
        // The key works only while the editor itself has the focus, so two editors in one window
        // do not compete for it and an input field in a panel keeps its own keys.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        // Qualified because the local addAction hides the member function of that name.
        QWidget::addAction(action);
        return action;
    };
    const auto addStandardAction = [this, &addAction](const QString& text,
                                                      QKeySequence::StandardKey key, auto slot) {
        // Turning the standard key into a key sequence takes only the platform's primary key. The
        // action is remembered so that addInputBinding can take that key away again.
        myStandardActions.append({addAction(text, key, slot), key});
    };
    addStandardAction(tr("&Undo"), QKeySequence::Undo, &QPlainTextEdit::undo);
    addStandardAction(tr("&Redo"), QKeySequence::Redo, &QPlainTextEdit::redo);
    addStandardAction(tr("Cu&t"), QKeySequence::Cut, &QPlainTextEdit::cut);
    addStandardAction(tr("&Copy"), QKeySequence::Copy, &QPlainTextEdit::copy);
    addStandardAction(tr("&Paste"), QKeySequence::Paste, &QPlainTextEdit::paste);
    addStandardAction(tr("Select &All"), QKeySequence::SelectAll, &QPlainTextEdit::selectAll);
    // Does nothing unless a panel of that type has been added to the editor.
    addAction(tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F),
              [this] { showPanel(QStringLiteral("Search Replace Panel")); });
    addAction(tr("&Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G),
              [this] { showPanel(QStringLiteral("Goto Line Panel")); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QEditor::~QEditor()
{
    // Nothing of this class may run while the base classes tear down the document and panels.
    disconnect(this, nullptr, this, nullptr);
    disconnect(QPlainTextEdit::document(), nullptr, this, nullptr);
    for (const PlacedPanel& placed : myPanels)
        placed.panel->removeEventFilter(this);
    // The highlighter belongs to the document but refers to the definition held here.
    delete myHighlighter;
    // The editor owns the bindings given to addInputBinding.
    qDeleteAll(myBindings);
}

void QEditor::setFlag(int flag, bool on)
{
    // The flag may hold several bits, as the defaults do. With myFlags at 5, switching 4 off
    // leaves 1, and switching 2 on gives 7.
    myFlags = on ? (myFlags | flag) : (myFlags & ~flag);
    setLineWrapMode((myFlags & LineWrap) != 0 ? WidgetWidth : NoWrap);
}

QDocument* QEditor::document() const
{
    // Holds because the constructor installs a QDocument.
    return static_cast<QDocument*>(QPlainTextEdit::document());
}

bool QEditor::load(const QString& file)
{
    QFile input(file);
    // A file that can't be opened leaves the text and the file name as they were.
    if (!input.open(QIODevice::ReadOnly))
        return false;
    setText(QString::fromUtf8(input.readAll()));
    myFileName = file;
    return true;
}

bool QEditor::save()
{
    // An editor that was neither loaded from a file nor saved to one has no name, and answers
    // false without writing.
    return !myFileName.isEmpty() && save(myFileName);
}

bool QEditor::save(const QString& file)
{
    // Writes to a temporary file that replaces the target only on commit, so a failed save leaves
    // the old file intact.
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly) || output.write(toPlainText().toUtf8()) < 0 ||
        !output.commit())
        return false;
    myFileName = file;
    QPlainTextEdit::document()->setModified(false);
    // Needed besides the modificationChanged handler: when the text was already unmodified,
    // setModified sends no signal.
    markUnchanged();
    return true;
}

void QEditor::setText(const QString& text)
{
    // Replacing the text passes through the modified state; only the outcome is signalled.
    const bool wasModified = isContentModified();
    // Keeps the modificationChanged handler from emitting contentModified for the states in
    // between.
    myReplacingText = true;
    setPlainText(text);
    QPlainTextEdit::document()->setModified(false);
    myReplacingText = false;
    markUnchanged();
    // An editor that was unmodified before is unmodified after, so there is nothing to tell.
    if (wasModified)
        emit contentModified(false);
}

bool QEditor::isContentModified() const
{
    return QPlainTextEdit::document()->isModified();
}

void QEditor::setTitle(const QString& title)
{
    if (title == myTitle)
        return;
    myTitle = title;
    emit titleChanged(title);
}

QDocumentCursor QEditor::documentCursor() const
{
    return QDocumentCursor(textCursor());
}

void QEditor::setCursor(const QDocumentCursor& cursor)
{
    // A null cursor fails here too, since its document is null.
    ZARTA_ASSERT(cursor.document() == document());
    setTextCursor(cursor.textCursor());
    ensureCursorVisible();
}

void QEditor::addInputBinding(QEditorInputBinding* binding)
{
    ZARTA_ASSERT(binding != nullptr);
    // Takes ownership. The order of adding is the order in which keyPressEvent asks the bindings.
    myBindings.append(binding);
    // NB: a shortcut would take its key before the binding sees it.
    for (const auto& [action, key] : myStandardActions) {
        QList<QKeySequence> kept;
        for (const QKeySequence& keys : action->shortcuts())
            if (!binding->maps(keys))
                kept.append(keys);
        action->setShortcuts(kept);
    }
}

QKeySequence QEditor::keyInForce(QKeySequence::StandardKey key) const
{
    // Goes through the platform's keys for the command, primary key first, and answers the first
    // that no binding maps. When the bindings have taken them all, the result is empty.
    for (const QKeySequence& keys : QKeySequence::keyBindings(key)) {
        const bool mapped = std::any_of(myBindings.begin(), myBindings.end(),
                                        [&](const auto* binding) { return binding->maps(keys); });
        if (!mapped)
            return keys;
    }
    return {};
}

// The caller owns the menu. With the editor's own actions it lists those; otherwise it corrects
// the key names in the toolkit's standard menu.
QMenu* QEditor::createContextMenu()
{
    if (contextMenuPolicy() == Qt::ActionsContextMenu) {
        auto* menu = new QMenu(this);
        menu->addActions(QWidget::actions());
        return menu;
    }
    QMenu* menu = createStandardContextMenu();
    // The toolkit's entries name the usual key after a tab, also one that a binding has taken.
    static const std::pair<const char*, QKeySequence::StandardKey> commands[] = {
        {"edit-undo", QKeySequence::Undo},   {"edit-redo", QKeySequence::Redo},
        {"edit-cut", QKeySequence::Cut},     {"edit-copy", QKeySequence::Copy},
        {"edit-paste", QKeySequence::Paste}, {"select-all", QKeySequence::SelectAll}};
    for (QAction* action : menu->actions()) {
        for (const auto& [name, key] : commands) {
            if (action->objectName() != QLatin1String(name))
                continue;
            // Cuts off the key after the tab, so "Undo", tab, "Ctrl+Z" becomes "Undo". The key in
            // force is then added, or none if bindings took them all.
            QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            const QKeySequence keys = keyInForce(key);
            if (!keys.isEmpty())
                text += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
            action->setText(text);
        }
    }
    return menu;
}

void QEditor::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

void QEditor::pageUp(int moveFlags)
{
    movePage(true, moveFlags);
}

void QEditor::pageDown(int moveFlags)
{
    movePage(false, moveFlags);
}

void QEditor::movePage(bool up, int moveFlags)
{
    // A viewport 400 pixels high with lines of 16 gives 25 lines. At least one, because
    // movePosition refuses a count of 0 and the cursor would stay behind.
    const int lines = std::max(1, viewport()->height() / fontMetrics().lineSpacing());
    // The view scrolls first and the cursor follows by about as many lines; setCursor then scrolls
    // further only if the cursor is still out of view.
    verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderPageStepSub
                                          : QAbstractSlider::SliderPageStepAdd);
    QDocumentCursor cursor = documentCursor();
    cursor.movePosition(lines, up ? QDocumentCursor::Up : QDocumentCursor::Down, moveFlags);
    setCursor(cursor);
}

void QEditor::setLanguageDefinition(std::shared_ptr<const QLanguageDefinition> definition,
                                    QFormatScheme* scheme)
{
    // A highlighter takes its colours away from the document when it is deleted.
    delete myHighlighter;
    // Cleared at once, since no new highlighter is made when the definition is null and
    // highlight() tests this pointer.
    myHighlighter = nullptr;
    myDefinition = std::move(definition);
    document()->setFormatScheme(scheme);
    if (myDefinition) {
        myHighlighter = myDefinition->createHighlighter(document());
        // At once, not only when the event loop next runs.
        myHighlighter->rehighlight();
    }
    // Must follow the highlighting, which finds the delimiters that are matched here. Without a
    // definition this clears the old brace marks.
    matchBraces();
    updatePanels();
}

void QEditor::highlight()
{
    if (myHighlighter != nullptr)
        myHighlighter->rehighlight();
    matchBraces();
}

bool QEditor::isLineChanged(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    // A block counts as changed when its revision is later than the one noted by markUnchanged:
    // with 12 noted, a block at 13 is changed and one at 12 is not. A line outside the document
    // answers false.
    return block.isValid() && block.revision() > myUnchangedRevision;
}

// Makes the present text the reference for isLineChanged and onContentsChange. The revision
// separates changed blocks from unchanged ones; the undo step counts tell whether a later undo or
// redo crosses this point.
void QEditor::markUnchanged()
{
    const QTextDocument* text = QPlainTextEdit::document();
    myUnchangedRevision = text->revision();
    myUnchangedSteps = text->availableUndoSteps();
    // The lowest step count from which an edit has started since the saved text. No edit has been
    // made yet, so it equals the present count.
    myFirstNewStep = myUnchangedSteps;
    myLastSteps = myUnchangedSteps;
    updatePanels();
}

// Keeps the block revisions meaningful for isLineChanged through edits, undo and redo. Say the
// text was saved at 3 steps. An edit makes 4, and myFirstNewStep stays at min(3, 3) = 3. After
// undoing down to 2 steps, a new edit makes 3 and lowers myFirstNewStep to 2; the saved text can
// then no longer be reached, and myUnchangedSteps becomes -1, which no step count equals.
void QEditor::onContentsChange(int position, int /*charsRemoved*/, int charsAdded)
{
    QTextDocument* text = QPlainTextEdit::document();
    // NB: the document tells its modified state only after this signal; the undo steps it
    // tells already.
    const int steps = text->availableUndoSteps();
    const int before = myLastSteps;
    // Updated ahead of the early returns, so that the next call can tell an undo, which lowers the
    // count, from a redo.
    myLastSteps = steps;
    QTextBlock block = text->findBlock(position);
    const QTextBlock last = text->findBlock(position + charsAdded);
    // An edit gives the blocks it changes the document's revision; an undo gives them back the
    // revisions they had before the step, and a redo leaves them as they are.
    if (!block.isValid() || block.revision() == text->revision()) {
        // The edit's step: a new one, or the last one, which it joins.
        myFirstNewStep = std::min(myFirstNewStep, steps - 1);
        // The saved text lay in the redo steps that the edit dropped.
        if (myFirstNewStep < myUnchangedSteps)
            myUnchangedSteps = -1;
        return;
    }
    // Back at the saved text nothing is changed (the modified state follows).
    if (steps == myUnchangedSteps)
        return;
    // The revisions that undoing a step made since the saved text gives back were set against
    // it; those of an earlier step, or a redo, tell nothing.
    if (steps < before && steps >= myFirstNewStep)
        return;
    // Gives the touched blocks the current revision by hand. With the text saved at 3 steps,
    // undoing from 3 to 2 comes here, while undoing from 5 to 4 returned above.
    for (; block.isValid(); block = block.next()) {
        block.setRevision(text->revision());
        if (block == last)
            break;
    }
    updatePanels();
}

bool QEditor::event(QEvent* event)
{
    const bool result = QPlainTextEdit::event(event);
    // Arrives when a child widget reports a new size hint, which changes the room it needs.
    if (event->type() == QEvent::LayoutRequest)
        placePanels();
    return result;
}

bool QEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Showing or hiding a panel changes the margins. The event is only observed and goes on to the
    // panel as usual.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
        event->type() == QEvent::LayoutRequest)
        placePanels();
    return QPlainTextEdit::eventFilter(watched, event);
}

void QEditor::keyPressEvent(QKeyEvent* event)
{
    // The first binding that handles the key ends the search; later bindings and the text widget
    // don't see it.
    for (QEditorInputBinding* binding : myBindings) {
        if (binding->keyPressEvent(event, this)) {
            event->accept();
            return;
        }
    }
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Arrow keys can carry the keypad modifier, which must not keep them from counting as plain
    // arrows.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Only plain and Shift arrows jump past wrapped lines; with other modifiers the key goes to
    // the text widget.
    if (vertical && flag(CursorJumpPastWrap) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        QDocumentCursor cursor = documentCursor();
        cursor.movePosition(
            1, event->key() == Qt::Key_Up ? QDocumentCursor::Up : QDocumentCursor::Down,
            QDocumentCursor::ThroughWrap |
                (modifiers == Qt::ShiftModifier ? QDocumentCursor::KeepAnchor : 0));
        setCursor(cursor);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void QEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placePanels();
}

void QEditor::addPanel(QPanel* panel, int position)
{
    // Positions are the values of QCodeEdit::Position: 0 left, 1 top, 2 bottom, 3 right.
    ZARTA_ASSERT(panel != nullptr && panel->editor() == this && position >= 0 && position <= 3);
    myPanels.append({panel, position});
    // Lets eventFilter notice when the panel is shown, hidden or resized by its content.
    panel->installEventFilter(this);
    placePanels();
}

// Works in two passes over the panels: the first adds up their size hints into the viewport
// margins, the second gives each panel its place. At each side, panels added earlier lie further
// out.
void QEditor::placePanels()
{
    // Setting the margins resizes the viewport, which may ask for placing again.
    if (myPlacingPanels)
        return;
    myPlacingPanels = true;
    Side margins;
    for (const PlacedPanel& placed : myPanels) {
        // Asks whether the panel would show if the editor did, so that room is also kept while the
        // editor itself is still hidden.
        if (!placed.panel->isVisibleTo(this))
            continue;
        const QSize size = placed.panel->sizeHint();
        switch (placed.position) {
        case 0:
            margins.left += size.width();
            break;
        case 1:
            margins.top += size.height();
            break;
        case 2:
            margins.bottom += size.height();
            break;
        default:
            margins.right += size.width();
            break;
        }
    }
    setViewportMargins(margins.left, margins.top, margins.right, margins.bottom);
    const QRect area = contentsRect();
    // Panels at the left and right fit between those at the top and bottom, which take the full
    // width.
    const int middleTop = area.top() + margins.top;
    const int middleHeight = area.height() - margins.top - margins.bottom;
    // The room already taken at each side by the panels placed so far in this pass.
    Side used;
    for (const PlacedPanel& placed : myPanels) {
        if (!placed.panel->isVisibleTo(this))
            continue;
        const QSize size = placed.panel->sizeHint();
        switch (placed.position) {
        case 0:
            placed.panel->setGeometry(area.left() + used.left, middleTop, size.width(),
                                      middleHeight);
            used.left += size.width();
            break;
        case 1:
            placed.panel->setGeometry(area.left(), area.top() + used.top, area.width(),
                                      size.height());
            used.top += size.height();
            break;
        case 2:
            // Added before placing, because the panel's top edge is its own height above the taken
            // room. The 1 is there because bottom() is the last row inside: with rows 0 to 299 and
            // a height of 20, the top is 299 + 1 - 20 = 280.
            used.bottom += size.height();
            placed.panel->setGeometry(area.left(), area.bottom() + 1 - used.bottom, area.width(),
                                      size.height());
            break;
        default:
            used.right += size.width();
            placed.panel->setGeometry(area.right() + 1 - used.right, middleTop, size.width(),
                                      middleHeight);
            break;
        }
    }
    myPlacingPanels = false;
}

void QEditor::updatePanels()
{
    for (const PlacedPanel& placed : myPanels)
        placed.panel->update();
}

void QEditor::showPanel(const QString& type)
{
    // Only the first panel of the type is shown and focused; with none, nothing happens.
    for (const PlacedPanel& placed : myPanels) {
        if (placed.panel->type() == type) {
            placed.panel->show();
            placed.panel->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// Marks the delimiter at the cursor and its partner, using the tokens that highlighting left in
// each line's data. Each path sets the extra selections, so marks from an earlier cursor position
// don't linger.
void QEditor::matchBraces()
{
    QList<QTextEdit::ExtraSelection> selections;
    const QFormatScheme* scheme = document()->formatScheme();
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    // The user data is tested first because LineData::of would create it for a line that has none.
    if (!myDefinition || scheme == nullptr || block.userData() == nullptr) {
        setExtraSelections(selections);
        return;
    }
    // The delimiter that begins at the cursor, else the one that ends there.
    const int column = cursor.positionInBlock();
    const QVector<ParenthesisToken>& tokens = LineData::of(block)->parentheses;
    const ParenthesisToken* origin = nullptr;
    // In "()" with the cursor at column 1, this picks the closing one, which begins there. In
    // "f(x)" with the cursor at 4, nothing begins there, and the next loop picks the one at 3,
    // which ends at 4.
    for (const ParenthesisToken& token : tokens)
        if (token.position == column)
            origin = &token;
    for (const ParenthesisToken& token : tokens)
        if (origin == nullptr && token.position + token.length == column)
            origin = &token;
    if (origin == nullptr) {
        setExtraSelections(selections);
        return;
    }
    const auto selection = [](const QTextBlock& line, const ParenthesisToken& token,
                              const QTextCharFormat& format) {
        QTextEdit::ExtraSelection result;
        result.cursor = QTextCursor(line);
        result.cursor.setPosition(line.position() + token.position);
        result.cursor.setPosition(line.position() + token.position + token.length,
                                  QTextCursor::KeepAnchor);
        result.format = format;
        return result;
    };
    // Walks from the origin towards its partner, counting the delimiters opened on the way.
    const bool forward = origin->opens;
    // Counts delimiters of every kind alike; kinds are compared only at the partner. From the
    // first one in "(a[b])", "[" raises the depth to 1, "]" lowers it to 0, and ")" is the
    // partner.
    int depth = 0;
    QTextBlock line = block;
    int index = static_cast<int>(origin - tokens.data());
    bool found = false;
    bool matches = false;
    QTextBlock partnerLine;
    ParenthesisToken partner;
    while (line.isValid() && !found) {
        const QVector<ParenthesisToken>& lineTokens = line.userData() != nullptr
                                                          ? LineData::of(line)->parentheses
                                                          : QVector<ParenthesisToken>();
        // Starts just outside the line's tokens, so that the first step lands on the outermost
        // one: going back through 3 tokens, from 3 to 2. On the origin's own line the index starts
        // at the origin, which the first step leaves.
        if (line != block)
            index = forward ? -1 : static_cast<int>(lineTokens.size());
        for (index += forward ? 1 : -1; index >= 0 && index < lineTokens.size();
             index += forward ? 1 : -1) {
            const ParenthesisToken& token = lineTokens.at(index);
            if (token.opens == forward) {
                ++depth;
            } else if (depth > 0) {
                --depth;
            } else {
                found = true;
                // In "(]" the partner is found but its kind differs, so both get the mismatch
                // format.
                matches = token.kind == origin->kind;
                partnerLine = line;
                partner = token;
                break;
            }
        }
        line = forward ? line.next() : line.previous();
    }
    // Without a partner, matches is still false, and the origin alone is marked as a mismatch.
    const QTextCharFormat format =
        scheme->format(matches ? QStringLiteral("braceMatch") : QStringLiteral("braceMismatch"))
            .toCharFormat();
    selections.append(selection(block, *origin, format));
    if (found)
        selections.append(selection(partnerLine, partner, format));
    setExtraSelections(selections);
}

} // namespace Zarta::CodeEdit
