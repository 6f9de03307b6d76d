#include <gtest/gtest.h>

#include "grid/GridArea.h"
#include "grid/GridFields.h"

namespace floquist::grid {
namespace {

using Texts = GridFieldTexts;

Texts withFields(const Texts& overrides) {
    Texts fields = designGridFields();
    for (const auto& [name, text] : overrides) {
        fields[name] = text;
    }
    return fields;
}

// The English example grid: 12 lines of 10 heads, 1.25-in. branch lines on outriggers.
Texts englishGrid(const Texts& overrides = {}) {
    Texts fields = withFields({{"Den", "0.2"},
                               {"Area", "1500"},
                               {"HdSp", "12"},
                               {"LineSp", "10"},
                               {"Kfactor", "5.6"},
                               {"BL", "12"},
                               {"HBL", "10"},
                               {"BLDia", "1.25"},
                               {"MediumArea", "1"},
                               {"SquareArea", "0"}});
    for (const auto& [name, text] : overrides) {
        fields[name] = text;
    }
    return fields;
}

// ---- Calc&Area ----------------------------------------------------------------------------

struct AreaCase {
    const char* name;
    UnitSystem units;
    Texts fields;
    Texts expected;  // changed texts; fields not named must not change
    const char* message;
};

void PrintTo(const AreaCase& c, std::ostream* out) {
    *out << c.name;
}

class CalcAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(CalcAreaTest, WritesTheDemandAreaOrRefuses) {
    const AreaCase& c = GetParam();
    const GridCommandResult result = calcArea(c.units, c.fields);
    if (c.message[0] != '\0') {
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0], c.message);
    } else {
        EXPECT_TRUE(result.messages.empty()) << result.messages[0];
    }
    EXPECT_EQ(result.changed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, CalcAreaTest,
    ::testing::Values(
        // 0.999 + 12.5 gives 13 heads; (0.2 x 120 / 5.6)^2 = 18.367; L = 46.48 gives 4 heads
        // a line; skew 67 x (4/10)^1.85 / 12 = 1.02.
        AreaCase{"WorkedExample",
                 UnitSystem::English,
                 englishGrid(),
                 {{"Heads", "13"},
                  {"MEHP", "18.37"},
                  {"HL", "4"},
                  {"FL", "3"},
                  {"OH", "1"},
                  {"Skew", "1"}},
                 ""},
        // 12 heads, no odd line: skew 67 x (3/9)^1.85 / 12 = 0.73.
        AreaCase{"NoOddLine",
                 UnitSystem::English,
                 englishGrid({{"Area", "1440"}}),
                 {{"Heads", "12"},
                  {"MEHP", "18.37"},
                  {"HL", "4"},
                  {"FL", "3"},
                  {"OH", "0"},
                  {"Skew", "1"}},
                 ""},
        // Shape 2.0 on lines of 3 heads: HL is cut to HBL and FL grows; the skew estimate 1 is
        // capped by (HBL - HL) / 2 = 0.
        AreaCase{"LongAreaCutToLine",
                 UnitSystem::English,
                 englishGrid({{"HBL", "3"}, {"MediumArea", "0"}, {"LongestArea", "1"}}),
                 {{"Heads", "13"},
                  {"MEHP", "18.37"},
                  {"HL", "3"},
                  {"FL", "4"},
                  {"OH", "1"},
                  {"Skew", "0"}},
                 ""},
        // Heads-Pressure: Den = 5.6 x sqrt(7) / 100 = 0.148, Area 2000.
        AreaCase{"HeadsPressure",
                 UnitSystem::English,
                 englishGrid({{"DenArea", "0"},
                              {"HeadsMEHP", "1"},
                              {"Heads", "20"},
                              {"MEHP", "7"},
                              {"HdSp", "10"},
                              {"LineSp", "10"},
                              {"BL", "20"}}),
                 {{"Den", "0.15"},
                  {"Area", "2000"},
                  {"HL", "6"},
                  {"FL", "3"},
                  {"OH", "2"},
                  {"Skew", "0"}},
                 ""},
        // Three full lines and an odd line need a fifth line: the area is written, Skew not.
        AreaCase{"TooFewLines",
                 UnitSystem::English,
                 englishGrid({{"BL", "4"}}),
                 {{"Heads", "13"}, {"MEHP", "18.37"}, {"HL", "4"}, {"FL", "3"}, {"OH", "1"}},
                 "Insufficient number of Branchlines in system"},
        // International: 3.0 x 3.0 m, 8.15 mm/min over 139.4 sq. m, K 80.
        AreaCase{"International",
                 UnitSystem::International,
                 withFields({{"Den", "8.15"},
                             {"Area", "139.4"},
                             {"HdSp", "3"},
                             {"LineSp", "3"},
                             {"Kfactor", "80"},
                             {"BL", "12"},
                             {"HBL", "10"},
                             {"BLDia", "32"}}),
                 {{"Heads", "16"},
                  {"MEHP", "0.841"},
                  {"HL", "4"},
                  {"FL", "4"},
                  {"OH", "0"},
                  {"Skew", "2"}},
                 ""},
        AreaCase{"SpacingTooSmall",
                 UnitSystem::English,
                 englishGrid({{"HdSp", "4"}, {"LineSp", "6"}}),
                 {},
                 "Inadequate sprinkler head spacing"},
        AreaCase{"TooManyLines",
                 UnitSystem::English,
                 englishGrid({{"BL", "41"}}),
                 {},
                 "# of Branch Lines must be between 2 and 40"},
        AreaCase{"TooFewHeadsPerLine",
                 UnitSystem::English,
                 englishGrid({{"HBL", "1"}}),
                 {},
                 "# of Heads per Line must be between 2 and 40"},
        AreaCase{"ThinBranchLine",
                 UnitSystem::English,
                 englishGrid({{"BLDia", "0.5"}}),
                 {},
                 "Branch Line Diameter must be between 0.7 and 10.0 in."},
        AreaCase{"ThinBranchLineMetric",
                 UnitSystem::International,
                 withFields({{"BLDia", "16"}}),
                 {},
                 "Branch Line Diameter must be between 17 and 254 mm"},
        AreaCase{"NoArea",
                 UnitSystem::English,
                 englishGrid({{"Area", "0"}}),
                 {},
                 "Enter numeric value for Area."},
        AreaCase{"NoKFactor",
                 UnitSystem::English,
                 englishGrid({{"Kfactor", "0"}}),
                 {},
                 "Kfactor must be a positive number less than 30 gpm/psi^.5"},
        // No heads in Heads-Pressure mode would divide by zero heads per line.
        AreaCase{"HeadsPressureWithoutHeads",
                 UnitSystem::English,
                 englishGrid({{"DenArea", "0"}, {"HeadsMEHP", "1"}, {"Heads", "0"}, {"MEHP", "7"}}),
                 {},
                 "Enter numeric value for # of Heads."}),
    [](const ::testing::TestParamInfo<AreaCase>& param) { return std::string(param.param.name); });

TEST(CalcArea, FiveByFiveFeetIsEnough) {
    const GridCommandResult result =
        calcArea(UnitSystem::English, englishGrid({{"HdSp", "5"}, {"LineSp", "5"}}));
    EXPECT_TRUE(result.messages.empty());
}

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
    const GridCommandResult result = convertDesign(UnitSystem::English, englishGrid());
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.changed, (Texts{{"Heads", "13"}, {"MEHP", "18.37"}}));
}

