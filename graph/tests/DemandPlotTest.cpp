/*
 * Tests plotDemand and plotMDemand by comparing the red lines, triangle markers and results they
 * produce against figures computed independently with the Line helper. On the N^1.85 paper, flow
 * grows as (pressure − elevation pressure)^0.54. Each case lists its segments in drawing order:
 * from the elevation pressure at zero flow to the demand point, then on to where the line leaves
 * the scale. Balancing with an in-rack demand adds an in-rack pair and a combined pair. Other
 * cases check that demands which can't be drawn report why, and that multi-demand rows are drawn,
 * labelled, or named when they fail.
 */
#include "graph/DemandPlot.h"

#include <cmath>
#include <string>
#include <vector>

#include "graph/MDemandPlot.h"
#include "graph/tests/PlotTestSupport.h"

namespace floquist::graph {
namespace {

using testing::expectClose;
using testing::expectPoint;
using testing::expectSegment;
using testing::kPlotTolerance;
using testing::linesIn;
using testing::primitivesOf;
using testing::triangleMarkers;

constexpr double kW = 15000;
constexpr double kH = 9000;
const PlotLimits kGpm1000{1000, 100, UnitSystem::English};
// Pressure of the paper's top border on the 100 psi and the 5 bar scale.
const double kTop100 = 100 * (1 - 20 / (0.9 * kH - 20));
const double kTop5 = 5 * (1 - 20 / (0.9 * kH - 20));

struct Segment {
    PlotPoint from;
    PlotPoint to;
};

// System line through (0, pe) and (q, p).
struct Line {
    double pe;
    double c;
    // c is chosen so that flowAt(p) returns q; pe is the pressure at zero flow. pressureAt inverts
    // flowAt with the exponent 1.85.
    static Line through(double pe, double q, double p) { return {pe, q / std::pow(p - pe, 0.54)}; }
    double flowAt(double p) const { return c * std::pow(p - pe, 0.54); }
    double pressureAt(double q) const { return pe + std::pow(q / c, 1.85); }
    // Where the line leaves the 1,000 gpm and 100 psi scale.
    PlotPoint edge() const {
        const double atLimit = pressureAt(1000);
        // When the line is still under 100 psi at 1000 gpm it ends on the right border. Otherwise
        // it ends at the flow where it reaches 100 psi, but that point is expected at kTop100, the
        // pressure of the top border.
        return atLimit < 100 ? PlotPoint{1000, atLimit} : PlotPoint{flowAt(100), kTop100};
    }
};

struct DemandCase {
    std::string name;
    DemandPlotInput input;
    PlotLimits limits;
    std::vector<Segment> red;
    std::vector<PlotPoint> markers;
    double demandFlow;
    double demandPres;
};

DemandPlotInput ceiling(double flow, double pres, double elev) {
    return {.Flow = flow, .Pres = pres, .Elev = elev};
}

std::vector<DemandCase> demandCases() {
    // 500 gpm at 60 psi, 20 ft above the supply.
    const Line c500 = Line::through(8.66, 500, 60);
    const PlotPoint c500Top{c500.flowAt(100), kTop100};
    // In-rack 200 gpm at 80 psi, 10 ft: it governs.
    const Line rack80 = Line::through(4.33, 200, 80);
    // The ceiling line's flow at the in-rack pressure of 80 psi. The combined line starts from the
    // ceiling's elevation pressure and passes through 200 plus that flow, about 797 gpm, at 80
    // psi.
    const double raised80 = c500.flowAt(80);
    const Line combined80 = Line::through(8.66, 200 + raised80, 80);
    // In-rack 200 gpm at 40 psi, 10 ft: the ceiling governs and the in-rack demand rises.
    const Line rack40 = Line::through(4.33, 200, 40);
    // Here the ceiling pressure is the higher one, so the in-rack line is raised to 60 psi and its
    // flow there is added to the 500.
    const double raisedRack = rack40.flowAt(60);
    const Line combined60 = Line::through(8.66, 500 + raisedRack, 60);
    // Average density 0.2 × 1500 = 300 gpm on the ceiling line.
    const double pa = c500.pressureAt(300);
    const Line rack20 = Line::through(4.33, 200, 20);
    const double raisedRackAvg = rack20.flowAt(pa);
    const Line combinedAvg = Line::through(8.66, 300 + raisedRackAvg, pa);
    // A demand whose line stays below 100 psi at the flow limit.
    const Line low = Line::through(4.33, 500, 20);
    // International: 2000 lpm at 4 bar, 10 m.
    const Line metric = Line::through(0.979, 2000, 4);
    const PlotLimits lpm5000{5000, 5, UnitSystem::International};

    // with returns a changed copy of the input. bal returns a change that turns on balancing with
    // an in-rack flow, pressure and elevation.
    auto with = [](DemandPlotInput in, auto change) {
        change(in);
        return in;
    };
    auto bal = [](double gpm, double psi, double elev2) {
        return [=](DemandPlotInput& in) {
            in.Bal = true;
            in.Gpm = gpm;
            in.Psi = psi;
            in.Elev2 = elev2;
        };
    };
    const DemandPlotInput base = ceiling(500, 60, 20);

    return {
        {"ceiling demand continues to the top border near 683 gpm",
         base,
         kGpm1000,
         {{{0, 8.66}, {500, 60}}, {{500, 60}, c500Top}},
         {{500, 60}},
         500,
         60},
        {"ceiling demand continues to the flow limit",
         ceiling(500, 20, 10),
         kGpm1000,
         {{{0, 4.33}, {500, 20}}, {{500, 20}, {1000, low.pressureAt(1000)}}},
         {{500, 20}},
         500,
         20},
        {"85 % marker near 46.5 psi",
         with(base, [](DemandPlotInput& in) { in.NA = true; }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}}, {{500, 60}, c500Top}},
         {{500, 60}, {425, c500.pressureAt(425)}},
         500,
         60},
        {"in-rack demand governs near 797 gpm at 80 psi",
         with(with(base, bal(200, 80, 10)), [](DemandPlotInput& in) { in.NA = true; }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}},
          {{500, 60}, c500Top},
          {{0, 4.33}, {200, 80}},
          {{200, 80}, rack80.edge()},
          {{0, 8.66}, {200 + raised80, 80}},
          {{200 + raised80, 80}, combined80.edge()}},
         {{500, 60},
          {200, 80},
          {raised80, 80},
          {200 + raised80, 80},
          {0.85 * (200 + raised80), combined80.pressureAt(0.85 * (200 + raised80))}},
         200 + raised80,
         80},
        {"ceiling demand governs and the in-rack demand rises",
         with(base, bal(200, 40, 10)),
         kGpm1000,
         {{{0, 8.66}, {500, 60}},
          {{500, 60}, c500Top},
          {{0, 4.33}, {200, 40}},
          {{200, 40}, rack40.edge()},
          {{0, 8.66}, {500 + raisedRack, 60}},
          {{500 + raisedRack, 60}, combined60.edge()}},
         {{500, 60}, {200, 40}, {raisedRack, 60}, {500 + raisedRack, 60}},
         500 + raisedRack,
         60},
        {"average density balances at the design flow",
         with(with(base, bal(200, 20, 10)),
              [](DemandPlotInput& in) {
                  // With Avg, the balance uses the design flow of 300 gpm at pa instead of the 500
                  // gpm ceiling point.
                  in.Avg = true;
                  in.Den = 0.2;
                  in.Area = 1500;
              }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}},
          {{500, 60}, c500Top},
          {{0, 4.33}, {200, 20}},
          {{200, 20}, rack20.edge()},
          {{0, 8.66}, {300 + raisedRackAvg, pa}},
          {{300 + raisedRackAvg, pa}, combinedAvg.edge()}},
         {{500, 60}, {200, 20}, {raisedRackAvg, pa}, {300 + raisedRackAvg, pa}},
         300 + raisedRackAvg,
         pa},
        {"85 % of the design flow",
         with(base,
              [](DemandPlotInput& in) {
                  // NA with a design flow puts the 85 % marker at 0.85 × 300 = 255 gpm on the
                  // ceiling line, not at 425.
                  in.NA = in.Avg = true;
                  in.Den = 0.2;
                  in.Area = 1500;
              }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}}, {{500, 60}, c500Top}},
         {{500, 60}, {255, c500.pressureAt(255)}},
         500,
         60},
        {"no 85 % marker without a design flow",
         with(base,
              [](DemandPlotInput& in) {
                  // Without an Area there is no design flow, so NA draws no marker.
                  in.NA = in.Avg = true;
                  in.Den = 0.2;
              }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}}, {{500, 60}, c500Top}},
         {{500, 60}},
         500,
         60},
        {"no 85 % marker on a combined line that was not drawn",
         with(with(base, bal(0, 80, 10)), [](DemandPlotInput& in) { in.NA = true; }),
         kGpm1000,
         {{{0, 8.66}, {500, 60}}, {{500, 60}, c500Top}},
         {{500, 60}},
         500,
         60},
        {"a line starting above the pressure limit has no continuation",
         ceiling(500, 150, 250),
         kGpm1000,
         {{{0, 108.25}, {500, 150}}},
         {{500, 150}},
         500,
         150},
        {"International demand",
         ceiling(2000, 4, 10),
         lpm5000,
         {{{0, 0.979}, {2000, 4}}, {{2000, 4}, {metric.flowAt(5), kTop5}}},
         {{2000, 4}},
         2000,
         4},
    };
}

