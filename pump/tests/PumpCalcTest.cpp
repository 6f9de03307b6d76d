/*
 * Tests the pump speed adjustment. Entry fields in PumpFileData become a PumpInput through
 * pumpInput, calculatePumps turns that into a PumpCalcResult, and applyPumpResult writes the
 * result back into the fields. The result holds a status, ordered messages, and one AdjustedPoint
 * per test and row. Flow is scaled by rated over measured speed. Pressure is discharge minus
 * suction, plus a velocity term from the flow and both diameters that is scaled by the speed ratio
 * squared. The file also checks the per-field entry rules and the display rule of the adjusted
 * boxes.
 */
#include "pump/PumpCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pump/tests/PumpTestSupport.h"

namespace floquist::pump {
namespace {

using test_support::englishExample;
using test_support::expectClose;

// Short aliases keep the case tables below on one line each.
constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// One point of the first test, adjusted alone.
struct PointCase {
    std::string name;
    UnitSystem units;
    // rated is the rated speed and speed is the measured one. Pressures are psi or bar and
    // diameters are inches or mm, following units.
    double rated, speed, flow, suction, discharge, suctionDia, dischargeDia;
    // Expected texts as shown in the adjusted boxes; the numeric results must match their parsed
    // values.
    std::string flowText;
    std::string pressureText;
};

// Fills only row 1 of test 0 and leaves every other row and test at PumpInput's defaults, so each
// case adjusts exactly one point.
PumpInput singlePointInput(const PointCase& c) {
    PumpInput input;
    input.units = c.units;
    input.ratedSpeed = c.rated;
    input.suctionDiameter = c.suctionDia;
    input.dischargeDiameter = c.dischargeDia;
    // Row 0 is the churn point, so row 1 is the first row with a real flow.
    PumpTestReadings& test = input.tests[0];
    test.flow[1] = c.flow;
    test.suctionPressure[1] = c.suction;
    test.dischargePressure[1] = c.discharge;
    test.speed[1] = c.speed;
    return input;
}

// With 1750 rated and 1780 measured, the flow is 1000 x 1750 / 1780 = 983.146 and the ratio
// squared is 0.9666. Only the velocity term 3.4541 is scaled by it, which gives 103.34 psi.
TEST(PumpCalcTest, AdjustsPointsToRatedSpeed) {
    const std::vector<PointCase> cases = {
        // 983.146 gpm; 100 + 3.4541 x 0.9666 = 103.3387 psi
        {"english example", kEnglish, 1750, 1780, 1000, 20, 120, 6.065, 4.026, "983", "103.34"},
        {"english churn", kEnglish, 1750, 1780, 0, 20, 120, 6.065, 4.026, "0.0", "100.00"},
        // 3051.7 lpm; 7.5 + 0.16870 = 7.6687 bar
        {"international example", kInternational, 2950, 2900, 3000, 1.5, 9.0, 150, 100, "3052",
         "7.67"},
        // The net pressure is not scaled by the speed ratio, only the velocity term is.
        {"equal diameters keep the net pressure", kEnglish, 1750, 1780, 1000, 20, 120, 6, 6, "983",
         "100.00"},
        {"suction lift adds to the net pressure", kEnglish, 1750, 1750, 0, -5, 100, 6, 6, "0.0",
         "105.00"},
        {"discharge equal to suction is not adjusted", kEnglish, 1750, 1780, 1000, 50, 50, 6, 4,
         "0", "0"},
        {"discharge below suction is not adjusted", kEnglish, 1750, 1780, 1000, 60, 50, 6, 4, "0",
         "0"},
        {"speed 0 is not adjusted", kEnglish, 1750, 0, 1000, 20, 120, 6, 4, "0", "0"},
        // Written as "982.5" first, then shown whole: 983, not 982.
        {"flow rounds twice", kEnglish, 1750, 1750, 982.46, 0, 10, 6, 6, "983", "10.00"},
        // Written as "7.665" first, then shown with two decimals: 7.67, not 7.66.
        {"international pressure rounds twice", kInternational, 2950, 2950, 0, 1.5, 9.1649, 150,
         150, "0.0", "7.67"},
        {"a flow that shows 0.0 keeps one decimal", kEnglish, 1750, 1750, 0.04, 0, 10, 6, 6, "0.0",
         "10.00"},
        // A discharge pipe wider than the suction pipe lowers the pressure; at or below 0 the
        // written format stays: two decimals in English, three in International.
        {"negative english pressure", kEnglish, 1750, 1750, 1000, 20, 21, 4.026, 6.065, "1000",
         "-2.45"},
        {"negative international pressure", kInternational, 2950, 2950, 3000, 1.5, 1.6, 100, 150,
         "3000", "-0.063"},
    };
    // SCOPED_TRACE names the failing case, since all cases share one loop.
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PumpCalcResult result = calculatePumps(singlePointInput(c));
        EXPECT_EQ(result.status, PumpCalcStatus::Ok);
        EXPECT_TRUE(result.messages.empty());
        // Index order is test, then row.
        const AdjustedPoint& point = result.tests[0][1];
        EXPECT_EQ(point.flowText, c.flowText);
        EXPECT_EQ(point.pressureText, c.pressureText);
        // The numeric value is compared with the parsed text, so number and text stay rounded
        // alike.
        expectClose(point.flow, std::stod(c.flowText));
        expectClose(point.pressure, std::stod(c.pressureText));
    }
}

// Test 2 copies test 0 with an extra row 5. Test 1 keeps the example's own readings, whose row 1
// is expected to read "0" in both boxes.
TEST(PumpCalcTest, AdjustsEveryTestAndRowOfTheWindow) {
    PumpFileData fields = englishExample();
    fields.tests[2] = fields.tests[0];
    fields.tests[2].title = "Test2";
    fields.tests[2].flow[5] = "500";
    fields.tests[2].suctionPressure[5] = "20";
    fields.tests[2].dischargePressure[5] = "130";
    fields.tests[2].speed[5] = "1750";
    // Writes a value that no reading produces; applyPumpResult must overwrite it with "0".
    fields.tests[0].adjustedFlow[4] = "77";  // a stale result is cleared

    const PumpCalcResult result = calculatePumps(pumpInput(fields));
    applyPumpResult(result, fields);

    // The copied rows of test 2 must match test 0 exactly, which shows every test is adjusted and
    // not only the first.
    for (std::size_t test : {0u, 2u}) {
        EXPECT_EQ(fields.tests[test].adjustedFlow[0], "0.0");
        EXPECT_EQ(fields.tests[test].adjustedPressure[0], "100.00");
        EXPECT_EQ(fields.tests[test].adjustedFlow[1], "983");
        EXPECT_EQ(fields.tests[test].adjustedPressure[1], "103.34");
    }
    EXPECT_EQ(fields.tests[0].adjustedFlow[4], "0");
    EXPECT_EQ(fields.tests[1].adjustedFlow[1], "0");
    EXPECT_EQ(fields.tests[1].adjustedPressure[1], "0");
    EXPECT_EQ(fields.tests[2].adjustedFlow[5], "500");
    // At rated speed there is no scaling. The net is 130 - 20 = 110, and the velocity term is
    // 500^2 / 888 x 0.003067 = 0.8635.
    EXPECT_EQ(fields.tests[2].adjustedPressure[5], "110.86");  // 110 + 0.8635
}

TEST(PumpCalcTest, RatedSpeedOutOfRangeAdjustsToSpeedZero) {
    // "0" passes the field check below but is refused here. Values below 1, above 5000 or negative
    // all fall back to a speed of 0.
    for (const std::string rated : {"0", "0.99", "5000.01", "-1750"}) {
        SCOPED_TRACE(rated);
        PumpFileData fields = englishExample();
        fields.ratedRpm = rated;
        const PumpCalcResult result = calculatePumps(pumpInput(fields));
        // A refused rated speed still yields adjusted points and is reported by its own status.
        EXPECT_EQ(result.status, PumpCalcStatus::RatedSpeedRefused);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].field, "RatedRPM");
        EXPECT_EQ(result.messages[0].text,
                  "Rated RPM should be numerical and between 1 and 5000 rpm's");
        // Flows become 0.0; pressures are the plain net pressure with the velocity term at 0.
        EXPECT_EQ(result.tests[0][1].flowText, "0.0");
        EXPECT_EQ(result.tests[0][1].pressureText, "100.00");
        applyPumpResult(result, fields);
        // applyPumpResult also writes the refused rated speed back as "0".
        EXPECT_EQ(fields.ratedRpm, "0");
    }
    // Both bounds are inclusive.
    for (const std::string rated : {"1", "5000"}) {
        PumpFileData fields = englishExample();
        fields.ratedRpm = rated;
        EXPECT_EQ(calculatePumps(pumpInput(fields)).status, PumpCalcStatus::Ok) << rated;
    }
}

