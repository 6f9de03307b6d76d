/*
 * Tests the whole-file check that lists each refused value in a graph file's supply, demand and
 * multi-demand data as a titled problem. graphFileProblems takes decoded data and the unit system
 * to judge it in. describe passes each problem alone to describeFileProblems and prefixes its
 * title, so the whole list, its order and its wording can be compared as one vector.
 */
#include "supplydemand/GraphFileCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floquist::data {
namespace {

std::vector<std::string> describe(const std::vector<FileFieldProblem>& problems) {
    std::vector<std::string> lines;
    for (const FileFieldProblem& p : problems) {
        lines.push_back(std::string(p.title) + " | " + describeFileProblems({&p, 1}));
    }
    return lines;
}

// The expected order is Supply, then Demand, then Multi-Demand. Within multi-demand the problems
// go column by column rather than row by row, so Elev(7) comes before Pres(3).
TEST(GraphFileCheck, ListsEveryRefusedValueInTheWindowsOrder) {
    graph::GraphFileData d;
    d.supply.type = "Booster";
    d.supply.psi = {"80.00", "60.00", "0", "0", "0", "0"};
    d.supply.gpm[1] = "150.0";  // a booster's city test flow below 200 gpm
    d.supply.PFlow = "500.0";
    d.supply.PPres = "100.00";
    d.supply.Hose = "2500.0";
    d.demand.Flow = "500.0";
    // At 0.433 psi per foot, 30 ft needs about 12.99 psi, so 10 psi falls under the elevation
    // pressure.
    d.demand.Pres = "10.00";
    d.demand.Elev = "30.00";
    d.demand.Den = "4.01";
    d.mdemand.Flow[3] = "500.0";
    d.mdemand.Pres[3] = "5.00";
    // 20 ft needs 8.66 psi, which is more than the 5 psi set in row 3.
    d.mdemand.Elev[3] = "20.00";
    d.mdemand.Elev[7] = "1500.5";
    EXPECT_EQ(describe(graphFileProblems(d, UnitSystem::English)),
              (std::vector<std::string>{
                  "Supply Error | Hose 2500.0: Hose flow should be greater than zero and less "
                  "than 2000\n",
                  "Supply Error | gpm(1) 150.0: Flow point 1 should be greater than 200 gpm\n",
                  "Demand Error | Den 4.01: Density should be greater than zero and less than or "
                  "equal to 4 gpm/sq.ft.\n",
                  "Demand Error | Pres 10.00: Pressure must be greater than Elevation pressure "
                  "and greater than zero\n",
                  "Multi-Demand Error | Elev(7) 1500.5: Elevaton must be grater than zero and "
                  "less than or equal to 1,500 ft\n",
                  "Multi-Demand Error | Pres(3) 5.00: Pressure must be greater than Elevation "
                  "pressure\n",
              }));
    EXPECT_TRUE(graphFileProblems(graph::GraphFileData{}, UnitSystem::English).empty());
}

TEST(GraphFileCheck, AFileIsJudgedAsItStatesItsValues) {
    // 30 bar is the largest supply pressure typed in International; opened in English it
    // shows as 435.11 psi, which is no reason to refuse the file.
    for (const auto& [psi, refused] : {std::pair{"30", false}, std::pair{"30.5", true}}) {
        graph::GraphFileData international;
        international.units = UnitSystem::International;
        international.supply.psi[0] = psi;
        // The file is written in International and read while the program is in English. asSaved
        // and fileUnits hold the values and units the file states, so psi(0) is judged against the
        // bar limit: 30 passes and 30.5 is refused.
        const graph::GraphFileRead read = graph::decodeGraphFile(
            graph::encodeGraphFile(international).contents, UnitSystem::English);
        ASSERT_TRUE(read.ok()) << *read.error;
        const auto problems = graphFileProblems(read.asSaved, read.fileUnits);
        EXPECT_EQ(refused, !problems.empty()) << psi;
    }
}

}  // namespace
}  // namespace floquist::data