// Red lines must match in count and in order, each drawn with kDemandPen; markers must match in
// count and in order too.
void expectDrawn(const RecordingSurface& surface, const PlotLimits& limits,
                 const std::vector<Segment>& red, const std::vector<PlotPoint>& markers) {
    const auto lines = linesIn(surface, kRed, limits);
    ASSERT_EQ(lines.size(), red.size());
    for (std::size_t i = 0; i < red.size(); ++i) {
        SCOPED_TRACE("red line " + std::to_string(i));
        EXPECT_EQ(lines[i].pen, kDemandPen);
        expectSegment(lines[i], red[i].from, red[i].to);
    }
    const auto drawnMarkers = triangleMarkers(surface, limits);
    ASSERT_EQ(drawnMarkers.size(), markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i));
        expectPoint(drawnMarkers[i], markers[i]);
    }
}

TEST(DemandPlot, DrawsTheDemandLinesAndMarkers) {
    for (const DemandCase& c : demandCases()) {
        SCOPED_TRACE(c.name);
        RecordingSurface surface(kW, kH);
        const DemandPlotResult result = plotDemand(surface, c.input, c.limits);
        EXPECT_TRUE(result.completed);
        EXPECT_TRUE(result.plotted);
        expectClose(result.DemandFlow, c.demandFlow, kPlotTolerance);
        expectClose(result.DemandPres, c.demandPres, kPlotTolerance);
        expectDrawn(surface, c.limits, c.red, c.markers);
    }
}

