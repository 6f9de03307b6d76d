/*
 * Lays out the printed pump report as a ReportDocument. The report holds an optional title and a
 * header with the rated speed and diameters, then one block for each test whose row-1 discharge
 * pressure is above zero. Bold, underline and colour are document state that holds across print
 * calls until it is changed, so the order of the setter calls decides how each line looks.
 * pumpReportMessage decides two things: whether the window shows the required-data message, and
 * whether the title and header are printed.
 */
#include "pump/PumpReport.h"

#include <string>
#include <vector>

#include "core/NumberFormat.h"

namespace floquist::pump {

namespace {

bool hasRequiredData(const PumpTestFields& test) {
    // Only the first test is asked; a DPres1(1) of "0", or a text that is not a number, counts as
    // missing data.
    return fieldValue(test.dischargePressure[1]) != 0;
}

std::vector<std::string> columnHeadings(UnitSystem units, std::size_t test) {
    if (units == UnitSystem::English) {
        // The second test's suction heading has no blank before its unit.
        const std::string suction = test == 1 ? "Suc(psi)" : "Suc (psi)";
        return {"",    "Flow (gpm)", suction,      "Dis (psi)",
                "Rpm", "Flow (gpm)", "Pres (psi)", "Additional Notes (Pitot, Volt, Amp, etc."};
    }
    return {"",    "Flow (lpm)", "Suc (bar)",  "Dis (bar)",
            "Rpm", "Flow (lpm)", "Pres (bar)", "Additional Notes (Pitot, Volt, Amp, etc."};
}

void printHeader(ReportDocument& report, const PumpFileData& fields) {
    // Ends the title's bold, underlined blue, so the header lines print plain black.
    report.setBold(false);
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
    report.printLine({"", " "});
    // Rated speed goes in the fourth zone and the diameters in the third: 1750 prints as "1,750"
    // and 6.065 as "6.065".
    report.printLine({"", "Rated Rpm", "", formatNumber(fieldValue(fields.ratedRpm), "#,##0")});
    const std::string suctionLabel =
        fields.units == UnitSystem::English ? "Suction Diameter (in.)" : "Suction Diameter (mm.)";
    report.printLine(
        {"", suctionLabel, formatNumber(fieldValue(fields.suctionDiameter), "#,##0.000")});
    report.printLine({"", "Discharge Diameter",
                      formatNumber(fieldValue(fields.dischargeDiameter), "#,##0.000")});
}

void printTest(ReportDocument& report, const PumpTestFields& test, std::size_t index,
               UnitSystem units) {
    report.emptyLines(1);
    report.setBold(true);
    report.printLine({"", test.title});
    report.setBold(false);
    report.emptyLines(1);

    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    // The "Adj" words sit above the two adjusted columns, zones six and seven of the heading row
    // below.
    report.printLine({"", "", "", "", "", "Adj", "Adj"});
    report.printLine(columnHeadings(units, index));

    report.setUnderline(false);
    report.setColour(ReportColour::Black);
    for (std::size_t row = 0; row < kPointCount; ++row) {
        // Written as a negated "> 0", so rows whose discharge text reads as 0 or below, or is not
        // a number, print nothing; the churn row with 120 psi prints.
        if (!(fieldValue(test.dischargePressure[row]) > 0)) {
            continue;
        }
        report.printLine({
            "",
            formatNumber(fieldValue(test.flow[row]), "#,##0.0"),
            formatNumber(fieldValue(test.suctionPressure[row]), "#,##0.00"),
            formatNumber(fieldValue(test.dischargePressure[row]), "#,##0.00"),
            formatNumber(fieldValue(test.speed[row]), "#,##0"),
            formatNumber(fieldValue(test.adjustedFlow[row]), "#,##0.0"),
            formatNumber(fieldValue(test.adjustedPressure[row]), "#,##0.00"),
            test.notes[row],
        });
    }
}

}  // namespace

std::optional<std::string_view> pumpReportMessage(const PumpFileData& fields) {
    if (hasRequiredData(fields.tests[0])) {
        return std::nullopt;
    }
    return kRequiredDataMessage;
}

ReportDocument buildPumpReport(const PumpFileData& fields) {
    ReportDocument report;
    report.beginReport();

    // Bold, underlined blue stays in force up to the header; without the first test's data
    // the header is left out and the first test printed carries that emphasis.
    report.setBold(true);
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    // Title and header print only when no message is due, that is when the first test's DPres1(1)
    // is not 0.
    if (!pumpReportMessage(fields)) {
        report.printLine({"", std::string(kPumpReportTitle)});
        printHeader(report, fields);
    }

    for (std::size_t test = 0; test < kTestCount; ++test) {
        // Every test, the first included, prints only with a positive discharge pressure in row 1;
        // each test is judged on its own.
        if (fieldValue(fields.tests[test].dischargePressure[1]) > 0) {
            printTest(report, fields.tests[test], test, fields.units);
        }
    }
    return report;
}

}  // namespace floquist::pump
