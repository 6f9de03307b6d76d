#include "network/NetworkCli.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/CommandText.h"
#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "network/EpanetInput.h"
#include "core/RecordFile.h"
#include "network/NetworkFile.h"
#include "network/NetworkWorksheet.h"
#include "network/DesignArea.h"

namespace floquist::network {

namespace {

struct Units {
    const char* flow;
    const char* pressure;
    const char* length;
    const char* diameter;
    const char* velocity;
    const char* flowPattern;      // table columns
    const char* pressurePattern;
};

Units unitsOf(UnitSystem units) {
    if (units == UnitSystem::English) {
        return {"gpm", "psi", "ft", "in", "ft/s", "#,##0.00", "#,##0.00"};
    }
    return {"lpm", "bar", "m", "mm", "m/s", "#,##0.0", "#,##0.000"};
}

// A number for JSON: up to ten significant digits, no exponent for ordinary values.
std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    if (value == 0) {
        return "0";
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string jsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += (i == 0 ? "" : ", ") + jsonString(texts[i]);
    }
    return out + "]";
}

// "Node B4 is ..." as the rest of a sentence: "node B4 is ...".
std::string lowerFirst(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// What the file lacks for a solve in `mode` that the reader's checks for its own mode did not
// ask for (a mode given on the command line): the first problem, on the line that holds it.
std::string missingForMode(const NetworkFileReading& reading, SolveMode mode, bool epanet) {
    const Network& network = *reading.network;
    if (mode == SolveMode::Supply) {
        const bool hasSupply =
            !epanet && std::any_of(reading.lines.keys.begin(), reading.lines.keys.end(),
                                   [](const auto& key) { return key.first == "supply"; });
        if (!hasSupply) {
            return epanet ? "an EPANET input file has no supply curve; --solve supply needs one "
                            "(a network file's supply line: supply,static,residual,flow)."
                          : "--solve supply needs the file's supply line "
                            "(supply,static,residual,flow); it has none.";
        }
    }
    if (mode == network.solve) {
        return {};  // the reader checked the file for its own mode
    }
    const std::vector<NetworkProblem> problems = checkNetwork(network, mode, 1);
    if (problems.empty()) {
        return {};
    }
    const int line = reading.lines.lineOf(problems.front());
    return (line > 0 ? "Line " + std::to_string(line) + ": " : std::string()) +
           problems.front().message;
}

std::string residualText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.2e", value);
    return buffer;
}

const std::string& nodeName(const Network& n, int v) {
    static const std::string none;
    return v >= 0 ? n.nodes[v].name : none;
}

const Node* sourceNode(const Network& n) {
    for (const Node& node : n.nodes) {
        if (node.kind == NodeKind::Source) {
            return &node;
        }
    }
    return nullptr;
}

// Columns of a table: each cell right-aligned to the widest in its column, the first left.
std::string columns(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        width.resize(std::max(width.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            width[i] = std::max(width[i], row[i].size());
        }
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == 0) {
                line += row[i] + std::string(width[0] - row[i].size(), ' ');
            } else {
                line += "  " + padLeft(row[i], width[i]);
            }
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

bool isEpanetInputPath(const std::filesystem::path& path) {
    return lowered(path.extension().string()) == ".inp";
}

std::string networkResultTable(const Network& n, const NetworkResult& r) {
    const Units u = unitsOf(n.units);
    const auto flow = [&](double q) { return formatNumber(q, u.flowPattern); };
    const auto pressure = [&](double p) { return formatNumber(p, u.pressurePattern); };
    std::ostringstream out;
    if (!n.title.empty()) {
        out << "Network: " << n.title << "\n";
    }
    out << "Units: " << unitSystemName(n.units) << "; head loss: " << headLossFormName(n.headLoss)
        << "; solve: " << solveModeName(r.mode) << "\n";
    const Node* source = sourceNode(n);
    out << "Source " << (source ? source->name : "") << ": " << flow(r.sourceFlow) << " "
        << u.flow << " at " << pressure(r.sourcePressure) << " " << u.pressure << "\n";
    if (r.mode == SolveMode::Supply) {
        out << "Demand: " << flow(r.demandFlow) << " " << u.flow << " at "
            << pressure(r.demandPressure) << " " << u.pressure << "; supply there "
            << pressure(r.supplyPressureAtDemand) << " " << u.pressure << "; margin "
            << pressure(r.margin) << " " << u.pressure
            << (r.belowRequiredMargin ? ", " + belowRequiredText(r.requiredMargin, n.units) : "")
            << "\n";
    }
    if (r.mostDemanding >= 0) {
        const Node& node = n.nodes[r.mostDemanding];
        out << "Most demanding sprinkler: " << node.name << " at "
            << pressure(r.nodes[r.mostDemanding].pressure) << " " << u.pressure
            << " (minimum " << pressure(node.minPressure) << " " << u.pressure << ")\n";
    }
    for (const std::string& reason : r.unsoundReasons) {
        out << "Not sound: " << reason << "\n";
    }
    for (const std::string& note : r.notes) {
        out << "Note: " << note << "\n";
    }
    out << "Newton steps: " << r.newtonSteps << "; largest imbalance: flow "
        << residualText(r.flowResidual) << " " << u.flow << " at a node, energy "
        << residualText(r.energyResidual) << " " << u.pressure << " along a pipe\n";
    out << "\nNodes\n";
    std::vector<std::vector<std::string>> nodes = {
        {"name", "kind", std::string("elevation (") + u.length + ")",
         std::string("pressure (") + u.pressure + ")",
         std::string("discharge (") + u.flow + ")"}};
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        const Node& node = n.nodes[v];
        nodes.push_back({node.name, std::string(nodeKindName(node.kind)),
                         formatNumber(node.elevation, "#,##0.00"), pressure(r.nodes[v].pressure),
                         flow(r.nodes[v].discharge)});
    }
    out << columns(nodes);
    out << "\nPipes\n";
    std::vector<std::vector<std::string>> pipes = {
        {"name", "from", "to", std::string("diameter (") + u.diameter + ")",
         std::string("length (") + u.length + ")", "C",
         std::string("fittings (") + u.length + ")",
         std::string("total length (") + u.length + ")",
         std::string("flow (") + u.flow + ")", std::string("velocity (") + u.velocity + ")",
         std::string("loss (") + u.pressure + ")"}};
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        const Pipe& pipe = n.pipes[k];
        const PipeResult& p = r.pipes[k];
        pipes.push_back({pipe.name, pipe.from, pipe.to, formatNumber(pipe.diameter, "#,##0.###"),
                         formatNumber(pipe.length, "#,##0.00"), formatNumber(pipe.c, "##0.#"),
                         formatNumber(p.fittingLength, "#,##0.00"),
                         formatNumber(p.totalLength, "#,##0.00"), flow(p.flow),
                         formatNumber(p.velocity, "#,##0.00"), pressure(p.loss)});
    }
    out << columns(pipes);
    return out.str();
}