TEST(DemandPlot, WorkedFiguresOfTheDemandWindow) {
    // Checks the Line helper against worked figures: 683 gpm at 100 psi, 597 gpm at 80 psi, and
    // 46.5 psi at 425 gpm.
    const Line c500 = Line::through(0.433 * 20, 500, 60);
    expectClose(c500.pressureAt(1000), 193.0, 0.05);
    expectClose(c500.flowAt(100), 683, 1.0);
    expectClose(c500.flowAt(80), 597, 0.5);
    expectClose(c500.pressureAt(425), 46.5, 0.05);

    RecordingSurface surface(kW, kH);
    const DemandPlotResult result = plotDemand(
        surface,
        {.Flow = 500, .Pres = 60, .Elev = 20, .Gpm = 200, .Psi = 80, .Elev2 = 10, .Bal = true},
        kGpm1000);
    expectClose(result.DemandFlow, 797, 0.5);
    // The continuation ends on the top border itself, not at the height of the limit.
    const auto lines = primitivesOf(surface, Primitive::Kind::Line);
    expectClose(lines[4].y2, kPaperMargin, testing::kTwipTolerance);
}

// A demand at elevation 0 has an elevation pressure of 0: its line starts at the origin.
TEST(DemandPlot, ADemandAtElevationZeroIsDrawnFromTheOrigin) {
    RecordingSurface surface(kW, kH);
    // An elevation of 0 gives a zero elevation pressure, so the first segment starts at (0, 0).
    const DemandPlotResult result = plotDemand(surface, ceiling(97.6, 24.62, 0), kGpm1000);
    EXPECT_TRUE(result.plotted);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.stops.empty());
    EXPECT_EQ(result.DemandFlow, 97.6);
    EXPECT_EQ(result.DemandPres, 24.62);
    const Line line = Line::through(0, 97.6, 24.62);
    expectDrawn(surface, kGpm1000,
                {{{0, 0}, {97.6, 24.62}}, {{97.6, 24.62}, {line.flowAt(100), kTop100}}},
                {{97.6, 24.62}});
}

