/*
 * Tests the head-by-head calculation as plain functions from sheet to result. Each test builds a
 * sheet of row texts on top of `designSheet`, passes it through `calcGrid`, `calcK` or one of the
 * `leave*` field steps, and compares the returned `HeadResult` with expected display strings: its
 * sheet, messages, focus field and `stopped` flag. Parameterized suites cover whole branch lines
 * and the range check of each field. Separate tests cover schedule diameters, the order dependence
 * of single steps, and lines the march refuses. No state is shared between tests; each one builds
 * its own sheet.
 */
#include "headcalc/HeadCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NumberFormat.h"

namespace floquist::head {
namespace {

// Short aliases so each case in the tables below fits on one line.
constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kInternational = UnitSystem::International;

// One pipe row as typed: K factor of its head, diameter, length, elevation change.
struct TypedRow {
    const char* K;
    const char* D;
    const char* L;
    const char* E;
};

// Only `P(0)` and rows 0 to `rows.size() - 1` are written; every other box keeps the design text
// of the given unit system. The rows are indexed without a check, so `rows` must not be longer
// than the sheet's row arrays.
HeadSheet typedSheet(UnitSystem units, const char* firstPressure,
                     const std::vector<TypedRow>& rows) {
    HeadSheet sheet = designSheet(units);
    sheet.P[0] = firstPressure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sheet.K[i] = rows[i].K;
        sheet.D[i] = rows[i].D;
        sheet.L[i] = rows[i].L;
        sheet.E[i] = rows[i].E;
    }
    return sheet;
}

// Copies the first `count` texts of a column so a prefix can be compared with a braced list. For a
// four-head line, `count` 5 also takes in row 4, the row after the last head. `count` must not
// exceed the column's size.
std::vector<std::string> firstRows(const RowTexts& texts, std::size_t count) {
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Pressures have one more meaningful entry per line than the row columns (`P(0)` plus one per
// row), so callers pass one more than for `firstRows`.
std::vector<std::string> pressures(const HeadSheet& sheet, std::size_t count) {
    return {sheet.P.begin(), sheet.P.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The worked example: four K 5.6 heads at 7 psi on 1.049 in. pipes of 10 ft.
HeadSheet workedExample() {
    return typedSheet(kEnglish, "7",
                      {{"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"},
                       {"5.6", "1.049", "10", "0"}});
}

// The march, then CalcK on the marched sheet. With x = 0.5, Keq = 71.9 / √31.18 ≈ 12.88, shown as
// "12.9". The pressure used is the marched one; the elevation only raises `pres`.
TEST(HeadCalcGrid, WorkedExampleMarchesToTheDisplayedDigits) {
    const HeadResult grid = calcGrid(workedExample());
    const HeadSheet& s = grid.sheet;
    EXPECT_TRUE(grid.messages.empty());
    EXPECT_EQ(grid.focus, "K(0)");
    // Row 4 lies past the last head: its loss reads "0", its flow carries 71.9 on, and its
    // friction is 0.00, so P(5) equals P(4).
    EXPECT_EQ(firstRows(s.hf, 5), (std::vector<std::string>{"14.8", "15.6", "18.2", "23.3", "0"}));
    EXPECT_EQ(firstRows(s.q, 5),
              (std::vector<std::string>{"14.8", "30.4", "48.6", "71.9", "71.9"}));
    EXPECT_EQ(firstRows(s.F, 5),
              (std::vector<std::string>{"0.75", "2.82", "6.73", "13.88", "0.00"}));
    // Each pressure is the one before it plus that row's friction (no elevation here): 7 + 0.75 =
    // 7.75, + 2.82 = 10.57, + 6.73 = 17.30, + 13.88 = 31.18. P(0) keeps the text as typed, "7".
    // Computed pressures show two decimals.
    EXPECT_EQ(pressures(s, 6),
              (std::vector<std::string>{"7", "7.75", "10.57", "17.30", "31.18", "31.18"}));
    // P(25), the base of the line, repeats the last marched pressure across the empty rows.
    EXPECT_EQ(s.P[25], "31.18");

    // A copy, so the elevation set here leaves the grid result that the expectations above read
    // untouched.
    HeadSheet withElevation = s;
    withElevation.elev = "10";
    const HeadResult k = calcK(withElevation);
    EXPECT_EQ(k.sheet.keq, "12.9");
    EXPECT_EQ(k.sheet.flow, "71.9");
    EXPECT_EQ(k.sheet.pres, "35.51");  // 31.18 + 0.433 × 10
}

// A line typed into the worksheet and its columns after CalcGrid and CalcK (x = 0.5). The
// expected texts come from a separate evaluation of the row relations with display rounding.
struct LineCase {
    const char* name;
    UnitSystem units;
    const char* firstPressure;
    std::vector<TypedRow> rows;
    // The row columns are compared for rows 0 to n, where n is the number of typed rows, so the
    // row after the last head is included. `P` covers one more entry.
    std::vector<std::string> hf, q, F, P;  // rows 0 to n (P: 0 to n + 1)
    std::string lastPressure;              // P(25)
    std::string keq, flow, pres;
};

class HeadLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(HeadLines, CalcGridThenCalcKGiveTheDisplayedColumns) {
    const LineCase& c = GetParam();
    const HeadResult grid = calcGrid(typedSheet(c.units, c.firstPressure, c.rows));
    EXPECT_TRUE(grid.messages.empty());
    const HeadSheet& s = grid.sheet;
    // n counts the typed rows plus the untyped row after them. This row checks what the march
    // leaves beyond the last head.
    const std::size_t n = c.rows.size() + 1;
    EXPECT_EQ(firstRows(s.hf, n), c.hf);
    EXPECT_EQ(firstRows(s.q, n), c.q);
    EXPECT_EQ(firstRows(s.F, n), c.F);
    EXPECT_EQ(pressures(s, n + 1), c.P);
    EXPECT_EQ(s.P[25], c.lastPressure);
    // CalcK runs on the grid result, so it sees marched flows and pressures rather than design
    // texts.
    const HeadResult k = calcK(s);
    EXPECT_EQ(k.sheet.keq, c.keq);
    EXPECT_EQ(k.sheet.flow, c.flow);
    EXPECT_EQ(k.sheet.pres, c.pres);
}

// Each case's name becomes its test name through the lambda at the end, so names must be unique
// identifiers. In GapAndElevations, E enters the pressure of the next row: P(3) = 11.47 + 1.52 +
// 0.433 × (−5) ≈ 10.83. Then P(4) = 10.83 + 1.36 + 0.433 × 3 ≈ 13.49. Its Keq = 63.2 / √13.49 ≈
// 17.2. In LargestPressureUpstream, Keq = 51.2 / √21.97 ≈ 10.9, taken from P(1).
INSTANTIATE_TEST_SUITE_P(
    Lines, HeadLines,
    ::testing::Values(
        // A fitting without a head (K 0) passes the running flow on as plain text; the
        // elevation changes enter the pressures.
        LineCase{"GapAndElevations",
                 kEnglish,
                 "10",
                 {{"5.6", "1.049", "12", "0"},
                  {"0", "1.38", "8", "0"},
                  {"8", "1.38", "10", "-5"},
                  {"5.6", "1.61", "10", "3"}},
                 {"17.7", "0", "27.1", "18.4", "0"},
                 {"17.7", "17.7", "44.8", "63.2", "63.2"},
                 {"1.25", "0.22", "1.52", "1.36", "0.00"},
                 {"10", "11.25", "11.47", "10.83", "13.49", "13.49"},
                 "13.49",
                 "17.2",
                 "63.2",
                 "13.49"},
        // International: three decimals of bar, Keq whole, the row after the last head
        // carries "142" (plain text of 142.0).
        LineCase{
            "International",
            kInternational,
            "0.5",
            {{"80", "26.64", "3", "0"}, {"115", "35.05", "3.5", "1.2"}, {"0", "42.72", "6", "0"}},
            {"56.6", "85.4", "0", "0"},
            {"56.6", "142.0", "142", "142"},
            {"0.052", "0.087", "0.057", "0.000"},
            {"0.5", "0.552", "0.757", "0.814", "0.814"},
            "0.814",
            "157",
            "142.0",
            "0.814"},
        // No head in the first row: its flow is "0" and its loss 0.00.
        LineCase{
            "FirstRowWithoutHead",
            kEnglish,
            "15",
            {{"0", "2.067", "5", "0"}, {"11.2", "2.067", "10", "0"}, {"11.2", "2.067", "10", "2"}},
            {"0", "43.4", "43.7", "0"},
            {"0", "43.4", "87.1", "87.1"},
            {"0.00", "0.20", "0.73", "0.00"},
            {"15", "15.00", "15.20", "16.80", "16.80"},
            "16.80",
            "21.3",
            "87.1",
            "16.80"},
        // A drop towards the supply: CalcK takes the largest pressure, P(1), not P(25).
        LineCase{"LargestPressureUpstream",
                 kEnglish,
                 "20",
                 {{"5.6", "1.049", "10", "0"}, {"5.6", "1.049", "10", "-20"}},
                 {"25.0", "26.2", "0"},
                 {"25.0", "51.2", "51.2"},
                 {"1.97", "7.41", "0.00"},
                 {"20", "21.97", "20.72", "20.72"},
                 "20.72",
                 "10.9",
                 "51.2",
                 "21.97"}),
    [](const ::testing::TestParamInfo<LineCase>& line) { return std::string(line.param.name); });

// A full line of 25 heads on 2, 2-1/2 and 3 in. pipe, a fitting without a head in row 12 and
// a few elevation changes: checkpoints along the march, from the same separate evaluation.
TEST(HeadCalcGrid, TwentyFiveHeadLine) {
    std::vector<TypedRow> rows;
    // `std::min(i / 8, 2)` picks the diameter: rows 0–7 take the first, 8–15 the second and 16–24
    // the third.
    const std::vector<std::string> diameters = {"2.067", "2.469", "3.068"};
    std::vector<std::string> elevations(kHeadRows, "0");
    for (std::size_t i = 0; i < kHeadRows; ++i) {
        // Rows 3, 10, 17 and 24 (i % 7 == 3) rise 0.5 and row 20 falls 1.25. Every other row stays
        // level.
        elevations[i] = i % 7 == 3 ? "0.5" : (i == 20 ? "-1.25" : "0");
    }
    for (std::size_t i = 0; i < kHeadRows; ++i) {
        // The rows hold `c_str()` pointers into `diameters` and `elevations`. Both vectors must
        // stay alive and unchanged until `typedSheet` has copied the texts. Row 12 is the fitting
        // without a head.
        rows.push_back({i == 12 ? "0" : "5.6", diameters[std::min<std::size_t>(i / 8, 2)].c_str(),
                        "10", elevations[i].c_str()});
    }
    const HeadResult grid = calcGrid(typedSheet(kEnglish, "7", rows));
    EXPECT_TRUE(grid.messages.empty());
    const HeadSheet& s = grid.sheet;
    // Row 12 discharges nothing, yet its flow still carries the running total.
    EXPECT_EQ(s.hf[12], "0");
    EXPECT_EQ(s.q[12], "208.7");
    EXPECT_EQ(s.hf[24], "35.7");
    EXPECT_EQ(s.q[24], "567.2");
    EXPECT_EQ(s.F[24], "3.40");
    EXPECT_EQ(s.P[13], "18.21");
    EXPECT_EQ(s.P[21], "32.64");
    EXPECT_EQ(s.P[25], "44.30");
    const HeadSheet k = calcK(s).sheet;
    // 567.2 / √44.30 ≈ 85.2, with the largest pressure at the base of this line.
    EXPECT_EQ(k.keq, "85.2");
    EXPECT_EQ(k.flow, "567.2");
    EXPECT_EQ(k.pres, "44.30");
}

// With the 0.54 exponent, 71.9 / 31.18^0.54 ≈ 11.2, against 12.9 with x = 0.5.
TEST(HeadCalcK, ExponentAndEmptySheet) {
    HeadSheet example = calcGrid(workedExample()).sheet;
    example.exponent054 = true;
    EXPECT_EQ(calcK(example).sheet.keq, "11.2");

    // A design sheet has no heads, so CalcK leaves the three outputs exactly as they were instead
    // of clearing or recomputing them.
    HeadSheet empty = designSheet(kEnglish);
    empty.keq = "9.9";
    empty.flow = "1.0";
    empty.pres = "2.00";
    const HeadSheet after = calcK(empty).sheet;
    EXPECT_EQ(after.keq, "9.9");
    EXPECT_EQ(after.flow, "1.0");
    EXPECT_EQ(after.pres, "2.00");
}

// One step alone does not bring a line up to date: leaving a K box computes the flows from
// the pressures as they stand (P(1) onwards still 0, so only head 0 discharges).
TEST(HeadSteps, EachStepWorksFromTheOthersResultsAsTheyStand) {
    // Steps run in field order, each on the texts the previous one left: the discharges, then the
    // losses from those flows, then the pressures from those losses.
    HeadSheet sheet = workedExample();
    sheet = leaveKFactor(sheet).sheet;
    EXPECT_EQ(firstRows(sheet.hf, 2), (std::vector<std::string>{"14.8", "0.0"}));
    // Row 1's flow is still only head 0's 14.8, because the K step saw zero pressure at head 1.
    sheet = leaveLength(sheet).sheet;
    EXPECT_EQ(sheet.F[0], "0.75");
    EXPECT_EQ(sheet.F[1], "0.75");  // row 1 still carries head 0's flow alone
    sheet = leaveElevation(sheet).sheet;
    // The elevations are 0, so each pressure adds the 0.75 loss: 7, 7.75, 8.50.
    EXPECT_EQ(pressures(sheet, 3), (std::vector<std::string>{"7", "7.75", "8.50"}));

    // The first Fit button recomputes only the piped rows; a row with a diameter but no
    // length keeps the loss it shows.
    sheet.q[1] = "30.4";
    sheet.L[2] = "0";
    sheet.F[2] = "4.44";
    sheet = leaveFirstFit(sheet).sheet;
    EXPECT_EQ(sheet.F[1], "2.82");
    EXPECT_EQ(sheet.F[2], "4.44");
}

// Under the Grid and Tree modes every elevation change becomes "0", including unreadable text.
// Under the default Head mode, numbers stay and only unreadable text becomes "0".
TEST(HeadSteps, CalculatorModesForceElevationChangesToZero) {
    for (const std::string_view mode : {kHeadModeGrid, kHeadModeTree}) {
        HeadSheet sheet = workedExample();
        sheet.logic = std::string(mode);
        sheet.E[1] = "12";
        sheet.E[4] = "x";
        const HeadSheet after = leaveElevation(sheet).sheet;
        EXPECT_EQ(after.E[1], "0");
        EXPECT_EQ(after.E[4], "0");
    }
    HeadSheet head = workedExample();
    head.E[1] = "12";
    head.E[2] = "abc";
    const HeadSheet after = leaveElevation(head).sheet;
    EXPECT_EQ(after.E[1], "12");
    EXPECT_EQ(after.E[2], "0");
    EXPECT_EQ(after.P[2], "12.20");  // 7 + 0 + 0.433 × 12, rounded
}

// ---- Field checks ---------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    UnitSystem units;
    const char* field;  // "P(0)", "Cfactor", "Elev" or a row box "K(2)", "D(2)", "L(2)", "E(2)"
    const char* typed;
    // The text the box holds after its step.
    const char* kept;
    const char* message;  // "" when none
};

class HeadFieldChecks : public ::testing::TestWithParam<CheckCase> {};

// Routes a field to the step its box runs on leaving. "E(" is tested before the first letter,
// because "Elev" also starts with 'E' but goes to `leaveSingleField`, as do "Cfactor" and "P(0)".
HeadResult leave(const HeadSheet& sheet, std::string_view field) {
    if (field.starts_with("E(")) {
        return leaveElevation(sheet);
    }
    switch (field.front()) {
        case 'K':
            return leaveKFactor(sheet);
        case 'D':
            return leaveDiameter(sheet);
        case 'L':
            return leaveLength(sheet);
        default:
            return leaveSingleField(sheet, field);
    }
}

// Returns a reference into the sheet, so the same call can type into a box and read it back.
std::string& fieldOf(HeadSheet& sheet, std::string_view field) {
    if (field == "Cfactor")
        return sheet.cFactor;
    if (field == "Elev")
        return sheet.elev;
    if (field == "P(0)")
        return sheet.P[0];
    // The row is the single digit after "X(", so only rows 0 to 9 can be named. The table uses row
    // 2.
    const std::size_t row = static_cast<std::size_t>(field[2] - '0');
    switch (field.front()) {
        case 'K':
            return sheet.K[row];
        case 'D':
            return sheet.D[row];
        case 'E':
            return sheet.E[row];
        default:
            return sheet.L[row];
    }
}

TEST_P(HeadFieldChecks, RefusedValuesAreResetWithTheirMessage) {
    const CheckCase& c = GetParam();
    HeadSheet sheet = workedExample();
    // The units change after the sheet is built, so the limits of that unit system apply to the
    // typed value.
    sheet.units = c.units;
    fieldOf(sheet, c.field) = c.typed;
    HeadResult result = leave(sheet, c.field);
    EXPECT_EQ(fieldOf(result.sheet, c.field), c.kept);
    // An empty message covers both an accepted value and a silent reset, such as "7psi" becoming
    // "0".
    if (*c.message == '\0') {
        EXPECT_TRUE(result.messages.empty());
        return;
    }
    // A refusal yields exactly one message, attached to the field and moving the focus back to it.
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text, c.message);
    EXPECT_EQ(result.messages[0].field, c.field);
    EXPECT_EQ(result.focus, c.field);
}

// Refused numbers become "0", except the C factor, which falls back to "120". Unreadable pressure,
// elevation change and C factor texts are replaced without a message. Boundary values such as 350,
// 125, 2000, −1500 and 200 are kept.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeadFieldChecks,
    ::testing::Values(CheckCase{"PressureNegative", kEnglish, "P(0)", "-0.1", "0",
                                "Pressure must be a number from 0 to 350 psi"},
                      CheckCase{"PressureZeroAccepted", kEnglish, "P(0)", "0", "0", ""},
                      CheckCase{"PressureAtLimit", kEnglish, "P(0)", "350", "350", ""},
                      CheckCase{"PressureAboveLimit", kEnglish, "P(0)", "350.01", "0",
                                "Pressure must be a number from 0 to 350 psi"},
                      CheckCase{"PressureInternational", kInternational, "P(0)", "24.2", "0",
                                "Pressure must be a number from 0 to 24.1 bar"},
                      CheckCase{"PressureTextBecomesZero", kEnglish, "P(0)", "7psi", "0", ""},
                      CheckCase{"KAtLimit", kEnglish, "K(2)", "125", "125", ""},
                      CheckCase{"KAboveLimit", kEnglish, "K(2)", "125.1", "0",
                                "Kfactor must be a positive number less than 125"},
                      CheckCase{"KInternationalLimit", kInternational, "K(2)", "1802.5", "0",
                                "Kfactor must be a positive number less than 1802"},
                      CheckCase{"DiameterAboveLimit", kEnglish, "D(2)", "18.5", "0",
                                "Diameter must be between 0 and 18 in."},
                      CheckCase{"DiameterInternational", kInternational, "D(2)", "461", "0",
                                "Diameter must be between 0 and 460 mm"},
                      CheckCase{"LengthNegative", kEnglish, "L(2)", "-1", "0",
                                "Length must be a number from 0 to 2000 ft."},
                      CheckCase{"LengthAtLimit", kEnglish, "L(2)", "2000", "2000", ""},
                      CheckCase{"LengthAboveLimit", kEnglish, "L(2)", "99999999999", "0",
                                "Length must be a number from 0 to 2000 ft."},
                      CheckCase{"LengthInternational", kInternational, "L(2)", "610.5", "0",
                                "Length must be a number from 0 to 610 m"},
                      CheckCase{"ElevationChangeAtLimit", kEnglish, "E(2)", "-1500", "-1500",
                                ""},
                      CheckCase{"ElevationChangeAboveLimit", kEnglish, "E(2)", "1e308", "0",
                                "Elevation must be a number from -1500 to 1500 ft."},
                      CheckCase{"ElevationChangeInternational", kInternational, "E(2)", "-461",
                                "0", "Elevation must be a number from -460 to 460 m"},
                      CheckCase{"ElevationChangeTextBecomesZero", kEnglish, "E(2)", "up", "0",
                                ""},
                      CheckCase{"CFactorLow", kEnglish, "Cfactor", "34", "120",
                                "C factor must be a positive number between 35 and 200"},
                      CheckCase{"CFactorAtLimit", kEnglish, "Cfactor", "200", "200", ""},
                      CheckCase{"CFactorText", kEnglish, "Cfactor", "abc", "120", ""},
                      CheckCase{"ElevationEnglish", kEnglish, "Elev", "-1500.5", "0",
                                "Elevation must be a number from -1500 to 1500 ft."},
                      CheckCase{"ElevationInternational", kInternational, "Elev", "461", "0",
                                "Elevation must be a number from -460 to 460 m"}),
    [](const ::testing::TestParamInfo<CheckCase>& check) { return std::string(check.param.name); });

// A refused value clears the outputs that depend on it in the same row. A diameter clears the
// row's length and friction; a K factor clears the head's discharge.
TEST(HeadFieldChecks, RefusedRowResetsItsDependentBoxes) {
    HeadSheet sheet = calcGrid(workedExample()).sheet;
    sheet.D[1] = "19";
    HeadSheet after = leaveDiameter(sheet).sheet;
    EXPECT_EQ(after.D[1], "0");
    EXPECT_EQ(after.L[1], "0");
    EXPECT_EQ(after.F[1], "0");

    sheet = calcGrid(workedExample()).sheet;
    sheet.units = kInternational;
    sheet.K[1] = "2000";
    sheet.P.fill("0");  // so the flow step that follows leaves the zeros visible
    after = leaveKFactor(sheet).sheet;
    EXPECT_EQ(after.K[1], "0");
    EXPECT_EQ(after.hf[1], "0");
}

// ---- Diameters ------------------------------------------------------------------------------

TEST(HeadDiameters, LeavingABoxUsesTheCommonTableCalcGridItsOwn) {
    // The diameter step and CalcGrid map a nominal size through different tables. In Schedule 40
    // International, 50 becomes 52.5 when the box is left but 53.05 after CalcGrid, and leaving
    // the box again returns 52.5.
    HeadSheet sheet = designSheet(kInternational);
    sheet.schedule = Schedule::Forty;
    sheet.D[0] = "50";
    sheet = leaveDiameter(sheet).sheet;
    EXPECT_EQ(sheet.D[0], "52.5");
    sheet = calcGrid(sheet).sheet;
    EXPECT_EQ(sheet.D[0], "53.05");
    sheet = leaveDiameter(sheet).sheet;
    EXPECT_EQ(sheet.D[0], "52.5");

    HeadSheet english = designSheet(kEnglish);
    english.schedule = Schedule::Ten;
    english.D[0] = "6";
    english.D[1] = "0.625";  // below every band
    english.D[2] = "8";
    english = calcGrid(english).sheet;
    EXPECT_EQ(english.D[0], "6.357");
    EXPECT_EQ(english.D[1], "0.625");
    EXPECT_EQ(english.D[2], "8.249");
    english = leaveDiameter(english).sheet;
    EXPECT_EQ(english.D[0], "6.375");

    english.schedule = Schedule::Forty;
    english.D[2] = "8";
    EXPECT_EQ(calcGrid(english).sheet.D[2], "8");  // no 8 in. Schedule 40 band here
    // With Actual, the typed diameter is kept as it stands.
    english.schedule = Schedule::Actual;
    english.D[0] = "1";
    EXPECT_EQ(leaveDiameter(english).sheet.D[0], "1");
}

// ---- Values a line cannot be calculated with ----------------------------------------------

TEST(HeadRefusals, AHeadBelowZeroPressureStopsTheMarchWithAMessage) {
    // Row 0 drops 20 ft, so the pressure at head 2 (row 1) goes below 0. The message numbers heads
    // from 1 while its field is K(1).
    HeadSheet sheet =
        typedSheet(kEnglish, "5", {{"5.6", "1.049", "10", "-20"}, {"5.6", "1.049", "10", "0"}});
    const HeadResult grid = calcGrid(sheet);
    ASSERT_EQ(grid.messages.size(), 1u);
    EXPECT_EQ(grid.messages[0].field, "K(1)");
    EXPECT_NE(grid.messages[0].text.find("head 2 is below 0"), std::string::npos);
    EXPECT_TRUE(grid.stopped);
    EXPECT_EQ(grid.sheet.hf[1], "0");  // never a made-up discharge

    // Rows without heads rising 1e308 ft drive the pressures out of range. The march must stop
    // with a message while every row text it leaves still parses as a number.
    const TypedRow steep = {"0", "1.049", "10", "1e308"};
    HeadSheet huge = typedSheet(kEnglish, "7", {steep, steep, steep, steep, steep});
    const HeadResult overflow = calcGrid(huge);
    ASSERT_FALSE(overflow.messages.empty());
    EXPECT_TRUE(overflow.stopped);
    for (const RowTexts* column : {&overflow.sheet.hf, &overflow.sheet.q, &overflow.sheet.F}) {
        for (const std::string& text : *column) {
            EXPECT_TRUE(parseNumber(text).has_value()) << text;
        }
    }
}

// A line that falls toward its base, typed in a natural order: each K, D, L and E box left
// as it is filled (running its step on pressures not yet up to date, P(0) still 0), and the
// first pressure entered last. The heads' pressures are all above 0, so CalcGrid marches the
// line without a message, to the rows a freshly typed sheet gives.
TEST(HeadRefusals, CalcGridMarchesOnUpToDatePressuresWhateverTheOrderOfTyping) {
    const TypedRow falling = {"5.6", "1.049", "10", "-1"};
    HeadSheet typed = designSheet(kEnglish);
    std::vector<HeadMessage> typingMessages;
    // Runs one leave step on the current sheet, keeps its messages and carries its sheet into the
    // next step, as focus changes would.
    const auto leave = [&](HeadResult (*step)(const HeadSheet&)) {
        HeadResult result = step(typed);
        typingMessages.insert(typingMessages.end(), result.messages.begin(),
                              result.messages.end());
        typed = result.sheet;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        typed.K[i] = falling.K;
        leave(&leaveKFactor);
        typed.D[i] = falling.D;
        leave(&leaveDiameter);
        typed.L[i] = falling.L;
        leave(&leaveLength);
        typed.E[i] = falling.E;
        leave(&leaveElevation);
    }
    typed.K[3] = "5.6";
    leave(&leaveKFactor);
    // P(0) is typed without leaving its box, so no step recomputes the pressures before CalcGrid.
    typed.P[0] = "7";
    // Typing met pressures below 0 that were not yet brought up to date: no message.
    EXPECT_TRUE(typingMessages.empty()) << typingMessages.front().text;

    const HeadResult grid = calcGrid(typed);
    EXPECT_TRUE(grid.messages.empty()) << grid.messages.front().text;
    EXPECT_FALSE(grid.stopped);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GT(fieldValue(grid.sheet.P[i]), 0) << "P(" << i << ")";
        EXPECT_GT(fieldValue(grid.sheet.hf[i]), 0) << "hf(" << i << ")";
    }
    // Row 3 has only its K typed, as in the sheet built by typing. Equality of the columns then
    // shows that CalcGrid ignores whatever the earlier steps left.
    const HeadResult fresh = calcGrid(typedSheet(kEnglish, "7", {falling, falling, falling,
                                                                 {"5.6", "0", "0", "0"}}));
    EXPECT_EQ(grid.sheet.P, fresh.sheet.P);
    EXPECT_EQ(grid.sheet.hf, fresh.sheet.hf);
    EXPECT_EQ(grid.sheet.q, fresh.sheet.q);
    EXPECT_EQ(grid.sheet.F, fresh.sheet.F);

    // CalcK then describes the four heads.
    const HeadSheet k = calcK(grid.sheet).sheet;
    // The line's flow is the running flow at the last head, row 3.
    EXPECT_EQ(k.flow, grid.sheet.q[3]);
}

}  // namespace
}  // namespace floquist::head
