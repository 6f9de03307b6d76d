#pragma once

#include <QLineEdit>
#include <QString>

namespace floquist {

// Converts design twips to pixels (15 twips to a pixel).
constexpr int twipsToPixels(double twips) {
    return static_cast<int>(twips / 15.0 + 0.5);
}

// An entry field: a text field holding a number (or a text) as text, selected whole when it
// gains the focus, and checked when it is left. `left()` is raised when the user moves the
// focus elsewhere (Tab, a click) and when a script leaves the field; not when a message box
// or another window takes the focus for a moment.
class EntryField : public QLineEdit {
    Q_OBJECT
  public:
    EntryField(const QString& name, const QString& defaultText, QWidget* parent);

    const QString& defaultText() const { return defaultText_; }
    void setDefaultText(const QString& text) { defaultText_ = text; }
    void reset() { setText(defaultText_); }

    // What a user does: enter the field, type a text over its selection, and leave it.
    void typeText(const QString& text);
    void leave() { emit left(); }

  signals:
    void entered();
    void left();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QString defaultText_;
};

// An output field: a disabled text field that shows its value in its display pattern.
class OutputField : public QLineEdit {
    Q_OBJECT
  public:
    OutputField(const QString& name, const QString& pattern, QWidget* parent);
    // Shows a value in the field's pattern; a text that is not a number is shown as it is.
    void showValue(double value);
    const QString& pattern() const { return pattern_; }

  private:
    QString pattern_;
};

}  // namespace floquist
