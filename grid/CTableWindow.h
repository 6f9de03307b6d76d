#pragma once

#include <memory>
#include <vector>

#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "grid/GridDemand.h"

class QTableView;

namespace floquist {

namespace grid {
// What the tables show: the last calculation's segments and the matrix of its last solve.
struct GridTables {
    UnitSystem units = UnitSystem::English;
    std::vector<GridSegmentResult> segments;
    std::vector<std::vector<float>> matrix;
};
}  // namespace grid

class GridTableModel;

// The tables window `CTable` ("Tables"): the results of the last grid calculation, one row per
// segment (`MSFlexGrid2`), and the matrix of its last solve (`MSFlexGrid1`), which is kept
// below the visible area. Both tables are views of the last results: a cell's text is made
// only when the cell is drawn or read. Their headings stand in a heading row and the segment
// labels in a label column that stay in place while the cells scroll.
class CTable : public ToolWindow {
    Q_OBJECT
  public:
    CTable(Program& program, QWidget* owner);
    ~CTable() override;

    // Shows a calculation's results; `show` exchanges the grid calculator for this window.
    void fill(UnitSystem units, std::vector<grid::GridSegmentResult> segments,
              std::vector<std::vector<float>> matrix, bool show);

    // "E&xit": the grid calculator again; the tables are emptied.
    void exitCommand() override;
    // Hides this window and empties the tables.
    void closeTables();
    // "&Layout": the layout window instead of this one.
    void layoutCommand();

  private:
    QTableView* results_ = nullptr;
    QTableView* matrix_ = nullptr;
    GridTableModel* resultsModel_ = nullptr;
    GridTableModel* matrixModel_ = nullptr;
};

}  // namespace floquist
