/*
 * Draws the water supply on the N^1.85 paper as one of three kinds: tested data points, a fire
 * pump, or a booster pump over a city supply. While drawing it records the segments that count as
 * the available supply and the extremes AutoGraph reads. SupplyPlotter keeps the pressures of the
 * curve it last drew in member arrays, and the hose step that runs after each curve reads them, so
 * the curve must be drawn first. A curve can be raised or lowered by the elevation correction and
 * followed by a loss-corrected copy. A hose flow replaces the available segments with the curve
 * shifted left by that flow. plotSupply runs the plotter through runMaskedPlot.
 */
#include "graph/SupplyPlot.h"

#include <algorithm>
#include <cmath>

#include "graph/PlotCanvas.h"

namespace floquist::graph {

namespace {

using detail::PlotCanvas;
using detail::PlotFailure;
using detail::power;
using detail::quotient;

// Exponent the stated loss is raised to before it is scaled with flow^1.85.
constexpr double kLossRootExponent = 0.54;
// Sub-points of a hose curve that crosses zero flow.
constexpr int kHoseSteps = 10;

constexpr int kThickWidth = 2;
constexpr int kThinWidth = 1;
constexpr Pen kThickPen{.colour = kBlue, .width = kThickWidth};
constexpr Pen kThinPen{.colour = kBlue, .width = kThinWidth};
constexpr Pen kHosePen{.colour = kBlue, .width = kThinWidth, .style = LineStyle::Dash};

// Points of a pump supply: churn, rated, overload.
constexpr int kPumpPoints = 3;
using PumpValues = std::array<double, kPumpPoints>;

class SupplyPlotter {
  public:
    SupplyPlotter(Surface& surface, const SupplyPlotInput& input, const PlotLimits& limits,
                  SupplyPlotResult& result)
        : canvas_(surface, limits),
          in_(input),
          out_(result),
          referenceFlow_(supplyLossReferenceFlow(limits.units)),
          elevationCorrection_(elevationCorrection(input, limits.units)) {}

    void run() {
        switch (in_.type) {
            case SupplyType::DataPoints:
                plotDataPoints();
                plotDataPointHose();
                break;
            case SupplyType::FirePump:
                plotFirePump();
                plotPumpHose();
                break;
            case SupplyType::BoosterPump:
                plotBoosterPump();
                // A booster with no city test flow has no combined curve, so there is nothing to
                // shift for the hose.
                if (!out_.combinedSupplySkipped) {
                    plotPumpHose();
                }
                break;
        }
    }

  private:
    static double elevationCorrection(const SupplyPlotInput& input, UnitSystem units) {
        // Elevation counts only when it is above 0; the negated test also treats NaN as no
        // elevation.
        if (!(input.Elev > 0)) {
            return 0;
        }
        const double pressure = graphWaterColumnPressure(units) * input.Elev;
        // Add raises every supply pressure by the water column, and any other setting lowers it by
        // the same amount.
        return input.elevation == SupplyCorrection::Add ? pressure : -pressure;
    }

    // The stated loss scaled to the flow: (Q × TotalLoss^0.54 / R)^1.85.
    double loss(double flow) const {
        // At Q = R the loss is TotalLoss^(0.54 × 1.85) ≈ TotalLoss. A negative flow or negative
        // TotalLoss fails in power, and a zero reference flow fails in quotient, which stops the
        // plot.
        return power(quotient(flow * power(in_.TotalLoss, kLossRootExponent), referenceFlow_),
                     kFlowScaleExponent);
    }
    // Subtracting needs a loss above 0; adding does not. Adding a zero loss draws a copy exactly
    // on top of the curve, and adding a negative loss fails in power.
    bool subtractsLoss() const {
        return in_.loss == SupplyCorrection::Subtract && in_.TotalLoss > 0;
    }
    bool addsLoss() const { return in_.loss == SupplyCorrection::Add; }
    static bool hasData(double flow, double pressure) { return flow > 0 && pressure > 0; }

    void segmentWithMarker(PlotPoint a, PlotPoint b, const Pen& pen) {
        if (canvas_.segment(a, b, pen)) {
            canvas_.circleMarker(b, pen.width);
        }
    }

