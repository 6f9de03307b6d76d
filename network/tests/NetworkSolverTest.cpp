/*
 * Checks the network solver against numbers worked out independently. The hand-checked tests
 * compare solveNetwork with closed forms: a sprinkler draws K √p, PipeFrictionLoss gives the
 * friction, and each foot of height adds 0.433 psi. A parameterised suite rebuilds each network as
 * a LoopBalance and compares flows and pressures in pressure mode and in demand mode. The
 * remaining tests cover the supply curve and hose allowance, closed sprinklers, failure messages,
 * soundness judgments and cancellation. The builder functions in the second namespace block feed
 * several of these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/Hydraulics.h"
#include "core/tests/LoopBalance.h"
#include "network/Network.h"
#include "network/tests/NetworkTestSupport.h"

namespace floquist::network {
namespace {

using test_support::junction;
using test_support::near;
using test_support::outflow;
using test_support::pipe;
using test_support::source;
using test_support::sprinkler;

// Fixes the unit system to English, so the hand checks give length in ft, flow in gpm, the C
// factor and the diameter in inches.
double loss(double L, double Q, double C, double d) {
    return PipeFrictionLoss(L, Q, C, d, UnitSystem::English);
}

// One pipe from the source up to one sprinkler: the sprinkler at its minimum, the source
// above it by the pipe's loss (fittings counted) and the height.
TEST(HandChecked, OnePipeToOneSprinklerUpAStorey) {
    Network n;
    n.nodes = {source("S", 0), sprinkler("H1", 5.6, 7, 12)};
    Pipe p = pipe("P1", "S", "H1", 1.049, 20);
    p.tees = 1;  // 5 ft at C 120
    n.pipes = {p};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    // In demand mode the sprinkler sits exactly at its 7 psi minimum, so it draws 5.6 × √7 ≈ 14.82
    // gpm.
    const double q = 5.6 * std::sqrt(7.0);
    EXPECT_TRUE(near(r.sourceFlow, q, 1e-6));
    // Minimum, plus friction over 25 ft, plus the height term 0.433 × 12 ≈ 5.20 psi.
    EXPECT_TRUE(near(r.sourcePressure, 7 + loss(25, q, 120, 1.049) + 0.433 * 12, 1e-6));
    EXPECT_TRUE(near(r.nodes[1].pressure, 7, 1e-9));
    EXPECT_TRUE(near(r.nodes[1].discharge, q, 1e-6));
    // The source's discharge is reported negative (water entering), so the node discharges sum to
    // zero.
    EXPECT_TRUE(near(r.nodes[0].discharge, -q, 1e-6));
    EXPECT_TRUE(near(r.pipes[0].fittingLength, 5, 1e-12));
    EXPECT_TRUE(near(r.pipes[0].totalLength, 25, 1e-12));
    // Velocity in ft/s from gpm and inches: 0.4086 × Q / d².
    EXPECT_TRUE(near(r.pipes[0].velocity, 0.4086 * q / (1.049 * 1.049), 1e-6));
    EXPECT_EQ(r.mostDemanding, 1);
    EXPECT_LT(r.flowResidual, 0.001);
    EXPECT_LT(r.energyResidual, 0.0001);
}

// Two equal pipes side by side carry half the flow each, with the loss of one at half flow.
TEST(HandChecked, TwoEqualParallelPipesShareTheFlow) {
    Network n;
    // Pipes A and B join the same two nodes and share one pressure drop, so with equal size and
    // length they must split the flow equally.
    n.nodes = {source("S"), junction("J"), sprinkler("H", 11.2, 20)};
    n.pipes = {pipe("A", "S", "J", 2.067, 50), pipe("B", "S", "J", 2.067, 50),
               pipe("C", "J", "H", 2.067, 10)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    // 11.2 × √20 ≈ 50.09 gpm leaves the network at H.
    const double q = 11.2 * std::sqrt(20.0);
    EXPECT_TRUE(near(r.pipes[0].flow, q / 2, 1e-5));
    EXPECT_TRUE(near(r.pipes[1].flow, q / 2, 1e-5));
    // The source climbs the full flow's loss over C and the half-flow loss over only one of the
    // parallel pipes.
    EXPECT_TRUE(near(r.sourcePressure, 20 + loss(10, q, 120, 2.067) + loss(50, q / 2, 120, 2.067),
                     1e-6));
}

// A square loop fed at one corner with equal sprinklers at the two neighbouring corners: each
// side carries half, the far corner's two pipes nothing.
TEST(HandChecked, SymmetricLoopSplitsEvenly) {
    Network n;
    // A and B have the same K, minimum and pipe, so they end at the same pressure. The pipes AC
    // and BC between them and C then have no drop to drive flow.
    n.nodes = {source("S"), sprinkler("A", 5.6, 10), sprinkler("B", 5.6, 10), junction("C")};
    n.pipes = {pipe("SA", "S", "A", 1.38, 15), pipe("SB", "S", "B", 1.38, 15),
               pipe("AC", "A", "C", 1.38, 15), pipe("BC", "B", "C", 1.38, 15)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    const double q = 5.6 * std::sqrt(10.0);
    EXPECT_TRUE(near(r.sourceFlow, 2 * q, 1e-6));
    EXPECT_TRUE(near(r.pipes[0].flow, q, 1e-5));
    EXPECT_TRUE(near(r.pipes[1].flow, q, 1e-5));
    EXPECT_TRUE(near(r.pipes[2].flow, 0, 1e-3));
    // With no flow in AC, the far corner C sits at A's pressure, the 10 psi minimum.
    EXPECT_TRUE(near(r.nodes[3].pressure, 10, 1e-4));
    EXPECT_TRUE(near(r.sourcePressure, 10 + loss(15, q, 120, 1.38), 1e-6));
}

// The sprinkler highest up is the most demanding even though its pipe is shorter.
TEST(HandChecked, ElevationDecidesTheMostDemandingSprinkler) {
    Network n;
    // High is only 5 ft of pipe away but 30 ft up, and 0.433 × 30 ≈ 12.99 psi of height outweighs
    // Low's extra 35 ft of friction at this flow.
    n.nodes = {source("S", 0), sprinkler("Low", 5.6, 7, 0), sprinkler("High", 5.6, 7, 30)};
    n.pipes = {pipe("PL", "S", "Low", 1.049, 40), pipe("PH", "S", "High", 1.049, 5)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_EQ(r.mostDemanding, 2);
    const double q = 5.6 * std::sqrt(7.0);
    EXPECT_TRUE(near(r.sourcePressure, 7 + 0.433 * 30 + loss(5, q, 120, 1.049), 1e-6));
    // The source pressure is set by High, so Low, with less to climb, ends above its minimum.
    EXPECT_GT(r.nodes[1].pressure, 7);
}

// With the source pressure fixed, the sprinkler's pressure is unknown. The test reads it back and
// checks both relations that must hold at once: discharge 5.6 √p, and 50 psi less the pipe's
// friction equals p.
TEST(HandChecked, PressureModeGivesTheFlowAtAGivenSourcePressure) {
    Network n;
    n.solve = SolveMode::Pressure;
    n.sourcePressure = 50;
    n.nodes = {source("S"), sprinkler("H", 5.6, 7)};
    n.pipes = {pipe("P", "S", "H", 1.049, 30)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    const double p = r.nodes[1].pressure;
    const double q = 5.6 * std::sqrt(p);
    EXPECT_TRUE(near(r.sourceFlow, q, 1e-5));
    EXPECT_TRUE(near(50 - loss(30, q, 120, 1.049), p, 1e-4));
}

TEST(HandChecked, SourceFlowGivesThePressure) {
    Network n;
    n.nodes = {source("S"), sprinkler("H", 5.6, 7), outflow("O", 10)};
    n.pipes = {pipe("P", "S", "H", 1.049, 30), pipe("Q", "S", "O", 1.049, 30)};
    // The source flow is given instead of a pressure. The fixed 10 gpm outflow at O leaves 30 gpm
    // for H, so H sits at (30 / 5.6)² ≈ 28.70 psi.
    const NetworkResult r = solveNetworkAtSourceFlow(n, 40);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_TRUE(near(r.sourceFlow, 40, 1e-9));
    EXPECT_TRUE(near(r.nodes[1].discharge, 30, 1e-4));
    EXPECT_TRUE(near(r.nodes[1].pressure, (30 / 5.6) * (30 / 5.6), 1e-4));
}

}  // namespace
}  // namespace floquist::network

namespace floquist::network {
namespace {

// The independent loop balance of the network at a fixed source pressure: every sprinkler
// draws K √p, every node its fixed outflow.
floquist::test_support::LoopBalance loopBalanceOf(const Network& n, double sourcePressure) {
    // Builds the loop network node by node in the same index order as n.nodes, so results can be
    // compared by index. Pipe names are resolved through the name map, where index.at throws on a
    // pipe naming no node. Each pipe gets the resistance and exponent that pipeLaw gives for the
    // network's units and head-loss form.
    floquist::test_support::LoopNetwork loops;
    loops.nodes = static_cast<int>(n.nodes.size());
    std::map<std::string, int> index;
    // Pressure per unit of elevation for the network's units and form, multiplied by each node's
    // elevation below.
    const double pe = waterColumnPressure(n.units, n.headLoss);
    for (int v = 0; v < loops.nodes; ++v) {
        const Node& node = n.nodes[v];
        index[node.name] = v;
        loops.outflow.push_back(node.outflow);
        loops.elevationPressure.push_back(pe * node.elevation);
        if (node.kind == NodeKind::Sprinkler) {
            loops.heads.push_back(v);
            loops.headK.push_back(node.k);
        } else if (node.kind == NodeKind::Source) {
            // If more than one node is a Source, the last one seen is the one used.
            loops.source = v;
        }
    }
    for (const Pipe& pipe : n.pipes) {
        const PipeLaw law = pipeLaw(pipe, n.units, n.headLoss);
        loops.pipes.push_back(
            {index.at(pipe.from), index.at(pipe.to), law.resistance, law.exponent});
    }
    loops.sourcePressure = sourcePressure;
    floquist::test_support::LoopBalance balance(std::move(loops));
    balance.solve();
    return balance;
}

struct LoopCase {
    const char* name;
    Network network;
};

// Two loops share the pipe DC: A–B–C–D through AB, BC, DC and AD, and D–E–C through DE, EC and DC.
// Fixed outflows at B, C and D, plus a sprinkler at E, draw from a source held at 60 psi.
Network twoLoopsWithOutflows() {
    Network n;
    n.solve = SolveMode::Pressure;
    n.sourcePressure = 60;
    n.nodes = {source("S"), junction("A"), outflow("B", 150), outflow("C", 250, 8),
               outflow("D", 100, 4), sprinkler("E", 5.6, 10, 2)};
    n.pipes = {pipe("SA", "S", "A", 6.065, 200), pipe("AB", "A", "B", 4.026, 150),
               pipe("BC", "B", "C", 3.068, 120, 100), pipe("AD", "A", "D", 4.026, 180),
               pipe("DC", "D", "C", 2.469, 90), pipe("DE", "D", "E", 2.067, 60),
               pipe("EC", "E", "C", 2.067, 70)};
    // The fittings are set by index, pipes[1] being AB and pipes[3] AD, so reordering the list
    // above moves them to other pipes.
    n.pipes[1].tees = 2;
    n.pipes[3].elbows = 3;
    return n;
}

// A main runs S–N1–N2–N3, and each Nj feeds a branch line Nj–Hja–Hjb–Fj. The pipes F12 and F23 tie
// the branch ends together, turning the branches into loops. Each parameter has an English and an
// International value.
Network ladderOfSprinklers(UnitSystem units) {
    const bool english = units == UnitSystem::English;
    Network n;
    n.units = units;
    n.solve = SolveMode::Pressure;
    n.sourcePressure = english ? 45 : 3.1;
    const double K = english ? 5.6 : 80.7;
    const double m = english ? 7 : 0.5;
    const double d = english ? 1.38 : 35.05;
    const double main = english ? 3.068 : 77.93;
    const double L = english ? 12 : 3.7;
    n.nodes = {source("S"), junction("N1"), junction("N2"), junction("N3"),
               junction("F1", english ? 3 : 1), junction("F2", english ? 3 : 1),
               junction("F3", english ? 3 : 1)};
    n.pipes = {pipe("S1", "S", "N1", main, 4 * L), pipe("N12", "N1", "N2", main, L),
               pipe("N23", "N2", "N3", main, L), pipe("F12", "F1", "F2", d, L),
               pipe("F23", "F2", "F3", d, L)};
    for (int j = 1; j <= 3; ++j) {
        const std::string line = std::to_string(j);
        n.nodes.push_back(sprinkler("H" + line + "a", K, m, english ? 1 : 0.3));
        n.nodes.push_back(sprinkler("H" + line + "b", K, m, english ? 2 : 0.6));
        n.pipes.push_back(pipe("L" + line + "a", "N" + line, "H" + line + "a", d, L));
        n.pipes.push_back(pipe("L" + line + "b", "H" + line + "a", "H" + line + "b", d, L));
        n.pipes.push_back(pipe("L" + line + "c", "H" + line + "b", "F" + line, d, L));
    }
    return n;
}

// EPANET's relations, and sprinklers of several minimums (demand mode needs one above 0).
Network epanetLoopOfEmitters() {
    Network n = ladderOfSprinklers(UnitSystem::English);
    n.headLoss = HeadLossForm::Epanet;
    double minimum = 4;
    for (Node& node : n.nodes) {
        if (node.kind == NodeKind::Sprinkler) {
            node.minPressure = minimum++;
        }
    }
    // nodes[2] is N2, turned from a plain junction into a fixed 40 gpm draw on the main.
    n.nodes[2].kind = NodeKind::Outflow;
    n.nodes[2].outflow = 40;
    return n;
}

std::vector<LoopCase> loopCases() {
    return {
        {"TwoLoopsWithOutflows", twoLoopsWithOutflows()},
        {"LadderOfSprinklersEnglish", ladderOfSprinklers(UnitSystem::English)},
        {"LadderOfSprinklersInternational", ladderOfSprinklers(UnitSystem::International)},
        {"EpanetFormWithEmitters", epanetLoopOfEmitters()},
    };
}

class AgainstHardyCross : public testing::TestWithParam<LoopCase> {};

TEST_P(AgainstHardyCross, PressureModeGivesTheSameFlowsAndPressures) {
    const Network& n = GetParam().network;
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    const floquist::test_support::LoopBalance independent = loopBalanceOf(n, n.sourcePressure);
    const double flowTolerance = n.units == UnitSystem::English ? 0.001 : 0.004;
    // Pipes and nodes are compared by position, which holds because loopBalanceOf keeps the
    // network's order.
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        EXPECT_NEAR(r.pipes[k].flow, independent.pipeFlow(k), flowTolerance) << n.pipes[k].name;
    }
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        EXPECT_NEAR(r.nodes[v].pressure, independent.pressure(static_cast<int>(v)), 1e-4)
            << n.nodes[v].name;
    }
}

// In demand mode, the loop balance at the pressure found puts the most demanding sprinkler
// at its minimum and every other one above it.
TEST_P(AgainstHardyCross, DemandModeFindsTheLowestSourcePressure) {
    const Network& n = GetParam().network;
    // The mode argument overrides n.solve, so the cases built for pressure mode are solved here
    // for the lowest source pressure that meets every minimum.
    const NetworkResult r = solveNetwork(n, SolveMode::Demand);
    ASSERT_TRUE(r.solved()) << r.message;
    // The source pressure found is fed back into the independent balance. If it is right, the
    // smallest surplus over a minimum is zero and belongs to mostDemanding.
    const floquist::test_support::LoopBalance independent = loopBalanceOf(n, r.sourcePressure);
    // Starts high so that the first sprinkler sets it. Every case has at least one sprinkler, so
    // it ends finite.
    double least = 1e300;
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        if (n.nodes[v].kind == NodeKind::Sprinkler) {
            least = std::min(least, independent.pressure(static_cast<int>(v)) -
                                        n.nodes[v].minPressure);
        }
    }
    EXPECT_NEAR(least, 0, 1e-4);
    EXPECT_NEAR(independent.pressure(r.mostDemanding), n.nodes[r.mostDemanding].minPressure,
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(Networks, AgainstHardyCross, testing::ValuesIn(loopCases()),
                         [](const testing::TestParamInfo<LoopCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(Supply, MeetsTheNetworkAtTheOperatingPointAndGivesTheMargin) {
    Network n = ladderOfSprinklers(UnitSystem::English);
    n.solve = SolveMode::Supply;
    // Static 80 psi, and 60 psi residual at 1000 gpm.
    n.supply = {80, 60, 1000};
    const NetworkResult demand = solveNetwork(n, SolveMode::Demand);
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_TRUE(near(r.demandFlow, demand.sourceFlow, 1e-9));
    EXPECT_TRUE(near(r.demandPressure, demand.sourcePressure, 1e-9));
    // The supply curve drops by static − residual = 20 psi at the test flow, scaled by (Q /
    // 1000)^1.85. At 500 gpm, 0.5^1.85 ≈ 0.277, so it gives 80 − 5.55 ≈ 74.45 psi.
    const double supplyAtDemand = 80 - 20 * std::pow(demand.sourceFlow / 1000, 1.85);
    EXPECT_TRUE(near(r.supplyPressureAtDemand, supplyAtDemand, 1e-9));
    EXPECT_TRUE(near(r.margin, supplyAtDemand - demand.sourcePressure, 1e-9));
    // The operating point lies on the supply curve, beyond the demand.
    EXPECT_TRUE(near(r.sourcePressure, 80 - 20 * std::pow(r.sourceFlow / 1000, 1.85), 1e-6));
    // The supply gives more than the demand pressure, so the system is driven past the demand
    // point and every sprinkler rises above its minimum.
    EXPECT_GT(r.sourceFlow, demand.sourceFlow);
    EXPECT_GT(r.nodes[r.mostDemanding].pressure, 7);
}

// A hose allowance leaves at the source: the demand point takes it in its flow at the same
// pressure, and the supply serves the sprinklers with what it leaves (the supply curve moved
// left by it). A safety margin the margin falls short of is flagged.
TEST(Supply, TheHoseAllowanceIsDrawnAtTheSourceAndTheSafetyMarginFlagged) {
    Network n = ladderOfSprinklers(UnitSystem::English);
    n.supply = {80, 60, 1000};
    const NetworkResult plain = solveNetwork(n, SolveMode::Supply);
    ASSERT_TRUE(plain.solved()) << plain.message;
    EXPECT_FALSE(plain.belowRequiredMargin);
    n.design.hose = 250;
    n.design.safetyMargin = {.pressure = plain.margin + 1, .percent = 0};
    const NetworkResult r = solveNetwork(n, SolveMode::Supply);
    ASSERT_TRUE(r.sound()) << r.message;
    // The hose is added to the demand flow at an unchanged pressure, since it leaves at the source
    // and costs no pipe friction.
    EXPECT_TRUE(near(r.demandFlow, plain.demandFlow + 250, 1e-9));
    EXPECT_TRUE(near(r.demandPressure, plain.demandPressure, 1e-9));
    EXPECT_TRUE(near(r.supplyPressureAtDemand, n.supply.pressureAt(plain.demandFlow + 250), 1e-9));
    EXPECT_TRUE(near(r.sourcePressure, n.supply.pressureAt(r.sourceFlow), 1e-6));
    // The sprinklers take what the source gives less the hose.
    double sprinklers = 0;
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        sprinklers += n.nodes[v].kind == NodeKind::Sprinkler ? r.nodes[v].discharge : 0;
    }
    EXPECT_TRUE(near(sprinklers, r.sourceFlow - 250, 1e-6));
    // Sharing the curve with the hose leaves the sprinklers less than they took with the whole
    // supply.
    EXPECT_LT(r.sourceFlow - 250, plain.sourceFlow);
    EXPECT_TRUE(r.belowRequiredMargin);
    EXPECT_DOUBLE_EQ(r.requiredMargin, plain.margin + 1);
    // A 1 % margin is taken on the demand pressure: at 50 psi it requires 0.5 psi. Only the flag's
    // consistency is checked, not its value.
    n.design.safetyMargin = {.pressure = 0, .percent = 1};
    const NetworkResult met = solveNetwork(n, SolveMode::Supply);
    EXPECT_DOUBLE_EQ(met.requiredMargin, met.demandPressure / 100);
    EXPECT_EQ(met.belowRequiredMargin, met.margin < met.requiredMargin);
}

// A sprinkler set closed draws nothing and needs no pressure.
TEST(Demand, AClosedSprinklerDrawsNothing) {
    Network n = ladderOfSprinklers(UnitSystem::English);
    Network fewer = n;
    // Only the first sprinkler is changed, closed in one copy and turned into a bare junction in
    // the other.
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        if (n.nodes[v].kind == NodeKind::Sprinkler) {
            n.nodes[v].open = false;
            fewer.nodes[v].kind = NodeKind::Junction;
            fewer.nodes[v].k = 0;
            fewer.nodes[v].minPressure = 0;
            break;
        }
    }
    const NetworkResult closed = solveNetwork(n, SolveMode::Demand);
    const NetworkResult junction = solveNetwork(fewer, SolveMode::Demand);
    ASSERT_TRUE(closed.sound() && junction.sound()) << closed.message << junction.message;
    // Exact equality: a closed sprinkler must leave the solve bit for bit the same as a junction
    // with no K or minimum.
    EXPECT_EQ(closed.sourceFlow, junction.sourceFlow);
    EXPECT_EQ(closed.sourcePressure, junction.sourcePressure);
}

TEST(NoSolution, NamesTheNodesNotConnectedToTheSource) {
    Network n = twoLoopsWithOutflows();
    // Island and Reef are joined only to each other, so the message names both, in node order.
    n.nodes.push_back(junction("Island"));
    n.nodes.push_back(junction("Reef"));
    n.pipes.push_back(pipe("IR", "Island", "Reef", 2, 10));
    const NetworkResult r = solveNetwork(n);
    EXPECT_EQ(r.status, SolveStatus::NoSolution);
    EXPECT_EQ(r.message, "Nodes Island, Reef are not connected to the source S.");
}

TEST(NoSolution, NamesTheSprinklerThatCannotReachItsMinimumBelow400Psi) {
    Network n;
    // At its 50 psi minimum the sprinkler needs 25.2 × √50 ≈ 178.2 gpm through 500 ft of 1.049 in
    // pipe. That friction exceeds the 400 psi the message names as the source limit.
    n.nodes = {source("S"), sprinkler("Far", 25.2, 50)};
    n.pipes = {pipe("P", "S", "Far", 1.049, 500)};
    const NetworkResult r = solveNetwork(n);
    EXPECT_EQ(r.status, SolveStatus::NoSolution);
    // rfind at position 0 compared with 0 is a prefix test; the required pressure that follows
    // varies and is not checked.
    EXPECT_EQ(r.message.rfind("Sprinkler Far cannot reach its minimum of 50.00 psi below "
                              "400.00 psi at the source (it needs ",
                              0),
              0u)
        << r.message;
}

TEST(NoSolution, AnInvalidNetworkIsNeverSolved) {
    Network n = twoLoopsWithOutflows();
    // pipes[2] is BC; a zero diameter fails validation before any solve, with the allowed range in
    // the message.
    n.pipes[2].diameter = 0;
    const NetworkResult r = solveNetwork(n);
    EXPECT_EQ(r.status, SolveStatus::Invalid);
    EXPECT_EQ(r.message, "Pipe BC: the diameter should be from 0.01 to 200 in.");
}

// EPANET emitters below no pressure discharge nothing (a sprinkler takes no water in).
TEST(PressureMode, ASprinklerWithoutPressureDischargesNothing) {
    Network n;
    n.solve = SolveMode::Pressure;
    n.sourcePressure = 10;
    // Roof is 40 ft up, and 40 × 0.433 ≈ 17.32 psi exceeds the 10 psi source. Its pressure goes
    // negative, its discharge is held at zero, and its pipe carries no water back.
    n.nodes = {source("S"), sprinkler("Low", 5.6, 0, 0), sprinkler("Roof", 5.6, 0, 40)};
    n.pipes = {pipe("A", "S", "Low", 2.067, 20), pipe("B", "S", "Roof", 2.067, 20)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_LT(r.nodes[2].pressure, 0);
    EXPECT_EQ(r.nodes[2].discharge, 0);
    EXPECT_TRUE(near(r.pipes[1].flow, 0, 1e-3));
    EXPECT_NEAR(r.sourceFlow, r.nodes[1].discharge, 0.001);  // the flow tolerance
}

// A sprinkler below its minimum is named in every mode, and a pressure below a full vacuum:
// the roof sprinkler 60 ft above a source at 10 psi is at 10 − 60 × 0.433 psi.
TEST(Judged, ASprinklerBelowItsMinimumIsNamedAndTheResultNotSound) {
    Network n;
    n.solve = SolveMode::Pressure;
    n.sourcePressure = 10;
    // Roof is 60 ft up: 10 − 60 × 0.433 = −15.98 psi. That is below its minimum and below a full
    // vacuum, so two reasons are given. belowMinimum holds node indices.
    n.nodes = {source("S"), sprinkler("Low", 5.6, 7, 0), sprinkler("Roof", 5.6, 7, 60)};
    n.pipes = {pipe("A", "S", "Low", 2.067, 20), pipe("B", "S", "Roof", 2.067, 20)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_FALSE(r.sound());
    EXPECT_EQ(r.belowMinimum, std::vector<int>{2});
    ASSERT_EQ(r.unsoundReasons.size(), 2u);
    EXPECT_EQ(r.unsoundReasons[0].rfind("1 sprinkler is below its minimum: Roof at -15.98 psi "
                                        "(minimum 7.00 psi).", 0),
              0u)
        << r.unsoundReasons[0];
    EXPECT_EQ(r.unsoundReasons[1], "Node Roof at -15.98 psi is below a full vacuum (-14.70 "
                                   "psi): water cannot carry these flows there.");
}

// A tank above its sprinkler needs no pressure: demand mode gives what it delivers at 0 psi,
// sound, with a note; supply mode takes that as its demand point.
TEST(Judged, ANetworkThatNeedsNoSourcePressureIsSolvedAtZero) {
    Network n;
    n.supply = {80, 60, 1000};
    // A tank 100 ft above the sprinkler supplies about 43.3 psi of head before any source
    // pressure, more than the 7 psi minimum needs.
    n.nodes = {source("Tank", 100), sprinkler("H", 5.6, 7)};
    n.pipes = {pipe("P", "Tank", "H", 2.067, 150)};
    const NetworkResult demand = solveNetwork(n, SolveMode::Demand);
    ASSERT_TRUE(demand.sound()) << demand.message;
    EXPECT_EQ(demand.sourcePressure, 0);
    EXPECT_NEAR(demand.nodes[1].pressure, 41.178, 0.001);  // 43.3 − loss(5.6 √p) = p, by hand
    ASSERT_EQ(demand.notes.size(), 1u);
    const NetworkResult supply = solveNetwork(n, SolveMode::Supply);
    ASSERT_TRUE(supply.sound()) << supply.message;
    EXPECT_EQ(supply.demandPressure, 0);
    EXPECT_NEAR(supply.demandFlow, demand.sourceFlow, 1e-9);
    // With a demand pressure of zero, the margin is the whole supply pressure at the demand flow.
    EXPECT_NEAR(supply.margin, n.supply.pressureAt(demand.sourceFlow), 1e-9);
}

// A loop that carries no demand carries no flow: the solve ends only when its last step moved
// no flow by the tolerance, though a flow circulating in large pipes loses almost no head.
TEST(Judged, ALoopWithoutDemandCarriesNoFlow) {
    Network n;
    n.solve = SolveMode::Pressure;
    n.headLoss = HeadLossForm::Epanet;
    // Only the source is raised; pipe P0 feeds the ring J1–J2–J3–J4–J1, and no node draws water.
    n.nodes = {source("R", 100), junction("J1"), junction("J2"), junction("J3"), junction("J4")};
    n.pipes = {pipe("P0", "R", "J1", 12, 1000, 100), pipe("P1", "J1", "J2", 12, 1000, 100),
               pipe("P2", "J2", "J3", 12, 1000, 100), pipe("P3", "J3", "J4", 12, 1000, 100),
               pipe("P4", "J4", "J1", 12, 1000, 100)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.sound()) << r.message;
    for (const PipeResult& p : r.pipes) {
        EXPECT_LT(std::fabs(p.flow), 0.001);
    }
}

TEST(NoSolution, ASolveCancelledStopsAtItsNextStep) {
    // Set before the call, so the solve stops at its first check of the flag.
    std::atomic<bool> cancel = true;
    SolveOptions options;
    options.cancel = &cancel;
    const NetworkResult r = solveNetwork(twoLoopsWithOutflows(), options);
    EXPECT_EQ(r.status, SolveStatus::NoSolution);
    EXPECT_EQ(r.message, "The solve was cancelled.");
}

}  // namespace
}  // namespace floquist::network
