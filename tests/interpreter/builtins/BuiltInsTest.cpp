// Tests of the table of built-in functions and of the built-ins that reach the interpreter
// itself: the registration with its argument-count kinds, the count test that every body makes
// before it evaluates anything, and the debugger's pause and debug.
#include "InterpreterTesting.h"
#include "LibraryTesting.h"
#include "builtins/BuiltInTable.h"
#include "builtins/ZartaLibSupplement.h"
#include "runtime/Functions.h"

#include "Zarta/DenseUPolyRing.h"
#include "Zarta/RingQ.h"
#include "Zarta/error.h"
#include "Zarta/symbol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Zarta::InterpreterNS {
namespace {

using Testing::Interpreting;

// The argument counts from 0 to 5 that function accepts, as a string of 0s and 1s.
std::string acceptedCounts(const BuiltInFunction& function)
{
    std::string counts;
    for (std::int64_t n = 0; n <= 5; ++n)
        counts += function.canBeCalledWith(n) ? '1' : '0';
    return counts;
}

TEST(BuiltInTable, Registers207DistinctNamesWithTheirArgumentCountKinds)
{
    const auto& table = builtIns();
    ASSERT_EQ(table.size(), 207U);
    EXPECT_EQ(table.front().first, "factorial");
    EXPECT_EQ(table.back().first, "ZartaPackagePath");
    std::set<std::string> names;
    std::set<const BuiltInFunction*> functions;
    std::map<std::string, std::int32_t> kinds;
    for (const auto& [name, function] : table) {
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(functions.insert(function.get()).second) << name;
        ++kinds[acceptedCounts(*function)];
    }
    // The kinds: exactly 0, 1, 2, 3 or 4 arguments; 1 or 2; 2 or 3; 2 or 4; at least 1; any.
    const std::map<std::string, std::int32_t> expected = {
        {"100000", 12}, {"010000", 118}, {"001000", 49}, {"000100", 8}, {"000010", 4},
        {"011000", 12}, {"001100", 1},   {"001010", 1},  {"011111", 1}, {"111111", 1}};
    EXPECT_EQ(kinds, expected);
    // Names that differ only in case or in an ending are distinct built-ins.
    for (const char* name : {"TAGGED", "tagged", "reverse", "reversed", "IsZero", "IsZeroRow"})
        EXPECT_EQ(names.count(name), 1U) << name;
}

TEST(BuiltInTable, TheSingularKindsBelongToTheirBuiltIns)
{
    const struct
    {
        const char* name;
        const char* counts;
    } cases[] = {
        {"NewMat", "001100"}, {"NewPolyRing", "001010"}, {"ideal", "011111"},
        {"concat", "111111"}, {"RingQ", "100000"},       {"SetEntry", "000010"},
        {"submat", "000100"}, {"gcd", "011000"},         {"IsPositiveGrading", "011000"},
    };
    std::map<std::string, std::string> byName;
    for (const auto& [name, function] : builtIns())
        byName[name] = acceptedCounts(*function);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byName[c.name], c.counts);
    }
}

TEST(LibrarySupplement, TheBuildDateShowsMonthDayTimeAndYear)
{
    EXPECT_EQ(LibraryBuildDate("Jun  5 2011", "09:25:16"), "    Jun  5 09:25:16 2011");
    EXPECT_EQ(LibraryBuildDate("Dec 27 2024", "23:59:01"), "    Dec 27 23:59:01 2024");
    EXPECT_EQ(LibraryBuildDate().size(), 24U);
}

TEST(LibrarySupplement, ConvertToLongsNamesItsCallerForAnIndexThatDoesNotFit)
{
    EXPECT_EQ(ConvertToLongs({ZZ(1), ZZ(-2147483647 - 1), ZZ(2147483647)}, "caller"),
              (std::vector<std::int32_t>{1, -2147483647 - 1, 2147483647}));
    Zarta::Testing::ExpectError(
        [] {
            ConvertToLongs({ZZ(0), power(ZZ(2), 31)}, "BinSequentialToric");
        },
        ERR::BadSymbolRange, "BinSequentialToric");
}

