#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PipeTable.h"
#include "core/RecordFile.h"
#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "friction/FrictionReceivers.h"
#include "grid/GridArea.h"
#include "grid/GridDemand.h"
#include "grid/GridReport.h"
#include "headcalc/KFactorReceiver.h"
#include "supplydemand/CalculatedDemand.h"

class QLabel;
class QLineEdit;

namespace floquist {

// The grid calculator `GridCalc` ("Grid Calculator"): the design and pipe data of a gridded
// sprinkler system, the demand area (Calc&Area), the network solution (Calc&Dem) and its nine
// demand outputs, the grid file, the report and the hand-offs to the demand, friction and
// head-by-head windows. The Demand window's Grid button sets its unit captions and opens it.
class GridCalc : public ToolWindow,
                 public FeedMainReceiver,
                 public KFactorReceiver,
                 public CalculatedDemandSource {
    Q_OBJECT
  public:
    GridCalc(Program& program, QWidget* owner);

    // The window's unit system: English exactly when `Label1` reads "Density (gpm/sq. ft.)".
    UnitSystem windowUnits() const;

    // The feed-main rows, for the friction window's "&Length Calc".
    FeedMainRowTexts feedMainRow(int row) const override;
    void receiveFeedMainRow(int row, const FeedMainRowTexts& texts) override;
    // The worksheet's equivalent K factor, into `Kfactor`.
    void receiveKFactor(const QString& kFactor) override;
    // The demand shown, for the Demand window's "&Average Density".
    Texts calculatedDemand(bool average) const override;

    // Every field, option and check box; options and boxes as "1" or "0".
    grid::GridFieldTexts fields() const;
    // Sets every field and check box, and selects the options the record selects; an output
    // reformats by its display pattern.
    void setFields(const grid::GridFieldTexts& texts);

    // The commands of the buttons.
    void convertCommand();
    void calcAreaCommand();
    void calcCommand();
    void pasteCommand();
    void printCommand();
    void openCommand();
    void saveCommand();
    void clearCommand() override;
    void exitCommand() override;
    void scheduleCommand(PipeConversion conversion);
    void selectDesignMode(bool headsPressure);
    // "&Length Calc": the friction window opens for the feed main rows and this window hides.
    void lengthCalcCommand();
    // "To &Network": the design's exact network in the network calculator, calculated first
    // when the outputs do not describe the design.
    void toNetworkCommand();
    // A double-click on `Kfactor`: the head-by-head worksheet opens as a K factor calculator.
    void openKFactorWorksheet();

    // The demand calculation Calc&Dem runs: grid::runGridDemand unless a test replaces it.
    using DemandCalculation =
        std::function<grid::GridDemandResult(UnitSystem, const grid::GridFieldTexts&)>;
    void setDemandCalculation(DemandCalculation calculation) {
        calculation_ = std::move(calculation);
    }

    // What the report prints: the fields, the file name, the rows and the balance check of
    // the last calculation of the design shown.
    grid::GridReportInput reportInput() const;
    // The fields a report or a file keeps: outputs that no longer describe the inputs (a
    // calculation that stopped part way) are kept as cleared.
    grid::GridFieldTexts keptFields() const;

    QString workName() const override { return QStringLiteral("the grid design"); }
    void saveWork() override { saveCommand(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString inputsState() const override;
    void clearOutputs() override;

  private:
    void createControls();
    void createDesignFrame();
    void createGridFrame();
    void createFeedFrame();
    void createPipeFrame();
    void createAreaFrame();
    void createDebugFrame();
    void createControlsFrame();
    void createOutputFrames();
    void connectChecks();
    // A label and its field on one row of a frame, in twips.
    EntryField* addRow(const QString& labelName, const QString& caption, const QString& field,
                       const QString& defaultText, double left, double top, double labelWidth,
                       double fieldWidth);

    QLineEdit* lineEdit(std::string_view name) const;
    QLineEdit* lineEdit(grid::GridField field) const;
    void setText(grid::GridField field, const std::string& text);
    // Enables the design pair the selected design mode takes as input.
    void enableDesignPair();
    void checkSingleField(const QString& name);
    void checkFeedColumn(const QString& base);
    bool checkBox(QLineEdit* field);
    void reformatOutput(grid::GridField output);
    // Shows the messages of a command, writes its texts and focuses its field.
    void applyCommand(const grid::GridCommandResult& result);
    void showMessages(const std::vector<std::string>& messages);
    void focusField(const std::string& name);
    void setBalanceLine(const QString& text, bool settled);
    // Hands the results and the matrix (moved out of `result`) to the tables window.
    void fillTables(grid::GridDemandResult& result);
    void resetDesignState();
    // Forgets the results of the last calculation: the rows, the balance line, the tables.
    void forgetResults();

    DemandCalculation calculation_ = grid::runGridDemand;
    std::vector<grid::GridSegmentResult> segments_;
    QString fileTitle_;  // name of the file last opened or saved, without folder
    // The encoding of the file the fields were opened from, kept for the next save.
    TextEncoding fileEncoding_ = TextEncoding::Utf8;
    GrowingText* balance_ = nullptr;
    bool checking_ = false;      // a field check is running (its message box moves the focus)
    bool reformatting_ = false;  // an output is being rewritten in its display pattern
};

}  // namespace floquist
