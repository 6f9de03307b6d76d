/*
 * Checks the paper a plot is drawn on: how flow and pressure map to twips, how axis captions are
 * read and written, where labels go and what gets drawn, all on a 15000 by 9000 twip canvas. Flow
 * maps along the 1.85 power from 0.05 W to W. Pressure maps linearly from 0.9 H − 20 at zero up to
 * 0 at the limit. The drawing tests record primitives on a RecordingSurface and check them by
 * index, so the drawing order is part of what is tested.
 */
#include "graph/Paper.h"

#include <cmath>

#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::expectClose;
using testing::kTwipTolerance;

constexpr double kW = 15000;
constexpr double kH = 9000;

// Worked numbers: 500 of 1000 gpm gives 750 + 14250 × 0.5^1.85, and 50 of 100 psi gives half of
// 8080. gridX spans only 750 to 14980 (14230 twips), which gives about 4697 at half. gridY(0.3) is
// 0.3 × 8080 = 2424.
TEST(PaperMapping, FifteenThousandByNineThousandCanvas) {
    expectClose(plotX(0, 1000, kW), 750, kTwipTolerance);
    expectClose(plotX(1000, 1000, kW), kW, kTwipTolerance);  // 20 twips beyond the last grid line
    expectClose(plotX(500, 1000, kW), 750 + 14250 * std::pow(0.5, 1.85), kTwipTolerance);
    expectClose(plotY(0, 100, kH), 8080, kTwipTolerance);
    expectClose(plotY(100, 100, kH), 0, kTwipTolerance);
    expectClose(plotY(50, 100, kH), 4040, kTwipTolerance);
    expectClose(gridX(0.5, kW), 750 + 14230 * std::pow(0.5, 1.85), kTwipTolerance);
    expectClose(gridX(0.5, kW), 4697, 1.0);
    expectClose(gridX(1, kW), 14980, kTwipTolerance);
    expectClose(gridY(0.3, kH), 2424, kTwipTolerance);
    // A negative flow makes a negative ratio, and std::pow returns NaN when a negative base is
    // raised to a non-integer power.
    EXPECT_TRUE(std::isnan(plotX(-1, 1000, kW)));
}

