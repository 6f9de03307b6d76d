#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small rules on plain text that the readers and command lines share. No Qt.

namespace floquist {

// The blanks a field may carry around its value: spaces and tabs.
inline constexpr std::string_view kBlanks = " \t";
// Blanks and line ends: a cell pasted from a spreadsheet may keep its line end.
inline constexpr std::string_view kBlanksAndLineEnds = " \t\r\n";

// `text` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks);

// `text` with the letters A to Z made small; every other byte (UTF-8 included) as it stands.
std::string lowered(std::string_view text);

// The lines of `text`, each without its line end ("\n", or "\r\n" when `dropCarriageReturns`);
// a text ending with a line end has no empty last line, and an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text, bool dropCarriageReturns = true);

}  // namespace floquist
