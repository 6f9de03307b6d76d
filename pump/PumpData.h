#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/RecordFile.h"
#include "core/Units.h"

// The contents of the pump rating window as its fields hold them: the readings of three field
// tests of a fire pump, six points each, their adjusted (rated-speed) results, the rated speed
// and the gauge pipe diameters. The same record is what a pump rating file stores.

namespace floquist::pump {

inline constexpr std::size_t kTestCount = 3;   // baseline test and two later tests
inline constexpr std::size_t kPointCount = 6;  // rows 0 to 5; row 0 is the churn point

using PointTexts = std::array<std::string, kPointCount>;

// One test: every entry is the text of its box, as the window shows it.
struct PumpTestFields {
    std::string title;
    PointTexts flow;               // measured flow, gpm | lpm (row 0 stays "0")
    PointTexts suctionPressure;    // psi | bar, negative for a suction lift
    PointTexts dischargePressure;  // psi | bar
    PointTexts speed;              // rpm during the reading
    PointTexts adjustedFlow;       // flow at rated speed (result)
    PointTexts adjustedPressure;   // net pressure at rated speed (result)
    PointTexts notes;              // free text per point (pitot readings and the like)
};

struct PumpFileData {
    UnitSystem units = UnitSystem::English;  // the system every number below is in
    std::string ratedRpm;                    // RatedRPM, rpm
    std::string suctionDiameter;             // SucDia, in | mm, at the suction gauge
    std::string dischargeDiameter;           // DisDia, in | mm, at the discharge gauge
    std::array<PumpTestFields, kTestCount> tests;
    // The encoding of the file these fields were opened from; a save writes it back the same
    // way, and fields that came from no file are saved as UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
};

// The columns of a test, in the order the window lays them out and the file stores them.
enum class PumpColumn {
    Flow,
    SuctionPressure,
    DischargePressure,
    Speed,
    AdjustedFlow,
    AdjustedPressure,
    Notes,
};
inline constexpr std::array<PumpColumn, 7> kPumpColumns = {
    PumpColumn::Flow,  PumpColumn::SuctionPressure, PumpColumn::DischargePressure,
    PumpColumn::Speed, PumpColumn::AdjustedFlow,    PumpColumn::AdjustedPressure,
    PumpColumn::Notes,
};

// The design texts of the test titles: "Baseline Test", "Test1", "Test2".
std::string_view designTestTitle(std::size_t test);

// A test as Clear leaves it: every number box "0", every note empty, the design title.
PumpTestFields designPumpTest(std::size_t test);
// The whole window as Clear leaves it (RatedRPM "0", both diameters "1").
PumpFileData designPumpFields(UnitSystem units);

PointTexts& columnTexts(PumpTestFields& test, PumpColumn column);
const PointTexts& columnTexts(const PumpTestFields& test, PumpColumn column);

// Control names of the window: "RatedRPM", "SucDia", "DisDia", "Test1".."Test3", and the
// boxes of a test, "Flow1(0)", "SPres1a(3)", "RPMb(5)", "Notesa(2)".
inline constexpr std::string_view kRatedRpmName = "RatedRPM";
inline constexpr std::string_view kSuctionDiameterName = "SucDia";
inline constexpr std::string_view kDischargeDiameterName = "DisDia";
std::string testTitleName(std::size_t test);
std::string columnBaseName(PumpColumn column, std::size_t test);  // "SPres1a"
std::string controlName(PumpColumn column, std::size_t test, std::size_t row);

// The value of a number box: the number its text reads as, 0 for a text that is not a number.
double fieldValue(std::string_view text);

}  // namespace floquist::pump
