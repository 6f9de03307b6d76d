#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"
#include "pump/PumpData.h"

// Correction of fire-pump test readings to the pump's rated speed. The measured flow scales
// with the speed ratio; the net pressure (discharge minus suction) is corrected by the
// difference of the velocity pressures in the discharge and suction pipes, that difference
// scaled with the square of the speed ratio.

namespace floquist::pump {

inline constexpr std::string_view kPumpErrorTitle = "Pump Rating Error";

// Velocity-pressure constant c of Q^2 / (c d^4): gpm, in, psi ...
inline constexpr double kVelocityPressureConstantEnglish = 888.0;
// ... and lpm, mm, bar.
inline constexpr double kVelocityPressureConstantInternational = 0.443;

// Rated speeds that Calc accepts, rpm.
inline constexpr double kMinRatedSpeed = 1.0;
inline constexpr double kMaxRatedSpeed = 5000.0;

// The largest adjusted flow and pressure the graph's scales can show (gpm and psi, lpm and
// bar). A point adjusted beyond them comes from readings that cannot be right (a speed typed
// as 1 instead of 1780, say) and is refused rather than shown as a result.
inline constexpr double kMaxAdjustedFlowEnglish = 10000.0;
inline constexpr double kMaxAdjustedPressureEnglish = 400.0;
inline constexpr double kMaxAdjustedFlowInternational = 40000.0;
inline constexpr double kMaxAdjustedPressureInternational = 30.0;

// ---- Field checks -----------------------------------------------------------------------

// The range a field accepts in one unit system; both ends are accepted.
struct FieldLimits {
    double low = 0;
    double high = 0;
    std::string_view message;  // shown with kPumpErrorTitle when a value lies outside
};

// One row of the window's field checks. A field that fails is set to defaultText and focused.
// A text that is not a number becomes defaultText without a message.
struct PumpFieldCheck {
    std::string_view field;            // a single field's name, or the stem of a column ("SPres1")
    std::optional<PumpColumn> column;  // the column of every test this row checks
    std::size_t firstRow = 0;          // rows of the column that are checked
    std::size_t lastRow = 0;
    std::string_view defaultText;
    FieldLimits english;
    FieldLimits international;

    const FieldLimits& limits(UnitSystem units) const {
        return units == UnitSystem::English ? english : international;
    }
};

// RatedRPM, SucDia, DisDia, then the flow, suction, discharge and speed columns.
const std::vector<PumpFieldCheck>& pumpFieldChecks();
// The check of a single field ("RatedRPM") or of a column (PumpColumn::Speed).
const PumpFieldCheck& pumpFieldCheck(std::string_view field);
const PumpFieldCheck& pumpFieldCheck(PumpColumn column);

// The outcome of checking one box: the text it keeps or is reset to, and the message to show.
struct FieldCheckOutcome {
    std::string text;
    std::optional<std::string_view> message;
};
FieldCheckOutcome checkField(const PumpFieldCheck& check, std::string_view text, UnitSystem units);

// ---- Calc -------------------------------------------------------------------------------

struct PumpTestReadings {
    std::array<double, kPointCount> flow{};               // gpm | lpm
    std::array<double, kPointCount> suctionPressure{};    // psi | bar
    std::array<double, kPointCount> dischargePressure{};  // psi | bar
    std::array<double, kPointCount> speed{};              // rpm
};

struct PumpInput {
    UnitSystem units = UnitSystem::English;
    double ratedSpeed = 0;         // rpm
    double suctionDiameter = 1;    // in | mm
    double dischargeDiameter = 1;  // in | mm
    std::array<PumpTestReadings, kTestCount> tests{};
};

// The values of the window's boxes (a text that is not a number counts as 0).
PumpInput pumpInput(const PumpFileData& fields);

// One adjusted point as the window shows it and as later steps (the pump curves, the
// report, the file) read it back: the text of Flow2(i) / Pres2(i) and the value of that text.
struct AdjustedPoint {
    std::string flowText = "0";
    std::string pressureText = "0";
    double flow = 0;      // gpm | lpm at rated speed
    double pressure = 0;  // net psi | bar at rated speed
};

enum class PumpCalcStatus {
    Ok,
    RatedSpeedRefused,  // the rated speed is out of range; the points were adjusted to speed 0
    DiameterRefused,    // a gauge pipe diameter is not above 0; nothing was adjusted
    PointOutOfRange,    // a point's readings give no finite adjusted value, or one beyond the
                        // graph's largest scale; it keeps zeros
};

// A message Calc shows (title kPumpErrorTitle); afterwards the named field is focused and,
// when resetField is set, its text becomes "0".
struct PumpCalcMessage {
    std::string field;
    std::string text;
    bool resetField = true;
};

struct PumpCalcResult {
    // The first check that failed; DiameterRefused whenever no point was adjusted.
    PumpCalcStatus status = PumpCalcStatus::Ok;
    std::vector<PumpCalcMessage> messages;  // in the order they are shown
    std::array<std::array<AdjustedPoint, kPointCount>, kTestCount> tests;
};

// Calc: every adjusted box of the three tests is first set to "0"; then each point whose
// discharge exceeds its suction and whose speed is above 0 is adjusted to the rated speed.
PumpCalcResult calculatePumps(const PumpInput& input);

// Writes Calc's outcome into the fields: the adjusted boxes, and "0" in each refused field.
void applyPumpResult(const PumpCalcResult& result, PumpFileData& fields);

// The display rule of the adjusted boxes: whenever one changes, every adjusted flow of its
// test above 0 is shown as a whole number ("###0") and every adjusted pressure above 0 with
// two decimals ("###0.00"); a value of 0 or below keeps the text it was written with.
std::string displayedAdjustedFlow(std::string_view written);
std::string displayedAdjustedPressure(std::string_view written);

}  // namespace floquist::pump
