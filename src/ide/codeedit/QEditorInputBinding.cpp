// Key bindings of a code editor: keys mapped to commands that act on the editor.
#include "QEditorInputBinding.h"

#include "QEditor.h"

#include "Zarta/error.h"

#include <QKeyEvent>

namespace Zarta::CodeEdit {

QEditorInputBinding::MotionCommand::MotionCommand(QDocumentCursor::MoveOperation operation,
                                                  int moveFlags, int count)
    : myOperation(operation), myMoveFlags(moveFlags), myCount(count)
{}

void QEditorInputBinding::MotionCommand::exec(QEditor* editor)
{
    QDocumentCursor cursor = editor->documentCursor();
    cursor.movePosition(myCount, myOperation, myMoveFlags);
    editor->setCursor(cursor);
}

QEditorInputBinding::~QEditorInputBinding() = default;

void QEditorInputBinding::setMapping(const QKeySequence& keys, Command* command)
{
    ZARTA_ASSERT(keys.count() == 1 && command != nullptr);
    myMappings[keys] = std::unique_ptr<Command>(command);
}

bool QEditorInputBinding::keyPressEvent(QKeyEvent* event, QEditor* editor)
{
    // The keypad flag would make keypad keys differ from the same keys elsewhere.
    const QKeySequence keys(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    const auto mapping = myMappings.find(keys);
    if (mapping == myMappings.end())
        return false;
    mapping->second->exec(editor);
    return true;
}

} // namespace Zarta::CodeEdit
