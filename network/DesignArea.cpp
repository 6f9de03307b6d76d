#include "network/DesignArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::network {

namespace {

// The longer side of a design area, over the square root of the area.
constexpr double kLongSideFactor = 1.2;

// A branch line: its heads (node indices) in order along it, and where it lies across.
struct BranchLine {
    double across = 0;
    std::vector<int> heads;
};

struct Floor {
    std::vector<BranchLine> lines;  // in order across
    std::vector<int> branchOf;      // branch line by node index, -1 for a node that is no sprinkler
    std::vector<double> along;      // each node's place along its line
    double headSpacing = 0;
    double lineSpacing = 0;
};

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Groups the placed sprinklers into branch lines by their place across the lines.
Floor floorOf(const Network& n, BranchDirection branches) {
    Floor floor;
    floor.branchOf.assign(n.nodes.size(), -1);
    floor.along.assign(n.nodes.size(), 0);
    std::vector<int> heads;
    double lowest = 0;
    double highest = 0;
    for (int v = 0; v < static_cast<int>(n.nodes.size()); ++v) {
        const Node& node = n.nodes[v];
        if (node.kind == NodeKind::Sprinkler && node.x && node.y) {
            const double a = branches == BranchDirection::X ? *node.x : *node.y;
            floor.along[v] = a;
            lowest = heads.empty() ? a : std::min(lowest, a);
            highest = heads.empty() ? a : std::max(highest, a);
            heads.push_back(v);
        }
    }
    const auto acrossOf = [&](int v) {
        return branches == BranchDirection::X ? *n.nodes[v].y : *n.nodes[v].x;
    };
    // Two heads lie on one line when their places across differ by less than this.
    const double tolerance = 1e-6 * std::max(1.0, highest - lowest);
    std::sort(heads.begin(), heads.end(), [&](int a, int b) { return acrossOf(a) < acrossOf(b); });
    for (int v : heads) {
        if (floor.lines.empty() || acrossOf(v) - floor.lines.back().across > tolerance) {
            floor.lines.push_back({acrossOf(v), {}});
        }
        floor.lines.back().heads.push_back(v);
        floor.branchOf[v] = static_cast<int>(floor.lines.size()) - 1;
    }
    std::vector<double> spacings;
    for (BranchLine& line : floor.lines) {
        std::sort(line.heads.begin(), line.heads.end(),
                  [&](int a, int b) { return floor.along[a] < floor.along[b]; });
        for (std::size_t i = 1; i < line.heads.size(); ++i) {
            spacings.push_back(floor.along[line.heads[i]] - floor.along[line.heads[i - 1]]);
        }
    }
    floor.headSpacing = median(spacings);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < floor.lines.size(); ++i) {
        gaps.push_back(floor.lines[i].across - floor.lines[i - 1].across);
    }
    floor.lineSpacing = median(gaps);
    // A single line: its heads cover a square of their spacing.
    if (!(floor.lineSpacing > 0)) {
        floor.lineSpacing = floor.headSpacing;
    }
    return floor;
}

double coverageOf(const DesignCriteria& criteria, const Floor& floor, int node) {
    const double given =
        node < static_cast<int>(criteria.coverage.size()) ? criteria.coverage[node] : 0;
    return given > 0 ? given : floor.headSpacing * floor.lineSpacing;
}

// Where each pipe joins: its two end nodes by index, and each node's pipes.
struct Joins {
    std::vector<std::pair<int, int>> ends;
    std::vector<std::vector<int>> pipesAt;
};

Joins joinsOf(const Network& n) {
    std::unordered_map<std::string_view, int> index;
    for (int v = 0; v < static_cast<int>(n.nodes.size()); ++v) {
        index.emplace(n.nodes[v].name, v);
    }
    Joins joins;
    joins.pipesAt.resize(n.nodes.size());
    for (int k = 0; k < static_cast<int>(n.pipes.size()); ++k) {
        const auto from = index.find(n.pipes[k].from);
        const auto to = index.find(n.pipes[k].to);
        const int a = from == index.end() ? -1 : from->second;
        const int b = to == index.end() ? -1 : to->second;
        joins.ends.emplace_back(a, b);
        if (a >= 0 && b >= 0) {
            joins.pipesAt[a].push_back(k);
            joins.pipesAt[b].push_back(k);
        }
    }
    return joins;
}

