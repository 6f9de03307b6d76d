/*
 * Draws the MDemand rows in index order. Rows that demandLeftOut rejects are skipped, and so are
 * rows whose drawing throws PlotFailure; each row left out with a reason is recorded under a name
 * that gives its number and description. A drawn row gets a system line from its elevation
 * pressure on the zero-flow axis to its demand point, a triangle marker, an optional description
 * leader, and a continuation to the edge of the scale.
 */
#include "graph/MDemandPlot.h"

#include <string>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"
#include "graph/DemandPlot.h"
#include "graph/PlotCanvas.h"

namespace floquist::graph {

namespace {

using detail::drawContinuation;
using detail::PlotCanvas;
using detail::PlotFailure;
using detail::SystemLine;

// The elevation pressure is the water-column pressure per unit of elevation times the row's
// elevation. Any step here may throw PlotFailure, and whatever was drawn before the throw stays on
// the surface.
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

// Row i as a message names it: row i + 1, with its description.
std::string rowCurve(std::size_t i, const MDemandRow& row) {
    std::string curve = "Multi-demand row " + std::to_string(i + 1);
    if (!row.Description.empty()) {
        curve += " (" + row.Description + ")";
    }
    return curve;
}

// Row i (shown as row i + 1, with its description) and why it was left out.
PlotStop rowStop(std::size_t i, const MDemandRow& row, UnitSystem units,
                 const PlotFailure& failure) {
    const std::string curve = rowCurve(i, row);
    const double elevationPressure = graphWaterColumnPressure(units) * row.Elev;
    // When the pressure is above the elevation pressure, the failure's own reason is kept.
    // Otherwise SystemLine::through could not build the line, so the message compares both
    // pressures, as in 10.00 psi against 12.99 psi.
    if (row.Pres > elevationPressure) {
        return {curve, std::string(failure.reason)};
    }
    const std::string unit = units == UnitSystem::English ? " psi" : " bar";
    const std::string_view pattern = pressurePattern(units);
    return {curve, "its pressure, " + formatNumber(row.Pres, pattern) + unit +
                       ", is not above its elevation pressure, " +
                       formatNumber(elevationPressure, pattern) + unit};
}

}  // namespace

MDemandPlotResult plotMDemand(Surface& surface, const MDemandPlotInput& input,
                              const PlotLimits& limits) {
    MDemandPlotResult result;
    PlotCanvas canvas(surface, limits);
    const double waterColumn = graphWaterColumnPressure(limits.units);
    for (std::size_t i = 0; i < input.rows.size(); ++i) {
        const MDemandRow& row = input.rows[i];
        if (const std::optional<std::string> leftOut =
                demandLeftOut(row.Flow, row.Pres, row.Elev)) {
            // An empty reason skips the row silently, without marking the result incomplete or
            // adding a stop.
            if (!leftOut->empty()) {
                result.completed = false;
                result.stops.push_back({rowCurve(i, row), *leftOut});
            }
            continue;
        }
        if (row.Flow > result.MaxMDemandFlow) {
            result.MaxMDemandFlow = row.Flow;
        }
        if (row.Pres > result.MaxMDemandPres) {
            result.MaxMDemandPres = row.Pres;
        }
        try {
            plotRow(canvas, row, waterColumn);
            // A row's index is recorded only after every part of its drawing has succeeded.
            result.plottedRows.push_back(static_cast<int>(i));
        } catch (const PlotFailure& failure) {
            // The row is left out; the rows after it are still drawn.
            result.completed = false;
            result.stops.push_back(rowStop(i, row, limits.units, failure));
        }
    }
    return result;
}

}  // namespace floquist::graph
