/*
 * Tests the grid design commands that work on field texts: calcArea, convertDesign,
 * convertSchedule and the branch-end allowance. Each test builds a full field set by overlaying
 * changes on the design defaults, runs a command, and compares the returned messages and the exact
 * map of changed fields. Parameterised cases cover a worked English design, its variants, a metric
 * design and each refusal, with the derivation of their numbers beside them. A refusal must report
 * exactly one message.
 */
#include <gtest/gtest.h>

#include "grid/GridArea.h"
#include "grid/GridFields.h"

namespace floquist::grid {
namespace {

using Texts = GridFieldTexts;
using Changes = GridFieldChanges;

// Starting from designGridFields gives every field a text, so a test only names the fields that
// matter to it.
Texts withFields(const Changes& overrides) {
    Texts fields = designGridFields();
    for (const auto& [field, text] : overrides) {
        fields[field] = text;
    }
    return fields;
}

// The English example grid: 12 lines of 10 heads, 1.25-in. branch lines on outriggers.
Texts englishGrid(const Changes& overrides = {}) {
    // The example values go in first and the caller's overrides after, so an override replaces an
    // example value as well as a default.
    Texts fields = withFields({{GridField::Den, "0.2"},
                               {GridField::Area, "1500"},
                               {GridField::HdSp, "12"},
                               {GridField::LineSp, "10"},
                               {GridField::Kfactor, "5.6"},
                               {GridField::BL, "12"},
                               {GridField::HBL, "10"},
                               {GridField::BLDia, "1.25"},
                               {GridField::MediumArea, "1"},
                               {GridField::SquareArea, "0"}});
    for (const auto& [field, text] : overrides) {
        fields[field] = text;
    }
    return fields;
}

// ---- Calc&Area ----------------------------------------------------------------------------

struct AreaCase {
    const char* name;
    UnitSystem units;
    Texts fields;
    Changes expected;  // changed texts; fields not named must not change
    const char* message;
};

// Lets gtest show a failing case by its name instead of its raw bytes.
void PrintTo(const AreaCase& c, std::ostream* out) {
    *out << c.name;
}

class CalcAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(CalcAreaTest, WritesTheDemandAreaOrRefuses) {
    const AreaCase& c = GetParam();
    const GridCommandResult result = calcArea(c.units, c.fields);
    // An empty expected message means the command must succeed with no message at all.
    if (c.message[0] != '\0') {
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0], c.message);
    } else {
        // The streamed text is evaluated only when the expectation fails, which is exactly when
        // messages holds an entry to show.
        EXPECT_TRUE(result.messages.empty()) << result.messages[0];
    }
    // Comparing the whole map also checks that refusals, whose expected map is empty, write
    // nothing.
    EXPECT_EQ(result.changed, c.expected);
}