// Nothing entered draws nothing and says nothing; a demand that cannot be drawn says why.
TEST(DemandPlot, ADemandThatCannotBeDrawnSaysWhyAndKeepsThePreviousDemand) {
    // Zero flow with zero pressure is silent at any elevation. Each other case gives exactly one
    // stop on "The demand", and nothing is drawn in any case.
    const struct {
        DemandPlotInput input;
        const char* reason;  // "" when nothing is said
    } cases[] = {
        {ceiling(0, 0, 0), ""},
        {ceiling(0, 0, 20), ""},
        {ceiling(0, 60, 20), "it has a pressure but no flow"},
        {ceiling(500, 0, 20), "it has a flow but no pressure"},
        {ceiling(500, 60, -5), "its elevation is below 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        RecordingSurface surface(kW, kH);
        const DemandPlotResult result = plotDemand(surface, c.input, kGpm1000);
        EXPECT_FALSE(result.plotted);
        EXPECT_TRUE(surface.drawn().items().empty());
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(result.completed);
            EXPECT_TRUE(result.stops.empty());
        } else {
            EXPECT_FALSE(result.completed);
            ASSERT_EQ(result.stops.size(), 1u);
            EXPECT_EQ(result.stops[0].curve, "The demand");
            EXPECT_EQ(result.stops[0].reason, c.reason);
        }
    }
}

