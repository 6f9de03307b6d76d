/*
 * Carries out the main window's graph commands: plotting everything or one curve, choosing the
 * scale automatically, reading and writing the graph file, and printing or copying the graph. Each
 * plot reads its limits back from the axis caption labels through `plotLimits` and draws nothing
 * when those limits are absent. It takes its curves from `program_.plotSources`, after
 * `makePlotSources` has asked for the windows whose sources are still unset. The plots share
 * `maxima_`, the largest flows and pressures drawn, and `autoGraph` reads these after a first pass
 * to choose the scale. Curves left out are gathered in `plotStops_` and reported in one message.
 * Print and Copy both go through `captureGraph`, which leaves the captured picture on the
 * clipboard.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QThread>

#include "ui/Canvas.h"
#include "ui/DoubleQuotes.h"
#include "ui/FileSave.h"
#include "app/GraphExport.h"
#include "app/GraphFileFields.h"
#include "app/MarginPanel.h"
#include "app/TitleBlock.h"
#include "app/MainWindow.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/ReportPrinter.h"
#include "graph/SupplyMargin.h"

// The graph commands: plotting, scale choice, the graph file, printing and copying.

namespace floquist {

namespace {

// Passed to the platform's open and save dialogs as their file filter.
constexpr const char* kGraphFileFilter = "Floquist (*.grf)|*.grf";
// Title of the error messages from both reading and writing the graph file.
constexpr const char* kGraphFileErrorTitle = "Graph File Error";
// Title of the message naming the curves a plot left out.
constexpr const char* kGraphErrorTitle = "Graph Error";
// Time the capture waits for the menu to close and the window to redraw, seconds.
constexpr double kCaptureWaitSeconds = 2.0;

// Waits with the user's input blocked while the windows repaint. The platform's clock is
// monotonic, so the wait also ends across midnight.
void waitForRedraw(Platform& platform, double seconds) {
    // Each round lets other events run for at most 50 ms and then sleeps 10 ms, so the wait can
    // run past `seconds` by up to one round.
    const double start = platform.elapsedSeconds();
    while (platform.elapsedSeconds() - start < seconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(10);
    }
}

// The picture that Print and Copy use: the clipboard is cleared, the windows are given two
// seconds to redraw, and the graph with its axis labels, title block and logo is captured
// onto the clipboard, as a screen capture would be.
QImage captureGraph(MainWindow& graph, Platform& platform) {
    // Clearing first means a failed capture leaves an empty clipboard rather than an earlier
    // picture; a null picture is also what tells `printGraph` to stop.
    platform.setClipboardImage(QImage());
    waitForRedraw(platform, kCaptureWaitSeconds);
    QImage picture = graphPicture(graph);
    platform.setClipboardImage(picture);
    return picture;
}

}  // namespace

std::optional<graph::PlotLimits> MainWindow::plotLimits() const {
    // Flow comes from flow caption 10 and pressure from pressure captions 10 and 11; every caller
    // treats an absent result as nothing to draw.
    return graph::plotLimitsFromCaptions(flowLabel(10)->text().toStdString(),
                                         presLabel(10)->text().toStdString(),
                                         presLabel(11)->text().toStdString());
}

void MainWindow::makePlotSources() const {
    const PlotSources& sources = program_.plotSources;
    // Only windows whose source is still unset are asked for; the returned window is not kept, and
    // the sources are read only after this call returns.
    const std::pair<WindowId, bool> windows[] = {{WindowId::Demand, bool(sources.demand)},
                                                 {WindowId::MultiDemand, bool(sources.multiDemand)},
                                                 {WindowId::Supply, bool(sources.supply)},
                                                 {WindowId::Pumps, bool(sources.pumps)}};
    for (const auto& [id, hasSource] : windows) {
        if (!hasSource) {
            program_.window(id);
        }
    }
}

graph::GraphPlotInput MainWindow::plotInput() const {
    makePlotSources();
    graph::GraphPlotInput input;
    const PlotSources& sources = program_.plotSources;
    if (sources.demand) {
        input.demand = sources.demand();
    }
    if (sources.multiDemand) {
        input.mdemand = sources.multiDemand();
    }
    if (sources.supply) {
        input.supply = sources.supply();
    }
    if (sources.pumps) {
        input.pump = sources.pumps();
    }
    return input;
}

void MainWindow::plotEverything() {
    const auto limits = plotLimits();
    if (!limits) {
        return;
    }
    // Cleared first so the report names only curves left out of this plot.
    plotStops_.clear();
    const graph::GraphPlotInput input = plotInput();
    // A snapshot and the margin table follow only a plot that `plotGraph` reports as drawn;
    // left-out curves are reported either way.
    if (graph::plotGraph(*canvas_, input, *limits, maxima_, &plotStops_)) {
        pushSnapshot();
        showMarginTable(input);
    }
    reportPlotStops();
}

void MainWindow::reportPlotStops() {
    if (plotStops_.empty()) {
        return;
    }
    QString text = QStringLiteral("Part of the graph could not be drawn:\n\n");
    for (const graph::PlotStop& stop : plotStops_) {
        text += QString::fromStdString(stop.curve + " was left out: " + stop.reason + ".\n");
    }
    text += QStringLiteral("\nThe rest of the graph is drawn.");
    program_.platform().message(this, text, QString::fromUtf8(kGraphErrorTitle),
                                Platform::Buttons::Ok, Platform::Icon::Critical);
}

void MainWindow::showMarginTable(const graph::GraphPlotInput& input) {
    const auto limits = plotLimits();
    if (!limits) {
        return;
    }
    // Keep off the title block (also while hidden, it may be shown again) and the logo.
    std::vector<graph::Box> avoid;
    // Both widgets are passed as boxes even while the title block is hidden; a widget with an
    // empty rectangle is skipped.
    for (const QWidget* w : {static_cast<const QWidget*>(titleBlock_),
                             static_cast<const QWidget*>(logo_)}) {
        const QRect r = w->geometry();
        if (!r.isEmpty()) {
            const double t = Canvas::kTwipsPerPixel;
            // `QRect::right()` is left plus width minus 1, hence the +1: a widget at x = 10 and
            // 100 pixels wide covers pixels 10 to 109, giving a box from 10 to 110 pixels, each
            // scaled by `kTwipsPerPixel`.
            avoid.push_back({t * r.left(), t * r.top(), t * (r.right() + 1), t * (r.bottom() + 1)});
        }
    }
    margins_->showMargins(graph::supplyMargins(input, *limits), avoid, history_.HistoryPos);
}

void MainWindow::plotSupply() {
    const auto limits = plotLimits();
    makePlotSources();
    if (!limits || !program_.plotSources.supply) {
        return;
    }
    const auto result = graph::plotSupply(*canvas_, program_.plotSources.supply(), *limits);
    maxima_.MaxSupplyFlow = result.MaxSupplyFlow;
    maxima_.MaxSupplyPres = result.MaxSupplyPres;
}

void MainWindow::plotDemand() {
    const auto limits = plotLimits();
    makePlotSources();
    if (!limits || !program_.plotSources.demand) {
        return;
    }
    const auto result = graph::plotDemand(*canvas_, program_.plotSources.demand(), *limits);
    // Demand maxima change only when the curve was plotted, while the other single plots store
    // their maxima unconditionally.
    if (result.plotted) {
        maxima_.DemandFlow = result.DemandFlow;
        maxima_.DemandPres = result.DemandPres;
    }
}

void MainWindow::plotMultiDemand() {
    const auto limits = plotLimits();
    makePlotSources();
    if (!limits || !program_.plotSources.multiDemand) {
        return;
    }
    const auto result = graph::plotMDemand(*canvas_, program_.plotSources.multiDemand(), *limits);
    maxima_.MaxMDemandFlow = result.MaxMDemandFlow;
    maxima_.MaxMDemandPres = result.MaxMDemandPres;
}

void MainWindow::plotPumps() {
    const auto limits = plotLimits();
    makePlotSources();
    if (!limits || !program_.plotSources.pumps) {
        return;
    }
    const auto result = graph::plotPumpTests(*canvas_, program_.plotSources.pumps(), *limits);
    maxima_.MaxPumpFlow = result.MaxPumpFlow;
    maxima_.MaxPumpPres = result.MaxPumpPres;
}

// AutoGraph: a first pass at 10,000 and 400 (in either unit system) learns the extremes of
// every plot; the paper is cleared, the smallest limits that hold the extremes are set, and
// everything is plotted again. A curve that cannot be drawn is left out of both passes (the
// others set the scale) and the user is told once, after the second pass.
void MainWindow::autoGraph() {
    // The limits are read back through `plotLimits`, so the first pass uses what the captions show
    // after these setters.
    setFlowLimit(static_cast<int>(graph::kFirstPassFlowLimit));
    setPressureLimit(static_cast<int>(graph::kFirstPassPressureLimit));
    const auto firstPass = plotLimits();
    plotStops_.clear();
    if (!firstPass) {
        return;
    }
    // The first pass's return value is ignored; it is run for the maxima it stores in `maxima_`
    // and the stops it records.
    graph::plotGraph(*canvas_, plotInput(), *firstPass, maxima_, &plotStops_);
    pushSnapshot();
    clearscreen();
    // The scale is chosen from the first pass's maxima, with both the current unit system and the
    // one the first-pass limits were read in.
    const graph::ScaleChoice scale = graph::chooseScale(maxima_, units(), firstPass->units);
    setPressureLimit(static_cast<int>(scale.pressureLimit));
    setFlowLimit(static_cast<int>(scale.flowLimit));
    const auto chosen = plotLimits();
    // When the chosen limits cannot be read back, no second pass is drawn and the screen stays
    // cleared, but the left-out curves are still reported.
    if (chosen) {
        const graph::GraphPlotInput input = plotInput();
        graph::plotGraph(*canvas_, input, *chosen, maxima_, &plotStops_);
        pushSnapshot();
        showMarginTable(input);
    }
    reportPlotStops();
}

void MainWindow::openGraphFile() {
    Platform& platform = program_.platform();
    const QString path =
        platform.openFileName(this, QStringLiteral("Open"), QString::fromUtf8(kGraphFileFilter));
    // An empty path is the dialog cancelled; nothing changes.
    if (path.isEmpty()) {
        return;
    }
    std::vector<FileFieldProblem> problems;
    // Starting from the window's own units means `statedIn` below is set only when reading the
    // file changed `fileUnits` to a different system.
    UnitSystem fileUnits = units();
    if (const auto error = openGraphFields(*this, path, &problems, &fileUnits)) {
        platform.message(this, *error, QString::fromUtf8(kGraphFileErrorTitle),
                         Platform::Buttons::Ok, Platform::Icon::Critical);
        return;
    }
    // The title and the kept mark are set before the problem messages, since the file was opened
    // even when some fields had problems.
    setWindowTitle(productCaption() + QStringLiteral(" - ") + QFileInfo(path).absoluteFilePath());
    markGraphWorkKept();
    const std::optional<UnitSystem> statedIn =
        fileUnits != units() ? std::optional(fileUnits) : std::nullopt;
    for (const FileProblemMessage& message : fileProblemMessages(path, problems, statedIn)) {
        platform.message(this, message.text, message.title, Platform::Buttons::Ok,
                         Platform::Icon::Critical);
    }
}

void MainWindow::saveGraphFile() {
    Platform& platform = program_.platform();
    const QString errorTitle = QString::fromUtf8(kGraphFileErrorTitle);
    // The texts holding double quotes are gathered once before the dialog; the user is asked to
    // accept apostrophes only when there are some, and the same flag is passed to
    // `saveGraphFields`.
    const QStringList quoted = graphTextsWithDoubleQuotes(*this);
    const bool apostrophes = !quoted.isEmpty();
    saveThroughDialog(
        platform, this,
        {.dialogTitle = QStringLiteral("Save As"),
         .filter = QString::fromUtf8(kGraphFileFilter),
         .errorTitle = errorTitle,
         .errorIcon = Platform::Icon::Critical,
         .disableOwnerWhileAsking = false,
         .agree =
             [&] {
                 return !apostrophes ||
                        agreeToApostrophes(platform, this, quoted, errorTitle);
             },
         .write =
             [&](const QString& path) -> std::optional<std::string> {
                 if (const auto error = saveGraphFields(*this, path, apostrophes)) {
                     return error->toStdString();
                 }
                 return std::nullopt;
             },
         .written =
             [this](const QString& fullPath) {
                 // Receives the full path from `saveThroughDialog`, so the title names the file as
                 // written.
                 setWindowTitle(productCaption() + QStringLiteral(" - ") + fullPath);
                 markGraphWorkKept();
             }});
}

void MainWindow::printGraph() {
    Platform& platform = program_.platform();
    // The capture is taken before the printer dialog opens, so the printed picture is the graph as
    // it stood when Print was chosen.
    const QImage picture = captureGraph(*this, platform);
    if (picture.isNull()) {
        return;
    }
    // Page size, landscape, colour and a single copy are defaults that the user can change in the
    // dialog; a cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(defaultGraphPageSize());
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    printer.setCopyCount(1);
    if (!platform.printerDialog(this, printer)) {
        return;
    }
    if (!paintGraphPage(printer, picture)) {
        platform.message(this,
                         QStringLiteral("The graph could not be printed: %1.")
                             .arg(printFailureReason(printer)),
                         QStringLiteral("Print Error"), Platform::Buttons::Ok,
                         Platform::Icon::Critical);
    }
}

void MainWindow::copyGraph() {
    // The returned picture is not needed: `captureGraph` has already put it on the clipboard.
    captureGraph(*this, program_.platform());
}

}  // namespace floquist
