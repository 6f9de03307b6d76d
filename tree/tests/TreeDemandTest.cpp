/*
 * Tests calculateDemand, the Calc&Dem command. It walks a design from the end head along the
 * remote branch line, across the cross main and down the feed main, writing outputs as it goes.
 * Its result carries an optional message and the list of writes in order; afterCommand applies
 * them. Tests check the final texts of the worked example and of four parameterised designs
 * covering both unit systems and both modes. They also check the sequence of intermediate writes,
 * refusals that write nothing, a refusal that comes after a write, and the fitting-length helper.
 */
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
    // Den and Area are typed here because, in # Heads-Pres. mode, Calc&Dem refuses a record that
    // Calc&Area has not yet filled (see HeadsModeBeforeCalcAreaAsksForIt).
    TreeFields fields =
        treeDesign(UnitSystem::English, {{TreeField::Den, "0.12"}, {TreeField::Area, "720"}}, true);
    for (const auto& [name, text] : workedExampleTexts()) {
        fields.set(name, text);
    }
    return fields;
}

// The successive texts a field was given during a command.
std::vector<std::string> writesOf(const TreeCommandResult& result, TreeField wanted) {
    std::vector<std::string> texts;
    for (const auto& [field, text] : result.writes) {
        if (field == wanted) {
            texts.push_back(text);
        }
    }
    return texts;
}

