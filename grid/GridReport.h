#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ReportDocument.h"
#include "core/Units.h"
#include "grid/GridDemand.h"

// The grid calculator's printed report and the texts of its results tables. No Qt.

namespace floquist::grid {

inline constexpr std::string_view kGridReportTitle = "FLOQUIST - GRID CALCULATOR RESULTS";
// Segment lines on the first page of the detailed analysis; every further page holds one more.
inline constexpr int kAnalysisLinesFirstPage = 69;

// The number of segments of the network from the window's fields: 2 (BL - 1) + BL + Heads,
// never below 0.
int gridSegmentCount(const GridFieldTexts& fields);

struct GridReportInput {
    UnitSystem units = UnitSystem::English;
    GridFieldTexts fields;
    std::string fileTitle;  // the name (without folder) of the file last opened or saved
    std::vector<GridSegmentResult> segments;  // of the last calculation, segment 1 first
    std::string balanceLine;                  // the balance check of the last calculation
};

// The report: design, grid, feed main, pipe, demand area, demand and loss detail sections,
// then the detailed flow and pressure analysis of every segment (69 lines on its first page,
// 70 on every further one), ending with the balance check line when there is one.
ReportDocument buildGridReport(const GridReportInput& input);

// One cell of the results table `MSFlexGrid2`: column 0 the segment's label, columns 1 to 5
// its flow, velocity, loss, pressure and head flow as the table shows them.
std::string gridResultsCell(UnitSystem units, const GridSegmentResult& segment, int column);
// The heading of column 1 to 5 of the results table ("Q(gpm)" ... "HF(gpm)"); column 0 has none.
std::string_view gridResultsHeading(UnitSystem units, int column);

// Element (v, n) of a solve's matrix as the matrix table shows it: plain number text, or an
// empty text outside the matrix.
std::string gridMatrixCell(const std::vector<std::vector<float>>& matrix, std::size_t v,
                           std::size_t n);
// Rows and columns of the matrix table, labels aside: the segments or the matrix's rows,
// whichever are more.
std::size_t gridMatrixSize(const std::vector<GridSegmentResult>& segments,
                           const std::vector<std::vector<float>>& matrix);

// The results table `MSFlexGrid2` as text, row 0 the headings ("" then "Q(gpm)", "V(ft/sec)",
// "dP(psi)", "P(psi)", "HF(gpm)"), column 0 the segment labels, one row per segment.
std::vector<std::vector<std::string>> gridResultsCells(
    UnitSystem units, const std::vector<GridSegmentResult>& segments);

// The matrix table `MSFlexGrid1` as text: row 0 and column 0 the segment labels, cell (v, n)
// element (v, n) of the matrix as plain number text.
std::vector<std::vector<std::string>> gridMatrixCells(
    const std::vector<GridSegmentResult>& segments, const std::vector<std::vector<float>>& matrix);

}  // namespace floquist::grid
