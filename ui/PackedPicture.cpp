#include "ui/PackedPicture.h"

#include <algorithm>

namespace floquist {

namespace {

bool packable(const QImage& picture) {
    return !picture.isNull() && picture.depth() == 32;
}

}  // namespace

PackedPicture::PackedPicture(const QImage& picture)
    : size_(picture.size()), format_(picture.format()) {
    if (!packable(picture)) {
        whole_ = picture;
        return;
    }
    const int width = picture.width();
    const int height = picture.height();
    // Two words a run: past half the pixels, packing gains nothing.
    const std::size_t limit = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    lineEnds_.reserve(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        int x = 0;
        while (x < width) {
            const std::uint32_t colour = line[x];
            int end = x + 1;
            while (end < width && line[end] == colour) {
                ++end;
            }
            runs_.push_back(static_cast<std::uint32_t>(end - x));
            runs_.push_back(colour);
            x = end;
        }
        if (runs_.size() > limit) {
            runs_ = {};
            lineEnds_ = {};
            whole_ = picture;
            return;
        }
        lineEnds_.push_back(runs_.size());
    }
    runs_.shrink_to_fit();
}

void PackedPicture::unpackInto(QImage& target) const {
    if (target.size() != size_ || target.format() != format_) {
        return;
    }
    if (!whole_.isNull() || isNull()) {
        if (!whole_.isNull()) {
            const qsizetype bytes = std::min(whole_.bytesPerLine(), target.bytesPerLine());
            for (int y = 0; y < size_.height(); ++y) {
                std::copy_n(whole_.constScanLine(y), bytes, target.scanLine(y));
            }
        }
        return;
    }
    std::size_t run = 0;
    for (int y = 0; y < size_.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        for (const std::size_t end = lineEnds_[static_cast<std::size_t>(y)]; run < end; run += 2) {
            pixel = std::fill_n(pixel, runs_[run], runs_[run + 1]);
        }
    }
}

QImage PackedPicture::unpacked() const {
    if (isNull()) {
        return {};
    }
    QImage picture(size_, format_);
    unpackInto(picture);
    return picture;
}

std::size_t PackedPicture::memoryBytes() const {
    return runs_.capacity() * sizeof(std::uint32_t) + lineEnds_.capacity() * sizeof(std::size_t) +
           static_cast<std::size_t>(whole_.sizeInBytes());
}

bool operator==(const PackedPicture& a, const PackedPicture& b) {
    return a.size_ == b.size_ && a.format_ == b.format_ && a.lineEnds_ == b.lineEnds_ &&
           a.runs_ == b.runs_ && a.whole_ == b.whole_;
}

}  // namespace floquist
