/*
 * Builds and prints JSON text. A JsonValue holds one alternative of a variant; set and push turn
 * it into an object or array on first use, numbers become text when the value is built, and write
 * walks the tree recursively, asking isFlat whether a container may share one line. Every string
 * and key goes through jsonString, which checks UTF-8 with utf8Length so the output stays valid.
 */
#include "core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace floquist {

namespace {

// Length of the valid UTF-8 sequence at text[i] (a lead byte of 0x80 or more), or 0 when the
// bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    // Bytes are read as unsigned char so that the range comparisons do not depend on whether char
    // is signed.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned int code = 0;
    unsigned int minimum = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms and are refused here; the
    // minimum check catches longer overlong forms, and the 0x10FFFF check catches 0xF4 leads past
    // U+10FFFF. Example: 0xC3 0xA9 builds (0x03 << 6) | 0x29 = 0xE9, so a length of 2 stands.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

// Appends the escape of a quote, backslash or control byte and returns true; false for
// every other byte.
bool appendEscaped(std::string& out, unsigned char c) {
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
        return true;
    }
    if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned int>(c));
        out += escaped;
        return true;
    }
    return false;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (!appendEscaped(out, c)) {
                out += static_cast<char>(c);
            }
            ++i;
        } else if (const std::size_t length = utf8Length(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only the bad byte is consumed, so 0xC3 followed by '(' becomes U+FFFD and then '(',
            // and reading resumes at the very next byte.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    // %g would print negative zero as "-0"; this way both zeros come out as "0".
    if (value == 0) {
        return "0";
    }
    char buffer[40];
    // 1.0 / 3 prints as 0.3333333333 and 1e20 as 1e+20, a form JSON accepts.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

JsonValue JsonValue::object() {
    JsonValue value;
    // A default JsonValue is null, so an empty object needs Members set explicitly to print as {}
    // rather than null.
    value.value_ = Members{};
    return value;
}

JsonValue JsonValue::strings(const std::vector<std::string>& texts) {
    Array items;
    items.reserve(texts.size());
    for (const std::string& text : texts) {
        items.emplace_back(text);
    }
    return JsonValue(std::move(items));
}

JsonValue& JsonValue::set(std::string_view key, JsonValue value) {
    if (!std::holds_alternative<Members>(value_)) {
        value_ = Members{};
    }
    Members& members = std::get<Members>(value_);
    // The linear search keeps insertion order, at a cost that grows with the number of members.
    for (auto& [name, member] : members) {
        if (name == key) {
            member = std::move(value);
            return *this;
        }
    }
    members.emplace_back(std::string(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::push(JsonValue value) {
    if (!std::holds_alternative<Array>(value_)) {
        value_ = Array{};
    }
    std::get<Array>(value_).push_back(std::move(value));
    return *this;
}

const JsonValue* JsonValue::find(std::string_view key) const {
    if (const Members* members = std::get_if<Members>(&value_)) {
        for (const auto& [name, member] : *members) {
            if (name == key) {
                return &member;
            }
        }
    }
    return nullptr;
}

bool JsonValue::isFlat() const {
    if (const Array* items = std::get_if<Array>(&value_)) {
        // An array is flat when none of its items is an array or an object, even an empty one.
        return std::none_of(items->begin(), items->end(), [](const JsonValue& item) {
            return std::holds_alternative<Array>(item.value_) ||
                   std::holds_alternative<Members>(item.value_);
        });
    }
    if (const Members* members = std::get_if<Members>(&value_)) {
        // A member that is an array of plain values may stand in a line.
        return std::none_of(members->begin(), members->end(), [](const auto& member) {
            const JsonValue& value = member.second;
            return std::holds_alternative<Members>(value.value_) ||
                   (std::holds_alternative<Array>(value.value_) && !value.isFlat());
        });
    }
    return true;
}

void JsonValue::write(std::string& out, int depth, bool item) const {
    const auto newline = [&out](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    // Items of a flat array, or members of a flat object that is an array's item (a row), follow
    // each other on one line; others each start a line.
    const bool flat = isFlat() && depth > 0 && (std::holds_alternative<Array>(value_) || item);
    const auto separate = [&](bool first) {
        if (!first) {
            out += ',';
        }
        if (flat) {
            out += first ? "" : " ";
        } else {
            newline(depth + 1);
        }
    };
    if (std::holds_alternative<std::monostate>(value_)) {
        out += "null";
    } else if (const bool* truth = std::get_if<bool>(&value_)) {
        out += *truth ? "true" : "false";
    } else if (const Number* number = std::get_if<Number>(&value_)) {
        out += number->text;
    } else if (const std::string* text = std::get_if<std::string>(&value_)) {
        out += jsonString(*text);
    } else if (const Array* items = std::get_if<Array>(&value_)) {
        out += '[';
        for (std::size_t i = 0; i < items->size(); ++i) {
            separate(i == 0);
            (*items)[i].write(out, depth + 1, true);
        }
        // An empty container gets no newline, so it prints as [] or {}.
        if (!flat && !items->empty()) {
            newline(depth);
        }
        out += ']';
    } else {
        const Members& members = std::get<Members>(value_);
        out += '{';
        for (std::size_t i = 0; i < members.size(); ++i) {
            separate(i == 0);
            out += jsonString(members[i].first) + ": ";
            members[i].second.write(out, depth + 1, false);
        }
        if (!flat && !members.empty()) {
            newline(depth);
        }
        out += '}';
    }
}

std::string JsonValue::text() const {
    std::string out;
    write(out, 0, false);
    return out + "\n";
}

}  // namespace floquist
