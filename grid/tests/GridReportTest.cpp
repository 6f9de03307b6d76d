/*
 * Tests the grid report builder and the results and matrix table cells on a synthetic input. The
 * input carries the design's field texts with the line and head counts replaced, plus one result
 * per segment with a flow and pressure derived from its number. The report tests render pages
 * through lineText, then check the page count, how the segment rows split across pages, the
 * section lines in both unit systems and the trailing balance line. The table test checks headings
 * and number formats directly on the returned cell rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/GridFields.h"
#include "grid/GridReport.h"

namespace floquist::grid {
namespace {

// Lines of a page as plain text, without trailing blanks.
std::vector<std::string> pageText(const ReportDocument& report, std::size_t page) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < report.pages().at(page).lines.size(); ++i) {
        out.push_back(report.lineText(page, i));
    }
    return out;
}

// Segment lines of an analysis page: the lines after its heading line.
std::size_t segmentLines(const ReportDocument& report, std::size_t page) {
    const std::vector<std::string> text = pageText(report, page);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The heading row is found by its first column title, which appears in the heading line of
        // both unit systems. A page without it, such as the section page, counts 0.
        if (text[i].find("Pipe/Node") != std::string::npos) {
            // Counts only the lines below the heading. For example, a heading at index 5 of 75
            // lines leaves 69 segment lines.
            return text.size() - i - 1;
        }
    }
    return 0;
}

// Builds an input with 3 x lines - 2 + heads segment results: 100 for (30, 12), 42 for (12, 8) and
// 6 for (2, 2).
GridReportInput input(UnitSystem units, int lines, int heads) {
    GridReportInput in;
    in.units = units;
    in.fields = designGridFields();
    in.fields[GridField::BL] = std::to_string(lines);
    in.fields[GridField::Heads] = std::to_string(heads);
    for (int n = 1; n <= 3 * lines - 2 + heads; ++n) {
        GridSegmentResult s;
        s.label = "S" + std::to_string(n);
        // Segment n gets flow n x 1000.5, so S1 is 1000.5 and S69 is 69,034.5, which makes each
        // row recognisable in the printed page.
        s.flow = static_cast<float>(n) * 1000.5f;
        // 12.345 shows the rounding per unit system: 12.35 in English with two decimals and 12.345
        // in International.
        s.pressure = 12.345f;
        in.segments.push_back(s);
    }
    return in;
}

TEST(GridReport, AnalysisOfAHundredSegmentsTakesTwoPages) {
    // 3 x 31 - 2 + 7 = 98 ... 3 x 30 - 2 + 12 = 100 segments.
    const ReportDocument report = buildGridReport(input(UnitSystem::English, 30, 12));
    // One section page plus two analysis pages, with the 100 segments split 69 on page 1 and 31 on
    // page 2.
    ASSERT_EQ(report.pages().size(), 3u);
    EXPECT_EQ(segmentLines(report, 1), 69u);
    EXPECT_EQ(segmentLines(report, 2), 31u);
    const std::vector<std::string> first = pageText(report, 1);
    // Page 1 must end with segment 69. Its flow carries a thousands separator and the head-flow
    // column has one decimal.
    EXPECT_EQ(
        first.back(),
        "              S69           69,034.5      0.00          0.00          12.35         0.0");
}

TEST(GridReport, SegmentCountComesFromLinesAndHeads) {
    // 3 x 12 - 2 + 8 = 42 segments, which fit on a single analysis page after the section page.
    EXPECT_EQ(gridSegmentCount(input(UnitSystem::English, 12, 8).fields), 42);
    const ReportDocument report = buildGridReport(input(UnitSystem::English, 12, 8));
    ASSERT_EQ(report.pages().size(), 2u);
    EXPECT_EQ(segmentLines(report, 1), 42u);
}

TEST(GridReport, SectionsInBothUnitSystems) {
    // The first half builds an International report from this input. The second half switches the
    // same input to English and adds a title and a balance line.
    GridReportInput in = input(UnitSystem::International, 12, 8);
    in.fields[GridField::Den] = "8.1";
    in.fields[GridField::BLDia] = "31.75";
    in.fields[GridField::FeedDia0] = "102.26";
    in.fields[GridField::FeedLength0] = "36.576";
    in.fileTitle = "";
    const ReportDocument report = buildGridReport(in);
    const std::vector<std::string> page = pageText(report, 0);
    const auto has = [&](const std::string& line) {
        return std::find(page.begin(), page.end(), line) != page.end();
    };
    EXPECT_TRUE(has("              FLOQUIST - GRID CALCULATOR RESULTS"));
    EXPECT_TRUE(has("              FILE TITLE: "));
    EXPECT_TRUE(has("              Density (mm/sq. m)                        8.10"));
    EXPECT_TRUE(has("              Branch Line Diameter (mm)                 31.750"));
    EXPECT_TRUE(has("              Head Spacing (m)                          0.00"));
    // Feed row: the diameter prints with three decimals and the length with two, so 36.576 becomes
    // 36.58.
    EXPECT_TRUE(has("              102.260                     36.58"));
    EXPECT_TRUE(
        has("              Roof Slope (deg.)                         0.00          "
            "Roof slope opposes branch line direction."));
    EXPECT_TRUE(has("              Skew                                      0"));
    EXPECT_TRUE(has("              Diameter (mm)               Length (m)"));
    EXPECT_TRUE(has("              Riser Nipple Diameter (mm)                0.000"));
    // The K factor in the unit system's own units.
    const auto holds = [&](const std::string& text) {
        return std::any_of(page.begin(), page.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(holds("K factor (lpm/bar^.5)"));
    // No English unit may leak into the International section page.
    EXPECT_FALSE(holds("psi"));
    const std::vector<std::string> analysis = pageText(report, 1);
    EXPECT_NE(std::find(analysis.begin(), analysis.end(),
                        "              Pipe/Node     Flow(lpm)     Vel.(mps)     Loss(bar)     "
                        "Pres.(bar)    Head Flow(lpm)"),
              analysis.end());

    // Reuses the International input, so the overridden field texts stay as set above.
    in.units = UnitSystem::English;
    in.fields[GridField::HeadsMEHP] = "1";
    in.fields[GridField::DenArea] = "0";
    in.fileTitle = "warehouse.grd";
    in.balanceLine = "Balance check: exact flow 412.7 gpm";
    const ReportDocument english = buildGridReport(in);
    const std::vector<std::string> englishPage = pageText(english, 0);
    // With a title set, the title line is at index 7 of the section page.
    EXPECT_EQ(englishPage[7], "              FILE TITLE: warehouse.grd");
    EXPECT_NE(std::find(englishPage.begin(), englishPage.end(),
                        "              # of Heads                                8"),
              englishPage.end());
    // The balance line must come last, on the last line of the last page.
    EXPECT_EQ(english.lineText(english.pages().size() - 1, english.pages().back().lines.size() - 1),
              "              Balance check: exact flow 412.7 gpm");
}

TEST(GridTables, HeadingsAndFormatsByUnitSystem) {
    const GridReportInput in = input(UnitSystem::English, 2, 2);
    const auto english = gridResultsCells(UnitSystem::English, in.segments);
    // One heading row plus one row for each of the 6 segments.
    ASSERT_EQ(english.size(), 7u);
    EXPECT_EQ(english[0], (std::vector<std::string>{"", "Q(gpm)", "V(ft/sec)", "dP(psi)", "P(psi)",
                                                    "HF(gpm)"}));
    EXPECT_EQ(english[1],
              (std::vector<std::string>{"S1", "1000.5", "0.00", "0.00", "12.35", "0.0"}));
    const auto metric = gridResultsCells(UnitSystem::International, in.segments);
    EXPECT_EQ(metric[0][2], "V(m/sec)");
    EXPECT_EQ(metric[1][4], "12.345");

    // The matrix cells carry segment labels along row 0 and down column 0. The values are
    // formatted shortest-style, so 1e-7 prints as 1e-07.
    const auto matrix = gridMatrixCells(in.segments, {{1, 0.5f}, {-0.25f, 1e-7f}});
    EXPECT_EQ(matrix[0][1], "S1");
    EXPECT_EQ(matrix[2][0], "S2");
    EXPECT_EQ(matrix[1][2], "0.5");
    EXPECT_EQ(matrix[2][2], "1e-07");
    // The row count follows the 6 segments, not the 2 x 2 values passed in.
    EXPECT_EQ(matrix.size(), 7u);
}

}  // namespace
}  // namespace floquist::grid
