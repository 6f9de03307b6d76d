#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "grid/GridBalance.h"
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

// An independent balance: Hardy Cross loop corrections on the loops between neighbouring
// branch lines for fixed head demands, the pressures walked from the feed, and the demands
// moved to K √P with the feed pressure set so that the lowest head is at `MEHP`.
class HardyCross {
  public:
    explicit HardyCross(const GridModel& m) : m_(m), Q_(m.N + 1, 0.0), demand_(m.N + 1, 0.0) {
        const double nominal = m.design.Den * m.design.HdSp * m.design.LineSp;
        for (int j = m.j0; j <= m.BL; ++j) {
            for (int n = m.lineFirst[j]; n < m.lineLast[j]; ++n) {
                demand_[n + 1] = nominal;  // the head on the far side of segment n + 1
            }
        }
        for (int n = 1; n <= m.N; ++n) {
            if (demand_[n] > 0) {
                supply(n, demand_[n]);
            }
        }
    }

    // Demands moved part of the way to K √P after each balance; the part shrinks whenever
    // the largest move grows.
    void solve() {
        double relaxation = 0.5;
        double previous = 1e300;
        for (int round = 0; round < 20000; ++round) {
            balanceLoops();
            const std::vector<double> p = headPressures();
            double change = 0;
            for (int n = 1; n <= m_.N; ++n) {
                if (demand_[n] > 0) {
                    change = std::max(
                        change, std::fabs(HeadDischarge(m_.design.Kfactor, p[n]) - demand_[n]));
                }
            }
            if (change < 1e-8) {
                break;
            }
            if (change > previous) {
                relaxation /= 2;
            }
            previous = change;
            for (int n = 1; n <= m_.N; ++n) {
                if (demand_[n] > 0) {
                    const double step =
                        relaxation * (HeadDischarge(m_.design.Kfactor, p[n]) - demand_[n]);
                    supply(n, step);
                    demand_[n] += step;
                }
            }
        }
        balanceLoops();
        headPressures();
    }

    double flow() const {
        double total = 0;
        for (int n = 1; n <= m_.N; ++n) {
            total += demand_[n];
        }
        return total;
    }

    // Pressure at the start of the feed main, as `Pres` counts it.
    double supplyPressure() const {
        return feedPressure_ + m_.pe * m_.design.Elev + gridFeedMainLoss(m_, flow());
    }

  private:
    double loss(int n) const {
        const double Q = Q_[n];
        return m_.segments[n].resistance * Q *
               std::pow(std::fabs(Q), kHazenWilliamsFlowExponent - 1);
    }

    // Adds a head's extra demand along the tree: the near main from the feed, then the head's
    // line from its near end.
    void supply(int headSegment, double amount) {
        const int j = m_.segments[headSegment].line;
        for (int n = m_.lineLast[j]; n >= headSegment; --n) {
            Q_[n] += amount;
        }
        for (int s = m_.location; s < j; ++s) {
            Q_[m_.nearSegment(s)] += amount;
        }
        for (int s = j; s < m_.location; ++s) {
            Q_[m_.nearSegment(s)] -= amount;
        }
    }

    // The loops between neighbouring lines form a chain: loop j shares line j with loop j − 1
    // and line j + 1 with loop j + 1. All corrections at once, from the tridiagonal system of
    // the loops' head-loss slopes, until the largest correction is negligible.
    void balanceLoops() {
        const int loops = m_.BL - 1;
        for (int pass = 0; pass < 200; ++pass) {
            std::vector<double> head(loops + 1, 0.0), diagonal(loops + 1, 0.0),
                coupling(loops + 1, 0.0);
            const auto slope = [this](int n) {
                return kHazenWilliamsFlowExponent * m_.segments[n].resistance *
                       std::pow(std::max(std::fabs(Q_[n]), 1e-9), 0.85);
            };
            for (int j = 1; j <= loops; ++j) {
                for (int n = m_.lineFirst[j]; n <= m_.lineLast[j]; ++n) {
                    head[j] += loss(n);
                    diagonal[j] += slope(n);
                }
                for (int n = m_.lineFirst[j + 1]; n <= m_.lineLast[j + 1]; ++n) {
                    head[j] -= loss(n);
                    diagonal[j] += slope(n);
                    coupling[j] -= slope(n);  // with loop j + 1
                }
                head[j] += loss(m_.farSegment(j)) - loss(m_.nearSegment(j));
                diagonal[j] += slope(m_.farSegment(j)) + slope(m_.nearSegment(j));
            }
            // Thomas algorithm on diagonal · c + coupling · neighbours = −head.
            std::vector<double> c(loops + 1, 0.0), d(loops + 1, 0.0), e(loops + 1, 0.0);
            for (int j = 1; j <= loops; ++j) {
                const double pivot = diagonal[j] - (j > 1 ? coupling[j - 1] * e[j - 1] : 0);
                e[j] = coupling[j] / pivot;
                d[j] = (-head[j] - (j > 1 ? coupling[j - 1] * d[j - 1] : 0)) / pivot;
            }
            double largest = 0;
            for (int j = loops; j >= 1; --j) {
                c[j] = d[j] - (j < loops ? e[j] * c[j + 1] : 0);
                largest = std::max(largest, std::fabs(c[j]));
            }
            for (int j = 1; j <= loops; ++j) {
                for (int n = m_.lineFirst[j]; n <= m_.lineLast[j]; ++n) {
                    Q_[n] += c[j];
                }
                for (int n = m_.lineFirst[j + 1]; n <= m_.lineLast[j + 1]; ++n) {
                    Q_[n] -= c[j];
                }
                Q_[m_.farSegment(j)] += c[j];
                Q_[m_.nearSegment(j)] -= c[j];
            }
            if (largest < 1e-11) {
                return;
            }
        }
    }

    // Head pressures (by the segment whose far side holds the head) with the feed pressure
    // that puts the lowest head at `MEHP`.
    std::vector<double> headPressures() {
        std::vector<double> nearNode(m_.BL + 1, 0.0);
        for (int j = m_.location; j < m_.BL; ++j) {
            nearNode[j + 1] = nearNode[j] - loss(m_.nearSegment(j));
        }
        for (int j = m_.location - 1; j >= 1; --j) {
            nearNode[j] = nearNode[j + 1] + loss(m_.nearSegment(j));
        }
        std::vector<double> p(m_.N + 1, 0.0);
        double lowest = 1e300;
        for (int j = m_.j0; j <= m_.BL; ++j) {
            double pressure = nearNode[j];
            for (int n = m_.lineLast[j]; n > m_.lineFirst[j]; --n) {
                pressure -= loss(n);
                p[n] = pressure;
                lowest = std::min(lowest, pressure);
            }
        }
        feedPressure_ = m_.design.MEHP - lowest;
        for (double& value : p) {
            value += feedPressure_;
        }
        return p;
    }

    const GridModel& m_;
    std::vector<double> Q_;
    std::vector<double> demand_;  // head discharge by the segment on the head's far side
    double feedPressure_ = 0;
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
    HardyCross independent(m);
    independent.solve();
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
    HardyCross averageCheck(atAverage);
    averageCheck.solve();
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
