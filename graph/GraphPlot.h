#pragma once

#include <vector>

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
// point only when a demand was drawn). A plot that cannot draw a curve leaves it out and the
// other plots still draw theirs: returns false when any curve was left out, and lists in
// `stops` (when given) which curves and why, in drawing order.
bool plotGraph(Surface& surface, const GraphPlotInput& input, const PlotLimits& limits,
               PlotMaxima& maxima, std::vector<PlotStop>* stops = nullptr);

}  // namespace floquist::graph
