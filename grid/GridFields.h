#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FieldRule.h"
#include "core/Units.h"
#include "grid/GridFieldTexts.h"
#include "grid/GridModel.h"

// The rules about the grid calculator's field texts (the record itself is GridFieldTexts): the
// fields a Clear resets, the check each entry field gets when it is left, and the display
// formats of the output fields. No Qt.

namespace floquist::grid {

inline constexpr std::string_view kGridWindowCaption = "Grid Calculator";
inline constexpr std::string_view kGridFileFilter = "Floquist GridCalc (*.grd)|*.grd";
// The window is English exactly when `Label1` reads this caption.
inline constexpr std::string_view kEnglishDensityCaption = "Density (gpm/sq. ft.)";

// The entry fields a Clear sets to "0" (besides the outputs), in the window's order.
std::span<const GridField> gridDesignEntries();
// The nine demand outputs: `Flow`, `Pres`, `AFlow`, `APres`, `HPres`, `LPres`, `GPres`,
// `FeedPres`, `EPres`.
std::span<const GridField> gridOutputs();
bool isGridOutput(GridField field);
// The display pattern of an output field: flows "###0.0", pressures "###0.00" (English) or
// "###0.000" (International).
std::string_view gridOutputPattern(GridField output, UnitSystem units);
// An output's text as the field shows it: a number in its pattern; any other text as it is.
std::string gridOutputText(GridField output, std::string_view text, UnitSystem units);

// The design-mode options, the shape-factor options (largest factor last) and the debug
// options, each one exclusive group.
inline constexpr GridField kDesignModes[] = {GridField::DenArea, GridField::HeadsMEHP};
inline constexpr GridField kShapeOptions[] = {GridField::SquareArea, GridField::MediumArea,
                                              GridField::LongArea, GridField::LongestArea};
inline constexpr GridField kDebugOptions[] = {GridField::Option1, GridField::DataIn,
                                              GridField::DataOut};

// Every field, option and check box of a newly opened window, with its design text.
GridFieldTexts designGridFields();
// What Clear leaves: inputs and outputs back to their design texts, `Outrigger` checked,
// `SlopeDirection` unchecked, `SquareArea` selected; the design mode, `Table` and the debug
// options keep their state.
GridFieldTexts clearedGridFields(const GridFieldTexts& fields);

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
                                                    std::initializer_list<GridField> checked);

}  // namespace floquist::grid
