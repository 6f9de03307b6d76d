#pragma once

#include <QLineEdit>
#include <QStringList>
#include <vector>

#include "app/tests/ProgramFixture.h"

namespace floquist {

// The whole program, with what the calculator window tests read: control flags, the
// messages shown, and stand-in fields in windows that do not have them yet.
class CalculatorWindowFixture : public ProgramFixture {
  protected:
    // "visible", "enabled" or "checked" of "Window.control".
    bool flag(const QString& qualified, const QString& which) const {
        const QStringList parts = qualified.split('.');
        return state()["windows"][parts[0]]["controls"][parts[1]][which].toBool();
    }
    bool visible(const QString& qualified) const { return flag(qualified, "visible"); }
    bool enabled(const QString& qualified) const { return flag(qualified, "enabled"); }
    bool windowVisible(const QString& name) const {
        return state()["windows"][name]["visible"].toBool();
    }
    QString caption(const QString& window) const {
        return state()["windows"][window]["caption"].toString();
    }

    // "Title: text" of every message box shown so far.
    std::vector<QString> messages() {
        std::vector<QString> shown;
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            if (q.kind == QLatin1String("message")) {
                shown.push_back(q.title + ": " + q.text);
            }
        }
        return shown;
    }

    // Gives `window` a text field `name` holding `text` when it has none (a window whose
    // controls are still to come), or sets the text of the one it has.
    void standInField(const QString& window, const QString& name, const QString& text) {
        ToolWindow* w = program().window(window);
        ASSERT_NE(w, nullptr);
        auto* field = w->findChild<QLineEdit*>(name);
        if (!field) {
            field = new QLineEdit(w);
            field->setObjectName(name);
        }
        field->setText(text);
    }

    // Sets a field's text as a program would, without entering or leaving it.
    void setQuietly(const QString& window, const QString& name, const QString& text) {
        auto* field = program().window(window)->findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setText(text);
    }
};

}  // namespace floquist
