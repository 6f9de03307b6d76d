#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <functional>

#include "core/Units.h"

// What the plots read; only the windows that fill or read them need the whole types.
namespace floquist::graph {
struct DemandPlotInput;
struct MDemandPlotInput;
struct PumpPlotInput;
struct SupplyPlotInput;
}  // namespace floquist::graph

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

// The program's tool windows. One window reaches another by its id, so that a renamed window
// cannot turn a hand-off into a silent no-op.
enum class WindowId {
    Supply,
    Demand,
    MultiDemand,
    Pumps,
    Friction,
    Discharge,
    Gradient,
    Worksheet,
    Tree,
    Grid,
    GridTables,
    GridLayout,
    Network,
    TitleBlock,
};
inline constexpr WindowId kAllWindows[] = {
    WindowId::Supply,     WindowId::Demand,     WindowId::MultiDemand, WindowId::Pumps,
    WindowId::Friction,   WindowId::Discharge,  WindowId::Gradient,    WindowId::Worksheet,
    WindowId::Tree,       WindowId::Grid,       WindowId::GridTables,  WindowId::GridLayout,
    WindowId::Network,    WindowId::TitleBlock,
};
// The window's object name, by which scripts and files name it ("MPump").
QString windowName(WindowId id);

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

    // Makes a tool window; called once, the first time the window is needed.
    using WindowFactory = std::function<ToolWindow*()>;

    // A window that exists from now on.
    void addWindow(ToolWindow* window);
    // A window that is made when it is first needed (shown, read, or reached by another
    // window), so that start-up makes none of them.
    void addWindowFactory(WindowId id, WindowFactory make);
    // Runs for every window made from a factory, once it is made.
    std::function<void(ToolWindow&)> windowMade;

    // Every tool window, made now if it was not yet.
    const QList<ToolWindow*>& windows() const;
    // The tool windows made so far.
    const QList<ToolWindow*>& madeWindows() const { return windows_; }
    // A tool window by its name ("Supply"), made now if it was not yet; nullptr when the
    // program has no such window.
    ToolWindow* window(const QString& name) const;
    // A tool window by its name if it has been made; nullptr otherwise. What a window that
    // is not yet made would do (hide, clear, go back to its design state) it does when made.
    ToolWindow* madeWindow(const QString& name) const;
    // The same by id: every id names a window of the program, made by then.
    ToolWindow* window(WindowId id) const { return window(windowName(id)); }
    ToolWindow* madeWindow(WindowId id) const { return madeWindow(windowName(id)); }
    template <class T>
    T* windowAs(WindowId id) const {
        return qobject_cast<T*>(window(id));
    }
    // A window by id as the typed entry point it offers the windows of lower layers (an
    // interface it implements, such as the Discharge window's receiver); nullptr when it
    // offers none. A window of a lower layer reaches a higher one only so, never by its
    // control names.
    template <class Receiver>
    Receiver* receiverOf(WindowId id) const {
        return dynamic_cast<Receiver*>(window(id));
    }

    PlotSources plotSources;

    // The program-wide unit system: the main window's flow unit caption `Flow(11)`.
    UnitSystem units() const;

  private:
    Platform& platform_;
    ProgramWindow* main_ = nullptr;
    // Looking a window up makes it, so the lists change in const lookups.
    mutable QList<ToolWindow*> windows_;
    mutable QList<QPair<QString, WindowFactory>> factories_;
};

}  // namespace floquist
