/*
 * Checks the area step of the tree calculator: from a design of density, area, spacing and branch
 * pipes, calculateArea must derive the head count and the HL, FL and OH texts, or refuse with a
 * message and no writes. Each test reads the result through afterCommand, so the assertions see
 * the fields after the command's writes. The one refusal that still writes is the missing branch
 * data, which comes after the design pair is already written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/TreeArea.h"
#include "tree/TreeData.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

// English, 10 × 12 ft spacing, density 0.2 over 1500 sq. ft., K 5.6, long and short pipes.
TreeFields warehouse(int longPipes, int shortPipes, AreaShape shape) {
    // Every head covers 10 × 12 = 120 sq. ft. The loops fill rows 0 to longPipes − 1 of the long
    // branch diameter column, and rows 0 to shortPipes − 1 of the short one, with "1".
    TreeFields fields = treeDesign(UnitSystem::English, {{TreeField::Den, "0.2"},
                                                         {TreeField::Area, "1500"},
                                                         {TreeField::Kfactor, "5.6"},
                                                         {TreeField::HdSp, "10"},
                                                         {TreeField::LineSp, "12"}});
    for (int i = 0; i < longPipes; ++i) {
        fields.set(treeCell(TreeColumn::LongBranchDia, i), "1");
    }
    for (int i = 0; i < shortPipes; ++i) {
        fields.set(treeCell(TreeColumn::ShortBranchDia, i), "1");
    }
    fields.shape = shape;
    return fields;
}

// In every row the counts satisfy FL × HL + OH = Heads: 2 × 5 + 3 = 13, 3 × 4 + 1 = 13 and 2 × 3 +
// 2 = 8.
struct AreaCase {
    const char* name;
    int longPipes;
    int shortPipes;
    AreaShape shape;
    const char* area;
    const char *heads, *HL, *FL, *OH;
};

class TreeAreaLayout : public ::testing::TestWithParam<AreaCase> {};

TEST_P(TreeAreaLayout, SpreadsTheHeadsOverFullAndOddLines) {
    const AreaCase& c = GetParam();
    TreeFields fields = warehouse(c.longPipes, c.shortPipes, c.shape);
    // The area is typed after warehouse, so a row can replace its 1500.
    fields.set(TreeField::Area, c.area);
    const TreeFields out = afterCommand(fields, calculateArea(fields));
    EXPECT_EQ(out.text(TreeField::Heads), c.heads);
    EXPECT_EQ(out.text(TreeField::HL), c.HL);
    EXPECT_EQ(out.text(TreeField::FL), c.FL);
    EXPECT_EQ(out.text(TreeField::OH), c.OH);
}

// By these rows, Heads is the area over 120 sq. ft. rounded up: 1500 gives 12.5, which becomes 13,
// and 900 gives 7.5, which becomes 8. With four long pipes and no short ones, the line's five
// heads are cut to four, so the 13 heads lie as three lines of four and one of one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeAreaLayout,
    ::testing::Values(
        // L = 1.2 × √1500 = 46.48 ft: 5 heads per line, 13 heads in all.
        AreaCase{"SixHeadLines", 4, 2, AreaShape::Medium, "1500", "13", "5", "2", "3"},
        AreaCase{"CappedAtFourHeads", 4, 0, AreaShape::Medium, "1500", "13", "4", "3", "1"},
        // L = √900 = 30 ft: the quotient 3.0 plus 0.999 stays 3.
        AreaCase{"WholeQuotientStays", 6, 0, AreaShape::Square, "900", "8", "3", "2", "2"}),
    [](const ::testing::TestParamInfo<AreaCase>& row) { return std::string(row.param.name); });

// One typed head at 10 psi with K 5.6 flows 5.6 × √10 = 17.71 gpm. Over its 120 sq. ft. that is
// 0.1476, printed as 0.15. The area is that single head's 120 sq. ft.
TEST(TreeArea, OneHeadFlowsAsOneFullLine) {
    TreeFields fields = treeDesign(UnitSystem::English,
                                   {{TreeField::Heads, "1"},
                                    {TreeField::MEHP, "10"},
                                    {TreeField::Kfactor, "5.6"},
                                    {TreeField::HdSp, "10"},
                                    {TreeField::LineSp, "12"},
                                    {treeCell(TreeColumn::LongBranchDia, 0), "1"}},
                                   true);
    const TreeFields out = afterCommand(fields, calculateArea(fields));
    EXPECT_EQ(out.text(TreeField::HL), "1");
    EXPECT_EQ(out.text(TreeField::FL), "1");
    EXPECT_EQ(out.text(TreeField::OH), "0");
    EXPECT_EQ(out.text(TreeField::Area), "120");
    EXPECT_EQ(out.text(TreeField::Den), "0.15");
}

// Each case starts from a fresh warehouse(4, 0, Square) with only one field retyped, so one
// refusal is provoked at a time. A head spacing of 2 ft. gives a 2 × 12 = 24 sq. ft. head.
TEST(TreeArea, RefusalsStopBeforeAnyFieldIsWritten) {
    const struct {
        TreeField field;
        const char* text;
        const char* message;
    } cases[] = {
        {treeCell(TreeColumn::ShortBranchDia, 0), "1",
         ""},  // 4 long pipes, filled below to 5 short pipes
        {TreeField::HdSp, "2", "Inadequate sprinkler head spacing"},  // 24 sq. ft.
        {TreeField::Kfactor, "31", "Kfactor must be positive number less than 30 gpm/psi^.5"},
        {TreeField::Area, "100", "Design Area too small"},
        {treeCell(TreeColumn::CrossDia, 3), "12.5",
         "Long Branch Diameter must be a positive number less than 12 in."},
        {TreeField::Den, "1e200", "The design cannot be calculated: its values are too large."},
    };
    for (const auto& c : cases) {
        TreeFields fields = warehouse(4, 0, AreaShape::Square);
        std::string expected = c.message;
        // An empty message marks the short-side case: five short rows against four long ones. The
        // typed cell then only retypes short row 0 as "1".
        if (expected.empty()) {
            for (int i = 0; i < 5; ++i) {
                fields.set(treeCell(TreeColumn::ShortBranchDia, i), "1");
            }
            expected = "Short branch line must have equal or fewer heads than long branch line";
        }
        fields.set(c.field, c.text);
        const TreeCommandResult result = calculateArea(fields);
        // The field name in the failure output tells which case went wrong.
        ASSERT_FALSE(result.ok()) << treeFieldName(c.field);
        EXPECT_EQ(result.message->text, expected);
        EXPECT_EQ(result.message->title, "Tree Calculator Error");
        EXPECT_TRUE(result.writes.empty()) << treeFieldName(c.field);
    }
}

TEST(TreeArea, NoBranchPipesAskForBranchDataAfterTheDesignPair) {
    const TreeFields fields = warehouse(0, 0, AreaShape::Square);
    // The refusal still writes the design pair. 0.2 gpm/sq. ft. over 120 sq. ft. is 24 gpm a head,
    // and (24 / 5.6)² = 18.37 psi. HL stays 0 with no pipes.
    const TreeCommandResult result = calculateArea(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text, "Enter Branch Line Data");
    const TreeFields out = afterCommand(fields, result);
    EXPECT_EQ(out.text(TreeField::Heads), "13");
    EXPECT_EQ(out.text(TreeField::MEHP), "18.37");
    EXPECT_EQ(out.text(TreeField::HL), "0");
}

}  // namespace
}  // namespace floquist::tree
