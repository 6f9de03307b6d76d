#include "core/FieldRule.h"

#include "core/NumberFormat.h"

namespace floquist {

FieldCheck checkField(const FieldRule& rule, std::string_view text) {
    const std::optional<double> value = parseNumber(text);
    if (!value) {
        return {FieldVerdict::NotNumeric, std::string(rule.defaultText)};
    }
    if (!rule.message.empty() && !(*value >= rule.min && *value <= rule.max)) {
        return {FieldVerdict::Refused, std::string(rule.defaultText)};
    }
    return {FieldVerdict::Accepted, std::string(text)};
}

const FieldRule* findFieldRule(std::span<const FieldRule> rules, std::string_view name) {
    for (const FieldRule& rule : rules) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

std::optional<std::size_t> firstZeroSlot(std::span<const double> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 0) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace floquist
