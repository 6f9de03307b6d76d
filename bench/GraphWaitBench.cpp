#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "ui/Canvas.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "app/Driver.h"
#include "bench/PaintCounter.h"
#include "app/MainWindow.h"
#include "app/Windows.h"

// What the user waits for on the main window of a 1920 x 1040 pixel work area (canvas 1900 x
// 988 pixels), shown on the offscreen platform: a command is timed from its trigger until the
// canvas's paint event has run and every event the command left behind (idle-time work
// included) has been handled. The full graph: a booster pump on a city supply with hose
// allowance, losses and elevation, a demand with in-rack sprinklers and its 85 % marker, ten
// described multi-demands and three pump tests.
//
// Peak memory is that of a whole process: the benchmark runs itself again as a child that
// does one scenario and reports its peak resident size (`peak_MB`), next to a child that only
// starts and plots once (`reference`).

namespace {

constexpr const char* kFullGraph = R"js([
    {"click": "Supply.Booster"},
    {"set": "Supply.psi(0)", "text": "65"}, {"set": "Supply.gpm(1)", "text": "1200"},
    {"set": "Supply.psi(1)", "text": "45"}, {"set": "Supply.PFlow", "text": "1000"},
    {"set": "Supply.PPres", "text": "60"}, {"click": "Supply.Hose250"},
    {"set": "Supply.TotalLoss", "text": "3"}, {"set": "Supply.Elev", "text": "10"},
    {"set": "Demand.Flow", "text": "500"}, {"set": "Demand.Pres", "text": "60"},
    {"set": "Demand.Elev", "text": "20"}, {"click": "Demand.Bal"},
    {"set": "Demand.Gpm", "text": "250"}, {"set": "Demand.Psi", "text": "40"},
    {"click": "Demand.NA"},
    {"set": "MDemand.Description(0)", "text": "Area 1"}, {"set": "MDemand.Flow(0)", "text": "300"},
    {"set": "MDemand.Pres(0)", "text": "40"}, {"set": "MDemand.Elev(0)", "text": "5"}, {"set": "MDemand.Description(1)", "text": "Area 2"},
    {"set": "MDemand.Flow(1)", "text": "350"}, {"set": "MDemand.Pres(1)", "text": "45"}, {"set": "MDemand.Elev(1)", "text": "6"},
    {"set": "MDemand.Description(2)", "text": "Area 3"}, {"set": "MDemand.Flow(2)", "text": "400"},
    {"set": "MDemand.Pres(2)", "text": "50"}, {"set": "MDemand.Elev(2)", "text": "7"}, {"set": "MDemand.Description(3)", "text": "Area 4"},
    {"set": "MDemand.Flow(3)", "text": "450"}, {"set": "MDemand.Pres(3)", "text": "55"}, {"set": "MDemand.Elev(3)", "text": "8"},
    {"set": "MDemand.Description(4)", "text": "Area 5"}, {"set": "MDemand.Flow(4)", "text": "500"},
    {"set": "MDemand.Pres(4)", "text": "60"}, {"set": "MDemand.Elev(4)", "text": "9"}, {"set": "MDemand.Description(5)", "text": "Area 6"},
    {"set": "MDemand.Flow(5)", "text": "550"}, {"set": "MDemand.Pres(5)", "text": "62"}, {"set": "MDemand.Elev(5)", "text": "10"},
    {"set": "MDemand.Description(6)", "text": "Area 7"}, {"set": "MDemand.Flow(6)", "text": "600"},
    {"set": "MDemand.Pres(6)", "text": "64"}, {"set": "MDemand.Elev(6)", "text": "11"}, {"set": "MDemand.Description(7)", "text": "Area 8"},
    {"set": "MDemand.Flow(7)", "text": "650"}, {"set": "MDemand.Pres(7)", "text": "66"}, {"set": "MDemand.Elev(7)", "text": "12"},
    {"set": "MDemand.Description(8)", "text": "Area 9"}, {"set": "MDemand.Flow(8)", "text": "700"},
    {"set": "MDemand.Pres(8)", "text": "68"}, {"set": "MDemand.Elev(8)", "text": "13"}, {"set": "MDemand.Description(9)", "text": "Area 10"},
    {"set": "MDemand.Flow(9)", "text": "750"}, {"set": "MDemand.Pres(9)", "text": "70"}, {"set": "MDemand.Elev(9)", "text": "14"},
    {"set": "MPump.RatedRPM", "text": "1750"}, {"set": "MPump.SucDia", "text": "6.065"},
    {"set": "MPump.DisDia", "text": "4.026"},
    {"set": "MPump.SPres1(0)", "text": "20"}, {"set": "MPump.DPres1(0)", "text": "120"},
    {"set": "MPump.RPM(0)", "text": "1780"},
    {"set": "MPump.Flow1(1)", "text": "1000"}, {"set": "MPump.SPres1(1)", "text": "20"},
    {"set": "MPump.DPres1(1)", "text": "120"}, {"set": "MPump.RPM(1)", "text": "1780"},
    {"set": "MPump.Flow1(2)", "text": "1500"}, {"set": "MPump.SPres1(2)", "text": "18"},
    {"set": "MPump.DPres1(2)", "text": "100"}, {"set": "MPump.RPM(2)", "text": "1775"},
    {"set": "MPump.SPres1a(0)", "text": "22"}, {"set": "MPump.DPres1a(0)", "text": "125"},
    {"set": "MPump.RPMa(0)", "text": "1780"},
    {"set": "MPump.Flow1a(1)", "text": "1000"}, {"set": "MPump.SPres1a(1)", "text": "21"},
    {"set": "MPump.DPres1a(1)", "text": "118"}, {"set": "MPump.RPMa(1)", "text": "1770"},
    {"set": "MPump.Flow1a(2)", "text": "1500"}, {"set": "MPump.SPres1a(2)", "text": "19"},
    {"set": "MPump.DPres1a(2)", "text": "97"}, {"set": "MPump.RPMa(2)", "text": "1765"},
    {"set": "MPump.SPres1b(0)", "text": "21"}, {"set": "MPump.DPres1b(0)", "text": "122"},
    {"set": "MPump.RPMb(0)", "text": "1785"},
    {"set": "MPump.Flow1b(1)", "text": "1000"}, {"set": "MPump.SPres1b(1)", "text": "20"},
    {"set": "MPump.DPres1b(1)", "text": "116"}, {"set": "MPump.RPMb(1)", "text": "1780"},
    {"set": "MPump.Flow1b(2)", "text": "1500"}, {"set": "MPump.SPres1b(2)", "text": "18"},
    {"set": "MPump.DPres1b(2)", "text": "95"}, {"set": "MPump.RPMb(2)", "text": "1770"},
    {"click": "MPump.Calc"}, {"menu": "mnu2000"}, {"menu": "mnu150"}
])js";

