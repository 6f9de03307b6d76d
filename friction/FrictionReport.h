#pragma once

#include <array>
#include <string>

#include "core/ReportDocument.h"
#include "core/Units.h"
#include "friction/FrictionCalc.h"

namespace floquist {

// The friction window's report: what the window shows, as its field texts; it calculates
// nothing.
struct FrictionReportRow {
    std::string dia;          // Dia(i)
    std::string length;       // Length(i)
    std::string tees;         // T(i)
    std::string elbows;       // E(i)
    std::string fortyFives;   // FF(i)
    std::string checkValves;  // CV(i)
    std::string totLength;    // TotLength(i)
    std::string loss;         // Loss(i)
};

struct FrictionReportInput {
    UnitSystem units = UnitSystem::English;
    std::string flow;       // Flow
    std::string c;          // C
    std::string totalLoss;  // TotalLoss: the result, or the measured loss in C-factor mode
    std::array<FrictionReportRow, kFrictionRows> rows;
};

inline constexpr std::string_view kFrictionReportTitle =
    "FLOQUIST - FRICTION LOSS CALCULATION RESULTS";

// Flow and C, then one line per row whose diameter is above 0, then the total loss.
ReportDocument buildFrictionReport(const FrictionReportInput& input);

}  // namespace floquist
