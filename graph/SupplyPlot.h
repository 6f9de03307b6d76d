#pragma once

#include <array>
#include <vector>

#include <vector>

#include "graph/Paper.h"
#include "graph/Surface.h"

// The water supply on the N^1.85 paper: flow-test data points, a fire pump, or a booster pump
// on a city supply; each corrected for an elevation difference and an extra pipe loss, and
// shifted left by a hose allowance.

namespace floquist::graph {

enum class SupplyType { DataPoints, FirePump, BoosterPump };
// Horizontal pumps churn at 1.2 times the rated pressure, vertical pumps at 1.4 times.
enum class PumpKind { Horizontal, Vertical };
// Whether a loss or an elevation difference is subtracted from the supply or added to it.
enum class SupplyCorrection { Subtract, Add };

// What the supply plot reads from the Supply window, as numbers (see plotFieldValue).
// Flows gpm | lpm, pressures psi | bar, elevation ft | m.
struct SupplyPlotInput {
    SupplyType type = SupplyType::DataPoints;
    std::array<double, 6> gpm{};  // test flows; gpm[0] is the static point, 0
    std::array<double, 6> psi{};  // test pressures; psi[0] is the static pressure
    double PFlow = 0;             // rated pump flow
    double PPres = 0;             // rated pump pressure
    PumpKind pumpKind = PumpKind::Horizontal;
    double Hose = 0;  // hose allowance flow
    SupplyCorrection loss = SupplyCorrection::Subtract;
    double TotalLoss = 0;  // extra loss, psi | bar at 1000 gpm | 3785 lpm
    SupplyCorrection elevation = SupplyCorrection::Subtract;
    double Elev = 0;  // elevation difference
};

// A straight piece of a curve on the paper: straight in flow^1.85 and pressure.
struct PlotSegment {
    PlotPoint from;
    PlotPoint to;
};

struct SupplyPlotResult {
    // False when a value had no place on the paper (a negative flow, a negative loss to add);
    // the plot then stopped there, keeping what it drew; `stops` says why.
    bool completed = true;
    std::vector<PlotStop> stops;
    // Largest supply flow and pressure, for AutoGraph; 0 when no supply is drawn.
    double MaxSupplyFlow = 0;
    double MaxSupplyPres = 0;
    // A booster pump whose city supply has no test flow: the city supply is undefined at any
    // flow, so the combined supply, its losses and its hose curve are not drawn.
    bool combinedSupplySkipped = false;
    // The supply a demand is read against, as the plot draws it: the hose curve when a hose
    // allowance is drawn, else the supply after its losses and elevation (for a booster pump
    // the combined supply). Holds every segment computed, also those the scale leaves off the
    // paper; empty when there is no such supply.
    std::vector<PlotSegment> available;
};

// Plots the supply over what is on the surface and masks the left and bottom bands.
SupplyPlotResult plotSupply(Surface& surface, const SupplyPlotInput& input,
                            const PlotLimits& limits);

// Pressure at zero flow of a pump as a multiple of its rated pressure.
double churnFactor(PumpKind kind);

inline constexpr double kChurnFactorHorizontal = 1.2;
inline constexpr double kChurnFactorVertical = 1.4;
// The pump's third point: 150 % of the rated flow at 65 % of the rated pressure.
inline constexpr double kOverloadFlowFactor = 1.5;
inline constexpr double kOverloadPressureFactor = 0.65;

}  // namespace floquist::graph
