#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "graph/DrawChain.h"
#include "ui/PackedPicture.h"

namespace floquist {

class Canvas;

// The undo/redo history of the canvas: 101 snapshots (0 to 100), `HistoryPos` the one the
// canvas shows and `HistoryTop` the newest. A snapshot is the canvas's size and its list of
// what was drawn since the paper was cleared; the list is a chain of runs shared with the
// canvas and the other snapshots, so a snapshot holds only what was drawn since the one before
// it, and no picture is copied when it is stored. Showing a snapshot draws its list again.
//
// Drawing a long list again takes time (a history of many graphs drawn over each other), so
// now and then, when a snapshot's list has grown by `kKeyframeSpacing` primitives since the
// last kept picture, the picture itself is kept too, packed (a screen-sized picture would
// otherwise hold 8 MB); showing a snapshot then starts from the nearest kept picture before
// it, so that no Undo draws more than that many primitives again. A kept picture stays only
// while it is that nearest start for some snapshot, and keeps only the lines of pixels that
// differ from the kept picture before it (a graph drawn again over itself changes few); the
// kept pictures hold at most about `kKeyframeBytes`, the oldest giving way first.
//
// Past the last slot the oldest snapshot is dropped: every snapshot moves down one place and
// the new one takes slot 100, so Undo can still step back 100 pictures.
class PictureHistory {
  public:
    PictureHistory() = default;
    PictureHistory(const PictureHistory&) = delete;
    PictureHistory& operator=(const PictureHistory&) = delete;

    static constexpr int kSlots = 101;
    // Primitives drawn between two kept pictures: about 1.5 ms of drawing again, so that an
    // Undo anywhere, which draws at most this and the primitives of one more snapshot, stays
    // well within a frame.
    static constexpr std::size_t kKeyframeSpacing = 500;
    // Memory the kept pictures may hold: about 30 packed screen-sized graphs.
    static constexpr std::size_t kKeyframeBytes = 16u << 20;

    int HistoryPos = 0;
    int HistoryTop = 0;

    // Stores the canvas's picture at slot `HistoryPos` (replacing what is there).
    void store(Canvas& canvas);
    // HistoryPos + 1, HistoryTop = HistoryPos, store.
    void push(Canvas& canvas);
    // Resets both indices to 0 without touching the stored pictures.
    void reset() { HistoryPos = HistoryTop = 0; }
    // Without recording (a picture drawn once and written out), store and push only move the
    // indices and keep nothing.
    void setRecording(bool on) { recording_ = on; }

    bool has(int slot) const;
    // Shows the snapshot at `slot` on the canvas.
    void restore(int slot, Canvas& canvas) const;
    QImage picture(int slot) const;
    graph::DrawChain drawn(int slot) const;
    // Bytes held by the stored snapshots (each run counted once, however many share it) and
    // the kept pictures.
    std::size_t memoryBytes() const;
    // The pictures kept as starts for showing snapshots, and the bytes they hold.
    std::size_t keptPictures() const { return keyframes_.size(); }
    std::size_t keptPictureBytes() const { return keyframeBytes(); }

  private:
    struct Snapshot {
        QSize size;  // pixels; empty while the slot holds nothing
        graph::DrawChain::Sealed drawn;
    };
    // A picture of a list up to and including `run`.
    struct Keyframe {
        graph::DrawChain::Sealed run;
        PackedPicture picture;
    };
    // The kept picture nearest to the end of a list of a picture of that size, looking back at
    // most `within` primitives; none when there is none.
    const Keyframe* nearestKeyframe(const graph::DrawChain::Sealed& drawn, QSize size,
                                    std::size_t within) const;
    void keepKeyframe(const Snapshot& snapshot, const QImage& picture);
    // Lets go of the kept pictures that are no snapshot's nearest start (replaced, dropped
    // past the last slot, or passed by a newer kept picture), and with them of their lists.
    void forgetUnusedKeyframes();
    // Bytes held by the kept pictures, each line shared between pictures counted once.
    std::size_t keyframeBytes() const;

    std::array<Snapshot, kSlots> slots_{};
    std::vector<Keyframe> keyframes_;  // oldest first
    bool recording_ = true;
};

}  // namespace floquist
