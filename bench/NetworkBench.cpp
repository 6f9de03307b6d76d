#include <benchmark/benchmark.h>

#include "network/Network.h"
#include "network/tests/NetworkGenerator.h"

// The network engine on looped squares of about 100 to 100,000 pipes (the argument), every
// third node a sprinkler: pressure mode (the source at 120 psi) and demand mode (the lowest
// source pressure at which every sprinkler has 7 psi). Counters: Newton steps per solve and
// nodes. Beside them, the check and compilation of the input alone.

namespace floquist::network {
namespace {

void solveIn(benchmark::State& state, SolveMode mode) {
    const Network n = test_support::loopedNetwork(static_cast<int>(state.range(0)));
    int steps = 0;
    for (auto _ : state) {
        NetworkResult result = solveNetwork(n, mode);
        if (!result.solved()) {
            state.SkipWithError(result.message.c_str());
            break;
        }
        steps = result.newtonSteps;
        benchmark::DoNotOptimize(result);
    }
    state.counters["pipes"] = static_cast<double>(n.pipes.size());
    state.counters["steps"] = steps;
}

void BM_NetworkPressure(benchmark::State& state) {
    solveIn(state, SolveMode::Pressure);
}
BENCHMARK(BM_NetworkPressure)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_NetworkDemand(benchmark::State& state) {
    solveIn(state, SolveMode::Demand);
}
BENCHMARK(BM_NetworkDemand)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The reference: checking the input (names, ends, ranges) without solving.
void BM_NetworkCheckOnly(benchmark::State& state) {
    const Network n = test_support::loopedNetwork(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkNetwork(n, 1));
    }
    state.counters["pipes"] = static_cast<double>(n.pipes.size());
}
BENCHMARK(BM_NetworkCheckOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floquist::network
