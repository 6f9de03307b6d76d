#include <benchmark/benchmark.h>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "ui/Canvas.h"
#include "app/Driver.h"
#include "app/MainWindow.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "app/Windows.h"

// The undo history on the main window's 1920 x 1040 pixel work area (canvas 1900 x 988
// pixels): a full graph (supply with hose curve, demand with IRAS and its 85 % marker, two
// described multi-demands, after AutoGraph), then 101 clicks that each annotate the graph with
// a callout and store a snapshot, filling every slot and dropping the oldest past the last.
// Reports the time per click and the memory the 101 snapshots hold ("history_MB").

namespace {

constexpr const char* kGraphSteps = R"js([
    {"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1200"},
    {"set": "Supply.psi(1)", "text": "60"}, {"set": "Supply.gpm(2)", "text": "1500"},
    {"set": "Supply.psi(2)", "text": "45"}, {"click": "Supply.Hose250"},
    {"set": "Demand.Flow", "text": "800"}, {"set": "Demand.Pres", "text": "65"},
    {"set": "Demand.Elev", "text": "10"}, {"click": "Demand.NA"}, {"click": "Demand.Bal"},
    {"set": "Demand.Gpm", "text": "150"}, {"set": "Demand.Psi", "text": "45"},
    {"set": "Demand.Elev2", "text": "8"},
    {"set": "MDemand.Description(0)", "text": "Office"}, {"set": "MDemand.Flow(0)", "text": "400"},
    {"set": "MDemand.Pres(0)", "text": "55"}, {"set": "MDemand.Elev(0)", "text": "8"},
    {"set": "MDemand.Description(1)", "text": "Storage"}, {"set": "MDemand.Flow(1)", "text": "650"},
    {"set": "MDemand.Pres(1)", "text": "62"}, {"set": "MDemand.Elev(1)", "text": "12"},
    {"menu": "mnuAuto"}
])js";

}  // namespace

static void BM_HistoryOf101AnnotatedSnapshots(benchmark::State& state) {
    floquist::ScriptedPlatform platform;
    floquist::Program program(platform);
    floquist::MainWindow graph(program);
    floquist::createToolWindows(program, &graph);
    graph.setWorkAreaOverride(QSize(1920, 1040));
    graph.show();
    graph.startUp();
    floquist::Driver driver(program, graph, platform);
    const QJsonArray steps = QJsonDocument::fromJson(kGraphSteps).array();
    for (int i = 0; i < steps.size(); ++i) {
        driver.runStep(steps[i].toObject(), i);
    }
    floquist::Canvas& canvas = graph.canvas();
    for (auto _ : state) {
        // Every round starts from the plotted graph: AutoGraph clears the paper and the
        // history counters and plots again.
        state.PauseTiming();
        driver.runStep(steps.last().toObject(), 0);
        state.ResumeTiming();
        for (int i = 0; i < floquist::PictureHistory::kSlots; ++i) {
            platform.queueReply(QStringLiteral("Note %1").arg(i));
            const double x = 2000 + 250 * i;
            emit canvas.mousePressed(2, x, 3000 + 40 * i);
            emit canvas.mouseMoved(2, x + 1500, 1500 + 40 * i);
            emit canvas.mouseReleased(2, x + 1500, 1500 + 40 * i);
            emit canvas.clicked();
        }
    }
    state.SetItemsProcessed(state.iterations() * floquist::PictureHistory::kSlots);
    state.counters["history_MB"] =
        static_cast<double>(graph.history().memoryBytes()) / (1024.0 * 1024.0);
    state.counters["HistoryPos"] = graph.history().HistoryPos;
}
BENCHMARK(BM_HistoryOf101AnnotatedSnapshots)->Unit(benchmark::kMillisecond)->Iterations(5);
