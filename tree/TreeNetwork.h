#pragma once

#include <string>

#include "tree/TreeFieldTexts.h"
#include "network/Network.h"

// The tree design as a pipe network, as it stands: every flowing branch line of the demand
// area with its open heads, the riser nipples, the cross main and the feed main, with the
// pipe lengths, fittings and slope factors the walk of Calc&Dem uses. The walk assumes that
// every full line behaves like the most remote one (balanced by its line K factor) and puts
// the odd line's heads next to the cross main; the network makes no such assumption, so
// solving it exactly shows how far the walk's result lies from the design's own balance.
// No Qt.

namespace floquist::tree {

// The network in the engine's terms (network/Network.h), in the window's unit system: level
// (the walk adds the elevation pressure at the source), every open head a sprinkler of the
// design's K factor with the end-head pressure as its minimum, every pipe of the design's C
// factor with its fitting counted in its length, and the source at the start of the feed main.
// Each node has its place in the plan (ft | m): the cross main and the feed main across, the
// branch lines standing side by side, long side up and short side down.
// Node names tell where a node lies ("cross 2", "line 1 long 3": the third head from the far
// end of the most remote line's long side); a pipe is named after the node at its far end.
struct TreeNetwork {
    network::Network network;
    int remoteHead = 0;            // node index of the far-end head of the most remote line
    double designPressure = 0;     // `HPres`: the end-head pressure, psi | bar
    double elevationPressure = 0;  // `EPres`, psi | bar
};

// The network of a design whose Calc&Dem has completed (`fields` as they then stand: the
// design pair, `HPres` and `EPres` written).
TreeNetwork buildTreeNetwork(const TreeFields& fields);

// The same network as the network calculator opens it, to be changed and solved again: the
// heads and the pipes up to the source stand `Elev` above the source, so that the source
// pressure counts the elevation pressure as `Pres` does, and the network bears `title`.
network::Network treeDesignNetwork(const TreeFields& fields, const std::string& title);

// The whole floor of the design as the network calculator opens it: every line the cross main
// serves, every head of both sides open, with the design's density and area and the search
// for the most demanding area set, so that the network calculator finds the design area
// itself (branch lines along y, as the plan draws them).
network::Network treeFloorNetwork(const TreeFields& fields, const std::string& title);

}  // namespace floquist::tree
