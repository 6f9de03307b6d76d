#include "grid/GridReport.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/NumberFormat.h"
#include "grid/GridFields.h"

namespace floquist::grid {

namespace {

// A segment line starts a new page when the counter reaches this.
constexpr int kAnalysisPageBreak = kAnalysisLinesFirstPage + 1;
// The printer font, points: the 77 lines of the analysis's first page fit a Letter or A4 page.
constexpr double kReportFontPoints = 7.5;
// `GridResults` holds rows 0 to 1000.
constexpr int kMaxSegments = 1000;

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}

std::string fmt(const GridFieldTexts& fields, std::string_view name, std::string_view pattern) {
    return formatNumber(fieldNumber(fields, name), pattern);
}

// The zones of the report's columns (first zone 0): labels, the values beside them, and the
// second column of the feed main table.
constexpr int kLabelZone = 1;
constexpr int kValueZone = 4;
constexpr int kFeedSecondZone = 3;
// The widest line of the words under the analysis, characters: the width of its table.
constexpr int kBalanceLineWidth = 6 * ReportDocument::kZoneWidth;

// A label with its value in the value column, and a remark after it.
void labelled(ReportDocument& report, const std::string& label, const std::string& value,
              const std::string& remark = {}) {
    report.printAt({{kLabelZone, label}, {kValueZone, value}, {kValueZone + 1, remark}});
}

// Section heading: an empty line, the heading bold and blue, an empty line; plain black after.
void section(ReportDocument& report, const std::string& heading) {
    report.emptyLines(1);
    report.setBold(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", heading});
    report.setBold(false);
    report.setColour(ReportColour::Black);
    report.emptyLines(1);
}

void designSection(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    section(report, "Design Data");
    if (isChecked(f, "HeadsMEHP")) {
        labelled(report, "# of Heads", fmt(f, "Heads", "#,##0"));
        labelled(report, en ? "Design Pressure (psi)" : "Design Pressure (bar)",
                 fmt(f, "MEHP", "#,##0.000"));
    } else {
        labelled(report, en ? "Density (gpm/sq. ft.)" : "Density (mm/sq. m)",
                 fmt(f, "Den", "#,##0.00"));
        labelled(report, en ? "Area (sq. ft.)" : "Area (sq. m)", fmt(f, "Area", "#,##0.0"));
    }
    labelled(report, en ? "K factor (gpm/psi^.5)" : "K factor (lpm/psi^.5)",
             fmt(f, "Kfactor", "#,##0.0"));
}

void gridSection(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    section(report, "Grid Data");
    labelled(report, "# of Branch Lines", textOf(f, "BL"));
    labelled(report, "# of Heads per Line", textOf(f, "HBL"));
    struct Row {
        const char* english;
        const char* international;
        const char* field;
        const char* pattern;
    };
    constexpr std::array<Row, 8> rows = {{
        {"Head Spacing (ft.)", "Head Spacing (m)", "HdSp", "#,##0.00"},
        {"Line Spacing (ft.)", "Line Spacing (m)", "LineSp", "#,##0.00"},
        {"Branch Line Diameter (in.)", "Branch Line Diameter (mm)", "BLDia", "#,##0.000"},
        {"Near Main Diameter (in.)", "Near Main Diameter (mm)", "NMDia", "#,##0.000"},
        {"Far Main Diameter (in.)", "Far Main Diameter (mm)", "FMDia", "#,##0.000"},
        {"Riser Nipple Diameter (in.)", "Riser Nipple Diameter (mm)", "NipDia", "#,##0.000"},
        {"Riser Nipple Length (ft.)", "Riser Nipple Length (m)", "NipLength", "#,##0.00"},
        {"Elevation (ft.)", "Elevation (m)", "Elev", "#,##0.00"},
    }};
    for (const Row& row : rows) {
        labelled(report, en ? row.english : row.international, fmt(f, row.field, row.pattern));
    }
    labelled(report, "Roof Slope (deg.)", fmt(f, "Slope", "#,##0.00"),
             isChecked(f, "SlopeDirection") ? "Roof slope in direction of branch lines."
                                            : "Roof slope opposes branch line direction.");
}

void feedSection(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    section(report, "Feed Main Data");
    report.setUnderline(true);
    report.printAt({{kLabelZone, en ? "Diameter (in.)" : "Diameter (mm)"},
                    {kFeedSecondZone, en ? "Length (ft.)" : "Length (m)"}});
    report.setUnderline(false);
    for (int row = 0; row < kFeedRows; ++row) {
        if (fieldNumber(f, feedDiaName(row)) == 0) {
            continue;
        }
        report.printAt({{kLabelZone, fmt(f, feedDiaName(row), "#,##0.000")},
                        {kFeedSecondZone, fmt(f, feedLengthName(row), "#,##0.00")}});
    }
    report.emptyLines(1);
    labelled(report, "Feed Main Location", textOf(f, "Location"),
             " ('1' - denotes remote brachline)");
}

void pipeAndAreaSections(ReportDocument& report, const GridReportInput& in) {
    const GridFieldTexts& f = in.fields;
    section(report, "Pipe Data");
    labelled(report, "C factor", textOf(f, "Cfactor"));
    section(report, "Demand Area");
    labelled(report, "Full Lines Flowing", textOf(f, "FL"));
    labelled(report, "Heads per Full Line", textOf(f, "HL"));
    labelled(report, "Heads on Odd Line", textOf(f, "OH"));
    labelled(report, "Skew", textOf(f, "Skew"));
}

void demandSections(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    const std::string flowUnit = en ? "(gpm)" : "(lpm)";
    const std::string presUnit = en ? "(psi)" : "(bar)";
    section(report, "Demand");
    labelled(report, "Min. Density Flow " + flowUnit, fmt(f, "Flow", "#,##0.0"));
    labelled(report, "Min. Density Pres " + presUnit, fmt(f, "Pres", "#,##0.00"));
    labelled(report, "Avg. Density Flow " + flowUnit, fmt(f, "AFlow", "#,##0.0"));
    labelled(report, "Avg. Density Pres " + presUnit, fmt(f, "APres", "#,##0.00"));
    section(report, "Loss Detail");
    labelled(report, "Head " + presUnit, fmt(f, "HPres", "#,##0.00"));
    labelled(report, "Main " + presUnit, fmt(f, "GPres", "#,##0.00"));
    labelled(report, "Line " + presUnit, fmt(f, "LPres", "#,##0.00"));
    labelled(report, "Elevation " + presUnit, fmt(f, "EPres", "#,##0.00"));
    labelled(report, "Feed " + presUnit, fmt(f, "FeedPres", "#,##0.00"));
}

void analysisHeading(ReportDocument& report, UnitSystem units) {
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    if (english(units)) {
        report.printLine({"", "Pipe/Node", "Flow(gpm)", "Vel.(fps)", "Loss(psi)", "Pres.(psi)",
                          "Head Flow(gpm)"});
    } else {
        report.printLine({"", "Pipe/Node", "Flow(lpm)", "Vel.(mps)", "Loss(bar)", "Pres.(bar)",
                          "Head Flow(lpm)"});
    }
    report.setUnderline(false);
    report.setColour(ReportColour::Black);
}

void analysis(ReportDocument& report, const GridReportInput& in) {
    report.newPage();
    report.emptyLines(5);
    report.setBold(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", "Detailed Flow & Pressure Analysis"});
    report.setBold(false);
    report.emptyLines(1);
    analysisHeading(report, in.units);

    const int count = gridSegmentCount(in.fields);
    int counter = 0;
    for (int n = 1; n <= count; ++n) {
        ++counter;
        if (counter == kAnalysisPageBreak) {
            report.newPage();
            report.emptyLines(5);
            analysisHeading(report, in.units);
            counter = 0;
        }
        const std::size_t index = static_cast<std::size_t>(n - 1);
        const GridSegmentResult segment =
            index < in.segments.size() ? in.segments[index] : GridSegmentResult{};
        report.printLine({"", segment.label, formatNumber(segment.flow, "#,##0.0"),
                          formatNumber(segment.velocity, "#,##0.00"),
                          formatNumber(segment.loss, "#,##0.00"),
                          formatNumber(segment.pressure, "#,##0.00"),
                          formatNumber(segment.headFlow, "#,##0.0")});
    }
}

// Shortest text that reads back as the same single-precision number.
std::string floatText(float value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

int gridSegmentCount(const GridFieldTexts& fields) {
    const double bl = fieldNumber(fields, "BL");
    const double heads = fieldNumber(fields, "Heads");
    const double n = 2 * (bl - 1) + bl + heads;
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kMaxSegments)));
}

ReportDocument buildGridReport(const GridReportInput& in) {
    ReportDocument report;
    report.fontPoints = kReportFontPoints;
    report.setBold(true);
    report.beginReport();
    report.setUnderline(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", std::string(kGridReportTitle)});
    report.setUnderline(false);
    report.setBold(false);
    report.setColour(ReportColour::Black);
    report.emptyLines(1);
    report.printLine({"", "FILE TITLE: " + in.fileTitle});

    designSection(report, in);
    gridSection(report, in);
    feedSection(report, in);
    pipeAndAreaSections(report, in);
    demandSections(report, in);
    analysis(report, in);
    if (!in.balanceLine.empty()) {
        report.emptyLines(1);
        report.printWrapped(kLabelZone, in.balanceLine, kBalanceLineWidth);
    }
    return report;
}

std::vector<std::vector<std::string>> gridResultsCells(
    UnitSystem units, const std::vector<GridSegmentResult>& segments) {
    const bool en = english(units);
    std::vector<std::vector<std::string>> cells;
    if (en) {
        cells.push_back({"", "Q(gpm)", "V(ft/sec)", "dP(psi)", "P(psi)", "HF(gpm)"});
    } else {
        cells.push_back({"", "Q(lpm)", "V(m/sec)", "dP(bar)", "P(bar)", "HF(lpm)"});
    }
    const std::string_view detail = en ? "0.00" : "0.000";
    for (const GridSegmentResult& s : segments) {
        cells.push_back({s.label, formatNumber(s.flow, "0.0"), formatNumber(s.velocity, detail),
                         formatNumber(s.loss, detail), formatNumber(s.pressure, detail),
                         formatNumber(s.headFlow, "0.0")});
    }
    return cells;
}

std::vector<std::vector<std::string>> gridMatrixCells(
    const std::vector<GridSegmentResult>& segments, const std::vector<std::vector<float>>& matrix) {
    const std::size_t n = std::max(segments.size(), matrix.size());
    const auto label = [&](std::size_t i) {
        return i < segments.size() ? segments[i].label : std::string();
    };
    std::vector<std::vector<std::string>> cells(n + 1, std::vector<std::string>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        cells[0][i + 1] = label(i);
        cells[i + 1][0] = label(i);
    }
    for (std::size_t v = 0; v < matrix.size(); ++v) {
        for (std::size_t c = 0; c < matrix[v].size() && c < n; ++c) {
            cells[v + 1][c + 1] = floatText(matrix[v][c]);
        }
    }
    return cells;
}

}  // namespace floquist::grid
