#include "core/tests/FileLines.h"
#include "pump/PumpFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "pump/PumpCalc.h"
#include "pump/tests/PumpTestSupport.h"

namespace floquist::pump {
namespace {

using ::floquist::test_support::fileLines;
using ::floquist::test_support::joinLines;

namespace fs = std::filesystem;
using test_support::englishExample;

// Short names for the two unit systems, used both as a file's own units and as the current system
// a file is opened into.
constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// A window whose every number box holds its own line number in the file, and whose every
// text names its line: writing it shows where each field goes.
PumpFileData fieldsNamingTheirLines() {
    PumpFileData data = designPumpFields(kInternational);
    int line = 2;
    data.ratedRpm = std::to_string(line++);
    data.suctionDiameter = std::to_string(line++);
    data.dischargeDiameter = std::to_string(line++);
    for (PumpTestFields& test : data.tests) {
        test.title = "title " + std::to_string(line++);
    }
    for (PumpTestFields& test : data.tests) {
        for (PumpColumn column : kPumpColumns) {
            for (std::string& text : columnTexts(test, column)) {
                const std::string number = std::to_string(line++);
                // The comma inside a note checks that a quoted text stays on its one line.
                text = column == PumpColumn::Notes ? "note, " + number : number;
            }
        }
    }
    return data;
}

class PumpFileTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::freshScratchFolder(); }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps line ends and bytes exactly as written, so a rewritten file can be
    // compared byte for byte.
    std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path dir_;
};

TEST_F(PumpFileTest, EveryFieldOnItsLine) {
    const PumpFileContents file = pumpFileContents(fieldsNamingTheirLines());
    ASSERT_FALSE(file.error);
    const std::vector<std::string> lines = fileLines(file.contents);
    // Seven header lines plus 42 lines for each of three tests gives 133.
    ASSERT_EQ(lines.size(), 133u);
    EXPECT_EQ(lines[0], "\"International\"");
    EXPECT_EQ(lines[4], "\"title 5\"");
    EXPECT_EQ(lines[6], "\"title 7\"");
    // Numbers unquoted, notes quoted: Flow1 8-13, ..., Pres2 38-43, Notes 44-49, then the
    // second test from 50 and the third from 92.
    for (int line : {2, 3, 4, 8, 13, 14, 26, 32, 43, 50, 55, 91 - 6, 92, 127}) {
        EXPECT_EQ(lines[line - 1], std::to_string(line));
    }
    for (int line : {44, 49, 86, 91, 128, 133}) {
        EXPECT_EQ(lines[line - 1], "\"note, " + std::to_string(line) + "\"");
    }
}

TEST_F(PumpFileTest, WritesTheValuesOfTheBoxes) {
    PumpFileData data = englishExample();
    applyPumpResult(calculatePumps(pumpInput(data)), data);
    // Written as .75 in the file: stored numbers lose the leading zero below one and any trailing
    // zeros, as 1000 and 100 show.
    data.tests[0].suctionPressure[2] = "0.75";
    const std::vector<std::string> lines = fileLines(pumpFileContents(data).contents);
    ASSERT_EQ(lines.size(), 133u);
    EXPECT_EQ(lines[0], "\"English\"");
    EXPECT_EQ(lines[1], "1750");
    EXPECT_EQ(lines[2], "6.065");
    EXPECT_EQ(lines[4], "\"Baseline Test\"");
    EXPECT_EQ(lines[8], "1000");                           // Flow1(1)
    EXPECT_EQ(lines[15], ".75");                           // SPres1(2)
    EXPECT_EQ(lines[32], "983");                           // Flow2(1), its displayed whole number
    EXPECT_EQ(lines[37], "100");                           // Pres2(0), shown as 100.00
    EXPECT_EQ(lines[38], "103.34");                        // Pres2(1)
    EXPECT_EQ(lines[44], "\"65-70-Psi (2.5-in., 0.9)\"");  // Notes(1)
}

