// Tests of the interpreter's run loop, its runtime environment and frames, and the statuses in
// which statements end: what reaches the user of every failure, and the limits.
#include "runtime/Interpreter.h"
#include "InterpreterTesting.h"
#include "ParserTesting.h"
#include "ValuesTesting.h"
#include "runtime/CheckNames.h"
#include "runtime/Evaluation.h"
#include "runtime/LeftValues.h"

#include "frontend/ErrorReporter.h"

#include "Zarta/error.h"
#include "Zarta/factor.h"

#include "MemoryLimitTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Interpreting;
using Testing::SourceText;
using Testing::WithGlobalManager;

// A function that raises what it is given, as a library call or the system may.
class Failing : public FunctionValue
{
public:
    // The failure is a callable and not an exception object, so each case can throw its own type.
    explicit Failing(std::function<void()> failure) : myFailure(std::move(failure)) {}

    // Accepts every argument count, so a call is never refused before it reaches the failure.
    bool canBeCalledWith(std::int64_t) const override { return true; }
    // Ignores the arguments. The void value is returned only when the callable comes back without
    // throwing.
    ValuePtr call(const AST::InvocationExpression&, RuntimeEnvironment*) const override
    {
        myFailure();
        return voidValue();
    }

private:
    std::function<void()> myFailure;
};

TEST_F(Interpreting, EveryFailureOfAStatementIsReportedAndTheSessionGoesOn)
{
    // Each row pairs an exception type with the text the user must see. Exhausted memory gets a
    // fixed sentence; the other rows pass on the message of the exception.
    const struct
    {
        const char* what;
        std::function<void()> failure;
        std::string message;
    } cases[] = {
        {"library error", [] { ZARTA_THROW(ERR::DivByZero, "test"); },
         ErrorInfo(ERR::DivByZero, "test").what()},
        {"exhausted memory", [] { throw std::bad_alloc(); },
         "Not enough memory to complete this statement"},
        {"standard exception", [] { throw std::runtime_error("broken"); }, "broken"},
        {"front-end exception", [] { throw LexerNS::BaseException("unreadable"); }, "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Defined with no flags, so the next case can put its own function under the same name.
        environment().defineTopLevelVariable("Fail", new Failing(c.failure), 0);
        // Inside a loop and a call, so that frames are open when it happens.
        const std::string output = run("Define G() For I := 1 To 2 Do Fail(); EndFor; EndDefine;\n"
                                       "PrintLn 1; G(); PrintLn 2;\nPrintLn 3;\n");
        // The failure ends only the statement G(); PrintLn 2 on the same line still runs. An
        // interrupt differs in this, as it also drops the rest of its line.
        EXPECT_EQ(output, "1\n2\n3\n");
        // Exactly one error: the failure in the first iteration ends the loop and the call, so the
        // second iteration, which would report again, is not reached.
        EXPECT_EQ(errors(), std::vector<std::string>{c.message});
        // The frames of the call and of the loop must be gone; otherwise each failed statement
        // would use up part of the limited frame stack.
        EXPECT_EQ(environment().getTopFrame(), environment().getTopLevelFrame());
    }
}

TEST_F(Interpreting, RuntimeErrorsInsideCallsCarryTheCallsFromTheInnermostOut)
{
    // G calls F with 0 and the division fails inside F, so the report has to name F first, then G,
    // then the top level.
    run("Define F(X) Return 1/X; EndDefine;\nDefine G() Return F(0); EndDefine;\nG();\n");
    const std::string report = myErrors.str();
    EXPECT_NE(report.find("CONTEXT: function F (previously defined at the prompt)\n"
                          " CALLED BY: function G (previously defined at the prompt)\n"
                          "  called at top-level\n"),
              std::string::npos)
        << report;
    // Errors outside any call have no context.
    run("1/0;\n");
    // This check needs run to begin with an empty error text, as the report of the calls above
    // does contain the word.
    EXPECT_EQ(myErrors.str().find("CONTEXT"), std::string::npos);
}

TEST_F(Interpreting, AnExportedNameAssignsToItsVariableOnEveryEvaluation)
{
    // An export: a variable that stands for another one, as a package makes it.
    RuntimeEnvironment& re = environment();
    // The slot index of the target is kept because the exported name refers to its variable by
    // frame and index, not by name.
    const std::int32_t target = re.defineTopLevelVariable("Target", voidValue(), 0);
    const SourceText text("Exported");
    // An identifier node carries source positions, so it is built over a real piece of text that
    // holds the name.
    const boost::intrusive_ptr<AST::Identifier> name(new AST::Identifier(
        LexerNS::Token(LexerNS::TT_IDENTIFIER, text.begin("Exported"), text.end("Exported"))));
    re.defineTopLevelVariable(
        "Exported", new VariableName(&re, FramePointer(re.getTopLevelFrame()), target, name),
        VariableSlot::PACKAGE_EXPORT);
    // The same statement twice: the first evaluation resolves the name, the second uses the
    // index it found; both go through to the target.
    EXPECT_EQ(run("For I := 1 To 2 Do Exported := I; PrintLn Target; EndFor;\n"), "1\n2\n");
    // The loop left 2 in the target. Two increments through the export give 3 and then 4, and
    // reading either name yields 4.
    EXPECT_EQ(run("Exported := Exported + 1; Exported := Exported + 1; PrintLn Target, \" \", "
                  "Exported;\n"),
              "4 4\n");
    // The list L takes the value 4 and not the reference, so it stays [4] while the indexed
    // assignment reaches through the export and turns the target from [5] into [6].
    EXPECT_EQ(run("L := [Exported]; Exported := [5]; Exported[1] := 6; PrintLn Target, L;\n"),
              "[6][4]\n");
    EXPECT_TRUE(errors().empty()) << myErrors.str();
    // After all these assignments the slot of the export still holds a reference; an assignment
    // that replaced it by a plain value would cut the link to the target.
    EXPECT_TRUE(isPlace(re.getTopLevelSlot(re.findTopLevelVariable("Exported")).value.get()));
}

TEST_F(Interpreting, AnInterruptStopsALoopAtItsNextIteration)
{
    std::atomic<bool> done{false};
    // The request is repeated every 20 milliseconds, since one that arrives before the statement
    // starts is forgotten and the endless loop would then never stop.
    std::thread interrupter([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            myInterpreter->interruptRequested.store(true);
        }
    });
    const std::string output = run("N := 0; While True Do N := N + 1; EndWhile;\nPrintLn N > 0;\n");
    done.store(true);
    // The thread uses the local flag and the interpreter, so it has to be joined before the test
    // returns.
    interrupter.join();
    // N keeps the value it had when the loop was stopped: an interrupt does not undo what the
    // statement has done.
    EXPECT_EQ(output, "true\n");
    // The interrupt is recorded as an error with an empty message; its visible text is looked for
    // in the raw report below.
    EXPECT_EQ(errors(), std::vector<std::string>{""}) << myErrors.str();
    EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos);
}

