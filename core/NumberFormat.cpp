/*
 * Converts between doubles and decimal texts. Every formatter starts from toDecimal15, which holds
 * a double's 15 significant digits as a digit string and a point position. formatNumber rounds
 * that to a pattern read by readPattern, fieldText writes it plain or in E notation, and
 * recordNumberText drops fieldText's leading zero. parseText is the only reader, with or without
 * thousands grouping, and isPartialNumber and displayRounded reuse it.
 */
#include "core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "core/PlainText.h"

namespace floquist {

namespace {

// Significant digits every number text starts from.
constexpr int kSignificantDigits = 15;
// Magnitudes written in plain decimal by fieldText: 1E-06 <= |x| < 1E+15.
constexpr int kSmallestPlainExponent = -6;
constexpr int kLargestPlainExponent = 14;

// A finite decimal number: 0.<digits> x 10^pointPos, digits without leading or trailing
// zeros; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // pointPos counts the digits before the point: 123.45 is digits "12345" with pointPos 3, and
    // 0.00123 is "123" with pointPos -2.
    int pointPos = 0;

    bool isZero() const { return digits.empty(); }
    // The digit at position index counted from the decimal point (0: first digit after the
    // point of 0.<digits>, shifted by pointPos); positions outside digits are zeros.
    char digitAt(long long index) const {
        if (index < 0 || index >= static_cast<long long>(digits.size())) {
            return '0';
        }
        return digits[static_cast<std::size_t>(index)];
    }
};

void stripZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') {
        ++lead;
    }
    d.digits.erase(0, lead);
    d.pointPos -= static_cast<int>(lead);
}

// The value's decimal form with 15 significant digits, rounded to nearest.
Decimal toDecimal15(double value) {
    Decimal d;
    // The sign comes from signbit, so -0.0 keeps its sign, although a zero returns with no digits.
    d.negative = std::signbit(value);
    if (value == 0.0) {
        return d;
    }
    char buffer[64];
    // %.14e writes one digit before the point and fourteen after: 123.45 gives
    // "1.23450000000000e+02", hence digits "123450000000000", exponent 2 and pointPos 3, which
    // stripZeros reduces to "12345".
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
    std::string_view text(buffer, static_cast<std::size_t>(std::max(length, 0)));
    // text reads "d.dddddddddddddde+XX".
    const std::size_t ePos = text.find('e');
    for (char c : text.substr(0, ePos)) {
        if (c != '.') {
            d.digits.push_back(c);
        }
    }
    int exponent = 0;
    const std::string_view expText = text.substr(ePos + 1);
    const char* first = expText.data() + (expText.front() == '+' ? 1 : 0);
    std::from_chars(first, expText.data() + expText.size(), exponent);
    d.pointPos = exponent + 1;
    stripZeros(d);
    return d;
}

// Rounds d half away from zero to `decimals` digits after the decimal point.
void roundToDecimals(Decimal& d, int decimals) {
    if (d.isZero()) {
        return;
    }
    // keep is the count of digits that remain: for 2.345 to 2 decimals, digits "2345" at pointPos
    // 1 give a keep of 3.
    const long long keep = static_cast<long long>(d.pointPos) + decimals;
    if (keep >= static_cast<long long>(d.digits.size())) {
        return;
    }
    // A first digit two or more places past the last kept decimal means the value is under half a
    // unit: 0.0004 or 0.0009 to 2 decimals has pointPos -3 and keep -1, and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Rounding works on the 15-digit decimal text, not on the binary value, so 2.675, written
    // 2.67500000000000, rounds half up to 2.68.
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        // Here every kept digit was a 9, or none was kept: 9.996 to 2 decimals becomes "1" at
        // pointPos 2 (10), and 0.006 becomes "1" at pointPos -1 (0.01).
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[i - 1];
        }
    }
    stripZeros(d);
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

// The digits before the decimal point ("" when the integer part is zero).
std::string integerDigits(const Decimal& d) {
    std::string text;
    for (long long i = 0; i < d.pointPos; ++i) {
        text.push_back(d.digitAt(i));
    }
    return text;
}