TEST_F(PumpFileTest, RoundTripThroughAFile) {
    PumpFileData data = englishExample();
    applyPumpResult(calculatePumps(pumpInput(data)), data);
    // A comma inside a title or note must survive the round trip inside its quotes.
    data.tests[1].title = "Annual test, 2024";
    data.tests[2].notes[5] = "Volt 460, Amp 120";
    const fs::path path = dir_ / "pump.pmp";
    ASSERT_EQ(writePumpFile(path, data), std::nullopt);

    const PumpFileReadResult read = readPumpFile(path, kEnglish);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.fileUnits, kEnglish);
    // What the window shows after opening: its formats applied to the stored values.
    PumpFileData expected = data;
    expected.suctionDiameter = "6.065";
    expected.dischargeDiameter = "4.026";
    for (PumpTestFields& test : expected.tests) {
        for (std::size_t row = 0; row < kPointCount; ++row) {
            // Opening reformats with one decimal for flows and two for pressures, so 1000 becomes
            // 1000.0 and 20 becomes 20.00.
            test.flow[row] = formatNumber(fieldValue(test.flow[row]), "###0.0");
            test.suctionPressure[row] =
                formatNumber(fieldValue(test.suctionPressure[row]), "###0.00");
            test.dischargePressure[row] =
                formatNumber(fieldValue(test.dischargePressure[row]), "###0.00");
        }
    }
    // Only rows 0 and 1 of the first test hold calculated values. Every other adjusted cell opens
    // as 0.0 or 0.00, while row 1 keeps 983 and 103.34 as written, checked below.
    expected.tests[0].adjustedPressure[0] = "100.00";
    expected.tests[0].adjustedFlow[0] = "0.0";
    expected.tests[1].adjustedFlow.fill("0.0");
    expected.tests[1].adjustedPressure.fill("0.00");
    expected.tests[2].adjustedFlow.fill("0.0");
    expected.tests[2].adjustedPressure.fill("0.00");
    for (std::size_t row = 2; row < kPointCount; ++row) {
        expected.tests[0].adjustedFlow[row] = "0.0";
        expected.tests[0].adjustedPressure[row] = "0.00";
    }
    for (std::size_t test = 0; test < kTestCount; ++test) {
        SCOPED_TRACE(test);
        for (PumpColumn column : kPumpColumns) {
            EXPECT_EQ(columnTexts(read.data.tests[test], column),
                      columnTexts(expected.tests[test], column));
        }
        EXPECT_EQ(read.data.tests[test].title, expected.tests[test].title);
    }
    EXPECT_EQ(read.data.ratedRpm, "1750");
    EXPECT_EQ(read.data.suctionDiameter, "6.065");
    EXPECT_EQ(read.data.units, kEnglish);
    EXPECT_EQ(read.data.tests[0].adjustedFlow[1], "983");
    EXPECT_EQ(read.data.tests[0].adjustedPressure[1], "103.34");

    // Saving what was opened writes the same file again.
    EXPECT_EQ(pumpFileContents(read.data).contents, readBytes(path));
}

TEST_F(PumpFileTest, OpeningInTheOtherUnitSystemConverts) {
    PumpFileData english = englishExample();
    // The adjusted cells are set by hand so that the conversion of stored results is checked
    // without running the calculation.
    english.tests[0].dischargePressure[1] = "100";
    english.tests[0].suctionPressure[1] = "0";
    english.tests[0].adjustedFlow[1] = "983";
    english.tests[0].adjustedPressure[1] = "103.34";
    const std::string contents = pumpFileContents(english).contents;

    // Opening English data in International converts every flow, pressure and diameter and
    // reformats it. fileUnits reports the file's own system, while data.units takes the current
    // one.
    const PumpFileReadResult metric = readPumpFileBytes(contents, kInternational);
    ASSERT_TRUE(metric.ok()) << *metric.error;
    EXPECT_EQ(metric.fileUnits, kEnglish);
    EXPECT_EQ(metric.data.units, kInternational);
    const PumpTestFields& test = metric.data.tests[0];
    EXPECT_EQ(test.flow[1], "3785.4");                    // 1000 gpm
    EXPECT_EQ(test.dischargePressure[1], "6.89");         // 100 psi
    EXPECT_EQ(test.suctionPressure[0], "1.38");           // 20 psi
    EXPECT_EQ(metric.data.suctionDiameter, "154.051");    // 6.065 in
    EXPECT_EQ(metric.data.dischargeDiameter, "102.260");  // 4.026 in
    EXPECT_EQ(test.adjustedFlow[1], "3721");              // 983 gpm, 3721.1 lpm shown whole
    EXPECT_EQ(test.adjustedPressure[1], "7.13");          // 103.34 psi
    EXPECT_EQ(metric.data.ratedRpm, "1750");              // speeds are never converted
    EXPECT_EQ(test.speed[1], "1780");
    EXPECT_EQ(test.notes[1], "65-70-Psi (2.5-in., 0.9)");

    // The reverse direction: 3785.412 lpm is 1000 gpm, 6.89475729 bar is 100 psi and 0.0689475729
    // bar is 1 psi, so the English values come out round.
    PumpFileData international = designPumpFields(kInternational);
    international.suctionDiameter = "154.051";
    international.tests[0].flow[1] = "3785.412";
    international.tests[0].dischargePressure[1] = "6.89475729";
    international.tests[0].adjustedPressure[1] = "0.0689475729";
    const PumpFileReadResult back =
        readPumpFileBytes(pumpFileContents(international).contents, kEnglish);
    ASSERT_TRUE(back.ok()) << *back.error;
    EXPECT_EQ(back.fileUnits, kInternational);
    EXPECT_EQ(back.data.tests[0].flow[1], "1000.0");
    EXPECT_EQ(back.data.tests[0].dischargePressure[1], "100.00");
    EXPECT_EQ(back.data.tests[0].adjustedPressure[1], "1.00");
    EXPECT_EQ(back.data.suctionDiameter, "6.065");

    // Without a current system the file keeps its own.
    const PumpFileReadResult asSaved =
        readPumpFileBytes(pumpFileContents(international).contents, std::nullopt);
    EXPECT_EQ(asSaved.data.units, kInternational);
    EXPECT_EQ(asSaved.data.tests[0].flow[1], "3785.4");
}

