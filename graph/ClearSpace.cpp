/*
 * Picks where a box of given size can go on the paper so that it touches as few drawn shapes as
 * possible. DrawnShapes collects the drawn primitives, dropping boxes and exact duplicates, and
 * keeps each as a bounding box or, for a line, its end points. clearSpace then tries a 49 by 49
 * grid of positions, starting at the paper's top-right corner. It skips any position whose
 * gap-grown box meets an avoided box. findClearSpace builds a fresh collection from a primitive
 * list and runs the same search, so shapes must be added before clearSpace is called.
 */
#include "graph/ClearSpace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "graph/Paper.h"

namespace floquist::graph {

namespace {

// Steps of the search across the paper's width and height.
constexpr int kSteps = 48;
// Text is measured as the recording surface measures it: an average character of 8.25-point
// type is about 100 twips wide and 195 high.
constexpr double kCharWidth = 100;
constexpr double kCharHeight = 195;
constexpr double kDesignPoints = 8.25;

// Widens the box by gap on all four sides; a negative gap shrinks it.
Box grown(const Box& b, double gap) {
    return {b.left - gap, b.top - gap, b.right + gap, b.bottom + gap};
}

}  // namespace

Box primitiveBounds(const Primitive& p) {
    switch (p.kind) {
        case Primitive::Kind::Circle:
        case Primitive::Kind::Arc:
            // x2 serves as the radius on both axes and y2 is not read: centre (1000, 500) with x2
            // = 200 gives (800, 300, 1200, 700).
            return {p.x1 - p.x2, p.y1 - p.x2, p.x1 + p.x2, p.y1 + p.x2};
        case Primitive::Kind::Text: {
            // Scales the character size by font size over 8.25 points: 16.5-point text of 5
            // characters gives scale 2, a width of 1000 and a height of 390.
            const double scale = p.font.size / kDesignPoints;
            return {p.x1, p.y1, p.x1 + kCharWidth * scale * static_cast<double>(p.text.size()),
                    p.y1 + kCharHeight * scale};
        }
        default:
            // Lines and other two-point kinds take the smaller and larger of each coordinate, so
            // the end points may come in either order.
            return {std::min(p.x1, p.x2), std::min(p.y1, p.y2), std::max(p.x1, p.x2),
                    std::max(p.y1, p.y2)};
    }
}

// Liang-Barsky clipping.
bool segmentMeets(double x1, double y1, double x2, double y2, const Box& b) {
    // t0 and t1 bound the part of the segment still inside; p zero means the segment runs parallel
    // to that edge, and a negative q then puts it wholly outside. A segment that only touches an
    // edge counts as meeting the box.
    double t0 = 0;
    double t1 = 1;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
            if (t0 > t1) {
                return false;
            }
        }
    }
    return true;
}


std::size_t paperPrimitiveCount(double width, double height) {
    RecordingSurface paper(width, height);
    drawPaper(paper);
    return paper.drawn().items().size();
}

void DrawnShapes::add(const Primitive& p) {
    // Boxes are never stored, so they never count against a place.
    if (p.kind == Primitive::Kind::Box || p.kind == Primitive::Kind::FilledBox) {
        return;
    }
    Shape s;
    s.segment = p.kind == Primitive::Kind::Line;
    s.bounds = primitiveBounds(p);
    if (s.segment) {
        s.x1 = p.x1;
        s.y1 = p.y1;
        s.x2 = p.x2;
        s.y2 = p.y2;
        // The quick bounds rejection in touches is used only when no end point is NaN; otherwise
        // the clip alone decides.
        s.screened =
            !std::isnan(p.x1) && !std::isnan(p.y1) && !std::isnan(p.x2) && !std::isnan(p.y2);
    }
    // Repeats of an identical shape are stored once, so overlapping copies add only one to a
    // place's count.
    if (seen_.insert(s).second) {
        shapes_.push_back(s);
    }
}

void DrawnShapes::clear() {
    // Both must be emptied together, or a shape added after clearing would be dropped as already
    // seen.
    shapes_.clear();
    seen_.clear();
}

