#pragma once

#include <QMainWindow>
#include <QHash>
#include <QMap>
#include <QSize>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "ui/PictureHistory.h"
#include "ui/Program.h"
#include "ui/ToolWindow.h"
#include "core/Units.h"
#include "graph/GraphPlot.h"

class QAction;
class QLabel;
class QMenu;

namespace floquist {

class Canvas;
class MarginPanel;
class Program;
class TitleBlockFrame;

// The main window `Graph`: the graph paper, the logo, the title block and the menus that
// lead to every other window and graph command.
class MainWindow : public QMainWindow, public ProgramWindow {
    Q_OBJECT
  public:
    explicit MainWindow(Program& program);

    enum class SplashScreen { Show, Skip };
    // The start-up sequence: splash (unless skipped, for a picture drawn without a screen),
    // layout, empty paper, logo, title block, Default.ini and its unit switch, snapshot 0.
    void startUp(SplashScreen splash = SplashScreen::Show);
    // The screen's work area in pixels that the layout uses; by default the screen's own.
    void setWorkAreaOverride(std::optional<QSize> pixels) { workAreaOverride_ = pixels; }
    QSize workArea() const override;

    Program& program() const { return program_; }
    Canvas& canvas() const { return *canvas_; }
    PictureHistory& history() { return history_; }
    graph::PlotMaxima& maxima() { return maxima_; }
    // The curves the last "&Graph" or AutoGraph left out, and why; empty when all were drawn.
    const std::vector<graph::PlotStop>& plotStops() const { return plotStops_; }
    // The scale from the captions of Flow(10), Pres(10) and Pres(11); none when a caption is
    // not a number.
    std::optional<graph::PlotLimits> plotLimits() const;
    // What the plots read from the data windows now.
    graph::GraphPlotInput plotInput() const;
    // Makes the data windows the plots read that have not given their source yet, so that one
    // the user never opened plots its design state.
    void makePlotSources() const;

    QLabel* flowLabel(int i) const { return flowLabels_.at(static_cast<std::size_t>(i)); }
    QLabel* presLabel(int i) const { return presLabels_.at(static_cast<std::size_t>(i)); }
    QString flowUnitCaption() const override;
    UnitSystem units() const;
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QList<QAction*> allActions() const;
    QWidget* titleBlock() const;
    // The logo `Picture2` as loaded from Logo.gif (null when there is none), for reports.
    QImage logoImage() const override;
    QRect paperArea() const override;
    QWidget& widget() override { return *this; }

    // Draws the empty paper and places the title block and the axis labels.
    void clearscreen();
    // The English and International switches.
    void switchUnits(UnitSystem units);
    // The Unit menu's switches: first asks to save work the switch would discard.
    void switchUnitsCommand(UnitSystem units);
    // File > Exit: asks to save work that would be lost, then ends the program.
    void exitCommand();
    // True when the graph's data (supply, demand, multi-demand, title block) hold changes
    // made since the graph file was last opened or saved or the data were cleared.
    bool graphWorkChanged() const;
    // Writes Default.ini with the current unit system; tells the user when that fails.
    void setCurrentUnitsAsDefault();
    // The Clear command.
    void clearCommand();
    // Plots the demand, the multiple demands, the supply and the pump tests, then stores a
    // snapshot.
    void plotEverything();
    // Stores the current picture as the next snapshot of the history.
    void pushSnapshot();
    void undo();
    void redo();
    // Sets the axis labels for a flow or pressure limit (a number of the limit menus).
    void setFlowLimit(int limit);
    void setPressureLimit(int limit);
    // The margin table on the graph (`MarginTable`).
    MarginPanel& marginPanel() const { return *margins_; }
    // Shows the title-block entry window.
    void showTitleBlockEntry();
    void openWebPage(const QString& address);

    static QString productCaption();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createCanvas();
    void createActions();
    void createMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& shortcut = {});
    void layoutToWorkArea();
    void placeLogo();
    void placeAxisLabels();
    void spaceFlowCaptions();
    void readDefaultUnits();
    void showDataWindow(WindowId id);
    void showUtility(WindowId id);
    void help(int topic, int topicAfter);
    void askForUpdates();
    // Graph-file, printing, copying and limit commands.
    void openGraphFile();
    void saveGraphFile();
    void printGraph();
    void copyGraph();
    void autoGraph();
    void plotSupply();
    void plotDemand();
    void plotMultiDemand();
    void plotPumps();
    // Shows the supply margins of the graph just plotted from `input`, clear of its curves.
    void showMarginTable(const graph::GraphPlotInput& input);

    Program& program_;
    Canvas* canvas_ = nullptr;
    QLabel* logo_ = nullptr;
    TitleBlockFrame* titleBlock_ = nullptr;
    MarginPanel* margins_ = nullptr;
    std::array<QLabel*, 12> flowLabels_{};
    std::array<QLabel*, 12> presLabels_{};
    QMap<QString, QAction*> actions_;
    QMap<QString, QMenu*> menus_;
    PictureHistory history_;
    graph::PlotMaxima maxima_;
    std::vector<graph::PlotStop> plotStops_;
    // Tells the user which curves the last plot left out (Graph Error).
    void reportPlotStops();
    // The graph's data as one text, and as they were last opened, saved or cleared.
    QHash<QString, QString> graphWorkState() const;
    void markGraphWorkKept();
    // The work of `windows` and, with `graph`, the graph's data, as the question lists them.
    std::vector<UnsavedWork> unsavedWorks(std::span<const WindowId> windows,
                                          bool graph);
    std::optional<QHash<QString, QString>> keptGraphWork_;
    std::optional<QSize> workAreaOverride_;
    int helpTopic_ = 0;
    // The unit system of the last unit switch; none before the first.
    std::optional<UnitSystem> switchedUnits_;
};

}  // namespace floquist
