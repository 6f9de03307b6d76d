#pragma once

#include <QImage>
#include <QSize>

class QWidget;

namespace floquist {

// A picture of the size of the screen, uninitialised, with its pixels in memory that the
// system may map in large pages. A fresh picture of 1900 x 988 pixels is 7.5 MB: mapped in
// small pages on first touch it costs the system about 1,850 page faults, which on a virtual
// machine take longer than drawing a whole graph; in large pages it takes four. Pictures
// under half a large page (1 MB) are made as usual.
QImage largeImage(QSize size, QImage::Format format);

// A copy of a picture in a large-page picture of its own.
QImage largeCopy(const QImage& picture);

// The widget and its children as QWidget::grab() draws them, for an opaque widget into a
// large-page picture; other widgets through grab() itself.
QImage grabWidget(QWidget& widget);

}  // namespace floquist
