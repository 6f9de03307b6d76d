/*
 * Chooses the flow and pressure scale limits from the maxima the plots leave. governing picks
 * which of four candidate values the scale must hold, adding the allowance when a demand or
 * multi-demand governs. firstLimitHolding then rounds that value up to the first listed limit of
 * the unit system.
 */
#include "graph/ScaleLimits.h"

#include <span>

namespace floquist::graph {

namespace {

// The value the scale must hold among a demand (with allowance), a supply, a pump and a
// multi-demand (with allowance); ties go to the earlier.
double governing(double demand, double supply, double multiDemand, double pump, double allowance) {
    // Ties go to the demand: with demand 1,000 and supply 1,000, the flow required is 1,050.
    if (demand >= supply && demand >= multiDemand && demand >= pump) {
        return allowance * demand;
    }
    if (supply >= demand && supply >= multiDemand && supply >= pump) {
        return supply;
    }
    if (pump >= demand && pump >= supply && pump >= multiDemand) {
        return pump;
    }
    // Reached only when the multi-demand exceeds each of the other three.
    return allowance * multiDemand;
}

double firstLimitHolding(double value, std::span<const double> limits) {
    for (double limit : limits) {
        // Limits are scanned in their listed order, so that order must ascend. A value above all
        // the limits gets the last one, which does not hold it.
        if (value <= limit) {
            return limit;
        }
    }
    return limits.back();
}

}  // namespace

double requiredFlow(const PlotMaxima& m) {
    return governing(m.DemandFlow, m.MaxSupplyFlow, m.MaxMDemandFlow, m.MaxPumpFlow,
                     kDemandFlowAllowance);
}

double requiredPressure(const PlotMaxima& m) {
    return governing(m.DemandPres, m.MaxSupplyPres, m.MaxMDemandPres, m.MaxPumpPres,
                     kDemandPressureAllowance);
}

double flowLimitFor(double flow, UnitSystem units) {
    return firstLimitHolding(flow, flowScaleLimits(units));
}

double pressureLimitFor(double pressure, UnitSystem units) {
    return firstLimitHolding(pressure, pressureScaleLimits(units));
}

ScaleChoice chooseScale(const PlotMaxima& maxima, UnitSystem flowUnits, UnitSystem pressureUnits) {
    return {flowLimitFor(requiredFlow(maxima), flowUnits),
            pressureLimitFor(requiredPressure(maxima), pressureUnits)};
}

}  // namespace floquist::graph
