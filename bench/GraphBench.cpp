/*
 * Times drawing the graph paper, and plotting a full graph onto a RecordingSurface with no window
 * involved. fullGraph fills a GraphPlotInput with every plotted feature for one supply type, and
 * BM_Graph takes that type from its argument. BM_Graph plots once into a throwaway PlotMaxima and
 * skips the run if plotGraph reports an incomplete plot. Each timed round then clears the recorded
 * primitives, redraws the paper and plots again. Because of that clear, the surface holds only one
 * round's primitives when the counter reads them.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "graph/GraphPlot.h"
#include "graph/Paper.h"
#include "graph/Surface.h"

namespace floquist::graph {
namespace {

// A 1920 × 1040 pixel canvas at 15 twips per pixel.
constexpr double kCanvasWidth = 28800;
constexpr double kCanvasHeight = 15600;

// Everything the graph can show: a supply of the given type with elevation, loss and hose
// allowance, an in-rack demand balanced with its 85 % marker, ten described multi-demands and
// three pump tests.
GraphPlotInput fullGraph(SupplyType type) {
    GraphPlotInput input;
    SupplyPlotInput& supply = input.supply;
    supply.type = type;
    // Only the first two points are used here: 60 psi at no flow and 40 psi at 1000 gpm, with the
    // remaining rows left zero.
    if (type == SupplyType::BoosterPump) {
        supply.gpm = {0, 1000, 0, 0, 0, 0};
        supply.psi = {60, 40, 0, 0, 0, 0};
    } else {
        // The other supply types get six points whose pressure falls as flow rises.
        supply.gpm = {0, 400, 800, 1100, 1400, 1700};
        supply.psi = {95, 90, 82, 72, 60, 45};
    }
    supply.PFlow = 750;
    supply.PPres = 80;
    supply.Hose = 500;
    supply.TotalLoss = 6.5;
    supply.Elev = 12;
    supply.elevation = SupplyCorrection::Add;

    input.demand = {.Flow = 900,
                    .Pres = 70,
                    .Elev = 25,
                    .Gpm = 300,
                    .Psi = 85,
                    .Elev2 = 15,
                    .Bal = true,
                    .NA = true};
    for (int i = 0; i < kMDemandRows; ++i) {
        // Row i is described "Area i+1". For example, the last row (i = 9) is "Area 10" at 1300
        // gpm, 81 psi and 28 elevation.
        input.mdemand.rows[i] = {"Area " + std::to_string(i + 1), 400.0 + 100 * i, 45.0 + 4 * i,
                                 10.0 + 2 * i};
    }
    const double shares[3] = {1.0, 0.96, 0.9};
    for (int t = 0; t < 3; ++t) {
        PumpTestCurve& test = input.pump.tests[t];
        for (int row = 0; row < kPumpTestRows; ++row) {
            // Flow steps by 300 per row, and pressure falls as 130 − 7.2·row², scaled per test.
            // For example, at row 2 the pressure is 101.2 for the first test and 91.08 for the
            // third (× 0.9).
            test.flow[row] = 300.0 * row;
            test.pressure[row] = shares[t] * (130 - 0.6 * row * row * 12);
        }
    }
    return input;
}

void BM_DrawPaper(benchmark::State& state) {
    RecordingSurface surface(kCanvasWidth, kCanvasHeight);
    for (auto _ : state) {
        // Clearing keeps the recorded list from growing across iterations, so each round records
        // into an empty surface.
        surface.drawn().clear();
        benchmark::DoNotOptimize(drawPaper(surface));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPaper);

// "Graph": every plot over fresh paper at the 2,000 gpm and 200 psi scale.
void BM_Graph(benchmark::State& state) {
    const GraphPlotInput input = fullGraph(static_cast<SupplyType>(state.range(0)));
    const PlotLimits limits{2000, 200, UnitSystem::English};
    RecordingSurface surface(kCanvasWidth, kCanvasHeight);
    PlotMaxima check;
    // This untimed plot checks the input before any timing; PlotMaxima is only an out-parameter
    // here.
    if (!plotGraph(surface, input, limits, check)) {
        state.SkipWithError("the graph did not plot completely");
        return;
    }
    for (auto _ : state) {
        surface.drawn().clear();
        drawPaper(surface);
        PlotMaxima maxima;
        benchmark::DoNotOptimize(plotGraph(surface, input, limits, maxima));
        benchmark::DoNotOptimize(maxima);
    }
    // The counter counts the paper plus the plot of the last round only.
    state.counters["primitives"] = static_cast<double>(surface.drawn().items().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Graph)
    ->Arg(static_cast<int>(SupplyType::DataPoints))
    ->Arg(static_cast<int>(SupplyType::FirePump))
    ->Arg(static_cast<int>(SupplyType::BoosterPump));

}  // namespace
}  // namespace floquist::graph
