// The queue that carries commands from the interpreter thread to the GUI thread, with the
// back-pressure that holds the interpreter thread while the GUI thread catches up.
#ifndef ZARTA_IDE_CONSOLE_COMMANDQUEUE_H
#define ZARTA_IDE_CONSOLE_COMMANDQUEUE_H

#include "QueuedCommands.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Zarta::IDE {

// Commands in the order they were queued. Any thread but the GUI thread may queue; only the GUI
// thread executes them. A producer that finds the queue full waits until the GUI thread has
// drained it, so that a flood of output neither freezes the GUI nor grows memory without bound.
class CommandQueue
{
public:
    // Pending commands (of any size) beyond which a producer waits, and the level to which the
    // GUI thread must drain the queue before it wakes a waiting producer.
    static constexpr std::size_t maxPendingCommands = 8192;
    static constexpr std::size_t resumeBelowCommands = maxPendingCommands / 2;
    // Pending bytes of printed text beyond which a producer waits: a few long prints weigh as
    // much as many short ones.
    static constexpr std::size_t maxPendingBytes = std::size_t{4} << 20;
    // Text appended to the output window in one piece at most, so that no single insertion keeps
    // the GUI thread busy for long.
    static constexpr std::size_t maxAppendBytes = std::size_t{64} << 10;

    // guiThread is the thread that executes the commands.
    explicit CommandQueue(std::thread::id guiThread);
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Appends command (not null). Waits while the queue is full, unless it is closed or the
    // caller is the GUI thread; does nothing once the queue is closed. Answers whether the
    // command was queued.
    bool enqueue(QueuedCommandPtr command);
    // Asks the GUI thread to execute the pending commands now instead of at its next tick;
    // nothing happens without a consumer to wake. Any thread.
    void wakeConsumer() const;

    // GUI thread: executes pending commands in order until none is left or budget has passed
    // (checked between pieces of work, so it may be exceeded by one piece). Consecutive prints
    // with the same format and code flag reach target as one append. Answers whether commands
    // are still pending.
    //
    // After a flush the producer is about to queue more, as a flood of prints does with a flush
    // after each: then the GUI thread waits up to linger for the next commands and executes
    // them in the same pass, instead of one pass of its event loop for each flush.
    bool execute(
        CommandTarget& target, std::chrono::steady_clock::duration budget,
        std::chrono::steady_clock::duration linger = std::chrono::steady_clock::duration::zero());

    // Drops (and cancels) every pending command, wakes a waiting producer and makes every later
    // enqueue do nothing. For the end of the session, when nobody executes commands any more.
    void close();
    bool isClosed() const;

    std::size_t pendingCommands() const;

    // Called by a producer (outside the lock) when it finds the queue full, before it waits:
    // the GUI thread is asked to drain the queue now instead of at its next tick. Set before
    // any producer runs; must be safe to call from any thread.
    void setWakeConsumer(std::function<void()> wake);
    std::thread::id guiThread() const { return myGuiThread; }

private:
    bool myIsFull() const;

    const std::thread::id myGuiThread;
    mutable std::mutex myMutex;
    std::condition_variable myDrained;
    // Signalled when a flush is queued while the consumer lingers.
    std::condition_variable myQueued;
    bool myLingering = false;
    std::deque<QueuedCommandPtr> myCommands;
    std::size_t myPendingBytes = 0;
    bool myClosed = false;
    std::function<void()> myWakeConsumer;
};

} // namespace Zarta::IDE

#endif
