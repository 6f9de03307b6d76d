#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/ReportDocument.h"
#include "core/Units.h"
#include "flowtest/DischargeCalc.h"

namespace floquist {

// The orifice discharge window's report, from the window's field texts.
struct DischargeReportRow {
    std::string pitot;    // Pitot(i)
    std::string orifice;  // Orifice(i)
    std::string coeff;    // Coeff(i)
    std::string flow;     // Flow(i)
};

struct DischargeReportInput {
    UnitSystem units = UnitSystem::English;
    std::array<DischargeReportRow, kDischargeRows> rows;
    std::string total;  // Total
};

inline constexpr std::string_view kDischargeReportTitle =
    "FLOQUIST - ORIFICE DISCHARGE CALCULATION RESULTS";

// Column headings, one line per row whose flow is above 0, then the total flow.
ReportDocument buildDischargeReport(const DischargeReportInput& input);

}  // namespace floquist
