// Emacs-like keys for source editors: line start and end, and paging by Ctrl+V and Meta+V.
#ifndef ZARTA_IDE_SETTINGS_EMACSBINDING_H
#define ZARTA_IDE_SETTINGS_EMACSBINDING_H

#include "codeedit/QEditorInputBinding.h"

namespace Zarta::IDE {

// Ctrl+A and Ctrl+E move to the start and end of the line; Ctrl+V and Meta+V move one page down
// and up, with Shift extending the selection. Given to an editor, which then owns it.
class EmacsBinding : public CodeEdit::QEditorInputBinding
{
public:
    EmacsBinding();

    // "emacs binding".
    QString id() const override;
    QString name() const override;
};

// Moves an editor one page up or down.
class PageUpDownCommand : public CodeEdit::QEditorInputBinding::Command
{
public:
    // moveFlags: 0 moves the cursor alone, 1 extends the selection.
    PageUpDownCommand(bool up, int moveFlags) : myUp(up), myMoveFlags(moveFlags) {}

    // Pages by text lines rather than visual lines when the editor wraps lines and its cursor
    // jumps past wrapped lines.
    void exec(CodeEdit::QEditor* editor) override;

    bool isUp() const { return myUp; }
    int moveFlags() const { return myMoveFlags; }

private:
    bool myUp;
    int myMoveFlags;
};

} // namespace Zarta::IDE

#endif