// The generator lambda at the end names each case by its name field, so those names must be unique
// identifiers. In International, 139.4 / 9 + 0.999 = 16.49 gives 16 heads, laid out as 4 full
// lines of 4 with no odd head, and MEHP is (8.15 x 9 / 80)^2 = 0.8407. In HeadsPressure, 20 heads
// make 3 lines of 6 plus 2, and the area is 20 x 10 x 10 = 2000. TooFewLines expects a message and
// a partial change map at once.
INSTANTIATE_TEST_SUITE_P(
    Designs, CalcAreaTest,
    ::testing::Values(
        // 0.999 + 12.5 gives 13 heads; (0.2 x 120 / 5.6)^2 = 18.367; L = 46.48 gives 4 heads
        // a line; skew 67 x (4/10)^1.85 / 12 = 1.02.
        AreaCase{"WorkedExample",
                 UnitSystem::English,
                 englishGrid(),
                 {{GridField::Heads, "13"},
                  {GridField::MEHP, "18.37"},
                  {GridField::HL, "4"},
                  {GridField::FL, "3"},
                  {GridField::OH, "1"},
                  {GridField::Skew, "1"}},
                 ""},
        // 12 heads, no odd line: skew 67 x (3/9)^1.85 / 12 = 0.73.
        AreaCase{"NoOddLine",
                 UnitSystem::English,
                 englishGrid({{GridField::Area, "1440"}}),
                 {{GridField::Heads, "12"},
                  {GridField::MEHP, "18.37"},
                  {GridField::HL, "4"},
                  {GridField::FL, "3"},
                  {GridField::OH, "0"},
                  {GridField::Skew, "1"}},
                 ""},
        // Shape 2.0 on lines of 3 heads: HL is cut to HBL and FL grows; the skew estimate 1 is
        // capped by (HBL - HL) / 2 = 0.
        AreaCase{"LongAreaCutToLine",
                 UnitSystem::English,
                 englishGrid({{GridField::HBL, "3"},
                              {GridField::MediumArea, "0"},
                              {GridField::LongestArea, "1"}}),
                 {{GridField::Heads, "13"},
                  {GridField::MEHP, "18.37"},
                  {GridField::HL, "3"},
                  {GridField::FL, "4"},
                  {GridField::OH, "1"},
                  {GridField::Skew, "0"}},
                 ""},
        // Heads-Pressure: Den = 5.6 x sqrt(7) / 100 = 0.148, Area 2000.
        AreaCase{"HeadsPressure",
                 UnitSystem::English,
                 englishGrid({{GridField::DenArea, "0"},
                              {GridField::HeadsMEHP, "1"},
                              {GridField::Heads, "20"},
                              {GridField::MEHP, "7"},
                              {GridField::HdSp, "10"},
                              {GridField::LineSp, "10"},
                              {GridField::BL, "20"}}),
                 {{GridField::Den, "0.15"},
                  {GridField::Area, "2000"},
                  {GridField::HL, "6"},
                  {GridField::FL, "3"},
                  {GridField::OH, "2"},
                  {GridField::Skew, "0"}},
                 ""},
        // Three full lines and an odd line need a fifth line: the area is written, Skew not.
        AreaCase{"TooFewLines",
                 UnitSystem::English,
                 englishGrid({{GridField::BL, "4"}}),
                 {{GridField::Heads, "13"},
                  {GridField::MEHP, "18.37"},
                  {GridField::HL, "4"},
                  {GridField::FL, "3"},
                  {GridField::OH, "1"}},
                 "Insufficient number of Branchlines in system"},
        // International: 3.0 x 3.0 m, 8.15 mm/min over 139.4 sq. m, K 80.
        AreaCase{"International",
                 UnitSystem::International,
                 withFields({{GridField::Den, "8.15"},
                             {GridField::Area, "139.4"},
                             {GridField::HdSp, "3"},
                             {GridField::LineSp, "3"},
                             {GridField::Kfactor, "80"},
                             {GridField::BL, "12"},
                             {GridField::HBL, "10"},
                             {GridField::BLDia, "32"}}),
                 {{GridField::Heads, "16"},
                  {GridField::MEHP, "0.841"},
                  {GridField::HL, "4"},
                  {GridField::FL, "4"},
                  {GridField::OH, "0"},
                  {GridField::Skew, "2"}},
                 ""},
        AreaCase{"SpacingTooSmall",
                 UnitSystem::English,
                 englishGrid({{GridField::HdSp, "4"}, {GridField::LineSp, "6"}}),
                 {},
                 "Inadequate sprinkler head spacing"},
        AreaCase{"TooManyLines",
                 UnitSystem::English,
                 englishGrid({{GridField::BL, "41"}}),
                 {},
                 "# of Branch Lines must be between 2 and 40"},
        AreaCase{"TooFewHeadsPerLine",
                 UnitSystem::English,
                 englishGrid({{GridField::HBL, "1"}}),
                 {},
                 "# of Heads per Line must be between 2 and 40"},
        AreaCase{"ThinBranchLine",
                 UnitSystem::English,
                 englishGrid({{GridField::BLDia, "0.5"}}),
                 {},
                 "Branch Line Diameter must be between 0.7 and 10.0 in."},
        AreaCase{"ThinBranchLineMetric",
                 UnitSystem::International,
                 withFields({{GridField::BLDia, "16"}}),
                 {},
                 "Branch Line Diameter must be between 17 and 254 mm"},
        AreaCase{"NoArea",
                 UnitSystem::English,
                 englishGrid({{GridField::Area, "0"}}),
                 {},
                 "Enter numeric value for Area."},
        AreaCase{"NoKFactor",
                 UnitSystem::English,
                 englishGrid({{GridField::Kfactor, "0"}}),
                 {},
                 "Kfactor must be a positive number less than 30 gpm/psi^.5"},
        // No heads in Heads-Pressure mode would divide by zero heads per line.
        AreaCase{"HeadsPressureWithoutHeads",
                 UnitSystem::English,
                 englishGrid({{GridField::DenArea, "0"},
                              {GridField::HeadsMEHP, "1"},
                              {GridField::Heads, "0"},
                              {GridField::MEHP, "7"}}),
                 {},
                 "Enter numeric value for # of Heads."}),
    [](const ::testing::TestParamInfo<AreaCase>& param) { return std::string(param.param.name); });

