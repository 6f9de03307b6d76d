#include <QLabel>

#include "app/Canvas.h"
#include "app/MainWindow.h"
#include "app/Program.h"

// The graph commands: plotting, scale choice, the graph file, printing and copying.

namespace floquist {

std::optional<graph::PlotLimits> MainWindow::plotLimits() const {
    return graph::plotLimitsFromCaptions(flowLabel(10)->text().toStdString(),
                                         presLabel(10)->text().toStdString(),
                                         presLabel(11)->text().toStdString());
}

graph::GraphPlotInput MainWindow::plotInput() const {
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
    if (graph::plotGraph(*canvas_, plotInput(), *limits, maxima_)) {
        pushSnapshot();
    }
}

void MainWindow::plotSupply() {
    const auto limits = plotLimits();
    if (!limits || !program_.plotSources.supply) {
        return;
    }
    const auto result = graph::plotSupply(*canvas_, program_.plotSources.supply(), *limits);
    maxima_.MaxSupplyFlow = result.MaxSupplyFlow;
    maxima_.MaxSupplyPres = result.MaxSupplyPres;
}

void MainWindow::plotDemand() {
    const auto limits = plotLimits();
    if (!limits || !program_.plotSources.demand) {
        return;
    }
    const auto result = graph::plotDemand(*canvas_, program_.plotSources.demand(), *limits);
    if (result.plotted) {
        maxima_.DemandFlow = result.DemandFlow;
        maxima_.DemandPres = result.DemandPres;
    }
}

void MainWindow::plotMultiDemand() {
    const auto limits = plotLimits();
    if (!limits || !program_.plotSources.multiDemand) {
        return;
    }
    const auto result =
        graph::plotMDemand(*canvas_, program_.plotSources.multiDemand(), *limits);
    maxima_.MaxMDemandFlow = result.MaxMDemandFlow;
    maxima_.MaxMDemandPres = result.MaxMDemandPres;
}

void MainWindow::plotPumps() {
    const auto limits = plotLimits();
    if (!limits || !program_.plotSources.pumps) {
        return;
    }
    const auto result = graph::plotPumpTests(*canvas_, program_.plotSources.pumps(), *limits);
    maxima_.MaxPumpFlow = result.MaxPumpFlow;
    maxima_.MaxPumpPres = result.MaxPumpPres;
}

void MainWindow::autoGraph() {}
void MainWindow::openGraphFile() {}
void MainWindow::saveGraphFile() {}
void MainWindow::printGraph() {}
void MainWindow::copyGraph() {}

}  // namespace floquist