// `count` digits after the decimal point.
std::string fractionDigits(const Decimal& d, int count) {
    std::string text;
    for (int j = 0; j < count; ++j) {
        text.push_back(d.digitAt(static_cast<long long>(d.pointPos) + j));
    }
    return text;
}

std::string groupThousands(const std::string& digits) {
    std::string text;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) {
            text.push_back(',');
        }
        text.push_back(digits[i]);
    }
    return text;
}

// minIntegerDigits counts the '0's before the point, decimals counts '0' and '#' after it,
// requiredDecimals is the position of the last '0' after it, and a ',' before the point turns on
// grouping. So "#,##0.0#" reads as 1 integer digit, grouping, and 2 decimals with 1 required.
struct Pattern {
    int minIntegerDigits = 0;
    bool grouping = false;
    int decimals = 0;
    int requiredDecimals = 0;
};

Pattern readPattern(std::string_view pattern) {
    Pattern p;
    bool afterPoint = false;
    for (char c : pattern) {
        if (c == '.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c == '0') {
                ++p.minIntegerDigits;
            } else if (c == ',') {
                p.grouping = true;
            }
        } else if (c == '0' || c == '#') {
            ++p.decimals;
            if (c == '0') {
                p.requiredDecimals = p.decimals;
            }
        }
    }
    return p;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Largest exponent magnitude kept while reading; far beyond any double, small enough that
// adding a digit count cannot overflow.
constexpr long long kExponentCap = 1'000'000'000'000LL;

std::optional<double> parseText(std::string_view text, bool allowGrouping) {
    text = trimmed(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Mantissa digits without the point or grouping commas; intCount of them before the point.
    std::string digits;
    std::size_t intCount = 0;
    std::size_t groupLength = 0;  // digits since the last comma, or since the start
    bool grouped = false;
    while (i < n && (isDigit(text[i]) || (allowGrouping && text[i] == ','))) {
        if (text[i] == ',') {
            // The first group takes one to three digits and each later group exactly three, so
            // "1,000" and "12,345" pass here while ",100" and "1000,000" fail.
            const bool firstGroupOk = !grouped && groupLength >= 1 && groupLength <= 3;
            const bool laterGroupOk = grouped && groupLength == 3;
            if (!firstGroupOk && !laterGroupOk) {
                return std::nullopt;
            }
            grouped = true;
            groupLength = 0;
        } else {
            digits.push_back(text[i]);
            ++groupLength;
        }
        ++i;
    }
    // The last group must be complete as well, so "1,5" and "1,00" fail; commas are read only
    // before the point.
    if (grouped && groupLength != 3) {
        return std::nullopt;
    }
    intCount = digits.size();
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            digits.push_back(text[i]);
            ++i;
        }
    }
    // A text with no mantissa digits, such as "", "-" or ".", is not a number, while ".5" and "5."
    // are.
    if (digits.empty()) {
        return std::nullopt;
    }

    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        if (i >= n || !isDigit(text[i])) {
            return std::nullopt;
        }
        while (i < n && isDigit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    if (i != n) {
        return std::nullopt;
    }

    const double zero = negative ? -0.0 : 0.0;
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        return zero;
    }
    // value = 0.<significant> x 10^e10
    const long long e10 =
        static_cast<long long>(intCount) - static_cast<long long>(lead) + exponent;
    // Beyond 400 the value surely overflows a double and is refused; below -400 it surely
    // underflows and becomes zero with the text's sign.
    if (e10 > 400) {
        return std::nullopt;
    }
    if (e10 < -400) {
        return zero;
    }
    std::string_view significant = std::string_view(digits).substr(lead);
    // More digits than this cannot change the nearest double.
    significant = significant.substr(0, 800);
    std::string normal = "0." + std::string(significant) + "e" + std::to_string(e10);
    double value = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (e10 > 0) {
            return std::nullopt;
        }
        return zero;
    }
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::string formatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    if (pattern.empty()) {
        return fieldText(value);
    }
    const Pattern p = readPattern(pattern);
    Decimal d = toDecimal15(value);
    roundToDecimals(d, p.decimals);

    std::string integer = integerDigits(d);
    // Example: 1234.5 with "#,##0.00" gives the integer "1234", grouped as "1,234", and the
    // fraction "50", kept because both decimals are required, so the result is "1,234.50".
    if (static_cast<int>(integer.size()) < p.minIntegerDigits) {
        integer.insert(0, static_cast<std::size_t>(p.minIntegerDigits) - integer.size(), '0');
    }
    if (p.grouping) {
        integer = groupThousands(integer);
    }
    std::string fraction = fractionDigits(d, p.decimals);
    // Optional '#' decimals drop trailing zeros: 2.5 with "0.0#" shows "2.5", not "2.50".
    while (static_cast<int>(fraction.size()) > p.requiredDecimals && fraction.back() == '0') {
        fraction.pop_back();
    }
    // With no required digit on either side, a value that rounds to zero prints as nothing: 0.04
    // with "#.#" gives "".
    if (integer.empty() && fraction.empty()) {
        return {};
    }
    // A value that rounded to zero loses its minus sign: -0.004 with "###0.00" prints "0.00".
    std::string text = d.negative && !d.isZero() ? "-" : "";
    text += integer;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

