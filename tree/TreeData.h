#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BalanceCheck.h"
#include "core/FieldRule.h"
#include "core/PipeTable.h"
#include "core/Units.h"
#include "tree/TreeFieldTexts.h"

// The checks a field gets when it is left,
// the mode switch, Convert and the pipe schedule buttons. The window owns the controls; every
// rule about their texts lives here so that the window and the command line agree digit for
// digit.

namespace floquist::tree {

inline constexpr std::string_view kTreeErrorTitle = "Tree Calculator Error";
// The title of the cross-main diameter check when the field is left.
inline constexpr std::string_view kCrossDiameterErrorTitle = "Tree Calcuation Error";
inline constexpr std::string_view kEnglishDensityCaption = "Density (gpm/sq. ft.)";

// Length of the demand area along the branch lines per √area: 1.0, 1.2, 1.4, 2.0.
double shapeFactor(AreaShape shape);

// English exactly when `Label46` reads "Density (gpm/sq. ft.)".
UnitSystem treeUnits(std::string_view densityCaption);

// The design state: every field at its default, Density-Area mode, shape 1.0.
TreeFields designTreeFields(UnitSystem units);

// Display patterns of the design fields (pressures: `pressurePattern`).
std::string_view densityPattern(UnitSystem units);   // "###0.00" | "###0.0"
std::string_view areaPattern(UnitSystem units);      // "###0"    | "###0.0"

// ---- Field checks ---------------------------------------------------------------------------

// The check of a field when it is left, in a unit system, with the title its message is shown
// under; the rows of a pipe column share the column's check. nullopt for a field that has none.
struct TreeFieldRule {
    FieldRule rule;
    std::string_view title;
};
std::optional<TreeFieldRule> treeFieldRule(TreeField field, UnitSystem units);

// ---- Commands -------------------------------------------------------------------------------

// A message a command shows (OK button) under its title.
struct TreeMessage {
    std::string text;
    std::string title = std::string(kTreeErrorTitle);
};

// The outcome of a command: the field writes in the order they were made (each text as the
// field then shows it) and the message that ended the command, if any.
struct TreeCommandResult {
    std::vector<std::pair<TreeField, std::string>> writes;
    std::optional<TreeMessage> message;
    // Calc&Dem's exact balance check, after a completed calculation.
    std::optional<BalanceCheck> balance;
    bool ok() const { return !message.has_value(); }
};
// Applies the writes to a record.
void applyWrites(const TreeCommandResult& result, TreeFields& fields);

// A working copy of the fields that records each write, so a command reads back what it wrote
// as the window would show it.
class TreeSheet {
  public:
    explicit TreeSheet(const TreeFields& fields) : fields_(fields) {}
    const TreeFields& fields() const { return fields_; }
    UnitSystem units() const { return fields_.units; }
    double value(TreeField field) const { return fields_.value(field); }
    double value(TreeColumn column, std::size_t row) const { return fields_.value(column, row); }
    const std::string& text(TreeField field) const { return fields_.text(field); }
    // Writes a text (an output field reformats it) and returns the value now shown.
    double write(TreeField field, std::string text);
    // Writes a value in a display pattern and returns the value now shown.
    double writeFormatted(TreeField field, double value, std::string_view pattern);
    // Writes an output field's value in its own pattern and returns the value now shown.
    double writeOutput(TreeField field, double value);

    TreeCommandResult fail(std::string message, std::string_view title = kTreeErrorTitle);
    TreeCommandResult done();

  private:
    TreeFields fields_;
    std::vector<std::pair<TreeField, std::string>> writes_;
};

// Values far beyond any pipe system (a file may hold them) can overflow a calculation: such a
// result writes nothing and says so, rather than showing "Infinity" in a field.
TreeCommandResult refuseOverflow(const TreeFields& fields, TreeCommandResult result);

// The mode switch: the five design fields become "0" (the window enables the pair of the mode).
TreeCommandResult switchMode(const TreeFields& fields, bool headsMode);

// Convert (`Command1`): derives the other design pair of the mode.
TreeCommandResult convertDesign(const TreeFields& fields);

// The derived design pair of Convert's last steps, without its checks (Calc&Area and Calc&Dem
// repeat it): Density-Area mode writes `Heads` and `MEHP`, # Heads-Pres. mode `Den` and `Area`.
// The coverage per head (head spacing × line spacing) must be above 0.
void writeDesignPair(TreeSheet& sheet);

// The schedule buttons `Nominal`, `Forty`, `Ten`: every recognised diameter field rewritten.
TreeCommandResult convertSchedule(const TreeFields& fields, PipeConversion conversion);

// Clear (`cmdClear`): every field to its default and shape 1.0; the mode stays.
TreeFields clearedFields(const TreeFields& fields);

// Heads on one side of a branch line: consecutive non-zero diameters from row 1.
std::size_t consecutiveRows(const TreeFields& fields, TreeColumn column, std::size_t rows);

}  // namespace floquist::tree