using floquist::bench::PaintCounter;

// The program with the full graph's data entered and its main window shown.
struct Program {
    floquist::ScriptedPlatform platform;
    floquist::Program program{platform};
    floquist::MainWindow graph{program};
    PaintCounter canvasPaints{graph.canvas()};

    Program() {
        floquist::createToolWindows(program, &graph);
        graph.setWorkAreaOverride(QSize(1920, 1040));
        graph.show();
        graph.startUp();
        run(kFullGraph);
        settle();
    }

    void run(const char* stepsJson) {
        floquist::Driver driver(program, graph, platform);
        const QJsonArray steps = QJsonDocument::fromJson(stepsJson).array();
        for (int i = 0; i < steps.size(); ++i) {
            driver.runStep(steps[i].toObject(), i);
        }
    }

    // Handles events until the canvas has painted, then whatever else is waiting.
    void settle() {
        const int before = canvasPaints.paints;
        for (int round = 0; round < 1000 && canvasPaints.paints == before; ++round) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    void menu(const char* name) { graph.action(QString::fromUtf8(name))->trigger(); }

    // A right-button callout with its text, ending in a click that stores a snapshot.
    void annotate(int i) {
        floquist::Canvas& canvas = graph.canvas();
        platform.queueReply(QStringLiteral("Note %1").arg(i));
        const double x = 2000 + 250 * (i % 100);
        emit canvas.mousePressed(2, x, 3000 + 40 * (i % 100));
        emit canvas.mouseMoved(2, x + 1500, 1500 + 40 * (i % 100));
        emit canvas.mouseReleased(2, x + 1500, 1500 + 40 * (i % 100));
        emit canvas.clicked();
    }
};

// "&Graph" over empty paper, from the command to the painted canvas.
void BM_GraphCommandToPaint(benchmark::State& state) {
    Program p;
    for (auto _ : state) {
        state.PauseTiming();
        p.graph.clearscreen();
        p.settle();
        state.ResumeTiming();
        p.menu("mnuGraphDemandSupply");
        p.settle();
    }
    state.counters["primitives"] = static_cast<double>(p.graph.canvas().drawn().items().size());
}
BENCHMARK(BM_GraphCommandToPaint)->Unit(benchmark::kMillisecond);

// "&Graph" deep in a session: the full graph pressed `depth` times without Clear, then each
// further press timed from the command to the painted canvas. The kept pictures and the margin
// table's place should cost no more at 200 presses than at one.
void BM_GraphPressAtDepth(benchmark::State& state) {
    Program p;
    p.graph.clearscreen();
    for (int64_t i = 0; i < state.range(0); ++i) {
        p.menu("mnuGraphDemandSupply");
        p.settle();
    }
    for (auto _ : state) {
        p.menu("mnuGraphDemandSupply");
        p.settle();
    }
    const floquist::PictureHistory& history = p.graph.history();
    state.counters["primitives"] = static_cast<double>(p.graph.canvas().drawn().items().size());
    state.counters["history_MB"] = static_cast<double>(history.memoryBytes()) / (1024.0 * 1024.0);
    state.counters["kept_pictures"] = static_cast<double>(history.keptPictures());
    state.counters["pictures_MB"] =
        static_cast<double>(history.keptPictureBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_GraphPressAtDepth)
    ->Arg(1)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// Reference: the same plots drawn on the canvas and painted, without the command or history.
void BM_GraphPlotsToPaintReference(benchmark::State& state) {
    Program p;
    const auto limits = p.graph.plotLimits();
    for (auto _ : state) {
        state.PauseTiming();
        p.graph.clearscreen();
        p.settle();
        state.ResumeTiming();
        floquist::graph::PlotMaxima maxima;
        floquist::graph::plotGraph(p.graph.canvas(), p.graph.plotInput(), *limits, maxima);
        p.settle();
    }
}
BENCHMARK(BM_GraphPlotsToPaintReference)->Unit(benchmark::kMillisecond);

// Undo from an annotated full graph back to the full graph, and Redo forward again, each from
// the command to the painted canvas.
void undoRedo(benchmark::State& state, bool timeUndo) {
    Program p;
    p.graph.clearscreen();
    p.menu("mnuGraphDemandSupply");
    p.annotate(0);
    p.settle();
    for (auto _ : state) {
        if (!timeUndo) {
            state.PauseTiming();
        }
        p.menu("mnuUndo");
        p.settle();
        if (timeUndo) {
            state.PauseTiming();
        } else {
            state.ResumeTiming();
        }
        p.menu("mnuRedo");
        p.settle();
        if (timeUndo) {
            state.ResumeTiming();
        }
    }
    state.counters["HistoryPos"] = p.graph.history().HistoryPos;
}

void BM_UndoToPaint(benchmark::State& state) {
    undoRedo(state, true);
}
BENCHMARK(BM_UndoToPaint)->Unit(benchmark::kMillisecond);

void BM_RedoToPaint(benchmark::State& state) {
    undoRedo(state, false);
}
BENCHMARK(BM_RedoToPaint)->Unit(benchmark::kMillisecond);

// Undo deep in a long history: "&Graph" pressed 200 times without Clear, then Undo from the
// newest snapshot to the one before (which holds 199 graphs drawn over each other), and Redo.
void BM_UndoAfter200Graphs(benchmark::State& state) {
    Program p;
    p.graph.clearscreen();
    for (int i = 0; i < 200; ++i) {
        p.menu("mnuGraphDemandSupply");
    }
    p.settle();
    for (auto _ : state) {
        p.menu("mnuUndo");
        p.settle();
        state.PauseTiming();
        p.menu("mnuRedo");
        p.settle();
        state.ResumeTiming();
    }
    state.counters["primitives"] = static_cast<double>(p.graph.canvas().drawn().items().size());
}
BENCHMARK(BM_UndoAfter200Graphs)->Unit(benchmark::kMillisecond);

// Reference: the canvas painted again with nothing changed.
void BM_RepaintReference(benchmark::State& state) {
    Program p;
    p.graph.clearscreen();
    p.menu("mnuGraphDemandSupply");
    p.settle();
    for (auto _ : state) {
        p.graph.canvas().update();
        p.settle();
    }
}
BENCHMARK(BM_RepaintReference)->Unit(benchmark::kMillisecond);

// ---- peak memory of a whole process

const char* const kScenarioFlag = "--scenario=";
QString selfPath;

// Peak resident size of this process image, kB. Linux keeps getrusage's figure across exec,
// so a child started by a large parent would report the parent's size; VmHWM is the child's.
long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').first().toLong();
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs in the child: one scenario, then its peak resident size in kB on stdout.
int runScenario(const char* name) {
    {
        Program p;
        p.graph.clearscreen();
        p.menu("mnuGraphDemandSupply");
        p.settle();
        if (std::strcmp(name, "graph200") == 0) {
            for (int i = 1; i < 200; ++i) {
                p.menu("mnuGraphDemandSupply");
                p.settle();
            }
        } else if (std::strcmp(name, "annotate101") == 0) {
            for (int i = 0; i < 101; ++i) {
                p.annotate(i);
                p.settle();
            }
        }
        p.menu("mnuUndo");
        p.settle();
    }
    std::printf("%ld\n", peakResidentKb());
    return 0;
}

void BM_PeakMemory(benchmark::State& state, const char* scenario) {
    double peakKb = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(selfPath, {QString::fromUtf8(kScenarioFlag) + QString::fromUtf8(scenario)});
        if (!child.waitForFinished(600'000) || child.exitCode() != 0) {
            state.SkipWithError("the scenario process failed");
            return;
        }
        peakKb = child.readAllStandardOutput().trimmed().toDouble();
    }
    state.counters["peak_MB"] = peakKb / 1024.0;
}
BENCHMARK_CAPTURE(BM_PeakMemory, reference_one_graph, "reference")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, graph_200_presses, "graph200")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory, graph_then_101_annotations, "annotate101")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- floquist graph, the whole process

#if defined(FLOQUIST_EXE) && defined(FLOQUIST_FIXTURES) && defined(FLOQUIST_ASSETS)
// `floquist graph FILE -o OUT.png` from the start of the process to its end, run where
// Logo.gif is; the reference is a process that starts and refuses a bad graph file.
void graphExport(benchmark::State& state, const char* file) {
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("plant.png"));
    const QStringList args{QStringLiteral("graph"),
                           QStringLiteral(FLOQUIST_FIXTURES "/") + QString::fromUtf8(file),
                           QStringLiteral("-o"), png};
    for (auto _ : state) {
        QProcess child;
        child.setWorkingDirectory(QStringLiteral(FLOQUIST_ASSETS));
        child.start(QStringLiteral(FLOQUIST_EXE), args);
        child.waitForFinished(60'000);
    }
    state.counters["png_kB"] = static_cast<double>(QFileInfo(png).size()) / 1024.0;
}
BENCHMARK_CAPTURE(graphExport, plant_png, "plant.grf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(graphExport, reference_bad_file, "bad-number.grf")->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kScenarioFlag, std::strlen(kScenarioFlag)) == 0) {
            return runScenario(argv[i] + std::strlen(kScenarioFlag));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
