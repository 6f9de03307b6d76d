/*
 * Tests the supply data rules as plain functions, with no window. checkField applies one
 * FieldRule, found by name in supplyFieldRules for a unit system, and returns a verdict together
 * with the text the field should then hold. parallelTotalLoss and seriesTotalLoss turn up to
 * kSupplyLosses friction losses into the TotalLoss text. checkSupplyClose returns the first
 * failure Close would report, naming its field and whether that field is reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "supplydemand/SupplyData.h"

namespace floquist {
namespace {

using graph::SupplyPlotInput;
using graph::SupplyType;

// One field check: field is the rule's name without an index. message is compared with the rule's
// own text only when the verdict is Refused.
struct FieldCase {
    const char* what;
    UnitSystem units;
    const char* field;  // array name without index
    const char* text;
    FieldVerdict verdict;
    const char* message;  // the rule's message, for a refusal
};

// Each field at zero, at its limit (both pass), beyond it, below zero and not a number.
const FieldCase kFieldCases[] = {
    {"flow at the English limit", UnitSystem::English, "gpm", "10000", FieldVerdict::Accepted, ""},
    {"flow beyond the English limit", UnitSystem::English, "gpm", "10000.5", FieldVerdict::Refused,
     "Flow should be greater than zero and less than 10,000"},
    {"flow at the International limit", UnitSystem::International, "gpm", "40000",
     FieldVerdict::Accepted, ""},
    {"flow beyond the International limit", UnitSystem::International, "gpm", "40001",
     FieldVerdict::Refused, "Flow should be greater than zero and less than 40,000"},
    {"pressure zero", UnitSystem::English, "psi", "0", FieldVerdict::Accepted, ""},
    {"negative pressure", UnitSystem::English, "psi", "-5", FieldVerdict::Refused,
     "Pressure should be greater than zero and less than 400"},
    {"pressure not a number", UnitSystem::English, "psi", "abc", FieldVerdict::NotNumeric, ""},
    {"pressure beyond 30 bar", UnitSystem::International, "psi", "30.01", FieldVerdict::Refused,
     "Pressure should be greater than zero and less than 30"},
    {"loss at 200 psi", UnitSystem::English, "Loss", "200", FieldVerdict::Accepted, ""},
    {"total loss beyond 200 psi", UnitSystem::English, "TotalLoss", "200.01", FieldVerdict::Refused,
     "Loss should be greater than zero and less than 200"},
    {"total loss beyond 15 bar", UnitSystem::International, "TotalLoss", "15.5",
     FieldVerdict::Refused, "Loss should be greater than zero and less than 15"},
    {"pump flow beyond 7,000 gpm", UnitSystem::English, "PFlow", "7001", FieldVerdict::Refused,
     "Pump flow should be greater than zero and less than 7,000 gpm"},
    {"pump flow beyond 28,000 lpm", UnitSystem::International, "PFlow", "28001",
     FieldVerdict::Refused, "Pump flow should be greater than zero and less than 28,000 lpm"},
    {"pump pressure beyond 400 psi", UnitSystem::English, "PPres", "401", FieldVerdict::Refused,
     "Pump pressure should be greater than zero and less than 400"},
    {"pump pressure beyond 30 bar", UnitSystem::International, "PPres", "31", FieldVerdict::Refused,
     "Pump pressure should be greater than zero and less than 30"},
    {"hose at 2000 gpm", UnitSystem::English, "Hose", "2000", FieldVerdict::Accepted, ""},
    {"hose beyond 2000 gpm", UnitSystem::English, "Hose", "2001", FieldVerdict::Refused,
     "Hose flow should be greater than zero and less than 2000"},
    {"hose beyond 7500 lpm", UnitSystem::International, "Hose", "7501", FieldVerdict::Refused,
     "Hose flow should be greater than zero and less than 7500"},
    {"elevation beyond 200 ft", UnitSystem::English, "Elev", "201", FieldVerdict::Refused,
     "Elevation should be greater than zero and less than 200"},
    {"elevation beyond 15 m", UnitSystem::International, "Elev", "15.1", FieldVerdict::Refused,
     "Elevation should be greater than zero and less than 15"},
    {"a misplaced thousands separator is not a number", UnitSystem::English, "gpm", "1,00",
     FieldVerdict::NotNumeric, ""},
};

TEST(SupplyFieldRules, RefuseValuesOutsideTheirRangeWithTheirMessage) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.what);
        const FieldRule* rule = findFieldRule(supplyFieldRules(c.units), c.field);
        ASSERT_NE(rule, nullptr);
        const FieldCheck check = checkField(*rule, c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        // Only an accepted value keeps its text. A refusal and a non-numeric entry both turn the
        // field into "0", so zero and a value equal to the limit pass while "-5" or "1,00" come
        // back as "0".
        EXPECT_EQ(check.text, c.verdict == FieldVerdict::Accepted ? c.text : "0");
        if (c.verdict == FieldVerdict::Refused) {
            EXPECT_EQ(rule->message, c.message);
        }
    }
}

// Three loss boxes, used in parallel or in series, and the TotalLoss text expected, rounded to two
// decimals.
struct LossCase {
    const char* what;
    std::array<double, kSupplyLosses> losses;
    const char* total;
};

TEST(SupplyLossCommands, ParallelLossesCombineAtTheReferenceFlow) {
    // Each path's loss grows with flow^1.85, so n equal losses L combine to L / n^1.85. For
    // example, 10 / 2^1.85 ≈ 2.77 and 10 / 3^1.85 ≈ 1.31.
    const LossCase cases[] = {
        // F = 2000, (1000 × 10^0.54 / 2000)^1.85
        {"two equal paths", {10, 10, 0}, "2.77"},
        {"three equal paths", {10, 10, 10}, "1.31"},
        {"one path is its own loss", {7.456, 0, 0}, "7.46"},
        // An empty box between two losses is no path (the friction calculator never leaves
        // one, a graph file may).
        {"empty middle box", {10, 0, 10}, "2.77"},
        {"empty first box", {0, 10, 10}, "2.77"},
        {"only the last box", {0, 0, 5}, "5.00"},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The current total of 99 never appears in these results. The positive losses, with zero
        // boxes skipped wherever they sit, replace it.
        const SupplyLossCommand result = parallelTotalLoss(c.losses, 99);
        EXPECT_EQ(result.TotalLoss, c.total);
        EXPECT_TRUE(result.message.empty());
    }
}

TEST(SupplyLossCommands, ParallelWithoutLossesKeepsTheTotalAndSaysSo) {
    // With no loss to combine, the current total is kept, rounded to 3.46, and a message is
    // returned under the Supply Data Entry Error title.
    const SupplyLossCommand result = parallelTotalLoss({0, 0, 0}, 3.456);
    EXPECT_EQ(result.TotalLoss, "3.46");
    EXPECT_EQ(result.message, "No Friction Losses have been calculated");
    EXPECT_EQ(result.title, "Supply Data Entry Error");

    // A negative loss is no path: nothing is combined and no number is made up.
    const SupplyLossCommand negative = parallelTotalLoss({10, -4, 0}, 1.5);
    // 10 alone would give 10.00, yet the negative box makes the current 1.5 come back instead,
    // with no message.
    EXPECT_EQ(negative.TotalLoss, "1.50");
    EXPECT_TRUE(negative.message.empty());
}

TEST(SupplyLossCommands, SeriesLossesAdd) {
    // 1.234 + 2.1 = 3.334, which is shown as 3.33.
    EXPECT_EQ(seriesTotalLoss({1.234, 2.1, 0}).TotalLoss, "3.33");
    EXPECT_EQ(seriesTotalLoss({0, 0, 0}).TotalLoss, "0.00");
    // International losses carry three decimals; the total shows two.
    EXPECT_EQ(seriesTotalLoss({0.123, 0.234, 0.001}).TotalLoss, "0.36");
}

// A booster that passes every Close check. Each failing case changes one or more of these values
// through with().
SupplyPlotInput booster() {
    SupplyPlotInput s;
    s.type = SupplyType::BoosterPump;
    s.PFlow = 500;
    s.PPres = 100;
    s.psi[0] = 60;
    s.psi[1] = 40;
    // 1000 gpm at flow point 1 is well above the 200 gpm minimum a booster's test flow needs.
    s.gpm[1] = 1000;
    return s;
}

// The expected result of checkSupplyClose: the message and field of the first failure, and reset
// as the expected resetField. An empty message means no failure.
struct CloseCase {
    const char* what;
    SupplyPlotInput supply;
    UnitSystem units;
    const char* message;  // empty: Close passes
    const char* field;
    bool reset;
};

// Returns a changed copy of s, so each case starts from its own fresh booster or empty input.
SupplyPlotInput with(SupplyPlotInput s, void (*change)(SupplyPlotInput&)) {
    change(s);
    return s;
}

TEST(SupplyClose, ChecksRunInOrderAndNameTheirField) {
    const CloseCase cases[] = {
        {"booster passes", booster(), UnitSystem::English, "", "", false},
        {"pump flow first, before every other fault",
         with(booster(),
              [](SupplyPlotInput& s) {
                  // Pump flow, pump pressure and every psi point are zeroed together, yet only
                  // PFlow is named. This shows that pump flow is checked before the others.
                  s.PFlow = 0;
                  s.PPres = 0;
                  s.psi = {};
              }),
         UnitSystem::English, "Pump flow must be greater than zero", "PFlow", true},
        {"fire pump without pressure",
         with(booster(),
              [](SupplyPlotInput& s) {
                  s.type = SupplyType::FirePump;
                  s.PPres = 0;
              }),
         UnitSystem::English, "Pump pressure must be greater than zero", "PPres", true},
        {"booster without static pressure",
         with(booster(), [](SupplyPlotInput& s) { s.psi[0] = 0; }), UnitSystem::English,
         "Static pressure must be greater than zero", "psi(0)", true},
        {"booster without test pressure", with(booster(), [](SupplyPlotInput& s) { s.psi[1] = 0; }),
         UnitSystem::English, "Pressure at flow point 1 should be greater than zero", "psi(1)",
         true},
        {"booster test flow below 200 gpm",
         with(booster(), [](SupplyPlotInput& s) { s.gpm[1] = 150; }), UnitSystem::English,
         "Flow point 1 should be greater than 200 gpm", "gpm(1)", true},
        {"booster test flow of 200 gpm passes",
         with(booster(), [](SupplyPlotInput& s) { s.gpm[1] = 200; }), UnitSystem::English, "", "",
         false},
        {"booster test flow below 750 lpm",
         with(booster(), [](SupplyPlotInput& s) { s.gpm[1] = 749; }), UnitSystem::International,
         "Flow point 1 should be greater than 750 lpm", "gpm(1)", true},
        {"data row with a pressure and no flow",
         with({},
              [](SupplyPlotInput& s) {
                  // Row 3 has 50 psi and no flow. Unlike the pump and booster checks, this refusal
                  // names gpm(3) and does not reset it.
                  s.psi = {80, 60, 0, 50, 0, 0};
                  s.gpm = {0, 1000, 0, 0, 0, 0};
              }),
         UnitSystem::English, "Flow or pressure needed for this data set", "gpm(3)", false},
        {"data row with a flow and no pressure",
         with({},
              [](SupplyPlotInput& s) {
                  // Row 5 has 1200 gpm and no pressure, and the failure again names the gpm entry
                  // of that row.
                  s.psi = {80, 0, 0, 0, 0, 0};
                  s.gpm = {0, 0, 0, 0, 0, 1200};
              }),
         UnitSystem::English, "Flow or pressure needed for this data set", "gpm(5)", false},
        {"a fire pump's hidden rows are not checked",
         with(booster(),
              [](SupplyPlotInput& s) {
                  // For a fire pump, row index 2 is not checked, so 900 gpm with no pressure there
                  // still passes.
                  s.type = SupplyType::FirePump;
                  s.gpm = {0, 0, 900, 0, 0, 0};
              }),
         UnitSystem::English, "", "", false},
        {"empty data points pass", {}, UnitSystem::English, "", "", false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure comes back as an optional, and it must be empty exactly when the case's
        // message is empty.
        const auto failure = checkSupplyClose(c.supply, c.units);
        if (std::string(c.message).empty()) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->field, c.field);
        EXPECT_EQ(failure->resetField, c.reset);
    }
}

}  // namespace
}  // namespace floquist
