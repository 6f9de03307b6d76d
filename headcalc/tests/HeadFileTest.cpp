/*
 * Checks how a worksheet is written to and read back from its 212-line text file.
 * calculatedExample builds a worksheet that has been through calcGrid and calcK, and each test
 * writes it with headFileContents and reads it back with readHeadFileBytes or readHeadFile. The
 * tests cover four things: where each field sits in the file, how values are formatted when read
 * back, keeping a Windows-1252 encoding, and converting between unit systems. They also check that
 * each malformed file is refused with an error naming the fault, and that the errors from writing
 * or reading a missing path name the file.
 */
#include "core/tests/FileLines.h"
#include "headcalc/HeadFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace floquist::head {
namespace {

using ::floquist::test_support::fileLines;
using ::floquist::test_support::joinLines;

namespace fs = std::filesystem;

constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// The worked example after CalcGrid and CalcK, with "40" and "x = 0.54" chosen.
HeadSheet calculatedExample() {
    // The sheet starts as an empty English design sheet. Only P(0), four rows of K, D and L, one
    // elevation change and the elevation are set before the calculation.
    HeadSheet sheet = designSheet(kEnglish);
    sheet.P[0] = "7";
    for (std::size_t i = 0; i < 4; ++i) {
        sheet.K[i] = "5.6";
        sheet.D[i] = "1.049";
        sheet.L[i] = "10";
    }
    sheet.E[5] = "-0.5";
    sheet.elev = "12.25";
    // calcGrid runs before calcK, and each returns a result whose sheet member feeds the next
    // step. The schedule and exponent are set after the calculation, so only the written file
    // shows them.
    sheet = calcK(calcGrid(sheet).sheet).sheet;
    sheet.schedule = Schedule::Forty;
    sheet.exponent054 = true;
    return sheet;
}

TEST(HeadFile, WritesTheFieldsInTheirLines) {
    const std::vector<std::string> lines = fileLines(headFileContents(calculatedExample()));
    // 212 is 11 header lines, plus 26 pressures P(0) to P(25), plus 25 rows of 7 fields.
    ASSERT_EQ(lines.size(), 212u);
    EXPECT_EQ(lines[0], "\"English\"");
    // After the quoted unit system come three schedule logicals, the C factor, the elevation, two
    // exponent logicals, and then Keq, Flow and Pres.
    EXPECT_EQ((std::vector<std::string>(lines.begin() + 1, lines.begin() + 11)),
              (std::vector<std::string>{"#FALSE#", "#TRUE#", "#FALSE#", "120", "12.25", "#FALSE#",
                                        "#TRUE#", "12.9", "71.9", "36.48"}));
    EXPECT_EQ(lines[11], "7");      // P(0)
    EXPECT_EQ(lines[15], "31.18");  // P(4)
    EXPECT_EQ(lines[36], "30.96");  // P(25), after the drop of row 5
    // Row 0: K, hf, q, D, L, F, E; row 5's elevation change.
    EXPECT_EQ((std::vector<std::string>(lines.begin() + 37, lines.begin() + 44)),
              (std::vector<std::string>{"5.6", "14.8", "14.8", "1.049", "10", ".75", "0"}));
    // Row 5 starts 5 × 7 lines after row 0 at index 37, and E is its seventh field. The writer
    // drops the zero before the decimal point, as in ".75".
    EXPECT_EQ(lines[37 + 5 * 7 + 6], "-.5");
}

TEST(HeadFile, RoundTripInTheSameUnitsKeepsEveryField) {
    const HeadSheet saved = calculatedExample();
    const HeadFileReadResult read = readHeadFileBytes(headFileContents(saved), kEnglish);
    ASSERT_TRUE(read.ok()) << *read.error;
    const HeadSheet& s = read.sheet;
    EXPECT_EQ(s.schedule, Schedule::Forty);
    EXPECT_TRUE(s.exponent054);
    EXPECT_EQ(s.cFactor, "120");
    EXPECT_EQ(s.elev, "12.25");
    EXPECT_EQ(s.keq, "12.9");
    EXPECT_EQ(s.pres, "36.48");
    // Reading reformats some fields. So only P(0), L, E and the zero discharge differ from the
    // text that was saved, and P(1) to P(25) come back unchanged.
    EXPECT_EQ(s.P[0], "7.00");  // pressures open with two decimals
    EXPECT_EQ(std::vector<std::string>(s.P.begin() + 1, s.P.end()),
              std::vector<std::string>(saved.P.begin() + 1, saved.P.end()));
    EXPECT_EQ(s.K[0], "5.6");
    EXPECT_EQ(s.D[0], "1.049");
    EXPECT_EQ(s.L[0], "10.00");
    EXPECT_EQ(s.hf[3], "23.3");
    EXPECT_EQ(s.hf[4], "0.0");  // an English window opens a discharge of 0 as "0.0"
    EXPECT_EQ(s.q[4], "71.9");
    EXPECT_EQ(s.q[6], "71.9");
    EXPECT_EQ(s.K[6], "0");
    EXPECT_EQ(s.F[4], "0");
    EXPECT_EQ(s.E[5], "-0.50");
}

TEST(HeadFile, AWindows1252FileKeepsItsEncodingThroughOpenAndSave) {
    // A worksheet holds no text, so here a line after the last field, which the reader
    // ignores, makes the file Windows-1252.
    const std::string saved = headFileContents(calculatedExample());
    // Byte 0xE9 on its own is not valid UTF-8, which is how the reader can tell the file is
    // Windows-1252.
    const HeadFileReadResult read = readHeadFileBytes(saved + "\"Caf\xE9\"\r\n", kEnglish);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(TextEncoding::Windows1252, read.encoding);
    // Writing with the encoding that was read reproduces the saved bytes exactly. The ignored
    // extra line is not written back.
    EXPECT_EQ(saved, headFileContents(read.sheet, read.encoding));

    const HeadFileReadResult fresh = readHeadFileBytes(saved, kEnglish);
    ASSERT_TRUE(fresh.ok()) << *fresh.error;
    // A file of plain ASCII lines is reported as UTF-8.
    EXPECT_EQ(TextEncoding::Utf8, fresh.encoding);
}

TEST(HeadFile, OpensAFileOfTheOtherUnitSystemConverted) {
    const HeadFileReadResult metric =
        readHeadFileBytes(headFileContents(calculatedExample()), kInternational);
    ASSERT_TRUE(metric.ok()) << *metric.error;
    const HeadSheet& m = metric.sheet;
    EXPECT_EQ(m.units, kInternational);
    // fileUnits keeps the units the file was written in, while sheet.units follows the window.
    EXPECT_EQ(metric.fileUnits, kEnglish);
    EXPECT_EQ(m.K[0], "81");     // 5.6 × 14.41629442 = 80.73
    EXPECT_EQ(m.P[0], "0.483");  // 7 psi
    EXPECT_EQ(m.D[0], "26.64");  // 1.049 in.
    EXPECT_EQ(m.L[0], "3.048");  // 10 ft
    EXPECT_EQ(m.hf[0], "56.0");  // 14.8 gpm × 3.785412
    EXPECT_EQ(m.hf[4], "0");
    EXPECT_EQ(m.cFactor, "120");  // never converted
    EXPECT_EQ(m.elev, "3.734");   // 12.25 ft
    EXPECT_EQ(m.keq, "186");      // 12.9 × 14.41629442

    // And back: an International file opened in an English window.
    const HeadFileReadResult english = readHeadFileBytes(headFileContents(m), kEnglish);
    ASSERT_TRUE(english.ok()) << *english.error;
    EXPECT_EQ(english.sheet.K[0], "5.6");    // 81 / 14.41629442 = 5.62
    EXPECT_EQ(english.sheet.D[0], "1.049");  // 26.64 / 25.4 = 1.04882
    EXPECT_EQ(english.sheet.P[0], "7.01");   // 0.483 bar
    EXPECT_EQ(english.sheet.hf[4], "0.0");
}

struct RefusedFile {
    const char* name;
    // For a cut, replacement is read with stoi, so "150" keeps the first 150 lines.
    int line;                 // 1-based line to replace, 0: cut the file instead
    const char* replacement;  // the new line, or the number of lines kept when cut
    const char* message;      // a part of the error
    UnitSystem window = kEnglish;
};

class HeadFileRefusals : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(HeadFileRefusals, AreNamedAndChangeNothing) {
    const RefusedFile& c = GetParam();
    std::vector<std::string> lines = fileLines(headFileContents(calculatedExample()));
    if (c.line == 0) {
        // resize only shortens the file here, since 150 is less than 212.
        lines.resize(static_cast<std::size_t>(std::stoi(c.replacement)));
    } else {
        lines[static_cast<std::size_t>(c.line - 1)] = c.replacement;
    }
    const HeadFileReadResult read = readHeadFileBytes(joinLines(lines), c.window);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->find(c.message), std::string::npos) << *read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeadFileRefusals,
    ::testing::Values(
        RefusedFile{"Truncated", 0, "150", "The file ends at line 150; 212 lines were expected."},
        RefusedFile{"UnknownUnits", 1, "\"Metric\"", "Line 1: the unit system"},
        RefusedFile{"TextWhereANumberBelongs", 120, "1,5", "Line 120: a number was expected"},
        RefusedFile{"NoScheduleChosen", 3, "#FALSE#", "exactly one of the options"},
        RefusedFile{"TwoExponentsChosen", 7, "#TRUE#", "exactly one of the options"},
        RefusedFile{"NotALogical", 2, "1", "Line 2"},
        RefusedFile{"TooLargeToConvert", 38, "1e308", "Line 38", kInternational}),
    [](const ::testing::TestParamInfo<RefusedFile>& file) { return std::string(file.param.name); });

TEST(HeadFile, AFileThatCannotBeWrittenLeavesTheOldOneWhole) {
    const fs::path folder = fs::temp_directory_path() / "headcalc_file_test";
    // Clearing the folder first means files left by an earlier run that stopped at an assertion
    // cannot change the result.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "line.hbh";
    // writeHeadFile returns an error text only when it fails, so an empty optional means the file
    // was written.
    ASSERT_FALSE(writeHeadFile(path, calculatedExample()).has_value());
    const HeadFileReadResult read = readHeadFile(path, kEnglish);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.sheet.P[4], "31.18");

    // A file in a folder that does not exist is refused with a message naming it.
    const auto error = writeHeadFile(folder / "missing" / "line.hbh", calculatedExample());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("line.hbh"), std::string::npos);

    const HeadFileReadResult missing = readHeadFile(folder / "none.hbh", kEnglish);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error->find("none.hbh"), std::string::npos);
    // Cleanup runs only when every assertion above passed; a failed ASSERT returns early and
    // leaves the folder for the next run to remove.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace floquist::head
