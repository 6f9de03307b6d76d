#pragma once

#include <optional>

#include "ui/ToolWindow.h"
#include "supplydemand/MDemandData.h"
#include "graph/MDemandPlot.h"

namespace floquist {

// The MDemand window: up to ten described demands for the multi-demand plot. Rows are typed
// in or pasted one at a time from the Demand window; flows, pressures and elevations are
// checked while they are typed.
class MDemand : public ToolWindow {
    Q_OBJECT
  public:
    MDemand(Program& program, QWidget* owner);
    ~MDemand() override;

    // "Clea&r": every description empty, every number "0".
    void clearCommand() override;
    // "&Close": the elevation-pressure check of every row, then hide.
    void closeCommand();
    // "C&lear #": asks for a row, empties it and closes up the rows below.
    void clearNumberCommand();

    // The Demand window's Paste: writes the texts into the first empty row and returns its
    // index; empty when every row holds a demand.
    std::optional<int> pasteDemand(const QString& flow, const QString& pres, const QString& elev);

    data::MDemandTexts rows() const;
    void setRows(const data::MDemandTexts& rows);
    graph::MDemandPlotInput plotInput() const;

  private:
    void createControls();
    void connectCommands();
    UnitSystem units() const;
    EntryField* cell(std::string_view column, int row) const;
    // Checks every row of a column after a change of one of its fields.
    void checkColumn(data::MDemandColumn column, data::CheckMoment moment);
    void returnToGraph();
};

}  // namespace floquist
