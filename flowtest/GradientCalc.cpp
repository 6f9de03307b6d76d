/*
 * Computes the per-stretch friction losses of a gradient test and chooses which stretch's C factor
 * the friction calculator solves next. It also supplies the unit-dependent checks for Flow, Stat
 * and Resid, and cuts location names to length. calculateGradientLosses takes gauge pressures plus
 * the current Loss texts and returns new texts together with the stretches that came out negative.
 * chooseGradientStretch tests in a fixed order: Flow first, then gaps between losses, then the
 * first stretch that has a loss but no C factor. All functions are pure; the only data they share
 * are the constant rule tables.
 */
#include "flowtest/GradientCalc.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"

namespace floquist {

namespace {

// The resolution to which a stretch loss is kept, psi | bar: far finer than any gauge, far
// coarser than the rounding of the binary subtraction, which would otherwise turn two equal
// drops into a loss of ±7E-15 (a spurious "negative loss", or a loss handed to the C-factor
// search).
constexpr double kLossResolution = 1e-9;

// Each row pairs a field base name with its default text, its bounds and its message;
// findFieldRule looks rows up by that name, so the names must match the window's control bases.
constexpr std::array<FieldRule, 3> kEnglishRules = {{
    {"Flow", "0", 0, 10000, "Flow must be greater than zero and less than 10,000 gpm"},
    {"Stat", "0", 0, 400, "Static pressure must be greater than zero and less than 400 psi"},
    {"Resid", "0", 0, 400, "Residual pressure must be greater than zero and less than 400 psi"},
}};

constexpr std::array<FieldRule, 3> kInternationalRules = {{
    {"Flow", "0", 0, 38000, "Flow must be greater than zero and less than 38,000 lpm"},
    {"Stat", "0", 0, 28, "Static pressure must be greater than zero and less than 28 bar"},
    {"Resid", "0", 0, 28, "Residual pressure must be greater than zero and less than 28 bar"},
}};

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

// Stretch i runs from gauge i to gauge i + 1. Example: stat 60 and 58, resid 50 and 45 give a near
// drop of 10, a far drop of 13 and a loss of 3. Adding 0.0 turns a rounded -0.0 into +0.0.
double stretchLoss(const GradientLossInput& in, std::size_t i) {
    const double nearDrop = in.stat[i] - in.resid[i];
    const double farDrop = in.stat[i + 1] - in.resid[i + 1];
    return std::round((farDrop - nearDrop) / kLossResolution) * kLossResolution + 0.0;
}

GradientCResult refusal(GradientCStatus status, std::string_view message) {
    return {status, std::string(message), std::string(kGradientErrorTitle), 0};
}

}  // namespace

GradientLossResult calculateGradientLosses(const GradientLossInput& input) {
    GradientLossResult result;
    result.loss = input.loss;
    for (std::size_t i = 0; i < kGradientStretches; ++i) {
        // A far gauge without a positive static and residual reading leaves the stretch's old
        // text. The negated test also skips NaN. The near gauge is not tested, so a zero near
        // gauge counts as a near drop of 0.
        if (!(input.stat[i + 1] > 0) || !(input.resid[i + 1] > 0)) {
            continue;
        }
        const double loss = stretchLoss(input, i);
        if (loss < 0) {
            // Reported, and the stretch reads 0.
            result.negativeStretches.push_back(i);
        }
        result.loss[i] = fieldText(std::max(loss, 0.0));
    }
    return result;
}

double gradientBoxValue(std::string_view text) {
    return parseNumber(text).value_or(0);
}

// Loss and C factor boxes are read leniently through gradientBoxValue, because the window does not
// check them on leaving.
GradientCResult chooseGradientStretch(const GradientCInput& input) {
    if (!(input.flow > 0)) {
        return refusal(GradientCStatus::MissingFlow,
                       findFieldRule(gradientFieldRules(input.units), "Flow")->message);
    }
    // Example: Loss(0) reads 0 and Loss(1) reads 2.5, so BlankEntry is returned at i = 1. A
    // trailing run of zeros is allowed.
    for (std::size_t i = 1; i < kGradientStretches; ++i) {
        if (gradientBoxValue(input.loss[i]) > 0 && gradientBoxValue(input.loss[i - 1]) == 0) {
            return refusal(GradientCStatus::BlankEntry,
                           "Blank entry detected, entries should be consectutive");
        }
    }
    // Losses are consecutive by this point, so the first stretch with a loss and a zero C factor
    // is handed off, with an empty message and title.
    for (std::size_t i = 0; i < kGradientStretches; ++i) {
        if (gradientBoxValue(input.cFactor[i]) == 0 && gradientBoxValue(input.loss[i]) > 0) {
            return {GradientCStatus::HandOff, "", "", i};
        }
    }
    return refusal(GradientCStatus::NoCorrespondingLoss,
                   "C Factor Calculation aborted, No corresponding loss");
}

std::span<const FieldRule> gradientFieldRules(UnitSystem units) {
    return english(units) ? std::span<const FieldRule>(kEnglishRules)
                          : std::span<const FieldRule>(kInternationalRules);
}

// When the eleventh character start is reached, the bytes before it are returned, so the cut never
// splits a multi-byte character. Example: "Hydrant 12A" gives "Hydrant 12"; a name of exactly 10
// characters gives nullopt.
std::optional<std::string> shortenedLocation(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Every byte that does not continue a UTF-8 sequence starts a character.
        const bool continuation = (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
        if (!continuation && characters++ == kLocationMaxCharacters) {
            return std::string(name.substr(0, i));
        }
    }
    return std::nullopt;
}

}  // namespace floquist