using BuiltInCalls = Interpreting;

// For every built-in a call with a count that its kind refuses fails with the count error, and
// none of its arguments is evaluated: Noisy would print.
TEST_F(BuiltInCalls, EveryBodyTestsItsArgumentCountBeforeEvaluatingAnything)
{
    run("Define Noisy() PrintLn \"evaluated\"; Return 1; EndDefine;\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    for (const auto& [name, function] : builtIns()) {
        std::int64_t n = 0;
        while (n <= 5 && function->canBeCalledWith(n))
            ++n;
        if (n > 5)
            continue; // concat takes any number
        SCOPED_TRACE(name + " with " + std::to_string(n));
        std::string arguments;
        for (std::int64_t i = 0; i < n; ++i)
            arguments += (i == 0 ? "" : ", ") + std::string("Noisy()");
        EXPECT_EQ(run(name + "(" + arguments + ");\n"), "");
        const std::vector<std::string> reported = errors();
        ASSERT_EQ(reported.size(), 1U) << myErrors.str();
        EXPECT_EQ(reported[0].rfind("Wrong number of arguments; found: " + std::to_string(n) +
                                        ", expecting: ",
                                    0),
                  0U)
            << reported[0];
    }
}

TEST_F(BuiltInCalls, TheCountErrorsNameWhatTheBuiltInExpects)
{
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        {"factorial(1, 2);", "Wrong number of arguments; found: 2, expecting: 1"},
        {"RingQ(1);", "Wrong number of arguments; found: 1, expecting: 0"},
        {"NewMat(ZZ);", "Wrong number of arguments; found: 1, expecting: 2..3"},
        {"sum();", "Wrong number of arguments; found: 0, expecting: 1..2"},
        {"NewPolyRing(QQ, [\"x\"], 3);", "Wrong number of arguments; found: 3, expecting: 2 or 4"},
        {"ideal();", "Wrong number of arguments; found: 0, expecting: at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        run(std::string(c.call) + "\n");
        const std::vector<std::string> reported = errors();
        ASSERT_EQ(reported.size(), 1U) << myErrors.str();
        EXPECT_EQ(reported[0], c.message);
    }
}

TEST_F(BuiltInCalls, AssigningToABuiltInsNameIsRefused)
{
    run("factorial := 3;\nPrintLn factorial(4);\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Cannot set \"factorial\" because it is a "
                                                 "system variable"});
    EXPECT_EQ(myOutput.str(), "24\n");
}

// An interrupt reaches the folds of sum and ScalarProduct, whose additions go through the
// operators, and leaves no partial result: the variables keep their values.
TEST_F(BuiltInCalls, AnInterruptStopsAFoldAndLeavesItsTargetUnchanged)
{
    run("L := NewList(200000, 1/3); S := \"before\"; T := \"before\";\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    for (const char* fold : {"S := sum(L);", "T := ScalarProduct(L, L);"}) {
        SCOPED_TRACE(fold);
        std::atomic<bool> done{false};
        std::thread interrupter([&] {
            while (!done.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                myInterpreter->interruptRequested.store(true);
            }
        });
        // NB: repeated until an interrupt lands inside the fold rather than between
        // statements, where the run loop clears it.
        std::string output;
        for (int attempt = 0; attempt < 100 && output.empty(); ++attempt) {
            run(std::string(fold) + "\n");
            if (myErrors.str().find("*** Interrupted ***") != std::string::npos)
                output = "interrupted";
        }
        done.store(true);
        interrupter.join();
        EXPECT_EQ(output, "interrupted");
        EXPECT_EQ(run("PrintLn S, \" \", T;\n"), "before before\n");
    }
}

