#pragma once

#include <optional>
#include <string_view>

#include "core/ReportDocument.h"
#include "pump/PumpData.h"

// The printed report of the pump rating window: rated speed, gauge pipe diameters and, for
// each test with a discharge pressure in row 1, its readings and adjusted results.

namespace floquist::pump {

inline constexpr std::string_view kPumpReportTitle =
    "FLOQUIST - FIRE PUMP ADJUSTED FLOW AND PRESSURE RESULTS";
inline constexpr std::string_view kRequiredDataMessage = "Required data not entered";

// The message (title kPumpErrorTitle) shown while printing when DPres1(1) is 0; the report
// then has neither its title nor the rated speed and diameters, but still the tests that have
// data.
std::optional<std::string_view> pumpReportMessage(const PumpFileData& fields);

// The report's page, line by line in print zones (the first zone of every line stays empty).
// The logo is placed by the printer layer: its left edge at the page width minus 1.5 times
// the logo's width.
ReportDocument buildPumpReport(const PumpFileData& fields);

}  // namespace floquist::pump
