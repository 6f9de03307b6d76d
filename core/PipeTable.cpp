/*
 * Finds the size band a diameter falls in and rewrites diameter field texts to that band's
 * nominal, Schedule 40 or Schedule 10 text. The unit system only chooses the table, and every
 * function can also take a table directly.
 */
#include "core/PipeTable.h"

#include "core/NumberFormat.h"

namespace floquist {

std::span<const PipeSizeBand> pipeSizeBands(UnitSystem units) {
    if (units == UnitSystem::English) {
        return kPipeSizeBandsEnglish;
    }
    return kPipeSizeBandsInternational;
}

std::span<const PipeSizeBand> gridFeedMainBands(UnitSystem units) {
    if (units == UnitSystem::English) {
        return kGridFeedMainBandsEnglish;
    }
    // International feed mains share the common table; only English units have closed feed-main
    // bands.
    return kPipeSizeBandsInternational;
}

// Bands are tried in order and the first match wins. With the half-open common bands, 0.9 in.
// lands only in the 3/4 band, since 0.9 is that band's included upper end and the excluded lower
// end of the next.
std::optional<PipeSizeBand> findPipeBand(double d, std::span<const PipeSizeBand> bands) {
    for (const PipeSizeBand& band : bands) {
        if (band.contains(d)) {
            return band;
        }
    }
    return std::nullopt;
}

std::optional<PipeSizeBand> findPipeBand(double d, UnitSystem units) {
    return findPipeBand(d, pipeSizeBands(units));
}

std::string convertPipeSize(std::string_view diameter, PipeConversion conversion,
                            std::span<const PipeSizeBand> bands, double threshold) {
    const std::optional<double> d = parseNumber(diameter);
    if (!d) {
        return std::string(diameter);
    }
    const std::optional<PipeSizeBand> band = findPipeBand(*d, bands);
    // With threshold 2 and Schedule 10 in English units, a field "1.5" stays "1.5" while "2"
    // becomes "2.157".
    if (!band || (conversion == PipeConversion::Schedule10 && *d < threshold)) {
        return std::string(diameter);
    }
    return std::string(band->replacement(conversion));
}

std::vector<std::string> convertPipeSizes(const std::vector<std::string>& diameters,
                                          PipeConversion conversion,
                                          std::span<const PipeSizeBand> bands, double threshold) {
    std::vector<std::string> converted;
    converted.reserve(diameters.size());
    for (const std::string& diameter : diameters) {
        converted.push_back(convertPipeSize(diameter, conversion, bands, threshold));
    }
    return converted;
}

std::vector<std::string> convertPipeSizes(const std::vector<std::string>& diameters,
                                          PipeConversion conversion, UnitSystem units,
                                          double threshold) {
    return convertPipeSizes(diameters, conversion, pipeSizeBands(units), threshold);
}

}  // namespace floquist
