#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "network/DesignArea.h"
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
            flowing += node.kind == NodeKind::Sprinkler ? 1 : 0;
        }
        EXPECT_EQ(flowing, 13);
    }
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
