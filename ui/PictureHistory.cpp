#include "ui/PictureHistory.h"

#include <QTimer>
#include <cstring>
#include <utility>

namespace floquist {

void PictureHistory::store(const QImage& picture, const graph::DrawList& drawn) {
    compressPending();
    Snapshot& slot = slots_.at(static_cast<std::size_t>(HistoryPos));
    slot.bits.clear();
    slot.size = picture.size();
    slot.format = picture.format();
    slot.drawn = drawn;
    pending_ = picture;
    pendingSlot_ = HistoryPos;
    QTimer::singleShot(0, &idle_, [this] { compressPending(); });
}

void PictureHistory::compressPending() {
    if (pendingSlot_ < 0) {
        return;
    }
    const QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char*>(pending_.constBits()),
                                static_cast<qsizetype>(pending_.sizeInBytes()));
    slots_.at(static_cast<std::size_t>(pendingSlot_)).bits = qCompress(raw, 1);
    pending_ = QImage();
    pendingSlot_ = -1;
}

void PictureHistory::push(const QImage& picture, const graph::DrawList& drawn) {
    if (HistoryPos + 1 >= kSlots) {
        compressPending();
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
    return slot >= 0 && slot < kSlots &&
           (slot == pendingSlot_ || !slots_[static_cast<std::size_t>(slot)].bits.isEmpty());
}

QImage PictureHistory::picture(int slot) const {
    if (!has(slot)) {
        return {};
    }
    if (slot == pendingSlot_) {
        return pending_;
    }
    const Snapshot& s = slots_[static_cast<std::size_t>(slot)];
    const QByteArray raw = qUncompress(s.bits);
    QImage image(s.size, s.format);
    if (raw.size() != image.sizeInBytes()) {
        return {};
    }
    std::memcpy(image.bits(), raw.constData(), static_cast<std::size_t>(raw.size()));
    return image;
}

const graph::DrawList& PictureHistory::drawn(int slot) const {
    return slots_.at(static_cast<std::size_t>(slot)).drawn;
}

std::size_t PictureHistory::memoryBytes() const {
    std::size_t total = 0;
    for (const Snapshot& s : slots_) {
        total += static_cast<std::size_t>(s.bits.capacity());
        total += s.drawn.items().capacity() * sizeof(graph::Primitive);
    }
    total += static_cast<std::size_t>(pending_.sizeInBytes());
    return total;
}

}  // namespace floquist
