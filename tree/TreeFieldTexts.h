#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Units.h"

// The tree calculator's fields as a record: every entry and output of the window as a text,
// named by a `TreeField` (a row of a pipe column by `treeCell`), so that a mistyped name fails
// to compile; the option buttons and the check box as typed values. Texts stay texts (every
// value is rounded through its displayed form). The window, file, report, calculations and
// command line all take this record. No Qt.

namespace floquist::tree {

inline constexpr std::size_t kBranchRows = 10;  // branch and cross-main rows
inline constexpr std::size_t kFeedRows = 5;     // feed-main sections

// The pipe columns of the window, each a control array: `txtLongBranchDia(0..9)`,
// `txtShortBranchDia(0..9)`, `txtCrossDia(0..9)`, `txtCrossNo(0..9)`, `txtFeedDia(0..4)`,
// `txtFeedLength(0..4)`.
enum class TreeColumn : unsigned char {
    LongBranchDia,
    ShortBranchDia,
    CrossDia,
    CrossNo,
    FeedDia,
    FeedLength,
};
inline constexpr std::array<TreeColumn, 6> kTreeColumns = {
    TreeColumn::LongBranchDia, TreeColumn::ShortBranchDia, TreeColumn::CrossDia,
    TreeColumn::CrossNo,       TreeColumn::FeedDia,        TreeColumn::FeedLength};

constexpr std::size_t columnRows(TreeColumn column) {
    return column == TreeColumn::FeedDia || column == TreeColumn::FeedLength ? kFeedRows
                                                                             : kBranchRows;
}

// Every text field, in the window's order: the entries, then the outputs. Each column's rows
// follow its first cell.
// clang-format off
enum class TreeField : unsigned char {
    // Design entries
    Den, Area, Heads, MEHP, Kfactor, HdSp, LineSp, NipDia, NipLength, Elev, Slope, Cfactor,
    Thresh,
    // The first row of each pipe column
    LongBranchDia0,
    ShortBranchDia0 = LongBranchDia0 + kBranchRows,
    CrossDia0 = ShortBranchDia0 + kBranchRows,
    CrossNo0 = CrossDia0 + kBranchRows,
    FeedDia0 = CrossNo0 + kBranchRows,
    FeedLength0 = FeedDia0 + kFeedRows,
    // Lines flowing, found by Calc&Area
    FL = FeedLength0 + kFeedRows, HL, OH,
    // The outputs of Calc&Dem
    HPres, LPres, CPres, FPres, EPres, Flow, Pres, AFlow, APres,
};
// clang-format on
inline constexpr std::size_t kTreeFieldCount = static_cast<std::size_t>(TreeField::APres) + 1;

// Row `row` of a pipe column; the row must be below the column's rows.
TreeField treeCell(TreeColumn column, std::size_t row);
// The column of a row field; nullopt for a single field.
std::optional<TreeColumn> columnOf(TreeField field);

// The control name of a field ("Den", "txtCrossDia(3)"), and the field of a control name.
std::string_view treeFieldName(TreeField field);
std::optional<TreeField> treeFieldNamed(std::string_view name);
// The control-array name of a column: "txtCrossDia".
std::string_view treeColumnName(TreeColumn column);

// Every field in the window's order; the entries; the outputs.
std::span<const TreeField> allTreeFields();
std::span<const TreeField> treeEntryFields();
std::span<const TreeField> treeOutputFields();
bool isOutputField(TreeField field);

// The mode options: `DenArea` (Density-Area) and `HeadsMEHP` (# Heads-Pres.).
inline constexpr std::string_view kDensityModeName = "DenArea";
inline constexpr std::string_view kHeadsModeName = "HeadsMEHP";
// The check box of the slope's direction.
inline constexpr std::string_view kSlopeDirectionName = "SlopeDirection";
// Shape factor options of the demand area, in the window's order.
enum class AreaShape { Square, Medium, Long, Longest };
inline constexpr std::array<std::string_view, 4> kShapeOptionNames = {"SquareArea", "MediumArea",
                                                                      "LongArea", "LongestArea"};

// The display pattern of an output field ("###0.0" for flows, else the pressure pattern);
// empty for other fields.
std::string_view outputPattern(TreeField field, UnitSystem units);
// What an output field shows after it was given `text`: a number in its pattern, any other
// text as it is.
std::string shownOutput(TreeField field, std::string_view text, UnitSystem units);

// The text of every field. A new record holds the design texts of a newly opened window ("120"
// in `Cfactor`, "0" elsewhere).
class TreeFieldTexts {
  public:
    TreeFieldTexts();

    std::string& operator[](TreeField field) { return texts_[index(field)]; }
    const std::string& operator[](TreeField field) const { return texts_[index(field)]; }

    bool operator==(const TreeFieldTexts&) const = default;

  private:
    static std::size_t index(TreeField field) { return static_cast<std::size_t>(field); }
    std::array<std::string, kTreeFieldCount> texts_;
};

// The design text of a field, as a newly opened window or Clear shows it.
std::string_view designText(TreeField field);

// Every field of the window: the texts and the state of the options.
struct TreeFields {
    UnitSystem units = UnitSystem::English;
    bool headsMode = false;  // `HeadsMEHP` selected; else `DenArea`
    AreaShape shape = AreaShape::Square;
    bool slopeAlongBranch = false;  // `SlopeDirection` ticked
    TreeFieldTexts texts;

    const std::string& text(TreeField field) const { return texts[field]; }
    // The value of a field's text; a text that is not a number reads 0.
    double value(TreeField field) const;
    double value(TreeColumn column, std::size_t row) const { return value(treeCell(column, row)); }
    // Writes a field as the window does: an output field reformats a number it is given.
    void set(TreeField field, std::string text);

    bool operator==(const TreeFields&) const = default;
};

}  // namespace floquist::tree
