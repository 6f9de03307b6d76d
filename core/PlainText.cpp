/*
 * Trims, lowers and splits plain text. The trimmed and split pieces point into the caller's text
 * and live only as long as it does; lowered returns a new string.
 */
#include "core/PlainText.h"


namespace floquist {

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot fail here, because the byte at first is no blank.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text, bool dropCarriageReturns) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (dropCarriageReturns && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Stepping past the '\n' ends the loop exactly at the text's end, so a final line end
        // leaves no empty last line.
        start = end + 1;
    }
    return lines;
}

}  // namespace floquist