// An interrupt stops one long product inside the library, not only between operators: the
// product below takes many seconds, the interrupt ends it at once, and G keeps its value.
TEST_F(BuiltInCalls, AnInterruptStopsALongProductInsideTheLibrary)
{
    run("Use QQ[x,y,z,t]; F := (x+y+z+t+1)^30; G := \"before\";\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        myInterpreter->interruptRequested.store(true);
    });
    const auto start = std::chrono::steady_clock::now();
    run("G := F*F;\n");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    interrupter.join();
    EXPECT_NE(myErrors.str().find("*** Interrupted ***"), std::string::npos) << myErrors.str();
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_EQ(run("PrintLn G;\n"), "before\n");
}

// An interrupt stops a Groebner basis inside the library: the call fails with the interrupt,
// nothing is assigned, and the ideal computes its basis afterwards as if nothing had happened.
TEST_F(BuiltInCalls, AnInterruptStopsAGroebnerBasisAndLeavesTheIdealUnchanged)
{
    run("P := NewPolyRing(QQ, [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\"]);\n"
        "a := indet(P, 1); b := indet(P, 2); c := indet(P, 3); d := indet(P, 4);\n"
        "e := indet(P, 5); f := indet(P, 6);\n"
        "Cyclic := [a+b+c+d+e+f, a*b+b*c+c*d+d*e+e*f+f*a, a*b*c+b*c*d+c*d*e+d*e*f+e*f*a+f*a*b,\n"
        "  a*b*c*d+b*c*d*e+c*d*e*f+d*e*f*a+e*f*a*b+f*a*b*c,\n"
        "  a*b*c*d*e+b*c*d*e*f+c*d*e*f*a+d*e*f*a*b+e*f*a*b*c+f*a*b*c*d, a*b*c*d*e*f-1];\n"
        "G := \"before\";\n");
    ASSERT_TRUE(errors().empty()) << myErrors.str();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            myInterpreter->interruptRequested.store(true);
        }
    });
    bool interrupted = false;
    for (int attempt = 0; attempt < 100 && !interrupted; ++attempt) {
        run("I := ideal(Cyclic); G := GBasis(I);\n");
        interrupted = myErrors.str().find("*** Interrupted ***") != std::string::npos;
    }
    done.store(true);
    interrupter.join();
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(run("PrintLn G, \" \", len(GBasis(I)), \" \", gens(I) = Cyclic;\n"),
              "before 45 true\n");
    EXPECT_TRUE(errors().empty()) << myErrors.str();
}

