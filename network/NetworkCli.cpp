/*
 * Runs the network calc command on one file and builds what it prints. A path ending in ".inp" is
 * read as EPANET input, anything else as a network file. If asked, a design area is searched and
 * only its heads are opened. The file is then checked for what the chosen solve mode needs,
 * solved, and judged. Any refusal (file, search, mode, invalid solve, failed CSV or report write)
 * returns at once with an error text. Unsound findings only set kNetworkCommandNotSound and go on
 * to print. Every message goes to standard error after the quoted path, and sound ones are also
 * gathered for the JSON envelope.
 */
#include "network/NetworkCli.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/CommandText.h"
#include "core/NumberFormat.h"
#include "core/PlainText.h"
#include "core/RecordFile.h"
#include "network/DesignArea.h"
#include "network/EpanetInput.h"
#include "network/NetworkFile.h"
#include "network/NetworkWorksheet.h"

namespace floquist::network {

namespace {

// The unit captions of one unit system, plus the number patterns used for the flow and pressure
// columns of the tables.
struct Units {
    const char* flow;
    const char* pressure;
    const char* length;
    const char* diameter;
    const char* velocity;
    const char* flowPattern;  // table columns
    const char* pressurePattern;
};

// Any system other than English gets the metric captions. Metric pressure gets three decimals
// against two for psi, since a bar is the coarser unit.
Units unitsOf(UnitSystem units) {
    if (units == UnitSystem::English) {
        return {"gpm", "psi", "ft", "in", "ft/s", "#,##0.00", "#,##0.00"};
    }
    return {"lpm", "bar", "m", "mm", "m/s", "#,##0.0", "#,##0.000"};
}

// "Node B4 is ..." as the rest of a sentence: "node B4 is ...".
std::string lowerFirst(std::string text) {
    // Only an ASCII capital is lowered. Text starting with any other character comes back
    // unchanged.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// What the file lacks for a solve in `mode` that the reader's checks for its own mode did not
// ask for (a mode given on the command line): the first problem, on the line that holds it.
std::string missingForMode(const NetworkFileReading& reading, SolveMode mode, bool epanet) {
    // Expects the reading to hold a network; the caller returns on a refused file before calling
    // this.
    const Network& network = *reading.network;
    // Supply mode needs the file's supply line, whatever mode the file names. An EPANET input
    // never counts as having one, so its keys are not searched.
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
    // When the asked mode is the file's own, the reader has already checked it, so no second check
    // is made.
    if (mode == network.solve) {
        return {};  // the reader checked the file for its own mode
    }
    // Only the first problem is reported, so only the front of the list is used.
    const std::vector<NetworkProblem> problems = checkNetwork(network, mode, 1);
    if (problems.empty()) {
        return {};
    }
    const int line = reading.lines.lineOf(problems.front());
    return (line > 0 ? "Line " + std::to_string(line) + ": " : std::string()) +
           problems.front().message;
}

std::string residualText(double value) {
    // Scientific notation with two decimals, e.g. 0.000123 prints as "1.23e-04"; 40 bytes leaves
    // room for any double in this form.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.2e", value);
    return buffer;
}

const std::string& nodeName(const Network& n, int v) {
    // A negative index (no node) yields this empty string. It is static because the result is
    // returned by reference.
    static const std::string none;
    return v >= 0 ? n.nodes[v].name : none;
}

// Returns the first node of kind Source, or null when there is none; callers then print an empty
// name.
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
    // Rows may differ in length, so the width list grows to the longest row and each entry holds
    // the widest cell of its column.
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
                // The first cell is padded on the right and the rest on the left after two spaces.
                // Rows {"a","10"} and {"bcd","5"} give widths 3 and 2, so they print as "a    10"
                // and "bcd   5".
                line += row[i] + std::string(width[0] - row[i].size(), ' ');
            } else {
                line += "  " + padLeft(row[i], width[i]);
            }
        }
        // A row holding only a padded first cell would end in spaces; these are trimmed so no line
        // has trailing blanks.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

// The extension is lowered before comparing, so "net.INP" is read as EPANET input too.
bool isEpanetInputPath(const std::filesystem::path& path) {
    return lowered(path.extension().string()) == ".inp";
}

// Plain-text result: a summary of header lines, then the node and pipe tables in the network's
// units. r.nodes and r.pipes are indexed in step with n.nodes and n.pipes.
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
    out << "Source " << (source ? source->name : "") << ": " << flow(r.sourceFlow) << " " << u.flow
        << " at " << pressure(r.sourcePressure) << " " << u.pressure << "\n";
    // The demand point, the supply at it and the margin only exist for a supply-mode solve.
    if (r.mode == SolveMode::Supply) {
        out << "Demand: " << flow(r.demandFlow) << " " << u.flow << " at "
            << pressure(r.demandPressure) << " " << u.pressure << "; supply there "
            << pressure(r.supplyPressureAtDemand) << " " << u.pressure << "; margin "
            << pressure(r.margin) << " " << u.pressure
            << (r.belowRequiredMargin ? ", " + belowRequiredText(r.requiredMargin, n.units) : "")
            << "\n";
    }
    // A negative index means the result names no most demanding sprinkler, so the line is left
    // out.
    if (r.mostDemanding >= 0) {
        const Node& node = n.nodes[r.mostDemanding];
        out << "Most demanding sprinkler: " << node.name << " at "
            << pressure(r.nodes[r.mostDemanding].pressure) << " " << u.pressure << " (minimum "
            << pressure(node.minPressure) << " " << u.pressure << ")\n";
    }
    for (const std::string& reason : r.unsoundReasons) {
        out << "Not sound: " << reason << "\n";
    }
    for (const std::string& note : r.notes) {
        out << "Note: " << note << "\n";
    }
    // Residuals are tiny, so they are shown in scientific form rather than through the column
    // patterns.
    out << "Newton steps: " << r.newtonSteps << "; largest imbalance: flow "
        << residualText(r.flowResidual) << " " << u.flow << " at a node, energy "
        << residualText(r.energyResidual) << " " << u.pressure << " along a pipe\n";
    out << "\nNodes\n";
    std::vector<std::vector<std::string>> nodes = {
        {"name", "kind", std::string("elevation (") + u.length + ")",
         std::string("pressure (") + u.pressure + ")", std::string("discharge (") + u.flow + ")"}};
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
         std::string("length (") + u.length + ")", "C", std::string("fittings (") + u.length + ")",
         std::string("total length (") + u.length + ")", std::string("flow (") + u.flow + ")",
         std::string("velocity (") + u.velocity + ")", std::string("loss (") + u.pressure + ")"}};
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        const Pipe& pipe = n.pipes[k];
        const PipeResult& p = r.pipes[k];
        // Diameter keeps up to three decimals and C up to one, because "#" digits drop trailing
        // zeros.
        pipes.push_back({pipe.name, pipe.from, pipe.to, formatNumber(pipe.diameter, "#,##0.###"),
                         formatNumber(pipe.length, "#,##0.00"), formatNumber(pipe.c, "##0.#"),
                         formatNumber(p.fittingLength, "#,##0.00"),
                         formatNumber(p.totalLength, "#,##0.00"), flow(p.flow),
                         formatNumber(p.velocity, "#,##0.00"), pressure(p.loss)});
    }
    out << columns(pipes);
    return out.str();
}

