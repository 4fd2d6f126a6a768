// A source editor: a sub-window in which the user edits, saves and runs one source file.
#include "SourceEditor.h"

#include "UserPrompts.h"
#include "codeedit/QCodeEdit.h"
#include "codeedit/QDocument.h"
#include "codeedit/QEditor.h"
#include "codeedit/QFormatScheme.h"
#include "codeedit/QLanguageFactory.h"

#include "Zarta/error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace Zarta::IDE {
namespace {

// Builds the window around a text editor and a row of buttons, and moves text between that editor
// and myFile, which holds the bound path and the disk stamp. Loading fills myFile first and then
// the editor and titles; saving goes from save or saveAs to disk, and clears the modified flag
// only after the write succeeded. Running and closing both build on save and stop when it answers
// false. Prompts, key bindings, formats and the interpreter are reached through myHost, so the
// host has to stay alive as long as the window. Loading, saving and running assert that they are
// on the GUI thread.
void assertGuiThread()
{
    ZARTA_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

const QString SourceEditor::fileFilter = QStringLiteral("Sources (*.zarta5 *.zpkg5)");

// The order matters here: the buttons and the code editor exist before fitMinimumSize measures
// them and before the connections use them, and the first title is set only after titleChanged is
// connected.
SourceEditor::SourceEditor(SourceEditorHost& host, QWidget* parent)
    : QWidget(parent), myHost(host), myWindowAction(new QAction(this))
{
    assertGuiThread();
    setObjectName(QStringLiteral("SourceEditor"));
    setWindowTitle(QStringLiteral("Form"));
    resize(552, 554);
    setMinimumSize(500, 300);
    auto* horizontalLayout2 = new QHBoxLayout(this);
    auto* outerVL = new QVBoxLayout();
    outerVL->setObjectName(QStringLiteral("outerVL"));
    horizontalLayout2->addLayout(outerVL);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    // Adds each button to the row as it is made, so the order of the calls is the order on screen;
    // the spacer added between them pushes Save & Run and the checkbox to the right.
    const auto makeButton = [this, row](const char* name, const QString& text, const char* icon) {
        auto* button = new QPushButton(QIcon(QString::fromLatin1(icon)), text, this);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
        return button;
    };
    mySaveButton = makeButton("saveButton", tr("&Save"), ":/images/document-save.png");
    mySaveAsButton = makeButton("saveAsButton", tr("Save &As..."), ":/images/document-save-as.png");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mySaveAndRunButton = makeButton("saveAndRunButton", tr("Save && &Run"), ":/images/go-next.png");
    myDebuggerCheckbox = new QCheckBox(tr("Start in &Debugger"), this);
    myDebuggerCheckbox->setObjectName(QStringLiteral("debuggerCheckbox"));
    myDebuggerCheckbox->setIcon(QIcon(QStringLiteral(":/images/utilities-system-monitor.png")));
    row->addWidget(myDebuggerCheckbox);
    outerVL->addLayout(row);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outerVL->addWidget(line);

    CodeEdit::QEditorInputBinding* binding = myHost.newInputBinding();
    // With other keys, the editor's own shortcuts (Ctrl+V for paste among them) would take the
    // keys before the binding sees them.
    myCodeEdit = new CodeEdit::QCodeEdit(binding == nullptr, this);
    // A null binding means the standard keys: the flag passed above is then true and nothing is
    // added here.
    if (binding != nullptr)
        editor()->addInputBinding(binding);
    myCodeEdit->addPanel(QStringLiteral("Line Change Panel"), CodeEdit::QCodeEdit::West, true);
    myCodeEdit->addPanel(QStringLiteral("Status Panel"), CodeEdit::QCodeEdit::South, true);
    myCodeEdit->addPanel(QStringLiteral("Goto Line Panel"), CodeEdit::QCodeEdit::South, false);
    myCodeEdit->addPanel(QStringLiteral("Search Replace Panel"), CodeEdit::QCodeEdit::South, false);
    outerVL->addWidget(editor());

    myFormatScheme = new CodeEdit::QFormatScheme(this);
    // The scheme is filled before the language factory receives it, so the formats are in place
    // when the language is set.
    myHost.fillFormatScheme(*myFormatScheme);
    auto* languages = new CodeEdit::QLanguageFactory(myFormatScheme, this);
    languages->addDefinitionPath(QStringLiteral(":/qxs"));
    // The document has no file yet, so a fixed name with the source extension is passed instead of
    // a real path.
    languages->setLanguage(editor(), QStringLiteral("a.zarta5"));
    // NB: a fixed minimum would cut the row of buttons with a large font.
    fitMinimumSize();

    connect(mySaveButton, &QPushButton::clicked, this, &SourceEditor::save);
    connect(mySaveAsButton, &QPushButton::clicked, this, &SourceEditor::saveAs);
    connect(mySaveAndRunButton, &QPushButton::clicked, this, &SourceEditor::saveAndRun);
    connect(editor(), &CodeEdit::QEditor::titleChanged, this, &SourceEditor::onEditorTitleChanged);
    connect(editor(), &CodeEdit::QEditor::contentModified, this,
            &SourceEditor::onEditorContentModified);
    // With editor() as the context object, Qt drops this connection when the text editor is
    // destroyed, so the lambda cannot run on a deleted one.
    connect(myWindowAction, &QAction::triggered, editor(),
            [this] { editor()->setFocus(Qt::OtherFocusReason); });
    editor()->setTitle(unnamedTitle());
    myWindowAction->setText(tr("unnamed"));
    myWindowAction->setCheckable(true);
}

SourceEditor::~SourceEditor() = default;

CodeEdit::QEditor* SourceEditor::editor() const
{
    return myCodeEdit->editor();
}

bool SourceEditor::isModified() const
{
    return editor()->isContentModified();
}

QString SourceEditor::text() const
{
    return editor()->text();
}

// The file is read into a local SourceFile first, so a refused or unreadable file leaves myFile,
// the text and the buttons untouched.
LoadResult SourceEditor::loadFile(const QString& path, NotUtf8 notUtf8)
{
    assertGuiThread();
    SourceFile file;
    // Both convert and readOnly accept bytes that are not UTF-8; they differ only in what happens
    // after the read.
    LoadResult result = file.load(path, notUtf8 != NotUtf8::refuse);
    if (!result.ok)
        return result;
    myFile = file;
    // Asking for readOnly is not enough: a file that is valid UTF-8 stays editable even then. The
    // flag is recomputed on each successful load, so loading a normal file enables the save
    // buttons again.
    myReadOnly = result.notUtf8 && notUtf8 == NotUtf8::readOnly;
    editor()->setFileName(myFile.path());
    editor()->setText(result.text);
    editor()->setReadOnly(myReadOnly);
    mySaveButton->setEnabled(!myReadOnly);
    mySaveAsButton->setEnabled(!myReadOnly);
    mySaveAndRunButton->setText(myReadOnly ? tr("&Run") : tr("Save && &Run"));
    // NB: a converted text differs from the file until it is saved.
    if (result.notUtf8 && !myReadOnly)
        editor()->document()->setModified(true);
    QString title = loadedTitle(myFile.path());
    // The suffix goes before the placeholder, so "/src/a.zarta5 [*]" becomes "/src/a.zarta5
    // (read-only) [*]" and Qt still finds where to put the modified mark.
    if (myReadOnly)
        title.replace(QStringLiteral(" [*]"), tr(" (read-only)") + QStringLiteral(" [*]"));
    editor()->setTitle(title);
    // Called directly so that the window title and the menu action are up to date whether or not
    // setTitle emitted titleChanged. myFile must already hold the new path, as the action's text
    // comes from it.
    onEditorTitleChanged(editor()->title());
    // The text now lives in the editor; the caller gets only the outcome, the message and the
    // stamp.
    result.text.clear();
    return result;
}

void SourceEditor::load(const QString& path)
{
    if (!path.isEmpty() && loadFile(path).ok)
        return;
    // Cleared before the title is refreshed, because onEditorTitleChanged asks myFile whether to
    // show a path or "unnamed".
    myFile.clear();
    editor()->setFileName(QString());
    editor()->setText(QString());
    editor()->setTitle(unnamedTitle());
    onEditorTitleChanged(editor()->title());
}

void SourceEditor::showLocation(int line, int column)
{
    CodeEdit::QDocumentCursor cursor(editor()->document(), std::max(0, line - 1),
                                     std::max(0, column - 1));
    editor()->setCursor(cursor);
    editor()->setFocus(Qt::OtherFocusReason);
}

void SourceEditor::onEditorTitleChanged(const QString& title)
{
    setWindowTitle(title);
    // The action shows the plain path rather than the title, which carries the "[*]" placeholder
    // that only window titles replace.
    myWindowAction->setText(myFile.isNamed() ? myFile.path() : tr("unnamed"));
}

void SourceEditor::onEditorContentModified(bool modified)
{
    // Qt shows or hides the mark at the "[*]" of the window title according to this flag, so the
    // title itself need not change on an edit.
    setWindowModified(modified);
}

// Used when the target may be the file already bound here. Any answer of false leaves the modified
// flag set, so the user's changes still count as unsaved.
bool SourceEditor::writeTo(const QString& path)
{
    UserPrompts& prompts = myHost.prompts();
    // myFile.path() is absolute, so the argument is made absolute before the comparison. The test
    // also comes first to spare reading and hashing the file when another path is written.
    const bool samePath = QFileInfo(path).absoluteFilePath() == myFile.path();
    if (samePath && myFile.isChangedOnDisk()) {
        // A file that was deleted counts as changed too, since its stamp no longer exists. No is
        // the default button, so that a hasty Enter does not overwrite another program's work.
        const QMessageBox::StandardButton answer =
            prompts.ask(this, QMessageBox::Warning, tr("File changed on disk"),
                        tr("The file %1 was changed on disk since it was opened or saved here.\n"
                           "Overwrite it with the text of this editor?")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    const QString error = myFile.saveAs(path, editor()->text());
    if (!error.isEmpty()) {
        prompts.tell(this, QMessageBox::Critical, tr("Cannot save"), error);
        return false;
    }
    // saveAs has already bound the new path and stamp; the editor follows only now, after the
    // write succeeded.
    editor()->setFileName(myFile.path());
    editor()->document()->setModified(false);
    return true;
}

bool SourceEditor::save()
{
    assertGuiThread();
    if (myReadOnly)
        return false;
    if (!myFile.isNamed())
        return saveAs();
    return writeTo(myFile.path());
}

bool SourceEditor::saveAs()
{
    assertGuiThread();
    if (myReadOnly)
        return false;
    UserPrompts& prompts = myHost.prompts();
    // Repeats only while the chosen name belongs to another editor; cancelling, a failed write and
    // a successful save all leave the loop.
    for (;;) {
        QString name =
            prompts.askSaveFileName(this, tr("Save file as..."), myFile.path(), fileFilter);
        if (name.isEmpty())
            return false;
        // The extension is added and the path made absolute before the lookup, so that the name
        // compared is the name written: "notes" chosen in /src is looked up as
        // "/src/notes.zarta5".
        name = QFileInfo(withSourceExtension(name)).absoluteFilePath();
        // Two editors on one file would overwrite each other's saves, so a name held elsewhere is
        // refused. This editor's own name is allowed; false keeps the other window from being
        // raised.
        SourceEditor* const other = myHost.findEditor(name, false);
        if (other != nullptr && other != this) {
            prompts.tell(this, QMessageBox::Critical, tr("Name already in use"),
                         tr("This filename is already used by another edit-window; please "
                            "choose another name"));
            continue;
        }
        // A new name holds someone else's file, which Save As overwrites only on request, as
        // the dialog asked; the disk check is for the file this editor holds.
        if (name != myFile.path()) {
            const QString error = myFile.saveAs(name, editor()->text());
            if (!error.isEmpty()) {
                // A failed saveAs changes nothing in myFile, so the document stays bound to its
                // former file and stays modified.
                prompts.tell(this, QMessageBox::Critical, tr("Cannot save"), error);
                return false;
            }
            editor()->setFileName(myFile.path());
            editor()->document()->setModified(false);
        } else if (!writeTo(name)) {
            return false;
        }
        editor()->setTitle(savedAsTitle(myFile.path()));
        onEditorTitleChanged(editor()->title());
        setWindowTitle(savedAsTitle(myFile.path()));
        return true;
    }
}

void SourceEditor::saveAndRun()
{
    assertGuiThread();
    // A read-only document is the file as it is on disk: it runs without a save.
    if (!myReadOnly && (!save() || isModified()))
        return;
    // This message only informs: once it is dismissed, the command is handed over just as it is
    // when the interpreter is idle.
    if (!myHost.isInterpreterWaitingForCommand())
        myHost.prompts().tell(this, QMessageBox::Warning, tr("Deferred executions"),
                              tr("The interpreter cannot run this file right away; your request "
                                 "has been queued and will be executed ASAP"));
    myHost.runDeferred(runCommand(myFile.path(), myDebuggerCheckbox->isChecked()));
}

// True means "keep the window open", so the answer of save is inverted: Yes followed by a
// cancelled Save As gives true, and No gives false at once.
bool SourceEditor::queryClose()
{
    if (!isModified())
        return false;
    const QMessageBox::StandardButton answer = myHost.prompts().ask(
        this, QMessageBox::Warning, tr("About to close"),
        tr("The file %1 contains unsaved modifications.\nWould you like to save it?")
            .arg(QDir::toNativeSeparators(myFile.path())),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return true;
    if (answer == QMessageBox::No)
        return false;
    // An unnamed document goes through Save As; a save that does not happen keeps it open.
    return !save();
}

void SourceEditor::fitMinimumSize()
{
    setMinimumSize(0, 0);
    // Width and height are compared separately: a hint of 620 by 280 gives a minimum of 620 by
    // 300.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(500, 300)));
}

void SourceEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // NB: once the buttons have taken the font: they learn of it after this window.
    if (event->type() == QEvent::FontChange)
        QTimer::singleShot(0, this, &SourceEditor::fitMinimumSize);
}

void SourceEditor::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open with its text intact; otherwise the base class
    // handles the event.
    if (queryClose())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace Zarta::IDE
