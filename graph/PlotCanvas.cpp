/*
 * Maps graph points to canvas twips with checked arithmetic that throws PlotFailure instead of
 * producing NaN, infinity or a division by zero. It draws lines and markers while keeping a
 * current pen position, and models a system line through a demand point. Each drawing call works
 * out all its coordinates before touching the surface, so a point that fails draws nothing for
 * that call.
 */
#include "graph/PlotCanvas.h"

#include <cmath>

namespace floquist::graph::detail {

namespace {

// Exponent of flow against pressure on a system line (1 / 1.85 as the program states it).
constexpr double kSystemLineFlowExponent = 0.54;

double finite(double value) {
    if (!std::isfinite(value)) {
        throw PlotFailure{kOverflowReason};
    }
    return value;
}

}  // namespace

double power(double base, double exponent) {
    // Only a negative base with a fractional exponent is refused, which std::pow would turn into
    // NaN; (−2)^2 still passes.
    if (base < 0 && exponent != std::trunc(exponent)) {
        throw PlotFailure{kNegativeValueReason};
    }
    return finite(std::pow(base, exponent));
}

double quotient(double numerator, double denominator) {
    if (denominator == 0) {
        throw PlotFailure{kDivisionByZeroReason};
    }
    return finite(numerator / denominator);
}

PlotCanvas::PlotCanvas(Surface& surface, const PlotLimits& limits)
    : surface_(surface), limits_(limits), width_(surface.width()), height_(surface.height()) {}

double PlotCanvas::x(double flow) const {
    // A negative flow or a zero flow limit throws here, where plotX would give NaN.
    return finite(0.05 * width_ +
                  0.95 * width_ * power(quotient(flow, limits_.flowLimit), kFlowScaleExponent));
}

double PlotCanvas::y(double pressure) const {
    return finite(
        quotient((pressure - limits_.pressureLimit) * (20 - 0.9 * height_), limits_.pressureLimit));
}

void PlotCanvas::line(PlotPoint a, PlotPoint b, const Pen& pen) {
    const double x1 = x(a.flow);
    const double y1 = y(a.pressure);
    const double x2 = x(b.flow);
    const double y2 = y(b.pressure);
    surface_.line(x1, y1, x2, y2, pen);
    moveTo(x2, y2);
}

void PlotCanvas::lineToTopBorder(PlotPoint a, double flow, const Pen& pen) {
    const double x1 = x(a.flow);
    const double y1 = y(a.pressure);
    const double x2 = x(flow);
    // The line ends on the top border at y = 20, not at the mapped y of Pmax, which is 0.
    surface_.line(x1, y1, x2, kPaperMargin, pen);
    moveTo(x2, kPaperMargin);
}

bool PlotCanvas::segment(PlotPoint a, PlotPoint b, const Pen& pen) {
    // Written as !(a.flow < limit) so that a start at or past the flow limit, or a NaN flow, draws
    // nothing and returns false.
    if (!(a.flow < limits_.flowLimit)) {
        return false;
    }
    line(a, b, pen);
    return true;
}

void PlotCanvas::circleMarker(PlotPoint point, int penWidth) {
    const double cx = x(point.flow);
    const double cy = y(point.pressure);
    surface_.circle(cx, cy, kCircleMarkerRadius, Pen{.colour = kBlack, .width = penWidth});
    moveTo(cx, cy);
}

void PlotCanvas::triangleMarker(PlotPoint point) {
    const double px = x(point.flow);
    const double py = y(point.pressure);
    const Pen pen{.colour = kBlack, .width = kTriangleMarkerWidth};
    // Draws a right-angle triangle with its corner at the point: one leg down, the hypotenuse up
    // and to the right, and the top leg back left.
    surface_.line(px, py, px, py + kTriangleMarkerLeg, pen);
    surface_.line(px, py + kTriangleMarkerLeg, px + kTriangleMarkerLeg, py, pen);
    surface_.line(px + kTriangleMarkerLeg, py, px, py, pen);
    moveTo(px, py);
}

void PlotCanvas::leaderAndLabel(double dx, double dy, std::string_view text, Colour colour) {
    const double endX = currentX_ + dx;
    const double endY = currentY_ + dy;
    surface_.line(currentX_, currentY_, endX, endY, kLeaderPen);
    surface_.text(endX, endY, text, kLabelFont, colour);
    // After a label, the position moves to the left edge just below the text line.
    moveTo(0, endY + surface_.textHeight(kLabelFont));
}

void PlotCanvas::leaderAndLabelFrom(PlotPoint point, double dx, double dy, std::string_view text,
                                    Colour colour) {
    moveTo(x(point.flow), y(point.pressure));
    leaderAndLabel(dx, dy, text, colour);
}

void PlotCanvas::moveTo(double xTwips, double yTwips) {
    currentX_ = xTwips;
    currentY_ = yTwips;
}

SystemLine SystemLine::through(double elevationPressure, PlotPoint demand) {
    // The coefficient is K = Q / (P − Pe)^0.54. A pressure below Pe throws the negative-value
    // failure, and a pressure equal to Pe throws a division by zero. For example, Pe = 10, Q = 500
    // and P = 110 give 100^0.54 ≈ 12.0 and K ≈ 41.6.
    return {elevationPressure, quotient(demand.flow, power(demand.pressure - elevationPressure,
                                                           kSystemLineFlowExponent))};
}

double SystemLine::flowAt(double pressure) const {
    return coefficient * power(pressure - elevationPressure, kSystemLineFlowExponent);
}

double SystemLine::pressureAt(double flow) const {
    return elevationPressure + power(quotient(flow, coefficient), kFlowScaleExponent);
}

void drawContinuation(PlotCanvas& canvas, const SystemLine& line, PlotPoint from, const Pen& pen) {
    const double flowLimit = canvas.limits().flowLimit;
    const double pressureLimit = canvas.limits().pressureLimit;
    const double limitPressure = line.pressureAt(flowLimit);
    // If the line is below Pmax at Qmax, it runs to the right edge at Qmax. If it is above and Pe
    // ≤ Pmax, it ends on the top border at the flow that reaches Pmax. Meeting Pmax exactly, or Pe
    // above Pmax, draws nothing.
    if (limitPressure < pressureLimit) {
        canvas.line(from, {flowLimit, limitPressure}, pen);
    } else if (limitPressure > pressureLimit && line.elevationPressure <= pressureLimit) {
        canvas.lineToTopBorder(from, line.flowAt(pressureLimit), pen);
    }
}

}  // namespace floquist::graph::detail
