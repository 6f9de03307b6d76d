#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "ui/ToolWindow.h"
#include "network/DesignArea.h"
#include "network/Network.h"
#include "network/NetworkCells.h"

class QAbstractItemModel;
class QImage;
class QLabel;
class QLineEdit;
class QComboBox;
class QRadioButton;
class QTableView;
class QTabWidget;
class QTimer;
class QUndoStack;
class QKeyEvent;

namespace floquist {

class NetworkTableModel;
class NetworkResultModel;
class NetworkView;
class NetworkDesignPanel;

// The network calculator window `NetworkWindow` ("Network Calculator"): any pipe network entered as
// two tables (nodes and pipes) or opened from a network file or an EPANET input file, drawn,
// solved exactly by Calc, printed, and its source flow and pressure pasted into the Demand
// window. Opened from the Demand window's "&Network" button, the Data menu, and the tree and
// grid calculators' "To &Network".
class NetworkWindow : public ToolWindow {
    Q_OBJECT
  public:
    NetworkWindow(Program& program, QWidget* owner);

    // Who opened the window: its Paste and Exit show that window again.
    enum class Opener { Menu, Demand, Tree, Grid };
    // Opened by the Demand window (or the tree or grid calculator): a window without work
    // takes their unit system, and Paste and Exit return there.
    void openFrom(const QString& caller, UnitSystem units) override;
    void openFromMenu() override;
    Opener opener() const { return opener_; }
    // Opens a network built elsewhere (the tree's or the grid's exact network), after asking
    // to save the work the window holds; false when the user keeps it.
    bool openNetwork(const network::Network& network, Opener opener, const QString& caption);

    // The commands of the buttons.
    void calcCommand();
    void openCommand();
    void saveCommand();
    void printCommand();
    void pasteCommand();
    void clearCommand() override;
    // Exit asks before unsaved changes are lost; the program's own close (exitCommand) comes
    // after the program has asked.
    void exitButtonCommand();
    void exitCommand() override;
    void fromSupplyCommand();
    // Undo and Redo of the tables' changes (edits, pastes, rows added and deleted).
    void undoCommand();
    void redoCommand();
    QUndoStack& undoStack() const { return *undo_; }

    // The network is work of its own: the program's Exit, Clear and unit switch ask first.
    QString workName() const override { return QStringLiteral("the network"); }
    bool workChanged() const override { return changed_; }
    void saveWork() override;
    void addRowCommand();
    void insertRowCommand();
    void deleteRowsCommand();
    // Pastes the clipboard's text (a block of spreadsheet cells) at the current cell.
    void pasteCellsCommand(const QString& block);

    // The window's unit system; switching converts every number of the network.
    UnitSystem windowUnits() const { return units_; }
    void switchUnits(UnitSystem units);

    // The settings and tables as they stand, and as a network (with the cells' problems).
    network::SettingTexts settings() const;
    // Calc and Print read the settings of the solve mode, Save all of them.
    network::CellReading reading(network::SettingScope scope = network::SettingScope::Mode) const;
    // Replaces everything the window holds by a network (nothing is asked).
    void setNetwork(const network::Network& network);
    // Replaces everything by the texts of a file opened for mending (nothing is asked).
    void setTables(const network::SettingTexts& settings, network::CellTable nodes,
                   network::CellTable pipes);

    // The last Calc's result while it is current (no edit since), else none.
    const network::NetworkResult* currentResult() const;
    // Unsaved work: an edit since the last open, save or clear.
    bool hasChanges() const { return changed_; }

    NetworkTableModel& nodesModel() const { return *nodes_; }
    NetworkTableModel& pipesModel() const { return *pipes_; }
    NetworkView& drawing() const { return *view_; }
    NetworkDesignPanel& designPanel() const { return *design_; }
    // The last Calc's search for the most demanding area, when it made one.
    const network::DesignAreaSearch* designSearch() const {
        return search_ ? &*search_ : nullptr;
    }

    // Opens at its design size, or smaller to fit the screen's work area.
    void setVisible(bool visible) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    QWidget* createSettings();
    QWidget* createTables();
    QWidget* createProjectPage();
    QImage printedDrawing() const;
    QWidget* createButtons();
    QTableView* createTableView(const QString& name, QAbstractItemModel* model, bool editable);
    void connectSelection();
    void createShortcuts();
    // Shows a table and gives it the focus.
    void showTable(network::Table table);
    // Enter and Tab in a table, while a cell is edited or not.
    bool editorKey(QTableView* view, QWidget* editor, QKeyEvent* key);
    bool moveAfterKey(QTableView* view, const QKeyEvent* key);
    // Solves off the window's thread, with a Cancel when it takes long.
    network::NetworkResult solveWithCancel(const network::Network& network);

    void inputsEdited();
    void refreshDrawing();
    void showResults();
    void showResultsInDrawing();
    // Draws a design area's heads (node indices of the solved network) on the drawing.
    void showDesignArea(const std::vector<int>& heads);
    // The search's summary and its warnings (another area more demanding, a margin short).
    QString designSummary(QStringList& warnings) const;
    void clearResults();
    void markOutOfDate();
    // Marks and lists the problems of a reading; `outcome` says what did not happen.
    void showProblems(const network::CellReading& read, const QString& outcome);
    // Marks and selects the nodes a no-solution names (those not connected to the source).
    void markProblemNodes(const network::CellReading& read, const network::NetworkResult& result);
    void updateSolveFields();
    // Sizes every column of the tables to its heading and contents.
    void fitTableColumns();
    void setSettings(const network::SettingTexts& texts);
    void resetDesignState();
    void showOpener();
    // Asks to save the work before `what` ("opening another network"); false when the user
    // cancels, or a save that was asked for failed.
    bool settleChanges(const QString& what);
    // Reads the tables into `read` for a save; false, with the problems shown, when the
    // network does not pass its checks.
    bool saveable(network::CellReading& read);
    // Opens a network or EPANET input file; the reason when it cannot, nothing changed.
    QString openFile(const QString& path);
    void setFileCaption(const QString& path);
    QTableView* currentTable() const;
    NetworkTableModel* modelOf(QTableView* view) const;

    NetworkTableModel* nodes_ = nullptr;
    NetworkTableModel* pipes_ = nullptr;
    NetworkResultModel* nodeResults_ = nullptr;
    NetworkResultModel* pipeResults_ = nullptr;
    NetworkView* view_ = nullptr;
    NetworkDesignPanel* design_ = nullptr;
    std::optional<network::DesignAreaSearch> search_;
    QTableView* nodesView_ = nullptr;
    QTableView* pipesView_ = nullptr;
    QTableView* nodeResultsView_ = nullptr;
    QTableView* pipeResultsView_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* problems_ = nullptr;
    QTimer* redraw_ = nullptr;
    QUndoStack* undo_ = nullptr;

    // The number settings (source pressure, static, residual, test flow): each one's text
    // before the last unit switch, while not edited since (a switch back restores it).
    static constexpr int kNumberSettings = 4;
    std::array<std::string, kNumberSettings> typedSettings_;

    UnitSystem units_ = UnitSystem::English;
    Opener opener_ = Opener::Menu;
    std::optional<network::NetworkResult> result_;
    network::Network solved_;          // the network the result belongs to
    std::vector<int> solvedNodeRows_;  // the table row of each of its nodes and pipes
    std::vector<int> solvedPipeRows_;
    bool outOfDate_ = false;
    bool changed_ = false;
    bool settingUp_ = false;  // fields are being filled by the window itself
    bool syncing_ = false;    // a selection is being passed between table and drawing
    QString filePath_;
};

}  // namespace floquist
