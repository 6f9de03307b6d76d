#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "network/NetworkCli.h"

namespace floquist::network {
namespace {

// Hostile variants of ordinary files, each as `floquist calc` runs it: a file a text editor
// left as it does is read as written; a result water cannot have never exits 0; and no output,
// as a table or as JSON, holds a number that is not one.
struct CalcCase {
    const char* name;
    const char* file;  // in tests/data/hostile
    std::optional<SolveMode> mode;
    int status;
    std::string output;  // a text standard output holds (a table), or empty
    std::string error;   // a text standard error holds, or empty
};

std::vector<CalcCase> calcCases() {
    return {
        {"cr_only_line_ends", "cr-only.net", std::nullopt, kNetworkCommandSolved,
         "Source S: 14.82 gpm at 13.82 psi", ""},
        {"cr_cr_lf_line_ends", "double-cr.net", std::nullopt, kNetworkCommandSolved,
         "Source S: 14.82 gpm at 13.82 psi", ""},
        {"epanet_with_byte_order_mark", "inp-bom.inp", std::nullopt, kNetworkCommandSolved,
         "Source R: 86.41 gpm at 0.00 psi", ""},
        // A tank 100 ft above its sprinkler: 41.18 psi and 35.94 gpm with 0 psi at the tank
        // (bisection of 43.3 − loss(5.6 √p) = p by hand).
        {"tank_above_the_sprinkler", "valley.net", std::nullopt, kNetworkCommandSolved,
         "Source S: 35.94 gpm at 0.00 psi\nMost demanding sprinkler: H1 at 41.18 psi",
         "note: The network needs no pressure at the source"},
        {"source_far_above_the_sprinkler", "elev-extreme-demand.net", std::nullopt,
         kNetworkCommandSolved, "at 0.00 psi\n", "note: The network needs no pressure"},
        {"demand_with_water_put_in", "inject-max-demand.net", std::nullopt, kNetworkCommandNotSound,
         "Not sound: The source takes in", "solved, but the source takes in"},
        {"supply_with_water_put_in", "inject-supply.net", std::nullopt, kNetworkCommandNoSolution,
         "", "no solution: At its demand point the network puts 971.56 gpm into the source"},
        {"supply_with_every_minimum_zero", "supply-min0.net", std::nullopt,
         kNetworkCommandFileRefused, "",
         "Line 12: Node H1: a sprinkler needs its minimum pressure (more than 0 psi) to solve "
         "for supply."},
        {"demand_without_minimum_pressures", "nomin.net", std::nullopt, kNetworkCommandFileRefused,
         "", "Line 15: Node A1: a sprinkler needs its minimum"},
        {"pipe_far_too_small_for_its_outflow", "small-noconverge.net", std::nullopt,
         kNetworkCommandNotSound, "Not sound: Node N1 at -3.13e+27 psi is below a full vacuum",
         "solved, but node N1 at -3.13e+27 psi is below a full vacuum (-14.70 psi)"},
        {"source_too_weak_for_its_sprinklers", "tree8_p30.net", SolveMode::Pressure,
         kNetworkCommandNotSound, "Most demanding sprinkler: B4 at 3.72 psi",
         "solved, but 6 sprinklers are below their minimum: A2 at 6.22 psi (minimum 7.00 psi), "
         "A3 at 4.29 psi"},
        {"emitter_above_the_reservoir", "emitter_negative.inp", std::nullopt,
         kNetworkCommandNotSound, "",
         "solved, but 1 sprinkler is below its minimum: J2 at -21.66 psi (minimum 0.00 psi)."},
    };
}

bool holdsNonNumber(const std::string& text) {
    for (const char* word : {"nan", "NaN", "inf", "Inf"}) {
        if (text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class HostileFile : public testing::TestWithParam<CalcCase> {};

TEST_P(HostileFile, GivesTheSoundExitStatusAndNoNonNumber) {
    const CalcCase& c = GetParam();
    const std::filesystem::path path =
        std::filesystem::path(NETWORK_TEST_DATA) / "hostile" / c.file;
    const NetworkCommandOutput table =
        runNetworkCalcCommand(path, c.mode, NetworkOutputFormat::Table);
    EXPECT_EQ(table.exitStatus, c.status) << table.error;
    EXPECT_NE(table.output.find(c.output), std::string::npos) << table.output;
    EXPECT_NE(table.error.find(c.error), std::string::npos) << table.error;
    EXPECT_FALSE(holdsNonNumber(table.output + table.error)) << table.output << table.error;
    if (c.status == kNetworkCommandFileRefused || c.status == kNetworkCommandNoSolution) {
        EXPECT_EQ(table.output, "");
    }
    const NetworkCommandOutput json =
        runNetworkCalcCommand(path, c.mode, NetworkOutputFormat::Json);
    EXPECT_EQ(json.exitStatus, c.status);
    EXPECT_FALSE(holdsNonNumber(json.output));
    // A number that is not finite is written as null; only a network without sprinklers has a
    // null, its most demanding sprinkler.
    const std::size_t nulls = json.output.find(": null") == std::string::npos ? 0 : 1;
    EXPECT_EQ(nulls, json.output.find("\"most_demanding\": null") == std::string::npos ? 0u : 1u)
        << json.output;
    EXPECT_EQ(json.output.find("\"sound\": true") != std::string::npos,
              c.status == kNetworkCommandSolved)
        << json.output;
}

INSTANTIATE_TEST_SUITE_P(Reproductions, HostileFile, testing::ValuesIn(calcCases()),
                         [](const testing::TestParamInfo<CalcCase>& param) {
                             return std::string(param.param.name);
                         });

// The floor's file with `settings` in place of its line `replacedLine`, written to a file of
// its own.
std::filesystem::path floorWith(const std::string& settings, const std::string& name,
                                const std::string& replacedLine) {
    std::ifstream in(std::filesystem::path(NETWORK_TEST_DATA) / "floor.net", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string file = text.str();
    file.replace(file.find(replacedLine), replacedLine.size(), settings);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("floquist-cli-" + name + ".net");
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

// A safety margin the chosen area falls short of makes the result not sound (status 3),
// flagged in the table and the JSON; one it meets leaves it sound.
TEST(NetworkCalcCommand, AMarginBelowTheSafetyMarginIsNotSound) {
    struct Case {
        const char* name;
        const char* margin;
        int status;
    };
    for (const Case& c : {Case{"short", "100psi", kNetworkCommandNotSound},
                          Case{"met", "1psi|1%", kNetworkCommandSolved}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path =
            floorWith("supply,200,180,1000\r\nsafety_margin," + std::string(c.margin) + "\r\n",
                      c.name, "supply,80,60,1000\r\n");
        const NetworkCommandOutput table =
            runNetworkCalcCommand(path, std::nullopt, NetworkOutputFormat::Table);
        EXPECT_EQ(table.exitStatus, c.status) << table.error << table.output;
        const bool short_ = c.status == kNetworkCommandNotSound;
        EXPECT_EQ(table.error.find("below the required 100.00 psi") != std::string::npos, short_)
            << table.error;
        EXPECT_EQ(table.output.find("below the required 100.00 psi") != std::string::npos, short_)
            << table.output;
        const NetworkCommandOutput json =
            runNetworkCalcCommand(path, std::nullopt, NetworkOutputFormat::Json);
        EXPECT_EQ(json.exitStatus, c.status);
        EXPECT_EQ(json.output.find("\"below_required_margin\": true") != std::string::npos, short_)
            << json.output;
        std::filesystem::remove(path);
    }
}

// In demand mode, without a search, a file with a supply and a safety margin is judged by the
// margin at the demand point as well (the two-line tree's supply leaves about 30 psi).
TEST(NetworkCalcCommand, DemandModeJudgesTheMarginAtTheDemandPoint) {
    std::ifstream in(std::filesystem::path(NETWORK_TEST_DATA) / "tree8.net", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& [margin, status] : {std::pair{"40psi", kNetworkCommandNotSound},
                                         std::pair{"1psi", kNetworkCommandSolved}}) {
        SCOPED_TRACE(margin);
        std::string file = text.str();
        file.insert(file.find("headloss,"), "safety_margin," + std::string(margin) + "\n");
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / "floquist-cli-demand-margin.net";
        std::ofstream(path, std::ios::binary) << file;
        const NetworkCommandOutput out =
            runNetworkCalcCommand(path, std::nullopt, NetworkOutputFormat::Json);
        EXPECT_EQ(out.exitStatus, status) << out.error;
        EXPECT_EQ(out.error.find("below the required 40.00 psi") != std::string::npos,
                  status == kNetworkCommandNotSound)
            << out.error;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace floquist::network
