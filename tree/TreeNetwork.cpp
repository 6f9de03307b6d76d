#include "tree/TreeNetwork.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tree/TreeData.h"
#include "tree/TreeDemand.h"

namespace floquist::tree {

namespace {

// A place in the plan of the design, ft | m.
struct Place {
    double x = 0;
    double y = 0;
};
// The spacing a plan falls back on, ft | m.
constexpr double kPlanStep = 10;
// The riser nipple's step aside, as a share of the smaller spacing.
constexpr double kNippleStep = 0.25;

class NetworkBuilder {
  public:
    NetworkBuilder(const TreeDesign& d, TreeNetwork& out) : d_(d), out_(out) {}

    // The line spacing of the plan, ft | m; a design without one is drawn at a step of its own.
    double lineStep() const { return d_.lineSpacing > 0 ? d_.lineSpacing : kPlanStep; }

    // A node by its name at its place in the plan; a junction unless `open` makes it an open
    // head.
    int node(std::string name, Place at, bool open = false) {
        network::Node n;
        n.name = std::move(name);
        n.x = at.x;
        n.y = at.y;
        if (open) {
            n.kind = network::NodeKind::Sprinkler;
            n.k = d_.K;
            n.minPressure = out_.designPressure;
        }
        out_.network.nodes.push_back(std::move(n));
        return static_cast<int>(out_.network.nodes.size()) - 1;
    }

    // A pipe from the node nearer the source to the one farther out, named after the latter;
    // `length` counts the fitting in.
    void pipe(int from, int to, double length, double diameter) {
        network::Pipe p;
        p.from = out_.network.nodes[from].name;
        p.to = out_.network.nodes[to].name;
        p.name = p.to;
        p.length = length;
        p.diameter = diameter;
        p.c = d_.C;
        out_.network.pipes.push_back(std::move(p));
    }

    // The feed main from the source to the end of the cross main: the sections with a length
    // (one without adds no loss) in series.
    // It runs on across the plan, each section one line spacing long.
    void feedMain(int crossEnd, const std::vector<std::size_t>& sections) {
        int downstream = crossEnd;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const std::size_t k = sections[i];
            const Place at = placeOf(downstream);
            const int upstream =
                node(i + 1 == sections.size() ? "source" : "feed " + std::to_string(k + 1),
                     {at.x + lineStep(), at.y});
            pipe(upstream, downstream, d_.feedLength[k], d_.feedDia[k]);
            downstream = upstream;
        }
        out_.network.nodes[downstream].kind = network::NodeKind::Source;
    }

    // A branch line with every head of both sides open (the whole floor), joined to the cross
    // main at `cross`; returns the far-end head of its long side.
    int wholeLine(int cross, const std::string& name) {
        const int connection = nipple(cross, name);
        const bool elbow = d_.hasNipple() && d_.nS() == 0;
        const int nL = static_cast<int>(d_.nL());
        const int farHead = side(connection, d_.longDia, 0, nL - 1, !elbow, name + " long", 1);
        if (d_.nS() > 0) {
            side(connection, d_.shortDia, 0, static_cast<int>(d_.nS()) - 1, true,
                 name + " short", -1);
        }
        return farHead;
    }

    // A branch line with `flowing` open heads joined to the cross main at `cross`; returns the
    // node of its far-end open head.
    // The line stands across the cross main, its long side above and its short side below;
    // a riser nipple is drawn as a short step aside, the line beside the cross main's node.
    int line(int cross, int flowing, const std::string& name) {
        const int connection = nipple(cross, name);
        const int nL = static_cast<int>(d_.nL());
        // The flowing stretch of a full line on the long side, and the heads of this line.
        const int stretch = std::min(static_cast<int>(d_.HL), nL);
        const int first = stretch - std::min(flowing, nL);
        const bool elbow = d_.hasNipple() && d_.nS() == 0;
        const int farHead =
            side(connection, d_.longDia, first, stretch - 1, !elbow, name + " long", 1);
        if (flowing > nL) {
            const int nS = static_cast<int>(d_.nS());
            const int open = flowing - nL;  // the short side's heads nearest the cross main
            side(connection, d_.shortDia, nS - open, nS - 1, true, name + " short", -1);
        }
        return farHead;
    }

  private:
    // The riser nipple from the cross main's node, when the design has one: its upper end, where
    // the line joins; else the cross main's node.
    int nipple(int cross, const std::string& name) {
        if (!(d_.nippleDia > 0 && d_.nippleLength > 0)) {
            return cross;
        }
        const Place at = placeOf(cross);
        const double step = kNippleStep * std::min(lineStep(), headStep());
        const int connection = node(name + " nipple", {at.x + step, at.y + step});
        pipe(cross, connection, d_.nippleFitting() + d_.nippleLength, d_.nippleDia);
        return connection;
    }

