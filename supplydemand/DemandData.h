#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Units.h"
#include "graph/DemandPlot.h"

// The rules of the Demand window without the window: its field limits and messages, the
// checks of Close and Paste, the choice of "&Average Density", the calculators it opens, and
// the plot input read from its field texts. Flows gpm | lpm, pressures psi | bar, elevations
// ft | m, density gpm/sq. ft. | mm/sq. m, area sq. ft. | sq. m.

namespace floquist::data {

inline constexpr std::string_view kDemandErrorTitle = "Demand Error";

// The window's unit indicators: `Denlabel` for its own checks, `Label3` for the calculators
// it opens. Any other caption means International.
inline constexpr std::string_view kDemandEnglishDensityCaption = "Density (gpm/sq. ft.)";
inline constexpr std::string_view kDemandEnglishFlowCaption = "Flow (gpm)";
UnitSystem demandUnits(std::string_view denlabelCaption);
UnitSystem demandCalculatorUnits(std::string_view label3Caption);

// The number a command reads from a field: its value, or 0 for a text that is not a number
// (the value the field's check would give it).
double fieldValue(std::string_view text);

// The largest value a field accepts in one unit system, and the message that refuses a value
// outside 0 to that limit (both ends accepted).
struct FieldLimit {
    double limit = 0;
    std::string_view message;
};

enum class FieldVerdict {
    Accepted,    // the text stays (without grouping commas once the field is left)
    NotNumeric,  // replaced by "0" without a message
    OutOfRange,  // the message, then replaced by "0"
};

enum class CheckMoment {
    Leaving,  // the field loses the focus: the text must be a number
    Typing,   // the text changed while typing: a number still unfinished ("-", ".") stays
};

// Checks a field text against 0 ≤ value ≤ limit.
FieldVerdict checkRangeField(const FieldLimit& limit, std::string_view text,
                             CheckMoment moment = CheckMoment::Leaving);

// One checked field of the Demand window with its limits in both systems.
struct DemandFieldRule {
    std::string_view name;
    FieldLimit english;
    FieldLimit international;

    const FieldLimit& limit(UnitSystem units) const {
        return units == UnitSystem::English ? english : international;
    }
};

// The rules of `Den`, `Area`, `Flow`, `Pres`, `Elev`, `Gpm`, `Psi` and `Elev2`.
std::span<const DemandFieldRule> demandFieldRules();
const DemandFieldRule* findDemandFieldRule(std::string_view name);

// The numbers Close and Paste check.
struct DemandValues {
    double Flow = 0;
    double Pres = 0;
    double Elev = 0;
    double Gpm = 0;
    double Psi = 0;
    double Elev2 = 0;
    bool Bal = false;
};

// A failed command check: its message and the field that takes the focus.
struct DemandRefusal {
    std::string_view message;
    std::string_view field;
};

// Close: no check when `Flow` and `Pres` are both 0; otherwise flow, pressure and elevation
// ranges, the pressure above the elevation pressure, and with `Bal` the in-rack pressure above
// its elevation pressure, in that order. Empty when the window may close.
std::optional<DemandRefusal> checkDemandClose(const DemandValues& values, UnitSystem units);
// Paste into the multi-demand window: the first four checks of Close, also for an empty demand.
std::optional<DemandRefusal> checkDemandPaste(const DemandValues& values, UnitSystem units);

// The column shown and hidden by "&Balance IRAS".
inline constexpr std::array<std::string_view, 4> kIrasColumn = {"IRASlabel", "Gpm", "Psi", "Elev2"};

// "&Average Density": the calculator whose results it copies, the grid calculator when its
// minimum-density flow is above 0, else the tree calculator when its flow is above 0.
enum class DensityCalculator { None, Grid, Tree };
DensityCalculator averageDensityCalculator(double gridFlow, double treeFlow);
inline constexpr std::string_view kGridCalculatorWindow = "GridCalc";
inline constexpr std::string_view kTreeCalculatorWindow = "TreeCalc";

// A calculator opened from the Demand window: the button, the calculator window and the two
// other calculator buttons that stay disabled while it is in use.
struct CalculatorOpening {
    std::string_view button;
    std::string_view window;
    std::array<std::string_view, 2> disables;
};
// The network calculator disables no other button: it opens designs from the tree and grid
// calculators itself.
inline constexpr std::array<CalculatorOpening, 4> kCalculatorOpenings = {{
    {"Tree", "TreeCalc", {"cmdHead", "Grid"}},
    {"Grid", "GridCalc", {"cmdHead", "Tree"}},
    {"cmdHead", "Head", {"Grid", "Tree"}},
    {"Network", "Network", {}},
}};
// The worksheet opened from the Demand window: its mode `Logic` and its caption.

// The Demand window's fields and check boxes as they stand.
struct DemandTexts {
    std::string Den, Area, Flow, Pres, Elev, Gpm, Psi, Elev2;
    bool Bal = false;
    bool Avg = false;
    bool NA = false;
};

DemandValues demandValues(const DemandTexts& texts);

// A demand handed to the window by a calculator in its own unit system: the flow and
// pressure at the base of the riser and the height of the demand above the supply.
struct DemandPoint {
    UnitSystem units = UnitSystem::English;
    double flow = 0;       // gpm | lpm
    double pressure = 0;   // psi | bar
    double elevation = 0;  // ft | m
};

// A tree or grid calculator's design demand as its fields show it (a calculator opened from
// the Demand window works in its units).
struct DesignDemandTexts {
    std::string Den, Area, Flow, Pres, Elev;
};

// The texts the window shows for a received demand: converted into the window's unit system
// and rounded to its display of a received demand (flow "0.0", pressure "0.00" psi or
// "0.000" bar, elevation "0.00").
struct ReceivedDemandTexts {
    std::string Flow, Pres, Elev;
};
ReceivedDemandTexts receivedDemandTexts(const DemandPoint& point, UnitSystem windowUnits);
// What the demand plot reads.
graph::DemandPlotInput demandPlotInput(const DemandTexts& texts);

}  // namespace floquist::data
