/*
 * Builds the printable orifice discharge report from the window's field texts. The output is a
 * calculator title block, underlined blue column headings, and one line per row whose flow reads
 * as above zero, then the total. Every number is reformatted with thousands separators through
 * reportNumberText.
 */
#include "flowtest/DischargeReport.h"

#include <optional>

#include "core/NumberFormat.h"
#include "friction/ReportText.h"

namespace floquist {

namespace {

// An empty or unparseable flow text, or one of 0, skips the row, so rows left at their "0" default
// never print.
bool printsRow(const DischargeReportRow& row) {
    const std::optional<double> flow = parseDisplayedNumber(row.flow);
    return flow && *flow > 0;
}

}  // namespace

ReportDocument buildDischargeReport(const DischargeReportInput& input) {
    const bool english = input.units == UnitSystem::English;
    ReportDocument report;
    beginCalculatorReport(report, std::string(kDischargeReportTitle));
    report.emptyLines(1);

    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", english ? "Pitot (psi)" : "Pitot (bar)",
                      english ? "Orifice (in.)" : "Orifice (mm)", "Coeff.",
                      english ? "Flow (gpm)" : "Flow (lpm)"});
    // Style applies to every item printed after it, so it is reset before the data rows.
    report.setUnderline(false);
    report.setColour(ReportColour::Black);

    for (const DischargeReportRow& row : input.rows) {
        if (printsRow(row)) {
            report.printLine({"", reportNumberText(row.pitot, "#,##0.00"),
                              reportNumberText(row.orifice, "#,##0.000"),
                              reportNumberText(row.coeff, "#,##0.00"),
                              reportNumberText(row.flow, "#,##0.0")});
        }
    }
    report.emptyLines(1);
    // The label starts in the third zone; the total follows at the next zone boundary.
    report.printLine({"", "", english ? "Total Flow (gpm)" : "Total Flow (lpm)",
                      reportNumberText(input.total, "#,##0.0")});
    return report;
}

}  // namespace floquist
