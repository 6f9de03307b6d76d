#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Units.h"
#include "core/FieldRule.h"

namespace floquist {

// Flow from pitot readings at up to eight open outlets: Q = c × F × d² × √P per row, and the
// total of the row flows as displayed (each rounded to one decimal).

inline constexpr std::size_t kDischargeRows = 8;

inline constexpr double kOrificeFactorEnglish = 29.8;         // gpm per (in² × psi^0.5)
inline constexpr double kOrificeFactorInternational = 0.666;  // lpm per (mm² × bar^0.5)

// Title of the Calc checks and of the "full" messages of Paste.
inline constexpr std::string_view kFlowDischargeErrorTitle = "Flow Discharge Error";
// Title of the checks on leaving a field.
inline constexpr std::string_view kOrificeDischargeErrorTitle = "Orifice Discharge Error";

struct DischargeRow {
    double pitot = 0;    // Pitot(i): velocity pressure, psi | bar
    double orifice = 0;  // Orifice(i): orifice diameter, in | mm
    double coeff = 0;    // Coeff(i): discharge coefficient, 0 to 1
};

struct DischargeInput {
    UnitSystem units = UnitSystem::English;
    std::array<DischargeRow, kDischargeRows> rows{};
};

enum class DischargeStatus { Ok, PitotOutOfRange, OrificeOutOfRange, CoeffOutOfRange };

struct DischargeFlows {
    std::array<std::string, kDischargeRows> flow;  // Flow(i), "###0.0"
    std::string total;                             // Total, "###0.0"
    double totalValue = 0;                         // the value Total reads back, gpm | lpm
};

struct DischargeResult {
    DischargeStatus status = DischargeStatus::Ok;
    std::string message;  // the first failing value's message, empty when Ok
    std::string title;
    std::string field;  // the failing control ("Orifice(3)"), empty when Ok
    // The new texts of Flow(0..7) and Total; nullopt after a failed check, which leaves every
    // output as it was.
    std::optional<DischargeFlows> flows;
};

// Checks every row (row 0 first; pitot, orifice, coefficient) against the Calc limits, then
// computes the flows.
DischargeResult calculateDischarge(const DischargeInput& input);

// Checks on leaving a Pitot, Orifice or Coeff field (title kOrificeDischargeErrorTitle).
std::span<const FieldRule> dischargeFieldRules(UnitSystem units);
// The stricter limits of Calc, the same names (title kFlowDischargeErrorTitle).
std::span<const FieldRule> dischargeCalcRules(UnitSystem units);

// Paste into a pump test: the note that records the readings, e.g. "65-70-Psi (2.5-in., 0.9)":
// every pitot text whose value is above 0 followed by "-", the unit, then the first row's
// orifice and coefficient texts.
std::string pumpTestNote(UnitSystem units, std::span<const std::string> pitotTexts,
                         std::string_view orifice0Text, std::string_view coeff0Text);

inline constexpr std::string_view kSupplyFullMessage =
    "Output space in supply form is full and should be cleared";
inline constexpr std::string_view kSupplyFullTitle = kFlowDischargeErrorTitle;
inline constexpr std::string_view kSupplyPastedMessage =
    "The calculated flow was pasted to the supply form, revise & repeat, or exit";
inline constexpr std::string_view kSupplyPastedTitle = "Orifice Discharge";
inline constexpr std::string_view kPumpFullMessage =
    "Output space in Pump form is full and should be cleared";
inline constexpr std::string_view kPumpFullTitle = kFlowDischargeErrorTitle;
inline constexpr std::string_view kPumpPastedMessage =
    "The calculated flow was pasted to the pump form, revise & repeat, or exit";
inline constexpr std::string_view kPumpPastedTitle = kOrificeDischargeErrorTitle;

}  // namespace floquist