TEST(ConvertDesign, HeadsPressureGivesDensityAndArea) {
    const Texts fields = englishGrid({{"DenArea", "0"},
                                      {"HeadsMEHP", "1"},
                                      {"Heads", "20"},
                                      {"MEHP", "7"},
                                      {"HdSp", "10"},
                                      {"LineSp", "10"}});
    EXPECT_EQ(convertDesign(UnitSystem::English, fields).changed,
              (Texts{{"Den", "0.15"}, {"Area", "2000"}}));
    EXPECT_EQ(convertDesign(UnitSystem::International, withFields({{"DenArea", "0"},
                                                                   {"HeadsMEHP", "1"},
                                                                   {"Heads", "12"},
                                                                   {"MEHP", "0.5"},
                                                                   {"HdSp", "3"},
                                                                   {"LineSp", "3.5"},
                                                                   {"Kfactor", "80"}}))
                  .changed,
              (Texts{{"Den", "5.4"}, {"Area", "126.0"}}));
}

TEST(ConvertDesign, RefusalsChangeNothing) {
    const struct {
        Texts fields;
        const char* message;
    } cases[] = {
        {englishGrid({{"Den", "0"}}), "Enter numeric value for Density."},
        {englishGrid({{"Area", "0"}}), "Enter numeric value for Area."},
        {englishGrid({{"DenArea", "0"}, {"HeadsMEHP", "1"}}),
         "Enter numeric value for # of Heads."},
        {englishGrid({{"DenArea", "0"}, {"HeadsMEHP", "1"}, {"Heads", "4"}}),
         "Enter numeric value for Design Pressure."},
        {englishGrid({{"Kfactor", "0"}}), "Enter numeric value for K factor."},
        {englishGrid({{"HdSp", "-1"}}), "Head spacing should be a positive number"},
        {englishGrid({{"LineSp", "-1"}}), "Line spacing should be a positive number"},
        {englishGrid({{"HdSp", "4"}, {"LineSp", "6"}}), "Inadequate sprinkler head spacing"},
    };
    for (const auto& c : cases) {
        const GridCommandResult result = convertDesign(UnitSystem::English, c.fields);
        ASSERT_EQ(result.messages.size(), 1u) << c.message;
        EXPECT_EQ(result.messages[0], c.message);
        EXPECT_TRUE(result.changed.empty()) << c.message;
    }
}

