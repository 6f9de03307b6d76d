#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

namespace floquist {

// A picture kept in little memory: each line of pixels as runs of one colour. A graph is
// mostly paper and grid, so a screen-sized picture of 7.5 MB packs into a few hundred
// kilobytes, and is packed or unpacked in a few milliseconds. A picture packed after another
// of its size keeps only the lines that differ from that one's: the others share its memory
// (a graph drawn again over itself changes the lines its curves and texts cross, not the
// rest). A picture that does not pack smaller (a photograph), or is not of opaque 32-bit
// pixels, is kept whole instead. Lossless: unpacking gives the same pixels.
class PackedPicture {
  public:
    PackedPicture() = default;
    // Packs `picture`; lines alike in `previous` (packed before, as wide) are shared.
    explicit PackedPicture(const QImage& picture, const PackedPicture* previous = nullptr);

    QSize size() const { return size_; }
    QImage::Format format() const { return format_; }
    bool isNull() const { return size_.isEmpty(); }
    // Writes the pixels into `target`, which must be of the same size and format.
    void unpackInto(QImage& target) const;
    QImage unpacked() const;
    // Bytes held, each line shared with another picture counted too.
    std::size_t memoryBytes() const;
    // Bytes held, less the lines already in `counted` (lines shared with pictures counted
    // before); adds this picture's lines to `counted`.
    std::size_t memoryBytes(std::unordered_set<const void*>& counted) const;
    // Bytes of the lines this picture packed itself (not shared with the previous one).
    std::size_t ownBytes() const { return ownBytes_; }
    // Lines shared with the picture packed before.
    int sharedLines() const { return sharedLines_; }
    // The runs of every line in turn, a word a run (a picture kept in a program's source);
    // empty for a picture kept whole.
    std::vector<std::uint32_t> runs() const;
    // A picture of `size` from the runs `runs` gave: null when they do not fill it exactly.
    static PackedPicture fromRuns(QSize size, std::span<const std::uint32_t> runs);

  private:
    // A line of pixels: a word a run, its length in the top byte and its colour below.
    struct Line {
        std::shared_ptr<const std::uint32_t[]> words;
        std::size_t size = 0;
    };

    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    std::vector<Line> lines_;
    QImage whole_;  // a picture that does not pack, or is not of opaque 32-bit pixels
    std::size_t ownBytes_ = 0;
    int sharedLines_ = 0;
};

}  // namespace floquist
