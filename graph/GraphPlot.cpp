#include "graph/GraphPlot.h"

namespace floquist::graph {

bool plotGraph(Surface& surface, const GraphPlotInput& input, const PlotLimits& limits,
               PlotMaxima& maxima) {
    const DemandPlotResult demand = plotDemand(surface, input.demand, limits);
    if (demand.plotted) {
        maxima.DemandFlow = demand.DemandFlow;
        maxima.DemandPres = demand.DemandPres;
    }
    if (!demand.completed) {
        return false;
    }
    const MDemandPlotResult mdemand = plotMDemand(surface, input.mdemand, limits);
    maxima.MaxMDemandFlow = mdemand.MaxMDemandFlow;
    maxima.MaxMDemandPres = mdemand.MaxMDemandPres;
    if (!mdemand.completed) {
        return false;
    }
    const SupplyPlotResult supply = plotSupply(surface, input.supply, limits);
    maxima.MaxSupplyFlow = supply.MaxSupplyFlow;
    maxima.MaxSupplyPres = supply.MaxSupplyPres;
    if (!supply.completed) {
        return false;
    }
    const PumpPlotResult pump = plotPumpTests(surface, input.pump, limits);
    maxima.MaxPumpFlow = pump.MaxPumpFlow;
    maxima.MaxPumpPres = pump.MaxPumpPres;
    return pump.completed;
}

}  // namespace floquist::graph
