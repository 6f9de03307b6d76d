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
    TreeFields fields = treeDesign(
        UnitSystem::English,
        {{"Den", "0.2"}, {"Area", "1500"}, {"Kfactor", "5.6"}, {"HdSp", "10"}, {"LineSp", "12"}});
    for (int i = 0; i < longPipes; ++i) {
        fields.set(indexedName("txtLongBranchDia", i), "1");
    }
    for (int i = 0; i < shortPipes; ++i) {
        fields.set(indexedName("txtShortBranchDia", i), "1");
    }
    fields.shape = shape;
    return fields;
}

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
    fields.set("Area", c.area);
    const TreeFields out = afterCommand(fields, calculateArea(fields));
    EXPECT_EQ(out.text("Heads"), c.heads);
    EXPECT_EQ(out.text("HL"), c.HL);
    EXPECT_EQ(out.text("FL"), c.FL);
    EXPECT_EQ(out.text("OH"), c.OH);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeAreaLayout,
    ::testing::Values(
        // L = 1.2 × √1500 = 46.48 ft: 5 heads per line, 13 heads in all.
        AreaCase{"SixHeadLines", 4, 2, AreaShape::Medium, "1500", "13", "5", "2", "3"},
        AreaCase{"CappedAtFourHeads", 4, 0, AreaShape::Medium, "1500", "13", "4", "3", "1"},
        // L = √900 = 30 ft: the quotient 3.0 plus 0.999 stays 3.
        AreaCase{"WholeQuotientStays", 6, 0, AreaShape::Square, "900", "8", "3", "2", "2"}),
    [](const ::testing::TestParamInfo<AreaCase>& row) { return std::string(row.param.name); });

TEST(TreeArea, OneHeadFlowsAsOneFullLine) {
    TreeFields fields = treeDesign(UnitSystem::English,
                                   {{"Heads", "1"},
                                    {"MEHP", "10"},
                                    {"Kfactor", "5.6"},
                                    {"HdSp", "10"},
                                    {"LineSp", "12"},
                                    {"txtLongBranchDia(0)", "1"}},
                                   true);
    const TreeFields out = afterCommand(fields, calculateArea(fields));
    EXPECT_EQ(out.text("HL"), "1");
    EXPECT_EQ(out.text("FL"), "1");
    EXPECT_EQ(out.text("OH"), "0");
    EXPECT_EQ(out.text("Area"), "120");
    EXPECT_EQ(out.text("Den"), "0.15");
}

TEST(TreeArea, RefusalsStopBeforeAnyFieldIsWritten) {
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"txtShortBranchDia(0)", "1", ""},  // 4 long pipes, filled below to 5 short pipes
        {"HdSp", "2", "Inadequate sprinkler head spacing"},  // 24 sq. ft.
        {"Kfactor", "31", "Kfactor must be positive number less than 30 gpm/psi^.5"},
        {"Area", "100", "Design Area too small"},
        {"txtCrossDia(3)", "12.5",
         "Long Branch Diameter must be a positive number less than 12 in."},
        {"Den", "1e200", "The design cannot be calculated: its values are too large."},
    };
    for (const auto& c : cases) {
        TreeFields fields = warehouse(4, 0, AreaShape::Square);
        std::string expected = c.message;
        if (expected.empty()) {
            for (int i = 0; i < 5; ++i) {
                fields.set(indexedName("txtShortBranchDia", i), "1");
            }
            expected = "Short branch line must have equal or fewer heads than long branch line";
        }
        fields.set(c.field, c.text);
        const TreeCommandResult result = calculateArea(fields);
        ASSERT_FALSE(result.ok()) << c.field;
        EXPECT_EQ(result.message->text, expected);
        EXPECT_EQ(result.message->title, "Tree Calculator Error");
        EXPECT_TRUE(result.writes.empty()) << c.field;
    }
}

TEST(TreeArea, NoBranchPipesAskForBranchDataAfterTheDesignPair) {
    const TreeFields fields = warehouse(0, 0, AreaShape::Square);
    const TreeCommandResult result = calculateArea(fields);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message->text, "Enter Branch Line Data");
    const TreeFields out = afterCommand(fields, result);
    EXPECT_EQ(out.text("Heads"), "13");
    EXPECT_EQ(out.text("MEHP"), "18.37");
    EXPECT_EQ(out.text("HL"), "0");
}

}  // namespace
}  // namespace floquist::tree
