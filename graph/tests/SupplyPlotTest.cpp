/*
 * Checks plotSupply by drawing each supply case onto a RecordingSurface and comparing what was
 * recorded. It compares the blue lines, sorted by pen into thick supply curves, thin component
 * curves and dashed hose curves, along with the circle markers, the flow and pressure maxima in
 * the result, and the two masks drawn last. Each case builds a SupplyPlotInput with dataPoints,
 * firePump or with. Its expected curves fall with the 1.85 power of flow from the static or churn
 * pressure. Further tests cover marker pens, a segment running past the flow limit, a plot stopped
 * by a value it cannot place, an empty input, and how plotFieldValue reads field text.
 */
#include "graph/SupplyPlot.h"

#include "graph/PlotFields.h"

#include <cmath>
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
using testing::linesIn;
using testing::primitivesOf;

// Size of the recording surface every test draws on; the unclipped-row test expects a line to end
// beyond this width.
constexpr double kW = 15000;
constexpr double kH = 9000;

struct Segment {
    PlotPoint from;
    PlotPoint to;
};

// One row of DrawsEveryCurveOfTheSupply: the three segment lists and the markers are each compared
// in drawing order, and the blue line count must equal the three lists together, so a case lists
// every blue line it expects.
struct SupplyCase {
    std::string name;
    SupplyPlotInput input;
    PlotLimits limits;
    std::vector<Segment> thick;   // blue, width 2, solid
    std::vector<Segment> thin;    // blue, width 1, solid
    std::vector<Segment> dashed;  // blue, width 1, dashed (hose)
    std::vector<PlotPoint> markers;
    double maxFlow;
    double maxPres;
    // Only the booster case without a city test flow expects the combined curve to be skipped.
    bool combinedSkipped = false;
};

// Index 0 carries the static pressure at zero flow and the rows fill indices 1 onward in the given
// order, so dataPoints(80, {{1000, 60}}) sets psi[0] = 80, gpm[1] = 1000 and psi[1] = 60.
SupplyPlotInput dataPoints(double staticPressure, std::vector<PlotPoint> rows) {
    SupplyPlotInput input;
    input.psi[0] = staticPressure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        input.gpm[i + 1] = rows[i].flow;
        input.psi[i + 1] = rows[i].pressure;
    }
    return input;
}

// The input is taken by value, so each case changes its own copy and the shared base stays as
// built.
SupplyPlotInput with(SupplyPlotInput input, void (*change)(SupplyPlotInput&)) {
    change(input);
    return input;
}

// The cases expect churn at 120% of rated pressure for a horizontal pump and 140% for a vertical
// one, and an overload point at 150% of flow and 65% of pressure, e.g. 500 gpm at 100 psi gives
// (750, 65).
SupplyPlotInput firePump(double flow, double pressure, PumpKind kind) {
    SupplyPlotInput input;
    input.type = SupplyType::FirePump;
    input.PFlow = flow;
    input.PPres = pressure;
    input.pumpKind = kind;
    return input;
}

// The first value is the flow limit that plotX scales against, as the beyond-the-limit cases show.
const PlotLimits kGpm1500{1500, 100, UnitSystem::English};
const PlotLimits kGpm1000{1000, 100, UnitSystem::English};

// The 80/60 psi supply shifted left by 250 gpm: nine dashed pieces between the sub-points
// 75, 150, ... 750 gpm, each on the supply's own curve.
std::vector<Segment> hoseCrossingOf8060() {
    // point(1) lies at 75 gpm with the supply read at 325 gpm: 80 - 20 × 0.325^1.85 ≈ 77.5 psi; no
    // piece from zero flow to 75 gpm is expected.
    std::vector<Segment> pieces;
    auto point = [](int k) {
        const double q = 75.0 * k;
        return PlotPoint{q, 80 - 20 * std::pow((q + 250) / 1000, 1.85)};
    };
    for (int k = 1; k < 10; ++k) {
        pieces.push_back({point(k), point(k + 1)});
    }
    return pieces;
}

