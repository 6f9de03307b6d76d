#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Hydraulics.h"
#include "tree/TreeArea.h"
#include "tree/TreeDemand.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

// The example design: # Heads-Pres., K 5.6 at 7 psi, 10 × 12 ft spacing, three 1-in. pipes on
// the long side, a 2-in. cross main of four segments and 100 ft of 2-1/2-in. feed main.
TreeFields workedExample() {
    return treeDesign(UnitSystem::English,
                      {{"Heads", "6"},
                       {"MEHP", "7"},
                       {"Kfactor", "5.6"},
                       {"HdSp", "10"},
                       {"LineSp", "12"},
                       {"txtLongBranchDia(0)", "1.049"},
                       {"txtLongBranchDia(1)", "1.049"},
                       {"txtLongBranchDia(2)", "1.049"},
                       {"txtCrossDia(0)", "2.067"},
                       {"txtCrossNo(0)", "4"},
                       {"txtFeedDia(0)", "2.469"},
                       {"txtFeedLength(0)", "100"},
                       {"HL", "3"},
                       {"FL", "2"},
                       {"OH", "0"},
                       {"Den", "0.12"},
                       {"Area", "720"}},
                      true);
}

// The successive texts a field was given during a command.
std::vector<std::string> writesOf(const TreeCommandResult& result, const std::string& name) {
    std::vector<std::string> texts;
    for (const auto& [field, text] : result.writes) {
        if (field == name) {
            texts.push_back(text);
        }
    }
    return texts;
}

TEST(TreeDemand, WorkedExampleWalksTheRemoteLineCrossAndFeedMain) {
    const TreeCommandResult result = calculateDemand(workedExample());
    ASSERT_TRUE(result.ok()) << result.message->text;
    EXPECT_EQ(writesOf(result, "Flow"), (std::vector<std::string>{"48.6", "97.6"}));
    EXPECT_EQ(writesOf(result, "CPres"),
              (std::vector<std::string>{"17.30", "17.60", "18.68", "19.76", "20.84", "3.54"}));
    EXPECT_EQ(writesOf(result, "FPres"), (std::vector<std::string>{"20.84", "24.62", "3.78"}));

    const TreeFields out = afterCommand(workedExample(), result);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"HPres", "7.00"}, {"LPres", "10.30"}, {"CPres", "3.54"}, {"FPres", "3.78"},
        {"EPres", "0.00"}, {"Pres", "24.62"},  {"Flow", "97.6"},  {"Den", "0.12"},
        {"Area", "720"},   {"AFlow", "86.4"},  {"APres", "19.59"}};
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(out.text(name), text) << name;
    }
}

TEST(TreeDemand, JoiningFittingsFollowTheBandsUpTo3Point3Inches) {
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 120, UnitSystem::English), 5);
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, false, 120, UnitSystem::English), 2);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.9, true, 120, UnitSystem::English), 4);
    EXPECT_DOUBLE_EQ(joiningFittingLength(0.625, true, 120, UnitSystem::English), 0);
    EXPECT_DOUBLE_EQ(joiningFittingLength(3.548, true, 120, UnitSystem::English), 0);
    EXPECT_DOUBLE_EQ(joiningFittingLength(1.049, true, 150, UnitSystem::English),
                     5 * std::pow(150.0 / 120.0, 1.85));
    EXPECT_NEAR(joiningFittingLength(52.5, true, 120, UnitSystem::International), 3.048, 1e-12);
}

}  // namespace
}  // namespace floquist::tree