std::string networkResultJson(const std::string& file, const Network& n,
                              const NetworkResult& r) {
    const Units u = unitsOf(n.units);
    std::ostringstream out;
    const Node* source = sourceNode(n);
    out << "{\n  \"file\": " << jsonString(file) << ",\n";
    out << "  \"title\": " << jsonString(n.title) << ",\n";
    out << "  \"units\": " << jsonString(unitSystemName(n.units)) << ",\n";
    out << "  \"flow_unit\": \"" << u.flow << "\", \"pressure_unit\": \"" << u.pressure
        << "\", \"length_unit\": \"" << u.length << "\", \"diameter_unit\": \"" << u.diameter
        << "\", \"velocity_unit\": \"" << u.velocity << "\",\n";
    out << "  \"headloss\": " << jsonString(headLossFormName(n.headLoss)) << ",\n";
    out << "  \"solve\": " << jsonString(solveModeName(r.mode)) << ",\n";
    out << "  \"source\": {\"name\": " << jsonString(source ? source->name : "")
        << ", \"flow\": " << jsonNumber(r.sourceFlow)
        << ", \"pressure\": " << jsonNumber(r.sourcePressure) << "},\n";
    if (r.mode == SolveMode::Supply) {
        out << "  \"supply\": {\"demand_flow\": " << jsonNumber(r.demandFlow)
            << ", \"demand_pressure\": " << jsonNumber(r.demandPressure)
            << ", \"supply_pressure_at_demand\": " << jsonNumber(r.supplyPressureAtDemand)
            << ", \"margin\": " << jsonNumber(r.margin)
            << ", \"required_margin\": " << jsonNumber(r.requiredMargin)
            << ", \"below_required_margin\": " << (r.belowRequiredMargin ? "true" : "false")
            << "},\n";
    }
    out << "  \"most_demanding\": ";
    if (r.mostDemanding >= 0) {
        out << "{\"name\": " << jsonString(nodeName(n, r.mostDemanding))
            << ", \"pressure\": " << jsonNumber(r.nodes[r.mostDemanding].pressure)
            << ", \"min_pressure\": " << jsonNumber(n.nodes[r.mostDemanding].minPressure) << "}";
    } else {
        out << "null";
    }
    out << ",\n  \"sound\": " << (r.sound() ? "true" : "false") << ",\n  \"below_minimum\": [";
    for (std::size_t i = 0; i < r.belowMinimum.size(); ++i) {
        const int v = r.belowMinimum[i];
        out << (i == 0 ? "" : ", ") << "{\"name\": " << jsonString(n.nodes[v].name)
            << ", \"pressure\": " << jsonNumber(r.nodes[v].pressure)
            << ", \"min_pressure\": " << jsonNumber(n.nodes[v].minPressure) << "}";
    }
    out << "],\n  \"unsound_reasons\": " << jsonStrings(r.unsoundReasons)
        << ",\n  \"notes\": " << jsonStrings(r.notes);
    out << ",\n  \"newton_steps\": " << r.newtonSteps
        << ",\n  \"flow_residual\": " << jsonNumber(r.flowResidual)
        << ",\n  \"energy_residual\": " << jsonNumber(r.energyResidual) << ",\n";
    out << "  \"nodes\": [";
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        const Node& node = n.nodes[v];
        out << (v == 0 ? "\n" : ",\n") << "    {\"name\": " << jsonString(node.name)
            << ", \"kind\": " << jsonString(nodeKindName(node.kind))
            << ", \"elevation\": " << jsonNumber(node.elevation)
            << ", \"pressure\": " << jsonNumber(r.nodes[v].pressure)
            << ", \"discharge\": " << jsonNumber(r.nodes[v].discharge) << "}";
    }
    out << "\n  ],\n  \"pipes\": [";
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        const Pipe& pipe = n.pipes[k];
        const PipeResult& p = r.pipes[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"name\": " << jsonString(pipe.name)
            << ", \"from\": " << jsonString(pipe.from) << ", \"to\": " << jsonString(pipe.to)
            << ", \"diameter\": " << jsonNumber(pipe.diameter)
            << ", \"length\": " << jsonNumber(pipe.length) << ", \"c\": " << jsonNumber(pipe.c)
            << ", \"fitting_length\": " << jsonNumber(p.fittingLength)
            << ", \"total_length\": " << jsonNumber(p.totalLength)
            << ", \"flow\": " << jsonNumber(p.flow) << ", \"velocity\": " << jsonNumber(p.velocity)
            << ", \"loss\": " << jsonNumber(p.loss) << "}";
    }
    out << "\n  ]\n}\n";
    return out.str();
}

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format) {
    return runNetworkCalcCommand(path, mode, format, std::nullopt);
}

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const std::optional<std::filesystem::path>& csv) {
    return runNetworkCalcCommand(path, mode, format, NetworkCalcExtras{.csv = csv});
}