std::vector<SupplyCase> supplyCases() {
    // The common data-point supply: 80 psi static and 60 psi at 1000 gpm.
    const SupplyPlotInput base = dataPoints(80, {{1000, 60}});
    // Expected drop at the 1000 gpm test flow for a total loss of 5: 5^(0.54 × 1.85) = 5^0.999 ≈
    // 4.99, the two exponents nearly cancelling.
    const double loss5 = std::pow(5.0, 0.54 * 1.85);
    // Booster: city 60 psi static, 40 psi at 1000 gpm; pump 500 gpm at 50 psi.
    SupplyPlotInput booster = dataPoints(60, {{1000, 40}});
    booster.type = SupplyType::BoosterPump;
    booster.PFlow = 500;
    booster.PPres = 50;
    // City pressure at flow q, e.g. city(500) = 60 - 20 × 0.5^1.85 ≈ 54.45 psi; the combined curve
    // adds the pump pressure at the same flow, so 50 + 54.45 at 500 gpm.
    auto city = [](double q) { return 60 - 20 * std::pow(q / 1000, 1.85); };
    SupplyPlotInput boosterWithoutCityFlow = booster;
    // A zero city test flow gives the case that skips the combined curve and leaves only the
    // pump's curve.
    boosterWithoutCityFlow.gpm[1] = 0;
    // Ten metres of elevation as the international case expects it, 0.0979 bar per metre, i.e.
    // 0.979 bar; the English cases expect 4.33 psi for 10 ft.
    const double e10m = 0.0979 * 10;
    // Loss at the 3785 lpm test flow for a total loss of 0.3 bar, just under 0.3 for the same
    // reason as loss5.
    const double loss03bar = std::pow(0.3, 0.54 * 1.85);

    return {
        {"data point", base, kGpm1500, {{{0, 80}, {1000, 60}}}, {}, {}, {{1000, 60}}, 1000, 80},
        {"elevation added",
         with(base,
              [](SupplyPlotInput& in) {
                  // Adding elevation raises both ends of the segment and the marker by 4.33 psi;
                  // the next case leaves the correction at its default, which subtracts.
                  in.Elev = 10;
                  in.elevation = SupplyCorrection::Add;
              }),
         kGpm1500,
         {{{0, 84.33}, {1000, 64.33}}},
         {},
         {},
         {{1000, 64.33}},
         1000,
         84.33},
        {"elevation subtracted",
         with(base, [](SupplyPlotInput& in) { in.Elev = 10; }),
         kGpm1500,
         {{{0, 75.67}, {1000, 55.67}}},
         {},
         {},
         {{1000, 55.67}},
         1000,
         75.67},
        {"loss subtracted",
         with(base, [](SupplyPlotInput& in) { in.TotalLoss = 5; }),
         kGpm1500,
         {{{0, 80}, {1000, 60}}, {{0, 80}, {1000, 60 - loss5}}},
         {},
         {},
         {{1000, 60}},
         1000,
         80},
        {"loss added",
         with(base,
              [](SupplyPlotInput& in) {
                  // The loss segment adds to the test point pressure, while the raw segment is
                  // still drawn first and the marker stays on the raw point.
                  in.TotalLoss = 5;
                  in.loss = SupplyCorrection::Add;
              }),
         kGpm1500,
         {{{0, 80}, {1000, 60}}, {{0, 80}, {1000, 60 + loss5}}},
         {},
         {},
         {{1000, 60}},
         1000,
         80},
        {"zero loss added redraws the raw segment",
         with(base, [](SupplyPlotInput& in) { in.loss = SupplyCorrection::Add; }),
         kGpm1500,
         {{{0, 80}, {1000, 60}}, {{0, 80}, {1000, 60}}},
         {},
         {},
         {{1000, 60}},
         1000,
         80},
        {"hose crossing zero flow",
         with(base, [](SupplyPlotInput& in) { in.Hose = 250; }),
         kGpm1500,
         {{{0, 80}, {1000, 60}}},
         {},
         hoseCrossingOf8060(),
         {{1000, 60}},
         1000,
         80},
        {"hose shifts a later segment straight",
         with(dataPoints(80, {{500, 75}, {1000, 60}}), [](SupplyPlotInput& in) { in.Hose = 250; }),
         kGpm1500,
         {{{0, 80}, {500, 75}}, {{500, 75}, {1000, 60}}},
         {},
         [] {
             // The first segment, 80 psi down to 75 psi at 500 gpm, moved 250 gpm left: sub-points
             // every 25 gpm from 25 to 250, where the curve reaches 75 psi.
             std::vector<Segment> pieces;
             for (int k = 1; k < 10; ++k) {
                 auto at = [](int j) {
                     const double q = 25.0 * j;
                     return PlotPoint{q, 80 - 5 * std::pow((q + 250) / 500, 1.85)};
                 };
                 pieces.push_back({at(k), at(k + 1)});
             }
             // The second segment moved 250 gpm left lies wholly at positive flow, so it is
             // expected as one straight piece.
             pieces.push_back({{250, 75}, {750, 60}});
             return pieces;
         }(),
         {{500, 75}, {1000, 60}},
         1000,
         80},
        {"segment starting beyond the flow limit is not drawn",
         dataPoints(80, {{800, 70}, {1200, 50}, {1300, 45}}),
         kGpm1000,
         {{{0, 80}, {800, 70}}, {{800, 70}, {1200, 50}}},
         {},
         {},
         {{800, 70}, {1200, 50}},
         1300,
         80},
        {"empty row: the next row starts at zero flow",
         with(dataPoints(80, {{0, 0}, {1000, 60}}), [](SupplyPlotInput& in) { in.Elev = 0; }),
         kGpm1500,
         {{{0, 0}, {1000, 60}}},
         {},
         {},
         {{1000, 60}},
         1000,
         60},
        {"horizontal fire pump",
         firePump(500, 100, PumpKind::Horizontal),
         kGpm1000,
         {{{0, 120}, {500, 100}}, {{500, 100}, {750, 65}}},
         {},
         {},
         {{500, 100}, {750, 65}},
         750,
         120},
        {"vertical fire pump",
         firePump(500, 100, PumpKind::Vertical),
         kGpm1000,
         {{{0, 140}, {500, 100}}, {{500, 100}, {750, 65}}},
         {},
         {},
         {{500, 100}, {750, 65}},
         750,
         140},
        {"fire pump with loss and hose",
         with(firePump(500, 100, PumpKind::Horizontal),
              [](SupplyPlotInput& in) {
                  // With both set, each raw pump segment is paired with one lowered by l(q), and
                  // the dashed hose follows the lowered curve.
                  in.Hose = 250;
                  in.TotalLoss = 5;
              }),
         kGpm1000,
         [&] {
             // l(q) = (q × 5^0.54 / 1000)^1.85 is the loss at flow q, equal to loss5 at 1000 gpm;
             // at 500 gpm it is about 4.99 × 0.5^1.85 ≈ 1.39 psi.
             auto l = [&](double q) { return std::pow(q * std::pow(5.0, 0.54) / 1000, 1.85); };
             return std::vector<Segment>{{{0, 120}, {500, 100}},
                                         {{0, 120}, {500, 100 - l(500)}},
                                         {{500, 100}, {750, 65}},
                                         {{500, 100 - l(500)}, {750, 65 - l(750)}}};
         }(),
         {},
         [&] {
             auto l = [&](double q) { return std::pow(q * std::pow(5.0, 0.54) / 1000, 1.85); };
             auto lp1 = 100 - l(500);
             std::vector<Segment> pieces;
             // Sub-points every 50 gpm of the first pump segment moved to -250..250; only k = 5 to
             // 9, which start at zero flow or above, are expected, from the 120 psi churn down to
             // lp1 at 250 gpm.
             for (int k = 5; k < 10; ++k) {
                 auto at = [&](int j) {
                     const double q = -250 + 50.0 * j;
                     return PlotPoint{q, 120 - (120 - lp1) * std::pow((q + 250) / 500, 1.85)};
                 };
                 pieces.push_back({at(k), at(k + 1)});
             }
             // The overload segment moved left lies wholly at positive flow and is expected
             // straight.
             pieces.push_back({{250, lp1}, {500, 65 - l(750)}});
             return pieces;
         }(),
         {{500, 100}, {750, 65}},
         750,
         120},
        {"fire pump hose starting exactly at zero flow is straight",
         with(firePump(250, 100, PumpKind::Horizontal), [](SupplyPlotInput& in) { in.Hose = 250; }),
         kGpm1000,
         {{{0, 120}, {250, 100}}, {{250, 100}, {375, 65}}},
         {},
         {{{0, 100}, {125, 65}}},
         {{250, 100}, {375, 65}},
         375,
         120},
        {"booster pump on a city supply",
         booster,
         PlotLimits{2000, 200, UnitSystem::English},
         {{{0, 120}, {500, 50 + city(500)}}, {{500, 50 + city(500)}, {750, 32.5 + city(750)}}},
         {{{0, 60}, {1000, 40}},
          {{1000, 40}, {2000, city(2000)}},
          {{0, 60}, {500, 50}},
          {{500, 50}, {750, 32.5}}},
         {},
         {{1000, 40}, {500, 50}, {750, 32.5}, {500, 50 + city(500)}, {750, 32.5 + city(750)}},
         1000,
         120},
        {"booster pump without a city test flow",
         boosterWithoutCityFlow,
         PlotLimits{2000, 200, UnitSystem::English},
         {},
         {{{0, 60}, {500, 50}}, {{500, 50}, {750, 32.5}}},
         {},
         {{500, 50}, {750, 32.5}},
         750,
         60,
         true},
        {"International data point with elevation and loss",
         with(dataPoints(5.5, {{3785, 4}}),
              [](SupplyPlotInput& in) {
                  // This case gives the data point in lpm and bar, with 3785 lpm as the test flow.
                  in.Elev = 10;
                  in.elevation = SupplyCorrection::Add;
                  in.TotalLoss = 0.3;
              }),
         PlotLimits{5000, 10, UnitSystem::International},
         {{{0, 5.5 + e10m}, {3785, 4 + e10m}}, {{0, 5.5 + e10m}, {3785, 4 + e10m - loss03bar}}},
         {},
         {},
         {{3785, 4 + e10m}},
         3785,
         5.5 + e10m},
    };
}

