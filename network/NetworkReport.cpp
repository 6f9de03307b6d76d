/*
 * Builds the calculator's printed report as a ReportDocument: an underlined bold blue title, a
 * summary of the network and its result, the design section, the node and pipe tables, and, if
 * asked for, a landscape drawing page. Both tables go through `table`, which starts each on a
 * fresh page and repeats its title and two-line headings whenever a page fills. Result columns are
 * added, to headings and rows alike, only when the result exists and is solved; otherwise the pipe
 * table computes fitting and total lengths from the network itself. The text helpers after the
 * anonymous namespace fix one number pattern per quantity and unit system.
 */
#include "network/NetworkReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/NumberFormat.h"
#include "network/NetworkDesignReport.h"
#include "network/NetworkWorksheet.h"

namespace floquist::network {

namespace {

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

// unitName gives a view; it is copied into a string so callers can concatenate it with "+".
std::string unit(UnitQuantity quantity, UnitSystem units) {
    return std::string(unitName(quantity, units));
}

void sectionTitle(ReportDocument& report, const std::string& title) {
    printSectionTitle(report, title);
}

// A column's heading: its name over its unit, so that no heading is wider than its column.
// A column of numbers stands right-aligned, heading and all, so that its digits line up.
struct Heading {
    std::string name;
    std::string unit;  // empty for a column without one
    // Passed as the third field of every item `columns` prints under this heading, so a numeric
    // column's heading and its values share one alignment.
    bool numbers = true;
};

// One line of a table: its items in the zones after the first, which reports leave empty.
void columns(ReportDocument& report, const std::vector<Heading>& heads,
             const std::vector<std::string>& items) {
    std::vector<ReportDocument::ZonedItem> zoned;
    // Item i goes to zone i + 1; an item beyond the last heading is printed left-aligned, since no
    // heading marks it as numbers.
    for (std::size_t i = 0; i < items.size(); ++i) {
        zoned.push_back({static_cast<int>(i) + 1, items[i], i < heads.size() && heads[i].numbers});
    }
    report.printAt(zoned);
}

void headings(ReportDocument& report, const std::vector<Heading>& heads) {
    // Both heading lines are underlined and blue; style is reset to plain black afterwards so the
    // rows that follow print normally.
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    std::vector<std::string> names;
    std::vector<std::string> units;
    for (const Heading& h : heads) {
        names.push_back(h.name);
        // A column without a unit gets an empty item rather than none, so each later unit keeps
        // its column: {"Node",""}, {"Elev.","ft"} print "" and "(ft)".
        units.push_back(h.unit.empty() ? "" : "(" + h.unit + ")");
    }
    columns(report, heads, names);
    columns(report, heads, units);
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
}

// A table over as many pages as it needs, its title and headings at the top of each page.
template <typename Rows>
void table(ReportDocument& report, const std::string& title,
           const std::vector<Heading>& heads, std::size_t count, Rows rowAt) {
    // Each table starts on a new page even if the previous one has room; a table with no rows
    // still prints its title and headings.
    report.newPage();
    report.emptyLines(5);
    sectionTitle(report, title);
    headings(report, heads);
    for (std::size_t i = 0; i < count; ++i) {
        // The i > 0 guard keeps the first page from breaking at once; with 56 rows per page, rows
        // 0 to 55 fill the first page and row 56 opens a "(continued)" page with the headings
        // again.
        if (i > 0 && i % kTableRowsPerPage == 0) {
            report.newPage();
            report.emptyLines(5);
            sectionTitle(report, title + " (continued)");
            headings(report, heads);
        }
        // rowAt is called once per row, so a row's texts are built only when it is printed.
        columns(report, heads, rowAt(i));
    }
}

// The zone where the summary's values stand, beyond its longest label
// ("Most demanding sprinkler:").
constexpr int kSummaryValueZone = 3;

// A line of the summary: its label, then its values from the value zone on, so that the values
// of every line stand in one column.
void field(ReportDocument& report, const std::string& label,
           const std::vector<std::string>& values) {
    // The label stands in zone 1 and the values from zone 3 on, leaving zone 2 empty: the supply
    // line puts "static ..." in zone 3 and "residual ..." in zone 4. With no values only the label
    // prints.
    std::vector<ReportDocument::ZonedItem> items{{1, label}};
    int zone = kSummaryValueZone;
    for (const std::string& value : values) {
        items.push_back({zone++, value});
    }
    report.printAt(items);
}

std::string number(double value, std::string_view pattern) {
    return formatNumber(value, pattern);
}

void summary(ReportDocument& report, const NetworkReportInput& in) {
    // Dereferenced without a check: the input must carry a network.
    const Network& n = *in.network;
    const UnitSystem u = n.units;
    const std::string p = unit(UnitQuantity::Pressure, u);
    const std::string q = unit(UnitQuantity::Flow, u);
    sectionTitle(report, "Network");
    field(report, "Title:", {n.title});
    if (!in.fileName.empty()) {
        field(report, "File:", {in.fileName});
    }
    field(report, "Units:", {unitSystemDescription(u)});
    field(report, "Solve mode:", {solveModeDescription(n.solve)});
    field(report, "Head loss:", {headLossDescription(n.headLoss)});
    field(report, "Nodes:", {std::to_string(n.nodes.size())});
    field(report, "Pipes:", {std::to_string(n.pipes.size())});
    // A demand solve prints neither line, since its source pressure is a result, not an input.
    if (n.solve == SolveMode::Pressure) {
        field(report, "Source pressure:", {pressureText(n.sourcePressure, u) + " " + p});
    }
    if (n.solve == SolveMode::Supply) {
        field(report, "Supply:",
              {"static " + pressureText(n.supply.staticPressure, u) + " " + p,
               "residual " + pressureText(n.supply.residualPressure, u) + " " + p + " at " +
                   flowText(n.supply.flow) + " " + q});
    }

    sectionTitle(report, "Results");
    // Without a solved result the Results section holds one line and ends here, before any style
    // is changed.
    if (in.result == nullptr || !in.result->solved()) {
        field(report, "Not calculated.", {});
        return;
    }
    const NetworkResult& r = *in.result;
    // The same two lines are labelled as an operating point in a supply solve and as the source in
    // the others.
    const bool supply = r.mode == SolveMode::Supply;
    field(report, supply ? "Operating flow:" : "Source flow:", {flowText(r.sourceFlow) + " " + q});
    field(report, supply ? "Operating pressure:" : "Source pressure:",
          {pressureText(r.sourcePressure, u) + " " + p});
    // A negative or out-of-range index prints no line for the most demanding sprinkler.
    if (r.mostDemanding >= 0 && r.mostDemanding < static_cast<int>(n.nodes.size())) {
        const Node& node = n.nodes[r.mostDemanding];
        const double pressure = r.nodes[r.mostDemanding].pressure;
        field(report, "Most demanding sprinkler:",
              {node.name, pressureText(pressure, u) + " " + p + " (minimum " +
                              pressureText(node.minPressure, u) + " " + p + ")"});
    }
    // A sprinkler below its minimum makes the result no design: each is named, in bold.
    report.setBold(true);
    // Only the first valid entry carries the label; the rest leave it empty so their names stack
    // under it. Indices outside the nodes or the node results are skipped without using up the
    // label.
    bool first = true;
    for (int v : r.belowMinimum) {
        if (v >= 0 && v < static_cast<int>(n.nodes.size()) && v < static_cast<int>(r.nodes.size())) {
            field(report, first ? "BELOW ITS MINIMUM:" : "",
                  {n.nodes[v].name, pressureText(r.nodes[v].pressure, u) + " " + p + " (minimum " +
                                        pressureText(n.nodes[v].minPressure, u) + " " + p + ")"});
            first = false;
        }
    }
    // Each reason gets its own labelled line, still in bold.
    for (const std::string& reason : r.unsoundReasons) {
        field(report, "NOT A SOUND DESIGN:", {reason});
    }
    report.setBold(false);
    if (supply) {
        field(report, "Demand:",
              {flowText(r.demandFlow) + " " + q + " at " + pressureText(r.demandPressure, u) + " " +
               p});
        field(report, "Supply at demand:", {pressureText(r.supplyPressureAtDemand, u) + " " + p});
        field(report, "Margin:", {pressureText(r.margin, u) + " " + p});
    }
    field(report, "Newton steps:", {std::to_string(r.newtonSteps)});
    // The flow and energy imbalances, each in its own units, with two significant digits from
    // residualText.
    field(report, "Largest imbalance:",
          {residualText(r.flowResidual) + " " + q, residualText(r.energyResidual) + " " + p});
}

std::string kindText(const Node& node) {
    return std::string(nodeKindName(node.kind));
}

std::vector<std::string> nodeRow(const Network& n, const NetworkResult* r, std::size_t i) {
    const Node& node = n.nodes[i];
    const UnitSystem u = n.units;
    // K and the minimum pressure mean something only for a sprinkler; other kinds get empty items
    // so the later columns stay under their headings.
    const bool sprinkler = node.kind == NodeKind::Sprinkler;
    std::vector<std::string> items = {
        node.name, kindText(node), lengthText(node.elevation),
        sprinkler ? number(node.k, "0.0#") : std::string(),
        sprinkler ? pressureText(node.minPressure, u) : std::string()};
    // The two result items match the Pressure and Discharge headings that buildNetworkReport adds
    // only when a result is present.
    if (r != nullptr && i < r->nodes.size()) {
        items.push_back(pressureText(r->nodes[i].pressure, u));
        items.push_back(flowText(r->nodes[i].discharge));
    }
    return items;
}

std::vector<std::string> pipeRow(const Network& n, const NetworkResult* r, std::size_t i) {
    const Pipe& pipe = n.pipes[i];
    const UnitSystem u = n.units;
    std::vector<std::string> items = {
        pipe.name, pipe.from, pipe.to,
        number(pipe.diameter, english(u) ? "0.000" : "0.0"), lengthText(pipe.length),
        fittingsText(pipe)};
    // With a result the fitting and total lengths come from the solved pipe; without one they are
    // computed here from the pipe, total = length + fittings. C stands third after them in both
    // branches so it stays under its heading.
    if (r != nullptr && i < r->pipes.size()) {
        const PipeResult& pr = r->pipes[i];
        items.push_back(lengthText(pr.fittingLength));
        items.push_back(lengthText(pr.totalLength));
        items.push_back(number(pipe.c, "0"));
        items.push_back(flowText(pr.flow));
        items.push_back(velocityText(pr.velocity));
        items.push_back(lossText(pr.loss, u));
    } else {
        const double fittings = fittingLength(pipe, u);
        items.push_back(lengthText(fittings));
        items.push_back(lengthText(pipe.length + fittings));
        items.push_back(number(pipe.c, "0"));
    }
    return items;
}

void drawingPage(ReportDocument& report, const Network& n) {
    // The drawing has a landscape page of its own; its heading adds ": " and the title only when
    // the network has a title.
    report.newPage(ReportOrientation::Landscape);
    report.setBold(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", "Network Drawing" + (n.title.empty() ? std::string() : ": " + n.title)});
    report.setBold(false);
    report.setColour(ReportColour::Black);
    // The picture is placed by name at the left margin, kDrawingTop down, with the fixed size from
    // the header.
    report.picture({.name = std::string(kDrawingPictureName),
                    .x = 0,
                    .y = kDrawingTop,
                    .width = kDrawingWidth,
                    .height = kDrawingHeight});
}

}  // namespace

void printSectionTitle(ReportDocument& report, const std::string& title) {
    report.emptyLines(1);
    report.setBold(true);
    report.setColour(ReportColour::Blue);
    // The empty first item leaves the first zone empty, as the other report lines do.
    report.printLine({"", title});
    report.setBold(false);
    report.setColour(ReportColour::Black);
}

std::string unitSystemDescription(UnitSystem units) {
    return english(units) ? "English (gpm, psi, ft, in)" : "International (lpm, bar, m, mm)";
}

std::string solveModeDescription(SolveMode mode) {
    switch (mode) {
        case SolveMode::Demand:
            return "demand (lowest source pressure that gives every sprinkler its minimum)";
        case SolveMode::Pressure:
            return "pressure (the source pressure is given)";
        case SolveMode::Supply:
            return "supply (where the network meets the supply curve)";
    }
    // Reached only for a value outside the three modes; the description is then empty.
    return {};
}

std::string headLossDescription(HeadLossForm form) {
    // Any form other than Program is described as the EPANET form.
    return form == HeadLossForm::Program ? "Hazen-Williams, the program's constants"
                                         : "Hazen-Williams, EPANET's form (1.852)";
}

std::vector<std::string> nodeResultHeadings(UnitSystem units) {
    return {"Pressure (" + unit(UnitQuantity::Pressure, units) + ")",
            "Discharge (" + unit(UnitQuantity::Flow, units) + ")"};
}

std::vector<std::string> pipeResultHeadings(UnitSystem units) {
    return {"Flow (" + unit(UnitQuantity::Flow, units) + ")",
            english(units) ? "Velocity (ft/s)" : "Velocity (m/s)",
            "Loss (" + unit(UnitQuantity::Pressure, units) + ")",
            "Total length (" + unit(UnitQuantity::Length, units) + ")"};
}

std::string pressureText(double value, UnitSystem units) {
    // English pressures get two decimals and metric three: 65.5 psi prints "65.50", 4.5 bar
    // "4.500". lossText below keeps one decimal more than this.
    return formatNumber(value, english(units) ? "#,##0.00" : "#,##0.000");
}

std::string flowText(double value) {
    return formatNumber(value, "#,##0.0");
}

std::string velocityText(double value) {
    return formatNumber(value, "#,##0.00");
}

std::string lossText(double value, UnitSystem units) {
    return formatNumber(value, english(units) ? "#,##0.000" : "#,##0.0000");
}

std::string residualText(double value) {
    char buffer[32];
    // "%.2g" keeps two significant digits and switches to an exponent for small values: 3.2e-11
    // prints "3.2e-11", 0.5 prints "0.5". The buffer holds any such output.
    std::snprintf(buffer, sizeof buffer, "%.2g", value);
    return buffer;
}

std::string lengthText(double value) {
    // One decimal always, a second only when needed: 10 prints "10.0", 10.25 prints "10.25".
    return formatNumber(value, "#,##0.0#");
}

ReportDocument buildNetworkReport(const NetworkReportInput& in) {
    ReportDocument report;
    report.fontPoints = 8;
    // Bold is set before beginReport and the title printed bold, underlined and blue; everything
    // is reset to plain black before the summary.
    report.setBold(true);
    report.beginReport();
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", std::string(kNetworkReportTitle)});
    report.setUnderline(false);
    report.setBold(false);
    report.setColour(ReportColour::Black);
    summary(report, in);
    printDesignSection(report, *in.network, in.search);

    const Network& n = *in.network;
    const UnitSystem u = n.units;
    // An unsolved result counts as none, so both tables show only the network's input.
    const NetworkResult* r = in.result != nullptr && in.result->solved() ? in.result : nullptr;
    const std::string p = unit(UnitQuantity::Pressure, u);
    const std::string q = unit(UnitQuantity::Flow, u);
    const std::string len = unit(UnitQuantity::Length, u);

    // Headings are numeric unless told otherwise, so only the name and kind columns stand
    // left-aligned.
    std::vector<Heading> nodeHeads = {{"Node", "", false},
                                      {"Kind", "", false},
                                      {"Elev.", len},
                                      {"K", unit(UnitQuantity::KFactor, u)},
                                      {"Min.", p}};
    if (r != nullptr) {
        nodeHeads.push_back({"Pressure", p});
        nodeHeads.push_back({"Discharge", q});
    }
    table(report, "Nodes", nodeHeads, n.nodes.size(),
          [&](std::size_t i) { return nodeRow(n, r, i); });

    // "Fitting counts" is text and left-aligned; C has a value but no unit.
    std::vector<Heading> pipeHeads = {{"Pipe", "", false},
                                      {"From", "", false},
                                      {"To", "", false},
                                      {"Dia.", unit(UnitQuantity::Diameter, u)},
                                      {"Length", len},
                                      {"Fitting counts", "", false},
                                      {"Fittings", len},
                                      {"Total length", len},
                                      {"C", ""}};
    if (r != nullptr) {
        pipeHeads.push_back({"Flow", q});
        pipeHeads.push_back({"Vel.", english(u) ? "ft/s" : "m/s"});
        pipeHeads.push_back({"Loss", p});
    }
    table(report, "Pipes", pipeHeads, n.pipes.size(),
          [&](std::size_t i) { return pipeRow(n, r, i); });

    // The drawing page comes last, after both tables.
    if (in.withDrawing) {
        drawingPage(report, n);
    }
    return report;
}

}  // namespace floquist::network
