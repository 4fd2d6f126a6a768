// Timings of the run-time values: in-place changes of lists through the copy-on-write
// protocol (appends, indexed updates) and the walks over deeply nested lists.
#include "core/Value.h"
#include "core/ValuesContainers.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using Zarta::ZZ;
using Zarta::InterpreterNS::ListValue;
using Zarta::InterpreterNS::RightValuePtr;
using Zarta::InterpreterNS::ZZValue;

// The protocol of an in-place change through a variable.
ListValue& own(RightValuePtr& slot)
{
    if (slot->needsToBeCopiedBeforeChanges())
        slot = slot->clone();
    return static_cast<ListValue&>(*slot);
}

// n appends of integers (Arg 0) or of one-element lists (Arg 1) to one list; linear in n.
void BM_ListAppends(benchmark::State& state)
{
    const auto n = static_cast<std::int64_t>(state.range(0));
    const bool lists = state.range(1) != 0;
    for (auto _ : state) {
        RightValuePtr slot(new ListValue);
        for (std::int64_t i = 0; i < n; ++i) {
            RightValuePtr element(new ZZValue(ZZ(i)));
            if (lists)
                element = new ListValue(std::vector<RightValuePtr>{element});
            own(slot).addValue(element);
        }
        benchmark::DoNotOptimize(slot);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ListAppends)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

// n updates L[i] := L[i] + 1 of an n-element list.
void BM_ListIndexedUpdates(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    RightValuePtr slot(new ListValue(std::vector<std::int64_t>(n, 0)));
    for (auto _ : state)
        for (std::size_t i = 0; i < n; ++i) {
            const ZZ next = static_cast<const ZZValue&>(*own(slot).getValue(i)).getZZ() + 1;
            own(slot).setValue(i, new ZZValue(next));
        }
    benchmark::DoNotOptimize(slot);
}
BENCHMARK(BM_ListIndexedUpdates)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Printing, cloning and freeing a list nested n levels deep.
void BM_DeepListWalks(benchmark::State& state)
{
    const auto n = static_cast<std::int64_t>(state.range(0));
    for (auto _ : state) {
        RightValuePtr deep(new ListValue);
        for (std::int64_t i = 0; i < n; ++i)
            deep = new ListValue(std::vector<RightValuePtr>{deep});
        const RightValuePtr copy = deep->clone();
        benchmark::DoNotOptimize(Zarta::InterpreterNS::toString(*copy).size());
    }
}
BENCHMARK(BM_DeepListWalks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
