#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "network/NetworkFile.h"
#include "network/NetworkWorksheet.h"
#include "network/tests/NetworkTestSupport.h"

namespace floquist::network {
namespace {

// The two-line tree of eight sprinklers, as its file has it or converted to International.
Network tree8(UnitSystem units) {
    NetworkFileReading read =
        openNetworkFile(std::filesystem::path(NETWORK_TEST_DATA "/tree8.net"));
    EXPECT_TRUE(read.network.has_value()) << read.error;
    return test_support::convertedTo(*read.network, units);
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

// With velocity_pressure on, the last column is each pipe's velocity pressure,
// 0.001123 Q^2 / d^4 psi; the main's nominal size is its trade size.
TEST(NetworkWorksheet, TheVelocityPressureColumnFollowsTheSetting) {
    Network n = tree8(UnitSystem::English);
    n.velocityPressure = true;
    const NetworkResult r = solveNetwork(n);
    const std::vector<WorksheetRow> rows = networkWorksheet(n, r);
    const std::string csv = worksheetCsv(n, rows);
    EXPECT_TRUE(csv.substr(0, csv.find("\r\n")).ends_with(",pressure_downstream,velocity_pressure"));
    const WorksheetRow& main = rows.back();
    EXPECT_EQ(main.nominal, "4");
    EXPECT_NEAR(main.velocityPressure, 0.001123 * main.flow * main.flow / std::pow(4.026, 4), 1e-12);
    EXPECT_NE(csv.find("\r\nUG,S,BR," + fieldText(main.flow) + ",4,4.026,"), std::string::npos) << csv;
    EXPECT_TRUE(csv.ends_with("," + fieldText(main.velocityPressure) + "\r\n"));
    // The International relation gives the same pressure for the same water.
    using Q = calcfile::Quantity;
    const auto to = [](double v, Q q) {
        return calcfile::convert(v, q, UnitSystem::English, UnitSystem::International);
    };
    EXPECT_NEAR(velocityPressure(to(main.flow, Q::Flow), to(4.026, Q::Diameter),
                                 UnitSystem::International),
                to(main.velocityPressure, Q::Pressure), 1e-4 * to(main.velocityPressure, Q::Pressure));
}

}  // namespace
}  // namespace floquist::network
