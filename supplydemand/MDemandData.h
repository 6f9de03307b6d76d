#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Units.h"
#include "supplydemand/DemandData.h"
#include "graph/MDemandPlot.h"

// The rules of the MDemand window without the window: ten described demands, the limits its
// columns are checked against while typing, the Close check, "C&lear #" and the plot input.
// Flows gpm | lpm, pressures psi | bar, elevations ft | m.

namespace floquist::data {

inline constexpr std::string_view kMDemandErrorTitle = "Multi-Demand Error";
inline constexpr int kMDemandRowCount = graph::kMDemandRows;
// Longest description, characters.
inline constexpr int kDescriptionMaxLength = 15;

// The window's unit indicator `Flowlabel`; any other caption means International.
inline constexpr std::string_view kMDemandEnglishFlowCaption = "Flow (gpm)";
UnitSystem mdemandUnits(std::string_view flowlabelCaption);

// The checked columns, named as their control arrays.
enum class MDemandColumn { Flow, Pres, Elev };
inline constexpr std::array<MDemandColumn, 3> kMDemandColumns = {
    MDemandColumn::Flow, MDemandColumn::Pres, MDemandColumn::Elev};
std::string_view columnName(MDemandColumn column);
const FieldLimit& columnLimit(MDemandColumn column, UnitSystem units);

// One row as its fields hold it.
struct MDemandRowTexts {
    std::string Description;
    std::string Flow = "0";
    std::string Pres = "0";
    std::string Elev = "0";
};
using MDemandTexts = std::array<MDemandRowTexts, kMDemandRowCount>;

// A row is empty when its flow, pressure and elevation are all 0; the description does not
// count.
bool isEmptyRow(const MDemandRowTexts& row);
std::optional<int> firstEmptyRow(const MDemandTexts& rows);

// Close: the first row with flow and pressure above 0 whose pressure lies below its elevation
// pressure; empty when every row passes.
inline constexpr std::string_view kMDemandBelowElevationPressure =
    "Pressure must be greater than Elevation pressure";
std::optional<int> firstRowBelowElevationPressure(const MDemandTexts& rows, UnitSystem units);

// "C&lear #": the question, and the row index (0 to 9) an answer names: the answer minus 1,
// rounded to the nearest integer, halves away from zero (0.5 names index -1, no row). Empty
// for a text that is not a number and for a row that does not exist.
inline constexpr std::string_view kClearNumberPrompt = "Enter # of record to delete";
inline constexpr std::string_view kClearNumberTitle = "Clear Number";
std::optional<int> clearNumberRow(std::string_view answer);
// The rows after emptying `row`: the rows below it move up one, the last row is empty.
MDemandTexts withRowCleared(const MDemandTexts& rows, int row);

// What the multi-demand plot reads.
graph::MDemandPlotInput mdemandPlotInput(const MDemandTexts& rows);

}  // namespace floquist::data
