/*
 * Draws a caption as lines broken only at spaces, centred across the contents area and stacked up
 * from its bottom.
 */
#include "ui/HeadingLabel.h"

#include <QPainter>

namespace floquist {

HeadingLabel::HeadingLabel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
}

QStringList HeadingLabel::linesOf(const QString& caption, const QFontMetrics& metrics,
                                  int width) {
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        // A word moves to a new line only when the line already has words, so a word wider than
        // `width` still sits alone on a line and overflows it.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

void HeadingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   foregroundRole()));
    const QRect area = contentsRect();
    const QStringList lines = linesOf(text(), fontMetrics(), area.width());
    const int lineHeight = fontMetrics().lineSpacing();
    // Lines stand on the bottom edge: with the area's bottom at 59, three lines of 15 pixels start
    // at 15, 30 and 45; more lines than fit start above the area, and TextDontClip keeps them
    // drawn.
    int top = area.bottom() + 1 - static_cast<int>(lines.size()) * lineHeight;
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, line);
        top += lineHeight;
    }
}

}  // namespace floquist
