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
    ASSERT_EQ(result.status, GridDemandStatus::Completed) << testing::PrintToString(result.messages);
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
    testing::Values(
        LargestCase{15,
                    48,
                    {{"Flow", "1763.5"}, {"Pres", "85.42"}, {"AFlow", "1600.0"},
                     {"APres", "72.13"}, {"HPres", "8.16"}, {"LPres", "35.91"},
                     {"GPres", "12.43"}, {"FeedPres", "22.42"}, {"EPres", "6.50"}},
                    {{"1N", "-28.9", "-0.29", "0.00", "56.46", "0.0"},
                     {"2N", "-57.8", "-0.58", "0.00", "56.46", "0.0"},
                     {"3N", "-86.7", "-0.88", "0.00", "56.46", "0.0"}},
                    {"40F20", "183.2", "16.09", "29.25", "14.82", "21.6"}},
        LargestCase{100,
                    303,
                    {{"Flow", "1763.5"}, {"Pres", "85.44"}, {"AFlow", "1600.0"},
                     {"APres", "72.15"}, {"HPres", "8.16"}, {"LPres", "35.92"},
                     {"GPres", "12.44"}, {"FeedPres", "22.42"}, {"EPres", "6.50"}},
                    {{"1N", "-28.9", "-0.29", "0.00", "56.47", "0.0"},
                     {"2N", "-57.8", "-0.58", "0.00", "56.47", "0.0"},
                     {"3N", "-86.7", "-0.88", "0.00", "56.48", "0.0"}},
                    {"40F20", "183.2", "16.09", "29.26", "14.82", "21.6"}}),
    [](const testing::TestParamInfo<LargestCase>& param) {
        return "Iterations" + std::to_string(param.param.iterations);
    });

}  // namespace
}  // namespace floquist::grid
