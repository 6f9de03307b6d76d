#pragma once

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

// A check that fails shows its message and ends the command; outputs written earlier in the
// same run stay (the design pair is written before the end-head pressure is used).
TreeCommandResult calculateDemand(const TreeFields& fields);

}  // namespace floquist::tree