// Only offered limits parse. "15K" is refused though "1500" is accepted, and zero, negative, empty
// or non-numeric captions give nullopt. Pressure captions refuse a K suffix.
TEST(PaperCaptions, FlowLimitCaptionsReadBack) {
    const struct {
        const char* caption;
        std::optional<double> limit;
    } cases[] = {{"10K", 10000},       {"20K", 20000},      {"30K", 30000},
                 {"40K", 40000},       {"5K", 5000},        {"1000", 1000},
                 {"1500", 1500},       {"3000", 3000},      {"15K", std::nullopt},
                 {"", std::nullopt},   {"0", std::nullopt}, {"-1000", std::nullopt},
                 {"abc", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(flowLimitFromCaption(c.caption), c.limit) << c.caption;
    }
    EXPECT_EQ(pressureLimitFromCaption("150"), 150.0);
    EXPECT_EQ(pressureLimitFromCaption("5"), 5.0);
    EXPECT_EQ(pressureLimitFromCaption("5K"), std::nullopt);
}

// For every limit offered in each unit system, caption 0 is "0" and caption 10, the top of the
// axis, reads back as that limit. 1200 gpm and a pressure of 25 are not offered limits, so no
// captions are written for them.
TEST(PaperCaptions, EveryLimitItemWritesCaptionsThatReadBackAsItsLimit) {
    for (UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
        for (double limit : flowScaleLimits(units)) {
            const auto captions = flowCaptionsForLimit(limit);
            ASSERT_TRUE(captions) << limit;
            EXPECT_EQ((*captions)[0], "0");
            EXPECT_EQ(flowLimitFromCaption((*captions)[10]), limit);
        }
        for (double limit : pressureScaleLimits(units)) {
            const auto captions = pressureCaptionsForLimit(limit);
            ASSERT_TRUE(captions) << limit;
            EXPECT_EQ((*captions)[0], "0");
            EXPECT_EQ(pressureLimitFromCaption((*captions)[10]), limit);
        }
    }
    EXPECT_EQ(flowCaptionsForLimit(1200), std::nullopt);
    EXPECT_EQ(pressureCaptionsForLimit(25), std::nullopt);
}

// Formats differ by limit. 5000 writes ".5" and "1.0" and then switches to a K suffix at 1.5K, 15
// keeps one decimal, and the top caption drops the decimal ("5K", "15").
TEST(PaperCaptions, LimitRowsAsTheyRead) {
    const struct {
        double limit;
        bool flow;
        AxisNumberCaptions captions;
    } rows[] = {
        {1500,
         true,
         {"0", "150", "300", "450", "600", "750", "900", "1050", "1200", "1350", "1500"}},
        {5000,
         true,
         {"0", ".5", "1.0", "1.5K", "2.0K", "2.5K", "3.0K", "3.5K", "4.0K", "4.5K", "5K"}},
        {40000, true, {"0", "4K", "8K", "12K", "16K", "20K", "24K", "28K", "32K", "36K", "40K"}},
        {15, false, {"0", "1.5", "3.0", "4.5", "6.0", "7.5", "9.0", "10.5", "12.0", "13.5", "15"}},
        {400, false, {"0", "40", "80", "120", "160", "200", "240", "280", "320", "360", "400"}},
    };
    for (const auto& row : rows) {
        const auto captions =
            row.flow ? flowCaptionsForLimit(row.limit) : pressureCaptionsForLimit(row.limit);
        ASSERT_TRUE(captions);
        EXPECT_EQ(*captions, row.captions) << row.limit;
    }
}

// Index 11 holds the unit name. plotLimitsFromCaptions reads it together with the top flow and
// pressure captions to rebuild the 5000 lpm, 5 bar International limits.
TEST(PaperCaptions, UnitSwitchesWriteTheSmallestLimits) {
    const AxisCaptions english = unitSwitchCaptions(UnitSystem::English);
    EXPECT_EQ(english.flow[1], "100");
    EXPECT_EQ(english.flow[10], "1000");
    EXPECT_EQ(english.flow[11], "GPM");
    EXPECT_EQ(english.pressure[10], "100");
    EXPECT_EQ(english.pressure[11], "PSI");
    const AxisCaptions international = unitSwitchCaptions(UnitSystem::International);
    EXPECT_EQ(international.flow[1], ".5");
    EXPECT_EQ(international.flow[10], "5K");
    EXPECT_EQ(international.flow[11], "LPM");
    EXPECT_EQ(international.pressure[1], "0.5");
    EXPECT_EQ(international.pressure[10], "5");
    EXPECT_EQ(international.pressure[11], "BAR");

    const auto limits = plotLimitsFromCaptions(international.flow[10], international.pressure[10],
                                               international.pressure[11]);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->flowLimit, 5000);
    EXPECT_EQ(limits->pressureLimit, 5);
    EXPECT_EQ(limits->units, UnitSystem::International);
    EXPECT_EQ(plotUnitsFromCaption("PSI"), UnitSystem::English);
}

// Pressure labels sit 127.5 twips above their tick, so label 10 starts above the canvas, while
// label 11, the unit, sits at 0. Flow label 5 is 187.5 twips left of the point halfway along a
// 14200 twip span, worked through the 1/1.85 root and back.
TEST(PaperLayout, LabelsAndTitleBlock) {
    const auto layout = paperLayout(kW, kH);
    ASSERT_TRUE(layout);
    expectClose(layout->titleBlock.left, 11125, kTwipTolerance);
    expectClose(layout->titleBlock.top, 6525, kTwipTolerance);
    expectClose(layout->pressureLabels[0].top, 8080 - 127.5, kTwipTolerance);
    expectClose(layout->pressureLabels[5].top, 4040 - 127.5, kTwipTolerance);
    expectClose(layout->pressureLabels[10].top, -127.5, kTwipTolerance);
    expectClose(layout->pressureLabels[11].top, 0, kTwipTolerance);
    expectClose(layout->flowLabels[0].left, 0, kTwipTolerance);
    expectClose(layout->flowLabels[5].left,
                750 + std::pow(std::pow(14200, 0.54054054) * 5 / 10, 1.85) - 187.5, kTwipTolerance);
    for (int i : {10, 11}) {
        expectClose(layout->flowLabels[i].left, 14485, kTwipTolerance);
    }
    for (const Placement& label : layout->flowLabels) {
        expectClose(label.top, 8355, kTwipTolerance);
    }
    // A 50 by 50 canvas gives no layout.
    EXPECT_FALSE(paperLayout(50, 50));
}

