/*
 * Packs opaque 32-bit pictures into per-line runs of one colour and unpacks them again. The
 * constructor scans each line with runEnd. It keeps the whole picture instead when a line is not
 * opaque or the runs pass half the pixel count, and it shares a line's storage with the previous
 * picture when their runs match. unpackInto, runs and fromRuns read or rebuild the same line list,
 * and memoryBytes counts shared storage once per set.
 */
#include "ui/PackedPicture.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace floquist {

namespace {

// A run is one word: its length (1 to 255) in the top byte, which an opaque 32-bit pixel
// (0xffRRGGBB) holds as 0xff, and its red, green and blue below.
constexpr int kLongestRun = 255;
constexpr std::uint32_t kOpaque = 0xff000000u;

bool packable(const QImage& picture) {
    return !picture.isNull() && picture.format() == QImage::Format_RGB32;
}

// The end of the run of `colour` that starts at `x` in a line of `width` pixels, at most
// kLongestRun long. Most of a graph's pixels lie in long runs (paper, grid), so they are
// compared four at a time.
int runEnd(const std::uint32_t* line, int x, int width, std::uint32_t colour) {
    // Clamp the search so that a run never exceeds the 255 its length byte can hold; pixel x
    // matches by definition, so the search starts one past it.
    width = std::min(width, x + kLongestRun);
    int end = x + 1;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(colour));
    while (end + 4 <= width) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + end));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted));
        if (same != 0xffff) {
            // cmpeq sets four mask bits per equal pixel, so the lowest clear bit of `same`,
            // divided by four, is the first differing pixel: if only the third of four differs,
            // same is 0xf0ff, ctz of its inverse is 8, and the run ends at end + 2.
            return end + __builtin_ctz(static_cast<unsigned>(~same)) / 4;
        }
        end += 4;
    }
#endif
    while (end < width && line[end] == colour) {
        ++end;
    }
    return end;
}

}  // namespace

PackedPicture::PackedPicture(const QImage& picture, const PackedPicture* previous)
    : size_(picture.size()), format_(picture.format()) {
    if (!packable(picture)) {
        whole_ = picture;
        return;
    }
    const int width = picture.width();
    const int height = picture.height();
    // Lines of the previous picture can stand in for lines of this one only at the same width.
    const bool alike = previous != nullptr && previous->whole_.isNull() &&
                       previous->size_.width() == width && previous->format_ == format_;
    // A word a run: past half the pixels, packing gains little.
    const std::size_t limit =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2;
    std::size_t words = 0;
    // One line packs into this buffer, reserved for the worst line, before it is kept.
    std::vector<std::uint32_t> packed;
    packed.reserve(static_cast<std::size_t>(width));
    lines_.reserve(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        packed.clear();
        bool opaque = true;
        for (int x = 0; x < width;) {
            const std::uint32_t colour = pixels[x];
            const int end = runEnd(pixels, x, width, colour);
            // A pixel whose top byte is not 0xff cannot be packed, since its run word keeps the
            // length there and unpacking sets that byte back to 0xff.
            opaque = opaque && (colour & kOpaque) == kOpaque;
            // For example, 200 white pixels become one word, 0xc8ffffff.
            packed.push_back(static_cast<std::uint32_t>(end - x) << 24 | (colour & ~kOpaque));
            x = end;
        }
        words += packed.size();
        // Giving up drops the lines already packed and every count, so such a picture holds only
        // its whole copy.
        if (words > limit || !opaque) {
            lines_ = {};
            ownBytes_ = 0;
            sharedLines_ = 0;
            whole_ = picture;
            return;
        }
        const auto row = static_cast<std::size_t>(y);
        // Rows past the previous picture's height have nothing to share; an equal line is shared
        // by copying its pointer, not its words.
        if (alike && row < previous->lines_.size()) {
            const Line& before = previous->lines_[row];
            if (before.size == packed.size() &&
                std::memcmp(before.words.get(), packed.data(),
                            packed.size() * sizeof(std::uint32_t)) == 0) {
                lines_.push_back(before);
                ++sharedLines_;
                continue;
            }
        }
        Line line;
        auto kept = std::make_shared_for_overwrite<std::uint32_t[]>(packed.size());
        std::copy(packed.begin(), packed.end(), kept.get());
        line.words = std::move(kept);
        line.size = packed.size();
        ownBytes_ += line.size * sizeof(std::uint32_t);
        lines_.push_back(std::move(line));
    }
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
    for (int y = 0; y < size_.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        const Line& line = lines_[static_cast<std::size_t>(y)];
        const std::uint32_t* words = line.words.get();
        for (std::size_t run = 0; run < line.size; ++run) {
            // Each run fills its length of pixels and sets the top byte back to 0xff: 0xc8ffffff
            // writes 200 pixels of 0xffffffff, and fill_n returns where the next run starts.
            pixel = std::fill_n(pixel, words[run] >> 24, words[run] | kOpaque);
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

std::vector<std::uint32_t> PackedPicture::runs() const {
    std::vector<std::uint32_t> all;
    for (const Line& line : lines_) {
        all.insert(all.end(), line.words.get(), line.words.get() + line.size);
    }
    return all;
}

PackedPicture PackedPicture::fromRuns(QSize size, std::span<const std::uint32_t> runs) {
    PackedPicture picture;
    if (size.isEmpty()) {
        return picture;
    }
    std::size_t next = 0;
    for (int y = 0; y < size.height(); ++y) {
        const std::size_t first = next;
        // Runs are taken until the line is exactly full; a zero length, a run past the line's end
        // or running out of runs makes the result null. With width 300, runs of 255 and 45 fill
        // one line.
        for (int filled = 0; filled < size.width(); ++next) {
            const int length = next < runs.size() ? static_cast<int>(runs[next] >> 24) : 0;
            if (length == 0 || filled + length > size.width()) {
                return {};
            }
            filled += length;
        }
        Line line;
        auto kept = std::make_shared_for_overwrite<std::uint32_t[]>(next - first);
        std::copy(runs.begin() + static_cast<std::ptrdiff_t>(first),
                  runs.begin() + static_cast<std::ptrdiff_t>(next), kept.get());
        line.words = std::move(kept);
        line.size = next - first;
        picture.ownBytes_ += line.size * sizeof(std::uint32_t);
        picture.lines_.push_back(std::move(line));
    }
    // Runs left over after the last line also make the result null.
    if (next != runs.size()) {
        return {};
    }
    picture.size_ = size;
    picture.format_ = QImage::Format_RGB32;
    return picture;
}

std::size_t PackedPicture::memoryBytes() const {
    std::unordered_set<const void*> counted;
    return memoryBytes(counted);
}

// The line vector's whole capacity and any whole picture are always counted; run storage is
// counted only for pointers not yet in `counted`.
std::size_t PackedPicture::memoryBytes(std::unordered_set<const void*>& counted) const {
    std::size_t total = lines_.capacity() * sizeof(Line) +
                        static_cast<std::size_t>(whole_.sizeInBytes());
    for (const Line& line : lines_) {
        if (counted.insert(line.words.get()).second) {
            total += line.size * sizeof(std::uint32_t);
        }
    }
    return total;
}

}  // namespace floquist
