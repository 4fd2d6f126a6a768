// The commands that the interpreter thread queues for the GUI thread.
#include "QueuedCommands.h"

#include <utility>

namespace Zarta::IDE {

// Commands carry their data to the GUI thread, where execute hands it to one CommandTarget method;
// FlushQC instead ignores the target and only wakes its producer. For that exchange the producer
// calls arm, queues the command, then calls waitUntilDone, which execute or cancel ends through
// myFinish. The functions at the end each hand out one shared instance of a command whose content
// never varies.
CommandTarget::~CommandTarget() = default;
QueuedCommand::~QueuedCommand() = default;

void intrusive_ptr_release(QueuedCommand* command)
{
    // fetch_sub answers the count before the decrement: with two holders the first sees 2 and
    // leaves, the second sees 1 and deletes.
    if (command->myRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete command;
}

PrintQC::PrintQC(std::string printed, bool code, const QTextCharFormat& charFormat)
    : text(std::move(printed)), asCode(code), format(charFormat)
{}

PrintQC::~PrintQC() = default;

void PrintQC::execute(CommandTarget& target) const
{
    target.appendOutput(text, asCode, format);
}

IncrementProgressBarQC::~IncrementProgressBarQC() = default;

void IncrementProgressBarQC::execute(CommandTarget& target) const
{
    target.advancePackageLoading();
}

ReportErrorQC::ReportErrorQC(ReportedLocation reported) : location(std::move(reported)) {}

ReportErrorQC::~ReportErrorQC() = default;

void ReportErrorQC::execute(CommandTarget& target) const
{
    target.addReportedLocation(location);
}

FlushQC::~FlushQC() = default;

void FlushQC::execute(CommandTarget& /*target*/) const
{
    myFinish();
}

void FlushQC::cancel() const
{
    myFinish();
}

void FlushQC::myFinish() const
{
    {
        // Without the lock, the change could fall between a waiter's check and its sleep, and the
        // notification would be lost.
        const std::lock_guard<std::mutex> lock(myMutex);
        myExecuted = true;
    }
    myDone.notify_all();
}

// The flag starts true and stays true after a finish, so without this waitUntilDone would return
// at once. Arming after queueing could erase a finish already made and leave the producer waiting
// forever.
void FlushQC::arm() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    myExecuted = false;
}

void FlushQC::waitUntilDone() const
{
    std::unique_lock<std::mutex> lock(myMutex);
    // The predicate is tested before sleeping, so an earlier finish counts, and again after a
    // spurious wakeup.
    myDone.wait(lock, [this] { return myExecuted; });
}

bool FlushQC::isDone() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    return myExecuted;
}

ClearReportedLocationsQC::~ClearReportedLocationsQC() = default;

void ClearReportedLocationsQC::execute(CommandTarget& target) const
{
    target.clearReportedLocations();
}

// NB: made on first use and never freed, so that they outlive every queue that may hold them.
const QueuedCommandPtr& newlineCommand()
{
    // The static pointer keeps a reference of its own, so balanced releases elsewhere bring the
    // count back to 1, not 0.
    static const auto* const command = new QueuedCommandPtr(new PrintQC("\n", false));
    return *command;
}

const QueuedCommandPtr& codeNewlineCommand()
{
    static const auto* const command = new QueuedCommandPtr(new PrintQC("\n", true));
    return *command;
}

const QueuedCommandPtr& incrementProgressBarCommand()
{
    static const auto* const command = new QueuedCommandPtr(new IncrementProgressBarQC);
    return *command;
}

const QueuedCommandPtr& clearReportedLocationsCommand()
{
    static const auto* const command = new QueuedCommandPtr(new ClearReportedLocationsQC);
    return *command;
}

} // namespace Zarta::IDE
