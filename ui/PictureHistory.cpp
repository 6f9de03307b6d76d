/*
 * Keeps a fixed number of undo slots, each a picture size and a sealed chain of drawing runs, plus
 * packed keyframe pictures taken at runs along those chains. push moves the position up, dropping
 * the oldest slot when full. store fills the slot, adds a keyframe when none lies near the chain's
 * head, and drops keyframes that no slot can use. restore hands the canvas the slot's chain and,
 * when there is one, a keyframe on it.
 */
#include "ui/PictureHistory.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ui/Canvas.h"

namespace floquist {

void PictureHistory::store(Canvas& canvas) {
    // While not recording, the slot keeps what it held, though push has already moved the
    // position.
    if (!recording_) {
        return;
    }
    Snapshot& slot = slots_.at(static_cast<std::size_t>(HistoryPos));
    slot.size = canvas.picture().size();
    slot.drawn = canvas.sealDrawn();
    keepKeyframe(slot, canvas.picture());
    forgetUnusedKeyframes();
}

void PictureHistory::forgetUnusedKeyframes() {
    std::unordered_map<const graph::DrawChain::Run*, std::size_t> byRun;
    for (std::size_t i = 0; i < keyframes_.size(); ++i) {
        byRun.emplace(keyframes_[i].run.get(), i);
    }
    // Each snapshot's nearest start: the first kept picture of its size walking back its list.
    std::vector<bool> used(keyframes_.size(), false);
    for (const Snapshot& s : slots_) {
        for (const graph::DrawChain::Run* run = s.drawn.get(); run; run = run->before.get()) {
            const auto k = byRun.find(run);
            // Only a keyframe of the snapshot's own size counts, as in nearestKeyframe.
            if (k != byRun.end() && keyframes_[k->second].picture.size() == s.size) {
                used[k->second] = true;
                break;
            }
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keyframes_.size(); ++i) {
        if (used[i]) {
            if (kept != i) {
                keyframes_[kept] = std::move(keyframes_[i]);
            }
            ++kept;
        }
    }
    keyframes_.erase(keyframes_.begin() + static_cast<std::ptrdiff_t>(kept), keyframes_.end());
}

const PictureHistory::Keyframe* PictureHistory::nearestKeyframe(
    const graph::DrawChain::Sealed& drawn, QSize size, std::size_t within) const {
    // Walks back from the chain's head, stopping once the head's total less a run's total reaches
    // `within`; the first run with a keyframe of the same size wins, and a null chain finds none.
    for (const graph::DrawChain::Run* run = drawn.get();
         run != nullptr && drawn->total - run->total < within; run = run->before.get()) {
        for (const Keyframe& k : keyframes_) {
            if (k.run.get() == run && k.picture.size() == size) {
                return &k;
            }
        }
    }
    return nullptr;
}

void PictureHistory::keepKeyframe(const Snapshot& snapshot, const QImage& picture) {
    // There is no keyframe for an empty chain, for one whose total is below kKeyframeSpacing, or
    // for one with a keyframe already within that spacing of its head, so keyframes along a chain
    // stand at least that far apart.
    if (!snapshot.drawn || snapshot.drawn->total < kKeyframeSpacing ||
        nearestKeyframe(snapshot.drawn, snapshot.size, kKeyframeSpacing) != nullptr) {
        return;
    }
    // Packed against the newest keyframe so that its unchanged lines share that one's memory.
    const PackedPicture* previous = keyframes_.empty() ? nullptr : &keyframes_.back().picture;
    keyframes_.push_back(Keyframe{snapshot.drawn, PackedPicture(picture, previous)});
    // The lines each picture packed itself; a line still shared by a newer picture when its
    // own goes is not counted any more.
    std::size_t bytes = 0;
    for (const Keyframe& k : keyframes_) {
        bytes += k.picture.ownBytes();
    }
    // The oldest keyframes go first while the total is over kKeyframeBytes, but one always stays.
    while (keyframes_.size() > 1 && bytes > kKeyframeBytes) {
        bytes -= keyframes_.front().picture.ownBytes();
        keyframes_.erase(keyframes_.begin());
    }
}

std::size_t PictureHistory::keyframeBytes() const {
    std::unordered_set<const void*> counted;
    std::size_t total = 0;
    for (const Keyframe& k : keyframes_) {
        total += k.picture.memoryBytes(counted);
    }
    return total;
}

void PictureHistory::push(Canvas& canvas) {
    // At the last slot, every slot shifts down one, the oldest is lost and the last is emptied.
    // Setting HistoryTop to the position drops any redo slots above it.
    if (HistoryPos + 1 >= kSlots) {
        for (std::size_t i = 1; i < slots_.size(); ++i) {
            slots_[i - 1] = std::move(slots_[i]);
        }
        slots_.back() = Snapshot{};
        HistoryPos = kSlots - 1;
    } else {
        ++HistoryPos;
    }
    HistoryTop = HistoryPos;
    store(canvas);
}

bool PictureHistory::has(int slot) const {
    return slot >= 0 && slot < kSlots && !slots_[static_cast<std::size_t>(slot)].size.isEmpty();
}

void PictureHistory::restore(int slot, Canvas& canvas) const {
    if (has(slot)) {
        const Snapshot& s = slots_[static_cast<std::size_t>(slot)];
        const Keyframe* start =
            nearestKeyframe(s.drawn, s.size, std::numeric_limits<std::size_t>::max());
        if (start != nullptr) {
            canvas.restore(s.size, s.drawn, &start->picture, start->run.get());
        } else {
            canvas.restore(s.size, s.drawn);
        }
    }
}

QImage PictureHistory::picture(int slot) const {
    if (!has(slot)) {
        return {};
    }
    const Snapshot& s = slots_[static_cast<std::size_t>(slot)];
    return Canvas::render(s.size, graph::DrawChain(s.drawn));
}

graph::DrawChain PictureHistory::drawn(int slot) const {
    if (!has(slot)) {
        return {};
    }
    return graph::DrawChain(slots_[static_cast<std::size_t>(slot)].drawn);
}

std::size_t PictureHistory::memoryBytes() const {
    std::unordered_set<const graph::DrawChain::Run*> counted;
    std::size_t total = 0;
    for (const Snapshot& s : slots_) {
        // Stopping at the first run already counted skips the rest of its chain, which was counted
        // along with it.
        for (const graph::DrawChain::Run* run = s.drawn.get(); run && counted.insert(run).second;
             run = run->before.get()) {
            total +=
                sizeof(graph::DrawChain::Run) + run->items.capacity() * sizeof(graph::Primitive);
        }
    }
    return total + keyframeBytes();
}

}  // namespace floquist