TEST_F(PumpFileTest, AWindows1252FileIsReadAndWrittenBackInItsCodePage) {
    PumpFileData typed = englishExample();
    // The window holds UTF-8. The written file is then edited so that this note is stored in
    // Windows-1252 bytes, making the file invalid as UTF-8.
    typed.tests[0].notes[1] =
        "Caf\xC3\xA9 \xE2\x82\xAC"
        "5";  // as the window holds it
    const PumpFileContents utf8File = pumpFileContents(typed);
    ASSERT_FALSE(utf8File.error.has_value());
    std::string windowsFile = utf8File.contents;
    const std::string utf8Note = "\"" + typed.tests[0].notes[1] + "\"";
    windowsFile.replace(windowsFile.find(utf8Note), utf8Note.size(),
                        "\"Caf\xE9 \x80"
                        "5\"");

    // Reading detects the code page and returns the note as the UTF-8 text the window held.
    // data.encoding records Windows1252, so writing re-encodes to the very same bytes.
    const PumpFileReadResult read = readPumpFileBytes(windowsFile, kEnglish);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(typed.tests[0].notes[1], read.data.tests[0].notes[1]);
    EXPECT_EQ(TextEncoding::Windows1252, read.data.encoding);
    EXPECT_EQ(windowsFile, pumpFileContents(read.data).contents);

    // A valid UTF-8 file stays UTF-8 on both read and write.
    const PumpFileReadResult fresh = readPumpFileBytes(utf8File.contents, kEnglish);
    ASSERT_TRUE(fresh.ok()) << *fresh.error;
    EXPECT_EQ(TextEncoding::Utf8, fresh.data.encoding);
    EXPECT_EQ(utf8File.contents, pumpFileContents(fresh.data).contents);
}

TEST_F(PumpFileTest, ValuesTheWindowWouldRefuseAreListedAsTheFileStatesThem) {
    PumpFileData data = englishExample();
    // Three values the window refuses: a speed over 5000, a suction diameter over 36 in, and a
    // suction pressure under -14.67 psi.
    data.tests[1].speed[2] = "6000";
    data.suctionDiameter = "40";
    data.tests[2].suctionPressure[0] = "-20";
    const PumpFileReadResult read =
        readPumpFileBytes(pumpFileContents(data).contents, kInternational);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.data.suctionDiameter, "1016.000");  // opened all the same, converted
    EXPECT_EQ(describeFileProblems(read.problems),
              "SucDia 40.000: Suction Diameter should be numerical, greater than 1 in. and less "
              "than 36 in.\n"
              "RPMa(2) 6000: RPMs should be greater than zero and less than 5000\n"
              "SPres1b(0) -20.00: Pressure should be greater than -14.67 psi and less than 400 "
              "psi\n");
    for (const FileFieldProblem& problem : read.problems) {
        EXPECT_EQ(problem.title, kPumpErrorTitle);
    }

    // 25 mm, the smallest diameter typed in International, opens in English as 0.984 in.
    PumpFileData international = designPumpFields(kInternational);
    international.suctionDiameter = "25";
    international.dischargeDiameter = "25";
    const PumpFileReadResult converted =
        readPumpFileBytes(pumpFileContents(international).contents, kEnglish);
    ASSERT_TRUE(converted.ok());
    // 25 / 25.4 rounds to 0.984 in at three decimals, and no problem is listed for it.
    EXPECT_EQ(converted.data.suctionDiameter, "0.984");
    EXPECT_TRUE(converted.problems.empty()) << describeFileProblems(converted.problems);
}

