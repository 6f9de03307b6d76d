#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Hydraulics.h"
#include "tree/TreeArea.h"
#include "tree/TreeDemand.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

// The example design: # Heads-Pres., K 5.6 at 7 psi, 10 × 12 ft spacing, three 1-in. pipes on
// the long side, a 2-in. cross main of four segments and 100 ft of 2-1/2-in. feed main.
TreeFields workedExample() {
    TreeFields fields = treeDesign(UnitSystem::English, {{"Den", "0.12"}, {"Area", "720"}}, true);
    for (const auto& [name, text] : workedExampleTexts()) {
        fields.set(name, text);
    }
    return fields;
}

// The successive texts a field was given during a command.
std::vector<std::string> writesOf(const TreeCommandResult& result, const std::string& name) {
    std::vector<std::string> texts;
    for (const auto& [field, text] : result.writes) {
        if (field == name) {
            texts.push_back(text);
        }
    }
    return texts;
}

TEST(TreeDemand, WorkedExampleWalksTheRemoteLineCrossAndFeedMain) {
    const TreeCommandResult result = calculateDemand(workedExample());
    ASSERT_TRUE(result.ok()) << result.message->text;
    EXPECT_EQ(writesOf(result, "Flow"), (std::vector<std::string>{"48.6", "97.6"}));
    EXPECT_EQ(writesOf(result, "CPres"),
              (std::vector<std::string>{"17.30", "17.60", "18.68", "19.76", "20.84", "3.54"}));
    EXPECT_EQ(writesOf(result, "FPres"), (std::vector<std::string>{"20.84", "24.62", "3.78"}));

    const TreeFields out = afterCommand(workedExample(), result);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"HPres", "7.00"}, {"LPres", "10.30"}, {"CPres", "3.54"}, {"FPres", "3.78"},
        {"EPres", "0.00"}, {"Pres", "24.62"},  {"Flow", "97.6"},  {"Den", "0.12"},
        {"Area", "720"},   {"AFlow", "86.4"},  {"APres", "19.59"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(out.text(name), text) << name;
    }
}

// A design typed into the window, with the outputs Calc&Dem shows. The expected texts were
// worked out separately with a literal walk of the method.
struct DesignCase {
    const char* name;
    UnitSystem units;
    bool headsMode;
    bool slopeAlongBranch;
    std::vector<std::pair<const char*, const char*>> typed;
    std::vector<std::pair<const char*, const char*>> expected;
};

class TreeDemandDesigns : public ::testing::TestWithParam<DesignCase> {};

