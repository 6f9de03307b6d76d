#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/Units.h"

// The head-by-head worksheet: one branch line of up to 25 sprinklers, marched from the most
// remote head towards the supply. Each head adds its discharge K × P^0.5 to the running flow;
// each pipe adds its Hazen-Williams loss and the pressure of its elevation change to the
// running pressure. Every computed value is written as displayed text and read back from that
// text by the next step, so the display rounding is part of the result.
//
// The calculation works on the worksheet's field texts (a HeadSheet) and returns them changed,
// with the messages a window shows (title kHeadErrorTitle) and the field that takes the focus.

namespace floquist::head {

inline constexpr std::size_t kHeadRows = 25;      // rows 0 to 24: a head and the pipe after it
inline constexpr std::size_t kPressureRows = 26;  // P(0..25): one more than the pipes

inline constexpr std::string_view kHeadErrorTitle = "Head by Head Worksheet Error";
inline constexpr std::string_view kHeadModeHead = "Head";  // opened by the demand window
inline constexpr std::string_view kHeadModeGrid = "Grid";  // a K factor for the grid calculator
inline constexpr std::string_view kHeadModeTree = "Tree";  // a K factor for the tree calculator

// Exponents of the equivalent K factor: "x = 0.5" and "x = 0.54".
inline constexpr double kExponentSquareRoot = 0.5;
inline constexpr double kExponentAlternative = 0.54;

// The diameter convention chosen under "Schedule".
enum class Schedule { Actual, Forty, Ten };

// The per-row columns, in the order a worksheet file stores them.
enum class HeadColumn { K, hf, q, D, L, F, E };
inline constexpr std::array<HeadColumn, 7> kHeadColumns = {
    HeadColumn::K, HeadColumn::hf, HeadColumn::q, HeadColumn::D,
    HeadColumn::L, HeadColumn::F,  HeadColumn::E,
};

using RowTexts = std::array<std::string, kHeadRows>;

// The worksheet's fields as their boxes hold them.
struct HeadSheet {
    UnitSystem units = UnitSystem::English;
    std::string logic = std::string(kHeadModeHead);  // `Logic`: "Head", "Grid" or "Tree"
    Schedule schedule = Schedule::Actual;
    bool exponent054 = false;     // "x = 0.54" selected (otherwise "x = 0.5")
    std::string cFactor = "120";  // C factor of every pipe
    std::string elev = "0";       // ft | m whose water column CalcK adds to the total pressure
    std::string keq = "0";        // gpm/psi^x | lpm/bar^x
    std::string flow = "0";       // gpm | lpm
    std::string pres = "0";       // psi | bar
    std::array<std::string, kPressureRows> P;  // psi | bar at head i; P(0) entered
    RowTexts K;   // K factor of head i, gpm/psi^.5 | lpm/bar^.5 (0: no head)
    RowTexts hf;  // discharge of head i, gpm | lpm
    RowTexts q;   // flow in the pipe leaving head i
    RowTexts D;   // inside diameter of pipe i, in | mm
    RowTexts L;   // length of pipe i with its fittings, ft | m
    RowTexts F;   // friction loss of pipe i, psi | bar
    RowTexts E;   // elevation change along pipe i, ft | m

    bool calculatorMode() const { return logic == kHeadModeGrid || logic == kHeadModeTree; }
};

// The worksheet as Clear leaves it: every number "0", C factor "120", "Actual" and "x = 0.5".
HeadSheet designSheet(UnitSystem units, std::string_view logic = kHeadModeHead);

RowTexts& columnTexts(HeadSheet& sheet, HeadColumn column);
const RowTexts& columnTexts(const HeadSheet& sheet, HeadColumn column);

// Control names: "K", "P(3)", "hf(0)".
std::string_view columnName(HeadColumn column);
std::string rowName(std::string_view column, std::size_t row);

// The value of a box: the number its text reads as, 0 for a text that is not a number.
double fieldValue(std::string_view text);

// Display patterns of the unit system.
// P, F, Pres: the pressure display rule, `pressurePattern` (core/DisplayRules.h).
std::string_view keqPattern(UnitSystem units);              // Keq: "###0.0" | "###0"
inline constexpr std::string_view kFlowPattern = "###0.0";  // hf, q, Flow

// ---- Field checks ---------------------------------------------------------------------------

// The rule of "P" (P(0) only), "K", "D", "L", "E", "Cfactor" or "Elev" in a unit system.
const FieldRule& headFieldRule(std::string_view name, UnitSystem units);

// ---- Commands -------------------------------------------------------------------------------

// A message to show; afterwards `field` takes the focus.
struct HeadMessage {
    std::string field;
    std::string text;
};

struct HeadResult {
    HeadSheet sheet;
    std::vector<HeadMessage> messages;  // in the order they are shown
    std::optional<std::string> focus;   // the field that has the focus afterwards
    // A step met a value it cannot calculate with (a head at a pressure below 0, a number too
    // large): it stopped at that row with a message, keeping the rows before.
    bool stopped = false;
};

// Leaving P(0), `Cfactor` or `Elev`: the field's check alone.
HeadResult leaveSingleField(const HeadSheet& sheet, std::string_view name);
// Leaving a K box: the K factors are checked, then the flow step.
HeadResult leaveKFactor(const HeadSheet& sheet);
// Leaving an L box: the lengths are checked, then the loss step.
HeadResult leaveLength(const HeadSheet& sheet);
// Leaving an E box: the elevation changes are checked (forced to 0 in the calculator modes),
// then the pressure step.
HeadResult leaveElevation(const HeadSheet& sheet);
// Leaving a D box: the diameters are checked, then rewritten to the chosen schedule with the
// common pipe size table. No loss or pressure is recomputed.
HeadResult leaveDiameter(const HeadSheet& sheet);
// The first row's "Fit" button losing the focus: the loss of every row with a diameter and a
// length above 0 (other rows keep their loss).
HeadResult leaveFirstFit(const HeadSheet& sheet);

// CalcGrid: the worksheet's own schedule rewrite, the losses and pressures of the piped rows,
// then 25 sweeps of the flow, loss and pressure steps; the focus goes to K(0).
HeadResult calcGrid(const HeadSheet& sheet);
// CalcK: the equivalent K factor, total flow and total pressure from the largest running flow
// and the largest pressure. Nothing changes when either is not above 0.
HeadResult calcK(const HeadSheet& sheet);

// The replacement text of CalcGrid's schedule rewrite for a diameter, or nullopt when the
// diameter is left as it is.
std::optional<std::string_view> calcGridDiameter(double d, Schedule schedule, UnitSystem units);

}  // namespace floquist::head