// A refused diameter adjusts no point, unlike a refused rated speed.
TEST(PumpCalcTest, RefusedDiameterAdjustsNothing) {
    struct Case {
        std::string suction, discharge;
        UnitSystem units;
        std::string field, message;
    };
    const std::vector<Case> cases = {
        {"0", "4.026", kEnglish, "SucDia",
         "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"6.065", "0", kEnglish, "DisDia",
         "Discharge Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"0", "0", kEnglish, "SucDia",
         "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"-6", "4.026", kEnglish, "SucDia",
         "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"150", "0", kInternational, "DisDia",
         "Discharge Diameter should be numerical, greater than 25 mm. and less than 914 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " " + c.suction + " " + c.discharge);
        PumpFileData fields = englishExample();
        fields.units = c.units;
        fields.suctionDiameter = c.suction;
        fields.dischargeDiameter = c.discharge;
        // A stale result placed in the fields must be cleared to "0" by applyPumpResult.
        fields.tests[0].adjustedFlow[1] = "983";
        const PumpCalcResult result = calculatePumps(pumpInput(fields));
        EXPECT_EQ(result.status, PumpCalcStatus::DiameterRefused);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].field, c.field);
        EXPECT_EQ(result.messages[0].text, c.message);
        applyPumpResult(result, fields);
        // Every row of every test, including stale and untouched ones, ends as "0".
        for (const PumpTestFields& test : fields.tests) {
            for (std::size_t row = 0; row < kPointCount; ++row) {
                EXPECT_EQ(test.adjustedFlow[row], "0");
                EXPECT_EQ(test.adjustedPressure[row], "0");
            }
        }
    }
}

