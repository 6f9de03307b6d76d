#pragma once

#include "graph/DemandPlot.h"
#include "graph/MDemandPlot.h"
#include "graph/Paper.h"
#include "graph/PumpPlot.h"
#include "graph/ScaleLimits.h"
#include "graph/SupplyPlot.h"
#include "graph/Surface.h"

// The whole graph: every plot in the order "Graph" runs them.

namespace floquist::graph {

// What every plot reads, from the Demand, MDemand, Supply and MPump windows.
struct GraphPlotInput {
    DemandPlotInput demand;
    MDemandPlotInput mdemand;
    SupplyPlotInput supply;
    PumpPlotInput pump;
};

// Plots the demand, the multiple demands, the supply and the pump tests, in this order, over
// what is on the surface, and stores the extremes each plot leaves in `maxima` (the demand
// point only when a demand was drawn). Stops at the first plot that does not complete and
// returns false; what was drawn stays.
bool plotGraph(Surface& surface, const GraphPlotInput& input, const PlotLimits& limits,
               PlotMaxima& maxima);

}  // namespace floquist::graph
