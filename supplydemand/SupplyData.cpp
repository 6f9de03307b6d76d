/*
 * Provides the Supply window's field-rule tables for both unit systems, the two commands that
 * combine the three friction losses into TotalLoss, and the ordered checks of Close. Each function
 * works on plain numbers or a graph::SupplyPlotInput. It returns what the window should show
 * (text, message, field to focus) and leaves all widget handling to the caller.
 */
#include "supplydemand/SupplyData.h"

#include <cmath>
#include <vector>

#include "core/NumberFormat.h"

namespace floquist {

namespace {

// Both tables list the same field names in the same order; only the upper limits and messages
// differ.
constexpr FieldRule kEnglishRules[] = {
    {"gpm", "0", 0, 10000, "Flow should be greater than zero and less than 10,000"},
    {"psi", "0", 0, 400, "Pressure should be greater than zero and less than 400"},
    {"Loss", "0", 0, 200, "Loss should be greater than zero and less than 200"},
    {"TotalLoss", "0", 0, 200, "Loss should be greater than zero and less than 200"},
    {"PFlow", "0", 0, 7000, "Pump flow should be greater than zero and less than 7,000 gpm"},
    {"PPres", "0", 0, 400, "Pump pressure should be greater than zero and less than 400"},
    {"Hose", "0", 0, 2000, "Hose flow should be greater than zero and less than 2000"},
    {"Elev", "0", 0, 200, "Elevation should be greater than zero and less than 200"},
};

constexpr FieldRule kInternationalRules[] = {
    {"gpm", "0", 0, 40000, "Flow should be greater than zero and less than 40,000"},
    {"psi", "0", 0, 30, "Pressure should be greater than zero and less than 30"},
    {"Loss", "0", 0, 15, "Loss should be greater than zero and less than 15"},
    {"TotalLoss", "0", 0, 15, "Loss should be greater than zero and less than 15"},
    {"PFlow", "0", 0, 28000, "Pump flow should be greater than zero and less than 28,000 lpm"},
    {"PPres", "0", 0, 30, "Pump pressure should be greater than zero and less than 30"},
    {"Hose", "0", 0, 7500, "Hose flow should be greater than zero and less than 7500"},
    {"Elev", "0", 0, 15, "Elevation should be greater than zero and less than 15"},
};

// The combination of parallel losses does not depend on the flow they are stated at; this
// one keeps the arithmetic of the supply window's own tables.
constexpr double kParallelReferenceFlow = 1000;
// Flow of a pipe path at a given loss goes with the loss to this power (Hazen-Williams).
constexpr double kFlowFromLossExponent = 0.54;
constexpr double kLossFromFlowExponent = 1.85;

std::string totalLossText(double value) {
    return formatNumber(value, kSupplyTotalLossPattern);
}

// Produces the window's control name for one array element: ("gpm", 3) gives "gpm(3)". This lets a
// Close failure name the field to focus.
std::string rowName(const char* array, std::size_t row) {
    return std::string(array) + "(" + std::to_string(row) + ")";
}

}  // namespace

std::span<const FieldRule> supplyFieldRules(UnitSystem units) {
    if (units == UnitSystem::English) {
        return kEnglishRules;
    }
    return kInternationalRules;
}

SupplyLossCommand seriesTotalLoss(const std::array<double, kSupplyLosses>& losses) {
    return {totalLossText(losses[0] + losses[1] + losses[2]), {}, {}};
}

// A NaN, infinite or negative loss ends the command at once, returning the current total
// reformatted with no message. Zero boxes are skipped, and a single nonzero loss becomes the total
// unchanged.
SupplyLossCommand parallelTotalLoss(const std::array<double, kSupplyLosses>& losses,
                                    double currentTotal) {
    std::vector<double> paths;
    for (double loss : losses) {
        if (!(loss >= 0) || !std::isfinite(loss)) {
            return {totalLossText(currentTotal), {}, {}};
        }
        if (loss != 0) {
            paths.push_back(loss);
        }
    }
    if (paths.empty()) {
        return {totalLossText(currentTotal), "No Friction Losses have been calculated",
                kSupplyEntryErrorTitle};
    }
    if (paths.size() == 1) {
        return {totalLossText(paths[0]), {}, {}};
    }
    // Flow of every path at the first path's loss, the first carrying the reference flow.
    const double r = kParallelReferenceFlow;
    // For path i, the flow at the first path's loss L0 is r·(L0/Li)^0.54, computed as first /
    // Li^0.54. The first path contributes r itself.
    const double first = r * std::pow(paths[0], kFlowFromLossExponent);
    double totalFlow = r;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        totalFlow += first / std::pow(paths[i], kFlowFromLossExponent);
    }
    // The combined path carries totalFlow at loss L0, and this converts back to its loss at the
    // reference flow. Example: losses 10 and 10 give totalFlow 2000 and (0.5·10^0.54)^1.85 ≈ 2.77,
    // shown as "2.77".
    return {totalLossText(std::pow(first / totalFlow, kLossFromFlowExponent)), {}, {}};
}

std::optional<SupplyCloseFailure> checkSupplyClose(const graph::SupplyPlotInput& supply,
                                                   UnitSystem units) {
    using graph::SupplyType;
    // Every type but DataPoints has a pump, so fire and booster pumps both need a positive pump
    // flow and pressure.
    const bool pump = supply.type != SupplyType::DataPoints;
    const bool booster = supply.type == SupplyType::BoosterPump;
    const bool english = units == UnitSystem::English;
    if (pump && supply.PFlow <= 0) {
        return SupplyCloseFailure{"Pump flow must be greater than zero", "PFlow"};
    }
    if (pump && supply.PPres <= 0) {
        return SupplyCloseFailure{"Pump pressure must be greater than zero", "PPres"};
    }
    if (booster && supply.psi[0] <= 0) {
        return SupplyCloseFailure{"Static pressure must be greater than zero", "psi(0)"};
    }
    if (booster && supply.psi[1] <= 0) {
        return SupplyCloseFailure{"Pressure at flow point 1 should be greater than zero", "psi(1)"};
    }
    // The minimum itself passes: a booster with gpm(1) of exactly 200 gpm (English) is accepted.
    if (booster &&
        supply.gpm[1] < (english ? kBoosterMinimumFlowEnglish : kBoosterMinimumFlowInternational)) {
        return SupplyCloseFailure{english ? "Flow point 1 should be greater than 200 gpm"
                                          : "Flow point 1 should be greater than 750 lpm",
                                  "gpm(1)"};
    }
    // A fire pump stops after the pump checks; its data rows are not examined.
    if (supply.type == SupplyType::FirePump) {
        return std::nullopt;
    }
    // Row 0, the static point, is not paired. A row with both values 0 passes, as does a row with
    // both set. A failing row keeps its text (resetField false) and gpm(i) takes the focus.
    for (std::size_t i = 1; i < kSupplyRows; ++i) {
        const bool pressureWithoutFlow = supply.psi[i] > 0 && supply.gpm[i] == 0;
        const bool flowWithoutPressure = supply.psi[i] == 0 && supply.gpm[i] > 0;
        if (pressureWithoutFlow || flowWithoutPressure) {
            return SupplyCloseFailure{"Flow or pressure needed for this data set",
                                      rowName("gpm", i), false};
        }
    }
    return std::nullopt;
}

}  // namespace floquist