    // One side of a line: heads `first` to the side's last (nearest the cross main), those up
    // to `lastOpen` open, the closed ones only junctions; pipe k runs from head k + 1 to head
    // k, the joining pipe from the connection to the last head with half a head spacing and
    // its fitting. The side is drawn from the connection in `direction` (1 up, -1 down), each
    // head at its place along the line. Returns the outermost head.
    int side(int connection, const std::vector<double>& dia, int first, int lastOpen, bool tee,
             const std::string& name, int direction) {
        const int heads = static_cast<int>(dia.size());
        const double spacing = d_.sb * d_.headSpacing;
        const Place at = placeOf(connection);
        const auto head = [&](int k) {
            const double along = headStep() * (0.5 + (heads - 1 - k));
            return node(name + " " + std::to_string(k + 1), {at.x, at.y + direction * along},
                        k <= lastOpen);
        };
        int inner = head(heads - 1);
        const double joining = dia[heads - 1];
        pipe(connection, inner, joiningFittingLength(joining, tee, d_.C, d_.units) + spacing / 2,
             joining);
        for (int k = heads - 2; k >= first; --k) {
            const int outer = head(k);
            pipe(inner, outer, spacing, dia[k]);
            inner = outer;
        }
        return inner;
    }

    Place placeOf(int node) const {
        const network::Node& n = out_.network.nodes[node];
        return {n.x.value_or(0), n.y.value_or(0)};
    }
    double headStep() const { return d_.headSpacing > 0 ? d_.headSpacing : kPlanStep; }

    const TreeDesign& d_;
    TreeNetwork& out_;
};

// The design's network: its demand area's lines, or with `wholeFloor` every line the cross
// main serves with every head open.
TreeNetwork buildNetwork(const TreeFields& fields, bool wholeFloor) {
    const TreeDesign d = readTreeDesign(fields);
    TreeNetwork out;
    out.network.units = d.units;
    out.network.solve = network::SolveMode::Demand;
    out.designPressure = fields.value(TreeField::HPres);
    out.elevationPressure = fields.value(TreeField::EPres);
    NetworkBuilder build(d, out);

    // Cross-main node v joins line v + 1 (line 1: the most remote); segment v lies between
    // nodes v and v + 1, and the feed main joins the last node.
    std::vector<std::size_t> feed;
    for (std::size_t k = 0; k < d.feedDia.size(); ++k) {
        if (d.feedLength[k] > 0) {
            feed.push_back(k);
        }
    }
    const int segments = static_cast<int>(d.crossSegments.size());
    // The cross main runs across the plan from the most remote line, one line spacing a
    // segment.
    for (int v = 0; v <= segments; ++v) {
        const bool source = v == segments && feed.empty();
        build.node(source ? "source" : "cross " + std::to_string(v + 1), {v * build.lineStep(), 0});
    }
    for (int v = 0; v < segments; ++v) {
        build.pipe(v + 1, v, d.sm * d.lineSpacing, d.crossSegments[static_cast<std::size_t>(v)]);
    }
    build.feedMain(segments, feed);

    if (wholeFloor) {
        // The cross main serves one line more than it has segments.
        for (int v = 0; v <= segments; ++v) {
            const int farHead = build.wholeLine(v, "line " + std::to_string(v + 1));
            if (v == 0) {
                out.remoteHead = farHead;
            }
        }
        return out;
    }
    // The walk takes the most remote line as a full line even with no full line flowing, and
    // joins the odd line after the last full one.
    const int fullLines = std::max(static_cast<int>(d.FL), 1);
    for (int v = 0; v < fullLines; ++v) {
        const int farHead = build.line(v, static_cast<int>(d.HL), "line " + std::to_string(v + 1));
        if (v == 0) {
            out.remoteHead = farHead;
        }
    }
    if (d.OH > 0) {
        build.line(fullLines, static_cast<int>(d.OH), "line " + std::to_string(fullLines + 1));
    }
    return out;
}

// The network as the network calculator opens it, with `title` and the heads `Elev` above the
// source.
network::Network openedNetwork(const TreeFields& fields, TreeNetwork built,
                               const std::string& title) {
    network::Network& net = built.network;
    net.title = title;
    // The heads stand `Elev` above the source, so that the source pressure counts `EPres`; a
    // unit system whose calculator constant differs from the network's takes the height that
    // gives the same elevation pressure, to a tenth of a millimetre.
    const double waterColumn =
        network::waterColumnPressure(net.units, network::HeadLossForm::Program);
    const double elevation = fields.value(TreeField::Elev);
    const double height = std::abs(elevation * waterColumn - built.elevationPressure) <
                                  1e-9 * std::max(1.0, built.elevationPressure)
                              ? elevation
                              : std::round(built.elevationPressure / waterColumn * 1e4) / 1e4;
    for (network::Node& node : net.nodes) {
        node.elevation = node.kind == network::NodeKind::Source ? 0 : height;
    }
    return std::move(built.network);
}

}  // namespace

TreeNetwork buildTreeNetwork(const TreeFields& fields) {
    return buildNetwork(fields, false);
}

network::Network treeDesignNetwork(const TreeFields& fields, const std::string& title) {
    return openedNetwork(fields, buildNetwork(fields, false), title);
}

network::Network treeFloorNetwork(const TreeFields& fields, const std::string& title) {
    network::Network net = openedNetwork(fields, buildNetwork(fields, true), title);
    // The search lays the design area as Calc&Area does: the branch lines run along y.
    net.design.density = fields.value(TreeField::Den);
    net.design.area = fields.value(TreeField::Area);
    net.design.branches = network::BranchDirection::Y;
    net.design.search = true;
    return net;
}

}  // namespace floquist::tree
