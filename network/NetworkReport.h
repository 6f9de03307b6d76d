#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ReportDocument.h"
#include "network/Network.h"

// The printed report of the network calculator: a summary sheet, the node table, the pipe
// table and the drawing on a landscape page of its own. Tables repeat their headings on every
// page they run onto.

namespace floquist::network {

struct DesignAreaSearch;

inline constexpr std::string_view kNetworkReportTitle = "FLOQUIST - NETWORK CALCULATOR RESULTS";
// The picture of the drawing the window renders for the last page.
inline constexpr std::string_view kDrawingPictureName = "drawing";
// Its place on the landscape page, twips from the top-left margin: it fits a landscape
// Letter and A4 page alike.
inline constexpr double kDrawingTop = 900;
inline constexpr double kDrawingWidth = 14000;
inline constexpr double kDrawingHeight = 9200;
// Table rows on a page below the headings, so that each page repeats them.
inline constexpr int kTableRowsPerPage = 56;

struct NetworkReportInput {
    const Network* network = nullptr;
    const NetworkResult* result = nullptr;  // a solved result, or nullptr before Calc
    std::string fileName;                   // the file the network came from, or empty
    // The search for the most demanding design area the result stands on, or nullptr.
    const DesignAreaSearch* search = nullptr;
    bool withDrawing = true;
};

ReportDocument buildNetworkReport(const NetworkReportInput& in);

// A section's title as the report prints it: after an empty line, bold and blue.
void printSectionTitle(ReportDocument& report, const std::string& title);

// Texts the report and the window share.
std::string unitSystemDescription(UnitSystem units);  // "English (gpm, psi, ft, in)"
std::string solveModeDescription(SolveMode mode);      // "Demand: lowest source pressure ..."
std::string headLossDescription(HeadLossForm form);

// Column headings of the result tables, with their units.
std::vector<std::string> nodeResultHeadings(UnitSystem units);
std::vector<std::string> pipeResultHeadings(UnitSystem units);
// Display patterns of the results: pressures, flows, velocities, losses, lengths.
std::string pressureText(double value, UnitSystem units);
std::string flowText(double value);
std::string velocityText(double value);
std::string lossText(double value, UnitSystem units);
std::string lengthText(double value);
// A convergence residual in two significant digits ("3.2e-11").
std::string residualText(double value);

}  // namespace floquist::network
