/*
 * Times the main window's graph commands on its real canvas, for comparison with the plots alone.
 * Program assembles a scripted platform, the program and the main window, then creates tool
 * windows, fixes the work area and calls startUp. run replays JSON steps through a Driver.
 * BM_Clearscreen times clearing an unloaded window. BM_GraphCommand enters the full graph once,
 * then times only the menu action, because clearing and pending events are handled while the timer
 * is paused. BM_GraphPlotsOnCanvas times plotGraph straight onto the canvas with the same input
 * and limits, without going through the command.
 */
#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "ui/Canvas.h"
#include "app/Driver.h"
#include "app/MainWindow.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "app/Windows.h"

// The main window's graph commands on the real canvas of a 1920 x 1040 pixel work area
// (canvas 1900 x 988 pixels).

namespace {

// The members depend on one another in declaration order: program is built from platform, and
// graph from program. C++ constructs them in that order, so reordering the fields would pass
// unconstructed objects.
struct Program {
    floquist::ScriptedPlatform platform;
    floquist::Program program{platform};
    floquist::MainWindow graph{program};

    Program() {
        // Tool windows are created before startUp so the main window starts up with them in place.
        floquist::createToolWindows(program, &graph);
        // A fixed work area makes the canvas size, and so the drawing cost, the same on every
        // machine.
        graph.setWorkAreaOverride(QSize(1920, 1040));
        graph.startUp();
    }

    void run(const char* stepsJson) {
        // A fresh Driver is made per call. Each step gets its index within this script, not a
        // running count across calls.
        floquist::Driver driver(program, graph, platform);
        const QJsonArray steps = QJsonDocument::fromJson(stepsJson).array();
        for (int i = 0; i < steps.size(); ++i) {
            driver.runStep(steps[i].toObject(), i);
        }
    }
};

// A flow test with hose allowance, losses and elevation; a demand with in-rack sprinklers and
// the 85 % marker; ten described multi-demands.
constexpr const char* kFullGraph = R"js([
    {"set": "Supply.psi(0)", "text": "85"}, {"set": "Supply.gpm(1)", "text": "1200"},
    {"set": "Supply.psi(1)", "text": "60"}, {"set": "Supply.gpm(2)", "text": "1500"},
    {"set": "Supply.psi(2)", "text": "50"}, {"click": "Supply.Hose250"},
    {"set": "Supply.TotalLoss", "text": "3"}, {"set": "Supply.Elev", "text": "10"},
    {"set": "Demand.Flow", "text": "500"}, {"set": "Demand.Pres", "text": "60"},
    {"set": "Demand.Elev", "text": "20"}, {"click": "Demand.Bal"},
    {"set": "Demand.Gpm", "text": "250"}, {"set": "Demand.Psi", "text": "40"},
    {"click": "Demand.NA"},
    {"set": "MDemand.Description(0)", "text": "Area 1"}, {"set": "MDemand.Flow(0)", "text": "300"},
    {"set": "MDemand.Pres(0)", "text": "40"}, {"set": "MDemand.Description(1)", "text": "Area 2"},
    {"set": "MDemand.Flow(1)", "text": "350"}, {"set": "MDemand.Pres(1)", "text": "45"},
    {"set": "MDemand.Description(2)", "text": "Area 3"}, {"set": "MDemand.Flow(2)", "text": "400"},
    {"set": "MDemand.Pres(2)", "text": "50"}, {"set": "MDemand.Description(3)", "text": "Area 4"},
    {"set": "MDemand.Flow(3)", "text": "450"}, {"set": "MDemand.Pres(3)", "text": "55"},
    {"set": "MDemand.Description(4)", "text": "Area 5"}, {"set": "MDemand.Flow(4)", "text": "500"},
    {"set": "MDemand.Pres(4)", "text": "60"}, {"set": "MDemand.Description(5)", "text": "Area 6"},
    {"set": "MDemand.Flow(5)", "text": "550"}, {"set": "MDemand.Pres(5)", "text": "62"},
    {"set": "MDemand.Description(6)", "text": "Area 7"}, {"set": "MDemand.Flow(6)", "text": "600"},
    {"set": "MDemand.Pres(6)", "text": "64"}, {"set": "MDemand.Description(7)", "text": "Area 8"},
    {"set": "MDemand.Flow(7)", "text": "650"}, {"set": "MDemand.Pres(7)", "text": "66"},
    {"set": "MDemand.Description(8)", "text": "Area 9"}, {"set": "MDemand.Flow(8)", "text": "700"},
    {"set": "MDemand.Pres(8)", "text": "68"}, {"set": "MDemand.Description(9)", "text": "Area 10"},
    {"set": "MDemand.Flow(9)", "text": "750"}, {"set": "MDemand.Pres(9)", "text": "70"}
])js";

void BM_Clearscreen(benchmark::State& state) {
    Program p;
    for (auto _ : state) {
        p.graph.clearscreen();
        // Reading the picture's bits makes the result of the clear observable, so the call cannot
        // be optimized away.
        benchmark::DoNotOptimize(p.graph.canvas().picture().constBits());
    }
}
BENCHMARK(BM_Clearscreen)->Unit(benchmark::kMillisecond);

// "&Graph" over empty paper: every plot and the snapshot it stores.
void BM_GraphCommand(benchmark::State& state) {
    Program p;
    // Data is entered once, outside the loop; each iteration only replots it.
    p.run(kFullGraph);
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::processEvents();  // the idle time between two commands
        // Clearing happens while timing is paused, so each timed command starts on empty paper
        // without the clear's cost.
        p.graph.clearscreen();
        state.ResumeTiming();
        // The command goes through the QAction, as a menu click would.
        p.graph.action(QStringLiteral("mnuGraphDemandSupply"))->trigger();
        benchmark::DoNotOptimize(p.graph.canvas().picture().constBits());
    }
    // The counter reflects only the canvas left by the final iteration.
    state.counters["primitives"] = static_cast<double>(p.graph.canvas().drawn().items().size());
}
BENCHMARK(BM_GraphCommand)->Unit(benchmark::kMillisecond);

// The same plots without the snapshot, to tell the painting from the history's share.
void BM_GraphPlotsOnCanvas(benchmark::State& state) {
    Program p;
    p.run(kFullGraph);
    // Limits are fetched once and dereferenced on every iteration; the entered data does not
    // change between rounds.
    const auto limits = p.graph.plotLimits();
    for (auto _ : state) {
        state.PauseTiming();
        p.graph.clearscreen();
        state.ResumeTiming();
        // A fresh PlotMaxima each round keeps earlier rounds' maxima out of the plot.
        floquist::graph::PlotMaxima maxima;
        floquist::graph::plotGraph(p.graph.canvas(), p.graph.plotInput(), *limits, maxima);
    }
}
BENCHMARK(BM_GraphPlotsOnCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
