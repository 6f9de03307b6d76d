#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The grid calculator's fields as a record of texts: every entry, output, option button and
// check box of the window, named by a `GridField`, so that a mistyped name fails to compile.
// Texts stay texts (every value is rounded through its displayed form); option buttons and
// check boxes hold kChecked or kUnchecked. The window, file, report, calculations and command
// line all take this record. No Qt.

namespace floquist::grid {

// Option buttons and check boxes, "1" or "0" in a record.
inline constexpr std::string_view kChecked = "1";
inline constexpr std::string_view kUnchecked = "0";

// The fields in the order a reader of the window meets them (the command line lists them so).
// clang-format off
enum class GridField : unsigned char {
    // Design modes (one of the two selected)
    DenArea, HeadsMEHP,
    // Entries a Clear sets to "0"
    Den, Area, Heads, MEHP, Kfactor, BL, HBL, HdSp, LineSp, BLDia, NMDia, FMDia, NipDia,
    NipLength,
    FeedDia0, FeedDia1, FeedDia2, FeedDia3, FeedDia4,            // `txtFeedDia(0..4)`, in | mm
    FeedLength0, FeedLength1, FeedLength2, FeedLength3, FeedLength4,  // `txtFeedLength(0..4)`
    Elev, FL, HL, OH, Skew, Slope, Thresh,
    // Entries a Clear sets to their design texts
    Location, Cfactor,
    // Check boxes a Clear resets
    Outrigger, SlopeDirection,
    // Shape factor of the demand area (one selected, largest factor last)
    SquareArea, MediumArea, LongArea, LongestArea,
    // The nine demand outputs
    Flow, Pres, AFlow, APres, HPres, LPres, GPres, FeedPres, EPres,
    // Passes, tuning and the debug stops
    Iterations, Factor, IITER, FITER, Table, Option1, DataIn, DataOut,
};
// clang-format on
inline constexpr std::size_t kGridFieldCount = static_cast<std::size_t>(GridField::DataOut) + 1;

inline constexpr int kFeedRows = 5;
GridField feedDia(int row);     // `txtFeedDia(row)`
GridField feedLength(int row);  // `txtFeedLength(row)`

// The control name of a field ("Den", "txtFeedDia(3)"), and the field of a control name.
std::string_view gridFieldName(GridField field);
std::optional<GridField> gridFieldNamed(std::string_view name);
// Every field, in the enumeration's order.
const std::array<GridField, kGridFieldCount>& allGridFields();
// Option buttons and check boxes (the others are line edits).
bool isGridOption(GridField field);

// Every field of the window with a text. A new record holds the design texts of a newly
// opened window.
class GridFieldTexts {
  public:
    GridFieldTexts();

    std::string& operator[](GridField field) { return texts_[index(field)]; }
    const std::string& operator[](GridField field) const { return texts_[index(field)]; }
    bool checked(GridField field) const { return (*this)[field] == kChecked; }
    void setChecked(GridField field, bool checked) {
        (*this)[field] = std::string(checked ? kChecked : kUnchecked);
    }
    // The value a command reads from a checked field: its number, or 0 for a text that is not
    // one (the value the field's check would have given it).
    double number(GridField field) const;

    bool operator==(const GridFieldTexts&) const = default;

  private:
    static std::size_t index(GridField field) { return static_cast<std::size_t>(field); }
    std::array<std::string, kGridFieldCount> texts_;
};

// Texts a command or calculation sets, by field; fields not named keep theirs.
using GridFieldChanges = std::map<GridField, std::string>;

}  // namespace floquist::grid
