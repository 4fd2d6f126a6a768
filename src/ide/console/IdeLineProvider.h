// The interpreter's line provider in the IDE: entries typed into the console and runs asked for
// by editors, handed from the GUI thread to the interpreter thread.
#ifndef ZARTA_IDE_CONSOLE_IDELINEPROVIDER_H
#define ZARTA_IDE_CONSOLE_IDELINEPROVIDER_H

#include "IdeOutputStream.h"

#include "core/LineProviders.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace Zarta::InterpreterNS {
class Interpreter;
} // namespace Zarta::InterpreterNS

namespace Zarta::IDE {

// One piece of input: its text (UTF-8, any number of lines) and whether the debugger is to stop
// before its first statement. The flag travels with the entry, so that it applies to the entry
// it was given with, never to a computation that runs while the entry waits.
struct ConsoleEntry
{
    std::string text;
    bool startInDebugger = false;
};

// Typed entries go before deferred runs; a deferred run starts only while the interpreter waits
// for a new command.
class IdeLineProvider final : public LexerNS::InteractiveLineProvider
{
public:
    // output receives the prompt and the echo; it must outlive the provider.
    explicit IdeLineProvider(boost::intrusive_ptr<IdeOutputStream> output);
    ~IdeLineProvider() override;

    // The interpreter that reads from this provider; set once before it runs. Not owned.
    void attach(InterpreterNS::Interpreter* interpreter);

    // GUI thread: queues an entry typed into the console (deferred false) or a run asked for by
    // an editor (deferred true).
    void addLine(ConsoleEntry entry, bool deferred);

    // Interpreter thread: prints the prompt, waits for the next entry, echoes it and answers it
    // as the line; a new command takes its entry's debugger flag. Answers false once the
    // provider is closed.
    bool readNextLine(const LexerNS::LexerStatus& lexerStatus,
                      const LexerNS::ParserStatus& parserStatus, std::string& chars) override;

    // Ends the input: a waiting or later readNextLine answers false.
    void close();

    // The entries not read yet (typed, then deferred).
    std::size_t pendingEntries() const;
    // Whether the interpreter thread has printed its prompt and waits in readNextLine with no
    // entry left to read: the whole of every earlier entry has been read and run. NB: the one
    // test of this state that cannot race with the interpreter thread taking an entry, since
    // the status and the queues are set under one lock.
    bool isWaitingForEntry() const;

    // GUI thread: runs read while the interpreter thread waits in readNextLine for an entry
    // between statements, and holds it in that wait until read returns, so that read may look at
    // the interpreter's variables; answers false, without running read, when it does not wait
    // there. read must not wait for the interpreter thread.
    bool readWhileWaiting(const std::function<void()>& read) const;
    // The number of waits for an entry begun so far: a new one means that statements may have
    // run since the last.
    std::uint64_t waitCount() const;

private:
    boost::intrusive_ptr<IdeOutputStream> myOutput;
    InterpreterNS::Interpreter* myInterpreter = nullptr;
    mutable std::mutex myMutex;
    std::condition_variable myEntryAdded;
    std::deque<ConsoleEntry> myTyped;
    std::deque<ConsoleEntry> myDeferred;
    bool myClosed = false;
    // Set while readNextLine waits for an entry.
    bool myWaiting = false;
    std::atomic<std::uint64_t> myWaitCount{0};
};

} // namespace Zarta::IDE

#endif
