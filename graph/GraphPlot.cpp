/*
 * Runs the four plots onto one surface in a fixed order, each drawing over what the earlier ones
 * left. It copies each plot's extremes into the caller's maxima and gathers every plot's stops
 * into one list, in drawing order.
 */
#include "graph/GraphPlot.h"

namespace floquist::graph {

namespace {

// Appends a plot's stops after those already gathered, which keeps the list in drawing order.
void collect(std::vector<PlotStop>& all, const std::vector<PlotStop>& stops) {
    all.insert(all.end(), stops.begin(), stops.end());
}

}  // namespace

bool plotGraph(Surface& surface, const GraphPlotInput& input, const PlotLimits& limits,
               PlotMaxima& maxima, std::vector<PlotStop>* stops) {
    std::vector<PlotStop> all;
    const DemandPlotResult demand = plotDemand(surface, input.demand, limits);
    if (demand.plotted) {
        maxima.DemandFlow = demand.DemandFlow;
        maxima.DemandPres = demand.DemandPres;
    }
    collect(all, demand.stops);
    const MDemandPlotResult mdemand = plotMDemand(surface, input.mdemand, limits);
    maxima.MaxMDemandFlow = mdemand.MaxMDemandFlow;
    maxima.MaxMDemandPres = mdemand.MaxMDemandPres;
    collect(all, mdemand.stops);
    const SupplyPlotResult supply = plotSupply(surface, input.supply, limits);
    maxima.MaxSupplyFlow = supply.MaxSupplyFlow;
    maxima.MaxSupplyPres = supply.MaxSupplyPres;
    collect(all, supply.stops);
    const PumpPlotResult pump = plotPumpTests(surface, input.pump, limits);
    maxima.MaxPumpFlow = pump.MaxPumpFlow;
    maxima.MaxPumpPres = pump.MaxPumpPres;
    collect(all, pump.stops);
    // Completeness is judged from the gathered stops alone: true only when no plot reported a
    // left-out curve.
    const bool complete = all.empty();
    if (stops) {
        *stops = std::move(all);
    }
    return complete;
}

}  // namespace floquist::graph
