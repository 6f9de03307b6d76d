#include "core/PipeTable.h"

#include <charconv>
#include <cmath>

namespace floquist {

namespace {

// The value of a field text: optional blanks around an optionally signed decimal number.
std::optional<double> fieldValue(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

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
    return kPipeSizeBandsInternational;
}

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
    const std::optional<double> d = fieldValue(diameter);
    if (!d) {
        return std::string(diameter);
    }
    const std::optional<PipeSizeBand> band = findPipeBand(*d, bands);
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
