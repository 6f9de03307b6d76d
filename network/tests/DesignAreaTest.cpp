#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "network/DesignArea.h"
#include "network/NetworkCells.h"
#include "network/NetworkDesignReport.h"
#include "network/NetworkReport.h"
#include "network/tests/NetworkGenerator.h"

namespace floquist::network {
namespace {

using test_support::treeFloor;

std::vector<std::string> namesOf(const Network& n, const std::vector<int>& heads) {
    std::vector<std::string> names;
    for (int v : heads) {
        names.push_back(n.nodes[v].name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// 1,500 sq. ft at 12 x 10 ft: 13 heads, 4 a line (1.2 √1500 = 46.5 ft over 12 ft spacing):
// fed from one corner, the far corner's area is the most demanding.
TEST(DesignArea, FedFromACornerTheFarCornersAreaIsChosen) {
    const Network n = treeFloor(6, 8, 0);
    DesignCriteria criteria;
    criteria.area = 1500;
    const DesignAreaSearch search = searchDesignArea(n, criteria);
    ASSERT_TRUE(search.ok) << search.message;
    EXPECT_EQ(search.headsNeeded, 13);
    EXPECT_EQ(search.headsPerLine, 4);
    EXPECT_DOUBLE_EQ(search.headSpacing, 12);
    EXPECT_DOUBLE_EQ(search.lineSpacing, 10);
    ASSERT_FALSE(search.ranked.empty());
    const std::vector<std::string> best = namesOf(n, search.ranked.front().heads);
    EXPECT_EQ(best.size(), 13u);
    // The three far lines' last four heads, and the rest on the next line.
    for (int line = 3; line <= 5; ++line) {
        for (int head = 4; head <= 7; ++head) {
            const std::string far = "H" + std::to_string(line) + "_" + std::to_string(head);
            EXPECT_TRUE(holds(best, far)) << far << " in " << ::testing::PrintToString(best);
        }
    }
    EXPECT_EQ(std::count_if(best.begin(), best.end(),
                            [](const std::string& name) { return name.rfind("H2_", 0) == 0; }),
              1);
    for (std::size_t i = 1; i < search.ranked.size(); ++i) {
        EXPECT_GE(search.ranked[i - 1].pressure, search.ranked[i].pressure);
    }
}

// Fed from the middle of a side, the area is one of the two far corners' (they mirror).
TEST(DesignArea, FedFromTheMiddleOneOfTheTwoFarCornersIsChosen) {
    const Network n = treeFloor(7, 8, 3);
    DesignCriteria criteria;
    criteria.area = 1500;
    const DesignAreaSearch search = searchDesignArea(n, criteria);
    ASSERT_TRUE(search.ok) << search.message;
    const std::vector<std::string> best = namesOf(n, search.ranked.front().heads);
    const bool top = holds(best, "H6_7") && holds(best, "H5_4") && holds(best, "H4_7");
    const bool bottom = holds(best, "H0_7") && holds(best, "H1_4") && holds(best, "H2_7");
    EXPECT_TRUE(top || bottom) << ::testing::PrintToString(best);
    ASSERT_GE(search.ranked.size(), 2u);
    EXPECT_NEAR(search.ranked[0].pressure, search.ranked[1].pressure, 1e-6);  // the mirror
}

// Every ranked candidate is what a single demand solve of the network with only its heads
// open gives, and the density raises each head's minimum to density x coverage.
TEST(DesignArea, EachCandidateIsReproducedByASingleSolve) {
    const Network n = treeFloor(6, 8, 0);
    DesignCriteria criteria;
    criteria.area = 1500;
    criteria.density = 0.2;  // 24 gpm a head: 18.37 psi at K 5.6
    const DesignAreaSearch search = searchDesignArea(n, criteria);
    ASSERT_TRUE(search.ok) << search.message;
    for (const DesignCandidate& c : search.ranked) {
        const Network open = withOpenHeads(n, criteria, c.heads);
        const NetworkResult r = solveNetwork(open);
        ASSERT_TRUE(r.solved()) << r.message;
        EXPECT_NEAR(r.sourceFlow, c.flow, 1e-6 * c.flow);
        EXPECT_NEAR(r.sourcePressure, c.pressure, 1e-6 * c.pressure);
        ASSERT_GE(r.mostDemanding, 0);
        EXPECT_NEAR(r.nodes[r.mostDemanding].pressure, (24 / 5.6) * (24 / 5.6), 1e-6);
        int flowing = 0;
        for (const Node& node : open.nodes) {
            flowing += node.kind == NodeKind::Sprinkler && node.open ? 1 : 0;
        }
        EXPECT_EQ(flowing, 13);
    }
}

// Heads set open by hand are kept as the design area; the search only says whether another
// candidate is more demanding.
TEST(DesignArea, HeadsSetByHandAreCheckedNotReplaced) {
    Network n = treeFloor(6, 8, 0);
    n.design.area = 1500;
    const DesignAreaSearch free = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(free.ok) << free.message;
    EXPECT_FALSE(free.byHand);
    const auto setOpen = [&n](const std::vector<int>& heads) {
        for (int v : openSprinklers(n)) {
            n.nodes[v].open = false;
        }
        for (int v : heads) {
            n.nodes[v].open = true;
        }
    };
    // The most demanding area itself, set by hand: nothing more demanding.
    setOpen(free.ranked.front().heads);
    DesignAreaSearch check = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(check.ok && check.byHand) << check.message;
    EXPECT_EQ(check.chosen().heads, free.ranked.front().heads);
    EXPECT_EQ(check.moreDemandingThanByHand(), nullptr);
    // An area at the source's corner: kept as chosen, and the far corner's named as more
    // demanding.
    std::vector<int> nearHeads;
    for (int v = 0; v < static_cast<int>(n.nodes.size()); ++v) {
        const std::string& name = n.nodes[v].name;
        const bool nearLine = name.size() == 4 && name[0] == 'H' && name[1] <= '2';
        if ((nearLine && name[3] <= '3') || name == "H3_0") {
            nearHeads.push_back(v);
        }
    }
    ASSERT_EQ(nearHeads.size(), 13u);
    setOpen(nearHeads);
    check = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(check.ok && check.byHand) << check.message;
    EXPECT_EQ(check.chosen().heads, nearHeads);
    const DesignCandidate* other = check.moreDemandingThanByHand();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->heads, free.ranked.front().heads);
    EXPECT_GT(other->pressure, check.chosen().pressure);
    // The hand-set area solves as a plain solve of the file does: closed heads draw nothing.
    const NetworkResult plain = solveNetwork(designNetwork(n), SolveMode::Demand);
    ASSERT_TRUE(plain.sound()) << plain.message;
    EXPECT_NEAR(plain.sourceFlow, check.chosen().flow, 1e-6 * plain.sourceFlow);
    EXPECT_NEAR(plain.sourcePressure, check.chosen().pressure, 1e-6 * plain.sourcePressure);
}

// A sprinkler's own coverage sets its density minimum; with a supply the candidates rank by
// margin, the hose allowance drawn at the source, and a margin under the safety margin is
// flagged on the candidate.
TEST(DesignArea, CoverageHoseAndSafetyMarginEnterTheCandidates) {
    Network n = treeFloor(6, 8, 0);
    n.design.area = 1500;
    n.design.density = 0.2;
    n.supply = {150, 120, 1000};
    const DesignAreaSearch base = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(base.ok && base.withSupply) << base.message;
    for (std::size_t i = 1; i < base.ranked.size(); ++i) {
        EXPECT_LE(base.ranked[i - 1].margin, base.ranked[i].margin);
    }
    const DesignCandidate& top = base.ranked.front();
    EXPECT_NEAR(top.margin, n.supply.pressureAt(top.flow) - top.pressure, 1e-9);
    EXPECT_FALSE(top.belowRequired);

    n.design.hose = 250;
    n.design.safetyMargin = {.pressure = 0, .percent = 200};
    const DesignAreaSearch hosed = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(hosed.ok) << hosed.message;
    const DesignCandidate& same = hosed.ranked.front();
    EXPECT_EQ(same.heads, top.heads);
    EXPECT_NEAR(same.flow, top.flow + 250, 1e-6 * same.flow);
    EXPECT_NEAR(same.pressure, top.pressure, 1e-6 * same.pressure);
    EXPECT_NEAR(same.requiredMargin, 2 * same.pressure, 1e-9);
    EXPECT_TRUE(same.belowRequired);

    // Twice the coverage on every head: twice the flow each head must give.
    for (Node& node : n.nodes) {
        node.coverage = node.kind == NodeKind::Sprinkler ? 240 : 0;
    }
    const DesignCriteria wide = designCriteria(n);
    const DesignAreaSearch covered = searchDesignArea(n, wide);
    ASSERT_TRUE(covered.ok) << covered.message;
    EXPECT_EQ(covered.headsNeeded, 7);  // 1500 / 240
    const NetworkResult r =
        solveNetwork(withOpenHeads(n, wide, covered.ranked.front().heads), SolveMode::Demand);
    ASSERT_TRUE(r.sound()) << r.message;
    EXPECT_NEAR(r.nodes[r.mostDemanding].pressure, (48 / 5.6) * (48 / 5.6), 1e-6);
}

// The report's design section: the criteria, the chosen area with its margin flagged against
// the safety margin, and the ranked runners-up; nothing for a network without criteria.
TEST(DesignArea, TheReportShowsTheCriteriaTheChosenAreaAndTheRunnersUp) {
    Network n = treeFloor(6, 8, 0);
    const auto text = [](const ReportDocument& report) {
        std::string all;
        for (std::size_t page = 0; page < report.pages().size(); ++page) {
            for (std::size_t l = 0; l < report.pages()[page].lines.size(); ++l) {
                all += report.lineText(page, l) + "\n";
            }
        }
        return all;
    };
    ReportDocument none;
    printDesignSection(none, n, nullptr);
    EXPECT_TRUE(none.pages().empty() || text(none).empty());

    n.units = UnitSystem::English;
    // A margin of 200 psi a supply of 150 psi static cannot give.
    n.design = {.density = 0.1, .area = 1500, .hose = 250, .safetyMargin = {200, 10}};
    n.supply = {150, 120, 1000};
    const DesignAreaSearch search = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(search.ok) << search.message;
    const NetworkResult r = solveNetwork(withOpenHeads(n, designCriteria(n), search.chosen().heads),
                                         SolveMode::Demand);
    const std::string report =
        text(buildNetworkReport({.network = &n, .result = &r, .search = &search}));
    for (const char* part : {"Design criteria", "Density:", "0.10 gpm/sq. ft", "1,500 sq. ft",
                             "250.0 gpm, at the source", "200psi|10%", "Design area",
                             "the most demanding of ", "Candidates, most demanding first",
                             "Margin (psi)"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    }
    const DesignCandidate& chosen = search.chosen();
    EXPECT_TRUE(chosen.belowRequired);
    EXPECT_NE(report.find("below the required 200.00 psi"), std::string::npos);
    for (int v : chosen.heads) {
        EXPECT_NE(report.find(n.nodes[v].name), std::string::npos);
    }
}

// The same floor converted to International units (as the window's unit switch converts its
// cells, the drawing positions from feet to metres): the same area is chosen, with the same
// flow and pressure in litres a minute and bar.
TEST(DesignArea, InInternationalUnitsTheSameAreaIsChosen) {
    Network n = treeFloor(6, 8, 0);
    n.design = {.density = 0.1, .area = 1500, .hose = 250};
    const DesignAreaSearch english = searchDesignArea(n, designCriteria(n));
    ASSERT_TRUE(english.ok) << english.message;

    const UnitSystem e = UnitSystem::English;
    const UnitSystem i = UnitSystem::International;
    CellTable nodes = nodeCells(n);
    for (CellRow& row : nodes) {
        for (int c = 0; c < NodeCol::Count; ++c) {
            row[c] = convertedCell(Table::Nodes, c, row[c], e, i);
        }
        for (const int c : {static_cast<int>(NodeCol::X), static_cast<int>(NodeCol::Y)}) {
            row[c] = convertedNumber(row[c], calcfile::Quantity::Length, e, i);
        }
    }
    CellTable pipes = pipeCells(n);
    for (CellRow& row : pipes) {
        for (int c = 0; c < PipeCol::Count; ++c) {
            row[c] = convertedCell(Table::Pipes, c, row[c], e, i);
        }
    }
    SettingTexts settings = settingTexts(n);
    settings.units = i;
    settings.density = convertedNumber(settings.density, calcfile::Quantity::Density, e, i);
    settings.area = convertedNumber(settings.area, calcfile::Quantity::Area, e, i);
    settings.hose = convertedNumber(settings.hose, calcfile::Quantity::Flow, e, i);
    const CellReading read = readCells(settings, nodes, pipes);
    ASSERT_TRUE(read.ok()) << (read.cells.empty() ? read.settings.front().message
                                                  : read.cells.front().message);
    const Network& metric = read.network;
    const DesignAreaSearch international = searchDesignArea(metric, designCriteria(metric));
    ASSERT_TRUE(international.ok) << international.message;
    EXPECT_EQ(international.headsNeeded, english.headsNeeded);
    EXPECT_EQ(international.chosen().heads, english.chosen().heads);
    // Within what the cells' display precision leaves (pressures to 0.0001 bar, K to 0.01).
    EXPECT_NEAR(international.chosen().flow, english.chosen().flow * calcfile::kFlowFactor,
                2e-3 * international.chosen().flow);
    EXPECT_NEAR(international.chosen().pressure,
                english.chosen().pressure * calcfile::kPressureFactor,
                2e-3 * international.chosen().pressure);
}

TEST(DesignArea, ASearchWithoutAnAreaOrPlacesIsRefused) {
    Network n = treeFloor(2, 2, 0);
    EXPECT_FALSE(searchDesignArea(n, {}).ok);
    for (Node& node : n.nodes) {
        node.x.reset();
    }
    DesignCriteria criteria;
    criteria.area = 100;
    const DesignAreaSearch search = searchDesignArea(n, criteria);
    EXPECT_FALSE(search.ok);
    EXPECT_NE(search.message.find("placed by x and y"), std::string::npos);
}

}  // namespace
}  // namespace floquist::network
