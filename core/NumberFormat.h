#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number texts of the program: display patterns of fields and reports, the plain text of a
// field, the number text of the data files, and the one parser that decides whether a text
// is a number.
//
// Rounding of binary doubles. A double such as 2.675 is stored as 2.67499999999999982...;
// the user never sees that tail. Every function here therefore first takes the value's
// decimal form with 15 significant digits (round to nearest, as printf "%.14e" does: 2.675
// becomes 2.67500000000000) and then works on that decimal text only. Display rounding
// rounds this decimal text half away from zero at the last shown decimal, so 2.675 with
// "0.00" shows "2.68", 0.125 with "0.00" shows "0.13" and -2.5 with "###0" shows "-3".
//
// Non-finite values (which a sound calculation never produces) give the texts "NaN",
// "Infinity" and "-Infinity" in every function below; parseNumber does not accept these
// texts, so a field that shows one reads back as "not a number".

namespace floquist {

// Formats value with a display pattern made of
//   '#'  an optional digit,
//   '0'  a required digit,
//   '.'  the decimal point (the first one; later ones are ignored),
//   ','  in the integer part: group the integer digits in thousands ("#,##0" gives "1,234").
// The value is rounded to as many decimals as the pattern has digit places after the point,
// halves away from zero. The integer part shows all its digits and at least as many as the
// pattern has '0's before the point ("#.00" shows 0.5 as ".50", "000" shows 7 as "007").
// Optional decimals ('#' after the point) drop their trailing zeros ("0.0#": 1.5 gives "1.5",
// 1.256 gives "1.26"); when no decimal remains shown the point is dropped too.
// A pattern without any '0' shows a value that rounds to zero as the empty text: "###" shows
// 0 and 0.4 as "". A negative value that rounds to zero shows without a minus sign
// (-0.004 with "0.00" shows "0.00"). Any other character in the pattern is ignored; an empty
// pattern gives fieldText(value).
std::string formatNumber(double value, std::string_view pattern);

// The plain text of a field written without a pattern: up to 15 significant digits, no
// leading blank, a zero before the period ("0.75"), no trailing zeros, whole numbers without
// a period ("100"), "-" for negatives, never "-0". Values from 1E-06 up to (but excluding)
// 1E+15 in magnitude, after rounding to 15 digits, are written in plain decimal; smaller and
// larger values use exponent notation with at least two exponent digits ("1.5E-07",
// "1E+15", "2.5E+300"), which parseNumber reads back.
std::string fieldText(double value);

// The number text of a data-file record: fieldText without the zero before the period
// (".75", "-.5", "0" for zero, "12.5"), never a thousands separator.
std::string recordNumberText(double value);

// The one test of whether a field text is a number, and its value.
// Accepted: optional blanks (space or tab) before and after; an optional sign '+' or '-';
// digits with at most one decimal point, at least one digit in all (".5", "5.", "-.5",
// "007"); an optional exponent 'E' or 'e' with an optional sign and at least one digit
// ("1E3", "1.5e-2"). A value too small for a double reads as 0 (with its sign).
// Not a number: "", "   ", "+", "-", ".", "-.", "1e", "1e+", "abc", "12abc", "1 2", "1..2",
// "inf", "nan", "0x10", a value too large for a double ("1e999"), and "1,000": a thousands
// separator is not accepted in an entry field, because a comma is as likely a mistyped
// period (see parseDisplayedNumber for texts the program formatted itself).
// Safe on any bytes: no exceptions, no allocation beyond the text's length, linear time.
std::optional<double> parseNumber(std::string_view text);

// Reads back a text that formatNumber produced, including thousands separators: accepts
// what parseNumber accepts, and also commas that group the integer digits in threes
// ("1,234", "-12,345.6", "1,234,567"). Badly placed commas ("1,23", ",123", "1,,234",
// "1.234,5") are not a number. The empty text (the "###" display of 0) is not a number here;
// displayRounded treats it as 0.
std::optional<double> parseDisplayedNumber(std::string_view text);

// Whether more typing at the end of `text` can make it a number that parseDisplayedNumber
// accepts, although it is none yet: "", "-", "+", ".", "-.", "1e", "1E-", "1,", "1,00".
// A number itself is not partial; "1..", "a", "1,0000" and "1234," are neither.
bool isPartialNumber(std::string_view text);

// The value a later step reads back from a field formatted with pattern: the parse of
// formatNumber(value, pattern), where an empty display ("###" with 0) reads as 0 and never
// "-0". Non-finite values are returned unchanged.
double displayRounded(double value, std::string_view pattern);

}  // namespace floquist
