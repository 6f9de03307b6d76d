#include "ui/LargeImage.h"

#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace floquist {

namespace {

// Size of a large page on x86-64 and arm64 Linux, bytes.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

void releasePixels(void* pixels) {
    std::free(pixels);
}

}  // namespace

QImage largeImage(QSize size, QImage::Format format) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const QImage probe(1, 1, format);  // bytes per pixel line as QImage lays them out
    if (size.isEmpty() || probe.isNull()) {
        return QImage(size, format);
    }
    const qsizetype bytesPerLine =
        ((static_cast<qsizetype>(size.width()) * probe.depth() + 31) / 32) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    // From half a large page up, whole large pages: a picture of 800 x 600 pixels (1.9 MB)
    // takes one fault and a quick clear of 2 MB instead of about 470 faults.
    if (bytes < kLargePage / 2) {
        return QImage(size, format);
    }
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* pixels = std::aligned_alloc(kLargePage, rounded);
    if (pixels == nullptr) {
        return QImage(size, format);
    }
    madvise(pixels, rounded, MADV_HUGEPAGE);  // a hint: without large pages nothing changes
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), bytesPerLine, format,
                  releasePixels, pixels);
#else
    return QImage(size, format);
#endif
}

QImage largeCopy(const QImage& picture) {
    QImage copy = largeImage(picture.size(), picture.format());
    if (copy.isNull() || copy.bytesPerLine() != picture.bytesPerLine()) {
        return picture.copy();
    }
    std::memcpy(copy.bits(), picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()));
    return copy;
}

QImage grabWidget(QWidget& widget) {
    if (!widget.testAttribute(Qt::WA_OpaquePaintEvent) || widget.devicePixelRatio() != 1.0) {
        return widget.grab().toImage();
    }
    QImage picture = largeImage(widget.size(), QImage::Format_RGB32);
    widget.render(&picture, QPoint(), QRegion(widget.rect()),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}

}  // namespace floquist
