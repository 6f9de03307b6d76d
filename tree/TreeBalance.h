#pragma once

#include <optional>
#include <vector>

#include "core/BalanceCheck.h"
#include "tree/TreeFieldTexts.h"
#include "tree/TreeNetwork.h"

// The exact balance check of the tree's Calc&Dem: the design's network (tree/TreeNetwork.h)
// solved exactly by the network engine, its lowest open head at the end-head pressure, and
// the walk's Min and Avg points compared with it (core/BalanceCheck.h). No Qt.

namespace floquist::tree {

struct TreeExactSolution {
    bool solved = false;
    double flow = 0;                // total head discharge, gpm | lpm
    double supplyPressure = 0;      // at the start of the feed main, elevation included
    double lowestHeadPressure = 0;  // psi | bar
    std::vector<double> pipeFlow;   // by pipe of the network, from `from` to `to`
};

// Solves the network with its lowest open head at the end-head pressure; `startFlows` (one
// per pipe, may be empty) is the first guess.
TreeExactSolution solveTreeExactly(const TreeNetwork& network,
                                   const std::vector<double>& startFlows = {});

// The pressure at the start of the feed main (elevation included, as `Pres` counts it) at
// which the network delivers `flow` with every open head at K √P; nullopt when no solution
// is found.
std::optional<ExactRequirement> treeExactRequirement(const TreeNetwork& network, double flow,
                                                     const std::vector<double>& startFlows = {});

// The check of a completed Calc&Dem: `fields` as the calculation left them.
BalanceCheck checkTreeBalance(const TreeFields& fields);

}  // namespace floquist::tree
