#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>

#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "app/MainWindow.h"
#include "app/Windows.h"
#include "network/Network.h"
#include "network/NetworkLayout.h"
#include "network/NetworkView.h"
#include "network/NetworkWindow.h"

// The network window's Calc beside the engine's own solve of the same network, and the
// drawing's repaint, on a looped grid of about 10,000 pipes: `side` × `side` nodes, each
// joined to its right and upper neighbour, fed at one corner, a sprinkler at every node of
// the far half.

namespace {

floquist::network::Network gridNetwork(int side) {
    using namespace floquist::network;
    Network n;
    n.solve = SolveMode::Demand;
    const auto name = [side](int i, int j) { return "N" + std::to_string(i * side + j); };
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            Node node;
            node.name = name(i, j);
            node.x = j * 10.0;
            node.y = i * 10.0;
            if (i == 0 && j == 0) {
                node.kind = NodeKind::Source;
            } else if (i + j > side) {
                node.kind = NodeKind::Sprinkler;
                node.k = 5.6;
                node.minPressure = 7;
            }
            n.nodes.push_back(node);
        }
    }
    int pipe = 0;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const auto add = [&](const std::string& to) {
                Pipe p;
                p.name = "P" + std::to_string(++pipe);
                p.from = name(i, j);
                p.to = to;
                p.diameter = 2.067;
                p.length = 10;
                n.pipes.push_back(p);
            };
            if (j + 1 < side) {
                add(name(i, j + 1));
            }
            if (i + 1 < side) {
                add(name(i + 1, j));
            }
        }
    }
    return n;
}

constexpr int kSide = 71;  // 5,041 nodes, 9,940 pipes

struct Program {
    floquist::ScriptedPlatform platform;
    floquist::Program program{platform};
    floquist::MainWindow graph{program};
    floquist::NetworkWindow* window = nullptr;

    Program() {
        floquist::createToolWindows(program, &graph);
        graph.setWorkAreaOverride(QSize(1920, 1040));
        graph.startUp();
        window = program.windowAs<floquist::NetworkWindow>(floquist::WindowId::Network);
        window->setNetwork(gridNetwork(kSide));
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
};

Program& program() {
    static Program p;
    return p;
}

// The engine alone: the reference for the window's own share of Calc.
void BM_EngineSolve(benchmark::State& state) {
    const floquist::network::Network n = gridNetwork(kSide);
    for (auto _ : state) {
        benchmark::DoNotOptimize(floquist::network::solveNetwork(n));
    }
    state.counters["pipes"] = static_cast<double>(n.pipes.size());
}
BENCHMARK(BM_EngineSolve)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Calc as the user presses it: the tables read, the solve, the result tables and the drawing.
void BM_WindowCalc(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        p.window->calcCommand();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowCalc)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One repaint of the drawing at 1000 x 700 pixels: the whole network in view, and zoomed in
// to where names and values are written.
void BM_DrawingRepaint(benchmark::State& state) {
    Program& p = program();
    p.window->calcCommand();
    floquist::NetworkView& view = p.window->drawing();
    view.resize(1000, 700);
    view.fitToView();
    if (state.range(0) == 1) {
        view.zoomBy(12, QPointF(500, 350));
    }
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
}
BENCHMARK(BM_DrawingRepaint)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
