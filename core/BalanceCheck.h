#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "core/Units.h"

// The exact balance check of a calculated demand. A calculator (the grid's fixed passes, the
// tree's walk) shows a Min point (`Flow`, `Pres`: the demand with the lowest open head at the
// design pressure) and an Avg point (`AFlow`, `APres`: the average-density flow on the
// calculator's system curve). The same design, solved exactly as a network (Hazen-Williams
// 1.85 in every pipe, every open head K √P), gives the exact balance and the exact system
// curve: the supply pressure the network needs to deliver a given flow. The check compares
// the two points with them, in either direction, and says which side each point lies on.
// No Qt.

namespace floquist {

// A Min point agrees with the exact balance when its flow is within 1 % of the exact flow and
// its pressure within 0.5 psi (0.035 bar) of the exact pressure; a point lies on the exact
// system curve when its pressure is within the same pressure of the exact requirement at its
// flow.
inline constexpr double kBalanceFlowFraction = 0.01;              // of the exact flow
inline constexpr double kBalancePressureEnglish = 0.5;            // psi
inline constexpr double kBalancePressureInternational = 0.035;    // bar
double balancePressureLimit(UnitSystem units);

// The demand as the calculator shows it, read back from its fields.
struct ShownDemand {
    double flow = 0;             // `Flow`, gpm | lpm
    double pressure = 0;         // `Pres`, psi | bar
    double averageFlow = 0;      // `AFlow`
    double averagePressure = 0;  // `APres`
};

// One exact solution of the network: the total head discharge and the pressure needed at the
// start of the feed main (elevation and feed main included, as `Pres` counts it).
struct ExactPoint {
    bool solved = false;
    double flow = 0;
    double pressure = 0;
};

// The exact requirement at a flow: the pressure at the start of the feed main at which the
// exact network delivers that flow with every open head at K √P (no head held at the design
// pressure), and the pressure its lowest head then has.
struct ExactRequirement {
    double headPressure = 0;  // of the lowest open head, psi | bar
    double pressure = 0;      // at the start of the feed main, psi | bar
};
// The calculator's exact network solved at a flow; nullopt when no solution is found.
using ExactRequirementAt = std::function<std::optional<ExactRequirement>(double flow)>;

// Where a shown point lies against the exact network. The Min point stands for the flow the
// design needs and the pressure that flow needs: it is on the unsafe side when it asks for
// less water or less pressure than the exact balance (beyond the limits above), or when it
// lies below the exact system curve at its own flow; on the safe side when it asks for as
// much or more of both and lies on or above the curve. The Avg point is compared with the
// exact requirement at its flow.
enum class BalanceSide {
    Agrees,        // within the limits above
    Conservative,  // above the exact requirement: the safe side
    Unsafe,        // below the exact requirement
};
std::string_view balanceSideName(BalanceSide side);  // "agrees", "conservative", "unsafe"

struct BalanceCheck {
    bool solved = false;            // false: no exact solution was found (see text)
    double flow = 0;                // exact flow, lowest head at the design pressure
    double pressure = 0;            // exact pressure at that flow, the basis of `Pres`
    double pressureAtFlow = 0;      // exact pressure needed at the shown `Flow`
    double averageFlow = 0;         // `AFlow` as shown
    double averagePressure = 0;     // exact pressure needed at `AFlow`
    double flowDifference = 0;      // shown `Flow` − exact flow
    double pressureDifference = 0;  // shown `Pres` − exact pressure
    double averagePressureDifference = 0;  // shown `APres` − exact pressure at `AFlow`
    BalanceSide minSide = BalanceSide::Agrees;
    BalanceSide averageSide = BalanceSide::Agrees;
    // The Min point agrees with the exact balance and the Avg point is not on the unsafe
    // side. A result that is not settled is shown in red.
    bool settled = false;
    // The Min or the Avg point lies below the exact requirement at its flow: the graph may
    // show a supply as sufficient when it is not. Never with `settled`.
    bool unsafe = false;
    std::string text;  // the lines the window, the report and the command line show, '\n' apart
};

// How a calculator names a result that does not agree with the exact network.
struct BalanceWording {
    std::string_view notSettled;  // opening of the first line: "Not settled"
    std::string_view remedy;      // last line: "More iterations or another design are needed."
};

// The whole check: `design` is the exact balance with the lowest head at the design pressure
// (unsolved: the check says the result is unchecked), `requirementAt` gives the exact
// requirement at the shown flows.
BalanceCheck checkBalance(UnitSystem units, const ShownDemand& shown, const ExactPoint& design,
                          const ExactRequirementAt& requirementAt, const BalanceWording& wording);

// The check as a JSON object: "solved", "settled", "unsafe", the exact flow and pressures, the
// differences, the sides of both points and the text.
JsonValue balanceJson(const BalanceCheck& check);

}  // namespace floquist
