#pragma once

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>
#include <span>

#include "core/FieldRule.h"
#include "core/Units.h"
#include "ui/Controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace floquist {

class Platform;
class Program;
enum class WindowId;

// A tool window: exists for the whole run, owned by the main window, shown and hidden.
// Subclasses build their controls with the add* helpers (design positions in twips) and
// give them the control names the program uses ("gpm(0)", "Plot").
class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    // `name` is the window's name ("Supply"), `caption` its design caption.
    ToolWindow(Program& program, WindowId id, const QString& caption, QWidget* owner);

    Program& program() const { return program_; }
    const QString& designCaption() const { return designCaption_; }

    // The window's Clear command (what the main window's Clear and the unit switches run).
    virtual void clearCommand() {}
    // The window's Exit command: close and reset to the design state.
    virtual void exitCommand() { hide(); }
    // Called when the main window's menu opens this window (before it is shown).
    virtual void openFromMenu() {}
    // Called when another window (`caller`, its name) opens this one for its unit system
    // (before it is shown); the window's Paste and Exit return there.
    virtual void openFrom(const QString& caller, UnitSystem units) {
        Q_UNUSED(caller);
        Q_UNUSED(units);
    }

    // Where the window opens each time it is shown after being hidden; always wholly inside
    // the main window, which covers the screen's work area, and below its menu bar.
    enum class Placement {
        OnPaper,         // its top-left corner a little inside the graph paper's top-left
        CentredOnOwner,  // centred on the main window
    };
    void setPlacement(Placement placement) { placement_ = placement; }
    // The top-left corner the window opens at, in screen coordinates.
    QPoint openingPosition() const;

    // Shows the window modeless above its owner and gives it the focus.
    void showAndFocus();
    void setVisible(bool visible) override;

    // A control of this window by its name, or nullptr.
    QWidget* control(const QString& name) const { return child<QWidget>(name); }
    // The first child of this window of a kind by its name, or nullptr (as findChild finds it).
    // Found once, then kept: a window looks its fields up by name many times a command.
    template <class T>
    T* child(const QString& name) const {
        return static_cast<T*>(cachedChild(name, T::staticMetaObject));
    }
    // Sets the text of a label, button, frame or field by its name; unknown names are skipped.
    void setCaption(const QString& controlName, const QString& text);
    QString captionOf(const QString& controlName) const;

    // Every named text field of this window (its own, not an owned window's) as "name=text",
    // and every option and check box as "name=1" or "name=0", one per line in a fixed order;
    // the controls named in `except` are left out. Two states are equal exactly when a user
    // would see the same fields.
    QString fieldsState(const QSet<QString>& except = {}) const;

    // ---- Work kept in the window's own file ----
    // What the question before a reset calls the window's work ("the tree design"); empty for
    // a window whose work has no file of its own.
    virtual QString workName() const { return {}; }
    // True when the window holds changes made since it was last opened, saved or cleared.
    virtual bool workChanged() const;
    // The window's own Save (its file dialog); the work is kept when workChanged() is then false.
    virtual void saveWork() {}

  protected:
    // The fields the window's file keeps, as one text (by default its inputs).
    virtual QString workState() const { return inputsState(); }
    // The work as it stands is the work last opened, saved or cleared.
    void markWorkKept();

    // ---- Outputs that describe their inputs ----
    // A calculator's outputs describe the inputs they were calculated from. Once an input
    // differs, they no longer do: they are cleared at once (clearOutputs), so that no window,
    // report or file takes them for current, and a hand-off calculates again first.
    // The inputs the outputs are calculated from, as one text.
    virtual QString inputsState() const { return {}; }
    // Sets the outputs (and any results kept beside them) to their cleared state.
    virtual void clearOutputs() {}
    // The outputs now describe the inputs as they stand.
    void markOutputsCurrent();
    // The outputs no longer describe any inputs (a calculation stopped part way).
    void markOutputsOutOfDate() { resultInputs_.reset(); }
    bool outputsCurrent() const { return resultInputs_.has_value(); }
    // Clears the outputs when the inputs differ from those they were calculated from.
    void checkOutputsCurrent();
    // Every named text field, option and check box of the window, except the controls named
    // in `except`, runs checkOutputsCurrent when it changes.
    void watchInputs(const QSet<QString>& except);
    // While one lives, changed fields are not compared (a calculation or a file is writing
    // them); the writer then marks the outputs current or checks them.
    class QuietInputs {
      public:
        explicit QuietInputs(ToolWindow& window) : window_(window) { ++window_.quiet_; }
        ~QuietInputs() { --window_.quiet_; }
        QuietInputs(const QuietInputs&) = delete;
        QuietInputs& operator=(const QuietInputs&) = delete;

      private:
        ToolWindow& window_;
    };

    EntryField* addField(const QString& name, const QString& defaultText, double left, double top,
                         double width, double height = 285);
    OutputField* addOutput(const QString& name, const QString& pattern, double left, double top,
                           double width, double height = 285);
    QLabel* addLabel(const QString& name, const QString& caption, double left, double top,
                     double width, double height = 255);
    // A label of wrapped text that grows with its text, moving the controls below it.
    GrowingText* addGrowingText(const QString& name, double left, double top, double width,
                                double height);
    QPushButton* addButton(const QString& name, const QString& caption, double left, double top,
                           double width, double height = 375);
    QRadioButton* addOption(const QString& name, const QString& caption, double left, double top,
                            double width, double height = 255, QWidget* parent = nullptr);
    QCheckBox* addCheck(const QString& name, const QString& caption, double left, double top,
                        double width, double height = 255);
    QGroupBox* addFrame(const QString& name, const QString& caption, double left, double top,
                        double width, double height);
    // Sets the window's client size from design twips.
    void setDesignSize(double width, double height);

    // Shows a message through the platform with the window's error title.
    void showError(const QString& text, const QString& title);
    // After opening `path`, a file that holds values the window's field checks refuse: one
    // message under the window's error title lists each field, its value as the file states
    // it (in `fileUnits`) and why. Nothing is shown when there are none.
    void showRefusedFileValues(const QString& path, std::span<const FileFieldProblem> problems,
                               UnitSystem fileUnits, UnitSystem windowUnits,
                               const QString& title);

  private:
    QWidget* cachedChild(const QString& name, const QMetaObject& kind) const;

    Program& program_;
    // Children found by kind and name.
    mutable QHash<QPair<const QMetaObject*, QString>, QPointer<QWidget>> children_;
    QString designCaption_;
    Placement placement_ = Placement::OnPaper;
    std::optional<QString> resultInputs_;  // the inputs the outputs describe, if any
    std::optional<QString> keptWork_;      // the work as last opened, saved or cleared
    int quiet_ = 0;                        // QuietInputs alive
};

// Work that a reset (a unit switch, Clear, Exit) would discard, and how to keep it.
struct UnsavedWork {
    QString name;                  // "the tree design"
    std::function<bool()> changed;  // holds changes not yet saved
    std::function<void()> save;     // the window's own Save
};

// The work of a tool window that has a file of its own.
UnsavedWork unsavedWorkOf(ToolWindow& window);

// Before `action` ("switching units", "clearing", "exiting") discards work: for each work that
// holds changes, asks "Save changes to <name> before <action>?" (Yes, No, Cancel). Yes saves
// through the work's own Save, No discards, Cancel abandons; a save that does not keep the
// work (its dialog cancelled, the file not written) abandons too. True when the action may go
// on.
bool settleUnsavedWork(Platform& platform, QWidget* owner, const std::vector<UnsavedWork>& works,
                       const QString& action);

}  // namespace floquist
