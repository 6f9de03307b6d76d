#include "network/NetworkCells.h"

#include <cmath>
#include <cstdio>

#include "core/NumberFormat.h"
#include "core/PlainText.h"

namespace floquist::network {

namespace {

constexpr double kDefaultC = 120;
// Significant digits a converted value keeps: a value converted there and back shows as it
// was typed (5.6 gpm/psi^.5 becomes 80.73125 lpm/bar^.5 and 5.6 again).
constexpr int kConvertedDigits = 7;

// A cell's value: a cell pasted from a spreadsheet may keep its line end.
std::string_view trimmedCell(std::string_view text) {
    return trimmed(text, kBlanksAndLineEnds);
}

std::string_view cellOf(const CellRow& row, int column) {
    return column < static_cast<int>(row.size()) ? trimmedCell(row[column]) : std::string_view();
}

bool blankRow(const CellRow& row) {
    for (const std::string& cell : row) {
        if (!trimmedCell(cell).empty()) {
            return false;
        }
    }
    return true;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Reads the cells of one table row, noting each cell that is not what its column takes.
class RowReader {
  public:
    RowReader(Table table, int row, const CellRow& cells, std::vector<CellProblem>& problems)
        : table_(table), row_(row), cells_(cells), problems_(problems) {}

    std::string text(int column) const { return std::string(cellOf(cells_, column)); }

    // A number, or `fallback` when the cell is empty; a text that is not a number is a problem.
    double number(int column, double fallback) {
        const std::string_view cell = cellOf(cells_, column);
        if (cell.empty()) {
            return fallback;
        }
        if (const std::optional<double> value = parseNumber(cell)) {
            return *value;
        }
        problem(column, quoted(cell) + " is not a number.");
        return fallback;
    }
    // A number the row cannot do without.
    double needed(int column, std::string_view what) {
        if (cellOf(cells_, column).empty()) {
            problem(column, "The " + std::string(what) + " is needed.");
            return 0;
        }
        return number(column, 0);
    }
    std::optional<double> optionalNumber(int column) {
        if (cellOf(cells_, column).empty()) {
            return std::nullopt;
        }
        return number(column, 0);
    }
    void problem(int column, std::string message) {
        problems_.push_back({table_, row_, column, std::move(message)});
    }

  private:
    Table table_;
    int row_;
    const CellRow& cells_;
    std::vector<CellProblem>& problems_;
};

Node readNode(RowReader& r) {
    Node node;
    node.name = r.text(NodeCol::Name);
    if (node.name.empty()) {
        r.problem(NodeCol::Name, "A node needs a name.");
    }
    node.elevation = r.number(NodeCol::Elevation, 0);
    node.x = r.optionalNumber(NodeCol::X);
    node.y = r.optionalNumber(NodeCol::Y);
    const std::string kind = lowered(r.text(NodeCol::Kind));
    if (kind.empty()) {
        node.kind = NodeKind::Junction;
    } else if (const std::optional<NodeKind> named = nodeKindNamed(kind)) {
        node.kind = *named;
    } else {
        r.problem(NodeCol::Kind, quoted(r.text(NodeCol::Kind)) +
                                     " is not a kind: junction, sprinkler, outflow or source.");
    }
    node.k = r.number(NodeCol::K, 0);
    node.minPressure = r.number(NodeCol::MinPressure, 0);
    node.outflow = r.number(NodeCol::Outflow, 0);
    return node;
}

Pipe readPipe(RowReader& r) {
    Pipe pipe;
    pipe.name = r.text(PipeCol::Name);
    if (pipe.name.empty()) {
        r.problem(PipeCol::Name, "A pipe needs a name.");
    }
    pipe.from = r.text(PipeCol::From);
    pipe.to = r.text(PipeCol::To);
    pipe.diameter = r.needed(PipeCol::Diameter, "diameter");
    pipe.length = r.needed(PipeCol::Length, "length");
    pipe.c = r.number(PipeCol::C, kDefaultC);
    pipe.tees = r.number(PipeCol::Tees, 0);
    pipe.elbows = r.number(PipeCol::Elbows, 0);
    pipe.elbows45 = r.number(PipeCol::Elbows45, 0);
    pipe.checkValves = r.number(PipeCol::CheckValves, 0);
    return pipe;
}

std::optional<double> settingNumber(const std::string& text, std::string_view setting,
                                    std::string_view what, std::vector<SettingProblem>& problems) {
    const std::string_view cell = trimmedCell(text);
    if (cell.empty()) {
        return 0.0;
    }
    if (const std::optional<double> value = parseNumber(cell)) {
        return value;
    }
    problems.push_back({std::string(setting),
                        "The " + std::string(what) + " " + quoted(cell) + " is not a number."});
    return std::nullopt;
}

void readSettings(const SettingTexts& texts, CellReading& reading) {
    Network& n = reading.network;
    n.units = texts.units;
    n.title = texts.title;
    n.solve = texts.solve;
    n.headLoss = texts.headLoss;
    auto& problems = reading.settings;
    n.sourcePressure = settingNumber(texts.sourcePressure, kSourcePressureSetting,
                                     "source pressure", problems)
                           .value_or(0);
    n.supply.staticPressure =
        settingNumber(texts.staticPressure, kSupplySetting, "static pressure", problems)
            .value_or(0);
    n.supply.residualPressure =
        settingNumber(texts.residualPressure, kSupplySetting, "residual pressure", problems)
            .value_or(0);
    n.supply.flow =
        settingNumber(texts.testFlow, kSupplySetting, "test flow", problems).value_or(0);
}

// The network's own checks, placed on the cells they concern.
void placeNetworkProblems(CellReading& reading, std::size_t limit) {
    for (const NetworkProblem& p : checkNetwork(reading.network, limit)) {
        switch (p.item) {
            case NetworkProblem::Item::Setting:
                reading.settings.push_back({p.column, p.message});
                break;
            case NetworkProblem::Item::Node:
                reading.cells.push_back({Table::Nodes, reading.nodeRows[p.index],
                                         columnNamed(Table::Nodes, p.column), p.message});
                break;
            case NetworkProblem::Item::Pipe:
                reading.cells.push_back({Table::Pipes, reading.pipeRows[p.index],
                                         columnNamed(Table::Pipes, p.column), p.message});
                break;
        }
    }
}

std::string plain(double value) {
    return fieldText(value);
}

std::string plainOrEmpty(double value) {
    return value == 0 ? std::string() : fieldText(value);
}

double roundedToDigits(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) {
        return value;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return parseNumber(buffer).value_or(value);
}

std::optional<calcfile::Quantity> quantityOf(Table table, int column) {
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

}  // namespace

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

CellReading readCells(const SettingTexts& settings, const CellTable& nodes,
                      const CellTable& pipes, std::size_t limit) {
    CellReading reading;
    readSettings(settings, reading);
    Network& n = reading.network;
    n.nodes.reserve(nodes.size());
    reading.nodeRows.reserve(nodes.size());
    for (int row = 0; row < static_cast<int>(nodes.size()); ++row) {
        if (blankRow(nodes[row])) {
            continue;
        }
        RowReader reader(Table::Nodes, row, nodes[row], reading.cells);
        n.nodes.push_back(readNode(reader));
        reading.nodeRows.push_back(row);
    }
    n.pipes.reserve(pipes.size());
    reading.pipeRows.reserve(pipes.size());
    for (int row = 0; row < static_cast<int>(pipes.size()); ++row) {
        if (blankRow(pipes[row])) {
            continue;
        }
        RowReader reader(Table::Pipes, row, pipes[row], reading.cells);
        n.pipes.push_back(readPipe(reader));
        reading.pipeRows.push_back(row);
    }
    // A cell that is not a number would be read as its default: the network's own checks
    // then speak of values the user never typed, so they wait until the cells read.
    if (reading.cells.empty() && reading.settings.empty()) {
        placeNetworkProblems(reading, limit);
    }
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
        row[NodeCol::X] = node.x ? plain(*node.x) : std::string();
        row[NodeCol::Y] = node.y ? plain(*node.y) : std::string();
        row[NodeCol::Kind] = std::string(nodeKindName(node.kind));
        row[NodeCol::K] = plainOrEmpty(node.k);
        row[NodeCol::MinPressure] =
            node.kind == NodeKind::Sprinkler ? plain(node.minPressure) : plainOrEmpty(node.minPressure);
        row[NodeCol::Outflow] = plainOrEmpty(node.outflow);
        table.push_back(std::move(row));
    }
    return table;
}

CellTable pipeCells(const Network& network) {
    CellTable table;
    table.reserve(network.pipes.size());
    for (const Pipe& pipe : network.pipes) {
        table.push_back({pipe.name, pipe.from, pipe.to, plain(pipe.diameter), plain(pipe.length),
                         plain(pipe.c), plain(pipe.tees), plain(pipe.elbows),
                         plain(pipe.elbows45), plain(pipe.checkValves)});
    }
    return table;
}

SettingTexts settingTexts(const Network& network) {
    return {.units = network.units,
            .title = network.title,
            .solve = network.solve,
            .headLoss = network.headLoss,
            .sourcePressure = plain(network.sourcePressure),
            .staticPressure = plain(network.supply.staticPressure),
            .residualPressure = plain(network.supply.residualPressure),
            .testFlow = plain(network.supply.flow)};
}

std::string convertedNumber(const std::string& text, calcfile::Quantity quantity,
                            UnitSystem from, UnitSystem to) {
    if (from == to) {
        return text;
    }
    const std::optional<double> value = parseNumber(trimmedCell(text));
    if (!value) {
        return text;
    }
    return fieldText(
        roundedToDigits(calcfile::convert(*value, quantity, from, to), kConvertedDigits));
}

std::string convertedCell(Table table, int column, const std::string& text, UnitSystem from,
                          UnitSystem to) {
    const std::optional<calcfile::Quantity> quantity = quantityOf(table, column);
    return quantity ? convertedNumber(text, *quantity, from, to) : text;
}

}  // namespace floquist::network
