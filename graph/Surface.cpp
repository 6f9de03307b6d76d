/*
 * RecordingSurface turns each drawing call into a Primitive appended to its DrawList in call
 * order, so a test can read back exactly what a plot drew and in what sequence. It measures text
 * with fixed estimates scaled by font size rather than with a real font, which keeps positions
 * computed by plots reproducible in tests.
 */
#include "graph/Surface.h"

namespace floquist::graph {

void RecordingSurface::line(double x1, double y1, double x2, double y2, const Pen& pen) {
    drawn_.add({.kind = Primitive::Kind::Line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .pen = pen});
}

void RecordingSurface::box(double x1, double y1, double x2, double y2, const Pen& pen) {
    drawn_.add({.kind = Primitive::Kind::Box, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .pen = pen});
}

void RecordingSurface::fillBox(double x1, double y1, double x2, double y2, Colour fill) {
    drawn_.add(
        {.kind = Primitive::Kind::FilledBox, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .fill = fill});
}

void RecordingSurface::circle(double cx, double cy, double radius, const Pen& pen) {
    // A circle keeps its radius in x2 and leaves y2 at 0, the layout the Primitive comments give
    // for circles and arcs.
    drawn_.add({.kind = Primitive::Kind::Circle, .x1 = cx, .y1 = cy, .x2 = radius, .pen = pen});
}

void RecordingSurface::arc(double cx, double cy, double radius, double startAngle, double endAngle,
                           const Pen& pen) {
    drawn_.add({.kind = Primitive::Kind::Arc,
                .x1 = cx,
                .y1 = cy,
                .x2 = radius,
                .startAngle = startAngle,
                .endAngle = endAngle,
                .pen = pen});
}

void RecordingSurface::text(double x, double y, std::string_view text, const Font& font,
                            Colour colour) {
    // The text colour travels in the pen, so a test checks pen.colour for text just as for lines.
    drawn_.add({.kind = Primitive::Kind::Text,
                .x1 = x,
                .y1 = y,
                .pen = Pen{.colour = colour},
                .text = std::string(text),
                .font = font});
}

double RecordingSurface::textWidth(std::string_view text, const Font& font) const {
    // Width grows with the count of characters in the view and with the font size: "North" at 10
    // points gives 5 × 100 × 10 / 8.25 ≈ 606 twips.
    return static_cast<double>(text.size()) * 100.0 * font.size / 8.25;
}

double RecordingSurface::textHeight(const Font& font) const {
    // Height depends only on the font size, not on the text: 8.25 points gives 195 twips, 10
    // points about 236.
    return 195.0 * font.size / 8.25;
}

}  // namespace floquist::graph
