#include "graph/MDemandPlot.h"

#include "graph/DemandPlot.h"
#include "graph/PlotCanvas.h"

namespace floquist::graph {

namespace {

using detail::drawContinuation;
using detail::PlotCanvas;
using detail::PlotFailure;
using detail::SystemLine;

void plotRow(PlotCanvas& canvas, const MDemandRow& row, double waterColumn) {
    const PlotPoint demand{row.Flow, row.Pres};
    const SystemLine line = SystemLine::through(waterColumn * row.Elev, demand);
    canvas.line({0, line.elevationPressure}, demand, kDemandPen);
    canvas.triangleMarker(demand);
    if (!row.Description.empty()) {
        canvas.leaderAndLabelFrom(demand, kDescriptionLeaderRight * canvas.width(),
                                  kDescriptionLeaderDown * canvas.width(), row.Description, kBlack);
    }
    drawContinuation(canvas, line, demand, kDemandPen);
}

}  // namespace

MDemandPlotResult plotMDemand(Surface& surface, const MDemandPlotInput& input,
                              const PlotLimits& limits) {
    MDemandPlotResult result;
    PlotCanvas canvas(surface, limits);
    const double waterColumn = graphWaterColumnPressure(limits.units);
    try {
        for (int i = 0; i < kMDemandRows; ++i) {
            const MDemandRow& row = input.rows[static_cast<std::size_t>(i)];
            if (!(row.Flow > 0 && row.Pres > 0 && row.Elev > 0)) {
                continue;
            }
            if (row.Flow > result.MaxMDemandFlow) {
                result.MaxMDemandFlow = row.Flow;
            }
            if (row.Pres > result.MaxMDemandPres) {
                result.MaxMDemandPres = row.Pres;
            }
            plotRow(canvas, row, waterColumn);
            result.plottedRows.push_back(i);
        }
    } catch (const PlotFailure&) {
        result.completed = false;
    }
    return result;
}

}  // namespace floquist::graph
