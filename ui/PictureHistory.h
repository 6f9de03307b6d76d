#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <array>

#include "graph/Surface.h"

namespace floquist {

// The undo/redo history of the canvas: 101 snapshots (0 to 100), `HistoryPos` the one the
// canvas shows and `HistoryTop` the newest. A snapshot is kept zlib-compressed (a graph is
// mostly flat colour, so a 1920 x 1040 picture shrinks from 8 MB to a few hundred kB), with
// the list of what was drawn on it.
//
// Past the last slot the oldest snapshot is dropped: every snapshot moves down one place and
// the new one takes slot 100, so Undo can still step back 100 pictures.
//
// Compressing a picture takes longer than drawing a whole graph, so the newest snapshot is
// kept as it is (sharing the canvas's pixels until the canvas draws again) and compressed when
// the program is next idle, or at the latest when another snapshot is stored.
class PictureHistory {
  public:
    PictureHistory() = default;
    PictureHistory(const PictureHistory&) = delete;
    PictureHistory& operator=(const PictureHistory&) = delete;

    static constexpr int kSlots = 101;

    int HistoryPos = 0;
    int HistoryTop = 0;

    // Stores a picture at slot `HistoryPos` (replacing what is there).
    void store(const QImage& picture, const graph::DrawList& drawn);
    // HistoryPos + 1, HistoryTop = HistoryPos, store.
    void push(const QImage& picture, const graph::DrawList& drawn);
    // Resets both indices to 0 without touching the stored pictures.
    void reset() { HistoryPos = HistoryTop = 0; }

    bool has(int slot) const;
    QImage picture(int slot) const;
    const graph::DrawList& drawn(int slot) const;
    // Bytes held by the stored snapshots.
    std::size_t memoryBytes() const;
    // Compresses the newest snapshot now (the idle-time work done at once).
    void compressPending();

  private:
    struct Snapshot {
        QByteArray bits;  // compressed scan lines
        QSize size;
        QImage::Format format = QImage::Format_RGB32;
        graph::DrawList drawn;
    };
    std::array<Snapshot, kSlots> slots_{};
    QImage pending_;  // the newest snapshot, not yet compressed
    int pendingSlot_ = -1;
    QObject idle_;  // context of the idle-time compression
};

}  // namespace floquist
