// The questions and messages that the IDE's windows put to the user, behind one interface so
// that tests answer them without a dialog.
#ifndef ZARTA_IDE_EDITOR_USERPROMPTS_H
#define ZARTA_IDE_EDITOR_USERPROMPTS_H

#include <QFont>
#include <QMessageBox>
#include <QString>

#include <optional>

class QWidget;

namespace Zarta::IDE {

// Moves and, where needed, shrinks dialog so that it lies inside the available part of its
// screen.
void keepOnScreen(QWidget& dialog);

// By default the toolkit's file dialogs and message boxes, parented to the given widget, each
// kept on the screen.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A file name chosen to open, or an empty text when the user cancels.
    virtual QString askOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
    // A file name chosen to save under, starting at start, or an empty text when the user
    // cancels.
    virtual QString askSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                    const QString& filter);
    // One of buttons, or defaultButton when the box is closed otherwise.
    virtual QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);
    // A font chosen in the font dialog, or nothing when the user cancels.
    virtual std::optional<QFont> askFont(QWidget* parent);
    // A message with an OK button.
    virtual void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text);

    // The prompts that windows use unless they are given others.
    static UserPrompts& standard();
};

} // namespace Zarta::IDE

#endif
