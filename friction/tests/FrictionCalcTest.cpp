/*
 * Tests the friction calculator's pure functions without any window. In Loss mode,
 * calculateFriction turns pipe rows into rounded total-length, loss and total texts. In CFactor
 * mode it searches for the C that reproduces a measured loss. The tests also cover the input
 * checks that refuse a calculation before any row is computed, the per-field rules applied when a
 * box is left, and the helpers a Paste relies on. Inputs are built from short PipeRow lists, and
 * the table-driven cases run as gtest value-parameterised suites named after each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/FieldRule.h"
#include "friction/FrictionCalc.h"

namespace floquist {
namespace {

using Outcome = CFactorSolution::Outcome;

// Relative tolerance for values that come out of the C-factor search.
void expectClose(double actual, double expected) {
    // The tolerance is relative for values of magnitude 1 or more and an absolute 1e-9 below that;
    // for example, an expected 130.00786 allows an error of about 1.3e-7.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected)));
}

// One row as typed: diameter, length, then the counts of tees, elbows, 45s and check valves, in
// that order.
struct PipeRow {
    double dia, length, tees, elbows, fortyFives, checkValves;
};

// Fills input.rows from index 0 and leaves every later row at its default. Rows are indexed
// directly, so pipes must hold no more entries than input.rows has.
FrictionInput frictionInput(UnitSystem units, FrictionMode mode, double flow, double c,
                            const std::vector<PipeRow>& pipes) {
    FrictionInput input;
    input.units = units;
    input.mode = mode;
    input.flow = flow;
    input.c = c;
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        const PipeRow& p = pipes[i];
        // The final member is 0 for every row built here; RowWithoutDiameterKeepsItsTotalLength
        // sets shownTotLength on a row by itself.
        input.rows[i] = {p.dia, p.length, p.tees, p.elbows, p.fortyFives, p.checkValves, 0};
    }
    return input;
}

// Names each parameterised case by its `name`.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    // gtest appends this string to the suite name, so each case name must be unique and made only
    // of letters, digits and underscores.
    return param.param.name;
}

// Parameterised cases print as their name.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// gtest finds this overload by argument-dependent lookup and prints a failing parameter as its
// name rather than as raw bytes; the constraint limits it to case types that have a name member.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

using Texts = std::array<std::string, kFrictionRows>;

// Expected results are exact strings, so both rounding and the number of decimals are checked: two
// decimals in English units, three in International.
struct LossCase {
    const char* name;
    UnitSystem units;
    double flow;
    double c;
    std::vector<PipeRow> pipes;
    Texts totLength;
    Texts loss;
    const char* totalLoss;
    const char* cText;
};

const std::vector<LossCase> kLossCases = {
    // 100 gpm at C 120 in 1.049 in loses 2.5555 psi/ft; the tee adds 5 ft.
    {"OneInchWithTee",
     UnitSystem::English,
     100,
     120,
     {{1.049, 10, 1, 0, 0, 0}},
     {"15.00", "0.00", "0.00", "0.00", "0.00"},
     {"38.33", "0.00", "0.00", "0.00", "0.00"},
     "38.33",
     "120"},
    // At C 100 the tee counts 5 x 0.7137 = 3.57 ft.
    {"TeeShrinksAtC100",
     UnitSystem::English,
     100,
     100,
     {{1.049, 10, 1, 0, 0, 0}},
     {"13.57", "0.00", "0.00", "0.00", "0.00"},
     {"48.59", "0.00", "0.00", "0.00", "0.00"},
     "48.59",
     "100"},
    // The loss is computed with 116.6; C then shows as a whole number.
    {"CShownWhole",
     UnitSystem::English,
     100,
     116.6,
     {{1.049, 10, 1, 0, 0, 0}},
     {"14.74", "0.00", "0.00", "0.00", "0.00"},
     {"39.73", "0.00", "0.00", "0.00", "0.00"},
     "39.73",
     "117"},
    // A row with a diameter and no length: its fittings alone.
    {"FittingsOnlyRow",
     UnitSystem::English,
     200,
     120,
     {{2.067, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1.61, 0, 0, 2, 0, 0}},
     {"100.00", "0.00", "8.00", "0.00", "0.00"},
     {"33.87", "0.00", "9.15", "0.00", "0.00"},
     "43.02",
     "120"},
    // The total is the sum of the rounded row losses.
    {"TwoPipes",
     UnitSystem::English,
     500,
     100,
     {{4.026, 300, 2, 3, 0, 1}, {6.065, 500, 1, 2, 1, 0}},
     {"365.66", "546.39", "0.00", "0.00", "0.00"},
     {"36.78", "7.47", "0.00", "0.00", "0.00"},
     "44.25",
     "100"},
    // 52.5 mm: one tee is 10 ft x 0.3048 = 3.048 m; three decimals.
    {"MetricTee",
     UnitSystem::International,
     379,
     120,
     {{52.5, 10, 1, 0, 0, 0}},
     {"13.048", "0.000", "0.000", "0.000", "0.000"},
     {"0.278", "0.000", "0.000", "0.000", "0.000"},
     "0.278",
     "120"},
    {"MetricTwoPipes",
     UnitSystem::International,
     3785,
     110,
     {{154.051, 200, 1, 2, 1, 1}, {102.26, 50, 0, 1, 0, 0}},
     {"225.170", "52.595", "0.000", "0.000", "0.000"},
     {"2.105", "3.616", "0.000", "0.000", "0.000"},
     "5.721",
     "110"},
    // 50 and 180 themselves are accepted.
    {"LowestC",
     UnitSystem::English,
     100,
     50,
     {{1.049, 10, 0, 0, 0, 0}},
     {"10.00", "0.00", "0.00", "0.00", "0.00"},
     {"129.08", "0.00", "0.00", "0.00", "0.00"},
     "129.08",
     "50"},
    {"HighestC",
     UnitSystem::English,
     100,
     180,
     {{1.049, 10, 0, 0, 0, 0}},
     {"10.00", "0.00", "0.00", "0.00", "0.00"},
     {"12.07", "0.00", "0.00", "0.00", "0.00"},
     "12.07",
     "180"},
};

class FrictionLossMode : public testing::TestWithParam<LossCase> {};

// Asserting an Ok status and a present totLength first keeps the later comparisons from
// dereferencing an empty optional.
TEST_P(FrictionLossMode, ShowsRoundedLengthsLossesAndTotal) {
    const LossCase& tc = GetParam();
    const FrictionResult result =
        calculateFriction(frictionInput(tc.units, FrictionMode::Loss, tc.flow, tc.c, tc.pipes));
    ASSERT_EQ(result.status, FrictionStatus::Ok) << result.message;
    ASSERT_TRUE(result.totLength.has_value());
    EXPECT_EQ(*result.totLength, tc.totLength);
    EXPECT_EQ(result.loss, tc.loss);
    // value_or turns a missing total into "(unchanged)", so a failure prints a readable value
    // instead of throwing.
    EXPECT_EQ(result.totalLoss.value_or("(unchanged)"), tc.totalLoss);
    EXPECT_EQ(result.c, tc.cText);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrictionLossMode, testing::ValuesIn(kLossCases),
                         caseName<LossCase>);

// Row 3 has no diameter but a shownTotLength of 12.5. It shows 12.50 with a loss of 0.00, and the
// total stays at 38.33, so the kept length adds no loss.
TEST(FrictionLossMode, RowWithoutDiameterKeepsItsTotalLength) {
    FrictionInput input =
        frictionInput(UnitSystem::English, FrictionMode::Loss, 100, 120, {{1.049, 10, 1, 0, 0, 0}});
    input.rows[3].shownTotLength = 12.5;
    const FrictionResult result = calculateFriction(input);
    ASSERT_TRUE(result.totLength.has_value());
    EXPECT_EQ((*result.totLength)[3], "12.50");
    EXPECT_EQ(result.loss[3], "0.00");
    EXPECT_EQ(result.totalLoss, "38.33");
}

// A refusal case. The focus field is the name of the box to return to, or empty when no box is
// named; cText is what C shows after the refusal.
struct CheckCase {
    const char* name;
    FrictionMode mode;
    double flow;
    double c;
    std::vector<PipeRow> pipes;
    std::optional<double> measuredLoss;
    FrictionStatus status;
    const char* message;
    const char* focus;
    const char* cText;
};

// The cases show which check wins. In CFactor mode a top row without a diameter is TopRowMissing,
// while in Loss mode the same row is MissingDiameter focused on Length(0). An all-zero row 2 is
// passed over and row 3, which has a length but no diameter, is reported. C is shown rounded to a
// whole number, so 180.4 shows as "180" and 0 shows as an empty text. A nullopt measured loss
// stands for a text that is not a number.
const std::vector<CheckCase> kCheckCases = {
    {"TopRowWithoutLength",
     FrictionMode::Loss,
     100,
     120,
     {{1.049, 0, 1, 0, 0, 0}, {2.067, 50, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::TopRowMissing,
     "Pipe entry required in top row",
     "Dia(0)",
     "120"},
    {"CFactorTopRowWithoutDiameter",
     FrictionMode::CFactor,
     100,
     120,
     {{0, 10, 0, 0, 0, 0}},
     5.0,
     FrictionStatus::TopRowMissing,
     "Pipe entry required in top row",
     "Dia(0)",
     "120"},
    {"NoFlow",
     FrictionMode::Loss,
     0,
     120,
     {{1.049, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::MissingFlow,
     "Missing Flow",
     "",
     "120"},
    {"LengthWithoutDiameter",
     FrictionMode::Loss,
     100,
     120,
     {{1.049, 10, 0, 0, 0, 0}, {2.067, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 20, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::MissingDiameter,
     "Missing Diameter or Length Value for this entry",
     "Length(3)",
     "120"},
    {"LossModeTopRowWithoutDiameter",
     FrictionMode::Loss,
     100,
     120,
     {{0, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::MissingDiameter,
     "Missing Diameter or Length Value for this entry",
     "Length(0)",
     "120"},
    // A C of 45 handed over from the worksheet: refused, and C still shows 45.
    {"CBelow50",
     FrictionMode::Loss,
     100,
     45,
     {{1.049, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::COutOfRange,
     "C must be greater than 50 and less than 180",
     "",
     "45"},
    {"CAbove180",
     FrictionMode::Loss,
     100,
     180.4,
     {{1.049, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::COutOfRange,
     "C must be greater than 50 and less than 180",
     "",
     "180"},
    {"CZeroShowsEmpty",
     FrictionMode::Loss,
     100,
     0,
     {{1.049, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::COutOfRange,
     "C must be greater than 50 and less than 180",
     "",
     ""},
    {"MeasuredLossNotANumber",
     FrictionMode::CFactor,
     100,
     120,
     {{1.049, 10, 0, 0, 0, 0}},
     std::nullopt,
     FrictionStatus::MissingMeasuredLoss,
     "Measured Total Loss must be greater than zero",
     "TotalLoss",
     "120"},
    {"MeasuredLossZero",
     FrictionMode::CFactor,
     100,
     120,
     {{1.049, 10, 0, 0, 0, 0}},
     0.0,
     FrictionStatus::MissingMeasuredLoss,
     "Measured Total Loss must be greater than zero",
     "TotalLoss",
     "120"},
};

class FrictionChecks : public testing::TestWithParam<CheckCase> {};

// Every refusal leaves the rows untouched: the title is "Friction Error", there is no totLength
// and no total, and every loss shows 0.00.
TEST_P(FrictionChecks, StopBeforeTheRowPass) {
    const CheckCase& tc = GetParam();
    FrictionInput input = frictionInput(UnitSystem::English, tc.mode, tc.flow, tc.c, tc.pipes);
    // This is set in Loss mode too; only the CFactor cases depend on it.
    input.measuredLoss = tc.measuredLoss;
    const FrictionResult result = calculateFriction(input);
    EXPECT_EQ(result.status, tc.status);
    EXPECT_EQ(result.message, tc.message);
    EXPECT_EQ(result.title, "Friction Error");
    EXPECT_EQ(result.focusField, tc.focus);
    EXPECT_EQ(result.c, tc.cText);
    EXPECT_FALSE(result.totLength.has_value());
    EXPECT_FALSE(result.totalLoss.has_value());
    EXPECT_EQ(result.loss, (Texts{"0.00", "0.00", "0.00", "0.00", "0.00"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrictionChecks, testing::ValuesIn(kCheckCases),
                         caseName<CheckCase>);

// C starts at 120; the tests check the C that the search reports, not this starting value.
FrictionInput cFactorInput(double flow, double measuredLoss, const std::vector<PipeRow>& pipes,
                           UnitSystem units = UnitSystem::English) {
    FrictionInput input = frictionInput(units, FrictionMode::CFactor, flow, 120, pipes);
    input.measuredLoss = measuredLoss;
    return input;
}

// trialC is the unrounded C of the last trial, and c shows it rounded, so 130.0079 shows as "130".
// The two rows' losses, 25.17 + 4.84 = 30.01, come within the search's reach of the measured 30.
TEST(FrictionCFactorMode, FindsTheCThatReproducesTheMeasuredLoss) {
    const FrictionResult result = calculateFriction(
        cFactorInput(500, 30, {{4.026, 300, 2, 3, 0, 1}, {6.065, 500, 1, 2, 1, 0}}));
    ASSERT_EQ(result.status, FrictionStatus::Ok) << result.message;
    EXPECT_EQ(result.search, Outcome::Converged);
    expectClose(result.trialC, 130.0078600207599);
    EXPECT_EQ(result.c, "130");
    // The rows show the last trial; the measured loss stays in TotalLoss.
    EXPECT_EQ(*result.totLength, (Texts{"406.70", "575.38", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(result.loss, (Texts{"25.17", "4.84", "0.00", "0.00", "0.00"}));
    EXPECT_FALSE(result.totalLoss.has_value());
}

TEST(FrictionCFactorMode, RecoversTheCOfALossModeResult) {
    const std::vector<PipeRow> pipe = {{1.049, 10, 1, 0, 0, 0}};
    // Feeding back the 38.33 total from the OneInchWithTee case recovers its C of 120, with the
    // final total within kCFactorTolerance of the measured value.
    const FrictionResult result = calculateFriction(cFactorInput(100, 38.33, pipe));
    ASSERT_EQ(result.status, FrictionStatus::Ok);
    EXPECT_EQ(result.c, "120");
    EXPECT_LE(std::abs(result.total - 38.33), kCFactorTolerance);
}

// 344.78 minus 344.73 is 0.05 psi, which is within tolerance, so the search stops on a trial C of
// exactly 30 and trialC compares equal with no tolerance.
TEST(FrictionCFactorMode, EndsAt30WhenTheThirdTrialIsWithinTolerance) {
    // At C = 30 this pipe loses 344.73 psi.
    const FrictionResult result =
        calculateFriction(cFactorInput(100, 344.78, {{1.049, 10, 1, 0, 0, 0}}));
    ASSERT_EQ(result.status, FrictionStatus::Ok);
    EXPECT_EQ(result.trialC, 30);
    EXPECT_EQ(result.c, "30");
    EXPECT_EQ(result.loss[0], "344.73");
}

// Search failures carry the title "Friction Loss Error", unlike the "Friction Error" of input
// checks. The trial that left the range shows as C, rounded from 347.57 to "348".
TEST(FrictionCFactorMode, MeasuredLossBelowTheFittingsAloneLeavesTheRange) {
    // Four elbows and 1 ft of pipe: the fittings alone lose about 20 psi at any C.
    const FrictionResult result = calculateFriction(cFactorInput(100, 5, {{1.049, 1, 0, 4, 0, 0}}));
    EXPECT_EQ(result.status, FrictionStatus::SearchOutOfRange);
    EXPECT_EQ(result.search, Outcome::OutOfRange);
    EXPECT_EQ(result.message,
              "Calculation aborted, C factor will be either above 190 or below 10.  "
              "Non-realistic data has most likely been entered.");
    EXPECT_EQ(result.title, "Friction Loss Error");
    // C shows the trial beyond 190; the rows show the last pass that ran (C = 128.7).
    expectClose(result.trialC, 347.5743993805488);
    EXPECT_EQ(result.c, "348");
    EXPECT_EQ(result.totLength->at(0), "10.11");
    EXPECT_EQ(result.loss[0], "22.70");
}

// In International units a measured 0.5 bar pushes the trial to 203.54, past 190. The row still
// shows the last pass that ran, with three decimals.
TEST(FrictionCFactorMode, MetricSearchLeavesTheRangeAbove190) {
    const FrictionResult result = calculateFriction(
        cFactorInput(3785, 0.5, {{154.051, 200, 1, 2, 1, 1}}, UnitSystem::International));
    EXPECT_EQ(result.status, FrictionStatus::SearchOutOfRange);
    expectClose(result.trialC, 203.5358595956206);
    EXPECT_EQ(result.c, "204");
    EXPECT_EQ(result.totLength->at(0), "250.906");
    EXPECT_EQ(result.loss[0], "1.160");
}

// Stalled is a status of its own: the search ended without converging, and its last C is not
// reported as a result.
TEST(FrictionCFactorMode, LossTooSmallToShowAtEveryTrialIsRefused) {
    // A 12 in pipe at 10 gpm shows 0.00 psi at C = 20 and C = 30: the search stalls 5 psi away
    // from the measured loss, and its C = 30 must not pass for a result.
    const FrictionResult result = calculateFriction(cFactorInput(10, 5, {{12, 10, 0, 0, 0, 0}}));
    EXPECT_EQ(result.status, FrictionStatus::SearchStalled);
    EXPECT_EQ(result.search, Outcome::Stalled);
    EXPECT_EQ(result.title, "Friction Loss Error");
    EXPECT_EQ(result.c, "30");
}

// measuredLoss is set to 20 so that CFactor mode passes its measured-loss check and reaches the
// row pass. Both modes then refuse the second row, focus on Dia(1), leave C as "120" and give no
// totLength.
TEST(FrictionCalc, DiameterTooSmallForAFiniteLossIsRefused) {
    // The Dia field accepts any number from 0 to 36; 1E-70 in overflows the loss.
    for (const FrictionMode mode : {FrictionMode::Loss, FrictionMode::CFactor}) {
        FrictionInput input = frictionInput(UnitSystem::English, mode, 100, 120,
                                            {{1.049, 10, 0, 0, 0, 0}, {1e-70, 5, 0, 0, 0, 0}});
        input.measuredLoss = 20.0;
        const FrictionResult result = calculateFriction(input);
        EXPECT_EQ(result.status, FrictionStatus::LossNotFinite);
        EXPECT_EQ(result.message, "Diameter too small for its friction loss to be calculated");
        EXPECT_EQ(result.focusField, "Dia(1)");
        EXPECT_FALSE(result.totLength.has_value());
        EXPECT_FALSE(result.totalLoss.has_value());
        EXPECT_EQ(result.loss[1], "0.00");
        EXPECT_EQ(result.c, "120");
    }
}

// checkField returns a verdict and the text the box should show afterwards. A refused or
// non-numeric entry becomes the rule's default, which is 120 for C and 0 for the other fields.
// Each limit is inclusive: 10000 gpm and 50 tees are accepted, while 10000.5 gpm and 51 check
// valves are refused. C has no range in this table, so -5 is accepted, and an empty text counts as
// not a number.
TEST(FrictionFieldRules, CheckEachFieldAsItLosesTheFocus) {
    struct Case {
        UnitSystem units;
        const char* field;
        const char* typed;
        FieldVerdict verdict;
        const char* after;
    };
    const Case cases[] = {
        {UnitSystem::English, "Flow", "10000", FieldVerdict::Accepted, "10000"},
        {UnitSystem::English, "Flow", "10000.5", FieldVerdict::Refused, "0"},
        {UnitSystem::English, "Flow", "-1", FieldVerdict::Refused, "0"},
        {UnitSystem::English, "Flow", "abc", FieldVerdict::NotNumeric, "0"},
        {UnitSystem::International, "Flow", "40000", FieldVerdict::Accepted, "40000"},
        {UnitSystem::English, "C", "abc", FieldVerdict::NotNumeric, "120"},
        {UnitSystem::English, "C", "-5", FieldVerdict::Accepted, "-5"},
        {UnitSystem::English, "Dia", "0", FieldVerdict::Accepted, "0"},
        {UnitSystem::English, "Dia", "36.01", FieldVerdict::Refused, "0"},
        {UnitSystem::International, "Dia", "900", FieldVerdict::Accepted, "900"},
        {UnitSystem::International, "Length", "3000.1", FieldVerdict::Refused, "0"},
        {UnitSystem::English, "Length", "10000", FieldVerdict::Accepted, "10000"},
        {UnitSystem::English, "T", "50", FieldVerdict::Accepted, "50"},
        {UnitSystem::English, "CV", "51", FieldVerdict::Refused, "0"},
        {UnitSystem::English, "FF", "", FieldVerdict::NotNumeric, "0"},
    };
    for (const Case& c : cases) {
        const FieldRule* rule = findFieldRule(frictionFieldRules(c.units), c.field);
        ASSERT_NE(rule, nullptr) << c.field;
        const FieldCheck check = checkField(*rule, c.typed);
        EXPECT_EQ(check.verdict, c.verdict) << c.field << " " << c.typed;
        EXPECT_EQ(check.text, c.after) << c.field << " " << c.typed;
    }
    const FieldRule* flow = findFieldRule(frictionFieldRules(UnitSystem::English), "Flow");
    // The Flow rule shows its message but does not take the focus back.
    EXPECT_FALSE(flow->refocus);
    EXPECT_EQ(flow->message, "Flow must be greater than zero and less than 10,000 gpm");
    EXPECT_EQ(findFieldRule(frictionFieldRules(UnitSystem::International), "Length")->message,
              "Length must be greater than zero and less than 3000 m");
}

TEST(FrictionPaste, FeedMainRowNeedsDiameterAndLength) {
    // feedMainPaste returns the diameter and length texts to write. It returns nullopt when either
    // the length or the diameter is 0, so that calculator row keeps its own values.
    ASSERT_TRUE(feedMainPaste(4.026, 100, "4.026", "125.00"));
    EXPECT_EQ(feedMainPaste(4.026, 100, "4.026", "125.00")->length, "125.00");
    EXPECT_EQ(feedMainPaste(4.026, 100, "4.026", "125.00")->dia, "4.026");
    // A row left empty writes nothing: the calculator keeps its row.
    EXPECT_FALSE(feedMainPaste(4.026, 0, "4.026", "20.00"));
    EXPECT_FALSE(feedMainPaste(0, 100, "0", "0.00"));
    const std::array<double, 3> supplyLosses = {3.5, 0, 0};
    // firstZeroSlot gives the index of the first zero supply loss, or nullopt when all three are
    // non-zero.
    EXPECT_EQ(firstZeroSlot(supplyLosses), 1u);
    const std::array<double, 3> full = {3.5, 1, 2};
    EXPECT_FALSE(firstZeroSlot(full).has_value());
}

}  // namespace
}  // namespace floquist
