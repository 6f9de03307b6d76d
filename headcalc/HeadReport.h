#pragma once

#include <string>
#include <string_view>

#include "core/ReportDocument.h"
#include "headcalc/HeadCalc.h"

// The printed report of the head-by-head worksheet: C factor and elevation, one line for each
// row that holds a head, a pipe or an elevation change, the pressure at the end of the line
// and the equivalent K factor with the total flow and pressure.

namespace floquist::head {

inline constexpr std::string_view kHeadReportTitle = "FLOQUIST - HEAD BY HEAD WORKSHEET RESULTS";
// Beside the last pressure of the column, which follows the rows: what that pressure is.
inline constexpr std::string_view kEndPressureLabel = "pressure at the end of the line";

// `fileTitle` is the file name (without folder) last opened or saved in the window, or
// empty. The logo is placed by the printer layer at the top right of the page.
ReportDocument buildHeadReport(const HeadSheet& sheet, const std::string& fileTitle);

}  // namespace floquist::head
