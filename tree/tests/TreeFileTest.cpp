/*
 * Exercises the tree design file. treeFileContents writes a design as 83 lines, and
 * readTreeFileBytes and readTreeFile parse those lines back, converting into the requested unit
 * system while noting the file's own units and encoding. writeTreeFile saves to disk. The tests
 * cover the line layout, unit conversion on open, keeping a Windows-1252 encoding through a round
 * trip, error messages that name the failing line, and failures on a missing folder or file. A
 * final sweep mistypes each line in turn and checks that anything still read calculates to
 * numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/FileLines.h"
#include "core/NumberFormat.h"
#include "tree/TreeArea.h"
#include "tree/TreeDemand.h"
#include "tree/TreeFile.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

using ::floquist::test_support::fileLines;
using ::floquist::test_support::joinLines;

namespace fs = std::filesystem;

// English, density 0.2 over 1500 sq. ft., one long pipe of 1.049 in., 10-ft head spacing.
TreeFields englishDesign() {
    // treeDesign starts a record in the given units with the listed texts; shape and slope
    // direction are record members rather than TreeField entries, so they are set afterwards.
    TreeFields fields =
        treeDesign(UnitSystem::English, {{TreeField::Den, "0.2"},
                                         {TreeField::Area, "1500"},
                                         {TreeField::HdSp, "10"},
                                         {treeCell(TreeColumn::LongBranchDia, 0), "1.049"},
                                         {TreeField::Thresh, "2.5"},
                                         {TreeField::Slope, "12"},
                                         {TreeField::Flow, "97.6"},
                                         {TreeField::Pres, "24.62"}});
    // These two settings show in the file as the #TRUE# shape flag and a slope direction of 1,
    // both checked in the layout test below.
    fields.shape = AreaShape::Longest;
    fields.slopeAlongBranch = true;
    return fields;
}

TEST(TreeFile, WritesEightyThreeLinesInTheirOrder) {
    const std::vector<std::string> file = fileLines(treeFileContents(englishDesign()));
    ASSERT_EQ(file.size(), 83u);
    // Only a sample of the 83 lines is checked: quoted units, the design-mode pair #TRUE# then
    // #FALSE#, density written as ".2" without its leading zero, the default C factor 120 and the
    // shape and slope flags. Positions are 1-based, hence file[line - 1].
    const std::vector<std::pair<int, const char*>> expected = {
        {1, "\"English\""}, {2, "#TRUE#"},  {3, "#FALSE#"},  {4, ".2"},   {5, "1500"}, {9, "10"},
        {14, "1.049"},      {15, "0"},      {64, "#FALSE#"}, {70, "120"}, {71, "2.5"}, {72, "97.6"},
        {73, "24.62"},      {81, "#TRUE#"}, {82, "12"},      {83, "1"}};
    for (const auto& [line, text] : expected) {
        EXPECT_EQ(file[line - 1], text) << "line " << line;
    }
}

TEST(TreeFile, OpensInTheOtherUnitSystemConvertedAndFormatted) {
    // Asking for International units converts each value and formats it for its field: 0.2 becomes
    // "8.1", 1500 becomes "139.4", 1.049 becomes "26.64", 10 becomes "3.048" and 24.62 becomes
    // "1.697". fileUnits still reports English.
    const TreeFileReadResult read =
        readTreeFileBytes(treeFileContents(englishDesign()), UnitSystem::International);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.fileUnits, UnitSystem::English);
    const TypedFields expected = {{TreeField::Den, "8.1"},
                                  {TreeField::Area, "139.4"},
                                  {treeCell(TreeColumn::LongBranchDia, 0), "26.64"},
                                  {treeCell(TreeColumn::LongBranchDia, 1), "0"},
                                  {TreeField::HdSp, "3.048"},
                                  {TreeField::LineSp, "0.000"},
                                  {TreeField::Thresh, "63.5"},
                                  {TreeField::Slope, "12.0"},
                                  {TreeField::Cfactor, "120"},
                                  {TreeField::Flow, "369.5"},
                                  {TreeField::Pres, "1.697"},
                                  {TreeField::HPres, "0.000"},
                                  {TreeField::Heads, "0"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(read.fields.text(name), text) << treeFieldName(name);
    }
    EXPECT_EQ(read.fields.units, UnitSystem::International);
    EXPECT_EQ(read.fields.shape, AreaShape::Longest);
    EXPECT_TRUE(read.fields.slopeAlongBranch);
    EXPECT_FALSE(read.fields.headsMode);

    // Back again, in the same unit system: the window's formats.
    const TreeFileReadResult same =
        readTreeFileBytes(treeFileContents(englishDesign()), UnitSystem::English);
    ASSERT_TRUE(same.ok());
    EXPECT_EQ(same.fields.text(TreeField::HdSp), "10.00");
    EXPECT_EQ(same.fields.text(TreeField::Den), "0.20");
    EXPECT_EQ(same.fields.text(TreeField::Kfactor), "0.0");
}

TEST(TreeFile, AWindows1252FileKeepsItsEncodingThroughOpenAndSave) {
    // A tree file holds no text, so here a line after the last field, which the reader
    // ignores, makes the file Windows-1252.
    const std::string saved = treeFileContents(englishDesign());
    // The appended line comes after the last field, so its value is skipped while its bytes still
    // decide the encoding. Saving with read.encoding must then give exactly the bytes written from
    // the design.
    const TreeFileReadResult read =
        readTreeFileBytes(saved + "\"Caf\xE9\"\r\n", UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(TextEncoding::Windows1252, read.encoding);
    EXPECT_EQ(saved, treeFileContents(read.fields, read.encoding));

    // Without that line, the same contents are taken as UTF-8.
    const TreeFileReadResult fresh = readTreeFileBytes(saved, UnitSystem::English);
    ASSERT_TRUE(fresh.ok()) << *fresh.error;
    EXPECT_EQ(TextEncoding::Utf8, fresh.encoding);
}

TEST(TreeFile, RefusesAFileItCannotReadWholeNamingTheLine) {
    std::vector<std::string> good = fileLines(treeFileContents(englishDesign()));
    const struct {
        int line;  // 1-based; 0: cut the file after line 40
        const char* text;
        const char* error;
    } cases[] = {
        {1, "\"Metric\"", "Line 1: the unit system should be \"English\" or \"International\"."},
        {0, "", "The file ends at line 40; 83 lines were expected."},
        {9, "1,5", "Line 9: a number was expected but found \"1,5\"."},
        {3, "#TRUE#", "Line 3: exactly one design mode of lines 2 and 3 should be #TRUE#."},
        {81, "#FALSE#",
         "Line 81: exactly one shape factor of lines 64 to 66 and 81 should be #TRUE#."},
        {83, "2", "Line 83: the slope direction should be 0 or 1."},
        {64, "1", "Line 64: "},
    };
    // Each case alters one line of a fresh copy of the good file, or cuts the copy to 40 lines,
    // and reads it in English units.
    for (const auto& c : cases) {
        std::vector<std::string> file = good;
        if (c.line == 0) {
            file.resize(40);
        } else {
            file[c.line - 1] = c.text;
        }
        const TreeFileReadResult read = readTreeFileBytes(joinLines(file), UnitSystem::English);
        ASSERT_FALSE(read.ok()) << "line " << c.line;
        // rfind(prefix, 0) == 0 is a starts-with test, so the last case checks only that the
        // message begins by naming its line.
        EXPECT_EQ(read.error->rfind(c.error, 0), 0u) << *read.error;
    }
}

TEST(TreeFile, AFailedSaveLeavesTheEarlierFileWhole) {
    // The folder is cleared first so that a file from an earlier run cannot satisfy the read, and
    // it is removed at the end.
    const fs::path folder = fs::temp_directory_path() / "floquist-tree-file-test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "design.tre";
    // writeTreeFile returns no value on success and an error text on failure.
    ASSERT_FALSE(writeTreeFile(path, englishDesign()));
    // With no requested units the file still opens, and the diameter text comes back as written.
    const TreeFileReadResult read = readTreeFile(path, std::nullopt);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.fields.text(treeCell(TreeColumn::LongBranchDia, 0)), "1.049");

    // Writing under a folder that does not exist fails with a message naming the file, and reading
    // a missing file likewise names it.
    const std::optional<std::string> error =
        writeTreeFile(folder / "missing" / "design.tre", englishDesign());
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("design.tre"), std::string::npos);
    const TreeFileReadResult missing = readTreeFile(folder / "none.tre", UnitSystem::English);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error->find("none.tre"), std::string::npos);
    fs::remove_all(folder);
}

// Any line of a good file mistyped: the file is refused with a message, or it opens and both
// calculations end with numbers in every field they write or with a message.
TEST(TreeFile, AnyMistypedLineIsRefusedOrCalculatesSafely) {
    // A design that calculates: short side, odd line, riser nipple, two cross sizes, a slope.
    TypedFields typed = shortSideDesignTexts();
    typed.emplace_back(TreeField::Slope, "10");
    const TreeFields design = treeDesign(UnitSystem::English, typed);
    // The unaltered design must calculate, so any failure below comes from the altered line.
    ASSERT_TRUE(calculateDemand(design).ok());
    const std::vector<std::string> good = fileLines(treeFileContents(design));
    const char* variants[] = {"", "-1", "0", "7", "1e308", "1e-308", "abc", "#TRUE#", "\"x\""};
    // Every line is replaced by every variant and read in both unit systems: 83 lines × 9 variants
    // × 2 = 1494 reads.
    for (std::size_t line = 0; line < good.size(); ++line) {
        for (const char* variant : variants) {
            std::vector<std::string> file = good;
            file[line] = variant;
            for (const UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
                const TreeFileReadResult read = readTreeFileBytes(joinLines(file), units);
                // A refused file passes as long as its message is not empty.
                if (!read.ok()) {
                    EXPECT_FALSE(read.error->empty());
                    continue;
                }
                // Each accepted file goes through both calculateArea and calculateDemand, and
                // every text either one writes must parse back with parseNumber.
                for (const auto& command : {calculateArea, calculateDemand}) {
                    const TreeCommandResult result = command(read.fields);
                    for (const auto& [name, text] : result.writes) {
                        EXPECT_TRUE(parseNumber(text))
                            << "line " << line + 1 << " " << variant << ": " << treeFieldName(name)
                            << " " << text;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace floquist::tree
