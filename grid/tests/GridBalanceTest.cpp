#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "core/tests/LoopBalance.h"
#include "grid/GridBalance.h"
#include "network/DesignArea.h"
#include "grid/GridCli.h"
#include "grid/GridModel.h"
#include "grid/tests/GridTestSupport.h"
#include "network/NetworkFile.h"

namespace floquist::grid {
namespace {

GridModel modelOf(UnitSystem units, const GridFieldTexts& fields) {
    GridDesign design = *readGridDesign(fields).design;
    const GridCheckOutcome checked = checkGridDesign(units, design);
    EXPECT_TRUE(checked.passed) << checked.message;
    return buildGridModel(units, design);
}

// The independent loop balance of the grid, its lowest head at `MEHP`. The grid as nodes and
// pipes: the near main's nodes 1 to BL (the feed at `location`), the far main's, and along each
// branch line from its near-main node to its far-main node a node between each two segments,
// where the lines that flow hold their open heads. Each segment runs from its near-main side.
class GridLoopBalance {
  public:
    explicit GridLoopBalance(const GridModel& m) : m_(m), balance_(loopsOf(m)) {
        balance_.solve();
    }

    double flow() const { return balance_.flow(); }
    // Pressure at the start of the feed main, as `Pres` counts it.
    double supplyPressure() const {
        return balance_.sourcePressure() + m_.pe * m_.design.Elev + gridFeedMainLoss(m_, flow());
    }

  private:
    static floquist::test_support::LoopNetwork loopsOf(const GridModel& m) {
        floquist::test_support::LoopNetwork loops;
        const auto node = [&loops] { return loops.nodes++; };
        std::vector<int> nearNode(m.BL + 1), farNode(m.BL + 1);
        for (int j = 1; j <= m.BL; ++j) {
            nearNode[j] = node();
            farNode[j] = node();
        }
        const auto pipe = [&](int from, int to, int segment) {
            loops.pipes.push_back({from, to, m.segments[segment].resistance});
        };
        for (int j = 1; j < m.BL; ++j) {
            pipe(nearNode[j], nearNode[j + 1], m.nearSegment(j));
            pipe(farNode[j], farNode[j + 1], m.farSegment(j));
        }
        for (int j = 1; j <= m.BL; ++j) {
            int from = nearNode[j];
            for (int n = m.lineLast[j]; n > m.lineFirst[j]; --n) {
                const int between = node();  // on the far side of segment n
                pipe(from, between, n);
                if (j >= m.j0) {
                    loops.heads.push_back(between);
                }
                from = between;
            }
            pipe(from, farNode[j], m.lineFirst[j]);
        }
        loops.K = m.design.Kfactor;
        loops.source = nearNode[m.location];
        loops.designPressure = m.design.MEHP;
        return loops;
    }