// The three pens the blue curves are told apart by; expectSegments matches them by equality, so a
// change of width or style moves a line into another list.
Pen thick() {
    return Pen{.colour = kBlue, .width = 2};
}
Pen thin() {
    return Pen{.colour = kBlue, .width = 1};
}
Pen dashed() {
    return Pen{.colour = kBlue, .width = 1, .style = LineStyle::Dash};
}

// Keeps the drawn segments whose pen equals pen, in drawing order, and compares them one by one
// with expected; the size check is an ASSERT so the loop never indexes past the matching lines,
// and what names the list in failure messages.
void expectSegments(const std::vector<testing::PlotSegment>& drawn, const Pen& pen,
                    const std::vector<Segment>& expected, const char* what) {
    std::vector<testing::PlotSegment> matching;
    for (const auto& s : drawn) {
        if (s.pen == pen) {
            matching.push_back(s);
        }
    }
    ASSERT_EQ(matching.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(std::string(what) + " " + std::to_string(i));
        expectSegment(matching[i], expected[i].from, expected[i].to);
    }
}

// Each case draws on a fresh surface, so lines and markers from earlier cases never count.
TEST(SupplyPlot, DrawsEveryCurveOfTheSupply) {
    for (const SupplyCase& c : supplyCases()) {
        SCOPED_TRACE(c.name);
        RecordingSurface surface(kW, kH);
        const SupplyPlotResult result = plotSupply(surface, c.input, c.limits);
        EXPECT_TRUE(result.completed);
        EXPECT_EQ(result.combinedSupplySkipped, c.combinedSkipped);
        expectClose(result.MaxSupplyFlow, c.maxFlow, kPlotTolerance);
        expectClose(result.MaxSupplyPres, c.maxPres, kPlotTolerance);

        const auto lines = linesIn(surface, kBlue, c.limits);
        // The total is compared before splitting by pen, so a blue line drawn with any other pen
        // fails here.
        EXPECT_EQ(lines.size(), c.thick.size() + c.thin.size() + c.dashed.size());
        expectSegments(lines, thick(), c.thick, "thick");
        expectSegments(lines, thin(), c.thin, "thin");
        expectSegments(lines, dashed(), c.dashed, "dashed");

        // Markers are compared in drawing order; the booster case lists the city test point, then
        // the pump points, then the combined points.
        const auto markers = circleCentres(surface, c.limits);
        ASSERT_EQ(markers.size(), c.markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            expectPoint(markers[i], c.markers[i]);
        }
        // The left and bottom bands are masked last.
        const auto& items = surface.drawn().items();
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[items.size() - 2].fill, kButtonFace);
        EXPECT_EQ(items.back().fill, kButtonFace);
    }
}

