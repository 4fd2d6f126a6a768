// A code editor with the panels at its sides, made in one step.
#include "QCodeEdit.h"

#include "QEditor.h"
#include "QPanel.h"

namespace Zarta::CodeEdit {

QCodeEdit::QCodeEdit(bool actions, QWidget* parent)
    : QObject(parent), myEditor(new QEditor(parent, actions))
{}

QCodeEdit::~QCodeEdit()
{
    // When the parent widget goes first it may already have deleted the editor; the guarded
    // pointer is null then, and deleting null does nothing.
    delete myEditor.data();
}

QPanel* QCodeEdit::addPanel(const QString& name, Position position, bool show)
{
    if (myEditor.isNull())
        return nullptr;
    QPanel* panel = QPanel::panel(name, myEditor);
    if (panel == nullptr)
        return nullptr;
    // Set before the editor places its panels, so that a hidden one takes no room.
    panel->setVisible(show);
    myEditor->addPanel(panel, position);
    myPanels.append(panel);
    return panel;
}

QList<QPanel*> QCodeEdit::panels() const
{
    QList<QPanel*> result;
    // Panels deleted since then leave null entries, which are skipped here but stay in the list.
    for (const QPointer<QPanel>& panel : myPanels)
        if (!panel.isNull())
            result.append(panel);
    return result;
}

} // namespace Zarta::CodeEdit
