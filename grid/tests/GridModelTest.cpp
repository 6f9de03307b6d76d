/*
 * Tests the grid calculation. modelOf runs readGridDesign, then checkGridDesign, then
 * buildGridModel on a field set, and the tests check segment numbering and labels, matrix
 * assembly, fitting allowances, nipple and slope lengths, and the results of runGridDemand. The
 * checks and rewrites are exercised through runGridDemand on test_support::smallDesign with a few
 * fields edited, so each case differs from the shared design only by its edits. A refused run must
 * report one message and leave the outputs untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "grid/GridDemand.h"
#include "grid/GridModel.h"
#include "grid/tests/GridTestSupport.h"

namespace floquist::grid {
namespace {

// Builds the model even when the checks fail; the failure shows only as a non-fatal expectation.
GridModel modelOf(UnitSystem units, const GridFieldTexts& fields) {
    // Dereferences the read design unconditionally, so every field passed in must read as a
    // number.
    GridDesign design = *readGridDesign(fields).design;
    const GridCheckOutcome checked = checkGridDesign(units, design);
    EXPECT_TRUE(checked.passed) << checked.message;
    return buildGridModel(units, design);
}

TEST(GridModel, NumbersAndLabelsTheSegmentsLineByLine) {
    const GridModel m = modelOf(UnitSystem::English, test_support::smallDesign());
    // The expected labels below total 11 + 11 + 9 + 3 + 4 + 4 = 42, one for each segment from 1 to
    // m.N.
    ASSERT_EQ(m.N, 42);
    EXPECT_EQ(m.nn, 9);
    EXPECT_EQ(m.j0, 10);
    std::vector<std::string> expected;
    for (int j = 1; j <= 11; ++j) {
        expected.push_back(std::to_string(j) + "N");
    }
    for (int j = 1; j <= 11; ++j) {
        expected.push_back(std::to_string(j) + "F");
    }
    for (int j = 1; j <= 9; ++j) {
        expected.push_back(std::to_string(j) + "B");
    }
    for (const auto& [line, heads] : {std::pair{10, 2}, std::pair{11, 3}, std::pair{12, 3}}) {
        for (int s = 0; s <= heads; ++s) {
            expected.push_back(std::to_string(line) + "F" + std::to_string(s));
        }
    }
    std::vector<std::string> labels;
    for (int n = 1; n <= m.N; ++n) {
        labels.push_back(m.segments[n].label);
    }
    EXPECT_EQ(labels, expected);
    // Segment 34 is 10F2, the last segment of the 2-head line, and segment 42 is 12F3, the last
    // segment of a 3-head line.
    EXPECT_EQ(m.segments[34].kind, SegmentKind::NearEndOdd);
    EXPECT_EQ(m.segments[42].kind, SegmentKind::NearEndFull);
}

TEST(GridModel, AssemblesNodeLoopAndHeadEquationsWithTheStartingDemands) {
    const GridModel m = modelOf(UnitSystem::English, test_support::smallDesign());
    GridSystem system(m.N);
    // Flows are indexed from 1, so the vector has N + 1 entries and entry 0 is unused.
    assembleGridMatrix(m, std::vector<float>(m.N + 1, 1.0f), system);
    // Near node 2: near segments 2 and 1, and line 2 (2B, segment 24).
    EXPECT_EQ(system.at(2, 2), 1.0f);
    EXPECT_EQ(system.at(2, 1), -1.0f);
    EXPECT_EQ(system.at(2, 24), 1.0f);
    // Far node 1: far segment 1 (12) and line 1 (23), no far segment 0.
    EXPECT_EQ(system.at(12, 12), 1.0f);
    EXPECT_EQ(system.at(12, 23), -1.0f);
    // Loop between lines 1 and 2 in the equation of 1B: with Qlin 1 the coefficients are R.
    EXPECT_EQ(system.at(23, 23), static_cast<float>(m.segments[23].resistance));
    EXPECT_EQ(system.at(23, 24), -static_cast<float>(m.segments[24].resistance));
    EXPECT_EQ(system.at(23, 1), -static_cast<float>(m.segments[1].resistance));
    EXPECT_EQ(system.at(23, 12), static_cast<float>(m.segments[12].resistance));
    // Head equation of the first head of line 10 (10F0 is segment 32), and near node 12.
    EXPECT_EQ(system.at(32, 32), 1.0f);
    EXPECT_EQ(system.at(32, 33), -1.0f);
    EXPECT_EQ(system.at(42, 42), 1.0f);
    EXPECT_EQ(system.at(42, 11), -1.0f);
    // Worked right-hand sides: 0.2 × 960 = 192 at near node 2, and −0.2 × 12 × 10 = −24 in the
    // head equation of 10F0.
    EXPECT_EQ(m.startRhs[2], static_cast<float>(0.2 * 960));
    EXPECT_EQ(m.startRhs[32], -static_cast<float>(0.2 * 12 * 10));
    EXPECT_EQ(m.startRhs[34], 0.0f);  // 10F2 holds the loop between lines 10 and 11
    // Every row must have a nonzero diagonal entry.
    for (int n = 1; n <= m.N; ++n) {
        EXPECT_NE(system.at(n, n), 0.0f) << n;
    }
}

TEST(GridModel, RiserNipplesWithoutOutriggersUseTheElbowAndTheNippleTee) {
    GridFieldTexts fields = test_support::smallDesign();
    fields[GridField::BLDia] = "1.25";
    fields[GridField::NipDia] = "1";
    fields[GridField::NipLength] = "1";
    fields[GridField::Outrigger] = "0";
    const GridModel m = modelOf(UnitSystem::English, fields);
    EXPECT_DOUBLE_EQ(m.X, 3);
    EXPECT_DOUBLE_EQ(m.Xn, 5);
    // 1.25^4.87 ≈ 2.964, so 6 × 2.964 ≈ 17.79, within 0.05 of 17.8.
    EXPECT_NEAR(m.Ne, 17.8, 0.05);
    EXPECT_DOUBLE_EQ(m.Ne, 6 * std::pow(1.25, 4.87));
    // Worked: 2 × 3 + 12 × 10 + 2 × 17.79 ≈ 161.6.
    EXPECT_DOUBLE_EQ(m.Lw, 2 * 3 + 12 * 10 + 2 * m.Ne);
    // Skew 1 with 10 heads per line and 3 open: the run starts 3 − 1 + 0.5 spacings in.
    EXPECT_DOUBLE_EQ(m.Lf, m.Ne + 3 + 2.5 * 12);
    EXPECT_DOUBLE_EQ(m.Ln, (m.Lw - m.Lf) - 2 * 12);
    EXPECT_DOUBLE_EQ(m.Lo, (m.Lw - m.Lf) - 1 * 12);

    fields[GridField::NipLength] = "0";  // no riser nipple: the tee at the line ends
    const GridModel plain = modelOf(UnitSystem::English, fields);
    EXPECT_DOUBLE_EQ(plain.X, 6);
    EXPECT_DOUBLE_EQ(plain.Ne, 0);
}

TEST(GridModel, SlopeStretchesTheLinesOrTheMains) {
    GridFieldTexts fields = test_support::smallDesign();
    fields[GridField::Slope] = "30";
    fields[GridField::SlopeDirection] = "1";
    const GridModel along = modelOf(UnitSystem::English, fields);
    // EXPECT_DOUBLE_EQ allows only a few ulps of difference. The model must therefore compute this
    // exact expression, including the 3.14159 approximation; using a fuller pi would already
    // change cos(30°) by far more.
    const double fb = 1 / std::cos(2 * 3.14159 * 30 / 360);
    EXPECT_NEAR(fb, 1.1547, 1e-4);
    // SlopeDirection 1 stretches only the 12-unit lengths (12 × 1.1547 ≈ 13.86). Direction 0
    // stretches the 10-unit ones instead.
    EXPECT_DOUBLE_EQ(along.Lh, fb * 12);
    EXPECT_DOUBLE_EQ(along.Lm, 10);
    fields[GridField::SlopeDirection] = "0";
    const GridModel across = modelOf(UnitSystem::English, fields);
    EXPECT_DOUBLE_EQ(across.Lh, 12);
    EXPECT_DOUBLE_EQ(across.Lm, fb * 10);
    EXPECT_DOUBLE_EQ(across.Lg, fb * 10);
}

struct FittingCase {
    double diameter;
    UnitSystem units;
    bool tee;
    bool lowerInclusive;
    double Cfactor;
    double expected;
};

class GridFitting : public testing::TestWithParam<FittingCase> {};

TEST_P(GridFitting, TakesTheBandOfTheDiameter) {
    const FittingCase& c = GetParam();
    EXPECT_NEAR(gridFittingAllowance(c.diameter, c.tee, c.lowerInclusive, c.Cfactor, c.units),
                c.expected, 1e-9);
}

// The rows show 0.625 in as a band edge: it gives 0 unless lowerInclusive is set, and then 4. Past
// 10 in, 12 in gives 0. A C factor of 100 scales the 2 in tee allowance by 0.7137 relative to C
// 120, and the International row takes its diameter in millimetres.
INSTANTIATE_TEST_SUITE_P(
    Bands, GridFitting,
    testing::Values(FittingCase{0.9, UnitSystem::English, true, false, 120, 4},
                    FittingCase{0.625, UnitSystem::English, true, false, 120, 0},
                    FittingCase{0.625, UnitSystem::English, true, true, 120, 4},
                    FittingCase{1.25, UnitSystem::English, false, false, 120, 3},
                    FittingCase{10, UnitSystem::English, true, false, 120, 50},
                    FittingCase{12, UnitSystem::English, true, false, 120, 0},
                    FittingCase{2, UnitSystem::English, true, false, 100, 10 * 0.71369835345053625},
                    FittingCase{52.5, UnitSystem::International, true, false, 120, 3.048}),
    // "English_0p625in_tee_lowerEndIn_C120": what the band is looked up by.
    [](const testing::TestParamInfo<FittingCase>& param) {
        const FittingCase& c = param.param;
        std::string diameter = std::to_string(c.diameter);
        // std::to_string prints six decimals, so the trailing zeros are trimmed: "0.625000"
        // becomes "0.625", and "10.000000" becomes "10." and then "10".
        diameter.erase(diameter.find_last_not_of('0') + 1);
        if (diameter.ends_with('.')) {
            diameter.pop_back();
        }
        // Dots become 'p', since gtest names allow only letters, digits and '_'.
        std::replace(diameter.begin(), diameter.end(), '.', 'p');
        return std::string(c.units == UnitSystem::English ? "English_" : "International_") +
               diameter + (c.units == UnitSystem::English ? "in" : "mm") +
               (c.tee ? "_tee" : "_elbow") + (c.lowerInclusive ? "_lowerEndIn" : "") + "_C" +
               std::to_string(static_cast<int>(c.Cfactor));
    });

struct CheckCase {
    const char* name;
    UnitSystem units;
    GridFieldChanges edits;
    const char* message;  // nullptr: the checks pass
};

// The small design with the listed texts typed over it; fields not listed keep their smallDesign
// texts.
GridFieldTexts edited(const GridFieldChanges& edits) {
    GridFieldTexts fields = test_support::smallDesign();
    for (const auto& [field, text] : edits) {
        fields[field] = text;
    }
    return fields;
}

class GridChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(GridChecks, StopAtTheFirstFailureWithItsMessage) {
    const CheckCase& c = GetParam();
    const GridDemandResult result = runGridDemand(c.units, edited(c.edits));
    if (c.message == nullptr) {
        EXPECT_EQ(result.status, GridDemandStatus::Completed)
            << testing::PrintToString(result.messages);
        return;
    }
    EXPECT_EQ(result.status, GridDemandStatus::Refused);
    // Exactly one message is expected, because the checks stop at the first failure.
    EXPECT_EQ(result.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(result.segments.empty());
    EXPECT_FALSE(result.balance);
    // A refused run must set none of the computed outputs.
    for (const GridField output :
         {GridField::Flow, GridField::Pres, GridField::AFlow, GridField::APres, GridField::HPres,
          GridField::LPres, GridField::GPres, GridField::FeedPres, GridField::EPres,
          GridField::Heads, GridField::MEHP}) {
        EXPECT_EQ(result.changed.count(output), 0u) << gridFieldName(output);
    }
    // Factor is reset to "20" even when the run is refused.
    EXPECT_EQ(result.changed.at(GridField::Factor), "20");
}

using Map = GridFieldChanges;
constexpr UnitSystem kEnglish = UnitSystem::English;
constexpr UnitSystem kMetric = UnitSystem::International;

INSTANTIATE_TEST_SUITE_P(
    Messages, GridChecks,
    testing::Values(
        CheckCase{"HeadSpacing", kEnglish, Map{{GridField::HdSp, "0"}},
                  "Head spacing should be a positive number"},
        CheckCase{"LineSpacing", kEnglish, Map{{GridField::LineSp, "-1"}},
                  "Line spacing should be a positive number"},
        CheckCase{"OddLineAsLongAsAFullLine", kEnglish, Map{{GridField::OH, "3"}},
                  "Number of heads on odd line must be less than number of heads on full line"},
        CheckCase{"FeedAtTheFirstFlowingLine", kEnglish, Map{{GridField::Location, "10"}},
                  "Feed Main location should be outside the demand area"},
        CheckCase{"FeedJustOutside", kEnglish, Map{{GridField::Location, "9"}}, nullptr},
        CheckCase{"NoFullLines", kEnglish, Map{{GridField::FL, "0"}},
                  "No Demand Area Calculated.  Calculate with Calc1."},
        CheckCase{"SkewTooFar", kEnglish, Map{{GridField::Skew, "4"}},
                  "Inappropriate Skew value entered.  Reenter or calculate Demand Area with "
                  "CalcArea."},
        CheckCase{"SkewBackwards", kEnglish, Map{{GridField::Skew, "-3"}}, nullptr},
        CheckCase{"HeadsDoNotAddUp", kEnglish, Map{{GridField::Heads, "9"}},
                  "Insufficient number of heads flowing. Check demand area numbers."},
        CheckCase{"MoreThanAHundredHeads", kEnglish,
                  Map{{GridField::BL, "40"},
                      {GridField::HBL, "40"},
                      {GridField::FL, "25"},
                      {GridField::HL, "4"},
                      {GridField::OH, "1"},
                      {GridField::Heads, "101"}},
                  "Heads must be a positive number less than 100, and must be less than the "
                  "number of heads in the system"},
        CheckCase{"NoLineLeftForTheFeed", kEnglish,
                  Map{{GridField::BL, "3"}, {GridField::Location, "0"}, {GridField::HBL, "10"}},
                  "Insufficient number of Branchlines in system"},
        CheckCase{"Slope", kEnglish, Map{{GridField::Slope, "46"}},
                  "Roof slope should be a number between 0 and 45 degrees"},
        CheckCase{"Density", kEnglish, Map{{GridField::Den, "4.02"}},
                  "Density must be a positive number less than 4.0 gpm/sq. ft."},
        CheckCase{"DensityInternational", kMetric, Map{{GridField::Den, "160.02"}},
                  "Density must be a positive number less than 160 lpm/sq. m"},
        CheckCase{"Area", kEnglish, Map{{GridField::Area, "0.5"}},
                  "Area must be a positive number less than 10,000 sq. ft."},
        CheckCase{"KFactor", kEnglish, Map{{GridField::Kfactor, "31"}},
                  "Kfactor must be a positive number less than 30 gpm/psi^.5"},
        CheckCase{"BranchLines", kEnglish, Map{{GridField::BL, "41"}},
                  "# of Branch Lines must be between 2 and 40"},
        CheckCase{"HeadsPerLine", kEnglish, Map{{GridField::HBL, "41"}},
                  "# of Heads per Line must be between 2 and 40"},
        CheckCase{"BranchLineDiameter", kEnglish, Map{{GridField::BLDia, "0.69"}},
                  "Branch Line Diameter must be between 0.7 and 10.0 in."},
        CheckCase{"BranchLineDiameterInternational", kMetric,
                  Map{{GridField::BLDia, "16"}, {GridField::Area, "90"}},
                  "Branch Line Diameter must be between 17 and 254 mm"},
        CheckCase{"NearMainDiameter", kEnglish, Map{{GridField::NMDia, "11"}},
                  "Near Main Diameter must be between 0.7 and 10.0 in."},
        CheckCase{"FarMainDiameter", kEnglish, Map{{GridField::FMDia, "0.5"}},
                  "Far Main Diameter must be between 0.7 and 10.0 in."},
        CheckCase{"NippleDiameter", kEnglish, Map{{GridField::NipDia, "10.5"}},
                  "Riser Nipple Diameter must be between 0.0 and 10.0 in.  Zero denotes no "
                  "Riser Nipple"},
        CheckCase{"FeedDiameter", kEnglish, Map{{GridField::FeedDia3, "19"}},
                  "Feed Main Diameters must be between 0 and 18.0 in."},
        CheckCase{"NippleLength", kEnglish, Map{{GridField::NipLength, "-1"}},
                  "Riser Nipple Length must be a positive number"},
        CheckCase{"FeedLength", kEnglish, Map{{GridField::FeedLength2, "-5"}},
                  "Feed Main Length must be a positive number"},
        CheckCase{"FeedLocationBelowOne", kEnglish, Map{{GridField::Location, "0.5"}},
                  "Feed Location must be an Integer between 1 and the number of Branch Lines"},
        CheckCase{"Elevation", kEnglish, Map{{GridField::Elev, "1501"}},
                  "Elevation must be a positive number less than 1 500 ft."},
        CheckCase{"CFactor", kEnglish, Map{{GridField::Cfactor, "30"}},
                  "C factor must be a positive number between 35 and 200"},
        CheckCase{"DesignPressure", kEnglish, Map{{GridField::MEHP, "0"}},
                  "Enter Positive value for Design Pressure between 1 and 350 psi or calculate "
                  "Demand Area with Initial Calc."},
        CheckCase{"DesignPressureInternational", kMetric,
                  Map{{GridField::MEHP, "0.06"},
                      {GridField::Area, "90"},
                      {GridField::BLDia, "35"},
                      {GridField::NMDia, "78"},
                      {GridField::FMDia, "63"},
                      {GridField::FeedDia0, "102"}},
                  "Enter Positive value for Design Pressure between .06 and 24.1 bar or "
                  "calculate Demand Area with Initial Calc."},
        CheckCase{"FractionalFullLines", kEnglish,
                  Map{{GridField::FL, "2.5"},
                      {GridField::HL, "2"},
                      {GridField::OH, "1"},
                      {GridField::Heads, "6"}},
                  "# of Branch Lines, # of Heads per Line, # of Heads, Full Lines Flowing, "
                  "Heads per Full Line and Heads on Odd Line must be whole numbers"},
        CheckCase{"NoIterations", kEnglish, Map{{GridField::Iterations, "0"}},
                  "# of Iterations must be between 1 and 100, Default is 10"},
        CheckCase{"TooManyIterations", kEnglish, Map{{GridField::Iterations, "101"}},
                  "# of Iterations must be between 1 and 100, Default is 10"},
        CheckCase{"FractionalIterations", kEnglish, Map{{GridField::Iterations, "2.5"}},
                  "# of Iterations must be between 1 and 100, Default is 10"},
        CheckCase{"IterationsBelowOne", kEnglish, Map{{GridField::Iterations, "0.5"}},
                  "# of Iterations must be between 1 and 100, Default is 10"},
        CheckCase{"NoDemandAreaYet", kEnglish,
                  Map{{GridField::FL, "0"}, {GridField::HL, "0"}, {GridField::OH, "0"}},
                  "No demand area calculated: press Calc&Area first. It works out Full Lines "
                  "Flowing, Heads per Full Line and Heads on Odd Line."},
        CheckCase{"AreaChangedAfterSizing", kEnglish, Map{{GridField::Area, "1200"}},
                  "Insufficient number of heads flowing. Check demand area numbers."}),
    [](const testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

// Location 2.7 becomes "2", the whole part, not "3".
TEST(GridChecks, TheFeedLocationIsRewrittenAsItsWholePart) {
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, edited({{GridField::Location, "2.7"}}));
    EXPECT_EQ(result.status, GridDemandStatus::Completed);
    EXPECT_EQ(result.changed.at(GridField::Location), "2");
}

TEST(GridChecks, TheDesignPairIsCompletedAsCalcAreaDoes) {
    const GridDemandResult densityArea = runGridDemand(UnitSystem::English, edited({}));
    // Heads is 960 / 120 = 8.
    EXPECT_EQ(densityArea.changed.at(GridField::Heads), "8");
    EXPECT_EQ(densityArea.changed.at(GridField::MEHP), "18.37");  // (0.2 × 120 / 5.6)²
    const GridDemandResult headsPressure = runGridDemand(
        UnitSystem::English,
        edited({{GridField::DenArea, "0"}, {GridField::HeadsMEHP, "1"}, {GridField::MEHP, "7"}}));
    EXPECT_EQ(headsPressure.changed.at(GridField::Den), "0.12");  // 5.6 × √7 / 120 = 0.1235
    EXPECT_EQ(headsPressure.changed.at(GridField::Area), "960");
    // HPres repeats MEHP with two decimals.
    EXPECT_EQ(headsPressure.changed.at(GridField::HPres), "7.00");
}

// A field's control name and the edits that put the unreadable text "x1" into it.
struct BadTextCase {
    const char* field;
    GridFieldChanges edits;
};

class GridBadTexts : public testing::TestWithParam<BadTextCase> {};

TEST_P(GridBadTexts, AreRefusedNamingTheField) {
    const BadTextCase& c = GetParam();
    const GridDemandResult result = runGridDemand(UnitSystem::English, edited(c.edits));
    EXPECT_EQ(result.status, GridDemandStatus::Refused);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0], std::string("The field ") + c.field +
                                      " holds \"x1\", which is "
                                      "not a number. Enter a number and calculate again.");
    // focusField holds the control name, so the window can return to that field.
    EXPECT_EQ(result.focusField, c.field);
}

// IITER is read only when Table and DataIn are both set, so its row sets them too.
INSTANTIATE_TEST_SUITE_P(
    Fields, GridBadTexts,
    testing::Values(
        BadTextCase{"Den", {{GridField::Den, "x1"}}},
        BadTextCase{"Skew", {{GridField::Skew, "x1"}}},
        BadTextCase{"txtFeedLength(4)", {{GridField::FeedLength4, "x1"}}},
        BadTextCase{"IITER",
                    {{GridField::Table, "1"}, {GridField::DataIn, "1"}, {GridField::IITER, "x1"}}}),
    [](const testing::TestParamInfo<BadTextCase>& param) {
        std::string name = param.param.field;
        // Parentheses are dropped, so "txtFeedLength(4)" is named "txtFeedLength4".
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });

TEST(GridBadTexts, UnusedStopFieldsAreNotRead) {
    const GridDemandResult result = runGridDemand(
        UnitSystem::English, edited({{GridField::IITER, "x1"}, {GridField::FITER, ""}}));
    // With Table and DataIn left at the small design's values, an unreadable IITER and an empty
    // FITER do not stop the run.
    EXPECT_EQ(result.status, GridDemandStatus::Completed);
}

}  // namespace
}  // namespace floquist::grid