TEST(TreeDemand, WorkedExampleWalksTheRemoteLineCrossAndFeedMain) {
    const TreeCommandResult result = calculateDemand(workedExample());
    ASSERT_TRUE(result.ok()) << result.message->text;
    EXPECT_EQ(writesOf(result, TreeField::Flow), (std::vector<std::string>{"48.6", "97.6"}));
    // CPres ends with 3.54, which is 20.84 − 17.30: the values before it track the pressure along
    // the cross main, and the last is the loss across it.
    EXPECT_EQ(writesOf(result, TreeField::CPres),
              (std::vector<std::string>{"17.30", "17.60", "18.68", "19.76", "20.84", "3.54"}));
    // FPres ends the same way: 24.62 − 20.84 = 3.78, the loss down the feed main.
    EXPECT_EQ(writesOf(result, TreeField::FPres),
              (std::vector<std::string>{"20.84", "24.62", "3.78"}));

    const TreeFields out = afterCommand(workedExample(), result);
    // Pres 24.62 is the sum of HPres, LPres, CPres, FPres and EPres: 7.00 + 10.30 + 3.54 + 3.78 +
    // 0.00.
    const TypedFields expected = {
        {TreeField::HPres, "7.00"}, {TreeField::LPres, "10.30"}, {TreeField::CPres, "3.54"},
        {TreeField::FPres, "3.78"}, {TreeField::EPres, "0.00"},  {TreeField::Pres, "24.62"},
        {TreeField::Flow, "97.6"},  {TreeField::Den, "0.12"},    {TreeField::Area, "720"},
        {TreeField::AFlow, "86.4"}, {TreeField::APres, "19.59"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(out.text(name), text) << treeFieldName(name);
    }
}

// A design typed into the window, with the outputs Calc&Dem shows. The expected texts were
// worked out separately with a literal walk of the method.
struct DesignCase {
    const char* name;
    UnitSystem units;
    bool headsMode;
    bool slopeAlongBranch;
    TypedFields typed;
    TypedFields expected;
};

class TreeDemandDesigns : public ::testing::TestWithParam<DesignCase> {};

TEST_P(TreeDemandDesigns, ShowsTheDemandDigitForDigit) {
    const DesignCase& c = GetParam();
    TreeFields fields = designTreeFields(c.units);
    // The mode and slope options are set before the texts, as they are options rather than typed
    // fields.
    fields.headsMode = c.headsMode;
    fields.slopeAlongBranch = c.slopeAlongBranch;
    for (const auto& [name, text] : c.typed) {
        fields.set(name, text);
    }
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok()) << result.message->text;
    const TreeFields out = afterCommand(fields, result);
    for (const auto& [name, text] : c.expected) {
        EXPECT_EQ(out.text(name), text) << treeFieldName(name);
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
                   shortSideDesignTexts(),
                   {{TreeField::Heads, "13"},
                    {TreeField::MEHP, "18.37"},
                    {TreeField::HPres, "18.37"},
                    {TreeField::LPres, "38.63"},
                    {TreeField::CPres, "38.95"},
                    {TreeField::FPres, "16.60"},
                    {TreeField::EPres, "8.66"},
                    {TreeField::Pres, "121.21"},
                    {TreeField::Flow, "378.0"},
                    {TreeField::AFlow, "300.0"},
                    {TreeField::APres, "81.71"}}},
        // Roof slope along the branch lines, C 140.
        DesignCase{"InternationalHeadsPressureOnASlope",
                   UnitSystem::International,
                   true,
                   true,
                   {{TreeField::Den, "5.4"},
                    {TreeField::Area, "115.5"},
                    {TreeField::Heads, "11"},
                    {TreeField::MEHP, "0.5"},
                    {TreeField::Kfactor, "80"},
                    {TreeField::HdSp, "3"},
                    {TreeField::LineSp, "3.5"},
                    {TreeField::Slope, "20"},
                    {TreeField::Cfactor, "140"},
                    {TreeField::Elev, "6"},
                    {treeCell(TreeColumn::LongBranchDia, 0), "26.64"},
                    {treeCell(TreeColumn::LongBranchDia, 1), "26.64"},
                    {treeCell(TreeColumn::LongBranchDia, 2), "26.64"},
                    {treeCell(TreeColumn::CrossDia, 0), "52.5"},
                    {treeCell(TreeColumn::CrossNo, 0), "5"},
                    {treeCell(TreeColumn::FeedDia, 0), "77.93"},
                    {treeCell(TreeColumn::FeedLength, 0), "60"},
                    {TreeField::HL, "3"},
                    {TreeField::FL, "3"},
                    {TreeField::OH, "2"}},
                   {{TreeField::Den, "5.4"},
                    {TreeField::Area, "115.5"},
                    {TreeField::HPres, "0.500"},
                    {TreeField::LPres, "0.603"},
                    {TreeField::CPres, "0.535"},
                    {TreeField::FPres, "0.445"},
                    {TreeField::EPres, "0.587"},
                    {TreeField::Pres, "2.670"},
                    {TreeField::Flow, "707.3"},
                    {TreeField::AFlow, "623.7"},
                    {TreeField::APres, "2.236"}}},
        // No full line (FL 0): the remote line still flows with HL heads, the odd line joins
        // after the first segment; flowing stretch shorter than the long side; elbow at the
        // joining pipe under a riser nipple; slope along the cross main.
        DesignCase{"EnglishNoFullLineWithRiserElbow",
                   UnitSystem::English,
                   true,
                   false,
                   {{TreeField::Den, "0.26"},
                    {TreeField::Area, "360"},
                    {TreeField::Heads, "3"},
                    {TreeField::MEHP, "15"},
                    {TreeField::Kfactor, "8"},
                    {TreeField::HdSp, "12"},
                    {TreeField::LineSp, "10"},
                    {TreeField::Slope, "15"},
                    {TreeField::Cfactor, "100"},
                    {TreeField::NipDia, "1.38"},
                    {TreeField::NipLength, "2"},
                    {treeCell(TreeColumn::LongBranchDia, 0), "1.38"},
                    {treeCell(TreeColumn::LongBranchDia, 1), "1.38"},
                    {treeCell(TreeColumn::LongBranchDia, 2), "1.61"},
                    {treeCell(TreeColumn::LongBranchDia, 3), "1.61"},
                    {treeCell(TreeColumn::LongBranchDia, 4), "2.067"},
                    {treeCell(TreeColumn::CrossDia, 0), "2.067"},
                    {treeCell(TreeColumn::CrossNo, 0), "2"},
                    {treeCell(TreeColumn::FeedDia, 0), "2.469"},
                    {treeCell(TreeColumn::FeedLength, 0), "80"},
                    {TreeField::HL, "4"},
                    {TreeField::FL, "0"},
                    {TreeField::OH, "3"}},
                   {{TreeField::Den, "0.26"},
                    {TreeField::Area, "360"},
                    {TreeField::HPres, "15.00"},
                    {TreeField::LPres, "35.17"},
                    {TreeField::CPres, "11.12"},
                    {TreeField::FPres, "27.76"},
                    {TreeField::EPres, "0.00"},
                    {TreeField::Pres, "89.05"},
                    {TreeField::Flow, "269.6"},
                    {TreeField::AFlow, "93.6"},
                    {TreeField::APres, "12.52"}}},
        // Two short heads flowing on full lines, two cross-main sizes, two feed sections.
        DesignCase{"InternationalDensityAreaTwoCrossSizes",
                   UnitSystem::International,
                   false,
                   false,
                   {{TreeField::Den, "10"},
                    {TreeField::Area, "139.4"},
                    {TreeField::Heads, "14"},
                    {TreeField::MEHP, "1.723"},
                    {TreeField::Kfactor, "80"},
                    {TreeField::HdSp, "3"},
                    {TreeField::LineSp, "3.5"},
                    {TreeField::NipDia, "35.05"},
                    {TreeField::NipLength, "0.3"},
                    {TreeField::Elev, "9"},
                    {treeCell(TreeColumn::LongBranchDia, 0), "26.64"},
                    {treeCell(TreeColumn::LongBranchDia, 1), "26.64"},
                    {treeCell(TreeColumn::LongBranchDia, 2), "26.64"},
                    {treeCell(TreeColumn::LongBranchDia, 3), "35.05"},
                    {treeCell(TreeColumn::ShortBranchDia, 0), "26.64"},
                    {treeCell(TreeColumn::ShortBranchDia, 1), "26.64"},
                    {treeCell(TreeColumn::ShortBranchDia, 2), "35.05"},
                    {treeCell(TreeColumn::CrossDia, 0), "52.5"},
                    {treeCell(TreeColumn::CrossNo, 0), "2"},
                    {treeCell(TreeColumn::CrossDia, 1), "62.71"},
                    {treeCell(TreeColumn::CrossNo, 1), "3"},
                    {treeCell(TreeColumn::FeedDia, 0), "102.26"},
                    {treeCell(TreeColumn::FeedLength, 0), "30.5"},
                    {treeCell(TreeColumn::FeedDia, 1), "77.93"},
                    {treeCell(TreeColumn::FeedLength, 1), "10"},
                    {TreeField::HL, "6"},
                    {TreeField::FL, "2"},
                    {TreeField::OH, "2"}},
                   {{TreeField::Heads, "14"},
                    {TreeField::MEHP, "1.723"},
                    {TreeField::HPres, "1.723"},
                    {TreeField::LPres, "4.422"},
                    {TreeField::CPres, "3.670"},
                    {TreeField::FPres, "1.312"},
                    {TreeField::EPres, "0.880"},
                    {TreeField::Pres, "12.007"},
                    {TreeField::Flow, "2076.2"},
                    {TreeField::AFlow, "1394.0"},
                    {TreeField::APres, "6.192"}}}),
    [](const ::testing::TestParamInfo<DesignCase>& row) { return std::string(row.param.name); });

