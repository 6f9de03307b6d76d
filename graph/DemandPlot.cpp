/*
 * Draws the demand on the paper and records the point it ends at. plotDemand screens the inputs
 * with demandLeftOut and then runs a DemandPlotter. The plotter draws the ceiling line, may
 * balance the in-rack demand against it, and may mark the reduced demand, writing DemandFlow and
 * DemandPres into the shared result as it goes. A PlotFailure thrown while drawing ends the run
 * where it stands, and demandStop turns it into the reason reported. markReducedDemand runs last
 * because it reads combined_ and the balanced result.
 */
#include "graph/DemandPlot.h"

#include <optional>
#include <string>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"
#include "graph/PlotCanvas.h"

namespace floquist::graph {

namespace {

using detail::drawContinuation;
using detail::PlotCanvas;
using detail::PlotFailure;
using detail::SystemLine;

class DemandPlotter {
  public:
    DemandPlotter(Surface& surface, const DemandPlotInput& input, const PlotLimits& limits,
                  DemandPlotResult& result)
        : canvas_(surface, limits),
          in_(input),
          out_(result),
          waterColumn_(graphWaterColumnPressure(limits.units)) {}

    void run() {
        // The elevation pressure is the water column pressure per unit height times the elevation,
        // so a demand at elevation 0 starts its line at pressure 0.
        const double pe = waterColumn_ * in_.Elev;
        const PlotPoint demand{in_.Flow, in_.Pres};
        // ceiling_ is set before anything else because balanceInRack and markReducedDemand both
        // read it.
        ceiling_ = SystemLine::through(pe, demand);
        // The result starts as the ceiling demand; balanceInRack overwrites it with the balanced
        // total.
        out_.DemandFlow = in_.Flow;
        out_.DemandPres = in_.Pres;
        drawSystemLine(*ceiling_, demand);
        // Balancing needs a positive in-rack flow and pressure; with Bal set but either one at
        // zero, only the ceiling line is drawn and combined_ stays empty.
        if (in_.Bal && in_.Gpm > 0 && in_.Psi > 0) {
            balanceInRack();
        }
        if (in_.NA) {
            markReducedDemand();
        }
    }

  private:
    // With Avg set but the density or area not positive, the entered ceiling demand is used as it
    // stands.
    bool averageDensityMode() const { return in_.Avg && in_.Den > 0 && in_.Area > 0; }

    // The line from its elevation pressure to the point, a marker there, and its continuation.
    void drawSystemLine(const SystemLine& line, PlotPoint point) {
        canvas_.line({0, line.elevationPressure}, point, kDemandPen);
        canvas_.triangleMarker(point);
        drawContinuation(canvas_, line, point, kDemandPen);
    }

    void balanceInRack() {
        const PlotPoint inRack{in_.Gpm, in_.Psi};
        const SystemLine rack = SystemLine::through(waterColumn_ * in_.Elev2, inRack);
        drawSystemLine(rack, inRack);

        PlotPoint ceilingPoint{in_.Flow, in_.Pres};
        if (averageDensityMode()) {
            // For example, a density of 0.2 over an area of 1500 gives a design flow of 300, taken
            // at its pressure on the ceiling line instead of the entered Flow.
            const double designFlow = in_.Den * in_.Area;
            ceilingPoint = {designFlow, ceiling_->pressureAt(designFlow)};
        }
        PlotPoint total;
        // The two demands balance at the higher pressure. With a ceiling point at (500, 60) and
        // the in-rack demand at (100, 70), the ceiling flow at 70 is read off the ceiling line; if
        // that is 540, the total is (640, 70). When the in-rack pressure is the lower one, the
        // in-rack flow is instead read off the rack line at the ceiling pressure.
        if (in_.Psi > ceilingPoint.pressure) {
            // The in-rack demand needs the higher pressure: the ceiling demand rises to it.
            const PlotPoint raised{ceiling_->flowAt(in_.Psi), in_.Psi};
            canvas_.triangleMarker(raised);
            total = {in_.Gpm + raised.flow, in_.Psi};
        } else {
            const PlotPoint raised{rack.flowAt(ceilingPoint.pressure), ceilingPoint.pressure};
            canvas_.triangleMarker(raised);
            total = {ceilingPoint.flow + raised.flow, ceilingPoint.pressure};
        }
        out_.DemandFlow = total.flow;
        out_.DemandPres = total.pressure;
        out_.balancedWithInRack = true;
        // The combined line starts at the ceiling's elevation pressure, not the in-rack one, and
        // passes through the total.
        combined_ = SystemLine::through(ceiling_->elevationPressure, total);
        drawSystemLine(*combined_, total);
    }

