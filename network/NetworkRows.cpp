/*
 * Turns the text cells of node and pipe table rows into Node and Pipe values, recording a message
 * for each bad cell instead of stopping, so one row can yield several problems. RowReader wraps a
 * row's cells and the caller's problem list: empty cells take defaults, cells that do not parse
 * are reported and then read as a default, and each message names the row by its first cell. The
 * safety margin text "pressure|percent" is read by readSafetyMargin and written back in the same
 * form by safetyMarginText. The last helpers trim cells, lower their case and quote text for
 * messages.
 */
#include "network/NetworkRows.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/NumberFormat.h"
#include "core/PlainText.h"

namespace floquist::network {

namespace {

// The C factor of a pipe whose C cell is empty or does not read as a number.
constexpr double kDefaultC = 120;

// Reads the cells of one row, each problem named by the row's item ("Node H1: ...").
template <std::size_t Columns>
class RowReader {
  public:
    // Cells and the problem list are held by reference, so both must outlive the reader; here they
    // are the function's argument and the reading's own list.
    RowReader(const std::array<std::string_view, Columns>& cells, const char* item,
              std::vector<RowProblem>& problems)
        : cells_(cells), item_(item), problems_(problems) {}

    std::string_view cell(int column) const { return trimmedCell(cells_[column]); }

    void problem(int column, const std::string& message) {
        const std::string_view name = cell(0);
        // An unnamed row is described by its kind: "A node without a name: ...".
        problems_.push_back({column, name.empty() ? "A " + lowerCase(item_) + " without a name: " +
                                                        message
                                                  : item_ + std::string(" ") +
                                                        std::string(name) + ": " + message});
    }

    // A number, or `empty` when the cell is empty.
    std::optional<double> number(int column, const char* what, double empty = 0) {
        // An empty cell is not a problem and gives `empty`; text that does not parse, or parses to
        // infinity or NaN, is reported and gives nullopt.
        const std::string_view text = cell(column);
        if (text.empty()) {
            return empty;
        }
        const std::optional<double> value = parseDisplayedNumber(text);
        if (!value || !std::isfinite(*value)) {
            problem(column, std::string(what) + " should be a number, not " + shownText(text) +
                                ".");
            return std::nullopt;
        }
        return value;
    }

    // A number the row cannot do without.
    double needed(int column, const char* what) {
        // An empty cell is reported as needed and reads as 0; a cell that does not parse is
        // reported once by `number` and also reads as 0.
        if (cell(column).empty()) {
            problem(column, std::string(what) + " is needed.");
            return 0;
        }
        return number(column, what).value_or(0);
    }