TEST_P(TreeDemandDesigns, ShowsTheDemandDigitForDigit) {
    const DesignCase& c = GetParam();
    TreeFields fields = designTreeFields(c.units);
    fields.headsMode = c.headsMode;
    fields.slopeAlongBranch = c.slopeAlongBranch;
    for (const auto& [name, text] : c.typed) {
        fields.set(name, text);
    }
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok()) << result.message->text;
    const TreeFields out = afterCommand(fields, result);
    for (const auto& [name, text] : c.expected) {
        EXPECT_EQ(out.text(name), text) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, TreeDemandDesigns,
    ::testing::Values(
        // Short side flowing one head, odd line of three heads, riser nipple, elevation.
        DesignCase{"EnglishDensityAreaWithShortSideAndNipple",
                   UnitSystem::English,
                   false,
                   false,
                   {{"Den", "0.2"},
                    {"Area", "1500"},
                    {"Heads", "13"},
                    {"MEHP", "18.37"},
                    {"Kfactor", "5.6"},
                    {"HdSp", "10"},
                    {"LineSp", "12"},
                    {"NipDia", "1.049"},
                    {"NipLength", "1"},
                    {"Elev", "20"},
                    {"txtLongBranchDia(0)", "1.049"},
                    {"txtLongBranchDia(1)", "1.38"},
                    {"txtLongBranchDia(2)", "1.38"},
                    {"txtLongBranchDia(3)", "1.61"},
                    {"txtShortBranchDia(0)", "1.38"},
                    {"txtShortBranchDia(1)", "1.61"},
                    {"txtCrossDia(0)", "2.067"},
                    {"txtCrossNo(0)", "3"},
                    {"txtCrossDia(1)", "2.469"},
                    {"txtCrossNo(1)", "3"},
                    {"txtFeedDia(0)", "4.026"},
                    {"txtFeedLength(0)", "200"},
                    {"txtFeedDia(1)", "3.068"},
                    {"txtFeedLength(1)", "50"},
                    {"HL", "5"},
                    {"FL", "2"},
                    {"OH", "3"}},
                   {{"Heads", "13"},
                    {"MEHP", "18.37"},
                    {"HPres", "18.37"},
                    {"LPres", "38.63"},
                    {"CPres", "38.95"},
                    {"FPres", "16.60"},
                    {"EPres", "8.66"},
                    {"Pres", "121.21"},
                    {"Flow", "378.0"},
                    {"AFlow", "300.0"},
                    {"APres", "81.71"}}},
        // Roof slope along the branch lines, C 140.
        DesignCase{"InternationalHeadsPressureOnASlope",
                   UnitSystem::International,
                   true,
                   true,
                   {{"Den", "5.4"},
                    {"Area", "115.5"},
                    {"Heads", "11"},
                    {"MEHP", "0.5"},
                    {"Kfactor", "80"},
                    {"HdSp", "3"},
                    {"LineSp", "3.5"},
                    {"Slope", "20"},
                    {"Cfactor", "140"},
                    {"Elev", "6"},
                    {"txtLongBranchDia(0)", "26.64"},
                    {"txtLongBranchDia(1)", "26.64"},
                    {"txtLongBranchDia(2)", "26.64"},
                    {"txtCrossDia(0)", "52.5"},
                    {"txtCrossNo(0)", "5"},
                    {"txtFeedDia(0)", "77.93"},
                    {"txtFeedLength(0)", "60"},
                    {"HL", "3"},
                    {"FL", "3"},
                    {"OH", "2"}},
                   {{"Den", "5.4"},
                    {"Area", "115.5"},
                    {"HPres", "0.500"},
                    {"LPres", "0.603"},
                    {"CPres", "0.535"},
                    {"FPres", "0.445"},
                    {"EPres", "0.587"},
                    {"Pres", "2.670"},
                    {"Flow", "707.3"},
                    {"AFlow", "623.7"},
                    {"APres", "2.236"}}},
        // No full line (FL 0): the remote line still flows with HL heads, the odd line joins
        // after the first segment; flowing stretch shorter than the long side; elbow at the
        // joining pipe under a riser nipple; slope along the cross main.
        DesignCase{"EnglishNoFullLineWithRiserElbow",
                   UnitSystem::English,
                   true,
                   false,
                   {{"Den", "0.26"},
                    {"Area", "360"},
                    {"Heads", "3"},
                    {"MEHP", "15"},
                    {"Kfactor", "8"},
                    {"HdSp", "12"},
                    {"LineSp", "10"},
                    {"Slope", "15"},
                    {"Cfactor", "100"},
                    {"NipDia", "1.38"},
                    {"NipLength", "2"},
                    {"txtLongBranchDia(0)", "1.38"},
                    {"txtLongBranchDia(1)", "1.38"},
                    {"txtLongBranchDia(2)", "1.61"},
                    {"txtLongBranchDia(3)", "1.61"},
                    {"txtLongBranchDia(4)", "2.067"},
                    {"txtCrossDia(0)", "2.067"},
                    {"txtCrossNo(0)", "2"},
                    {"txtFeedDia(0)", "2.469"},
                    {"txtFeedLength(0)", "80"},
                    {"HL", "4"},
                    {"FL", "0"},
                    {"OH", "3"}},
                   {{"Den", "0.26"},
                    {"Area", "360"},
                    {"HPres", "15.00"},
                    {"LPres", "35.17"},
                    {"CPres", "11.12"},
                    {"FPres", "27.76"},
                    {"EPres", "0.00"},
                    {"Pres", "89.05"},
                    {"Flow", "269.6"},
                    {"AFlow", "93.6"},
                    {"APres", "12.52"}}},
        // Two short heads flowing on full lines, two cross-main sizes, two feed sections.
        DesignCase{"InternationalDensityAreaTwoCrossSizes",
                   UnitSystem::International,
                   false,
                   false,
                   {{"Den", "10"},
                    {"Area", "139.4"},
                    {"Heads", "14"},
                    {"MEHP", "1.723"},
                    {"Kfactor", "80"},
                    {"HdSp", "3"},
                    {"LineSp", "3.5"},
                    {"NipDia", "35.05"},
                    {"NipLength", "0.3"},
                    {"Elev", "9"},
                    {"txtLongBranchDia(0)", "26.64"},
                    {"txtLongBranchDia(1)", "26.64"},
                    {"txtLongBranchDia(2)", "26.64"},
                    {"txtLongBranchDia(3)", "35.05"},
                    {"txtShortBranchDia(0)", "26.64"},
                    {"txtShortBranchDia(1)", "26.64"},
                    {"txtShortBranchDia(2)", "35.05"},
                    {"txtCrossDia(0)", "52.5"},
                    {"txtCrossNo(0)", "2"},
                    {"txtCrossDia(1)", "62.71"},
                    {"txtCrossNo(1)", "3"},
                    {"txtFeedDia(0)", "102.26"},
                    {"txtFeedLength(0)", "30.5"},
                    {"txtFeedDia(1)", "77.93"},
                    {"txtFeedLength(1)", "10"},
                    {"HL", "6"},
                    {"FL", "2"},
                    {"OH", "2"}},
                   {{"Heads", "14"},
                    {"MEHP", "1.723"},
                    {"HPres", "1.723"},
                    {"LPres", "4.422"},
                    {"CPres", "3.670"},
                    {"FPres", "1.312"},
                    {"EPres", "0.880"},
                    {"Pres", "12.007"},
                    {"Flow", "2076.2"},
                    {"AFlow", "1394.0"},
                    {"APres", "6.192"}}}),
    [](const ::testing::TestParamInfo<DesignCase>& row) { return std::string(row.param.name); });

