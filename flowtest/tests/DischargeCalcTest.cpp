/*
 * Tests the orifice discharge calculation through its pure functions, with no window involved.
 * Parametrised tables feed calculateDischarge either rows that must give exact flow texts and a
 * total, or rows whose first failing value must stop the calculation with a given field and
 * message. Separate tests check the looser per-field rules applied on leaving a box and the note
 * pumpTestNote builds for a pump test. The last tests build the printed report and compare each
 * line's text and style against zone-aligned strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flowtest/DischargeCalc.h"
#include "flowtest/DischargeReport.h"

namespace floquist {
namespace {

// Every row's orifice is set to otherOrifice first, and only then are the first rows.size() rows
// replaced by the given ones. This order is what lets a case choose the orifice of the unused
// rows, which matters in International units: Calc checks the orifice of every row there.
DischargeInput dischargeInput(UnitSystem units, const std::vector<DischargeRow>& rows,
                              double otherOrifice = 0) {
    DischargeInput input;
    input.units = units;
    for (DischargeRow& row : input.rows) {
        row.orifice = otherOrifice;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        input.rows[i] = rows[i];
    }
    return input;
}

// The table row for one successful calculation. Only the given rows' flows are listed; the test
// expects "0.0" for every other row.
struct FlowCase {
    const char* name;
    UnitSystem units;
    std::vector<DischargeRow> rows;
    double otherOrifice;             // orifice of the unused rows
    std::vector<const char*> flows;  // Flow(0..) of the given rows; the others read "0.0"
    const char* total;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of the
// struct's raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<FlowCase> kFlowCases = {
    // 0.9 x 29.8 x 6.25 x sqrt(50) = 1185.29.
    {"OneHydrantButt", UnitSystem::English, {{50, 2.5, 0.9}}, 0, {"1185.3"}, "1185.3"},
    // Each row shows 213.2 (213.23): the total is 426.4, not the 426.5 of the exact sum.
    {"TotalOfRoundedFlows",
     UnitSystem::English,
     {{5, 2, 0.8}, {5, 2, 0.8}},
     0,
     {"213.2", "213.2"},
     "426.4"},
    {"SmallOrificeAccepted", UnitSystem::English, {{20, 0.75, 1}}, 0, {"75.0"}, "75.0"},
    {"RowsWithGapsAndZeros",
     UnitSystem::English,
     {{50, 2.5, 0.9}, {0, 0, 0}, {60, 2.5, 0.9}, {0, 2.5, 0.9}},
     0,
     {"1185.3", "0.0", "1298.4", "0.0"},
     "2483.7"},
    // Every orifice holds at least 1 mm.
    {"Metric",
     UnitSystem::International,
     {{4.5, 65, 0.9}, {10.5, 150, 1}},
     1,
     {"5372.2", "48556.9"},
     "53929.1"},
};

// Fixture for the success table; it adds nothing to TestWithParam.
class DischargeFlows : public testing::TestWithParam<FlowCase> {};

// Checks all kDischargeRows flows, not only the given rows, so a stray value in an unused row
// would fail too.
TEST_P(DischargeFlows, RowFlowsAndTotal) {
    const FlowCase& tc = GetParam();
    const DischargeResult result =
        calculateDischarge(dischargeInput(tc.units, tc.rows, tc.otherOrifice));
    ASSERT_EQ(result.status, DischargeStatus::Ok) << result.message;
    ASSERT_TRUE(result.flows.has_value());
    for (std::size_t i = 0; i < kDischargeRows; ++i) {
        const std::string expected = i < tc.flows.size() ? tc.flows[i] : "0.0";
        EXPECT_EQ(result.flows->flow[i], expected) << "Flow(" << i << ")";
    }
    EXPECT_EQ(result.flows->total, tc.total);
}

// The suite is named after each case's name field, so a failing case reads, for example,
// Cases/DischargeFlows.RowFlowsAndTotal/Metric.
INSTANTIATE_TEST_SUITE_P(Cases, DischargeFlows, testing::ValuesIn(kFlowCases),
                         [](const testing::TestParamInfo<FlowCase>& param) {
                             return std::string(param.param.name);
                         });

// One failing calculation. field names the offending box as "Name(row)", using the same zero-based
// row as the input vector.
struct CheckCase {
    const char* name;
    UnitSystem units;
    std::vector<DischargeRow> rows;
    double otherOrifice;
    DischargeStatus status;
    const char* field;
    const char* message;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows are checked in order, and within a row the columns are checked in the order pitot, orifice,
// coefficient. So in FirstRowFirst row 0's orifice of 7 is reported, and row 1's pitot of 200
// never is. MetricUnusedOrificeZero fails at Orifice(1), a row the case never filled, because its
// otherOrifice is 0.
const std::vector<CheckCase> kCheckCases = {
    {"MetricUnusedOrificeZero",
     UnitSystem::International,
     {{4.5, 65, 0.9}},
     0,
     DischargeStatus::OrificeOutOfRange,
     "Orifice(1)",
     "Orifice Diameter should be greater than 1 and less than 150 mm"},
    {"PitotAbove150",
     UnitSystem::English,
     {{50, 2.5, 0.9}, {150.5, 2.5, 0.9}},
     0,
     DischargeStatus::PitotOutOfRange,
     "Pitot(1)",
     "Pitot Pressures should be greater than 0 and less than 150 psi"},
    // Calc allows 10.5 bar although leaving the field allows only 10.
    {"MetricPitotAbove10_5",
     UnitSystem::International,
     {{10.6, 65, 0.9}},
     1,
     DischargeStatus::PitotOutOfRange,
     "Pitot(0)",
     "Pitot Pressures should be greater than 0 and less than 10.5 bar"},
    {"NegativePitot",
     UnitSystem::English,
     {{-1, 2.5, 0.9}},
     0,
     DischargeStatus::PitotOutOfRange,
     "Pitot(0)",
     "Pitot Pressures should be greater than 0 and less than 150 psi"},
    {"OrificeAbove6",
     UnitSystem::English,
     {{50, 6.5, 0.9}},
     0,
     DischargeStatus::OrificeOutOfRange,
     "Orifice(0)",
     "Orifice Diameter should be greater than 1 and less than 6 in."},
    // Within a row: pitot, then orifice, then coefficient.
    {"CoeffAbove1",
     UnitSystem::English,
     {{50, 2.5, 1.01}},
     0,
     DischargeStatus::CoeffOutOfRange,
     "Coeff(0)",
     "Discharge Coefficient should be greater than 0 and less than or equal to 1"},
    {"FirstRowFirst",
     UnitSystem::English,
     {{50, 7, 0.9}, {200, 2.5, 0.9}},
     0,
     DischargeStatus::OrificeOutOfRange,
     "Orifice(0)",
     "Orifice Diameter should be greater than 1 and less than 6 in."},
};

// Fixture for the refusal table.
class DischargeChecks : public testing::TestWithParam<CheckCase> {};

// Every refusal has the same title and returns no flows at all, so a partly computed set of rows
// never reaches the caller.
TEST_P(DischargeChecks, FirstFailingValueStopsCalc) {
    const CheckCase& tc = GetParam();
    const DischargeResult result =
        calculateDischarge(dischargeInput(tc.units, tc.rows, tc.otherOrifice));
    EXPECT_EQ(result.status, tc.status);
    EXPECT_EQ(result.field, tc.field);
    EXPECT_EQ(result.message, tc.message);
    EXPECT_EQ(result.title, "Flow Discharge Error");
    EXPECT_FALSE(result.flows.has_value());
}

// Cases are named the same way as in DischargeFlows.
INSTANTIATE_TEST_SUITE_P(Cases, DischargeChecks, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<CheckCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(DischargeFieldRules, LeavingAFieldUsesItsOwnLimits) {
    // Dereferences findFieldRule's result without a check, so every name used here must have a
    // rule in both unit systems.
    const auto rule = [](UnitSystem units, const char* name) {
        return *findFieldRule(dischargeFieldRules(units), name);
    };
    EXPECT_EQ(checkField(rule(UnitSystem::International, "Pitot"), "10").verdict,
              FieldVerdict::Accepted);
    EXPECT_EQ(checkField(rule(UnitSystem::International, "Pitot"), "10.2").verdict,
              FieldVerdict::Refused);
    EXPECT_EQ(checkField(rule(UnitSystem::International, "Orifice"), "0").verdict,
              FieldVerdict::Accepted);
    EXPECT_EQ(checkField(rule(UnitSystem::English, "Coeff"), "x").text, "0");
    EXPECT_EQ(rule(UnitSystem::English, "Coeff").message,
              "Discharge Coeffient should be greater than zero and less than 1");
    EXPECT_EQ(rule(UnitSystem::English, "Orifice").message,
              "Orifice Diameter should be greater than zero and less than 6 in.");
}

// Each nonzero pitot is joined with "-", then comes the unit word, then the given orifice and
// coefficient in parentheses with the unit. For example, pitots 65 and 70 with 2.5 and 0.9 give
// "65-70-Psi (2.5-in., 0.9)".
TEST(DischargePaste, PumpNoteRecordsThePitotsAndTheFirstOrifice) {
    const std::vector<std::string> english = {"65", "70", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(pumpTestNote(UnitSystem::English, english, "2.5", "0.9"), "65-70-Psi (2.5-in., 0.9)");
    const std::vector<std::string> metric = {"4.5", "0", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(pumpTestNote(UnitSystem::International, metric, "65", "0.9"),
              "4.5-Bar (65-mm., 0.9)");
    // A later row counts too, a zero row in between does not.
    const std::vector<std::string> gap = {"0", "55", "0", "48.5", "0", "0", "0", "0"};
    EXPECT_EQ(pumpTestNote(UnitSystem::English, gap, "1.75", "0.95"),
              "55-48.5-Psi (1.75-in., 0.95)");
}

// The text of a report line whose items start in the given zones (zone 1 is the first).
std::string zoned(const std::vector<std::pair<int, std::string>>& items) {
    // Builds the expected line text by hand instead of using the report code, so the two cannot
    // share a spacing error.
    std::string line;
    for (const auto& [zone, text] : items) {
        // Resizing pads with spaces up to the zone's first column, (zone - 1) * kZoneWidth. It
        // would cut off earlier text that reaches past that column, so items must be given in
        // increasing zones.
        line.resize(static_cast<std::size_t>((zone - 1) * ReportDocument::kZoneWidth), ' ');
        line += text;
    }
    return line;
}

// Only the rows whose flow is nonzero are printed; rows 1 and 2, which hold "0.0", are skipped.
// The printed values are reformatted: pitot to two decimals, orifice to three, coefficient to two,
// and flow with a thousands separator and one decimal.
TEST(DischargeReport, PrintsRowsWithAFlowAndTheTotal) {
    DischargeReportInput input;
    input.units = UnitSystem::English;
    input.rows.fill({"0", "0", "0", "0.0"});
    input.rows[0] = {"50", "2.5", "0.9", "1185.3"};
    input.rows[3] = {"60", "2.5", "0.9", "1298.4"};
    input.total = "2483.7";
    const ReportDocument report = buildDischargeReport(input);
    const auto& lines = report.pages().at(0).lines;
    // Twelve lines: five blank lines, the title, a blank, the headings, two data rows, a blank and
    // the total.
    ASSERT_EQ(lines.size(), 12u);
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        zoned({{2, "FLOQUIST - ORIFICE DISCHARGE CALCULATION RESULTS"}}),
        "",
        zoned({{2, "Pitot (psi)"}, {3, "Orifice (in.)"}, {4, "Coeff."}, {5, "Flow (gpm)"}}),
        zoned({{2, "50.00"}, {3, "2.500"}, {4, "0.90"}, {5, "1,185.3"}}),
        zoned({{2, "60.00"}, {3, "2.500"}, {4, "0.90"}, {5, "1,298.4"}}),
        "",
        // The label runs past the third zone; the total follows at the next boundary.
        zoned({{3, "Total Flow (gpm)"}, {5, "2,483.7"}}),
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(report.lineText(0, i), expected[i]) << "line " << i;
    }
    // The title and the column headings carry the blue styles below; data rows and the total line
    // keep the default ReportStyle.
    EXPECT_EQ(lines[5].items.at(0).style, (ReportStyle{true, true, ReportColour::Blue}));
    EXPECT_EQ(lines[7].items.at(3).style, (ReportStyle{false, true, ReportColour::Blue}));
    EXPECT_EQ(lines[8].items.at(0).style, ReportStyle{});
    EXPECT_EQ(lines[11].items.at(1).style, ReportStyle{});
}

// With every flow "0", no data row is printed and the page has ten lines; the total "0" is still
// printed, reformatted as "0.0".
TEST(DischargeReport, MetricHeadingsAndEmptyWindow) {
    DischargeReportInput input;
    input.units = UnitSystem::International;
    input.rows.fill({"0", "0", "0", "0"});
    input.total = "0";
    const ReportDocument report = buildDischargeReport(input);
    ASSERT_EQ(report.pages().at(0).lines.size(), 10u);
    EXPECT_EQ(report.lineText(0, 7),
              zoned({{2, "Pitot (bar)"}, {3, "Orifice (mm)"}, {4, "Coeff."}, {5, "Flow (lpm)"}}));
    EXPECT_EQ(report.lineText(0, 9), zoned({{3, "Total Flow (lpm)"}, {5, "0.0"}}));
}

}  // namespace
}  // namespace floquist
