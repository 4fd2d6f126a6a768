// A source editor: a sub-window in which the user edits, saves and runs one source file.
#ifndef ZARTA_IDE_EDITOR_SOURCEEDITOR_H
#define ZARTA_IDE_EDITOR_SOURCEEDITOR_H

#include "SourceFile.h"

#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QPushButton;

namespace Zarta::CodeEdit {
class QCodeEdit;
class QEditor;
class QEditorInputBinding;
class QFormatScheme;
} // namespace Zarta::CodeEdit

namespace Zarta::IDE {

class SourceEditor;
class UserPrompts;

// What an editor needs of the window that holds it.
class SourceEditorHost
{
public:
    virtual ~SourceEditorHost() = default;

    // A new key binding for a new editor (which then owns it), or null for the standard keys.
    virtual CodeEdit::QEditorInputBinding* newInputBinding() = 0;
    // Stores the current colour scheme's formats in scheme.
    virtual void fillFormatScheme(CodeEdit::QFormatScheme& scheme) = 0;
    // The editor whose document is the file at path (compared as absolute paths); with
    // activate, its window is raised and its text gets the focus. Null when none has it.
    virtual SourceEditor* findEditor(const QString& path, bool activate) = 0;
    // Whether the interpreter waits for a command, so that a run starts right away.
    virtual bool isInterpreterWaitingForCommand() = 0;
    // Has the interpreter run command the next time it waits for a command.
    virtual void runDeferred(const QString& command) = 0;
    virtual UserPrompts& prompts() = 0;
};

class SourceEditor : public QWidget
{
    Q_OBJECT

public:
    // The sources an editor opens and saves.
    static const QString fileFilter;

    // host must outlive the editor.
    SourceEditor(SourceEditorHost& host, QWidget* parent);
    ~SourceEditor() override;

    CodeEdit::QEditor* editor() const;
    CodeEdit::QCodeEdit* codeEdit() const { return myCodeEdit; }
    CodeEdit::QFormatScheme* formatScheme() const { return myFormatScheme; }
    // Lists the editor in the main window's Window menu; owned by the editor.
    QAction* windowAction() const { return myWindowAction; }
    QCheckBox* debuggerCheckbox() const { return myDebuggerCheckbox; }
    QPushButton* saveButton() const { return mySaveButton; }
    QPushButton* saveAsButton() const { return mySaveAsButton; }
    QPushButton* saveAndRunButton() const { return mySaveAndRunButton; }

    // The absolute path of the document's file; empty while unnamed.
    const QString& fileName() const { return myFile.path(); }
    bool isModified() const;
    QString text() const;

    // What the editor does with a file that is not UTF-8 text.
    enum class NotUtf8
    {
        refuse,   // it does not open it
        convert,  // it takes it as text (see LoadResult); the document counts as modified, and
                  // a save writes UTF-8
        readOnly, // it shows it and never writes it: Save and Save As are disabled, and Save &
                  // Run runs the file as it is
    };
    // Reads the file at path into the editor. On failure the editor is left as it was and the
    // answer's message says why; the caller shows it.
    LoadResult loadFile(const QString& path, NotUtf8 notUtf8 = NotUtf8::refuse);
    // Whether the document is shown read-only, never written.
    bool isReadOnly() const { return myReadOnly; }
    // Puts the cursor at line and column (both from 1, clamped into the text) and shows it.
    void showLocation(int line, int column);

    // Answers true when closing must be cancelled: the document has unsaved changes and the
    // user cancels, or chooses to save and the save does not happen.
    bool queryClose();

public slots:
    // Saves to the document's file, through saveAs when it has none; answers whether the
    // document was saved.
    bool save();
    // Asks for a name and saves under it; answers whether the document was saved.
    bool saveAs();
    // Saves, then has the interpreter source the file (or debug it, with "Start in Debugger").
    void saveAndRun();
    // Loads the file, or makes the document empty and unnamed when path is empty or no file.
    void load(const QString& path);

private slots:
    void onEditorTitleChanged(const QString& title);
    void onEditorContentModified(bool modified);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A new font: the minimum size follows the row of buttons.
    void changeEvent(QEvent* event) override;

private:
    // At least the room that the row of buttons and the editor need, and 500 by 300.
    void fitMinimumSize();
    // Writes the text to path; shows why when it fails. Answers whether it was written.
    bool writeTo(const QString& path);

    SourceEditorHost& myHost;
    SourceFile myFile;
    QAction* myWindowAction;
    CodeEdit::QCodeEdit* myCodeEdit = nullptr;
    CodeEdit::QFormatScheme* myFormatScheme = nullptr;
    bool myReadOnly = false;
    QPushButton* mySaveButton = nullptr;
    QPushButton* mySaveAsButton = nullptr;
    QPushButton* mySaveAndRunButton = nullptr;
    QCheckBox* myDebuggerCheckbox = nullptr;
};

} // namespace Zarta::IDE

#endif
