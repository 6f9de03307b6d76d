#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "bench/PaintCounter.h"
#include "app/GraphExport.h"
#include "app/MainWindow.h"
#include "app/Windows.h"
#include "grid/GridCli.h"
#include "grid/GridDemand.h"
#include "grid/GridFile.h"
#include "grid/GridReport.h"
#include "headcalc/HeadFile.h"
#include "tree/TreeFile.h"
#include "ui/Canvas.h"
#include "ui/Program.h"
#include "ui/QtPlatform.h"
#include "ui/ScriptedPlatform.h"
#include "ui/ToolWindow.h"

// What the user waits for after pressing a button of a calculator, printing a report, opening
// a calculator file, starting the program and undoing deep in a long history, on the real
// windows (offscreen platform, main window on a 1920 x 1040 work area). Every figure is the
// processor time of the one thread that runs the program, from the press until the events it
// left behind (the paints of the windows it changed included) have been handled; each stands
// beside a reference measured in the same run. Start-up is measured in child processes: their
// own processor time (user and system) from their start until the main window has painted,
// beside a process that starts and refuses a bad graph file (`floquist graph`), timed the same
// way until the refusal, and beside the program itself refusing it, timed whole.

namespace {

#ifndef FLOQUIST_SOURCE
#error "FLOQUIST_SOURCE names the source tree (set by bench/CMakeLists.txt)"
#endif

const QString kLargestGrid = QStringLiteral(FLOQUIST_SOURCE "/grid/tests/data/largest.grd");
const QString kTree = QStringLiteral(FLOQUIST_SOURCE "/tree/tests/data/example.tre");
const QString kWorksheet = QStringLiteral(FLOQUIST_SOURCE "/headcalc/tests/data/example.hbh");
const char* const kBadGraphFile = FLOQUIST_SOURCE "/app/tests/fixtures/bad-number.grf";

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

using floquist::bench::PaintCounter;

// The scripted platform, noting when its last file or printer dialog was answered: the scripted
// dialog takes the focus as a real one does, so the window's paints while it is up (a window
// disabled for its file dialog is painted grey) fall before the answer, while the user is still
// choosing, not waiting.
class AnsweringPlatform : public floquist::ScriptedPlatform {
  public:
    double answeredAt = 0;  // thread processor seconds

  protected:
    QString openFileDialog(QWidget* owner, const QString& title, const QString& filter) override {
        QString reply = ScriptedPlatform::openFileDialog(owner, title, filter);
        answeredAt = threadSeconds();
        return reply;
    }
    bool showPrinterDialog(QWidget* owner, QPrinter& printer) override {
        const bool accepted = ScriptedPlatform::showPrinterDialog(owner, printer);
        answeredAt = threadSeconds();
        return accepted;
    }
};

// The program as `floquist drive` runs it: a scripted platform, the main window shown.
struct Session {
    AnsweringPlatform platform;
    floquist::Program program{platform};
    floquist::MainWindow graph{program};

    Session() {
        floquist::createToolWindows(program, &graph);
        graph.setWorkAreaOverride(QSize(1920, 1040));
        graph.show();
        graph.startUp();
        settle();
    }

    void run(const QString& stepsJson) {
        floquist::Driver driver(program, graph, platform);
        const QJsonArray steps = QJsonDocument::fromJson(stepsJson.toUtf8()).array();
        for (int i = 0; i < steps.size(); ++i) {
            const QString error = driver.runStep(steps[i].toObject(), i);
            if (!error.isEmpty()) {
                qFatal("%s", qPrintable(error));
            }
        }
        settle();
    }

    // Handles every waiting event, paints included, until none is left.
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    QAbstractButton* button(const char* window, const char* name) {
        floquist::ToolWindow* w = program.window(QString::fromUtf8(window));
        auto* b = w ? w->findChild<QAbstractButton*>(QString::fromUtf8(name)) : nullptr;
        if (!b) {
            qFatal("no button %s.%s", window, name);
        }
        return b;
    }

    // Presses a button and waits for what it left behind; returns the processor seconds.
    double press(QAbstractButton* b) {
        const double start = threadSeconds();
        b->click();
        settle();
        return threadSeconds() - start;
    }

