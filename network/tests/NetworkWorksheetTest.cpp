#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/Hydraulics.h"
#include "network/NetworkFile.h"
#include "network/NetworkWorksheet.h"

namespace floquist::network {
namespace {

// The two-line tree of eight sprinklers, as its file has it or converted to International.
Network tree8(UnitSystem units) {
    NetworkFileReading read =
        openNetworkFile(std::filesystem::path(NETWORK_TEST_DATA "/tree8.net"));
    EXPECT_TRUE(read.network.has_value()) << read.error;
    Network n = *read.network;
    if (units == UnitSystem::English) {
        return n;
    }
    using Q = calcfile::Quantity;
    const auto to = [](double v, Q q) {
        return calcfile::convert(v, q, UnitSystem::English, UnitSystem::International);
    };
    n.units = units;
    for (Node& node : n.nodes) {
        node.elevation = to(node.elevation, Q::Length);
        node.k = to(node.k, Q::KFactor);
        node.minPressure = to(node.minPressure, Q::Pressure);
    }
    for (Pipe& pipe : n.pipes) {
        pipe.diameter = to(pipe.diameter, Q::Diameter);
        pipe.length = to(pipe.length, Q::Length);
    }
    return n;
}

class NetworkWorksheetTest : public ::testing::TestWithParam<UnitSystem> {};

// Every row balances: upstream pressure = downstream + friction + elevation pressure, to
// 0.01 psi (0.001 bar); the loss per length is the Hazen-Williams rate; the rows run from the
// most demanding sprinkler to the source.
TEST_P(NetworkWorksheetTest, EveryRowBalancesFromTheRemoteSprinklerToTheSource) {
    const UnitSystem units = GetParam();
    const Network n = tree8(units);
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    const std::vector<WorksheetRow> rows = networkWorksheet(n, r);
    ASSERT_EQ(rows.size(), n.pipes.size());
    const double tolerance = units == UnitSystem::English ? 0.01 : 0.001;
    for (const WorksheetRow& row : rows) {
        const std::string& name = n.pipes[row.pipe].name;
        EXPECT_NEAR(row.pressureUpstream,
                    row.pressureDownstream + row.frictionLoss + row.elevationPressure, tolerance)
            << name;
        EXPECT_NEAR(row.lossPerLength, FrictionLossRate(row.flow, row.c, row.diameter, units),
                    1e-9 * std::max(1.0, row.lossPerLength))
            << name;
        EXPECT_NEAR(row.frictionLoss, row.lossPerLength * row.totalLength, 1e-9) << name;
        EXPECT_GT(row.flow, 0) << name;
    }
    EXPECT_EQ(rows.front().downstream, r.mostDemanding);
    EXPECT_EQ(n.nodes[rows.back().upstream].kind, NodeKind::Source);
    EXPECT_EQ(n.pipes[rows.back().pipe].name, "UG");
    // The riser lifts the water 14 ft: its elevation pressure is positive.
    for (const WorksheetRow& row : rows) {
        if (n.pipes[row.pipe].name == "RIS") {
            EXPECT_NEAR(row.elevationPressure,
                        units == UnitSystem::English ? 14 * 0.433 : 14 * 0.3048 * 0.097947, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, NetworkWorksheetTest,
                         ::testing::Values(UnitSystem::English, UnitSystem::International),
                         [](const ::testing::TestParamInfo<UnitSystem>& param) {
                             return param.param == UnitSystem::English ? std::string("English")
                                                                       : std::string("International");
                         });

TEST(NetworkWorksheet, TheSpreadsheetTextNamesItsColumnsAndOneRowAPipe) {
    const Network n = tree8(UnitSystem::English);
    const NetworkResult r = solveNetwork(n);
    const std::string csv = worksheetCsv(n, networkWorksheet(n, r));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "pipe,upstream,downstream,flow,nominal,diameter,length,fittings,fitting_length,"
              "total_length,c,loss_per_length,friction_loss,elevation_pressure,pressure_upstream,"
              "pressure_downstream");
    EXPECT_NE(csv.find("\r\nPB4,B3,B4,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\nUG,S,BR,"), std::string::npos);
    EXPECT_NE(csv.find(",2E 1CV,"), std::string::npos);  // the main's fittings
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, n.pipes.size() + 1);
}

}  // namespace
}  // namespace floquist::network
