/*
 * Holds the field-check table of the pump rating window and Calc, which adjusts each field-test
 * point to the pump's rated speed. The usual path is pumpInput, which turns the box texts into
 * numbers, then calculatePumps, then applyPumpResult, which writes the adjusted texts back and
 * puts "0" into refused fields. calculatePumps checks the rated speed first and the two diameters
 * second, then adjusts each point and refuses any point whose result is not finite or lies beyond
 * the graph. Every failure is appended to one message list, and noteFailure decides which status
 * the result reports.
 */
#include "pump/PumpCalc.h"

#include <cmath>
#include <stdexcept>

#include "core/DisplayRules.h"
#include "core/FieldRule.h"
#include "core/NumberFormat.h"

namespace floquist::pump {

namespace {

// Shared by the rated-RPM entry of the check table and by the refusal in calculatePumps, so the
// window and Calc show the same text.
constexpr std::string_view kRatedRpmMessage =
    "Rated RPM should be numerical and between 1 and 5000 rpm's";

// The order here is the order pumpFieldChecks returns. Both lookups take the first matching entry.
// The Flow column checks rows 1 to 5 only, so the churn point in row 0 is never range-checked,
// while the other columns check rows 0 to 5.
const std::vector<PumpFieldCheck> kChecks = {
    {.field = kRatedRpmName,
     .defaultText = "0",
     .english = {0, 5000, kRatedRpmMessage},
     .international = {0, 5000, kRatedRpmMessage}},
    {.field = kSuctionDiameterName,
     .defaultText = "0",
     .english = {1, 36,
                 "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
     .international = {25, 914,
                       "Suction Diameter should be numerical, greater than 25 mm. and less than "
                       "914 mm."}},
    {.field = kDischargeDiameterName,
     .defaultText = "0",
     .english = {1, 36,
                 "Discharge Diameter should be numerical, greater than 1 in. and less than 36 "
                 "in."},
     .international = {25, 914,
                       "Discharge Diameter should be numerical, greater than 25 mm. and less "
                       "than 914 mm."}},
    {.field = "Flow1",
     .column = PumpColumn::Flow,
     .firstRow = 1,
     .lastRow = 5,
     .defaultText = "0",
     .english = {0, 10000, "Flow should be greater than zero and less than 10,000 gpm"},
     .international = {0, 40000, "Flow should be greater than zero and less than 40,000 lpm"}},
    {.field = "SPres1",
     .column = PumpColumn::SuctionPressure,
     .firstRow = 0,
     .lastRow = 5,
     .defaultText = "0",
     .english = {-14.67, 400, "Pressure should be greater than -14.67 psi and less than 400 psi"},
     .international = {-1.01, 30,
                       "Pressure should be greater than -1.01 bar and less than 30 bar"}},
    {.field = "DPres1",
     .column = PumpColumn::DischargePressure,
     .firstRow = 0,
     .lastRow = 5,
     .defaultText = "0",
     .english = {0, 400, "Pressure should be greater than zero and less than 400 psi"},
     .international = {0, 30, "Pressure should be greater than zero and less than 30 bar"}},
    {.field = "RPM",
     .column = PumpColumn::Speed,
     .firstRow = 0,
     .lastRow = 5,
     .defaultText = "0",
     .english = {0, 5000, "RPMs should be greater than zero and less than 5000"},
     .international = {0, 5000, "RPMs should be greater than zero and less than 5000"}},
};

double velocityPressureConstant(UnitSystem units) {
    return units == UnitSystem::English ? kVelocityPressureConstantEnglish
                                        : kVelocityPressureConstantInternational;
}

// The stored numbers are read back from the texts, so they match what the box shows. For example,
// a flow of 1052.34 is formatted "1052.3", and the display rule then gives "1052" and a value of
// 1052.
AdjustedPoint displayedPoint(double flow, double pressure, UnitSystem units) {
    AdjustedPoint point;
    point.flowText = displayedAdjustedFlow(formatNumber(flow, "###0.0"));
    point.pressureText =
        displayedAdjustedPressure(formatNumber(pressure, pressurePattern(units)));
    point.flow = fieldValue(point.flowText);
    point.pressure = fieldValue(point.pressureText);
    return point;
}

// The four readings of one point, in the window's unit system.
struct PointReadings {
    double flow;               // Q
    double suctionPressure;    // Ps
    double dischargePressure;  // Pd
    double speed;              // N
};

// Adjusts one point to the rated speed R; nullopt when the point does not qualify.
std::optional<std::pair<double, double>> adjustedValues(const PointReadings& reading,
                                                        const PumpInput& input, double ratedSpeed) {
    // A point qualifies only when discharge exceeds suction and its speed is above 0; the speed
    // test also keeps the ratio below from dividing by zero.
    const double netPressure = reading.dischargePressure - reading.suctionPressure;
    if (!(netPressure > 0 && reading.speed > 0)) {
        return std::nullopt;
    }
    // Example: rated 1780 and measured 1760 give a ratio of 1.01136, so a flow of 1000 gpm becomes
    // 1011.36. When the rated speed was refused and set to 0, the ratio is 0: the flow becomes 0
    // and the point keeps only its net pressure.
    const double speedRatio = ratedSpeed / reading.speed;
    const double flow = reading.flow * speedRatio;
    // Uses the measured flow squared times the ratio squared, which equals the adjusted flow
    // squared. Example in English units, with Q 1000, discharge 6 in and suction 8 in: 1126.13 ×
    // (1/1296 − 1/4096) × 1.02286 adds about 0.61 psi.
    const double velocityTerm =
        (reading.flow * reading.flow / velocityPressureConstant(input.units)) *
        (1.0 / std::pow(input.dischargeDiameter, 4) - 1.0 / std::pow(input.suctionDiameter, 4)) *
        (speedRatio * speedRatio);
    return std::pair{flow, netPressure + velocityTerm};
}

std::optional<PumpCalcMessage> refusedDiameter(const PumpInput& input) {
    const std::array<std::pair<std::string_view, double>, 2> diameters = {
        std::pair{kSuctionDiameterName, input.suctionDiameter},
        std::pair{kDischargeDiameterName, input.dischargeDiameter},
    };
    // Suction is checked before discharge, and only the first refused diameter is reported.
    for (const auto& [name, value] : diameters) {
        // Only a diameter that is no pipe is refused: one outside the entry range may come
        // from a file converted from the other unit system (25 mm opens as 0.984 in).
        const FieldLimits& limits = pumpFieldCheck(name).limits(input.units);
        // Written as a negated comparison so that NaN is refused as well as 0 and negative values.
        if (!(value > 0)) {
            return PumpCalcMessage{std::string(name), std::string(limits.message)};
        }
    }
    return std::nullopt;
}

// The test index is zero-based and is shown plus one; the row is shown as is, from 0 to 5.
std::string pointOutOfRangeMessage(std::size_t test, std::size_t row) {
    return "The readings of row " + std::to_string(row) + " of test " + std::to_string(test + 1) +
           " give an adjusted flow or pressure out of range";
}

// Why an adjusted point is beyond the largest scale of the graph, or nullopt when it is not.
std::optional<std::string> beyondTheGraph(const AdjustedPoint& point, UnitSystem units,
                                          std::size_t test, std::size_t row) {
    // Compares the displayed (rounded) values, and checks flow before pressure, so only one reason
    // is given. For example, a speed typed as 1 at a rated 1780 turns 500 gpm into 890,000 gpm.
    const bool english = units == UnitSystem::English;
    const double maxFlow = english ? kMaxAdjustedFlowEnglish : kMaxAdjustedFlowInternational;
    const double maxPressure =
        english ? kMaxAdjustedPressureEnglish : kMaxAdjustedPressureInternational;
    const std::string flowUnit = english ? " gpm" : " lpm";
    const std::string pressureUnit = english ? " psi" : " bar";
    std::string what;
    if (point.flow > maxFlow) {
        what = "an adjusted flow of " + formatNumber(point.flow, "#,##0") + flowUnit +
               ", more than the graph's largest scale of " + formatNumber(maxFlow, "#,##0") +
               flowUnit;
    } else if (point.pressure > maxPressure) {
        what = "an adjusted pressure of " + formatNumber(point.pressure, "#,##0.00") +
               pressureUnit + ", more than the graph's largest scale of " +
               formatNumber(maxPressure, "#,##0") + pressureUnit;
    } else {
        return std::nullopt;
    }
    return "The readings of row " + std::to_string(row) + " of test " + std::to_string(test + 1) +
           " give " + what + "; check the speed and the readings of that row";
}

// The status keeps the first failure. DiameterRefused always replaces it, because that status
// means nothing was adjusted. Every message is appended, in the order it occurs.
void noteFailure(PumpCalcResult& result, PumpCalcStatus status, PumpCalcMessage message) {
    if (result.status == PumpCalcStatus::Ok || status == PumpCalcStatus::DiameterRefused) {
        result.status = status;
    }
    result.messages.push_back(std::move(message));
}

}  // namespace

const std::vector<PumpFieldCheck>& pumpFieldChecks() {
    return kChecks;
}

// Linear search by name. Column entries match by their stem ("Flow1"). An unknown name throws
// out_of_range.
const PumpFieldCheck& pumpFieldCheck(std::string_view field) {
    for (const PumpFieldCheck& check : kChecks) {
        if (check.field == field) {
            return check;
        }
    }
    throw std::out_of_range("no check for the pump field " + std::string(field));
}

// Single-field entries have no column, so they never match here. Only the four column entries can
// be found.
const PumpFieldCheck& pumpFieldCheck(PumpColumn column) {
    for (const PumpFieldCheck& check : kChecks) {
        if (check.column == column) {
            return check;
        }
    }
    throw std::out_of_range("no check for this pump column");
}

// The general check returns the text the box keeps or is reset to. Only a Refused verdict carries
// the limits' message, so a non-number reset to its default text is silent.
FieldCheckOutcome checkField(const PumpFieldCheck& check, std::string_view text, UnitSystem units) {
    const FieldLimits& limits = check.limits(units);
    const FieldCheck result = floquist::checkField(
        {check.field, check.defaultText, limits.low, limits.high, limits.message}, text);
    if (result.verdict == FieldVerdict::Refused) {
        return {result.text, limits.message};
    }
    return {result.text, std::nullopt};
}

// Every value goes through fieldValue. The diameters' default of 1 is therefore always
// overwritten, and an empty diameter box reaches Calc as 0 and is refused there.
PumpInput pumpInput(const PumpFileData& fields) {
    PumpInput input;
    input.units = fields.units;
    input.ratedSpeed = fieldValue(fields.ratedRpm);
    input.suctionDiameter = fieldValue(fields.suctionDiameter);
    input.dischargeDiameter = fieldValue(fields.dischargeDiameter);
    for (std::size_t test = 0; test < kTestCount; ++test) {
        const PumpTestFields& from = fields.tests[test];
        PumpTestReadings& to = input.tests[test];
        for (std::size_t row = 0; row < kPointCount; ++row) {
            to.flow[row] = fieldValue(from.flow[row]);
            to.suctionPressure[row] = fieldValue(from.suctionPressure[row]);
            to.dischargePressure[row] = fieldValue(from.dischargePressure[row]);
            to.speed[row] = fieldValue(from.speed[row]);
        }
    }
    return input;
}

PumpCalcResult calculatePumps(const PumpInput& input) {
    PumpCalcResult result;  // every adjusted box "0"

    // An out-of-range rated speed is reported, but Calc goes on with speed 0 rather than stopping.
    double ratedSpeed = input.ratedSpeed;
    if (!(ratedSpeed >= kMinRatedSpeed && ratedSpeed <= kMaxRatedSpeed)) {
        noteFailure(result, PumpCalcStatus::RatedSpeedRefused,
                    {std::string(kRatedRpmName), std::string(kRatedRpmMessage)});
        ratedSpeed = 0;
    }

    // A diameter of 0 (what the field check leaves after refusing a value) would divide by
    // zero in the velocity-pressure term: no point is adjusted until both diameters are above 0.
    if (std::optional<PumpCalcMessage> refusal = refusedDiameter(input)) {
        noteFailure(result, PumpCalcStatus::DiameterRefused, std::move(*refusal));
        return result;
    }

    // Rows are the outer loop, so refusal messages come row by row across the tests: row 1 of
    // tests 1, 2 and 3 comes before row 2 of test 1.
    for (std::size_t row = 0; row < kPointCount; ++row) {
        for (std::size_t test = 0; test < kTestCount; ++test) {
            const PumpTestReadings& readings = input.tests[test];
            const PointReadings reading{readings.flow[row], readings.suctionPressure[row],
                                        readings.dischargePressure[row], readings.speed[row]};
            const auto adjusted = adjustedValues(reading, input, ratedSpeed);
            // A point that does not qualify keeps the "0" texts the result started with, and no
            // message is added.
            if (!adjusted) {
                continue;
            }
            const auto [flow, pressure] = *adjusted;
            // A non-finite result, for example from a measured speed so small that the ratio
            // overflows, is refused. The message names that row's speed box and leaves its text in
            // place (resetField false).
            if (!std::isfinite(flow) || !std::isfinite(pressure)) {
                noteFailure(result, PumpCalcStatus::PointOutOfRange,
                            {controlName(PumpColumn::Speed, test, row),
                             pointOutOfRangeMessage(test, row), false});
                continue;
            }
            const AdjustedPoint point = displayedPoint(flow, pressure, input.units);
            if (std::optional<std::string> why = beyondTheGraph(point, input.units, test, row)) {
                noteFailure(result, PumpCalcStatus::PointOutOfRange,
                            {controlName(PumpColumn::Speed, test, row), std::move(*why), false});
                continue;
            }
            // Only points that pass every check overwrite the result's zeros.
            result.tests[test][row] = point;
        }
    }
    return result;
}

// The adjusted texts of every test and row are copied, including the "0" of each point that was
// skipped or refused.
void applyPumpResult(const PumpCalcResult& result, PumpFileData& fields) {
    for (std::size_t test = 0; test < kTestCount; ++test) {
        for (std::size_t row = 0; row < kPointCount; ++row) {
            const AdjustedPoint& point = result.tests[test][row];
            fields.tests[test].adjustedFlow[row] = point.flowText;
            fields.tests[test].adjustedPressure[row] = point.pressureText;
        }
    }
    for (const PumpCalcMessage& message : result.messages) {
        // Point messages have resetField false; only the rated-speed and diameter messages can
        // reset a field.
        if (!message.resetField) {
            continue;
        }
        if (message.field == kRatedRpmName) {
            fields.ratedRpm = "0";
        } else if (message.field == kSuctionDiameterName) {
            fields.suctionDiameter = "0";
        } else if (message.field == kDischargeDiameterName) {
            fields.dischargeDiameter = "0";
        }
    }
}

// Only a parseable value above 0 is reformatted, so "1052.3" becomes "1052", while "0" or "-5.0"
// is returned exactly as written.
std::string displayedAdjustedFlow(std::string_view written) {
    const std::optional<double> value = parseNumber(written);
    if (value && *value > 0) {
        return formatNumber(*value, "###0");
    }
    return std::string(written);
}

// A parseable positive pressure gets two decimals, so "87.4" becomes "87.40"; zero, negative or
// non-numeric text is kept as written.
std::string displayedAdjustedPressure(std::string_view written) {
    const std::optional<double> value = parseNumber(written);
    if (value && *value > 0) {
        return formatNumber(*value, "###0.00");
    }
    return std::string(written);
}

}  // namespace floquist::pump
