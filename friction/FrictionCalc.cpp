#include "friction/FrictionCalc.h"

#include <cmath>
#include <variant>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"

namespace floquist {

namespace {

constexpr std::array<FieldRule, 8> kEnglishRules = {{
    {"Flow", "0", 0, 10000, "Flow must be greater than zero and less than 10,000 gpm", false},
    {"C", "120"},
    {"Dia", "0", 0, 36, "Diameter must be greater than zero and less than 36 in."},
    {"Length", "0", 0, 10000, "Length must be greater than zero and less than 10,000 ft."},
    {"T", "0", 0, 50, "# of Ts must be greater than zero and less than 50"},
    {"E", "0", 0, 50, "# of Es must be greater than zero and less than 50"},
    {"FF", "0", 0, 50, "# of 45s must be greater than zero and less than 50"},
    {"CV", "0", 0, 50, "# of CVs must be greater than zero and less than 50"},
}};

constexpr std::array<FieldRule, 8> kInternationalRules = {{
    {"Flow", "0", 0, 40000, "Flow must be greater than zero and less than 40,000 lpm", false},
    {"C", "120"},
    {"Dia", "0", 0, 900, "Diameter must be greater than zero and less than 900 mm"},
    {"Length", "0", 0, 3000, "Length must be greater than zero and less than 3000 m"},
    {"T", "0", 0, 50, "# of Ts must be greater than zero and less than 50"},
    {"E", "0", 0, 50, "# of Es must be greater than zero and less than 50"},
    {"FF", "0", 0, 50, "# of 45s must be greater than zero and less than 50"},
    {"CV", "0", 0, 50, "# of CVs must be greater than zero and less than 50"},
}};

// The rows as one pass at one C factor leaves them.
struct RowPass {
    std::array<std::string, kFrictionRows> totLength;
    std::array<std::string, kFrictionRows> loss;
    double total = 0;  // sum of the displayed row losses, psi | bar
    // The first row after which the total is not a finite number (a diameter of almost 0).
    std::optional<std::size_t> overflowRow;
};

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

// The display format in which a row's total length and loss are written and read back.
std::string_view rowDisplayPattern(UnitSystem units) {
    return english(units) ? "###0.00" : "###0.000";
}

std::string arrayName(std::string_view name, std::size_t index) {
    return std::string(name) + "(" + std::to_string(index) + ")";
}

// The value the C box holds after a trial C was written into it as plain text.
double asWrittenToField(double c) {
    return parseNumber(fieldText(c)).value_or(c);
}

FrictionResult failure(FrictionStatus status, std::string_view message, std::string focusField) {
    FrictionResult result;
    result.status = status;
    result.message = message;
    result.title = kFrictionErrorTitle;
    result.focusField = std::move(focusField);
    return result;
}

// A pass whose loss overflowed: its "Infinity" must reach neither TotalLoss, nor the search,
// nor a Paste.
struct OverflowRow {
    std::size_t row = 0;
};

FrictionResult overflowFailure(OverflowRow overflow) {
    return failure(FrictionStatus::LossNotFinite,
                   "Diameter too small for its friction loss to be calculated",
                   arrayName("Dia", overflow.row));
}

// The checks that precede the row pass, in their order; nullopt when all pass.
std::optional<FrictionResult> failedCheck(const FrictionInput& in) {
    const FrictionRow& top = in.rows[0];
    if (!(top.length > 0) || (in.mode == FrictionMode::CFactor && !(top.dia > 0))) {
        return failure(FrictionStatus::TopRowMissing, "Pipe entry required in top row", "Dia(0)");
    }
    // A flow of 0 (or anything not above it) would give every row a loss of 0.
    if (!(in.flow > 0)) {
        return failure(FrictionStatus::MissingFlow, "Missing Flow", "");
    }
    for (std::size_t i = 0; i < kFrictionRows; ++i) {
        if (!(in.rows[i].dia > 0) && in.rows[i].length > 0) {
            return failure(FrictionStatus::MissingDiameter,
                           "Missing Diameter or Length Value for this entry",
                           arrayName("Length", i));
        }
    }
    if (in.mode == FrictionMode::Loss && !(in.c >= kFrictionLowestC && in.c <= kFrictionHighestC)) {
        return failure(FrictionStatus::COutOfRange, "C must be greater than 50 and less than 180",
                       "");
    }
    // A measured loss that is not a number has no C factor; one of 0 would stop the search
    // at C = 30 for any short pipe.
    if (in.mode == FrictionMode::CFactor &&
        !(in.measuredLoss && std::isfinite(*in.measuredLoss) && *in.measuredLoss > 0)) {
        return failure(FrictionStatus::MissingMeasuredLoss,
                       "Measured Total Loss must be greater than zero", "TotalLoss");
    }
    return std::nullopt;
}

// One row pass at C factor c: every row with a diameter gets its total length (straight
// length plus fittings at c) and its loss over that length as displayed.
RowPass rowPass(const FrictionInput& in, double c) {
    const std::string_view display = rowDisplayPattern(in.units);
    RowPass pass;
    for (std::size_t i = 0; i < kFrictionRows; ++i) {
        const FrictionRow& row = in.rows[i];
        double totLength = row.shownTotLength;
        double loss = 0;
        if (row.dia > 0) {
            const double fittings = FittingEquivalentLength(
                row.dia, row.elbows, row.tees, row.checkValves, row.fortyFives, c, in.units);
            totLength = displayRounded(fittings + row.length, display);
            loss =
                displayRounded(PipeFrictionLoss(totLength, in.flow, c, row.dia, in.units), display);
        }
        pass.total += loss;
        if (!std::isfinite(pass.total) && !pass.overflowRow) {
            pass.overflowRow = i;
        }
        pass.totLength[i] = formatNumber(totLength, frictionLengthPattern(in.units));
        pass.loss[i] = formatNumber(loss, frictionLossPattern(in.units));
    }
    return pass;
}

void showPass(FrictionResult& result, RowPass pass) {
    result.totLength = std::move(pass.totLength);
    result.loss = std::move(pass.loss);
    result.total = pass.total;
}

std::variant<FrictionResult, OverflowRow> lossMode(const FrictionInput& in) {
    RowPass pass = rowPass(in, in.c);
    if (pass.overflowRow) {
        return OverflowRow{*pass.overflowRow};
    }
    FrictionResult result;
    result.trialC = in.c;
    showPass(result, std::move(pass));
    result.totalLoss = formatNumber(result.total, frictionTotalLossPattern(in.units));
    result.c = formatNumber(in.c, kFrictionCPattern);
    return result;
}

std::variant<FrictionResult, OverflowRow> cFactorMode(const FrictionInput& in) {
    RowPass last;
    const auto totalLossAt = [&in, &last](double trialC) {
        last = rowPass(in, asWrittenToField(trialC));
        return last.total;
    };
    const CFactorSolution solution = SolveCFactor(*in.measuredLoss, totalLossAt);
    if (last.overflowRow) {
        return OverflowRow{*last.overflowRow};
    }

    FrictionResult result;
    showPass(result, std::move(last));
    result.trialC = solution.c;
    result.search = solution.outcome;
    result.c = formatNumber(asWrittenToField(solution.c), kFrictionCPattern);
    // A stalled search ends more than 0.1 away from the measured loss (the tolerance is tested
    // first): its C does not reproduce the loss, so it is refused like one out of range.
    if (solution.outcome != CFactorSolution::Outcome::Converged) {
        result.status = solution.outcome == CFactorSolution::Outcome::OutOfRange
                            ? FrictionStatus::SearchOutOfRange
                            : FrictionStatus::SearchStalled;
        result.message =
            "Calculation aborted, C factor will be either above 190 or below 10.  "
            "Non-realistic data has most likely been entered.";
        result.title = kFrictionLossErrorTitle;
    }
    return result;
}

}  // namespace

std::string_view frictionLossPattern(UnitSystem units) {
    return pressurePattern(units);
}

std::string_view frictionLengthPattern(UnitSystem units) {
    return english(units) ? "#####0.00" : "#####0.000";
}

std::string_view frictionTotalLossPattern(UnitSystem units) {
    return english(units) ? "#####0.00" : "#####0.000";
}

std::span<const FieldRule> frictionFieldRules(UnitSystem units) {
    return english(units) ? std::span<const FieldRule>(kEnglishRules)
                          : std::span<const FieldRule>(kInternationalRules);
}

FrictionResult calculateFriction(const FrictionInput& input) {
    std::optional<FrictionResult> failed = failedCheck(input);
    if (!failed) {
        std::variant<FrictionResult, OverflowRow> outcome =
            input.mode == FrictionMode::Loss ? lossMode(input) : cFactorMode(input);
        if (FrictionResult* result = std::get_if<FrictionResult>(&outcome)) {
            return std::move(*result);
        }
        failed = overflowFailure(std::get<OverflowRow>(outcome));
    }
    // Every loss box was set to 0 before the checks; C shows as a whole number after them.
    failed->loss.fill(formatNumber(0, frictionLossPattern(input.units)));
    failed->c = formatNumber(input.c, kFrictionCPattern);
    failed->trialC = input.c;
    return *std::move(failed);
}

std::optional<FeedMainPaste> feedMainPaste(double dia, double length, std::string_view diaText,
                                           std::string_view totLengthText) {
    if (dia != 0 && length != 0) {
        return FeedMainPaste{std::string(diaText), std::string(totLengthText)};
    }
    return std::nullopt;
}

}  // namespace floquist
