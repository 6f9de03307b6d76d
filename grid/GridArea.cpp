/*
 * Validates and completes the grid calculator's design fields, read as texts from a GridFieldTexts
 * and returned as a GridCommandResult of changed texts, messages and a field to focus. A refusal
 * carries one message and a focus field and changes nothing. convertDesign checks the entered pair
 * of design values and derives the other pair. calcArea runs wider checks and completes the design
 * the same way. It then derives, from the formatted texts, the heads per line in the design area,
 * the full lines, the odd heads and the skew. convertSchedule rewrites each pipe diameter through
 * the size bands of the unit system.
 */
#include "grid/GridArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/DisplayRules.h"
#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "grid/GridFields.h"

namespace floquist::grid {

namespace {

// Smallest area one head may cover: sq. ft. | sq. m.
constexpr double kMinHeadAreaEnglish = 25.0;
constexpr double kMinHeadAreaInternational = 2.32;
// The skew rounds to the nearest whole number, halves going down.
constexpr double kSkewRound = 0.499;

// Branch-line end fitting, ft, by diameter band (lower excluded, upper included), with and
// without outriggers.
struct EndAllowance {
    // Each band is checked as lower < d ≤ upper; the outrigger and plain bounds differ only in the
    // first two rows (0.9 against 0.875).
    double lowerOutrigger;
    double upperOutrigger;
    double feetOutrigger;
    double lowerPlain;
    double upperPlain;
    double feetPlain;
};
// Bands run from 0.625 to 11 in.; e.g. 1.0 in. falls in (0.9, 1.125] and (0.875, 1.125], giving 5
// ft with outriggers and 3 ft without.
constexpr std::array<EndAllowance, 13> kEndAllowances = {{
    {0.625, 0.9, 4, 0.625, 0.875, 2},
    {0.9, 1.125, 5, 0.875, 1.125, 3},
    {1.125, 1.45, 7, 1.125, 1.45, 3},
    {1.45, 1.75, 8, 1.45, 1.75, 4},
    {1.75, 2.25, 10, 1.75, 2.25, 5},
    {2.25, 2.75, 12, 2.25, 2.75, 6},
    {2.75, 3.3, 15, 2.75, 3.3, 8},
    {3.3, 3.8, 17, 3.3, 3.8, 8},
    {3.8, 4.5, 20, 3.8, 4.5, 10},
    {4.5, 5.5, 25, 4.5, 5.5, 12},
    {5.5, 7, 30, 5.5, 7, 14},
    {7, 9, 37, 7, 9, 18},
    {9, 11, 50, 9, 11, 24},
}};

// Every unit system other than English takes the metric branch.
bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

// Checked means heads and end-head pressure are entered and density and area derived; unchecked
// means the reverse.
bool headsPressureMode(const GridFieldTexts& fields) {
    return fields.checked(GridField::HeadsMEHP);
}

// A refusal has no changed fields, so the caller keeps the texts as entered.
GridCommandResult refusal(std::string message, GridField focus) {
    GridCommandResult result;
    result.messages.push_back(std::move(message));
    result.focusField = std::string(gridFieldName(focus));
    return result;
}

std::string kFactorMessage(UnitSystem units) {
    return english(units) ? "Kfactor must be a positive number less than 30 gpm/psi^.5"
                          : "Kfactor must be a positive number less than 430 lpm/bar^.5";
}

// Negative spacings are refused one at a time; a zero spacing passes those checks but gives a
// product under the minimum, which keeps calcArea's division by head spacing away from zero. E.g.
// 10 × 12 = 120 sq. ft. passes and 4 × 5 = 20 is refused, with focus on head spacing whichever
// value is small.
std::optional<GridCommandResult> spacingRefusal(UnitSystem units, const GridFieldTexts& fields) {
    const double hdSp = fields.number(GridField::HdSp);
    const double lineSp = fields.number(GridField::LineSp);
    if (hdSp < 0) {
        return refusal("Head spacing should be a positive number", GridField::HdSp);
    }
    if (lineSp < 0) {
        return refusal("Line spacing should be a positive number", GridField::LineSp);
    }
    const double minimum = english(units) ? kMinHeadAreaEnglish : kMinHeadAreaInternational;
    if (hdSp * lineSp < minimum) {
        return refusal("Inadequate sprinkler head spacing", GridField::HdSp);
    }
    return std::nullopt;
}

// The other pair of design values of the selected mode; writes into `changed` and returns the
// record as later steps read it back (the formatted texts).
GridFieldTexts completeDesign(UnitSystem units, const GridFieldTexts& fields,
                              GridFieldChanges& changed) {
    GridFieldTexts after = fields;
    const double hdSp = fields.number(GridField::HdSp);
    const double lineSp = fields.number(GridField::LineSp);
    const double k = fields.number(GridField::Kfactor);
    if (headsPressureMode(fields)) {
        const DensityAndArea pair = designByHeads(fields.number(GridField::Heads),
                                                  fields.number(GridField::MEHP), hdSp, lineSp, k);
        // English density to two decimals and area whole; metric both to one decimal.
        changed[GridField::Den] = formatNumber(pair.density, english(units) ? "###0.00" : "###0.0");
        changed[GridField::Area] = formatNumber(pair.area, english(units) ? "###0" : "###0.0");
    } else {
        const HeadsAndPressure pair = designByDensity(
            fields.number(GridField::Den), fields.number(GridField::Area), hdSp, lineSp, k);
        changed[GridField::Heads] = floquist::fieldText(pair.heads);
        changed[GridField::MEHP] =
            formatNumber(pair.endHeadPressure, pressurePattern(units));
    }
    // Copies the new texts back so later steps read the design rounded as it is shown, e.g. a
    // density of 0.1234 is read back as 0.12 in English units.
    for (const auto& [field, text] : changed) {
        after[field] = text;
    }
    return after;
}

// Multiplies the square root of the area; the first checked option wins in the order longest,
// long, medium, and a square area takes 1.
double shapeFactor(const GridFieldTexts& fields) {
    if (fields.checked(GridField::LongestArea)) {
        return 2.0;
    }
    if (fields.checked(GridField::LongArea)) {
        return 1.4;
    }
    if (fields.checked(GridField::MediumArea)) {
        return 1.2;
    }
    return 1.0;
}

// Checks run in this order and only the first failure is reported; the spacing checks come last.
std::optional<GridCommandResult> areaRefusal(UnitSystem units, const GridFieldTexts& fields) {
    const double blDia = fields.number(GridField::BLDia);
    if (english(units) ? (blDia < 0.7 || blDia > 10) : (blDia < 17 || blDia > 254)) {
        return refusal(english(units) ? "Branch Line Diameter must be between 0.7 and 10.0 in."
                                      : "Branch Line Diameter must be between 17 and 254 mm",
                       GridField::BLDia);
    }
    const double bl = fields.number(GridField::BL);
    if (bl < 2 || bl > 40) {
        return refusal("# of Branch Lines must be between 2 and 40", GridField::BL);
    }
    const double hbl = fields.number(GridField::HBL);
    if (hbl < 2 || hbl > 40) {
        return refusal("# of Heads per Line must be between 2 and 40", GridField::HBL);
    }
    if (!headsPressureMode(fields) && fields.number(GridField::Area) <= 0) {
        return refusal("Enter numeric value for Area.", GridField::Area);
    }
    // No heads would give no demand area (and a division by zero heads per line).
    if (headsPressureMode(fields) && fields.number(GridField::Heads) <= 0) {
        return refusal("Enter numeric value for # of Heads.", GridField::Heads);
    }
    if (headsPressureMode(fields) && fields.number(GridField::MEHP) < 0) {
        return refusal("Enter numeric value for Design Pressure.", GridField::MEHP);
    }
    const double k = fields.number(GridField::Kfactor);
    if (k < 0.01 || k > (english(units) ? 30 : 430)) {
        return refusal(kFactorMessage(units), GridField::Kfactor);
    }
    return spacingRefusal(units, fields);
}

// Fitting allowance at each end of a branch line in the window's length unit.
double endAllowance(UnitSystem units, const GridFieldTexts& fields) {
    // Metric diameters are in mm and are turned into inches for the band table; the feet it gives
    // are scaled by the C factor multiplier and then turned into metres.
    double diameter = fields.number(GridField::BLDia);
    if (!english(units)) {
        diameter /= kMillimetresPerInch;
    }
    double x = branchEndAllowanceFeet(diameter, fields.checked(GridField::Outrigger));
    x *= fittingLengthMultiplier(fields.number(GridField::Cfactor));
    if (!english(units)) {
        x *= kMetresPerFoot;
    }
    return x;
}

}  // namespace

// Bands do not overlap, so the first match is the only one; a diameter at or below 0.625 or above
// 11 matches none and gets 0.
double branchEndAllowanceFeet(double d, bool outrigger) {
    for (const EndAllowance& band : kEndAllowances) {
        if (outrigger && d > band.lowerOutrigger && d <= band.upperOutrigger) {
            return band.feetOutrigger;
        }
        if (!outrigger && d > band.lowerPlain && d <= band.upperPlain) {
            return band.feetPlain;
        }
    }
    return 0;
}

// Both values of the entered pair and the K factor must be above zero; only the derived pair is
// returned in changed.
GridCommandResult convertDesign(UnitSystem units, const GridFieldTexts& fields) {
    if (headsPressureMode(fields)) {
        if (fields.number(GridField::Heads) <= 0) {
            return refusal("Enter numeric value for # of Heads.", GridField::Heads);
        }
        if (fields.number(GridField::MEHP) <= 0) {
            return refusal("Enter numeric value for Design Pressure.", GridField::MEHP);
        }
    } else {
        if (fields.number(GridField::Den) <= 0) {
            return refusal("Enter numeric value for Density.", GridField::Den);
        }
        if (fields.number(GridField::Area) <= 0) {
            return refusal("Enter numeric value for Area.", GridField::Area);
        }
    }
    if (fields.number(GridField::Kfactor) <= 0) {
        return refusal("Enter numeric value for K factor.", GridField::Kfactor);
    }
    if (auto refused = spacingRefusal(units, fields)) {
        return *refused;
    }
    GridCommandResult result;
    completeDesign(units, fields, result.changed);
    return result;
}

GridCommandResult calcArea(UnitSystem units, const GridFieldTexts& fields) {
    if (auto refused = areaRefusal(units, fields)) {
        return *refused;
    }
    GridCommandResult result;
    const GridFieldTexts design = completeDesign(units, fields, result.changed);

    const double hdSp = design.number(GridField::HdSp);
    const double bl = design.number(GridField::BL);
    const double hbl = design.number(GridField::HBL);
    const double heads = design.number(GridField::Heads);
    // Length of the design area along the branch lines.
    const double length = shapeFactor(design) * std::sqrt(design.number(GridField::Area));
    // Heads per line in the design area, capped at the heads a branch line has.
    const double hl = std::min(headsToCover(length / hdSp), hbl);
    // E.g. 20 heads at 6 per line give fl = 3 full lines and oh = 2 odd heads, so w = 1 counts the
    // partly used line.
    const double fl = std::floor(heads / hl);
    const double oh = heads - fl * hl;
    const double w = oh > 0 ? 1 : 0;
    result.changed[GridField::HL] = floquist::fieldText(hl);
    result.changed[GridField::FL] = floquist::fieldText(fl);
    result.changed[GridField::OH] = floquist::fieldText(oh);

    // At least one line must lie beyond those in the area, which also keeps bl - fl and bl - fl +
    // 1 above zero for the ratio; on refusal HL, FL, OH and the completed design stay in changed,
    // but Skew is left out.
    if (bl <= fl + w) {
        result.messages.emplace_back("Insufficient number of Branchlines in system");
        result.focusField = std::string(gridFieldName(GridField::BL));
        return result;
    }

    // Equivalent length of one whole branch line with its two end fittings.
    const double lb = 2 * endAllowance(units, design) + hbl * hdSp;
    // Lines in the area over lines outside it, the partly used line counted on both sides when
    // there are odd heads: fl = 3, bl = 10 gives 4 / 8 = 0.5 with odd heads and 3 / 7 without.
    const double ratio = oh > 0 ? (fl + 1) / (bl - fl + 1) : fl / (bl - fl);
    // Half a branch line's equivalent length, weighted by the ratio raised to the flow exponent
    // and counted in head spacings, rounded with halves going down (2.5 becomes floor(2.999) = 2).
    double skew =
        std::floor(kSkewRound + (lb / 2) * std::pow(ratio, kHazenWilliamsFlowExponent) / hdSp);
    // Skew is capped at half the heads outside the area, e.g. hbl = 10 and hl = 5 give (10 - 5) /
    // 2 = 2.5, which rounds down to 2.
    if (skew > (hbl - hl) / 2) {
        skew = std::floor((hbl - hl) / 2 + kSkewRound);
    }
    result.changed[GridField::Skew] = floquist::fieldText(skew);
    return result;
}

GridCommandResult convertSchedule(UnitSystem units, const GridFieldTexts& fields,
                                  PipeConversion conversion) {
    GridCommandResult result;
    const double threshold = fields.number(GridField::Thresh);
    // BLDia, NMDia, FMDia and NipDia use pipeSizeBands, and every diameter shares the threshold
    // read from Thresh.
    for (const GridField field :
         {GridField::BLDia, GridField::NMDia, GridField::FMDia, GridField::NipDia}) {
        result.changed[field] =
            convertPipeSize(fields[field], conversion, pipeSizeBands(units), threshold);
    }
    // Each of the kFeedRows feed diameters uses the feed main bands, so changed holds every
    // diameter field after the call.
    for (int row = 0; row < kFeedRows; ++row) {
        const GridField field = feedDia(row);
        result.changed[field] =
            convertPipeSize(fields[field], conversion, gridFeedMainBands(units), threshold);
    }
    return result;
}

}  // namespace floquist::grid
