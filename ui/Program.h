#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

#include "core/Units.h"
#include "graph/GraphPlot.h"

namespace floquist {

class Platform;
class ToolWindow;

// The main window as every tool window sees it: a window to enable and bring forward, the logo
// that reports print, and the flow unit caption that holds the program's unit system. The
// program's main window implements it.
class ProgramWindow {
  public:
    virtual QWidget& widget() = 0;
    virtual QImage logoImage() const = 0;
    virtual QString flowUnitCaption() const = 0;
    // The graph paper in screen coordinates (below the menu bar); tool windows open on it.
    virtual QRect paperArea() const { return {}; }
    // The screen's work area the main window is laid out on, pixels; empty when unknown.
    virtual QSize workArea() const { return {}; }

  protected:
    ~ProgramWindow() = default;
};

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
    // The main window, which tool windows enable and bring forward when they close.
    QWidget& mainWindow() const { return main_->widget(); }
    ProgramWindow& mainWindowLink() const { return *main_; }
    bool hasMainWindow() const { return main_ != nullptr; }
    void setMainWindow(ProgramWindow* main) { main_ = main; }
    // The main window's logo, drawn at the top of every report.
    QImage logoImage() const { return main_ ? main_->logoImage() : QImage(); }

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
    ProgramWindow* main_ = nullptr;
    QList<ToolWindow*> windows_;
};

}  // namespace floquist
