/*
 * Runs the head command on copies of the worked example file in which one line has been replaced,
 * and checks how the command answers. exampleLines reads the test data file and splits it into
 * lines, exampleWith swaps one 1-based line and joins them again, and each test passes the result
 * to runHeadCalcOnBytes. An input value out of range must be refused, with the field and its
 * message on standard error and nothing on standard output. A result the file holds must never
 * cause a refusal. Each hostile number, put on each numeric line, must end in a refusal, a message
 * or results that can be read.
 */
#include "headcalc/HeadCli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/FileLines.h"
#include "core/tests/HostileNumbers.h"

namespace floquist::head {
namespace {

using test_support::fileLines;
using test_support::HostileNumber;
using test_support::joinLines;

std::vector<std::string> exampleLines() {
    // The file is opened in binary mode, so its line endings reach fileLines untouched. The path
    // is HEADCALC_TEST_DATA joined to the file name by string-literal concatenation.
    std::ifstream in(HEADCALC_TEST_DATA "/example.hbh", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return fileLines(bytes.str());
}

// The worked example with line `line` (1-based) holding `text`.
std::string exampleWith(int line, const std::string& text) {
    std::vector<std::string> lines = exampleLines();
    lines.at(static_cast<std::size_t>(line - 1)) = text;
    return joinLines(lines);
}

struct RefusedCase {
    const char* name;
    int line;
    const char* text;
    // The expected text is matched as it appears after the worksheet error prefix, so the value
    // must be written exactly as standard error prints it.
    const char* field;    // the refused field standard error names, with its value
    const char* message;  // and the field check's message
};

class HeadCalcRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HeadCalcRefuses, AFileWithAValueTheWorksheetRefuses) {
    const RefusedCase& c = GetParam();
    const HeadCommandOutput out = runHeadCalcOnBytes(exampleWith(c.line, c.text),
                                                     HeadOutputFormat::Json);
    // A refused file must produce no results at all: only the refusal status, an empty output and
    // the heading and field lines on standard error.
    EXPECT_EQ(out.exitStatus, kHeadCommandFileRefused);
    EXPECT_TRUE(out.output.empty());
    EXPECT_NE(out.error.find("holds values that are refused; nothing was calculated:\n"),
              std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find(std::string("  Head by Head Worksheet Error: ") + c.field),
              std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find(std::string(": ") + c.message + "\n"), std::string::npos) << out.error;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HeadCalcRefuses,
    ::testing::Values(
        RefusedCase{"c_factor_1e300", 5, "1e300", "Cfactor 1000000",
                    "C factor must be a positive number between 35 and 200"},
        RefusedCase{"elevation_minus_1e308", 6, "-1e308", "Elev -1000000",
                    "Elevation must be a number from -1500 to 1500 ft."},
        RefusedCase{"first_pressure_above_350", 12, "400", "P(0) 400.00",
                    "Pressure must be a number from 0 to 350 psi"},
        RefusedCase{"k_factor_over_125", 38 + 7, "130", "K(1) 130.0",
                    "Kfactor must be a positive number less than 125"},
        RefusedCase{"length_eleven_nines", 38 + 4, "99999999999", "L(0) 99999999999.00",
                    "Length must be a number from 0 to 2000 ft."},
        RefusedCase{"elevation_change_minus_1600", 38 + 7 * 3 + 6, "-1600", "E(3) -1600.00",
                    "Elevation must be a number from -1500 to 1500 ft."}),
    [](const ::testing::TestParamInfo<RefusedCase>& testCase) { return testCase.param.name; });

TEST(HeadCalcRefuses, NotTheResultsAFileHolds) {
    // Discharges, running flows, losses and the outputs are written afresh by the calculation.
    for (int line : {9, 10, 11, 13, 38 + 1, 38 + 2, 38 + 5}) {
        const HeadCommandOutput out =
            runHeadCalcOnBytes(exampleWith(line, "1e300"), HeadOutputFormat::Table);
        // Only a refusal is ruled out here. Any other status passes, because the huge value is
        // overwritten by the calculation before it could matter.
        EXPECT_NE(out.exitStatus, kHeadCommandFileRefused) << "line " << line << ": " << out.error;
    }
}

// The worksheet's results: pressures, discharges, running flows, losses and the outputs.
bool isResult(const std::string& key) {
    // Pressure columns are results as well, because the calculation fills every P after P(0).
    for (const char* column : {"P(", "hf(", "q(", "F("}) {
        if (key.starts_with(column)) {
            return true;
        }
    }
    return key == "Keq" || key == "Flow" || key == "Pres";
}

// Every number of the worked example replaced in turn by a hostile value: the command refuses
// the file, or shows a message, or calculates results an engineer can read.
class HostileWorksheetRecords : public ::testing::TestWithParam<HostileNumber> {};

TEST_P(HostileWorksheetRecords, AreRefusedOrGiveSaneResults) {
    const std::vector<std::string> lines = exampleLines();
    // numberLines picks the indices of the lines that hold numbers, so the quoted unit system and
    // the logical lines are never replaced.
    for (std::size_t index : test_support::numberLines(lines)) {
        std::vector<std::string> changed = lines;
        changed[index] = GetParam().text;
        const HeadCommandOutput out = runHeadCalcOnBytes(joinLines(changed), HeadOutputFormat::Json);
        // The trace names the 1-based line, so a failure points at the field that caused it.
        SCOPED_TRACE("line " + std::to_string(index + 1));
        // Any status outside the range from kHeadCommandOk to kHeadCommandMessage fails the test
        // at once, before the output is examined.
        ASSERT_GE(out.exitStatus, kHeadCommandOk);
        ASSERT_LE(out.exitStatus, kHeadCommandMessage);
        // isResult tells the check which keys are results, so those can be held to the sane-result
        // rule.
        test_support::expectRefusedOrSane(out.exitStatus, out.output, out.error, isResult);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileWorksheetRecords, ::testing::ValuesIn(test_support::hostileNumbers()),
    [](const ::testing::TestParamInfo<HostileNumber>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace floquist::head
