#pragma once

#include "ui/ToolWindow.h"
#include "supplydemand/DemandData.h"
#include "graph/DemandPlot.h"

namespace floquist {

// The Demand window: one system demand (ceiling sprinklers with an optional design density and
// area, and an optional in-rack demand balanced against it). It opens the tree, grid and
// head-by-head calculators, which paste their results back here, and pastes the demand into
// the next free row of the MDemand window. The demand plot reads its fields.
class Demand : public ToolWindow {
    Q_OBJECT
  public:
    Demand(Program& program, QWidget* owner);
    ~Demand() override;

    // "Clea&r": boxes unchecked, `Avg` hidden, density and area captions of the program's
    // unit system, every field "0".
    void clearCommand() override;

    // "C&lose": the checks, then hide and give the main window the focus.
    void closeCommand();
    // "&Paste": the demand into the first empty row of the MDemand window.
    void pasteCommand();
    // "&Balance IRAS": shows or hides the in-rack column.
    void balanceCommand();
    // "&Average Density": the calculator's average- or minimum-density flow and pressure.
    void averageDensityCommand();
    // Set the boxes as a click does, with their commands (the graph file sets them so).
    void setBalanceIras(bool checked);
    void setAverageDensity(bool checked);
    // "&Tree", "&Grid", "&Head": hides this window and shows the calculator.
    void openCalculator(const data::CalculatorOpening& opening);

    // A demand from a calculator: density and area cleared, flow, pressure and elevation
    // converted into this window's units, "&Average Density" unchecked and hidden; the window
    // is shown.
    void receive(const data::DemandPoint& point);
    // A tree or grid calculator's demand: its five fields as they show, "&Average Density"
    // unchecked and shown for its choice; the window is shown.
    void receive(const data::DesignDemandTexts& design);
    // The worksheet's line: flow, pressure and elevation into the ceiling demand, or with
    // "&Balance IRAS" checked into the in-rack demand; the window is shown.
    void receiveWorksheet(const QString& flow, const QString& pressure, const QString& elevation);
    // A calculator opened from here closed: its buttons are enabled and the window shown.
    void calculatorClosed();

    data::DemandTexts texts() const;
    // The unit system of the window's own checks (`Denlabel`).
    UnitSystem units() const;
    graph::DemandPlotInput plotInput() const;

  private:
    void createControls();
    void connectCommands();
    EntryField* field(std::string_view name) const;
    bool isChecked(const char* name) const;
    void checkField(EntryField* field, const data::DemandFieldRule& rule);
    void refuse(const data::DemandRefusal& refusal);
};

}  // namespace floquist
