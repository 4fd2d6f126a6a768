// The text widget of a code editor: one document, its file, title, language and key bindings.
#ifndef ZARTA_CODEEDIT_QEDITOR_H
#define ZARTA_CODEEDIT_QEDITOR_H

#include "QDocument.h"

#include <QKeySequence>
#include <QPair>
#include <QPlainTextEdit>
#include <QString>
#include <QVector>

#include <memory>

class QMenu;
class QSyntaxHighlighter;

namespace Zarta::CodeEdit {

class QEditorInputBinding;
class QFormatScheme;
class QLanguageDefinition;
class QPanel;

// Shows and edits one QDocument. Panels added through QCodeEdit sit at its sides.
class QEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum EditFlag
    {
        // Long lines wrap at the widget's width.
        LineWrap = 0x1000,
        // The Up and Down keys move by text lines, not by the visual lines of wrapped text.
        CursorJumpPastWrap = 0x20000
    };

    // The flags every new editor starts with; none at first.
    static int defaultFlags();
    static void setDefaultFlags(int flags);

    // With actions, the editor has undo, redo, cut, copy, paste and select-all actions with
    // their usual keys in its context menu, and actions that open its search-and-replace panel
    // (Ctrl+F) and its go-to-line panel (Ctrl+G) once those panels are added.
    explicit QEditor(QWidget* parent = nullptr, bool actions = true);
    ~QEditor() override;

    int flags() const { return myFlags; }
    // Whether every bit of flag is set.
    bool flag(int flag) const { return (myFlags & flag) == flag; }
    void setFlag(int flag, bool on);

    QDocument* document() const;

    // Replaces the text by the UTF-8 contents of file, names the document after it and marks it
    // unmodified; answers false, changing nothing, when the file cannot be read.
    bool load(const QString& file);
    // Writes the text as UTF-8 to the document's file; answers false when it has no name or
    // the file cannot be written. Success marks the document unmodified.
    bool save();
    // As save, to file, which becomes the document's file name when the write succeeds.
    bool save(const QString& file);
    const QString& fileName() const { return myFileName; }
    void setFileName(const QString& file) { myFileName = file; }
    // Replaces the text; the document counts as unmodified afterwards.
    void setText(const QString& text);
    QString text() const { return toPlainText(); }
    bool isContentModified() const;

    const QString& title() const { return myTitle; }
    // Emits titleChanged when title differs from the current title.
    void setTitle(const QString& title);

    QDocumentCursor documentCursor() const;
    // Moves the cursor, with its selection, there. Precondition: cursor is in this document.
    void setCursor(const QDocumentCursor& cursor);
    using QPlainTextEdit::setCursor;

    // The editor owns binding; bindings see key presses in the order they were added. The keys
    // that binding maps are taken from the editor's actions.
    void addInputBinding(QEditorInputBinding* binding);
    // The key that runs the standard command key in this editor: the first of its usual keys
    // that no binding maps; empty when the bindings map them all.
    QKeySequence keyInForce(QKeySequence::StandardKey key) const;
    // The context menu: the editor's actions, or without them the toolkit's menu of editing
    // commands; each entry names the key in force. The caller owns it.
    QMenu* createContextMenu();
    const QVector<QEditorInputBinding*>& inputBindings() const { return myBindings; }

    // Move the cursor by one page of visual lines, or of text lines with the move flag
    // QDocumentCursor::ThroughWrap, extending the selection with QDocumentCursor::KeepAnchor.
    void pageUp(int moveFlags);
    void pageDown(int moveFlags);

    // Colours the document by definition with the formats of scheme (which becomes the
    // document's scheme); a null definition removes the colouring. scheme must outlive the
    // editor or the next call.
    void setLanguageDefinition(std::shared_ptr<const QLanguageDefinition> definition,
                               QFormatScheme* scheme);
    const QLanguageDefinition* languageDefinition() const { return myDefinition.get(); }
    // Colours the whole document again with the current formats of its scheme.
    void highlight();

    // Whether line (from 0) was edited since the last load, save or setText, or since the
    // document was last unmodified: an undo or redo back to the saved text leaves no line
    // changed, and one that leads away from it marks the lines it changes.
    bool isLineChanged(int line) const;

signals:
    void titleChanged(const QString& title);
    void contentModified(bool modified);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class QCodeEdit;
    friend class QPanel;

    // Places panel at side position (0 left, 1 top, 2 bottom, 3 right); the editor owns it.
    void addPanel(QPanel* panel, int position);
    void placePanels();
    void updatePanels();
    void showPanel(const QString& type);
    void markUnchanged();
    // Marks the lines of a change that an undo or redo made, where the toolkit's block
    // revisions no longer tell it from the saved text.
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void matchBraces();
    void movePage(bool up, int moveFlags);

    int myFlags;
    QString myFileName;
    QString myTitle;
    QVector<QEditorInputBinding*> myBindings;
    // The editor's actions for standard commands, with their commands.
    QVector<QPair<QAction*, QKeySequence::StandardKey>> myStandardActions;
    struct PlacedPanel
    {
        QPanel* panel;
        int position;
    };
    QVector<PlacedPanel> myPanels;
    std::shared_ptr<const QLanguageDefinition> myDefinition;
    QSyntaxHighlighter* myHighlighter = nullptr;
    int myUnchangedRevision = 0;
    // The undo steps there were when the text was last the saved one; -1 when no undo or redo
    // can lead back there, after an edit made with that state undone.
    int myUnchangedSteps = 0;
    // The first undo step made after the text was last the saved one: undoing it or a later one
    // gives back revisions that were set against the saved text.
    int myFirstNewStep = 0;
    int myLastSteps = 0;
    bool myPlacingPanels = false;
    bool myReplacingText = false;
};

} // namespace Zarta::CodeEdit

#endif
