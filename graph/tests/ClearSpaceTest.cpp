/*
 * Tests findClearSpace and DrawnShapes::clearSpace, which place a box of a given size on the paper
 * away from drawn primitives and from boxes to avoid, keeping a gap around it. Fixed cases check
 * that the box stays inside the paper and off curves, markers, labels and the title block, and
 * that an oversized box gets no place. A brute-force reference search scores every one of 49 × 49
 * places. Over randomly scattered primitives, including repeats and a line with a NaN coordinate,
 * the real search must choose the same left and top as that reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "graph/ClearSpace.h"
#include "graph/Paper.h"

namespace floquist::graph {
namespace {

constexpr double kWidth = 15000;
constexpr double kHeight = 9000;

Primitive line(double x1, double y1, double x2, double y2) {
    Primitive p;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    return p;
}

bool inside(const Box& b, const Box& paper) {
    return b.left >= paper.left && b.right <= paper.right && b.top >= paper.top &&
           b.bottom <= paper.bottom;
}

// Paper inside its margins: left at 5 % of the width (750), top and right 20 twips in, bottom at
// 90 % of the height (8100). The gap is not taken off, so this check is looser than the bound the
// search itself uses.
const Box kPaper{0.05 * kWidth, 20, kWidth - 20, 0.9 * kHeight};

TEST(ClearSpace, EmptyPaperGivesTheTopRightCornerBelowWhatIsAvoided) {
    const Box logo{kWidth - 1500, 0, kWidth, 1000};
    const auto box = findClearSpace({}, kWidth, kHeight, 3000, 1200, {logo}, 60);
    ASSERT_TRUE(box);
    EXPECT_TRUE(inside(*box, kPaper));
    EXPECT_FALSE(box->intersects(logo));
    // The paper's right edge 14980 less the gap of 60 is 14920, kWidth − 80: the box sits against
    // the right edge and is pushed below the logo, which overlaps it horizontally.
    EXPECT_NEAR(box->right, kWidth - 80, 1);
}

TEST(ClearSpace, KeepsOffEveryCurveAndTheTitleBlock) {
    // A supply across the top, a demand rising to the top-right corner, a marker and a label.
    Primitive marker;
    marker.kind = Primitive::Kind::Circle;
    marker.x1 = 9000;
    marker.y1 = 4000;
    marker.x2 = 40;
    Primitive label;
    label.kind = Primitive::Kind::Text;
    label.x1 = 2000;
    label.y1 = 6000;
    label.text = "North";
    label.font.size = 10;
    const std::vector<Primitive> drawn = {line(750, 1500, kWidth, 3000),
                                          line(750, 7500, kWidth - 20, 20), marker, label};
    // A 3855 × 1575 block sitting in the paper's bottom-right corner.
    const Box titleBlock{kWidth - 20 - 3855, 0.9 * kHeight - 1575, kWidth - 20, 0.9 * kHeight};
    const auto box = findClearSpace(drawn, kWidth, kHeight, 3000, 1200, {titleBlock}, 60);
    ASSERT_TRUE(box);
    EXPECT_TRUE(inside(*box, kPaper));
    EXPECT_FALSE(box->intersects(titleBlock));
    // No point of the lines, and neither the marker nor the label, lies in the box.
    for (const Primitive& p : {drawn[0], drawn[1]}) {
        for (int i = 0; i <= 1000; ++i) {
            const double x = p.x1 + (p.x2 - p.x1) * i / 1000;
            const double y = p.y1 + (p.y2 - p.y1) * i / 1000;
            EXPECT_FALSE(x > box->left && x < box->right && y > box->top && y < box->bottom)
                << x << ", " << y;
        }
    }
    // The marker's bounds: centre (9000, 4000) plus or minus its radius of 40.
    EXPECT_FALSE(box->intersects({8960, 3960, 9040, 4040}));
    // The label's bounds from RecordingSurface's measures: 5 characters × 100 × 10 / 8.25 wide and
    // 195 × 10 / 8.25 high.
    EXPECT_FALSE(box->intersects({2000, 6000, 2000 + 5 * 100 * 10 / 8.25, 6000 + 195 * 10 / 8.25}));
}

TEST(ClearSpace, TooBigForThePaper) {
    // A box as wide as the whole canvas exceeds the paper's narrower width, so spanX is negative
    // and no place exists.
    EXPECT_FALSE(findClearSpace({}, kWidth, kHeight, kWidth, 1000, {}, 0));
}

// ---- the search as first written: every primitive tested against every place in full, with
// the same geometry

namespace reference {

constexpr int kSteps = 48;

// Boxes and filled boxes never count as touching; lines are tested exactly as segments, and every
// other kind by its bounding box.
bool touches(const Primitive& p, const Box& b) {
    switch (p.kind) {
        case Primitive::Kind::Box:
        case Primitive::Kind::FilledBox:
            return false;
        case Primitive::Kind::Line:
            return segmentMeets(p.x1, p.y1, p.x2, p.y2, b);
        default:
            return primitiveBounds(p).intersects(b);
    }
}

// NaN is unequal even to itself, so without this check two copies of a line with a NaN coordinate
// would both be counted.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Whether p covers what an earlier primitive of the list covered: the same line, or the same
// box around a circle, arc or text.
bool drawnBefore(const std::vector<Primitive>& drawn, std::size_t i) {
    const Primitive& p = drawn[i];
    const bool isLine = p.kind == Primitive::Kind::Line;
    // Only earlier primitives are scanned, so the first copy of a shape counts and later copies
    // don't. Lines match only lines, on all four coordinates; other kinds match when their bounds
    // are equal.
    for (std::size_t j = 0; j < i; ++j) {
        const Primitive& q = drawn[j];
        if ((q.kind == Primitive::Kind::Line) != isLine) {
            continue;
        }
        if (isLine && sameNumber(p.x1, q.x1) && sameNumber(p.y1, q.y1) &&
            sameNumber(p.x2, q.x2) && sameNumber(p.y2, q.y2)) {
            return true;
        }
        const Box a = primitiveBounds(p);
        const Box b = primitiveBounds(q);
        if (!isLine && a.left == b.left && a.top == b.top && a.right == b.right &&
            a.bottom == b.bottom) {
            return true;
        }
    }
    return false;
}

std::optional<Box> findClearSpace(const std::vector<Primitive>& drawn, double width, double height,
                                  double boxWidth, double boxHeight, const std::vector<Box>& avoid,
                                  double gap) {
    // The paper is shrunk by the gap on every side; at 15000 × 9000 with a gap of 60 this gives
    // left 810, top 80, right 14920, bottom 8040.
    const Box paper{0.05 * width + gap, 20 + gap, width - 20 - gap, 0.9 * height - gap};
    // The room left to slide the box: 14920 − 810 − 3000 = 11110 across and 8040 − 80 − 1200 =
    // 6760 down.
    const double spanX = paper.right - paper.left - boxWidth;
    const double spanY = paper.bottom - paper.top - boxHeight;
    if (spanX < 0 || spanY < 0) {
        return std::nullopt;
    }
    std::optional<Box> best;
    int fewest = std::numeric_limits<int>::max();
    double bestDistance = 0;
    for (int row = 0; row <= kSteps; ++row) {
        for (int column = 0; column <= kSteps; ++column) {
            // Column 0 is the rightmost place and row 0 the top one, so the scan runs from the
            // top-right corner leftward and then down.
            const double left = paper.left + spanX * (kSteps - column) / kSteps;
            const double top = paper.top + spanY * row / kSteps;
            const Box candidate{left, top, left + boxWidth, top + boxHeight};
            // The candidate is grown by the gap before testing, so avoided boxes and drawn shapes
            // must clear it by at least that gap.
            const Box kept{candidate.left - gap, candidate.top - gap, candidate.right + gap,
                           candidate.bottom + gap};
            if (std::any_of(avoid.begin(), avoid.end(),
                            [&](const Box& a) { return a.intersects(kept); })) {
                continue;
            }
            int touched = 0;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                // Each distinct shape touching the place adds one; repeats of an earlier shape add
                // nothing.
                touched += touches(drawn[i], kept) && !drawnBefore(drawn, i) ? 1 : 0;
            }
            // Distance from the paper's top-right corner to the box's top-right corner, used only
            // to break ties.
            const double distance =
                std::hypot(paper.right - candidate.right, candidate.top - paper.top);
            // Fewest touched shapes wins, then the nearest place. The strict comparison keeps the
            // earliest place scanned when two tie on both.
            if (touched < fewest || (touched == fewest && distance < bestDistance)) {
                best = candidate;
                fewest = touched;
                bestDistance = distance;
            }
        }
    }
    return best;
}

}  // namespace reference

// Primitives scattered over the paper, crowded enough that most places touch something; some
// lines run along the edges of the places tried, some are points, one has no numbers.
std::vector<Primitive> scattered(unsigned seed, int count) {
    // A fixed seed makes each scatter reproducible, so a failing seed and count can be rerun.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, kWidth);
    std::uniform_real_distribution<double> y(0, kHeight);
    std::uniform_int_distribution<int> kind(0, 5);
    // Edges of the places tried for a 3000 x 1200 box with a gap of 60.
    const Box paper{0.05 * kWidth + 60, 80, kWidth - 80, 0.9 * kHeight - 60};
    // The left edge of a column's grown box, using the same formula as the reference search, so
    // lines placed here lie exactly on that edge.
    const auto edgeX = [&](int column) {
        return paper.left + (paper.right - paper.left - 3000) * (48 - column) / 48 - 60;
    };
    const auto edgeY = [&](int row) {
        // The bottom edge of a row's grown box: the candidate top plus the 1200 height plus the
        // gap.
        return paper.top + (paper.bottom - paper.top - 1200) * row / 48 + 1200 + 60;
    };
    std::vector<Primitive> drawn;
    for (int i = 0; i < count; ++i) {
        Primitive p = line(x(random), y(random), x(random), y(random));
        switch (kind(random)) {
            case 0:
                p.x2 = p.x1;  // upright, on the left edge of a place
                // An upright line on the left edge of one column's place; i % 49 spreads these
                // over all 49 columns.
                p.x1 = p.x2 = edgeX(i % 49);
                break;
            case 1:
                p.y1 = p.y2 = edgeY(i % 49);  // level, on the bottom edge of a place
                break;
            case 2:
                p.x2 = p.x1;  // a point
                p.y2 = p.y1;
                break;
            case 3:
                p.kind = Primitive::Kind::Circle;
                p.x2 = 40;
                break;
            case 4:
                p.kind = Primitive::Kind::Text;
                p.text = "Demand";
                break;
            default:
                // Odd indices stay lines with random ends. Even indices become filled boxes, which
                // never count as touching.
                p.kind = i % 2 ? Primitive::Kind::Line : Primitive::Kind::FilledBox;
                break;
        }
        drawn.push_back(p);
    }
    // A line with a NaN start: both searches must treat it alike.
    drawn.push_back(line(std::nan(""), 100, 2000, 4000));
    return drawn;
}

TEST(ClearSpace, ChoosesThePlaceTheFullSearchChooses) {
    const std::vector<Box> avoid = {{kWidth - 1500, 0, kWidth, 1000}};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        for (const int count : {5, 40, 400}) {
            std::vector<Primitive> drawn = scattered(seed, count);
            // Every fourth seed appends copies of the first half, so the duplicate rule is
            // exercised in both searches.
            if (seed % 4 == 0) {
                // Some drawn again: each distinct shape counts once.
                drawn.insert(drawn.end(), drawn.begin(), drawn.begin() + count / 2);
            }
            const auto expected =
                reference::findClearSpace(drawn, kWidth, kHeight, 3000, 1200, avoid, 60);
            const auto box = findClearSpace(drawn, kWidth, kHeight, 3000, 1200, avoid, 60);
            // Left and top are compared exactly, not within a tolerance, since both searches
            // should reach the same place through the same arithmetic.
            ASSERT_EQ(box.has_value(), expected.has_value()) << seed << " " << count;
            if (box) {
                EXPECT_EQ(box->left, expected->left) << seed << " " << count;
                EXPECT_EQ(box->top, expected->top) << seed << " " << count;
            }
        }
    }
}

// A graph drawn many times over itself is found the place it is found drawn once: each distinct
// shape counts once, however often it was drawn.
TEST(ClearSpace, AGraphDrawnAgainChangesNoPlace) {
    const std::vector<Box> avoid = {{kWidth - 1500, 0, kWidth, 1000}};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<Primitive> once = scattered(seed, 60);
        // DrawnShapes collects primitives one at a time. Adding the same 61 shapes 50 more times
        // must not move the chosen place.
        DrawnShapes shapes;
        for (const Primitive& p : once) {
            shapes.add(p);
        }
        const auto first = shapes.clearSpace(kWidth, kHeight, 3000, 1200, avoid, 60);
        for (int again = 0; again < 50; ++again) {
            for (const Primitive& p : once) {
                shapes.add(p);
            }
        }
        ASSERT_EQ(shapes.clearSpace(kWidth, kHeight, 3000, 1200, avoid, 60).has_value(),
                  first.has_value());
        if (first) {
            const auto later = shapes.clearSpace(kWidth, kHeight, 3000, 1200, avoid, 60);
            EXPECT_EQ(later->left, first->left) << seed;
            EXPECT_EQ(later->top, first->top) << seed;
        }
    }
}

}  // namespace
}  // namespace floquist::graph
