#include <benchmark/benchmark.h>

#include "network/DesignArea.h"
#include "network/tests/NetworkGenerator.h"

// The search for the most demanding design area (1,500 sq. ft at 12 x 10 ft: 13 heads) on
// tree floors of 200 and 2,000 sprinklers (the argument: 10 x 20 and 40 x 50 heads), beside
// the reference: one demand solve of the floor with one candidate's heads open. Counter:
// candidates solved.

namespace floquist::network {
namespace {

Network floorOf(int sprinklers) {
    return sprinklers <= 200 ? test_support::treeFloor(10, 20, 0)
                             : test_support::treeFloor(40, 50, 0);
}

DesignCriteria criteria() {
    DesignCriteria c;
    c.area = 1500;
    return c;
}

void BM_DesignAreaSearch(benchmark::State& state) {
    const Network n = floorOf(static_cast<int>(state.range(0)));
    int candidates = 0;
    for (auto _ : state) {
        const DesignAreaSearch search = searchDesignArea(n, criteria());
        if (!search.ok) {
            state.SkipWithError(search.message.c_str());
            break;
        }
        candidates = search.candidates;
        benchmark::DoNotOptimize(search);
    }
    state.counters["candidates"] = candidates;
}
BENCHMARK(BM_DesignAreaSearch)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DesignAreaOneCandidate(benchmark::State& state) {
    const Network n = floorOf(static_cast<int>(state.range(0)));
    const DesignAreaSearch search = searchDesignArea(n, criteria(), 1);
    const Network open = withOpenHeads(n, criteria(), search.ranked.front().heads);
    for (auto _ : state) {
        benchmark::DoNotOptimize(solveNetwork(open));
    }
}
BENCHMARK(BM_DesignAreaOneCandidate)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floquist::network
