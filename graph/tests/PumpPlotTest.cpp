/*
 * Runs plotPumpTests with named pump test curves on a 15000 by 9000 twip canvas at English limits
 * of 1000 gpm and 150 psi. It checks the recorded primitives by converting their twips back into
 * flow and pressure. curve fills a PumpTestCurve row by row, and expectLines keeps only lines with
 * the given colour and the exact pen before comparing them in drawing order. The result says
 * whether plotting completed and which flow and pressure extremes were reported.
 */
#include "graph/PumpPlot.h"

#include <string>
#include <vector>

#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::circleCentres;
using testing::expectClose;
using testing::expectPoint;
using testing::expectSegment;
using testing::kPlotTolerance;
using testing::kTwipTolerance;
using testing::linesIn;
using testing::primitivesOf;

constexpr double kW = 15000;
constexpr double kH = 9000;
const PlotLimits kGpm1000{1000, 150, UnitSystem::English};

// Copies the rows into the curve's flow and pressure arrays starting at index 0; rows that are not
// given are left as they are.
PumpTestCurve curve(std::vector<PlotPoint> rows, std::string name) {
    PumpTestCurve test;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        test.flow[i] = rows[i].flow;
        test.pressure[i] = rows[i].pressure;
    }
    test.name = std::move(name);
    return test;
}

struct Segment {
    PlotPoint from;
    PlotPoint to;
};

// Lines must match both the colour and the whole pen, and they are compared in drawing order, so a
// wrong count or a wrong order fails. A test's solid and dashed lines share a colour and are told
// apart only by their pen.
void expectLines(const RecordingSurface& surface, Colour colour, const Pen& pen,
                 const std::vector<Segment>& expected) {
    std::vector<testing::PlotSegment> matching;
    for (const auto& s : linesIn(surface, colour, kGpm1000)) {
        if (s.pen == pen) {
            matching.push_back(s);
        }
    }
    ASSERT_EQ(matching.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expectSegment(matching[i], expected[i].from, expected[i].to);
    }
}

