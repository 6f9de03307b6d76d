#include "graph/GraphPlot.h"

#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::expectClose;
using testing::kTwipTolerance;
using testing::primitivesOf;

constexpr double kW = 15000;
constexpr double kH = 9000;

GraphPlotInput supplyAndDemand() {
    GraphPlotInput input;
    input.supply.psi = {80, 50, 0, 0, 0, 0};
    input.supply.gpm = {0, 1200, 0, 0, 0, 0};
    input.demand = {.Flow = 800, .Pres = 65, .Elev = 10};
    return input;
}

TEST(PlotGraph, LeavesTheMaximaOfEveryPlotForTheScaleChoice) {
    RecordingSurface surface(kW, kH);
    PlotMaxima maxima;
    ASSERT_TRUE(plotGraph(surface, supplyAndDemand(), {10000, 400, UnitSystem::English}, maxima));
    EXPECT_EQ(maxima.MaxSupplyFlow, 1200);
    EXPECT_EQ(maxima.MaxSupplyPres, 80);
    EXPECT_EQ(maxima.DemandFlow, 800);
    const ScaleChoice scale = chooseScale(maxima, UnitSystem::English, UnitSystem::English);
    EXPECT_EQ(scale.flowLimit, 1500);
    EXPECT_EQ(scale.pressureLimit, 100);
}

TEST(PlotGraph, KeepsTheDemandOfAnEarlierPlotWhenNoDemandIsDrawn) {
    GraphPlotInput input = supplyAndDemand();
    input.demand = {};
    PlotMaxima maxima{.DemandFlow = 2000, .DemandPres = 70};
    RecordingSurface surface(kW, kH);
    ASSERT_TRUE(plotGraph(surface, input, {10000, 400, UnitSystem::English}, maxima));
    EXPECT_EQ(maxima.DemandFlow, 2000);
    EXPECT_EQ(chooseScale(maxima, UnitSystem::English, UnitSystem::English).flowLimit,
              3000);  // 1.05 x 2000
}

TEST(PlotGraph, AFailingPlotStopsTheRest) {
    GraphPlotInput input = supplyAndDemand();
    input.demand.Pres = 2;  // below its elevation pressure of 4.33 psi
    RecordingSurface surface(kW, kH);
    PlotMaxima maxima;
    EXPECT_FALSE(plotGraph(surface, input, {10000, 400, UnitSystem::English}, maxima));
    // The supply, plotted after the demand, was not reached.
    EXPECT_TRUE(primitivesOf(surface, Primitive::Kind::Circle).empty());
}

}  // namespace
}  // namespace floquist::graph
