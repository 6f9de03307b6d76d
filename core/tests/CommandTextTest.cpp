#include "core/CommandText.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(jsonString(c.text), c.json);
    }
}

TEST(CommandTextTest, PadLeft) {
    EXPECT_EQ(padLeft("12", 5), "   12");
    EXPECT_EQ(padLeft("12345", 5), "12345");
    EXPECT_EQ(padLeft("123456", 5), "123456");
}

}  // namespace
}  // namespace floquist
