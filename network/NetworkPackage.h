#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReportDocument.h"
#include "graph/SupplyMargin.h"
#include "network/Network.h"

// The calculation package of a solved network, as a plan reviewer reads it: a summary sheet
// (project, design criteria, water supply, results and their verdict, the most demanding
// sprinkler), the graph sheet, the detailed worksheet from the most demanding sprinkler to the
// source, the node table and the drawing. Every page is laid out here, in points, to a page
// that fits Letter and A4 alike: each carries the project's name and date at its head, its
// sheet's name, and "page 3 of 7" at its foot; a table fills its page before it breaks and
// repeats its headings; no type is smaller than 8 points. Nothing here uses Qt.

namespace floquist::network {

// Type sizes, points.
inline constexpr double kPackageBodyPoints = 8;
inline constexpr double kPackageFieldPoints = 9;
inline constexpr double kPackageSectionPoints = 10;
inline constexpr double kPackageTitlePoints = 14;

struct PackageInput {
    const Network* network = nullptr;
    const NetworkResult* result = nullptr;  // a solved result
    std::string fileName;                   // the file the network came from, or empty
    bool withGraph = false;                 // the graph sheet, drawn by the graph layer
    bool withDrawing = true;
};

// A worksheet row as printed: its page, and the texts of the four values of its balance.
struct PrintedWorksheetRow {
    std::size_t page = 0;
    std::string pipe;
    std::string pressureUpstream;
    std::string pressureDownstream;
    std::string frictionLoss;
    std::string elevationPressure;
};

// One item of the drawing page, points on that page: a label's box, or a pipe's segment.
struct DrawnBox {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
struct DrawnSegment {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

struct NetworkPackage {
    ReportDocument document;
    // Which pages hold what, in order: "Summary", "Graph", "Worksheet", "Nodes", "Drawing".
    std::vector<std::string> sheets;
    std::vector<PrintedWorksheetRow> worksheet;
    // The summary's verdict ("The supply meets the demand with ..."); empty without a supply.
    std::string verdict;
    // The demand point at the source (flow with the hose allowance, pressure), and the same
    // against the supply as the summary and the graph sheet's margin table give it (none
    // without a supply).
    graph::MarginPoint demand;
    std::optional<graph::MarginPoint> margin;
    // The drawing page's labels (node names, or the numbers of those in the legend) and pipes.
    std::vector<DrawnBox> drawingLabels;
    std::vector<DrawnBox> drawingSymbols;
    std::vector<DrawnSegment> drawingPipes;
    std::vector<std::string> legend;  // names listed in the legend, by number from 1
};

NetworkPackage buildNetworkPackage(const PackageInput& in);

// The verdict in words: "The supply meets the demand with 12.40 psi (18.2 %) to spare", "The
// supply falls short by 3.10 psi (4.2 %)", or that it does not deliver the flow.
std::string supplyVerdict(const graph::MarginPoint& point, UnitSystem units);

}  // namespace floquist::network
