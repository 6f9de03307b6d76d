/*
 * Carries out the Calc&Area command. The branch and cross rows are checked first, then the design
 * data, and the first failing check returns the sheet's failure with its message. Once both pass,
 * writeDesignPair fills in the design pair on the sheet. The demand area's length is the shape
 * factor times the square root of the area, and dividing it by the head spacing gives the heads
 * per full line, capped at the heads the branch rows carry. Full lines and odd-line heads follow
 * from the sheet's head count, and refuseOverflow decides the final result on the finished sheet.
 */
#include "tree/TreeArea.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::tree {

namespace {

// Coverage per head below which the spacing is inadequate, sq. ft. | sq. m.
constexpr double kMinCoverageEnglish = 25;
constexpr double kMinCoverageInternational = 2.3;

// Upper bounds on the branch and cross diameters in the window's units; checkRows refuses values
// above them or below zero.
struct DiameterLimits {
    double branch;  // in | mm
    double cross;   // in | mm
};

DiameterLimits diameterLimits(UnitSystem units) {
    return units == UnitSystem::English ? DiameterLimits{10, 12} : DiameterLimits{254, 305};
}

// The per-row checks of the branch and cross columns, row 0 first.
std::optional<std::string> checkRows(const TreeFields& fields) {
    // Rows are checked in order, and within a row the long branch, short branch, cross diameter
    // and then cross count, so the message is that of the first failing cell.
    const bool english = fields.units == UnitSystem::English;
    const DiameterLimits limits = diameterLimits(fields.units);
    // Zero and the limit itself pass; only values below zero or above the limit fail.
    const auto outside = [](double v, double high) { return v < 0 || v > high; };
    for (std::size_t i = 0; i < kBranchRows; ++i) {
        if (outside(fields.value(TreeColumn::LongBranchDia, i), limits.branch)) {
            return english ? "Long Branch Diameter must be a positive number less than 10 in."
                           : "Long Branch Diameter must be a positive number less than 254 mm";
        }
        if (outside(fields.value(TreeColumn::ShortBranchDia, i), limits.branch)) {
            return english ? "Short Branch Diameter must be a positive number less than 10 in."
                           : "Short Branch Diameter must be a positive number less than 254 mm";
        }
        if (outside(fields.value(TreeColumn::CrossDia, i), limits.cross)) {
            return english ? "Long Branch Diameter must be a positive number less than 12 in."
                           : "Long Branch Diameter must be a positive number less than 305 mm";
        }
        // The cross count has a lower bound only.
        if (fields.value(TreeColumn::CrossNo, i) < 0) {
            return "No. of Cross Main Segments must be a positive number";
        }
    }
    return std::nullopt;
}

// Checks run in a fixed order, and the first failure's message is returned; nullopt when every
// check passes.
std::optional<std::string> checkDesign(const TreeFields& fields) {
    const bool english = fields.units == UnitSystem::English;
    // Compares the row counts that consecutiveRows gives for the short and long branch columns;
    // the short side must not exceed the long one.
    if (consecutiveRows(fields, TreeColumn::ShortBranchDia, kBranchRows) >
        consecutiveRows(fields, TreeColumn::LongBranchDia, kBranchRows)) {
        return "Short branch line must have equal or fewer heads than long branch line";
    }
    const double headSpacing = fields.value(TreeField::HdSp);
    const double lineSpacing = fields.value(TreeField::LineSp);
    if (headSpacing < 0) {
        return "Head spacing should be a positive number";
    }
    if (lineSpacing < 0) {
        return "Line spacing should be a positive number";
    }
    // Coverage per head, e.g. 12 ft head spacing × 10 ft line spacing gives 120 sq. ft., above the
    // 25 sq. ft. minimum, while 4 × 5 = 20 fails.
    const double coverage = headSpacing * lineSpacing;
    if (coverage < (english ? kMinCoverageEnglish : kMinCoverageInternational)) {
        return "Inadequate sprinkler head spacing";
    }
    // In density mode only Area is checked here; in heads mode only Heads and MEHP are.
    if (!fields.headsMode && fields.value(TreeField::Area) < 0) {
        return "Enter positive value for Area.";
    }
    if (fields.headsMode) {
        if (fields.value(TreeField::Heads) < 1) {
            return "Enter positive numeric value for # of Heads.";
        }
        if (fields.value(TreeField::MEHP) < 0) {
            return "Enter positive value for Design Pressure.";
        }
    }
    const double K = fields.value(TreeField::Kfactor);
    // K must lie in (0, 30] for English units or (0, 430] for international units.
    if (K <= 0 || K > (english ? 30 : 430)) {
        return english ? "Kfactor must be positive number less than 30 gpm/psi^.5"
                       : "Kfactor must be positive number less than 430 lpm/bar^.5";
    }
    // The design area must hold at least one head's coverage; this check runs after the K check,
    // so a bad K is reported first.
    if (!fields.headsMode && fields.value(TreeField::Area) < coverage) {
        return "Design Area too small";
    }
    return std::nullopt;
}

}  // namespace

TreeCommandResult calculateArea(const TreeFields& fields) {
    TreeSheet sheet(fields);
    if (auto message = checkRows(fields)) {
        return sheet.fail(*message);
    }
    if (auto message = checkDesign(fields)) {
        return sheet.fail(*message);
    }
    // Reached only when both checks pass; the area and heads read below come from the sheet, so
    // they include the pair just written.
    writeDesignPair(sheet);

    // Length along the branch lines covered by the area, e.g. a shape factor of 1.2 with 1500 sq.
    // ft. gives 1.2 × 38.73 ≈ 46.5 ft.
    const double areaLength = shapeFactor(fields.shape) * std::sqrt(sheet.value(TreeField::Area));
    // Heads on one full branch line: the long side's rows plus the short side's.
    const std::size_t headsPerLine =
        consecutiveRows(fields, TreeColumn::LongBranchDia, kBranchRows) +
        consecutiveRows(fields, TreeColumn::ShortBranchDia, kBranchRows);
    // With no branch data the overflow check still runs on the finished sheet; its own failure
    // wins, otherwise the command fails asking for branch data after the design pair has been
    // written.
    if (headsPerLine == 0) {
        const TreeCommandResult result = refuseOverflow(fields, sheet.done());
        return result.ok() ? sheet.fail("Enter Branch Line Data") : result;
    }
    const double heads = sheet.value(TreeField::Heads);
    double HL = 1;
    double FL = 1;
    double OH = 0;
    // A single head keeps the defaults HL 1, FL 1, OH 0.
    if (heads > 1) {
        // headsToCover turns the area length over the head spacing, e.g. 46.5 / 12 = 3.87, into a
        // head count, which is then capped at the line's heads.
        HL = headsToCover(areaLength / fields.value(TreeField::HdSp));
        HL = std::min(HL, static_cast<double>(headsPerLine));
        // E.g. 13 heads with HL 4 give FL = floor(3.25) = 3 and OH = 13 − 12 = 1.
        FL = std::floor(heads / HL);
        OH = heads - FL * HL;
    }
    sheet.write(TreeField::HL, fieldText(HL));
    sheet.write(TreeField::FL, fieldText(FL));
    sheet.write(TreeField::OH, fieldText(OH));
    // The overflow check decides the final result after HL, FL and OH are written.
    return refuseOverflow(fields, sheet.done());
}

}  // namespace floquist::tree
