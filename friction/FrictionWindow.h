#pragma once

#include <QString>

#include <optional>

#include "core/Units.h"
#include "ui/ToolWindow.h"
#include "friction/FrictionCalc.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace floquist {

class FeedMainReceiver;

// The friction loss, C factor and equivalent length calculator `Friction` ("Friction Loss"):
// up to five pipes in series with their fittings at one flow and one C factor. Several
// windows open it to get a number back; the hidden field `Logic` records which one, and
// Clear, Paste and Exit branch on it:
//   "Friction"  the main window's menu (stand-alone),
//   "Supply"    the supply window's "&Calc": a loss at the reference flow into Loss(0..2),
//   "TreeCalc", "GridCalc"  the calculators' "&Length Calc": feed-main diameters and lengths,
//   "Head"      the worksheet's "Fit" of one row: the length of that row with its fittings,
//   "Gradient"  the gradient window's "C&alcC": the C factor of one stretch of main.
// Each open* method below sets the unit captions from the caller's units, configures the
// window for that caller, hides the caller and shows this window. The window's fields are
// discarded when it closes (Paste and Exit), so every opening starts from the design texts.
class Friction : public ToolWindow {
    Q_OBJECT
  public:
    Friction(Program& program, QWidget* owner);

    // The main window's "&Friction Loss or C factor" (it sets the captions before this and
    // shows the window after). A window already open for another caller stays as it is.
    void openFromMenu() override;
    // The supply window's "&Calc", in the supply window's unit system.
    void openFromSupply(UnitSystem supplyUnits);
    // A tree or grid calculator's "&Length Calc". `caller` is "TreeCalc" or "GridCalc";
    // `cFactor` the calculator's Cfactor text; `flow` its flow text (gpm | lpm), used when it
    // reads above 0, otherwise the reference flow of the unit system. The rows start with the
    // calculator's feed-main rows, which Paste writes back.
    void openForFeedMains(const QString& caller, UnitSystem units, const QString& cFactor,
                          const QString& flow);
    // The worksheet's "Fit" button of row `row` (0 to 24): its C factor, D(row) and L(row).
    void openFromHead(UnitSystem units, int row, const QString& cFactor, const QString& dia,
                      const QString& length);
    // The gradient window's "C&alcC": its test flow and the loss of the stretch to solve.
    void openFromGradient(UnitSystem units, const QString& flow, const QString& loss);

    // The mode: the text of `Logic`.
    QString logic() const;
    // The window's unit system: English exactly when `Label8` reads "Dia (in.)".
    UnitSystem units() const;

    // True when the calculation ended without a message.
    bool calcCommand();
    // In the modes that hand back lengths ("TreeCalc", "GridCalc", "Head") the total lengths
    // are calculated first, as Calc does; when that stops with a message nothing is written
    // and the window stays open.
    void pasteCommand();
    void printCommand();
    void clearCommand() override;
    void exitCommand() override;

  private:
    void createControls();
    void connectChecks();
    void checkColumn(const QString& base);
    // Every control back to its design text and state (the unit captions too).
    void resetToDesign();
    // Closes a window that is open for a caller (showing that caller again), discards the
    // fields and sets the unit captions of a new opening.
    void beginOpening(const QString& mode, UnitSystem openerUnits);
    void setUnitCaptions(UnitSystem captionUnits);
    void setLogic(const QString& mode);
    void setOptionEnables();
    void hideCaller(const QString& name);
    void showCaller(const QString& name);
    void closeWindow();

    // Results: each write reformats its whole column in the window's display pattern.
    void setRowLoss(int row, const QString& text);
    void setRowTotLength(int row, const QString& text);
    void setTotalLoss(const QString& text);
    void reformatColumn(const QString& base, const char* pattern);

    // What Paste writes of row `row`: nothing for a row without a diameter or a length.
    std::optional<FeedMainPaste> rowPaste(int row) const;
    // The tree or grid calculator the window was opened for (`caller`), or nullptr.
    FeedMainReceiver* feedMainReceiver(const QString& caller) const;
    void pasteToFeedMains();
    void pasteToHead();
    void pasteToGradient();
    void pasteToSupply();

    EntryField* field(const QString& name) const;
    QString textOf(const QString& name) const;
    void setText(const QString& name, const QString& text);

    QRadioButton* calcLoss_ = nullptr;
    QRadioButton* calcC_ = nullptr;
    QPushButton* paste_ = nullptr;
    QPushButton* print_ = nullptr;
    QLabel* totalLossLabel_ = nullptr;
};

}  // namespace floquist
