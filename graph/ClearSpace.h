#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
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
    friend bool operator==(const Box&, const Box&) = default;
};

// The box a primitive covers as the search measures it (text by an average character).
Box primitiveBounds(const Primitive& p);
// Whether the segment from (x1, y1) to (x2, y2) meets the box.
bool segmentMeets(double x1, double y1, double x2, double y2, const Box& b);

// The number of primitives the empty paper is drawn with on a canvas of this size: what a
// canvas's list holds before the first curve.
std::size_t paperPrimitiveCount(double width, double height);

// What is drawn on the paper as the search for a clear place meets it: each distinct shape
// once (a line's ends, or the box a circle, arc or text covers), however many times it was
// drawn. A graph drawn again over itself adds nothing, so a search costs what the distinct
// shapes on the paper cost, not what a long session drew.
class DrawnShapes {
  public:
    // Adds the shape a primitive covers; boxes (the paper and its masks) touch nothing.
    void add(const Primitive& p);
    void clear();
    // The distinct shapes held.
    std::size_t size() const { return shapes_.size(); }

    // A place on the paper of a width x height canvas (twips) for a box of the given size that
    // touches none of these shapes nor any of `avoid`, keeping `gap` twips from them. Places
    // near the top-right corner of the paper are tried first. When every place touches
    // something, the place that touches the fewest shapes while still keeping off `avoid`;
    // none when the box does not fit.
    std::optional<Box> clearSpace(double width, double height, double boxWidth, double boxHeight,
                                  const std::vector<Box>& avoid, double gap) const;

  private:
    struct Shape {
        bool segment = false;
        // A line whose ends are numbers: a place clear of the box around it is clear of it.
        bool screened = false;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Box bounds;
        bool touches(const Box& b) const;
    };
    // Shapes alike bit for bit (a line without numbers is alike one drawn the same way).
    struct Same {
        bool operator()(const Shape& a, const Shape& b) const;
    };
    struct Hash {
        std::size_t operator()(const Shape& s) const;
    };
    // The numbers that tell a shape apart, as bits.
    static std::array<std::uint64_t, 9> bits(const Shape& s);

    std::vector<Shape> shapes_;  // in the order first drawn
    std::unordered_set<Shape, Hash, Same> seen_;
};

// The same search over a list of primitives (lines, circles, arcs and texts; boxes are the
// paper and its masks), each distinct shape counted once.
std::optional<Box> findClearSpace(const std::vector<Primitive>& drawn, double width, double height,
                                  double boxWidth, double boxHeight, const std::vector<Box>& avoid,
                                  double gap);

}  // namespace floquist::graph