// Refusals of Calc&Dem on the worked example: the message, and no field written.
TEST(TreeDemand, RefusalsNameTheFaultAndChangeNoOutput) {
    // Each case changes only the listed fields of the worked example, so the message returned is
    // the one that change triggers.
    const struct {
        TypedFields typed;
        const char* message;
    } cases[] = {
        {{{TreeField::HdSp, "0"}},
         "Head spacing must be greater than 0: enter the spacing of the heads along a branch "
         "line."},
        {{{TreeField::LineSp, "0"}},
         "Line spacing must be greater than 0: enter the spacing of the branch lines."},
        {{{treeCell(TreeColumn::CrossNo, 1), "2"}},
         "Cross Data row 2 has 2 segment(s) but no diameter: enter its diameter."},
        {{{treeCell(TreeColumn::CrossNo, 0), "0"},
          {treeCell(TreeColumn::CrossDia, 1), "2.067"},
          {treeCell(TreeColumn::CrossNo, 1), "4"}},
         "Cross Data row 1 has no segments, but row 2 below it has: fill the rows from the "
         "top."},
        {{{treeCell(TreeColumn::CrossNo, 0), "2.5"}},
         "Cross Data row 1: the number of segments must be a whole number."},
        {{{treeCell(TreeColumn::CrossNo, 0), "1e9"}},
         "Cross Data row 1: the number of segments must not be above 10000."},
        {{{TreeField::FL, "1.5"}, {TreeField::Heads, "7.5"}},
         "Full Lines Flowing, Heads per Full Line and Heads on Odd Line must be whole numbers. "
         "Check demand area numbers."},
        {{{TreeField::FL, "1"}},
         "Insufficient number of heads flowing. Check demand area numbers."},
        {{{TreeField::OH, "3"}, {TreeField::FL, "1"}},
         "Number of heads on odd line must be less than number of heads on full line"},
        {{{treeCell(TreeColumn::CrossNo, 0), "2"}, {TreeField::HL, "1"}, {TreeField::FL, "6"}},
         "Flow area is too large for cross main data entered."},
        {{{treeCell(TreeColumn::FeedDia, 0), "1e-70"}},
         "The design cannot be calculated: its values are too large."},
        {{{TreeField::Cfactor, "30"}}, "C factor must be a positive number between 35 and 200"},
        {{{TreeField::Elev, "151"}}, "Elevation must be a positive number less than 150 ft."},
        {{{treeCell(TreeColumn::ShortBranchDia, 0), "1"},
          {treeCell(TreeColumn::ShortBranchDia, 1), "1"},
          {treeCell(TreeColumn::ShortBranchDia, 2), "1"},
          {treeCell(TreeColumn::ShortBranchDia, 3), "1"}},
         "Short branch line must have equal or fewer heads than long branch line"},
    };
    // Every refusal here carries the same title and an empty write list, unlike the refusal in
    // TooManyHeadsPerLineIsReportedAfterTheDesignPair.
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
    fields.set(TreeField::Den, "0");
    fields.set(TreeField::Area, "0");
    // The density and area are zeroed to stand for a record that Calc&Area has not filled yet.
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text,
              "No demand area calculated: press Calc&Area first. It works out Density and Area "
              "from # of Heads and MEHP Pres.");
    EXPECT_TRUE(result.writes.empty());
    // In Density-Area mode the density is the user's to type: its own message stays.
    fields.headsMode = false;
    // The same zeroed record in Density-Area mode gives the density range message instead.
    EXPECT_EQ(calculateDemand(fields).message->text,
              "Density must be a positive number less than 4.0 gpm/sq. ft.");
}