    void openGrid() {
        run(QStringLiteral(R"js([{"menu": "mnuDemand"}, {"click": "Demand.Grid"},
                                 {"answer": "%1"}, {"click": "GridCalc.cmdOpen"}])js")
                .arg(kLargestGrid));
    }
    void openTree() {
        run(QStringLiteral(R"js([{"menu": "mnuDemand"}, {"click": "Demand.Tree"},
                                 {"answer": "%1"}, {"click": "TreeCalc.cmdOpen"},
                                 {"click": "TreeCalc.cmdCalcArea"}, {"click": "TreeCalc.cmdCalc"}])js")
                .arg(kTree));
    }
    void openWorksheet() {
        run(QStringLiteral(R"js([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"},
                                 {"answer": "%1"}, {"click": "Head.Open"}])js")
                .arg(kWorksheet));
    }
};

void timeManually(benchmark::State& state, double seconds, double& worst) {
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
}

// ---- grid Calc&Dem on the largest grid (218 segments: a 219 x 219 matrix table)

// Reference: the calculation alone, as the window runs it.
void BM_GridCalculationAlone(benchmark::State& state) {
    const floquist::grid::GridCalcStart start = floquist::grid::openGridCalc(
        kLargestGrid.toStdString(), std::nullopt);
    for (auto _ : state) {
        const double t = threadSeconds();
        auto result = floquist::grid::runGridDemand(start.units, start.fields);
        benchmark::DoNotOptimize(result);
        state.SetIterationTime(threadSeconds() - t);
    }
}
BENCHMARK(BM_GridCalculationAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

// Calc&Dem pressed in the window, "Show Table" unchecked (the tables window stays hidden) or
// checked (the tables window takes the calculator's place and is painted with the results;
// its Exit, not timed, brings the calculator back for the next press).
void gridCalcDem(benchmark::State& state, bool tableShown) {
    Session s;
    s.openGrid();
    if (tableShown) {
        s.run(QStringLiteral(R"js([{"click": "GridCalc.Table"}])js"));
    }
    QAbstractButton* calc = s.button("GridCalc", "Calc");
    s.press(calc);
    QAbstractButton* exitTables = tableShown ? s.button("CTable", "Exit") : nullptr;
    double worst = 0;
    for (auto _ : state) {
        if (exitTables) {
            s.press(exitTables);
        }
        timeManually(state, s.press(calc), worst);
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["tables_shown"] = s.program.window(floquist::WindowId::GridTables)->isVisible();
}
BENCHMARK_CAPTURE(gridCalcDem, tables_hidden, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gridCalcDem, tables_shown, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A button whose command asks one question (a file or printer dialog), answered by `reply`,
// pressed once before the timed presses (a report's first print, a file's first opening). The
// time is the whole press, the scripted dialog included; `after_answer_ms` is the mean time from
// the dialog's answer to the end, what the user waits for once the file or printer is chosen.
void pressAnswering(benchmark::State& state, Session& s, QAbstractButton* button,
                    const QString& reply) {
    s.platform.queueReply(reply);
    s.press(button);
    double worst = 0;
    double afterAnswer = 0;
    for (auto _ : state) {
        s.platform.queueReply(reply);
        s.platform.answeredAt = 0;
        timeManually(state, s.press(button), worst);
        if (s.platform.answeredAt == 0) {
            state.SkipWithError("the button asked no question");
            return;
        }
        afterAnswer += threadSeconds() - s.platform.answeredAt;
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["after_answer_ms"] =
        benchmark::Counter(afterAnswer * 1e3, benchmark::Counter::kAvgIterations);
}

// ---- reports printed to PDF, after the first print

void printReport(benchmark::State& state, Session& s, QAbstractButton* print) {
    QTemporaryDir dir;
    pressAnswering(state, s, print, dir.filePath(QStringLiteral("report.pdf")));
}

void BM_PrintGridReport(benchmark::State& state) {
    Session s;
    s.openGrid();
    s.press(s.button("GridCalc", "Calc"));
    printReport(state, s, s.button("GridCalc", "Print"));
}
BENCHMARK(BM_PrintGridReport)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrintTreeReport(benchmark::State& state) {
    Session s;
    s.openTree();
    printReport(state, s, s.button("TreeCalc", "cmdPrint"));
}
BENCHMARK(BM_PrintTreeReport)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PrintWorksheetReport(benchmark::State& state) {
    Session s;
    s.openWorksheet();
    printReport(state, s, s.button("Head", "Print"));
}
BENCHMARK(BM_PrintWorksheetReport)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: the grid report's document built alone from the same results.
void BM_GridReportDocumentReference(benchmark::State& state) {
    const floquist::grid::GridCalcStart start = floquist::grid::openGridCalc(
        kLargestGrid.toStdString(), std::nullopt);
    const auto result = floquist::grid::runGridDemand(start.units, start.fields);
    floquist::grid::GridReportInput input;
    input.units = start.units;
    input.fields = start.fields;
    input.segments = result.segments;
    for (auto _ : state) {
        const double t = threadSeconds();
        auto document = floquist::grid::buildGridReport(input);
        benchmark::DoNotOptimize(document);
        state.SetIterationTime(threadSeconds() - t);
    }
}
BENCHMARK(BM_GridReportDocumentReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- opening a calculator file through its window's Open

void BM_OpenGridFile(benchmark::State& state) {
    Session s;
    s.openGrid();
    pressAnswering(state, s, s.button("GridCalc", "cmdOpen"), kLargestGrid);
}
BENCHMARK(BM_OpenGridFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenTreeFile(benchmark::State& state) {
    Session s;
    s.openTree();
    pressAnswering(state, s, s.button("TreeCalc", "cmdOpen"), kTree);
}
BENCHMARK(BM_OpenTreeFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenWorksheetFile(benchmark::State& state) {
    Session s;
    s.openWorksheet();
    pressAnswering(state, s, s.button("Head", "Open"), kWorksheet);
}
BENCHMARK(BM_OpenWorksheetFile)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: the three files read alone, without their windows.
void BM_ReadCalculatorFilesReference(benchmark::State& state) {
    for (auto _ : state) {
        const double t = threadSeconds();
        auto tree = floquist::tree::readTreeFile(kTree.toStdString(), std::nullopt);
        auto sheet = floquist::head::readHeadFile(kWorksheet.toStdString(), std::nullopt);
        auto grid = floquist::grid::readGridFile(kLargestGrid.toStdString(),
                                                 floquist::UnitSystem::English);
        benchmark::DoNotOptimize(tree);
        benchmark::DoNotOptimize(sheet);
        benchmark::DoNotOptimize(grid);
        state.SetIterationTime(threadSeconds() - t);
    }
}
BENCHMARK(BM_ReadCalculatorFilesReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Undo anywhere in a history of 200 presses of "&Graph"

constexpr const char* kGraphData = R"js([
    {"set": "Supply.psi(0)", "text": "85"}, {"set": "Supply.gpm(1)", "text": "1200"},
    {"set": "Supply.psi(1)", "text": "60"}, {"click": "Supply.Hose250"},
    {"set": "Demand.Flow", "text": "500"}, {"set": "Demand.Pres", "text": "60"},
    {"set": "MDemand.Description(0)", "text": "Area 1"}, {"set": "MDemand.Flow(0)", "text": "300"},
    {"set": "MDemand.Pres(0)", "text": "40"}, {"set": "MDemand.Description(1)", "text": "Area 2"},
    {"set": "MDemand.Flow(1)", "text": "350"}, {"set": "MDemand.Pres(1)", "text": "45"}
])js";

// Every Undo from the newest of the 101 kept pictures down to the oldest (a Redo, not timed,
// starts the walk again): the mean and the worst single Undo.
void BM_UndoIn200GraphHistory(benchmark::State& state) {
    Session s;
    s.run(QString::fromUtf8(kGraphData));
    s.graph.clearscreen();
    QAction* graph = s.graph.action(QStringLiteral("mnuGraphDemandSupply"));
    for (int i = 0; i < 200; ++i) {
        graph->trigger();
        Session::settle();
    }
    QAction* undo = s.graph.action(QStringLiteral("mnuUndo"));
    QAction* redo = s.graph.action(QStringLiteral("mnuRedo"));
    double worst = 0;
    for (auto _ : state) {
        if (s.graph.history().HistoryPos == 0) {
            redo->trigger();
            Session::settle();
        }
        const double t = threadSeconds();
        undo->trigger();
        Session::settle();
        timeManually(state, threadSeconds() - t, worst);
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_UndoIn200GraphHistory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

// Reference: the canvas painted again with nothing changed, in the same history.
void BM_RepaintReference(benchmark::State& state) {
    Session s;
    s.run(QString::fromUtf8(kGraphData));
    s.graph.action(QStringLiteral("mnuGraphDemandSupply"))->trigger();
    Session::settle();
    for (auto _ : state) {
        const double t = threadSeconds();
        s.graph.canvas().update();
        Session::settle();
        state.SetIterationTime(threadSeconds() - t);
    }
}
BENCHMARK(BM_RepaintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- start-up, whole processes

const char* const kScenarioFlag = "--scenario=";
std::string selfPath;

// This process's processor time so far (user and system, from its start), seconds.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ends a child scenario at once, its processor time so far on standard output: what comes
// after (closing the windows, unloading) is not what the user waits for.
[[noreturn]] void reportAndEnd(bool ok) {
    std::printf("%.6f\n", processSeconds());
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

// Runs in a child: the windowed program's start as `floquist` makes it, until the main window
// has painted its canvas.
int startUpScenario() {
    floquist::QtPlatform platform;
    floquist::Program program(platform);
    floquist::MainWindow graph(program);
    PaintCounter paints(graph.canvas());
    floquist::createToolWindows(program, &graph);
    graph.show();
    graph.startUp();
    for (int round = 0; round < 1000 && paints.paints == 0; ++round) {
        QApplication::processEvents();
    }
    reportAndEnd(paints.paints > 0);
}

// Runs in a child: `floquist graph` refusing a bad file.
int refuseScenario() {
    std::ostringstream out, err;
    const std::vector<std::string> args{"floquist", "graph", kBadGraphFile, "-o", "/dev/null.png"};
    reportAndEnd(floquist::runGraphExport(args, out, err) == 1);
}

// Starts a child and returns its processor time (user and system), seconds: the time the child
// reports on its standard output when it reports one, else its whole time; negative when it
// failed. A child whose output is its result (`floquist calc`) writes it to /dev/null and is
// timed whole.
double childProcessorSeconds(const std::vector<std::string>& argv, int expectedStatus,
                             bool outputIsResult = false) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    // The refusal's message is not wanted on the benchmark's output.
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (outputIsResult) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        reported.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != expectedStatus) {
        return -1;
    }
    if (!reported.empty()) {
        return std::stod(reported);
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void childProcess(benchmark::State& state, const std::vector<std::string>& argv,
                  int expectedStatus = 0, bool outputIsResult = false) {
    double worst = 0;
    for (auto _ : state) {
        const double seconds = childProcessorSeconds(argv, expectedStatus, outputIsResult);
        if (seconds < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        timeManually(state, seconds, worst);
    }
    state.counters["worst_ms"] = worst * 1e3;
}

// Start to the first painted main window.
void BM_StartUpToFirstPaint(benchmark::State& state) {
    childProcess(state, {selfPath, std::string(kScenarioFlag) + "startup"});
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Reference: a process that starts and refuses a bad graph file.
void BM_StartAndRefuseReference(benchmark::State& state) {
    childProcess(state, {selfPath, std::string(kScenarioFlag) + "refuse"});
}
BENCHMARK(BM_StartAndRefuseReference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

#ifdef FLOQUIST_EXE
// Reference: the program itself refusing the bad graph file (`floquist graph bad-number.grf`).
void BM_FloquistRefusesReference(benchmark::State& state) {
    childProcess(state, {FLOQUIST_EXE, "graph", kBadGraphFile, "-o", "/dev/null.png"}, 1);
}
BENCHMARK(BM_FloquistRefusesReference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// `floquist calc` on a network of two pipes, the whole process: what a calculation costs
// before it reads a byte.
void BM_CalcTwoPipesWholeProcess(benchmark::State& state) {
    childProcess(state, {FLOQUIST_EXE, "calc", FLOQUIST_SOURCE "/network/tests/data/branch.inp"},
                 0, true);
}
BENCHMARK(BM_CalcTwoPipesWholeProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Reference: `floquist --version`, a process that starts, prints a line and ends.
void BM_VersionWholeProcessReference(benchmark::State& state) {
    childProcess(state, {FLOQUIST_EXE, "--version"}, 0, true);
}
BENCHMARK(BM_VersionWholeProcessReference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
#endif

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kScenarioFlag, std::strlen(kScenarioFlag)) == 0) {
            const std::string scenario = argv[i] + std::strlen(kScenarioFlag);
            QApplication app(argc, argv);
            return scenario == "startup" ? startUpScenario() : refuseScenario();
        }
    }
    QApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath().toStdString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
