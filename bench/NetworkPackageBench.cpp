#include <benchmark/benchmark.h>

#include "network/Network.h"
#include "network/NetworkPackage.h"
#include "network/tests/NetworkGenerator.h"

// The calculation package of a solved looped square of about 100 to 10,000 pipes (the
// argument), every third node a sprinkler: the whole package laid out (summary, graph sheet,
// worksheet, node table, the drawing with its labels placed), and without its drawing. The
// reference beside them: the demand-mode solve of the same network.

namespace floquist::network {
namespace {

struct Solved {
    Network network;
    NetworkResult result;
};

Solved solved(int pipes) {
    Solved s{test_support::loopedNetwork(pipes), {}};
    s.network.supply = {120, 90, 2000};
    s.result = solveNetwork(s.network, SolveMode::Demand);
    return s;
}

void package(benchmark::State& state, bool withDrawing) {
    const Solved s = solved(static_cast<int>(state.range(0)));
    if (!s.result.solved()) {
        state.SkipWithError(s.result.message.c_str());
        return;
    }
    std::size_t pages = 0;
    for (auto _ : state) {
        const NetworkPackage p = buildNetworkPackage({.network = &s.network,
                                                      .result = &s.result,
                                                      .withGraph = true,
                                                      .withDrawing = withDrawing});
        pages = p.document.pages().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pipes"] = static_cast<double>(s.network.pipes.size());
    state.counters["pages"] = static_cast<double>(pages);
}

void BM_NetworkPackage(benchmark::State& state) {
    package(state, true);
}
BENCHMARK(BM_NetworkPackage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NetworkPackageWithoutDrawing(benchmark::State& state) {
    package(state, false);
}
BENCHMARK(BM_NetworkPackageWithoutDrawing)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference: the solve the package reports.
void BM_NetworkPackageSolveReference(benchmark::State& state) {
    const Network n = test_support::loopedNetwork(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(solveNetwork(n, SolveMode::Demand));
    }
    state.counters["pipes"] = static_cast<double>(n.pipes.size());
}
BENCHMARK(BM_NetworkPackageSolveReference)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floquist::network
