/*
 * Holds the Demand window's rules apart from any widget: the per-field limits and messages in both
 * unit systems, the Close and Paste checks built on them, the choice of calculator for "&Average
 * Density", and the conversions from field texts to the numbers that checks and the plot read.
 * Every field text is turned into a number through fieldValue, so a text that is not a number
 * counts as 0 in these checks. The unit system is passed in by the caller, which reads it from a
 * caption; nothing here keeps state between calls.
 */
#include "supplydemand/DemandData.h"

#include "core/DisplayRules.h"
#include "core/FieldRule.h"
#include "core/NumberFormat.h"
#include "graph/PlotFields.h"

namespace floquist::data {

namespace {

// Looked up by name through findDemandFieldRule, which returns the first match. The window and the
// graph file check both iterate this table, so each name must be a field the Demand window
// creates.
constexpr DemandFieldRule kDemandFieldRules[] = {
    {"Den",
     {4, "Density should be greater than zero and less than or equal to 4 gpm/sq.ft."},
     {160, "Density should be greater than zero and less than 160 mm/sq. m."}},
    {"Area",
     {10000, "Area should be greater than zero and less than 10,000 sq. ft."},
     {930, "Area should be greater than zero and less than 930 sq. m."}},
    {"Flow",
     {10000, "Flow should be greater than zero and less than 10,000 gpm"},
     {40000, "Flow should be greater than zero and less than 40,000 lpm"}},
    {"Pres",
     {400, "Pressure should be greater than zero and less than 400 psi"},
     {30, "Pressure should be greater than zero and less than 30 bar"}},
    {"Elev",
     {1500, "Elevation should be greater than zero and less than 1,500 ft."},
     {460, "Elevation should be greater than zero and less than 460 m."}},
    {"Gpm",
     {10000, "IRAS Flow should be greater than zero and less than 10,000 gpm"},
     {40000, "IRAS Flow should be greater than zero and less than 40,000 lpm"}},
    {"Psi",
     {400, "IRAS Pressure should be greater than zero and less than 400 psi"},
     {30, "IRAS Pressure should be greater than zero and less than 30 bar"}},
    {"Elev2",
     {150, "IRAS Elevation should be greater than zero and less than 150 ft."},
     {45, "IRAS Elevation should be greater than zero and less than 45 m."}},
};

// Close and Paste repeat the range checks of flow, pressure and elevation; the elevation
// message of these commands has no period after "ft".
constexpr DemandFieldRule kCloseElevationRule = {
    "Elev",
    {1500, "Elevation should be greater than zero and less than 1,500 ft"},
    {460, "Elevation should be greater than zero and less than 460 m."}};

// Refused by checkCeilingDemand for the ceiling pressure, and by checkDemandClose for the in-rack
// pressure.
constexpr std::string_view kBelowElevationPressure =
    "Pressure must be greater than Elevation pressure and greater than zero";
constexpr std::string_view kIrasBelowElevationPressure =
    "IRAS Pressure must be greater than IRAS Elevation pressure and greater than zero";

// Both ends are accepted. For example, with the English flow limit of 10000, a flow of 10000
// passes, while 10000.5 and -1 are refused.
bool outside(double value, double limit) {
    return value < 0 || value > limit;
}

// Checks 1 to 4 of Close, which Paste also runs.
std::optional<DemandRefusal> checkCeilingDemand(const DemandValues& v, UnitSystem units) {
    // Both names are in kDemandFieldRules, so these lookups always find a rule and can be
    // dereferenced without a check.
    const DemandFieldRule& flow = *findDemandFieldRule("Flow");
    const DemandFieldRule& pres = *findDemandFieldRule("Pres");
    if (outside(v.Flow, flow.limit(units).limit)) {
        return DemandRefusal{flow.limit(units).message, "Flow"};
    }
    if (outside(v.Pres, pres.limit(units).limit)) {
        return DemandRefusal{pres.limit(units).message, "Pres"};
    }
    // Uses the Close rule rather than the table's "Elev" rule. The limits are the same; only the
    // English message differs.
    if (outside(v.Elev, kCloseElevationRule.limit(units).limit)) {
        return DemandRefusal{kCloseElevationRule.limit(units).message, "Elev"};
    }
    // k is the pressure per unit of elevation in the given system. A pressure below k times the
    // elevation cannot lift water to the demand. A zero pressure is refused here even when the
    // elevation is 0, because 0 < k·0 is false.
    const double k = graphWaterColumnPressure(units);
    if (v.Pres < k * v.Elev || v.Pres == 0) {
        return DemandRefusal{kBelowElevationPressure, "Pres"};
    }
    return std::nullopt;
}

}  // namespace

// Converts each quantity from the calculator's units into the window's, then rounds for display.
// Flow uses "0.0" and elevation "0.00". Pressure uses pressurePattern, so the number of decimals
// follows the window's unit system.
ReceivedDemandTexts receivedDemandTexts(const DemandPoint& point, UnitSystem windowUnits) {
    using Q = calcfile::Quantity;
    const auto converted = [&](double value, Q quantity) {
        return calcfile::convert(value, quantity, point.units, windowUnits);
    };
    return {.Flow = formatNumber(converted(point.flow, Q::Flow), "0.0"),
            .Pres = formatNumber(converted(point.pressure, Q::Pressure), pressurePattern(windowUnits)),
            .Elev = formatNumber(converted(point.elevation, Q::Length), "0.00")};
}

// The comparison is exact: an empty caption or any other caption gives International.
UnitSystem demandUnits(std::string_view denlabelCaption) {
    return denlabelCaption == kDemandEnglishDensityCaption ? UnitSystem::English
                                                           : UnitSystem::International;
}

// Reads Label3, not Denlabel, so the calculators can follow a different caption than the window's
// own checks.
UnitSystem demandCalculatorUnits(std::string_view label3Caption) {
    return label3Caption == kDemandEnglishFlowCaption ? UnitSystem::English
                                                      : UnitSystem::International;
}

double fieldValue(std::string_view text) {
    return graph::plotFieldValue(text);
}

// Wraps the limit in a core FieldRule with the reset text "0", the bounds 0 and limit.limit, and
// the message, then chooses the typing or leaving check. The core verdict is mapped to the local
// one, with Refused becoming OutOfRange.
FieldVerdict checkRangeField(const FieldLimit& limit, std::string_view text, CheckMoment moment) {
    const FieldRule rule{{}, "0", 0, limit.limit, limit.message};
    const FieldCheck check = moment == CheckMoment::Typing ? checkFieldWhileTyping(rule, text)
                                                           : checkField(rule, text);
    switch (check.verdict) {
        case floquist::FieldVerdict::NotNumeric:
            return FieldVerdict::NotNumeric;
        case floquist::FieldVerdict::Refused:
            return FieldVerdict::OutOfRange;
        case floquist::FieldVerdict::Accepted:
            break;
    }
    return FieldVerdict::Accepted;
}

std::span<const DemandFieldRule> demandFieldRules() {
    return kDemandFieldRules;
}

// This is a linear search over the eight rules. An unknown name gives nullptr, so callers that
// dereference the result must pass a name from the table.
const DemandFieldRule* findDemandFieldRule(std::string_view name) {
    for (const DemandFieldRule& rule : kDemandFieldRules) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

// A demand with zero flow and zero pressure closes without any check, even when other fields hold
// values. The in-rack check runs only when Bal is set and the ceiling checks have passed. Gpm is
// never checked here.
std::optional<DemandRefusal> checkDemandClose(const DemandValues& values, UnitSystem units) {
    if (values.Flow == 0 && values.Pres == 0) {
        return std::nullopt;
    }
    if (auto refusal = checkCeilingDemand(values, units)) {
        return refusal;
    }
    const double k = graphWaterColumnPressure(units);
    if (values.Bal && (values.Psi < k * values.Elev2 || values.Psi == 0)) {
        return DemandRefusal{kIrasBelowElevationPressure, "Psi"};
    }
    return std::nullopt;
}

// Paste runs only the ceiling checks. Unlike Close, it also refuses an all-zero demand: pressure 0
// fails the elevation-pressure check.
std::optional<DemandRefusal> checkDemandPaste(const DemandValues& values, UnitSystem units) {
    return checkCeilingDemand(values, units);
}

// The grid wins when both flows are above 0. For example, grid 0 and tree 250 gives Tree. Zero or
// negative flows on both sides give None.
DensityCalculator averageDensityCalculator(double gridFlow, double treeFlow) {
    if (gridFlow > 0) {
        return DensityCalculator::Grid;
    }
    if (treeFlow > 0) {
        return DensityCalculator::Tree;
    }
    return DensityCalculator::None;
}

// Den and Area are not read, because Close and Paste do not check them.
DemandValues demandValues(const DemandTexts& texts) {
    return {.Flow = fieldValue(texts.Flow),
            .Pres = fieldValue(texts.Pres),
            .Elev = fieldValue(texts.Elev),
            .Gpm = fieldValue(texts.Gpm),
            .Psi = fieldValue(texts.Psi),
            .Elev2 = fieldValue(texts.Elev2),
            .Bal = texts.Bal};
}

// The same fields as demandValues, plus Den, Area and the Avg and NA boxes that the plot also
// needs.
graph::DemandPlotInput demandPlotInput(const DemandTexts& texts) {
    return {.Flow = fieldValue(texts.Flow),
            .Pres = fieldValue(texts.Pres),
            .Elev = fieldValue(texts.Elev),
            .Gpm = fieldValue(texts.Gpm),
            .Psi = fieldValue(texts.Psi),
            .Elev2 = fieldValue(texts.Elev2),
            .Den = fieldValue(texts.Den),
            .Area = fieldValue(texts.Area),
            .Bal = texts.Bal,
            .Avg = texts.Avg,
            .NA = texts.NA};
}

}  // namespace floquist::data
