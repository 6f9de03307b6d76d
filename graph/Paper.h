#pragma once

#include <string>

#include <array>
#include <optional>
#include <string_view>

#include "core/Units.h"
#include "graph/Surface.h"

// The N^1.85 graph paper: the mappings from flow and pressure to canvas twips, the empty
// paper with its grid, the placement of the axis labels and the title block, the axis label
// texts of every scale limit, and the masking bands that end a plot.
//
// Canvas: W × H twips (the surface's width and height, read afresh at every use), origin at
// the top left, y downward. The paper is the white box (0.05 W, 20) to (W − 20, 0.9 H).

namespace floquist::graph {

// Exponent of the flow scale: a supply whose pressure falls with flow^1.85 is a straight line.
inline constexpr double kFlowScaleExponent = 1.85;
// Root of the grid span before it is raised to 1.85 again (0.54054054 × 1.85 = 0.999999999).
inline constexpr double kGridRootExponent = 0.54054054;
// Gap, twips, between the paper's top border and the canvas top, and between its right border
// and the canvas's right edge.
inline constexpr double kPaperMargin = 20.0;
// Height of an axis label control, twips.
inline constexpr double kAxisLabelHeight = 255.0;
// Half the width the flow labels are centred with, twips.
inline constexpr double kFlowLabelHalfWidth = 187.5;
// Width of the corner labels Flow(10) and Flow(11), twips.
inline constexpr double kFlowCornerLabelWidth = 495.0;
// Title block size, twips.
inline constexpr double kTitleBlockWidth = 3855.0;
inline constexpr double kTitleBlockHeight = 1575.0;

// The scale a plot draws with: the flow limit Qmax (gpm | lpm), the pressure limit Pmax
// (psi | bar) and the unit system, which selects the plots' constants.
struct PlotLimits {
    double flowLimit = 1000.0;
    double pressureLimit = 100.0;
    UnitSystem units = UnitSystem::English;
};

// A curve a plot left out, and why: "The demand", "its pressure, 10.00 psi, is not above its
// elevation pressure, 12.99 psi". A plot that stops keeps what it drew; the other plots of the
// graph are still drawn.
struct PlotStop {
    std::string curve;
    std::string reason;
};

// A point of the graph: flow (gpm | lpm) and pressure (psi | bar).
struct PlotPoint {
    double flow = 0;
    double pressure = 0;
};

// Plot mapping, for every curve, point and marker:
//   x(Q) = 0.05 W + 0.95 W × (Q / Qmax)^1.85, so Q = Qmax lands on x = W;
//   y(P) = (P − Pmax) × (20 − 0.9 H) / Pmax, so P = Pmax lands on y = 0, P = 0 on 0.9 H − 20.
// A negative flow has no place on the scale and maps to NaN.
double plotX(double flow, double flowLimit, double width);
double plotY(double pressure, double pressureLimit, double height);

// Grid mapping, for the grid lines and tick marks only: the flow line of the fraction f of the
// limit lies at 0.05 W + ((0.95 W − 20)^0.54054054 × f)^1.85, the last one on the right border
// W − 20; the pressure line of the fraction g counted from the top at g × (0.9 H − 20).
double gridX(double fraction, double width);
double gridY(double fraction, double height);

// Centre of the flow label `index` (1 to 11): the grid mapping with 0.95 W − 50 in place of
// 0.95 W − 20.
double flowLabelCentreX(int index, double width);

// Qmax from the caption of Flow(10): "10K", "20K", "30K", "40K", "5K" (tested in that order),
// else the caption read as a number. Pmax from the caption of Pres(10), read as a number.
// A caption that is not a positive number gives no limit: a plot cannot run with it.
std::optional<double> flowLimitFromCaption(std::string_view caption);
std::optional<double> pressureLimitFromCaption(std::string_view caption);
// The plots' unit system from the caption of Pres(11): "BAR" is International, "PSI" English.
UnitSystem plotUnitsFromCaption(std::string_view pressureUnitCaption);
// The scale of a plot from the captions of Flow(10), Pres(10) and Pres(11).
std::optional<PlotLimits> plotLimitsFromCaptions(std::string_view flowLimitCaption,
                                                 std::string_view pressureLimitCaption,
                                                 std::string_view pressureUnitCaption);

// Captions of Flow(0..10) or Pres(0..10) that a limit item writes.
using AxisNumberCaptions = std::array<std::string_view, 11>;
// Flow limits 1000, 1500, 2000, 3000, 5000, 10000 (gpm or lpm), 20000, 30000, 40000 (lpm).
std::optional<AxisNumberCaptions> flowCaptionsForLimit(double flowLimit);
// Pressure limits 100, 150, 200, 300, 400 (psi) and 5, 10, 15, 20, 30 (bar).
std::optional<AxisNumberCaptions> pressureCaptionsForLimit(double pressureLimit);

// Every axis caption a unit switch writes: Flow(0..11) and Pres(0..11) at the smallest limits
// of the system, with the unit captions "GPM"/"LPM" and "PSI"/"BAR".
struct AxisCaptions {
    std::array<std::string_view, 12> flow;
    std::array<std::string_view, 12> pressure;
};
AxisCaptions unitSwitchCaptions(UnitSystem units);

// Top-left corner of a control placed over the canvas, twips.
struct Placement {
    double left = 0;
    double top = 0;
};

// Where the paper puts the axis labels Flow(0..11) and Pres(0..11) and the title block Frame2
// for a canvas of W × H twips. No layout exists for a canvas narrower than 53 twips, where the
// label mapping is undefined.
struct PaperLayout {
    std::array<Placement, 12> flowLabels;
    std::array<Placement, 12> pressureLabels;
    Placement titleBlock;
};
std::optional<PaperLayout> paperLayout(double width, double height);

// Draws the empty paper over everything on the surface: button-face background, white paper,
// border, pressure ticks and grid lines, flow grid lines and ticks. Returns false when the
// canvas is too small for the grid mapping (narrower than 22 twips); the drawing then stops
// where the mapping fails.
bool drawPaper(Surface& surface);

// Fills the left band (0, 0)–(0.05 W − 20, H) and the bottom band (0, 0.9 H + 20)–(W, H) with
// the button-face colour, hiding what a plot drew outside the paper there.
void drawMasks(Surface& surface);

}  // namespace floquist::graph
