#pragma once

#include <optional>
#include <vector>

#include "graph/Surface.h"

// Finding room on the paper for something that must not cover what is drawn there (the
// margin table).

namespace floquist::graph {

// A rectangle in twips, y downward.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool intersects(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The box a primitive covers as the search measures it (text by an average character).
Box primitiveBounds(const Primitive& p);
// Whether the segment from (x1, y1) to (x2, y2) meets the box.
bool segmentMeets(double x1, double y1, double x2, double y2, const Box& b);

// The number of primitives the empty paper is drawn with on a canvas of this size: what a
// canvas's list holds before the first curve.
std::size_t paperPrimitiveCount(double width, double height);

// A place on the paper of a width x height canvas (twips) for a box of the given size that
// touches none of `drawn` (lines, circles, arcs and texts; boxes are the paper and its masks)
// nor any of `avoid`, keeping `gap` twips from them. Places near the top-right corner of the
// paper are tried first. When every place touches something, the place that touches the
// fewest drawn things while still keeping off `avoid`; none when the box does not fit.
std::optional<Box> findClearSpace(const std::vector<Primitive>& drawn, double width, double height,
                                  double boxWidth, double boxHeight, const std::vector<Box>& avoid,
                                  double gap);
// The same over primitives held elsewhere (a canvas's list), which are not copied: a list of
// many graphs drawn over each other is large.
std::optional<Box> findClearSpaceAmong(const std::vector<const Primitive*>& drawn, double width,
                                       double height, double boxWidth, double boxHeight,
                                       const std::vector<Box>& avoid, double gap);

}  // namespace floquist::graph
