#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "core/Units.h"
#include "graph/PumpPlot.h"
#include "ui/ToolWindow.h"
#include "flowtest/DischargeReceiver.h"
#include "pump/PumpCalc.h"
#include "pump/PumpData.h"

class QLineEdit;

namespace floquist {

// The pump rating window `MPump` ("Pump Rating"): readings of three field tests of a fire
// pump, six points each, adjusted to the pump's rated speed by Calc. The adjusted boxes
// (`Flow2`, `Pres2` and their "a" and "b" forms) are what the graph's pump curves, the report
// and the pump file read back.
class MPump : public ToolWindow, public DischargeReceiver {
    Q_OBJECT
  public:
    MPump(Program& program, QWidget* owner);

    // The window's unit system: English exactly when `Label1` reads "Flow (gpm)".
    UnitSystem windowUnits() const;

    // The commands of the buttons.
    void calcCommand();
    void closeCommand();
    void clearCommand() override;
    void clearTest(std::size_t test);
    void exitCommand() override;
    void openCommand();
    void saveCommand();
    void printCommand();

    // A double-click on a flow of rows 1 to 5: the orifice discharge calculator opens for the
    // test (0, 1 or 2) and this window hides; the calculator's Paste writes the total and a
    // note into the test's first row whose flow is 0, and its Exit shows this window again.
    void openOrificeCalculator(std::size_t test);
    // The orifice discharge calculator's total and note: into the first of rows 1 to 5 of test
    // `test` whose flow is 0 (row 0 is the churn point).
    Taken receiveDischarge(int test, const DischargePaste& paste) override;

    // Every field as the window shows it, with the window's unit system.
    pump::PumpFileData fields() const;
    // Before a save: texts with a double quote are saved with apostrophes if the user agrees;
    // false when the user declines (nothing is then saved).
    bool saveableTexts(pump::PumpFileData& record);
    void setFields(const pump::PumpFileData& data);
    // What the pump curves plot: the adjusted boxes and the test titles.
    graph::PumpPlotInput plotInput() const;

    QString workName() const override { return QStringLiteral("the pump rating"); }
    void saveWork() override { saveCommand(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString workState() const override { return fieldsState(); }

  private:
    void createControls();
    void createTopFields();
    void createTest(std::size_t test, double top);
    void createButtons();
    void setTabOrderByRows();
    void connectChecks();

    QLineEdit* box(pump::PumpColumn column, std::size_t test, std::size_t row) const;
    QLineEdit* lineEdit(std::string_view name) const;
    void setText(std::string_view name, const std::string& text);
    std::string textOf(std::string_view name) const;

    void checkSingleField(std::string_view name);
    void checkColumn(pump::PumpColumn column, std::size_t test);
    bool checkBox(const pump::PumpFieldCheck& check, QLineEdit* field);
    void reformatAdjusted(pump::PumpColumn column, std::size_t test);
    void resetDesignState();

    bool checking_ = false;      // a field check is running (its message boxes move the focus)
    bool reformatting_ = false;  // the adjusted boxes are being rewritten by their display rule
    // The encoding of the file the fields were opened from, kept for the next save.
    TextEncoding fileEncoding_ = TextEncoding::Utf8;
};

}  // namespace floquist
