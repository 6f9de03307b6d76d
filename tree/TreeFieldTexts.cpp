/*
 * Names every tree field after its window control and turns field texts into values. Two constexpr
 * tables, one for the single fields and one giving each pipe column's array name and first row,
 * are checked at compile time to name every TreeField exactly once. fieldNames expands them into
 * one name per field on first use. The entry and output spans split the enum at HPres because the
 * outputs come last. TreeFields::set reformats output numbers with outputPattern, and value reads
 * any text that is not a number as 0.
 */
#include "tree/TreeFieldTexts.h"

#include <cassert>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"

namespace floquist::tree {

namespace {

using enum TreeField;

// Every single field: its control name.
struct SingleRow {
    TreeField field;
    std::string_view name;
};

// The order is free, because the entries are indexed by their field and not by their position.
constexpr std::array<SingleRow, 25> kSingleRows = {{
    {Den, "Den"},       {Area, "Area"},       {Heads, "Heads"},
    {MEHP, "MEHP"},     {Kfactor, "Kfactor"}, {HdSp, "HdSp"},
    {LineSp, "LineSp"}, {NipDia, "NipDia"},   {NipLength, "NipLength"},
    {Elev, "Elev"},     {Slope, "Slope"},     {Cfactor, "Cfactor"},
    {Thresh, "Thresh"}, {FL, "FL"},           {HL, "HL"},
    {OH, "OH"},         {HPres, "HPres"},     {LPres, "LPres"},
    {CPres, "CPres"},   {FPres, "FPres"},     {EPres, "EPres"},
    {Flow, "Flow"},     {Pres, "Pres"},       {AFlow, "AFlow"},
    {APres, "APres"},
}};

// Every pipe column: its control-array name and its first row.
struct ColumnRow {
    TreeColumn column;
    std::string_view name;
    TreeField first;
};

// Must follow TreeColumn's order, because treeCell and treeColumnName index this array by column;
// tablesCoverEveryField checks this.
constexpr std::array<ColumnRow, kTreeColumns.size()> kColumnRows = {{
    {TreeColumn::LongBranchDia, "txtLongBranchDia", LongBranchDia0},
    {TreeColumn::ShortBranchDia, "txtShortBranchDia", ShortBranchDia0},
    {TreeColumn::CrossDia, "txtCrossDia", CrossDia0},
    {TreeColumn::CrossNo, "txtCrossNo", CrossNo0},
    {TreeColumn::FeedDia, "txtFeedDia", FeedDia0},
    {TreeColumn::FeedLength, "txtFeedLength", FeedLength0},
}};

constexpr std::size_t at(TreeField field) {
    return static_cast<std::size_t>(field);
}

// The tables name every field once: the columns are indexed by TreeColumn, each column's rows
// lie between its first row and the next field, and the single fields fill the rest.
constexpr bool tablesCoverEveryField() {
    std::array<int, kTreeFieldCount> named{};
    for (std::size_t c = 0; c < kColumnRows.size(); ++c) {
        const ColumnRow& row = kColumnRows[c];
        if (static_cast<std::size_t>(row.column) != c) {
            return false;
        }
        for (std::size_t r = 0; r < columnRows(row.column); ++r) {
            ++named[at(row.first) + r];
        }
    }
    for (const SingleRow& row : kSingleRows) {
        ++named[at(row.field)];
    }
    for (const int count : named) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}
static_assert(tablesCoverEveryField(), "every TreeField must be named once by the tables");

// Control names of every field, indexed by the field.
const std::array<std::string, kTreeFieldCount>& fieldNames() {
    // Built once, on the first call. Column rows get the array name with the row in brackets: row
    // 3 of CrossDia becomes "txtCrossDia(3)".
    static const std::array<std::string, kTreeFieldCount> names = [] {
        std::array<std::string, kTreeFieldCount> out;
        for (const SingleRow& row : kSingleRows) {
            out[at(row.field)] = std::string(row.name);
        }
        for (const ColumnRow& row : kColumnRows) {
            for (std::size_t r = 0; r < columnRows(row.column); ++r) {
                out[at(row.first) + r] = std::string(row.name) + "(" + std::to_string(r) + ")";
            }
        }
        return out;
    }();
    return names;
}

// Every field in enum order, which is the window's order; the spans below are views into it.
constexpr std::array<TreeField, kTreeFieldCount> kAllFields = [] {
    std::array<TreeField, kTreeFieldCount> out{};
    for (std::size_t i = 0; i < kTreeFieldCount; ++i) {
        out[i] = static_cast<TreeField>(i);
    }
    return out;
}();

}  // namespace

TreeField treeCell(TreeColumn column, std::size_t row) {
    assert(row < columnRows(column));
    // A column's rows are consecutive enum values, so row 3 of CrossDia is CrossDia0 + 3.
    return static_cast<TreeField>(at(kColumnRows[static_cast<std::size_t>(column)].first) + row);
}

std::optional<TreeColumn> columnOf(TreeField field) {
    for (const ColumnRow& row : kColumnRows) {
        // Searches the columns one by one; a field in none of the ranges is a single field.
        if (at(field) >= at(row.first) && at(field) < at(row.first) + columnRows(row.column)) {
            return row.column;
        }
    }
    return std::nullopt;
}

std::string_view treeFieldName(TreeField field) {
    return fieldNames()[at(field)];
}

std::optional<TreeField> treeFieldNamed(std::string_view name) {
    const auto& names = fieldNames();
    // An exact, case-sensitive match against every name; the first match wins.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<TreeField>(i);
        }
    }
    return std::nullopt;
}

std::string_view treeColumnName(TreeColumn column) {
    return kColumnRows[static_cast<std::size_t>(column)].name;
}

std::span<const TreeField> allTreeFields() {
    return kAllFields;
}

std::span<const TreeField> treeEntryFields() {
    // Every field before HPres is an entry, because the enum lists the outputs last.
    return std::span<const TreeField>(kAllFields).first(at(HPres));
}

std::span<const TreeField> treeOutputFields() {
    return std::span<const TreeField>(kAllFields).subspan(at(HPres));
}

bool isOutputField(TreeField field) {
    return at(field) >= at(HPres);
}

std::string_view outputPattern(TreeField field, UnitSystem units) {
    if (field == Flow || field == AFlow) {
        // Flows always show one decimal; pressures follow the unit system's pattern.
        return "###0.0";
    }
    return isOutputField(field) ? pressurePattern(units) : std::string_view();
}

std::string shownOutput(TreeField field, std::string_view text, UnitSystem units) {
    const std::optional<double> value = parseNumber(text);
    // Entry fields and text that is not a number are kept exactly as given.
    if (!value || !isOutputField(field)) {
        return std::string(text);
    }
    return formatNumber(*value, outputPattern(field, units));
}

std::string_view designText(TreeField field) {
    // Cfactor opens at 120, and every other field opens at 0.
    return field == Cfactor ? "120" : "0";
}

TreeFieldTexts::TreeFieldTexts() {
    for (const TreeField field : kAllFields) {
        texts_[index(field)] = std::string(designText(field));
    }
}

double TreeFields::value(TreeField field) const {
    return parseNumber(text(field)).value_or(0.0);
}

// An output field reformats its text when the text changes, as the window's field does.
void TreeFields::set(TreeField field, std::string newText) {
    // Only a changed text is reformatted, so writing a field's current text again leaves it as it
    // is.
    if (isOutputField(field) && newText != text(field)) {
        newText = shownOutput(field, newText, units);
    }
    texts[field] = std::move(newText);
}

}  // namespace floquist::tree