    void plotDataPoints() {
        const auto& gpm = in_.gpm;
        const auto& psi = in_.psi;
        const double e = elevationCorrection_;
        // Row 0 is only ever a start point. pressures_ keeps each row's last computed pressure: a
        // loss copy overwrites the plain values, and the available segment and the hose curve then
        // use the corrected ones.
        for (int i = 1; i < 6; ++i) {
            if (!hasData(gpm[i], psi[i])) {
                continue;
            }
            pressures_[i - 1] = e + psi[i - 1];
            pressures_[i] = e + psi[i];
            // Overwritten for each valid row, before any loss: the last valid row's flow, and the
            // larger of row 0's and that row's corrected pressure.
            out_.MaxSupplyPres = std::max(pressures_[0], pressures_[i]);
            out_.MaxSupplyFlow = gpm[i];
            segmentWithMarker({gpm[i - 1], pressures_[i - 1]}, {gpm[i], pressures_[i]}, kThickPen);
            if (subtractsLoss()) {
                // The loss setting holds one value, so at most one of the subtract and add
                // branches runs.
                pressures_[i - 1] = e + psi[i - 1] - loss(gpm[i - 1]);
                pressures_[i] = e + psi[i] - loss(gpm[i]);
                canvas_.segment({gpm[i - 1], pressures_[i - 1]}, {gpm[i], pressures_[i]},
                                kThickPen);
            }
            if (addsLoss()) {
                pressures_[i - 1] = e + psi[i - 1] + loss(gpm[i - 1]);
                pressures_[i] = e + psi[i] + loss(gpm[i]);
                canvas_.segment({gpm[i - 1], pressures_[i - 1]}, {gpm[i], pressures_[i]},
                                kThickPen);
            }
            out_.available.push_back({{gpm[i - 1], pressures_[i - 1]}, {gpm[i], pressures_[i]}});
        }
    }

    // Churn at zero flow, rated at PFlow, overload at the overload factor times PFlow.
    void setPumpFlows() { pumpFlows_ = {0, in_.PFlow, kOverloadFlowFactor * in_.PFlow}; }

    // Churn, rated and overload pressures of the pump alone, each plus `base`.
    PumpValues pumpPressures(double base) const {
        // With base 0 these are the pump's pressures alone; the booster adds the city pressure and
        // elevation itself.
        return {base + churnFactor(in_.pumpKind) * in_.PPres, base + in_.PPres,
                base + kOverloadPressureFactor * in_.PPres};
    }

    // Both segments of a pump supply with markers. The supply itself (not the booster's pump
    // alone) follows each with its loss-corrected segment and is the available supply.
    void plotPumpCurve(const Pen& pen, bool isSupply) {
        for (int i = 1; i < kPumpPoints; ++i) {
            segmentWithMarker({pumpFlows_[i - 1], pumpPressures_[i - 1]},
                              {pumpFlows_[i], pumpPressures_[i]}, pen);
            if (!isSupply) {
                continue;
            }
            // The available segment takes the loss-corrected pressures when a loss copy was drawn,
            // and the pump's own pressures otherwise.
            const PumpValues& p = plotPumpLossSegment(i) ? lossPressures_ : pumpPressures_;
            out_.available.push_back(
                {{pumpFlows_[i - 1], p[i - 1]}, {pumpFlows_[i], p[i]}});
        }
    }

    // Draws the loss-corrected segment i; false when no loss applies.
    bool plotPumpLossSegment(int i) {
        double sign = 0;
        if (subtractsLoss()) {
            sign = -1;
        } else if (addsLoss()) {
            sign = 1;
        } else {
            return false;
        }
        // Both ends are recomputed for each segment, so after i = 2 lossPressures_ holds all three
        // points, which plotPumpHose reads.
        for (int j : {i - 1, i}) {
            lossPressures_[j] = pumpPressures_[j] + sign * loss(pumpFlows_[j]);
        }
        canvas_.segment({pumpFlows_[i - 1], lossPressures_[i - 1]},
                        {pumpFlows_[i], lossPressures_[i]}, kThickPen);
        return true;
    }

