/*
 * Lays out the grid calculator's printed report and the cell texts of its results and matrix
 * tables. buildGridReport writes a title and then the data sections in a fixed order from the
 * field texts. It follows them with a detailed analysis of one line per segment, taken from the
 * supplied results and paged by a line counter, and ends with the balance text. gridSegmentCount
 * derives the number of analysis lines from the BL and Heads fields, using the same count as the
 * network model and capped at the results capacity. The table helpers give headings and formatted
 * cells by column, and a square matrix of single-precision coefficients labelled by segment.
 */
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

// Formats the field's numeric value with the pattern; some values below are printed from the raw
// text instead.
std::string fmt(const GridFieldTexts& fields, GridField field, std::string_view pattern) {
    return formatNumber(fields.number(field), pattern);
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
    // Bold and blue are switched off again, so each section leaves the style plain for the lines
    // after it.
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
    // Only the input pair of the design mode is printed: Heads and MEHP when HeadsMEHP is checked,
    // and Den and Area otherwise.
    if (f.checked(GridField::HeadsMEHP)) {
        labelled(report, "# of Heads", fmt(f, GridField::Heads, "#,##0"));
        labelled(report, en ? "Design Pressure (psi)" : "Design Pressure (bar)",
                 fmt(f, GridField::MEHP, "#,##0.000"));
    } else {
        labelled(report, en ? "Density (gpm/sq. ft.)" : "Density (mm/sq. m)",
                 fmt(f, GridField::Den, "#,##0.00"));
        labelled(report, en ? "Area (sq. ft.)" : "Area (sq. m)",
                 fmt(f, GridField::Area, "#,##0.0"));
    }
    labelled(report, en ? "K factor (gpm/psi^.5)" : "K factor (lpm/bar^.5)",
             fmt(f, GridField::Kfactor, "#,##0.0"));
}

void gridSection(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    section(report, "Grid Data");
    // BL and HBL, like the C factor and the demand area counts, are printed as the unformatted
    // field texts.
    labelled(report, "# of Branch Lines", f[GridField::BL]);
    labelled(report, "# of Heads per Line", f[GridField::HBL]);
    struct Row {
        const char* english;
        const char* international;
        GridField field;
        const char* pattern;
    };
    constexpr std::array<Row, 8> rows = {{
        {"Head Spacing (ft.)", "Head Spacing (m)", GridField::HdSp, "#,##0.00"},
        {"Line Spacing (ft.)", "Line Spacing (m)", GridField::LineSp, "#,##0.00"},
        {"Branch Line Diameter (in.)", "Branch Line Diameter (mm)", GridField::BLDia, "#,##0.000"},
        {"Near Main Diameter (in.)", "Near Main Diameter (mm)", GridField::NMDia, "#,##0.000"},
        {"Far Main Diameter (in.)", "Far Main Diameter (mm)", GridField::FMDia, "#,##0.000"},
        {"Riser Nipple Diameter (in.)", "Riser Nipple Diameter (mm)", GridField::NipDia,
         "#,##0.000"},
        {"Riser Nipple Length (ft.)", "Riser Nipple Length (m)", GridField::NipLength, "#,##0.00"},
        {"Elevation (ft.)", "Elevation (m)", GridField::Elev, "#,##0.00"},
    }};
    for (const Row& row : rows) {
        labelled(report, en ? row.english : row.international, fmt(f, row.field, row.pattern));
    }
    // The remark states the slope direction according to the SlopeDirection option.
    labelled(report, "Roof Slope (deg.)", fmt(f, GridField::Slope, "#,##0.00"),
             f.checked(GridField::SlopeDirection) ? "Roof slope in direction of branch lines."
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
        // Feed rows whose diameter is zero are left out of the table.
        if (f.number(feedDia(row)) == 0) {
            continue;
        }
        report.printAt({{kLabelZone, fmt(f, feedDia(row), "#,##0.000")},
                        {kFeedSecondZone, fmt(f, feedLength(row), "#,##0.00")}});
    }
    report.emptyLines(1);
    // The location is printed as its field text, followed by the remark.
    labelled(report, "Feed Main Location", f[GridField::Location],
             " ('1' - denotes remote brachline)");
}

void pipeAndAreaSections(ReportDocument& report, const GridReportInput& in) {
    const GridFieldTexts& f = in.fields;
    section(report, "Pipe Data");
    labelled(report, "C factor", f[GridField::Cfactor]);
    section(report, "Demand Area");
    labelled(report, "Full Lines Flowing", f[GridField::FL]);
    labelled(report, "Heads per Full Line", f[GridField::HL]);
    labelled(report, "Heads on Odd Line", f[GridField::OH]);
    labelled(report, "Skew", f[GridField::Skew]);
}

