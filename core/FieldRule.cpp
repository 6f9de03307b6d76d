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

std::string describeFileProblems(std::span<const FileFieldProblem> problems) {
    std::string text;
    for (const FileFieldProblem& problem : problems) {
        text += problem.field;
        if (!problem.value.empty()) {
            text += " " + problem.value;
        }
        text += ": " + problem.message + "\n";
    }
    return text;
}

void checkFileField(std::vector<FileFieldProblem>& problems, std::string_view title,
                    const FieldRule& rule, std::string field, const std::string& value) {
    if (checkField(rule, value).verdict != FieldVerdict::Accepted) {
        problems.push_back({title, std::move(field), value, std::string(rule.message)});
    }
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
