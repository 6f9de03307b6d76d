/*
 * Compares the tree calculator's demand results with exact solutions of networks built from its
 * fields. fieldsOf types a design and converts it, and calculateDemand runs with its writes
 * applied. Then buildTreeNetwork, treeDesignNetwork or treeFloorNetwork turns the fields into a
 * network. solveTreeExactly, an independent loop balance, the network calculator's solver and its
 * design-area search must each agree with the balance check's flow and pressure. The last tests
 * fix the check's wording and its place in the command-line JSON and table output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "core/tests/LoopBalance.h"
#include "tree/TreeBalance.h"
#include "tree/TreeCli.h"
#include "tree/TreeDemand.h"
#include "network/Network.h"
#include "tree/TreeArea.h"
#include "tree/TreeNetwork.h"
#include "network/DesignArea.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

using Typed = TypedFields;

// The worked example's texts come from the shared test support, so the cases here and the other
// tests start from one design.
Typed workedExample() {
    return workedExampleTexts();
}

// The example with some fields typed differently.
Typed variant(Typed changes) {
    // A change replaces the text of the entry with the same field, or is appended when the example
    // lacks that field. The order of entries is kept, and of two changes to one field the later
    // wins.
    Typed typed = workedExample();
    for (const auto& change : changes) {
        const auto same = [&change](const auto& t) { return t.first == change.first; };
        const auto it = std::find_if(typed.begin(), typed.end(), same);
        if (it == typed.end()) {
            typed.push_back(change);
        } else {
            it->second = change.second;
        }
    }
    return typed;
}

// The texts are set in their given order before convertDesign reads them. headsMode is switched on
// first, so the conversion works from the typed heads and pressure.
TreeFields fieldsOf(UnitSystem units, const Typed& typed) {
    TreeFields fields = designTreeFields(units);
    fields.headsMode = true;
    for (const auto& [name, text] : typed) {
        fields.set(name, text);
    }
    applyWrites(convertDesign(fields), fields);  // density and area of the heads and pressure
    return fields;
}

// The independent loop balance on the same network, its lowest head at `headPressure`.
test_support::LoopBalance loopBalanceOf(const TreeNetwork& tree, double headPressure) {
    const network::Network& net = tree.network;
    test_support::LoopNetwork loops;
    // The loop balance works by node position and pipes name their ends, so the map turns names
    // into indices. K is taken from the last head met, so a single K factor is assumed for all
    // heads; every case here types one Kfactor.
    loops.nodes = static_cast<int>(net.nodes.size());
    std::map<std::string, int> index;
    for (int v = 0; v < loops.nodes; ++v) {
        const network::Node& node = net.nodes[v];
        index[node.name] = v;
        if (node.kind == network::NodeKind::Sprinkler) {
            loops.heads.push_back(v);
            loops.K = node.k;
        } else if (node.kind == network::NodeKind::Source) {
            loops.source = v;
        }
    }
    for (const network::Pipe& pipe : net.pipes) {
        // Each pipe enters the loop balance as its friction loss at a flow of 1 over its bare
        // length, so no fitting would be counted. The expectation makes a network with fittings
        // show here rather than as a later disagreement.
        EXPECT_EQ(pipe.tees + pipe.elbows + pipe.elbows45 + pipe.checkValves, 0);
        loops.pipes.push_back({index.at(pipe.from), index.at(pipe.to),
                               PipeFrictionLoss(pipe.length, 1, pipe.c, pipe.diameter, net.units)});
    }
    // Both solutions are pinned at the same lowest-head pressure, so their flows and source
    // pressures compare directly.
    loops.designPressure = headPressure;
    test_support::LoopBalance balance(std::move(loops));
    balance.solve();
    return balance;
}

// Relative agreement of the exact solution with the loop balance.
void expectSame(double actual, double expected, const char* what) {
    // The tolerance is one part in ten thousand of the expected value. For 97.7 gpm that is about
    // ±0.01 gpm, and an expected 0 allows no difference at all.
    EXPECT_NEAR(actual, expected, 1e-4 * std::fabs(expected)) << what;
}

TEST(TreeNetwork, WorkedExampleHasTwoLinesOfThreeHeads) {
    // The demand writes are applied before the network is built from the fields.
    TreeFields fields = fieldsOf(UnitSystem::English, workedExample());
    applyWrites(calculateDemand(fields), fields);
    const TreeNetwork tree = buildTreeNetwork(fields);
    const network::Network& net = tree.network;
    EXPECT_TRUE(network::checkNetwork(net).empty());
    // Five cross-main nodes, three heads on each of two lines, the feed main's source.
    ASSERT_EQ(net.nodes.size(), 5u + 6u + 1u);
    EXPECT_EQ(net.pipes.size(), 4u + 6u + 1u);
    std::vector<std::string> heads;
    for (const network::Node& node : net.nodes) {
        if (node.kind == network::NodeKind::Sprinkler) {
            heads.push_back(node.name);
            EXPECT_EQ(node.k, 5.6);
            EXPECT_EQ(node.minPressure, 7.0);
        }
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"line 1 long 3", "line 1 long 2", "line 1 long 1",
                                               "line 2 long 3", "line 2 long 2", "line 2 long 1"}));
    EXPECT_EQ(net.nodes[tree.remoteHead].name, "line 1 long 1");
    const auto source = std::find_if(net.nodes.begin(), net.nodes.end(), [](const auto& node) {
        return node.kind == network::NodeKind::Source;
    });
    ASSERT_NE(source, net.nodes.end());
    EXPECT_EQ(source->name, "source");
    const auto pipe = [&net](const std::string& name) {
        return *std::find_if(net.pipes.begin(), net.pipes.end(),
                             [&name](const network::Pipe& p) { return p.name == name; });
    };
    // The joining pipe of a 1-in. line: a 5 ft tee and half a head spacing, from the cross main.
    EXPECT_EQ(pipe("line 2 long 3").from, "cross 2");
    EXPECT_DOUBLE_EQ(pipe("line 2 long 3").length, 10.0);
    EXPECT_DOUBLE_EQ(pipe("line 1 long 1").length, 10.0);
    // Cross-main pipes are one line spacing, 12 ft, long. The feed main runs 100 ft from the
    // source to cross 5.
    EXPECT_EQ(pipe("cross 1").from, "cross 2");
    EXPECT_DOUBLE_EQ(pipe("cross 1").length, 12.0);
    // The feed main, named like every pipe after its far end.
    EXPECT_EQ(pipe("cross 5").from, "source");
    EXPECT_DOUBLE_EQ(pipe("cross 5").length, 100.0);
}

TEST(TreeNetwork, ClosedHeadsCarryFlowToTheMainAndDeadEndsAreLeftOut) {
    // Five long-side heads with three flowing, and an odd line of two: the odd line's open
    // heads are the two of the flowing stretch nearest the cross main.
    TreeFields fields =
        fieldsOf(UnitSystem::English, variant({{TreeField::Heads, "8"},
                                               {TreeField::OH, "2"},
                                               {treeCell(TreeColumn::LongBranchDia, 3), "1.049"},
                                               {treeCell(TreeColumn::LongBranchDia, 4), "1.049"}}));
    applyWrites(calculateDemand(fields), fields);
    const network::Network net = buildTreeNetwork(fields).network;
    std::vector<std::string> open;
    std::vector<std::string> closed;
    for (const network::Node& node : net.nodes) {
        if (node.name.rfind("line", 0) == 0) {
            (node.kind == network::NodeKind::Sprinkler ? open : closed).push_back(node.name);
        }
    }
    EXPECT_EQ(open, (std::vector<std::string>{"line 1 long 3", "line 1 long 2", "line 1 long 1",
                                              "line 2 long 3", "line 2 long 2", "line 2 long 1",
                                              "line 3 long 3", "line 3 long 2"}));
    EXPECT_EQ(closed, (std::vector<std::string>{"line 1 long 5", "line 1 long 4", "line 2 long 5",
                                                "line 2 long 4", "line 3 long 5", "line 3 long 4"}));
}

// Designs of the tree calculator, each solved exactly and by the independent loop balance at
// the end-head pressure and at the pressure the search finds for the average-density flow.
struct TreeCase {
    const char* name;
    UnitSystem units;
    Typed typed;
};

// Each variant retypes only what differs from the worked example. Where a case types Heads, HL, FL
// and OH, they keep FL × HL + OH = Heads, as in 2 × 5 + 4 = 14, 0 × 3 + 2 = 2 and 2 × 4 + 1 = 9.
// The two International cases type whole designs of their own in that unit system's values.
std::vector<TreeCase> treeCases() {
    return {
        {"WorkedExample", UnitSystem::English, workedExample()},
        {"OneHead", UnitSystem::English,
         variant({{TreeField::Heads, "1"},
                  {TreeField::HL, "1"},
                  {TreeField::FL, "1"},
                  {treeCell(TreeColumn::LongBranchDia, 1), "0"},
                  {treeCell(TreeColumn::LongBranchDia, 2), "0"}})},
        {"ShortSideAndOddLine", UnitSystem::English,
         variant({{TreeField::Heads, "14"},
                  {TreeField::HL, "5"},
                  {TreeField::FL, "2"},
                  {TreeField::OH, "4"},
                  {treeCell(TreeColumn::LongBranchDia, 3), "1.049"},
                  {treeCell(TreeColumn::ShortBranchDia, 0), "1.049"},
                  {treeCell(TreeColumn::ShortBranchDia, 1), "1.38"},
                  {treeCell(TreeColumn::CrossNo, 0), "6"}})},
        {"OddLineNextToTheMain", UnitSystem::English,
         variant({{TreeField::Heads, "8"},
                  {TreeField::HL, "3"},
                  {TreeField::FL, "2"},
                  {TreeField::OH, "2"},
                  {treeCell(TreeColumn::LongBranchDia, 3), "1.049"},
                  {treeCell(TreeColumn::LongBranchDia, 4), "1.049"}})},
        {"RiserNipplesAndSlope", UnitSystem::English,
         variant({{TreeField::NipDia, "1.049"},
                  {TreeField::NipLength, "2"},
                  {TreeField::Slope, "30"},
                  {TreeField::Elev, "20"},
                  {TreeField::Cfactor, "150"}})},
        {"NoFullLine", UnitSystem::English,
         variant({{TreeField::Heads, "2"},
                  {TreeField::HL, "3"},
                  {TreeField::FL, "0"},
                  {TreeField::OH, "2"}})},
        {"International",
         UnitSystem::International,
         {{TreeField::Heads, "9"},
          {TreeField::MEHP, "0.7"},
          {TreeField::Kfactor, "80"},
          {TreeField::HdSp, "3"},
          {TreeField::LineSp, "3.5"},
          {treeCell(TreeColumn::LongBranchDia, 0), "26.64"},
          {treeCell(TreeColumn::LongBranchDia, 1), "26.64"},
          {treeCell(TreeColumn::LongBranchDia, 2), "35.05"},
          {treeCell(TreeColumn::ShortBranchDia, 0), "26.64"},
          {treeCell(TreeColumn::CrossDia, 0), "52.5"},
          {treeCell(TreeColumn::CrossNo, 0), "5"},
          {treeCell(TreeColumn::FeedDia, 0), "77.92"},
          {treeCell(TreeColumn::FeedLength, 0), "60"},
          {TreeField::HL, "4"},
          {TreeField::FL, "2"},
          {TreeField::OH, "1"}}},
        // Its own water column of 0.0978 bar/m: the elevation the network takes differs.
        {"InternationalTenMetresUp",
         UnitSystem::International,
         {{TreeField::Heads, "4"},
          {TreeField::MEHP, "0.7"},
          {TreeField::Kfactor, "80"},
          {TreeField::HdSp, "3"},
          {TreeField::LineSp, "3.5"},
          {treeCell(TreeColumn::LongBranchDia, 0), "26.64"},
          {treeCell(TreeColumn::LongBranchDia, 1), "26.64"},
          {treeCell(TreeColumn::CrossDia, 0), "52.5"},
          {treeCell(TreeColumn::CrossNo, 0), "3"},
          {TreeField::Elev, "10"},
          {TreeField::HL, "2"},
          {TreeField::FL, "2"},
          {TreeField::OH, "0"}}},
    };
}

class TreeExactBalance : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeExactBalance, AgreesWithALoopBalanceOfTheSameNetwork) {
    const TreeCase& c = GetParam();
    TreeFields fields = fieldsOf(c.units, c.typed);
    const TreeCommandResult result = calculateDemand(fields);
    // A failed command stops the case and prints its message. The writes are applied before the
    // network is built, so the network and the average flow read below come from the fields after
    // the command.
    ASSERT_TRUE(result.ok()) << result.message->text;
    applyWrites(result, fields);
    ASSERT_TRUE(result.balance);
    const BalanceCheck& check = *result.balance;
    ASSERT_TRUE(check.solved) << check.text;

    const TreeNetwork net = buildTreeNetwork(fields);
    // The exact solution must put its lowest head at the design pressure to 1e-9, the same point
    // at which the loop balance is set.
    const TreeExactSolution exact = solveTreeExactly(net);
    ASSERT_TRUE(exact.solved);
    EXPECT_NEAR(exact.lowestHeadPressure, net.designPressure, 1e-9);
    const test_support::LoopBalance independent = loopBalanceOf(net, net.designPressure);
    expectSame(exact.flow, independent.flow(), "flow");
    // The loop balance's source pressure leaves out elevation, so the network's elevation pressure
    // is added before it is compared with the exact supply pressure.
    expectSame(exact.supplyPressure, independent.sourcePressure() + net.elevationPressure,
               "pressure");
    // The check the command returns must carry the exact solution's numbers: flow, supply
    // pressure, and below, the pressure at the average flow.
    expectSame(check.flow, exact.flow, "checked flow");
    expectSame(check.pressure, exact.supplyPressure, "checked pressure");

    // treeExactRequirement finds the head pressure at which the exact network takes the average
    // flow. Run at that head pressure, the loop balance must give back the same flow and supply
    // pressure, a check on the search from outside it.
    const double averageFlow = fields.value(TreeField::AFlow);
    const std::optional<ExactRequirement> average = treeExactRequirement(net, averageFlow);
    ASSERT_TRUE(average);
    const test_support::LoopBalance atAverage = loopBalanceOf(net, average->headPressure);
    expectSame(atAverage.flow(), averageFlow, "average flow");
    expectSame(average->pressure, atAverage.sourcePressure() + net.elevationPressure,
               "average pressure");
    expectSame(check.averagePressure, average->pressure, "checked average pressure");

    // These properties only record walk and exact numbers in the test output side by side; nothing
    // is asserted on them.
    RecordProperty("walk_flow", fields.text(TreeField::Flow));
    RecordProperty("exact_flow", formatNumber(exact.flow, "0.000"));
    RecordProperty("walk_pressure", fields.text(TreeField::Pres));
    RecordProperty("exact_pressure", formatNumber(exact.supplyPressure, "0.0000"));
}

INSTANTIATE_TEST_SUITE_P(Designs, TreeExactBalance, testing::ValuesIn(treeCases()),
                         [](const testing::TestParamInfo<TreeCase>& param) {
                             return std::string(param.param.name);
                         });

// The design's network as the network calculator opens it: solved as that window solves it,
// it gives the balance check's flow and pressure (the elevation pressure now inside the
// network), and its drawing puts every node at a place of its own.
TEST_P(TreeExactBalance, AsTheNetworkCalculatorOpensItGivesTheSameBalance) {
    const TreeCase& c = GetParam();
    TreeFields fields = fieldsOf(c.units, c.typed);
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok()) << result.message->text;
    applyWrites(result, fields);
    ASSERT_TRUE(result.balance && result.balance->solved);

    const network::Network net = treeDesignNetwork(fields, "design");
    EXPECT_EQ(net.title, "design");
    // The network calculator's own solver gets the design network. Its source pressure is compared
    // as it stands, with no elevation pressure added.
    const network::NetworkResult r = network::solveNetwork(net);
    ASSERT_TRUE(r.solved()) << r.message;
    expectSame(r.sourceFlow, result.balance->flow, "flow");
    expectSame(r.sourcePressure, result.balance->pressure, "pressure");

    // Both coordinates are required. Inserting each pair into the set fails for the second node
    // placed at an occupied spot.
    std::set<std::pair<double, double>> places;
    for (const network::Node& node : net.nodes) {
        ASSERT_TRUE(node.x && node.y) << node.name;
        EXPECT_TRUE(places.insert({*node.x, *node.y}).second) << node.name << " shares a place";
        const bool source = node.kind == network::NodeKind::Source;
        // The elevation is zero at the source. Elsewhere it is zero only when the design's Elev is
        // 0, so every other node takes a nonzero elevation when one is typed.
        EXPECT_EQ(node.elevation == 0, source || fields.value(TreeField::Elev) == 0) << node.name;
    }
}

// The whole floor sent to the network calculator: its search for the most demanding area
// finds the area Calc&Area lays (the far end of the most remote lines, the odd line's heads
// next to the cross main), with the exact balance's flow and pressure. Where the short sides
// flow, the search also tries the area with its corner at the short side's end, whose odd line
// puts heads on both sides of the cross main: that area is more demanding than Calc&Area's,
// which stays among the candidates with the exact balance's flow and pressure.
struct FloorCase {
    const char* name;
    bool shortSides;
};

class TreeFloor : public testing::TestWithParam<FloorCase> {};

TEST_P(TreeFloor, TheSearchFindsCalcAreasAreaWithItsExactBalance) {
    // Both cases start from the short-side design in Medium shape. The long-only case adds 1.61
    // diameters in long rows 4 and 5 and zeros short rows 0 and 1.
    TreeFields fields = designTreeFields(UnitSystem::English);
    fields.shape = AreaShape::Medium;
    for (const auto& [name, text] : shortSideDesignTexts()) {
        fields.set(name, text);
    }
    if (!GetParam().shortSides) {
        // Six heads on the long side, none on the short side.
        fields.set(treeCell(TreeColumn::LongBranchDia, 4), "1.61");
        fields.set(treeCell(TreeColumn::LongBranchDia, 5), "1.61");
        fields.set(treeCell(TreeColumn::ShortBranchDia, 0), "0");
        fields.set(treeCell(TreeColumn::ShortBranchDia, 1), "0");
    }
    // Both setups must lay the same HL 5, FL 2 and OH 3 (2 × 5 + 3 = 13 heads), so only the
    // flowing sides differ between them.
    applyWrites(calculateArea(fields), fields);
    ASSERT_EQ(fields.text(TreeField::HL), "5");
    ASSERT_EQ(fields.text(TreeField::FL), "2");
    ASSERT_EQ(fields.text(TreeField::OH), "3");
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok()) << result.message->text;
    applyWrites(result, fields);
    ASSERT_TRUE(result.balance && result.balance->solved);

    // The area to find is the set of sprinkler names of the design network. Each ranked candidate
    // is turned from floor node indices into names, so the two networks are compared by name, not
    // by position.
    const network::Network floor = treeFloorNetwork(fields, "floor");
    const network::DesignAreaSearch search =
        network::searchDesignArea(floor, network::designCriteria(floor));
    ASSERT_TRUE(search.ok) << search.message;
    std::set<std::string> area;
    for (const network::Node& node : treeDesignNetwork(fields, "design").nodes) {
        if (node.kind == network::NodeKind::Sprinkler) {
            area.insert(node.name);
        }
    }
    const auto namesOf = [&floor](const network::DesignCandidate& c) {
        std::set<std::string> names;
        for (int v : c.heads) {
            names.insert(floor.nodes[v].name);
        }
        return names;
    };
    const auto same = std::find_if(search.ranked.begin(), search.ranked.end(),
                                   [&](const auto& c) { return namesOf(c) == area; });
    ASSERT_NE(same, search.ranked.end());
    // Calc&Area's area ranks first exactly when the short sides do not flow. In both cases it must
    // match the balance to 0.1 %, and the chosen area needs at least its pressure.
    EXPECT_EQ(same == search.ranked.begin(), !GetParam().shortSides);
    EXPECT_NEAR(same->flow, result.balance->flow, 1e-3 * result.balance->flow);
    EXPECT_NEAR(same->pressure, result.balance->pressure, 1e-3 * result.balance->pressure);
    EXPECT_GE(search.chosen().pressure, same->pressure);
}

INSTANTIATE_TEST_SUITE_P(Floors, TreeFloor,
                         testing::Values(FloorCase{"long_sides_only", false},
                                         FloorCase{"short_sides_flowing", true}),
                         [](const testing::TestParamInfo<FloorCase>& param) {
                             return std::string(param.param.name);
                         });

// The walk against the exact network: the worked example, whose second line the walk balances
// by the first line's K factor, settles; a short side of 3/4-in. pipe, which the walk rescales
// to the long side's inlet pressure, leaves its Min Flow 3.3 % below the exact flow.
TEST(TreeBalanceCheck, WorkedExampleSettles) {
    // Here the check settles. Min Flow is 0.1 gpm (0.1 %) low, inside 1 %, and Min Pres is 0.00
    // psi off, inside 0.5 psi. Avg Pres sits 0.09 psi above the exact requirement.
    TreeFields fields = fieldsOf(UnitSystem::English, workedExample());
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok() && result.balance);
    const BalanceCheck& check = *result.balance;
    EXPECT_TRUE(check.settled);
    EXPECT_FALSE(check.unsafe);
    EXPECT_EQ(check.text,
              "Exact balance: 97.7 gpm at 24.62 psi.\n"
              "Min Flow is 0.1 gpm (0.1 %) below and Min Pres 0.00 psi above it, within 1 % and "
              "0.5 psi.\n"
              "At Avg Flow 86.4 gpm the exact system needs 19.50 psi: Avg Pres is 0.09 psi above "
              "it, within 0.5 psi.");
}

TEST(TreeBalanceCheck, AThinShortSideMovesTheWalkMoreThanOnePercent) {
    // With 0.824-in. short rows, Min Flow lies 5.5 gpm below the exact 166.4 gpm, 3.3 %, past the
    // −1 % bound asserted. A demand point below the exact requirement marks the check unsafe and
    // keeps it from settling.
    TreeFields fields = fieldsOf(UnitSystem::English,
                                 variant({{TreeField::Heads, "10"},
                                          {TreeField::HL, "5"},
                                          {treeCell(TreeColumn::ShortBranchDia, 0), "0.824"},
                                          {treeCell(TreeColumn::ShortBranchDia, 1), "0.824"}}));
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok() && result.balance);
    const BalanceCheck& check = *result.balance;
    EXPECT_FALSE(check.settled);
    EXPECT_TRUE(check.unsafe);
    EXPECT_LT(check.flowDifference, -0.01 * check.flow);
    EXPECT_EQ(check.text,
              "The walk differs from the exact network: the exact balance is 166.4 gpm at 38.09 "
              "psi.\n"
              "Min Flow is 5.5 gpm (3.3 %) below and Min Pres 2.36 psi below it. At 160.9 gpm the "
              "exact system needs 35.74 psi: the Min point lies on the exact system curve but asks "
              "for less than the design needs, on the unsafe side.\n"
              "At Avg Flow 144.0 gpm the exact system needs 29.00 psi: Avg Pres is 0.01 psi below "
              "it, within 0.5 psi.\n"
              "A demand point below the exact requirement is on the unsafe side: the graph may "
              "show a supply as sufficient when it is not.\n"
              "The walk balances every full line like the most remote one, rescales the short side "
              "to the long side's pressure and puts the odd line's heads next to the cross main; "
              "for this design those assumptions move its result this far from the exact "
              "network.");
}

TEST(TreeBalanceCheck, TheCommandLineGivesTheCheck) {
    // The example file is found under the TREE_TEST_DATA folder; the second argument is left as
    // std::nullopt.
    const std::filesystem::path path = std::filesystem::path(TREE_TEST_DATA) / "example.tre";
    const TreeCommandOutput json = runTreeCalcCommand(path, std::nullopt, TreeOutputFormat::Json);
    EXPECT_EQ(json.exitStatus, kTreeCommandOk) << json.error;
    for (const char* expected :
         {"  \"balance_text\": \"Exact balance: 97.7 gpm at 24.62 psi.\\u000a",
          "  \"balance\": {\n    \"solved\": true,\n    \"settled\": true,\n"
          "    \"unsafe\": false,\n"}) {
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected << "\n" << json.output;
    }
    const TreeCommandOutput table = runTreeCalcCommand(path, std::nullopt, TreeOutputFormat::Table);
    EXPECT_NE(table.output.find("\nExact balance: 97.7 gpm at 24.62 psi.\n"), std::string::npos)
        << table.output;
}

}  // namespace
}  // namespace floquist::tree
