#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/SupplyMargin.h"

namespace floquist::graph {
namespace {

// A city supply of 80 psi static and 60 psi at 1,000 gpm.
SupplyPlotInput citySupply() {
    SupplyPlotInput supply;
    supply.gpm = {0, 1000, 0, 0, 0, 0};
    supply.psi = {80, 60, 0, 0, 0, 0};
    return supply;
}

// A fire pump rated 500 gpm at 100 psi: (0, 120), (500, 100), (750, 65).
SupplyPlotInput firePump() {
    SupplyPlotInput supply;
    supply.type = SupplyType::FirePump;
    supply.PFlow = 500;
    supply.PPres = 100;
    return supply;
}

GraphPlotInput withDemand(SupplyPlotInput supply, double flow, double pressure) {
    GraphPlotInput input;
    input.supply = supply;
    input.demand.Flow = flow;
    input.demand.Pres = pressure;
    input.demand.Elev = 10;
    return input;
}

const PlotLimits kEnglish{1000, 100, UnitSystem::English};

struct MarginCase {
    const char* name;
    GraphPlotInput input;
    MarginRowTexts expected;  // the demand point's row as shown
};

class SupplyMarginTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(SupplyMarginTest, DemandPointRow) {
    const MarginCase& c = GetParam();
    const SupplyMargins margins = supplyMargins(c.input, kEnglish);
    ASSERT_TRUE(margins.complete);
    const MarginTable table = marginTable(margins);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], c.expected);
}

SupplyPlotInput cityWith(void (*change)(SupplyPlotInput&)) {
    SupplyPlotInput supply = citySupply();
    change(supply);
    return supply;
}

