#pragma once

#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "friction/FrictionReceivers.h"

namespace floquist {

// The gradient analysis window `Gradient` ("Gradient Analysis"): static and residual readings
// of up to ten gauges along a main during one flow test give the friction loss of each
// stretch between consecutive gauges; the friction window solves the C factor of a stretch
// from its loss and pastes it back into `CFactor(0..8)`. Exit closes the window and discards
// its fields.
class Gradient : public ToolWindow, public CFactorReceiver {
    Q_OBJECT
  public:
    Gradient(Program& program, QWidget* owner);

    // The friction window's C factor, into the first stretch whose `CFactor` is 0; the flow
    // its Clear goes back to.
    void receiveCFactor(const QString& cFactor) override;
    QString gradientFlow() const override;

    // The main window's "&Gradient" (it shows the window and then sets the captions).
    void openFromMenu() override;
    // English exactly when `Label4` reads "Flow (gpm)".
    UnitSystem units() const;

    void calcLossCommand();
    // Hands the next stretch that has a loss and no C factor to the friction window.
    void calcCCommand();
    void printCommand();
    void clearCommand() override;
    void exitCommand() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void connectChecks();
    void checkColumn(const QString& base);
    void checkLocations();
    void resetToDesign();
    void setAll(const QString& base, int count, const QString& text);

    QString textOf(const QString& name) const;
    void setText(const QString& name, const QString& text);
};

}  // namespace floquist