TEST_F(Interpreting, ReturnBreakAndContinueEndStatementsWithAStatusAndNoException)
{
    RuntimeEnvironment& re = environment();
    const SourceText text("Break L; Continue; Return 5;");
    // The three nodes are built by hand and executed singly, with no loop or function around them
    // that would consume their status.
    const boost::intrusive_ptr<AST::Statement> breakStatement(
        new AST::BreakStatement(text.begin("Break"), text.end("Break L;"), "L"));
    const boost::intrusive_ptr<AST::Statement> continueStatement(
        new AST::ContinueStatement(text.begin("Continue"), text.end("Continue;"), ""));
    const boost::intrusive_ptr<AST::Statement> returnStatement(
        new AST::ReturnStatement(text.begin("Return"), text.end("Return 5;"),
                                 new AST::IntLiteral(LexerNS::Token(
                                     LexerNS::TT_INT_LITERAL, text.begin("5"), text.end("5")))));
    // No run loop is active here, so the status that it would have set is set by hand before the
    // statements are executed.
    myInterpreter->setStatus(IS_RUNNING);
    ExecStatus status = ExecStatus::Normal;
    ASSERT_NO_THROW(status = executeWithDebugHook(*breakStatement, &re));
    EXPECT_EQ(status, ExecStatus::Break);
    // The status says only that a Break happened. Which loop it is meant for travels separately,
    // as the pending label in the environment.
    EXPECT_EQ(re.getPendingLabel(), "L");
    ASSERT_NO_THROW(status = executeWithDebugHook(*continueStatement, &re));
    EXPECT_EQ(status, ExecStatus::Continue);
    // A Continue without a label must overwrite the "L" left by the Break; a stale label would
    // send it to the wrong loop.
    EXPECT_EQ(re.getPendingLabel(), "");
    ASSERT_NO_THROW(status = executeWithDebugHook(*returnStatement, &re));
    EXPECT_EQ(status, ExecStatus::Return);
    // The value of a Return is also left in the environment, for the caller to take after it has
    // seen the status.
    const RightValuePtr value = re.takeReturnValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(toString(*value), "5");
    EXPECT_FALSE(re.takeReturnValue()) << "the value is handed over once";
}

