#pragma once

#include "core/Units.h"

// AutoGraph's choice of the scale: the smallest flow and pressure limits that hold the largest
// flows and pressures the plots left.

namespace floquist::graph {

// The extremes each plot leaves for AutoGraph (flow gpm | lpm, pressure psi | bar).
struct PlotMaxima {
    double DemandFlow = 0;  // the demand point drawn last
    double DemandPres = 0;
    double MaxSupplyFlow = 0;
    double MaxSupplyPres = 0;
    double MaxMDemandFlow = 0;
    double MaxMDemandPres = 0;
    double MaxPumpFlow = 0;
    double MaxPumpPres = 0;
};

// Allowance above a governing demand or multi-demand: 5 % of flow, 1 % of pressure.
inline constexpr double kDemandFlowAllowance = 1.05;
inline constexpr double kDemandPressureAllowance = 1.01;

// The flow the scale must hold: the demand (with its allowance) when it is the largest or ties,
// else the supply, else the pump tests, else the multi-demands (with the allowance). Ties go to
// the earlier of demand, supply, pump.
double requiredFlow(const PlotMaxima& maxima);
// The pressure the scale must hold, chosen the same way with the pressure allowance.
double requiredPressure(const PlotMaxima& maxima);

// The first limit of the system that the value does not exceed, else the largest limit.
double flowLimitFor(double flow, UnitSystem units);
double pressureLimitFor(double pressure, UnitSystem units);

struct ScaleChoice {
    double flowLimit = 0;
    double pressureLimit = 0;
};

// The limits AutoGraph sets after its first pass. The flow limit follows the flow unit caption
// Flow(11), the pressure limit the pressure unit caption Pres(11).
ScaleChoice chooseScale(const PlotMaxima& maxima, UnitSystem flowUnits, UnitSystem pressureUnits);

// The limits of AutoGraph's first pass, in either unit system: 10,000 and 400.
inline constexpr double kFirstPassFlowLimit = 10000;
inline constexpr double kFirstPassPressureLimit = 400;

}  // namespace floquist::graph
