#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/Canvas.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ScriptedPlatform.h"
#include "app/Windows.h"

// Clearscreen on the main window's 1920 x 1040 pixel work area (canvas 1900 x 988 pixels):
// the layout, the painted paper and the axis labels.
static void BM_Clearscreen(benchmark::State& state) {
    floquist::ScriptedPlatform platform;
    floquist::Program program(platform);
    floquist::MainWindow graph(program);
    floquist::createToolWindows(program, &graph);
    graph.setWorkAreaOverride(QSize(1920, 1040));
    graph.startUp();
    for (auto _ : state) {
        graph.clearscreen();
        benchmark::DoNotOptimize(graph.canvas().picture().constBits());
    }
}
BENCHMARK(BM_Clearscreen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