    void plotFirePump() {
        setPumpFlows();
        // The overload flow is the largest flow of the pump curve.
        out_.MaxSupplyFlow = pumpFlows_[2];
        pumpPressures_ = pumpPressures(elevationCorrection_);
        out_.MaxSupplyPres = pumpPressures_[0];
        plotPumpCurve(kThickPen, true);
    }

    // Pressure of the city supply at a flow, through its static point and its test point.
    double cityPressure(double flow) const {
        const auto& psi = in_.psi;
        // Falls from the static pressure psi[0] at zero flow through psi[1] at gpm[1] along
        // flow^1.85. Example: static 80, test 60 at 1,000 gives 80 − 20 × 2^1.85 ≈ 7.9 at 2,000. A
        // zero test flow fails in quotient.
        return psi[0] - (psi[0] - psi[1]) * power(quotient(flow, in_.gpm[1]), kFlowScaleExponent);
    }

    void plotCitySupply() {
        const auto& gpm = in_.gpm;
        const auto& psi = in_.psi;
        // With no test point nothing is drawn and MaxSupplyFlow keeps its value.
        if (!hasData(gpm[1], psi[1])) {
            return;
        }
        out_.MaxSupplyFlow = gpm[1];
        const PlotPoint test{gpm[1], psi[1]};
        if (canvas_.segment({0, psi[0]}, test, kThinPen)) {
            canvas_.circleMarker(test, kThinWidth);
            const double flowLimit = canvas_.limits().flowLimit;
            // The extension to the flow limit uses line, not segment, so the segment rule does not
            // apply to it.
            canvas_.line(test, {flowLimit, cityPressure(flowLimit)}, kThinPen);
        }
    }

    void plotBoosterPump() {
        plotCitySupply();
        setPumpFlows();
        // The larger of the city test flow and the pump's overload flow.
        out_.MaxSupplyFlow = std::max(out_.MaxSupplyFlow, pumpFlows_[2]);
        pumpPressures_ = pumpPressures(0);
        // The booster pump alone is drawn thin and is not counted as available supply.
        plotPumpCurve(kThinPen, false);
        // Checked after the pump alone is drawn, so that curve still appears. Without this check,
        // cityPressure would fail on the zero test flow.
        if (in_.gpm[1] == 0) {
            // Without a test flow the city supply has no pressure at any flow above zero.
            out_.combinedSupplySkipped = true;
            out_.MaxSupplyPres = pumpPressures_[0];
            return;
        }
        const double e = elevationCorrection_;
        const PumpValues pump = pumpPressures(0);
        // At each pump flow the combined curve adds the pump's pressure, the city pressure at that
        // flow and the elevation; at churn the city gives its static pressure.
        pumpPressures_ = {e + pump[0] + in_.psi[0], e + pump[1] + cityPressure(pumpFlows_[1]),
                          e + pump[2] + cityPressure(pumpFlows_[2])};
        out_.MaxSupplyPres = pumpPressures_[0];
        plotPumpCurve(kThickPen, true);
    }

    // The dashed pieces of a hose-shifted segment that crosses zero flow: ten sub-points from
    // the shifted start to the shifted end, on the supply's own curve, drawn right of zero.
    void plotHoseCrossing(double startFlow, double endFlow, double startPressure,
                          double endPressure, double supplyEndFlow) {
        // The step divides the shifted span from its negative start to its positive end into ten:
        // a start of −200 and an end of 300 give steps of 50.
        const double step = (std::abs(startFlow) + std::abs(endFlow)) / kHoseSteps;
        std::array<PlotPoint, kHoseSteps + 1> sub{};
        for (int k = 1; k <= kHoseSteps; ++k) {
            const double q = startFlow + k * step;
            // The pressure is taken on the unshifted curve at q + Hose, the curve through
            // startPressure at zero flow and endPressure at supplyEndFlow, in the same form as
            // cityPressure.
            const double p = startPressure -
                             (startPressure - endPressure) *
                                 power(quotient(q + in_.Hose, supplyEndFlow), kFlowScaleExponent);
            sub[k] = {q, p};
        }
        for (int k = 1; k < kHoseSteps; ++k) {
            // A piece is drawn only when its start is at or right of zero, so the last piece that
            // begins at a negative flow is left out.
            if (sub[k].flow >= 0) {
                hoseSegment(sub[k], sub[k + 1]);
            }
        }
    }

