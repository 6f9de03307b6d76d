#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "grid/GridCli.h"
#include "grid/GridFields.h"
#include "grid/GridFile.h"

namespace floquist::grid {
namespace {

// The worked example grid, saved without a demand area.
std::filesystem::path writeExample(const std::string& name, const GridFieldTexts& overrides) {
    GridFieldTexts fields = designGridFields();
    for (const auto& [field, text] : GridFieldTexts{{"Den", "0.2"},
                                                    {"Area", "1500"},
                                                    {"HdSp", "12"},
                                                    {"LineSp", "10"},
                                                    {"Kfactor", "5.6"},
                                                    {"BL", "12"},
                                                    {"HBL", "10"},
                                                    {"BLDia", "1.25"},
                                                    {"NMDia", "4"},
                                                    {"FMDia", "2.5"},
                                                    {"Location", "1"},
                                                    {"MediumArea", "1"},
                                                    {"SquareArea", "0"}}) {
        fields[field] = text;
    }
    for (const auto& [field, text] : overrides) {
        fields[field] = text;
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    EXPECT_FALSE(writeGridFile(path, UnitSystem::English, fields));
    return path;
}

TEST(GridCli, SizesTheDemandAreaWhenTheFileHasNone) {
    const std::filesystem::path path = writeExample("grid-cli-example.grd", {});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    for (const char* expected :
         {"\"HL\": \"4\"", "\"FL\": \"3\"", "\"OH\": \"1\"", "\"Skew\": \"1\"",
          "\"MEHP\": \"18.37\"", "\"Iterations\": \"15\"", "\"units\": \"English\""}) {
        EXPECT_NE(out.output.find(expected), std::string::npos) << expected << "\n" << out.output;
    }
    EXPECT_EQ(out.exitStatus == kGridCommandOk, out.error.empty()) << out.error;
    const GridCommandOutput ten = runGridCalcCommand(path, 10, GridOutputFormat::Table);
    EXPECT_NE(ten.output.find("      Iterations  10\n"), std::string::npos) << ten.output;
    std::filesystem::remove(path);
}

TEST(GridCli, JsonNamesAnyFileInValidUtf8) {
    const std::filesystem::path path = writeExample("grid-cli-b\xC3\xBCro-\xFF.grd", {});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    EXPECT_NE(out.output.find("grid-cli-b\xC3\xBCro-\xEF\xBF\xBD.grd\""), std::string::npos)
        << out.output.substr(0, 200);
    std::filesystem::remove(path);
}

TEST(GridCli, AnAreaRefusalEndsTheRunWithItsMessage) {
    const std::filesystem::path path = writeExample("grid-cli-refused.grd", {{"BLDia", "0.5"}});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    EXPECT_EQ(out.exitStatus, kGridCommandCalcMessage);
    EXPECT_EQ(out.error,
              "Grid Calculator Error: Branch Line Diameter must be between 0.7 and 10.0 in.\n");
    EXPECT_NE(out.output.find("\"HL\": \"0\""), std::string::npos);
    std::filesystem::remove(path);
}

TEST(GridCli, TheBalanceCheckIsAnObjectBesideItsText) {
    const std::filesystem::path path = std::filesystem::path(GRID_TEST_DATA) / "narrow-lines.grd";
    const GridCommandOutput json = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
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
    const std::filesystem::path path = writeExample("grid-cli-null.grd", {{"BLDia", "0.5"}});
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Json);
    EXPECT_NE(out.output.find("  \"balance_text\": \"\",\n  \"balance\": null\n}\n"),
              std::string::npos)
        << out.output;
    std::filesystem::remove(path);
}

TEST(GridCli, ARefusedFileGivesNoOutput) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "grid-cli-bad.grd";
    std::ofstream(path, std::ios::binary) << "\"English\"\r\n#TRUE#\r\n";
    const GridCommandOutput out = runGridCalcCommand(path, std::nullopt, GridOutputFormat::Table);
    EXPECT_EQ(out.exitStatus, kGridCommandFileRefused);
    EXPECT_TRUE(out.output.empty());
    EXPECT_NE(out.error.find("grid-cli-bad.grd"), std::string::npos) << out.error;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace floquist::grid
