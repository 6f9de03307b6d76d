/*
 * Builds head reports from worksheets and checks the text and style of their first page. pageText
 * turns each line of page 0 into a string with its trailing spaces removed, and contains searches
 * those strings. The tests check which rows get printed, the unit captions in each unit system,
 * where P(25) and its label go, and that the labelled values line up in one column. The column
 * positions rest on 14-character zones: a label starts after one zone and its value after three.
 */
#include "headcalc/HeadReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace floquist::head {
namespace {

std::vector<std::string> pageText(const ReportDocument& report) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.pages()[0].lines.size(); ++i) {
        std::string line = report.lineText(0, i);
        // A line made only of spaces gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased and an empty string is kept.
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
    // The title starts after one zone width. The checks that follow require it to be the last item
    // of its line, bold and blue.
    EXPECT_EQ(lines[5].substr(ReportDocument::kZoneWidth), std::string(kHeadReportTitle));
    EXPECT_TRUE(report.pages()[0].lines[5].items.back().style.bold);
    EXPECT_EQ(report.pages()[0].lines[5].items.back().style.colour, ReportColour::Blue);
    EXPECT_TRUE(contains(lines, "FILE TITLE: line.hbh"));
    EXPECT_TRUE(contains(lines, "(psi)         (gpm/psi^.5)  (gpm)"));
    // Row 0, then row 2; row 1 is not printed.
    std::size_t first = 0;
    // The first line holding "7.00" is row 0, with P(0) printed to two decimals. The rows after it
    // are found relative to that line.
    while (first < lines.size() && lines[first].find("7.00") == std::string::npos) {
        ++first;
    }
    ASSERT_LT(first + 2, lines.size());
    EXPECT_NE(lines[first].find("5.60"), std::string::npos);
    EXPECT_NE(lines[first].find("1.049"), std::string::npos);
    EXPECT_NE(lines[first + 1].find("-1.5"), std::string::npos);
    // P(25) sits in the second zone: "1,234.50" is 8 characters plus 6 spaces, making 14. The end
    // pressure label fills the third zone, and the value gains a thousands separator.
    EXPECT_EQ(lines[first + 2], std::string(14, ' ') + "1,234.50      " +
                                    std::string(kEndPressureLabel));  // P(25)
    EXPECT_TRUE(contains(lines, "K equivalent (gpm/psi^.5)   12.90")) << lines.back();
}

TEST(HeadReport, EmptyInternationalWorksheetPrintsHeadingsAndTheEndPressure) {
    const ReportDocument report = buildHeadReport(designSheet(UnitSystem::International), "");
    const std::vector<std::string> lines = pageText(report);
    EXPECT_TRUE(contains(lines, "Elevation (m)"));
    EXPECT_TRUE(contains(lines, "(bar)         (lpm/bar^.5)  (lpm)"));
    EXPECT_TRUE(contains(lines, "K equivalent (lpm/bar^.5)"));
    std::size_t units = 0;
    // No bound is checked, so the test depends on the unit heading being present, which the
    // contains check above has already shown.
    while (lines[units].find("(lpm/bar^.5)") == std::string::npos) {
        ++units;
    }
    // No rows, then P(25) under the pressures, saying what it is.
    EXPECT_EQ(lines[units + 1].substr(ReportDocument::kZoneWidth),
              "0.00          " + std::string(kEndPressureLabel));
}

// The labelled values above and below the rows stand in one column in both unit systems.
TEST(HeadReport, LabelledValuesStandInOneColumn) {
    for (const UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
        const std::vector<std::string> lines = pageText(buildHeadReport(designSheet(units), ""));
        const bool english = units == UnitSystem::English;
        for (const std::string& label :
             {std::string("C Factor"), std::string(english ? "Elevation (ft.)" : "Elevation (m)"),
              std::string(english ? "K equivalent (gpm/psi^.5)" : "K equivalent (lpm/bar^.5)"),
              std::string(english ? "Flow (gpm)" : "Flow (lpm)"),
              std::string(english ? "Pres (psi)" : "Pres (bar)")}) {
            // Each label starts after one 14-space zone, and the space required after it stops a
            // longer label with the same start from matching.
            const std::string start = std::string(14, ' ') + label;
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.starts_with(start + ' ');
            });
            ASSERT_NE(line, lines.end()) << label;
            // The value must start at column 42. For example, "C Factor" fills columns 14 to 21
            // and spaces fill up to 42.
            EXPECT_EQ(line->find_first_not_of(' ', start.size()), 3u * 14) << *line;
        }
    }
}

}  // namespace
}  // namespace floquist::head
