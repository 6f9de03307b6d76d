/*
 * Builds the friction window's printed report from the texts its boxes show, without calculating
 * anything. The units choose between two caption sets. After the calculator header come the flow
 * and C lines, an underlined blue heading row, one line per pipe row whose diameter reads as a
 * number above 0, and the total loss. Each printed line is a list of zone texts, with the first
 * zone left empty, and each number is reformatted to a fixed report pattern by reportNumberText.
 */
#include "friction/FrictionReport.h"

#include <optional>

#include "core/NumberFormat.h"
#include "friction/ReportText.h"

namespace floquist {

namespace {

// One caption set per unit system. The eight headings follow the empty first zone of the heading
// line in column order.
struct FrictionReportCaptions {
    std::string_view flow;
    std::array<std::string_view, 8> headings;
    std::string_view totalLoss;
};

constexpr FrictionReportCaptions kEnglishCaptions = {
    "Flow (gpm)",
    {"Dia (in.)", "Length (ft.)", "T's", "E's", "45's", "CV's", "Eq. Length (ft.)", "Loss (psi)"},
    "Total Loss (psi)",
};

constexpr FrictionReportCaptions kInternationalCaptions = {
    "Flow (lpm)",
    {"Dia (mm)", "Length (m)", "T's", "E's", "45's", "CV's", "Eq. Length (m)", "Loss (bar)"},
    "Total Loss (bar)",
};

// A row whose diameter text is not a number, or is 0 or less, is left out entirely and leaves no
// blank line.
bool printsRow(const FrictionReportRow& row) {
    const std::optional<double> dia = parseDisplayedNumber(row.dia);
    return dia && *dia > 0;
}

// Zones 2 to 7 the diameter, length and counts; zone 8 the total length; zone 10 the loss.
std::vector<std::string> rowLine(const FrictionReportRow& row) {
    return {"",
            reportNumberText(row.dia, "#,##0.000"),
            reportNumberText(row.length, "#,##0.0"),
            reportNumberText(row.tees, "#,##0"),
            reportNumberText(row.elbows, "#,##0"),
            reportNumberText(row.fortyFives, "#,##0"),
            reportNumberText(row.checkValves, "#,##0"),
            reportNumberText(row.totLength, "###0.0"),
            "",
            reportNumberText(row.loss, "###0.00")};
}

}  // namespace

ReportDocument buildFrictionReport(const FrictionReportInput& input) {
    const FrictionReportCaptions& captions =
        input.units == UnitSystem::English ? kEnglishCaptions : kInternationalCaptions;
    ReportDocument report;
    beginCalculatorReport(report, std::string(kFrictionReportTitle));
    report.emptyLines(1);
    // The label stands in zone 2 and the value in zone 4, a layout the C line repeats.
    report.printLine({"", std::string(captions.flow), "", reportNumberText(input.flow, "#,##0.0")});
    report.printLine({"", "C Factor", "", reportNumberText(input.c, "#,##0")});
    report.emptyLines(1);

    // Underline and blue apply only to the heading line. Both are switched back before the rows,
    // otherwise every row would print underlined in blue.
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    std::vector<std::string> headings{""};
    headings.insert(headings.end(), captions.headings.begin(), captions.headings.end());
    report.printLine(headings);
    report.setUnderline(false);
    report.setColour(ReportColour::Black);

    for (const FrictionReportRow& row : input.rows) {
        if (printsRow(row)) {
            report.printLine(rowLine(row));
        }
    }
    report.emptyLines(1);
    // The label starts in zone 8 and runs into zone 9; the total stands under the row losses.
    report.printLine({"", "", "", "", "", "", "", std::string(captions.totalLoss),
                      reportNumberText(input.totalLoss, "#,##0.00")});
    return report;
}

}  // namespace floquist
