// Key bindings of a code editor: keys mapped to commands that act on the editor.
#ifndef ZARTA_CODEEDIT_QEDITORINPUTBINDING_H
#define ZARTA_CODEEDIT_QEDITORINPUTBINDING_H

#include "QDocument.h"

#include <QKeySequence>
#include <QString>

#include <map>
#include <memory>

class QKeyEvent;

namespace Zarta::CodeEdit {

class QEditor;

// A set of key mappings that an editor consults before its own key handling.
class QEditorInputBinding
{
public:
    // Something a mapped key does to the editor it is pressed in.
    class Command
    {
    public:
        virtual ~Command() = default;
        virtual void exec(QEditor* editor) = 0;
    };

    // Moves the editor's cursor count times by a cursor move operation with move flags.
    class MotionCommand : public Command
    {
    public:
        MotionCommand(QDocumentCursor::MoveOperation operation, int moveFlags, int count);
        void exec(QEditor* editor) override;

    private:
        QDocumentCursor::MoveOperation myOperation;
        int myMoveFlags;
        int myCount;
    };

    QEditorInputBinding() = default;
    QEditorInputBinding(const QEditorInputBinding&) = delete;
    QEditorInputBinding& operator=(const QEditorInputBinding&) = delete;
    virtual ~QEditorInputBinding();

    virtual QString id() const = 0;
    virtual QString name() const = 0;

    // Maps keys to command, which the binding then owns; replaces an earlier mapping of keys.
    // Precondition: keys is one key combination, command is not null.
    void setMapping(const QKeySequence& keys, Command* command);

    // Whether keys (one key combination) run a command of this binding.
    bool maps(const QKeySequence& keys) const { return myMappings.count(keys) != 0; }

    // Runs the command mapped to the event's key, if any, and answers whether there was one.
    virtual bool keyPressEvent(QKeyEvent* event, QEditor* editor);

private:
    std::map<QKeySequence, std::unique_ptr<Command>> myMappings;
};

} // namespace Zarta::CodeEdit

#endif
