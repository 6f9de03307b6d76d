#pragma once

#include <array>
#include <string>

#include <vector>

#include "graph/Paper.h"
#include "graph/Surface.h"

// The corrected curves of up to three fire-pump tests on the N^1.85 paper, with a dashed
// curve at 95 % of the first test's pressures and each test's name at the end of a leader.

namespace floquist::graph {

inline constexpr int kPumpTestRows = 6;

// One test's points at rated speed, as the pump rating window leaves them (numbers, see
// plotFieldValue): flows gpm | lpm, pressures psi | bar; row 0 is usually the churn point.
struct PumpTestCurve {
    std::array<double, kPumpTestRows> flow{};
    std::array<double, kPumpTestRows> pressure{};
    std::string name;
};

// The three tests: the baseline (Flow2, Pres2, Test1), the second (Flow2a, Pres2a, Test2) and
// the third (Flow2b, Pres2b, Test3), with the names' design texts.
struct PumpPlotInput {
    std::array<PumpTestCurve, 3> tests{
        PumpTestCurve{.name = "Baseline Test"},
        PumpTestCurve{.name = "Test1"},
        PumpTestCurve{.name = "Test2"},
    };
};

struct PumpPlotResult {
    // False when a point had no place on the paper (a negative flow): the plot stopped there,
    // keeping what it drew; `stops` says why.
    bool completed = true;
    std::vector<PlotStop> stops;
    // The last curve with a valid row, in drawing order (first test, its 95 % curve, second,
    // third): the flow of its last valid row, and the larger of its row-0 pressure and that
    // row's pressure. 0 when no test has data.
    double MaxPumpFlow = 0;
    double MaxPumpPres = 0;
};

// Plots the pump tests over what is on the surface and masks the left and bottom bands.
// A label's leader starts at the canvas's current position, the centre of the test's last
// marker; before anything is drawn that is the canvas's bottom-right corner, where the supply
// plot's masking leaves it.
PumpPlotResult plotPumpTests(Surface& surface, const PumpPlotInput& input,
                             const PlotLimits& limits);

// Share of the baseline pressures drawn as the dashed curve.
inline constexpr double kPumpReducedPressureShare = 0.95;
// Colour of the third test.
inline constexpr Colour kPumpThirdTestColour{0, 255, 0};
// Text appended to the baseline test's name.
inline constexpr std::string_view kBaselineLabelSuffix = " (& 95% curve)";

}  // namespace floquist::graph
