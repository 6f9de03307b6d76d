#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/NumberFormat.h"
#include "network/DesignArea.h"
#include "network/NetworkFile.h"
#include "network/NetworkPackage.h"
#include "network/tests/NetworkTestSupport.h"

namespace floquist::network {
namespace {

struct PackageCase {
    std::string name;
    std::string file;
    UnitSystem units;
};

std::string caseName(const ::testing::TestParamInfo<PackageCase>& info) {
    return info.param.name;
}

Network opened(const std::string& file, UnitSystem units) {
    NetworkFileReading read = openNetworkFile(std::filesystem::path(NETWORK_TEST_DATA) / file);
    EXPECT_TRUE(read.network.has_value()) << read.error;
    Network n = read.network.value_or(Network{});
    if (n.design.search) {
        // The floor's most demanding design area flows, as the command line solves it.
        const DesignAreaSearch search = searchDesignArea(n, designCriteria(n));
        EXPECT_TRUE(search.ok) << search.message;
        n = withOpenHeads(n, designCriteria(n), search.ranked.front().heads);
    }
    n = test_support::convertedTo(n, units);
    n.project.project = "Warehouse 7";
    n.project.date = "2026-12-14";
    return n;
}

double number(const std::string& text) {
    const std::optional<double> value = parseDisplayedNumber(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(NAN);
}

class NetworkPackageTest : public ::testing::TestWithParam<PackageCase> {
  protected:
    void SetUp() override {
        network_ = opened(GetParam().file, GetParam().units);
        network_.velocityPressure = GetParam().name.ends_with("velocity");
        result_ = solveNetwork(network_);
        ASSERT_TRUE(result_.solved()) << result_.message;
        package_ = buildNetworkPackage({.network = &network_,
                                        .result = &result_,
                                        .fileName = GetParam().file,
                                        .withGraph = true});
    }
    Network network_;
    NetworkResult result_;
    NetworkPackage package_;
};

// Every printed worksheet row balances as printed: upstream = downstream + friction loss +
// elevation pressure, to 0.01 psi or 0.001 bar; one row per pipe that carries water.
TEST_P(NetworkPackageTest, EveryPrintedWorksheetRowBalances) {
    const double tolerance = network_.units == UnitSystem::English ? 0.01 : 0.001;
    ASSERT_EQ(package_.worksheet.size(), network_.pipes.size());
    for (const PrintedWorksheetRow& row : package_.worksheet) {
        EXPECT_NEAR(number(row.pressureUpstream),
                    number(row.pressureDownstream) + number(row.frictionLoss) +
                        number(row.elevationPressure),
                    tolerance)
            << row.pipe;
        EXPECT_EQ(package_.sheets.at(row.page), "Worksheet");
        // What the record says was printed stands on that page.
        const auto& texts = package_.document.pages().at(row.page).texts;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const ReportText& t) {
            return t.text == row.pressureUpstream;
        })) << row.pipe;
    }
}

// Every page: the project and its date at the head, "page k of n" at the foot, no type below
// 8 points, nothing past the page's edges.
TEST_P(NetworkPackageTest, EveryPageCarriesItsHeadAndFoot) {
    const auto& pages = package_.document.pages();
    ASSERT_EQ(package_.sheets.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& texts = pages[p].texts;
        const auto has = [&](const std::string& text) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const ReportText& t) { return t.text == text; });
        };
        EXPECT_TRUE(has("Warehouse 7")) << "page " << p + 1;
        EXPECT_TRUE(has("Date: 2026-12-14")) << "page " << p + 1;
        EXPECT_TRUE(has("page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())));
        const bool landscape = pages[p].orientation == ReportOrientation::Landscape;
        const double width = landscape ? kPlacedPageLong : kPlacedPageShort;
        const double height = landscape ? kPlacedPageShort : kPlacedPageLong;
        for (const ReportText& t : texts) {
            EXPECT_GE(t.points, 8) << t.text;
            const double w = reportTextWidth(t.text, t.points, t.style.bold);
            const double left = t.align == ReportText::Align::Left    ? t.x
                                : t.align == ReportText::Align::Right ? t.x - w
                                                                      : t.x - w / 2;
            EXPECT_GE(left, -0.01) << "page " << p + 1 << ": " << t.text;
            EXPECT_LE(left + w, width + 0.01) << "page " << p + 1 << ": " << t.text;
            EXPECT_LE(t.y + kReportLineSpacing * t.points, height + 0.01) << t.text;
        }
    }
}

// A table fills its page before it breaks: the last row of every page that its table runs on
// from lies in the lower fifth of the page.
TEST_P(NetworkPackageTest, ATableFillsItsPageBeforeItBreaks) {
    const auto& pages = package_.document.pages();
    int broken = 0;
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
        if (package_.sheets[p] != package_.sheets[p + 1]) {
            continue;
        }
        ++broken;
        const bool landscape = pages[p].orientation == ReportOrientation::Landscape;
        const double height = landscape ? kPlacedPageShort : kPlacedPageLong;
        const double foot = height - kReportLineSpacing * 8;  // the foot's line
        double lowest = 0;
        for (const ReportText& t : pages[p].texts) {
            if (t.y < foot - 1) {
                lowest = std::max(lowest, t.y + kReportLineSpacing * t.points);
            }
        }
        EXPECT_GE(lowest, 0.8 * height) << "page " << p + 1 << " (" << package_.sheets[p] << ")";
    }
    if (network_.pipes.size() > 40) {
        EXPECT_GT(broken, 0);  // the case shows a break
    }
}

