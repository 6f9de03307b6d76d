// Arbitrary bytes as a field text, and as a value with a display pattern: parsing and
// formatting must never fail, and every text they produce must read back consistently.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/NumberFormat.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Texts of values whose 15-digit rounding passes the largest double do not read back.
bool nearLargestDouble(double value) {
    return std::fabs(value) > 1.7976931348623e308;
}

void checkParse(std::string_view text) {
    const auto plain = floquist::parseNumber(text);
    const auto displayed = floquist::parseDisplayedNumber(text);
    if (plain) {
        check(std::isfinite(*plain));
        check(displayed.has_value() && *displayed == *plain);
        check(text.find(',') == std::string_view::npos);
    }
    if (displayed) {
        check(std::isfinite(*displayed));
    }
}

void checkTexts(double value) {
    const std::string field = floquist::fieldText(value);
    const std::string record = floquist::recordNumberText(value);
    if (!std::isfinite(value)) {
        check(!floquist::parseNumber(field) && !floquist::parseNumber(record));
        return;
    }
    const auto fromField = floquist::parseNumber(field);
    const auto fromRecord = floquist::parseNumber(record);
    check(fromField.has_value() == fromRecord.has_value());
    check(fromField.has_value() || nearLargestDouble(value));
    if (fromField) {
        check(*fromField == *fromRecord);
        check(floquist::fieldText(*fromField) == field);
    }
}

void checkFormat(double value, std::string_view pattern) {
    const std::string shown = floquist::formatNumber(value, pattern);
    const double readBack = floquist::displayRounded(value, pattern);
    if (!std::isfinite(value)) {
        return;
    }
    if (shown.empty()) {
        check(readBack == 0.0);
        return;
    }
    const auto parsed = floquist::parseDisplayedNumber(shown);
    check(parsed.has_value() || nearLargestDouble(value));
    if (parsed) {
        check(*parsed == readBack);
        check(shown[0] != '-' || *parsed < 0.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkParse(bytes);
    if (const auto value = floquist::parseNumber(bytes)) {
        checkTexts(*value);
    }
    if (size >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        checkTexts(value);
        // A short pattern from the remaining bytes; long ones only add digits to pad.
        checkFormat(value, bytes.substr(sizeof value, 24));
    }
    return 0;
}