TEST_F(PumpFileTest, ReadErrorsNameTheirLine) {
    const std::vector<std::string> good = fileLines(pumpFileContents(englishExample()).contents);
    struct Case {
        std::string name;
        int line;  // 1-based line to replace, 0 for none
        std::string replacement;
        std::size_t keepLines;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"short file", 0, "", 132, "The file ends at line 132; 133 lines were expected."},
        {"unknown unit system", 1, "\"Metric\"", 133,
         "Line 1: the unit system should be \"English\" or \"International\"."},
        {"text for the rated speed", 2, "\"1750\"", 133, "Line 2:"},
        {"word for a diameter", 4, "four", 133, "Line 4: a number was expected"},
        {"unclosed title", 6, "\"Test1", 133, "Line 6:"},
        {"logical for a title", 7, "#TRUE#", 133, "Line 7:"},
        {"thousands separator in a flow", 13, "1,000", 133, "Line 13:"},
        {"word in the last adjusted pressure", 127, "high", 133, "Line 127:"},
        {"logical for the last note", 133, "#FALSE#", 133, "Line 133:"},
    };
    // The same file read in the other unit system: a value that overflows when converted.
    {
        std::vector<std::string> lines = good;
        lines[8] = "1E308";  // Flow1(1)
        const PumpFileReadResult read = readPumpFileBytes(joinLines(lines), kInternational);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(*read.error, "Line 9: the value is too large to be converted.");
        EXPECT_TRUE(readPumpFileBytes(joinLines(lines), kEnglish).ok());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case keeps the first keepLines lines of the good file and replaces at most one. The
        // message is matched as a prefix (rfind at 0), so a bare "Line N:" checks only that the
        // right line is named.
        std::vector<std::string> lines(good.begin(), good.begin() + static_cast<long>(c.keepLines));
        if (c.line > 0) {
            lines[c.line - 1] = c.replacement;
        }
        const PumpFileReadResult read = readPumpFileBytes(joinLines(lines), kEnglish);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error->rfind(c.message, 0), 0u) << *read.error;
    }
}

TEST_F(PumpFileTest, ReadErrorsNameTheFile) {
    const fs::path missing = dir_ / "missing.pmp";
    const PumpFileReadResult none = readPumpFile(missing, kEnglish);
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error->find(missing.string()), std::string::npos) << *none.error;

    const fs::path bad = dir_ / "bad.pmp";
    // Only two lines are written, so the read fails on length, and readPumpFile puts the file's
    // path in front of the error.
    std::ofstream(bad, std::ios::binary) << "\"English\"\r\nfast\r\n";
    const PumpFileReadResult read = readPumpFile(bad, kEnglish);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(*read.error, "Pump rating file \"" + bad.string() +
                               "\": The file ends at line 2; 133 lines were expected.");
}

TEST_F(PumpFileTest, RefusesATextWithADoubleQuoteAndWritesNothing) {
    const fs::path path = dir_ / "pump.pmp";
    const PumpFileData original = englishExample();
    ASSERT_EQ(writePumpFile(path, original), std::nullopt);
    const std::string before = readBytes(path);

    PumpFileData quoted = englishExample();
    // A title with a double quote is refused. The error names the rule and the text, and the
    // existing file keeps its earlier bytes.
    quoted.tests[1].title = "The \"new\" impeller";
    const std::optional<std::string> error = writePumpFile(path, quoted);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("double quote"), std::string::npos) << *error;
    EXPECT_NE(error->find("The \"new\" impeller"), std::string::npos) << *error;
    EXPECT_EQ(readBytes(path), before);

    PumpFileData broken = englishExample();
    // A note with a line break is refused too, and the target file is never created.
    broken.tests[2].notes[3] = "two\r\nlines";
    EXPECT_TRUE(writePumpFile(dir_ / "other.pmp", broken));
    EXPECT_FALSE(fs::exists(dir_ / "other.pmp"));
}

}  // namespace
}  // namespace floquist::pump
