#pragma once

#include "graph/DemandPlot.h"
#include "graph/MDemandPlot.h"
#include "graph/Paper.h"
#include "graph/PumpPlot.h"
#include "graph/ScaleLimits.h"
#include "graph/SupplyPlot.h"
#include "graph/Surface.h"

// The whole graph: every plot in the order "Graph" runs them, and AutoGraph's two passes.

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

struct AutoGraphResult {
    enum class Stage {
        FirstPassFailed,   // stopped in the pass at 10,000 and 400; the paper was not cleared
        SecondPassFailed,  // the paper was cleared and the scale chosen; the replot stopped
        Completed,
    };
    Stage stage = Stage::Completed;
    ScaleChoice scale;  // the chosen limits, when the first pass completed
};

// AutoGraph: plots everything once at the limits 10,000 and 400 (whatever the unit system) to
// learn the extremes, redraws the empty paper, chooses the smallest limits that hold the
// extremes, and plots everything again at those limits. The window sets the limit captions
// and keeps its picture history by the result's stage.
AutoGraphResult autoGraph(Surface& surface, const GraphPlotInput& input, UnitSystem units,
                          PlotMaxima& maxima);

}  // namespace floquist::graph
