#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "network/Network.h"
#include "network/NetworkCells.h"

// One row of the nodes or the pipes table, read by the one rule that the network file and the
// window's tables share: a text per column (NodeCol, PipeCol), blanks around it taken off.
// An empty cell takes its column's default (elevation, K, minimum pressure, outflow and
// coverage 0; no drawing position; open yes; C 120; no fittings); the kind, and a pipe's diameter and length, are
// needed; a number may group its thousands with commas ("1,000"). What the values mean for
// the network (ranges, names, references) is checkNetwork's part.

namespace floquist::network {

// A cell that cannot be read: its column and the message, which names the node or pipe.
struct RowProblem {
    int column = -1;
    std::string message;
};

struct NodeRowReading {
    Node node;
    std::vector<RowProblem> problems;
};
struct PipeRowReading {
    Pipe pipe;
    std::vector<RowProblem> problems;
};

NodeRowReading readNodeRow(const std::array<std::string_view, NodeCol::Count>& cells);
PipeRowReading readPipeRow(const std::array<std::string_view, PipeCol::Count>& cells);

// A safety margin as the file and the window write it: a pressure with its unit ("10psi",
// "0.7bar"), a per cent ("10%"), or both joined by "|" ("10psi|10%", whichever is greater);
// empty for none. Blanks and the case of the unit are free; a pressure in the other unit
// system's unit is refused.
std::optional<SafetyMargin> readSafetyMargin(std::string_view text, UnitSystem units);
std::string safetyMarginText(const SafetyMargin& margin, UnitSystem units);

// A cell's text without the blanks (spaces, tabs) around it.
std::string_view trimmedCell(std::string_view text);
// A text with its ASCII capitals made small: kinds, modes and column names are read in any case.
std::string lowerCase(std::string_view text);

// A text as a message shows it: in double quotes, with every invisible character as an
// escape ("1\r", "a\tb", "\x01"), so that two texts that differ never look the same.
std::string shownText(std::string_view text);

}  // namespace floquist::network