    // A dashed piece of the hose curve, which is then the available supply.
    void hoseSegment(PlotPoint a, PlotPoint b) {
        canvas_.segment(a, b, kHosePen);
        out_.available.push_back({a, b});
    }

    void plotDataPointHose() {
        if (!(in_.Hose > 0)) {
            return;
        }
        // The hose curve replaces the available supply recorded before it.
        out_.available.clear();
        const auto& gpm = in_.gpm;
        std::array<double, 6> shifted{};
        for (int i = 0; i < 6; ++i) {
            if (hasData(gpm[i], in_.psi[i])) {
                // Rows without data keep a shifted flow of 0.
                shifted[i] = gpm[i] - in_.Hose;
            }
        }
        for (int i = 1; i < 6; ++i) {
            if (!hasData(gpm[i], in_.psi[i])) {
                continue;
            }
            // A segment wholly right of zero is shifted straight across. One that starts at or
            // left of zero goes through the crossing. One that ends at or left of zero is not
            // drawn.
            if (shifted[i - 1] > 0 && shifted[i] > 0) {
                hoseSegment({shifted[i - 1], pressures_[i - 1]}, {shifted[i], pressures_[i]});
            } else if (shifted[i - 1] <= 0 && shifted[i] > 0) {
                plotHoseCrossing(shifted[i - 1], shifted[i], pressures_[i - 1], pressures_[i],
                                 gpm[i]);
            }
        }
    }

    void plotPumpHose() {
        if (!(in_.PFlow > 0 && in_.PPres > 0 && in_.Hose > 0)) {
            return;
        }
        out_.available.clear();
        PumpValues shifted{};
        for (int j = 0; j < kPumpPoints; ++j) {
            shifted[j] = pumpFlows_[j] - in_.Hose;
        }
        // The loss pressures are used only when TotalLoss is above 0. With a zero loss they would
        // equal the pump pressures anyway.
        const PumpValues& p = in_.TotalLoss > 0 ? lossPressures_ : pumpPressures_;
        for (int i = 1; i < kPumpPoints; ++i) {
            // A shifted start of exactly zero counts as a straight segment here, whereas the data
            // points send it through the crossing.
            if (shifted[i - 1] >= 0 && shifted[i] > 0) {
                hoseSegment({shifted[i - 1], p[i - 1]}, {shifted[i], p[i]});
            } else if (shifted[i - 1] < 0 && shifted[i] > 0) {
                plotHoseCrossing(shifted[i - 1], shifted[i], p[i - 1], p[i], pumpFlows_[i]);
            }
        }
    }

    PlotCanvas canvas_;
    const SupplyPlotInput& in_;
    SupplyPlotResult& out_;
    double referenceFlow_;               // R, gpm | lpm
    double elevationCorrection_;         // E, psi | bar
    // These values outlive plotDataPoints so that plotDataPointHose can read them.
    std::array<double, 6> pressures_{};  // P(0..5) of the data points being drawn
    PumpValues pumpFlows_{};             // F(0..2)
    // For a booster, these hold the combined curve after plotBoosterPump, and plotPumpHose shifts
    // them.
    PumpValues pumpPressures_{};         // P(0..2) of the pump supply
    PumpValues lossPressures_{};         // LP(0..2)
};

}  // namespace

double churnFactor(PumpKind kind) {
    return kind == PumpKind::Vertical ? kChurnFactorVertical : kChurnFactorHorizontal;
}

SupplyPlotResult plotSupply(Surface& surface, const SupplyPlotInput& input,
                            const PlotLimits& limits) {
    return detail::runMaskedPlot<SupplyPlotter, SupplyPlotResult>(surface, input, limits,
                                                                  "The supply");
}

}  // namespace floquist::graph
