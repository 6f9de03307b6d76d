#include "grid/GridArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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
    double lowerOutrigger;
    double upperOutrigger;
    double feetOutrigger;
    double lowerPlain;
    double upperPlain;
    double feetPlain;
};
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

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

bool headsPressureMode(const GridFieldTexts& fields) {
    return isChecked(fields, "HeadsMEHP");
}

GridCommandResult refusal(std::string message, std::string focus) {
    GridCommandResult result;
    result.messages.push_back(std::move(message));
    result.focusField = std::move(focus);
    return result;
}

std::string kFactorMessage(UnitSystem units) {
    return english(units) ? "Kfactor must be a positive number less than 30 gpm/psi^.5"
                          : "Kfactor must be a positive number less than 430 lpm/bar^.5";
}

std::optional<GridCommandResult> spacingRefusal(UnitSystem units, const GridFieldTexts& fields) {
    const double hdSp = fieldNumber(fields, "HdSp");
    const double lineSp = fieldNumber(fields, "LineSp");
    if (hdSp < 0) {
        return refusal("Head spacing should be a positive number", "HdSp");
    }
    if (lineSp < 0) {
        return refusal("Line spacing should be a positive number", "LineSp");
    }
    const double minimum = english(units) ? kMinHeadAreaEnglish : kMinHeadAreaInternational;
    if (hdSp * lineSp < minimum) {
        return refusal("Inadequate sprinkler head spacing", "HdSp");
    }
    return std::nullopt;
}

// The other pair of design values of the selected mode; writes into `changed` and returns the
// record as later steps read it back (the formatted texts).
GridFieldTexts completeDesign(UnitSystem units, const GridFieldTexts& fields,
                              GridFieldTexts& changed) {
    GridFieldTexts after = fields;
    const double hdSp = fieldNumber(fields, "HdSp");
    const double lineSp = fieldNumber(fields, "LineSp");
    const double k = fieldNumber(fields, "Kfactor");
    if (headsPressureMode(fields)) {
        const DensityAndArea pair =
            designByHeads(fieldNumber(fields, "Heads"), fieldNumber(fields, "MEHP"), hdSp, lineSp, k);
        changed["Den"] = formatNumber(pair.density, english(units) ? "###0.00" : "###0.0");
        changed["Area"] = formatNumber(pair.area, english(units) ? "###0" : "###0.0");
    } else {
        const HeadsAndPressure pair =
            designByDensity(fieldNumber(fields, "Den"), fieldNumber(fields, "Area"), hdSp, lineSp, k);
        changed["Heads"] = floquist::fieldText(pair.heads);
        changed["MEHP"] =
            formatNumber(pair.endHeadPressure, english(units) ? "###0.00" : "###0.000");
    }
    for (const auto& [name, text] : changed) {
        after[name] = text;
    }
    return after;
}

double shapeFactor(const GridFieldTexts& fields) {
    if (isChecked(fields, "LongestArea")) {
        return 2.0;
    }
    if (isChecked(fields, "LongArea")) {
        return 1.4;
    }
    if (isChecked(fields, "MediumArea")) {
        return 1.2;
    }
    return 1.0;
}

std::optional<GridCommandResult> areaRefusal(UnitSystem units, const GridFieldTexts& fields) {
    const double blDia = fieldNumber(fields, "BLDia");
    if (english(units) ? (blDia < 0.7 || blDia > 10) : (blDia < 17 || blDia > 254)) {
        return refusal(english(units) ? "Branch Line Diameter must be between 0.7 and 10.0 in."
                                      : "Branch Line Diameter must be between 17 and 254 mm",
                       "BLDia");
    }
    const double bl = fieldNumber(fields, "BL");
    if (bl < 2 || bl > 40) {
        return refusal("# of Branch Lines must be between 2 and 40", "BL");
    }
    const double hbl = fieldNumber(fields, "HBL");
    if (hbl < 2 || hbl > 40) {
        return refusal("# of Heads per Line must be between 2 and 40", "HBL");
    }
    if (!headsPressureMode(fields) && fieldNumber(fields, "Area") <= 0) {
        return refusal("Enter numeric value for Area.", "Area");
    }
    // No heads would give no demand area (and a division by zero heads per line).
    if (headsPressureMode(fields) && fieldNumber(fields, "Heads") <= 0) {
        return refusal("Enter numeric value for # of Heads.", "Heads");
    }
    if (headsPressureMode(fields) && fieldNumber(fields, "MEHP") < 0) {
        return refusal("Enter numeric value for Design Pressure.", "MEHP");
    }
    const double k = fieldNumber(fields, "Kfactor");
    if (k < 0.01 || k > (english(units) ? 30 : 430)) {
        return refusal(kFactorMessage(units), "Kfactor");
    }
    return spacingRefusal(units, fields);
}

