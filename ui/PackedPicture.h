#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace floquist {

// A picture kept in little memory: each line of pixels as runs of one colour. A graph is
// mostly paper and grid, so a screen-sized picture of 7.5 MB packs into a few hundred
// kilobytes, and is packed or unpacked in a few milliseconds. A picture that does not pack
// smaller (a photograph) is kept whole instead. Lossless: unpacking gives the same pixels.
class PackedPicture {
  public:
    PackedPicture() = default;
    explicit PackedPicture(const QImage& picture);

    QSize size() const { return size_; }
    QImage::Format format() const { return format_; }
    bool isNull() const { return size_.isEmpty(); }
    // Writes the pixels into `target`, which must be of the same size and format.
    void unpackInto(QImage& target) const;
    QImage unpacked() const;
    // Bytes held.
    std::size_t memoryBytes() const;
    // The same pixels, packed the same way.
    friend bool operator==(const PackedPicture& a, const PackedPicture& b);

  private:
    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    // Run lengths and colours in turn, line after line; lineEnds_[y] is where line y's end.
    std::vector<std::uint32_t> runs_;
    std::vector<std::size_t> lineEnds_;
    QImage whole_;  // a picture that does not pack, or is not of 32-bit pixels
};

}  // namespace floquist
