/*
 * For each plotted demand point, computes the pressure the supply delivers at that point's flow
 * and the margin over the demand pressure, then presents these as a table, as aligned text and as
 * JSON. supplyMargins reruns the demand, multi-demand and supply plots on a recording surface and
 * takes the supply's available segments from the supply result. availablePressure interpolates
 * along those segments in flow^1.85. marginJson builds its texts through marginTable, and
 * marginTableText formats such a table, so the outputs show the same texts.
 */
#include "graph/SupplyMargin.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Json.h"
#include "core/NumberFormat.h"
#include "core/Units.h"
#include "graph/GraphFile.h"

namespace floquist::graph {

namespace {

// The per cent of the margin, to one decimal.
constexpr const char* kPercentFormat = "###0.0";
constexpr double kPercent = 100.0;
// A nominal canvas for the plots that only compute (twips); the values do not depend on it.
constexpr double kNominalWidth = 15000;
constexpr double kNominalHeight = 9000;

// segmentPressure calls this only with flows it has checked are not negative.
double paperFlow(double flow) {
    return std::pow(flow, kFlowScaleExponent);
}

// Pressure of one segment at a flow it spans, straight on the paper.
std::optional<double> segmentPressure(const PlotSegment& s, double flow) {
    const double lo = std::min(s.from.flow, s.to.flow);
    const double hi = std::max(s.from.flow, s.to.flow);
    // The negated test also rejects NaN ends. A flow outside the span gives none; a flow at either
    // end counts as inside.
    if (!(lo >= 0) || flow < lo || flow > hi) {
        return std::nullopt;
    }
    // Both ends sit at the same flow, so there is no slope to follow; the lower pressure counts,
    // in keeping with the lowest-pressure rule.
    if (hi == lo) {
        return std::min(s.from.pressure, s.to.pressure);
    }
    const double a = paperFlow(s.from.flow);
    // The share is measured from `from` to `to`, so a segment runs either way. Example: from (0,
    // 100) to (1000, 60) at flow 500 gives a share of 0.5^1.85 ≈ 0.277 and a pressure of about 100
    // − 0.277 × 40 ≈ 88.9.
    const double share = (paperFlow(flow) - a) / (paperFlow(s.to.flow) - a);
    return s.from.pressure + share * (s.to.pressure - s.from.pressure);
}

std::string text(double value, std::string_view pattern) {
    return formatNumber(value, pattern);
}

std::string unitHeading(const char* what, UnitQuantity quantity, UnitSystem units) {
    return std::string(what) + " (" + std::string(unitName(quantity, units)) + ")";
}

}  // namespace

std::optional<double> availablePressure(const std::vector<PlotSegment>& supply, double flow) {
    std::optional<double> lowest;
    for (const PlotSegment& segment : supply) {
        const std::optional<double> p = segmentPressure(segment, flow);
        // Non-finite pressures are skipped. Among the segments that span the flow the lowest wins:
        // if two give 70 and 65, the answer is 65.
        if (p && std::isfinite(*p) && (!lowest || *p < *lowest)) {
            lowest = p;
        }
    }
    // When the lowest pressure is not above 0 the flow is not delivered, even if another segment
    // gives a higher pressure there.
    if (lowest && !(*lowest > 0)) {
        return std::nullopt;
    }
    return lowest;
}

std::optional<double> MarginPoint::margin() const {
    if (!supplyPressure) {
        return std::nullopt;
    }
    return *supplyPressure - demandPressure;
}

std::optional<double> MarginPoint::marginPercent() const {
    const std::optional<double> m = margin();
    // A per cent needs a demand pressure above 0. A margin of 5 at a demand of 50 gives 10.
    if (!m || !(demandPressure > 0)) {
        return std::nullopt;
    }
    return *m / demandPressure * kPercent;
}

SupplyMargins supplyMargins(const GraphPlotInput& input, const PlotLimits& limits) {
    SupplyMargins margins;
    margins.units = limits.units;
    // The same plots "Graph" runs, in its order, on a surface that only records.
    RecordingSurface surface(kNominalWidth, kNominalHeight);
    const DemandPlotResult demand = plotDemand(surface, input.demand, limits);
    // Stops at the first plot that fails, which leaves complete false and no points.
    if (!demand.completed) {
        return margins;
    }
    const MDemandPlotResult mdemand = plotMDemand(surface, input.mdemand, limits);
    if (!mdemand.completed) {
        return margins;
    }
    const SupplyPlotResult supply = plotSupply(surface, input.supply, limits);
    if (!supply.completed) {
        return margins;
    }
    // complete is set before any point is added, so a complete result has no points when neither
    // the demand nor any multi-demand row was plotted.
    margins.complete = true;
    auto add = [&](std::string name, double flow, double pressure) {
        // Each point reads its supply pressure from the supply plot's available segments at the
        // point's own flow.
        margins.points.push_back(
            {std::move(name), flow, pressure, availablePressure(supply.available, flow)});
    };
    if (demand.plotted) {
        add(demand.balancedWithInRack ? "Demand (balanced with in-rack)" : "Demand",
            demand.DemandFlow, demand.DemandPres);
    }
    // Only the rows the multi-demand plot drew, in its order. The index starts at 0, so the
    // fallback name counts from 1.
    for (const int i : mdemand.plottedRows) {
        const MDemandRow& row = input.mdemand.rows[static_cast<std::size_t>(i)];
        add(row.Description.empty() ? "Row " + std::to_string(i + 1) : row.Description, row.Flow,
            row.Pres);
    }
    return margins;
}

MarginTable marginTable(const SupplyMargins& margins) {
    const UnitSystem units = margins.units;
    const std::string_view flowFormat = kGraphFlowFormat.of(units);
    const std::string_view pressureFormat = kGraphPressureFormat.of(units);
    MarginTable table;
    table.headings = {"Demand point",
                      unitHeading("Flow", UnitQuantity::Flow, units),
                      unitHeading("Demand", UnitQuantity::Pressure, units),
                      unitHeading("Supply", UnitQuantity::Pressure, units),
                      unitHeading("Margin", UnitQuantity::Pressure, units),
                      "Margin (%)"};
    for (const MarginPoint& point : margins.points) {
        // The supply column starts as "not delivered" and the margin cells start empty; they are
        // filled only when a supply pressure exists.
        MarginRowTexts row{point.name,
                           text(point.flow, flowFormat),
                           text(point.demandPressure, pressureFormat),
                           kNotDelivered,
                           "",
                           ""};
        if (const std::optional<double> margin = point.margin()) {
            row[3] = text(*point.supplyPressure, pressureFormat);
            row[4] = text(*margin, pressureFormat);
            // A delivered point whose demand pressure is not above 0 shows its margin but leaves
            // the per cent blank.
            if (const std::optional<double> percent = point.marginPercent()) {
                row[5] = text(*percent, kPercentFormat);
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string marginTableText(const MarginTable& table) {
    // Each column is as wide as its longest text, heading included.
    std::array<std::size_t, kMarginColumns> widths{};
    auto widen = [&](const MarginRowTexts& row) {
        for (int c = 0; c < kMarginColumns; ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    };
    widen(table.headings);
    for (const MarginRowTexts& row : table.rows) {
        widen(row);
    }
    std::ostringstream out;
    auto write = [&](const MarginRowTexts& row) {
        std::string line;
        for (int c = 0; c < kMarginColumns; ++c) {
            // Widths are at least each text's size, so the padding count never goes negative.
            const std::string padding(widths[c] - row[c].size(), ' ');
            // The name reads left to right; numbers line up on the right.
            line += c == 0 ? row[c] + padding : "  " + padding + row[c];
        }
        // Empty right-aligned cells at the end (a point that is not delivered) would leave
        // trailing spaces; this trims them.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    write(table.headings);
    for (const MarginRowTexts& row : table.rows) {
        write(row);
    }
    return out.str();
}

std::string marginJson(const SupplyMargins& margins) {
    const MarginTable table = marginTable(margins);
    JsonValue points = JsonValue::Array{};
    for (std::size_t i = 0; i < margins.points.size(); ++i) {
        const MarginPoint& p = margins.points[i];
        // Rows match points by index, because marginTable makes one row per point in the same
        // order.
        const MarginRowTexts& row = table.rows[i];
        points.push(JsonValue::object()
                        .set("name", p.name)
                        .set("flow", p.flow)
                        .set("demandPressure", p.demandPressure)
                        .set("supplyPressure", p.supplyPressure)
                        .set("margin", p.margin())
                        .set("marginPercent", p.marginPercent())
                        .set("delivered", p.supplyPressure.has_value())
                        .set("texts", JsonValue::strings({row.begin(), row.end()})));
    }
    JsonValue out = JsonValue::object();
    out.set("units", unitSystemName(margins.units))
        .set("complete", margins.complete)
        .set("points", std::move(points));
    return out.text();
}

}  // namespace floquist::graph
