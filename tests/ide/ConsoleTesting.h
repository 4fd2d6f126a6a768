// Helpers of the console's offscreen tests: waiting for the interpreter thread's effects, and
// answering the message boxes that the console shows.
#ifndef ZARTA_TESTS_IDE_CONSOLETESTING_H
#define ZARTA_TESTS_IDE_CONSOLETESTING_H

#include "console/Console.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Zarta::IDE {

// Runs the event loop until condition holds or timeout passes; answers whether it held.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(20));

// While it lives, every message box that opens is answered with answer (its default button
// when answer is NoButton) and its title and text are recorded.
class MessageBoxAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::NoButton);

    QMessageBox::StandardButton answer;
    QStringList titles;
    QStringList texts;

private:
    void myLook();

    QTimer myTimer;
};

// The plain text of the console's output window.
QString outputOf(const Console& console);

// Types text into the input box and presses Return. A message box that this shows fails the
// test (and is answered), unless boxExpected; then the caller answers it.
void enter(Console& console, const QString& text, bool boxExpected = false);

// Waits until the package loading has ended and the interpreter waits for a command.
bool waitUntilReady(Console& console);

// Waits until the interpreter waits for a command and the output window shows text.
bool waitForOutput(Console& console, const QString& text);

} // namespace Zarta::IDE

#endif
