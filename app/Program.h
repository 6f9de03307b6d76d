#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/Units.h"
#include "graph/GraphPlot.h"

namespace floquist {

class MainWindow;
class Platform;
class ToolWindow;

// Where the plots read their inputs: each data window registers the function that reads its
// fields (the supply window its supply, and so on). An unset source plots nothing.
struct PlotSources {
    std::function<graph::SupplyPlotInput()> supply;
    std::function<graph::DemandPlotInput()> demand;
    std::function<graph::MDemandPlotInput()> multiDemand;
    std::function<graph::PumpPlotInput()> pumps;
};

// The running program: its platform, its main window and every tool window by name.
class Program {
  public:
    explicit Program(Platform& platform) : platform_(platform) {}

    Platform& platform() const { return platform_; }
    MainWindow& graph() const { return *graph_; }
    void setGraph(MainWindow* graph) { graph_ = graph; }

    void addWindow(ToolWindow* window) { windows_.append(window); }
    const QList<ToolWindow*>& windows() const { return windows_; }
    // A tool window by its name ("Supply"), or nullptr.
    ToolWindow* window(const QString& name) const;
    template <class T>
    T* windowAs(const QString& name) const {
        return qobject_cast<T*>(window(name));
    }

    PlotSources plotSources;

    // The program-wide unit system: the main window's flow unit caption `Flow(11)`.
    UnitSystem units() const;

  private:
    Platform& platform_;
    MainWindow* graph_ = nullptr;
    QList<ToolWindow*> windows_;
};

}  // namespace floquist
