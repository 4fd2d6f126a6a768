// The interpreter's line provider in the IDE.
#include "IdeLineProvider.h"

#include "runtime/Interpreter.h"

#include <utility>

namespace Zarta::IDE {

IdeLineProvider::IdeLineProvider(boost::intrusive_ptr<IdeOutputStream> output)
    : myOutput(std::move(output))
{}

IdeLineProvider::~IdeLineProvider() = default;

void IdeLineProvider::attach(InterpreterNS::Interpreter* interpreter)
{
    myInterpreter = interpreter;
}

void IdeLineProvider::addLine(ConsoleEntry entry, bool deferred)
{
    {
        // The lock covers only the push. Notifying after it is released lets the woken thread take
        // the mutex at once.
        const std::lock_guard<std::mutex> lock(myMutex);
        (deferred ? myDeferred : myTyped).push_back(std::move(entry));
    }
    myEntryAdded.notify_one();
}

// The prompt is queued before the lock is taken and the echo after it is released; between them
// the loop picks one entry under the lock or waits for one.
bool IdeLineProvider::readNextLine(const LexerNS::LexerStatus& lexerStatus,
                                   const LexerNS::ParserStatus& parserStatus, std::string& chars)
{
    ZARTA_FRONT_END_ASSERT_NAMED(myInterpreter != nullptr, "this->interpreter");
    // NB: during error recovery this throws before anything is printed.
    const std::string prompt = preparePrompt(lexerStatus, parserStatus);
    myOutput->printFormatted(prompt, true, promptFormat());
    ConsoleEntry entry;
    {
        std::unique_lock<std::mutex> lock(myMutex);
        // Each wake-up starts over with all tests, so a wake-up without a usable entry just waits
        // again. As myClosed comes first, entries still queued at closing are not read.
        for (;;) {
            if (myClosed)
                return false;
            const InterpreterNS::InterpreterStatus status = myInterpreter->getStatus();
            const bool newCommand = status == InterpreterNS::IS_WAITING_FOR_COMMAND;
            if (!myTyped.empty()) {
                entry = std::move(myTyped.front());
                myTyped.pop_front();
                myInterpreter->setWaitingForCommandCompletion();
                // In the middle of a command an entry can switch single stepping on but not off: a
                // continuation line without the flag leaves the stepping in progress alone.
                if (newCommand || entry.startInDebugger)
                    myInterpreter->singleStepping.store(entry.startInDebugger);
                break;
            }
            // A deferred run is held back while a command is incomplete, since its text would
            // otherwise be read as the rest of that command.
            if (newCommand && !myDeferred.empty()) {
                entry = std::move(myDeferred.front());
                myDeferred.pop_front();
                myInterpreter->singleStepping.store(entry.startInDebugger);
                myOutput->queue().enqueue(clearReportedLocationsCommand());
                break;
            }
            // Set and cleared under the lock, which only the wait itself gives up, so another
            // thread that holds the lock and sees true knows this thread is inside the wait.
            myWaiting = true;
            myWaitCount.fetch_add(1);
            myEntryAdded.wait(lock);
            myWaiting = false;
        }
    }
    myOutput->printFormatted(entry.text, true, QTextCharFormat());
    myOutput->newline();
    // Moved only now, because the echo above still needed the text.
    chars = std::move(entry.text);
    return true;
}

void IdeLineProvider::close()
{
    {
        // Setting the flag under the lock keeps the close from slipping in between a reader's test
        // of myClosed and its wait, where the notification would be lost.
        const std::lock_guard<std::mutex> lock(myMutex);
        myClosed = true;
    }
    myEntryAdded.notify_all();
}

std::size_t IdeLineProvider::pendingEntries() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    return myTyped.size() + myDeferred.size();
}

bool IdeLineProvider::isWaitingForEntry() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    // The queues are tested as well because myWaiting stays true from the moment an entry is added
    // until the reader has woken.
    return myWaiting && myTyped.empty() && myDeferred.empty();
}

bool IdeLineProvider::readWhileWaiting(const std::function<void()>& read) const
{
    // NB: only tried: the interpreter thread may hold the lock while it waits for room in the
    // command queue, which only this thread makes; then it does not wait for an entry anyway.
    const std::unique_lock<std::mutex> lock(myMutex, std::try_to_lock);
    if (!lock.owns_lock() || !myWaiting || myClosed || myInterpreter == nullptr)
        return false;
    const InterpreterNS::InterpreterStatus status = myInterpreter->getStatus();
    if (status != InterpreterNS::IS_WAITING_FOR_COMMAND &&
        status != InterpreterNS::IS_WAITING_FOR_COMMAND_COMPLETION)
        return false;
    // Runs with the lock held, and the wait cannot return without it, which is what holds the
    // interpreter thread. For the same reason read must not call addLine, close, pendingEntries or
    // isWaitingForEntry, which would lock the same mutex again.
    read();
    return true;
}

std::uint64_t IdeLineProvider::waitCount() const
{
    return myWaitCount.load();
}

} // namespace Zarta::IDE
