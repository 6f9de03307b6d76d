#pragma once

#include <array>
#include <string>
#include <vector>

#include <vector>

#include "graph/Paper.h"
#include "graph/Surface.h"

// Up to ten described demands on the N^1.85 paper, each drawn as a ceiling demand line with
// its marker, its description and its continuation to the edge of the scale.

namespace floquist::graph {

// One row of the MDemand window, as numbers (see plotFieldValue): flow gpm | lpm, pressure
// psi | bar, elevation ft | m.
struct MDemandRow {
    std::string Description;
    double Flow = 0;
    double Pres = 0;
    double Elev = 0;
};

inline constexpr int kMDemandRows = 10;

struct MDemandPlotInput {
    std::array<MDemandRow, kMDemandRows> rows;
};

struct MDemandPlotResult {
    // False when a row could not be drawn (its pressure not above its elevation pressure, or a
    // value with no place on the paper): that row is left out, the others are drawn, and
    // `stops` names each row left out and why.
    bool completed = true;
    std::vector<PlotStop> stops;
    // Largest flow and largest pressure of the rows drawn; 0 when none.
    double MaxMDemandFlow = 0;
    double MaxMDemandPres = 0;
    // Indexes of the rows drawn, in order.
    std::vector<int> plottedRows;
};

MDemandPlotResult plotMDemand(Surface& surface, const MDemandPlotInput& input,
                              const PlotLimits& limits);

// Offset of a description's leader end from its demand point, as fractions of the canvas
// width (right and down).
inline constexpr double kDescriptionLeaderRight = 0.01;
inline constexpr double kDescriptionLeaderDown = 0.04;

}  // namespace floquist::graph
