/*
 * Tests buildFrictionReport, which lays out the Friction window's texts as a one-page
 * ReportDocument made of lines whose items start at fixed-width zones. zoned builds the expected
 * text of a line by padding each item out to its zone's start, and pageText reads page 0 back
 * through lineText, so whole lines are compared as strings. The tests also check item styles, the
 * single logo picture, the number formats in both unit systems, and texts that are not numbers,
 * which are printed as they are.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "friction/FrictionReport.h"

namespace floquist {
namespace {

// The text of a report line whose items start in the given zones (zone 1 is the first one;
// every report leaves it empty).
std::string zoned(const std::vector<std::pair<int, std::string>>& items) {
    std::string line;
    for (const auto& [zone, text] : items) {
        // Zone z starts at column (z - 1) x kZoneWidth. resize pads with spaces up to that column,
        // but it would cut any earlier text that runs past it, so items must be given in rising
        // zones that leave room.
        line.resize(static_cast<std::size_t>((zone - 1) * ReportDocument::kZoneWidth), ' ');
        line += text;
    }
    return line;
}

std::vector<std::string> pageText(const ReportDocument& report) {
    std::vector<std::string> lines;
    // Only the first page is read, since every report here fits on one page.
    for (std::size_t i = 0; i < report.pages().at(0).lines.size(); ++i) {
        lines.push_back(report.lineText(0, i));
    }
    return lines;
}

FrictionReportRow emptyRow() {
    // The eight texts are the six typed columns, then the equivalent length and the loss.
    return {"0", "0", "0", "0", "0", "0", "0.00", "0.00"};
}

FrictionReportInput oneInchPipe() {
    FrictionReportInput input;
    input.units = UnitSystem::English;
    input.flow = "100";
    input.c = "120";
    input.totalLoss = "38.33";
    input.rows.fill(emptyRow());
    input.rows[0] = {"1.049", "10", "1", "0", "0", "0", "15.00", "38.33"};
    return input;
}

// kPlain is the default style; kTitle and kHeading differ only in their first flag.
constexpr ReportStyle kPlain{};
constexpr ReportStyle kTitle{true, true, ReportColour::Blue};
constexpr ReportStyle kHeading{false, true, ReportColour::Blue};

TEST(FrictionReport, EnglishPipeLinesInTheirZones) {
    const ReportDocument report = buildFrictionReport(oneInchPipe());
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        zoned({{2, "FLOQUIST - FRICTION LOSS CALCULATION RESULTS"}}),
        "",
        zoned({{2, "Flow (gpm)"}, {4, "100.0"}}),
        zoned({{2, "C Factor"}, {4, "120"}}),
        "",
        // The equivalent-length heading overruns its zone: the loss heading lands in zone 10.
        zoned({{2, "Dia (in.)"},
               {3, "Length (ft.)"},
               {4, "T's"},
               {5, "E's"},
               {6, "45's"},
               {7, "CV's"},
               {8, "Eq. Length (ft.)"},
               {10, "Loss (psi)"}}),
        zoned({{2, "1.049"},
               {3, "10.0"},
               {4, "1"},
               {5, "0"},
               {6, "0"},
               {7, "0"},
               {8, "15.0"},
               {10, "38.33"}}),
        "",
        zoned({{8, "Total Loss (psi)"}, {10, "38.33"}}),
    };
    EXPECT_EQ(pageText(report), expected);
    EXPECT_EQ(report.pages().size(), 1u);
    // The page holds exactly one picture, the logo, anchored at the top right.
    ASSERT_EQ(report.pages()[0].pictures.size(), 1u);
    EXPECT_EQ(report.pages()[0].pictures[0].name, "logo");
    EXPECT_EQ(report.pages()[0].pictures[0].anchor, ReportPicture::Anchor::TopRight);

    const auto& lines = report.pages()[0].lines;
    EXPECT_EQ(lines[5].items.at(0).style, kTitle);
    EXPECT_EQ(lines[7].items.at(0).style, kPlain);
    for (const ReportItem& item : lines[10].items) {
        EXPECT_EQ(item.style, kHeading) << item.text;
    }
    EXPECT_EQ(lines[11].items.at(0).style, kPlain);
    EXPECT_EQ(lines[13].items.at(1).style, kPlain);
}

// Flow and length group thousands ("3,785.0", "1,250.5"), but the equivalent length does not
// ("1253.1"). The diameter gets three decimals and the loss is rounded to two, even in bar. Empty
// row 1 prints no line, so row 2 comes right after row 0. Values stay in zone 10 even when the
// loss heading sits in zone 9.
TEST(FrictionReport, MetricRowsPrintWithTheSameFormats) {
    FrictionReportInput input;
    input.units = UnitSystem::International;
    input.flow = "3785";
    input.c = "110";
    input.totalLoss = "5.721";
    input.rows.fill(emptyRow());
    input.rows[0] = {"154.051", "200", "1", "2", "1", "1", "225.170", "2.105"};
    input.rows[2] = {"102.26", "1250.5", "0", "1", "0", "0", "1253.095", "3.616"};
    const std::vector<std::string> lines = pageText(buildFrictionReport(input));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[7], zoned({{2, "Flow (lpm)"}, {4, "3,785.0"}}));
    // "Eq. Length (m)" fills its zone exactly, so the loss heading stays in zone 9.
    EXPECT_EQ(lines[10], zoned({{2, "Dia (mm)"},
                                {3, "Length (m)"},
                                {4, "T's"},
                                {5, "E's"},
                                {6, "45's"},
                                {7, "CV's"},
                                {8, "Eq. Length (m)"},
                                {9, "Loss (bar)"}}));
    EXPECT_EQ(lines[11], zoned({{2, "154.051"},
                                {3, "200.0"},
                                {4, "1"},
                                {5, "2"},
                                {6, "1"},
                                {7, "1"},
                                {8, "225.2"},
                                {10, "2.11"}}));
    EXPECT_EQ(lines[12], zoned({{2, "102.260"},
                                {3, "1,250.5"},
                                {4, "0"},
                                {5, "1"},
                                {6, "0"},
                                {7, "0"},
                                {8, "1253.1"},
                                {10, "3.62"}}));
    EXPECT_EQ(lines[14], zoned({{8, "Total Loss (bar)"}, {10, "5.72"}}));
}

TEST(FrictionReport, EmptyWindowPrintsHeadingsAndZeroTotal) {
    FrictionReportInput input;
    input.flow = "0";
    input.c = "120";
    input.totalLoss = "0";
    input.rows.fill(emptyRow());
    const std::vector<std::string> lines = pageText(buildFrictionReport(input));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[7], zoned({{2, "Flow (gpm)"}, {4, "0.0"}}));
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], zoned({{8, "Total Loss (psi)"}, {10, "0.00"}}));
}

// An empty C leaves only the label on its line, and the total prints "abc" unchanged rather than
// as a number.
TEST(FrictionReport, PrintsTextsThatAreNotNumbersAsShown) {
    FrictionReportInput input = oneInchPipe();
    input.c = "";             // a C of 0 shows as an empty box
    input.totalLoss = "abc";  // a measured loss typed as a word
    const std::vector<std::string> lines = pageText(buildFrictionReport(input));
    EXPECT_EQ(lines[8], zoned({{2, "C Factor"}}));
    EXPECT_EQ(lines[13], zoned({{8, "Total Loss (psi)"}, {10, "abc"}}));
}

}  // namespace
}  // namespace floquist
