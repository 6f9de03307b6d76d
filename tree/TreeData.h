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

// The tree calculator's fields as a record of texts, the checks a field gets when it is left,
// the mode switch, Convert and the pipe schedule buttons. The window owns the controls; every
// rule about their texts lives here so that the window and the command line agree digit for
// digit.

namespace floquist::tree {

inline constexpr std::string_view kTreeErrorTitle = "Tree Calculator Error";
// The title of the cross-main diameter check when the field is left.
inline constexpr std::string_view kCrossDiameterErrorTitle = "Tree Calcuation Error";
inline constexpr std::string_view kEnglishDensityCaption = "Density (gpm/sq. ft.)";

inline constexpr std::size_t kBranchRows = 10;  // branch and cross-main rows
inline constexpr std::size_t kFeedRows = 5;     // feed-main sections

// Shape factor options of the demand area, in the window's order.
enum class AreaShape { Square, Medium, Long, Longest };
inline constexpr std::array<std::string_view, 4> kShapeOptionNames = {"SquareArea", "MediumArea",
                                                                      "LongArea", "LongestArea"};
// Length of the demand area along the branch lines per √area: 1.0, 1.2, 1.4, 2.0.
double shapeFactor(AreaShape shape);

// "txtLongBranchDia(3)".
std::string indexedName(std::string_view base, std::size_t index);

// English exactly when `Label46` reads "Density (gpm/sq. ft.)".
UnitSystem treeUnits(std::string_view densityCaption);

// Every text field of the window, by control name, and the state of its options.
struct TreeFields {
    UnitSystem units = UnitSystem::English;
    bool headsMode = false;  // `HeadsMEHP` selected; else `DenArea`
    AreaShape shape = AreaShape::Square;
    bool slopeAlongBranch = false;  // `SlopeDirection` ticked
    std::map<std::string, std::string, std::less<>> texts;

    const std::string& text(std::string_view name) const;
    // The value of a field's text; a text that is not a number (or a missing field) reads 0.
    double value(std::string_view name) const;
    double value(std::string_view base, std::size_t index) const;
    // Writes a field as the window does: an output field reformats a number it is given.
    void set(std::string_view name, std::string text);
};

// The entry fields (with their design texts) and the output fields, in the window's order.
const std::vector<std::string>& treeEntryNames();
const std::vector<std::string>& treeOutputNames();
bool isOutputField(std::string_view name);

// The design state: every field at its default, Density-Area mode, shape 1.0.
TreeFields designTreeFields(UnitSystem units);

// The display pattern of an output field in a unit system ("###0.0" for flows; "###0.00" or
// "###0.000" for pressures); empty for other fields.
std::string_view outputPattern(std::string_view name, UnitSystem units);
// What an output field shows after it was given `text`: a number in its pattern, any other
// text as it is.
std::string shownOutput(std::string_view name, std::string_view text, UnitSystem units);

// Display patterns of the design fields.
std::string_view pressurePattern(UnitSystem units);  // "###0.00" | "###0.000"
std::string_view densityPattern(UnitSystem units);   // "###0.00" | "###0.0"
std::string_view areaPattern(UnitSystem units);      // "###0"    | "###0.0"

// ---- Field checks ---------------------------------------------------------------------------

// The check of a field or control array ("txtCrossDia") when it is left, in a unit system,
// with the title its message is shown under; nullopt for a name that has no check.
struct TreeFieldRule {
    FieldRule rule;
    std::string_view title;
};
std::optional<TreeFieldRule> treeFieldRule(std::string_view name, UnitSystem units);
// The control-array name of a field ("txtCrossDia" for "txtCrossDia(3)"), else the name.
std::string_view arrayBase(std::string_view name);
// The number of rows of a control array (10 or 5); 0 for a single field.
std::size_t arrayRows(std::string_view base);

// ---- Commands -------------------------------------------------------------------------------

// A message a command shows (OK button) under its title.
struct TreeMessage {
    std::string text;
    std::string title = std::string(kTreeErrorTitle);
};

// The outcome of a command: the field writes in the order they were made (each text as the
// field then shows it) and the message that ended the command, if any.
struct TreeCommandResult {
    std::vector<std::pair<std::string, std::string>> writes;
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
    double value(std::string_view name) const { return fields_.value(name); }
    double value(std::string_view base, std::size_t index) const {
        return fields_.value(base, index);
    }
    const std::string& text(std::string_view name) const { return fields_.text(name); }
    // Writes a text (an output field reformats it) and returns the value now shown.
    double write(std::string_view name, std::string text);
    // Writes a value in a display pattern and returns the value now shown.
    double writeFormatted(std::string_view name, double value, std::string_view pattern);
    // Writes an output field's value in its own pattern and returns the value now shown.
    double writeOutput(std::string_view name, double value);

    TreeCommandResult fail(std::string message, std::string_view title = kTreeErrorTitle);
    TreeCommandResult done();

  private:
    TreeFields fields_;
    std::vector<std::pair<std::string, std::string>> writes_;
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
std::size_t consecutiveRows(const TreeFields& fields, std::string_view base, std::size_t rows);

}  // namespace floquist::tree
