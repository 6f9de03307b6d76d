/*
 * Implements entry fields, output fields, a growing label and the palette adjustment that keeps
 * their disabled text readable. Entry fields raise entered on focus or scripted typing, and left
 * on a real focus move or a scripted leave; selectAsColumn ties those two signals to text
 * selection across a column. GrowingText records the layout below it the first time it fits
 * itself, then moves those controls and resizes the window by however much it grows. Both field
 * types reapply withReadableDisabledText whenever their palette changes, raising a disabled text
 * colour to a grey that reads on its background.
 */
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

// Mirrors a user's edit: entered first, so any column selection applies; the whole text replaced
// in one insert; then left, so the checks run.
void EntryField::typeText(const QString& text) {
    emit entered();
    selectAll();
    insert(text);
    leave();
}

void EntryField::typeCharacters(const QString& text) {
    emit entered();
    selectAll();
    // With empty text no insert follows, so del clears the selected text and the field ends empty.
    if (text.isEmpty()) {
        del();
    }
    for (const QChar c : text) {
        // The first insert replaces the selection and later ones append, so each change is seen in
        // turn: "-1" gives "-" then "-1".
        insert(QString(c));
    }
    leave();
}

void EntryField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // keepDisabledTextReadable only sets a palette that differs from the current one, so the
        // PaletteChange it raises stops on the next pass.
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

void selectAsColumn(const QList<EntryField*>& column) {
    for (EntryField* field : column) {
        // Each lambda holds its own copy of the pointer list; the field is the context object, so
        // the connection ends when the field is destroyed.
        QObject::connect(field, &EntryField::entered, field, [column] {
            for (EntryField* f : column) {
                f->selectAll();
            }
        });
        QObject::connect(field, &EntryField::left, field, [column] {
            for (EntryField* f : column) {
                f->deselect();
            }
        });
    }
}

GrowingText::GrowingText(const QString& name, QWidget* window) : QLabel(window) {
    setObjectName(name);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void GrowingText::showText(const QString& text) {
    setText(text);
    fitToText();
}

void GrowingText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font or style changes the lines the text needs; before the first text there is
    // nothing to fit (and the window may still be building the controls below).
    if (placesTaken_ &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        fitToText();
    }
}

void GrowingText::takeDesignPlaces() {
    placesTaken_ = true;
    designHeight_ = height();
    QWidget* owner = parentWidget();
    // A fixed-size window (minimum equals maximum) records its fixed size; any other window
    // records its current size.
    designWindow_ = owner->minimumSize() == owner->maximumSize() ? owner->minimumSize()
                                                                  : owner->size();
    const QRect band = geometry();
    for (QObject* child : owner->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w == this || w->isWindow()) {
            continue;
        }
        const QRect place = w->geometry();
        // Only controls that overlap the label horizontally and start at or below its bottom edge
        // are recorded; their tops are later offset.
        const bool sameColumn = place.left() < band.right() && place.right() > band.left();
        if (sameColumn && place.top() >= band.bottom()) {
            designTops_.insert(w, place.top());
        }
    }
}

void GrowingText::fitToText() {
    QWidget* owner = parentWidget();
    if (owner == nullptr) {
        return;
    }
    if (!placesTaken_) {
        takeDesignPlaces();
    }
    // Never less than the design height, so grow is 0 or more. For example, a design height of 40
    // px and a text needing 70 px give grow 30, and every recorded control moves 30 px down from
    // its design top.
    const int needed = std::max(designHeight_, heightForWidth(width()));
    const int grow = needed - designHeight_;
    resize(width(), needed);
    int lowest = 0;
    for (auto it = designTops_.cbegin(); it != designTops_.cend(); ++it) {
        it.key()->move(it.key()->x(), it.value() + grow);
        lowest = std::max(lowest, it.value() + grow + it.key()->height());
    }
    // The window keeps a margin under the lowest control of the column.
    constexpr double kBottomMargin = 120;  // twips
    // 120 twips is 8 pixels. The width stays the design width; the height is the larger of the
    // design height and the lowest control's bottom plus 8.
    const QSize size(designWindow_.width(),
                     std::max(designWindow_.height(), lowest + twipsToPixels(kBottomMargin)));
    // A fixed-size window cannot be resized past its maximum, so its fixed size is set again.
    if (owner->minimumSize() == owner->maximumSize()) {
        owner->setFixedSize(size);
    } else {
        owner->resize(size);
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
        // Linearizes an sRGB channel in the 0–1 range before the weighted sum.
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
    // A luminance of 0.18 or more counts as a light background.
    const bool lightBackground = relativeLuminance(background) >= 0.18;
    // Tries one level at a time, from 128 down to 0 or from 127 up to 255, so the first grey that
    // reaches 7:1 is the one nearest mid-grey; if none does, black or white is returned.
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
    // The lighter luminance goes on top, so the order of the arguments does not matter: black on
    // white is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void keepDisabledTextReadable(QWidget* widget) {
    const QPalette current = widget->palette();
    const QPalette readable = withReadableDisabledText(current);
    // Setting only a changed palette avoids raising a PaletteChange for nothing.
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
        // Each text role is checked against its own disabled background; only a role below 4.5 is
        // replaced, and the replacement reaches at least 4.5, aiming for 7.
        if (contrastRatio(palette.color(QPalette::Disabled, text), back) < kReadableContrast) {
            palette.setColor(QPalette::Disabled, text, readableGreyOn(back));
        }
    }
    return palette;
}

}  // namespace floquist
