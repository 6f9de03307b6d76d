#include "app/SplashArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include "core/Product.h"

namespace floquist {

namespace {

constexpr QSize kPictureSize(622, 393);

// A pipe drawn as a shaded red cylinder from a to b.
void drawPipe(QPainter& p, QPointF a, QPointF b, double thickness) {
    p.setPen(QPen(QColor(120, 0, 0), thickness + 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(QColor(210, 20, 20), thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(
        QPen(QColor(255, 140, 140), std::max(1.0, thickness / 3), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a - QPointF(0, thickness / 4), b - QPointF(0, thickness / 4));
}

// A sprinkler head hanging below a branch line.
void drawHead(QPainter& p, QPointF at) {
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawRect(QRectF(at.x() - 2, at.y(), 4, 7));
    QPainterPath deflector;
    deflector.moveTo(at.x() - 6, at.y() + 10);
    deflector.lineTo(at.x() + 6, at.y() + 10);
    deflector.lineTo(at.x(), at.y() + 7);
    deflector.closeSubpath();
    p.drawPath(deflector);
}

}  // namespace

QImage drawSplashArtwork() {
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The horizontal main with a short riser below it, and the cross main rising diagonally
    // to the upper right; six branch lines leave the cross main with their heads.
    const QPointF mainStart(40, 330), mainEnd(250, 330);
    drawPipe(p, mainStart, mainEnd, 10);
    drawPipe(p, QPointF(60, 330), QPointF(60, 380), 10);
    const QPointF crossStart = mainEnd, crossEnd(560, 150);
    drawPipe(p, crossStart, crossEnd, 8);
    for (int i = 0; i < 6; ++i) {
        const double t = (i + 0.5) / 6.0;
        const QPointF on = crossStart + (crossEnd - crossStart) * t;
        const QPointF end = on + QPointF(-150, -70);
        drawPipe(p, on, end, 5);
        for (int h = 1; h <= 4; ++h) {
            drawHead(p, on + (end - on) * (h / 4.5) + QPointF(0, 3));
        }
    }

    // The product name in large bold italic type, the version lines and the credit.
    QFont name(QStringLiteral("DejaVu Serif"), 44, QFont::Bold, true);
    p.setFont(name);
    p.setPen(QColor(20, 20, 120));
    p.drawText(QRectF(0, 20, 622, 80), Qt::AlignCenter, QString::fromUtf8(kProductName.data()));
    QFont small(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    p.setFont(small);
    p.setPen(Qt::black);
    p.drawText(QRectF(330, 250, 280, 22), Qt::AlignRight,
               QString::fromUtf8(kVersionLine.data(), kVersionLine.size()));
    p.drawText(QRectF(330, 274, 280, 22), Qt::AlignRight,
               QString::fromUtf8(kModifiedLine.data(), kModifiedLine.size()));
    QFont credit(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(credit);
    p.drawText(QRectF(330, 355, 280, 22), Qt::AlignRight,
               QString::fromUtf8(kCreditLine.data(), kCreditLine.size()));
    return image;
}

}  // namespace floquist
