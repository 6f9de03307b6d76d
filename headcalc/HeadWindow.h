#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/RecordFile.h"
#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "friction/FrictionReceivers.h"
#include "headcalc/HeadCalc.h"

class QLineEdit;
class QScrollBar;

namespace floquist {

// The head-by-head worksheet `Head` ("Head by Head Worksheet"): one branch line of up to 25
// sprinklers, its pressure at the first head, the K factor of each head and the pipe to the
// next one, marched head by head to the flow and pressure at the line's base. The hidden field
// `Logic` holds who opened it:
//   "Head"          the demand window's "&Head": Paste writes the demand into that window;
//   "Grid", "Tree"  a K factor for the grid or tree calculator (openForKFactor): Paste writes
//                   `Keq` into the calculator's `Kfactor`.
class Head : public ToolWindow, public PipeLengthReceiver {
    Q_OBJECT
  public:
    Head(Program& program, QWidget* owner);

    // Opens the worksheet for the grid or tree calculator, which has hidden itself: `mode` is
    // "Grid" or "Tree", `units` "English" or "International" (the calculator's), `kFactor` the
    // calculator's `Kfactor` text. The worksheet starts from its design texts.
    void openForKFactor(const QString& mode, UnitSystem calculatorUnits, const QString& kFactor);
    // The Demand window's "&Head": the worksheet of a branch line, whose Paste hands its demand
    // to the Demand window.
    void openFrom(const QString& caller, UnitSystem units) override;

    // The window's unit system: English exactly when `Label1` reads "Elevation (ft.)".
    UnitSystem windowUnits() const;
    QString logic() const;

    void calcKCommand();
    void calcGridCommand();
    void pasteCommand();
    void printCommand();
    void openCommand();
    void saveCommand();
    void clearCommand() override;
    void exitCommand() override;
    // "Fit" of a row (0 to 24): the friction window computes the row's length with fittings.
    void fitCommand(int row);
    // The friction window's Paste of that length into `L(row)` (empty: the length stays), whose
    // box then takes the focus.
    void receivePipeLength(int row, const QString& length) override;

    head::HeadSheet sheet() const;
    void setSheet(const head::HeadSheet& sheet);
    // The sheet a report or a file keeps: `Keq`, `Flow` and `Pres` as cleared when they no
    // longer describe the line.
    head::HeadSheet keptSheet() const;

    // Only the demand window's worksheet has a file; a calculator's K factor calculation is
    // discarded with the calculator.
    QString workName() const override;
    void saveWork() override { saveCommand(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString inputsState() const override;
    void clearOutputs() override;

  private:
    void createControls();
    void createPipeDataFrame();
    void createOutputFrame();
    void createControlsFrame();
    void createRows();
    void connectChecks();
    void setTabOrderByRows();

    QLineEdit* lineEdit(const QString& name) const;
    std::string textOf(const std::string& name) const;
    void setText(const std::string& name, const std::string& text);

    // Runs a calculation on the fields and shows its outcome: messages, fields, focus.
    template <class Calculation>
    void runStep(Calculation calculation);
    // Shows a result; true when it came without a message.
    bool apply(const head::HeadResult& result);
    // CalcGrid, then CalcK: true when `Keq`, `Flow` and `Pres` then describe the line.
    bool calculateOutputs();
    // Shows a sheet that describes itself (a file, a cleared or a design state).
    void showSettledSheet(const head::HeadSheet& sheet);

    void scrollRowsTo(int value);
    void scrollRowsBy(int delta);
    void showRowField(QWidget* field);
    void resetDesignState();
    void closeToCaller();
    ToolWindow* calculatorWindow() const;

    QWidget* rowsArea_ = nullptr;   // the visible part of the rows
    QWidget* rowsPanel_ = nullptr;  // all 26 rows, moved by the scroll bar
    QScrollBar* scrollBar_ = nullptr;
    bool busy_ = false;  // a command is writing its results (focus moves run no step)
    QString fileTitle_;  // the file name (without folder) last opened or saved
    // The encoding of the file the fields were opened from, kept for the next save.
    TextEncoding fileEncoding_ = TextEncoding::Utf8;
};

}  // namespace floquist
