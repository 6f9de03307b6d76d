#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The JSON the command line prints (`floquist calc --json`, `floquist graph --margins
// --json`): a value built as a tree, then written out once. No Qt here.

namespace floquist {

// `text` as a JSON string with its quotes. '"' and '\' take a backslash, control bytes
// (below 0x20) become \u00xx with lower-case hex digits, valid UTF-8 is kept as it is, and
// every byte that does not start a valid UTF-8 sequence (overlong forms, surrogates, code
// points above U+10FFFF, a cut-off sequence, a stray continuation byte) becomes U+FFFD, one
// per byte, so the output is valid JSON whatever the text was.
std::string jsonString(std::string_view text);

// A number as JSON writes it: up to ten significant digits ("%.10g"), "0" for either zero,
// "null" for a value that is not finite (JSON has no infinity).
std::string jsonNumber(double value);

// A JSON value: null, a truth value, a number, a string, an array or an object whose keys keep
// the order they were set in.
class JsonValue {
  public:
    using Array = std::vector<JsonValue>;
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(double value) : value_(Number{jsonNumber(value)}) {}
    JsonValue(std::optional<double> value) {
        if (value) {
            value_ = Number{jsonNumber(*value)};
        }
    }
    JsonValue(int value) : value_(Number{std::to_string(value)}) {}
    JsonValue(long long value) : value_(Number{std::to_string(value)}) {}
    JsonValue(std::size_t value) : value_(Number{std::to_string(value)}) {}
    JsonValue(std::string_view text) : value_(std::string(text)) {}
    JsonValue(const char* text) : value_(std::string(text)) {}
    JsonValue(std::string text) : value_(std::move(text)) {}
    JsonValue(Array items) : value_(std::move(items)) {}

    // An object with no members yet.
    static JsonValue object();
    // An array of the texts, each a string.
    static JsonValue strings(const std::vector<std::string>& texts);
    // An object of (key, value) pairs in their order, each value one a JsonValue takes.
    template <class Pairs>
    static JsonValue objectOf(const Pairs& pairs) {
        JsonValue out = object();
        for (const auto& [key, value] : pairs) {
            out.set(key, value);
        }
        return out;
    }

    // Sets a member of an object (a value that is not an object becomes one): a key already
    // there keeps its place and takes the new value; a new key goes last.
    JsonValue& set(std::string_view key, JsonValue value);
    // Appends an item to an array (a value that is not an array becomes one).
    JsonValue& push(JsonValue value);

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    // The member of an object under `key`, or nullptr.
    const JsonValue* find(std::string_view key) const;

    // The value as indented text, two spaces a level, ending in a newline. An array whose items
    // are all numbers, strings, truth values or null stands on one line, and so does such an
    // object when it is an array's item (a row of a table); others put each item on a line of
    // its own.
    std::string text() const;

  private:
    struct Number {
        std::string text;
    };

    bool isFlat() const;
    void write(std::string& out, int depth, bool item) const;

    std::variant<std::monostate, bool, Number, std::string, Array, Members> value_;
};

}  // namespace floquist