  private:
    const std::array<std::string_view, Columns>& cells_;
    const char* item_;
    std::vector<RowProblem>& problems_;
};

}  // namespace

NodeRowReading readNodeRow(const std::array<std::string_view, NodeCol::Count>& cells) {
    NodeRowReading out;
    RowReader<NodeCol::Count> r(cells, "Node", out.problems);
    Node& node = out.node;
    node.name = std::string(r.cell(NodeCol::Name));
    const std::string_view kind = r.cell(NodeCol::Kind);
    if (kind.empty()) {
        r.problem(NodeCol::Kind, "the kind is needed: junction, sprinkler, outflow or source.");
    } else if (const std::optional<NodeKind> known = nodeKindNamed(lowerCase(kind))) {
        node.kind = *known;
    } else {
        r.problem(NodeCol::Kind, "the kind should be junction, sprinkler, outflow or source, not " +
                                     shownText(kind) + ".");
    }
    node.elevation = r.number(NodeCol::Elevation, "the elevation").value_or(0);
    // x and y are set only from a non-empty cell, so an empty one stays unset; one that does not
    // parse is set to nullopt and reported.
    if (!r.cell(NodeCol::X).empty()) {
        node.x = r.number(NodeCol::X, "x");
    }
    if (!r.cell(NodeCol::Y).empty()) {
        node.y = r.number(NodeCol::Y, "y");
    }
    node.k = r.number(NodeCol::K, "the K factor").value_or(0);
    node.minPressure = r.number(NodeCol::MinPressure, "the minimum pressure").value_or(0);
    node.outflow = r.number(NodeCol::Outflow, "the outflow").value_or(0);
    node.coverage = r.number(NodeCol::Coverage, "the coverage").value_or(0);
    const std::string open = lowerCase(r.cell(NodeCol::Open));
    // Only "no", in any case, closes the node; empty or "yes" leave it as Node sets it, and
    // anything else is reported.
    if (open == "no") {
        node.open = false;
    } else if (!open.empty() && open != "yes") {
        r.problem(NodeCol::Open, "open should be yes or no, not " +
                                     shownText(r.cell(NodeCol::Open)) + ".");
    }
    return out;
}

PipeRowReading readPipeRow(const std::array<std::string_view, PipeCol::Count>& cells) {
    PipeRowReading out;
    RowReader<PipeCol::Count> r(cells, "Pipe", out.problems);
    Pipe& pipe = out.pipe;
    // Name and the two end names are taken as text; whether they match nodes is not checked here.
    pipe.name = std::string(r.cell(PipeCol::Name));
    pipe.from = std::string(r.cell(PipeCol::From));
    pipe.to = std::string(r.cell(PipeCol::To));
    pipe.diameter = r.needed(PipeCol::Diameter, "the diameter");
    pipe.length = r.needed(PipeCol::Length, "the length");
    // C falls back to 120 both for an empty cell and for one that does not parse.
    pipe.c = r.number(PipeCol::C, "the C factor", kDefaultC).value_or(kDefaultC);
    pipe.tees = r.number(PipeCol::Tees, "the count of tees").value_or(0);
    pipe.elbows = r.number(PipeCol::Elbows, "the count of elbows").value_or(0);
    pipe.elbows45 = r.number(PipeCol::Elbows45, "the count of elbows45").value_or(0);
    pipe.checkValves = r.number(PipeCol::CheckValves, "the count of check_valves").value_or(0);
    return out;
}

std::optional<SafetyMargin> readSafetyMargin(std::string_view text, UnitSystem units) {
    SafetyMargin margin;
    const std::string unit = units == UnitSystem::English ? "psi" : "bar";
    std::string_view rest = trimmedCell(text);
    bool pressure = false;
    bool percent = false;
    // Parts are split at '|'; each must end in "%" or the unit ("psi" or "bar", compared after
    // lowering), and each kind may appear once. "10 psi|5%" gives pressure 10 and percent 5;
    // "5%|3%", "10 psi|" and "-2%" give nullopt.
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string part = lowerCase(trimmedCell(rest.substr(0, bar)));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        if (bar != std::string_view::npos && trimmedCell(rest).empty()) {
            return std::nullopt;
        }
        std::string_view number = part;
        const bool isPercent = part.ends_with("%");
        if (isPercent) {
            number.remove_suffix(1);
        } else if (part.ends_with(unit)) {
            number.remove_suffix(unit.size());
        } else {
            return std::nullopt;
        }
        const std::optional<double> value = parseNumber(trimmedCell(number));
        if (!value || *value < 0 || (isPercent ? percent : pressure)) {
            return std::nullopt;
        }
        (isPercent ? margin.percent : margin.pressure) = *value;
        (isPercent ? percent : pressure) = true;
    }
    // Empty text gives a margin with neither part set.
    return margin;
}

std::string safetyMarginText(const SafetyMargin& margin, UnitSystem units) {
    const std::string pressure =
        margin.pressure > 0
            ? fieldText(margin.pressure) + (units == UnitSystem::English ? "psi" : "bar")
            : std::string();
    const std::string percent = margin.percent > 0 ? fieldText(margin.percent) + "%" : "";
    // A zero part is left out and the two are joined by '|' only when both are present, so
    // readSafetyMargin reads the text back; both zero give an empty string.
    return pressure.empty() || percent.empty() ? pressure + percent : pressure + "|" + percent;
}

std::string_view trimmedCell(std::string_view text) {
    // Only spaces and tabs are trimmed; the result is a view into the same text, which must stay
    // alive.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowerCase(std::string_view text) {
    return lowered(text);
}

std::string shownText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Carriage return, newline and tab print as their escapes, other control bytes and DEL as
        // "\xNN", so byte 0x01 shows as "\x01"; bytes from 0x80 up are copied as they are.
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace floquist::network
