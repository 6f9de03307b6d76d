/*
 * Tests `checkBalance` against a network whose exact curve has a closed form: one head at the end
 * of one pipe. Parameterised cases place the shown Min and Avg points at set shares and offsets
 * from the exact values. They check the side each point is put on, the settled and unsafe
 * verdicts, the reported numbers and the opening of the text. Fixed-text tests cover a whole
 * unsafe report, the limit phrases in each system, the unsolved case and the JSON members that
 * `balanceJson` writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/BalanceCheck.h"
#include "core/Hydraulics.h"

namespace floquist {
namespace {

// Relative tolerance of a number the check passes on.
void expectClose(double actual, double expected, double relative = 1e-6) {
    // The tolerance scales with the expected value, so an expected zero would demand exact
    // equality.
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << "expected " << expected;
}

// A network whose exact curve is known in closed form: one head of K 5.6 at the end of a pipe
// of resistance 0.05 psi per gpm^1.85, 10 psi of elevation. At a head pressure p it flows
// Q = K √p and needs p + R Q^1.85 + elevation at the source.
struct OneHead {
    double K = 5.6;
    double R = 0.05;
    double elevation = 10;

    // At p = 10, Q = 5.6 × √10 ≈ 17.71 gpm. The source then needs 10 + 0.05 × 17.71^1.85 + 10 ≈ 10
    // + 10.19 + 10 = 30.19 psi, the figure the text test expects.
    ExactPoint at(double p) const {
        const double Q = HeadDischarge(K, p);
        return {true, Q, p + R * std::pow(Q, kHazenWilliamsFlowExponent) + elevation};
    }
    double required(double Q) const {
        // Inverse of `at`: the head pressure is (Q/K)². At Q = 25 that gives (25/5.6)² ≈ 19.93,
        // plus 0.05 × 25^1.85 ≈ 19.28, plus 10, which is 49.21 psi.
        return (Q / K) * (Q / K) + R * std::pow(Q, kHazenWilliamsFlowExponent) + elevation;
    }
    ExactRequirementAt requirement() const {
        // The lambda captures a copy of the network, so the returned function outlives the local
        // `net`. Each call yields the head pressure alongside the full requirement at that flow.
        return [*this](double Q) {
            return std::optional(ExactRequirement{(Q / K) * (Q / K), required(Q)});
        };
    }
};

// Head pressure at which the exact design point is taken.
constexpr double kDesignHead = 10;  // psi

// A shown demand given relative to the exact network: Min Flow as a share of the exact flow,
// Min Pres and Avg Pres as offsets from the exact requirement (psi | bar).
struct SideCase {
    const char* name;
    UnitSystem units;
    double flowShare;           // shown Flow ÷ exact flow
    double pressureOffset;      // shown Pres − exact pressure at the exact flow
    // NaN selects `pressureOffset`; any other value measures the shown pressure from the curve at
    // the shown flow instead.
    double curveOffset;         // used instead when not NaN: shown Pres − requirement at Flow
    double averageOffset;       // shown APres − requirement at AFlow
    BalanceSide minSide;
    BalanceSide averageSide;
    bool settled;
    bool unsafe;
};

class BalanceSides : public testing::TestWithParam<SideCase> {};

// Builds the shown demand from the case. Average flow is always 0.8 of the exact flow, and average
// pressure is offset from the curve there.
TEST_P(BalanceSides, NamesTheSideOfEachPointAndTheVerdict) {
    const SideCase& c = GetParam();
    const OneHead net;
    const ExactPoint design = net.at(kDesignHead);
    ShownDemand shown;
    shown.flow = c.flowShare * design.flow;
    shown.pressure = std::isnan(c.curveOffset) ? design.pressure + c.pressureOffset
                                               : net.required(shown.flow) + c.curveOffset;
    shown.averageFlow = 0.8 * design.flow;
    shown.averagePressure = net.required(shown.averageFlow) + c.averageOffset;
    const BalanceCheck check = checkBalance(c.units, shown, design, net.requirement(),
                                            {"Not settled", "More passes are needed."});
    ASSERT_TRUE(check.solved) << check.text;
    EXPECT_EQ(check.minSide, c.minSide) << check.text;
    EXPECT_EQ(check.averageSide, c.averageSide) << check.text;
    EXPECT_EQ(check.settled, c.settled) << check.text;
    EXPECT_EQ(check.unsafe, c.unsafe) << check.text;
    expectClose(check.flow, design.flow);
    expectClose(check.pressure, design.pressure);
    expectClose(check.pressureAtFlow, net.required(shown.flow));
    expectClose(check.averagePressure, net.required(shown.averageFlow));
    EXPECT_NEAR(check.flowDifference, shown.flow - design.flow, 1e-9);
    // `averageOffset` should come back as the average pressure difference, within an absolute
    // 1e-5.
    EXPECT_NEAR(check.averagePressureDifference, c.averageOffset, 1e-5);
    // `rfind` from position 0 matching at 0 is a starts-with test on the verdict's opening words.
    EXPECT_EQ(check.text.rfind(c.settled ? "Exact balance: " : "Not settled: ", 0), 0u)
        << check.text;
    EXPECT_EQ(check.text.find("unsafe side") != std::string::npos, c.unsafe) << check.text;
    EXPECT_EQ(check.text.find("More passes are needed.") != std::string::npos, !c.settled);
}

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
using S = BalanceSide;
// The table expects these limits: flow within 1 % and pressure within 0.5 psi (0.035 bar) agree,
// so 0.9901 and −0.499 agree. A shown flow short of the exact flow beyond that is unsafe even with
// pressure above the curve. A flow above it with pressure on or over the curve is conservative. An
// average pressure 0.6 psi under the curve, or a metric pressure 0.04 bar low, is unsafe.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceSides,
    testing::Values(
        SideCase{"agrees_avg_conservative", UnitSystem::English, 1.005, 0.3, kNone, 2.0,
                 S::Agrees, S::Conservative, true, false},
        SideCase{"agrees_at_the_limits", UnitSystem::English, 0.9901, -0.499, kNone, -0.499, S::Agrees,
                 S::Agrees, true, false},
        SideCase{"flow_high_pressure_exact_min_unsafe", UnitSystem::English, 1.2, 0, kNone, 0,
                 S::Unsafe, S::Agrees, false, true},
        SideCase{"flow_low_pressure_high_min_unsafe", UnitSystem::English, 0.9, 2, kNone, 0,
                 S::Unsafe, S::Agrees, false, true},
        SideCase{"on_the_curve_above_the_flow_conservative", UnitSystem::English, 1.1, 0, 0.2, 0,
                 S::Conservative, S::Agrees, false, false},
        SideCase{"on_the_curve_below_the_flow_unsafe", UnitSystem::English, 0.95, 0, 0.2, 0,
                 S::Unsafe, S::Agrees, false, true},
        SideCase{"flow_high_above_the_curve_conservative", UnitSystem::English, 1.05, 0, 3, 0,
                 S::Conservative, S::Agrees, false, false},
        SideCase{"pressure_high_beyond_limit", UnitSystem::English, 1.0, 0.6, kNone, 0,
                 S::Conservative, S::Agrees, false, false},
        SideCase{"avg_below_requirement_unsafe", UnitSystem::English, 1.0, 0, kNone, -0.6,
                 S::Agrees, S::Unsafe, false, true},
        SideCase{"both_unsafe", UnitSystem::English, 1.4, -3, kNone, -5, S::Unsafe, S::Unsafe,
                 false, true},
        SideCase{"metric_within_0_035_bar", UnitSystem::International, 1.0, 0.03, kNone, -0.03,
                 S::Agrees, S::Agrees, true, false},
        SideCase{"metric_beyond_0_035_bar", UnitSystem::International, 1.0, -0.04, kNone, 0,
                 S::Unsafe, S::Agrees, false, true}),
    [](const testing::TestParamInfo<SideCase>& param) { return std::string(param.param.name); });

TEST(BalanceCheck, TextOfAnUnsafeResult) {
    const OneHead net;
    const ExactPoint design = net.at(kDesignHead);  // 17.7 gpm at 30.19 psi
    // Min Flow 25 against 17.7 is 7.3 gpm or 41.2 % high. Min Pres 31 is 0.81 psi over 30.19 but
    // 18.21 under the 49.21 psi needed at 25 gpm. At 15 gpm the curve needs 24.67 psi, so Avg Pres
    // 20 is 4.67 psi low.
    const ShownDemand shown{25.0, 31.0, 15.0, 20.0};
    const BalanceCheck check = checkBalance(UnitSystem::English, shown, design, net.requirement(),
                                            {"Not settled", "Try again."});
    EXPECT_EQ(check.text,
              "Not settled: the exact balance is 17.7 gpm at 30.19 psi.\n"
              "Min Flow is 7.3 gpm (41.2 %) above and Min Pres 0.81 psi above it. At 25.0 gpm "
              "the exact system needs 49.21 psi: the Min point lies 18.21 psi below the exact "
              "system curve, on the unsafe side.\n"
              "At Avg Flow 15.0 gpm the exact system needs 24.67 psi: Avg Pres is 4.67 psi below "
              "it, on the unsafe side.\n"
              "A demand point below the exact requirement is on the unsafe side: the graph may "
              "show a supply as sufficient when it is not.\n"
              "Try again.");
}

// An agreeing result names the limits it agrees within, in the window's units.
TEST(BalanceCheck, AnAgreeingTextNamesItsLimits) {
    const OneHead net;
    const ExactPoint design = net.at(kDesignHead);
    // The Min point sits exactly on the exact balance, and the Avg point sits on the curve, so
    // both sides agree.
    const ShownDemand shown{design.flow, design.pressure, 0.8 * design.flow,
                            net.required(0.8 * design.flow)};
    const struct {
        UnitSystem units;
        const char* minLimits;
        const char* averageLimit;
    } cases[] = {{UnitSystem::English, "within 1 % and 0.5 psi.", "within 0.5 psi."},
                 {UnitSystem::International, "within 1 % and 0.035 bar.", "within 0.035 bar."}};
    for (const auto& c : cases) {
        // An agreeing result needs no not-settled wording, so an empty pair is passed.
        const BalanceCheck check = checkBalance(c.units, shown, design, net.requirement(), {});
        EXPECT_NE(check.text.find(std::string(" it, ") + c.minLimits + "\n"), std::string::npos)
            << check.text;
        // The text must end with the average limit, so no closing sentence is appended after an
        // agreeing result.
        EXPECT_TRUE(check.text.ends_with(std::string(" it, ") + c.averageLimit)) << check.text;
    }
}

TEST(BalanceCheck, WithoutAnExactSolutionTheResultIsUnchecked) {
    const OneHead net;
    // A default `ExactPoint` stands for no exact solution. All three flags stay false whatever the
    // shown demand.
    const BalanceCheck check = checkBalance(UnitSystem::English, {100, 50, 90, 45}, ExactPoint{},
                                            net.requirement(), {"Not settled", ""});
    EXPECT_FALSE(check.solved);
    EXPECT_FALSE(check.settled);
    EXPECT_FALSE(check.unsafe);
    EXPECT_EQ(check.text,
              "Exact balance: could not be found for this design; the result is unchecked.");
}

TEST(BalanceCheck, JsonMembersGiveTheVerdictAndTheNumbers) {
    const OneHead net;
    const ExactPoint design = net.at(kDesignHead);
    // The Min point is the unsafe one from the text test. Avg Pres 30 lies above the 24.67 psi
    // needed at 15 gpm, so the average side is conservative.
    const BalanceCheck check = checkBalance(UnitSystem::English, {25.0, 31.0, 15.0, 30.0}, design,
                                            net.requirement(), {"Not settled", "Again."});
    const std::string json = balanceJson(check).text();
    for (const char* member :
         {"  \"solved\": true,\n", "  \"settled\": false,\n", "  \"unsafe\": true,\n",
          "  \"min_side\": \"unsafe\",\n", "  \"average_side\": \"conservative\",\n",
          "  \"average_flow\": 15,\n"}) {
        // `average_flow` is expected as `15`, written with no decimal point.
        EXPECT_NE(json.find(member), std::string::npos) << member << " in\n" << json;
    }
    EXPECT_NE(json.find("  \"text\": \"Not settled: "), std::string::npos) << json;
}

}  // namespace
}  // namespace floquist