void demandSections(ReportDocument& report, const GridReportInput& in) {
    const bool en = english(in.units);
    const GridFieldTexts& f = in.fields;
    const std::string flowUnit = en ? "(gpm)" : "(lpm)";
    const std::string presUnit = en ? "(psi)" : "(bar)";
    section(report, "Demand");
    labelled(report, "Min. Density Flow " + flowUnit, fmt(f, GridField::Flow, "#,##0.0"));
    labelled(report, "Min. Density Pres " + presUnit, fmt(f, GridField::Pres, "#,##0.00"));
    labelled(report, "Avg. Density Flow " + flowUnit, fmt(f, GridField::AFlow, "#,##0.0"));
    labelled(report, "Avg. Density Pres " + presUnit, fmt(f, GridField::APres, "#,##0.00"));
    section(report, "Loss Detail");
    labelled(report, "Head " + presUnit, fmt(f, GridField::HPres, "#,##0.00"));
    labelled(report, "Main " + presUnit, fmt(f, GridField::GPres, "#,##0.00"));
    labelled(report, "Line " + presUnit, fmt(f, GridField::LPres, "#,##0.00"));
    labelled(report, "Elevation " + presUnit, fmt(f, GridField::EPres, "#,##0.00"));
    labelled(report, "Feed " + presUnit, fmt(f, GridField::FeedPres, "#,##0.00"));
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
    // The analysis starts on a fresh page below five empty lines, and each later page repeats that
    // spacing and the column heading.
    report.newPage();
    report.emptyLines(5);
    report.setBold(true);
    report.setColour(ReportColour::Blue);
    report.printLine({"", "Detailed Flow & Pressure Analysis"});
    report.setBold(false);
    report.emptyLines(1);
    analysisHeading(report, in.units);

    // The number of lines comes from the fields, not from the results. A segment beyond the end of
    // the results prints as a default-constructed GridSegmentResult.
    const int count = gridSegmentCount(in.fields);
    int counter = 0;
    for (int n = 1; n <= count; ++n) {
        ++counter;
        // The first page holds kAnalysisLinesFirstPage lines. The counter is then reset to 0 on
        // the line that breaks, so each later page holds one line more.
        if (counter == kAnalysisPageBreak) {
            report.newPage();
            report.emptyLines(5);
            analysisHeading(report, in.units);
            counter = 0;
        }
        // Segment n is found at index n − 1 of the results.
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
    // std::to_chars with no format gives the shortest text that reads back as the same float. On
    // error the text is "0".
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

int gridSegmentCount(const GridFieldTexts& fields) {
    const double bl = fields.number(GridField::BL);
    const double heads = fields.number(GridField::Heads);
    // The same count as the model's N: BL 10 and Heads 17 give 18 + 10 + 17 = 45.
    const double n = 2 * (bl - 1) + bl + heads;
    // Clamped to 0..1000 and then truncated to int.
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kMaxSegments)));
}

ReportDocument buildGridReport(const GridReportInput& in) {
    ReportDocument report;
    // The font size is set before the report begins.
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
    // The balance line appears only when it is given, wrapped within six zones starting at the
    // label zone.
    if (!in.balanceLine.empty()) {
        report.emptyLines(1);
        report.printWrapped(kLabelZone, in.balanceLine, kBalanceLineWidth);
    }
    return report;
}

std::string_view gridResultsHeading(UnitSystem units, int column) {
    static constexpr std::array<std::string_view, 6> kEnglish{"",       "Q(gpm)", "V(ft/sec)",
                                                              "dP(psi)", "P(psi)", "HF(gpm)"};
    static constexpr std::array<std::string_view, 6> kInternational{
        "", "Q(lpm)", "V(m/sec)", "dP(bar)", "P(bar)", "HF(lpm)"};
    // A column outside 0..5 gives an empty heading.
    if (column < 0 || column > 5) {
        return {};
    }
    return (english(units) ? kEnglish : kInternational)[static_cast<std::size_t>(column)];
}

std::string gridResultsCell(UnitSystem units, const GridSegmentResult& segment, int column) {
    // Velocity, loss and pressure show two decimals in English and three in International; flows
    // always keep one decimal.
    const std::string_view detail = english(units) ? "0.00" : "0.000";
    switch (column) {
        case 0:
            return segment.label;
        case 1:
            return formatNumber(segment.flow, "0.0");
        case 2:
            return formatNumber(segment.velocity, detail);
        case 3:
            return formatNumber(segment.loss, detail);
        case 4:
            return formatNumber(segment.pressure, detail);
        case 5:
            return formatNumber(segment.headFlow, "0.0");
        default:
            return {};
    }
}

std::vector<std::vector<std::string>> gridResultsCells(
    UnitSystem units, const std::vector<GridSegmentResult>& segments) {
    std::vector<std::vector<std::string>> cells;
    // Row 0 holds the headings, followed by one row of six cells per segment, in the order given.
    auto& headings = cells.emplace_back();
    for (int column = 0; column <= 5; ++column) {
        headings.emplace_back(gridResultsHeading(units, column));
    }
    for (const GridSegmentResult& s : segments) {
        auto& row = cells.emplace_back();
        for (int column = 0; column <= 5; ++column) {
            row.push_back(gridResultsCell(units, s, column));
        }
    }
    return cells;
}

std::string gridMatrixCell(const std::vector<std::vector<float>>& matrix, std::size_t v,
                           std::size_t n) {
    // An index out of range on either axis, including one past the end of a short row, gives an
    // empty cell.
    if (v >= matrix.size() || n >= matrix[v].size()) {
        return {};
    }
    return floatText(matrix[v][n]);
}

std::size_t gridMatrixSize(const std::vector<GridSegmentResult>& segments,
                           const std::vector<std::vector<float>>& matrix) {
    // The matrix table is square and as large as the larger of the two.
    return std::max(segments.size(), matrix.size());
}

std::vector<std::vector<std::string>> gridMatrixCells(
    const std::vector<GridSegmentResult>& segments, const std::vector<std::vector<float>>& matrix) {
    const std::size_t n = gridMatrixSize(segments, matrix);
    const auto label = [&](std::size_t i) {
        return i < segments.size() ? segments[i].label : std::string();
    };
    // The table is n + 1 by n + 1: row 0 and column 0 carry segment labels, the corner stays
    // empty, and cell (i + 1, c + 1) holds matrix entry (i, c). Labels past the end of the
    // segments are empty.
    std::vector<std::vector<std::string>> cells(n + 1, std::vector<std::string>(n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        cells[0][i + 1] = label(i);
        cells[i + 1][0] = label(i);
        for (std::size_t c = 0; c < n; ++c) {
            cells[i + 1][c + 1] = gridMatrixCell(matrix, i, c);
        }
    }
    return cells;
}

}  // namespace floquist::grid