std::string fieldText(double value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    const Decimal d = toDecimal15(value);
    if (d.isZero()) {
        return "0";
    }
    std::string text = d.negative ? "-" : "";
    const int exponent = d.pointPos - 1;
    // exponent is the power of ten of the first digit: 1234.5 has pointPos 4 and exponent 3 and
    // prints "1234.5", while 0.5 has exponent -1 and prints "0.5".
    if (exponent >= kSmallestPlainExponent && exponent <= kLargestPlainExponent) {
        const std::string integer = integerDigits(d);
        text += integer.empty() ? "0" : integer;
        const int decimals = static_cast<int>(d.digits.size()) - d.pointPos;
        if (decimals > 0) {
            text += '.';
            text += fractionDigits(d, decimals);
        }
        return text;
    }
    text += d.digits.front();
    if (d.digits.size() > 1) {
        text += '.';
        text += d.digits.substr(1);
    }
    char exponentText[16];
    // %+03d always writes a sign and at least two digits: 1.5e-7 becomes "1.5E-07", and 1e15
    // becomes "1E+15".
    std::snprintf(exponentText, sizeof exponentText, "E%+03d", exponent);
    text += exponentText;
    return text;
}

std::string recordNumberText(double value) {
    std::string text = fieldText(value);
    // The zero before the point is dropped: "0.5" becomes ".5", and "-0.25" becomes "-.25".
    if (text.starts_with("0.")) {
        text.erase(0, 1);
    } else if (text.starts_with("-0.")) {
        text.erase(1, 1);
    }
    return text;
}

std::optional<double> parseNumber(std::string_view text) {
    return parseText(text, false);
}

std::optional<double> parseDisplayedNumber(std::string_view text) {
    return parseText(text, true);
}

bool isPartialNumber(std::string_view text) {
    if (parseDisplayedNumber(text)) {
        return false;
    }
    // Every unfinished number is finished by at most three more digits: a sign, a point or an
    // exponent mark by one, a thousands group by up to three.
    std::string completed(text);
    // Example: "-" and "1e" are finished by one '0', "1,00" also by one, and "1," needs all three;
    // "" passes too, since "0" parses.
    for (int digits = 1; digits <= 3; ++digits) {
        completed.push_back('0');
        if (parseDisplayedNumber(completed)) {
            return true;
        }
    }
    return false;
}

double displayRounded(double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return value;
    }
    const std::string shown = formatNumber(value, pattern);
    if (shown.empty()) {
        return 0.0;
    }
    const std::optional<double> readBack = parseDisplayedNumber(shown);
    if (!readBack) {
        // Only a value whose 15-digit text lies beyond the largest double gets here.
        return value;
    }
    // Adding 0.0 turns -0.0 into +0.0; the result is the number the user sees, so 2.345 with
    // "###0.00" gives 2.35.
    return *readBack + 0.0;
}

}  // namespace floquist
