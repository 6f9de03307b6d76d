/*
 * Checks the tree field table against itself. Every field's name is unique and maps back through
 * treeFieldNamed. The list of all fields splits into entry fields ending at OH and output fields
 * starting at HPres. Grid cells built by treeCell carry an indexed name and report their column.
 * Names that differ from a field's exact text find nothing, and a default TreeFields holds "0" in
 * every field except Cfactor's "120".
 */
#include "tree/TreeFieldTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace floquist::tree {
namespace {

// Every field has a name of its own that leads back to it.
TEST(TreeFieldTexts, EveryFieldHasItsOwnNameThatLeadsBack) {
    std::set<std::string> names;
    for (const TreeField field : allTreeFields()) {
        const std::string name(treeFieldName(field));
        // insert(...).second is false when the name is already in the set, so a duplicated name
        // fails here and is printed.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(treeFieldNamed(name), field) << name;
    }
    EXPECT_EQ(allTreeFields().size(), treeEntryFields().size() + treeOutputFields().size());
    EXPECT_EQ(treeEntryFields().back(), TreeField::OH);
    EXPECT_EQ(treeOutputFields().front(), TreeField::HPres);
}

TEST(TreeFieldTexts, RowsOfAColumnAreNamedAndFoundByRow) {
    const struct {
        TreeColumn column;
        std::size_t row;
        const char* name;
    } cases[] = {
        {TreeColumn::LongBranchDia, 0, "txtLongBranchDia(0)"},
        {TreeColumn::ShortBranchDia, 9, "txtShortBranchDia(9)"},
        {TreeColumn::CrossDia, 3, "txtCrossDia(3)"},
        {TreeColumn::CrossNo, 9, "txtCrossNo(9)"},
        {TreeColumn::FeedDia, 0, "txtFeedDia(0)"},
        {TreeColumn::FeedLength, 4, "txtFeedLength(4)"},
    };
    for (const auto& c : cases) {
        const TreeField cell = treeCell(c.column, c.row);
        EXPECT_EQ(treeFieldName(cell), c.name);
        EXPECT_EQ(columnOf(cell), c.column) << c.name;
        // Grid cells are entry fields, never outputs.
        EXPECT_FALSE(isOutputField(cell)) << c.name;
    }
    EXPECT_EQ(columnRows(TreeColumn::CrossNo), kBranchRows);
    EXPECT_EQ(columnRows(TreeColumn::FeedLength), kFeedRows);
    // Fields outside the grid, such as Thresh and FL, belong to no column.
    EXPECT_EQ(columnOf(TreeField::Thresh), std::nullopt);
    EXPECT_EQ(columnOf(TreeField::FL), std::nullopt);
}

TEST(TreeFieldTexts, NamesOutsideTheWindowFindNoField) {
    // Lookup is exact: wrong case, a trailing space, a bare column name or a row one past the last
    // ("txtFeedDia(5)", "txtCrossNo(10)") all miss.
    for (const char* name : {"", "Dens", "den", "txtFeedDia(5)", "txtCrossNo(10)", "txtCrossNo",
                             "DenArea", "SlopeDirection", "Den "}) {
        EXPECT_EQ(treeFieldNamed(name), std::nullopt) << name;
    }
}

TEST(TreeFieldTexts, ANewRecordHoldsTheDesignTexts) {
    const TreeFields fields;
    for (const TreeField field : allTreeFields()) {
        EXPECT_EQ(fields.text(field), field == TreeField::Cfactor ? "120" : "0")
            << treeFieldName(field);
    }
    // value parses the stored text, so "120" reads as 120 and a grid cell's "0" as 0.
    EXPECT_EQ(fields.value(TreeField::Cfactor), 120);
    EXPECT_EQ(fields.value(TreeColumn::FeedDia, 4), 0);
}

}  // namespace
}  // namespace floquist::tree
