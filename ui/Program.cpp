/*
 * Keeps the program's tool windows in two lists: made windows, and factories keyed by object name.
 * Looking up a name that has only a factory makes the window there and then. It is moved to the
 * made list and the windowMade hook runs on it. The file also maps window ids to object names and
 * derives the unit system from the main window's flow unit caption.
 */
#include "ui/Program.h"

#include "ui/ToolWindow.h"

namespace floquist {

QString windowName(WindowId id) {
    switch (id) {
        case WindowId::Supply: return QStringLiteral("Supply");
        case WindowId::Demand: return QStringLiteral("Demand");
        case WindowId::MultiDemand: return QStringLiteral("MDemand");
        case WindowId::Pumps: return QStringLiteral("MPump");
        case WindowId::Friction: return QStringLiteral("Friction");
        case WindowId::Discharge: return QStringLiteral("Discharge");
        case WindowId::Gradient: return QStringLiteral("Gradient");
        case WindowId::Worksheet: return QStringLiteral("Head");
        case WindowId::Tree: return QStringLiteral("TreeCalc");
        case WindowId::Grid: return QStringLiteral("GridCalc");
        case WindowId::GridTables: return QStringLiteral("CTable");
        case WindowId::GridLayout: return QStringLiteral("Gridlay");
        case WindowId::Network: return QStringLiteral("Network");
        case WindowId::TitleBlock: return QStringLiteral("Titleblock");
    }
    // Reached only for a value outside the listed ids; the empty name matches no window.
    return {};
}

void Program::addWindow(ToolWindow* window) {
    windows_.append(window);
}

void Program::addWindowFactory(WindowId id, WindowFactory make) {
    factories_.append({windowName(id), std::move(make)});
}

ToolWindow* Program::madeWindow(const QString& name) const {
    for (ToolWindow* w : windows_) {
        if (w->objectName() == name) {
            return w;
        }
    }
    return nullptr;
}

ToolWindow* Program::window(const QString& name) const {
    if (ToolWindow* made = madeWindow(name)) {
        return made;
    }
    for (qsizetype i = 0; i < factories_.size(); ++i) {
        if (factories_[i].first == name) {
            // The factory is moved out and removed before it runs, so it is called at most once. A
            // lookup of the same name from inside it finds neither a window nor a factory and gets
            // nullptr.
            const WindowFactory make = std::move(factories_[i].second);
            factories_.removeAt(i);
            ToolWindow* w = make();
            windows_.append(w);
            if (windowMade) {
                windowMade(*w);
            }
            return w;
        }
    }
    return nullptr;
}

const QList<ToolWindow*>& Program::windows() const {
    // Each window() call removes the first factory, so the loop ends once every factory has made
    // its window.
    while (!factories_.isEmpty()) {
        window(factories_.first().first);
    }
    return windows_;
}

UnitSystem Program::units() const {
    // Any caption other than "GPM" means International; with no main window the system is English.
    return main_ && main_->flowUnitCaption() != QLatin1String("GPM") ? UnitSystem::International
                                                                       : UnitSystem::English;
}

}  // namespace floquist
