// The queue that carries commands from the interpreter thread to the GUI thread.
#include "CommandQueue.h"

#include "core/FrontEndAssert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Zarta::IDE {

namespace {

// The commands taken from the queue in one locked pass; small enough that a producer never
// waits long for the lock, large enough that locking costs little per command.
constexpr std::size_t commandsPerPass = 512;

std::size_t printedBytes(const QueuedCommand& command)
{
    const PrintQC* print = command.asPrint();
    return print != nullptr ? print->text.size() : 0;
}

} // namespace

CommandQueue::CommandQueue(std::thread::id guiThread) : myGuiThread(guiThread) {}

CommandQueue::~CommandQueue() = default;

bool CommandQueue::myIsFull() const
{
    return myCommands.size() >= maxPendingCommands || myPendingBytes >= maxPendingBytes;
}

bool CommandQueue::enqueue(QueuedCommandPtr command)
{
    ZARTA_FRONT_END_ASSERT_NAMED(command, "command");
    const std::size_t bytes = printedBytes(*command);
    std::unique_lock<std::mutex> lock(myMutex);
    // NB: the GUI thread never waits here, since only it drains the queue.
    if (std::this_thread::get_id() != myGuiThread && !myClosed && myIsFull()) {
        if (myWakeConsumer) {
            lock.unlock();
            myWakeConsumer();
            lock.lock();
        }
        myDrained.wait(lock, [this] { return myClosed || !myIsFull(); });
    }
    if (myClosed)
        return false;
    // NB: a lingering consumer is woken by the flush that ends what the producer queues, not by
    // every command before it.
    const bool wake = myLingering && dynamic_cast<const FlushQC*>(command.get()) != nullptr;
    myCommands.push_back(std::move(command));
    myPendingBytes += bytes;
    lock.unlock();
    if (wake)
        myQueued.notify_one();
    return true;
}

void CommandQueue::wakeConsumer() const
{
    if (myWakeConsumer)
        myWakeConsumer();
}

bool CommandQueue::execute(CommandTarget& target, std::chrono::steady_clock::duration budget,
                           std::chrono::steady_clock::duration linger)
{
    ZARTA_FRONT_END_ASSERT_NAMED(std::this_thread::get_id() == myGuiThread,
                                 "this_thread::get_id()==Console::guiThreadId");
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::vector<QueuedCommandPtr> batch;
    batch.reserve(commandsPerPass);
    bool flushed = false;
    for (;;) {
        batch.clear();
        {
            std::unique_lock<std::mutex> lock(myMutex);
            if (myCommands.empty() && flushed && linger > linger.zero() && !myClosed) {
                const auto until = std::min(deadline, std::chrono::steady_clock::now() + linger);
                myLingering = true;
                myQueued.wait_until(lock, until, [this] {
                    return myClosed ||
                           (!myCommands.empty() &&
                            dynamic_cast<const FlushQC*>(myCommands.back().get()) != nullptr);
                });
                myLingering = false;
            }
            flushed = false;
            while (!myCommands.empty() && batch.size() < commandsPerPass) {
                myPendingBytes -= printedBytes(*myCommands.front());
                batch.push_back(std::move(myCommands.front()));
                myCommands.pop_front();
            }
            if (!myIsFull() && myCommands.size() <= resumeBelowCommands)
                myDrained.notify_all();
        }
        if (batch.empty())
            return false;
        // Commands run outside the lock, so that the interpreter thread can queue meanwhile.
        std::string text;
        const PrintQC* run = nullptr;
        const auto appendRun = [&] {
            if (run != nullptr)
                target.appendOutput(text, run->asCode, run->format);
            run = nullptr;
            text.clear();
        };
        for (const QueuedCommandPtr& command : batch) {
            const PrintQC* print = command->asPrint();
            if (print == nullptr) {
                appendRun();
                command->execute(target);
                flushed = flushed || dynamic_cast<const FlushQC*>(command.get()) != nullptr;
                continue;
            }
            if (run != nullptr &&
                (print->asCode != run->asCode || !(print->format == run->format) ||
                 text.size() + print->text.size() > maxAppendBytes))
                appendRun();
            if (run == nullptr)
                run = print;
            text += print->text;
        }
        appendRun();
        // NB: the commands are released here, on the GUI thread, while the interpreter thread
        // may hold the shared ones too; their counts are atomic.
        batch.clear();
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::lock_guard<std::mutex> lock(myMutex);
            return !myCommands.empty();
        }
    }
}

void CommandQueue::close()
{
    std::deque<QueuedCommandPtr> dropped;
    {
        const std::lock_guard<std::mutex> lock(myMutex);
        myClosed = true;
        dropped.swap(myCommands);
        myPendingBytes = 0;
    }
    myDrained.notify_all();
    for (const QueuedCommandPtr& command : dropped)
        command->cancel();
}

bool CommandQueue::isClosed() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    return myClosed;
}

void CommandQueue::setWakeConsumer(std::function<void()> wake)
{
    myWakeConsumer = std::move(wake);
}

std::size_t CommandQueue::pendingCommands() const
{
    const std::lock_guard<std::mutex> lock(myMutex);
    return myCommands.size();
}

} // namespace Zarta::IDE