// The length of pipe between the source and each node along the shortest path, by node
// index (infinite where not connected): how near the feed a head lies.
std::vector<double> distancesFromSource(const Network& n, const Joins& joins) {
    std::vector<double> distance(n.nodes.size(), std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (int v = 0; v < static_cast<int>(n.nodes.size()); ++v) {
        if (n.nodes[v].kind == NodeKind::Source) {
            distance[v] = 0;
            queue.push({0, v});
        }
    }
    while (!queue.empty()) {
        const auto [d, v] = queue.top();
        queue.pop();
        if (d > distance[v]) {
            continue;
        }
        for (int k : joins.pipesAt[v]) {
            const int w = joins.ends[k].first == v ? joins.ends[k].second : joins.ends[k].first;
            const double through = d + std::max(0.0, n.pipes[k].length);
            if (through < distance[w]) {
                distance[w] = through;
                queue.push({through, w});
            }
        }
    }
    return distance;
}

// The coverage the area's count of heads is taken by: the median of the sprinklers' own.
double typicalCoverage(const DesignCriteria& criteria, const Floor& floor) {
    std::vector<double> each;
    for (const BranchLine& line : floor.lines) {
        for (int v : line.heads) {
            each.push_back(coverageOf(criteria, floor, v));
        }
    }
    return median(std::move(each));
}

// Where a stretch of heads (in order from the corner) is fed: the first head within half a
// head spacing of pipe of the one nearest the source. The heads of a line that takes only
// the rest of an area are those of the stretch up to it, as the tree and grid calculators
// place their odd line's heads next to the cross main on the corner's side.
int feedPoint(const std::vector<int>& stretch, const std::vector<double>& feedDistance,
              double headSpacing) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int v : stretch) {
        nearest = std::min(nearest, feedDistance[v]);
    }
    for (int i = 0; i < static_cast<int>(stretch.size()); ++i) {
        if (feedDistance[stretch[i]] <= nearest + 0.5 * headSpacing) {
            return i;
        }
    }
    return static_cast<int>(stretch.size()) - 1;
}

// The heads of the candidate with its corner at `corner`, running `along` (+1 or -1) on its
// line and `across` (+1 or -1) from line to line. A line that holds only the rest of the
// heads takes those of its stretch next to where it is fed (feedPoint; `feedDistance` by node
// index).
std::vector<int> candidateHeads(const Floor& floor, const std::vector<double>& feedDistance,
                                int corner, int along, int across, int perLine, int needed) {
    std::vector<int> heads;
    const double start = floor.along[corner];
    // The rectangle's side along the lines; a head within half a spacing of it belongs.
    const double reach = (perLine - 1) * floor.headSpacing + 0.5 * floor.headSpacing;
    const auto takeFrom = [&](int l) {
        std::vector<int> onLine;
        for (int v : floor.lines[l].heads) {
            const double offset = (floor.along[v] - start) * along;
            if (offset > -0.5 * floor.headSpacing && offset <= reach) {
                onLine.push_back(v);
            }
        }
        std::sort(onLine.begin(), onLine.end(), [&](int a, int b) {
            return (floor.along[a] - start) * along < (floor.along[b] - start) * along;
        });
        const int take = std::min<int>(static_cast<int>(onLine.size()),
                                       std::min(perLine, needed - static_cast<int>(heads.size())));
        int first = 0;
        if (take < std::min<int>(static_cast<int>(onLine.size()), perLine)) {
            first = std::max(0, feedPoint(onLine, feedDistance, floor.headSpacing) - take + 1);
        }
        heads.insert(heads.end(), onLine.begin() + first, onLine.begin() + first + take);
    };
    const int lines = static_cast<int>(floor.lines.size());
    const int first = floor.branchOf[corner];
    // From the corner's line away across the lines; where the floor ends first, on across
    // the lines behind the corner.
    for (int l = first; l >= 0 && l < lines && static_cast<int>(heads.size()) < needed;
         l += across) {
        takeFrom(l);
    }
    for (int l = first - across; l >= 0 && l < lines && static_cast<int>(heads.size()) < needed;
         l -= across) {
        takeFrom(l);
    }
    std::sort(heads.begin(), heads.end());
    return heads;
}

DesignCandidate candidateOf(const Network& network, std::vector<int> heads, int corner,
                            const NetworkResult& r, bool withSupply) {
    DesignCandidate c;
    c.heads = std::move(heads);
    c.corner = corner;
    c.flow = r.sourceFlow;
    c.pressure = r.sourcePressure;
    if (withSupply) {
        c.margin = network.supply.pressureAt(r.sourceFlow) - r.sourcePressure;
        const SafetyMargin& required = network.design.safetyMargin;
        c.requiredMargin = required.requiredAt(r.sourcePressure);
        c.belowRequired = required.given() && c.margin < c.requiredMargin;
    }
    return c;
}

}  // namespace

