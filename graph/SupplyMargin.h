#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Units.h"
#include "graph/GraphPlot.h"

// The answer of the graph in numbers: at every demand point plotted, the pressure the supply
// delivers at that demand's flow, as the supply plot draws it, and the margin of that
// pressure over the demand's.

namespace floquist::graph {

// The pressure of a supply drawn as straight segments on the paper at a flow: on the paper a
// segment is straight in flow^1.85 and pressure, so the pressure between its ends follows
// flow^1.85. Where several segments span the flow (rows not in order of flow) the lowest
// pressure counts. None when no segment spans the flow or the pressure there is not above 0:
// the supply does not deliver that flow.
std::optional<double> availablePressure(const std::vector<PlotSegment>& supply, double flow);

// One demand point against the supply. Flow gpm | lpm, pressures psi | bar.
struct MarginPoint {
    std::string name;  // "Demand", or a multi-demand row's description ("Row 3" without one)
    double flow = 0;
    double demandPressure = 0;
    std::optional<double> supplyPressure;  // none: the supply does not deliver this flow

    // Supply pressure minus demand pressure; none when the supply does not deliver the flow.
    std::optional<double> margin() const;
    // The margin in per cent of the demand pressure.
    std::optional<double> marginPercent() const;
};

struct SupplyMargins {
    // False when "Graph" would stop before the supply is drawn (a demand pressure not above
    // its elevation pressure, a value with no place on the paper): there is nothing to tell.
    bool complete = false;
    UnitSystem units = UnitSystem::English;
    // The demand point (when the demand is plotted), then the plotted multi-demand rows.
    std::vector<MarginPoint> points;
};

// The margins of the graph that the plots draw from `input`, through the same plots.
SupplyMargins supplyMargins(const GraphPlotInput& input, const PlotLimits& limits);

// The margins as texts: flows "###0.0", pressures in the graph's pressure format, the per
// cent to one decimal; a flow the supply does not deliver says so in the supply column.
inline constexpr int kMarginColumns = 6;
using MarginRowTexts = std::array<std::string, kMarginColumns>;
struct MarginTable {
    MarginRowTexts headings;
    std::vector<MarginRowTexts> rows;
};
inline constexpr const char* kNotDelivered = "not delivered";
MarginTable marginTable(const SupplyMargins& margins);

// The table as aligned columns of plain text, one row a line.
std::string marginTableText(const MarginTable& table);
// The margins as a JSON object: units, and per point its name, the texts as shown and the
// numbers ("supplyPressure", "margin" and "marginPercent" are null when not delivered).
std::string marginJson(const SupplyMargins& margins);

}  // namespace floquist::graph
