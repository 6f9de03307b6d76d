#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Hydraulics.h"
#include "core/Units.h"
#include "core/FieldRule.h"

namespace floquist {

// Hazen-Williams loss of up to five pipes in series at one flow and one C factor (Loss mode),
// or the C factor at which their total loss equals a measured loss (C-factor mode). Every
// value a later step reads is read back from its displayed, rounded text: a row's loss is
// the rounded total length times the loss rate, the total is the sum of rounded row losses.

inline constexpr std::size_t kFrictionRows = 5;

inline constexpr std::string_view kFrictionErrorTitle = "Friction Error";
// Title of the message of a C-factor search that left the range 10 to 190.
inline constexpr std::string_view kFrictionLossErrorTitle = "Friction Loss Error";

// Loss mode accepts C from 50 to 180, both ends included.
inline constexpr double kFrictionLowestC = 50;
inline constexpr double kFrictionHighestC = 180;

enum class FrictionMode {
    Loss,     // option CalcLoss: losses from C
    CFactor,  // option CalcC: C from the measured TotalLoss
};

struct FrictionRow {
    double dia = 0;          // Dia(i): inside diameter, in | mm
    double length = 0;       // Length(i): straight length, ft | m
    double tees = 0;         // T(i)
    double elbows = 0;       // E(i)
    double fortyFives = 0;   // FF(i), 45-degree elbows
    double checkValves = 0;  // CV(i)
    // The value TotLength(i) shows now; a row without diameter keeps it.
    double shownTotLength = 0;
};

struct FrictionInput {
    UnitSystem units = UnitSystem::English;
    FrictionMode mode = FrictionMode::Loss;
    double flow = 0;  // Flow, gpm | lpm, through every pipe
    double c = 120;   // C; in C-factor mode only shown again, the search starts at 10
    // TotalLoss as the measured loss in C-factor mode, psi | bar; nullopt when its text is
    // not a number. Not read in Loss mode.
    std::optional<double> measuredLoss;
    std::array<FrictionRow, kFrictionRows> rows{};
};

enum class FrictionStatus {
    Ok,
    TopRowMissing,        // "Pipe entry required in top row"
    MissingFlow,          // "Missing Flow"
    MissingDiameter,      // "Missing Diameter or Length Value for this entry"
    COutOfRange,          // Loss mode: "C must be greater than 50 and less than 180"
    MissingMeasuredLoss,  // C-factor mode: TotalLoss not a number or not above 0
    SearchOutOfRange,     // C-factor mode: the search left 10 to 190 (rows show the last pass)
    // C-factor mode: two trials gave the same total, more than 0.1 from the measured loss (a
    // pipe whose loss rounds to the same total at every trial); same message as out of range.
    SearchStalled,
    // A diameter so close to 0 (1E-60 or so) that the loss is no longer a finite number.
    LossNotFinite,
};

struct FrictionResult {
    FrictionStatus status = FrictionStatus::Ok;
    std::string message;     // empty when status is Ok
    std::string title;       // message box title
    std::string focusField;  // control that takes the focus after the message ("Dia(0)"), or ""

    // The texts the window shows afterwards. totLength: nullopt when no row pass ran (a
    // check failed), the boxes keep their texts. loss: always all five (0 after a failed
    // check). totalLoss: the new TotalLoss in Loss mode; nullopt leaves the box as it is
    // (C-factor mode keeps the measured loss; a failed check changes nothing).
    std::optional<std::array<std::string, kFrictionRows>> totLength;
    std::array<std::string, kFrictionRows> loss;
    std::optional<std::string> totalLoss;
    std::string c;  // C rounded to a whole number, "###" (0 shows as "")

    // C of the last row pass, or in C-factor mode the search's last trial (above 190 or
    // below 10 when it left the range), full precision.
    double trialC = 0;
    // The sum of the displayed row losses of the last row pass.
    double total = 0;
    std::optional<CFactorSolution::Outcome> search;  // C-factor mode, when the search ran
};

FrictionResult calculateFriction(const FrictionInput& input);

// Display patterns of the window.
std::string_view frictionLossPattern(UnitSystem units);       // "###0.00" | "###0.000"
std::string_view frictionLengthPattern(UnitSystem units);     // "#####0.00" | "#####0.000"
std::string_view frictionTotalLossPattern(UnitSystem units);  // "#####0.00" | "#####0.000"
inline constexpr std::string_view kFrictionCPattern = "###";

// Field checks on leaving a field: Flow, C and the columns Dia, Length, T, E, FF, CV.
std::span<const FieldRule> frictionFieldRules(UnitSystem units);

// Paste targets.
// Tree and grid calculators, and the worksheet's row: a row goes across only when its
// diameter and length are both non-zero; a row left empty writes nothing, so the target keeps
// its value.
struct FeedMainPaste {
    std::string dia;     // txtFeedDia(i)
    std::string length;  // txtFeedLength(i): the row's TotLength text
};
std::optional<FeedMainPaste> feedMainPaste(double dia, double length, std::string_view diaText,
                                           std::string_view totLengthText);

inline constexpr std::string_view kSupplyPasteFullMessage =
    "Output space in supply form is either full and should be cleared, or Supply form is not "
    "open";
inline constexpr std::string_view kSupplyPasteFullTitle = "Supply/Friction Loss Error";

}  // namespace floquist