// On the drawing no label crosses another, a symbol or a pipe, and every node is named beside
// it or in the legend.
TEST_P(NetworkPackageTest, TheDrawingsLabelsCrossNothing) {
    const auto boxesMeet = [](const DrawnBox& a, const DrawnBox& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    const auto crosses = [](const DrawnSegment& s, const DrawnBox& b) {
        // Sampled finely along the segment: an independent check of the placer's clipping.
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double x = s.x1 + t * (s.x2 - s.x1), y = s.y1 + t * (s.y2 - s.y1);
            if (x > b.x && x < b.x + b.width && y > b.y && y < b.y + b.height) {
                return true;
            }
        }
        return false;
    };
    const auto& labels = package_.drawingLabels;
    ASSERT_FALSE(labels.empty());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_FALSE(boxesMeet(labels[i], labels[j]))
                << labels[i].text << " / " << labels[j].text;
        }
        for (const DrawnBox& symbol : package_.drawingSymbols) {
            EXPECT_FALSE(boxesMeet(labels[i], symbol)) << labels[i].text;
        }
        for (const DrawnSegment& pipe : package_.drawingPipes) {
            EXPECT_FALSE(crosses(pipe, labels[i])) << labels[i].text;
        }
    }
    const std::size_t named = labels.size() - 0;
    EXPECT_GE(named + package_.legend.size(), network_.nodes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Packages, NetworkPackageTest,
    ::testing::Values(PackageCase{"tree8_English", "tree8.net", UnitSystem::English},
                      PackageCase{"tree8_International", "tree8.net", UnitSystem::International},
                      PackageCase{"tree8_English_velocity", "tree8.net", UnitSystem::English},
                      PackageCase{"floor_English", "floor.net", UnitSystem::English},
                      PackageCase{"floor_International_velocity", "floor.net",
                                  UnitSystem::International}),
    caseName);

// The verdict in words agrees with the margin of the supply worked by hand, meeting the demand
// and falling short of it.
TEST(NetworkPackage, TheVerdictSaysWhetherTheSupplyMeetsTheDemand) {
    Network n = opened("tree8.net", UnitSystem::English);
    NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved());
    const auto expected = [&](double staticP, double residual, double flow) {
        const double available =
            staticP - (staticP - residual) * std::pow(r.sourceFlow / flow, 1.85);
        return std::pair{available - r.sourcePressure,
                         (available - r.sourcePressure) / r.sourcePressure * 100};
    };
    NetworkPackage package = buildNetworkPackage({.network = &n, .result = &r});
    auto [margin, percent] = expected(80, 60, 1000);
    EXPECT_EQ(package.verdict, "The supply meets the demand with " + formatNumber(margin, "0.00") +
                                   " psi (" + formatNumber(percent, "0.0") + " %) to spare");
    n.supply = {45, 35, 1000};
    package = buildNetworkPackage({.network = &n, .result = &r});
    std::tie(margin, percent) = expected(45, 35, 1000);
    ASSERT_LT(margin, 0);
    EXPECT_EQ(package.verdict, "The supply falls short by " + formatNumber(-margin, "0.00") +
                                   " psi (" + formatNumber(-percent, "0.0") + " %)");
    n.supply = {};
    package = buildNetworkPackage({.network = &n, .result = &r});
    EXPECT_EQ(package.verdict, "");
}

// A hose allowance leaves at the source: the demand point counts it once, with the sprinklers'
// flow the solve found before it.
TEST(NetworkPackage, TheHoseAllowanceIsCountedOnce) {
    Network n = opened("tree8.net", UnitSystem::English);
    const NetworkResult without = solveNetwork(n);
    n.design.hose = 250;
    const NetworkResult with = solveNetwork(n);
    ASSERT_TRUE(without.solved() && with.solved());
    const NetworkPackage package = buildNetworkPackage({.network = &n, .result = &with});
    EXPECT_NEAR(package.demand.flow, without.sourceFlow + 250, 1e-6);
    EXPECT_NEAR(package.demand.demandPressure, without.sourcePressure, 1e-6);
}

// A margin below the one the authority requires is said on the summary, beside the verdict.
TEST(NetworkPackage, TheSummaryFlagsAMarginBelowTheRequiredOne) {
    Network n = opened("tree8.net", UnitSystem::English);
    const NetworkResult r = solveNetwork(n);
    ASSERT_TRUE(r.solved());
    const auto summaryHas = [&](const std::string& text) {
        const NetworkPackage package = buildNetworkPackage({.network = &n, .result = &r});
        const auto& texts = package.document.pages().front().texts;
        return std::any_of(texts.begin(), texts.end(),
                           [&](const ReportText& t) { return t.text == text; });
    };
    n.design.safetyMargin = {.pressure = 40};  // tree8's supply leaves about 30 psi
    EXPECT_TRUE(summaryHas("The margin is below the required 40.00 psi."));
    EXPECT_TRUE(summaryHas("40.00 psi"));
    n.design.safetyMargin = {.pressure = 10, .percent = 10};
    EXPECT_FALSE(summaryHas("The margin is below the required 10.00 psi."));
    EXPECT_TRUE(summaryHas("10.00 psi or 10 % of the demand, whichever is greater"));
}

}  // namespace
}  // namespace floquist::network
