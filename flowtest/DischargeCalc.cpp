/*
 * Checks eight orifice discharge rows against per-system limits, then computes each row's flow and
 * their total as display text. calculateDischarge runs failedCheck first. The first value out of
 * range ends the work with a status, message, title and control name, and no flows. Otherwise
 * orificeFlow gives each row's flow, formatted to one decimal, and the total is built from the
 * rounded displayed flows. Each system has two rule tables, one for leaving a field and one for
 * Calc, and pumpTestNote builds the paste note from the raw field texts.
 */
#include "flowtest/DischargeCalc.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace floquist {

namespace {

// One pattern serves both the row flows and the total, so both are rounded to one decimal.
constexpr std::string_view kFlowPattern = "###0.0";

constexpr std::array<FieldRule, 3> kEnglishFieldRules = {{
    {"Pitot", "0", 0, 150, "Pitot pressure should be greater than zero and less than 150 psi"},
    {"Orifice", "0", 0, 6, "Orifice Diameter should be greater than zero and less than 6 in."},
    {"Coeff", "0", 0, 1, "Discharge Coeffient should be greater than zero and less than 1"},
}};

constexpr std::array<FieldRule, 3> kInternationalFieldRules = {{
    {"Pitot", "0", 0, 10, "Pitot pressure should be greater than zero and less than 10 bar"},
    {"Orifice", "0", 0, 150, "Orifice Diameter should be greater than zero and less than 150 mm"},
    {"Coeff", "0", 0, 1, "Discharge Coeffient should be greater than zero and less than 1"},
}};

// The English orifice check allows 0 although its message names 1; the International one
// needs 1 mm in every row, used or not.
constexpr std::array<FieldRule, 3> kEnglishCalcRules = {{
    {"Pitot", "0", 0, 150, "Pitot Pressures should be greater than 0 and less than 150 psi"},
    {"Orifice", "0", 0, 6, "Orifice Diameter should be greater than 1 and less than 6 in."},
    {"Coeff", "0", 0, 1,
     "Discharge Coefficient should be greater than 0 and less than or equal to 1"},
}};

constexpr std::array<FieldRule, 3> kInternationalCalcRules = {{
    {"Pitot", "0", 0, 10.5, "Pitot Pressures should be greater than 0 and less than 10.5 bar"},
    {"Orifice", "0", 1, 150, "Orifice Diameter should be greater than 1 and less than 150 mm"},
    {"Coeff", "0", 0, 1,
     "Discharge Coefficient should be greater than 0 and less than or equal to 1"},
}};

// Any system other than English takes the International factor, rules and unit words.
bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

bool withinRule(const FieldRule& rule, double value) {
    return value >= rule.min && value <= rule.max;  // false for a value that is not a number
}

// The first value of the rows outside its Calc limits, as a failed result.
std::optional<DischargeResult> failedCheck(const DischargeInput& input) {
    // Rules are matched to values by position, so each table must stay in the order Pitot,
    // Orifice, Coeff to line up with kStatus and with the values array below.
    const std::span<const FieldRule> rules = dischargeCalcRules(input.units);
    constexpr std::array<DischargeStatus, 3> kStatus = {DischargeStatus::PitotOutOfRange,
                                                        DischargeStatus::OrificeOutOfRange,
                                                        DischargeStatus::CoeffOutOfRange};
    for (std::size_t i = 0; i < kDischargeRows; ++i) {
        const DischargeRow& row = input.rows[i];
        const std::array<double, 3> values = {row.pitot, row.orifice, row.coeff};
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (!withinRule(rules[k], values[k])) {
                DischargeResult result;
                result.status = kStatus[k];
                result.message = rules[k].message;
                result.title = kFlowDischargeErrorTitle;
                // The index is 0-based, as in the control names: rule "Orifice" failing in row 3
                // gives "Orifice(3)".
                result.field = std::string(rules[k].name) + "(" + std::to_string(i) + ")";
                return result;
            }
        }
    }
    return std::nullopt;
}

// Example, English: coeff 0.9 × 29.8 × 2.5 × 2.5 × √64 = 26.82 × 6.25 × 8 = 1341.0 gpm. A row
// whose pitot or orifice is 0 gives 0.0.
double orificeFlow(UnitSystem units, const DischargeRow& row) {
    const double factor = english(units) ? kOrificeFactorEnglish : kOrificeFactorInternational;
    // failedCheck has already rejected negative pitots, so the square root is always taken of a
    // value of 0 or more.
    return row.coeff * factor * row.orifice * row.orifice * std::sqrt(row.pitot);
}

}  // namespace

std::span<const FieldRule> dischargeFieldRules(UnitSystem units) {
    return english(units) ? std::span<const FieldRule>(kEnglishFieldRules)
                          : std::span<const FieldRule>(kInternationalFieldRules);
}

std::span<const FieldRule> dischargeCalcRules(UnitSystem units) {
    return english(units) ? std::span<const FieldRule>(kEnglishCalcRules)
                          : std::span<const FieldRule>(kInternationalCalcRules);
}

DischargeResult calculateDischarge(const DischargeInput& input) {
    // A failed check returns before any flow is computed, so the result's flows stay nullopt and
    // the caller leaves its outputs untouched.
    if (std::optional<DischargeResult> failed = failedCheck(input)) {
        return *std::move(failed);
    }
    DischargeFlows flows;
    double total = 0;
    for (std::size_t i = 0; i < kDischargeRows; ++i) {
        const double flow = orificeFlow(input.units, input.rows[i]);
        flows.flow[i] = formatNumber(flow, kFlowPattern);
        // Total is written as plain text of the running sum of the displayed flows and
        // reformatted: each step reads back the rounded text.
        const double sum = total + displayRounded(flow, kFlowPattern);
        // If the text does not parse back, the unrounded sum is used in its place.
        total = displayRounded(parseNumber(fieldText(sum)).value_or(sum), kFlowPattern);
    }
    flows.total = formatNumber(total, kFlowPattern);
    // totalValue holds the same number the Total text shows, so a caller need not parse the text
    // again.
    flows.totalValue = total;
    DischargeResult result;
    result.flows = std::move(flows);
    return result;
}

std::string pumpTestNote(UnitSystem units, std::span<const std::string> pitotTexts,
                         std::string_view orifice0Text, std::string_view coeff0Text) {
    std::string note;
    for (const std::string& pitot : pitotTexts) {
        // Texts that do not parse count as 0 and are skipped. The rest are copied exactly as
        // typed, so "65.0" stays "65.0".
        if (parseNumber(pitot).value_or(0) > 0) {
            note += pitot;
            note += "-";
        }
    }
    // The unit is appended even when no pitot was counted, giving for example "Psi (0-in., 0)".
    note += english(units) ? "Psi" : "Bar";
    note += " (";
    note += orifice0Text;
    note += english(units) ? "-in." : "-mm.";
    note += ", ";
    note += coeff0Text;
    note += ")";
    return note;
}

}  // namespace floquist
