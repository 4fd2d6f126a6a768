// Answers the IDE's dialogs and message boxes from a script, and records what was asked.
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace Zarta::IDE::Testing {
namespace {

// Each question takes its answer from the front of the queue for its kind through next, so a test
// fills the queues before it triggers the question. File dialogs and message boxes record their
// caption or title first, even when no answer is left. An empty queue adds a test failure and
// gives the cancelled answer: a null name, Cancel or no font.
template <typename T> T next(std::deque<T>& answers, const T& none, const QString& what)
{
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << what.toStdString();
        return none;
    }
    T answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

QString ScriptedPrompts::askOpenFileName(QWidget*, const QString& caption, const QString&)
{
    captions.push_back(caption);
    return next(fileNames, QString(), caption);
}

QString ScriptedPrompts::askSaveFileName(QWidget*, const QString& caption, const QString&,
                                         const QString&)
{
    captions.push_back(caption);
    // Open and save dialogs share one queue, so names must be scripted in the order the dialogs
    // appear.
    return next(fileNames, QString(), caption);
}

QMessageBox::StandardButton ScriptedPrompts::ask(QWidget*, QMessageBox::Icon, const QString& title,
                                                 const QString& text, QMessageBox::StandardButtons,
                                                 QMessageBox::StandardButton)
{
    titles.push_back(title);
    texts.push_back(text);
    return next(buttons, QMessageBox::Cancel, title);
}

std::optional<QFont> ScriptedPrompts::askFont(QWidget*)
{
    return next(fonts, std::optional<QFont>(), QStringLiteral("font"));
}

void ScriptedPrompts::tell(QWidget*, QMessageBox::Icon, const QString& title, const QString& text)
{
    titles.push_back(title);
    texts.push_back(text);
}

} // namespace Zarta::IDE::Testing
