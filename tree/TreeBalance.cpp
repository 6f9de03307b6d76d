/*
 * Solves the tree design's network exactly with the network engine and compares the result with
 * the walk's shown results. solveTreeExactly runs a demand solve, and treeExactRequirement solves
 * at a given source flow. Both add the network's elevation pressure to the source pressure and
 * take the pressure at the most demanding node. checkTreeBalance builds the network from the
 * fields and solves it once. It then hands checkBalance the shown Min and Avg points, the exact
 * result and a requirement callback seeded with the exact pipe flows.
 */
#include "tree/TreeBalance.h"

#include <limits>

#include "tree/TreeData.h"

namespace floquist::tree {

namespace {

constexpr double kFlowTolerance = 0.001;  // gpm | lpm at every node
constexpr double kLossTolerance = 1e-7;   // psi | bar along every pipe

// The heading and explanation checkBalance is given for reporting a difference between the walk
// and the exact network.
constexpr BalanceWording kWording{
    "The walk differs from the exact network",
    "The walk balances every full line like the most remote one, rescales the short side to "
    "the long side's pressure and puts the odd line's heads next to the cross main; for this "
    "design those assumptions move its result this far from the exact network."};

network::SolveOptions exactOptions(const std::vector<double>& startFlows) {
    network::SolveOptions options;
    options.flowTolerance = kFlowTolerance;
    options.lossTolerance = kLossTolerance;
    // The check reports how far the walk is off, however high the exact pressure.
    options.pressureLimit = std::numeric_limits<double>::infinity();
    options.startFlows = startFlows;
    return options;
}

}  // namespace

TreeExactSolution solveTreeExactly(const TreeNetwork& net, const std::vector<double>& startFlows) {
    const network::NetworkResult exact =
        network::solveNetwork(net.network, network::SolveMode::Demand, exactOptions(startFlows));
    TreeExactSolution out;
    // A failed solve or no most demanding node leaves `solved` false, every value zero and no pipe
    // flows.
    if (!exact.solved() || exact.mostDemanding < 0) {
        return out;
    }
    out.solved = true;
    out.flow = exact.sourceFlow;
    // The supply pressure counts elevation, as Pres does.
    out.supplyPressure = exact.sourcePressure + net.elevationPressure;
    out.lowestHeadPressure = exact.nodes[exact.mostDemanding].pressure;
    for (const network::PipeResult& pipe : exact.pipes) {
        out.pipeFlow.push_back(pipe.flow);
    }
    return out;
}

std::optional<ExactRequirement> treeExactRequirement(const TreeNetwork& net, double flow,
                                                     const std::vector<double>& startFlows) {
    const network::NetworkResult exact =
        network::solveNetworkAtSourceFlow(net.network, flow, exactOptions(startFlows));
    if (!exact.solved() || exact.mostDemanding < 0) {
        return std::nullopt;
    }
    return ExactRequirement{exact.nodes[exact.mostDemanding].pressure,
                            exact.sourcePressure + net.elevationPressure};
}

BalanceCheck checkTreeBalance(const TreeFields& fields) {
    const TreeNetwork net = buildTreeNetwork(fields);
    const TreeExactSolution exact = solveTreeExactly(net);
    const ShownDemand shown{fields.value(TreeField::Flow), fields.value(TreeField::Pres),
                            fields.value(TreeField::AFlow), fields.value(TreeField::APres)};
    return checkBalance(
        fields.units, shown, {exact.solved, exact.flow, exact.supplyPressure},
        [&net, &exact](double flow) { return treeExactRequirement(net, flow, exact.pipeFlow); },
        kWording);
}

}  // namespace floquist::tree
