#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/Network.h"
#include "network/NetworkCells.h"

// What the network drawing shows, read from the window's tables as they stand (a row that
// cannot be drawn is left out, so the drawing follows the tables while they are being
// mended), and the automatic layout of a network whose nodes have no drawing position.

namespace floquist::network {

struct LayoutPoint {
    double x = 0;
    double y = 0;
};

// Positions for every node. When every node has its own position those are kept; otherwise
// every node is placed anew as a tree grown from `root` along the links: each node one step
// further than the node it is reached from, the nodes a node feeds side by side below it and
// the node itself centred over them, so that a main runs across and its branch lines stand
// side by side. A loop-closing link is drawn between the places its nodes get. Nodes not
// reached from the root follow below, a tree each.
std::vector<LayoutPoint> layoutPositions(const std::vector<std::optional<LayoutPoint>>& given,
                                         int root,
                                         const std::vector<std::pair<int, int>>& links);

// Distance between neighbouring places of the automatic layout, in drawing units.
inline constexpr double kLayoutStep = 10;

struct PictureNode {
    std::string name;
    double x = 0;
    double y = 0;
    NodeKind kind = NodeKind::Junction;
    int row = 0;  // its row in the nodes table
};
struct PicturePipe {
    std::string name;
    int from = 0;  // indices into NetworkPicture::nodes
    int to = 0;
    int row = 0;  // its row in the pipes table
};
struct NetworkPicture {
    std::vector<PictureNode> nodes;
    std::vector<PicturePipe> pipes;
    bool laidOut = false;  // positions came from the automatic layout
};

// The drawing of the tables: every named node (the first of two of the same name) and every
// pipe between two of them; positions from the x and y cells, or the automatic layout grown
// from the source when any node has none.
NetworkPicture pictureOf(const CellTable& nodes, const CellTable& pipes);

}  // namespace floquist::network
