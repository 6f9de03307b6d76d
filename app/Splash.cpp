/*
 * Provides the splash window: its picture is made once in the constructor, unpacked from the runs
 * generated at build time or, when they yield a null picture, drawn on the spot. showFor centres
 * the frameless tool window on the given screen size, shows it and starts a single-shot timer
 * whose timeout hides it. paintEvent fills the window white and centres the picture.
 */
#include "app/Splash.h"

#include <QPainter>

#include "app/SplashArtwork.h"
#include "ui/Controls.h"
#include "ui/PackedPicture.h"

namespace floquist {

QImage Splash::artwork() {
    const PackedPicture picture = PackedPicture::fromRuns(QSize(kSplashWidth, kSplashHeight),
                                                          {kSplashRuns, kSplashRunCount});
    return picture.isNull() ? drawSplashArtwork() : picture.unpacked();
}

Splash::Splash(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), picture_(artwork()) {
    setObjectName(QStringLiteral("Splash1"));
    setFixedSize(twipsToPixels(9405), twipsToPixels(5940));
    timer_.setObjectName(QStringLiteral("Timer1"));
    timer_.setSingleShot(true);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void Splash::showFor(QSize screen) {
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    show();
    raise();
    // Starting a running timer restarts it, so a second showFor gives the full interval again
    // before the window hides.
    timer_.start();
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2),
                      picture_);
}

}  // namespace floquist
