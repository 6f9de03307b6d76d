/*
 * Writes the design section of a network report into a ReportDocument: the criteria first, then,
 * after a successful search, the chosen design area and the table of ranked candidates. Label and
 * value lines use two print zones. Pressures and flows are formatted in psi and gpm for English
 * units, or bar and lpm for International. printDesignSection is the only entry point; it decides
 * whether anything is printed at all.
 */
#include "network/NetworkDesignReport.h"

#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "network/NetworkReport.h"
#include "network/NetworkRows.h"

namespace floquist::network {

namespace {

// The zones of the section: labels from the first, values beyond the longest label.
constexpr int kLabelZone = 1;
// Values start at zone 3, clear of the longest label printed in zone 1.
constexpr int kValueZone = 3;

// English pressures get 2 decimals, International ones 3; the same patterns are used in the
// candidates table.
std::string pressureOf(double value, UnitSystem units) {
    const bool english = units == UnitSystem::English;
    return formatNumber(value, english ? "#,##0.00" : "#,##0.000") + (english ? " psi" : " bar");
}

std::string flowOf(double value, UnitSystem units) {
    return formatNumber(value, "#,##0.0") + (units == UnitSystem::English ? " gpm" : " lpm");
}

void line(ReportDocument& report, const std::string& label, const std::string& value) {
    report.printAt({{kLabelZone, label}, {kValueZone, value}});
}

void title(ReportDocument& report, const std::string& text) {
    printSectionTitle(report, text);
}

void criteria(ReportDocument& report, const Network& n) {
    // Each criterion that is zero or not given is left out; the branch direction is always
    // printed.
    const DesignSettings& d = n.design;
    const UnitSystem u = n.units;
    const bool english = u == UnitSystem::English;
    title(report, "Design criteria");
    if (d.density > 0) {
        line(report, "Density:",
             formatNumber(d.density, english ? "0.00#" : "0.0#") +
                 (english ? " gpm/sq. ft" : " mm/min"));
    }
    if (d.area > 0) {
        line(report, "Design area:",
             formatNumber(d.area, "#,##0.#") + (english ? " sq. ft" : " sq. m"));
    }
    if (d.hose > 0) {
        line(report, "Hose allowance:", flowOf(d.hose, u) + ", at the source");
    }
    if (d.safetyMargin.given()) {
        line(report, "Safety margin:", safetyMarginText(d.safetyMargin, u));
    }
    line(report, "Branch lines:",
         d.branches == BranchDirection::X ? "along x" : "along y");
}

std::string headNames(const Network& n, const std::vector<int>& heads) {
    // Node names separated by single spaces, in the candidate's head order; each head is an index
    // into n.nodes.
    std::string names;
    for (int v : heads) {
        names += (names.empty() ? "" : " ") + n.nodes[v].name;
    }
    return names;
}

void chosenArea(ReportDocument& report, const Network& n, const DesignAreaSearch& s) {
    const UnitSystem u = n.units;
    // The area the search settled on, whether set by hand or the most demanding found.
    const DesignCandidate& c = s.chosen();
    title(report, "Design area");
    // A by-hand area is described as checked against the candidates; a found one as the most
    // demanding of them.
    line(report, "Chosen:",
         s.byHand ? std::to_string(c.heads.size()) + " sprinklers set open, checked against " +
                        std::to_string(s.candidates) + " candidates"
                  : std::to_string(c.heads.size()) + " sprinklers, the most demanding of " +
                        std::to_string(s.candidates) + " candidates");
    line(report, "Spacing:",
         formatNumber(s.headSpacing, "#,##0.##") + " x " + formatNumber(s.lineSpacing, "#,##0.##") +
             (u == UnitSystem::English ? " ft, " : " m, ") + std::to_string(s.headsPerLine) +
             " heads a line");
    line(report, "Flow at the source:", flowOf(c.flow, u));
    line(report, "Pressure at the source:", pressureOf(c.pressure, u));
    if (s.withSupply) {
        // Only the margin line is bold, and only when it falls below the required margin; bold is
        // reset right after it.
        report.setBold(c.belowRequired);
        line(report, "Margin:",
             pressureOf(c.margin, u) +
                 (c.belowRequired ? ", " + belowRequiredText(c.requiredMargin, u) : ""));
        report.setBold(false);
    }
    // The head list can be long, so it is wrapped by printWrapped with a width of 90.
    report.printWrapped(kLabelZone, "Heads: " + headNames(n, c.heads), 90);
    // A non-null result means a candidate demands more than the by-hand area; it is reported in
    // bold with its size, corner, flow and pressure.
    if (const DesignCandidate* other = s.moreDemandingThanByHand()) {
        report.setBold(true);
        report.printWrapped(kLabelZone,
                            "Another candidate is more demanding: " +
                                std::to_string(other->heads.size()) + " sprinklers from " +
                                n.nodes[other->corner].name + ", " + flowOf(other->flow, u) +
                                " at " + pressureOf(other->pressure, u) + ".",
                            90);
        report.setBold(false);
    }
}

void runnersUp(ReportDocument& report, const Network& n, const DesignAreaSearch& s) {
    const UnitSystem u = n.units;
    title(report, "Candidates, most demanding first");
    const std::string p = u == UnitSystem::English ? "(psi)" : "(bar)";
    const std::string q = u == UnitSystem::English ? "(gpm)" : "(lpm)";
    report.setUnderline(true);
    // The header's numeric columns carry the same trailing flag as the values under them. The
    // margin heading is blank without a supply.
    report.printAt({{1, "Rank"}, {2, "Corner"}, {3, "Sprinklers", true}, {4, "Flow " + q, true},
                    {5, "Pressure " + p, true}, {6, s.withSupply ? "Margin " + p : "", true}});
    report.setUnderline(false);
    // Ranks count from 1 in ranked order; the by-hand area is not part of this table.
    for (std::size_t i = 0; i < s.ranked.size(); ++i) {
        const DesignCandidate& c = s.ranked[i];
        const bool english = u == UnitSystem::English;
        report.printAt(
            {{1, std::to_string(i + 1)},
             {2, n.nodes[c.corner].name},
             {3, std::to_string(c.heads.size()), true},
             {4, formatNumber(c.flow, "#,##0.0"), true},
             {5, formatNumber(c.pressure, english ? "#,##0.00" : "#,##0.000"), true},
             {6, s.withSupply ? formatNumber(c.margin, english ? "#,##0.00" : "#,##0.000") : "",
              true}});
    }
}

}  // namespace

// A search alone is enough to print the criteria block, even when every criterion is zero.
void printDesignSection(ReportDocument& report, const Network& network,
                        const DesignAreaSearch* search) {
    const DesignSettings& d = network.design;
    const bool anyCriteria = d.density > 0 || d.area > 0 || d.hose > 0 || d.safetyMargin.given();
    // Nothing at all is printed when there are no criteria and no search.
    if (!anyCriteria && search == nullptr) {
        return;
    }
    criteria(report, network);
    // A search that did not succeed shows only the criteria.
    if (search != nullptr && search->ok) {
        chosenArea(report, network, *search);
        runnersUp(report, network, *search);
    }
}

}  // namespace floquist::network
