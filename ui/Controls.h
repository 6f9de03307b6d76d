#pragma once

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>

namespace floquist {

// Converts design twips to pixels (15 twips to a pixel).
constexpr int twipsToPixels(double twips) {
    return static_cast<int>(twips / 15.0 + 0.5);
}

// The property of a results table whose scripted reading ("cells") starts with its heading
// row and starts each row with its label, as the table shows them; other tables of a model
// are read as their headings beside their cells.
inline constexpr char kLabelledCells[] = "labelledCells";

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
    // The same, one character at a time, so that checks made at every change see each
    // unfinished text ("-", "-1", "-10") as a user's typing makes them.
    void typeCharacters(const QString& text);
    void leave() { emit left(); }

  signals:
    void entered();
    void left();

  protected:
    void changeEvent(QEvent* event) override;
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

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QString pattern_;
};

// Entering any field of a column selects the text of every field of the column; leaving the
// field ends that selection, so that no highlight stays behind once the focus has moved on.
void selectAsColumn(const QList<EntryField*>& column);

// A label of wrapped text that may run to several lines (a result explained in words). It is
// as tall as its text needs, never less than its design height; the controls that stand below
// it in its column move down with its bottom edge, and the window grows to keep them in view,
// so that no line is cut off or covered whatever the text and the font.
class GrowingText : public QLabel {
    Q_OBJECT
  public:
    GrowingText(const QString& name, QWidget* window);

    // Shows the text and lays the column out again.
    void showText(const QString& text);
    // Fits the label to its text and moves what stands below it.
    void fitToText();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // The design places, taken when the label first fits itself: its height, the tops of the
    // controls below it and the window's size.
    void takeDesignPlaces();

    bool placesTaken_ = false;
    int designHeight_ = 0;
    QSize designWindow_;
    QHash<QWidget*, int> designTops_;
};

// The contrast ratio of two colours as the accessibility guidelines define it: from 1 (the
// same) to 21 (black on white). Body text wants at least 4.5.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast of a disabled field's text on its background in every window.
inline constexpr double kReadableContrast = 4.5;

// A palette whose disabled texts (results shown in disabled fields, disabled captions) read
// at kReadableContrast or more on their backgrounds, still lighter than enabled text.
QPalette withReadableDisabledText(QPalette palette);
// Applies withReadableDisabledText to a control that has colours of its own (a field with a
// tinted background); the fields call it whenever their palette changes.
void keepDisabledTextReadable(QWidget* widget);

}  // namespace floquist
