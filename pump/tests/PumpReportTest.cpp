/*
 * Checks the one-page pump report built from calculated window data: its logo picture, the text of
 * each line and the style of key lines. zones flattens a line into "zone:text" items, so a whole
 * page compares as a vector of strings, and styleOf reads a line's first item's style.
 * pumpReportMessage says whether required data is missing, and buildPumpReport still produces a
 * page when it is.
 */
#include "pump/PumpReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pump/PumpCalc.h"
#include "pump/tests/PumpTestSupport.h"

namespace floquist::pump {
namespace {

using test_support::englishExample;

// Plain is the default-constructed style. The other three are the styles expected on the report
// title, on a test title and on column headings.
constexpr ReportStyle kPlain{};
constexpr ReportStyle kTitleStyle{true, true, ReportColour::Blue};
constexpr ReportStyle kBold{true, false, ReportColour::Black};
constexpr ReportStyle kHeading{false, true, ReportColour::Blue};

// A line as "zone:text" items, e.g. "1:Rated Rpm 3:1,750".
std::string zones(const ReportLine& line) {
    std::string out;
    for (const ReportItem& item : line.items) {
        // Items are joined by single spaces with none before the first, so a line without items
        // gives an empty string.
        out += (out.empty() ? "" : " ") + std::to_string(item.zone) + ":" + item.text;
    }
    return out;
}

std::vector<std::string> zoneLines(const ReportDocument& report) {
    std::vector<std::string> lines;
    // Only the first page is read. at() throws instead of reading past a missing page or line.
    for (const ReportLine& line : report.pages().at(0).lines) {
        lines.push_back(zones(line));
    }
    return lines;
}

const ReportStyle& styleOf(const ReportDocument& report, std::size_t line) {
    return report.pages().at(0).lines.at(line).items.at(0).style;
}

PumpFileData calculatedExample() {
    PumpFileData data = englishExample();
    data.tests[0].flow[2] = "1500";
    data.tests[0].suctionPressure[2] = "18.5";
    data.tests[0].dischargePressure[2] = "95";
    data.tests[0].speed[2] = "1785";
    // The second test copies the first with its own title, so both blocks show the same numbers
    // apart from the churn row.
    data.tests[1] = data.tests[0];
    data.tests[1].title = "Test1";
    data.tests[1].dischargePressure[0] = "0";  // the churn row is left out when empty
    applyPumpResult(calculatePumps(pumpInput(data)), data);
    return data;
}

TEST(PumpReportTest, EnglishReportLineByLine) {
    const PumpFileData data = calculatedExample();
    EXPECT_EQ(pumpReportMessage(data), std::nullopt);
    const ReportDocument report = buildPumpReport(data);
    ASSERT_EQ(report.pages().size(), 1u);
    ASSERT_EQ(report.pages()[0].pictures.size(), 1u);
    EXPECT_EQ(report.pages()[0].pictures[0].name, "logo");

    const std::string notes = "7:Additional Notes (Pitot, Volt, Amp, etc.";
    // Five empty lines come ahead of the title. Numbers carry thousands separators and fixed
    // decimals, and zone 7 appears on a row only when it has a note.
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        "1:FLOQUIST - FIRE PUMP ADJUSTED FLOW AND PRESSURE RESULTS",
        "1: ",
        "1:Rated Rpm 3:1,750",
        "1:Suction Diameter (in.) 3:6.065",
        "1:Discharge Diameter 3:4.026",
        "",
        "1:Baseline Test",
        "",
        "5:Adj 6:Adj",
        "1:Flow (gpm) 2:Suc (psi) 3:Dis (psi) 4:Rpm 5:Flow (gpm) 6:Pres (psi) " + notes,
        "1:0.0 2:20.00 3:120.00 4:1,780 5:0.0 6:100.00",
        "1:1,000.0 2:20.00 3:120.00 4:1,780 5:983.0 6:103.34 7:65-70-Psi (2.5-in., 0.9)",
        "1:1,500.0 2:18.50 3:95.00 4:1,785 5:1,471.0 6:83.97",
        "",
        "1:Test1",
        "",
        "5:Adj 6:Adj",
        "1:Flow (gpm) 2:Suc(psi) 3:Dis (psi) 4:Rpm 5:Flow (gpm) 6:Pres (psi) " + notes,
        "1:1,000.0 2:20.00 3:120.00 4:1,780 5:983.0 6:103.34 7:65-70-Psi (2.5-in., 0.9)",
        "1:1,500.0 2:18.50 3:95.00 4:1,785 5:1,471.0 6:83.97",
    };
    EXPECT_EQ(zoneLines(report), expected);

    // Indexes follow the expected list: 5 is the report title, 7 rated rpm, 11 a test title, 13
    // and 14 the heading lines, and 15 the first data row.
    EXPECT_EQ(styleOf(report, 5), kTitleStyle);
    EXPECT_EQ(styleOf(report, 7), kPlain);
    EXPECT_EQ(styleOf(report, 11), kBold);
    EXPECT_EQ(styleOf(report, 13), kHeading);
    EXPECT_EQ(styleOf(report, 14), kHeading);
    EXPECT_EQ(styleOf(report, 15), kPlain);
}

TEST(PumpReportTest, InternationalHeadings) {
    PumpFileData data = calculatedExample();
    // Only the unit system changes, not the values, so the headings switch to lpm, bar and mm
    // while the diameter still shows 6.065.
    data.units = UnitSystem::International;
    const std::vector<std::string> lines = zoneLines(buildPumpReport(data));
    EXPECT_EQ(lines[8], "1:Suction Diameter (mm.) 3:6.065");
    EXPECT_EQ(lines[14],
              "1:Flow (lpm) 2:Suc (bar) 3:Dis (bar) 4:Rpm 5:Flow (lpm) 6:Pres (bar) "
              "7:Additional Notes (Pitot, Volt, Amp, etc.");
    EXPECT_EQ(lines[22].substr(0, 24), "1:Flow (lpm) 2:Suc (bar)");
}

TEST(PumpReportTest, RequiredDataNotEntered) {
    // No test has data: the message, and a page with the logo alone.
    const PumpFileData empty = designPumpFields(UnitSystem::English);
    EXPECT_EQ(pumpReportMessage(empty), "Required data not entered");
    const ReportDocument blank = buildPumpReport(empty);
    EXPECT_EQ(blank.pages()[0].pictures.size(), 1u);
    // Empty data gives the message and a page holding only the logo and the five leading empty
    // lines.
    EXPECT_EQ(zoneLines(blank), std::vector<std::string>(5, ""));

    // The first test is empty, the second has data: no title and no header, the second test
    // alone, its title still in the title's emphasis.
    PumpFileData data = calculatedExample();
    data.tests[0] = designPumpTest(0);
    EXPECT_EQ(pumpReportMessage(data), "Required data not entered");
    const ReportDocument report = buildPumpReport(data);
    const std::vector<std::string> lines = zoneLines(report);
    // The five leading lines plus the second test's seven: blank, title, blank, two heading lines
    // and two data rows, with its churn row dropped.
    ASSERT_EQ(lines.size(), 5u + 7u);
    EXPECT_EQ(lines[6], "1:Test1");
    EXPECT_EQ(styleOf(report, 6), kTitleStyle);
    EXPECT_EQ(styleOf(report, 8), kHeading);
    EXPECT_EQ(styleOf(report, 10), kPlain);
}

}  // namespace
}  // namespace floquist::pump
