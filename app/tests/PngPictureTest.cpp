/*
 * Tests encodePng by reading its output back with Qt's PNG reader and comparing the pixels with
 * the source. Inputs cover RGB32, RGB888 and ARGB32, sizes from 1 x 1 up to 400 x 300, pixel noise
 * that hardly compresses, and a null image.
 */
#include "app/PngPicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <random>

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
        // Each column of row 200 gets its own colour, cycling every 256 columns, so neighbouring
        // pixels differ.
        picture.setPixelColor(x, 200, QColor(x % 256, (3 * x) % 256, 255 - x % 256, 255));
    }
    return picture;
}

TEST(PngPicture, DecodesToTheSamePixels) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage picture = samplePicture(format);
        const QByteArray png = encodePng(picture);
        // The eight bytes checked are the standard PNG file signature.
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << format;
        const QImage decoded = QImage::fromData(png, "PNG");
        ASSERT_FALSE(decoded.isNull()) << format;
        // Opaque input must decode with no alpha channel.
        EXPECT_FALSE(decoded.hasAlphaChannel()) << format;
        // Both sides are converted to RGB32 because the reader may return a different format from
        // the one encoded.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32))
            << format;
    }
}

// A tall picture is deflated in two halves joined into one stream, a short one whole; noise
// that does not compress outgrows the first output buffer. Each decodes to its pixels.
TEST(PngPicture, DecodesPicturesOfEveryShape) {
    std::mt19937 random(11);
    // Heights 127, 128 and 129 sit on either side of 128, the height from which this test adds
    // noise.
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(331, 127), QSize(331, 128),
                             QSize(97, 129), QSize(400, 300)}) {
        QImage picture = samplePicture(QImage::Format_RGB32).scaled(size);
        if (size.height() >= 128) {
            // From one third of the height down, every pixel is random.
            for (int y = size.height() / 3; y < size.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    line[x] = 0xff000000u | (random() & 0xffffffu);
                }
            }
        }
        const QImage decoded = QImage::fromData(encodePng(picture), "PNG");
        ASSERT_FALSE(decoded.isNull()) << size.width() << " x " << size.height();
        // The source is already RGB32 here, so only the decoded picture is converted.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), picture)
            << size.width() << " x " << size.height();
    }
}

TEST(PngPicture, KeepsTransparencyAndRefusesNothingToWrite) {
    QImage picture = samplePicture(QImage::Format_ARGB32);
    // One fully transparent pixel must come back with alpha 0.
    picture.setPixelColor(5, 5, QColor(10, 20, 30, 0));
    const QImage decoded = QImage::fromData(encodePng(picture), "PNG");
    EXPECT_EQ(decoded.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), picture);
    // A null image yields an empty byte array.
    EXPECT_TRUE(encodePng(QImage()).isEmpty());
}

}  // namespace
}  // namespace floquist