// The output of --json: the envelope, then the solution (values in the file's units).
JsonValue networkResultJson(const std::string& file, const Network& n, const NetworkResult& r,
                            int exitStatus, std::vector<CommandMessage> messages) {
    const Units u = unitsOf(n.units);
    // The envelope status is "unsound" only for kNetworkCommandNotSound. This is built only after
    // every refusing path has returned, so any other status here reads "ok".
    const CommandEnvelope envelope{file,
                                   "network",
                                   n.units,
                                   exitStatus,
                                   exitStatus == kNetworkCommandNotSound ? "unsound" : "ok",
                                   std::move(messages)};
    JsonValue out = envelopeJson(envelope);
    const Node* source = sourceNode(n);
    out.set("title", n.title)
        .set("flow_unit", u.flow)
        .set("pressure_unit", u.pressure)
        .set("length_unit", u.length)
        .set("diameter_unit", u.diameter)
        .set("velocity_unit", u.velocity)
        .set("headloss", headLossFormName(n.headLoss))
        .set("solve", solveModeName(r.mode));
    out.set("source", JsonValue::object()
                          .set("name", source ? source->name : "")
                          .set("flow", r.sourceFlow)
                          .set("pressure", r.sourcePressure));
    if (r.mode == SolveMode::Supply) {
        out.set("supply", JsonValue::object()
                              .set("demand_flow", r.demandFlow)
                              .set("demand_pressure", r.demandPressure)
                              .set("supply_pressure_at_demand", r.supplyPressureAtDemand)
                              .set("margin", r.margin)
                              .set("required_margin", r.requiredMargin)
                              .set("below_required_margin", r.belowRequiredMargin));
    }
    const auto nodePressure = [&](int v) {
        return JsonValue::object()
            .set("name", n.nodes[v].name)
            .set("pressure", r.nodes[v].pressure)
            .set("min_pressure", n.nodes[v].minPressure);
    };
    // JSON null stands for no most demanding sprinkler, where the text table leaves the line out.
    out.set("most_demanding", r.mostDemanding >= 0 ? nodePressure(r.mostDemanding) : JsonValue());
    out.set("sound", r.sound());
    JsonValue below = JsonValue::Array{};
    // Each node below its minimum is listed with its pressure and minimum, in the same shape as
    // most_demanding.
    for (const int v : r.belowMinimum) {
        below.push(nodePressure(v));
    }
    out.set("below_minimum", std::move(below))
        .set("unsound_reasons", JsonValue::strings(r.unsoundReasons))
        .set("notes", JsonValue::strings(r.notes))
        .set("newton_steps", r.newtonSteps)
        .set("flow_residual", r.flowResidual)
        .set("energy_residual", r.energyResidual);
    JsonValue nodes = JsonValue::Array{};
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        const Node& node = n.nodes[v];
        nodes.push(JsonValue::object()
                       .set("name", node.name)
                       .set("kind", nodeKindName(node.kind))
                       .set("elevation", node.elevation)
                       .set("pressure", r.nodes[v].pressure)
                       .set("discharge", r.nodes[v].discharge));
    }
    out.set("nodes", std::move(nodes));
    JsonValue pipes = JsonValue::Array{};
    for (std::size_t k = 0; k < n.pipes.size(); ++k) {
        const Pipe& pipe = n.pipes[k];
        const PipeResult& p = r.pipes[k];
        pipes.push(JsonValue::object()
                       .set("name", pipe.name)
                       .set("from", pipe.from)
                       .set("to", pipe.to)
                       .set("diameter", pipe.diameter)
                       .set("length", pipe.length)
                       .set("c", pipe.c)
                       .set("fitting_length", p.fittingLength)
                       .set("total_length", p.totalLength)
                       .set("flow", p.flow)
                       .set("velocity", p.velocity)
                       .set("loss", p.loss));
    }
    out.set("pipes", std::move(pipes));
    return out;
}

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format) {
    // Forwards with no CSV path.
    return runNetworkCalcCommand(path, mode, format, std::nullopt);
}

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const std::optional<std::filesystem::path>& csv) {
    // Only the CSV path is set; every other extra keeps its default, so there is no search request
    // and no report.
    return runNetworkCalcCommand(path, mode, format, NetworkCalcExtras{.csv = csv});
}

