#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/Units.h"
#include "grid/GridDemand.h"
#include "grid/GridModel.h"

// The grid calculator's fields as a record of texts: their design texts, the check each entry
// field gets when it is left, the display formats of the output fields, and how the commands
// read a number from a field. No Qt.

namespace floquist::grid {

inline constexpr std::string_view kGridWindowCaption = "Grid Calculator";
inline constexpr std::string_view kGridFileFilter = "Floquist GridCalc (*.grd)|*.grd";
// The window is English exactly when `Label1` reads this caption.
inline constexpr std::string_view kEnglishDensityCaption = "Density (gpm/sq. ft.)";

inline constexpr int kFeedRows = 5;
std::string feedDiaName(int row);     // "txtFeedDia(0)" ...
std::string feedLengthName(int row);  // "txtFeedLength(0)" ...

// The entry fields a Clear sets to "0" (besides the outputs), in the window's order.
const std::vector<std::string>& gridDesignEntryNames();
// The nine demand outputs: "Flow", "Pres", "AFlow", "APres", "HPres", "LPres", "GPres",
// "FeedPres", "EPres".
const std::vector<std::string>& gridOutputNames();
bool isGridOutput(std::string_view name);
// The display pattern of an output field: flows "###0.0", pressures "###0.00" (English) or
// "###0.000" (International).
std::string_view gridOutputPattern(std::string_view name, UnitSystem units);
// An output's text as the field shows it: a number in its pattern; any other text as it is.
std::string gridOutputText(std::string_view name, std::string_view text, UnitSystem units);

// Option buttons and check boxes, "1" or "0" in a record.
inline constexpr std::string_view kChecked = "1";
inline constexpr std::string_view kUnchecked = "0";
// The design-mode options, the shape-factor options (largest factor last) and the debug
// options, each one exclusive group.
inline constexpr std::string_view kDesignModes[] = {"DenArea", "HeadsMEHP"};
inline constexpr std::string_view kShapeOptions[] = {"SquareArea", "MediumArea", "LongArea",
                                                     "LongestArea"};
inline constexpr std::string_view kDebugOptions[] = {"Option1", "DataIn", "DataOut"};

// Every field, option and check box of a newly opened window, with its design text.
GridFieldTexts designGridFields();
// What Clear leaves: inputs and outputs back to their design texts, `Outrigger` checked,
// `SlopeDirection` unchecked, `SquareArea` selected; the design mode, `Table` and the debug
// options keep their state.
GridFieldTexts clearedGridFields(const GridFieldTexts& fields);

// The text of a field, "" when the record has none.
std::string textOf(const GridFieldTexts& fields, std::string_view name);
bool isChecked(const GridFieldTexts& fields, std::string_view name);
// The value a command reads from a checked field: its number, or 0 for a text that is not one
// (the value the field's check would have given it).
double fieldNumber(const GridFieldTexts& fields, std::string_view name);

// The check of a field when it is left, in the window's unit system; nullptr for a field that
// has none (`Skew`, `IITER`, `FITER`). Feed rows share the rules "txtFeedDia" and
// "txtFeedLength".
const FieldRule* gridFieldRule(std::string_view name, UnitSystem units);

struct GridFieldCheck {
    std::string text;                    // the field's text after the check
    std::optional<std::string> message;  // the refusal shown, then the field takes the focus
};
// Checks one field as leaving it does: a text that is not a number becomes the reset value
// silently; a value out of range shows its message and becomes the reset value; `BL` and
// `HBL` are then rewritten as the nearest whole number, halves to the even one.
GridFieldCheck checkGridField(std::string_view name, std::string_view text, UnitSystem units);

// The unchecked fields a calculation or a save reads (`Skew`, `IITER`, `FITER`): the first one
// whose text is not a number, with its message, or nullopt.
struct UnreadableField {
    std::string name;
    std::string message;
};
std::optional<UnreadableField> firstUnreadableField(const GridFieldTexts& fields,
                                                    const std::vector<std::string>& names);

}  // namespace floquist::grid
