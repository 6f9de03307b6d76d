#include <gtest/gtest.h>

#include <string>

#include "core/FieldRule.h"
#include "tree/TreeData.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

TEST(TreeConvert, DensityAreaGivesHeadsAndEndHeadPressure) {
    const TreeFields fields = treeDesign(
        UnitSystem::English,
        {{"Den", "0.2"}, {"Area", "1500"}, {"Kfactor", "5.6"}, {"HdSp", "10"}, {"LineSp", "12"}});
    const TreeFields out = afterCommand(fields, convertDesign(fields));
    EXPECT_EQ(out.text("Heads"), "13");
    EXPECT_EQ(out.text("MEHP"), "18.37");
}

TEST(TreeConvert, HeadsPressureGivesDensityAndArea) {
    const TreeFields fields = treeDesign(
        UnitSystem::International,
        {{"Heads", "12"}, {"MEHP", "1"}, {"Kfactor", "80"}, {"HdSp", "3"}, {"LineSp", "3.5"}},
        true);
    const TreeFields out = afterCommand(fields, convertDesign(fields));
    EXPECT_EQ(out.text("Den"), "7.6");
    EXPECT_EQ(out.text("Area"), "126.0");
}

TEST(TreeConvert, ChecksInOrderAndWritesNothingOnRefusal) {
    const struct {
        bool headsMode;
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {false, "Den", "0", "Enter positive value for Density."},
        {false, "Area", "0", "Enter positive value for Area."},
        {true, "Heads", "0", "Enter positive value for # of Heads."},
        {true, "MEHP", "0", "Enter powitive value for Design Pressure."},
        {false, "Kfactor", "0", "Enter numeric value for K factor."},
        {false, "HdSp", "-1", "Head spacing should be a positive number"},
        {false, "HdSp", "4", "Inadequate sprinkler head spacing"},  // 4 × 5 = 20 sq. ft.
        {false, "HdSp", "0", "Inadequate sprinkler head spacing"},
    };
    for (const auto& c : cases) {
        TreeFields fields = treeDesign(UnitSystem::English,
                                       {{"Den", "0.2"},
                                        {"Area", "1500"},
                                        {"Heads", "10"},
                                        {"MEHP", "7"},
                                        {"Kfactor", "5.6"},
                                        {"HdSp", "10"},
                                        {"LineSp", "5"}},
                                       c.headsMode);
        fields.set(c.field, c.text);
        const TreeCommandResult result = convertDesign(fields);
        ASSERT_FALSE(result.ok()) << c.field << " " << c.text;
        EXPECT_EQ(result.message->text, c.message);
        EXPECT_TRUE(result.writes.empty());
    }
}

TEST(TreeSchedule, RewritesEveryRecognisedDiameterOnItsTradeSize) {
    TreeFields fields = treeDesign(UnitSystem::English, {{"txtLongBranchDia(0)", "1"},
                                                         {"txtShortBranchDia(0)", "2"},
                                                         {"txtCrossDia(0)", "2.5"},
                                                         {"txtFeedDia(0)", "10"},
                                                         {"NipDia", "0.625"},
                                                         {"txtFeedLength(0)", "1"},
                                                         {"Thresh", "2.5"}});
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Schedule40));
    EXPECT_EQ(fields.text("txtLongBranchDia(0)"), "1.049");
    EXPECT_EQ(fields.text("txtFeedLength(0)"), "1");  // a length is never touched
    EXPECT_EQ(fields.text("NipDia"), "0.625");        // no band
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Nominal));
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Schedule10));
    EXPECT_EQ(fields.text("txtLongBranchDia(0)"), "1");  // below the threshold
    EXPECT_EQ(fields.text("txtShortBranchDia(0)"), "2");
    EXPECT_EQ(fields.text("txtCrossDia(0)"), "2.635");
    EXPECT_EQ(fields.text("txtFeedDia(0)"), "10.37");
    EXPECT_EQ(fields.text("txtCrossDia(1)"), "0");
}

TEST(TreeFieldRules, RangesMessagesAndTitlesOfTheFieldsLeft) {
    const struct {
        UnitSystem units;
        const char* field;
        const char* text;
        FieldVerdict verdict;
        const char* after;
        const char* title;
    } cases[] = {
        {UnitSystem::International, "MEHP", "0.05", FieldVerdict::Refused, "0",
         "Tree Calculator Error"},
        {UnitSystem::International, "MEHP", "0.069", FieldVerdict::Accepted, "0.069", ""},
        {UnitSystem::English, "Cfactor", "", FieldVerdict::NotNumeric, "120", ""},
        {UnitSystem::English, "txtCrossDia(4)", "11", FieldVerdict::Refused, "0",
         "Tree Calcuation Error"},
        {UnitSystem::English, "txtFeedDia(4)", "36", FieldVerdict::Accepted, "36", ""},
        {UnitSystem::English, "Thresh", "-1", FieldVerdict::Refused, "0", "Tree Calculator Error"},
        {UnitSystem::English, "Den", "4.02", FieldVerdict::Refused, "0", "Tree Calculator Error"},
    };
    for (const auto& c : cases) {
        const std::optional<TreeFieldRule> rule = treeFieldRule(c.field, c.units);
        ASSERT_TRUE(rule) << c.field;
        const FieldCheck check = checkField(rule->rule, c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.field << " " << c.text;
        EXPECT_EQ(check.text, c.after) << c.field;
        if (c.verdict == FieldVerdict::Refused) {
            EXPECT_EQ(rule->title, c.title) << c.field;
        }
    }
    EXPECT_EQ(treeFieldRule("MEHP", UnitSystem::International)->rule.message,
              "Enter Positive value for Design Pressure between 0.069 and 24.1 bar");
}

TEST(TreeFields, OutputFieldsShowTheirPatternWhenTheyChange) {
    TreeFields fields = designTreeFields(UnitSystem::International);
    fields.set("Flow", "0");
    EXPECT_EQ(fields.text("Flow"), "0");  // unchanged text: not reformatted
    fields.set("Flow", "123.456");
    fields.set("Pres", "1.23456");
    EXPECT_EQ(fields.text("Flow"), "123.5");
    EXPECT_EQ(fields.text("Pres"), "1.235");
    fields = clearedFields(fields);
    EXPECT_EQ(fields.text("Flow"), "0.0");
    EXPECT_EQ(fields.text("Cfactor"), "120");
}

}  // namespace
}  // namespace floquist::tree
