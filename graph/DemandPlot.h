#pragma once

#include <vector>

#include "graph/Paper.h"
#include "graph/Surface.h"

// The system demand on the N^1.85 paper: the ceiling sprinkler demand line from its elevation
// pressure through the demand point, an in-rack (IRAS) demand balanced against it, and the
// marker at 85 % of the demand flow.

namespace floquist::graph {

// What the demand plot reads from the Demand window, as numbers (see plotFieldValue).
// Flows gpm | lpm, pressures psi | bar, elevations ft | m, density gpm/sq. ft. | mm/sq. m,
// area sq. ft. | sq. m.
struct DemandPlotInput {
    double Flow = 0;  // ceiling demand at the base of the riser
    double Pres = 0;
    double Elev = 0;
    double Gpm = 0;  // in-rack demand
    double Psi = 0;
    double Elev2 = 0;
    double Den = 0;  // design density and area of the average-density results
    double Area = 0;
    bool Bal = false;  // balance the in-rack demand against the ceiling demand
    bool Avg = false;  // the ceiling demand is the design flow Den × Area on the ceiling line
    bool NA = false;   // mark 85 % of the demand flow
};

struct DemandPlotResult {
    // False when a demand pressure did not lie above its elevation pressure, or a value had no
    // place on the paper: the plot stopped there, keeping what it drew; `stops` says why.
    bool completed = true;
    std::vector<PlotStop> stops;
    // False when the demand has no flow, pressure or elevation and nothing was drawn;
    // DemandFlow and DemandPres then keep the values of the last run that plotted.
    bool plotted = false;
    // The demand point drawn last: the ceiling demand, or the balanced total with IRAS.
    double DemandFlow = 0;
    double DemandPres = 0;
    // True when that point is the ceiling demand balanced with the in-rack demand.
    bool balancedWithInRack = false;
};

DemandPlotResult plotDemand(Surface& surface, const DemandPlotInput& input,
                            const PlotLimits& limits);

// Share of the demand flow marked by "Graph 85% of Demand".
inline constexpr double kReducedDemandShare = 0.85;
// Demand lines: red, one pixel, solid.
inline constexpr Pen kDemandPen{.colour = kRed, .width = 1};

}  // namespace floquist::graph
