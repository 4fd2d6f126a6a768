// The questions and messages that the IDE's windows put to the user.
#include "UserPrompts.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QScreen>

#include <algorithm>

namespace Zarta::IDE {
namespace {

// Keeps a dialog inside the available part of its screen when it is shown: a large font would
// otherwise put its buttons out of reach.
class OnScreen : public QObject
{
public:
    // Shows modal dialogs and turns their outcome into plain values: an empty text for no file, no
    // font, or one of the offered buttons. Each prompt builds its dialog on the stack, attaches an
    // OnScreen filter and then calls exec, which blocks until the user answers. The filter must be
    // attached before exec, because it acts on the dialog's show event by calling keepOnScreen.
    // The dialog is the filter's parent and deletes it, so the plain new in the callers needs no
    // matching delete.
    explicit OnScreen(QWidget& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QWidget*>(watched))
                keepOnScreen(*dialog);
        // The base class answers false, so the dialog still receives the event after it has been
        // resized or moved.
        return QObject::eventFilter(watched, event);
    }
};

// The answer of a file dialog: the chosen file, or an empty text.
QString chosenFile(QFileDialog& dialog)
{
    new OnScreen(dialog);
    // Cancelling gives the same empty text as an empty selection, so callers such as saveAs have a
    // single case to test.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
}

} // namespace

// Shrinks first and moves second, since the right position depends on the final size. It never
// enlarges the dialog.
void keepOnScreen(QWidget& dialog)
{
    const QScreen* screen = dialog.screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    // NB: the frame that a window manager adds counts too.
    const QSize frame = dialog.frameGeometry().size() - dialog.geometry().size();
    // The frame is subtracted because resize sets the size without it, while the whole window has
    // to fit.
    const QSize size = dialog.size().boundedTo(available.size() - frame);
    if (size != dialog.size())
        dialog.resize(size);
    const QRect placed = dialog.frameGeometry();
    // QRect::right() is left plus width minus 1, hence the + 1. On a screen from 0 to 1919, a
    // window 800 wide may start at 1120 at most. One 2000 wide would give -80; max turns that into
    // 0, which also keeps the upper bound of clamp from falling below the lower one.
    const QPoint position(
        std::clamp(placed.x(), available.left(),
                   std::max(available.left(), available.right() + 1 - placed.width())),
        std::clamp(placed.y(), available.top(),
                   std::max(available.top(), available.bottom() + 1 - placed.height())));
    if (position != placed.topLeft())
        dialog.move(position);
}

QString UserPrompts::askOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosenFile(dialog);
}

QString UserPrompts::askSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                     const QString& filter)
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return chosenFile(dialog);
}

QMessageBox::StandardButton UserPrompts::ask(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    new OnScreen(box);
    box.setDefaultButton(defaultButton);
    // exec returns a plain int, so the answer is checked against the buttons offered. Anything
    // else becomes defaultButton, which should therefore be a choice that is harmless when the
    // user has not really answered.
    const int answer = box.exec();
    return buttons.testFlag(static_cast<QMessageBox::StandardButton>(answer))
               ? static_cast<QMessageBox::StandardButton>(answer)
               : defaultButton;
}

std::optional<QFont> UserPrompts::askFont(QWidget* parent)
{
    QFontDialog dialog(QApplication::font(), parent);
    new OnScreen(dialog);
    // An empty optional means that the user cancelled, so that the caller can keep its present
    // font.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

void UserPrompts::tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                       const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    new OnScreen(box);
    box.exec();
}

UserPrompts& UserPrompts::standard()
{
    // Created on the first call and kept until the program ends, so the reference may be stored.
    static UserPrompts prompts;
    return prompts;
}

} // namespace Zarta::IDE