// The 5 by 5 ft spacing is accepted while the 4 by 6 of SpacingTooSmall is refused, so the spacing
// check lies between these two.
TEST(CalcArea, FiveByFiveFeetIsEnough) {
    const GridCommandResult result = calcArea(
        UnitSystem::English, englishGrid({{GridField::HdSp, "5"}, {GridField::LineSp, "5"}}));
    EXPECT_TRUE(result.messages.empty());
}

// The second argument selects one of two tables. 1.25 in. gives 7 or 3 ft and 0.9 in. gives 4 or 3
// ft, while 0.625 and 12 in. get no allowance with true.
TEST(BranchEndAllowance, BandsExcludeTheirLowerBound) {
    EXPECT_EQ(branchEndAllowanceFeet(1.25, true), 7);
    EXPECT_EQ(branchEndAllowanceFeet(1.25, false), 3);
    EXPECT_EQ(branchEndAllowanceFeet(0.9, true), 4);
    EXPECT_EQ(branchEndAllowanceFeet(0.9, false), 3);
    EXPECT_EQ(branchEndAllowanceFeet(0.625, true), 0);
    EXPECT_EQ(branchEndAllowanceFeet(12, true), 0);
}

// ---- Convert --------------------------------------------------------------------------------

TEST(ConvertDesign, DensityAreaGivesHeadsAndPressure) {
    // The same design as WorkedExample gives the same Heads and MEHP texts, but here only those
    // two fields change.
    const GridCommandResult result = convertDesign(UnitSystem::English, englishGrid());
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.changed, (Changes{{GridField::Heads, "13"}, {GridField::MEHP, "18.37"}}));
}

TEST(ConvertDesign, HeadsPressureGivesDensityAndArea) {
    // The same heads, pressure and spacing as calcArea's HeadsPressure case give the same Den and
    // Area.
    const Texts fields = englishGrid({{GridField::DenArea, "0"},
                                      {GridField::HeadsMEHP, "1"},
                                      {GridField::Heads, "20"},
                                      {GridField::MEHP, "7"},
                                      {GridField::HdSp, "10"},
                                      {GridField::LineSp, "10"}});
    EXPECT_EQ(convertDesign(UnitSystem::English, fields).changed,
              (Changes{{GridField::Den, "0.15"}, {GridField::Area, "2000"}}));
    // Worked in metric, 80 x sqrt(0.5) = 56.57 per head over 3 x 3.5 = 10.5 gives a density of
    // 5.39, shown as "5.4". The area is 12 x 10.5, shown as "126.0", with one decimal where the
    // English area has none.
    EXPECT_EQ(convertDesign(UnitSystem::International, withFields({{GridField::DenArea, "0"},
                                                                   {GridField::HeadsMEHP, "1"},
                                                                   {GridField::Heads, "12"},
                                                                   {GridField::MEHP, "0.5"},
                                                                   {GridField::HdSp, "3"},
                                                                   {GridField::LineSp, "3.5"},
                                                                   {GridField::Kfactor, "80"}}))
                  .changed,
              (Changes{{GridField::Den, "5.4"}, {GridField::Area, "126.0"}}));
}

