// Tests of the debugger: single-stepping, stepping over and out of statements, loops and
// functions, stopping, and the interrupt of a running computation.
#include "runtime/Debugger.h"
#include "InterpreterTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Command = void (DebuggerControls::*)();
constexpr Command into = &DebuggerControls::stepInto;
constexpr Command over = &DebuggerControls::stepOver;
constexpr Command out = &DebuggerControls::stepOut;
constexpr Command outOfFunction = &DebuggerControls::stepOutOfFunction;
constexpr Command stop = &DebuggerControls::stop;

// A host on its own thread that answers each pause with the next of its commands (continue once
// they are used up) and records the source text of every node the interpreter paused at.
class ScriptedHost
{
public:
    ScriptedHost(const boost::intrusive_ptr<Interpreter>& interpreter,
                 std::vector<Command> commands)
        : myInterpreter(interpreter), myControls(interpreter), myCommands(std::move(commands)),
          myThread([this] { answerPauses(); })
    {}
    ~ScriptedHost() { finish(); }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Ends the host; the pauses recorded so far.
    const std::vector<std::string>& finish()
    {
        myDone.store(true);
        if (myThread.joinable())
            myThread.join();
        return myPauses;
    }

private:
    void answerPauses()
    {
        std::uint64_t handled = 0;
        std::size_t next = 0;
        while (!myDone.load()) {
            if (myInterpreter->getStatus() != IS_PAUSED ||
                myInterpreter->getPauseCount() == handled) {
                std::this_thread::yield();
                continue;
            }
            handled = myInterpreter->getPauseCount();
            const AST::ParsedObject* node = myInterpreter->getPausedAt();
            myPauses.push_back(node->beginSourcePosition.stringTo(node->endSourcePosition));
            const Command command =
                next < myCommands.size() ? myCommands[next++] : &DebuggerControls::continueRunning;
            (myControls.*command)();
        }
    }

    boost::intrusive_ptr<Interpreter> myInterpreter;
    DebuggerControls myControls;
    std::vector<Command> myCommands;
    std::vector<std::string> myPauses;
    std::atomic<bool> myDone{false};
    std::thread myThread;
};

class Debugging : public Testing::Interpreting
{
protected:
    struct Outcome
    {
        std::vector<std::string> pauses;
        std::string output;
    };

    // Runs program with single-stepping on from its start, the host answering with commands.
    Outcome step(const std::string& program, std::vector<Command> commands)
    {
        ScriptedHost host(myInterpreter, std::move(commands));
        myInterpreter->singleStepping.store(true);
        Outcome outcome;
        outcome.output = run(program);
        myInterpreter->singleStepping.store(false);
        outcome.pauses = host.finish();
        return outcome;
    }
};

TEST_F(Debugging, SteppingPausesAtTheNodesInTheOrderTheyRun)
{
    struct Case
    {
        const char* name;
        std::string program;
        std::vector<Command> commands;
        std::vector<std::string> pauses;
        std::string output;
    };
    const std::string define = "Define Twice(N) M := 2 * N; Return M; EndDefine";
    const std::string program = define + ";\nX := Twice(3); PrintLn X;\n";
    const std::vector<Case> cases = {
        // An expression statement does not pause itself; its expression and operands do, the
        // right operand first.
        {"expression statement", "1 + 2;\n", {into, into, into}, {"1 + 2", "2", "1"}, "3\n"},
        // Nothing inside a stepped-over call pauses; the next node after it does.
        {"step over a call",
         program,
         {into, into, into, over},
         {define, "X := Twice(3);", "X", "Twice(3)", "PrintLn X;"},
         "6\n"},
        // Stepping over a Return pauses next in the caller, after the call.
        {"step over a Return",
         program,
         {into, into, into, into, into, into, over, over},
         {define, "X := Twice(3);", "X", "Twice(3)", "Twice", "3", "M := 2 * N;", "Return M;",
          "PrintLn X;"},
         "6\n"},
        // Stepping out of a function pauses next in the caller.
        {"step out of a function",
         program,
         {into, into, into, into, into, into, outOfFunction},
         {define, "X := Twice(3);", "X", "Twice(3)", "Twice", "3", "M := 2 * N;", "PrintLn X;"},
         "6\n"},
        // Stepping out of a For loop pauses at the first node after the loop.
        {"step out of a loop",
         "For I := 1 To 3 Do X := I; EndFor; PrintLn X;\n",
         {into, into, into, out},
         {"For I := 1 To 3 Do X := I; EndFor", "1", "3", "X := I;", "PrintLn X;"},
         "3\n"},
        // Stepping over a Break or a Continue keeps stepping, also where no scope of the loop
        // ends: a While loop of the top level has none.
        {"step over a Break",
         "While True Do Break; EndWhile; PrintLn 1;\n",
         {into, into, over},
         {"While True Do Break; EndWhile", "True", "Break;", "PrintLn 1;"},
         "1\n"},
        {"step over a Continue",
         "N := 0; While N < 1 Do N := N + 1; Continue; EndWhile; PrintLn N;\n",
         {over, into, over, over, over, over},
         {"N := 0;", "While N < 1 Do N := N + 1; Continue; EndWhile", "N < 1", "N := N + 1;",
          "Continue;", "N < 1", "PrintLn N;"},
         "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = step(c.program, c.commands);
        EXPECT_EQ(outcome.pauses, c.pauses);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_TRUE(errors().empty()) << myErrors.str();
    }
}

TEST_F(Debugging, StopWhilePausedInsideCallsReportsTheInterruptWithTheirContext)
{
    const Outcome outcome = step("Define Inner() Return 1; EndDefine;\n"
                                 "Define Outer() Return Inner(); EndDefine;\n"
                                 "PrintLn Outer(); PrintLn 1;\nPrintLn 2;\n",
                                 {into, into, into, into, into, into, into, into, into, stop});
    ASSERT_EQ(outcome.pauses.size(), 10U);
    EXPECT_EQ(outcome.pauses.back(), "1");
    // The stop ends its statement and the rest of its line; the next line runs.
    EXPECT_EQ(outcome.output, "2\n");
    EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos) << myErrors.str();
    EXPECT_NE(myErrors.str().find("CONTEXT: function Inner"), std::string::npos) << myErrors.str();
    EXPECT_NE(myErrors.str().find("CALLED BY: function Outer"), std::string::npos)
        << myErrors.str();
}

TEST_F(Debugging, AnInterruptWhileWaitingForACommandIsForgotten)
{
    DebuggerControls(myInterpreter).interrupt();
    EXPECT_EQ(run("N := 0; For I := 1 To 3 Do N := N + I; EndFor; PrintLn N;\n"), "6\n");
    EXPECT_TRUE(errors().empty()) << myErrors.str();
}

TEST_F(Debugging, StepCommandsDoNothingUnlessPaused)
{
    DebuggerControls controls(myInterpreter);
    for (const Command command : {into, over, out, outOfFunction, stop,
                                  static_cast<Command>(&DebuggerControls::continueRunning)}) {
        (controls.*command)();
        EXPECT_FALSE(myInterpreter->stepOverRequested.load());
        EXPECT_FALSE(myInterpreter->interruptRequested.load());
    }
    controls.pause();
    EXPECT_TRUE(myInterpreter->singleStepping.load());
    myInterpreter->singleStepping.store(false);
}

} // namespace
} // namespace Zarta::InterpreterNS
