// Timings of programs of the language run by the interpreter: an integer loop, a rational
// sum, a recursive function, appends to a list (linear in their number), indexed updates, and
// one statement of a long typed sum of monomials (its parse, name check, evaluation and
// release).
#include "core/LineProviders.h"
#include "core/OutputStream.h"
#include "frontend/ErrorReporter.h"
#include "runtime/Interpreter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Zarta;
using namespace Zarta::InterpreterNS;

// Hands out the lines of a program text.
class ProgramLines : public LexerNS::LineProvider
{
public:
    explicit ProgramLines(const std::string& text)
    {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            myLines.push_back(line);
    }

    bool readNextLine(const LexerNS::LexerStatus&, const LexerNS::ParserStatus&,
                      std::string& chars) override
    {
        if (myNext == myLines.size())
            return false;
        chars = myLines[myNext++];
        return true;
    }

private:
    std::vector<std::string> myLines;
    std::size_t myNext = 0;
};

// Runs program once per iteration in a new interpreter, on the interpreter's stack; an error
// ends the benchmark with its report.
void runProgram(benchmark::State& state, const std::string& program)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::ostringstream output;
        std::ostringstream errors;
        const boost::intrusive_ptr<Interpreter> interpreter(
            new Interpreter(false, new ProgramLines(""),
                            new LexerNS::DefaultErrorReporter(2, new CppOutputStreamValue(errors)),
                            new CppOutputStreamValue(output), false));
        state.ResumeTiming();
        runOnInterpreterStack([&] { return interpreter->runScript(new ProgramLines(program)); });
        if (!errors.str().empty()) {
            state.SkipWithError(errors.str().c_str());
            return;
        }
        benchmark::DoNotOptimize(output.str());
    }
}

// S := S + I for I from 1 to n.
void BM_IntegerLoop(benchmark::State& state)
{
    runProgram(state, "S := 0; For I := 1 To " + std::to_string(state.range(0)) +
                          " Do S := S + I; EndFor;");
}
BENCHMARK(BM_IntegerLoop)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The harmonic sum 1 + 1/2 + ... + 1/n, exactly.
void BM_HarmonicSum(benchmark::State& state)
{
    runProgram(state, "S := 0; For I := 1 To " + std::to_string(state.range(0)) +
                          " Do S := S + 1/I; EndFor;");
}
BENCHMARK(BM_HarmonicSum)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recursive Fibonacci function, fib(n) calls.
void BM_RecursiveFibonacci(benchmark::State& state)
{
    runProgram(state, "Define Fib(N)\n"
                      "  If N < 2 Then Return N; EndIf;\n"
                      "  Return Fib(N - 1) + Fib(N - 2);\n"
                      "EndDefine;\n"
                      "X := Fib(" +
                          std::to_string(state.range(0)) + ");");
}
BENCHMARK(BM_RecursiveFibonacci)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();

// n appends to one list: linear in n, since an unshared list is never copied.
void BM_ListAppends(benchmark::State& state)
{
    runProgram(state, "L := []; For I := 1 To " + std::to_string(state.range(0)) +
                          " Do append(Ref L, I); EndFor;");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListAppends)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

// n indexed updates of a list of n elements.
void BM_IndexedUpdates(benchmark::State& state)
{
    const std::string n = std::to_string(state.range(0));
    runProgram(state, "L := NewList(" + n + "); For I := 1 To " + n + " Do L[I] := I; EndFor;");
}
BENCHMARK(BM_IndexedUpdates)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A := x^a*y^b*z^c + ... typed as one statement of n monomials (a < 32, b < 32, c < 16), in
// the ring of three indeterminates; 16384 is every such monomial once.
void BM_TypedSumOfMonomials(benchmark::State& state)
{
    std::string sum;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        sum += std::string(i == 0 ? "" : " + ") + "x^" + std::to_string(i / 512 % 32) + "*y^" +
               std::to_string(i / 16 % 32) + "*z^" + std::to_string(i % 16);
    runProgram(state, "Use R ::= QQ[x,y,z];\nA := " + sum + ";\n");
}
BENCHMARK(BM_TypedSumOfMonomials)
    ->Arg(1024)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A := t[1] + ... + t[n] typed as one statement, in the ring of n indeterminates t[1..n].
void BM_TypedSumOfIndeterminates(benchmark::State& state)
{
    const std::string n = std::to_string(state.range(0));
    std::string sum = "t[1]";
    for (std::int64_t i = 2; i <= state.range(0); ++i)
        sum += " + t[" + std::to_string(i) + "]";
    runProgram(state, "Use R ::= QQ[t[1.." + n + "]];\nA := " + sum + ";\n");
}
BENCHMARK(BM_TypedSumOfIndeterminates)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
