// A code editor with the panels at its sides, made in one step.
#ifndef ZARTA_CODEEDIT_QCODEEDIT_H
#define ZARTA_CODEEDIT_QCODEEDIT_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Zarta::CodeEdit {

class QEditor;
class QPanel;

// Makes an editor and adds panels to it by their registered names.
class QCodeEdit : public QObject
{
    Q_OBJECT

public:
    enum Position
    {
        West = 0,
        North = 1,
        South = 2,
        East = 3
    };

    // Makes an editor with parent as its parent widget; actions as for QEditor. The code-edit
    // object is a child of parent too and deletes the editor when it is deleted first.
    explicit QCodeEdit(bool actions = true, QWidget* parent = nullptr);
    ~QCodeEdit() override;

    // Null once the editor is gone.
    QEditor* editor() const { return myEditor; }

    // Adds a new panel of the creator registered under name at side position, shown or
    // hidden; answers it, or null when no creator has that name or the editor is gone.
    QPanel* addPanel(const QString& name, Position position, bool show);
    QList<QPanel*> panels() const;

private:
    QPointer<QEditor> myEditor;
    QList<QPointer<QPanel>> myPanels;
};

} // namespace Zarta::CodeEdit

#endif
