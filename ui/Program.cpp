#include "ui/Program.h"

#include "ui/ToolWindow.h"

namespace floquist {

ToolWindow* Program::window(const QString& name) const {
    for (ToolWindow* w : windows_) {
        if (w->objectName() == name) {
            return w;
        }
    }
    return nullptr;
}

UnitSystem Program::units() const {
    return main_ && main_->flowUnitCaption() != QLatin1String("GPM") ? UnitSystem::International
                                                                       : UnitSystem::English;
}

}  // namespace floquist
