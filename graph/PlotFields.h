#pragma once

#include <string_view>

namespace floquist::graph {

// The number a plot reads from an entry field's text: the field's number, with thousands
// separators where the program formatted it; a text that is not a number (an empty field,
// or one the user is still typing in) reads as 0, the value the field's check would give it.
double plotFieldValue(std::string_view text);

}  // namespace floquist::graph
