// The main of the benchmark programs whose rings belong to the library's global manager.
#include "Zarta/GlobalManager.h"

#include <benchmark/benchmark.h>

// The global manager owns the rings of integers and rationals (and the interpreter's rings), so
// it must outlive every benchmark run.
int main(int argc, char** argv)
{
    const Zarta::GlobalManager manager;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
