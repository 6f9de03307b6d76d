/*
 * Tests the text output helpers. `jsonString` quotes a string, escapes quotes, backslashes and
 * control bytes, and replaces each byte of invalid UTF-8 with U+FFFD. `JsonValue` is built by
 * chained `set` and `push` calls and printed in a fixed layout. The command envelope is written in
 * member order. `padLeft` right-aligns text in a width.
 */
#include "core/CommandText.h"
#include "core/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace floquist {
namespace {

struct JsonCase {
    std::string text;
    std::string json;
};

TEST(CommandTextTest, JsonStrings) {
    const std::vector<JsonCase> cases = {
        {"", "\"\""},
        {"plain 1,000 gpm", "\"plain 1,000 gpm\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\pipes", "\"C:\\\\pipes\""},
        {"a\nb\tc\rd", "\"a\\u000ab\\u0009c\\u000dd\""},
        {std::string("\x00\x1f", 2), "\"\\u0000\\u001f\""},
        {"\x7f", "\"\x7f\""},
        // Valid UTF-8 of two, three and four bytes is kept.
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA5", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA5\""},
        // Windows-1252 "caf\xE9": a lead byte without its continuation.
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},
        {"\xE9x", "\"\xEF\xBF\xBDx\""},
        // A stray continuation byte, an overlong '/', a surrogate, a code point past U+10FFFF,
        // a sequence cut off at the end: each byte becomes one U+FFFD.
        {"\x80", "\"\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xFF\"", "\"\xEF\xBF\xBD\\\"\""},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The trace shows which input failed.
        EXPECT_EQ(jsonString(c.text), c.json);
    }
}

TEST(CommandTextTest, JsonValuesWriteAsTheyWereBuilt) {
    JsonValue row = JsonValue::object();
    row.set("name", "B4").set("flow", 12.5).set("heads", JsonValue::strings({"S1", "S2"}));
    JsonValue rows = JsonValue::Array{};
    rows.push(row).push(nullptr);
    JsonValue out = JsonValue::object();
    // The expected text shows these rules. An empty optional and infinity both print null, −0.0
    // prints 0, and 1/3 keeps ten decimals. The object inside the array prints on one line, while
    // the top object, the array and the nested check object span several lines.
    out.set("units", "English")
        .set("steps", 7)
        .set("margin", std::optional<double>())
        .set("residual", std::numeric_limits<double>::infinity())
        .set("zero", -0.0)
        .set("third", 1.0 / 3.0)
        .set("rows", std::move(rows))
        .set("check", JsonValue::object().set("settled", false))
        .set("units", "International");  // a key set again keeps its place
    EXPECT_EQ(out.text(),
              "{\n"
              "  \"units\": \"International\",\n"
              "  \"steps\": 7,\n"
              "  \"margin\": null,\n"
              "  \"residual\": null,\n"
              "  \"zero\": 0,\n"
              "  \"third\": 0.3333333333,\n"
              "  \"rows\": [\n"
              "    {\"name\": \"B4\", \"flow\": 12.5, \"heads\": [\"S1\", \"S2\"]},\n"
              "    null\n"
              "  ],\n"
              "  \"check\": {\n"
              "    \"settled\": false\n"
              "  }\n"
              "}\n");
    // `find` returns a pointer to a member's value, or null when the key is absent.
    ASSERT_NE(out.find("steps"), nullptr);
    EXPECT_EQ(out.find("absent"), nullptr);
    // An empty object prints as `{}` with no inner lines.
    EXPECT_EQ(JsonValue::object().text(), "{}\n");
}

// The envelope leads every calculator's output: its members in order, a message's field only
// when it names one.
TEST(CommandTextTest, Envelope) {
    // The members are file, kind, units, exit status, status and messages, each message being
    // title, text and field.
    const CommandEnvelope envelope{"a.tre",
                                   "tree",
                                   UnitSystem::International,
                                   2,
                                   "message",
                                   {{"Tree Calculator Error", "Den is empty", "Den"},
                                    {"Tree Calculator Error", "No area", ""}}};
    // The second message's empty field is left out of its JSON object.
    EXPECT_EQ(envelopeJson(envelope).text(),
              "{\n"
              "  \"file\": \"a.tre\",\n"
              "  \"kind\": \"tree\",\n"
              "  \"units\": \"International\",\n"
              "  \"exit_status\": 2,\n"
              "  \"status\": \"message\",\n"
              "  \"messages\": [\n"
              "    {\"title\": \"Tree Calculator Error\", \"text\": \"Den is empty\", "
              "\"field\": \"Den\"},\n"
              "    {\"title\": \"Tree Calculator Error\", \"text\": \"No area\"}\n"
              "  ]\n"
              "}\n");
}

TEST(CommandTextTest, PadLeft) {
    // Shorter text is padded on the left with spaces to the width; text of that width or longer is
    // returned uncut.
    EXPECT_EQ(padLeft("12", 5), "   12");
    EXPECT_EQ(padLeft("12345", 5), "12345");
    EXPECT_EQ(padLeft("123456", 5), "123456");
}

}  // namespace
}  // namespace floquist
