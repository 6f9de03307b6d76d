/*
 * Tests plotGraph, which draws supply and demand curves onto a surface and records the largest
 * flows and pressures in a PlotMaxima for chooseScale. It also reports each curve it could not
 * draw as a PlotStop while drawing the rest. RecordingSurface captures the drawn primitives so a
 * test can check which shapes appeared.
 */
#include "graph/GraphPlot.h"

#include <string>
#include <utility>
#include <vector>

#include "graph/PlotCanvas.h"
#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::expectClose;
using testing::kTwipTolerance;
using testing::primitivesOf;

// Width and height of the recording surface shared by every test.
constexpr double kW = 15000;
constexpr double kH = 9000;

// Two supply points, 80 psi at no flow and 50 psi at 1200 gpm, with the rest zero, plus one demand
// at 800 gpm and 65 psi with an elevation of 10.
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
    // The maxima 1200 gpm and 80 psi are raised to the scale limits 1500 and 100.
    EXPECT_EQ(scale.flowLimit, 1500);
    EXPECT_EQ(scale.pressureLimit, 100);
}

TEST(PlotGraph, KeepsTheDemandOfAnEarlierPlotWhenNoDemandIsDrawn) {
    GraphPlotInput input = supplyAndDemand();
    input.demand = {};
    // Maxima preset as if left by an earlier plot.
    PlotMaxima maxima{.DemandFlow = 2000, .DemandPres = 70};
    RecordingSurface surface(kW, kH);
    ASSERT_TRUE(plotGraph(surface, input, {10000, 400, UnitSystem::English}, maxima));
    // With no demand drawn, DemandFlow keeps the earlier 2000.
    EXPECT_EQ(maxima.DemandFlow, 2000);
    EXPECT_EQ(chooseScale(maxima, UnitSystem::English, UnitSystem::English).flowLimit,
              3000);  // 1.05 x 2000
}

TEST(PlotGraph, ACurveThatCannotBeDrawnIsLeftOutNamedAndTheRestIsDrawn) {
    const struct {
        const char* name;
        void (*change)(GraphPlotInput&);
        std::vector<std::pair<std::string, std::string>> stops;
    } cases[] = {
        {"demand below its elevation pressure",
         [](GraphPlotInput& in) { in.demand.Pres = 2; },
         {{"The demand", "its pressure, 2.00 psi, is not above its elevation pressure, 4.33 psi"}}},
        {"in-rack demand below its elevation pressure",
         [](GraphPlotInput& in) {
             // Bal adds the in-rack demand; an elevation of 10 gives 4.33 psi of elevation
             // pressure, more than its 3 psi.
             in.demand.Bal = true;
             in.demand.Gpm = 100;
             in.demand.Psi = 3;
             in.demand.Elev2 = 10;
         },
         {{"The in-rack (IRAS) demand",
           "its pressure, 3.00 psi, is not above its elevation pressure, 4.33 psi"}}},
        {"two multi-demand rows below their elevation pressure",
         [](GraphPlotInput& in) {
             // Rows at elevations of 20 and 15 need more than 8.66 and 6.50 psi. Row 3 at 55 psi
             // passes, and stops name rows 1-based with any description in parentheses.
             in.mdemand.rows[1] = {.Description = "North", .Flow = 500, .Pres = 5, .Elev = 20};
             in.mdemand.rows[2] = {.Flow = 600, .Pres = 55, .Elev = 15};
             in.mdemand.rows[4] = {.Flow = 700, .Pres = 1, .Elev = 15};
         },
         {{"Multi-demand row 2 (North)",
           "its pressure, 5.00 psi, is not above its elevation pressure, 8.66 psi"},
          {"Multi-demand row 5",
           "its pressure, 1.00 psi, is not above its elevation pressure, "
           "6.50 psi"}}},
        {"a negative loss added to the supply",
         [](GraphPlotInput& in) {
             // Adding a negative total loss to the supply stops the supply curve with the shared
             // negative-value reason.
             in.supply.loss = SupplyCorrection::Add;
             in.supply.TotalLoss = -5;
         },
         {{"The supply", std::string(detail::kNegativeValueReason)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphPlotInput input = supplyAndDemand();
        c.change(input);
        RecordingSurface surface(kW, kH);
        PlotMaxima maxima;
        std::vector<PlotStop> stops;
        // plotGraph returns false once any curve is stopped, and the stops are listed in drawing
        // order.
        EXPECT_FALSE(plotGraph(surface, input, {10000, 400, UnitSystem::English}, maxima, &stops));
        std::vector<std::pair<std::string, std::string>> named;
        for (const PlotStop& stop : stops) {
            named.emplace_back(stop.curve, stop.reason);
        }
        EXPECT_EQ(named, c.stops);
        // The supply's test point, plotted after the demands, is still drawn.
        EXPECT_FALSE(primitivesOf(surface, Primitive::Kind::Circle).empty());
    }
}

}  // namespace
}  // namespace floquist::graph