TEST(ConvertDesign, RefusalsChangeNothing) {
    // A local struct keeps each field set beside the one message it must produce.
    const struct {
        Texts fields;
        const char* message;
    } cases[] = {
        {englishGrid({{GridField::Den, "0"}}), "Enter numeric value for Density."},
        {englishGrid({{GridField::Area, "0"}}), "Enter numeric value for Area."},
        {englishGrid({{GridField::DenArea, "0"}, {GridField::HeadsMEHP, "1"}}),
         "Enter numeric value for # of Heads."},
        {englishGrid(
             {{GridField::DenArea, "0"}, {GridField::HeadsMEHP, "1"}, {GridField::Heads, "4"}}),
         "Enter numeric value for Design Pressure."},
        {englishGrid({{GridField::Kfactor, "0"}}), "Enter numeric value for K factor."},
        {englishGrid({{GridField::HdSp, "-1"}}), "Head spacing should be a positive number"},
        {englishGrid({{GridField::LineSp, "-1"}}), "Line spacing should be a positive number"},
        {englishGrid({{GridField::HdSp, "4"}, {GridField::LineSp, "6"}}),
         "Inadequate sprinkler head spacing"},
    };
    // Every case runs in English units. A K factor of 0 here gives "Enter numeric value for K
    // factor.", while calcArea refuses the same field with its range message, so the two commands'
    // texts differ.
    for (const auto& c : cases) {
        const GridCommandResult result = convertDesign(UnitSystem::English, c.fields);
        // ASSERT ends the whole test at the first case with no message or several, before
        // messages[0] is read.
        ASSERT_EQ(result.messages.size(), 1u) << c.message;
        EXPECT_EQ(result.messages[0], c.message);
        EXPECT_TRUE(result.changed.empty()) << c.message;
    }
}

// ---- Pipe schedules -------------------------------------------------------------------------

TEST(ConvertSchedule, MainsUseTheCommonBandsAndFeedMainsTheirOwn) {
    // BLDia and FeedDia1 both get 2.3, so the common bands and the feed-main bands can be told
    // apart by their results.
    const Texts fields = withFields({{GridField::BLDia, "2.3"},
                                     {GridField::NMDia, "3"},
                                     {GridField::FMDia, "2"},
                                     {GridField::NipDia, "0"},
                                     {GridField::FeedDia0, "2.067"},
                                     {GridField::FeedDia1, "2.3"},
                                     {GridField::FeedDia2, "0.7"},
                                     {GridField::Thresh, "2.5"}});
    const Changes nominal =
        convertSchedule(UnitSystem::English, fields, PipeConversion::Nominal).changed;
    // at throws if a field is missing from the changed map, so each field read here must be
    // reported even when its text stays the same, as FeedDia1's "2.3" does.
    EXPECT_EQ(nominal.at(GridField::BLDia), "2.5");
    // Under nominal conversion 2.067 becomes "2".
    EXPECT_EQ(nominal.at(GridField::FeedDia0), "2");
    EXPECT_EQ(nominal.at(GridField::FeedDia1), "2.3");
    EXPECT_EQ(nominal.at(GridField::FeedDia2), "0.7");
    EXPECT_EQ(nominal.at(GridField::NipDia), "0");

    // Under Schedule10 only NMDia, the one main at or above Thresh 2.5, gets a new text.
    const Changes ten =
        convertSchedule(UnitSystem::English, fields, PipeConversion::Schedule10).changed;
    EXPECT_EQ(ten.at(GridField::FMDia), "2");  // below the threshold
    EXPECT_EQ(ten.at(GridField::NMDia), "3.26");
    EXPECT_EQ(ten.at(GridField::BLDia), "2.3");  // 2.3 is below 2.5

    // A metric BLDia of 32, with every other field at its default, becomes "35.05" under
    // Schedule40.
    const Changes forty =
        convertSchedule(UnitSystem::International, withFields({{GridField::BLDia, "32"}}),
                        PipeConversion::Schedule40)
            .changed;
    EXPECT_EQ(forty.at(GridField::BLDia), "35.05");
}

}  // namespace
}  // namespace floquist::grid
