// Helpers of the console's offscreen tests.
#include "ConsoleTesting.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace Zarta::IDE {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button) : answer(button)
{
    connect(&myTimer, &QTimer::timeout, this, &MessageBoxAnswerer::myLook);
    myTimer.start(5);
}

void MessageBoxAnswerer::myLook()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
        return;
    titles << box->windowTitle();
    texts << box->text();
    QAbstractButton* button =
        answer == QMessageBox::NoButton ? box->defaultButton() : box->button(answer);
    if (button == nullptr)
        button = box->buttons().value(0);
    button->click();
}

QString outputOf(const Console& console)
{
    return console.outputTextEdit->toPlainText();
}

void enter(Console& console, const QString& text, bool boxExpected)
{
    console.inputTextEdit->setPlainText(text);
    if (boxExpected) {
        QTest::keyClick(console.inputTextEdit, Qt::Key_Return);
        return;
    }
    // NB: a box nobody answers would hold the test until its timeout.
    MessageBoxAnswerer unexpected;
    QTest::keyClick(console.inputTextEdit, Qt::Key_Return);
    if (!unexpected.titles.isEmpty())
        ADD_FAILURE() << "entering " << text.toStdString() << " showed the box "
                      << unexpected.titles.join(", ").toStdString();
}

bool waitUntilReady(Console& console)
{
    // NB: between two statements of one entry the status is waiting too, and a status read
    // before the interpreter thread takes an entry and a queue read after it would both look
    // idle; only the line provider's own wait shows that every entry has been read and run.
    // Its prompt is queued before that wait, so no pending command means it is shown.
    return waitFor([&] {
        return console.session().lineProvider().isWaitingForEntry() &&
               console.session().commands().pendingCommands() == 0 &&
               console.inputTextEdit->isEnabled() &&
               console.interpreter().getStatus() == InterpreterNS::IS_WAITING_FOR_COMMAND &&
               outputOf(console).endsWith("# ");
    });
}

bool waitForOutput(Console& console, const QString& text)
{
    return waitFor([&] { return outputOf(console).contains(text); }) && waitUntilReady(console);
}

} // namespace Zarta::IDE
