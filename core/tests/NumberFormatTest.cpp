/*
 * Pins down, through tables of cases, how the number texts of the core formatting module behave.
 * It covers formatNumber with display patterns, fieldText and recordNumberText for stored texts,
 * parseNumber and parseDisplayedNumber for reading, and displayRounded for the value a shown field
 * reads back as. Each table test loops over its cases and prints the input with any mismatch, so
 * one bad case does not hide the others. Some tests tie the functions together: both texts of a
 * value must parse to the same double, and a field text parsed and written again must give itself.
 */
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace floquist {
namespace {

// Parsed and read-back values must be the nearest double to the decimal text: exact equality,
// no tolerance.
void expectSameDouble(double expected, std::optional<double> actual, const std::string& what) {
    // Because this helper returns void, a failed ASSERT ends only the helper, and the caller's
    // loop goes on with its next case.
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_EQ(expected, *actual) << what;
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is checked separately; "-0" must
    // parse to -0.0, not 0.0.
    EXPECT_EQ(std::signbit(expected), std::signbit(*actual)) << what;
}

// One formatNumber case: the input value, the display pattern, and the exact text that must come
// out.
struct FormatCase {
    double value;
    const char* pattern;
    const char* shown;
};

TEST(NumberFormatTest, FormatsEveryDisplayPattern) {
    // Two cases show the rounding rules. {0.05, "###0.0", "0.1"} rounds a half up although 0.05 is
    // not exact in binary. {0, "###", ""} shows that a pattern with no forced 0 digit gives an
    // empty text for zero and for anything that rounds to zero, of either sign.
    const std::vector<FormatCase> cases = {
        // one, two and three decimals, at least one integer digit
        {12.34, "###0.0", "12.3"},
        {0.04, "###0.0", "0.0"},
        {0.05, "###0.0", "0.1"},
        {1234.56, "###0.0", "1234.6"},
        {12.345, "###0.00", "12.35"},
        {2.675, "###0.00", "2.68"},
        {0.5, "###0.00", "0.50"},
        {1.0005, "###0.000", "1.001"},
        {7, "###0.000", "7.000"},
        {123456.7891, "#####0.000", "123456.789"},
        {99.995, "#####0.00", "100.00"},
        // grouped thousands
        {1234.5, "#,##0", "1,235"},
        {999.5, "#,##0", "1,000"},
        {12, "#,##0", "12"},
        {0, "#,##0", "0"},
        {1234567.25, "#,##0.0", "1,234,567.3"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {123456.0004, "#,##0.000", "123,456.000"},
        {100000, "#,##0.00", "100,000.00"},
        // whole numbers
        {2.5, "###0", "3"},
        {-2.5, "###0", "-3"},
        {0.49, "###0", "0"},
        {116.6, "###", "117"},
        {0, "###", ""},
        {0.4, "###", ""},
        {-0.4, "###", ""},
        {1234, "###", "1234"},
        {0.5, "#", "1"},
        // fixed patterns
        {0.25, "0.0", "0.3"},
        {-0.25, "0.0", "-0.3"},
        {2.675, "0.00", "2.68"},
        {1.0045, "0.000", "1.005"},
        {3.14159, "#0.00", "3.14"},
        {0.004, "#0.00", "0.00"},
    };
    for (const FormatCase& c : cases) {
        // The streamed value and pattern name the failing case in the test output.
        EXPECT_EQ(c.shown, formatNumber(c.value, c.pattern)) << c.value << " with " << c.pattern;
    }
}

TEST(NumberFormatTest, RoundsTheVisibleDecimalHalfAwayFromZero) {
    // Binary doubles just below the half (2.675 is 2.67499999...) still round up, because
    // the rounding works on the 15-digit decimal the user sees.
    const std::vector<FormatCase> cases = {
        {1.005, "0.00", "1.01"},    {-1.005, "0.00", "-1.01"},
        {0.125, "0.00", "0.13"},    {0.375, "0.00", "0.38"},
        {1.45, "0.0", "1.5"},       {-1.45, "0.0", "-1.5"},
        {8.345, "###0.00", "8.35"}, {0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
        {1.5, "###0", "2"},         {-0.5, "###0", "-1"},
        {0.5, "###0", "1"},         {9.9999999999999, "0.000", "10.000"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(c.shown, formatNumber(c.value, c.pattern)) << c.value << " with " << c.pattern;
    }
}

// A value such as -0.004 rounds to zero at two decimals; the shown text must be "0.00", never
// "-0.00", and -0.0 itself behaves the same.
TEST(NumberFormatTest, NegativeValueRoundingToZeroHasNoMinusSign) {
    EXPECT_EQ("0.00", formatNumber(-0.004, "0.00"));
    EXPECT_EQ("0", formatNumber(-0.4, "###0"));
    EXPECT_EQ("0.0", formatNumber(-0.0, "###0.0"));
    EXPECT_EQ("0", formatNumber(-0.2, "#,##0"));
}

TEST(NumberFormatTest, OptionalDecimalsAndUnusualPatterns) {
    // In "0.0#" the second decimal appears only when it is not zero after rounding: 1.5 stays
    // "1.5" while 1.256 becomes "1.26". "0.##" drops the point as well when no decimals are left
    // (2.001 gives "2").
    EXPECT_EQ("1.5", formatNumber(1.5, "0.0#"));
    EXPECT_EQ("1.26", formatNumber(1.256, "0.0#"));
    EXPECT_EQ("2", formatNumber(2.001, "0.##"));
    // "#.00" has no forced integer digit, so 0.5 loses its leading zero.
    EXPECT_EQ(".50", formatNumber(0.5, "#.00"));
    EXPECT_EQ("007", formatNumber(7, "000"));
    EXPECT_EQ("0,007", formatNumber(7, "0,000"));
    // An empty pattern gives the plain shortest text, and a pattern with no digit symbols ("abc")
    // gives the rounded whole number with none of its letters.
    EXPECT_EQ("0.75", formatNumber(0.75, ""));
    EXPECT_EQ("12", formatNumber(12.3, "abc"));
}

TEST(NumberFormatTest, LargeAndTinyValuesUnderPatterns) {
    // Grouping is not limited to 15 digits: 1e21 is written with all 22 of its digits in groups of
    // three.
    EXPECT_EQ("1,000,000,000,000,000,000,000", formatNumber(1e21, "#,##0"));
    // Digits past the 15th significant one are written as zeros: 1.23456789012345678e20 becomes
    // 123456789012346 followed by six zeros and the decimal.
    EXPECT_EQ("123456789012346000000.0", formatNumber(1.23456789012345678e20, "###0.0"));
    EXPECT_EQ("0.000", formatNumber(1e-300, "0.000"));
    EXPECT_EQ("0.00", formatNumber(std::numeric_limits<double>::denorm_min(), "0.00"));
    // The largest double has 309 integer digits. Grouped in threes, that is 103 groups joined by
    // 102 commas, so the text is 411 characters long.
    const std::string huge = formatNumber(std::numeric_limits<double>::max(), "#,##0");
    EXPECT_EQ("179,769,313,486,232,", huge.substr(0, 20));
    EXPECT_EQ(309u + 102u, huge.size());
}

// NaN and the infinities ignore the pattern and give named texts. fieldText writes the same names,
// but parseNumber refuses them, so a non-finite field never reads back as a number. displayRounded
// passes NaN through.
TEST(NumberFormatTest, NonFiniteValuesGiveNamedTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char* pattern : {"###0.00", "#,##0", "###", ""}) {
        EXPECT_EQ("NaN", formatNumber(nan, pattern));
        EXPECT_EQ("Infinity", formatNumber(inf, pattern));
        EXPECT_EQ("-Infinity", formatNumber(-inf, pattern));
    }
    EXPECT_EQ("NaN", fieldText(nan));
    EXPECT_EQ("-Infinity", recordNumberText(-inf));
    EXPECT_FALSE(parseNumber(fieldText(inf)).has_value());
    EXPECT_TRUE(std::isnan(displayRounded(nan, "0.00")));
}

// One value with its editing-field text and its record-file text; the record text drops the zero
// before the point (0.75 gives ".75").
struct TextCase {
    double value;
    const char* field;
    const char* record;
};

TEST(NumberFormatTest, FieldAndRecordTexts) {
    // The cases fix the shape of the texts. At most 15 significant digits are kept, so 1/3 gives
    // 0.333333333333333. The exponent form starts at 1e15 (999999999999999 stays plain) and below
    // 0.000001 (1.5e-7 gives "1.5E-07", with an exponent of at least two digits). -0.0 is written
    // as "0".
    const std::vector<TextCase> cases = {
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {0.75, "0.75", ".75"},
        {-0.5, "-0.5", "-.5"},
        {100, "100", "100"},
        {12.5, "12.5", "12.5"},
        {-1234567.125, "-1234567.125", "-1234567.125"},
        {0.1 + 0.2, "0.3", ".3"},
        {1.0 / 3.0, "0.333333333333333", ".333333333333333"},
        {2.0 / 3.0, "0.666666666666667", ".666666666666667"},
        {123456789.123456789, "123456789.123457", "123456789.123457"},
        {999999999999999.0, "999999999999999", "999999999999999"},
        {1e15, "1E+15", "1E+15"},
        {9999999999999999.0, "1E+16", "1E+16"},
        {-2.5e300, "-2.5E+300", "-2.5E+300"},
        {0.000001, "0.000001", ".000001"},
        {0.00000123, "0.00000123", ".00000123"},
        {0.00000015, "1.5E-07", "1.5E-07"},
        {-1e-300, "-1E-300", "-1E-300"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324",
         "4.94065645841247E-324"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.field, fieldText(c.value)) << c.value;
        EXPECT_EQ(c.record, recordNumberText(c.value)) << c.value;
    }
}

TEST(NumberFormatTest, TextsReadBackToTheValueTheyShow) {
    // For each value, both of its texts must parse to the same double, and the field text parsed
    // and formatted again must come out unchanged.
    for (double value : {0.75, -0.5, 1.0 / 3.0, 1e15, 1.5e-7, -2.5e300, 123456.789, 5e-324}) {
        const std::string field = fieldText(value);
        const std::string record = recordNumberText(value);
        // The record text is compared with the parsed field text rather than with the value,
        // because 15 digits cannot bring back values such as 1/3 exactly.
        expectSameDouble(*parseNumber(field), parseNumber(record), record);
        const std::optional<double> readBack = parseNumber(field);
        ASSERT_TRUE(readBack) << field;
        EXPECT_EQ(field, fieldText(*readBack));
    }
}

// A text to parse and the double it must give; std::nullopt means the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<double> value;
};

TEST(NumberFormatTest, ParseAcceptsOnlyNumbers) {
    // The cases set the rules. Blanks and tabs around the number are allowed, but a trailing
    // newline is refused. Underflow gives zero and keeps the sign ("1e-400", "-1e-999..."), a huge
    // exponent on zero gives zero, and overflow ("1e999") is refused. Infinity, NaN, hex, commas
    // and bytes before the digit are refused too.
    const std::vector<ParseCase> cases = {
        {"0", 0.0},
        {"12.5", 12.5},
        {"  12.5\t", 12.5},
        {"+3", 3.0},
        {"-3", -3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"007", 7.0},
        {"1E3", 1000.0},
        {"1.5e-2", 0.015},
        {"2.5E+300", 2.5e300},
        {"-0", -0.0},
        {"1e-400", 0.0},
        {"-1e-99999999999999999999", -0.0},
        {"0e99999999999999999999", 0.0},
        {"0.1", 0.1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"1,000", std::nullopt},
        {"12.5\n", std::nullopt},
        {"\xEF\xBB\xBF"
         "1",
         std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const std::optional<double> parsed = parseNumber(c.text);
        if (c.value) {
            expectSameDouble(*c.value, parsed, c.text);
        } else {
            // value_or(0) prints what a wrongly accepted text was read as.
            EXPECT_FALSE(parsed.has_value()) << '"' << c.text << "\" gave " << parsed.value_or(0);
        }
    }
}

// The exponent shifts the digit back into place: a 1 in the 100001st decimal place is 1e-100001,
// and times 1e100001 it is exactly 1. A 1 followed by 5000 zeros overflows and is refused, and
// "1." followed by 2000 nines rounds to 2. The two-byte view with a NUL in it is refused, so the
// parser reads the whole view rather than stopping at the NUL.
TEST(NumberFormatTest, ParseCopesWithLongTexts) {
    const std::string manyDigits = "0." + std::string(100000, '0') + "1e100001";
    expectSameDouble(1.0, parseNumber(manyDigits), "long zero run");
    const std::string longMantissa = "1" + std::string(5000, '0');
    EXPECT_FALSE(parseNumber(longMantissa).has_value());
    const std::string nineteen = "1." + std::string(2000, '9');
    expectSameDouble(2.0, parseNumber(nineteen), "long nines");
    EXPECT_FALSE(parseNumber(std::string_view("1\0", 2)).has_value());
}

// parseDisplayedNumber accepts commas only as thousands groups in the integer part. The first
// group has one to three digits, each later group exactly three, and there is no leading or
// trailing comma and no comma after the point.
TEST(NumberFormatTest, DisplayedNumbersMayCarryThousandsSeparators) {
    const std::vector<ParseCase> cases = {
        {"1,234", 1234.0},
        {"-12,345.6", -12345.6},
        {"1,234,567", 1234567.0},
        {"999", 999.0},
        {"0.75", 0.75},
        {"1,23", std::nullopt},
        {",123", std::nullopt},
        {"1,,234", std::nullopt},
        {"1234,567", std::nullopt},
        {"1,234,56", std::nullopt},
        {"1.234,5", std::nullopt},
        {"1,", std::nullopt},
        {"", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const std::optional<double> parsed = parseDisplayedNumber(c.text);
        if (c.value) {
            expectSameDouble(*c.value, parsed, c.text);
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
}

// displayRounded gives the value the shown field stands for. 2.675 at two decimals reads back as
// 2.68. "###" shows nothing for 0.3 and -0.3, and both read back as positive zero, which
// expectSameDouble checks through the sign bit.
TEST(NumberFormatTest, DisplayRoundedIsTheValueReadBackFromTheField) {
    struct Case {
        double value;
        const char* pattern;
        double readBack;
    };
    const std::vector<Case> cases = {
        {2.675, "###0.00", 2.68}, {116.6, "###", 117.0},        {0.3, "###", 0.0},
        {-0.3, "###", 0.0},       {1234.56, "#,##0.0", 1234.6}, {-0.004, "0.00", 0.0},
        {12.25, "###0.0", 12.3},  {1e21, "#,##0", 1e21},
    };
    for (const Case& c : cases) {
        expectSameDouble(c.readBack, displayRounded(c.value, c.pattern), c.pattern);
    }
}

}  // namespace
}  // namespace floquist