// Each expected supply pressure is worked by hand from the supply's own relation.
INSTANTIATE_TEST_SUITE_P(
    HandCalculations, SupplyMarginTest,
    ::testing::Values(
        // 80 - 20 (600/1000)^1.85 = 72.227 psi against 65 psi.
        MarginCase{"CitySupply",
                   withDemand(citySupply(), 600, 65),
                   {"Demand", "600.0", "65.00", "72.23", "7.23", "11.1"}},
        // The demand needs more than the supply gives: a negative margin.
        MarginCase{"CitySupplyShort",
                   withDemand(citySupply(), 600, 75),
                   {"Demand", "600.0", "75.00", "72.23", "-2.77", "-3.7"}},
        // Beyond the last test point the supply is not drawn.
        MarginCase{"BeyondTheSupply",
                   withDemand(citySupply(), 1200, 50),
                   {"Demand", "1200.0", "50.00", kNotDelivered, "", ""}},
        // A 250 gpm hose allowance: the supply left at 600 gpm is the supply at 850 gpm,
        // 80 - 20 (0.85)^1.85 = 65.193 psi.
        MarginCase{"HoseAllowance",
                   withDemand(cityWith([](SupplyPlotInput& s) { s.Hose = 250; }), 600, 65),
                   {"Demand", "600.0", "65.00", "65.19", "0.19", "0.3"}},
        // 10 ft added (4.33 psi) and 5 psi of loss at 1,000 gpm subtracted:
        // 84.33 - (20 + 5^0.999) (0.6)^1.85 = 74.616 psi.
        MarginCase{"LossAndElevation",
                   withDemand(cityWith([](SupplyPlotInput& s) {
                                  s.TotalLoss = 5;
                                  s.Elev = 10;
                                  s.elevation = SupplyCorrection::Add;
                              }),
                              600, 65),
                   {"Demand", "600.0", "65.00", "74.62", "9.62", "14.8"}},
        // 30 ft subtracted (12.99 psi) takes the whole supply below 0: nothing delivered.
        MarginCase{"SupplyBelowZero",
                   withDemand(cityWith([](SupplyPlotInput& s) {
                                  s.psi = {10, 5, 0, 0, 0, 0};
                                  s.Elev = 30;
                              }),
                              600, 65),
                   {"Demand", "600.0", "65.00", kNotDelivered, "", ""}},
        // On the fire pump's rated point: 100 psi against 80 psi.
        MarginCase{"FirePumpRatedPoint",
                   withDemand(firePump(), 500, 80),
                   {"Demand", "500.0", "80.00", "100.00", "20.00", "25.0"}},
        // Between the rated and the overload point, straight on the paper:
        // 100 - 35 (600^1.85 - 500^1.85) / (750^1.85 - 500^1.85) = 87.433 psi.
        MarginCase{"FirePumpCurve",
                   withDemand(firePump(), 600, 65),
                   {"Demand", "600.0", "65.00", "87.43", "22.43", "34.5"}},
        // A booster pump of 500 gpm at 50 psi on the city supply: at its rated flow it adds
        // 50 psi to the city's 80 - 20 (0.5)^1.85 = 74.452 psi.
        MarginCase{"BoosterPump",
                   withDemand(cityWith([](SupplyPlotInput& s) {
                                  s.type = SupplyType::BoosterPump;
                                  s.PFlow = 500;
                                  s.PPres = 50;
                              }),
                              500, 100),
                   {"Demand", "500.0", "100.00", "124.45", "24.45", "24.5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The demand point of a demand balanced with its in-rack share is the balanced total, and the
// table says so; without an in-rack demand to balance it is the plain demand.
TEST(SupplyMargins, TheInRackBalancedTotalIsNamedAsSuch) {
    GraphPlotInput input = withDemand(citySupply(), 600, 65);
    input.demand.Bal = true;
    EXPECT_EQ(marginTable(supplyMargins(input, kEnglish)).rows.at(0)[0], "Demand");

    // 100 gpm at 70 psi in the racks: the ceiling demand rises to 70 psi on its line from
    // 4.33 psi, 600 (65.67 / 60.67)^0.54 = 626.2 gpm, and the total is 726.2 gpm at 70 psi.
    input.demand.Gpm = 100;
    input.demand.Psi = 70;
    input.demand.Elev2 = 10;
    const MarginTable table = marginTable(supplyMargins(input, kEnglish));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][0], "Demand (balanced with in-rack)");
    EXPECT_EQ(table.rows[0][1], "726.2");
    EXPECT_EQ(table.rows[0][2], "70.00");
}

TEST(SupplyMargins, MultiDemandRowsFollowTheDemandInInternationalUnits) {
    GraphPlotInput input;
    input.supply.gpm = {0, 3785.4, 0, 0, 0, 0};
    input.supply.psi = {5.516, 4.137, 0, 0, 0, 0};
    input.mdemand.rows[0] = {"North", 2271.2, 4.5, 3};
    input.mdemand.rows[2] = {"", 1000, 4, 0};  // no elevation: not drawn, no margin
    input.mdemand.rows[4] = {"", 4000, 3, 3};
    const SupplyMargins margins = supplyMargins(input, {5000, 10, UnitSystem::International});
    ASSERT_TRUE(margins.complete);
    const MarginTable table = marginTable(margins);
    EXPECT_EQ(table.headings, (MarginRowTexts{"Demand point", "Flow (lpm)", "Demand (bar)",
                                              "Supply (bar)", "Margin (bar)", "Margin (%)"}));
    ASSERT_EQ(table.rows.size(), 2u);
    // 5.516 - 1.379 (2271.2 / 3785.4)^1.85 = 4.980 bar.
    EXPECT_EQ(table.rows[0],
              (MarginRowTexts{"North", "2271.2", "4.500", "4.980", "0.480", "10.7"}));
    EXPECT_EQ(table.rows[1], (MarginRowTexts{"Row 5", "4000.0", "3.000", kNotDelivered, "", ""}));
}

TEST(SupplyMargins, NothingToTellWhenGraphWouldStop) {
    // A demand pressure below its elevation pressure stops "Graph" before the supply.
    GraphPlotInput input = withDemand(citySupply(), 600, 2);
    EXPECT_FALSE(supplyMargins(input, kEnglish).complete);
    // No demand at all: a complete graph with no points.
    const SupplyMargins none = supplyMargins(withDemand(citySupply(), 0, 0), kEnglish);
    EXPECT_TRUE(none.complete);
    EXPECT_TRUE(none.points.empty());
}

TEST(SupplyMargins, AvailablePressureTakesTheLowestOfOverlappingSegments) {
    const std::vector<PlotSegment> supply = {{{0, 80}, {1000, 60}}, {{1000, 60}, {500, 40}}};
    EXPECT_DOUBLE_EQ(*availablePressure(supply, 1000), 60);
    EXPECT_LT(*availablePressure(supply, 700), 60);
    EXPECT_EQ(availablePressure(supply, 1000.5), std::nullopt);
    EXPECT_EQ(availablePressure({}, 10), std::nullopt);
}

TEST(SupplyMargins, TextAndJson) {
    const SupplyMargins margins = supplyMargins(withDemand(citySupply(), 600, 65), kEnglish);
    EXPECT_EQ(marginTableText(marginTable(margins)),
              "Demand point  Flow (gpm)  Demand (psi)  Supply (psi)  Margin (psi)  Margin (%)\n"
              "Demand             600.0         65.00         72.23          7.23        11.1\n");
    const std::string json = marginJson(margins);
    EXPECT_NE(json.find("\"units\": \"English\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"texts\": [\"Demand\", \"600.0\", \"65.00\", \"72.23\", \"7.23\", "
                        "\"11.1\"]"),
              std::string::npos)
        << json;
    const std::string none =
        marginJson(supplyMargins(withDemand(citySupply(), 1200, 50), kEnglish));
    EXPECT_NE(none.find("\"supplyPressure\": null, \"margin\": null, \"marginPercent\": null, "
                        "\"delivered\": false"),
              std::string::npos)
        << none;
}

}  // namespace
}  // namespace floquist::graph