// More demanding: a higher source pressure (with a supply, a smaller margin); then more flow.
bool moreDemanding(const DesignCandidate& a, const DesignCandidate& b, bool withSupply) {
    const double ka = withSupply ? -a.margin : a.pressure;
    const double kb = withSupply ? -b.margin : b.pressure;
    if (ka != kb) {
        return ka > kb;
    }
    return a.flow > b.flow;
}

const DesignCandidate* DesignAreaSearch::moreDemandingThanByHand() const {
    if (!byHand || ranked.empty() || ranked.front().heads == byHand->heads ||
        !moreDemanding(ranked.front(), *byHand, withSupply)) {
        return nullptr;
    }
    return &ranked.front();
}

namespace {

// Opens `heads` in `open` (a copy of `network` whose sprinklers were all closed) and sets
// their minimum pressures; `closeHeads` undoes it.
void openHeads(Network& open, const Network& network, const DesignCriteria& criteria,
               const Floor& floor, const std::vector<int>& heads) {
    for (int v : heads) {
        Node& node = open.nodes[v];
        const Node& given = network.nodes[v];
        node.open = true;
        node.minPressure = given.minPressure;
        if (criteria.density > 0 && given.k > 0) {
            const double q = criteria.density * coverageOf(criteria, floor, v);
            node.minPressure = std::max(node.minPressure, (q / given.k) * (q / given.k));
        }
    }
}

void closeHeads(Network& open, const std::vector<int>& heads) {
    for (int v : heads) {
        open.nodes[v].open = false;
    }
}

// The network without its dead ends that draw no water: a node with one pipe that is no
// flowing sprinkler, no source and no outflow carries no flow in that pipe, so it and its
// pipe go (and so on up the branch). The source's flow and pressure stay exactly as they are.
Network withoutDeadEnds(const Network& open, const Joins& joins) {
    const int nodes = static_cast<int>(open.nodes.size());
    std::vector<int> degree(nodes, 0);
    for (int v = 0; v < nodes; ++v) {
        degree[v] = static_cast<int>(joins.pipesAt[v].size());
    }
    std::vector<bool> goneNode(nodes, false);
    std::vector<bool> gonePipe(open.pipes.size(), false);
    const auto idle = [&open](int v) {
        const Node& node = open.nodes[v];
        return (node.kind == NodeKind::Junction ||
                (node.kind == NodeKind::Sprinkler && !node.open)) &&
               node.outflow == 0;
    };
    std::vector<int> leaves;
    for (int v = 0; v < nodes; ++v) {
        if (degree[v] <= 1 && idle(v)) {
            leaves.push_back(v);
        }
    }
    while (!leaves.empty()) {
        const int v = leaves.back();
        leaves.pop_back();
        if (goneNode[v]) {
            continue;
        }
        goneNode[v] = true;
        for (int k : joins.pipesAt[v]) {
            if (gonePipe[k]) {
                continue;
            }
            gonePipe[k] = true;
            const int other = joins.ends[k].first == v ? joins.ends[k].second : joins.ends[k].first;
            if (--degree[other] <= 1 && !goneNode[other] && idle(other)) {
                leaves.push_back(other);
            }
        }
    }
    Network kept;
    kept.units = open.units;
    kept.solve = open.solve;
    kept.headLoss = open.headLoss;
    kept.supply = open.supply;
    kept.sourcePressure = open.sourcePressure;
    kept.design.hose = open.design.hose;
    for (int v = 0; v < nodes; ++v) {
        if (!goneNode[v]) {
            kept.nodes.push_back(open.nodes[v]);
        }
    }
    for (std::size_t k = 0; k < open.pipes.size(); ++k) {
        if (!gonePipe[k]) {
            kept.pipes.push_back(open.pipes[k]);
        }
    }
    return kept;
}

// The network in demand mode with every sprinkler closed.
Network allClosed(const Network& network) {
    Network open = network;
    open.solve = SolveMode::Demand;
    for (Node& node : open.nodes) {
        node.open = node.kind != NodeKind::Sprinkler;
    }
    return open;
}

}  // namespace

DesignCriteria designCriteria(const Network& network) {
    DesignCriteria criteria;
    criteria.area = network.design.area;
    criteria.density = network.design.density;
    criteria.branches = network.design.branches;
    criteria.coverage.reserve(network.nodes.size());
    for (const Node& node : network.nodes) {
        criteria.coverage.push_back(node.coverage);
    }
    return criteria;
}

