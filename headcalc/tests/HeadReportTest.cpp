#include "headcalc/HeadReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floquist::head {
namespace {

std::vector<std::string> pageText(const ReportDocument& report) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.pages()[0].lines.size(); ++i) {
        std::string line = report.lineText(0, i);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(HeadReport, PrintsTheRowsThatHoldDataAndSkipsEmptyOnes) {
    HeadSheet sheet = designSheet(UnitSystem::English);
    sheet.P[0] = "7";
    sheet.K[0] = "5.6";
    sheet.D[0] = "1.049";
    sheet.L[0] = "10";
    sheet.E[2] = "-1.5";  // row 1 is empty and skipped; row 2 prints for its elevation
    sheet.P[25] = "1234.5";
    sheet.keq = "12.9";
    const ReportDocument report = buildHeadReport(sheet, "line.hbh");
    const std::vector<std::string> lines = pageText(report);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[5].substr(ReportDocument::kZoneWidth), std::string(kHeadReportTitle));
    EXPECT_TRUE(report.pages()[0].lines[5].items.back().style.bold);
    EXPECT_EQ(report.pages()[0].lines[5].items.back().style.colour, ReportColour::Blue);
    EXPECT_TRUE(contains(lines, "FILE TITLE: line.hbh"));
    EXPECT_TRUE(contains(lines, "(psi)         (gpm/psi^.5)  (gpm)"));
    // Row 0, then row 2; row 1 is not printed.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].find("7.00") == std::string::npos) {
        ++first;
    }
    ASSERT_LT(first + 2, lines.size());
    EXPECT_NE(lines[first].find("5.60"), std::string::npos);
    EXPECT_NE(lines[first].find("1.049"), std::string::npos);
    EXPECT_NE(lines[first + 1].find("-1.5"), std::string::npos);
    EXPECT_NE(lines[first + 2].find("1,234.50"), std::string::npos);  // P(25)
    EXPECT_TRUE(contains(lines, "K equivalent (gpm/psi^.5)   12.90")) << lines.back();
}

TEST(HeadReport, EmptyInternationalWorksheetPrintsHeadingsAndTheEndPressure) {
    const ReportDocument report = buildHeadReport(designSheet(UnitSystem::International), "");
    const std::vector<std::string> lines = pageText(report);
    EXPECT_TRUE(contains(lines, "Elevation (m)"));
    EXPECT_TRUE(contains(lines, "(bar)         (lpm/bar^.5)  (lpm)"));
    EXPECT_TRUE(contains(lines, "K equivalent (lpm/bar^.5)"));
    std::size_t units = 0;
    while (lines[units].find("(lpm/bar^.5)") == std::string::npos) {
        ++units;
    }
    EXPECT_EQ(lines[units + 1].substr(ReportDocument::kZoneWidth), "0.00");  // no rows, P(25)
}

}  // namespace
}  // namespace floquist::head
