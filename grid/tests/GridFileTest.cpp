/*
 * Tests the grid file: gridFileContents turns a unit system and the window's fields into 51 line
 * records, and readGridFileBytes and readGridFile parse those records back. Reading reformats the
 * texts, converts them to the requested unit system and reports the file's encoding. writeGridFile
 * puts the same contents on disk. Most tests start from exampleFields, save it, and read the
 * result back as a vector of lines with fileLines. joinLines rebuilds a file after one record has
 * been altered, which is how the refused files are made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/FileLines.h"
#include "grid/GridFields.h"
#include "grid/GridFile.h"

namespace floquist::grid {
namespace {

using ::floquist::test_support::fileLines;
using ::floquist::test_support::joinLines;

// Design defaults with a sample design, sample outputs and two choices typed in. Den is "0.20" so
// that saving can show the leading and trailing zeros being dropped.
GridFieldTexts exampleFields() {
    GridFieldTexts fields = designGridFields();
    for (const auto& [name, text] : GridFieldChanges{{GridField::Den, "0.20"},
                                                     {GridField::Area, "1500"},
                                                     {GridField::Kfactor, "5.6"},
                                                     {GridField::BL, "12"},
                                                     {GridField::HBL, "10"},
                                                     {GridField::HdSp, "12"},
                                                     {GridField::LineSp, "10"},
                                                     {GridField::BLDia, "1.25"},
                                                     {GridField::FeedDia0, "4.026"},
                                                     {GridField::FeedLength0, "120"},
                                                     {GridField::Flow, "412.6"},
                                                     {GridField::Pres, "43.17"},
                                                     {GridField::Skew, "1"},
                                                     {GridField::SlopeDirection, "1"}}) {
        // Keys are GridField values; each listed text replaces the default.
        fields[name] = text;
    }
    return fields;
}

TEST(GridFile, SavesFiftyOneRecordsAsTheWindowShowsThem) {
    const GridFileContents file = gridFileContents(UnitSystem::English, exampleFields());
    ASSERT_FALSE(file.error);
    const std::vector<std::string> records = fileLines(file.contents);
    // The record count is fixed, whatever the fields hold.
    ASSERT_EQ(records.size(), 51u);
    // Record 1 is the unit system in quotes. Logical choices are written as #TRUE# or #FALSE#, and
    // numbers in their shortest form, so "0.20" is saved as ".2". Vector indices are one less than
    // the record numbers the reader's messages use.
    EXPECT_EQ(records[0], "\"English\"");
    EXPECT_EQ(records[1], "#TRUE#");
    EXPECT_EQ(records[2], "#FALSE#");
    EXPECT_EQ(records[3], ".2");
    EXPECT_EQ(records[4], "1500");
    EXPECT_EQ(records[12], "1.25");
    EXPECT_EQ(records[19], "1");       // Outrigger
    EXPECT_EQ(records[32], "#TRUE#");  // SquareArea
    EXPECT_EQ(records[39], "412.6");
    EXPECT_EQ(records[48], "#FALSE#");  // LongestArea
    EXPECT_EQ(records[50], "1");        // SlopeDirection
}

TEST(GridFile, ClearedWindowSavesZerosButLocationAndCFactor) {
    const std::vector<std::string> records =
        fileLines(gridFileContents(UnitSystem::English, clearedGridFields(exampleFields())).contents);
    ASSERT_EQ(records.size(), 51u);
    // Records 4 through 51 are checked; record holds the 1-based record number.
    for (std::size_t i = 3; i < records.size(); ++i) {
        const std::size_t record = i + 1;
        // For logical records only record 33, SquareArea, may remain selected after clearing.
        if (records[i].starts_with('#')) {
            const bool selected = record == 2 || record == 33;
            EXPECT_EQ(records[i], selected ? "#TRUE#" : "#FALSE#") << "record " << record;
        } else if (record == 18) {
            EXPECT_EQ(records[i], "1");
        } else if (record == 31) {
            EXPECT_EQ(records[i], "120");
        } else if (record != 20) {
            EXPECT_EQ(records[i], "0") << "record " << record;
        }
    }
}

TEST(GridFile, RoundTripInTheSameUnitSystem) {
    const GridFieldTexts saved = exampleFields();
    const GridFileReadResult read = readGridFileBytes(
        gridFileContents(UnitSystem::English, saved).contents, UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.fields[GridField::Den], "0.20");
    // Reading reformats texts rather than returning them as saved: BLDia gets three decimals,
    // lengths get two, and an unused feed length reads as "0".
    EXPECT_EQ(read.fields[GridField::BLDia], "1.250");
    EXPECT_EQ(read.fields[GridField::FeedLength0], "120.00");
    EXPECT_EQ(read.fields[GridField::FeedLength1], "0");
    EXPECT_EQ(read.fields[GridField::Pres], "43.17");
    EXPECT_EQ(read.fields[GridField::SlopeDirection], "1");
    // The passes and the debug options are not stored: opening keeps the window's.
    GridFieldTexts shown = designGridFields();
    shown[GridField::Iterations] = "30";
    shown.setChecked(GridField::Table, true);
    // openedGridFields takes the design from the file but keeps the window's Iterations and Table
    // check, because the file holds neither.
    const GridFieldTexts opened = openedGridFields(shown, read.fields);
    EXPECT_EQ(opened[GridField::Iterations], "30");
    EXPECT_TRUE(opened.checked(GridField::Table));
    EXPECT_EQ(opened[GridField::Den], "0.20");
}

TEST(GridFile, AWindows1252FileKeepsItsEncodingThroughOpenAndSave) {
    // A grid file holds no text, so here a line after the last record, which the reader
    // ignores, makes the file Windows-1252.
    const std::string saved = gridFileContents(UnitSystem::English, exampleFields()).contents;
    const GridFileReadResult read =
        readGridFileBytes(saved + "\"Caf\xE9\"\r\n", UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(TextEncoding::Windows1252, read.encoding);
    // Saving with the encoding that was read reproduces the original records byte for byte. The
    // trailing line is not among the fields, so it is not written back.
    EXPECT_EQ(saved, gridFileContents(UnitSystem::English, read.fields, read.encoding).contents);

    const GridFileReadResult fresh = readGridFileBytes(saved, UnitSystem::English);
    ASSERT_TRUE(fresh.ok()) << *fresh.error;
    // The same records without such a byte read as UTF-8.
    EXPECT_EQ(TextEncoding::Utf8, fresh.encoding);
}

TEST(GridFile, OpensInTheOtherUnitSystemConverted) {
    const GridFileReadResult metric = readGridFileBytes(
        gridFileContents(UnitSystem::English, exampleFields()).contents, UnitSystem::International);
    ASSERT_TRUE(metric.ok()) << *metric.error;
    // fileUnits reports the unit system of the file, while the fields come back in the system that
    // was asked for.
    EXPECT_EQ(metric.fileUnits, UnitSystem::English);
    // Worked conversions: 1.25 in × 25.4 = 31.75 mm, and 12 ft gives 3.658 m. Counts such as BL
    // and Skew pass through unchanged, and Cfactor is the same in both systems.
    const GridFieldChanges expected = {
        {GridField::Den, "8.1"},     {GridField::Area, "139.4"},     {GridField::BLDia, "31.75"},
        {GridField::Kfactor, "81"},  {GridField::HdSp, "3.658"},     {GridField::BL, "12"},
        {GridField::Flow, "1561.9"}, {GridField::Pres, "2.976"},     {GridField::Skew, "1"},
        {GridField::Cfactor, "120"}, {GridField::FeedDia0, "102.26"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(metric.fields[name], text) << gridFieldName(name);
    }

    GridFieldTexts fields = designGridFields();
    fields[GridField::BLDia] = "50";
    const GridFileReadResult english = readGridFileBytes(
        gridFileContents(UnitSystem::International, fields).contents, UnitSystem::English);
    ASSERT_TRUE(english.ok()) << *english.error;
    // The other direction: 50 mm / 25.4 = 1.9685 in, shown with three decimals as "1.969".
    EXPECT_EQ(english.fields[GridField::BLDia], "1.969");
}

TEST(GridFile, ReferenceGridOpensAsTheWindowShowsIt) {
    const GridFileReadResult read =
        readGridFile(std::filesystem::path(GRID_TEST_DATA) / "largest.grd", UnitSystem::English);
    ASSERT_TRUE(read.ok()) << *read.error;
    // Each expected text also fixes the display format: spacings and lengths with two decimals,
    // diameters with three, Flow with one, and counts as whole numbers.
    const GridFieldChanges expected = {
        {GridField::Den, "0.16"},
        {GridField::Area, "10000"},
        {GridField::Heads, "100"},
        {GridField::MEHP, "8.16"},
        {GridField::Kfactor, "5.6"},
        {GridField::BL, "40"},
        {GridField::HBL, "40"},
        {GridField::HdSp, "10.00"},
        {GridField::LineSp, "10.00"},
        {GridField::BLDia, "2.157"},
        {GridField::NMDia, "6.357"},
        {GridField::FMDia, "4.260"},
        {GridField::NipDia, "0.000"},
        {GridField::NipLength, "0.00"},
        {GridField::Location, "8"},
        {GridField::Elev, "15.00"},
        {GridField::Slope, "0.0"},
        {GridField::Cfactor, "120"},
        {GridField::Thresh, "0"},
        {GridField::FL, "5"},
        {GridField::HL, "20"},
        {GridField::OH, "0"},
        {GridField::Skew, "1"},
        {GridField::Flow, "1763.5"},
        {GridField::Pres, "85.42"},
        {GridField::AFlow, "1600.0"},
        {GridField::APres, "72.13"},
        {GridField::HPres, "8.16"},
        {GridField::LPres, "35.91"},
        {GridField::GPres, "12.43"},
        {GridField::FeedPres, "22.42"},
        {GridField::EPres, "6.50"},
        {GridField::FeedDia0, "8.249"},
        {GridField::FeedDia1, "6.357"},
        {GridField::FeedDia2, "0"},
        {GridField::FeedLength0, "500.00"},
        {GridField::FeedLength1, "80.00"},
        {GridField::FeedLength4, "0"},
        {GridField::DenArea, "1"},
        {GridField::HeadsMEHP, "0"},
        {GridField::Outrigger, "1"},
        {GridField::SlopeDirection, "0"},
        {GridField::SquareArea, "0"},
        {GridField::LongestArea, "1"},
    };
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(read.fields[name], text) << gridFieldName(name);
    }
}

// Files that are refused whole, with the line the message names.
TEST(GridFile, RefusedFilesNameTheLineAndGiveNoFields) {
    std::vector<std::string> good =
        fileLines(gridFileContents(UnitSystem::English, exampleFields()).contents);
    // Builds a file from the good records with one record, counted from 1, replaced by text.
    const auto with = [&](std::size_t record, const std::string& text) {
        std::vector<std::string> changed = good;
        changed[record - 1] = text;
        return joinLines(changed);
    };
    // Only the first 30 records are kept, so the file ends early.
    std::vector<std::string> shortFile(good.begin(), good.begin() + 30);
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"unknown unit system", with(1, "\"Metric\""), "Line 1: the unit system"},
        {"number with a comma", with(5, "1,500"), "Line 5: a number was expected"},
        {"logical where a number is", with(9, "#TRUE#"), "Line 9"},
        {"number where a logical is", with(33, "1"), "Line 33"},
        {"check box state 2", with(20, "2"), "Line 20: a check box state of 0 or 1"},
        {"short file", joinLines(shortFile), "ends at line 30; 51 lines were expected"},
        {"empty file", "", "The file is empty."},
        {"too large to convert", with(40, "1E308"), ""},
    };
    for (const auto& c : cases) {
        const GridFileReadResult read = readGridFileBytes(
            c.bytes, std::string(c.name) == "too large to convert" ? UnitSystem::International
                                                                   : UnitSystem::English);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_NE(read.error->find(c.expected), std::string::npos) << c.name << ": " << *read.error;
        // A refused file yields exactly the design defaults, never a partly filled set of fields.
        EXPECT_TRUE(read.fields == designGridFields()) << c.name;
    }
}

TEST(GridFile, ASkewThatIsNotANumberWritesNothing) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "grid-file-test-skew.grd";
    // Old contents are planted so the test can prove that a refused save leaves the file as it
    // was.
    std::ofstream(path, std::ios::binary) << "old contents";
    GridFieldTexts fields = exampleFields();
    fields[GridField::Skew] = "one";
    // writeGridFile returns a message on failure; the message must quote the text and name the
    // field.
    const std::optional<std::string> error = writeGridFile(path, UnitSystem::English, fields);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("\"one\" in Skew"), std::string::npos) << *error;
    std::ifstream in(path, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    // The file still holds the planted text, so the refusal happens before anything on disk is
    // replaced.
    EXPECT_EQ(kept.str(), "old contents");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace floquist::grid