// The booster draws five markers: three on thin curves (the city test point and two pump points)
// at width 1 and two on the combined curve at width 2, all black rather than blue.
TEST(SupplyPlot, MarkersTakeTheCurveWidthAndTheForegroundColour) {
    RecordingSurface surface(kW, kH);
    SupplyPlotInput booster = dataPoints(60, {{1000, 40}});
    booster.type = SupplyType::BoosterPump;
    booster.PFlow = 500;
    booster.PPres = 50;
    plotSupply(surface, booster, PlotLimits{2000, 200, UnitSystem::English});
    std::vector<int> widths;
    for (const Primitive& p : primitivesOf(surface, Primitive::Kind::Circle)) {
        EXPECT_EQ(p.pen.colour, kBlack);
        // Each circle's x2 is 40 twips within tolerance.
        expectClose(p.x2, 40, testing::kTwipTolerance);
        widths.push_back(p.pen.width);
    }
    EXPECT_EQ(widths, (std::vector<int>{1, 1, 1, 2, 2}));
}

// With a 1000 gpm limit the segment from 800 to 1200 gpm is still drawn in full, its end mapped by
// plotX past the surface width kW.
TEST(SupplyPlot, ARowBeyondTheLimitRunsOffThePaperUnclipped) {
    RecordingSurface surface(kW, kH);
    plotSupply(surface, dataPoints(80, {{800, 70}, {1200, 50}}), kGpm1000);
    const auto lines = primitivesOf(surface, Primitive::Kind::Line);
    // Two lines only: static pressure to 800 gpm, then 800 to 1200 gpm.
    ASSERT_EQ(lines.size(), 2u);
    expectClose(lines[1].x2, plotX(1200, 1000, kW), testing::kTwipTolerance);
    EXPECT_GT(lines[1].x2, kW);
}