// The International K factor limit is stated in the system's own units.
TEST(TreeDemand, InternationalKFactorMessageUsesLpmPerBar) {
    const TreeFields fields = treeDesign(UnitSystem::International,
                                         {{TreeField::Heads, "6"},
                                          {TreeField::MEHP, "0.5"},
                                          {TreeField::Kfactor, "431"},
                                          {TreeField::HdSp, "3"},
                                          {TreeField::LineSp, "4"},
                                          {TreeField::HL, "3"},
                                          {TreeField::FL, "2"},
                                          {TreeField::OH, "0"},
                                          {TreeField::Den, "5"},
                                          {TreeField::Area, "72"}},
                                         true);
    // 431 is just above the 430 lpm/bar^.5 limit.
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text, "Kfactor must be a positive number less than 430 lpm/bar^.5");
}

TEST(TreeDemand, TooManyHeadsPerLineIsReportedAfterTheDesignPair) {
    TreeFields fields = workedExample();
    fields.set(TreeField::HL, "6");
    fields.set(TreeField::FL, "1");
    // HL 6 with FL 1 passes the design-pair checks, then fails the heads-per-line check.
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text,
              "Number of flowing heads per line must be less than number of heads on long plus "
              "short line.");
    // Unlike the refusals above, this one comes after HPres has been written once, and before any
    // flow is written.
    EXPECT_EQ(writesOf(result, TreeField::HPres), std::vector<std::string>{"7.00"});
    EXPECT_EQ(writesOf(result, TreeField::Flow), std::vector<std::string>{});
}

TEST(TreeDemand, JoiningFittingsFollowTheBandsUpTo3Point3Inches) {
    // Lengths by diameter band at C 120: 5 or 2 depending on the flag for 1.049, 4 for 0.9, and 0
    // below and above the bands (0.625 and 3.548).
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 120, UnitSystem::English), 5);
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, false, 120, UnitSystem::English), 2);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.9, true, 120, UnitSystem::English), 4);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.625, true, 120, UnitSystem::English), 0);
    EXPECT_DOUBLE_EQ(joiningFittingLength(3.548, true, 120, UnitSystem::English), 0);
    // At another C factor the length scales by (C / 120)^1.85, here (150 / 120)^1.85 × 5.
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 150, UnitSystem::English),
                     5 * std::pow(150.0 / 120.0, 1.85));
    // In International units 52.5 mm gives 3.048 m, which is 10 ft, compared within a tolerance
    // rather than exactly.
    EXPECT_NEAR(joiningFittingLength(52.5, true, 120, UnitSystem::International), 3.048, 1e-12);
}

}  // namespace
}  // namespace floquist::tree
