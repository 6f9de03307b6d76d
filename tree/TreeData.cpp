/*
 * Keeps the rules that the tree calculator's window and its command line share. These are a table
 * of checks made when a field is left, with English and International bounds and messages, the
 * display patterns, and the commands that need no hydraulic walk: the mode switch, Convert, the
 * schedule buttons and Clear. Commands work on a TreeSheet, a copy of the fields that records
 * every write as the text the field then shows and reads it back, so later steps compute with the
 * shown values. A command returns its writes in order with an optional message. Callers replay the
 * writes with applyWrites, and refuseOverflow drops a result whose writes do not read back as
 * numbers.
 */
#include "tree/TreeData.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/DisplayRules.h"
#include "core/Hydraulics.h"
#include "core/NumberFormat.h"

namespace floquist::tree {

namespace {

using enum TreeField;

// The upper bound of the count fields and the threshold, which have only a minimum.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Coverage per head below which the spacing is inadequate, sq. ft. | sq. m (Convert).
constexpr double kMinCoverageEnglish = 25;
constexpr double kMinCoverageInternational = 2.32;


// One check per field name or pipe column name: the default text, then the bounds and message for
// each unit system, and the title the message is shown under.
struct RuleRow {
    std::string_view name;
    std::string_view defaultText;
    double englishMin, englishMax;
    std::string_view englishMessage;
    double internationalMin, internationalMax;
    std::string_view internationalMessage;
    // Only the cross-main diameter row overrides this title.
    std::string_view title = kTreeErrorTitle;
};

// Rows are looked up by name, and a field without a row has no check.
const std::array<RuleRow, 22> kRules = {{
    {"Den", "0", 0, 4.01, "Density must be a positive number less than 4.0", 0, 160.01,
     "Density must be a positive number less than 160"},
    {"Area", "0", 0, 10000, "Area must be a positive number less than 10,000", 0, 10000,
     "Area must be a positive number less than 10,000"},
    {"Heads", "0", 0, 100, "Heads must be a positive number less than 100", 0, 100,
     "Heads must be a positive number less than 100"},
    {"MEHP", "0", 1, 350, "Enter Positive value for Design Pressure between 1 and 350 psi", 0.069,
     24.1, "Enter Positive value for Design Pressure between 0.069 and 24.1 bar"},
    {"Kfactor", "0", 0, 30, "Kfactor must be a positive number less than 30 gpm/psi^.5", 0, 430,
     "Kfactor must be a positive number less than 430 lpm/bar^.5"},
    {"HdSp", "0", 0, 25, "Head spacing must be positive and less than 25 ft.", 0, 7.6,
     "Head spacing must be positive and less than 7.6 m"},
    {"LineSp", "0", 0, 25, "Line spacing must be positive and less than 25 ft.", 0, 7.6,
     "Line spacing must be positive and less than 7.6 m"},
    {"NipDia", "0", 0, 10, "Nipple Diameter must be positive and less than 10.0 in.", 0, 254,
     "Nipple Diameter must be positive and less than 254 mm"},
    {"NipLength", "0", 0, 20, "Riser Nipple Length must be a positive number less than 20 ft.", 0,
     6.1, "Riser Nipple Length must be a positive number less than 6.1 m"},
    {"Elev", "0", 0, 1500, "Elevation must be a positive number less than 1500", 0, 460,
     "Elevation must be a positive number less than 460 m"},
    {"Slope", "0", 0, 45, "Slope must be a positive number less than 45 degrees", 0, 45,
     "Slope must be a positive number less than 45 degrees"},
    {"Cfactor", "120", 35, 200, "C factor must be a positive number between 35 and 200", 35, 200,
     "C factor must be a positive number between 35 and 200"},
    {"FL", "0", 0, kNoLimit, "Full lines flowing must be a positive number", 0, kNoLimit,
     "Full lines flowing must be a positive number"},
    {"HL", "0", 0, kNoLimit, "Heads flowing per full line must be a positive number", 0, kNoLimit,
     "Heads flowing per full line must be a positive number"},
    {"OH", "0", 0, kNoLimit, "Heads flowing on odd line must be a positive number", 0, kNoLimit,
     "Heads flowing on odd line must be a positive number"},
    {"txtLongBranchDia", "0", 0, 10,
     "Long Branch Diameter must be greater than zero and less than 10 in.", 0, 254,
     "Long Branch Diameter must be greater than zero and less than 254 mm"},
    {"txtShortBranchDia", "0", 0, 10,
     "Short Branch Diameter must be greater than zero and less than 10 in.", 0, 254,
     "Short Branch Diameter must be greater than zero and less than 254 mm"},
    {"txtCrossDia", "0", 0, 10,
     "Cross Main Diameter must be greater than zero and less than 10 in.", 0, 254,
     "Cross Main Diameter must be greater than zero and less than 254 mm",
     kCrossDiameterErrorTitle},
    {"txtCrossNo", "0", 0, kNoLimit, "No. of Cross Main segments must be greater than zero", 0,
     kNoLimit, "No. of Cross Main segments must be greater than zero"},
    {"txtFeedDia", "0", 0, 36, "Feed Diameter must be greater than zero and less than 36 in.", 0,
     915, "Feed Diameter must be greater than zero and less than 915 mm"},
    {"txtFeedLength", "0", 0, 2000, "Feed Length must be greater than zero and less than 2000 ft.",
     0, 610, "Feed Length must be greater than zero and less than 610 m"},
    {"Thresh", "0", 0, kNoLimit, "Threshold for schedule 10 minimum must be a positive number", 0,
     kNoLimit, "Threshold for schedule 10 minimum must be a positive number"},
}};

// Convert compares this limit with head spacing × line spacing.
double coverageLimit(UnitSystem units) {
    return units == UnitSystem::English ? kMinCoverageEnglish : kMinCoverageInternational;
}

}  // namespace

// A value outside the four shapes falls back to the square's 1.0.
double shapeFactor(AreaShape shape) {
    switch (shape) {
        case AreaShape::Square:
            return 1.0;
        case AreaShape::Medium:
            return 1.2;
        case AreaShape::Long:
            return 1.4;
        case AreaShape::Longest:
            return 2.0;
    }
    return 1.0;
}

// Any other caption, including a differently spelled English one, counts as International.
UnitSystem treeUnits(std::string_view densityCaption) {
    return densityCaption == kEnglishDensityCaption ? UnitSystem::English
                                                    : UnitSystem::International;
}

TreeFields designTreeFields(UnitSystem units) {
    TreeFields fields;
    fields.units = units;
    return fields;
}

std::string_view densityPattern(UnitSystem units) {
    return units == UnitSystem::English ? "###0.00" : "###0.0";
}

std::string_view areaPattern(UnitSystem units) {
    return units == UnitSystem::English ? "###0" : "###0.0";
}

// A cell of a pipe column is looked up under its column's name, so every row of that column gets
// the same bounds and title. The search stops at the first row whose name matches.
std::optional<TreeFieldRule> treeFieldRule(TreeField field, UnitSystem units) {
    const std::optional<TreeColumn> column = columnOf(field);
    const std::string_view base = column ? treeColumnName(*column) : treeFieldName(field);
    for (const RuleRow& row : kRules) {
        if (row.name != base) {
            continue;
        }
        const bool english = units == UnitSystem::English;
        FieldRule rule{row.name, row.defaultText, english ? row.englishMin : row.internationalMin,
                       english ? row.englishMax : row.internationalMax,
                       english ? row.englishMessage : row.internationalMessage};
        return TreeFieldRule{rule, row.title};
    }
    return std::nullopt;
}

// ---- Commands -------------------------------------------------------------------------------

void applyWrites(const TreeCommandResult& result, TreeFields& fields) {
    for (const auto& [field, text] : result.writes) {
        fields.set(field, text);
    }
}

double TreeSheet::write(TreeField field, std::string newText) {
    // The text is read back after set because an output field reformats what it is given. The
    // recorded write and the returned value are therefore what the field then shows.
    fields_.set(field, std::move(newText));
    writes_.emplace_back(field, fields_.text(field));
    return fields_.value(field);
}

double TreeSheet::writeFormatted(TreeField field, double value, std::string_view pattern) {
    return write(field, formatNumber(value, pattern));
}

double TreeSheet::writeOutput(TreeField field, double value) {
    return write(field, formatNumber(value, outputPattern(field, units())));
}

// Writes made before the failure stay in the result, so a command that fails part way still hands
// them back with its message.
TreeCommandResult TreeSheet::fail(std::string message, std::string_view title) {
    TreeCommandResult result = done();
    result.message = TreeMessage{std::move(message), std::string(title)};
    return result;
}

TreeCommandResult TreeSheet::done() {
    return TreeCommandResult{writes_, std::nullopt};
}

// A single write that does not parse as a number, such as one reading "Infinity", discards every
// write. A fresh sheet over the untouched fields then returns only the message.
TreeCommandResult refuseOverflow(const TreeFields& fields, TreeCommandResult result) {
    for (const auto& [field, text] : result.writes) {
        if (!parseNumber(text)) {
            return TreeSheet(fields).fail(
                "The design cannot be calculated: its values are too large.");
        }
    }
    return result;
}

TreeCommandResult switchMode(const TreeFields& fields, bool headsMode) {
    // The five writes come back in the order Heads, Kfactor, MEHP, Den, Area, so Kfactor is zeroed
    // along with both design pairs. The result carries no mode, so the caller sets it.
    TreeFields switched = fields;
    switched.headsMode = headsMode;
    TreeSheet sheet(switched);
    for (const TreeField field : {Heads, Kfactor, MEHP, Den, Area}) {
        sheet.write(field, "0");
    }
    return sheet.done();
}

void writeDesignPair(TreeSheet& sheet) {
    const UnitSystem units = sheet.units();
    const double K = sheet.value(Kfactor);
    const double hdSp = sheet.value(HdSp);
    const double lineSp = sheet.value(LineSp);
    // Density-Area mode computes heads and end-head pressure from density, area, spacings and K.
    // Heads mode computes density and area from heads and end-head pressure. Writing through the
    // sheet leaves the rounded texts in its record, so later steps of Calc&Area or Calc&Dem read
    // the values as shown.
    if (!sheet.fields().headsMode) {
        const HeadsAndPressure pair =
            designByDensity(sheet.value(Den), sheet.value(Area), hdSp, lineSp, K);
        // Heads goes through fieldText without a display pattern, unlike the other three outputs.
        sheet.write(Heads, fieldText(pair.heads));
        sheet.writeFormatted(MEHP, pair.endHeadPressure, pressurePattern(units));
    } else {
        const DensityAndArea pair =
            designByHeads(sheet.value(Heads), sheet.value(MEHP), hdSp, lineSp, K);
        sheet.writeFormatted(Den, pair.density, densityPattern(units));
        sheet.writeFormatted(Area, pair.area, areaPattern(units));
    }
}

TreeCommandResult convertDesign(const TreeFields& fields) {
    TreeSheet sheet(fields);
    // The checks run in a fixed order, and the first failure ends the command with no writes. The
    // mode's two inputs must be positive, then K, then neither spacing may be negative, then the
    // coverage per head must reach the limit.
    if (!fields.headsMode) {
        if (fields.value(Den) <= 0) {
            return sheet.fail("Enter positive value for Density.");
        }
        if (fields.value(Area) <= 0) {
            return sheet.fail("Enter positive value for Area.");
        }
    } else {
        if (fields.value(Heads) <= 0) {
            return sheet.fail("Enter positive value for # of Heads.");
        }
        if (fields.value(MEHP) <= 0) {
            return sheet.fail("Enter powitive value for Design Pressure.");
        }
    }
    if (fields.value(Kfactor) <= 0) {
        return sheet.fail("Enter numeric value for K factor.");
    }
    // A zero spacing passes here but fails the coverage check, since its product is 0.
    if (fields.value(HdSp) < 0) {
        return sheet.fail("Head spacing should be a positive number");
    }
    if (fields.value(LineSp) < 0) {
        return sheet.fail("Line spacing should be a positive number");
    }
    // In English units, head spacing 10 by line spacing 2 covers 20, below 25, and fails; 12 by 10
    // covers 120 and passes.
    if (fields.value(HdSp) * fields.value(LineSp) < coverageLimit(fields.units)) {
        return sheet.fail("Inadequate sprinkler head spacing");
    }
    writeDesignPair(sheet);
    return refuseOverflow(fields, sheet.done());
}

TreeCommandResult convertSchedule(const TreeFields& fields, PipeConversion conversion) {
    std::vector<TreeField> diameters;
    // Each branch row contributes its long-branch, short-branch and cross-main diameters, then
    // each feed row its diameter, and the riser nipple comes last.
    for (std::size_t i = 0; i < kBranchRows; ++i) {
        for (const TreeColumn column :
             {TreeColumn::LongBranchDia, TreeColumn::ShortBranchDia, TreeColumn::CrossDia}) {
            diameters.push_back(treeCell(column, i));
        }
    }
    for (std::size_t i = 0; i < kFeedRows; ++i) {
        diameters.push_back(treeCell(TreeColumn::FeedDia, i));
    }
    diameters.push_back(NipDia);
    TreeSheet sheet(fields);
    const double threshold = fields.value(Thresh);
    for (const TreeField field : diameters) {
        const std::string& before = fields.text(field);
        // The Thresh value and the unit system's size bands decide the new text. A text the
        // conversion leaves unchanged is not written, so the result lists only the changed
        // diameters.
        std::string after =
            convertPipeSize(before, conversion, pipeSizeBands(fields.units), threshold);
        if (after != before) {
            sheet.write(field, std::move(after));
        }
    }
    return sheet.done();
}

TreeFields clearedFields(const TreeFields& fields) {
    // Starting from a copy keeps the units and the mode; only the field texts, the shape and the
    // slope direction are reset.
    TreeFields cleared = fields;
    for (const TreeField field : allTreeFields()) {
        cleared.set(field, std::string(designText(field)));
    }
    cleared.shape = AreaShape::Square;
    cleared.slopeAlongBranch = false;
    return cleared;
}

// Counts from row 0 and stops at the first zero, so diameters 2, 1.5, 0, 1 give 2 even though a
// later row is non-zero. `rows` caps the count.
std::size_t consecutiveRows(const TreeFields& fields, TreeColumn column, std::size_t rows) {
    std::size_t count = 0;
    while (count < rows && fields.value(column, count) != 0) {
        ++count;
    }
    return count;
}

}  // namespace floquist::tree
