#pragma once

#include <QString>
#include <QWidget>

#include "ui/Controls.h"
#include "core/Units.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace floquist {

class Program;

// A tool window: exists for the whole run, owned by the main window, shown and hidden.
// Subclasses build their controls with the add* helpers (design positions in twips) and
// give them the control names the program uses ("gpm(0)", "Plot").
class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    // `name` is the window's name ("Supply"), `caption` its design caption.
    ToolWindow(Program& program, const QString& name, const QString& caption, QWidget* owner);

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
    QWidget* control(const QString& name) const;
    // Sets the text of a label, button, frame or field by its name; unknown names are skipped.
    void setCaption(const QString& controlName, const QString& text);
    QString captionOf(const QString& controlName) const;

  protected:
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

  private:
    Program& program_;
    QString designCaption_;
    Placement placement_ = Placement::OnPaper;
};

}  // namespace floquist