// A diameter outside the entry range reaches Calc from a file saved in the other unit system
// (25 mm opens as 0.984 in, 36 in as 914.400 mm): it is a real pipe, so the points are
// adjusted and the diameter is kept.
TEST(PumpCalcTest, ConvertedDiameterOutsideTheEntryRangeIsUsed) {
    // Each case pairs one diameter inside the entry range with one outside it.
    struct Case {
        UnitSystem units;
        std::string suction, discharge;
        std::string pressureText;
    };
    const std::vector<Case> cases = {
        // 100 + (400^2 / 888) x (1 / 0.984^4 - 1 / 6.065^4) = 292.0550
        {kEnglish, "6.065", "0.984", "292.05"},
        // 7.5 + (3000^2 / 0.443) x (1 / 914.4^4 - 1 / 24.9^4) = -45.3495, kept as written
        {kInternational, "24.9", "914.400", "-45.350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suction + " " + c.discharge);
        PumpFileData fields = englishExample();
        fields.units = c.units;
        fields.ratedRpm = "1780";
        fields.suctionDiameter = c.suction;
        fields.dischargeDiameter = c.discharge;
        fields.tests[0].flow[1] = "400";
        // The International case needs metric flow and bar pressures so that its points stay
        // within the graph's scales.
        if (c.units == kInternational) {
            fields.tests[0].flow[1] = "3000";
            for (std::size_t row : {0, 1}) {  // bar, within the graph's scales
                fields.tests[0].suctionPressure[row] = "1.5";
                fields.tests[0].dischargePressure[row] = "9";
            }
        }
        const PumpCalcResult result = calculatePumps(pumpInput(fields));
        EXPECT_EQ(result.status, PumpCalcStatus::Ok);
        // The streamed text is evaluated only when the expectation fails, that is, when a message
        // exists.
        EXPECT_TRUE(result.messages.empty()) << result.messages.front().text;
        EXPECT_EQ(result.tests[0][1].pressureText, c.pressureText);
        applyPumpResult(result, fields);
        // Diameters outside the entry range are kept as written rather than reset.
        EXPECT_EQ(fields.suctionDiameter, c.suction);
        EXPECT_EQ(fields.dischargeDiameter, c.discharge);
    }
}

// When both rated speed and a diameter are refused, the diameter status wins. The messages keep
// the order rated speed first, then diameter.
TEST(PumpCalcTest, RatedSpeedAndDiameterMessagesInOrder) {
    PumpFileData fields = englishExample();
    fields.ratedRpm = "0";
    fields.dischargeDiameter = "0";
    const PumpCalcResult result = calculatePumps(pumpInput(fields));
    EXPECT_EQ(result.status, PumpCalcStatus::DiameterRefused);
    ASSERT_EQ(result.messages.size(), 2u);
    EXPECT_EQ(result.messages[0].field, "RatedRPM");
    EXPECT_EQ(result.messages[1].field, "DisDia");
}

// 1000 x 1750 / 1e-300 overflows to infinity, so only that point is zeroed and reported.
TEST(PumpCalcTest, PointWithoutFiniteResultKeepsZeros) {
    PumpFileData fields = englishExample();
    fields.tests[1] = fields.tests[0];
    fields.tests[1].speed[1] = "1e-300";
    const PumpCalcResult result = calculatePumps(pumpInput(fields));
    EXPECT_EQ(result.status, PumpCalcStatus::PointOutOfRange);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].field, "RPMa(1)");
    // The message does not reset the speed field; the entered speed stays.
    EXPECT_FALSE(result.messages[0].resetField);
    EXPECT_EQ(result.tests[1][1].flowText, "0");
    EXPECT_EQ(result.tests[1][1].pressureText, "0");
    EXPECT_EQ(result.tests[0][1].flowText, "983");  // the other points are adjusted
}