bool DrawnShapes::Shape::touches(const Box& b) const {
    if (!segment) {
        return bounds.intersects(b);
    }
    if (screened && (bounds.right < b.left || bounds.left > b.right || bounds.bottom < b.top ||
                     bounds.top > b.bottom)) {
        return false;
    }
    return segmentMeets(x1, y1, x2, y2, b);
}

std::array<std::uint64_t, 9> DrawnShapes::bits(const Shape& s) {
    // Shapes compare by bit pattern, so a NaN coordinate matches itself while 0.0 and -0.0 differ.
    return {s.segment ? 1u : 0u,
            std::bit_cast<std::uint64_t>(s.x1),
            std::bit_cast<std::uint64_t>(s.y1),
            std::bit_cast<std::uint64_t>(s.x2),
            std::bit_cast<std::uint64_t>(s.y2),
            std::bit_cast<std::uint64_t>(s.bounds.left),
            std::bit_cast<std::uint64_t>(s.bounds.top),
            std::bit_cast<std::uint64_t>(s.bounds.right),
            std::bit_cast<std::uint64_t>(s.bounds.bottom)};
}

bool DrawnShapes::Same::operator()(const Shape& a, const Shape& b) const {
    return bits(a) == bits(b);
}

std::size_t DrawnShapes::Hash::operator()(const Shape& s) const {
    // Mixes the nine words in turn; shapes that Same finds equal have equal words and therefore
    // equal hashes.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::uint64_t word : bits(s)) {
        hash = (hash ^ word) * 0x100000001b3u;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

std::optional<Box> findClearSpace(const std::vector<Primitive>& drawn, double width, double height,
                                  double boxWidth, double boxHeight, const std::vector<Box>& avoid,
                                  double gap) {
    DrawnShapes shapes;
    for (const Primitive& p : drawn) {
        shapes.add(p);
    }
    return shapes.clearSpace(width, height, boxWidth, boxHeight, avoid, gap);
}

std::optional<Box> DrawnShapes::clearSpace(double width, double height, double boxWidth,
                                           double boxHeight, const std::vector<Box>& avoid,
                                           double gap) const {
    // The paper, (0.05 W, 20) to (W - 20, 0.9 H), less the gap all round.
    const Box paper{0.05 * width + gap, 20 + gap, width - 20 - gap, 0.9 * height - gap};
    // The distance the box can slide; if either span is negative the box cannot fit and nothing is
    // returned.
    const double spanX = paper.right - paper.left - boxWidth;
    const double spanY = paper.bottom - paper.top - boxHeight;
    if (spanX < 0 || spanY < 0) {
        return std::nullopt;
    }
    std::optional<Box> best;
    // Starting at the largest int lets the first position that avoids every avoided box win; the
    // result stays empty only if every position meets one.
    int fewest = std::numeric_limits<int>::max();
    double bestDistance = 0;
    for (int row = 0; row <= kSteps; ++row) {
        for (int column = 0; column <= kSteps; ++column) {
            // From the top-right corner leftward and downward.
            const double left = paper.left + spanX * (kSteps - column) / kSteps;
            const double top = paper.top + spanY * row / kSteps;
            const Box candidate{left, top, left + boxWidth, top + boxHeight};
            const Box kept = grown(candidate, gap);
            if (std::any_of(avoid.begin(), avoid.end(),
                            [&](const Box& a) { return a.intersects(kept); })) {
                continue;
            }
            // Measured from the candidate's top-right corner to the paper's top-right corner;
            // because a tie loses, the earlier position keeps its place.
            const double distance =
                std::hypot(paper.right - candidate.right, candidate.top - paper.top);
            // A place loses to the best so far once it touches more, or as many while farther
            // from the corner; the count only grows, so counting stops there.
            const auto loses = [&](int touched) {
                return touched > fewest || (touched == fewest && distance >= bestDistance);
            };
            int touched = 0;
            bool lost = loses(touched);
            for (auto shape = shapes_.begin(); !lost && shape != shapes_.end(); ++shape) {
                if (shape->touches(kept)) {
                    lost = loses(++touched);
                }
            }
            if (!lost) {
                best = candidate;
                fewest = touched;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace floquist::graph