TEST(SupplyPlot, AValueWithNoPlaceOnThePaperStopsThePlot) {
    // A loss to add that is negative has no 0.54th power: the raw segment stays, the plot
    // stops before the loss segment and draws no masks.
    SupplyPlotInput input = dataPoints(80, {{1000, 60}, {1500, 40}});
    input.loss = SupplyCorrection::Add;
    input.TotalLoss = -1;
    RecordingSurface surface(kW, kH);
    const SupplyPlotResult result = plotSupply(surface, input, kGpm1500);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(linesIn(surface, kBlue, kGpm1500).size(), 1u);
    EXPECT_TRUE(primitivesOf(surface, Primitive::Kind::FilledBox).empty());
    // Every recorded coordinate must be finite, so nothing from the failed loss computation
    // reaches the surface.
    for (const Primitive& p : surface.drawn().items()) {
        EXPECT_TRUE(std::isfinite(p.x1) && std::isfinite(p.y1) && std::isfinite(p.x2) &&
                    std::isfinite(p.y2));
    }
}

// A default input has no rows and no pump, so both maxima stay 0 and the surface holds only the
// two masks.
TEST(SupplyPlot, NoSupplyDrawsOnlyTheMasks) {
    RecordingSurface surface(kW, kH);
    const SupplyPlotResult result = plotSupply(surface, SupplyPlotInput{}, kGpm1000);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.MaxSupplyFlow, 0);
    EXPECT_EQ(result.MaxSupplyPres, 0);
    EXPECT_EQ(surface.drawn().items().size(), 2u);
}

}  // namespace
}  // namespace floquist::graph

namespace floquist::graph {
namespace {

// Commas are dropped as thousands separators, a leading point is accepted and a leading minus
// kept, while empty text, letters or a lone minus read as 0.
TEST(PlotFields, AFieldThatIsNotANumberReadsAsZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"250", 250}, {"2.77", 2.77}, {"1,900", 1900}, {".75", 0.75},
                 {"", 0},      {"abc", 0},     {"-", 0},        {"-5", -5}};
    for (const auto& c : cases) {
        EXPECT_EQ(plotFieldValue(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace floquist::graph
