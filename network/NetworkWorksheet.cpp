/*
 * Turns a solved network into worksheet rows and then into comma-separated text. networkWorksheet
 * reads each flowing pipe's result and orients it by the sign of its flow. It fills a row with
 * sizes, fittings text, losses, elevation pressure, end pressures and velocity pressure, using the
 * helpers above it. worksheetCsv then writes those rows in the order of kWorksheetColumns. The
 * rows hold node and pipe indices, so worksheetCsv must get the same network they were built from.
 */
#include "network/NetworkWorksheet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/NumberFormat.h"
#include "core/PipeTable.h"
#include "network/NetworkFile.h"

namespace floquist::network {

// Zero counts are left out and a space goes only between kept entries, so a pipe with 1 tee and 2
// elbows gives "1T 2E", and one with no fittings gives an empty string.
std::string fittingsText(const Pipe& pipe) {
    std::string text;
    const auto add = [&text](double count, const char* mark) {
        if (count != 0) {
            text += (text.empty() ? "" : " ") + fieldText(count) + mark;
        }
    };
    add(pipe.tees, "T");
    add(pipe.elbows, "E");
    add(pipe.elbows45, "45");
    add(pipe.checkValves, "CV");
    return text;
}

double velocityPressure(double flow, double diameter, UnitSystem units) {
    // Written as a negated comparison so that zero, negative and NaN diameters all give 0 rather
    // than reaching the division below.
    if (!(diameter > 0)) {
        return 0;
    }
    // lpm, mm and bar: psi per bar, mm per inch, litres per gallon.
    constexpr double kInternational =
        kVelocityPressureEnglish / 14.503773773 * (25.4 * 25.4 * 25.4 * 25.4) /
        (3.785411784 * 3.785411784);
    const double coefficient =
        units == UnitSystem::English ? kVelocityPressureEnglish : kInternational;
    // Worked in English units: 100 gpm in a 2 in pipe gives 0.001123 × 10000 / 16 ≈ 0.70 psi.
    return coefficient * flow * flow / (diameter * diameter * diameter * diameter);
}

std::string nominalSize(double diameter, UnitSystem units) {
    const auto& bands = units == UnitSystem::English ? kPipeSizeBandsEnglish
                                                     : kPipeSizeBandsInternational;
    // The first band that contains the diameter wins; English reads its trade size and
    // International its nominal text.
    for (const PipeSizeBand& band : bands) {
        if (band.contains(diameter)) {
            return std::string(units == UnitSystem::English ? band.tradeSize : band.nominal);
        }
    }
    return {};
}

std::vector<WorksheetRow> networkWorksheet(const Network& network, const NetworkResult& result) {
    std::vector<WorksheetRow> rows;
    // An unsolved result, or one whose pipe or node counts differ from the network's, gives no
    // rows, since the loop below indexes network and result by the same positions.
    if (!result.solved() || result.pipes.size() != network.pipes.size() ||
        result.nodes.size() != network.nodes.size()) {
        return rows;
    }
    // Maps node names to indices so pipe ends can be found by name; with duplicate names emplace
    // keeps the first index, and at() below throws for an end name that is not a node.
    std::unordered_map<std::string_view, int> nodeOf;
    for (int v = 0; v < static_cast<int>(network.nodes.size()); ++v) {
        nodeOf.emplace(network.nodes[v].name, v);
    }
    const double waterColumn = waterColumnPressure(network.units, network.headLoss);
    for (int k = 0; k < static_cast<int>(network.pipes.size()); ++k) {
        const Pipe& pipe = network.pipes[k];
        const PipeResult& p = result.pipes[k];
        // Pipes with exactly zero flow carry no water and get no row.
        if (p.flow == 0) {
            continue;
        }
        const int from = nodeOf.at(pipe.from);
        const int to = nodeOf.at(pipe.to);
        WorksheetRow row;
        row.pipe = k;
        // A negative flow runs from the pipe's to end toward its from end, so the ends swap and
        // the flow is kept as its magnitude.
        row.upstream = p.flow > 0 ? from : to;
        row.downstream = p.flow > 0 ? to : from;
        row.flow = std::fabs(p.flow);
        row.nominal = nominalSize(pipe.diameter, network.units);
        row.diameter = pipe.diameter;
        row.length = pipe.length;
        row.fittings = fittingsText(pipe);
        row.fittingLength = p.fittingLength;
        row.totalLength = p.totalLength;
        row.c = pipe.c;
        row.frictionLoss = std::fabs(p.loss);
        // A zero total length gives 0 rather than a division by zero.
        row.lossPerLength = row.totalLength > 0 ? row.frictionLoss / row.totalLength : 0;
        // Positive when the downstream node is higher: the rise in elevation times the network's
        // water-column pressure per unit of height.
        row.elevationPressure = waterColumn * (network.nodes[row.downstream].elevation -
                                               network.nodes[row.upstream].elevation);
        row.pressureUpstream = result.nodes[row.upstream].pressure;
        row.pressureDownstream = result.nodes[row.downstream].pressure;
        row.velocityPressure = velocityPressure(row.flow, row.diameter, network.units);
        rows.push_back(std::move(row));
    }
    // Lowest upstream pressure first; equal pressures fall back to the pipe name, so the order
    // does not depend on pipe index.
    std::sort(rows.begin(), rows.end(), [&network](const WorksheetRow& a, const WorksheetRow& b) {
        if (a.pressureUpstream != b.pressureUpstream) {
            return a.pressureUpstream < b.pressureUpstream;
        }
        return network.pipes[a.pipe].name < network.pipes[b.pipe].name;
    });
    return rows;
}

std::string worksheetCsv(const Network& network, const std::vector<WorksheetRow>& rows) {
    std::string text;
    for (std::size_t c = 0; c < kWorksheetColumns.size(); ++c) {
        text += (c == 0 ? "" : ",") + std::string(kWorksheetColumns[c]);
    }
    // The velocity pressure column appears only when the network asks for it, in the heading here
    // and in each row below, so both stay the same width.
    if (network.velocityPressure) {
        text += "," + std::string(kVelocityPressureColumn);
    }
    text += "\r\n";
    for (const WorksheetRow& r : rows) {
        // Field order must match kWorksheetColumns; text fields pass through csvField and numbers
        // through fieldText.
        std::vector<std::string> fields = {
            csvField(network.pipes[r.pipe].name),
            csvField(network.nodes[r.upstream].name),
            csvField(network.nodes[r.downstream].name),
            fieldText(r.flow),
            csvField(r.nominal),
            fieldText(r.diameter),
            fieldText(r.length),
            csvField(r.fittings),
            fieldText(r.fittingLength),
            fieldText(r.totalLength),
            fieldText(r.c),
            fieldText(r.lossPerLength),
            fieldText(r.frictionLoss),
            fieldText(r.elevationPressure),
            fieldText(r.pressureUpstream),
            fieldText(r.pressureDownstream)};
        if (network.velocityPressure) {
            fields.push_back(fieldText(r.velocityPressure));
        }
        for (std::size_t c = 0; c < fields.size(); ++c) {
            text += (c == 0 ? "" : ",") + fields[c];
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace floquist::network
