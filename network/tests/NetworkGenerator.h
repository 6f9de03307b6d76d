#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "network/Network.h"

namespace floquist::network::test_support {

// Nodes and pipes of the test networks, with the defaults of the network file.
inline Node junction(std::string name, double elevation = 0) {
    Node n;
    n.name = std::move(name);
    n.elevation = elevation;
    return n;
}

inline Node source(std::string name, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Source;
    return n;
}

inline Node sprinkler(std::string name, double k, double minPressure, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Sprinkler;
    n.k = k;
    n.minPressure = minPressure;
    return n;
}

inline Node outflow(std::string name, double flow, double elevation = 0) {
    Node n = junction(std::move(name), elevation);
    n.kind = NodeKind::Outflow;
    n.outflow = flow;
    return n;
}

inline Pipe pipe(std::string name, std::string from, std::string to, double diameter,
                 double length, double c = 120) {
    Pipe p;
    p.name = std::move(name);
    p.from = std::move(from);
    p.to = std::move(to);
    p.diameter = diameter;
    p.length = length;
    p.c = c;
    return p;
}


// A looped network of about `pipes` pipes: a square of nodes 10 ft apart, each joined to its
// right and upper neighbour, 10 ft above a feed at one corner through a 10 in. main; the
// pipes shrink from 8 in. near the feed to 2 in. far from it. The design area is the far
// corner's 8 by 8 nodes, every other one a sprinkler (32 of K 5.6 at 7 psi); the other nodes
// are junctions. In English units.
inline Network loopedNetwork(int pipes) {
    const int side = std::max(2, static_cast<int>(std::lround(0.5 + std::sqrt(pipes / 2.0))));
    Network n;
    n.title = "Looped square of " + std::to_string(side) + " by " + std::to_string(side);
    n.solve = SolveMode::Demand;
    n.sourcePressure = 120;
    const auto name = [side](int i, int j) { return "N" + std::to_string(i * side + j); };
    Node feed;
    feed.name = "S";
    feed.kind = NodeKind::Source;
    n.nodes.push_back(feed);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            Node node;
            node.name = name(i, j);
            node.elevation = 10;
            node.x = 10.0 * j;
            node.y = 10.0 * i;
            if (i >= side - 8 && j >= side - 8 && (i + j) % 2 == 0) {
                node.kind = NodeKind::Sprinkler;
                node.k = 5.6;
                node.minPressure = 7;
            }
            n.nodes.push_back(node);
        }
    }
    const auto diameter = [side](int i, int j) {
        const double reach = static_cast<double>(i + j) / (2.0 * side);
        return reach < 0.1 ? 8.0 : reach < 0.3 ? 6.0 : reach < 0.6 ? 4.0 : 2.0;
    };
    const auto add = [&n](std::string pipeName, std::string from, std::string to, double d) {
        Pipe p;
        p.name = std::move(pipeName);
        p.from = std::move(from);
        p.to = std::move(to);
        p.diameter = d;
        p.length = 10;
        p.c = 120;
        n.pipes.push_back(std::move(p));
    };
    add("feed", "S", name(0, 0), 10);
    n.pipes.back().length = 50;
    n.pipes.back().elbows = 2;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            if (j + 1 < side) {
                add("R" + name(i, j), name(i, j), name(i, j + 1), diameter(i, j));
            }
            if (i + 1 < side) {
                add("U" + name(i, j), name(i, j), name(i + 1, j), diameter(i, j));
            }
        }
    }
    return n;
}

// A tree floor: `lines` branch lines along x, 10 ft apart, each of `heads` K 5.6 sprinklers
// 12 ft apart (1 in.), fed from a cross main along x = 0 (2 in.), which the source feeds at
// line `fedAt` through a 4 in. riser. Nodes "H<line>_<head>", "C<line>".
inline Network treeFloor(int lines, int heads, int fedAt) {
    Network n;
    n.solve = SolveMode::Demand;
    const auto place = [&n](Node node, double x, double y) {
        node.x = x;
        node.y = y;
        n.nodes.push_back(std::move(node));
    };
    place(source("S"), -20, 10.0 * fedAt);
    for (int l = 0; l < lines; ++l) {
        const std::string c = "C" + std::to_string(l);
        place(junction(c), 0, 10.0 * l);
        if (l > 0) {
            n.pipes.push_back(pipe("M" + std::to_string(l), "C" + std::to_string(l - 1), c, 2.067, 10));
        }
        for (int h = 0; h < heads; ++h) {
            const std::string name = "H" + std::to_string(l) + "_" + std::to_string(h);
            place(sprinkler(name, 5.6, 7), 12.0 * (h + 1), 10.0 * l);
            n.pipes.push_back(pipe("P" + name,
                                   h == 0 ? c : "H" + std::to_string(l) + "_" + std::to_string(h - 1),
                                   name, 1.049, 12));
        }
    }
    n.pipes.push_back(pipe("RISER", "S", "C" + std::to_string(fedAt), 4.026, 20));
    return n;
}

}  // namespace floquist::network::test_support
