#include <gtest/gtest.h>

#include <cmath>

#include "core/Hydraulics.h"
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
    const double q = 5.6 * std::sqrt(7.0);
    EXPECT_TRUE(near(r.sourceFlow, q, 1e-6));
    EXPECT_TRUE(near(r.sourcePressure, 7 + loss(25, q, 120, 1.049) + 0.433 * 12, 1e-6));
    EXPECT_TRUE(near(r.nodes[1].pressure, 7, 1e-9));
    EXPECT_TRUE(near(r.nodes[1].discharge, q, 1e-6));
    EXPECT_TRUE(near(r.nodes[0].discharge, -q, 1e-6));
    EXPECT_TRUE(near(r.pipes[0].fittingLength, 5, 1e-12));
    EXPECT_TRUE(near(r.pipes[0].totalLength, 25, 1e-12));
    EXPECT_TRUE(near(r.pipes[0].velocity, 0.4086 * q / (1.049 * 1.049), 1e-6));
    EXPECT_EQ(r.mostDemanding, 1);
    EXPECT_LT(r.flowResidual, 0.001);
    EXPECT_LT(r.energyResidual, 0.0001);
}

// Two equal pipes side by side carry half the flow each, with the loss of one at half flow.
TEST(HandChecked, TwoEqualParallelPipesShareTheFlow) {
    Network n;
    n.nodes = {source("S"), junction("J"), sprinkler("H", 11.2, 20)};
    n.pipes = {pipe("A", "S", "J", 2.067, 50), pipe("B", "S", "J", 2.067, 50),
               pipe("C", "J", "H", 2.067, 10)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    const double q = 11.2 * std::sqrt(20.0);
    EXPECT_TRUE(near(r.pipes[0].flow, q / 2, 1e-5));
    EXPECT_TRUE(near(r.pipes[1].flow, q / 2, 1e-5));
    EXPECT_TRUE(near(r.sourcePressure, 20 + loss(10, q, 120, 2.067) + loss(50, q / 2, 120, 2.067),
                     1e-6));
}

// A square loop fed at one corner with equal sprinklers at the two neighbouring corners: each
// side carries half, the far corner's two pipes nothing.
TEST(HandChecked, SymmetricLoopSplitsEvenly) {
    Network n;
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
    EXPECT_TRUE(near(r.nodes[3].pressure, 10, 1e-4));
    EXPECT_TRUE(near(r.sourcePressure, 10 + loss(15, q, 120, 1.38), 1e-6));
}

// The sprinkler highest up is the most demanding even though its pipe is shorter.
TEST(HandChecked, ElevationDecidesTheMostDemandingSprinkler) {
    Network n;
    n.nodes = {source("S", 0), sprinkler("Low", 5.6, 7, 0), sprinkler("High", 5.6, 7, 30)};
    n.pipes = {pipe("PL", "S", "Low", 1.049, 40), pipe("PH", "S", "High", 1.049, 5)};
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_EQ(r.mostDemanding, 2);
    const double q = 5.6 * std::sqrt(7.0);
    EXPECT_TRUE(near(r.sourcePressure, 7 + 0.433 * 30 + loss(5, q, 120, 1.049), 1e-6));
    EXPECT_GT(r.nodes[1].pressure, 7);
}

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
    const NetworkResult r = solveNetworkAtSourceFlow(n, 40);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_TRUE(near(r.sourceFlow, 40, 1e-9));
    EXPECT_TRUE(near(r.nodes[1].discharge, 30, 1e-4));
    EXPECT_TRUE(near(r.nodes[1].pressure, (30 / 5.6) * (30 / 5.6), 1e-4));
}

}  // namespace
}  // namespace floquist::network
