#pragma once

#include <QString>

#include "ui/ToolWindow.h"
#include "core/Units.h"

class QPushButton;

namespace floquist {

// The orifice discharge calculator `Discharge` ("Orifice Discharge"): flows from pitot
// readings at up to eight outlets and their total. The hidden field `Logic` records who
// opened it, and Paste and Exit branch on it:
//   "Flow"    the main window's menu (stand-alone; Paste stays hidden),
//   "Supply"  a double-click on a flow row of the supply window: the total into gpm(1..5),
//   "MPump1", "MPump2", "MPump3"  a double-click on a flow of a pump test: the total and a
//             note of the readings into the test's first free row.
// Setting `Logic` to a caller shows Paste. Exit closes the window and discards its fields.
class Discharge : public ToolWindow {
    Q_OBJECT
  public:
    Discharge(Program& program, QWidget* owner);

    // The main window's menu (it sets the captions and shows the window around this).
    void openFromMenu() override;
    // A double-click on a flow row of the supply window, whose unit system is `supplyUnits`;
    // the supply window hides. Paste hands the total to the supply window's DischargeReceiver,
    // which puts it in its first free row whichever row was double-clicked.
    void openFromSupply(UnitSystem supplyUnits);
    // A double-click on a flow of pump test `test` (0 the baseline test "Flow1", 1 "Flow1a",
    // 2 "Flow1b") of the pump window, whose unit system is `pumpUnits`; the pump window hides.
    // Paste hands the total and a note of the readings to the pump window's DischargeReceiver.
    void openFromPump(int test, UnitSystem pumpUnits);

    QString logic() const;
    // English exactly when `Label2` reads "Pitot (psi)".
    UnitSystem units() const;

    void calcCommand();
    void pasteCommand();
    void printCommand();
    void clearCommand() override;
    void exitCommand() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void connectChecks();
    void checkColumn(const QString& base);
    void resetToDesign();
    void setUnitCaptions(UnitSystem captionUnits);
    void openFor(const QString& mode, UnitSystem callerUnits, const QString& callerWindow);
    void updatePaste();
    void centreOnOwner();
    // Double-click on an Orifice or Coeff box: row 0's value down the column, when above 0.
    void copyDown(const QString& base);
    // Hands the total to the caller's receiver and says what became of it.
    void pasteTo(WindowId caller, int test);
    void showCaller();

    QString textOf(const QString& name) const;
    void setText(const QString& name, const QString& text);

    QPushButton* paste_ = nullptr;
};

}  // namespace floquist
