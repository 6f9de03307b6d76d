#pragma once

#include "core/ReportDocument.h"
#include "network/DesignArea.h"
#include "network/Network.h"

// The design section of the network report: the design criteria (occupancy density and area,
// hose allowance, safety margin, branch lines) and, after a search, the chosen design area
// with its heads, flow, pressure and margin, and the ranked runners-up, so that a reviewer
// sees which area the design stands on and why. A block of its own, printed where the report
// places it; nothing when the network has no design criteria and no search was made.

namespace floquist::network {

void printDesignSection(ReportDocument& report, const Network& network,
                        const DesignAreaSearch* search);

}  // namespace floquist::network