    void markReducedDemand() {
        std::optional<double> flow;
        // The marker goes on the ceiling line unless balancing produced a combined line.
        const SystemLine* line = &*ceiling_;
        if (in_.Bal) {
            // Without an in-rack demand there is no combined line to mark.
            if (combined_) {
                // This is 85 % of the balanced total, so a total of 640 is marked at 544.
                flow = kReducedDemandShare * out_.DemandFlow;
                line = &*combined_;
            }
        } else if (!in_.Avg) {
            flow = kReducedDemandShare * in_.Flow;
        } else if (in_.Den > 0 && in_.Area > 0) {
            flow = kReducedDemandShare * in_.Den * in_.Area;
        }
        if (flow) {
            canvas_.triangleMarker({*flow, line->pressureAt(*flow)});
        }
    }

    PlotCanvas canvas_;
    const DemandPlotInput& in_;
    DemandPlotResult& out_;
    double waterColumn_;  // k, psi per ft | bar per m
    std::optional<SystemLine> ceiling_;
    std::optional<SystemLine> combined_;
};

// Why the demand plot stopped: a pressure at or below its elevation pressure, named with its
// values, or the reason the failure gives.
PlotStop demandStop(const DemandPlotInput& in, UnitSystem units, const PlotFailure& failure) {
    const double k = graphWaterColumnPressure(units);
    const std::string unit = units == UnitSystem::English ? " psi" : " bar";
    const std::string_view pattern = pressurePattern(units);
    const auto belowElevation = [&](double pressure, double elevationPressure) {
        return "its pressure, " + formatNumber(pressure, pattern) + unit +
               ", is not above its elevation pressure, " +
               formatNumber(elevationPressure, pattern) + unit;
    };
    // The checks run in order: the ceiling demand first, then the in-rack demand, but only when it
    // was balanced with positive values. The stop therefore names the first pressure that is not
    // above its elevation pressure, and otherwise falls back to the failure's own reason.
    if (in.Pres <= k * in.Elev) {
        return {"The demand", belowElevation(in.Pres, k * in.Elev)};
    }
    if (in.Bal && in.Gpm > 0 && in.Psi > 0 && in.Psi <= k * in.Elev2) {
        return {"The in-rack (IRAS) demand", belowElevation(in.Psi, k * in.Elev2)};
    }
    return {"The demand", std::string(failure.reason)};
}

}  // namespace

// Returns none when the demand can be plotted. It returns an empty string when neither a flow nor
// a pressure was entered, which leaves the demand out without a message. Otherwise it returns the
// text naming what is wrong. For example, a flow of 500 with a pressure of 0 gives "it has a flow
// but no pressure". The negated tests also treat NaN as not positive.
std::optional<std::string> demandLeftOut(double flow, double pres, double elev) {
    if (flow > 0 && pres > 0 && elev >= 0) {
        return std::nullopt;
    }
    if (!(flow > 0) && !(pres > 0)) {
        return std::string();
    }
    if (!(flow > 0)) {
        return std::string("it has a pressure but no flow");
    }
    if (!(pres > 0)) {
        return std::string("it has a flow but no pressure");
    }
    return std::string("its elevation is below 0");
}

DemandPlotResult plotDemand(Surface& surface, const DemandPlotInput& input,
                            const PlotLimits& limits) {
    DemandPlotResult result;
    if (const std::optional<std::string> leftOut =
            demandLeftOut(input.Flow, input.Pres, input.Elev)) {
        // Only the non-empty case counts as a stop; an empty demand leaves completed true and
        // plotted false.
        if (!leftOut->empty()) {
            result.completed = false;
            result.stops.push_back({"The demand", *leftOut});
        }
        return result;
    }
    // plotted is set before drawing, so a run that fails partway still counts as plotted.
    result.plotted = true;
    try {
        DemandPlotter(surface, input, limits, result).run();
    } catch (const PlotFailure& failure) {
        result.completed = false;
        result.stops.push_back(demandStop(input, limits.units, failure));
    }
    return result;
}

}  // namespace floquist::graph