// Refusals of Calc&Dem on the worked example: the message, and no field written.
TEST(TreeDemand, RefusalsNameTheFaultAndChangeNoOutput) {
    const struct {
        std::vector<std::pair<const char*, const char*>> typed;
        const char* message;
    } cases[] = {
        {{{"HdSp", "0"}},
         "Head spacing must be greater than 0: enter the spacing of the heads along a branch "
         "line."},
        {{{"LineSp", "0"}},
         "Line spacing must be greater than 0: enter the spacing of the branch lines."},
        {{{"txtCrossNo(1)", "2"}},
         "Cross Data row 2 has 2 segment(s) but no diameter: enter its diameter."},
        {{{"txtCrossNo(0)", "0"}, {"txtCrossDia(1)", "2.067"}, {"txtCrossNo(1)", "4"}},
         "Cross Data row 1 has no segments, but row 2 below it has: fill the rows from the "
         "top."},
        {{{"txtCrossNo(0)", "2.5"}},
         "Cross Data row 1: the number of segments must be a whole number."},
        {{{"txtCrossNo(0)", "1e9"}},
         "Cross Data row 1: the number of segments must not be above 10000."},
        {{{"FL", "1.5"}, {"Heads", "7.5"}},
         "Full Lines Flowing, Heads per Full Line and Heads on Odd Line must be whole numbers. "
         "Check demand area numbers."},
        {{{"FL", "1"}}, "Insufficient number of heads flowing. Check demand area numbers."},
        {{{"OH", "3"}, {"FL", "1"}},
         "Number of heads on odd line must be less than number of heads on full line"},
        {{{"txtCrossNo(0)", "2"}, {"HL", "1"}, {"FL", "6"}},
         "Flow area is too large for cross main data entered."},
        {{{"txtFeedDia(0)", "1e-70"}},
         "The design cannot be calculated: its values are too large."},
        {{{"Cfactor", "30"}}, "C factor must be a positive number between 35 and 200"},
        {{{"Elev", "151"}}, "Elevation must be a positive number less than 150 ft."},
        {{{"txtShortBranchDia(0)", "1"},
          {"txtShortBranchDia(1)", "1"},
          {"txtShortBranchDia(2)", "1"},
          {"txtShortBranchDia(3)", "1"}},
         "Short branch line must have equal or fewer heads than long branch line"},
    };
    for (const auto& c : cases) {
        TreeFields fields = workedExample();
        for (const auto& [name, text] : c.typed) {
            fields.set(name, text);
        }
        const TreeCommandResult result = calculateDemand(fields);
        ASSERT_FALSE(result.ok()) << c.message;
        EXPECT_EQ(result.message->text, c.message);
        EXPECT_EQ(result.message->title, "Tree Calculator Error");
        EXPECT_TRUE(result.writes.empty()) << c.message;
    }
}

