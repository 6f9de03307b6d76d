/*
 * Holds the MDemand window's column limits in one table and answers the window's questions from
 * row texts alone. It says which limit applies in a unit system, which row is the first empty one
 * or the first below its elevation pressure, which row a "C&lear #" answer names, how the rows
 * look after one is cleared, and what the plot reads. Every function takes the texts as the fields
 * hold them and converts them with fieldValue.
 */
#include "supplydemand/MDemandData.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace floquist::data {

namespace {

// One entry per checked column: its control-array name and its limit in each unit system.
struct ColumnRule {
    MDemandColumn column;
    std::string_view name;
    FieldLimit english;
    FieldLimit international;
};

constexpr ColumnRule kColumnRules[] = {
    {MDemandColumn::Flow,
     "Flow",
     {10000, "Flow should be greater than zero and less than 10,000 gpm"},
     {40000, "Flow should be greater than zero and less than 40,000 lpm"}},
    {MDemandColumn::Pres,
     "Pres",
     {400, "Pressure must be greater than zero and less than 400 psi"},
     {30, "Pressure must be greater than zero and less than 30 bar"}},
    {MDemandColumn::Elev,
     "Elev",
     {1500, "Elevaton must be grater than zero and less than or equal to 1,500 ft"},
     {460, "Elevaton must be greater than zero and less than or equal to 460 m"}},
};

// Linear search over the three entries; an enumerator missing from the table falls back to the
// first (Flow) entry.
const ColumnRule& ruleOf(MDemandColumn column) {
    for (const ColumnRule& rule : kColumnRules) {
        if (rule.column == column) {
            return rule;
        }
    }
    return kColumnRules[0];
}

}  // namespace

UnitSystem mdemandUnits(std::string_view flowlabelCaption) {
    return flowlabelCaption == kMDemandEnglishFlowCaption ? UnitSystem::English
                                                          : UnitSystem::International;
}

std::string_view columnName(MDemandColumn column) {
    return ruleOf(column).name;
}

const FieldLimit& columnLimit(MDemandColumn column, UnitSystem units) {
    const ColumnRule& rule = ruleOf(column);
    return units == UnitSystem::English ? rule.english : rule.international;
}

bool isEmptyRow(const MDemandRowTexts& row) {
    return fieldValue(row.Flow) == 0 && fieldValue(row.Pres) == 0 && fieldValue(row.Elev) == 0;
}

std::optional<int> firstEmptyRow(const MDemandTexts& rows) {
    for (int i = 0; i < kMDemandRowCount; ++i) {
        if (isEmptyRow(rows[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return std::nullopt;
}

// k turns an elevation into the pressure of that water column, so a row fails when pres < k ×
// elev. Rows whose flow or pressure is 0 or less are skipped, so empty and half-filled rows never
// fail here.
std::optional<int> firstRowBelowElevationPressure(const MDemandTexts& rows, UnitSystem units) {
    const double k = graphWaterColumnPressure(units);
    for (int i = 0; i < kMDemandRowCount; ++i) {
        const MDemandRowTexts& row = rows[static_cast<std::size_t>(i)];
        const double flow = fieldValue(row.Flow);
        const double pres = fieldValue(row.Pres);
        if (pres > 0 && flow > 0 && pres < k * fieldValue(row.Elev)) {
            return i;
        }
    }
    return std::nullopt;
}

// Example: "3" gives round(2) = 2, and "1.5" gives round(0.5) = 1. "0.5" gives round(-0.5) = -1
// and is refused, as is "11" (index 10). The negated comparison also refuses a NaN.
std::optional<int> clearNumberRow(std::string_view answer) {
    const std::optional<double> number = parseNumber(answer);
    if (!number) {
        return std::nullopt;
    }
    const double row = std::round(*number - 1);
    if (!(row >= 0 && row < kMDemandRowCount)) {
        return std::nullopt;
    }
    return static_cast<int>(row);
}

// An out-of-range row returns the rows unchanged. Clearing row 2 copies rows 3..9 of the untouched
// input into 2..8, then puts a default row (empty description, numbers "0") at index 9.
MDemandTexts withRowCleared(const MDemandTexts& rows, int row) {
    MDemandTexts result = rows;
    if (row < 0 || row >= kMDemandRowCount) {
        return result;
    }
    for (int i = row; i + 1 < kMDemandRowCount; ++i) {
        result[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i + 1)];
    }
    result[kMDemandRowCount - 1] = MDemandRowTexts{};
    return result;
}

graph::MDemandPlotInput mdemandPlotInput(const MDemandTexts& rows) {
    graph::MDemandPlotInput input;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        input.rows[i] = {.Description = rows[i].Description,
                         .Flow = fieldValue(rows[i].Flow),
                         .Pres = fieldValue(rows[i].Pres),
                         .Elev = fieldValue(rows[i].Elev)};
    }
    return input;
}

}  // namespace floquist::data
