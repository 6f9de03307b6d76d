/*
 * Table-driven check of how the automatic graph scale is chosen. requiredFlow and requiredPressure
 * take the largest of the supply, pump, demand and multi-demand values, with demand and
 * multi-demand flows raised by 5% and their pressures by 1%. chooseScale then picks the smallest
 * offered limit that holds each value, and falls back to the largest limit when none does.
 */
#include "graph/ScaleLimits.h"

#include <gtest/gtest.h>

#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::expectClose;

// One row of the table: the maxima, the unit system, the required flow and pressure expected after
// the allowances, and the limits expected from chooseScale.
struct ScaleCase {
    const char* name;
    PlotMaxima maxima;
    UnitSystem units;
    double requiredFlow;
    double requiredPressure;
    ScaleChoice scale;
};

// Worked rows: 950 gpm × 1.05 = 997.5 fits 1000, while 99.5 psi × 1.01 = 100.495 passes 100 and
// takes 150. 2500 gpm and 160 psi take 3000 and 200. With nothing plotted, the smallest English
// limits, 1000 and 100, are chosen.
const ScaleCase kScaleCases[] = {
    {"supply governs over a smaller demand",
     {.DemandFlow = 800, .DemandPres = 65, .MaxSupplyFlow = 1200, .MaxSupplyPres = 80},
     UnitSystem::English,
     1200,
     80,
     {1500, 100}},
    {"demand gets its allowance and crosses a limit",
     {.DemandFlow = 950, .DemandPres = 99.5, .MaxSupplyFlow = 900, .MaxSupplyPres = 90},
     UnitSystem::English,
     997.5,
     100.495,
     {1000, 150}},
    {"a demand equal to the supply wins the tie",
     {.DemandFlow = 1000, .DemandPres = 50, .MaxSupplyFlow = 1000, .MaxSupplyPres = 50},
     UnitSystem::English,
     1050,
     50.5,
     {1500, 100}},
    {"a supply exactly at a limit keeps it",
     {.MaxSupplyFlow = 1000, .MaxSupplyPres = 100},
     UnitSystem::English,
     1000,
     100,
     {1000, 100}},
    {"pump curves govern",
     {.MaxSupplyFlow = 900, .MaxSupplyPres = 90, .MaxPumpFlow = 2500, .MaxPumpPres = 160},
     UnitSystem::English,
     2500,
     160,
     {3000, 200}},
    {"multi-demands govern with the allowance",
     {.DemandFlow = 100, .DemandPres = 20, .MaxMDemandFlow = 2000, .MaxMDemandPres = 150},
     UnitSystem::English,
     2100,
     151.5,
     {3000, 200}},
    {"beyond every English limit",
     {.MaxSupplyFlow = 12000, .MaxSupplyPres = 450},
     UnitSystem::English,
     12000,
     450,
     {10000, 400}},
    {"International supply at the first limit",
     {.MaxSupplyFlow = 5000, .MaxSupplyPres = 5},
     UnitSystem::International,
     5000,
     5,
     {5000, 5}},
    {"International supply just over it",
     {.MaxSupplyFlow = 5001, .MaxSupplyPres = 5.01},
     UnitSystem::International,
     5001,
     5.01,
     {10000, 10}},
    {"beyond every International limit",
     {.MaxSupplyFlow = 45000, .MaxSupplyPres = 31},
     UnitSystem::International,
     45000,
     31,
     {40000, 30}},
    {"nothing plotted", {}, UnitSystem::English, 0, 0, {1000, 100}},
};

// SCOPED_TRACE adds the row name to any failure. The same unit system is passed as both unit
// arguments of chooseScale.
TEST(ScaleLimits, AutoGraphChoosesTheSmallestLimitsThatHoldThePlots) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.name);
        expectClose(requiredFlow(c.maxima), c.requiredFlow, 1e-9);
        expectClose(requiredPressure(c.maxima), c.requiredPressure, 1e-9);
        const ScaleChoice scale = chooseScale(c.maxima, c.units, c.units);
        EXPECT_EQ(scale.flowLimit, c.scale.flowLimit);
        EXPECT_EQ(scale.pressureLimit, c.scale.pressureLimit);
    }
}

}  // namespace
}  // namespace floquist::graph
