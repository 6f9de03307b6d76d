/*
 * Tests the field check for a flow field in two modes: checkField when a field is left, and
 * checkFieldWhileTyping on each edit. Each case gives a text, the verdict expected and the text
 * the check keeps. In both modes a refused or non-numeric text is expected to come back as "0". A
 * third test formats values with each display pattern and reads the shown text back.
 */
#include "core/FieldRule.h"

#include <gtest/gtest.h>

#include "core/NumberFormat.h"

namespace floquist {
namespace {

// The cases below expect texts above 10000 (10,000.5) or below 0 (-1,000) to be refused and
// replaced by "0".
constexpr FieldRule kFlowRule{"Flow", "0", 0, 10000, "Flow should be greater than zero"};

// One check: a label for the trace, the input, the verdict and the text expected back.
struct FieldCase {
    const char* what;
    const char* text;
    FieldVerdict verdict;
    const char* kept;
};

TEST(FieldRuleTest, GroupedNumbersAreTheirValueAndKeptWithoutCommas) {
    const FieldCase cases[] = {
        {"grouped thousands", "1,000", FieldVerdict::Accepted, "1000"},
        {"grouped with decimals", "9,999.75", FieldVerdict::Accepted, "9999.75"},
        {"the program's own display form", "2,500.0", FieldVerdict::Accepted, "2500.0"},
        {"plain number stays as typed", "1000.50", FieldVerdict::Accepted, "1000.50"},
        {"grouped beyond the limit", "10,000.5", FieldVerdict::Refused, "0"},
        {"negative grouped", "-1,000", FieldVerdict::Refused, "0"},
        {"a decimal comma is not a number", "1,5", FieldVerdict::NotNumeric, "0"},
        {"a badly placed comma", "10,00", FieldVerdict::NotNumeric, "0"},
        {"a trailing comma", "1,", FieldVerdict::NotNumeric, "0"},
        {"an unfinished number when leaving", "-", FieldVerdict::NotNumeric, "0"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // On leaving, accepted grouped text loses its commas ("1,000" becomes "1000"), while a
        // plain number keeps its trailing zeros.
        const FieldCheck check = checkField(kFlowRule, c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.text, c.kept);
    }
}

TEST(FieldRuleTest, WhileTypingAnUnfinishedNumberStaysAndTheWholeTextIsChecked) {
    const FieldCase cases[] = {
        {"empty after a delete", "", FieldVerdict::Accepted, ""},
        {"a lone point", ".", FieldVerdict::Accepted, "."},
        {"a lone sign", "-", FieldVerdict::Accepted, "-"},
        {"sign and point", "-.", FieldVerdict::Accepted, "-."},
        {"an exponent mark", "1e", FieldVerdict::Accepted, "1e"},
        {"an exponent sign", "1E-", FieldVerdict::Accepted, "1E-"},
        {"a thousands group being typed", "1,00", FieldVerdict::Accepted, "1,00"},
        {"a half number", ".5", FieldVerdict::Accepted, ".5"},
        {"grouped keeps its commas while typing", "1,000", FieldVerdict::Accepted, "1,000"},
        {"a negative number is refused at once", "-1", FieldVerdict::Refused, "0"},
        {"letters are no number", "a", FieldVerdict::NotNumeric, "0"},
        {"two points are no number", "1..", FieldVerdict::NotNumeric, "0"},
        {"a fourth digit in a group", "1,0000", FieldVerdict::NotNumeric, "0"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // While typing, a partial number such as "1E-" or "1,00" stays as typed. Only the whole
        // text decides, so "1,0000" is rejected even though each prefix was accepted.
        const FieldCheck check = checkFieldWhileTyping(kFlowRule, c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.text, c.kept);
    }
}

TEST(FieldRuleTest, EveryDisplayPatternReadsBackAsTheSameValue) {
    // The patterns include "###0.0", which shows no thousands separators.
    for (const char* pattern : {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "###0.0"}) {
        for (const double value : {0.0, 999.5, 1234.5, 40000.0, 1234567.891}) {
            const std::string shown = formatNumber(value, pattern);
            const FieldCheck check = checkField({"x", "0"}, shown);
            ASSERT_EQ(check.verdict, FieldVerdict::Accepted) << shown;
            // Every test value is non-negative, so -1 from a failed parse can never equal the
            // displayed value. For example, 1234567.891 shown as "1,234,567.89" must read back as
            // 1234567.89.
            EXPECT_EQ(parseNumber(check.text).value_or(-1), displayRounded(value, pattern)) << shown;
        }
    }
}

}  // namespace
}  // namespace floquist
