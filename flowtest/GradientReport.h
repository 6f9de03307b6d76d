#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/ReportDocument.h"
#include "core/Units.h"
#include "flowtest/GradientCalc.h"

namespace floquist {

// The gradient window's report, from the window's field texts.
struct GradientReportInput {
    UnitSystem units = UnitSystem::English;
    std::array<std::string, kGradientLocations> location;  // Location(0) flow, (1..10) gauges
    std::string flow;                                      // Flow
    std::array<std::string, kGradientGauges> stat;         // Stat(0..9)
    std::array<std::string, kGradientGauges> resid;        // Resid(0..9)
    std::array<std::string, kGradientStretches> loss;      // Loss(0..8)
    std::array<std::string, kGradientStretches> cFactor;   // CFactor(0..8)
};

inline constexpr std::string_view kGradientReportTitle = "FLOQUIST - GRADIENT ANALYSIS RESULTS";

// The flow location, the remote gauge, then all nine stretches (zeros included).
ReportDocument buildGradientReport(const GradientReportInput& input);

}  // namespace floquist
