#include <gtest/gtest.h>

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

const Box kPaper{0.05 * kWidth, 20, kWidth - 20, 0.9 * kHeight};

TEST(ClearSpace, EmptyPaperGivesTheTopRightCornerBelowWhatIsAvoided) {
    const Box logo{kWidth - 1500, 0, kWidth, 1000};
    const auto box = findClearSpace({}, kWidth, kHeight, 3000, 1200, {logo}, 60);
    ASSERT_TRUE(box);
    EXPECT_TRUE(inside(*box, kPaper));
    EXPECT_FALSE(box->intersects(logo));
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
    EXPECT_FALSE(box->intersects({8960, 3960, 9040, 4040}));
    EXPECT_FALSE(box->intersects({2000, 6000, 2000 + 5 * 100 * 10 / 8.25, 6000 + 195 * 10 / 8.25}));
}

TEST(ClearSpace, TooBigForThePaper) {
    EXPECT_FALSE(findClearSpace({}, kWidth, kHeight, kWidth, 1000, {}, 0));
}

}  // namespace
}  // namespace floquist::graph