// Drawing order: a button-face fill, then the white plotting area and its border over 750–14980 by
// 20–8100, then 101 pressure tick pairs of 75 twips (items 3–204), then 9 pressure lines starting
// at 808 = 0.1 × 8080, then 10 flow lines (items 214–223), and last the 200 flow ticks.
TEST(PaperDrawing, ClearscreenStepsInOrder) {
    RecordingSurface surface(kW, kH);
    ASSERT_TRUE(drawPaper(surface));
    const auto& items = surface.drawn().items();
    // 2 fills, the border, 2 × 101 pressure ticks, 9 pressure lines, 10 flow lines,
    // 2 × 100 flow ticks.
    ASSERT_EQ(items.size(), 2u + 1 + 202 + 9 + 10 + 200);
    EXPECT_EQ(items[0].kind, Primitive::Kind::FilledBox);
    EXPECT_EQ(items[0].fill, kButtonFace);
    EXPECT_EQ(items[1].fill, kWhite);
    for (const Primitive* box : {&items[1], &items[2]}) {
        expectClose(box->x1, 750, kTwipTolerance);
        expectClose(box->y1, 20, kTwipTolerance);
        expectClose(box->x2, 14980, kTwipTolerance);
        expectClose(box->y2, 8100, kTwipTolerance);
    }
    EXPECT_EQ(items[2].kind, Primitive::Kind::Box);
    // The first pressure ticks start at the canvas top, the last at P = 0.
    expectClose(items[3].y1, 0, kTwipTolerance);
    expectClose(items[3].x2, 750 + 75, kTwipTolerance);
    expectClose(items[4].x2, 14980 - 75, kTwipTolerance);
    expectClose(items[204].y1, 8080, kTwipTolerance);
    const Primitive& firstPressureLine = items[205];
    expectClose(firstPressureLine.y1, 808, kTwipTolerance);
    expectClose(firstPressureLine.x2, 14980, kTwipTolerance);
    // Flow lines run 20 twips past the bottom border, down to 8120.
    const Primitive& fifthFlowLine = items[214 + 4];
    expectClose(fifthFlowLine.x1, gridX(0.5, kW), kTwipTolerance);
    expectClose(fifthFlowLine.y1, 20, kTwipTolerance);
    expectClose(fifthFlowLine.y2, 8120, kTwipTolerance);
    expectClose(items[223].x1, 14980, kTwipTolerance);
    const Primitive& lastBottomTick = items.back();
    expectClose(lastBottomTick.y1, 8100, kTwipTolerance);
    expectClose(lastBottomTick.y2, 8100 - 75, kTwipTolerance);
    for (const Primitive& p : items) {
        if (p.kind == Primitive::Kind::Line) {
            EXPECT_EQ(p.pen, Pen{});
        }
    }
}

// drawPaper reports failure here, and whatever it drew before stopping has finite x coordinates.
TEST(PaperDrawing, TooNarrowCanvasStopsBeforeTheFlowGrid) {
    RecordingSurface surface(10, 10);
    EXPECT_FALSE(drawPaper(surface));
    for (const Primitive& p : surface.drawn().items()) {
        EXPECT_FALSE(std::isnan(p.x1) || std::isnan(p.x2));
    }
}

// The left band ends at 730, 20 twips short of the plotting area. The bottom band starts at 8120,
// 20 twips below the border.
TEST(PaperDrawing, MasksCoverTheLeftAndBottomBands) {
    RecordingSurface surface(kW, kH);
    drawMasks(surface);
    const auto& items = surface.drawn().items();
    ASSERT_EQ(items.size(), 2u);
    const double expected[2][4] = {{0, 0, 730, 9000}, {0, 8120, 15000, 9000}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i].fill, kButtonFace);
        expectClose(items[i].x1, expected[i][0], kTwipTolerance);
        expectClose(items[i].y1, expected[i][1], kTwipTolerance);
        expectClose(items[i].x2, expected[i][2], kTwipTolerance);
        expectClose(items[i].y2, expected[i][3], kTwipTolerance);
    }
}

}  // namespace
}  // namespace floquist::graph
