#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Units.h"
#include "core/FieldRule.h"
#include "graph/SupplyPlot.h"

// The supply window's rules without the window: the checks its fields get when they are
// left, the loss commands that combine the friction calculator's losses, and the checks of
// Close.

namespace floquist {

inline constexpr std::string_view kSupplyErrorTitle = "Supply Error";
// Title of the message of "T&ot@P" when no loss has been calculated.
inline constexpr std::string_view kSupplyEntryErrorTitle = "Supply Data Entry Error";

// Number of test rows gpm(0..5)/psi(0..5); row 0 is the static point.
inline constexpr std::size_t kSupplyRows = 6;
// Number of loss boxes Loss(0..2) the friction calculator fills.
inline constexpr std::size_t kSupplyLosses = 3;

// Display pattern of TotalLoss after "&Total" and "T&ot@P", in both unit systems.
inline constexpr std::string_view kSupplyTotalLossPattern = "###0.00";

// The smallest city test flow a booster pump accepts at Close.
inline constexpr double kBoosterMinimumFlowEnglish = 200;        // gpm
inline constexpr double kBoosterMinimumFlowInternational = 750;  // lpm

// The field checks of the supply window in a unit system. Arrays are named without index:
// "gpm" (rows 1 to 5; gpm(0) is fixed at 0), "psi", "Loss"; the single fields "TotalLoss",
// "PFlow", "PPres", "Hose", "Elev". Every field's default is "0" and 0 passes.
std::span<const FieldRule> supplyFieldRules(UnitSystem units);

// What a loss command leaves in TotalLoss, and the message it shows first (empty: none).
struct SupplyLossCommand {
    std::string TotalLoss;
    std::string message;
    std::string_view title;
};

// "&Total": losses in series, TotalLoss = Loss(0) + Loss(1) + Loss(2).
SupplyLossCommand seriesTotalLoss(const std::array<double, kSupplyLosses>& losses);

// "T&ot@P": losses of paths in parallel, each stated at the same reference flow; the flows
// of the paths at a common pressure drop add, and TotalLoss is the loss of the combined path
// at the reference flow. A loss box holding 0 is an empty slot, not a path. With no loss at
// all, the message "No Friction Losses have been calculated" is shown and `currentTotal`
// (the value TotalLoss holds) stays, reformatted. A negative loss has no path either: it is
// refused like an empty set, without the message.
SupplyLossCommand parallelTotalLoss(const std::array<double, kSupplyLosses>& losses,
                                    double currentTotal);

// A check of Close that failed: its message (title "Supply Error"), the field that takes
// the focus, and whether that field is set to "0".
struct SupplyCloseFailure {
    std::string message;
    std::string field;
    bool resetField = true;
};

// The checks of Close in their order; the first failure, or nullopt when the supply may be
// closed. The row check (a flow without a pressure or a pressure without a flow) covers the
// rows the window shows: none for a fire pump, whose data rows are hidden and not plotted.
std::optional<SupplyCloseFailure> checkSupplyClose(const graph::SupplyPlotInput& supply,
                                                   UnitSystem units);

}  // namespace floquist
