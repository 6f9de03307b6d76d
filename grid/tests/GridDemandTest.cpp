/*
 * Checks runGridDemand directly against fixed designs from the test support. The largest grid must
 * reproduce reference outputs and segment rows to the displayed digit at two iteration counts. The
 * debug options Table, DataIn and DataOut must stop the small grid at the stated solve and leave
 * the assembled or reduced system in matrix and segments. Negative head pressures must lower the
 * Factor tuning and restart until the run completes or ends with the overflow message. For several
 * designs, the shown pressure components must add up to the shown total. Numbers are compared as
 * display text through formatNumber, or parsed back with parseDisplayedNumber, so every tolerance
 * follows the shown digits.
 */
#include <gtest/gtest.h>

#include "core/NumberFormat.h"
#include "grid/GridDemand.h"
#include "grid/tests/GridTestSupport.h"

namespace floquist::grid {
namespace {

using test_support::largestDesign;
using test_support::smallDesign;

// Expected row values as the display shows them, with one text per result column.
struct ExpectedRow {
    const char* label;
    const char* flow;
    const char* velocity;
    const char* loss;
    const char* pressure;
    const char* headFlow;
};

// Formats each float with the display pattern before comparing it, so a match means equal to the
// shown digit rather than bit-equal. The label is streamed so that a failure names the row.
void expectRow(const GridSegmentResult& row, const ExpectedRow& expected) {
    EXPECT_EQ(row.label, expected.label);
    EXPECT_EQ(formatNumber(row.flow, "0.0"), expected.flow) << row.label;
    EXPECT_EQ(formatNumber(row.velocity, "0.00"), expected.velocity) << row.label;
    EXPECT_EQ(formatNumber(row.loss, "0.00"), expected.loss) << row.label;
    EXPECT_EQ(formatNumber(row.pressure, "0.00"), expected.pressure) << row.label;
    EXPECT_EQ(formatNumber(row.headFlow, "0.0"), expected.headFlow) << row.label;
}

// solves is the total count of solver calls across all passes. first holds the first three segment
// rows and last holds the final one.
struct LargestCase {
    int iterations;
    int solves;
    GridFieldChanges outputs;
    ExpectedRow first[3];
    ExpectedRow last;
};

class LargestGrid : public testing::TestWithParam<LargestCase> {};

TEST_P(LargestGrid, GivesTheReferenceOutputsDigitForDigit) {
    const LargestCase& c = GetParam();
    const GridDemandResult result = runGridDemand(UnitSystem::English, largestDesign(c.iterations));
    // Stops here on any status but Completed and prints the messages, since a run that does not
    // complete may leave the rows indexed below empty.
    ASSERT_EQ(result.status, GridDemandStatus::Completed)
        << testing::PrintToString(result.messages);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.solves, c.solves);
    for (const auto& [field, text] : c.outputs) {
        // Asserted so that the at() on the next line cannot throw when an output is missing.
        ASSERT_TRUE(result.changed.count(field)) << gridFieldName(field);
        EXPECT_EQ(result.changed.at(field), text) << gridFieldName(field);
    }
    // Factor must come back as 20, so no restart lowered it for this grid.
    EXPECT_EQ(result.changed.at(GridField::Factor), "20");
    // The size is asserted before indexing the first three rows and the last.
    ASSERT_EQ(result.segments.size(), 218u);
    for (int i = 0; i < 3; ++i) {
        expectRow(result.segments[i], c.first[i]);
    }
    expectRow(result.segments.back(), c.last);
}

// Between 15 and 100 iterations only the last digit of some pressures moves, for example Pres goes
// from 85.42 to 85.44 and LPres from 35.91 to 35.92. The flows stay the same, while solves grow
// from 48 to 303.
INSTANTIATE_TEST_SUITE_P(
    Iterations, LargestGrid,
    testing::Values(LargestCase{15,
                                48,
                                {{GridField::Flow, "1763.5"},
                                 {GridField::Pres, "85.42"},
                                 {GridField::AFlow, "1600.0"},
                                 {GridField::APres, "72.13"},
                                 {GridField::HPres, "8.16"},
                                 {GridField::LPres, "35.91"},
                                 {GridField::GPres, "12.43"},
                                 {GridField::FeedPres, "22.42"},
                                 {GridField::EPres, "6.50"}},
                                {{"1N", "-28.9", "-0.29", "0.00", "56.46", "0.0"},
                                 {"2N", "-57.8", "-0.58", "0.00", "56.46", "0.0"},
                                 {"3N", "-86.7", "-0.88", "0.00", "56.46", "0.0"}},
                                {"40F20", "183.2", "16.09", "29.25", "14.82", "21.6"}},
                    LargestCase{100,
                                303,
                                {{GridField::Flow, "1763.5"},
                                 {GridField::Pres, "85.44"},
                                 {GridField::AFlow, "1600.0"},
                                 {GridField::APres, "72.15"},
                                 {GridField::HPres, "8.16"},
                                 {GridField::LPres, "35.92"},
                                 {GridField::GPres, "12.44"},
                                 {GridField::FeedPres, "22.42"},
                                 {GridField::EPres, "6.50"}},
                                {{"1N", "-28.9", "-0.29", "0.00", "56.47", "0.0"},
                                 {"2N", "-57.8", "-0.58", "0.00", "56.47", "0.0"},
                                 {"3N", "-86.7", "-0.88", "0.00", "56.48", "0.0"}},
                                {"40F20", "183.2", "16.09", "29.26", "14.82", "21.6"}}),
    [](const testing::TestParamInfo<LargestCase>& param) {
        return "Iterations" + std::to_string(param.param.iterations);
    });

// Takes the fields by value, so the caller's design is left unchanged. An edit to a field that is
// already present replaces its text.
GridFieldTexts withEdits(GridFieldTexts fields, const GridFieldChanges& edits) {
    for (const auto& [field, text] : edits) {
        fields[field] = text;
    }
    return fields;
}

// The nine computed outputs; a run that stops early or overflows must publish none of them.
constexpr GridField kOutputs[] = {GridField::Flow,  GridField::Pres,     GridField::AFlow,
                                  GridField::APres, GridField::HPres,    GridField::LPres,
                                  GridField::GPres, GridField::FeedPres, GridField::EPres};

// status and solves are what the edits must produce, and name becomes the test name.
struct StopCase {
    const char* name;
    GridFieldChanges edits;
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
    // In every case here, even a stopped run fills 42 segment rows and a 42-row matrix for the
    // debug views.
    ASSERT_EQ(result.segments.size(), 42u);
    ASSERT_EQ(result.matrix.size(), 42u);
    // Any status but Completed counts as stopped: no output field is written and no balance is
    // computed. A completed run writes each output exactly once.
    const bool stopped = c.status != GridDemandStatus::Completed;
    for (const GridField output : kOutputs) {
        EXPECT_EQ(result.changed.count(output), stopped ? 0u : 1u) << gridFieldName(output);
    }
    EXPECT_EQ(result.balance.has_value(), !stopped);
}

// DataIn without Table runs to completion with the default 48 solves, so the debug stops take
// effect only when Table is set. Table alone also completes, and a DataOut stop at FITER 17 is
// never reached.
INSTANTIATE_TEST_SUITE_P(
    DebugOptions, GridStops,
    testing::Values(
        StopCase{"Defaults", {}, GridDemandStatus::Completed, 48},
        StopCase{"OneIteration", {{GridField::Iterations, "1"}}, GridDemandStatus::Completed, 6},
        StopCase{"DataInputAtThirdSolveOfFourthPass",
                 {{GridField::Table, "1"}, {GridField::Option1, "0"}, {GridField::DataIn, "1"}},
                 GridDemandStatus::StoppedDataIn,
                 11},
        StopCase{"DataOutputAtFirstSolve",
                 {{GridField::Table, "1"},
                  {GridField::Option1, "0"},
                  {GridField::DataOut, "1"},
                  {GridField::IITER, "1"},
                  {GridField::FITER, "1"}},
                 GridDemandStatus::StoppedDataOut,
                 1},
        StopCase{"DataInputWithoutTheTable",
                 {{GridField::Option1, "0"}, {GridField::DataIn, "1"}},
                 GridDemandStatus::Completed,
                 48},
        StopCase{
            "FinalCalcWithTheTable", {{GridField::Table, "1"}}, GridDemandStatus::Completed, 48},
        StopCase{"StopPointNeverReached",
                 {{GridField::Table, "1"},
                  {GridField::Option1, "0"},
                  {GridField::DataOut, "1"},
                  {GridField::FITER, "17"}},
                 GridDemandStatus::Completed,
                 48}),
    [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

// With IITER and FITER both 1, DataIn stops before the first solve, so solves is 0 and the segment
// rows show the assembled system rather than results.
TEST(GridStops, DataInputShowsTheAssembledSystem) {
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, withEdits(smallDesign(), {{GridField::Table, "1"},
                                                                     {GridField::DataIn, "1"},
                                                                     {GridField::IITER, "1"},
                                                                     {GridField::FITER, "1"}}));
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

// DataOut at the first solve shows the system after reduction, which must be exactly the identity:
// 1 on the diagonal and 0 elsewhere, compared as exact floats.
TEST(GridStops, DataOutputShowsTheReducedSystemAndTheFirstFlows) {
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, withEdits(smallDesign(), {{GridField::Table, "1"},
                                                                     {GridField::DataOut, "1"},
                                                                     {GridField::IITER, "1"},
                                                                     {GridField::FITER, "1"}}));
    ASSERT_EQ(result.status, GridDemandStatus::StoppedDataOut);
    // Both indices run up to the row count, which treats the matrix as square.
    for (std::size_t v = 0; v < result.matrix.size(); ++v) {
        for (std::size_t n = 0; n < result.matrix.size(); ++n) {
            EXPECT_EQ(result.matrix[v][n], v == n ? 1.0f : 0.0f);
        }
    }
    // The first flows sit in headFlow. Their sum must be positive, and the last row must be
    // segment 12F3.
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
    const GridFieldTexts fields = test_support::withTexts({{GridField::DenArea, "0"},
                                                           {GridField::HeadsMEHP, "1"},
                                                           {GridField::Den, "13.161"},
                                                           {GridField::Area, "453.673"},
                                                           {GridField::Heads, "60"},
                                                           {GridField::MEHP, "1.020"},
                                                           {GridField::Kfactor, "98.532"},
                                                           {GridField::BL, "18"},
                                                           {GridField::HBL, "28"},
                                                           {GridField::HdSp, "2.706"},
                                                           {GridField::LineSp, "2.794"},
                                                           {GridField::BLDia, "28.112"},
                                                           {GridField::NMDia, "133.445"},
                                                           {GridField::FMDia, "94.706"},
                                                           {GridField::NipDia, "0"},
                                                           {GridField::NipLength, "0"},
                                                           {GridField::Location, "6"},
                                                           {GridField::Elev, "8.630"},
                                                           {GridField::Slope, "12.124"},
                                                           {GridField::SlopeDirection, "0"},
                                                           {GridField::Outrigger, "1"},
                                                           {GridField::Cfactor, "132"},
                                                           {GridField::FL, "5"},
                                                           {GridField::HL, "12"},
                                                           {GridField::OH, "0"},
                                                           {GridField::Skew, "-5"},
                                                           {GridField::Iterations, "20"},
                                                           {GridField::Factor, "20"},
                                                           {GridField::FeedDia0, "220.793"},
                                                           {GridField::FeedLength0, "188.892"}});
    const GridDemandResult result = runGridDemand(UnitSystem::International, fields);
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    EXPECT_EQ(result.changed.at(GridField::Factor), "11");
    EXPECT_EQ(result.solves, 63);
    EXPECT_EQ(result.changed.at(GridField::EPres), "0.845");  // 0.097947 × 8.63 with three decimals
    // Running the same fields with referenceOptions must give the same changed texts, field for
    // field, including the lowered Factor.
    const GridDemandResult reference =
        runGridDemand(UnitSystem::International, fields, test_support::referenceOptions());
    EXPECT_EQ(reference.changed, result.changed);
}

TEST(GridRestarts, NegativePressuresDownToTuningOneEndWithTheOverflowMessage) {
    const GridFieldTexts fields = test_support::withTexts({{GridField::DenArea, "0"},
                                                           {GridField::HeadsMEHP, "1"},
                                                           {GridField::Den, "22.339"},
                                                           {GridField::Area, "517.318"},
                                                           {GridField::Heads, "76"},
                                                           {GridField::MEHP, "1.784"},
                                                           {GridField::Kfactor, "113.849"},
                                                           {GridField::BL, "24"},
                                                           {GridField::HBL, "31"},
                                                           {GridField::HdSp, "2.627"},
                                                           {GridField::LineSp, "2.591"},
                                                           {GridField::BLDia, "29.449"},
                                                           {GridField::NMDia, "185.679"},
                                                           {GridField::FMDia, "104.103"},
                                                           {GridField::NipDia, "23.998"},
                                                           {GridField::NipLength, "1.962"},
                                                           {GridField::Location, "10"},
                                                           {GridField::Elev, "4.205"},
                                                           {GridField::Slope, "0"},
                                                           {GridField::Outrigger, "0"},
                                                           {GridField::Cfactor, "108"},
                                                           {GridField::FL, "2"},
                                                           {GridField::HL, "31"},
                                                           {GridField::OH, "14"},
                                                           {GridField::Skew, "0"},
                                                           {GridField::Iterations, "14"},
                                                           {GridField::FeedDia0, "223.515"},
                                                           {GridField::FeedLength0, "286.596"},
                                                           {GridField::FeedDia1, "141.243"},
                                                           {GridField::FeedLength1, "171.100"}});
    const GridDemandResult result = runGridDemand(UnitSystem::International, fields);
    // With Factor down to 1 and the pressures still negative, the run ends in Overflow with the
    // single overflow message. It leaves no outputs, rows, matrix or balance.
    EXPECT_EQ(result.status, GridDemandStatus::Overflow);
    EXPECT_EQ(result.messages, std::vector<std::string>{
                                   "Numeric overflow detected, consider increasing iterations"});
    EXPECT_EQ(result.changed.at(GridField::Factor), "1");
    for (const GridField output : kOutputs) {
        EXPECT_EQ(result.changed.count(output), 0u) << gridFieldName(output);
    }
    EXPECT_TRUE(result.segments.empty());
    EXPECT_TRUE(result.matrix.empty());
    EXPECT_FALSE(result.balance);
}

// at() throws if the field was not written, and value() throws if the text does not parse, so
// either case fails the test rather than yielding a number.
double shown(const GridDemandResult& result, GridField field) {
    return parseDisplayedNumber(result.changed.at(field)).value();
}

TEST(GridOutputs, FeedRowsAddTheirLossAndATeeEachAndShortRowsAreSkipped) {
    const GridFieldTexts one = smallDesign();
    const GridFieldTexts withShortRow =
        withEdits(one, {{GridField::FeedDia2, "6.065"}, {GridField::FeedLength2, "0.4"}});
    const GridFieldTexts two =
        withEdits(one, {{GridField::FeedDia1, "4.026"}, {GridField::FeedLength1, "100"}});
    const GridDemandResult r1 = runGridDemand(UnitSystem::English, one);
    const GridDemandResult rShort = runGridDemand(UnitSystem::English, withShortRow);
    const GridDemandResult r2 = runGridDemand(UnitSystem::English, two);
    EXPECT_EQ(rShort.changed.at(GridField::FeedPres), r1.changed.at(GridField::FeedPres));
    // The same row twice: twice its loss and tee, to the display's rounding.
    EXPECT_NEAR(shown(r2, GridField::FeedPres), 2 * shown(r1, GridField::FeedPres), 0.011);
    // The extra feed row changes only the feed pressure, and the total flow shown stays identical.
    EXPECT_EQ(r2.changed.at(GridField::Flow), r1.changed.at(GridField::Flow));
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
    // Head, line, main, elevation and feed pressures, each parsed from its shown text, must add up
    // to the shown total Pres.
    const double sum = shown(result, GridField::HPres) + shown(result, GridField::LPres) +
                       shown(result, GridField::GPres) + shown(result, GridField::EPres) +
                       shown(result, GridField::FeedPres);
    const bool english = c.units == UnitSystem::English;
    // The tolerance follows the shown precision, which is two decimals in English and three in
    // International, so it is ten times tighter for International.
    EXPECT_NEAR(sum, shown(result, GridField::Pres), english ? 0.0251 : 0.00251);
    const std::string pres = result.changed.at(GridField::Pres);
    // Counts the digits after the point. For "85.42" the size is 5 and the point is at index 2, so
    // 5 - 2 - 1 = 2.
    EXPECT_EQ(pres.size() - pres.find('.') - 1, english ? 2u : 3u) << pres;
    const std::string flow = result.changed.at(GridField::Flow);
    // Flow shows one decimal in either unit system, and it must be positive.
    EXPECT_EQ(flow.size() - flow.find('.') - 1, 1u) << flow;
    EXPECT_GT(shown(result, GridField::Flow), 0);
    EXPECT_TRUE(result.balance && result.balance->solved);
}

std::vector<DesignCase> outputCases() {
    std::vector<DesignCase> cases = {
        {"Small", UnitSystem::English, smallDesign()},
        {"Largest", UnitSystem::English, largestDesign(15)},
    };
    // Three seeded designs join the two fixed ones, and each generated design brings its own unit
    // system.
    for (std::uint32_t seed : {7u, 11u, 21u}) {
        const test_support::GeneratedDesign g = test_support::generateDesign(seed);
        // name is a const char*, so it takes a string literal chosen by seed. A text built at run
        // time would not outlive this function.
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
