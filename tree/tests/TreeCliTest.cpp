/*
 * Tests the command-line tree calculation, which takes a tree file's bytes and either refuses the
 * file or calculates and writes JSON or table output with an exit status. A refusal lists every
 * refused field with its title, the value as the file states it, and the field's message. The
 * inputs are the example.tre test data with single lines replaced, addressed by 1-based line
 * number. The optional unit system argument sets the units the design is opened in, while ranges
 * are judged in the file's own units. A parameterised suite puts each hostile number from the
 * shared support into every numeric line in turn.
 */
#include "tree/TreeCli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/FileLines.h"
#include "core/tests/HostileNumbers.h"
#include "tree/TreeData.h"

namespace floquist::tree {
namespace {

using test_support::fileLines;
using test_support::HostileNumber;
using test_support::joinLines;

// The worked example: # Heads-Pres. mode, 6 heads at 7 psi, no demand area yet.
std::vector<std::string> exampleLines() {
    // Read in binary so the bytes reach fileLines as stored, with their line endings unchanged.
    std::ifstream in(TREE_TEST_DATA "/example.tre", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return fileLines(bytes.str());
}

// Line numbers are 1-based, as counted in the file. at() throws for a number past the end, which
// fails the test instead of writing out of range.
std::string exampleWith(std::initializer_list<std::pair<int, const char*>> changes) {
    std::vector<std::string> lines = exampleLines();
    for (const auto& [line, text] : changes) {
        lines.at(static_cast<std::size_t>(line - 1)) = text;
    }
    return joinLines(lines);
}

TEST(TreeCalcCommand, RefusesAFeedLengthTheWindowRefuses) {
    const TreeCommandOutput out =
        runTreeCalcOnBytes(exampleWith({{59, "99999999999"}}), std::nullopt, TreeOutputFormat::Json);
    EXPECT_EQ(out.exitStatus, kTreeCommandFileRefused);
    EXPECT_TRUE(out.output.empty());
    EXPECT_EQ(out.error,
              "Tree file \"(bytes)\" holds values that are refused; nothing was calculated:\n"
              "  Tree Calculator Error: txtFeedLength(0) 99999999999.00: Feed Length must be "
              "greater than zero and less than 2000 ft.\n");
}

TEST(TreeCalcCommand, ListsEveryRefusedFieldUnderItsTitle) {
    const TreeCommandOutput out = runTreeCalcOnBytes(
        exampleWith({{8, "31"}, {34, "-1"}, {70, "1e300"}}), std::nullopt, TreeOutputFormat::Table);
    EXPECT_EQ(out.exitStatus, kTreeCommandFileRefused);
    EXPECT_NE(out.error.find("  Tree Calculator Error: Kfactor 31.0: Kfactor must be a positive "
                             "number less than 30 gpm/psi^.5\n"),
              std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find("  Tree Calcuation Error: txtCrossDia(0) -1.000: Cross Main "
                             "Diameter must be greater than zero and less than 10 in.\n"),
              std::string::npos)
        << out.error;
    // Only the start of the C factor line is matched, leaving the printed form of 1e300 unchecked.
    EXPECT_NE(out.error.find("  Tree Calculator Error: Cfactor 1000000"), std::string::npos)
        << out.error;
}

TEST(TreeCalcCommand, JudgesOnlyTheFieldsTheDesignModeLetsTheUserType) {
    // # Heads-Pres. mode: density and area are derived (and written afresh), the end-head
    // pressure is typed; a design pressure of 0 is the field's own reset value.
    const TreeCommandOutput derived = runTreeCalcOnBytes(exampleWith({{4, "1e300"}, {5, "-1"}}),
                                                         std::nullopt, TreeOutputFormat::Json);
    EXPECT_EQ(derived.exitStatus, kTreeCommandOk) << derived.error;
    const TreeCommandOutput typed =
        runTreeCalcOnBytes(exampleWith({{7, "400"}}), std::nullopt, TreeOutputFormat::Json);
    EXPECT_EQ(typed.exitStatus, kTreeCommandFileRefused);
    EXPECT_NE(typed.error.find("MEHP 400.00: Enter Positive value for Design Pressure between 1 "
                               "and 350 psi"),
              std::string::npos)
        << typed.error;
    const TreeCommandOutput reset =
        runTreeCalcOnBytes(exampleWith({{7, "0"}}), std::nullopt, TreeOutputFormat::Json);
    // Any status other than refused passes, since a 0 design pressure may still lead the
    // calculation to show a message.
    EXPECT_NE(reset.exitStatus, kTreeCommandFileRefused) << reset.error;
}

TEST(TreeCalcCommand, JudgesValuesAsTheFileStatesThem) {
    // An International file: 609 m of feed main is legal, also where an English window opens it
    // as 1998.03 ft; 611 m is refused, and named as the file states it.
    std::vector<std::string> lines = exampleLines();
    lines[0] = "\"International\"";
    lines[8] = "3";    // head spacing, m
    lines[9] = "3.6";  // line spacing, m
    lines[58] = "609";
    // 609 m is within the 610 m limit, and the verdict is the same whichever unit system the
    // design is opened in.
    for (const auto units : {UnitSystem::English, UnitSystem::International}) {
        EXPECT_NE(runTreeCalcOnBytes(joinLines(lines), units, TreeOutputFormat::Json).exitStatus,
                  kTreeCommandFileRefused);
    }
    lines[58] = "611";
    // The message quotes 611 m as written, not the feet an English opening would convert it to.
    const TreeCommandOutput out =
        runTreeCalcOnBytes(joinLines(lines), UnitSystem::English, TreeOutputFormat::Json);
    EXPECT_EQ(out.exitStatus, kTreeCommandFileRefused);
    EXPECT_NE(out.error.find("txtFeedLength(0) 611.000: Feed Length must be greater than zero and "
                             "less than 610 m"),
              std::string::npos)
        << out.error;
}

// Every number of the worked example replaced in turn by a hostile value: the command refuses
// the file, or shows a message, or calculates results an engineer can read.
class HostileTreeRecords : public ::testing::TestWithParam<HostileNumber> {};

TEST_P(HostileTreeRecords, AreRefusedOrGiveSaneResults) {
    const std::vector<std::string> lines = exampleLines();
    // numberLines yields the 0-based indexes of the lines that hold numbers. Each is replaced
    // alone, starting from a fresh copy of the example.
    for (std::size_t index : test_support::numberLines(lines)) {
        std::vector<std::string> changed = lines;
        changed[index] = GetParam().text;
        const TreeCommandOutput out =
            runTreeCalcOnBytes(joinLines(changed), std::nullopt, TreeOutputFormat::Json);
        SCOPED_TRACE("line " + std::to_string(index + 1));
        // The status must fall in the range from kTreeCommandOk to kTreeCommandCalcMessage;
        // anything outside it fails at once.
        ASSERT_GE(out.exitStatus, kTreeCommandOk);
        ASSERT_LE(out.exitStatus, kTreeCommandCalcMessage);
        test_support::expectRefusedOrSane(
            out.exitStatus, out.output, out.error, [](const std::string& name) {
                const std::optional<TreeField> field = treeFieldNamed(name);
                return field && isOutputField(*field);
            });
    }
}

// Each instance is named after its hostile number, so a failure names the value that caused it.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileTreeRecords, ::testing::ValuesIn(test_support::hostileNumbers()),
    [](const ::testing::TestParamInfo<HostileNumber>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace floquist::tree
