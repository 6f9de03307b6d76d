/*
 * Tests the gradient analysis functions that the Gradient window uses, with no window involved.
 * calculateGradientLosses turns the static and residual readings of consecutive gauges into a loss
 * text for each stretch and reports the stretches whose loss came out negative.
 * chooseGradientStretch picks the next stretch to hand to the friction window for its C factor, or
 * refuses with a titled message. Further tests cover the per-field ranges, shortenedLocation, and
 * the zone layout and styles of the printed report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flowtest/GradientCalc.h"
#include "flowtest/GradientReport.h"

namespace floquist {
namespace {

using LossTexts = std::array<std::string, kGradientStretches>;

// The static and residual readings of one gauge.
struct Gauge {
    double stat, resid;
};

// Each loss box starts as shownLoss, so a test can see which stretches were rewritten. Gauges
// beyond the readings keep whatever GradientLossInput starts with.
GradientLossInput gauges(const std::vector<Gauge>& readings, const std::string& shownLoss = "0") {
    GradientLossInput input;
    input.loss.fill(shownLoss);
    for (std::size_t k = 0; k < readings.size(); ++k) {
        input.stat[k] = readings[k].stat;
        input.resid[k] = readings[k].resid;
    }
    return input;
}

// The loss of stretch k is the pressure drop at its far gauge minus the drop at its near gauge. It
// is written without trailing zeros, so it reads "6", not "6.00".
TEST(GradientLoss, LossIsTheGrowthOfTheDropAsPlainText) {
    // (68 - 52) - (70 - 60) = 6.
    const GradientLossResult result = calculateGradientLosses(gauges({{70, 60}, {68, 52}}));
    EXPECT_EQ(result.loss, (LossTexts{"6", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(result.negativeStretches.empty());
}

// Stretch 0 keeps "4" because its far gauge (70/60 then 20/0) has no residual. Stretch 1 is still
// computed, as (66 - 40.5) - (20 - 0) = 5.5, even though its near gauge has no residual.
TEST(GradientLoss, GaugesWithoutReadingKeepTheirLoss) {
    // Gauge 2 has no residual, gauges 4 on none at all: their losses keep "4".
    const GradientLossResult result =
        calculateGradientLosses(gauges({{70, 60}, {20, 0}, {66, 40.5}}, "4"));
    EXPECT_EQ(result.loss, (LossTexts{"4", "5.5", "4", "4", "4", "4", "4", "4", "4"}));
}

// Stretch 0 gives (68 - 60) - (70 - 60) = -2, so it is recorded and written as "0". Stretch 1 is
// still computed: (66 - 50.25) - 8 = 7.75.
TEST(GradientLoss, NegativeLossIsZeroedAndLaterStretchesStillComputed) {
    const GradientLossResult result =
        calculateGradientLosses(gauges({{70, 60}, {68, 60}, {66, 50.25}}));
    EXPECT_EQ(result.negativeStretches, (std::vector<std::size_t>{0}));
    EXPECT_EQ(result.loss[0], "0");
    EXPECT_EQ(result.loss[1], "7.75");
    EXPECT_EQ(kNegativeLossMessage, "Negative loss, calculation aborted, omit entry");
}

TEST(GradientLoss, EqualDropsGiveZeroLoss) {
    // Drops of 9.9 and 15.0 read the same at both gauges; the binary subtraction alone would
    // give ±7E-15 psi: a phantom loss, or a "negative loss" message.
    struct Case {
        Gauge near, far;
    };
    const Case cases[] = {
        {{70.1, 60.2}, {68.3, 58.4}}, {{70.3, 55.3}, {66.1, 51.1}}, {{65.7, 58.4}, {68.3, 61.0}}};
    for (const Case& c : cases) {
        const GradientLossResult result = calculateGradientLosses(gauges({c.near, c.far}));
        EXPECT_EQ(result.loss[0], "0") << c.near.stat << " " << c.far.stat;
        EXPECT_TRUE(result.negativeStretches.empty()) << c.near.stat << " " << c.far.stat;
    }
    // Drops of 9.9 and 13.2 give a real loss of 3.3. Whatever removes the phantom values must not
    // round this one away.
    EXPECT_EQ(calculateGradientLosses(gauges({{70.1, 60.2}, {68.3, 55.1}})).loss[0], "3.3");
}

// Input and expected outcome for chooseGradientStretch. stretch is compared only when the status
// is HandOff.
struct StretchCase {
    const char* name;
    double flow;
    LossTexts loss;
    LossTexts cFactor;
    GradientCStatus status;
    std::size_t stretch;
    const char* message;
};

void PrintTo(const StretchCase& c, std::ostream* os) {
    *os << c.name;
}

// Nine "0" texts: no loss and no C factor in any stretch.
const LossTexts kNone = {"0", "0", "0", "0", "0", "0", "0", "0", "0"};

// The chosen stretch is the first one that has a loss and whose C factor is "0". A zero flow is
// refused with a message. A loss after an empty stretch is refused as a blank entry, and a loss in
// every filled stretch that already has a C factor gives NoCorrespondingLoss. Messages are
// compared exactly as they stand.
const std::vector<StretchCase> kStretchCases = {
    {"FirstStretch",
     500,
     {"6", "3", "0", "0", "0", "0", "0", "0", "0"},
     kNone,
     GradientCStatus::HandOff,
     0,
     ""},
    {"NextWithoutC",
     500,
     {"6", "3", "0", "0", "0", "0", "0", "0", "0"},
     {"120", "0", "0", "0", "0", "0", "0", "0", "0"},
     GradientCStatus::HandOff,
     1,
     ""},
    {"NoFlow",
     0,
     {"6", "0", "0", "0", "0", "0", "0", "0", "0"},
     kNone,
     GradientCStatus::MissingFlow,
     0,
     "Flow must be greater than zero and less than 10,000 gpm"},
    {"Gap",
     500,
     {"4", "0", "3", "0", "0", "0", "0", "0", "0"},
     kNone,
     GradientCStatus::BlankEntry,
     0,
     "Blank entry detected, entries should be consectutive"},
    {"AllSolved",
     500,
     {"6", "3", "0", "0", "0", "0", "0", "0", "0"},
     {"120", "95", "0", "0", "0", "0", "0", "0", "0"},
     GradientCStatus::NoCorrespondingLoss,
     0,
     "C Factor Calculation aborted, No corresponding loss"},
    // Words typed into the unchecked boxes count as empty boxes.
    {"WordsCountAsEmpty",
     500,
     {"6", "x", "0", "0", "0", "0", "0", "0", "0"},
     {"n/a", "0", "0", "0", "0", "0", "0", "0", "0"},
     GradientCStatus::HandOff,
     0,
     ""},
};

// Fixture for the stretch table.
class GradientStretch : public testing::TestWithParam<StretchCase> {};

// Every refusal carries the title "Gradient Error"; a hand-off carries only the chosen stretch.
TEST_P(GradientStretch, ChoosesTheNextStretchOrRefuses) {
    const StretchCase& tc = GetParam();
    GradientCInput input;
    input.flow = tc.flow;
    input.loss = tc.loss;
    input.cFactor = tc.cFactor;
    const GradientCResult result = chooseGradientStretch(input);
    EXPECT_EQ(result.status, tc.status);
    EXPECT_EQ(result.message, tc.message);
    if (tc.status == GradientCStatus::HandOff) {
        EXPECT_EQ(result.stretch, tc.stretch);
    } else {
        EXPECT_EQ(result.title, "Gradient Error");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientStretch, testing::ValuesIn(kStretchCases),
                         [](const testing::TestParamInfo<StretchCase>& param) {
                             return std::string(param.param.name);
                         });

// Flow is left as GradientCInput sets it, and the refusal quotes the International limit in lpm
// instead of gpm.
TEST(GradientStretch, MetricFlowMessage) {
    GradientCInput input;
    input.units = UnitSystem::International;
    input.loss = kNone;
    input.cFactor = kNone;
    EXPECT_EQ(chooseGradientStretch(input).message,
              "Flow must be greater than zero and less than 38,000 lpm");
}

// English Stat accepts 400 and refuses 400.5. International Stat refuses 28.1. International Flow
// accepts 38000, so that upper limit is inclusive. Non-numeric text gets its own verdict,
// NotNumeric, not Refused.
TEST(GradientFields, RangesAndLocationLength) {
    const auto check = [](UnitSystem units, const char* name, const char* text) {
        return checkField(*findFieldRule(gradientFieldRules(units), name), text).verdict;
    };
    EXPECT_EQ(check(UnitSystem::English, "Stat", "400"), FieldVerdict::Accepted);
    EXPECT_EQ(check(UnitSystem::English, "Resid", "400.5"), FieldVerdict::Refused);
    EXPECT_EQ(check(UnitSystem::International, "Stat", "28.1"), FieldVerdict::Refused);
    EXPECT_EQ(check(UnitSystem::International, "Flow", "38000"), FieldVerdict::Accepted);
    EXPECT_EQ(check(UnitSystem::English, "Flow", "ten"), FieldVerdict::NotNumeric);

    // Text longer than ten characters is cut to its first ten, as "Hydrant 12A" (11) becomes
    // "Hydrant 12". Ten characters or fewer return nullopt.
    EXPECT_EQ(shortenedLocation("Hydrant 12A"), "Hydrant 12");
    EXPECT_EQ(shortenedLocation("Gauge10"), std::nullopt);
    EXPECT_EQ(shortenedLocation("0123456789"), std::nullopt);
    // Characters, not bytes: "Straße" counts 6.
    EXPECT_EQ(shortenedLocation("Straße 12345"), "Straße 123");
    EXPECT_EQ(shortenedLocation("Straße 123"), std::nullopt);
}

// Same hand-built zone helper as in the discharge report test: it pads with spaces up to each
// zone's first column.
std::string zoned(const std::vector<std::pair<int, std::string>>& items) {
    std::string line;
    for (const auto& [zone, text] : items) {
        line.resize(static_cast<std::size_t>((zone - 1) * ReportDocument::kZoneWidth), ' ');
        line += text;
    }
    return line;
}

// location[0] names the flow point, location[1] the first gauge, and location[2..10] the far gauge
// of each of the nine stretches. A stretch row pairs gauge k+1's readings with loss[k] and
// cFactor[k]. Twenty-three lines: five blank lines, the title, a blank, the flow heading and row,
// a blank, the first gauge's heading and row, a blank, the stretch heading and nine stretch rows.
// A location's trailing space is printed as given.
TEST(GradientReport, AllNineStretchesWithValuesOneZoneRightOfTheirHeadings) {
    GradientReportInput input;
    input.units = UnitSystem::English;
    input.location = {"Flow",   "Gauge1 ", "Gauge2", "Gauge3", "Gauge4", "Gauge5",
                      "Gauge6", "Gauge7",  "Gauge8", "Gauge9", "Gauge10"};
    input.flow = "1250";
    input.stat.fill("0");
    input.resid.fill("0");
    input.loss = kNone;
    input.cFactor = kNone;
    input.stat[0] = "70";
    input.resid[0] = "60";
    input.stat[1] = "68";
    input.resid[1] = "52";
    input.loss[0] = "6";
    input.cFactor[0] = "117";
    const ReportDocument report = buildGradientReport(input);
    const auto& lines = report.pages().at(0).lines;
    ASSERT_EQ(lines.size(), 23u);
    const std::vector<std::string> head = {
        "",
        "",
        "",
        "",
        "",
        zoned({{2, "FLOQUIST - GRADIENT ANALYSIS RESULTS"}}),
        "",
        zoned({{2, "Flow Location"}, {3, "Flow (gpm)"}}),
        zoned({{2, "Flow"}, {4, "1,250.0"}}),
        "",
        zoned({{2, "Remote Gauge"}, {3, "Static (psi)"}, {4, "Resid. (psi)"}}),
        zoned({{2, "Gauge1 "}, {4, "70.00"}, {5, "60.00"}}),
        "",
        zoned({{2, "Location"},
               {4, "Static (psi)"},
               {5, "Resid. (psi)"},
               {6, "Loss (psi)"},
               {7, "C Factor"}}),
        zoned({{2, "Gauge2"}, {4, "68.00"}, {5, "52.00"}, {6, "6.00"}, {7, "117"}}),
        zoned({{2, "Gauge3"}, {4, "0.00"}, {5, "0.00"}, {6, "0.00"}, {7, "0"}}),
    };
    for (std::size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(report.lineText(0, i), head[i]) << "line " << i;
    }
    EXPECT_EQ(report.lineText(0, 22),
              zoned({{2, "Gauge10"}, {4, "0.00"}, {5, "0.00"}, {6, "0.00"}, {7, "0"}}));
    // The title and the three headings carry the blue styles; the first item of every data row
    // keeps the default style.
    EXPECT_EQ(lines[5].items.at(0).style, (ReportStyle{true, true, ReportColour::Blue}));
    for (std::size_t heading : {7u, 10u, 13u}) {
        EXPECT_EQ(lines[heading].items.at(0).style, (ReportStyle{false, true, ReportColour::Blue}));
    }
    for (std::size_t data : {8u, 11u, 14u, 22u}) {
        EXPECT_EQ(lines[data].items.at(0).style, ReportStyle{});
    }
}

// Only the unit words in the three headings change; the locations are left as GradientReportInput
// sets them.
TEST(GradientReport, MetricHeadings) {
    GradientReportInput input;
    input.units = UnitSystem::International;
    input.flow = "0";
    input.stat.fill("0");
    input.resid.fill("0");
    input.loss = kNone;
    input.cFactor = kNone;
    const ReportDocument report = buildGradientReport(input);
    EXPECT_EQ(report.lineText(0, 7), zoned({{2, "Flow Location"}, {3, "Flow (lpm)"}}));
    EXPECT_EQ(report.lineText(0, 10),
              zoned({{2, "Remote Gauge"}, {3, "Static (bar)"}, {4, "Resid. (bar)"}}));
    EXPECT_EQ(report.lineText(0, 13), zoned({{2, "Location"},
                                             {4, "Static (bar)"},
                                             {5, "Resid. (bar)"},
                                             {6, "Loss (bar)"},
                                             {7, "C Factor"}}));
}

}  // namespace
}  // namespace floquist
