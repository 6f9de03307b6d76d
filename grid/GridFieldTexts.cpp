/*
 * Ties each GridField to its control name and to its text in a newly opened window through one
 * table, and builds every lookup from that table. The record's constructor fills its texts from
 * the table, name lookups index the table by the enumeration's value, and the reverse lookup scans
 * it by name. A compile-time check holds the table in the enumeration's order, so each index
 * lookup lands on its field's row. The feed-row helpers count up from FeedDia0 and FeedLength0, so
 * they rely on the five enumerators of each group standing next to one another.
 */
#include "grid/GridFieldTexts.h"

#include "core/NumberFormat.h"

namespace floquist::grid {

namespace {

// Every field: its control name and its text in a newly opened window.
struct GridFieldRow {
    // The field whose position in the enumeration this row must occupy; rowsInOrder compares the
    // two.
    GridField field;
    // Matched exactly by gridFieldNamed; feed rows carry their index in parentheses.
    std::string_view name;
    // Copied into each new GridFieldTexts; option buttons and check boxes use kChecked or
    // kUnchecked.
    std::string_view design;
};

using enum GridField;

// If a row is left out, the trailing entries are value-initialised with field DenArea, and
// rowsInOrder then fails the build.
constexpr std::array<GridFieldRow, kGridFieldCount> kFieldRows = {{
    {DenArea, "DenArea", kChecked},
    {HeadsMEHP, "HeadsMEHP", kUnchecked},
    {Den, "Den", "0"},
    {Area, "Area", "0"},
    {Heads, "Heads", "0"},
    {MEHP, "MEHP", "0"},
    {Kfactor, "Kfactor", "0"},
    {BL, "BL", "0"},
    {HBL, "HBL", "0"},
    {HdSp, "HdSp", "0"},
    {LineSp, "LineSp", "0"},
    {BLDia, "BLDia", "0"},
    {NMDia, "NMDia", "0"},
    {FMDia, "FMDia", "0"},
    {NipDia, "NipDia", "0"},
    {NipLength, "NipLength", "0"},
    {FeedDia0, "txtFeedDia(0)", "0"},
    {FeedDia1, "txtFeedDia(1)", "0"},
    {FeedDia2, "txtFeedDia(2)", "0"},
    {FeedDia3, "txtFeedDia(3)", "0"},
    {FeedDia4, "txtFeedDia(4)", "0"},
    {FeedLength0, "txtFeedLength(0)", "0"},
    {FeedLength1, "txtFeedLength(1)", "0"},
    {FeedLength2, "txtFeedLength(2)", "0"},
    {FeedLength3, "txtFeedLength(3)", "0"},
    {FeedLength4, "txtFeedLength(4)", "0"},
    {Elev, "Elev", "0"},
    {FL, "FL", "0"},
    {HL, "HL", "0"},
    {OH, "OH", "0"},
    {Skew, "Skew", "0"},
    {Slope, "Slope", "0"},
    {Thresh, "Thresh", "0"},
    {Location, "Location", "1"},
    {Cfactor, "Cfactor", "120"},
    {Outrigger, "Outrigger", kChecked},
    {SlopeDirection, "SlopeDirection", kUnchecked},
    {SquareArea, "SquareArea", kChecked},
    {MediumArea, "MediumArea", kUnchecked},
    {LongArea, "LongArea", kUnchecked},
    {LongestArea, "LongestArea", kUnchecked},
    {Flow, "Flow", "0"},
    {Pres, "Pres", "0"},
    {AFlow, "AFlow", "0"},
    {APres, "APres", "0"},
    {HPres, "HPres", "0"},
    {LPres, "LPres", "0"},
    {GPres, "GPres", "0"},
    {FeedPres, "FeedPres", "0"},
    {EPres, "EPres", "0"},
    {Iterations, "Iterations", "15"},
    {Factor, "Factor", "20"},
    {IITER, "IITER", "3"},
    {FITER, "FITER", "4"},
    {Table, "Table", kUnchecked},
    {Option1, "Option1", kChecked},
    {DataIn, "DataIn", kUnchecked},
    {DataOut, "DataOut", kUnchecked},
}};

// The table is indexed by the enumeration: each row must stand at its field's place.
constexpr bool rowsInOrder() {
    // Compares each position with its field's numeric value; for example, position 16 must hold
    // FeedDia0, the seventeenth enumerator.
    for (std::size_t i = 0; i < kFieldRows.size(); ++i) {
        if (static_cast<std::size_t>(kFieldRows[i].field) != i) {
            return false;
        }
    }
    return true;
}
// Reordering the enumeration or the table without the other stops compilation, instead of silently
// pairing fields with the wrong names and texts.
static_assert(rowsInOrder(), "kFieldRows must list the fields in the order of GridField");

// Constant time: the field's numeric value is its row's position, as the static_assert guarantees.
const GridFieldRow& rowOf(GridField field) {
    return kFieldRows[static_cast<std::size_t>(field)];
}

}  // namespace

// Rows 0 to 4 give FeedDia0 to FeedDia4; for example, row 3 gives 16 + 3 = 19, which is FeedDia3.
GridField feedDia(int row) {
    return static_cast<GridField>(static_cast<int>(FeedDia0) + row);
}

GridField feedLength(int row) {
    return static_cast<GridField>(static_cast<int>(FeedLength0) + row);
}

// The view refers to the constant table, so it stays valid for the life of the program.
std::string_view gridFieldName(GridField field) {
    return rowOf(field).name;
}

// Scans every row and returns the first exact match; a name without its index, such as
// "txtFeedDia", gives nullopt.
std::optional<GridField> gridFieldNamed(std::string_view name) {
    for (const GridFieldRow& row : kFieldRows) {
        if (row.name == name) {
            return row.field;
        }
    }
    return std::nullopt;
}

// Built once, on the first call, as a function-local static and returned by reference; because the
// table is in order, entry i is the field whose value is i.
const std::array<GridField, kGridFieldCount>& allGridFields() {
    static const std::array<GridField, kGridFieldCount> fields = [] {
        std::array<GridField, kGridFieldCount> list{};
        for (std::size_t i = 0; i < kGridFieldCount; ++i) {
            list[i] = kFieldRows[i].field;
        }
        return list;
    }();
    return fields;
}

// Twelve fields: both design modes, Outrigger, SlopeDirection, the four shape options, Table and
// the three debug options.
bool isGridOption(GridField field) {
    switch (field) {
        case DenArea:
        case HeadsMEHP:
        case Outrigger:
        case SlopeDirection:
        case SquareArea:
        case MediumArea:
        case LongArea:
        case LongestArea:
        case Table:
        case Option1:
        case DataIn:
        case DataOut:
            return true;
        default:
            return false;
    }
}

// The table has exactly one row per field, so each slot is set exactly once.
GridFieldTexts::GridFieldTexts() {
    for (const GridFieldRow& row : kFieldRows) {
        texts_[index(row.field)] = std::string(row.design);
    }
}

// A text that parseNumber cannot read gives 0.0 instead of an error.
double GridFieldTexts::number(GridField field) const {
    return parseNumber((*this)[field]).value_or(0.0);
}

}  // namespace floquist::grid
