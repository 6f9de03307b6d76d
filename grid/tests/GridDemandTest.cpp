#include <gtest/gtest.h>

#include "core/NumberFormat.h"
#include "grid/GridDemand.h"
#include "grid/tests/GridTestSupport.h"

namespace floquist::grid {
namespace {

using test_support::largestDesign;
using test_support::smallDesign;

struct ExpectedRow {
    const char* label;
    const char* flow;
    const char* velocity;
    const char* loss;
    const char* pressure;
    const char* headFlow;
};

void expectRow(const GridSegmentResult& row, const ExpectedRow& expected) {
    EXPECT_EQ(row.label, expected.label);
    EXPECT_EQ(formatNumber(row.flow, "0.0"), expected.flow) << row.label;
    EXPECT_EQ(formatNumber(row.velocity, "0.00"), expected.velocity) << row.label;
    EXPECT_EQ(formatNumber(row.loss, "0.00"), expected.loss) << row.label;
    EXPECT_EQ(formatNumber(row.pressure, "0.00"), expected.pressure) << row.label;
    EXPECT_EQ(formatNumber(row.headFlow, "0.0"), expected.headFlow) << row.label;
}

struct LargestCase {
    int iterations;
    int solves;
    std::map<std::string, std::string> outputs;
    ExpectedRow first[3];
    ExpectedRow last;
};

class LargestGrid : public testing::TestWithParam<LargestCase> {};

TEST_P(LargestGrid, GivesTheReferenceOutputsDigitForDigit) {
    const LargestCase& c = GetParam();
    const GridDemandResult result = runGridDemand(UnitSystem::English, largestDesign(c.iterations));
    ASSERT_EQ(result.status, GridDemandStatus::Completed)
        << testing::PrintToString(result.messages);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.solves, c.solves);
    for (const auto& [field, text] : c.outputs) {
        ASSERT_TRUE(result.changed.count(field)) << field;
        EXPECT_EQ(result.changed.at(field), text) << field;
    }
    EXPECT_EQ(result.changed.at("Factor"), "20");
    ASSERT_EQ(result.segments.size(), 218u);
    for (int i = 0; i < 3; ++i) {
        expectRow(result.segments[i], c.first[i]);
    }
    expectRow(result.segments.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Iterations, LargestGrid,
    testing::Values(LargestCase{15,
                                48,
                                {{"Flow", "1763.5"},
                                 {"Pres", "85.42"},
                                 {"AFlow", "1600.0"},
                                 {"APres", "72.13"},
                                 {"HPres", "8.16"},
                                 {"LPres", "35.91"},
                                 {"GPres", "12.43"},
                                 {"FeedPres", "22.42"},
                                 {"EPres", "6.50"}},
                                {{"1N", "-28.9", "-0.29", "0.00", "56.46", "0.0"},
                                 {"2N", "-57.8", "-0.58", "0.00", "56.46", "0.0"},
                                 {"3N", "-86.7", "-0.88", "0.00", "56.46", "0.0"}},
                                {"40F20", "183.2", "16.09", "29.25", "14.82", "21.6"}},
                    LargestCase{100,
                                303,
                                {{"Flow", "1763.5"},
                                 {"Pres", "85.44"},
                                 {"AFlow", "1600.0"},
                                 {"APres", "72.15"},
                                 {"HPres", "8.16"},
                                 {"LPres", "35.92"},
                                 {"GPres", "12.44"},
                                 {"FeedPres", "22.42"},
                                 {"EPres", "6.50"}},
                                {{"1N", "-28.9", "-0.29", "0.00", "56.47", "0.0"},
                                 {"2N", "-57.8", "-0.58", "0.00", "56.47", "0.0"},
                                 {"3N", "-86.7", "-0.88", "0.00", "56.48", "0.0"}},
                                {"40F20", "183.2", "16.09", "29.26", "14.82", "21.6"}}),
    [](const testing::TestParamInfo<LargestCase>& param) {
        return "Iterations" + std::to_string(param.param.iterations);
    });

GridFieldTexts withEdits(GridFieldTexts fields, const std::map<std::string, std::string>& edits) {
    for (const auto& [field, text] : edits) {
        fields[field] = text;
    }
    return fields;
}

const char* const kOutputs[] = {"Flow",  "Pres",  "AFlow",    "APres", "HPres",
                                "LPres", "GPres", "FeedPres", "EPres"};

struct StopCase {
    const char* name;
    std::map<std::string, std::string> edits;
    GridDemandStatus status;
    int solves;
};

class GridStops : public testing::TestWithParam<StopCase> {};

TEST_P(GridStops, EndWhereTheDebugOptionsSay) {
    const StopCase& c = GetParam();
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, withEdits(smallDesign(), c.edits));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.solves, c.solves);
    EXPECT_TRUE(result.messages.empty());
    ASSERT_EQ(result.segments.size(), 42u);
    ASSERT_EQ(result.matrix.size(), 42u);
    const bool stopped = c.status != GridDemandStatus::Completed;
    for (const char* output : kOutputs) {
        EXPECT_EQ(result.changed.count(output), stopped ? 0u : 1u) << output;
    }
    EXPECT_EQ(result.balance.has_value(), !stopped);
}

