/*
 * Turns a HeadSheet into a ReportDocument, in a fixed order. First come a bold, underlined blue
 * title and the file title. Then the C factor and elevation sit beside their labels, followed by a
 * blue column heading with an underlined unit line. Next comes one line for each row that holds
 * data, then the end pressure, and last Keq, flow and pressure. Every number is parsed from the
 * sheet's stored text and reformatted with a pattern of its own. Labels and units follow
 * sheet.units.
 */
#include "headcalc/HeadReport.h"

#include <vector>

#include "core/NumberFormat.h"

namespace floquist::head {

namespace {

// The zones of the report's columns (first zone 0): labels and the values beside them.
constexpr int kLabelZone = 1;
// Labels go in zone 1 and values in zone 3, leaving zone 2 empty between them.
constexpr int kValueZone = 3;

// A label with its value in the value column.
void labelled(ReportDocument& report, const std::string& label, const std::string& value) {
    report.printAt({{kLabelZone, label}, {kValueZone, value}});
}

// Reformats from the parsed number rather than copying the box text, so the report always uses its
// own digit pattern whatever the box showed.
std::string shown(std::string_view text, std::string_view pattern) {
    return formatNumber(fieldValue(text), pattern);
}

// Nine entries, the first empty, so that each unit lines up under its heading in the line printed
// before it, which also starts with an empty zone.
std::vector<std::string> unitHeadings(UnitSystem units) {
    if (units == UnitSystem::English) {
        return {"", "(psi)", "(gpm/psi^.5)", "(gpm)", "(gpm)", "(in.)", "(ft.)", "(psi)", "(ft.)"};
    }
    return {"", "(bar)", "(lpm/bar^.5)", "(lpm)", "(lpm)", "(mm)", "(m)", "(bar)", "(m)"};
}

// A row is printed when it holds a head, a pipe or an elevation change.
bool rowHasData(const HeadSheet& s, std::size_t i) {
    // Compares numbers, not text, so a box holding "0.00" counts as empty. A row whose only values
    // are computed ones (pressure, flows, loss) is not printed.
    return fieldValue(s.K[i]) != 0 || fieldValue(s.D[i]) != 0 || fieldValue(s.L[i]) != 0 ||
           fieldValue(s.E[i]) != 0;
}

void printRows(ReportDocument& report, const HeadSheet& s) {
    for (std::size_t i = 0; i < kHeadRows; ++i) {
        if (!rowHasData(s, i)) {
            continue;
        }
        // The leading empty zone keeps the values under the headings; the order P, K, hf, q, D, L,
        // F, E matches the heading line.
        report.printLine({"", shown(s.P[i], "#,##0.00"), shown(s.K[i], "#,##0.00"),
                          shown(s.hf[i], "#,##0.0"), shown(s.q[i], "#,##0.0"),
                          shown(s.D[i], "#,##0.000"), shown(s.L[i], "#,##0.0"),
                          shown(s.F[i], "#,##0.00"), shown(s.E[i], "#,##0.0")});
    }
    // The pressure at the end of the line, under the pressures of the rows, with what it is.
    report.printLine(
        {"", shown(s.P[kPressureRows - 1], "#,##0.00"), std::string(kEndPressureLabel)});
}

}  // namespace

// Style switches stay in force for the following lines, so bold, underline and colour are each set
// back after the title and after the unit line.
ReportDocument buildHeadReport(const HeadSheet& s, const std::string& fileTitle) {
    const bool english = s.units == UnitSystem::English;
    ReportDocument report;
    report.setBold(true);
    report.setUnderline(true);
    report.beginReport();
    report.setColour(ReportColour::Blue);
    report.printLine({"", std::string(kHeadReportTitle)});

    report.setBold(false);
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
    report.emptyLines(1);
    report.printLine({"", "FILE TITLE: " + fileTitle});
    report.emptyLines(1);
    labelled(report, "C Factor", shown(s.cFactor, "#,##0"));
    labelled(report, english ? "Elevation (ft.)" : "Elevation (m)", shown(s.elev, "#,##0.0"));
    report.emptyLines(1);

    report.setColour(ReportColour::Blue);
    report.printLine({"", "Pressure", "K Factor", "Hd. Flow", "Tot. Flow", "Diameter", "Length",
                      "Loss", "Elev"});
    report.setUnderline(true);
    // Only the unit line is underlined; underline is turned off again before the rows.
    report.printLine(unitHeadings(s.units));
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
    printRows(report, s);

    report.emptyLines(1);
    labelled(report, english ? "K equivalent (gpm/psi^.5)" : "K equivalent (lpm/bar^.5)",
             shown(s.keq, "#,##0.00"));
    labelled(report, english ? "Flow (gpm)" : "Flow (lpm)", shown(s.flow, "#,##0.0"));
    labelled(report, english ? "Pres (psi)" : "Pres (bar)", shown(s.pres, "#,##0.00"));
    return report;
}

}  // namespace floquist::head
