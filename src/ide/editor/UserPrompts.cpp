// The questions and messages that the IDE's windows put to the user.
#include "UserPrompts.h"

#include <QFileDialog>
#include <QFontDialog>

namespace Zarta::IDE {

QString UserPrompts::askOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString UserPrompts::askSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                     const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QMessageBox::StandardButton UserPrompts::ask(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    const int answer = box.exec();
    return buttons.testFlag(static_cast<QMessageBox::StandardButton>(answer))
               ? static_cast<QMessageBox::StandardButton>(answer)
               : defaultButton;
}

std::optional<QFont> UserPrompts::askFont(QWidget* parent)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

void UserPrompts::tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                       const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

UserPrompts& UserPrompts::standard()
{
    static UserPrompts prompts;
    return prompts;
}

} // namespace Zarta::IDE
