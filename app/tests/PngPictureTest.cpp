#include "app/PngPicture.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace floquist {
namespace {

// A picture with flat areas, antialiased lines and text, and a band where every pixel differs.
QImage samplePicture(QImage::Format format) {
    QImage picture(331, 217, format);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(20, 20, 290, 170, Qt::white);
    painter.setPen(QPen(Qt::red, 3));
    painter.drawLine(20, 180, 300, 30);
    painter.setPen(Qt::blue);
    painter.drawText(40, 60, QStringLiteral("Baseline Test"));
    painter.end();
    for (int x = 0; x < picture.width(); ++x) {
        picture.setPixelColor(x, 200, QColor(x % 256, (3 * x) % 256, 255 - x % 256, 255));
    }
    return picture;
}

TEST(PngPicture, DecodesToTheSamePixels) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage picture = samplePicture(format);
        const QByteArray png = encodePng(picture);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << format;
        const QImage decoded = QImage::fromData(png, "PNG");
        ASSERT_FALSE(decoded.isNull()) << format;
        EXPECT_FALSE(decoded.hasAlphaChannel()) << format;
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32))
            << format;
    }
}

TEST(PngPicture, KeepsTransparencyAndRefusesNothingToWrite) {
    QImage picture = samplePicture(QImage::Format_ARGB32);
    picture.setPixelColor(5, 5, QColor(10, 20, 30, 0));
    const QImage decoded = QImage::fromData(encodePng(picture), "PNG");
    EXPECT_EQ(decoded.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), picture);
    EXPECT_TRUE(encodePng(QImage()).isEmpty());
}

}  // namespace
}  // namespace floquist
