#pragma once

#include <string>
#include <string_view>

#include "graph/Paper.h"
#include "graph/Surface.h"

// The drawing toolkit the plots share: points in flow and pressure mapped onto the paper,
// the segment rule, the point markers, leaders and labels, and the checked arithmetic that
// stops a plot where a value has no place on the paper.

namespace floquist::graph {

// Point marker of supply and pump curves: a circle of this radius, twips.
inline constexpr double kCircleMarkerRadius = 40;
// Leg of the right-triangle marker of demand points, twips.
inline constexpr double kTriangleMarkerLeg = 75;
// Width, pixels, of the triangle marker.
inline constexpr int kTriangleMarkerWidth = 2;
// Descriptions and pump test names.
inline const Font kLabelFont{.name = "Arial", .size = 10, .bold = true, .italic = true};
// Leaders from a point to its label: dotted black, one pixel.
inline constexpr Pen kLeaderPen{.colour = kBlack, .width = 1, .style = LineStyle::Dot};

namespace detail {

// Raised inside a plot where a value has no place on the paper: a power of a negative number,
// a division by zero, or a result too large for a double. The plot stops there, keeps what it
// drew, and reports the stop and its reason in its result.
struct PlotFailure {
    std::string_view reason;
};

// Why a value had no place on the paper, as a plot reports it when it knows no more.
inline constexpr std::string_view kNegativeValueReason =
    "a value that must be positive is negative (a negative flow, or a pressure below the "
    "pressure the curve starts from)";
inline constexpr std::string_view kDivisionByZeroReason = "a value divides by zero";
inline constexpr std::string_view kOverflowReason = "a value is too large for the paper";

// Runs a plotter that ends by masking the margins (the supply and the pump plots). A plot that
// fails stops where it is, keeps what it drew and draws no masks.
template <class Plotter, class Result, class Input>
Result runMaskedPlot(Surface& surface, const Input& input, const PlotLimits& limits,
                     std::string_view curve) {
    Result result;
    try {
        Plotter(surface, input, limits, result).run();
    } catch (const PlotFailure& failure) {
        result.completed = false;
        result.stops.push_back({std::string(curve), std::string(failure.reason)});
        return result;
    }
    drawMasks(surface);
    return result;
}

// base^exponent; a negative base (with a fractional exponent) or a non-finite result fails.
double power(double base, double exponent);
// numerator / denominator; a zero denominator or a non-finite result fails.
double quotient(double numerator, double denominator);

// A surface seen through the plot mapping of one scale. Keeps the canvas's current drawing
// position as the toolkit's canvas does: the end of the last line, the centre of the last
// circle, the start of the line below the last text.
class PlotCanvas {
  public:
    PlotCanvas(Surface& surface, const PlotLimits& limits);

    const PlotLimits& limits() const { return limits_; }
    double width() const { return width_; }

    // Twips of a point by the plot mapping; fails for a point that has no place on the scale.
    double x(double flow) const;
    double y(double pressure) const;

    // A line from a to b; the current position moves to b.
    void line(PlotPoint a, PlotPoint b, const Pen& pen);
    // A line from a to the paper's top border (y = 20) above the flow of b.
    void lineToTopBorder(PlotPoint a, double flow, const Pen& pen);
    // The segment rule: the segment is drawn, whole and unclipped, only when its start lies
    // below the flow limit. Returns whether it was drawn.
    bool segment(PlotPoint a, PlotPoint b, const Pen& pen);
    // A circle marker in black of the given width, centred on the point.
    void circleMarker(PlotPoint point, int penWidth);
    // The demand marker: from the point down 75 twips, to 75 twips right of the point, back.
    void triangleMarker(PlotPoint point);
    // A dotted leader from the current position by (dx, dy) twips, then the text with its
    // top-left corner at the leader's end.
    void leaderAndLabel(double dx, double dy, std::string_view text, Colour colour);
    // A dotted leader from the point by (dx, dy) twips, then the text at its end.
    void leaderAndLabelFrom(PlotPoint point, double dx, double dy, std::string_view text,
                            Colour colour);

    // Sets the current position in twips.
    void moveTo(double x, double y);

  private:
    Surface& surface_;
    PlotLimits limits_;
    double width_;
    double height_;
    double currentX_ = 0;
    double currentY_ = 0;
};

// A system demand line on N^1.85 paper: the curve through the elevation pressure Pe at zero
// flow and the demand point (Qd, Pd), with coefficient C = Qd / (Pd − Pe)^0.54.
struct SystemLine {
    double elevationPressure = 0;  // Pe, psi | bar
    double coefficient = 0;        // C, flow per pressure^0.54

    static SystemLine through(double elevationPressure, PlotPoint demand);
    // Flow at pressure P: C × (P − Pe)^0.54.
    double flowAt(double pressure) const;
    // Pressure at flow Q: Pe + (Q / C)^1.85.
    double pressureAt(double flow) const;
};

// Draws the line's continuation from `from` to the edge of the scale: to (Qmax, Pq) when the
// line's pressure Pq at the flow limit is below Pmax, to the paper's top border at the flow
// where it reaches Pmax when Pq is above Pmax, nothing when Pq equals Pmax or when the whole
// line lies above Pmax (its elevation pressure beyond the pressure limit).
void drawContinuation(PlotCanvas& canvas, const SystemLine& line, PlotPoint from, const Pen& pen);

}  // namespace detail
}  // namespace floquist::graph
