#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/PipeTable.h"
#include "core/RecordFile.h"
#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "friction/FrictionReceivers.h"
#include "headcalc/KFactorReceiver.h"
#include "supplydemand/CalculatedDemand.h"
#include "tree/TreeData.h"

class QLabel;
class QLineEdit;

namespace floquist {

// The tree calculator `TreeCalc` ("Tree Calculator"): the design of a tree sprinkler system
// (density and area, or number of heads and end-head pressure), its branch lines, cross main
// and feed main; Calc&Area lays the demand area over the branch lines and Calc&Dem computes
// the demand, which Paste hands to the Demand window. The Demand window's "&Tree" opens it and
// sets its unit captions; Exit returns there.
class TreeCalc : public ToolWindow,
                 public FeedMainReceiver,
                 public KFactorReceiver,
                 public CalculatedDemandSource {
    Q_OBJECT
  public:
    TreeCalc(Program& program, QWidget* owner);

    // English exactly when `Label46` reads "Density (gpm/sq. ft.)".
    UnitSystem windowUnits() const;

    // The feed-main rows, for the friction window's "&Length Calc".
    FeedMainRowTexts feedMainRow(int row) const override;
    void receiveFeedMainRow(int row, const FeedMainRowTexts& texts) override;
    // The worksheet's equivalent K factor, into `Kfactor`.
    void receiveKFactor(const QString& kFactor) override;
    // The demand shown, for the Demand window's "&Average Density".
    Texts calculatedDemand(bool average) const override;

    // The commands of the buttons.
    void convertCommand();
    void scheduleCommand(PipeConversion conversion);
    void calcAreaCommand();
    void calcDemandCommand();
    void pasteCommand();
    void printCommand();
    void openCommand();
    void saveCommand();
    void clearCommand() override;
    void exitCommand() override;
    void lengthCalcCommand();
    // "To &Network": the design's exact network in the network calculator, calculated first
    // when the outputs do not describe the design; with "Whole floor" checked, every line and
    // head of the floor, the network calculator searching for the most demanding area.
    void toNetworkCommand();
    // A double-click on `Kfactor`: the worksheet computes an equivalent K factor.
    void openKFactorWorksheet();
    // The mode options `DenArea` and `HeadsMEHP`.
    void selectMode(bool headsMode);

    // Every field as the window shows it.
    tree::TreeFields fields() const;
    void setFields(const tree::TreeFields& fields);
    // The fields a report or a file keeps: outputs that no longer describe the inputs (a
    // Calc&Dem that stopped part way) are kept as cleared.
    tree::TreeFields keptFields() const;

    QString workName() const override { return QStringLiteral("the tree design"); }
    void saveWork() override { saveCommand(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString inputsState() const override;
    void clearOutputs() override;

  private:
    void createControls();
    void createDesignFrame();
    void createTreeFrame();
    void createBranchFrames();
    void createFeedFrame();
    void createPipeFrame();
    void createAreaFrame();
    void createOutputFrames();
    void createButtons();
    void connectChecks();

    QLineEdit* lineEdit(tree::TreeField field) const;
    void setText(tree::TreeField field, const std::string& text);
    void setModeEnables(bool headsMode);
    void checkFieldLeft(tree::TreeField field);
    void reformatOutput(tree::TreeField field);
    // Applies a command's writes and shows its message; true when it ended without one.
    bool apply(const tree::TreeCommandResult& result);
    void resetDesignState();
    // The exact balance check of the last Calc&Dem, red when the result is not settled.
    void setBalanceLine(const QString& text, bool settled);
    // Shows fields that describe themselves (a file, a cleared or a design state): the
    // outputs are current and the work is kept.
    void showSettledFields(const tree::TreeFields& fields);

    QLabel* balance_ = nullptr;  // the exact balance check under the demand
    bool headsMode_ = false;     // the mode whose design pair is enabled
    QString fileTitle_;          // the file name (without folder) last opened or saved
    // The encoding of the file the fields were opened from, kept for the next save.
    TextEncoding fileEncoding_ = TextEncoding::Utf8;
    bool checking_ = false;      // a field check is running (its message moves the focus)
    bool reformatting_ = false;  // output fields are being written as they are to be shown
};

}  // namespace floquist
