/*
 * Keeps a fixed number of picture snapshots, each stored as compressed raw image bits with their
 * size, format and draw list. push moves HistoryPos on and stores into that slot; once full, it
 * shifts every slot down one. It also sets HistoryTop to the new position, so snapshots past it
 * can no longer be redone.
 */
#include "app/PictureHistory.h"

#include <cstring>
#include <utility>

namespace floquist {

void PictureHistory::store(const QImage& picture, const graph::DrawList& drawn) {
    // The slot at the current position is overwritten; at() throws if the position is out of
    // range.
    Snapshot& slot = slots_.at(static_cast<std::size_t>(HistoryPos));
    const QByteArray raw(reinterpret_cast<const char*>(picture.constBits()),
                         static_cast<qsizetype>(picture.sizeInBytes()));
    // Level 1 is zlib's fastest compression, which matters because a snapshot is stored after
    // every plot.
    slot.bits = qCompress(raw, 1);
    slot.size = picture.size();
    slot.format = picture.format();
    slot.drawn = drawn;
}

void PictureHistory::push(const QImage& picture, const graph::DrawList& drawn) {
    // When the history is full, slot 0 is dropped and each later slot moves down one; the new
    // picture then fills the last slot.
    if (HistoryPos + 1 >= kSlots) {
        for (std::size_t i = 1; i < slots_.size(); ++i) {
            slots_[i - 1] = std::move(slots_[i]);
        }
        HistoryPos = kSlots - 1;
    } else {
        ++HistoryPos;
    }
    HistoryTop = HistoryPos;
    store(picture, drawn);
}

bool PictureHistory::has(int slot) const {
    return slot >= 0 && slot < kSlots && !slots_[static_cast<std::size_t>(slot)].bits.isEmpty();
}

QImage PictureHistory::picture(int slot) const {
    if (!has(slot)) {
        return {};
    }
    const Snapshot& s = slots_[static_cast<std::size_t>(slot)];
    const QByteArray raw = qUncompress(s.bits);
    QImage image(s.size, s.format);
    // A length mismatch, such as from undecodable compressed bits, gives a null image rather than
    // a partly filled one.
    if (raw.size() != image.sizeInBytes()) {
        return {};
    }
    std::memcpy(image.bits(), raw.constData(), static_cast<std::size_t>(raw.size()));
    return image;
}

// Unlike picture, this does not check has(): an out-of-range slot throws, and an empty slot gives
// its default draw list.
const graph::DrawList& PictureHistory::drawn(int slot) const {
    return slots_.at(static_cast<std::size_t>(slot)).drawn;
}

std::size_t PictureHistory::memoryBytes() const {
    std::size_t total = 0;
    for (const Snapshot& s : slots_) {
        // Capacity counts the memory reserved, not only the bytes in use.
        total += static_cast<std::size_t>(s.bits.capacity());
        total += s.drawn.items().capacity() * sizeof(graph::Primitive);
    }
    return total;
}

}  // namespace floquist
