#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"
#include "core/FieldRule.h"

namespace floquist {

// Gradient test of a water main: gauges along the main read a static and a residual pressure
// while one outlet flows. The friction loss between consecutive gauges is the growth of the
// pressure drop from one gauge to the next; the C factor of each stretch is then solved by
// the friction calculator from that loss.

inline constexpr std::size_t kGradientGauges = 10;     // Stat(0..9), Resid(0..9)
inline constexpr std::size_t kGradientStretches = 9;   // Loss(0..8), CFactor(0..8)
inline constexpr std::size_t kGradientLocations = 11;  // Location(0) flow, (1..10) gauges

inline constexpr std::string_view kGradientErrorTitle = "Gradient Error";

// Loss (CalcLoss).
struct GradientLossInput {
    std::array<double, kGradientGauges> stat{};   // static pressure of gauge k + 1, psi | bar
    std::array<double, kGradientGauges> resid{};  // residual pressure of gauge k + 1
    // What Loss(0..8) show now: a stretch whose far gauge has no reading keeps its text.
    std::array<std::string, kGradientStretches> loss;
};

struct GradientLossResult {
    std::array<std::string, kGradientStretches> loss;  // new texts of Loss(0..8)
    // Stretches whose loss came out negative, in order: each shows kNegativeLossMessage and
    // its Loss box reads "0".
    std::vector<std::size_t> negativeStretches;
};

inline constexpr std::string_view kNegativeLossMessage =
    "Negative loss, calculation aborted, omit entry";

GradientLossResult calculateGradientLosses(const GradientLossInput& input);

// C factor (CalcC): which stretch goes to the friction calculator next.
struct GradientCInput {
    UnitSystem units = UnitSystem::English;
    double flow = 0;  // Flow, gpm | lpm
    // Loss(0..8) and CFactor(0..8) as typed or computed; these boxes are not checked on
    // leaving, and a text that is not a number counts as an empty box (0).
    std::array<std::string, kGradientStretches> loss;
    std::array<std::string, kGradientStretches> cFactor;
};

enum class GradientCStatus {
    HandOff,              // stretch: open the friction calculator for it
    MissingFlow,          // message; Flow is set to "0" and takes the focus
    BlankEntry,           // a loss after an empty one
    NoCorrespondingLoss,  // every stretch with a loss has its C factor
};

struct GradientCResult {
    GradientCStatus status = GradientCStatus::HandOff;
    std::string message;
    std::string title;
    std::size_t stretch = 0;  // HandOff: the Loss/CFactor index to solve
};

GradientCResult chooseGradientStretch(const GradientCInput& input);

// The value an unchecked Loss or CFactor box counts as: its number, or 0.
double gradientBoxValue(std::string_view text);

// Checks on leaving Flow, Stat or Resid (title kGradientErrorTitle).
std::span<const FieldRule> gradientFieldRules(UnitSystem units);

// Location names hold at most 10 characters; a longer name is cut on leaving a location.
inline constexpr std::size_t kLocationMaxCharacters = 10;
inline constexpr std::string_view kLocationTooLongMessage =
    "String Length too long, should not exceed 10 characters";
// The first 10 characters (not bytes) of a UTF-8 name, or nullopt when it is short enough.
std::optional<std::string> shortenedLocation(std::string_view name);

}  // namespace floquist