// In # Heads-Pres. mode Density and Area are disabled: before Calc&Area has worked them out,
// Calc&Dem asks for Calc&Area rather than for a density the user cannot type.
TEST(TreeDemand, HeadsModeBeforeCalcAreaAsksForIt) {
    TreeFields fields = workedExample();
    fields.headsMode = true;
    fields.set("Den", "0");
    fields.set("Area", "0");
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text,
              "No demand area calculated: press Calc&Area first. It works out Density and Area "
              "from # of Heads and MEHP Pres.");
    EXPECT_TRUE(result.writes.empty());
    // In Density-Area mode the density is the user's to type: its own message stays.
    fields.headsMode = false;
    EXPECT_EQ(calculateDemand(fields).message->text,
              "Density must be a positive number less than 4.0 gpm/sq. ft.");
}

// The International K factor limit is stated in the system's own units.
TEST(TreeDemand, InternationalKFactorMessageUsesLpmPerBar) {
    const TreeFields fields = treeDesign(UnitSystem::International,
                                         {{"Heads", "6"},
                                          {"MEHP", "0.5"},
                                          {"Kfactor", "431"},
                                          {"HdSp", "3"},
                                          {"LineSp", "4"},
                                          {"HL", "3"},
                                          {"FL", "2"},
                                          {"OH", "0"},
                                          {"Den", "5"},
                                          {"Area", "72"}},
                                         true);
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text, "Kfactor must be a positive number less than 430 lpm/bar^.5");
}

TEST(TreeDemand, TooManyHeadsPerLineIsReportedAfterTheDesignPair) {
    TreeFields fields = workedExample();
    fields.set("HL", "6");
    fields.set("FL", "1");
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text,
              "Number of flowing heads per line must be less than number of heads on long plus "
              "short line.");
    EXPECT_EQ(writesOf(result, "HPres"), std::vector<std::string>{"7.00"});
    EXPECT_EQ(writesOf(result, "Flow"), std::vector<std::string>{});
}

TEST(TreeDemand, JoiningFittingsFollowTheBandsUpTo3Point3Inches) {
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 120, UnitSystem::English), 5);
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, false, 120, UnitSystem::English), 2);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.9, true, 120, UnitSystem::English), 4);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.625, true, 120, UnitSystem::English), 0);
    EXPECT_DOUBLE_EQ(joiningFittingLength(3.548, true, 120, UnitSystem::English), 0);
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 150, UnitSystem::English),
                     5 * std::pow(150.0 / 120.0, 1.85));
    EXPECT_NEAR(joiningFittingLength(52.5, true, 120, UnitSystem::International), 3.048, 1e-12);
}

}  // namespace
}  // namespace floquist::tree
