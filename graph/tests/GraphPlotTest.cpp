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

bool drewPaper(const RecordingSurface& surface) {
    for (const Primitive& p : primitivesOf(surface, Primitive::Kind::FilledBox)) {
        if (p.fill == kWhite) {
            return true;
        }
    }
    return false;
}

TEST(AutoGraph, ChoosesTheScaleAndPlotsAgainOnClearedPaper) {
    RecordingSurface surface(kW, kH);
    PlotMaxima maxima;
    const AutoGraphResult result =
        autoGraph(surface, supplyAndDemand(), UnitSystem::English, maxima);
    EXPECT_EQ(result.stage, AutoGraphResult::Stage::Completed);
    EXPECT_EQ(result.scale.flowLimit, 1500);
    EXPECT_EQ(result.scale.pressureLimit, 100);
    EXPECT_EQ(maxima.MaxSupplyFlow, 1200);
    EXPECT_EQ(maxima.MaxSupplyPres, 80);
    EXPECT_EQ(maxima.DemandFlow, 800);
    // The last supply marker was drawn at the chosen scale.
    const auto circles = primitivesOf(surface, Primitive::Kind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    expectClose(circles[0].x1, plotX(1200, 10000, kW), kTwipTolerance);
    expectClose(circles[1].x1, plotX(1200, 1500, kW), kTwipTolerance);
    expectClose(circles[1].y1, plotY(50, 100, kH), kTwipTolerance);
    EXPECT_TRUE(drewPaper(surface));
}

TEST(AutoGraph, KeepsTheDemandOfAnEarlierPlotWhenNoDemandIsDrawn) {
    GraphPlotInput input = supplyAndDemand();
    input.demand = {};
    PlotMaxima maxima{.DemandFlow = 2000, .DemandPres = 70};
    RecordingSurface surface(kW, kH);
    const AutoGraphResult result = autoGraph(surface, input, UnitSystem::English, maxima);
    EXPECT_EQ(result.scale.flowLimit, 3000);  // 1.05 × 2000
    EXPECT_EQ(result.scale.pressureLimit, 100);
}

TEST(AutoGraph, AFailingPlotStopsTheFirstPassBeforeThePaperIsCleared) {
    GraphPlotInput input = supplyAndDemand();
    input.demand.Pres = 2;  // below its elevation pressure of 4.33 psi
    RecordingSurface surface(kW, kH);
    PlotMaxima maxima;
    const AutoGraphResult result = autoGraph(surface, input, UnitSystem::English, maxima);
    EXPECT_EQ(result.stage, AutoGraphResult::Stage::FirstPassFailed);
    EXPECT_FALSE(drewPaper(surface));
    // The supply, plotted after the demand, was not reached.
    EXPECT_TRUE(primitivesOf(surface, Primitive::Kind::Circle).empty());
}

TEST(AutoGraph, InternationalFirstPassRunsAtTenThousandAndFourHundred) {
    GraphPlotInput input;
    input.supply.psi = {6, 4, 0, 0, 0, 0};
    input.supply.gpm = {0, 5001, 0, 0, 0, 0};
    RecordingSurface surface(kW, kH);
    PlotMaxima maxima;
    const AutoGraphResult result = autoGraph(surface, input, UnitSystem::International, maxima);
    EXPECT_EQ(result.scale.flowLimit, 10000);
    EXPECT_EQ(result.scale.pressureLimit, 10);
    const auto circles = primitivesOf(surface, Primitive::Kind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    expectClose(circles[0].y1, plotY(4, 400, kH), kTwipTolerance);
    expectClose(circles[1].y1, plotY(4, 10, kH), kTwipTolerance);
}

}  // namespace
}  // namespace floquist::graph