std::vector<int> openSprinklers(const Network& network) {
    std::vector<int> heads;
    for (int v = 0; v < static_cast<int>(network.nodes.size()); ++v) {
        if (network.nodes[v].kind == NodeKind::Sprinkler && network.nodes[v].open) {
            heads.push_back(v);
        }
    }
    return heads;
}

bool headsSetByHand(const Network& network) {
    return std::any_of(network.nodes.begin(), network.nodes.end(), [](const Node& node) {
        return node.kind == NodeKind::Sprinkler && !node.open;
    });
}

Network designNetwork(const Network& network) {
    if (!(network.design.density > 0)) {
        return network;
    }
    return withOpenHeads(network, designCriteria(network), openSprinklers(network));
}

std::string belowRequiredText(double requiredMargin, UnitSystem units) {
    const bool english = units == UnitSystem::English;
    return "below the required " +
           formatNumber(requiredMargin, english ? "#,##0.00" : "#,##0.000") +
           (english ? " psi" : " bar");
}

Network withOpenHeads(const Network& network, const DesignCriteria& criteria,
                      const std::vector<int>& heads) {
    Network open = allClosed(network);
    open.solve = network.solve;
    openHeads(open, network, criteria, floorOf(network, criteria.branches), heads);
    return open;
}

DesignAreaSearch searchDesignArea(const Network& network, const DesignCriteria& criteria,
                                  std::size_t keep) {
    DesignAreaSearch search;
    if (!(criteria.area > 0)) {
        search.message = "The design area should be more than 0.";
        return search;
    }
    const Floor floor = floorOf(network, criteria.branches);
    if (floor.lines.empty() || !(floor.headSpacing > 0)) {
        search.message = "The search needs sprinklers placed by x and y on branch lines.";
        return search;
    }
    const Floor& spaced = floor;
    search.headSpacing = spaced.headSpacing;
    search.lineSpacing = spaced.lineSpacing;
    const double coverage = typicalCoverage(criteria, spaced);
    search.headsNeeded = std::max(1, static_cast<int>(headsToCover(criteria.area / coverage)));
    search.headsPerLine =
        std::max(1, static_cast<int>(headsToCover(kLongSideFactor * std::sqrt(criteria.area) /
                                                  spaced.headSpacing)));
    const bool withSupply = network.supply.staticPressure > 0 && network.supply.flow > 0;

    search.withSupply = withSupply;

    std::set<std::vector<int>> seen;
    std::vector<DesignCandidate> solved;
    Network open = allClosed(network);
    const Joins joins = joinsOf(network);
    const std::vector<double> feedDistance = distancesFromSource(network, joins);
    const auto solveArea = [&](std::vector<int> heads, int corner) {
        openHeads(open, network, criteria, spaced, heads);
        const NetworkResult r = solveNetwork(withoutDeadEnds(open, joins), SolveOptions{});
        closeHeads(open, heads);
        std::optional<DesignCandidate> c;
        if (r.solved()) {
            c = candidateOf(network, std::move(heads), corner, r, withSupply);
        }
        return c;
    };
    for (const BranchLine& line : spaced.lines) {
        for (int corner : line.heads) {
            for (const int along : {1, -1}) {
                for (const int across : {1, -1}) {
                    std::vector<int> heads =
                        candidateHeads(spaced, feedDistance, corner, along, across,
                                       search.headsPerLine, search.headsNeeded);
                    if (heads.empty() || !seen.insert(heads).second) {
                        continue;
                    }
                    if (auto c = solveArea(std::move(heads), corner)) {
                        solved.push_back(std::move(*c));
                    }
                }
            }
        }
    }
    if (headsSetByHand(network)) {
        search.byHand = solveArea(openSprinklers(network), -1);
        if (!search.byHand) {
            openHeads(open, network, criteria, spaced, openSprinklers(network));
            search.message = "The sprinklers set open cannot be solved in demand mode: " +
                             solveNetwork(withoutDeadEnds(open, joins), SolveOptions{}).message;
            return search;
        }
    }
    search.candidates = static_cast<int>(solved.size());
    if (solved.empty()) {
        search.message = "No candidate area could be solved.";
        return search;
    }
    std::sort(solved.begin(), solved.end(), [withSupply](const auto& a, const auto& b) {
        return moreDemanding(a, b, withSupply);
    });
    if (solved.size() > keep) {
        solved.resize(keep);
    }
    search.ranked = std::move(solved);
    search.ok = true;
    return search;
}

}  // namespace floquist::network
