/*
 * Tests that a PackedPicture unpacks to exactly the pixels it was made from, whether packed alone
 * or against a picture packed before it, and that its memory use is reported as expected.
 * graphLikePicture gives flat paper, a grid and one curve, which pack well; noise gives seeded
 * random pixels, which do not. When the two-argument memoryBytes is given one set across several
 * calls, the tests expect storage shared by those pictures to be counted only once.
 */
#include "ui/PackedPicture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <random>
#include <unordered_set>

namespace floquist {
namespace {

// Paper, a grid, antialiased curves and text: what the canvas holds.
QImage graphLikePicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    // The light grey border around a white paper rectangle means most rows hold long runs of only
    // a few colours.
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(40, 10), size - QSize(60, 60)), Qt::white);
    // Grid lines every 37 pixels repeat the same pattern down every row of the paper.
    for (int x = 40; x < size.width() - 20; x += 37) {
        painter.drawLine(x, 10, x, size.height() - 50);
    }
    // Antialiasing gives the curve intermediate shades, so the rows it crosses differ from their
    // neighbours.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, 2));
    painter.drawLine(40, size.height() - 60, size.width() - 30, 30);
    painter.drawText(100, 100, QStringLiteral("Demand 500 gpm at 60 psi"));
    return picture;
}

QImage noise(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    // A fixed seed makes the noise the same in every run, so the size comparisons do not vary from
    // run to run.
    std::mt19937 random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The top byte 0xff keeps each pixel opaque; the low 24 bits are random colour.
            line[x] = 0xff000000u | (random() & 0xffffffu);
        }
    }
    return picture;
}

TEST(PackedPicture, UnpacksToTheSamePixelsInLittleMemory) {
    const QImage picture = graphLikePicture(QSize(1900, 988));
    const PackedPicture packed(picture);
    EXPECT_EQ(packed.unpacked(), picture);
    // The raw picture is 1900 x 988 x 4 = 7,508,800 bytes, so the packed form must stay under
    // 1,501,760.
    EXPECT_LT(packed.memoryBytes(), static_cast<std::size_t>(picture.sizeInBytes()) / 5);

    QImage target(picture.size(), QImage::Format_RGB32);
    // Filling the target with red first means a pass proves unpackInto wrote every pixel.
    target.fill(Qt::red);
    packed.unpackInto(target);
    EXPECT_EQ(target, picture);
}

// A picture packed after another keeps only the lines that differ from it: the same graph with
// one more curve across its lower half shares the upper half's lines and unpacks exactly.
TEST(PackedPicture, SharesTheLinesAlikeInThePicturePackedBefore) {
    const QImage first = graphLikePicture(QSize(1900, 988));
    QImage second = first;
    {
        QPainter painter(&second);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 2));
        // The red line spans only rows 600 to 900, so the upper rows stay as in first;
        // antialiasing widens the touched band slightly, hence the bound of 590 rather than 600.
        painter.drawLine(40, 900, 1800, 600);
    }
    const PackedPicture before(first);
    const PackedPicture after(second, &before);
    EXPECT_EQ(after.unpacked(), second);
    EXPECT_EQ(before.unpacked(), first);
    EXPECT_GE(after.sharedLines(), 590);
    EXPECT_LT(after.sharedLines(), 988);
    std::unordered_set<const void*> counted;
    // Both calls use one set, so storage already counted for before is not counted again for
    // after.
    const std::size_t both = before.memoryBytes(counted) + after.memoryBytes(counted);
    EXPECT_LT(both, before.memoryBytes() + after.memoryBytes() / 2);

    // The same picture again shares every line; one of another width shares none.
    EXPECT_EQ(PackedPicture(second, &after).sharedLines(), 988);
    // A width of 1000 against 1900 lets no line match, yet the picture must still unpack exactly.
    const PackedPicture narrower(graphLikePicture(QSize(1000, 988)), &after);
    EXPECT_EQ(narrower.sharedLines(), 0);
    EXPECT_EQ(narrower.unpacked(), graphLikePicture(QSize(1000, 988)));
}

TEST(PackedPicture, KeepsWholeWhatDoesNotPack) {
    for (const QImage& picture :
         {noise(QSize(300, 200)),
          graphLikePicture(QSize(300, 200)).convertToFormat(QImage::Format_RGB888)}) {
        const PackedPicture packed(picture);
        EXPECT_EQ(packed.unpacked(), picture);
        // Noise and a 24-bit RGB888 picture are expected to take at least their raw size.
        EXPECT_GE(packed.memoryBytes(), static_cast<std::size_t>(picture.sizeInBytes()));
    }
}

TEST(PackedPicture, LeavesAPictureOfAnotherSizeAlone) {
    const PackedPicture packed(graphLikePicture(QSize(200, 100)));
    QImage other(QSize(100, 100), QImage::Format_RGB32);
    other.fill(Qt::red);
    const QImage before = other;
    // Unpacking a 200 x 100 picture into a 100 x 100 target leaves the target unchanged.
    packed.unpackInto(other);
    EXPECT_EQ(other, before);
    // A default-constructed PackedPicture unpacks to a null image.
    EXPECT_TRUE(PackedPicture().unpacked().isNull());
}

}  // namespace
}  // namespace floquist
