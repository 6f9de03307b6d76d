/*
 * Draws up to three pump test curves and records the pump extremes that AutoGraph reads.
 * PumpPlotter keeps one PlotCanvas over the surface. run draws the baseline, then its dashed 95 %
 * copy, then the second and third tests, and labels each test right after its own curve, so the
 * label's leader starts at that curve's last point. All curves write to the same result, so each
 * later curve with data overwrites MaxPumpFlow and MaxPumpPres. plotPumpTests runs the plotter
 * through runMaskedPlot, so a failure keeps what was drawn and skips the masks.
 */
#include "graph/PumpPlot.h"

#include <algorithm>

#include "graph/PlotCanvas.h"

namespace floquist::graph {

namespace {

using detail::PlotCanvas;
using detail::PlotFailure;

// How one curve is drawn and labelled.
struct CurveStyle {
    Pen pen;
    bool markers = true;
    double pressureShare = 1;
};

// Offset of a test's label from the end of its curve, as fractions of the canvas width
// (left and down).
struct LabelOffset {
    double left;
    double down;
};

constexpr CurveStyle kBaselineStyle{.pen = {.colour = kRed, .width = 3}};
// The dashed copy draws the baseline rows with every pressure, row 0 included, scaled by the
// share, and without markers.
constexpr CurveStyle kReducedStyle{.pen = {.colour = kRed, .width = 1, .style = LineStyle::Dash},
                                   .markers = false,
                                   .pressureShare = kPumpReducedPressureShare};
constexpr CurveStyle kSecondStyle{.pen = {.colour = kBlue, .width = 2}};
constexpr CurveStyle kThirdStyle{.pen = {.colour = kPumpThirdTestColour, .width = 2}};

// One offset per test, indexed by the test's position. Both fractions multiply the canvas width:
// on a 15,000-twip canvas, test 0's label goes 3,750 twips left and 300 twips down.
constexpr std::array<LabelOffset, 3> kLabelOffsets = {{{0.25, 0.02}, {0.2, 0.04}, {0.15, 0.06}}};

class PumpPlotter {
  public:
    PumpPlotter(Surface& surface, const PumpPlotInput& input, const PlotLimits& limits,
                PumpPlotResult& result)
        : canvas_(surface, limits), in_(input), out_(result) {
        // Starts the current position at the surface's bottom-right corner, so a leader drawn
        // before any segment has moved it starts there.
        canvas_.moveTo(surface.width(), surface.height());
    }

    void run() {
        const auto& tests = in_.tests;
        drawCurve(tests[0], kBaselineStyle);
        // The label goes on before the dashed copy is drawn, because that copy's lines would move
        // the current position the leader starts from.
        label(0, tests[0].name + std::string(kBaselineLabelSuffix), kRed);
        drawCurve(tests[0], kReducedStyle);
        drawCurve(tests[1], kSecondStyle);
        label(1, tests[1].name, kBlue);
        drawCurve(tests[2], kThirdStyle);
        label(2, tests[2].name, kPumpThirdTestColour);
    }

  private:
    // A row counts only when both its flow and pressure are above 0, so an empty field (read as 0)
    // is skipped.
    static bool hasData(const PumpTestCurve& test, int row) {
        return test.flow[row] > 0 && test.pressure[row] > 0;
    }

    // Each valid row joined to the row above it as that row stands.
    void drawCurve(const PumpTestCurve& test, const CurveStyle& style) {
        const double share = style.pressureShare;
        // Row 0 is only ever a start point. A skipped row still serves as the start of the next
        // row's segment: with rows 1 and 3 filled and row 2 empty, row 3 is joined to (0, 0).
        for (int i = 1; i < kPumpTestRows; ++i) {
            if (!hasData(test, i)) {
                continue;
            }
            const PlotPoint from{test.flow[i - 1], share * test.pressure[i - 1]};
            const PlotPoint to{test.flow[i], share * test.pressure[i]};
            // Both values are overwritten on each valid row of each curve. For the dashed curve,
            // MaxPumpPres compares 0.95 of row 0 against the row's pressure.
            out_.MaxPumpFlow = to.flow;
            out_.MaxPumpPres = std::max(share * test.pressure[0], to.pressure);
            // A marker is drawn only when the segment rule drew the segment and the style has
            // markers.
            if (canvas_.segment(from, to, style.pen) && style.markers) {
                canvas_.circleMarker(to, style.pen.width);
            }
        }
    }

    void label(int test, const std::string& text, Colour colour) {
        const PumpTestCurve& curve = in_.tests[test];
        // Only row 1 is checked for data. A test with no name gets no label.
        if (!hasData(curve, 1) || curve.name.empty()) {
            return;
        }
        const LabelOffset offset = kLabelOffsets[test];
        // A negative dx moves the label to the left of the leader's start.
        canvas_.leaderAndLabel(-offset.left * canvas_.width(), offset.down * canvas_.width(), text,
                               colour);
    }

    PlotCanvas canvas_;
    const PumpPlotInput& in_;
    PumpPlotResult& out_;
};

}  // namespace

PumpPlotResult plotPumpTests(Surface& surface, const PumpPlotInput& input,
                             const PlotLimits& limits) {
    // The curve text is what a stop reports when a value has no place on the paper.
    return detail::runMaskedPlot<PumpPlotter, PumpPlotResult>(surface, input, limits,
                                                              "The pump test curves");
}

}  // namespace floquist::graph
