#pragma once

#include <QLabel>
#include <QPoint>
#include <QSize>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "graph/ClearSpace.h"
#include "graph/DrawChain.h"
#include "graph/SupplyMargin.h"

namespace floquist {

class Canvas;

// The margin table `MarginTable` on the graph: after "&Graph" or "&AutoGraph", each plotted
// demand point's flow, demand pressure, the pressure the supply delivers there and the
// margin. It stands on the paper where it covers no curve, marker or text and keeps off the
// title block and the logo; it is not part of the drawing, so undo, redo and the picture
// history are unchanged, but pictures of the window (printing, copying, export) carry it.
// It belongs to the picture it was made for: clearing the paper removes it, undoing past
// that picture hides it and redoing shows it again.
class MarginPanel : public QLabel {
    Q_OBJECT
  public:
    explicit MarginPanel(Canvas& canvas);

    // Shows the margins of the graph just drawn, which is snapshot `snapshot` of the history.
    // Nothing shows when the graph has no demand point.
    void showMargins(const graph::SupplyMargins& margins, const std::vector<graph::Box>& avoid,
                     int snapshot);
    // The paper was cleared: the table goes.
    void forget();
    // The history moved to `position` (undo, redo), or a new picture was stored there.
    void followHistory(int position);
    void pictureStored(int position);
    // The View menu's switch: whether the table is shown when there is one.
    void setWanted(bool wanted);
    bool wanted() const { return wanted_; }

    const graph::MarginTable& table() const { return table_; }
    bool hasTable() const { return valid_; }

  private:
    // A place found for the table, and what it was looked for among.
    struct Placement {
        double canvasWidth = 0;
        double canvasHeight = 0;
        QSize size;
        std::vector<graph::Box> avoid;
        std::size_t shapes = 0;
        QPoint at;
        bool sameSearch(const Placement& other) const {
            return canvasWidth == other.canvasWidth && canvasHeight == other.canvasHeight &&
                   size == other.size && avoid == other.avoid && shapes == other.shapes;
        }
    };

    void place(const std::vector<graph::Box>& avoid);
    // Adds to `shapes_` what the canvas drew since they were last taken; starts again from the
    // empty paper when the canvas's list is no longer the one they were taken from.
    void takeNewShapes();
    void updateVisibility();

    Canvas& canvas_;
    graph::MarginTable table_;
    bool valid_ = false;
    bool wanted_ = true;
    int snapshot_ = 0;
    int position_ = 0;
    // What was drawn after the empty paper, each distinct shape once: the table's place is
    // looked for among these, so a graph drawn again over itself costs the search nothing.
    graph::DrawnShapes shapes_;
    std::weak_ptr<const graph::DrawChain::Run> shapesFrom_;  // the last run they were taken from
    std::size_t shapesTaken_ = 0;  // primitives of the canvas's list taken, the paper's included
    // With nothing new drawn, the table goes where it went last time.
    std::optional<Placement> placed_;
};

}  // namespace floquist