TEST(DemandPlot, APressureBelowItsElevationPressureStopsThePlot) {
    // A ceiling pressure at or below its 8.66 psi elevation pressure draws nothing, so the
    // pressure must be strictly above it. An in-rack pressure of 4 psi, below its 4.33 psi
    // elevation pressure, still leaves the ceiling's two lines drawn and a demand flow of 500.
    const struct {
        const char* name;
        DemandPlotInput input;
        std::size_t redLines;
        double demandFlow;
    } cases[] = {
        {"ceiling", ceiling(500, 5, 20), 0, 0},
        {"ceiling at its elevation pressure", ceiling(500, 8.66, 20), 0, 0},
        {"in-rack",
         {.Flow = 500, .Pres = 60, .Elev = 20, .Gpm = 200, .Psi = 4, .Elev2 = 10, .Bal = true},
         2,
         500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface surface(kW, kH);
        const DemandPlotResult result = plotDemand(surface, c.input, kGpm1000);
        EXPECT_TRUE(result.plotted);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(result.DemandFlow, c.demandFlow);
        EXPECT_EQ(linesIn(surface, kRed, kGpm1000).size(), c.redLines);
    }
}

TEST(MDemandPlot, DrawsEveryFilledRowWithItsDescription) {
    MDemandPlotInput input;
    // Row 3 is left empty and is skipped silently. Stops name a row by its 1-based number followed
    // by its description.
    input.rows[0] = {"North", 600, 55, 15};
    input.rows[1] = {"Ghost", 0, 50, 10};    // no flow: nothing drawn, the row named
    input.rows[2] = {"", 700, 50, 0};  // elevation 0: drawn from the origin
    input.rows[4] = {"", 900, 70, 25};
    RecordingSurface surface(kW, kH);
    const MDemandPlotResult result = plotMDemand(surface, input, kGpm1000);
    EXPECT_FALSE(result.completed);
    ASSERT_EQ(result.stops.size(), 1u);
    EXPECT_EQ(result.stops[0].curve, "Multi-demand row 2 (Ghost)");
    EXPECT_EQ(result.stops[0].reason, "it has a pressure but no flow");
    EXPECT_EQ(result.MaxMDemandFlow, 900);
    EXPECT_EQ(result.MaxMDemandPres, 70);

    // Each row's elevation pressure is 0.433 psi per foot of its elevation.
    const Line north = Line::through(0.433 * 15, 600, 55);
    const Line ground = Line::through(0, 700, 50);
    const Line south = Line::through(0.433 * 25, 900, 70);
    expectDrawn(surface, kGpm1000,
                {{{0, 0.433 * 15}, {600, 55}},
                 {{600, 55}, {north.flowAt(100), kTop100}},
                 {{0, 0}, {700, 50}},
                 {{700, 50}, {1000, ground.pressureAt(1000)}},
                 {{0, 0.433 * 25}, {900, 70}},
                 {{900, 70}, {1000, south.pressureAt(1000)}}},
                {{600, 55}, {700, 50}, {900, 70}});

    const auto texts = primitivesOf(surface, Primitive::Kind::Text);
    // Only "North" has a description; rows with an empty one get no text, and "Ghost" is not drawn
    // at all.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "North");
    EXPECT_EQ(texts[0].pen.colour, kBlack);
    EXPECT_EQ(texts[0].font, (Font{.name = "Arial", .size = 10, .bold = true, .italic = true}));
    const double x = plotX(600, 1000, kW);
    const double y = plotY(55, 100, kH);
    // The label sits 150 twips right of and 600 twips below its demand point.
    expectClose(texts[0].x1, x + 150, testing::kTwipTolerance);
    expectClose(texts[0].y1, y + 600, testing::kTwipTolerance);
    const auto leaders = linesIn(surface, kBlack, kGpm1000);
    int dotted = 0;
    // The only dotted black line is the leader, and it starts at the labelled demand point.
    for (const auto& l : leaders) {
        if (l.pen.style == LineStyle::Dot) {
            ++dotted;
            EXPECT_EQ(l.pen.width, 1);
            expectPoint(l.from, {600, 55});
        }
    }
    EXPECT_EQ(dotted, 1);
}

TEST(MDemandPlot, InternationalRowsAndAFailingRow) {
    MDemandPlotInput input;
    input.rows[0] = {"A", 2000, 4, 10};
    // 0.5 bar is below this row's 0.979 bar elevation pressure; the stop states both values to
    // three decimals.
    input.rows[1] = {"B", 3000, 0.5, 10};  // below its elevation pressure 0.979 bar
    input.rows[2] = {"C", 4000, 4.5, 10};
    const PlotLimits lpm{5000, 5, UnitSystem::International};
    RecordingSurface surface(kW, kH);
    const MDemandPlotResult result = plotMDemand(surface, input, lpm);
    EXPECT_FALSE(result.completed);
    // The failing row is left out and named; the rows after it are still drawn.
    ASSERT_EQ(result.stops.size(), 1u);
    EXPECT_EQ(result.stops[0].curve, "Multi-demand row 2 (B)");
    EXPECT_EQ(result.stops[0].reason,
              "its pressure, 0.500 bar, is not above its elevation pressure, 0.979 bar");
    EXPECT_EQ(result.MaxMDemandFlow, 4000);
    EXPECT_EQ(result.MaxMDemandPres, 4.5);
    const Line a = Line::through(0.979, 2000, 4);
    const Line c = Line::through(0.979, 4000, 4.5);
    expectDrawn(surface, lpm,
                {{{0, 0.979}, {2000, 4}},
                 {{2000, 4}, {a.flowAt(5), kTop5}},
                 {{0, 0.979}, {4000, 4.5}},
                 {{4000, 4.5}, {c.flowAt(5), kTop5}}},
                {{2000, 4}, {4000, 4.5}});
}

TEST(MDemandPlot, NoRowsDrawNothing) {
    RecordingSurface surface(kW, kH);
    // An empty input completes, reports a maximum of 0 and draws nothing.
    const MDemandPlotResult result = plotMDemand(surface, {}, kGpm1000);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.MaxMDemandFlow, 0);
    EXPECT_TRUE(surface.drawn().items().empty());
}

}  // namespace
}  // namespace floquist::graph
