#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers of the command-line output (`floquist calc`): JSON strings and table
// columns. No Qt here.

namespace floquist {

// `text` as a JSON string with its quotes. '"' and '\' take a backslash, control bytes
// (below 0x20) become \u00xx with lower-case hex digits, valid UTF-8 is kept as it is, and
// every byte that does not start a valid UTF-8 sequence (overlong forms, surrogates, code
// points above U+10FFFF, a cut-off sequence, a stray continuation byte) becomes U+FFFD, one
// per byte, so the output is valid JSON whatever the text was.
std::string jsonString(std::string_view text);

// `text` right-aligned in `width` columns (bytes); a longer text is kept whole.
std::string padLeft(std::string_view text, std::size_t width);

}  // namespace floquist