// The baseline test draws solid red width-3 segments between its rows and a dashed 95% curve: 120,
// 100 and 70 psi become 114, 95 and 66.5. The reported maximum pressure is 114, which is 0.95 ×
// 120, and the maximum flow is the last row's 750.
TEST(PumpPlot, BaselineTestWithItsNinetyFivePercentCurveAndLabel) {
    PumpPlotInput input;
    input.tests[0] = curve({{0, 120}, {500, 100}, {750, 70}}, "Baseline Test");
    RecordingSurface surface(kW, kH);
    const PumpPlotResult result = plotPumpTests(surface, input, kGpm1000);
    EXPECT_TRUE(result.completed);
    expectClose(result.MaxPumpFlow, 750, kPlotTolerance);
    expectClose(result.MaxPumpPres, 114, kPlotTolerance);

    expectLines(surface, kRed, Pen{.colour = kRed, .width = 3},
                {{{0, 120}, {500, 100}}, {{500, 100}, {750, 70}}});
    expectLines(surface, kRed, Pen{.colour = kRed, .width = 1, .style = LineStyle::Dash},
                {{{0, 114}, {500, 95}}, {{500, 95}, {750, 66.5}}});
    // Three rows give only two black width-3 circles, and the second of them sits on the last row.
    const auto markers = primitivesOf(surface, Primitive::Kind::Circle);
    ASSERT_EQ(markers.size(), 2u);
    for (const Primitive& m : markers) {
        EXPECT_EQ(m.pen, (Pen{.colour = kBlack, .width = 3}));
    }
    expectPoint(circleCentres(surface, kGpm1000)[1], {750, 70});

    // The leader runs from the last marker 0.25 W left and 0.02 W down; the label follows.
    const double x = plotX(750, 1000, kW);
    const double y = plotY(70, 150, kH);
    // The leader is the third line primitive in drawing order.
    const auto leaders = primitivesOf(surface, Primitive::Kind::Line);
    const Primitive& leader = leaders[2];
    EXPECT_EQ(leader.pen, (Pen{.colour = kBlack, .width = 1, .style = LineStyle::Dot}));
    expectClose(leader.x1, x, kTwipTolerance);
    expectClose(leader.y1, y, kTwipTolerance);
    expectClose(leader.x2, x - 3750, kTwipTolerance);
    expectClose(leader.y2, y + 300, kTwipTolerance);
    const auto texts = primitivesOf(surface, Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Baseline Test (& 95% curve)");
    EXPECT_EQ(texts[0].pen.colour, kRed);
    EXPECT_EQ(texts[0].font, (Font{.name = "Arial", .size = 10, .bold = true, .italic = true}));
    expectClose(texts[0].x1, x - 3750, kTwipTolerance);
    expectClose(texts[0].y1, y + 300, kTwipTolerance);

    // The two masks are the last items drawn.
    const auto& items = surface.drawn().items();
    EXPECT_EQ(items.back().fill, kButtonFace);
    EXPECT_EQ(items[items.size() - 2].fill, kButtonFace);
}

// The reported extremes, 800 and 125, come from the last curve, even though the second test
// reaches 900 and 130. The unnamed first test gets no label. Only the third test's label is
// expected, placed 0.15 W left of its last point and 0.06 W below it.
TEST(PumpPlot, LaterTestsTheirLabelsAndTheLastCurveSetsTheExtremes) {
    PumpPlotInput input;
    input.tests[0] = curve({{0, 120}, {500, 100}}, "");                          // no label
    input.tests[1] = curve({{0, 130}, {0, 0}, {600, 110}, {900, 80}}, "Test1");  // row 1 empty
    input.tests[2] = curve({{0, 125}, {400, 105}, {800, 75}}, "Annual 2024");
    RecordingSurface surface(kW, kH);
    const PumpPlotResult result = plotPumpTests(surface, input, kGpm1000);
    EXPECT_TRUE(result.completed);
    expectClose(result.MaxPumpFlow, 800, kPlotTolerance);
    expectClose(result.MaxPumpPres, 125, kPlotTolerance);

    // Row 2 joins the empty row 1 as it stands.
    expectLines(surface, kBlue, Pen{.colour = kBlue, .width = 2},
                {{{0, 0}, {600, 110}}, {{600, 110}, {900, 80}}});
    expectLines(surface, kPumpThirdTestColour, Pen{.colour = kPumpThirdTestColour, .width = 2},
                {{{0, 125}, {400, 105}}, {{400, 105}, {800, 75}}});

    const auto texts = primitivesOf(surface, Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Annual 2024");
    EXPECT_EQ(texts[0].pen.colour, kPumpThirdTestColour);
    expectClose(texts[0].x1, plotX(800, 1000, kW) - 0.15 * kW, kTwipTolerance);
    expectClose(texts[0].y1, plotY(75, 150, kH) + 0.06 * kW, kTwipTolerance);
}

// A second test on its own is labelled in blue, 0.2 W left of its last point and 0.04 W below it.
// Its extremes are its own 900 and 130, with no 95% reduction.
TEST(PumpPlot, SecondTestLabelFollowsItsLastMarker) {
    PumpPlotInput input;
    input.tests[1] = curve({{0, 130}, {600, 110}, {900, 80}}, "Test1");
    RecordingSurface surface(kW, kH);
    const PumpPlotResult result = plotPumpTests(surface, input, kGpm1000);
    expectClose(result.MaxPumpFlow, 900, kPlotTolerance);
    expectClose(result.MaxPumpPres, 130, kPlotTolerance);
    const auto texts = primitivesOf(surface, Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pen.colour, kBlue);
    expectClose(texts[0].x1, plotX(900, 1000, kW) - 0.2 * kW, kTwipTolerance);
    expectClose(texts[0].y1, plotY(80, 150, kH) + 0.04 * kW, kTwipTolerance);
}

// With no rows the plot still completes and reports zero extremes, and only the two masks are
// drawn.
TEST(PumpPlot, EmptyTestsDrawOnlyTheMasks) {
    RecordingSurface surface(kW, kH);
    const PumpPlotResult result = plotPumpTests(surface, PumpPlotInput{}, kGpm1000);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.MaxPumpFlow, 0);
    EXPECT_EQ(result.MaxPumpPres, 0);
    EXPECT_EQ(surface.drawn().items().size(), 2u);
}

// A negative flow in the first row stops plotting before anything is drawn, masks included.
TEST(PumpPlot, ANegativeFlowStopsThePlot) {
    PumpPlotInput input;
    input.tests[0] = curve({{-10, 120}, {500, 100}}, "Baseline Test");
    RecordingSurface surface(kW, kH);
    const PumpPlotResult result = plotPumpTests(surface, input, kGpm1000);
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(surface.drawn().items().empty());
}

}  // namespace
}  // namespace floquist::graph
