/*
 * Checks the tree report's first page line by line. reportLines flattens the page, zones builds
 * the expected text of a line laid out in 14-character print zones, and contains looks a line up.
 * The tests check the title style, which branch, cross and feed rows print, and how numbers are
 * formatted in English heads mode and International density mode. A last test checks that every
 * labelled value starts in zone 4 with a label short enough to leave a gap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tree/TreeReport.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

// Every line of the report as plain text, items at their zone columns.
std::vector<std::string> reportLines(const ReportDocument& report) {
    std::vector<std::string> out;
    // Only the first page is read; at() throws if the report has no pages.
    for (std::size_t i = 0; i < report.pages().at(0).lines.size(); ++i) {
        out.push_back(report.lineText(0, i));
    }
    return out;
}

// A line in print zones of 14 characters: each item starts at the next zone boundary, an
// empty item skips a zone, and a longer text pushes the next item to the following boundary.
std::string zones(const std::vector<std::string>& items) {
    std::string out;
    std::size_t zone = 0;
    for (const std::string& item : items) {
        if (!item.empty()) {
            // Because zone has already moved past any earlier item, resize only pads with spaces
            // and never cuts text.
            out.resize(zone * 14, ' ');
            out += item;
        }
        // Each item takes at least one zone, and a long item takes ceil(size / 14) zones. For {"",
        // "A", "", "B"}, A starts at column 14 and B at column 42; a 15-character item takes (15 +
        // 13) / 14 = 2 zones.
        zone += std::max<std::size_t>(1, (item.size() + 13) / 14);
    }
    return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(TreeReport, HeadsPressureDesignBranchRowsAndSkippedCrossRows) {
    const TreeFields fields =
        treeDesign(UnitSystem::English,
                   {{TreeField::Heads, "6"},
                    {TreeField::MEHP, "7"},
                    {TreeField::Kfactor, "5.6"},
                    {treeCell(TreeColumn::LongBranchDia, 0), "1.049"},
                    {treeCell(TreeColumn::LongBranchDia, 1), "1.049"},
                    {treeCell(TreeColumn::LongBranchDia, 2), "1.38"},
                    {treeCell(TreeColumn::ShortBranchDia, 0), "1.049"},
                    {treeCell(TreeColumn::CrossDia, 0), "2.067"},
                    {treeCell(TreeColumn::CrossNo, 0), "4"},
                    {treeCell(TreeColumn::CrossNo, 1), "3"},  // no diameter: not printed
                    {treeCell(TreeColumn::FeedDia, 0), "2.469"},
                    {treeCell(TreeColumn::FeedLength, 0), "1250"},
                    {TreeField::Flow, "1234.5"}},
                   true);
    // The true argument to treeDesign selects heads mode, so heads count, design pressure and K
    // print while the density line must be absent.
    const ReportDocument report = buildTreeReport(fields, "");
    const std::vector<std::string> lines = reportLines(report);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[5], zones({"", "FLOQUIST - TREE CALCULATOR RESULTS"}));
    // An empty file name leaves nothing after "FILE TITLE: ".
    EXPECT_EQ(lines[7], zones({"", "FILE TITLE: "}));
    // The empty first zone holds no item, so item 0 is the title text.
    const ReportStyle title = report.pages()[0].lines[5].items.at(0).style;
    EXPECT_TRUE(title.bold && title.underline && title.colour == ReportColour::Blue);

    // Branch rows pair each long-branch diameter with the short-branch one of the same row, so
    // rows 1 and 2 show "0.000". Cross rows show diameter then count, and feed rows show diameter
    // then length, as in "1,250.00". The slope note follows slopeAlongBranch, false by default.
    for (const std::string& line : {
             zones({"", "# of Heads", "", "", "6"}),
             zones({"", "Design Pressure (psi)", "", "7.00"}),
             zones({"", "K factor (gpm/psi^.5)", "", "5.6"}),
             zones({"", "1.049", "", "1.049"}),
             zones({"", "1.049", "", "0.000"}),
             zones({"", "1.380", "", "0.000"}),
             zones({"", "2.067", "", "4"}),
             zones({"", "2.469", "", "1,250.00"}),
             zones({"", "C factor", "", "", "120"}),
             zones({"", "Min. Density Flow (gpm)", "", "1,234.5"}),
             zones({"", "Roof Slope (deg.)", "", "0.00",
                    "Roof slope opposes branch line direction."}),
         }) {
        EXPECT_TRUE(contains(lines, line)) << line;
    }
    EXPECT_FALSE(contains(lines, zones({"", "Density (gpm/sq. ft.)", "", "0.00"})));
    // The second cross row has a count but no diameter, so it is skipped.
    EXPECT_FALSE(contains(lines, zones({"", "0.000", "", "3"})));  // cross row without diameter
}

TEST(TreeReport, InternationalPressuresPrintWithTwoDecimals) {
    // In International density mode the area 139.4 prints as "139", pressures keep two decimals
    // ("1.23", "0.48"), and the nipple diameter keeps three.
    TreeFields fields = treeDesign(UnitSystem::International, {{TreeField::Den, "8.1"},
                                                               {TreeField::Area, "139.4"},
                                                               {TreeField::NipDia, "26.64"},
                                                               {TreeField::Pres, "1.234"},
                                                               {TreeField::HPres, "0.483"}});
    fields.slopeAlongBranch = true;
    const std::vector<std::string> lines = reportLines(buildTreeReport(fields, "warehouse.tre"));
    for (const std::string& line : {
             zones({"", "FILE TITLE: warehouse.tre"}),
             zones({"", "Density (mm/sq. m)", "", "8.1"}),
             zones({"", "Area (sq. m)", "", "", "139"}),
             zones({"", "Riser Nipple Diameter (mm)", "", "26.640"}),
             zones({"", "Min. Density Pressure (bar)", "", "1.23"}),
             zones({"", "Head (bar)", "", "", "0.48"}),
             zones(
                 {"", "Roof Slope (deg.)", "", "0.00", "Roof slope in direction of branch lines."}),
         }) {
        EXPECT_TRUE(contains(lines, line)) << line;
    }
}

// Every labelled value of the report stands in one column, whatever the length of its label,
// and with room between label and value, in both unit systems and both design modes.
TEST(TreeReport, LabelledValuesStandInOneColumn) {
    for (const UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
        for (const bool headsMode : {false, true}) {
            // A default design with no texts set, for each of the four combinations.
            const ReportDocument report = buildTreeReport(treeDesign(units, {}, headsMode), "");
            int labelled = 0;
            for (const ReportLine& line : report.pages().at(0).lines) {
                // A label line has at least two items, the first in zone 1, not underlined and
                // containing a letter; this rules out underlined headings and rows of bare numbers
                // such as the pipe rows.
                const bool label = line.items.size() >= 2 && line.items[0].zone == 1 &&
                                   !line.items[0].style.underline &&
                                   std::any_of(line.items[0].text.begin(),
                                               line.items[0].text.end(), ::isalpha);
                if (!label) {
                    continue;
                }
                ++labelled;
                EXPECT_EQ(line.items[1].zone, 4) << line.items[0].text;
                // Zone 1 starts one zone width in, so a label shorter than three widths ends
                // before zone 4 with at least one blank to spare.
                EXPECT_LT(line.items[0].text.size(), 3u * ReportDocument::kZoneWidth)
                    << line.items[0].text;
            }
            // At least 20 labelled lines are required, so the column check cannot pass on a report
            // with few or no labels.
            EXPECT_GE(labelled, 20);
        }
    }
}

}  // namespace
}  // namespace floquist::tree
