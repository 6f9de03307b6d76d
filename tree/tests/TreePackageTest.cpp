/*
 * Cross-checks the tree calculator against the network calculator on the worked example. The
 * design is converted and calculated, and its report is built and flattened to text. The same
 * design is then turned into a network, solved and packaged. The package's summary page must match
 * the source requirement, K factor, end-head pressure and C factor printed in the tree report, and
 * each printed worksheet row must balance. Two helpers read report documents: one flattens every
 * page to text, the other finds the value placed to the right of a label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "network/NetworkPackage.h"
#include "tree/TreeDemand.h"
#include "tree/TreeNetwork.h"
#include "tree/TreeReport.h"
#include "tree/tests/TreeTestSupport.h"

namespace floquist::tree {
namespace {

// Every line of a report document as text.
std::string reportText(const ReportDocument& report) {
    std::string text;
    for (std::size_t p = 0; p < report.pages().size(); ++p) {
        for (std::size_t l = 0; l < report.pages()[p].lines.size(); ++l) {
            // Pages are walked in order with a newline after each line, so a label can be found by
            // string search anywhere in the report.
            text += report.lineText(p, l) + "\n";
        }
    }
    return text;
}

// The placed text that follows `label` on the same line of a page, or empty.
std::string valueAfter(const ReportPage& page, const std::string& label) {
    // The value returned is the first text in the page's list that lies at the same y and further
    // right, not necessarily the nearest one.
    for (const ReportText& t : page.texts) {
        if (t.text == label) {
            for (const ReportText& v : page.texts) {
                if (v.y == t.y && v.x > t.x) {
                    return v.text;
                }
            }
        }
    }
    return {};
}

// The worked tree example, calculated, and its network in the network calculator: the
// package's summary gives the tree report's exact balance, end-head pressure, K and C.
TEST(TreePackage, TheWorkedExamplesPackageAgreesWithTheTreeReport) {
    TreeFields fields = treeDesign(UnitSystem::English, workedExampleTexts(), true);
    // convertDesign's writes are applied before the calculation and the demand result's writes
    // after it, so the report prints the calculated fields.
    applyWrites(convertDesign(fields), fields);
    const TreeCommandResult result = calculateDemand(fields);
    ASSERT_TRUE(result.ok() && result.balance);
    applyWrites(result, fields);
    // The balance text passed here is what the report prints as its exact balance.
    const std::string tree = reportText(buildTreeReport(fields, "example.tre",
                                                        result.balance->text));

    const network::Network net = treeDesignNetwork(fields, "example");
    const network::NetworkResult solved = network::solveNetwork(net);
    ASSERT_TRUE(solved.solved()) << solved.message;
    const network::NetworkPackage package =
        network::buildNetworkPackage({.network = &net, .result = &solved});
    const ReportPage& summary = package.document.pages().front();

    std::string source;
    // If several nodes are sources, the last one's name is kept; the summary labels its
    // requirement with that name.
    for (const network::Node& node : net.nodes) {
        if (node.kind == network::NodeKind::Source) {
            source = node.name;
        }
    }
    const std::string required = valueAfter(summary, "Required at the source " + source + ":");
    ASSERT_FALSE(required.empty());
    EXPECT_NE(tree.find("Exact balance: " + required + "."), std::string::npos)
        << required << "\n" << tree;
    // treeValue finds the label in the flattened tree report and returns the word after the
    // following spaces, which ends at a space or newline.
    const auto treeValue = [&](const std::string& label) {
        const std::size_t at = tree.find(label);
        EXPECT_NE(at, std::string::npos) << label;
        const std::size_t start = tree.find_first_not_of(' ', at + label.size());
        return tree.substr(start, tree.find_first_of(" \n", start) - start);
    };
    // The summary adds units to the bare number, so a report K of 5.6 must appear as "5.6
    // gpm/psi^.5".
    EXPECT_EQ(valueAfter(summary, "K factor:"), treeValue("K factor (gpm/psi^.5)") + " gpm/psi^.5");
    EXPECT_EQ(valueAfter(summary, "Pressure:"),
              treeValue("Head (psi)") + " psi (minimum " + treeValue("Head (psi)") + ")");
    for (const network::Pipe& pipe : net.pipes) {
        // C is cast to int, so a C of 120.0 compares as "120".
        EXPECT_EQ(std::to_string(static_cast<int>(pipe.c)), treeValue("C factor"));
    }
    // Its worksheet balances row by row as printed.
    ASSERT_EQ(package.worksheet.size(), net.pipes.size());
    for (const network::PrintedWorksheetRow& row : package.worksheet) {
        // Text that does not parse becomes 1e9, so an unreadable entry shows as a mismatch rather
        // than as zero.
        const auto number = [](const std::string& text) {
            return parseDisplayedNumber(text).value_or(1e9);
        };
        // Upstream pressure must equal downstream pressure plus friction loss plus elevation
        // pressure, to within 0.01 since each is rounded for print.
        EXPECT_NEAR(number(row.pressureUpstream), number(row.pressureDownstream) +
                                                      number(row.frictionLoss) +
                                                      number(row.elevationPressure),
                    0.01)
            << row.pipe;
    }
}

}  // namespace
}  // namespace floquist::tree
