#include "ui/Controls.h"

#include <QFocusEvent>
#include <QTimer>

#include "core/NumberFormat.h"

namespace floquist {

EntryField::EntryField(const QString& name, const QString& defaultText, QWidget* parent)
    : QLineEdit(defaultText, parent), defaultText_(defaultText) {
    setObjectName(name);
}

void EntryField::typeText(const QString& text) {
    emit entered();
    selectAll();
    insert(text);
    leave();
}

void EntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit entered();
    // Select after Qt has placed the cursor for a mouse click.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void EntryField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        emit left();
    }
}

OutputField::OutputField(const QString& name, const QString& pattern, QWidget* parent)
    : QLineEdit(parent), pattern_(pattern) {
    setObjectName(name);
    setEnabled(false);
}

void OutputField::showValue(double value) {
    setText(QString::fromStdString(formatNumber(value, pattern_.toStdString())));
}

}  // namespace floquist