INSTANTIATE_TEST_SUITE_P(
    DebugOptions, GridStops,
    testing::Values(
        StopCase{"Defaults", {}, GridDemandStatus::Completed, 48},
        StopCase{"OneIteration", {{"Iterations", "1"}}, GridDemandStatus::Completed, 6},
        StopCase{"DataInputAtThirdSolveOfFourthPass",
                 {{"Table", "1"}, {"Option1", "0"}, {"DataIn", "1"}},
                 GridDemandStatus::StoppedDataIn,
                 11},
        StopCase{
            "DataOutputAtFirstSolve",
            {{"Table", "1"}, {"Option1", "0"}, {"DataOut", "1"}, {"IITER", "1"}, {"FITER", "1"}},
            GridDemandStatus::StoppedDataOut,
            1},
        StopCase{"DataInputWithoutTheTable",
                 {{"Option1", "0"}, {"DataIn", "1"}},
                 GridDemandStatus::Completed,
                 48},
        StopCase{"FinalCalcWithTheTable", {{"Table", "1"}}, GridDemandStatus::Completed, 48},
        StopCase{"StopPointNeverReached",
                 {{"Table", "1"}, {"Option1", "0"}, {"DataOut", "1"}, {"FITER", "17"}},
                 GridDemandStatus::Completed,
                 48}),
    [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST(GridStops, DataInputShowsTheAssembledSystem) {
    const GridDemandResult result =
        runGridDemand(UnitSystem::English,
                      withEdits(smallDesign(),
                                {{"Table", "1"}, {"DataIn", "1"}, {"IITER", "1"}, {"FITER", "1"}}));
    ASSERT_EQ(result.status, GridDemandStatus::StoppedDataIn);
    EXPECT_EQ(result.solves, 0);
    // Column 1 holds the starting right-hand sides, the other columns 0.
    EXPECT_EQ(result.segments[1].flow, static_cast<float>(0.2 * 960));        // feed at line 2
    EXPECT_EQ(result.segments[31].flow, -static_cast<float>(0.2 * 12 * 10));  // 10F0
    for (const GridSegmentResult& row : result.segments) {
        EXPECT_EQ(row.velocity, 0.0f);
        EXPECT_EQ(row.pressure, 0.0f);
        EXPECT_EQ(row.headFlow, 0.0f);
    }
    EXPECT_EQ(result.matrix[1][0], -1.0f);  // near node 2 takes near segment 1
    EXPECT_EQ(result.matrix[31][32], -1.0f);
}

TEST(GridStops, DataOutputShowsTheReducedSystemAndTheFirstFlows) {
    const GridDemandResult result = runGridDemand(
        UnitSystem::English,
        withEdits(smallDesign(),
                  {{"Table", "1"}, {"DataOut", "1"}, {"IITER", "1"}, {"FITER", "1"}}));
    ASSERT_EQ(result.status, GridDemandStatus::StoppedDataOut);
    for (std::size_t v = 0; v < result.matrix.size(); ++v) {
        for (std::size_t n = 0; n < result.matrix.size(); ++n) {
            EXPECT_EQ(result.matrix[v][n], v == n ? 1.0f : 0.0f);
        }
    }
    float total = 0;
    for (const GridSegmentResult& row : result.segments) {
        total += row.headFlow;
    }
    EXPECT_GT(total, 0.0f);
    EXPECT_EQ(result.segments.back().label, "12F3");
}

TEST(GridRestarts, ANegativeHeadPressureLowersTheTuningAndStartsAgain) {
    // International, 18 lines of 28 heads, five full lines of 12 heads skewed 5 spacings
    // towards the near main: the early passes give negative head pressures until Tuning 11.
    const GridFieldTexts fields = {{"DenArea", "0"},
                                   {"HeadsMEHP", "1"},
                                   {"Den", "13.161"},
                                   {"Area", "453.673"},
                                   {"Heads", "60"},
                                   {"MEHP", "1.020"},
                                   {"Kfactor", "98.532"},
                                   {"BL", "18"},
                                   {"HBL", "28"},
                                   {"HdSp", "2.706"},
                                   {"LineSp", "2.794"},
                                   {"BLDia", "28.112"},
                                   {"NMDia", "133.445"},
                                   {"FMDia", "94.706"},
                                   {"NipDia", "0"},
                                   {"NipLength", "0"},
                                   {"Location", "6"},
                                   {"Elev", "8.630"},
                                   {"Slope", "12.124"},
                                   {"SlopeDirection", "0"},
                                   {"Outrigger", "1"},
                                   {"Cfactor", "132"},
                                   {"FL", "5"},
                                   {"HL", "12"},
                                   {"OH", "0"},
                                   {"Skew", "-5"},
                                   {"Iterations", "20"},
                                   {"Factor", "20"},
                                   {"txtFeedDia(0)", "220.793"},
                                   {"txtFeedLength(0)", "188.892"}};
    const GridDemandResult result = runGridDemand(UnitSystem::International, fields);
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    EXPECT_EQ(result.changed.at("Factor"), "11");
    EXPECT_EQ(result.solves, 63);
    EXPECT_EQ(result.changed.at("EPres"), "0.845");  // 0.097947 × 8.63 with three decimals
    const GridDemandResult reference =
        runGridDemand(UnitSystem::International, fields, test_support::referenceOptions());
    EXPECT_EQ(reference.changed, result.changed);
}

TEST(GridRestarts, NegativePressuresDownToTuningOneEndWithTheOverflowMessage) {
    const GridFieldTexts fields = {{"DenArea", "0"},
                                   {"HeadsMEHP", "1"},
                                   {"Den", "22.339"},
                                   {"Area", "517.318"},
                                   {"Heads", "76"},
                                   {"MEHP", "1.784"},
                                   {"Kfactor", "113.849"},
                                   {"BL", "24"},
                                   {"HBL", "31"},
                                   {"HdSp", "2.627"},
                                   {"LineSp", "2.591"},
                                   {"BLDia", "29.449"},
                                   {"NMDia", "185.679"},
                                   {"FMDia", "104.103"},
                                   {"NipDia", "23.998"},
                                   {"NipLength", "1.962"},
                                   {"Location", "10"},
                                   {"Elev", "4.205"},
                                   {"Slope", "0"},
                                   {"Outrigger", "0"},
                                   {"Cfactor", "108"},
                                   {"FL", "2"},
                                   {"HL", "31"},
                                   {"OH", "14"},
                                   {"Skew", "0"},
                                   {"Iterations", "14"},
                                   {"txtFeedDia(0)", "223.515"},
                                   {"txtFeedLength(0)", "286.596"},
                                   {"txtFeedDia(1)", "141.243"},
                                   {"txtFeedLength(1)", "171.100"}};
    const GridDemandResult result = runGridDemand(UnitSystem::International, fields);
    EXPECT_EQ(result.status, GridDemandStatus::Overflow);
    EXPECT_EQ(result.messages, std::vector<std::string>{
                                   "Numeric overflow detected, consider increasing iterations"});
    EXPECT_EQ(result.changed.at("Factor"), "1");
    for (const char* output : kOutputs) {
        EXPECT_EQ(result.changed.count(output), 0u) << output;
    }
    EXPECT_TRUE(result.segments.empty());
    EXPECT_TRUE(result.matrix.empty());
    EXPECT_FALSE(result.balance);
}

double shown(const GridDemandResult& result, const char* field) {
    return parseDisplayedNumber(result.changed.at(field)).value();
}

TEST(GridOutputs, FeedRowsAddTheirLossAndATeeEachAndShortRowsAreSkipped) {
    const GridFieldTexts one = smallDesign();
    const GridFieldTexts withShortRow =
        withEdits(one, {{"txtFeedDia(2)", "6.065"}, {"txtFeedLength(2)", "0.4"}});
    const GridFieldTexts two =
        withEdits(one, {{"txtFeedDia(1)", "4.026"}, {"txtFeedLength(1)", "100"}});
    const GridDemandResult r1 = runGridDemand(UnitSystem::English, one);
    const GridDemandResult rShort = runGridDemand(UnitSystem::English, withShortRow);
    const GridDemandResult r2 = runGridDemand(UnitSystem::English, two);
    EXPECT_EQ(rShort.changed.at("FeedPres"), r1.changed.at("FeedPres"));
    // The same row twice: twice its loss and tee, to the display's rounding.
    EXPECT_NEAR(shown(r2, "FeedPres"), 2 * shown(r1, "FeedPres"), 0.011);
    EXPECT_EQ(r2.changed.at("Flow"), r1.changed.at("Flow"));
}

struct DesignCase {
    const char* name;
    UnitSystem units;
    GridFieldTexts fields;
};

class GridOutputs : public testing::TestWithParam<DesignCase> {};

TEST_P(GridOutputs, HeadLineMainElevationAndFeedMakeTheMinimumPressure) {
    const DesignCase& c = GetParam();
    const GridDemandResult result = runGridDemand(c.units, c.fields);
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    const double sum = shown(result, "HPres") + shown(result, "LPres") + shown(result, "GPres") +
                       shown(result, "EPres") + shown(result, "FeedPres");
    const bool english = c.units == UnitSystem::English;
    EXPECT_NEAR(sum, shown(result, "Pres"), english ? 0.0251 : 0.00251);
    const std::string pres = result.changed.at("Pres");
    EXPECT_EQ(pres.size() - pres.find('.') - 1, english ? 2u : 3u) << pres;
    const std::string flow = result.changed.at("Flow");
    EXPECT_EQ(flow.size() - flow.find('.') - 1, 1u) << flow;
    EXPECT_GT(shown(result, "Flow"), 0);
    EXPECT_TRUE(result.balance && result.balance->solved);
}

std::vector<DesignCase> outputCases() {
    std::vector<DesignCase> cases = {
        {"Small", UnitSystem::English, smallDesign()},
        {"Largest", UnitSystem::English, largestDesign(15)},
    };
    for (std::uint32_t seed : {7u, 11u, 21u}) {
        const test_support::GeneratedDesign g = test_support::generateDesign(seed);
        cases.push_back({seed == 7    ? "Generated7"
                         : seed == 11 ? "Generated11"
                                      : "Generated21",
                         g.units, g.fields});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Designs, GridOutputs, testing::ValuesIn(outputCases()),
                         [](const testing::TestParamInfo<DesignCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace floquist::grid
