/*
 * Implements the N^1.85 paper with two mappings: a plot mapping used by curves, and a grid mapping
 * used for grid lines, ticks and flow label centres. It also holds caption tables that turn a
 * scale limit into its eleven axis captions, and reads a limit back from a caption. Every helper
 * takes the canvas size as an argument. drawPaper comes first, curves go over it, and drawMasks
 * comes last to hide what a plot drew left of and below the paper.
 */
#include "graph/Paper.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace floquist::graph {

namespace {

// Pen of the paper's lines: the canvas's foreground colour, one pixel, solid.
constexpr Pen kPaperPen{};

// Number of pressure and flow tick marks along each border.
constexpr int kTickCount = 100;
// Number of grid divisions of each axis.
constexpr int kGridCount = 10;

struct LimitCaptions {
    double limit;
    AxisNumberCaptions captions;
};

constexpr std::array<LimitCaptions, 9> kFlowCaptions = {{
    {1000, {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
    {1500, {"0", "150", "300", "450", "600", "750", "900", "1050", "1200", "1350", "1500"}},
    {2000, {"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600", "1800", "2000"}},
    {3000, {"0", "300", "600", "900", "1200", "1500", "1800", "2100", "2400", "2700", "3000"}},
    {5000, {"0", ".5", "1.0", "1.5K", "2.0K", "2.5K", "3.0K", "3.5K", "4.0K", "4.5K", "5K"}},
    {10000, {"0", "1K", "2K", "3K", "4K", "5K", "6K", "7K", "8K", "9K", "10K"}},
    {20000, {"0", "2K", "4K", "6K", "8K", "10K", "12K", "14K", "16K", "18K", "20K"}},
    {30000, {"0", "3K", "6K", "9K", "12K", "15K", "18K", "21K", "24K", "27K", "30K"}},
    {40000, {"0", "4K", "8K", "12K", "16K", "20K", "24K", "28K", "32K", "36K", "40K"}},
}};

// Holds psi and bar limits in one table. They are told apart only by value, which works because no
// two rows share a limit.
constexpr std::array<LimitCaptions, 10> kPressureCaptions = {{
    {100, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
    {150, {"0", "15", "30", "45", "60", "75", "90", "105", "120", "135", "150"}},
    {200, {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}},
    {300, {"0", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}},
    {400, {"0", "40", "80", "120", "160", "200", "240", "280", "320", "360", "400"}},
    {5, {"0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5"}},
    {10, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {15, {"0", "1.5", "3.0", "4.5", "6.0", "7.5", "9.0", "10.5", "12.0", "13.5", "15"}},
    {20, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}},
    {30, {"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30"}},
}};

// Flow limit captions that are not plain numbers, in the order they are tested.
struct KiloCaption {
    std::string_view caption;
    double limit;
};
// "5K" is tested after the larger kilo captions. A caption matching none of them falls through to
// a numeric read.
constexpr std::array<KiloCaption, 5> kKiloFlowCaptions = {
    {{"10K", 10000}, {"20K", 20000}, {"30K", 30000}, {"40K", 40000}, {"5K", 5000}}};

// Limits are compared with exact equality. A limit stored exactly as in the table, such as 1500,
// finds its captions; any other value, such as 1500.5, gives nullopt.
template <std::size_t N>
std::optional<AxisNumberCaptions> captionsFor(const std::array<LimitCaptions, N>& table,
                                              double limit) {
    for (const LimitCaptions& row : table) {
        if (row.limit == limit) {
            return row.captions;
        }
    }
    return std::nullopt;
}

std::optional<double> positiveNumber(std::string_view caption) {
    const std::optional<double> value = parseNumber(caption);
    // Written as !(v > 0) so that zero, negatives and NaN all give no limit.
    if (!value || !(*value > 0)) {
        return std::nullopt;
    }
    return value;
}

// The span of the flow grid, raised to 0.54054054 so that the grid mapping raises it back.
double gridRoot(double span) {
    return std::pow(span, kGridRootExponent);
}

double paperLeft(double width) {
    return 0.05 * width;
}
double paperRight(double width) {
    return width - kPaperMargin;
}
double paperBottom(double height) {
    return 0.9 * height;
}

void drawPressureTicks(Surface& surface, double width, double height) {
    const double tick = width / 200;
    for (int i = 0; i <= kTickCount; ++i) {
        // Draws 101 evenly spaced ticks from y = 0 down to 0.9 H − 20. For example, H = 4000 gives
        // a step of 35.8 twips.
        const double y = i * (0.9 * height - 20) / kTickCount;
        surface.line(paperLeft(width), y, paperLeft(width) + tick, y, kPaperPen);
        surface.line(paperRight(width), y, paperRight(width) - tick, y, kPaperPen);
    }
}

void drawPressureGrid(Surface& surface, double width, double height) {
    for (int i = 1; i < kGridCount; ++i) {
        const double y = i * (0.9 * height - 20) / kGridCount;
        // Nine inner lines, each spanning 0.95 W − 20 from the left border, so each ends on the
        // right border at W − 20.
        surface.line(paperLeft(width), y, paperLeft(width) + (0.95 * width - 20), y, kPaperPen);
    }
}

void drawFlowGrid(Surface& surface, double width, double height) {
    const double root = gridRoot(0.95 * width - 20);
    for (int i = 1; i <= kGridCount; ++i) {
        // For W = 10000 the span is 9480, and i = 10 gives (9480^0.54054054)^1.85 ≈ 9480. The last
        // line therefore falls at x ≈ 9980, which is W − 20.
        const double x = paperLeft(width) + std::pow(root * i / kGridCount, kFlowScaleExponent);
        surface.line(x, kPaperMargin, x, kPaperMargin + 0.9 * height, kPaperPen);
    }
}

void drawFlowTicks(Surface& surface, double width, double height) {
    const double root = gridRoot(0.95 * width - 20);
    const double tick = width / 200;
    for (int i = 1; i <= kTickCount; ++i) {
        const double x = paperLeft(width) + std::pow(root * i / kTickCount, kFlowScaleExponent);
        surface.line(x, kPaperMargin, x, kPaperMargin + tick, kPaperPen);
        surface.line(x, paperBottom(height), x, paperBottom(height) - tick, kPaperPen);
    }
}

}  // namespace

// Example: Q = 500, Qmax = 1000 and W = 10000 give 0.5^1.85 ≈ 0.277, so x ≈ 500 + 2635 = 3135.
double plotX(double flow, double flowLimit, double width) {
    return 0.05 * width + 0.95 * width * std::pow(flow / flowLimit, kFlowScaleExponent);
}

double plotY(double pressure, double pressureLimit, double height) {
    // Example: P = 50, Pmax = 100 and H = 4000 give (−50) × (−3580) / 100 = 1790, halfway down the
    // pressure span.
    return (pressure - pressureLimit) * (20 - 0.9 * height) / pressureLimit;
}

double gridX(double fraction, double width) {
    return paperLeft(width) + std::pow(gridRoot(0.95 * width - 20) * fraction, kFlowScaleExponent);
}

double gridY(double fraction, double height) {
    return fraction * (0.9 * height - 20);
}

double flowLabelCentreX(int index, double width) {
    // Uses 0.95 W − 50 instead of the grid's 0.95 W − 20, so each label centre sits slightly left
    // of its grid line.
    return paperLeft(width) +
           std::pow(gridRoot(0.95 * width - 50) * index / kGridCount, kFlowScaleExponent);
}

std::optional<double> flowLimitFromCaption(std::string_view caption) {
    for (const KiloCaption& kilo : kKiloFlowCaptions) {
        if (caption == kilo.caption) {
            return kilo.limit;
        }
    }
    return positiveNumber(caption);
}

std::optional<double> pressureLimitFromCaption(std::string_view caption) {
    return positiveNumber(caption);
}

UnitSystem plotUnitsFromCaption(std::string_view pressureUnitCaption) {
    // Only the exact caption BAR selects International; any other text, lower-case "bar" included,
    // gives English.
    return pressureUnitCaption == "BAR" ? UnitSystem::International : UnitSystem::English;
}

std::optional<PlotLimits> plotLimitsFromCaptions(std::string_view flowLimitCaption,
                                                 std::string_view pressureLimitCaption,
                                                 std::string_view pressureUnitCaption) {
    const std::optional<double> flowLimit = flowLimitFromCaption(flowLimitCaption);
    const std::optional<double> pressureLimit = pressureLimitFromCaption(pressureLimitCaption);
    if (!flowLimit || !pressureLimit) {
        return std::nullopt;
    }
    return PlotLimits{*flowLimit, *pressureLimit, plotUnitsFromCaption(pressureUnitCaption)};
}

std::optional<AxisNumberCaptions> flowCaptionsForLimit(double flowLimit) {
    return captionsFor(kFlowCaptions, flowLimit);
}

std::optional<AxisNumberCaptions> pressureCaptionsForLimit(double pressureLimit) {
    return captionsFor(kPressureCaptions, pressureLimit);
}

AxisCaptions unitSwitchCaptions(UnitSystem units) {
    const bool english = units == UnitSystem::English;
    // The lookups are dereferenced without a check, so the first limit in each system's scale list
    // must be a row of the caption tables.
    const AxisNumberCaptions flow = *flowCaptionsForLimit(flowScaleLimits(units).front());
    const AxisNumberCaptions pressure =
        *pressureCaptionsForLimit(pressureScaleLimits(units).front());
    AxisCaptions captions;
    for (std::size_t i = 0; i < flow.size(); ++i) {
        captions.flow[i] = flow[i];
        captions.pressure[i] = pressure[i];
    }
    // Slot 11 of each axis holds its unit caption, after the eleven number captions.
    captions.flow[11] = english ? "GPM" : "LPM";
    captions.pressure[11] = english ? "PSI" : "BAR";
    return captions;
}

std::optional<PaperLayout> paperLayout(double width, double height) {
    // When 0.95 W − 50 is below zero (W under about 52.6 twips), the label mapping would raise a
    // negative base. Infinite sizes are refused as well.
    if (!(0.95 * width - 50 >= 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    PaperLayout layout;
    const double labelTop = paperBottom(height) + kAxisLabelHeight;
    layout.titleBlock = {paperRight(width) - kTitleBlockWidth,
                         paperBottom(height) - kTitleBlockHeight};
    for (int i = 0; i <= kGridCount; ++i) {
        // i = 0 is the bottom grid line and i = 10 the top one. For example, H = 4000 and i = 5
        // give y = 1790 and a label top of 1662.5, which centres the 255-twip label on the line.
        const double y = (0.9 * height - 20) * (1 - static_cast<double>(i) / kGridCount);
        layout.pressureLabels[i] = {0, y - kAxisLabelHeight / 2};
    }
    layout.pressureLabels[11] = {0, 0};
    // Index 11 is computed here from fraction 1.1, but it is overwritten below with the corner
    // placement, as is index 10.
    for (int i = 1; i <= 11; ++i) {
        layout.flowLabels[i] = {flowLabelCentreX(i, width) - kFlowLabelHalfWidth, labelTop};
    }
    layout.flowLabels[0] = {0, labelTop};
    const double cornerLeft = paperRight(width) - kFlowCornerLabelWidth;
    layout.flowLabels[10] = {cornerLeft, labelTop};
    layout.flowLabels[11] = {cornerLeft, labelTop};
    return layout;
}

bool drawPaper(Surface& surface) {
    const double width = surface.width();
    const double height = surface.height();
    // Covers everything already on the surface before the paper and grid go on.
    surface.fillBox(0, 0, width, height, kButtonFace);
    surface.fillBox(paperLeft(width), kPaperMargin, paperRight(width), paperBottom(height), kWhite);
    surface.box(paperLeft(width), kPaperMargin, paperRight(width), paperBottom(height), kPaperPen);
    drawPressureTicks(surface, width, height);
    drawPressureGrid(surface, width, height);
    // The pressure ticks and grid are already drawn at this point. Below W ≈ 21.05 the grid root
    // would take a negative base, so the flow grid and ticks are skipped and false is returned.
    if (!(0.95 * width - 20 >= 0)) {
        return false;
    }
    drawFlowGrid(surface, width, height);
    drawFlowTicks(surface, width, height);
    return true;
}

void drawMasks(Surface& surface) {
    const double width = surface.width();
    const double height = surface.height();
    // The left band ends 20 twips left of the paper's left border, and the bottom band starts 20
    // twips below the paper's bottom.
    surface.fillBox(0, 0, paperLeft(width) - 20, height, kButtonFace);
    surface.fillBox(0, paperBottom(height) + 20, width, height, kButtonFace);
}

}  // namespace floquist::graph
