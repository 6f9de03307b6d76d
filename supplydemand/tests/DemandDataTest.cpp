/*
 * Calls the demand and multi-demand rule functions directly under GoogleTest, each case a literal
 * input with its expected verdict, number or row. No window or program state is involved, so the
 * tests share nothing and run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "supplydemand/DemandData.h"
#include "supplydemand/MDemandData.h"

// The demand and multi-demand rules without their windows: the ends of every range, the
// elevation-pressure boundary, the reading of field texts and the row a "C&lear #" answer
// names.

namespace floquist::data {
namespace {

// All 8 rules are tried in both systems. The limit, 0 and a tiny positive value pass, while the
// next double above the limit and a tiny negative are OutOfRange. "1,000" reads as 1000 through
// its separator, so it passes only where the limit reaches 1000. "1,00" and "" are not numbers.
TEST(DemandFieldRules, EveryLimitIsAcceptedAndTheNextValueRefused) {
    ASSERT_EQ(demandFieldRules().size(), 8u);
    for (const DemandFieldRule& rule : demandFieldRules()) {
        for (const UnitSystem units : {UnitSystem::English, UnitSystem::International}) {
            SCOPED_TRACE(std::string(rule.name));
            const FieldLimit& limit = rule.limit(units);
            // nextafter toward 2 × limit gives the next double above a positive limit, and %.17g
            // prints enough digits to read back as that value, not as the limit.
            const double next = std::nextafter(limit.limit, 2 * limit.limit);
            EXPECT_EQ(checkRangeField(limit, std::to_string(limit.limit)), FieldVerdict::Accepted);
            EXPECT_EQ(checkRangeField(limit, "0"), FieldVerdict::Accepted);
            EXPECT_EQ(checkRangeField(limit, "1e-300"), FieldVerdict::Accepted);
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", next);
            EXPECT_EQ(checkRangeField(limit, text), FieldVerdict::OutOfRange);
            EXPECT_EQ(checkRangeField(limit, "-1e-300"), FieldVerdict::OutOfRange);
            EXPECT_EQ(checkRangeField(limit, "1,000"), limit.limit >= 1000
                                                           ? FieldVerdict::Accepted
                                                           : FieldVerdict::OutOfRange);
            EXPECT_EQ(checkRangeField(limit, "1,00"), FieldVerdict::NotNumeric);
            EXPECT_EQ(checkRangeField(limit, ""), FieldVerdict::NotNumeric);
        }
    }
}

// False means the close check finds nothing to refuse: a pressure equal to the elevation pressure
// passes and one 0.01 below fails.
TEST(DemandCloseChecks, PressureEqualToTheElevationPressurePasses) {
    // 0.433 psi/ft × 20 ft = 8.66 psi; 0.0979 bar/m × 10 m = 0.979 bar.
    EXPECT_FALSE(checkDemandClose({.Flow = 500, .Pres = 8.66, .Elev = 20}, UnitSystem::English));
    EXPECT_TRUE(checkDemandClose({.Flow = 500, .Pres = 8.65, .Elev = 20}, UnitSystem::English));
    EXPECT_FALSE(
        checkDemandClose({.Flow = 2000, .Pres = 0.979, .Elev = 10}, UnitSystem::International));
    EXPECT_TRUE(
        checkDemandClose({.Flow = 2000, .Pres = 0.978, .Elev = 10}, UnitSystem::International));
}

TEST(DemandTexts, FieldsReadAsThePlotReadsThem) {
    const DemandTexts texts{.Den = "0.20",
                            .Area = "1,500",
                            .Flow = "500.5",
                            .Pres = "abc",
                            .Elev = "",
                            .Gpm = "200",
                            .Psi = "80",
                            .Elev2 = "10",
                            .Bal = true,
                            .Avg = false,
                            .NA = true};
    const graph::DemandPlotInput input = demandPlotInput(texts);
    EXPECT_EQ(input.Den, 0.2);
    EXPECT_EQ(input.Area, 1500) << "a number the program formatted with a separator";
    EXPECT_EQ(input.Flow, 500.5);
    EXPECT_EQ(input.Pres, 0) << "a text that is not a number reads as 0";
    // An empty text reads as 0, the same as the non-numeric Pres.
    EXPECT_EQ(input.Elev, 0);
    EXPECT_TRUE(input.Bal && input.NA && !input.Avg);
}

// Answers 1 to 10 become indexes 0 to 9 after trimming and rounding: "4.5" gives 5, so row 4, and
// "1e1" gives row 9. "0.5" is refused though "1.5" gives row 1, so the range holds on the number
// as typed, before rounding.
TEST(ClearNumber, AnswersNameRowsOneToTenRoundedHalfAwayFromZero) {
    const struct {
        const char* answer;
        std::optional<int> row;
    } cases[] = {{"1", 0},     {"10", 9},    {" 4 ", 3}, {"4.5", 4},    {"0.5", {}}, {"1.5", 1},
                 {"0.49", {}}, {"10.5", {}}, {"1e1", 9}, {"1e308", {}}, {"", {}},    {"x", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(clearNumberRow(c.answer), c.row) << c.answer;
    }
}

}  // namespace
}  // namespace floquist::data
