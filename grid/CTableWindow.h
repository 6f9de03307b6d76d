#pragma once

#include <string>
#include <vector>

#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "grid/GridDemand.h"

class QTableWidget;

namespace floquist {

// The tables window `CTable` ("Tables"): the results of the last grid calculation, one row per
// segment (`MSFlexGrid2`), and the matrix of its last solve (`MSFlexGrid1`), which is kept
// below the visible area. Both tables hold their headings in row 0 and the segment labels in
// column 0.
class CTable : public ToolWindow {
    Q_OBJECT
  public:
    CTable(Program& program, QWidget* owner);

    // Fills both tables from a calculation; `show` exchanges the grid calculator for this
    // window.
    void fill(UnitSystem units, const std::vector<grid::GridSegmentResult>& segments,
              const std::vector<std::vector<float>>& matrix, bool show);

    // "E&xit": the grid calculator again; the tables are emptied.
    void exitCommand() override;
    // Hides this window and empties the tables.
    void closeTables();
    // "&Layout": the layout window instead of this one.
    void layoutCommand();

  private:
    QTableWidget* results_ = nullptr;
    QTableWidget* matrix_ = nullptr;
};

}  // namespace floquist