// The terms of a polynomial of a dense univariate ring: by decreasing degree, the zero
// coefficients skipped.
TEST_F(BuiltInCalls, TheTermsOfADenseUnivariatePolynomialComeByDecreasingDegree)
{
    const DenseUPolyRing P = NewPolyRing_DUP(RingQ(), symbol("x"));
    const RingElem x = indet(P, 0);
    const RingElem f = 2 * power(x, 3) + 5;
    const auto texts = [](const std::vector<RingElem>& v) {
        std::vector<std::string> result;
        for (const RingElem& e : v) {
            std::ostringstream text;
            text << e;
            result.push_back(text.str());
        }
        return result;
    };
    EXPECT_EQ(texts(coefficients_forZ5(f)), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(monomials_forZ5(f), (std::vector<RingElem>{2 * power(x, 3), RingElem(P, 5)}));
    EXPECT_EQ(LM_forZ5(f), 2 * power(x, 3));
    EXPECT_EQ(LPP_forZ5(f), power(x, 3));
    EXPECT_EQ(CoeffOfTerm_forZ5(f, power(x, 3)), RingElem(RingQ(), 2));
    EXPECT_EQ(CoeffOfTerm_forZ5(f, x), RingElem(RingQ(), 0));
    EXPECT_EQ(CoeffOfTerm_forZ5(f, power(x, 9)), RingElem(RingQ(), 0));
    EXPECT_EQ(DensePoly_forZ5(P, ZZ(4)), power(x, 4));
    EXPECT_TRUE(coefficients_forZ5(RingElem(P)).empty());
    Zarta::Testing::ExpectError([&] { support_forZ5(f); }, ERR::nonstandard, "SupportDense");
    Zarta::Testing::ExpectError([&] { LM_forZ5(RingElem(P)); }, ERR::ZeroRingElem, "StdDeg(f)");
}

// Answers the pauses of the interpreter on a host thread until done: counts them, switches
// single-stepping off and resumes.
class PauseAnswerer
{
public:
    explicit PauseAnswerer(Interpreter& interpreter)
        : myThread([this, &interpreter] {
              while (!myDone.load()) {
                  if (interpreter.getStatus() != IS_PAUSED) {
                      std::this_thread::yield();
                      continue;
                  }
                  ++myPauses;
                  interpreter.singleStepping.store(false);
                  interpreter.resumeInterpreter();
                  while (interpreter.getStatus() == IS_PAUSED)
                      std::this_thread::yield();
              }
          })
    {}
    ~PauseAnswerer()
    {
        myDone.store(true);
        myThread.join();
    }
    PauseAnswerer(const PauseAnswerer&) = delete;
    PauseAnswerer& operator=(const PauseAnswerer&) = delete;

    std::int32_t pauses() const { return myPauses.load(); }

private:
    std::atomic<bool> myDone{false};
    std::atomic<std::int32_t> myPauses{0};
    std::thread myThread;
};

TEST_F(BuiltInCalls, PauseStopsBeforeTheNextStatementAndDebugRunsAFileSteppingFromItsStart)
{
    {
        const PauseAnswerer host(*myInterpreter);
        EXPECT_EQ(run("pause(); X := 2;\nPrintLn X;\n"), "2\n");
        EXPECT_TRUE(errors().empty()) << myErrors.str();
        EXPECT_EQ(host.pauses(), 1);
    }
    const std::string file = ::testing::TempDir() + "zarta-debugged.zsrc";
    std::ofstream(file) << "Y := 3;\nPrintLn Y * 2;\n";
    {
        const PauseAnswerer host(*myInterpreter);
        EXPECT_EQ(run("debug(\"" + file + "\");\n"), "6\n");
        EXPECT_TRUE(errors().empty()) << myErrors.str();
        EXPECT_EQ(host.pauses(), 1);
    }
    std::remove(file.c_str());
    // A file that does not exist fails at the call; nothing has paused yet, and the flag the
    // call set is the host's to clear.
    run("debug(\"" + file + "\");\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Cannot find a file named \"" + file + "\""});
    EXPECT_TRUE(myInterpreter->singleStepping.load());
    myInterpreter->singleStepping.store(false);
}

// Without a host to resume a pause, pause and debug warn and the program runs on; a flag set
// some other way does not stop the interpreter either.
TEST_F(BuiltInCalls, WithoutADebuggerHostPauseAndDebugWarnAndNothingWaits)
{
    myInterpreter->debuggerHosted.store(false);
    EXPECT_EQ(run("pause(); X := 2;\nPrintLn X;\n"), "2\n");
    EXPECT_EQ(reports("WARNING: "),
              std::vector<std::string>{"There is no debugger here: pause() does not stop"});
    EXPECT_FALSE(myInterpreter->singleStepping.load());
    const std::string file = ::testing::TempDir() + "zarta-undebugged.zsrc";
    std::ofstream(file) << "Y := 3;\nPrintLn Y * 2;\n";
    EXPECT_EQ(run("debug(\"" + file + "\");\n"), "6\n");
    EXPECT_EQ(
        reports("WARNING: "),
        std::vector<std::string>{"There is no debugger here: the file runs without stopping"});
    std::remove(file.c_str());
    myInterpreter->singleStepping.store(true);
    EXPECT_EQ(run("PrintLn 1 + 1;\n"), "2\n");
    EXPECT_FALSE(myInterpreter->singleStepping.load());
}

} // namespace
} // namespace Zarta::InterpreterNS
