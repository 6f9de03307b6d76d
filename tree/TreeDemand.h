#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/Hydraulics.h"
#include "tree/TreeData.h"

// Calc&Dem: the water demand of a tree system at its source. The walk starts at the most
// remote head at the minimum end-head pressure and goes pipe by pipe towards the source,
// adding each head's discharge K × √p; every further branch line is balanced on the cross
// main by its line K factor. The cross-main and feed-main walks keep their running values in
// output fields, so each step reads back the rounded value the field shows.
//
// Outputs: the loss detail `HPres` (end head), `LPres` (remote line), `CPres` (cross main),
// `FPres` (feed main), `EPres` (elevation), the demand `Flow` / `Pres` (minimum density) and
// `AFlow` / `APres` (average density on the same system curve), and the recomputed design
// pair.

namespace floquist::tree {

// Hazen-Williams coefficient, elevation pressure and the factors of the fitting table in one
// unit system.
struct TreeConstants {
    double hazenWilliams;      // 4.52 | 605000
    double elevationPressure;  // 0.433 psi per ft | 0.0978 bar per m
    double fittingLength;      // table feet to the window's length unit: 1 | 0.3048
    double diameterToInches;   // 1 | 1 / 25.4
};
TreeConstants treeConstants(UnitSystem units);

// Equivalent length (ft | m) of the elbow or tee that joins a pipe of diameter d (in | mm):
// only the bands from above 0.625 in. up to 3.3 in. have one.
double joiningFittingLength(double d, bool tee, double C, UnitSystem units);

// The design as the walk sees it, read from the fields once Calc&Dem's checks have passed.
struct TreeDesign {
    UnitSystem units = UnitSystem::English;
    double K = 0, C = 0, headSpacing = 0, lineSpacing = 0, nippleDia = 0, nippleLength = 0;
    double sb = 1, sm = 1;  // slope factors of branch-line and cross-main spacings
    // Diameters of the long and short side's pipes from the far end, of the cross-main
    // segments from the remote end, and of the feed-main sections with their lengths.
    std::vector<double> longDia, shortDia, crossSegments, feedDia, feedLength;
    double HL = 0, FL = 0, OH = 0;

    std::size_t nL() const { return longDia.size(); }
    std::size_t nS() const { return shortDia.size(); }

    double HW(double Q, double d) const { return FrictionLossRate(Q, C, d, units); }
    double discharge(double p) const { return K * std::sqrt(p); }
    bool hasNipple() const { return nippleDia != 0 && nippleLength != 0; }
    // The riser nipple's tee, ft | m; none without both a diameter and a length.
    double nippleFitting() const {
        return nippleDia > 0 && nippleLength > 0 ? joiningFittingLength(nippleDia, true, C, units)
                                                 : 0.0;
    }
};
TreeDesign readTreeDesign(const TreeFields& fields);

// A check that fails shows its message and ends the command; outputs written earlier in the
// same run stay (the design pair is written before the end-head pressure is used).
TreeCommandResult calculateDemand(const TreeFields& fields);

}  // namespace floquist::tree
