#pragma once

#include <string>
#include <vector>

#include "core/PipeTable.h"
#include "core/Units.h"
#include "grid/GridFieldTexts.h"

// The grid calculator's commands that work on the design fields alone: Convert ("Con&vert"),
// the demand area ("Calc&Area") and the pipe schedule buttons. A record of the window's field
// texts goes in; the texts to write and the messages to show come out. No Qt.

namespace floquist::grid {

struct GridCommandResult {
    // Messages in the order shown, each in a box titled "Grid Calculator Error".
    std::vector<std::string> messages;
    // The field that takes the focus after a message, empty if none.
    std::string focusField;
    // New texts; fields not named keep theirs.
    GridFieldChanges changed;
};

// "Con&vert": derives the other pair of design values of the selected design mode (heads and
// end-head pressure from density and area, or density and area from heads and pressure).
// A failed check changes nothing.
GridCommandResult convertDesign(UnitSystem units, const GridFieldTexts& fields);

// "Calc&Area": completes the design pair as Convert does and sizes the demand area: heads per
// full line `HL`, full lines `FL`, heads on the odd line `OH` and the skew `Skew` (head
// spacings towards the far main). A failed check changes nothing; too few branch lines for
// the area keeps the design pair, `HL`, `FL` and `OH` written and leaves `Skew`.
GridCommandResult calcArea(UnitSystem units, const GridFieldTexts& fields);

// `Nominal`, `Forty`, `Ten`: every diameter field in a size band takes the band's nominal size
// or inside diameter; Schedule 10 rewrites only diameters of at least `Thresh`.
GridCommandResult convertSchedule(UnitSystem units, const GridFieldTexts& fields,
                                  PipeConversion conversion);

// Equivalent length of the fitting at each end of a branch line, ft, before the C factor
// correction: by the branch line diameter in inches and whether the heads sit on outriggers;
// 0 outside every band.
double branchEndAllowanceFeet(double diameterInches, bool outrigger);

}  // namespace floquist::grid
