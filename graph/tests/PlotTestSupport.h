#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/Paper.h"
#include "graph/Surface.h"

// Helpers shared by the plot tests: read what a plot drew back into flow and pressure.

namespace floquist::graph::testing {

// Twips are compared to a thousandth; flows and pressures read back from twips to 1e-6 of
// their unit, far below anything the paper can show.
inline constexpr double kTwipTolerance = 1e-3;
inline constexpr double kPlotTolerance = 1e-6;

inline void expectClose(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance);
}

struct PlotSegment {
    PlotPoint from;
    PlotPoint to;
    Pen pen;
};

// The inverse of the plot mapping.
inline double flowAt(double x, const PlotLimits& limits, double width) {
    return limits.flowLimit * std::pow((x - 0.05 * width) / (0.95 * width), 1.0 / 1.85);
}
inline double pressureAt(double y, const PlotLimits& limits, double height) {
    return y * limits.pressureLimit / (20 - 0.9 * height) + limits.pressureLimit;
}

inline PlotPoint plotPointAt(double x, double y, const PlotLimits& limits, const Surface& surface) {
    return {flowAt(x, limits, surface.width()), pressureAt(y, limits, surface.height())};
}

// Lines drawn in the given colour, in plot coordinates.
inline std::vector<PlotSegment> linesIn(const RecordingSurface& surface, Colour colour,
                                        const PlotLimits& limits) {
    std::vector<PlotSegment> lines;
    for (const Primitive& p : surface.drawn().items()) {
        if (p.kind == Primitive::Kind::Line && p.pen.colour == colour) {
            lines.push_back({plotPointAt(p.x1, p.y1, limits, surface),
                             plotPointAt(p.x2, p.y2, limits, surface), p.pen});
        }
    }
    return lines;
}

// Centres of the circles drawn, in plot coordinates.
inline std::vector<PlotPoint> circleCentres(const RecordingSurface& surface,
                                            const PlotLimits& limits) {
    std::vector<PlotPoint> centres;
    for (const Primitive& p : surface.drawn().items()) {
        if (p.kind == Primitive::Kind::Circle) {
            centres.push_back(plotPointAt(p.x1, p.y1, limits, surface));
        }
    }
    return centres;
}

inline std::vector<Primitive> primitivesOf(const RecordingSurface& surface, Primitive::Kind kind) {
    std::vector<Primitive> found;
    for (const Primitive& p : surface.drawn().items()) {
        if (p.kind == kind) {
            found.push_back(p);
        }
    }
    return found;
}

inline void expectPoint(const PlotPoint& actual, const PlotPoint& expected,
                        double tolerance = kPlotTolerance) {
    expectClose(actual.flow, expected.flow, tolerance);
    expectClose(actual.pressure, expected.pressure, tolerance);
}

inline void expectSegment(const PlotSegment& actual, const PlotPoint& from, const PlotPoint& to,
                          double tolerance = kPlotTolerance) {
    expectPoint(actual.from, from, tolerance);
    expectPoint(actual.to, to, tolerance);
}

}  // namespace floquist::graph::testing

namespace floquist::graph::testing {

// Points of the triangle markers drawn: each is three black lines of width 2 starting at
// its point.
inline std::vector<PlotPoint> triangleMarkers(const RecordingSurface& surface,
                                              const PlotLimits& limits) {
    std::vector<PlotPoint> points;
    int leg = 0;
    for (const Primitive& p : surface.drawn().items()) {
        if (p.kind != Primitive::Kind::Line || p.pen != Pen{.colour = kBlack, .width = 2}) {
            continue;
        }
        if (leg == 0) {
            points.push_back(plotPointAt(p.x1, p.y1, limits, surface));
        }
        leg = (leg + 1) % 3;
    }
    return points;
}

// The pressure of the paper's top border (y = 20 twips), where a continuation that leaves the
// scale through the pressure limit ends.
inline double topBorderPressure(const PlotLimits& limits, const Surface& surface) {
    return pressureAt(kPaperMargin, limits, surface.height());
}

}  // namespace floquist::graph::testing
