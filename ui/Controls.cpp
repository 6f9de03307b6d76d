#include "ui/Controls.h"

#include <QFocusEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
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

void EntryField::typeCharacters(const QString& text) {
    emit entered();
    selectAll();
    if (text.isEmpty()) {
        del();
    }
    for (const QChar c : text) {
        insert(QString(c));
    }
    leave();
}

void EntryField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        keepDisabledTextReadable(this);
    }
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

void OutputField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        keepDisabledTextReadable(this);
    }
}

void OutputField::showValue(double value) {
    setText(QString::fromStdString(formatNumber(value, pattern_.toStdString())));
}

namespace {

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// The contrast a disabled text is given: well above the least, because results stand in
// disabled fields and a thin anti-aliased digit looks lighter than its colour.
constexpr double kDisabledTextContrast = 7.0;

// The grey nearest to mid-grey that reads at kDisabledTextContrast on `background`: darker
// than mid-grey on a light background, lighter on a dark one.
QColor readableGreyOn(const QColor& background) {
    const bool lightBackground = relativeLuminance(background) >= 0.18;
    for (int step = 0; step <= 128; ++step) {
        const int level = lightBackground ? 128 - step : 127 + step;
        const QColor grey(level, level, level);
        if (contrastRatio(grey, background) >= kDisabledTextContrast) {
            return grey;
        }
    }
    return lightBackground ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void keepDisabledTextReadable(QWidget* widget) {
    const QPalette current = widget->palette();
    const QPalette readable = withReadableDisabledText(current);
    if (readable != current) {
        widget->setPalette(readable);
    }
}

QPalette withReadableDisabledText(QPalette palette) {
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& [text, background] : pairs) {
        const QColor back = palette.color(QPalette::Disabled, background);
        if (contrastRatio(palette.color(QPalette::Disabled, text), back) < kReadableContrast) {
            palette.setColor(QPalette::Disabled, text, readableGreyOn(back));
        }
    }
    return palette;
}

}  // namespace floquist
