// Answers the IDE's dialogs and message boxes from a script, and records what was asked.
#ifndef ZARTA_TESTS_IDE_SCRIPTEDPROMPTS_H
#define ZARTA_TESTS_IDE_SCRIPTEDPROMPTS_H

#include "editor/UserPrompts.h"

#include <deque>
#include <optional>
#include <vector>

namespace Zarta::IDE::Testing {

// Each question takes the next answer of its kind; a question without one fails the test and
// is answered as if cancelled.
class ScriptedPrompts : public UserPrompts
{
public:
    std::deque<QString> fileNames;
    std::deque<QMessageBox::StandardButton> buttons;
    std::deque<std::optional<QFont>> fonts;
    // The titles of every box shown or asked, in order.
    std::vector<QString> titles;
    std::vector<QString> texts;

    QString askOpenFileName(QWidget* parent, const QString& caption,
                            const QString& filter) override;
    QString askSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                            const QString& filter) override;
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QFont> askFont(QWidget* parent) override;
    void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
              const QString& text) override;

    // The captions of the file dialogs, in order.
    std::vector<QString> captions;
};

} // namespace Zarta::IDE::Testing

#endif