// ---- Pipe schedules -------------------------------------------------------------------------

TEST(ConvertSchedule, MainsUseTheCommonBandsAndFeedMainsTheirOwn) {
    const Texts fields = withFields({{"BLDia", "2.3"},
                                     {"NMDia", "3"},
                                     {"FMDia", "2"},
                                     {"NipDia", "0"},
                                     {"txtFeedDia(0)", "2.067"},
                                     {"txtFeedDia(1)", "2.3"},
                                     {"txtFeedDia(2)", "0.7"},
                                     {"Thresh", "2.5"}});
    const Texts nominal =
        convertSchedule(UnitSystem::English, fields, PipeConversion::Nominal).changed;
    EXPECT_EQ(nominal.at("BLDia"), "2.5");
    EXPECT_EQ(nominal.at("txtFeedDia(0)"), "2");
    EXPECT_EQ(nominal.at("txtFeedDia(1)"), "2.3");
    EXPECT_EQ(nominal.at("txtFeedDia(2)"), "0.7");
    EXPECT_EQ(nominal.at("NipDia"), "0");

    const Texts ten =
        convertSchedule(UnitSystem::English, fields, PipeConversion::Schedule10).changed;
    EXPECT_EQ(ten.at("FMDia"), "2");  // below the threshold
    EXPECT_EQ(ten.at("NMDia"), "3.26");
    EXPECT_EQ(ten.at("BLDia"), "2.3");  // 2.3 is below 2.5

    const Texts forty = convertSchedule(UnitSystem::International, withFields({{"BLDia", "32"}}),
                                        PipeConversion::Schedule40)
                            .changed;
    EXPECT_EQ(forty.at("BLDia"), "35.05");
}

}  // namespace
}  // namespace floquist::grid
