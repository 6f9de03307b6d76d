#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"

namespace floquist {

// The pipe size table: for each trade size, the band of entered diameters that belongs to it
// and the three texts a diameter field of that size can be rewritten to. Diameters are in
// inches (English) or millimetres (International); the two systems have their own bands and
// values, not converted ones.

enum class PipeConversion { Nominal, Schedule40, Schedule10 };

struct PipeSizeBand {
    std::string_view tradeSize;  // "3/4", "1-1/4", ... in inches in both systems
    double lower = 0;            // in | mm, excluded unless lowerIncluded
    double upper = 0;            // in | mm, included
    bool lowerIncluded = false;
    std::string_view nominal;     // nominal size
    std::string_view schedule40;  // Schedule 40 steel inside diameter
    std::string_view schedule10;  // Schedule 10 steel inside diameter

    bool contains(double d) const { return (lowerIncluded ? d >= lower : d > lower) && d <= upper; }
    std::string_view replacement(PipeConversion conversion) const {
        switch (conversion) {
            case PipeConversion::Nominal:
                return nominal;
            case PipeConversion::Schedule40:
                return schedule40;
            case PipeConversion::Schedule10:
                return schedule10;
        }
        return nominal;
    }
};

// Bands lower < d ≤ upper in inches. The 6 in. Schedule 10 inside diameter is 6.375 in.
inline constexpr std::array<PipeSizeBand, 13> kPipeSizeBandsEnglish = {{
    {"3/4", 0.625, 0.9, false, "0.75", "0.824", "0.884"},
    {"1", 0.9, 1.125, false, "1", "1.049", "1.097"},
    {"1-1/4", 1.125, 1.45, false, "1.25", "1.38", "1.442"},
    {"1-1/2", 1.45, 1.75, false, "1.5", "1.61", "1.682"},
    {"2", 1.75, 2.25, false, "2", "2.067", "2.157"},
    {"2-1/2", 2.25, 2.75, false, "2.5", "2.469", "2.635"},
    {"3", 2.75, 3.3, false, "3", "3.068", "3.26"},
    {"3-1/2", 3.3, 3.8, false, "3.5", "3.548", "3.76"},
    {"4", 3.8, 4.5, false, "4", "4.026", "4.26"},
    {"5", 4.5, 5.5, false, "5", "5.047", "5.295"},
    {"6", 5.5, 7, false, "6", "6.065", "6.375"},
    {"8", 7, 9, false, "8", "7.981", "8.249"},
    {"10", 9, 11, false, "10", "10.02", "10.37"},
}};

// Bands lower < d ≤ upper in millimetres. The 3-1/2 in. Schedule 10 inside diameter, 95.5 mm,
// lies above 95 mm, in the 4 in. band.
inline constexpr std::array<PipeSizeBand, 13> kPipeSizeBandsInternational = {{
    {"3/4", 18, 23, false, "20", "20.93", "22.45"},
    {"1", 23, 30, false, "25", "26.64", "27.86"},
    {"1-1/4", 30, 38, false, "32", "35.05", "36.63"},
    {"1-1/2", 38, 45, false, "40", "40.89", "42.72"},
    {"2", 45, 58, false, "50", "52.5", "54.79"},
    {"2-1/2", 58, 73, false, "65", "62.71", "66.93"},
    {"3", 73, 85, false, "80", "77.93", "82.8"},
    {"3-1/2", 85, 95, false, "90", "90.12", "95.5"},
    {"4", 95, 110, false, "100", "102.26", "108.2"},
    {"5", 110, 140, false, "125", "128.19", "134.49"},
    {"6", 140, 180, false, "150", "154.05", "161.93"},
    {"8", 180, 230, false, "200", "202.72", "209.52"},
    {"10", 230, 270, false, "250", "254.51", "263.4"},
}};

// The grid calculator's feed-main diameters in English units: closed bands around the trade
// sizes (a diameter between two bands, such as 2.3, belongs to none); the last two bands are
// the common ones. In International units the feed main uses the common table.
inline constexpr std::array<PipeSizeBand, 13> kGridFeedMainBandsEnglish = {{
    {"3/4", 0.75, 0.9, true, "0.75", "0.824", "0.884"},
    {"1", 1, 1.1, true, "1", "1.049", "1.097"},
    {"1-1/4", 1.25, 1.45, true, "1.25", "1.38", "1.442"},
    {"1-1/2", 1.5, 1.7, true, "1.5", "1.61", "1.682"},
    {"2", 2, 2.2, true, "2", "2.067", "2.157"},
    {"2-1/2", 2.45, 2.7, true, "2.5", "2.469", "2.635"},
    {"3", 3, 3.3, true, "3", "3.068", "3.26"},
    {"3-1/2", 3.5, 3.8, true, "3.5", "3.548", "3.76"},
    {"4", 4, 4.3, true, "4", "4.026", "4.26"},
    {"5", 5, 5.3, true, "5", "5.047", "5.295"},
    {"6", 6, 6.4, true, "6", "6.065", "6.375"},
    {"8", 7, 9, false, "8", "7.981", "8.249"},
    {"10", 9, 11, false, "10", "10.02", "10.37"},
}};

// The common table of a unit system.
std::span<const PipeSizeBand> pipeSizeBands(UnitSystem units);
// The grid calculator's feed-main table of a unit system.
std::span<const PipeSizeBand> gridFeedMainBands(UnitSystem units);

// The first band that contains d, if any.
std::optional<PipeSizeBand> findPipeBand(double d, std::span<const PipeSizeBand> bands);
std::optional<PipeSizeBand> findPipeBand(double d, UnitSystem units);

// The new text of one diameter field. The text is returned unchanged when it is not a number,
// when its value lies in no band, or, for Schedule 10 only, when its value is below
// threshold (a value equal to the threshold is converted).
std::string convertPipeSize(std::string_view diameter, PipeConversion conversion,
                            std::span<const PipeSizeBand> bands, double threshold);

// convertPipeSize over a list of fields; each field is converted on its own.
std::vector<std::string> convertPipeSizes(const std::vector<std::string>& diameters,
                                          PipeConversion conversion,
                                          std::span<const PipeSizeBand> bands, double threshold);
// The same with the common table of the unit system.
std::vector<std::string> convertPipeSizes(const std::vector<std::string>& diameters,
                                          PipeConversion conversion, UnitSystem units,
                                          double threshold);

}  // namespace floquist