TEST_F(Interpreting, FramesHold1999ScopesAboveTheTopLevelAndKnowWhenTheyAreGone)
{
    RuntimeEnvironment& re = environment();
    const SourceText text("For");
    const boost::intrusive_ptr<AST::Statement> block(
        new AST::SkipStatement(text.begin("For"), text.end("For")));
    // The node does not come from the parser, so it is given the static environment that a block
    // frame is made from, with the top level as its parent.
    block->staticEnv = new AST::StaticEnv(re.getTopLevelStaticEnv());
    const FramePointer first(re.pushBlockFrame(*block));
    // Frame 0 is the top level and one block is already pushed. With 2000 frames the loop adds
    // 1998 more, which leaves the top at index 1999.
    for (int i = 1; i < RuntimeEnvironment::NUMBER_OF_FRAMES - 1; ++i)
        re.pushBlockFrame(*block);
    Frame* const top = re.getTopFrame();
    // The frames lie in one array, so the difference of two frame pointers is the nesting depth.
    EXPECT_EQ(top - re.getTopLevelFrame(), 1999);
    // The static environment of the block declares nothing, yet the frame has one slot, kept for
    // an iteration variable.
    EXPECT_EQ(top->varSlots.size(), 1u);
    EXPECT_EQ(top->varSlots[0].flags, VariableSlot::ITERATION_VARIABLE);
    try {
        re.pushBlockFrame(*block);
        ADD_FAILURE() << "the 2000th frame was pushed";
    } catch (const RuntimeException& e) {
        // The limit is reported as a runtime exception with a reason for the user, not as a crash
        // of the interpreter.
        EXPECT_EQ(e.reason, "Too many nested scopes");
    }
    EXPECT_EQ(re.getTopFrame(), top) << "a refused push changes nothing";
    while (re.getTopFrame() != re.getTopLevelFrame())
        re.popFrame();
    // A FramePointer may outlive its frame; it then gives null instead of the address of a popped
    // frame.
    EXPECT_EQ(first.toPointerOrNull(), nullptr);
    // A new occupant of the same frame is not the one the pointer was made for.
    Frame* const again = re.pushBlockFrame(*block);
    // The new frame has the very address that the old pointer was made for, so the address alone
    // cannot tell the two occupants apart.
    EXPECT_EQ(again, re.getTopLevelFrame() + 1);
    EXPECT_EQ(first.toPointerOrNull(), nullptr);
    EXPECT_EQ(FramePointer(again).toPointerOrNull(), again);
    re.popFrame();
}

// D(998) makes 999 nested calls, and all but the last run a loop: 999 + 998 = 1997 frames, just
// under the limit of 1999. Each level wraps the result of the next in a list, takes the number out
// again and adds 1, so the count arrives as [998].
TEST_F(Interpreting, DeepRecursionRunsOnTheInterpretersStack)
{
    // Each call also runs a loop (a frame more) and nested expressions.
    EXPECT_EQ(run("Define D(N) If N = 0 Then Return [0]; EndIf;\n"
                  "  Foreach X In [N] Do Return [[D(N - 1)][1][1] + 1]; EndForeach;\n"
                  "EndDefine;\nPrintLn D(998);\n"),
              "[998]\n");
    // Without this check, running into the limit on scopes would show up only as missing output.
    EXPECT_TRUE(errors().empty()) << myErrors.str();
}