namespace {

std::string pressureWithUnit(const Network& n, double p) {
    const Units u = unitsOf(n.units);
    return formatNumber(p, u.pressurePattern) + " " + u.pressure;
}

std::string moreDemandingText(const Network& n, const DesignCandidate& other) {
    const Units u = unitsOf(n.units);
    return "Another candidate is more demanding than the sprinklers set open: " +
           std::to_string(other.heads.size()) + " sprinklers from " + nodeName(n, other.corner) +
           ", " + formatNumber(other.flow, "#,##0.00") + " " + u.flow + " at " +
           formatNumber(other.pressure, "#,##0.00") + " " + u.pressure + ".";
}

// The search's findings as the command prints them: the chosen area, then the ranked table.
std::string designAreaTable(const Network& n, const DesignAreaSearch& search) {
    const Units u = unitsOf(n.units);
    const DesignCandidate& chosen = search.chosen();
    std::ostringstream out;
    out << "Design area: " << chosen.heads.size() << " sprinklers ("
        << formatNumber(search.headSpacing, "#,##0.##") << " x "
        << formatNumber(search.lineSpacing, "#,##0.##") << " " << u.length << ", "
        << search.headsPerLine << " a line), "
        << (search.byHand ? "set open by hand, checked against "
                          : "the most demanding of ")
        << search.candidates << " candidates:";
    for (int v : chosen.heads) {
        out << " " << nodeName(n, v);
    }
    if (const DesignCandidate* other = search.moreDemandingThanByHand()) {
        out << "\n" << moreDemandingText(n, *other);
    }
    if (chosen.belowRequired) {
        out << "\nMargin " << formatNumber(chosen.margin, "#,##0.00") << " " << u.pressure
            << ", " << belowRequiredText(chosen.requiredMargin, n.units);
    }
    out << "\nCandidates, most demanding first\n";
    std::vector<std::vector<std::string>> rows = {
        {"rank", "corner", "sprinklers", std::string("flow (") + u.flow + ")",
         std::string("pressure (") + u.pressure + ")", std::string("margin (") + u.pressure + ")"}};
    for (std::size_t i = 0; i < search.ranked.size(); ++i) {
        const DesignCandidate& c = search.ranked[i];
        rows.push_back({std::to_string(i + 1), nodeName(n, c.corner), std::to_string(c.heads.size()),
                        formatNumber(c.flow, "#,##0.00"), formatNumber(c.pressure, "#,##0.00"),
                        formatNumber(c.margin, "#,##0.00")});
    }
    out << columns(rows) << "\n";
    return out.str();
}

std::string designAreaJson(const Network& n, const DesignAreaSearch& search) {
    const auto candidate = [&n](const DesignCandidate& c) {
        std::vector<std::string> names;
        for (int v : c.heads) {
            names.push_back(nodeName(n, v));
        }
        return "{\"corner\": " +
               (c.corner >= 0 ? jsonString(nodeName(n, c.corner)) : std::string("null")) +
               ", \"heads\": " + jsonStrings(names) + ", \"flow\": " + jsonNumber(c.flow) +
               ", \"pressure\": " + jsonNumber(c.pressure) + ", \"margin\": " +
               jsonNumber(c.margin) + ", \"required_margin\": " + jsonNumber(c.requiredMargin) +
               ", \"below_required_margin\": " + (c.belowRequired ? "true" : "false") + "}";
    };
    const DesignCandidate* other = search.moreDemandingThanByHand();
    std::string text = "  \"design_area\": " + candidate(search.chosen()) +
                       ",\n  \"set_by_hand\": " + (search.byHand ? "true" : "false") +
                       ",\n  \"more_demanding\": " + (other ? candidate(*other) : "null") +
                       ",\n  \"candidates\": [";
    for (std::size_t i = 0; i < search.ranked.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + candidate(search.ranked[i]);
    }
    return text + "\n  ]";
}

}  // namespace

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const NetworkCalcExtras& extras) {
    const std::optional<std::filesystem::path>& csv = extras.csv;
    NetworkCommandOutput out;
    NetworkFileReading reading;
    std::vector<std::string> notes;
    if (isEpanetInputPath(path)) {
        EpanetReading epanet = openEpanetInput(path);
        reading = std::move(epanet.file);
        notes = std::move(epanet.notes);
    } else {
        reading = openNetworkFile(path);
    }
    const std::string name = path.string();
    if (!reading.network) {
        out.exitStatus = kNetworkCommandFileRefused;
        out.error = "\"" + name + "\": " + reading.error + "\n";
        return out;
    }
    Network network = *reading.network;
    std::optional<DesignAreaSearch> search;
    if (extras.search || network.design.search) {
        // The chosen area's heads flow, the others are closed, in demand mode.
        search = searchDesignArea(network, designCriteria(network));
        if (!search->ok) {
            out.exitStatus = kNetworkCommandFileRefused;
            out.error = "\"" + name + "\": the design area cannot be searched: " +
                        search->message + "\n";
            return out;
        }
        network = withOpenHeads(network, designCriteria(network), search->chosen().heads);
        network.solve = SolveMode::Demand;
        mode = SolveMode::Demand;
        if (const DesignCandidate* other = search->moreDemandingThanByHand()) {
            out.error += "\"" + name + "\": note: " + moreDemandingText(network, *other) + "\n";
        }
        if (search->chosen().belowRequired) {
            out.exitStatus = kNetworkCommandNotSound;
            out.error += "\"" + name + "\": the design area's margin " +
                         pressureWithUnit(network, search->chosen().margin) + " is " +
                         belowRequiredText(search->chosen().requiredMargin, network.units) + "\n";
        }
    } else {
        network = designNetwork(network);
    }
    for (const std::string& note : notes) {
        out.error += "\"" + name + "\": note: " + note + "\n";
    }
    const SolveMode solve = mode.value_or(network.solve);
    if (const std::string missing = missingForMode(reading, solve, isEpanetInputPath(path));
        !missing.empty()) {
        // The file is sound, but lacks what the mode asked for on the command line needs.
        out.exitStatus = kNetworkCommandFileRefused;
        out.error += "\"" + name + "\": " + missing + "\n";
        return out;
    }
    const NetworkResult result = solveNetwork(network, solve);
    if (result.status == SolveStatus::Invalid) {
        out.exitStatus = kNetworkCommandFileRefused;
        out.error += "\"" + name + "\": " + result.message + "\n";
        return out;
    }
    if (!result.solved()) {
        out.exitStatus = kNetworkCommandNoSolution;
        out.error += "\"" + name + "\": no solution: " + result.message + "\n";
        return out;
    }
    for (const std::string& note : result.notes) {
        out.error += "\"" + name + "\": note: " + note + "\n";
    }
    for (const std::string& reason : result.unsoundReasons) {
        out.exitStatus = kNetworkCommandNotSound;
        out.error += "\"" + name + "\": solved, but " + lowerFirst(reason) + "\n";
    }
    if (result.belowRequiredMargin) {
        out.exitStatus = kNetworkCommandNotSound;
        out.error += "\"" + name + "\": solved, but the margin " +
                     pressureWithUnit(network, result.margin) + " is " +
                     belowRequiredText(result.requiredMargin, network.units) + "\n";
    }
    if (csv) {
        if (const std::optional<std::string> error = writeTextFileAtomically(
                *csv, worksheetCsv(network, networkWorksheet(network, result)))) {
            out.exitStatus = kNetworkCommandFileRefused;
            out.error += "\"" + csv->string() + "\": " + *error + "\n";
            return out;
        }
    }
    out.output = format == NetworkOutputFormat::Json ? networkResultJson(name, network, result)
                                                     : networkResultTable(network, result);
    if (search && format == NetworkOutputFormat::Json) {
        const std::size_t end = out.output.rfind('}');
        out.output = out.output.substr(0, end);
        while (!out.output.empty() && (out.output.back() == '\n' || out.output.back() == ' ')) {
            out.output.pop_back();
        }
        out.output += ",\n" + designAreaJson(network, *search) + "\n}\n";
    } else if (search) {
        out.output = designAreaTable(network, *search) + out.output;
    }
    return out;
}

}  // namespace floquist::network