namespace {

std::string pressureWithUnit(const Network& n, double p) {
    // A pressure in the table's pattern followed by its unit, e.g. "52.00 psi".
    const Units u = unitsOf(n.units);
    return formatNumber(p, u.pressurePattern) + " " + u.pressure;
}

std::string moreDemandingText(const Network& n, const DesignCandidate& other) {
    const Units u = unitsOf(n.units);
    // Names the other candidate by its corner node and head count; a corner of -1 prints as an
    // empty name.
    return "Another candidate is more demanding than the sprinklers set open: " +
           std::to_string(other.heads.size()) + " sprinklers from " + nodeName(n, other.corner) +
           ", " + formatNumber(other.flow, "#,##0.00") + " " + u.flow + " at " +
           formatNumber(other.pressure, "#,##0.00") + " " + u.pressure + ".";
}

// The search's findings as the command prints them: the chosen area, then the ranked table.
std::string designAreaTable(const Network& n, const DesignAreaSearch& search) {
    const Units u = unitsOf(n.units);
    // The candidate whose heads the command opened; its head count leads the first line.
    const DesignCandidate& chosen = search.chosen();
    std::ostringstream out;
    out << "Design area: " << chosen.heads.size() << " sprinklers ("
        << formatNumber(search.headSpacing, "#,##0.##") << " x "
        << formatNumber(search.lineSpacing, "#,##0.##") << " " << u.length << ", "
        << search.headsPerLine << " a line), "
        << (search.byHand ? "set open by hand, checked against " : "the most demanding of ")
        << search.candidates << " candidates:";
    for (int v : chosen.heads) {
        out << " " << nodeName(n, v);
    }
    // Null when no candidate outdoes the heads set open by hand, so the note appears only then.
    if (const DesignCandidate* other = search.moreDemandingThanByHand()) {
        out << "\n" << moreDemandingText(n, *other);
    }
    if (chosen.belowRequired) {
        out << "\nMargin " << formatNumber(chosen.margin, "#,##0.00") << " " << u.pressure << ", "
            << belowRequiredText(chosen.requiredMargin, n.units);
    }
    out << "\nCandidates, most demanding first\n";
    std::vector<std::vector<std::string>> rows = {
        {"rank", "corner", "sprinklers", std::string("flow (") + u.flow + ")",
         std::string("pressure (") + u.pressure + ")", std::string("margin (") + u.pressure + ")"}};
    // Rank counts from 1 in the order of search.ranked, most demanding first.
    for (std::size_t i = 0; i < search.ranked.size(); ++i) {
        const DesignCandidate& c = search.ranked[i];
        rows.push_back({std::to_string(i + 1), nodeName(n, c.corner),
                        std::to_string(c.heads.size()), formatNumber(c.flow, "#,##0.00"),
                        formatNumber(c.pressure, "#,##0.00"), formatNumber(c.margin, "#,##0.00")});
    }
    out << columns(rows) << "\n";
    return out.str();
}

// The search's findings for --json: `design_area` (the chosen candidate) and `candidates` (the
// ranked table), each candidate with its corner, heads, flow, pressure and margin.
void setDesignAreaJson(JsonValue& out, const Network& n, const DesignAreaSearch& search) {
    // Shared by the chosen area, the more demanding candidate and each ranked one, so all have the
    // same fields; a corner of -1 becomes JSON null.
    const auto candidate = [&n](const DesignCandidate& c) {
        std::vector<std::string> names;
        for (int v : c.heads) {
            names.push_back(nodeName(n, v));
        }
        return JsonValue::object()
            .set("corner", c.corner >= 0 ? JsonValue(nodeName(n, c.corner)) : JsonValue())
            .set("heads", JsonValue::strings(names))
            .set("flow", c.flow)
            .set("pressure", c.pressure)
            .set("margin", c.margin)
            .set("required_margin", c.requiredMargin)
            .set("below_required_margin", c.belowRequired);
    };
    const DesignCandidate* other = search.moreDemandingThanByHand();
    out.set("design_area", candidate(search.chosen()));
    // True when the heads were set open by hand rather than chosen by the search.
    out.set("set_by_hand", search.byHand.has_value());
    out.set("more_demanding", other ? candidate(*other) : JsonValue());
    JsonValue ranked = JsonValue::Array{};
    for (const DesignCandidate& c : search.ranked) {
        ranked.push(candidate(c));
    }
    out.set("candidates", std::move(ranked));
}

}  // namespace