// The flow limit is inclusive: 10000 gpm is adjusted and shown whole.
TEST(PumpCalcTest, PointBeyondTheGraphsLargestScaleIsRefused) {
    // Readings of the example's row 1 (1000 gpm, 20 and 120 psi at 1780 rpm, rated 1750) with
    // one value mistyped; the limits are the graph's largest scales.
    struct Case {
        // The name labels the case in SCOPED_TRACE.
        std::string name;
        UnitSystem units;
        std::string speed, flow;
        // The expected message is matched as a prefix. The International text is checked only up
        // to the scale, without the trailing advice.
        std::string message;  // empty: adjusted
    };
    const std::vector<Case> cases = {
        {"tiny speed", kEnglish, "1", "1000",
         "The readings of row 1 of test 2 give an adjusted flow of 1,750,000 gpm, more than the "
         "graph's largest scale of 10,000 gpm; check the speed and the readings of that row"},
        {"flow at the largest scale", kEnglish, "1750", "10000", ""},
        {"International tiny speed", kInternational, "2", "1000",
         "The readings of row 1 of test 2 give an adjusted flow of 875,000 lpm, more than the "
         "graph's largest scale of 40,000 lpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PumpFileData fields = englishExample();
        fields.units = c.units;
        // Equal diameters remove the velocity term, so the flow alone decides.
        fields.suctionDiameter = fields.dischargeDiameter;  // no velocity term
        fields.tests[1] = fields.tests[0];
        fields.tests[1].speed[1] = c.speed;
        fields.tests[1].flow[1] = c.flow;
        if (c.units == kInternational) {
            for (PumpTestFields& test : fields.tests) {
                for (std::size_t row : {0, 1}) {  // bar, within the graph's scales
                    test.suctionPressure[row] = "1.5";
                    test.dischargePressure[row] = "9";
                }
            }
        }
        // 1000 x 1750 / 1 = 1,750,000 gpm in English and 1000 x 1750 / 2 = 875,000 lpm in
        // International, both above the limit.
        const PumpCalcResult result = calculatePumps(pumpInput(fields));
        if (c.message.empty()) {
            EXPECT_EQ(result.status, PumpCalcStatus::Ok);
            EXPECT_EQ(result.tests[1][1].flowText, "10000");
            continue;
        }
        EXPECT_EQ(result.status, PumpCalcStatus::PointOutOfRange);
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_TRUE(result.messages[0].text.starts_with(c.message)) << result.messages[0].text;
        EXPECT_EQ(result.messages[0].field, "RPMa(1)");
        EXPECT_EQ(result.tests[1][1].flowText, "0");
        EXPECT_EQ(result.tests[1][1].pressureText, "0");
        EXPECT_NE(result.tests[0][1].flowText, "0");  // the other points are adjusted
    }
}

// At rated speed with equal diameters, the result is 395 - (-10) = 405 psi, above the 400 psi
// scale. Each reading is within its own field limit.
TEST(PumpCalcTest, PressureBeyondTheGraphsLargestScaleIsRefused) {
    PumpFileData fields = englishExample();
    fields.suctionDiameter = fields.dischargeDiameter;
    fields.tests[0].suctionPressure[2] = "-10";
    fields.tests[0].dischargePressure[2] = "395";
    fields.tests[0].speed[2] = "1750";
    const PumpCalcResult result = calculatePumps(pumpInput(fields));
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(
        "The readings of row 2 of test 1 give an adjusted pressure of 405.00 psi, more than "
        "the graph's largest scale of 400 psi; check the speed and the readings of that row",
        result.messages[0].text);
    // The message points at the speed of the offending row in test 1.
    EXPECT_EQ(result.messages[0].field, "RPM(2)");
}

TEST(PumpCalcTest, FieldChecks) {
    struct Case {
        // Column stems such as Flow1 or SPres1 pick the check of a whole column.
        std::string field;  // a single field, or a column stem
        UnitSystem units;
        std::string text;
        // The text that stays in the field after the check. "0" means the entry was reset.
        std::string kept;
        std::string message;  // empty: accepted
    };
    // Bounds are inclusive: 5000, 10000, 40000, -14.67, 1 in, 914 mm and 30 bar are all kept.
    // Non-numeric text such as "fast" or "17,80" resets to "0" with no message.
    const std::vector<Case> cases = {
        {"RatedRPM", kEnglish, "0", "0", ""},
        {"RatedRPM", kEnglish, "5000", "5000", ""},
        {"RatedRPM", kEnglish, "5001", "0",
         "Rated RPM should be numerical and between 1 and 5000 rpm's"},
        {"RatedRPM", kEnglish, "fast", "0", ""},
        {"SucDia", kEnglish, "1", "1", ""},
        {"SucDia", kEnglish, "0.9", "0",
         "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"SucDia", kInternational, "914", "914", ""},
        {"SucDia", kInternational, "6", "0",
         "Suction Diameter should be numerical, greater than 25 mm. and less than 914 mm."},
        {"DisDia", kEnglish, "36.5", "0",
         "Discharge Diameter should be numerical, greater than 1 in. and less than 36 in."},
        {"Flow1", kEnglish, "10000", "10000", ""},
        {"Flow1", kEnglish, "10000.1", "0",
         "Flow should be greater than zero and less than 10,000 gpm"},
        {"Flow1", kInternational, "40000", "40000", ""},
        {"Flow1", kInternational, "-1", "0",
         "Flow should be greater than zero and less than 40,000 lpm"},
        {"SPres1", kEnglish, "-14.67", "-14.67", ""},
        {"SPres1", kEnglish, "-14.68", "0",
         "Pressure should be greater than -14.67 psi and less than 400 psi"},
        {"SPres1", kInternational, "30.01", "0",
         "Pressure should be greater than -1.01 bar and less than 30 bar"},
        {"DPres1", kEnglish, "-0.01", "0",
         "Pressure should be greater than zero and less than 400 psi"},
        {"DPres1", kInternational, "30", "30", ""},
        {"DPres1", kInternational, "31", "0",
         "Pressure should be greater than zero and less than 30 bar"},
        {"RPM", kInternational, "5000.5", "0",
         "RPMs should be greater than zero and less than 5000"},
        {"RPM", kEnglish, "1,780", "1780", ""},
        {"RPM", kEnglish, "17,80", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " " + c.text);
        // An absent message reads as the empty string, so one comparison covers both accepted and
        // refused cases.
        const FieldCheckOutcome outcome = checkField(pumpFieldCheck(c.field), c.text, c.units);
        EXPECT_EQ(outcome.text, c.kept);
        EXPECT_EQ(std::string(outcome.message.value_or("")), c.message);
    }
}

TEST(PumpCalcTest, ColumnChecksCoverTheEnteredRows) {
    // Flow skips the churn row, where a flow of 0 is expected.
    EXPECT_EQ(pumpFieldCheck(PumpColumn::Flow).firstRow, 1u);  // row 0 is the churn point
    for (PumpColumn column :
         {PumpColumn::SuctionPressure, PumpColumn::DischargePressure, PumpColumn::Speed}) {
        EXPECT_EQ(pumpFieldCheck(column).firstRow, 0u);
    }
    // Single fields have lastRow 0, and columns run through row 5.
    for (const PumpFieldCheck& check : pumpFieldChecks()) {
        EXPECT_EQ(check.defaultText, "0") << check.field;
        EXPECT_EQ(check.lastRow, check.column ? 5u : 0u) << check.field;
    }
}

// Adjusted flows above zero are shown whole, while zero and negative values keep their written
// decimals. Pressures show two decimals above zero and are otherwise kept as written.
TEST(PumpCalcTest, DisplayRuleOfAdjustedBoxes) {
    EXPECT_EQ(displayedAdjustedFlow("983.1"), "983");
    EXPECT_EQ(displayedAdjustedFlow("0.0"), "0.0");
    EXPECT_EQ(displayedAdjustedFlow("-3.5"), "-3.5");
    EXPECT_EQ(displayedAdjustedPressure("7.669"), "7.67");
    EXPECT_EQ(displayedAdjustedPressure("0.000"), "0.000");
    EXPECT_EQ(displayedAdjustedPressure("-0.063"), "-0.063");
}

}  // namespace
}  // namespace floquist::pump
