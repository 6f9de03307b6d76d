/*
 * Tests the record-level commands behind the tree window, without the window itself. They cover
 * converting between the two design modes, rewriting pipe diameters between schedules, the range
 * rule of each entry, and how output fields are formatted. convertDesign and convertSchedule
 * return a result holding an optional message and a list of writes. afterCommand applies those
 * writes to the record, so a refusal is checked by its message and by an empty write list. The
 * final true passed to treeDesign in HeadsPressureGivesDensityAndArea builds the record in #
 * Heads-Pres. mode; elsewhere a false or omitted argument leaves Density-Area mode.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/FieldRule.h"
#include "tree/TreeData.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

TEST(TreeConvert, DensityAreaGivesHeadsAndEndHeadPressure) {
    const TreeFields fields = treeDesign(UnitSystem::English, {{TreeField::Den, "0.2"},
                                                               {TreeField::Area, "1500"},
                                                               {TreeField::Kfactor, "5.6"},
                                                               {TreeField::HdSp, "10"},
                                                               {TreeField::LineSp, "12"}});
    // convertDesign only reports writes; afterCommand applies them to a copy, leaving fields
    // untouched.
    const TreeFields out = afterCommand(fields, convertDesign(fields));
    EXPECT_EQ(out.text(TreeField::Heads), "13");
    EXPECT_EQ(out.text(TreeField::MEHP), "18.37");
}

// 12 heads × 3 × 3.5 m = 126.0 sq. m. K 80 at 1 bar gives 80 L/min per head over 10.5 sq. m, or
// about 7.6 mm/min.
TEST(TreeConvert, HeadsPressureGivesDensityAndArea) {
    const TreeFields fields = treeDesign(UnitSystem::International,
                                         {{TreeField::Heads, "12"},
                                          {TreeField::MEHP, "1"},
                                          {TreeField::Kfactor, "80"},
                                          {TreeField::HdSp, "3"},
                                          {TreeField::LineSp, "3.5"}},
                                         true);
    const TreeFields out = afterCommand(fields, convertDesign(fields));
    EXPECT_EQ(out.text(TreeField::Den), "7.6");
    EXPECT_EQ(out.text(TreeField::Area), "126.0");
}

// Each case breaks one field of an otherwise valid design, so its message shows that field is
// checked. The mode is chosen so that the broken field is one the mode lets the user type.
TEST(TreeConvert, ChecksInOrderAndWritesNothingOnRefusal) {
    const struct {
        bool headsMode;
        TreeField field;
        const char* text;
        const char* message;
    } cases[] = {
        {false, TreeField::Den, "0", "Enter positive value for Density."},
        {false, TreeField::Area, "0", "Enter positive value for Area."},
        {true, TreeField::Heads, "0", "Enter positive value for # of Heads."},
        {true, TreeField::MEHP, "0", "Enter powitive value for Design Pressure."},
        {false, TreeField::Kfactor, "0", "Enter numeric value for K factor."},
        {false, TreeField::HdSp, "-1", "Head spacing should be a positive number"},
        {false, TreeField::HdSp, "4", "Inadequate sprinkler head spacing"},  // 4 × 5 = 20 sq. ft.
        {false, TreeField::HdSp, "0", "Inadequate sprinkler head spacing"},
    };
    for (const auto& c : cases) {
        TreeFields fields = treeDesign(UnitSystem::English,
                                       {{TreeField::Den, "0.2"},
                                        {TreeField::Area, "1500"},
                                        {TreeField::Heads, "10"},
                                        {TreeField::MEHP, "7"},
                                        {TreeField::Kfactor, "5.6"},
                                        {TreeField::HdSp, "10"},
                                        {TreeField::LineSp, "5"}},
                                       c.headsMode);
        fields.set(c.field, c.text);
        const TreeCommandResult result = convertDesign(fields);
        ASSERT_FALSE(result.ok()) << treeFieldName(c.field) << " " << c.text;
        EXPECT_EQ(result.message->text, c.message);
        EXPECT_TRUE(result.writes.empty());
    }
}

TEST(TreeSchedule, RewritesEveryRecognisedDiameterOnItsTradeSize) {
    TreeFields fields =
        treeDesign(UnitSystem::English, {{treeCell(TreeColumn::LongBranchDia, 0), "1"},
                                         {treeCell(TreeColumn::ShortBranchDia, 0), "2"},
                                         {treeCell(TreeColumn::CrossDia, 0), "2.5"},
                                         {treeCell(TreeColumn::FeedDia, 0), "10"},
                                         {TreeField::NipDia, "0.625"},
                                         {treeCell(TreeColumn::FeedLength, 0), "1"},
                                         {TreeField::Thresh, "2.5"}});
    // Schedule 40 rewrites the nominal 1 to 1.049 even though it is below Thresh 2.5.
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Schedule40));
    EXPECT_EQ(fields.text(treeCell(TreeColumn::LongBranchDia, 0)), "1.049");
    EXPECT_EQ(fields.text(treeCell(TreeColumn::FeedLength, 0)), "1");  // a length is never touched
    EXPECT_EQ(fields.text(TreeField::NipDia), "0.625");                // no band
    // Converting to Nominal first returns the 1.049 to 1. Under Schedule 10, diameters below
    // Thresh stay as they are: 1 and 2 are kept, while 2.5, which equals the threshold, becomes
    // 2.635.
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Nominal));
    fields = afterCommand(fields, convertSchedule(fields, PipeConversion::Schedule10));
    EXPECT_EQ(fields.text(treeCell(TreeColumn::LongBranchDia, 0)), "1");  // below the threshold
    EXPECT_EQ(fields.text(treeCell(TreeColumn::ShortBranchDia, 0)), "2");
    EXPECT_EQ(fields.text(treeCell(TreeColumn::CrossDia, 0)), "2.635");
    EXPECT_EQ(fields.text(treeCell(TreeColumn::FeedDia, 0)), "10.37");
    // A row never typed reads 0 and is left at 0.
    EXPECT_EQ(fields.text(treeCell(TreeColumn::CrossDia, 1)), "0");
}

// Each case runs a typed text through the field's rule and checks the verdict and the text that
// results. A refused value becomes 0, and an empty C factor counts as not numeric and becomes 120.
// The title is checked only for refusals. 0.069 bar is the inclusive lower bound, and a 36 in.
// feed main is accepted where an 11 in. cross main is refused.
TEST(TreeFieldRules, RangesMessagesAndTitlesOfTheFieldsLeft) {
    const struct {
        UnitSystem units;
        TreeField field;
        const char* text;
        FieldVerdict verdict;
        const char* after;
        const char* title;
    } cases[] = {
        {UnitSystem::International, TreeField::MEHP, "0.05", FieldVerdict::Refused, "0",
         "Tree Calculator Error"},
        {UnitSystem::International, TreeField::MEHP, "0.069", FieldVerdict::Accepted, "0.069", ""},
        {UnitSystem::English, TreeField::Cfactor, "", FieldVerdict::NotNumeric, "120", ""},
        {UnitSystem::English, treeCell(TreeColumn::CrossDia, 4), "11", FieldVerdict::Refused, "0",
         "Tree Calcuation Error"},
        {UnitSystem::English, treeCell(TreeColumn::FeedDia, 4), "36", FieldVerdict::Accepted, "36",
         ""},
        {UnitSystem::English, TreeField::Thresh, "-1", FieldVerdict::Refused, "0",
         "Tree Calculator Error"},
        {UnitSystem::English, TreeField::Den, "4.02", FieldVerdict::Refused, "0",
         "Tree Calculator Error"},
    };
    for (const auto& c : cases) {
        const std::optional<TreeFieldRule> rule = treeFieldRule(c.field, c.units);
        // A field without a rule would make rule empty, so the test stops before dereferencing it.
        ASSERT_TRUE(rule) << treeFieldName(c.field);
        const FieldCheck check = checkField(rule->rule, c.text);
        EXPECT_EQ(check.verdict, c.verdict) << treeFieldName(c.field) << " " << c.text;
        EXPECT_EQ(check.text, c.after) << treeFieldName(c.field);
        if (c.verdict == FieldVerdict::Refused) {
            EXPECT_EQ(rule->title, c.title) << treeFieldName(c.field);
        }
    }
    EXPECT_EQ(treeFieldRule(TreeField::MEHP, UnitSystem::International)->rule.message,
              "Enter Positive value for Design Pressure between 0.069 and 24.1 bar");
}

TEST(TreeFields, OutputFieldsShowTheirPatternWhenTheyChange) {
    TreeFields fields = designTreeFields(UnitSystem::International);
    fields.set(TreeField::Flow, "0");
    EXPECT_EQ(fields.text(TreeField::Flow), "0");  // unchanged text: not reformatted
    // Changed outputs take their pattern: flow one decimal place, pressure three in International
    // units.
    fields.set(TreeField::Flow, "123.456");
    fields.set(TreeField::Pres, "1.23456");
    EXPECT_EQ(fields.text(TreeField::Flow), "123.5");
    EXPECT_EQ(fields.text(TreeField::Pres), "1.235");
    // clearedFields resets outputs to their pattern's zero ("0.0") but returns inputs such as the
    // C factor to their defaults.
    fields = clearedFields(fields);
    EXPECT_EQ(fields.text(TreeField::Flow), "0.0");
    EXPECT_EQ(fields.text(TreeField::Cfactor), "120");
}

}  // namespace
}  // namespace floquist::tree
