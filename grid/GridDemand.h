#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/BalanceCheck.h"
#include "core/Units.h"
#include "grid/GridFieldTexts.h"

// The grid calculator's demand calculation ("Calc&Dem"): the checks, the network model, the
// fixed-pass linear-theory solution, the pressure walk from the remote head and the nine demand
// outputs, with the exact balance check beside it. A record of the window's field texts goes in;
// new field texts, messages, the per-segment results and the matrix come out. No Qt.

namespace floquist::grid {

// One row of `GridResults` (single precision, as the solution stores it) with its label from
// `GridLabels`: segment flow (gpm | lpm), velocity (ft/s | m/s), friction loss and node pressure
// (psi | bar), head discharge (gpm | lpm).
struct GridSegmentResult {
    std::string label;  // "1N", "3F", "2B", "10F0", ...
    float flow = 0;
    float velocity = 0;
    float loss = 0;
    float pressure = 0;
    float headFlow = 0;
};

// The exact network solution beside the fixed-pass one (Hazen-Williams 1.85, every open head
// q = K sqrt(P), Newton's method, the lowest head of the demand area at `MEHP`), compared with
// the displayed Min and Avg points in either direction (core/BalanceCheck.h).
using GridBalanceCheck = BalanceCheck;

enum class GridDemandStatus {
    Completed,       // outputs written
    StoppedDataIn,   // Data Input stop: tables show the assembled matrix, no output written
    StoppedDataOut,  // Data Output stop: tables show that solve's results, no output written
    Refused,         // a check failed: messages say why, nothing else changed
    Overflow,        // "Numeric overflow detected, ...": old outputs kept
};

struct GridDemandResult {
    GridDemandStatus status = GridDemandStatus::Refused;
    // Messages in the order shown, each in a box titled "Grid Calculator Error".
    std::vector<std::string> messages;
    // The field to give the focus after a refused check, empty if none.
    std::string focusField;
    // Fields whose text the calculation sets (the nine outputs, `Factor` after tuning restarts,
    // fields a check resets), as the window shows them.
    GridFieldChanges changed;
    // Rows 1..N of `GridResults` with `GridLabels` (index 0 is segment 1). Filled after a
    // completed calculation and after a Data Input or Data Output stop.
    std::vector<GridSegmentResult> segments;
    // The N x N matrix as the tables window shows it: assembled (Data Input stop) or reduced by
    // the elimination (otherwise). Row-major, matrix[v][n].
    std::vector<std::vector<float>> matrix;
    // After a completed calculation.
    std::optional<GridBalanceCheck> balance;
    // Solves made by the last run of the calculation (after tuning restarts, by the last one).
    int solves = 0;
};

// Runs Calc&Dem on the window's field texts in the window's unit system.
GridDemandResult runGridDemand(UnitSystem units, const GridFieldTexts& fields);

}  // namespace floquist::grid
