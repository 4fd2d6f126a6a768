// Emacs-like keys for source editors: line start and end, and paging by Ctrl+V and Meta+V.
#include "EmacsBinding.h"

#include "codeedit/QEditor.h"

#include <QKeySequence>

namespace Zarta::IDE {

// Fills the table from key sequences to command objects: the line motions use the component's
// MotionCommand, the paging keys a PageUpDownCommand that holds its direction and selection flag.
// The editor's wrap settings are not fixed here; exec reads them each time a paging command runs.
EmacsBinding::EmacsBinding()
{
    using CodeEdit::QDocumentCursor;
    setMapping(QKeySequence(QStringLiteral("Ctrl+A")),
               new MotionCommand(QDocumentCursor::StartOfLine, QDocumentCursor::MoveAnchor, 1));
    setMapping(QKeySequence(QStringLiteral("Ctrl+E")),
               new MotionCommand(QDocumentCursor::EndOfLine, QDocumentCursor::MoveAnchor, 1));
    // The first argument is the direction (false is down), the second is 1 for the Shift variants.
    setMapping(QKeySequence(QStringLiteral("Ctrl+V")), new PageUpDownCommand(false, 0));
    setMapping(QKeySequence(QStringLiteral("Ctrl+Shift+V")), new PageUpDownCommand(false, 1));
    setMapping(QKeySequence(QStringLiteral("Meta+V")), new PageUpDownCommand(true, 0));
    setMapping(QKeySequence(QStringLiteral("Meta+Shift+V")), new PageUpDownCommand(true, 1));
}

QString EmacsBinding::id() const
{
    return QStringLiteral("emacs binding");
}

QString EmacsBinding::name() const
{
    return id();
}

void PageUpDownCommand::exec(CodeEdit::QEditor* editor)
{
    // A local copy, so that ThroughWrap applies to this call alone and a later change of the
    // editor's wrap flags takes effect.
    int flags = myMoveFlags;
    if (editor->flag(CodeEdit::QEditor::LineWrap) &&
        editor->flag(CodeEdit::QEditor::CursorJumpPastWrap))
        flags |= CodeEdit::QDocumentCursor::ThroughWrap;
    if (myUp)
        editor->pageUp(flags);
    else
        editor->pageDown(flags);
}

} // namespace Zarta::IDE
