#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grid/GridDemand.h"
#include "grid/GridModel.h"
#include "network/Network.h"

// The exact balance of the grid beside the fixed-pass solution: Hazen-Williams with exponent
// 1.85 in every segment, every open head a sprinkler q = K √P, in double precision, solved as
// a pipe network by the network calculator's engine (network/Network.h) in demand mode: the
// pressure at the feed point is the lowest at which every open head has `MEHP`.

namespace floquist::grid {

struct GridExactSolution {
    bool solved = false;
    double flow = 0;              // total head discharge = feed, gpm | lpm
    double feedNodePressure = 0;  // at near-main node `Location`, psi | bar
    double feedMainLoss = 0;      // tees and pipes of the feed main at `flow`, psi | bar
    double supplyPressure = 0;    // feed node + elevation + feed main, the basis of `Pres`
    double lowestHeadPressure = 0;
    std::vector<double> segmentFlow;  // 1..N, signed by the reference direction
    double flowResidual = 0;          // largest flow imbalance at a node, gpm | lpm
    int newtonSteps = 0;
};

// The grid as a pipe network: near-main nodes "N1".."N<BL>", far-main nodes "F1".."F<BL>",
// then the open heads "H1", "H2", ... as sprinklers at `MEHP`; segment n is pipe n − 1, named
// by its label and running from its near-side node to its far-side node, so that its flow
// keeps the segment's reference direction. The feed enters at near-main node `Location`, the
// network's source; the feed main is not part of it.
network::Network gridNetwork(const GridModel& model);

// The grid with its feed main, as the network calculator opens it to be changed and solved
// again: the network above with the feed main's rows in use below the feed node (each a
// connection tee, as a pipe of the near main's diameter and the tee's allowance, and its
// pipe), its start the source, and the grid `Elev` above it, so that the source pressure is
// the exact pressure the balance check gives as the basis of `Pres`; named `title`.
network::Network gridDesignNetwork(const GridModel& model, const std::string& title);
// The whole floor of the design as the network calculator opens it: every line with every
// head open, with the design's density and area and the search for the most demanding area
// set (branch lines along y, as the plan draws them), so that the network calculator finds
// the design area itself.
network::Network gridFloorNetwork(const GridModel& model, const std::string& title);
// The same from the window's field texts, as a completed Calc&Dem leaves them; nullopt when
// the design does not pass its checks.
std::optional<network::Network> gridDesignNetwork(UnitSystem units, const GridFieldTexts& fields,
                                                  const std::string& title);
std::optional<network::Network> gridFloorNetwork(UnitSystem units, const GridFieldTexts& fields,
                                                 const std::string& title);

// Solves the network of `model` exactly; `startFlows` (1..N, may be empty) is the first guess.
GridExactSolution solveGridExactly(const GridModel& model, const std::vector<float>& startFlows);

// Loss of the feed main at a flow, as the demand outputs count it: one connection tee and the
// pipe of each row in use.
double gridFeedMainLoss(const GridModel& model, double flow);

// The exact pressure at the start of the feed main (the basis of `Pres`) at which the network
// delivers `flow` with every open head at K √P, no head held at `MEHP`; `startFlows` (1..N,
// may be empty) is the first guess. nullopt when no such solution is found.
std::optional<ExactRequirement> gridExactRequirement(const GridModel& model, double flow,
                                                     const std::vector<double>& startFlows = {});

// Compares the displayed Min point (`Flow`, `Pres`) and Avg point (`AFlow`, `APres`, in
// `outputs`) with the exact network: the balance with the lowest head at `MEHP`, and the
// exact pressure needed at each shown flow. Newton's method starts from `startFlows` (1..N,
// the fixed passes' flows), and once more from nominal flows if that fails.
GridBalanceCheck checkGridBalance(const GridModel& model, const GridFieldChanges& outputs,
                                  const std::vector<float>& startFlows = {});

}  // namespace floquist::grid
