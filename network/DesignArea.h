#pragma once

#include <array>
#include <optional>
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

struct DesignCriteria {
    double area = 0;     // the design area
    double density = 0;  // the design density; 0 for none
    BranchDirection branches = BranchDirection::X;
    // The floor area of each node's sprinkler by node index; 0 (or none) takes the spacing
    // along its line times the spacing between lines.
    std::vector<double> coverage;
};

// The occupancy hazards' design criteria: density and area, English (gpm/sq. ft, sq. ft) and
// International (mm/min, sq. m); a dry system's area is 30 % larger.
struct HazardCriteria {
    const char* name;
    double densityEnglish;
    double areaEnglish;
    double densityInternational;
    double areaInternational;
};
inline constexpr std::array<HazardCriteria, 5> kHazardCriteria = {{
    {"Light hazard", 0.10, 1500, 4.1, 139},
    {"Ordinary hazard group 1", 0.15, 1500, 6.1, 139},
    {"Ordinary hazard group 2", 0.20, 1500, 8.1, 139},
    {"Extra hazard group 1", 0.30, 2500, 12.2, 232},
    {"Extra hazard group 2", 0.40, 2500, 16.3, 232},
}};
inline constexpr double kDrySystemAreaFactor = 1.3;

// The criteria a network's own settings give.
DesignCriteria designCriteria(const Network& network);

struct DesignCandidate {
    std::vector<int> heads;  // node indices of the flowing sprinklers, by index
    int corner = -1;         // the sprinkler at the corner it was formed from
    double flow = 0;         // at the source, gpm | lpm
    double pressure = 0;     // at the source, psi | bar
    double margin = 0;       // supply less demand at that flow; 0 without a supply
    // With a supply and a safety margin: the margin required, and whether it falls short.
    double requiredMargin = 0;
    bool belowRequired = false;
};

// Whether `a` is more demanding than `b`: a higher source pressure, or with a supply a
// smaller margin; then more flow.
bool moreDemanding(const DesignCandidate& a, const DesignCandidate& b, bool withSupply);

struct DesignAreaSearch {
    bool ok = false;
    std::string message;  // why no search was made, when not ok
    int headsNeeded = 0;  // heads the area needs
    int headsPerLine = 0;
    double headSpacing = 0;  // along the branch lines
    double lineSpacing = 0;  // between the lines
    int candidates = 0;      // distinct candidates solved
    bool withSupply = false;  // ranked by margin against the network's supply
    // The most demanding first; at most `keep` of them.
    std::vector<DesignCandidate> ranked;
    // The sprinklers the user set open (some closed by `open` no), solved as a candidate:
    // the search then only checks them; none when every sprinkler is open.
    std::optional<DesignCandidate> byHand;

    // The area the design stands on: the one set by hand, else the most demanding.
    const DesignCandidate& chosen() const { return byHand ? *byHand : ranked.front(); }
    // The most demanding candidate when it is more demanding than the heads set by hand.
    const DesignCandidate* moreDemandingThanByHand() const;
};

// The network with only `heads` flowing: the other sprinklers closed (open no), every
// flowing sprinkler's minimum raised to what the density asks of its coverage.
Network withOpenHeads(const Network& network, const DesignCriteria& criteria,
                      const std::vector<int>& heads);

// The sprinklers that flow (open), by node index; whether any was closed by hand.
std::vector<int> openSprinklers(const Network& network);
bool headsSetByHand(const Network& network);
// The network as a solve should take it: with a density, every open sprinkler's minimum
// raised to what the density asks of its coverage; else the network as it is.
Network designNetwork(const Network& network);

// The flag of a margin below the one required: "below the required 10.00 psi".
std::string belowRequiredText(double requiredMargin, UnitSystem units);

DesignAreaSearch searchDesignArea(const Network& network, const DesignCriteria& criteria,
                                  std::size_t keep = 10);

}  // namespace floquist::network
