#include "core/Hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace floquist {
namespace {

constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// A worked figure quoted to `decimals` places: the result must round to it, so the tolerance
// is half a unit of the last quoted decimal.
void expectRoundsTo(double actual, double quoted, int decimals) {
    EXPECT_NEAR(actual, quoted, 0.5 * std::pow(10.0, -decimals));
}

TEST(HydraulicsTest, FrictionLossRateWorkedFigures) {
    struct Row {
        double Q, C, d;
        UnitSystem units;
        double quoted;
        int decimals;
    };
    const std::vector<Row> rows = {
        {100, 120, 1.049, kEnglish, 2.5555, 4},         // 1 in. Schedule 40, psi per ft
        {379, 120, 26.64, kInternational, 0.57996, 5},  // 25 mm Schedule 40, bar per m
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quoted);
        expectRoundsTo(FrictionLossRate(row.Q, row.C, row.d, row.units), row.quoted, row.decimals);
        // Over 10 ft or m: ten times the rate.
        expectRoundsTo(PipeFrictionLoss(10, row.Q, row.C, row.d, row.units), 10 * row.quoted,
                       row.decimals - 1);
    }
}

// The same numbers in the two systems differ only by the coefficient: 4.52 and 605000 are
// never applied to the other system's units.
TEST(HydraulicsTest, CoefficientBelongsToItsSystem) {
    const double english = FrictionLossRate(500, 130, 4.026, kEnglish);
    const double international = FrictionLossRate(500, 130, 4.026, kInternational);
    EXPECT_DOUBLE_EQ(international / english, 605000 / 4.52);
    EXPECT_EQ(PipeFrictionLoss(0, 500, 130, 4.026, kEnglish), 0.0);
}

TEST(HydraulicsTest, FittingMultiplierOfC) {
    struct Row {
        double C;
        double quoted;
    };
    const std::vector<Row> rows = {
        {120, 1.0}, {100, 0.7137}, {130, 1.1596}, {140, 1.3300}, {150, 1.5111}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.C);
        expectRoundsTo(fittingLengthMultiplier(row.C), row.quoted, 4);
        // One tee in a 2 in. pipe (10 ft at C = 120) scales by the same multiplier.
        expectRoundsTo(FittingEquivalentLength(2, 0, 1, 0, 0, row.C, kEnglish), 10 * row.quoted, 3);
    }
}

