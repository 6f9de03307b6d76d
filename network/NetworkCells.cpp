/*
 * Turns the network window's editable text (its setting fields and its node and pipe tables of
 * cells) into a `Network` and back, converts cells between unit systems, and reads blocks pasted
 * from a text editor or spreadsheet. `readCells` reads the settings first, then each non-blank row
 * through the shared row readers, keeping for every node and pipe the table row it came from.
 * `placeNetworkProblems` then runs `checkNetwork` and uses those row maps to place each problem on
 * the cell it concerns. `nodeCells`, `pipeCells` and `settingTexts` write values back as text,
 * leaving a zero empty wherever an empty cell means "not given". `switchedText` and the conversion
 * functions keep a cell's typed text when the unit system is switched back.
 */
#include "network/NetworkCells.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "network/NetworkFile.h"
#include "network/NetworkRows.h"

namespace floquist::network {

namespace {

// A row counts as blank only when every cell trims to nothing; `readCells` skips such rows, so
// they make no node or pipe and take no place in the row maps.
bool blankRow(const CellRow& row) {
    for (const std::string& cell : row) {
        if (!trimmedCell(cell).empty()) {
            return false;
        }
    }
    return true;
}

// A table row's cells as the shared row rule takes them; a shorter row's missing cells empty.
template <std::size_t N>
std::array<std::string_view, N> rowCells(const CellRow& row) {
    // Cells past the row's end stay empty views, and cells beyond `N` are dropped; the views point
    // into `row`, so the row must outlive the array.
    std::array<std::string_view, N> cells{};
    for (std::size_t c = 0; c < N && c < row.size(); ++c) {
        cells[c] = row[c];
    }
    return cells;
}

// Works for any row reading with a `problems` list, placing each problem on this table's row at
// the column the reader gave.
template <typename Reading>
void noteProblems(const Reading& read, Table table, int row, std::vector<CellProblem>& cells) {
    for (const RowProblem& p : read.problems) {
        cells.push_back({table, row, p.column, p.message});
    }
}

// An empty cell (after trimming) reads as 0, not as a problem; only text that does not parse is
// refused, and it returns none so that callers can tell it apart from an empty cell.
std::optional<double> settingNumber(const std::string& text, std::string_view setting,
                                    std::string_view what, std::vector<SettingProblem>& problems) {
    const std::string_view cell = trimmedCell(text);
    if (cell.empty()) {
        return 0.0;
    }
    if (const std::optional<double> value = parseDisplayedNumber(cell)) {
        return value;
    }
    problems.push_back({std::string(setting),
                        "The " + std::string(what) + " " + shownText(cell) + " is not a number."});
    return std::nullopt;
}

// Design numbers that do not parse fall back to 0, the design settings' "not given", and their
// problems always count whatever the solve mode.
void readDesignSettings(const SettingTexts& texts, CellReading& reading) {
    DesignSettings& d = reading.network.design;
    auto& problems = reading.settings;
    d.density = settingNumber(texts.density, kDensitySetting, "design density", problems)
                    .value_or(0);
    d.area = settingNumber(texts.area, kAreaSetting, "design area", problems).value_or(0);
    d.hose = settingNumber(texts.hose, kHoseSetting, "hose allowance", problems).value_or(0);
    d.branches = texts.branches;
    d.search = texts.search;
    // A margin text `readSafetyMargin` refuses leaves the default margin (none) and records a
    // problem listing the accepted forms in the network's own pressure unit.
    if (const auto margin = readSafetyMargin(texts.safetyMargin, texts.units)) {
        d.safetyMargin = *margin;
    } else {
        const char* unit = texts.units == UnitSystem::English ? "psi" : "bar";
        problems.push_back({std::string(kSafetyMarginSetting),
                            "The safety margin " + shownText(trimmedCell(texts.safetyMargin)) +
                                " should be a pressure (10" + unit + "), a per cent (10%) or "
                                "both (10" + unit + "|10%)."});
    }
}

// Text fields are copied as they stand; numbers go through `settingNumber`, and an unreadable
// number becomes 0.
void readSettings(const SettingTexts& texts, SettingScope scope, CellReading& reading) {
    Network& n = reading.network;
    n.units = texts.units;
    n.title = texts.title;
    n.solve = texts.solve;
    n.headLoss = texts.headLoss;
    // A setting the mode does not use is read (and refused) only when every setting counts.
    std::vector<SettingProblem> unused;
    // Returns the list a problem goes to: the reading's own, or the local `unused` list that is
    // thrown away when the function returns, so a bad supply curve does not block a solve in
    // pressure mode unless the scope counts every setting.
    const auto problemsOf = [&](bool used) -> std::vector<SettingProblem>& {
        return used || scope == SettingScope::All ? reading.settings : unused;
    };
    n.sourcePressure = settingNumber(texts.sourcePressure, kSourcePressureSetting,
                                     "source pressure",
                                     problemsOf(n.solve == SolveMode::Pressure))
                           .value_or(0);
    auto& supplyProblems = problemsOf(n.solve == SolveMode::Supply);
    n.supply.staticPressure =
        settingNumber(texts.staticPressure, kSupplySetting, "static pressure", supplyProblems)
            .value_or(0);
    n.supply.residualPressure =
        settingNumber(texts.residualPressure, kSupplySetting, "residual pressure",
                      supplyProblems)
            .value_or(0);
    n.supply.flow =
        settingNumber(texts.testFlow, kSupplySetting, "test flow", supplyProblems).value_or(0);
    n.project = texts.project;
    n.supplyTest.date = texts.supplyDate;
    n.supplyTest.location = texts.supplyLocation;
    n.supplyTest.elevation.reset();
    // The check comes first because `settingNumber` would turn an empty cell into 0; the elevation
    // must stay none when empty, which is not the same as a gauge at 0.
    if (!trimmedCell(texts.supplyElevation).empty()) {
        if (const std::optional<double> elevation =
                settingNumber(texts.supplyElevation, kSupplyElevationSetting,
                              "elevation of the supply test", reading.settings)) {
            n.supplyTest.elevation = *elevation;
        }
    }
    n.velocityPressure = texts.velocityPressure;
    readDesignSettings(texts, reading);
}

// The network's own checks, placed on the cells they concern; a check of a cell that could
// not be read is left out, since it would speak of a value the user never typed.
void placeNetworkProblems(CellReading& reading, std::size_t limit) {
    // True when the row reader has already refused this exact cell.
    const auto refused = [&reading](Table table, int row, int column) {
        for (const CellProblem& c : reading.cells) {
            if (c.table == table && c.row == row && c.column == column) {
                return true;
            }
        }
        return false;
    };
    // Counted before the loop, so a reading without any row problem skips the search through the
    // cells.
    const std::size_t unreadable = reading.cells.size();
    for (const NetworkProblem& p : checkNetwork(reading.network, limit)) {
        switch (p.item) {
            case NetworkProblem::Item::Setting:
                // A setting that already has a problem (such as "not a number") gets no second one
                // from `checkNetwork`, whose message would speak of the 0 it was read as.
                if (std::none_of(reading.settings.begin(), reading.settings.end(),
                                 [&p](const SettingProblem& s) { return s.setting == p.column; })) {
                    reading.settings.push_back({p.column, p.message});
                }
                break;
            case NetworkProblem::Item::Node:
            case NetworkProblem::Item::Pipe: {
                const bool node = p.item == NetworkProblem::Item::Node;
                const Table table = node ? Table::Nodes : Table::Pipes;
                // The network's indices skip blank rows, so the row maps turn them back into table
                // rows: with table rows 0 and 2 filled and row 1 blank, node 1 is table row 2.
                const int row = node ? reading.nodeRows[p.index] : reading.pipeRows[p.index];
                // A column name the table does not know gives -1, and the problem is stored with
                // it as it is.
                const int column = columnNamed(table, p.column);
                if (unreadable == 0 || !refused(table, row, column)) {
                    reading.cells.push_back({table, row, column, p.message});
                }
                break;
            }
        }
    }
}

std::string plain(double value) {
    return fieldText(value);
}

// Zero becomes an empty cell, which `settingNumber` reads back as 0, so such a setting survives
// the round trip.
std::string plainOrEmpty(double value) {
    return value == 0 ? std::string() : fieldText(value);
}

}  // namespace

// The quantity a column's numbers measure, for unit conversion; a column without one (names, kind,
// drawing position and the like) keeps its text when the units change.
std::optional<calcfile::Quantity> columnQuantity(Table table, int column) {
    using Q = calcfile::Quantity;
    if (table == Table::Nodes) {
        switch (column) {
            case NodeCol::Elevation:
                return Q::Length;
            case NodeCol::K:
                return Q::KFactor;
            case NodeCol::MinPressure:
                return Q::Pressure;
            case NodeCol::Outflow:
                return Q::Flow;
            case NodeCol::Coverage:
                return Q::Area;
            default:
                return std::nullopt;
        }
    }
    switch (column) {
        case PipeCol::Diameter:
            return Q::Diameter;
        case PipeCol::Length:
            return Q::Length;
        default:
            return std::nullopt;
    }
}

// An exact match against the file's column names; -1 when none matches. `columnHeaded` lowers the
// case before calling it.
int columnNamed(Table table, std::string_view name) {
    if (table == Table::Nodes) {
        for (int c = 0; c < NodeCol::Count; ++c) {
            if (kNodeColumnNames[c] == name) {
                return c;
            }
        }
        return -1;
    }
    for (int c = 0; c < PipeCol::Count; ++c) {
        if (kPipeColumnNames[c] == name) {
            return c;
        }
    }
    return -1;
}

// The network checks can run only after both tables are read, when the network is whole and the
// row maps are filled.
CellReading readCells(const SettingTexts& settings, const CellTable& nodes,
                      const CellTable& pipes, std::size_t limit, SettingScope scope) {
    CellReading reading;
    readSettings(settings, scope, reading);
    Network& n = reading.network;
    n.nodes.reserve(nodes.size());
    reading.nodeRows.reserve(nodes.size());
    for (int row = 0; row < static_cast<int>(nodes.size()); ++row) {
        if (blankRow(nodes[row])) {
            continue;
        }
        NodeRowReading read = readNodeRow(rowCells<NodeCol::Count>(nodes[row]));
        noteProblems(read, Table::Nodes, row, reading.cells);
        n.nodes.push_back(std::move(read.node));
        reading.nodeRows.push_back(row);
    }
    n.pipes.reserve(pipes.size());
    reading.pipeRows.reserve(pipes.size());
    for (int row = 0; row < static_cast<int>(pipes.size()); ++row) {
        if (blankRow(pipes[row])) {
            continue;
        }
        PipeRowReading read = readPipeRow(rowCells<PipeCol::Count>(pipes[row]));
        noteProblems(read, Table::Pipes, row, reading.cells);
        n.pipes.push_back(std::move(read.pipe));
        reading.pipeRows.push_back(row);
    }
    placeNetworkProblems(reading, limit);
    // Only the cell problems are cut to `limit`, keeping the first: node rows, then pipe rows,
    // then the network's own checks. Setting problems are not cut here.
    if (reading.cells.size() > limit) {
        reading.cells.resize(limit);
    }
    return reading;
}

CellTable nodeCells(const Network& network) {
    CellTable table;
    table.reserve(network.nodes.size());
    for (const Node& node : network.nodes) {
        CellRow row(NodeCol::Count);
        row[NodeCol::Name] = node.name;
        row[NodeCol::Elevation] = plain(node.elevation);
        // An unplaced node gets an empty cell, while one placed at the origin shows "0", so the
        // two stay apart.
        row[NodeCol::X] = node.x ? plain(*node.x) : std::string();
        row[NodeCol::Y] = node.y ? plain(*node.y) : std::string();
        row[NodeCol::Kind] = std::string(nodeKindName(node.kind));
        row[NodeCol::K] = plainOrEmpty(node.k);
        // A sprinkler always shows its minimum pressure, even 0; any other kind shows it only when
        // it is not zero.
        row[NodeCol::MinPressure] =
            node.kind == NodeKind::Sprinkler ? plain(node.minPressure) : plainOrEmpty(node.minPressure);
        row[NodeCol::Outflow] = plainOrEmpty(node.outflow);
        row[NodeCol::Coverage] = plainOrEmpty(node.coverage);
        // An open node leaves the cell empty; only a closed one says "no".
        row[NodeCol::Open] = node.open ? "" : "no";
        table.push_back(std::move(row));
    }
    return table;
}

CellTable pipeCells(const Network& network) {
    CellTable table;
    table.reserve(network.pipes.size());
    for (const Pipe& pipe : network.pipes) {
        // The values follow the pipe table's column order and are written even when zero, so C and
        // the fitting counts always show.
        table.push_back({pipe.name, pipe.from, pipe.to, plain(pipe.diameter), plain(pipe.length),
                         plain(pipe.c), plain(pipe.tees), plain(pipe.elbows),
                         plain(pipe.elbows45), plain(pipe.checkValves)});
    }
    return table;
}

// The mode's pressures and the supply curve always show, even 0; the design values are empty at 0,
// and the test elevation is empty when not given.
SettingTexts settingTexts(const Network& network) {
    return {.units = network.units,
            .title = network.title,
            .solve = network.solve,
            .headLoss = network.headLoss,
            .sourcePressure = plain(network.sourcePressure),
            .staticPressure = plain(network.supply.staticPressure),
            .residualPressure = plain(network.supply.residualPressure),
            .testFlow = plain(network.supply.flow),
            .project = network.project,
            .supplyDate = network.supplyTest.date,
            .supplyLocation = network.supplyTest.location,
            .supplyElevation = network.supplyTest.elevation ? plain(*network.supplyTest.elevation)
                                                            : std::string(),
            .velocityPressure = network.velocityPressure,
            .density = plainOrEmpty(network.design.density),
            .area = plainOrEmpty(network.design.area),
            .hose = plainOrEmpty(network.design.hose),
            .safetyMargin = safetyMarginText(network.design.safetyMargin, network.units),
            .branches = network.design.branches,
            .search = network.design.search};
}

// The text is kept as it stands when the units are the same or it does not read as a margin.
// Otherwise only the pressure part is converted, while the per cent is kept. That pressure is
// rounded to the pattern a converted pressure cell uses and then parsed back, falling back to the
// unrounded value if it does not parse.
std::string convertedSafetyMargin(const std::string& text, UnitSystem from, UnitSystem to) {
    const std::optional<SafetyMargin> margin = readSafetyMargin(text, from);
    if (from == to || !margin) {
        return text;
    }
    SafetyMargin converted = *margin;
    using Q = calcfile::Quantity;
    const double pressure = calcfile::convert(margin->pressure, Q::Pressure, from, to);
    const std::optional<double> shown =
        parseNumber(formatNumber(pressure, conversionPattern(Q::Pressure, to)));
    converted.pressure = shown.value_or(pressure);
    return safetyMarginText(converted, to);
}


// The decimals kept when a value is converted into `units`: a pressure in bar keeps up to four, so
// 0.689476 shows as 0.6895, and in psi up to three.
std::string_view conversionPattern(calcfile::Quantity quantity, UnitSystem units) {
    using Q = calcfile::Quantity;
    const bool english = units == UnitSystem::English;
    switch (quantity) {
        case Q::Pressure:
            return english ? "0.###" : "0.####";
        case Q::Diameter:
            return english ? "0.####" : "0.###";
        case Q::Flow:
        case Q::KFactor:
            return english ? "0.###" : "0.##";
        default:
            return "0.###";
    }
}

// The text is returned unchanged when the units are the same or it is not a number; otherwise the
// converted value is formatted again, so how the user wrote the number is not kept.
std::string convertedNumber(const std::string& text, calcfile::Quantity quantity,
                            UnitSystem from, UnitSystem to) {
    if (from == to) {
        return text;
    }
    const std::optional<double> value = parseDisplayedNumber(trimmedCell(text));
    if (!value) {
        return text;
    }
    return formatNumber(calcfile::convert(*value, quantity, from, to),
                        conversionPattern(quantity, to));
}

std::string convertedCell(Table table, int column, const std::string& text, UnitSystem from,
                          UnitSystem to) {
    const std::optional<calcfile::Quantity> quantity = columnQuantity(table, column);
    return quantity ? convertedNumber(text, *quantity, from, to) : text;
}

// `typed` holds the other unit system's text, so switching back gives the user's own text instead
// of a value rounded twice. Tracing "10" from psi to bar gives a shown "0.6895" with `typed` "10";
// switching back returns "10" with `typed` "0.6895". When the converted text equals the cell's
// text, or there is nothing to convert, `typed` is cleared.
std::string switchedText(const std::string& text, std::string& typed,
                         std::optional<calcfile::Quantity> quantity, UnitSystem from,
                         UnitSystem to) {
    if (!quantity || from == to) {
        typed.clear();
        return text;
    }
    std::string shown = typed.empty() ? convertedNumber(text, *quantity, from, to) : typed;
    typed = shown == text ? std::string() : text;
    return shown;
}

namespace {

// The column a heading cell names: a file name ("min_pressure") or a window caption with or
// without its unit ("Min. Pressure (psi)"), in any case; -1 for none.
int columnHeaded(Table table, std::string_view heading) {
    std::string text = lowerCase(trimmedCell(heading));
    // A trailing unit in brackets is cut off only when the text ends in ')', so "Min. Pressure
    // (psi)" becomes "min. pressure" and is then compared with the lower-cased captions.
    if (const std::size_t unit = text.find(" ("); unit != std::string::npos && text.back() == ')') {
        text.resize(unit);
    }
    const int named = columnNamed(table, text);
    if (named >= 0) {
        return named;
    }
    const auto& captions = table == Table::Nodes
                               ? std::span<const std::string_view>(kNodeColumnCaptions)
                               : std::span<const std::string_view>(kPipeColumnCaptions);
    for (int c = 0; c < static_cast<int>(captions.size()); ++c) {
        if (lowerCase(captions[c]) == text) {
            return c;
        }
    }
    return -1;
}

// Each tab separates two cells, each cell trimmed: a line without a tab is one cell, and two tabs
// in a row give an empty cell. At the last cell, `npos - start` makes `substr` take the rest of
// the line.
std::vector<std::string> splitCells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(trimmedCell(line.substr(start, tab - start)));
        if (tab == std::string_view::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

}  // namespace

CellBlock readCellBlock(Table table, std::string_view text, int column) {
    const int columns = table == Table::Nodes ? static_cast<int>(NodeCol::Count)
                                                : static_cast<int>(PipeCol::Count);
    CellBlock block;
    // Lines as a text editor or a spreadsheet ends them; a last line end ends the block.
    const std::vector<std::string_view> lines = textLines(text);
    // An empty text or an out-of-range column gives an empty block with no error.
    if (lines.empty() || column < 0 || column >= columns) {
        return block;
    }
    CellTable rows;
    rows.reserve(lines.size());
    for (const std::string_view line : lines) {
        rows.push_back(splitCells(line));
    }
    // A heading row: every cell names a column, at least two of them, none twice.
    const CellRow& first = rows.front();
    std::vector<int> named;
    for (const std::string& cell : first) {
        const int c = cell.empty() ? -1 : columnHeaded(table, cell);
        if (c < 0 || std::find(named.begin(), named.end(), c) != named.end()) {
            named.clear();
            break;
        }
        named.push_back(c);
    }
    std::size_t widest = 0;
    // The heading row, when there is one, is left out of the width.
    for (std::size_t r = named.size() >= 2 ? 1 : 0; r < rows.size(); ++r) {
        widest = std::max(widest, rows[r].size());
    }
    if (named.size() >= 2) {
        block.heading = true;
        // Rows shorter than the heading are accepted; only a wider row refuses the whole block.
        if (widest > named.size()) {
            block.error = "A row of the block has " + std::to_string(widest) +
                          " cells, more than the " + std::to_string(named.size()) +
                          " columns its heading row names: nothing was pasted.";
            return block;
        }
        block.columns = std::move(named);
        block.rows.assign(std::make_move_iterator(rows.begin() + 1),
                          std::make_move_iterator(rows.end()));
        return block;
    }
    // Without a heading the block fills consecutive columns from `column`: in a ten-column table,
    // a three-cell-wide block pasted at column 8 needs columns 8 to 10 and is refused, since only
    // 2 remain.
    if (column + static_cast<int>(widest) > columns) {
        const auto& captions = table == Table::Nodes
                                   ? std::span<const std::string_view>(kNodeColumnCaptions)
                                   : std::span<const std::string_view>(kPipeColumnCaptions);
        block.error = "The block is " + std::to_string(widest) + " cells wide, but from the " +
                      std::string(captions[column]) + " column on the table has only " +
                      std::to_string(columns - column) + ": nothing was pasted.";
        return block;
    }
    for (int c = 0; c < static_cast<int>(widest); ++c) {
        block.columns.push_back(column + c);
    }
    // Without a heading every row, the first included, is pasted.
    block.rows = std::move(rows);
    return block;
}

}  // namespace floquist::network