NetworkCommandOutput runNetworkCalcCommand(const std::filesystem::path& path,
                                           std::optional<SolveMode> mode,
                                           NetworkOutputFormat format,
                                           const NetworkCalcExtras& extras) {
    const std::optional<std::filesystem::path>& csv = extras.csv;
    NetworkCommandOutput out;
    // What the command says of a result it prints: on standard error after the file's name and
    // `lead` ("note: ", "solved, but "), and in the JSON's messages as it stands.
    std::vector<CommandMessage> said;
    // Each message goes to standard error as quoted path, lead and text, and into `said` without
    // the lead; the JSON then shows, for example, a note without "note: ".
    const auto say = [&](const char* title, const std::string& lead, const std::string& text) {
        out.error += "\"" + path.string() + "\": " + lead + text + "\n";
        said.push_back({title, text, ""});
    };
    NetworkFileReading reading;
    std::vector<std::string> notes;
    // An EPANET reading brings notes of its own. They are said only after any search messages.
    if (isEpanetInputPath(path)) {
        EpanetReading epanet = openEpanetInput(path);
        reading = std::move(epanet.file);
        notes = std::move(epanet.notes);
    } else {
        reading = openNetworkFile(path);
    }
    const std::string name = path.string();
    // A refused file replaces the error text, since nothing has been said yet.
    if (!reading.network) {
        out.exitStatus = kNetworkCommandFileRefused;
        out.error = "\"" + name + "\": " + reading.error + "\n";
        return out;
    }
    Network network = *reading.network;
    std::optional<DesignAreaSearch> search;
    // A search runs when the command line or the file asks for one; an unsearchable area refuses
    // the whole run.
    if (extras.search || network.design.search) {
        // The chosen area's heads flow, the others are closed, in demand mode.
        search = searchDesignArea(network, designCriteria(network));
        if (!search->ok) {
            out.exitStatus = kNetworkCommandFileRefused;
            out.error =
                "\"" + name + "\": the design area cannot be searched: " + search->message + "\n";
            return out;
        }
        // Only the chosen heads stay open, and demand mode is forced over any mode given on the
        // command line.
        network = withOpenHeads(network, designCriteria(network), search->chosen().heads);
        network.solve = SolveMode::Demand;
        mode = SolveMode::Demand;
        if (const DesignCandidate* other = search->moreDemandingThanByHand()) {
            say("Note", "note: ", moreDemandingText(network, *other));
        }
        // A margin below the required one makes the run unsound but still solves and prints.
        if (search->chosen().belowRequired) {
            out.exitStatus = kNetworkCommandNotSound;
            say("Not a sound design", "",
                "the design area's margin " + pressureWithUnit(network, search->chosen().margin) +
                    " is " + belowRequiredText(search->chosen().requiredMargin, network.units));
        }
    } else {
        // Without a search the network is still passed through designNetwork before solving.
        network = designNetwork(network);
    }
    for (const std::string& note : notes) {
        say("Note", "note: ", note);
    }
    // A mode given on the command line wins over the file's own.
    const SolveMode solve = mode.value_or(network.solve);
    // This checks against the file as read, not the network changed above; a search has already
    // forced Demand.
    if (const std::string missing = missingForMode(reading, solve, isEpanetInputPath(path));
        !missing.empty()) {
        // The file is sound, but lacks what the mode asked for on the command line needs.
        out.exitStatus = kNetworkCommandFileRefused;
        out.error += "\"" + name + "\": " + missing + "\n";
        return out;
    }
    // An Invalid status refuses the file; any other unsolved status is reported as no solution.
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
        say("Note", "note: ", note);
    }
    // Each reason marks the run unsound. The reason is lowered only for standard error ("solved,
    // but node B4 ..."); the JSON message keeps it as it stands, so `say` is not used here.
    for (const std::string& reason : result.unsoundReasons) {
        out.exitStatus = kNetworkCommandNotSound;
        out.error += "\"" + name + "\": solved, but " + lowerFirst(reason) + "\n";
        said.push_back({"Not a sound design", reason, ""});
    }
    // With a supply given, demand mode still checks the margin at the source. Example: the supply
    // gives 60 at the source flow and the source needs 52, so the margin is 8; with 10 required
    // the run is unsound. Negative source flow is read at zero flow.
    if (solve == SolveMode::Demand && !search && network.design.safetyMargin.given() &&
        network.supply.staticPressure > 0 && network.supply.flow > 0) {
        // Demand mode with a supply: the margin at the demand point, as the margin table and
        // the package's summary give it, against the one required.
        const double margin =
            network.supply.pressureAt(std::max(result.sourceFlow, 0.0)) - result.sourcePressure;
        const double required = network.design.safetyMargin.requiredAt(result.sourcePressure);
        if (margin < required) {
            out.exitStatus = kNetworkCommandNotSound;
            say("Not a sound design", "solved, but ",
                "the margin " + pressureWithUnit(network, margin) + " is " +
                    belowRequiredText(required, network.units));
        }
    }
    // The solver's own margin flag, set in supply mode.
    if (result.belowRequiredMargin) {
        out.exitStatus = kNetworkCommandNotSound;
        say("Not a sound design", "solved, but ",
            "the margin " + pressureWithUnit(network, result.margin) + " is " +
                belowRequiredText(result.requiredMargin, network.units));
    }
    // The worksheet CSV is written only after the solve succeeds. A write failure refuses the run,
    // and messages already said stay in the error text.
    if (csv) {
        if (const std::optional<std::string> error = writeTextFileAtomically(
                *csv, worksheetCsv(network, networkWorksheet(network, result)))) {
            out.exitStatus = kNetworkCommandFileRefused;
            out.error += "\"" + csv->string() + "\": " + *error + "\n";
            return out;
        }
    }
    // A report is written only when both its path and a writer are given.
    if (extras.report && extras.writeReport) {
        if (const std::optional<std::string> error =
                extras.writeReport(network, result, name, *extras.report)) {
            out.exitStatus = kNetworkCommandFileRefused;
            out.error += "\"" + extras.report->string() + "\": " + *error + "\n";
            return out;
        }
    }
    if (format == NetworkOutputFormat::Json) {
        // The JSON carries the exit status as it stands here (default or not sound) and takes the
        // gathered messages.
        JsonValue json = networkResultJson(name, network, result, out.exitStatus, std::move(said));
        if (search) {
            setDesignAreaJson(json, network, *search);
        }
        out.output = json.text();
    } else {
        // In text output the design-area table, when there is one, comes before the result table.
        out.output = (search ? designAreaTable(network, *search) : std::string()) +
                     networkResultTable(network, result);
    }
    return out;
}

}  // namespace floquist::network
