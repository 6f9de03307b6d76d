/*
 * Builds the printed gradient report from the window's raw field texts, formatting each number
 * with reportNumberText. After the shared calculator heading come three sections, each under blue
 * underlined headings: the flow location with its flow, the remote gauge with gauge 1's readings,
 * and nine stretch rows.
 */
#include "flowtest/GradientReport.h"

#include <vector>

#include "friction/ReportText.h"

namespace floquist {

namespace {

constexpr std::string_view kPressurePattern = "#,##0.00";

// Underline and colour are turned back off after the headings so that the data lines that follow
// print plain and black.
void printHeadings(ReportDocument& report, const std::vector<std::string>& headings) {
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    report.printLine(headings);
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
}

}  // namespace

ReportDocument buildGradientReport(const GradientReportInput& input) {
    const bool english = input.units == UnitSystem::English;
    const std::string statHeading = english ? "Static (psi)" : "Static (bar)";
    const std::string residHeading = english ? "Resid. (psi)" : "Resid. (bar)";
    ReportDocument report;
    beginCalculatorReport(report, std::string(kGradientReportTitle));
    report.emptyLines(1);

    // A data line holds the location name in zone 2 and its values from zone 4 on, one zone
    // to the right of the headings above it.
    printHeadings(report, {"", "Flow Location", english ? "Flow (gpm)" : "Flow (lpm)"});
    // Flow is printed to one decimal; the empty third zone pushes the value one zone right of its
    // heading.
    report.printLine({"", input.location[0], "", reportNumberText(input.flow, "#,##0.0")});
    report.emptyLines(1);

    printHeadings(report, {"", "Remote Gauge", statHeading, residHeading});
    // Location(1) is the remote gauge, the first gauge, whose pressures are Stat(0) and Resid(0).
    report.printLine({"", input.location[1], "", reportNumberText(input.stat[0], kPressurePattern),
                      reportNumberText(input.resid[0], kPressurePattern)});
    report.emptyLines(1);

    printHeadings(report, {"", "Location", "", statHeading, residHeading,
                           english ? "Loss (psi)" : "Loss (bar)", "C Factor"});
    // Row i pairs Location(i + 2) and gauge i + 1's pressures with stretch i's loss and C factor,
    // because a stretch is reported on the row of its far gauge, as in the window. Zero rows are
    // printed too.
    for (std::size_t i = 0; i < kGradientStretches; ++i) {
        report.printLine({"", input.location[i + 2], "",
                          reportNumberText(input.stat[i + 1], kPressurePattern),
                          reportNumberText(input.resid[i + 1], kPressurePattern),
                          reportNumberText(input.loss[i], kPressurePattern),
                          reportNumberText(input.cFactor[i], "#,##0")});
    }
    return report;
}

}  // namespace floquist
