#pragma once

#include <string>
#include <vector>

#include "network/Network.h"

// The search for the hydraulically most demanding design area of a sprinkler floor. Every
// sprinkler, in each of the four corner orientations, is the corner of one candidate area: a
// rectangle whose side along the branch lines is at least 1.2 √area, holding on each branch
// line ceil(1.2 √area / head spacing) heads from the corner, on as many lines as the area
// needs (area / coverage heads in all, the last line holding the rest), cut where a line
// ends and carried onto the next line until the area is covered. Each candidate is solved in
// demand mode with only its heads flowing (the other sprinklers closed); the most demanding
// is the one that needs the highest source pressure, or with a supply the one with the least
// margin against it; ties go to the one with more flow.
//
// Units are the network's: area ft² | m², density gpm/ft² | mm/min (lpm/m²), coverage ft² |
// m². Nothing here uses Qt.

namespace floquist::network {

enum class BranchDirection { X, Y };  // the drawing axis the branch lines run along

struct DesignCriteria {
    double area = 0;     // the design area
    double density = 0;  // the design density; 0 for none
    BranchDirection branches = BranchDirection::X;
    // The floor area of each node's sprinkler by node index; 0 (or none) takes the spacing
    // along its line times the spacing between lines.
    std::vector<double> coverage;
};

struct DesignCandidate {
    std::vector<int> heads;  // node indices of the flowing sprinklers, by index
    int corner = -1;         // the sprinkler at the corner it was formed from
    double flow = 0;         // at the source, gpm | lpm
    double pressure = 0;     // at the source, psi | bar
    double margin = 0;       // supply less demand at that flow; 0 without a supply
};

struct DesignAreaSearch {
    bool ok = false;
    std::string message;  // why no search was made, when not ok
    int headsNeeded = 0;  // heads the area needs
    int headsPerLine = 0;
    double headSpacing = 0;  // along the branch lines
    double lineSpacing = 0;  // between the lines
    int candidates = 0;      // distinct candidates solved
    // The most demanding first; at most `keep` of them.
    std::vector<DesignCandidate> ranked;
};

// The network with only `heads` flowing: the other sprinklers closed (junctions), every
// flowing sprinkler's minimum raised to what the density asks of its coverage.
Network withOpenHeads(const Network& network, const DesignCriteria& criteria,
                      const std::vector<int>& heads);

DesignAreaSearch searchDesignArea(const Network& network, const DesignCriteria& criteria,
                                  std::size_t keep = 10);

}  // namespace floquist::network
