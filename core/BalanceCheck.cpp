/*
 * Judges a calculator's shown Min and Avg points against an exact network solution and writes the
 * verdict as text and as JSON. checkBalance asks the caller's requirementAt for the exact pressure
 * at the shown Flow and AFlow, sorts each point with the unit system's pressure limit and the 1 %
 * flow fraction, and then builds its text lines through minLine and averageLine, which read the
 * fields checkBalance has already filled. Units gathers the unit names, the pressure pattern and
 * the limit text once per check. balanceJson turns a finished check into JSON and adds the numbers
 * only when it was solved.
 */
#include "core/BalanceCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/DisplayRules.h"
#include "core/NumberFormat.h"

namespace floquist {

namespace {

// A limit as the texts name it: "0.5 psi", "0.035 bar", "1 %".
std::string limitText(double value, std::string_view unit) {
    // The stream's default formatting writes 0.5, 0.035 and 1 without trailing zeros, so the
    // limits read as "0.5 psi", "0.035 bar" and "1 %".
    std::ostringstream out;
    out << value << ' ' << unit;
    return out.str();
}

struct Units {
    std::string_view flow;
    std::string_view pressure;
    std::string_view pressurePattern;
    // Formatted once in unitsOf, so minLine and averageLine repeat the same text.
    std::string limit;  // the pressure limit as the text names it
};

Units unitsOf(UnitSystem units) {
    const std::string_view pressure = unitName(UnitQuantity::Pressure, units);
    return {unitName(UnitQuantity::Flow, units), pressure, pressurePattern(units),
            limitText(balancePressureLimit(units), pressure)};
}

std::string flowText(double flow, const Units& u) {
    // Flows always take one decimal, whatever the unit system; pressures take the unit system's
    // pattern.
    return formatNumber(flow, "###0.0") + " " + std::string(u.flow);
}

std::string pressureText(double pressure, const Units& u) {
    return formatNumber(pressure, u.pressurePattern) + " " + std::string(u.pressure);
}

const char* direction(double difference) {
    // A zero difference reads as "above"; callers pass the signed value here and its absolute
    // value to the number.
    return difference >= 0 ? "above" : "below";
}

// The band is inclusive: for 50 psi required and a 0.5 limit, 49.5 and 50.5 agree, 49.4 is Unsafe
// and 50.6 is Conservative.
BalanceSide sideOf(double pressure, double required, double limit) {
    if (pressure < required - limit) {
        return BalanceSide::Unsafe;
    }
    if (pressure > required + limit) {
        return BalanceSide::Conservative;
    }
    return BalanceSide::Agrees;
}

std::string sideWords(BalanceSide side) {
    switch (side) {
        case BalanceSide::Unsafe:
            return "on the unsafe side";
        case BalanceSide::Conservative:
            return "on the safe (conservative) side";
        case BalanceSide::Agrees:
            break;
    }
    // Agrees gives empty words; minLine and averageLine return before calling this when a point
    // agrees.
    return "";
}

// "Min Flow is 51.9 gpm (38.8 %) above and Min Pres 2.10 psi below it", then where the Min
// point lies against the exact system curve.
std::string minLine(const BalanceCheck& c, const ShownDemand& shown, const Units& u,
                    UnitSystem units) {
    // Example: a shown 150.0 gpm against an exact 120.0 gpm gives "30.0 gpm (25.0 %) above"; the
    // percentage is taken of the exact flow.
    std::string line = "Min Flow is " + flowText(std::fabs(c.flowDifference), u) + " (" +
                       formatNumber(std::fabs(100 * c.flowDifference / c.flow), "###0.0") + " %) " +
                       direction(c.flowDifference) + " and Min Pres " +
                       pressureText(std::fabs(c.pressureDifference), u) + " " +
                       direction(c.pressureDifference) + " it";
    if (c.minSide == BalanceSide::Agrees) {
        return line + ", within " + limitText(100 * kBalanceFlowFraction, "%") + " and " + u.limit +
               ".";
    }
    line += ". At " + flowText(shown.flow, u) + " the exact system needs " +
            pressureText(c.pressureAtFlow, u) + ": the Min point lies ";
    // This compares the shown pressure with the exact requirement at the shown flow, not at the
    // exact flow; within the limit, the point counts as on the curve.
    const double offCurve = shown.pressure - c.pressureAtFlow;
    if (std::fabs(offCurve) <= balancePressureLimit(units)) {
        line += "on the exact system curve";
    } else {
        line += pressureText(std::fabs(offCurve), u) + " " + direction(offCurve) +
                " the exact system curve";
    }
    const bool belowCurve = offCurve < -balancePressureLimit(units);
    // Unsafe can also come from asking for less flow or pressure than the exact balance while
    // lying on or above the curve, and this clause names that reason.
    if (c.minSide == BalanceSide::Unsafe && !belowCurve) {
        line += " but asks for less than the design needs";
    }
    return line + ", " + sideWords(c.minSide) + ".";
}

std::string averageLine(const BalanceCheck& c, const Units& u) {
    std::string line = "At Avg Flow " + flowText(c.averageFlow, u) + " the exact system needs " +
                       pressureText(c.averagePressure, u) + ": Avg Pres is " +
                       pressureText(std::fabs(c.averagePressureDifference), u) + " " +
                       direction(c.averagePressureDifference) + " it";
    if (c.averageSide == BalanceSide::Agrees) {
        // The Avg point is judged on pressure alone, at its own flow, so only the pressure limit
        // is named.
        return line + ", within " + u.limit + ".";
    }
    return line + ", " + sideWords(c.averageSide) + ".";
}

}  // namespace

double balancePressureLimit(UnitSystem units) {
    return units == UnitSystem::English ? kBalancePressureEnglish : kBalancePressureInternational;
}

std::string_view balanceSideName(BalanceSide side) {
    switch (side) {
        case BalanceSide::Agrees:
            return "agrees";
        case BalanceSide::Conservative:
            return "conservative";
        case BalanceSide::Unsafe:
            return "unsafe";
    }
    return "";
}

BalanceCheck checkBalance(UnitSystem units, const ShownDemand& shown, const ExactPoint& design,
                          const ExactRequirementAt& requirementAt, const BalanceWording& wording) {
    BalanceCheck c;
    // The lambda refuses an unsolved design and any flow that is zero, negative or NaN without
    // calling requirementAt; the !(flow > 0) form also catches NaN.
    const auto pressureAt = [&](double flow) -> std::optional<double> {
        if (!design.solved || !(flow > 0)) {
            return std::nullopt;
        }
        const std::optional<ExactRequirement> requirement = requirementAt(flow);
        return requirement ? std::optional(requirement->pressure) : std::nullopt;
    };
    const std::optional<double> atFlow = pressureAt(shown.flow);
    const std::optional<double> atAverage = pressureAt(shown.averageFlow);
    // Any missing piece leaves solved, settled and unsafe false and every number zero, with only
    // the unchecked text.
    if (!design.solved || !atFlow || !atAverage) {
        c.text = "Exact balance: could not be found for this design; the result is unchecked.";
        return c;
    }
    const double limit = balancePressureLimit(units);
    c.solved = true;
    c.flow = design.flow;
    c.pressure = design.pressure;
    c.pressureAtFlow = *atFlow;
    c.averageFlow = shown.averageFlow;
    c.averagePressure = *atAverage;
    c.flowDifference = shown.flow - design.flow;
    c.pressureDifference = shown.pressure - design.pressure;
    c.averagePressureDifference = shown.averagePressure - *atAverage;
    // Example in English units, exact 200 gpm at 60 psi: a shown 201.5 gpm at 60.4 psi agrees (1.5
    // ≤ 2.0 and 0.4 ≤ 0.5), while 197 gpm fails the flow test.
    const bool minAgrees = std::fabs(c.flowDifference) <= kBalanceFlowFraction * design.flow &&
                           std::fabs(c.pressureDifference) <= limit;
    const bool belowCurve = shown.pressure < *atFlow - limit;
    const bool asksForLess =
        c.flowDifference < -kBalanceFlowFraction * design.flow || c.pressureDifference < -limit;
    // Agreement is tested first and wins even when the point also lies below the curve; only after
    // that does below the curve or asking for less make the point Unsafe.
    if (minAgrees) {
        c.minSide = BalanceSide::Agrees;
    } else if (belowCurve || asksForLess) {
        c.minSide = BalanceSide::Unsafe;
    } else {
        c.minSide = BalanceSide::Conservative;
    }
    c.averageSide = sideOf(shown.averagePressure, *atAverage, limit);
    c.unsafe = c.minSide == BalanceSide::Unsafe || c.averageSide == BalanceSide::Unsafe;
    // Settled needs agreement and no unsafe point, so settled and unsafe are never both true.
    c.settled = minAgrees && !c.unsafe;

    const Units u = unitsOf(units);
    const std::string balance =
        flowText(design.flow, u) + " at " + pressureText(design.pressure, u);
    c.text = c.settled
                 ? "Exact balance: " + balance + "."
                 : std::string(wording.notSettled) + ": the exact balance is " + balance + ".";
    // A solved check always has the balance, Min and Avg lines; the unsafe warning and the
    // caller's remedy may follow.
    c.text += "\n" + minLine(c, shown, u, units) + "\n" + averageLine(c, u);
    if (c.unsafe) {
        c.text +=
            "\nA demand point below the exact requirement is on the unsafe side: the graph "
            "may show a supply as sufficient when it is not.";
    }
    if (!c.settled) {
        c.text += "\n" + std::string(wording.remedy);
    }
    return c;
}

JsonValue balanceJson(const BalanceCheck& c) {
    JsonValue out = JsonValue::object();
    // The three flags and the text are always written; an unsolved check carries no numbers or
    // sides.
    out.set("solved", c.solved).set("settled", c.settled).set("unsafe", c.unsafe);
    if (c.solved) {
        out.set("flow", c.flow)
            .set("pressure", c.pressure)
            .set("pressure_at_flow", c.pressureAtFlow)
            .set("average_flow", c.averageFlow)
            .set("average_pressure", c.averagePressure)
            .set("flow_difference", c.flowDifference)
            .set("pressure_difference", c.pressureDifference)
            .set("average_pressure_difference", c.averagePressureDifference)
            .set("min_side", balanceSideName(c.minSide))
            .set("average_side", balanceSideName(c.averageSide));
    }
    out.set("text", c.text);
    return out;
}

}  // namespace floquist