TEST(HydraulicsTest, FittingEquivalentLengthBands) {
    struct Row {
        std::string name;
        double d;
        UnitSystem units;
        double elbows, tees, checkValves, fortyFives;
        double expected;  // ft | m at C = 120
    };
    const std::vector<Row> rows = {
        {"0.9 in. is the top of the first band", 0.9, kEnglish, 1, 0, 0, 0, 2},
        {"0.625 in. is below every band", 0.625, kEnglish, 1, 1, 1, 1, 0},
        {"3.8 in. tops the 3.3 to 3.8 band", 3.8, kEnglish, 0, 1, 0, 0, 17},
        {"4.5 in. tops the 3.8 to 4.5 band", 4.5, kEnglish, 0, 1, 0, 0, 20},
        {"just above 4.5 in. is the next band", 4.5000001, kEnglish, 0, 1, 0, 0, 25},
        {"39 in. tops the last band", 39, kEnglish, 0, 0, 1, 0, 330},
        {"39.5 in. is above every band", 39.5, kEnglish, 1, 1, 1, 1, 0},
        {"the 13 to 15 in. elbow is 26 ft", 14, kEnglish, 1, 0, 0, 0, 26},
        {"all four kinds add", 2, kEnglish, 1, 1, 1, 1, 5 + 10 + 11 + 2},
        {"counts of 0 and below add nothing", 2, kEnglish, 0, -1, -3, 2, 4},
        {"fractional counts count as they are", 2, kEnglish, 1.5, 0.5, 0, 0, 12.5},
        {"114.3 mm is 4.5 in., lengths in metres", 114.3, kInternational, 0, 1, 0, 0, 20 * 0.3048},
        {"one tee in 52.5 mm is 3.048 m", 52.5, kInternational, 0, 1, 0, 0, 3.048},
        {"15.875 mm is 0.625 in.", 15.875, kInternational, 1, 1, 1, 1, 0},
        {"a diameter of 0 adds nothing", 0, kEnglish, 1, 1, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(FittingEquivalentLength(row.d, row.elbows, row.tees, row.checkValves,
                                            row.fortyFives, 120, row.units),
                    row.expected, 1e-12);
    }
    EXPECT_EQ(FittingEquivalentLength(std::numeric_limits<double>::quiet_NaN(), 1, 1, 1, 1, 120,
                                      kEnglish),
              0.0);
}

// The fittings' equivalent length grows with C^1.85 as the loss rate falls with it.
TEST(HydraulicsTest, FittingLossDoesNotDependOnC) {
    for (UnitSystem units : {kEnglish, kInternational}) {
        const double d = units == kEnglish ? 2.067 : 52.5;
        const auto fittingLoss = [&](double C) {
            return PipeFrictionLoss(FittingEquivalentLength(d, 2, 1, 1, 0, C, units), 300, C, d,
                                    units);
        };
        const double atReference = fittingLoss(120);
        for (double C : {80.0, 100.0, 150.0}) {
            EXPECT_NEAR(fittingLoss(C), atReference, 1e-12 * atReference);
        }
    }
}

// A friction window in miniature: 200 ft of 1.049 in. pipe with two elbows at 100 gpm, each
// total rounded to two decimals as the window reads its displayed values back.
double displayedTotalLoss(double C) {
    const double length = 200 + FittingEquivalentLength(1.049, 2, 0, 0, 0, C, kEnglish);
    return std::round(PipeFrictionLoss(length, 100, C, 1.049, kEnglish) * 100) / 100;
}

TEST(HydraulicsTest, SolveCFactorOutcomes) {
    using Outcome = CFactorSolution::Outcome;
    const double fittingsAlone = PipeFrictionLoss(
        FittingEquivalentLength(1.049, 2, 0, 0, 0, 120, kEnglish), 100, 120, 1.049, kEnglish);
    struct Row {
        std::string name;
        double target;
        std::function<double(double)> totalLossAt;
        Outcome outcome;
        double lowestC, highestC;  // where the last trial must lie
    };
    const std::vector<Row> rows = {
        {"within 0.1 at the third trial ends at 30", displayedTotalLoss(30) + 0.05,
         displayedTotalLoss, Outcome::Converged, 30, 30},
        {"a measured loss of a C = 120 pipe", displayedTotalLoss(120), displayedTotalLoss,
         Outcome::Converged, 115, 125},
        {"a total that never changes", 3, [](double) { return 5.0; }, Outcome::Stalled, 30, 30},
        {"target below the loss of the fittings alone", fittingsAlone * 0.9, displayedTotalLoss,
         Outcome::OutOfRange, 190, std::numeric_limits<double>::max()},
        {"target above the loss at C = 10", displayedTotalLoss(10) * 2, displayedTotalLoss,
         Outcome::OutOfRange, std::numeric_limits<double>::lowest(), 10},
        {"a total that is not a number", 1,
         [](double) { return std::numeric_limits<double>::quiet_NaN(); }, Outcome::OutOfRange, 10,
         10},
        {"an infinite total", 1, [](double) { return std::numeric_limits<double>::infinity(); },
         Outcome::OutOfRange, 10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CFactorSolution solution = SolveCFactor(row.target, row.totalLossAt);
        EXPECT_EQ(solution.outcome, row.outcome);
        EXPECT_GE(solution.c, row.lowestC);
        EXPECT_LE(solution.c, row.highestC);
        if (row.outcome == Outcome::Converged) {
            EXPECT_LE(std::abs(row.totalLossAt(solution.c) - row.target), 0.1);
        }
    }
}

// The first two trials are fixed at 10 and 20 and the secant starts from 20 and 30.
TEST(HydraulicsTest, SolveCFactorTrialSequence) {
    std::vector<double> trials;
    const auto linear = [&trials](double C) {
        trials.push_back(C);
        return 200 - C;  // reaches the target 80 at C = 120
    };
    const CFactorSolution solution = SolveCFactor(80, linear);
    ASSERT_GE(trials.size(), 4u);
    EXPECT_EQ(trials[0], 10);
    EXPECT_EQ(trials[1], 20);
    EXPECT_EQ(trials[2], 30);
    EXPECT_DOUBLE_EQ(trials[3], 120);
    EXPECT_EQ(solution.outcome, CFactorSolution::Outcome::Converged);
    EXPECT_EQ(solution.trials, 4);
}

// A total whose sign alternates with every call and whose size keeps changing never comes
// within 0.1 and never repeats: the search must still end.
TEST(HydraulicsTest, SolveCFactorEndsWhenTrialsHopForever) {
    int calls = 0;
    const auto hopping = [&calls](double) {
        ++calls;
        return 5 + (calls % 2 == 0 ? 1.0 : -1.0) * (1 + calls * 1e-6);
    };
    const CFactorSolution solution = SolveCFactor(5, hopping);
    EXPECT_EQ(solution.outcome, CFactorSolution::Outcome::Stalled);
    EXPECT_EQ(solution.trials, kCFactorTrialLimit);
    EXPECT_GE(solution.c, 10);
    EXPECT_LE(solution.c, 190);
}

TEST(HydraulicsTest, DischargeKFactorAndElevation) {
    expectRoundsTo(HeadDischarge(5.6, 16), 22.4, 12);
    expectRoundsTo(EquivalentKFactor(100, 16, 0.5), 25, 12);
    expectRoundsTo(EquivalentKFactor(100, 16, 0.54), 22.3756, 4);
    expectRoundsTo(ElevationPressure(10, graphWaterColumnPressure(kEnglish)), 4.33, 12);
    expectRoundsTo(ElevationPressure(10, calculatorWaterColumnPressure(kInternational)), 0.97947,
                   12);
}

}  // namespace
}  // namespace floquist
