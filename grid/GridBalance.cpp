/*
 * Builds the grid of a GridModel as a pipe network and solves it exactly with the network engine.
 * gridNetwork lays out the near-main, far-main and head nodes and one pipe per segment;
 * gridDesignNetwork and gridFloorNetwork add the feed main, elevations and a title for the network
 * window. solveGridExactly and gridExactRequirement run the solver with the tolerances of
 * exactOptions, then add the elevation term and gridFeedMainLoss to reach the supply pressure.
 * checkGridBalance compares the shown demand points with that exact balance, reusing the solved
 * segment flows as the start of each requirement solve.
 */
#include "grid/GridBalance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "network/Network.h"

namespace floquist::grid {

namespace {

// Convergence limits that exactOptions hands to the solver: the largest flow imbalance allowed at
// a node and the largest loss mismatch along a segment, both in the units of the model.
constexpr double kFlowTolerance = 0.001;  // gpm | lpm at every node
constexpr double kLossTolerance = 1e-7;   // psi | bar along every segment

}  // namespace

// Nodes are pushed near mains first, so node index j − 1 is "N<j>", which gridDesignNetwork relies
// on. Far-main nodes follow, then the heads in the order their segments come.
network::Network gridNetwork(const GridModel& m) {
    network::Network net;
    net.units = m.units;
    net.solve = network::SolveMode::Demand;
    const int BL = m.BL;
    // Drawn as the layout window draws the grid: lines side by side, the near main along the
    // bottom, the far main along the top, each head at its place on its line.
    const double lineLength = m.HBL * m.design.HdSp;
    // Position of the open heads in head spacings from the far main: centred on the line, moved by
    // Skew towards the far main, with half a spacing before the first head. Example: HBL 10, HL 4
    // and Skew 0 give floor(3) + 0.5 = 3.5, so with HdSp 10 and a 100 ft line the head of position
    // 0 sits at y 65.
    const double firstHead = std::floor((m.HBL - m.HL) / 2.0) - m.design.Skew + 0.5;
    const auto lineX = [&m](int j) { return (j - 1) * m.design.LineSp; };
    for (int j = 1; j <= BL; ++j) {
        network::Node node;
        node.name = "N" + std::to_string(j);
        // Only the near-main node at the feed location is a source; gridDesignNetwork may move the
        // source down the feed main.
        node.kind = j == m.location ? network::NodeKind::Source : network::NodeKind::Junction;
        node.x = lineX(j);
        node.y = 0;
        net.nodes.push_back(node);
    }
    for (int j = 1; j <= BL; ++j) {
        network::Node node;
        node.name = "F" + std::to_string(j);
        node.x = lineX(j);
        node.y = lineLength;
        net.nodes.push_back(node);
    }
    const auto near = [](int j) { return "N" + std::to_string(j); };
    const auto far = [](int j) { return "F" + std::to_string(j); };
    // heads counts the open heads made so far, naming them H1, H2, and so on. previousFrom holds
    // the upstream end of the last pipe, which is the head the next segment of the same line ends
    // at.
    int heads = 0;
    std::string previousFrom;
    // segments is indexed from 1; element 0 is not read.
    for (int n = 1; n <= m.N; ++n) {
        const GridSegment& s = m.segments[n];
        network::Pipe pipe;
        pipe.name = s.label;
        pipe.diameter = s.diameter;
        pipe.length = s.length;
        pipe.c = m.design.Cfactor;
        switch (s.kind) {
            case SegmentKind::NearMain:
                pipe.from = near(s.line);
                pipe.to = near(s.line + 1);
                break;
            case SegmentKind::FarMain:
                pipe.from = far(s.line);
                pipe.to = far(s.line + 1);
                break;
            case SegmentKind::WholeLine:
                pipe.from = near(s.line);
                pipe.to = far(s.line);
                break;
            // Branch-line segments must come in order along their line, position 0 first, so that
            // previousFrom is the head the preceding segment started from. A segment of position 0
            // ends at the far main.
            default: {
                // Head s (s ≥ 1) is the far-side node of segment s of its line.
                pipe.to = s.position == 0 ? far(s.line) : previousFrom;
                // A near-end segment runs from the near main itself and adds no head. Every other
                // branch segment starts at a new sprinkler with the design's K factor and MEHP as
                // its minimum pressure.
                const bool nearEnd =
                    s.kind == SegmentKind::NearEndFull || s.kind == SegmentKind::NearEndOdd;
                if (nearEnd) {
                    pipe.from = near(s.line);
                } else {
                    network::Node head;
                    head.name = "H" + std::to_string(++heads);
                    head.kind = network::NodeKind::Sprinkler;
                    head.k = m.design.Kfactor;
                    head.minPressure = m.design.MEHP;
                    head.x = lineX(s.line);
                    head.y = lineLength - (firstHead + s.position) * m.design.HdSp;
                    net.nodes.push_back(head);
                    pipe.from = head.name;
                }
                break;
            }
        }
        previousFrom = pipe.from;
        net.pipes.push_back(std::move(pipe));
    }
    return net;
}

network::Network gridDesignNetwork(const GridModel& m, const std::string& title) {
    network::Network net = gridNetwork(m);
    net.title = title;
    const GridDesign& d = m.design;
    // Everything of the grid stands `Elev` above the start of the feed main.
    for (network::Node& node : net.nodes) {
        node.elevation = d.Elev;
    }
    // The feed main hangs below the feed node, each row in use a connection tee (a pipe of the
    // near main's diameter, as long as the tee's allowance) and its pipe, each drawn a sixteenth
    // of a line long (at least half a line spacing), so that it reads beside the grid.
    const std::size_t feedNode = static_cast<std::size_t>(m.location - 1);
    const double x = net.nodes[feedNode].x.value_or(0);
    // Example: HBL 16 and HdSp 10 give 10, and LineSp 12 gives 6, so each feed main node sits 10
    // below the last. With LineSp 0 the lower bound is 10 / 2 = 5.
    const double step = std::max(m.HBL * d.HdSp / 16, (d.LineSp > 0 ? d.LineSp : 10) / 2);
    std::string downstream = net.nodes[feedNode].name;
    double y = 0;
    std::vector<int> rows;
    // A row is in use when it has a diameter and a length that rounds to a nonzero value.
    // gridFeedMainLoss uses the same test, so the source pressure here includes the same feed main
    // as the demand outputs.
    for (int i = 0; i < 5; ++i) {
        if (d.feedDia[i] != 0 && std::nearbyint(d.feedLength[i]) != 0) {
            rows.push_back(i);
        }
    }
    // Each new node goes one step further below the grid, because y is decreased through the
    // capture. The source end sits at elevation 0 and every other node at Elev.
    const auto addNode = [&](const std::string& name, bool source) {
        network::Node node;
        node.name = name;
        node.kind = source ? network::NodeKind::Source : network::NodeKind::Junction;
        node.elevation = source ? 0 : d.Elev;
        node.x = x;
        node.y = y -= step;
        net.nodes.push_back(node);
    };
    // Each pipe runs from the new node to the node added before it (at first the grid's feed
    // node). The new node then becomes the downstream end, so the pipes chain from the source
    // towards the grid in row order.
    const auto addPipe = [&](const std::string& name, const std::string& from, double diameter,
                             double length) {
        network::Pipe pipe;
        pipe.name = name;
        pipe.from = from;
        pipe.to = downstream;
        pipe.diameter = diameter;
        pipe.length = length;
        pipe.c = d.Cfactor;
        net.pipes.push_back(std::move(pipe));
        downstream = from;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string row = "feed " + std::to_string(rows[r] + 1);
        addNode(row + " tee", false);
        addPipe(row + " tee", row + " tee", d.NMDia, m.Xf);
        const bool last = r + 1 == rows.size();
        // The last row in use ends at the single source; earlier rows end at a junction named
        // after their row.
        addNode(last ? std::string("source") : row, last);
        addPipe(row, last ? std::string("source") : row, d.feedDia[rows[r]], d.feedLength[rows[r]]);
    }
    // With no row in use the feed node stays the source at elevation 0. Otherwise it becomes a
    // plain junction, so the network keeps one source.
    if (rows.empty()) {
        net.nodes[feedNode].elevation = 0;  // it stays the source
    } else {
        net.nodes[feedNode].kind = network::NodeKind::Junction;
    }
    return net;
}

network::Network gridFloorNetwork(const GridModel& model, const std::string& title) {
    // Every line is full and every head is open, with no odd line and no skew, so the rebuilt
    // model covers the whole floor. The network calculator then searches for the design area from
    // the density and area set below.
    GridDesign floor = model.design;
    floor.FL = floor.BL;
    floor.HL = floor.HBL;
    floor.OH = 0;
    floor.Skew = 0;
    floor.Heads = floor.BL * floor.HBL;
    network::Network net = gridDesignNetwork(buildGridModel(model.units, floor), title);
    net.design.density = model.design.Den;
    net.design.area = model.design.Area;
    net.design.branches = network::BranchDirection::Y;
    net.design.search = true;
    return net;
}

namespace {

// The model of a design the window's field texts give; none when it does not pass its checks.
std::optional<GridModel> checkedModel(UnitSystem units, const GridFieldTexts& fields) {
    // A design that cannot be read, or that fails checkGridDesign, gives no model, and so no
    // network to the overloads below.
    const GridDesignReading reading = readGridDesign(fields);
    if (!reading.design) {
        return std::nullopt;
    }
    GridDesign design = *reading.design;
    if (!checkGridDesign(units, design).passed) {
        return std::nullopt;
    }
    return buildGridModel(units, design);
}

}  // namespace

std::optional<network::Network> gridDesignNetwork(UnitSystem units, const GridFieldTexts& fields,
                                                  const std::string& title) {
    const std::optional<GridModel> model = checkedModel(units, fields);
    return model ? std::optional(gridDesignNetwork(*model, title)) : std::nullopt;
}

std::optional<network::Network> gridFloorNetwork(UnitSystem units, const GridFieldTexts& fields,
                                                 const std::string& title) {
    const std::optional<GridModel> model = checkedModel(units, fields);
    return model ? std::optional(gridFloorNetwork(*model, title)) : std::nullopt;
}

double gridFeedMainLoss(const GridModel& m, double flow) {
    const GridDesign& d = m.design;
    // Hazen-Williams loss k · L · Q^e / (C^e · d^f), using the model's k and the named exponents.
    // The tee term uses the near main's diameter and the tee length Xf, and it is added once for
    // each row in use.
    const double cPower = std::pow(d.Cfactor, kHazenWilliamsFlowExponent);
    const double flowPower = std::pow(flow, kHazenWilliamsFlowExponent);
    const double tee =
        m.k * m.Xf * flowPower / (cPower * std::pow(d.NMDia, kHazenWilliamsDiameterExponent));
    double loss = 0;
    for (int i = 0; i < 5; ++i) {
        if (d.feedDia[i] != 0 && std::nearbyint(d.feedLength[i]) != 0) {
            loss += tee + m.k * d.feedLength[i] * flowPower /
                              (cPower * std::pow(d.feedDia[i], kHazenWilliamsDiameterExponent));
        }
    }
    return loss;
}

namespace {

network::SolveOptions exactOptions() {
    network::SolveOptions options;
    options.flowTolerance = kFlowTolerance;
    options.lossTolerance = kLossTolerance;
    // No pressure cap is set, so a high pressure does not stop the solve.
    options.pressureLimit = std::numeric_limits<double>::infinity();
    return options;
}

}  // namespace

GridExactSolution solveGridExactly(const GridModel& m, const std::vector<float>& startFlows) {
    GridExactSolution out;
    network::SolveOptions options = exactOptions();
    // Start flows are indexed 1..N like segments. Only a vector of exactly N + 1 entries is used;
    // element 0 is dropped so that flow n lines up with pipe n − 1. Any other size leaves the
    // solver to choose its own start.
    if (static_cast<int>(startFlows.size()) == m.N + 1) {
        options.startFlows.assign(startFlows.begin() + 1, startFlows.end());
    }
    const network::NetworkResult exact = network::solveNetwork(gridNetwork(m), options);
    // The step count and residual are kept even when the solve fails.
    out.newtonSteps = exact.newtonSteps;
    out.flowResidual = exact.flowResidual;
    if (!exact.solved()) {
        return out;
    }
    out.solved = true;
    out.flow = exact.sourceFlow;
    out.feedNodePressure = exact.sourcePressure;
    out.feedMainLoss = gridFeedMainLoss(m, out.flow);
    // Supply pressure is the feed-node pressure, plus pe times Elev for the rise, plus the feed
    // main loss at the solved flow.
    out.supplyPressure = out.feedNodePressure + m.pe * m.design.Elev + out.feedMainLoss;
    out.lowestHeadPressure = exact.nodes[exact.mostDemanding].pressure;
    out.segmentFlow.assign(m.N + 1, 0);
    for (int n = 1; n <= m.N; ++n) {
        out.segmentFlow[n] = exact.pipes[n - 1].flow;
    }
    return out;
}

std::optional<ExactRequirement> gridExactRequirement(const GridModel& m, double flow,
                                                     const std::vector<double>& startFlows) {
    network::SolveOptions options = exactOptions();
    if (static_cast<int>(startFlows.size()) == m.N + 1) {
        options.startFlows.assign(startFlows.begin() + 1, startFlows.end());
    }
    const network::NetworkResult exact =
        network::solveNetworkAtSourceFlow(gridNetwork(m), flow, options);
    // Fails when the solve does not settle or finds no most demanding node.
    if (!exact.solved() || exact.mostDemanding < 0) {
        return std::nullopt;
    }
    return ExactRequirement{exact.nodes[exact.mostDemanding].pressure,
                            exact.sourcePressure + m.pe * m.design.Elev + gridFeedMainLoss(m, flow)};
}

GridBalanceCheck checkGridBalance(const GridModel& m, const GridFieldChanges& outputs,
                                  const std::vector<float>& startFlows) {
    // The network has one balance: the start only decides how soon Newton's method gets there.
    GridExactSolution exact = solveGridExactly(m, startFlows);
    // When the given start fails, a second solve runs from the solver's own start. An empty start
    // has nothing to retry.
    if (!exact.solved && !startFlows.empty()) {
        exact = solveGridExactly(m, {});
    }
    const auto shown = [&outputs](GridField field) {
        const auto it = outputs.find(field);
        // A missing or unreadable output counts as 0.
        return it == outputs.end() ? 0.0 : parseDisplayedNumber(it->second).value_or(0);
    };
    const ShownDemand demand{shown(GridField::Flow), shown(GridField::Pres),
                             shown(GridField::AFlow), shown(GridField::APres)};
    static constexpr BalanceWording wording{"Not settled",
                                            "More iterations or another design are needed."};
    // Each shown flow is solved at that source flow, starting from the exact solution's segment
    // flows. When the exact solve failed, those flows are empty, and the solver picks its own
    // start.
    return checkBalance(
        m.units, demand, {exact.solved, exact.flow, exact.supplyPressure},
        [&m, &exact](double flow) { return gridExactRequirement(m, flow, exact.segmentFlow); },
        wording);
}

}  // namespace floquist::grid
