/*
 * Checks field texts against a FieldRule's range, reading numbers with parseDisplayedNumber so
 * that grouping commas are accepted. checkField and checkFieldWhileTyping share checkNumber and
 * differ in how they treat unfinished text and commas. checkFileField runs checkField on a file's
 * value and collects FileFieldProblem records, which the two describe functions print.
 */
#include "core/FieldRule.h"

#include "core/NumberFormat.h"

#include <utility>

namespace floquist {

namespace {

std::string withoutGroupingCommas(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        if (c != ',') {
            plain.push_back(c);
        }
    }
    return plain;
}

FieldCheck checkNumber(const FieldRule& rule, double value, std::string text) {
    // The negated in-range test also refuses NaN; both bounds are inclusive, and an empty message
    // skips the range check entirely.
    if (!rule.message.empty() && !(value >= rule.min && value <= rule.max)) {
        return {FieldVerdict::Refused, std::string(rule.defaultText)};
    }
    return {FieldVerdict::Accepted, std::move(text)};
}

}  // namespace

std::string plainFieldText(std::string_view text) {
    // Only a text that parses as a grouped number loses its commas; "1,5" fails the parse and is
    // returned unchanged.
    if (text.find(',') == std::string_view::npos || !parseDisplayedNumber(text)) {
        return std::string(text);
    }
    return withoutGroupingCommas(text);
}

FieldCheck checkField(const FieldRule& rule, std::string_view text) {
    const std::optional<double> value = parseDisplayedNumber(text);
    if (!value) {
        return {FieldVerdict::NotNumeric, std::string(rule.defaultText)};
    }
    // The accepted text is kept without commas: "12,345.5" becomes "12345.5".
    return checkNumber(rule, *value, withoutGroupingCommas(text));
}

FieldCheck checkFieldWhileTyping(const FieldRule& rule, std::string_view text) {
    const std::optional<double> value = parseDisplayedNumber(text);
    if (!value) {
        if (isPartialNumber(text)) {
            return {FieldVerdict::Accepted, std::string(text)};
        }
        return {FieldVerdict::NotNumeric, std::string(rule.defaultText)};
    }
    return checkNumber(rule, *value, std::string(text));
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

std::string listFileProblems(std::span<const FileFieldProblem> problems) {
    std::string text;
    for (const FileFieldProblem& problem : problems) {
        // Each problem passes through describeFileProblems as a one-element span, so both lists
        // share one line format.
        text += "  " + std::string(problem.title) + ": " + describeFileProblems({&problem, 1});
    }
    return text;
}

void checkFileField(std::vector<FileFieldProblem>& problems, std::string_view title,
                    const FieldRule& rule, std::string field, const std::string& value) {
    if (checkField(rule, value).verdict == FieldVerdict::Accepted) {
        return;
    }
    const std::optional<double> number = parseDisplayedNumber(value);
    // A value that reads as the same number as the default, such as "0" against "0.00", is not
    // reported; a default that does not parse matches nothing.
    if (number && number == parseDisplayedNumber(rule.defaultText)) {
        return;
    }
    problems.push_back({title, std::move(field), value, std::string(rule.message)});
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