TEST_F(Interpreting, TheErrorSummaryCountsErrorsAndWarnings)
{
    const struct
    {
        int errors;
        int warnings;
        std::string summary;
    } cases[] = {{0, 0, ""},
                 {1, 0, "Got 1 error(s) and 0 warning(s).\n"},
                 {2, 3, "Got 2 error(s) and 3 warning(s).\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        // All cases share the reporter of the fixture, so the counts of the case before have to be
        // cleared.
        myReporter->resetCounts();
        for (int i = 0; i < c.errors; ++i)
            myReporter->countError();
        for (int i = 0; i < c.warnings; ++i)
            myReporter->countWarning();
        std::ostringstream text;
        const boost::intrusive_ptr<OutputStreamValue> stream(new CppOutputStreamValue(text));
        Interpreter::printErrorSummary(*myReporter, *stream);
        // With no errors and no warnings nothing is printed, not even a line with two zeros.
        EXPECT_EQ(text.str(), c.summary);
    }
}

TEST_F(Interpreting, SimilarNamesAreSuggestedByDistanceAndByWhatACallAccepts)
{
    // Defines names that are one edit apart, and a function of two arguments, as candidates next
    // to the built-in names.
    run("ab := 1; acb := 1; ba := 1; x := 1; abc := 1; abd := 1;\n"
        "Define pair(A, B) Return 1; EndDefine;\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    const AST::StaticEnv* top = environment().getTopLevelStaticEnv().get();
    const std::string start = "Cannot find a variable named \"";
    const std::string one = ".\nA similarly named variable (that you might need to import) is: ";
    const std::string many = ".\nSimilarly named variables (that you might need to import) are: ";
    // An argument count of -1 stands for a name that is not called; otherwise only functions that
    // accept that many arguments are suggested. For example, "pairs" with 2 arguments finds
    // pair(A, B), but with 1 it finds nothing. For "acd", the names "abd", "acb" and "gcd" each
    // differ in one letter, while "abc" needs two edits and is left out. The last case is a name
    // that does exist at the top level, so the message speaks of a missing import.
    const struct
    {
        std::string name;
        std::int32_t callArgCount;
        std::string rest;
    } cases[] = {
        {"X", -1, one + "\"x\""},                        // one letter: case only
        {"y", -1, ""},                                   // nothing near
        {"acd", -1, many + "\"abd\", \"acb\", \"gcd\""}, // sorted, built-ins too
        {"bab", -1, many + "\"ab\", \"ba\""},
        {"factorail", 1, one + "\"factorial\""}, // the built-in, for one argument
        {"factorail", 2, ""},                    // but none for two
        {"pairs", 2, one + "\"pair\""},
        {"pairs", 1, ""},
        {"ab", -1,
         ", but there is one in an outside scope. You're probably missing an import "
         "statement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + "/" + std::to_string(c.callArgCount));
        EXPECT_EQ(variableNotFoundMessage(c.name, c.callArgCount, top),
                  start + c.name + "\" in scope" + c.rest);
    }
}

TEST_F(Interpreting, APackagesCallsOfItsOwnFunctionsAreRedirectedToTheirFullNames)
{
    // F uses the four forms that matter: a short call of a member, a call of a name that is no
    // member, a qualified call, and a member passed as a value. K imports G from the top level
    // although the package has a G of its own.
    ParserNS::Testing::Harness h("Package $p\n"
                                 "Define F(X) Return [G(X), H(X), $p.G(X), K(G)]; EndDefine;\n"
                                 "Define G(X) Return X; EndDefine;\n"
                                 "Define K(X) TopLevel G; Return G(X); EndDefine;\n"
                                 "EndPackage;\n");
    const ParserNS::Testing::Outcome parsed = ParserNS::Testing::parseTopLevel(h);
    ASSERT_TRUE(parsed.statement) << parsed.thrown;
    const auto package = boost::dynamic_pointer_cast<AST::PackageStatement>(parsed.statement);
    ASSERT_TRUE(package);
    // The names are checked first, and the redirection starts only when the package has no errors.
    CheckNamesVisitor checker(myReporter, &environment());
    package->accept(&checker);
    ASSERT_FALSE(checker.foundErrors()) << myErrors.str();
    ResolvePackageNamesVisitor resolver(*package);
    const auto& members = package->statements->statements;
    // Only definitions have a function body to resolve; members of other kinds are passed over.
    // The resolver changes the tree in place, so the dumps below show its result.
    for (const auto& member : members)
        if (const auto define = boost::dynamic_pointer_cast<AST::DefineStatement>(member))
            define->fnDecl->accept(&resolver);
    std::ostringstream f;
    members[0]->dumpAsString(f);
    // G, called by its short name, is the package's; H is not, the qualified call stays, and
    // G passed as a value is no call.
    EXPECT_NE(f.str().find("$p.G{-1, -1, isCap=0, isIt=0, isII=0}(X"), std::string::npos)
        << f.str();
    EXPECT_NE(f.str().find("H{-1, -1, isCap=0, isIt=0, isII=1}(X"), std::string::npos) << f.str();
    // Member 2 is K. Its call of G means the imported variable, so the full name must not appear
    // anywhere in the dump.
    std::ostringstream k;
    members[2]->dumpAsString(k);
    // An explicit TopLevel import is left alone.
    EXPECT_EQ(k.str().find("$p.G"), std::string::npos) << k.str();
}

TEST_F(Interpreting, TheRunLoopEndsAtTheEndOfInputAtQuitOrInsideAStatement)
{
    // The result is 1 only when the input ends inside a statement, and the line before it has
    // still run. Quit gives 0 like a normal end and differs in the status; what follows it on its
    // line is not executed.
    const struct
    {
        const char* input;
        int result;
        InterpreterStatus status;
        std::string output;
    } cases[] = {
        {"", 0, IS_WAITING_FOR_COMMAND, ""},
        {"PrintLn 1; PrintLn 2;\n", 0, IS_WAITING_FOR_COMMAND, "1\n2\n"},
        {"PrintLn 1; Quit; PrintLn 2;\n", 0, IS_ENDED, "1\nBye.\n"},
        {"PrintLn 1;\nX := [1,\n", 1, IS_WAITING_FOR_COMMAND, "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::ostringstream output;
        std::ostringstream errors;
        // Every case gets its own interpreter, because the text is handed over at construction and
        // Quit leaves the interpreter in its ended status.
        const boost::intrusive_ptr<Interpreter> interpreter(
            new Interpreter(false, new ParserNS::Testing::TextLineProvider(c.input),
                            new LexerNS::DefaultErrorReporter(2, new CppOutputStreamValue(errors)),
                            new CppOutputStreamValue(output), false));
        std::vector<InterpreterStatus> statusWhileLoading;
        // Evaluation is made to run on the interpreter's stack, so the loop is started there and
        // its result is passed back.
        const int result = runOnInterpreterStack([&] {
            return interpreter->run(
                [&](Interpreter& i) { statusWhileLoading.push_back(i.getStatus()); });
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(interpreter->getStatus(), c.status);
        EXPECT_EQ(output.str(), c.output);
        // One element proves two things: the callback is called exactly once, and the interpreter
        // already counts as running at that time.
        EXPECT_EQ(statusWhileLoading, std::vector<InterpreterStatus>{IS_RUNNING});
    }
}

TEST_F(Interpreting, WarningsAreShownAndCountedFromWarningLevelTwoOn)
{
    const SourceText text("X");
    // Takes the levels on both sides of the threshold, which lies between 1 and 2.
    for (const std::int32_t level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        std::ostringstream errors;
        const boost::intrusive_ptr<LexerNS::ErrorReporter> reporter(
            new LexerNS::DefaultErrorReporter(level, new CppOutputStreamValue(errors)));
        std::ostringstream output;
        // The interpreter is never run; it only provides the environment through which the warning
        // is raised, so its input is empty.
        const boost::intrusive_ptr<Interpreter> interpreter(
            new Interpreter(false, new ParserNS::Testing::TextLineProvider(""), reporter,
                            new CppOutputStreamValue(output), false));
        interpreter->getRuntimeEnvironment().reportWarning("careful", text.begin("X"),
                                                           text.end("X"));
        // Below level two the warning is not counted either, so an error summary would not mention
        // a warning that the user has not seen.
        EXPECT_EQ(reporter->getWarningCount(), level >= 2 ? 1 : 0);
        EXPECT_EQ(errors.str().find("WARNING: careful") != std::string::npos, level >= 2);
    }
}

TEST_F(Interpreting, DefiningATopLevelNameAgainKeepsItsSlotAndItsProtectionReason)
{
    RuntimeEnvironment& re = environment();
    const std::int32_t index = re.defineTopLevelVariable("V", voidValue(), 0);
    re.getTopLevelSlot(index).protectionReason = "mine";
    // Defining the name again replaces the value and the flags but returns the same index, so code
    // that has already resolved the name to this index stays valid.
    EXPECT_EQ(
        re.defineTopLevelVariable("V", ZZValue::fromMachineInteger(5), VariableSlot::PROTECTED),
        index);
    const VariableSlot& slot = re.getTopLevelSlot(index);
    EXPECT_EQ(toString(*slot.value), "5");
    EXPECT_EQ(slot.flags, VariableSlot::PROTECTED);
    // The reason was set while the variable was unprotected, and defining it again with protection
    // does not clear it.
    EXPECT_EQ(slot.protectionReason, "mine");
    EXPECT_EQ(run("V := 6;\n"), "");
    // An assignment by the user respects the protection, unlike defineTopLevelVariable, and the
    // message quotes the stored reason.
    EXPECT_EQ(errors(), std::vector<std::string>{"Cannot set \"V\" because \"mine\""});
}

TEST_F(Interpreting, SingleSteppingPausesUntilResumedAndStopRaisesTheInterrupt)
{
    // A host thread that answers every pause: it counts it and continues, or stops.
    const auto answerPauses = [this](bool stop, std::atomic<int>& pauses, std::atomic<bool>& done) {
        // The thread holds references to the counters of the caller, which therefore must outlive
        // it and join it before they go out of scope.
        return std::thread([this, stop, &pauses, &done] {
            while (!done.load()) {
                if (myInterpreter->getStatus() != IS_PAUSED) {
                    std::this_thread::yield();
                    continue;
                }
                EXPECT_NE(myInterpreter->getPausedAt(), nullptr);
                ++pauses;
                // Stepping is switched off before the resume; otherwise the next node would pause
                // again and the count would exceed one.
                myInterpreter->singleStepping.store(false);
                // The interrupt is requested while the interpreter is still paused, so it finds
                // the request as soon as it resumes.
                if (stop)
                    myInterpreter->interruptRequested.store(true);
                myInterpreter->resumeInterpreter();
                // Waits until the pause is really over. Without this the outer loop could see the
                // same pause again and count it twice.
                while (myInterpreter->getStatus() == IS_PAUSED)
                    std::this_thread::yield();
            }
        });
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "continue");
        std::atomic<int> pauses{0};
        std::atomic<bool> done{false};
        // The host starts before stepping is switched on, so there is already someone to answer
        // the first pause; run would otherwise block forever.
        std::thread host = answerPauses(stop, pauses, done);
        myInterpreter->singleStepping.store(true);
        // The stop ends the first statement (and the rest of its line); the second, on the next
        // line, runs without stepping.
        const std::string name = stop ? "Stopped" : "Continued";
        const std::string output = run(name + " := 1 + 2;\nPrintLn IsDefined(" + name + ");\n");
        // Set only after run has returned, since the host has to stay available as long as the
        // interpreter can pause.
        done.store(true);
        host.join();
        EXPECT_EQ(pauses.load(), 1);
        // The pause comes before the assignment takes effect, so after a stop the name is still
        // undefined. IsDefined on the next line runs in both cases.
        EXPECT_EQ(output, stop ? "false\n" : "true\n") << myErrors.str();
        EXPECT_EQ(myErrors.str().find("*** Interrupted ***") != std::string::npos, stop);
        myInterpreter->singleStepping.store(false);
    }
}

#ifndef ZARTA_TEST_WITH_ASAN
// Run in a child process: an interpreter thread uses up the memory, then asks for the
// registration of the cleanups of its values and of the factorizer. Exits with 0 when the
// thread had registered them before (asking again then needs no memory).
[[noreturn]] void PrepareAgainWithNoMemoryLeft()
{
    // Failure is the default: the thread sets 0 only after both registrations have returned.
    int outcome = 1;
    {
        // The inner block ends the thread object before the outcome is read below.
        InterpreterThread thread([&outcome] {
            // The limit has to come first, or using up the memory would not be bounded by it. If
            // it cannot be set, the outcome stays 1.
            if (!Zarta::Testing::LimitAddressSpaceGrowth(0))
                return;
            Zarta::Testing::UseUpTheMemory();
            // Registering for the first time would need memory and fail at this point, so getting
            // past both calls shows that the thread was prepared before its body began.
            prepareThreadForValues();
            PrepareThreadForFactorizer();
            outcome = 0;
        });
    }
    // Leaves at once, without exit handlers and static destructors, which would otherwise run in a
    // process that has no memory left.
    std::_Exit(outcome);
}
#endif

TEST(InterpreterThread, RegistersTheThreadsCleanupsBeforeItsBodyRuns)
{
#ifdef ZARTA_TEST_WITH_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit a small address-space limit";
#else
    // The body runs in a child process, so the address-space limit and the used-up memory do not
    // affect the tests that follow.
    EXPECT_EXIT(PrepareAgainWithNoMemoryLeft(), testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace Zarta::InterpreterNS
