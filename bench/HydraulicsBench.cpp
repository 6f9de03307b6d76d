/*
 * Micro-benchmarks for the hydraulics calculators. englishCases spreads 64 flow and diameter
 * pairs, and the per-call benchmarks cycle through them so that successive iterations use
 * different inputs. BM_SolveCFactor builds a total friction loss over five pipes and times
 * SolveCFactor recovering the C-factor from it.
 */
#include "core/Hydraulics.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace floquist {
namespace {

// Flows and diameters spread over the range the calculators see, so no branch or band is
// favoured.
struct PipeCase {
    double flow;
    double diameter;
};

std::vector<PipeCase> englishCases() {
    std::vector<PipeCase> cases;
    for (int i = 0; i < 64; ++i) {
        // The first case is 10 gpm at 0.75 in; the last (i = 63) is 2341 gpm at 10.2 in.
        cases.push_back({10.0 + 37.0 * i, 0.75 + 0.15 * i});
    }
    return cases;
}

void BM_FrictionLossRate(benchmark::State& state) {
    const std::vector<PipeCase> cases = englishCases();
    std::size_t i = 0;
    for (auto _ : state) {
        // The modulo wraps the index, so iteration counts beyond 64 reuse the cases in order.
        const PipeCase& pipe = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(
            FrictionLossRate(pipe.flow, 120, pipe.diameter, UnitSystem::English));
    }
}
BENCHMARK(BM_FrictionLossRate);

void BM_FittingEquivalentLength(benchmark::State& state) {
    const std::vector<PipeCase> cases = englishCases();
    std::size_t i = 0;
    for (auto _ : state) {
        const PipeCase& pipe = cases[i++ % cases.size()];
        benchmark::DoNotOptimize(
            FittingEquivalentLength(pipe.diameter, 2, 1, 1, 0, 130, UnitSystem::English));
    }
}
BENCHMARK(BM_FittingEquivalentLength);

// A friction window's C-factor search over five pipes.
void BM_SolveCFactor(benchmark::State& state) {
    const auto totalLossAt = [](double C) {
        double total = 0;
        // Each pipe is 100 long plus the equivalent length of its fittings, and all carry 150 gpm.
        // Both terms depend on C.
        for (double d : {1.049, 1.38, 1.61, 2.067, 2.469}) {
            const double length =
                100 + FittingEquivalentLength(d, 2, 1, 0, 0, C, UnitSystem::English);
            total += PipeFrictionLoss(length, 150, C, d, UnitSystem::English);
        }
        return total;
    };
    // The target is produced by C = 117, so the search has a C-factor known to reproduce it.
    const double target = totalLossAt(117);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveCFactor(target, totalLossAt));
    }
}
BENCHMARK(BM_SolveCFactor);

}  // namespace
}  // namespace floquist