    const GridModel& m_;
    floquist::test_support::LoopBalance balance_;
};

struct BalanceCase {
    const char* name;
    UnitSystem units;
    GridFieldTexts fields;
};

std::vector<BalanceCase> balanceCases() {
    GridFieldTexts nipples = test_support::smallDesign();
    nipples[GridField::NipDia] = "1";
    nipples[GridField::NipLength] = "1";
    nipples[GridField::Outrigger] = "0";
    nipples[GridField::Slope] = "20";
    nipples[GridField::Location] = "5";
    test_support::GeneratedDesign metric = test_support::generateDesign(7);
    const GridCalcStart narrow =
        openGridCalc(std::filesystem::path(GRID_TEST_DATA) / "narrow-lines.grd", 15);
    const GridCalcStart wide =
        openGridCalc(std::filesystem::path(GRID_TEST_DATA) / "wide-area.grd", 15);
    return {
        {"Largest", UnitSystem::English, test_support::largestDesign(15)},
        {"NarrowLines", narrow.units, narrow.fields},
        {"WideArea", wide.units, wide.fields},
        {"SmallWithOddLine", UnitSystem::English, test_support::smallDesign()},
        {"RiserNipplesAndSlope", UnitSystem::English, nipples},
        {"International", metric.units, metric.fields},
    };
}

class ExactBalance : public testing::TestWithParam<BalanceCase> {};

TEST_P(ExactBalance, AgreesWithHardyCrossLoopBalancing) {
    const BalanceCase& c = GetParam();
    const GridModel m = modelOf(c.units, c.fields);
    const GridExactSolution exact = solveGridExactly(m, {});
    ASSERT_TRUE(exact.solved);
    EXPECT_LT(exact.flowResidual, 0.001);
    EXPECT_NEAR(exact.lowestHeadPressure, m.design.MEHP, 1e-9);
    const GridLoopBalance independent(m);
    EXPECT_NEAR(exact.flow, independent.flow(), 0.001 * independent.flow());
    EXPECT_NEAR(exact.supplyPressure, independent.supplyPressure(),
                0.001 * independent.supplyPressure());
    // The exact requirement at the average-density flow lies on the exact system curve: the
    // loop balance with its lowest head at the pressure the search found delivers that flow.
    const double averageFlow = m.design.Den * m.design.Area;
    const std::optional<ExactRequirement> average = gridExactRequirement(m, averageFlow);
    ASSERT_TRUE(average);
    GridModel atAverage = m;
    atAverage.design.MEHP = average->headPressure;
    const GridLoopBalance averageCheck(atAverage);
    EXPECT_NEAR(averageCheck.flow(), averageFlow, 0.001 * averageFlow);
    EXPECT_NEAR(average->pressure, averageCheck.supplyPressure(),
                0.001 * averageCheck.supplyPressure());
    RecordProperty("exact_flow", formatNumber(exact.flow, "0.000"));
    RecordProperty("hardy_cross_flow", formatNumber(independent.flow(), "0.000"));
    RecordProperty("exact_pressure", formatNumber(exact.supplyPressure, "0.0000"));
    RecordProperty("hardy_cross_pressure", formatNumber(independent.supplyPressure(), "0.0000"));
}

INSTANTIATE_TEST_SUITE_P(Designs, ExactBalance, testing::ValuesIn(balanceCases()),
                         [](const testing::TestParamInfo<BalanceCase>& param) {
                             return std::string(param.param.name);
                         });

// The grid written as a network file and read back solves to the balance check's exact flows
// and pressures: the network calculator and the check are one engine on one network.
TEST_P(ExactBalance, AsANetworkFileGivesTheSameBalance) {
    const BalanceCase& c = GetParam();
    const GridModel m = modelOf(c.units, c.fields);
    const GridExactSolution exact = solveGridExactly(m, {});
    ASSERT_TRUE(exact.solved);
    const network::NetworkFileReading read =
        network::readNetworkFile(network::networkFileText(gridNetwork(m)));
    ASSERT_TRUE(read.network) << read.error;
    network::SolveOptions beyondTheCalculatorsLimit;  // some generated grids need 38 bar
    beyondTheCalculatorsLimit.pressureLimit = 1e9;
    const network::NetworkResult r =
        network::solveNetwork(*read.network, beyondTheCalculatorsLimit);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_NEAR(r.sourceFlow, exact.flow, 0.01);
    EXPECT_NEAR(r.sourcePressure, exact.feedNodePressure, 0.001);
    for (int n = 1; n <= m.N; ++n) {
        EXPECT_NEAR(r.pipes[n - 1].flow, exact.segmentFlow[n], 0.01) << m.segments[n].label;
    }
}

// The design's network with its feed main and elevation, as the network calculator opens it:
// its source flow and pressure are the balance check's exact flow and the basis of `Pres`, and
// its drawing puts every node at a place of its own.
TEST_P(ExactBalance, WithItsFeedMainGivesTheBalanceChecksPressure) {
    const BalanceCase& c = GetParam();
    const GridModel m = modelOf(c.units, c.fields);
    const GridExactSolution exact = solveGridExactly(m, {});
    ASSERT_TRUE(exact.solved);
    const network::Network net = gridDesignNetwork(m, "design");
    EXPECT_EQ(net.title, "design");
    network::SolveOptions beyondTheCalculatorsLimit;
    beyondTheCalculatorsLimit.pressureLimit = 1e9;
    const network::NetworkResult r = network::solveNetwork(net, beyondTheCalculatorsLimit);
    ASSERT_TRUE(r.solved()) << r.message;
    EXPECT_NEAR(r.sourceFlow, exact.flow, 0.01);
    EXPECT_NEAR(r.sourcePressure, exact.supplyPressure, 0.001);

    std::set<std::pair<double, double>> places;
    int sources = 0;
    for (const network::Node& node : net.nodes) {
        ASSERT_TRUE(node.x && node.y) << node.name;
        EXPECT_TRUE(places.insert({*node.x, *node.y}).second) << node.name << " shares a place";
        if (node.kind == network::NodeKind::Source) {
            ++sources;
            EXPECT_EQ(node.elevation, 0);
        } else {
            EXPECT_EQ(node.elevation, m.design.Elev) << node.name;
        }
    }
    EXPECT_EQ(sources, 1);
}

// The whole floor sent to the network calculator: its search for the most demanding area finds
// the grid's own design area (the same heads, by their places), with the exact balance's flow
// and pressure.
TEST(GridFloor, TheSearchFindsTheGridsAreaWithItsExactBalance) {
    // The area as Calc&Area lays it with the long side 1.2 √area (four heads a line), centred
    // on the lines.
    GridFieldTexts fields = test_support::smallDesign();
    fields[GridField::HL] = "4";
    fields[GridField::FL] = "2";
    fields[GridField::OH] = "0";
    fields[GridField::Skew] = "0";
    const GridModel m = modelOf(UnitSystem::English, fields);
    const GridExactSolution exact = solveGridExactly(m, {});
    ASSERT_TRUE(exact.solved);
    const network::Network floor = gridFloorNetwork(m, "floor");
    const network::DesignAreaSearch search =
        network::searchDesignArea(floor, network::designCriteria(floor));
    ASSERT_TRUE(search.ok) << search.message;
    const auto placesOf = [](const network::Network& n, const std::vector<int>& heads) {
        std::set<std::pair<double, double>> places;
        for (int v : heads) {
            places.insert({*n.nodes[v].x, *n.nodes[v].y});
        }
        return places;
    };
    const network::Network design = gridDesignNetwork(m, "design");
    std::vector<int> open;
    for (int v = 0; v < static_cast<int>(design.nodes.size()); ++v) {
        if (design.nodes[v].kind == network::NodeKind::Sprinkler) {
            open.push_back(v);
        }
    }
    EXPECT_EQ(placesOf(floor, search.chosen().heads), placesOf(design, open));
    EXPECT_NEAR(search.chosen().flow, exact.flow, 1e-3 * exact.flow);
    EXPECT_NEAR(search.chosen().pressure, exact.supplyPressure, 1e-3 * exact.supplyPressure);
}

TEST(GridBalanceCheck, AnExtremeDesignStillFindsItsBalance) {
    // Over 50,000 lpm through one 30 mm line of 39 heads: thousands of bar, which Newton's
    // method reaches only after some 200 damped steps (the loop balance above stalls here).
    const test_support::GeneratedDesign extreme = test_support::generateDesign(55);
    const GridDemandResult result = runGridDemand(extreme.units, extreme.fields);
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    ASSERT_TRUE(result.balance);
    EXPECT_TRUE(result.balance->solved) << result.balance->text;
    EXPECT_FALSE(result.balance->settled) << result.balance->text;
    const GridExactSolution exact = solveGridExactly(modelOf(extreme.units, extreme.fields), {});
    ASSERT_TRUE(exact.solved);
    EXPECT_LT(exact.flowResidual, 0.001);
    EXPECT_NEAR(exact.flow, result.balance->flow, 1e-6 * exact.flow);
}

TEST(GridBalanceCheck, ASettledResultGetsItsLineUnderTheDemand) {
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, test_support::largestDesign(100));
    ASSERT_TRUE(result.balance);
    const GridBalanceCheck& check = *result.balance;
    EXPECT_TRUE(check.solved);
    EXPECT_TRUE(check.settled);
    EXPECT_NEAR(check.flowDifference, 1763.5 - check.flow, 1e-9);
    EXPECT_LT(std::fabs(check.flowDifference), 0.01 * check.flow);
    EXPECT_EQ(check.text.rfind("Exact balance: ", 0), 0u) << check.text;
}

TEST(GridBalanceCheck, AResultMoreThanOnePercentLowIsFlaggedAsNotSettled) {
    // A single pass on the largest grid leaves Min Flow at 1705.7 gpm, 3 % below the exact
    // 1763.5 gpm.
    const GridDemandResult result =
        runGridDemand(UnitSystem::English, test_support::largestDesign(1));
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    ASSERT_TRUE(result.balance);
    const GridBalanceCheck& check = *result.balance;
    EXPECT_TRUE(check.solved);
    EXPECT_FALSE(check.settled) << check.text;
    EXPECT_LT(check.flowDifference, -0.01 * check.flow);
    EXPECT_NE(check.text.find("More iterations or another design are needed."), std::string::npos);
}

// Grid files as `floquist calc` opens them, with the balance the network really has: designs
// whose fixed passes land far from it in either direction, and the reference grid that
// settles.
struct FileCase {
    const char* name;
    const char* file;
    int iterations;
    bool settled;
    bool unsafe;
    BalanceSide minSide;
    BalanceSide averageSide;
    double exactFlow;        // gpm, as the line shows it
    double exactPressure;    // psi
    double averagePressure;  // psi, exact requirement at `AFlow`
};

class GridFileBalance : public testing::TestWithParam<FileCase> {};

TEST_P(GridFileBalance, FlagsAResultOnEitherSideOfTheExactBalance) {
    const FileCase& c = GetParam();
    const GridCalcStart start =
        openGridCalc(std::filesystem::path(GRID_TEST_DATA) / c.file, c.iterations);
    ASSERT_FALSE(start.fileError);
    const GridDemandResult result = runGridDemand(start.units, start.fields);
    ASSERT_EQ(result.status, GridDemandStatus::Completed);
    ASSERT_TRUE(result.balance);
    const GridBalanceCheck& check = *result.balance;
    ASSERT_TRUE(check.solved) << check.text;
    EXPECT_EQ(check.settled, c.settled) << check.text;
    EXPECT_EQ(check.unsafe, c.unsafe) << check.text;
    EXPECT_EQ(check.minSide, c.minSide) << check.text;
    EXPECT_EQ(check.averageSide, c.averageSide) << check.text;
    EXPECT_NEAR(check.flow, c.exactFlow, 0.05);
    EXPECT_NEAR(check.pressure, c.exactPressure, 0.005);
    EXPECT_NEAR(check.averagePressure, c.averagePressure, 0.005);
    EXPECT_EQ(check.text.find("on the unsafe side") != std::string::npos, c.unsafe) << check.text;
    RecordProperty("balance", check.text);
}

using S = BalanceSide;
INSTANTIATE_TEST_SUITE_P(
    Files, GridFileBalance,
    testing::Values(
        FileCase{"NarrowLines15", "narrow-lines.grd", 15, false, true, S::Unsafe, S::Unsafe,
                 133.8, 84.51, 49.28},
        FileCase{"NarrowLines100", "narrow-lines.grd", 100, false, true, S::Unsafe,
                 S::Conservative, 133.8, 84.51, 49.28},
        FileCase{"WideArea15", "wide-area.grd", 15, false, true, S::Unsafe, S::Unsafe, 258.6,
                 80.52, 49.99},
        FileCase{"Largest15", "largest.grd", 15, true, false, S::Agrees, S::Agrees, 1763.5, 85.44,
                 72.31},
        FileCase{"Largest100", "largest.grd", 100, true, false, S::Agrees, S::Agrees, 1763.5,
                 85.44, 72.31}),
    [](const testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace floquist::grid
