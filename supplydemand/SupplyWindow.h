#pragma once

#include <QString>
#include <array>

#include "graph/SupplyPlot.h"
#include "ui/ToolWindow.h"
#include "flowtest/DischargeReceiver.h"
#include "friction/FrictionReceivers.h"
#include "supplydemand/SupplyData.h"

class QGroupBox;
class QRadioButton;

namespace floquist {

// The supply window: the water supply the graph plots (flow-test points, a fire pump or a
// booster pump on a city supply) with its hose allowance, extra pipe loss and elevation
// difference. Its fields are the supply's stored form: the supply plot and the graph file
// read them by name. "&Calc" hands the losses to the friction calculator and a double-click
// on a flow row hands the test flows to the orifice discharge calculator; both paste back
// into Loss(0..2) and gpm(1..5).
class Supply : public ToolWindow, public DischargeReceiver, public FrictionLossReceiver {
    Q_OBJECT
  public:
    Supply(Program& program, QWidget* owner);
    ~Supply() override;

    // Clea&r: the design state (data points, every value 0, no hose, subtract, ElSub).
    void clearCommand() override;

    // The unit system of the window's own indicator, the caption of Label2.
    UnitSystem units() const;
    // The flow test as the window shows it: static and residual pressures, the residual flow.
    struct FlowTestTexts {
        QString staticPressure, residualPressure, flow;
    };
    FlowTestTexts flowTest() const;
    // The fields as numbers, as the supply plot reads them.
    graph::SupplyPlotInput plotInput() const;

    // The orifice discharge calculator's total: a booster pump's flow gpm(1), else the first
    // flow row of gpm(1) to gpm(5) that holds 0 (gpm(0) is the static point).
    Taken receiveDischarge(int test, const DischargePaste& paste) override;
    // The friction calculator's total loss, into the first of Loss(0..2) that holds 0.
    bool receiveFrictionLoss(const QString& loss) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createTypeFrame();
    void createDataFrame();
    void createPumpFrame();
    void createHoseFrame();
    void createLossFrame();
    void createElevationFrame();
    void connectFieldChecks();

    // The supply type options.
    void showDataPoints();
    void showFirePump();
    void showBoosterPump();
    // The hose options.
    void chooseHose(QRadioButton* option);

    // Checks a field, or every row of its column, after it was left.
    void checkLeftField(const QString& name);
    void repairField(EntryField* field, const FieldRule& rule);

    void closeCommand();
    void openFriction();
    void openDischarge();
    void applyLossCommand(const SupplyLossCommand& command);

    EntryField* field(const QString& name) const;
    double value(const QString& name) const;
    bool checked(const QString& option) const;
    std::array<double, kSupplyLosses> losses() const;

    QGroupBox* dataFrame_ = nullptr;
    QGroupBox* pumpFrame_ = nullptr;
    std::array<EntryField*, kSupplyRows> gpm_{};
    std::array<EntryField*, kSupplyRows> psi_{};
};

}  // namespace floquist