// Fitting allowance at each end of a branch line in the window's length unit.
double endAllowance(UnitSystem units, const GridFieldTexts& fields) {
    double diameter = fieldNumber(fields, "BLDia");
    if (!english(units)) {
        diameter /= kMillimetresPerInch;
    }
    double x = branchEndAllowanceFeet(diameter, isChecked(fields, "Outrigger"));
    x *= fittingLengthMultiplier(fieldNumber(fields, "Cfactor"));
    if (!english(units)) {
        x *= kMetresPerFoot;
    }
    return x;
}

}  // namespace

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

GridCommandResult convertDesign(UnitSystem units, const GridFieldTexts& fields) {
    if (headsPressureMode(fields)) {
        if (fieldNumber(fields, "Heads") <= 0) {
            return refusal("Enter numeric value for # of Heads.", "Heads");
        }
        if (fieldNumber(fields, "MEHP") <= 0) {
            return refusal("Enter numeric value for Design Pressure.", "MEHP");
        }
    } else {
        if (fieldNumber(fields, "Den") <= 0) {
            return refusal("Enter numeric value for Density.", "Den");
        }
        if (fieldNumber(fields, "Area") <= 0) {
            return refusal("Enter numeric value for Area.", "Area");
        }
    }
    if (fieldNumber(fields, "Kfactor") <= 0) {
        return refusal("Enter numeric value for K factor.", "Kfactor");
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

    const double hdSp = fieldNumber(design, "HdSp");
    const double bl = fieldNumber(design, "BL");
    const double hbl = fieldNumber(design, "HBL");
    const double heads = fieldNumber(design, "Heads");
    // Length of the design area along the branch lines.
    const double length = shapeFactor(design) * std::sqrt(fieldNumber(design, "Area"));
    const double hl = std::min(headsToCover(length / hdSp), hbl);
    const double fl = std::floor(heads / hl);
    const double oh = heads - fl * hl;
    const double w = oh > 0 ? 1 : 0;
    result.changed["HL"] = floquist::fieldText(hl);
    result.changed["FL"] = floquist::fieldText(fl);
    result.changed["OH"] = floquist::fieldText(oh);

    if (bl <= fl + w) {
        result.messages.emplace_back("Insufficient number of Branchlines in system");
        result.focusField = "BL";
        return result;
    }

    // Equivalent length of one whole branch line with its two end fittings.
    const double lb = 2 * endAllowance(units, design) + hbl * hdSp;
    const double ratio = oh > 0 ? (fl + 1) / (bl - fl + 1) : fl / (bl - fl);
    double skew =
        std::floor(kSkewRound + (lb / 2) * std::pow(ratio, kHazenWilliamsFlowExponent) / hdSp);
    if (skew > (hbl - hl) / 2) {
        skew = std::floor((hbl - hl) / 2 + kSkewRound);
    }
    result.changed["Skew"] = floquist::fieldText(skew);
    return result;
}

GridCommandResult convertSchedule(UnitSystem units, const GridFieldTexts& fields,
                                  PipeConversion conversion) {
    GridCommandResult result;
    const double threshold = fieldNumber(fields, "Thresh");
    for (const char* name : {"BLDia", "NMDia", "FMDia", "NipDia"}) {
        result.changed[name] =
            convertPipeSize(textOf(fields, name), conversion, pipeSizeBands(units), threshold);
    }
    for (int row = 0; row < kFeedRows; ++row) {
        const std::string name = feedDiaName(row);
        result.changed[name] =
            convertPipeSize(textOf(fields, name), conversion, gridFeedMainBands(units), threshold);
    }
    return result;
}

}  // namespace floquist::grid
