/*
 * Drives the grid command through runGridCalcCommand on saved files and runGridCalcOnBytes on
 * in-memory text, and checks the exit status, standard output and error text each returns. Example
 * files are built from designGridFields with the worked example's values, written with
 * writeGridFile into the temporary directory, and removed at the end of each test. The bundled
 * largest.grd is read from the test data folder and edited one record at a time. The parameterised
 * suite puts each hostile number into every numeric record of that file, and requires a refusal, a
 * message, an unsettled status or readable results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/FileLines.h"
#include "core/tests/HostileNumbers.h"

#include "grid/GridCli.h"
#include "grid/GridFields.h"
#include "grid/GridFile.h"

namespace floquist::grid {
namespace {

// The worked example grid, saved without a demand area.
std::filesystem::path writeExample(const std::string& name, const GridFieldChanges& overrides) {
    // Starts from the design defaults, so any field not listed keeps its default text. The example
    // values replace them, and the caller's overrides are applied last so they win over both.
    GridFieldTexts fields = designGridFields();
    for (const auto& [field, text] : GridFieldChanges{{GridField::Den, "0.2"},
                                                      {GridField::Area, "1500"},
                                                      {GridField::HdSp, "12"},
                                                      {GridField::LineSp, "10"},
                                                      {GridField::Kfactor, "5.6"},
                                                      {GridField::BL, "12"},
                                                      {GridField::HBL, "10"},
                                                      {GridField::BLDia, "1.25"},
                                                      {GridField::NMDia, "4"},
                                                      {GridField::FMDia, "2.5"},
                                                      {GridField::Location, "1"},
                                                      {GridField::MediumArea, "1"},
                                                      {GridField::SquareArea, "0"}}) {
        fields[field] = text;
    }
    for (const auto& [field, text] : overrides) {
        fields[field] = text;
    }
    // All example files go to the shared temporary directory, so each test passes a distinct name
    // to keep its file apart from the others.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    // A true return from writeGridFile fails the test without stopping it, and the path is
    // returned either way.
    EXPECT_FALSE(writeGridFile(path, UnitSystem::English, fields));
    return path;
}

TEST(GridCli, SizesTheDemandAreaWhenTheFileHasNone) {
    // No iteration count is passed, so the run uses the count the file carries; the JSON must show
    // the sized demand area and 15 iterations.
    const std::filesystem::path path = writeExample("grid-cli-example.grd", {});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    for (const char* expected :
         {"\"HL\": \"4\"", "\"FL\": \"3\"", "\"OH\": \"1\"", "\"Skew\": \"1\"",
          "\"MEHP\": \"18.37\"", "\"Iterations\": \"15\"", "\"units\": \"English\""}) {
        EXPECT_NE(out.output.find(expected), std::string::npos) << expected << "\n" << out.output;
    }
    // Ties the two together: the error text is empty exactly when the status is kGridCommandOk,
    // whichever way the run ends.
    EXPECT_EQ(out.exitStatus == kGridCommandOk, out.error.empty()) << out.error;
    // An explicit count of 10 overrides the file's iterations, and the table row pads its label on
    // the left before the value.
    const GridCommandOutput ten = runGridCalcCommand(path, 10, GridOutputFormat::Table);
    EXPECT_NE(ten.output.find("      Iterations  10\n"), std::string::npos) << ten.output;
    std::filesystem::remove(path);
}

TEST(GridCli, JsonNamesAnyFileInValidUtf8) {
    // The name mixes a valid two-byte UTF-8 sequence with a lone byte that is not valid UTF-8. The
    // JSON must keep the first unchanged and put a three-byte replacement sequence in place of the
    // second.
    const std::filesystem::path path = writeExample("grid-cli-b\xC3\xBCro-\xFF.grd", {});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    EXPECT_NE(out.output.find("grid-cli-b\xC3\xBCro-\xEF\xBF\xBD.grd\""), std::string::npos)
        << out.output.substr(0, 200);
    std::filesystem::remove(path);
}

TEST(GridCli, AnAreaRefusalEndsTheRunWithItsMessage) {
    const std::filesystem::path path =
        writeExample("grid-cli-refused.grd", {{GridField::BLDia, "0.5"}});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    // A branch diameter below the allowed range makes the area sizing refuse. The run ends with
    // kGridCommandCalcMessage and that message, yet still prints JSON with HL left at 0.
    EXPECT_EQ(out.exitStatus, kGridCommandCalcMessage);
    EXPECT_EQ(out.error,
              "Grid Calculator Error: Branch Line Diameter must be between 0.7 and 10.0 in.\n");
    EXPECT_NE(out.output.find("\"HL\": \"0\""), std::string::npos);
    std::filesystem::remove(path);
}

TEST(GridCli, TheBalanceCheckIsAnObjectBesideItsText) {
    // A bundled file whose result does not settle, so the balance object reports solved but not
    // settled.
    const std::filesystem::path path = std::filesystem::path(GRID_TEST_DATA) / "narrow-lines.grd";
    const GridCommandOutput json = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    // The balance appears twice: once as balance_text, whose trailing newline is written as a JSON
    // escape, and once as an object whose text member repeats it beside the solved, settled and
    // unsafe flags.
    for (const char* expected :
         {"  \"balance_text\": \"Not settled: the exact balance is 133.8 gpm at 84.51 psi.\\u000a",
          "  \"balance\": {\n    \"solved\": true,\n    \"settled\": false,\n"
          "    \"unsafe\": true,\n",
          "    \"average_side\": \"unsafe\",\n", "    \"text\": \"Not settled: "}) {
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected << "\n" << json.output;
    }
    const GridCommandOutput table =
        runGridCalcCommand(path, std::nullopt, GridOutputFormat::Table);
    EXPECT_NE(table.output.find("\nNot settled: the exact balance is 133.8 gpm at 84.51 psi.\n"),
              std::string::npos)
        << table.output;
}

TEST(GridCli, WithoutACalculationTheBalanceIsNull) {
    const std::filesystem::path path =
        writeExample("grid-cli-null.grd", {{GridField::BLDia, "0.5"}});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    // When the area sizing refuses, no calculation runs, so balance_text is empty and balance is
    // JSON null as the last member of the object.
    EXPECT_NE(out.output.find("  \"balance_text\": \"\",\n  \"balance\": null\n}\n"),
              std::string::npos)
        << out.output;
    std::filesystem::remove(path);
}

TEST(GridCli, ARefusedFileGivesNoOutput) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "grid-cli-bad.grd";
    // Writes only the first two records, CRLF-terminated, so the reader refuses the file before
    // anything is calculated.
    std::ofstream(path, std::ios::binary) << "\"English\"\r\n#TRUE#\r\n";
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Table);
    EXPECT_EQ(out.exitStatus, kGridCommandFileRefused);
    EXPECT_TRUE(out.output.empty());
    EXPECT_NE(out.error.find("grid-cli-bad.grd"), std::string::npos) << out.error;
    std::filesystem::remove(path);
}

// Reads largest.grd as raw bytes and splits it into records with fileLines. The path is joined by
// literal concatenation, so GRID_TEST_DATA must expand to a string literal.
std::vector<std::string> largestLines() {
    std::ifstream in(GRID_TEST_DATA "/largest.grd", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return test_support::fileLines(bytes.str());
}

std::string largestWith(int record, const std::string& text) {
    std::vector<std::string> lines = largestLines();
    // record is one-based, so record 26 writes index 25. A record beyond the end of the file makes
    // at() throw and fails the test.
    lines.at(static_cast<std::size_t>(record - 1)) = text;
    return test_support::joinLines(lines);
}

TEST(GridCli, RefusesAFileWithAValueTheWindowRefuses) {
    // Record 26: the first feed-main length.
    const GridCommandOutput out =
        runGridCalcOnBytes(largestWith(26, "99999999999"), std::nullopt, GridOutputFormat::Json);
    EXPECT_EQ(out.exitStatus, kGridCommandFileRefused);
    EXPECT_TRUE(out.output.empty());
    EXPECT_EQ(out.error,
              "Grid file \"(bytes)\" holds values that are refused; nothing was calculated:\n"
              "  Grid Calculator Error: txtFeedLength(0) 99999999999.00: Feed Length must be "
              "greater than zero and less than 2000 ft.\n");
}

TEST(GridCli, ANotSettledResultHasItsOwnExitStatus) {
    // One pass leaves the largest grid short of its balance: the result is printed, the exit
    // status and standard error say it is not settled.
    const std::string largest = test_support::joinLines(largestLines());
    const GridCommandOutput one = runGridCalcOnBytes(largest, 1, GridOutputFormat::Json);
    EXPECT_EQ(one.exitStatus, kGridCommandUnsettled);
    EXPECT_TRUE(one.error.starts_with(
        "The balance check finds the result not settled: Not settled: the exact balance is "))
        << one.error;
    EXPECT_NE(one.output.find("\"exitStatus\": 3,"), std::string::npos);
    EXPECT_NE(one.output.find("\"Flow\": \""), std::string::npos);

    // Fifteen passes settle the same grid, so both the status and the JSON exitStatus are 0 and
    // the error text is empty.
    const GridCommandOutput settled = runGridCalcOnBytes(largest, 15, GridOutputFormat::Json);
    EXPECT_EQ(settled.exitStatus, kGridCommandOk) << settled.error;
    EXPECT_TRUE(settled.error.empty());
    EXPECT_NE(settled.output.find("\"exitStatus\": 0,"), std::string::npos);
}

// The grid's results: the nine outputs and every column of the results table.
bool isResult(const std::string& key) {
    for (const char* column : {"flow", "velocity", "loss", "pressure", "head_flow"}) {
        if (key == column) {
            return true;
        }
    }
    // Any other key is a result only when it names a grid field flagged as an output. Unknown
    // names give an empty optional and are not results.
    const std::optional<GridField> field = gridFieldNamed(key);
    return field && isGridOutput(*field);
}

// Every number of the largest grid replaced in turn by a hostile value: the command refuses
// the file, shows a message, says the result is not settled, or calculates results an engineer
// can read.
class HostileGridRecords : public ::testing::TestWithParam<test_support::HostileNumber> {};

TEST_P(HostileGridRecords, AreRefusedOrGiveSaneResults) {
    const std::vector<std::string> lines = largestLines();
    // numberLines picks out the indices of the numeric records. Each index gets its own copy of
    // the file, so only one value is hostile at a time.
    for (std::size_t index : test_support::numberLines(lines)) {
        std::vector<std::string> changed = lines;
        changed[index] = GetParam().text;
        const GridCommandOutput out =
            runGridCalcOnBytes(test_support::joinLines(changed), std::nullopt,
                               GridOutputFormat::Json);
        SCOPED_TRACE("record " + std::to_string(index + 1));
        // The status must lie between kGridCommandOk and kGridCommandUnsettled, which rules out
        // any status outside that range.
        ASSERT_GE(out.exitStatus, kGridCommandOk);
        ASSERT_LE(out.exitStatus, kGridCommandUnsettled);
        // expectRefusedOrSane is given isResult as its test for which JSON keys hold results.
        test_support::expectRefusedOrSane(out.exitStatus, out.output, out.error, isResult);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileGridRecords, ::testing::ValuesIn(test_support::hostileNumbers()),
    [](const ::testing::TestParamInfo<test_support::HostileNumber>& testCase) {
        // The hostile number's name becomes the test name, so it must hold only characters
        // googletest accepts in a parameter name.
        return testCase.param.name;
    });

}  // namespace
}  // namespace floquist::grid
