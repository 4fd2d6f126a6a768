// The commands that the interpreter thread queues for the GUI thread: output, the progress of
// the package loading, and the reported error locations.
#ifndef ZARTA_IDE_CONSOLE_QUEUEDCOMMANDS_H
#define ZARTA_IDE_CONSOLE_QUEUEDCOMMANDS_H

#include <QTextCharFormat>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace Zarta::IDE {

// A place in a source file that an error report named: the file name as its provider holds it,
// the 1-based line and the 0-based column.
struct ReportedLocation
{
    std::string fileName;
    std::int32_t lineNumber = 1;
    std::int32_t column = 0;

    bool operator==(const ReportedLocation& other) const
    {
        return fileName == other.fileName && lineNumber == other.lineNumber &&
               column == other.column;
    }
};

// What the GUI side offers to the commands it executes. GUI thread only.
class CommandTarget
{
public:
    virtual ~CommandTarget();
    // Appends UTF-8 text to the output window in format; asCode lets the window's highlighter
    // colour it as source text.
    virtual void appendOutput(const std::string& text, bool asCode,
                              const QTextCharFormat& format) = 0;
    // One more step of the package loading.
    virtual void advancePackageLoading() = 0;
    // Lists a reported location unless it is listed already.
    virtual void addReportedLocation(const ReportedLocation& location) = 0;
    virtual void clearReportedLocations() = 0;
};

class PrintQC;

// One command. Made and queued on the interpreter thread, executed and released on the GUI
// thread, and the shared ones are held by both at once. NB: unlike the interpreter's objects,
// whose counts only the interpreter thread changes while it runs, a command's count is atomic.
class QueuedCommand
{
public:
    QueuedCommand() = default;
    QueuedCommand(const QueuedCommand&) = delete;
    QueuedCommand& operator=(const QueuedCommand&) = delete;
    virtual ~QueuedCommand();
    // GUI thread only.
    virtual void execute(CommandTarget& target) const = 0;
    // The command as output, or null: the queue joins neighbouring prints and weighs their text.
    virtual const PrintQC* asPrint() const { return nullptr; }
    // The queue dropped the command without executing it (it was closed): whoever waits for
    // it goes on. Any thread.
    virtual void cancel() const {}

private:
    friend void intrusive_ptr_add_ref(QueuedCommand* command);
    friend void intrusive_ptr_release(QueuedCommand* command);

    std::atomic<std::int32_t> myRefCount{0};
};

inline void intrusive_ptr_add_ref(QueuedCommand* command)
{
    // NB: a reference is taken through one that keeps the command alive: no ordering needed.
    command->myRefCount.fetch_add(1, std::memory_order_relaxed);
}

// The last release deletes the command, after every thread's use of it.
void intrusive_ptr_release(QueuedCommand* command);

using QueuedCommandPtr = boost::intrusive_ptr<QueuedCommand>;

// Output: text (UTF-8) in a character format, as source text or not.
class PrintQC final : public QueuedCommand
{
public:
    PrintQC(std::string text, bool asCode, const QTextCharFormat& format = QTextCharFormat());
    ~PrintQC() override;
    void execute(CommandTarget& target) const override;
    const PrintQC* asPrint() const override { return this; }

    const std::string text;
    const bool asCode;
    const QTextCharFormat format;
};

class IncrementProgressBarQC final : public QueuedCommand
{
public:
    ~IncrementProgressBarQC() override;
    void execute(CommandTarget& target) const override;
};

// Adds a location to the console's reported locations; carries its own copies, so that no
// object of the interpreter is read on the GUI thread.
class ReportErrorQC final : public QueuedCommand
{
public:
    explicit ReportErrorQC(ReportedLocation location);
    ~ReportErrorQC() override;
    void execute(CommandTarget& target) const override;

    const ReportedLocation location;
};

// A two-way exchange: the producer queues it and waits until the GUI thread has executed it,
// which it does after every command queued before it, or until the queue drops it.
class FlushQC final : public QueuedCommand
{
public:
    ~FlushQC() override;
    void execute(CommandTarget& target) const override;
    void cancel() const override;

    // Producer: clears the executed flag before the command is queued.
    void arm() const;
    // Producer: waits until the command has been executed or dropped; no time limit.
    void waitUntilDone() const;
    bool isDone() const;

private:
    void myFinish() const;

    mutable std::mutex myMutex;
    mutable std::condition_variable myDone;
    mutable bool myExecuted = true;
};

class ClearReportedLocationsQC final : public QueuedCommand
{
public:
    ~ClearReportedLocationsQC() override;
    void execute(CommandTarget& target) const override;
};

// The shared commands: a line end as plain output, a line end inside source text, and the two
// commands without data.
const QueuedCommandPtr& newlineCommand();
const QueuedCommandPtr& codeNewlineCommand();
const QueuedCommandPtr& incrementProgressBarCommand();
const QueuedCommandPtr& clearReportedLocationsCommand();

} // namespace Zarta::IDE

#endif
