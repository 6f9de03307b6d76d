#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "grid/GridCli.h"
#include "grid/GridDemand.h"
#include "grid/GridDemandEngine.h"
#include "grid/tests/GridTestSupport.h"

// Calc&Dem on the reference grid file (the largest grid the checks allow, 218 segments),
// opened as `floquist calc` opens it, with the sparse elimination the program runs and with
// the literal dense Gauss-Jordan, at 15 iterations (48 solves) and 100 iterations (303
// solves). The argument is the iteration count.

namespace floquist::grid {
namespace {

void run(benchmark::State& state, const GridDemandOptions& options) {
    const GridCalcStart start =
        openGridCalc(GRID_TEST_DATA "/largest.grd", static_cast<int>(state.range(0)));
    if (start.fileError || start.areaRefused) {
        std::fprintf(stderr, "%s\n", start.fileError.value_or("Calc&Area refused").c_str());
        std::exit(1);
    }
    for (auto _ : state) {
        GridDemandResult result = runGridDemand(start.units, start.fields, options);
        if (result.status != GridDemandStatus::Completed) {
            state.SkipWithError("the calculation did not complete");
        }
        benchmark::DoNotOptimize(result);
    }
}

// What the program runs: the fixed passes and the exact balance check.
void BM_GridCalcDem(benchmark::State& state) {
    run(state, GridDemandOptions{});
}
BENCHMARK(BM_GridCalcDem)->Arg(15)->Arg(100)->Unit(benchmark::kMillisecond);

// The fixed passes alone.
void BM_GridCalcDemWithoutBalance(benchmark::State& state) {
    GridDemandOptions options;
    options.balanceCheck = false;
    run(state, options);
}
BENCHMARK(BM_GridCalcDemWithoutBalance)->Arg(15)->Arg(100)->Unit(benchmark::kMillisecond);

// The same fixed passes on the dense reference elimination.
void BM_GridCalcDemReference(benchmark::State& state) {
    run(state, test_support::referenceOptions(false));
}
BENCHMARK(BM_GridCalcDemReference)->Arg(15)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floquist::grid
