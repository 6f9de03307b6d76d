/*
 * Works out the Calc&Dem demand of a tree system from the window's fields. calculateDemand first
 * runs four checks in order and stops at the first message. It then reads a TreeDesign and walks
 * the remote full line, and the odd line when OH is not 0, from the end-head pressure to each
 * line's cross-main connection, giving a pressure and a line K factor. The cross-main and
 * feed-main walks add segment losses and each further line's flow K × √p, writing every running
 * value to an output field and carrying on from the value the write returns. The average-density
 * pressure comes last, read off the system curve through the demand point.
 */
#include "tree/TreeDemand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/Hydraulics.h"
#include "tree/TreeBalance.h"

namespace floquist::tree {

namespace {

// Becomes treeConstants' elevationPressure in English units, so EPres = Elev × 0.433; an elevation
// of 20 ft gives 8.66 psi.
constexpr double kElevationPsiPerFoot = 0.433;
constexpr double kElevationBarPerMetre = 0.0978;  // this calculator's own constant
// Used as kTwoPi × degrees / 360. A 30° slope gives 0.5236 rad, a cosine of 0.866 and a spacing
// factor of 1.1547.
constexpr double kTwoPi = 6.28318;                // degrees to radians as the method states it
// systemK = flow / (pressure − elevation)^0.54 fixes the curve through the minimum-density demand
// point, and the average-density point is then read off that same curve.
constexpr double kSystemCurveExponent = 0.54;     // Q ∝ p^0.54 on the system curve
// joiningFittingLength returns 0 for any band whose upper bound lies above this.
constexpr double kJoiningFittingLargestInches = 3.3;  // the bands of pipe up to 3 in.
// More segments than any cross main has; bounds the walk on a mistyped count.
constexpr double kMaxCrossSegments = 10000;

// Upper bounds of the design checks, plus the end-head minimum, in one unit system's units. The
// lower bounds of density, area, K and the pipes are written in the checks themselves.
struct Limits {
    double densityMax, areaMax, endHeadMin, endHeadMax, kMax, feedDiaMax, nippleDiaMax,
        branchDiaMax, crossDiaMax, elevationMax;
};

// English bounds when English is selected; every other unit system gets the metric set.
Limits limits(UnitSystem units) {
    if (units == UnitSystem::English) {
        return {4.01, 10000, 1, 350, 30, 18, 10, 10, 12, 150};
    }
    return {160.01, 930, 0.069, 24.1, 430, 460, 254, 254, 305, 46};
}

bool isWhole(double v) {
    return std::floor(v) == v;
}

// Takes the values of the first rows of a column, as many as consecutiveRows counts. The vector's
// length becomes nL, nS or the number of feed sections.
std::vector<double> leadingRows(const TreeFields& fields, TreeColumn column, std::size_t rows) {
    std::vector<double> out;
    for (std::size_t i = 0; i < consecutiveRows(fields, column, rows); ++i) {
        out.push_back(fields.value(column, i));
    }
    return out;
}

// ---- Checks -----------------------------------------------------------------------------------

std::optional<std::string> checkDesignValues(const TreeFields& f) {
    // Each test returns at once, so only the first failing value's message is shown.
    const bool english = f.units == UnitSystem::English;
    const Limits lim = limits(f.units);
    // A negative spacing is caught before the zero test, so it gets the "positive" message and not
    // the "greater than 0" one.
    if (f.value(TreeField::HdSp) < 0) {
        return "Head spacing should be a positive number";
    }
    if (f.value(TreeField::LineSp) < 0) {
        return "Line spacing should be a positive number";
    }
    if (f.value(TreeField::HdSp) == 0) {
        return "Head spacing must be greater than 0: enter the spacing of the heads along a "
               "branch line.";
    }
    if (f.value(TreeField::LineSp) == 0) {
        return "Line spacing must be greater than 0: enter the spacing of the branch lines.";
    }
    // In # Heads-Pres. mode Density and Area are not typed: Calc&Area works them out.
    if (f.headsMode && (f.value(TreeField::Den) == 0 || f.value(TreeField::Area) == 0)) {
        return "No demand area calculated: press Calc&Area first. It works out Density and "
               "Area from # of Heads and MEHP Pres.";
    }
    const double density = f.value(TreeField::Den);
    // The maximum 4.01 lets a density of exactly 4.0 pass; anything under 0.01, including a blank
    // field that reads 0, fails.
    if (density < 0.01 || density > lim.densityMax) {
        return english ? "Density must be a positive number less than 4.0 gpm/sq. ft."
                       : "Density must be a positive number less than 160.0 mm/sq. m";
    }
    const double area = f.value(TreeField::Area);
    if (area < 1 || area > lim.areaMax) {
        return english ? "Area must be a positive number less than 10,000 sq. ft."
                       : "Area must be a positive number less than 930 sq. m";
    }
    if (!isWhole(f.value(TreeField::FL)) || !isWhole(f.value(TreeField::HL)) ||
        !isWhole(f.value(TreeField::OH))) {
        return "Full Lines Flowing, Heads per Full Line and Heads on Odd Line must be whole "
               "numbers. Check demand area numbers.";
    }
    // The lines must account for every head. For example, FL = 3, HL = 5 and OH = 2 need Heads =
    // 17.
    if (f.value(TreeField::FL) * f.value(TreeField::HL) + f.value(TreeField::OH) !=
        f.value(TreeField::Heads)) {
        return "Insufficient number of heads flowing. Check demand area numbers.";
    }
    const double endHead = f.value(TreeField::MEHP);
    if (endHead < lim.endHeadMin || endHead > lim.endHeadMax) {
        return english ? "Enter Positive value for Design Pressure between 1 and 350 psi or "
                         "calculate Demand Area with CalcArea."
                       : "Enter Positive value for Design Pressure between .069 and 24.1 bar or "
                         "calculate Demand Area with CalcArea.";
    }
    const double K = f.value(TreeField::Kfactor);
    // Written as !(K > 0), so a K of 0, such as a blank field, fails here.
    if (!(K > 0) || K > lim.kMax) {
        return english ? "Kfactor must be a positive number less than 30 gpm/psi^.5"
                       : "Kfactor must be a positive number less than 430 lpm/bar^.5";
    }
    // The area must hold at least one head's coverage. With HdSp 10 and LineSp 12, an area under
    // 120 fails.
    if (area < f.value(TreeField::HdSp) * f.value(TreeField::LineSp)) {
        return "Design Area too small";
    }
    return std::nullopt;
}

// Only signs and upper bounds are tested, over every row, because 0 marks an empty row or, for the
// nipple, no nipple.
std::optional<std::string> checkPipes(const TreeFields& f) {
    const bool english = f.units == UnitSystem::English;
    const Limits lim = limits(f.units);
    // A value equal to `high` passes; only negatives and values above it fail.
    const auto outside = [](double v, double high) { return v < 0 || v > high; };
    for (std::size_t k = 0; k < kFeedRows; ++k) {
        if (outside(f.value(TreeColumn::FeedDia, k), lim.feedDiaMax)) {
            return english ? "Feed Main Diameter must be a positive number less than 18 in."
                           : "Feed Main Diameter must be a positive number less than 460 mm";
        }
        if (f.value(TreeColumn::FeedLength, k) < 0) {
            return "Feed Main Length must be a positive number";
        }
    }
    if (outside(f.value(TreeField::NipDia), lim.nippleDiaMax)) {
        return english ? "Riser Nipple Diameter must be between 0.0 and 10.0 in.  Zero denotes "
                         "no Riser Nipple"
                       : "Riser Nipple Diameter must be between 0.0 and 254 mm.  Zero denotes no "
                         "Riser Nipple";
    }
    if (f.value(TreeField::NipLength) < 0) {
        return "Riser Nipple Length must be a positive number";
    }
    for (std::size_t i = 0; i < kBranchRows; ++i) {
        if (outside(f.value(TreeColumn::LongBranchDia, i), lim.branchDiaMax)) {
            return english ? "Long Branch Diameter must be a positive number less than 10 in."
                           : "Long Branch Diameter must be a positive number less than 254 mm";
        }
        if (outside(f.value(TreeColumn::ShortBranchDia, i), lim.branchDiaMax)) {
            return english ? "Short Branch Diameter must be a positive number less than 10 in."
                           : "Short Branch Diameter must be a positive number less than 254 mm";
        }
        if (outside(f.value(TreeColumn::CrossDia, i), lim.crossDiaMax)) {
            return english ? "Long Branch Diameter must be a positive number less than 12 in."
                           : "Long Branch Diameter must be a positive number less than 305 mm";
        }
        // checkCrossRows, which runs after this, relies on negative counts having been rejected
        // here.
        if (f.value(TreeColumn::CrossNo, i) < 0) {
            return "No. of Cross Main Segments must be a positive number";
        }
    }
    return std::nullopt;
}

// The cross main must be described by rows from the top, each with a whole number of
// segments and a diameter above 0.
std::optional<std::string> checkCrossRows(const TreeFields& f) {
    // Holds the first row with no segments; value_or keeps the earliest such row once one is
    // found.
    std::optional<std::size_t> emptyRow;
    for (std::size_t i = 0; i < kBranchRows; ++i) {
        const double count = f.value(TreeColumn::CrossNo, i);
        const std::string row = "Cross Data row " + std::to_string(i + 1);
        if (count == 0) {
            emptyRow = emptyRow.value_or(i);
            continue;
        }
        if (!isWhole(count)) {
            return row + ": the number of segments must be a whole number.";
        }
        // Keeps readTreeDesign's per-segment loop bounded.
        if (count > kMaxCrossSegments) {
            return row + ": the number of segments must not be above 10000.";
        }
        if (f.value(TreeColumn::CrossDia, i) == 0) {
            return row + " has " + std::to_string(static_cast<long long>(count)) +
                   " segment(s) but no diameter: enter its diameter.";
        }
        // A filled row below an empty one fails, so the segments that readTreeDesign builds from
        // every row form one unbroken run. For example, row 1 empty and row 2 with 3 segments
        // names both rows.
        if (emptyRow) {
            return "Cross Data row " + std::to_string(*emptyRow + 1) +
                   " has no segments, but row " + std::to_string(i + 1) +
                   " below it has: fill the rows from the top.";
        }
    }
    return std::nullopt;
}

// Elevation, C factor and roof slope ranges, and the odd line's size relative to a full line.
std::optional<std::string> checkRest(const TreeFields& f) {
    const bool english = f.units == UnitSystem::English;
    const double elevation = f.value(TreeField::Elev);
    if (elevation < 0 || elevation > limits(f.units).elevationMax) {
        return english ? "Elevation must be a positive number less than 150 ft."
                       : "Elevation must be a positive number less than 46 m";
    }
    const double C = f.value(TreeField::Cfactor);
    if (C < 35 || C > 200) {
        return "C factor must be a positive number between 35 and 200";
    }
    const double slope = f.value(TreeField::Slope);
    if (slope < 0 || slope > 45) {
        return "Roof slope should be a number between 0 and 45 degrees";
    }
    // OH equal to HL fails too, so a line counted as odd always has fewer heads than a full line.
    if (f.value(TreeField::OH) >= f.value(TreeField::HL)) {
        return "Number of heads on odd line must be less than number of heads on full line";
    }
    return std::nullopt;
}

// ---- The branch-line walk (unrounded) --------------------------------------------------------

struct SideFlow {
    double P = 0;  // pressure at the side's connection, psi | bar
    double Q = 0;  // flow out of the side, gpm | lpm
};

// The long side with its flowing heads from pipe `start` to pipe m, then the pipes past the
// flowing stretch and the joining pipe with its fitting.
SideFlow walkLongSide(const TreeDesign& d, int start, double p0) {
    // Pipes are indexed from the far end: pipe k lies between head k and head k + 1, and pipe nL −
    // 1 joins the cross main.
    const int nL = static_cast<int>(d.nL());
    const int HL = static_cast<int>(d.HL);
    // Index of the last pipe after which a flowing head's discharge is added. With HL = 4 and nL =
    // 6, m = 2, and pipes 0–2 with the first head give 4 flowing heads.
    const int m = std::min(HL, nL) - 2;
    SideFlow s{p0, d.discharge(p0)};
    const double spacing = d.sb * d.headSpacing;
    // Each pipe's loss uses the flow from the heads upstream of it, and the next head then
    // discharges at the raised pressure.
    for (int k = start; k <= m; ++k) {
        s.P += spacing * d.HW(s.Q, d.longDia.at(k));
        s.Q += d.discharge(s.P);
    }
    // Heads past the flowing stretch add pipe loss but no flow. With HL = 4 and nL = 6, pipes 3
    // and 4 carry the flow unchanged.
    if (HL < nL) {
        for (int k = HL - 1; k <= nL - 2; ++k) {
            s.P += spacing * d.HW(s.Q, d.longDia.at(k));
        }
    }
    // A line with a riser nipple and no short side joins through an elbow; every other line joins
    // through a tee.
    const bool elbow = d.hasNipple() && d.nS() == 0;
    const double joining = d.longDia.at(nL - 1);
    // The joining pipe counts half a head spacing plus its fitting's equivalent length.
    s.P += (joiningFittingLength(joining, !elbow, d.C, d.units) + spacing / 2) * d.HW(s.Q, joining);
    return s;
}

// The short side with its `flowing` heads nearest the cross main.
SideFlow walkShortSide(const TreeDesign& d, int flowing, double p0) {
    // The short side also starts at p0, at its own far flowing head.
    const int nS = static_cast<int>(d.nS());
    SideFlow s{p0, d.discharge(p0)};
    const double spacing = d.sb * d.headSpacing;
    // Covers the flowing heads nearest the cross main. With nS = 3 and flowing = 2, only pipe 1 is
    // walked before the joining pipe 2.
    for (int k = nS - flowing; k <= nS - 2; ++k) {
        s.P += spacing * d.HW(s.Q, d.shortDia.at(k));
        s.Q += d.discharge(s.P);
    }
    const double joining = d.shortDia.at(nS - 1);
    s.P += (joiningFittingLength(joining, true, d.C, d.units) + spacing / 2) * d.HW(s.Q, joining);
    return s;
}

struct LineBalance {
    double P = 0;      // pressure the line needs at its cross-main connection
    double KLine = 0;  // flow ÷ √P of the line
};

// A branch line with `flowing` heads (HL for a full line, OH for the odd line).
LineBalance walkLine(const TreeDesign& d, int flowing, double p0, bool nippleWhenDiameter) {
    // The line pressure is the long side's; when a short side flows, its K is added so that both
    // sides are balanced at that pressure.
    const int nL = static_cast<int>(d.nL());
    const int m = std::min(static_cast<int>(d.HL), nL) - 2;
    // A full line starts at pipe 0. An odd line shorter than the long side starts so that
    // `flowing` heads flow up to m: with HL = 5, nL = 6 and OH = 2, m = 3 and the start is 3.
    const int start = flowing == static_cast<int>(d.HL) ? 0 : (flowing < nL ? m - flowing + 2 : 0);
    const SideFlow longSide = walkLongSide(d, start, p0);
    double KLine = longSide.Q / std::sqrt(longSide.P);
    // Heads beyond the long side's count flow on the short side.
    if (flowing > nL) {
        const SideFlow shortSide = walkShortSide(d, flowing - nL, p0);
        KLine += shortSide.Q / std::sqrt(shortSide.P);
    }
    LineBalance line{longSide.P, KLine};
    const double QLine = KLine * std::sqrt(line.P);
    // The remote line takes its nipple from a nonzero diameter alone; the odd line needs both a
    // diameter and a length.
    const bool nipple = nippleWhenDiameter ? d.nippleDia != 0 : d.hasNipple();
    if (nipple) {
        // The nipple and its tee raise the pressure at the full line flow, and KLine is recomputed
        // so that this flow holds at the higher pressure.
        line.P += (d.nippleFitting() + d.nippleLength) * d.HW(QLine, d.nippleDia);
        line.KLine = QLine / std::sqrt(line.P);
    }
    return line;
}

}  // namespace

TreeDesign readTreeDesign(const TreeFields& f) {
    TreeDesign d;
    d.units = f.units;
    d.K = f.value(TreeField::Kfactor);
    d.C = f.value(TreeField::Cfactor);
    d.headSpacing = f.value(TreeField::HdSp);
    d.lineSpacing = f.value(TreeField::LineSp);
    d.nippleDia = f.value(TreeField::NipDia);
    d.nippleLength = f.value(TreeField::NipLength);
    // The secant of the roof slope, which turns a horizontal spacing into a length along the
    // slope.
    const double slope = 1 / std::cos(kTwoPi * f.value(TreeField::Slope) / 360);
    // The slope lengthens branch spacing when SlopeDirection is ticked, and cross-main spacing
    // otherwise.
    d.sb = f.slopeAlongBranch ? slope : 1.0;
    d.sm = f.slopeAlongBranch ? 1.0 : slope;
    d.longDia = leadingRows(f, TreeColumn::LongBranchDia, kBranchRows);
    d.shortDia = leadingRows(f, TreeColumn::ShortBranchDia, kBranchRows);
    d.feedDia = leadingRows(f, TreeColumn::FeedDia, kFeedRows);
    // Feed lengths are read only for the rows that leadingRows gave a diameter.
    for (std::size_t k = 0; k < d.feedDia.size(); ++k) {
        d.feedLength.push_back(f.value(TreeColumn::FeedLength, k));
    }
    for (std::size_t r = 0; r < kBranchRows; ++r) {
        const double count = f.value(TreeColumn::CrossNo, r);
        // Each cross row expands into `count` copies of its diameter. Rows of 3 × 2.5 and 2 × 3
        // give [2.5, 2.5, 2.5, 3, 3], listed from the remote end.
        for (double j = 0; j < count; ++j) {
            d.crossSegments.push_back(f.value(TreeColumn::CrossDia, r));
        }
    }
    d.HL = f.value(TreeField::HL);
    d.FL = f.value(TreeField::FL);
    d.OH = f.value(TreeField::OH);
    return d;
}

TreeConstants treeConstants(UnitSystem units) {
    if (units == UnitSystem::English) {
        return {kHazenWilliamsEnglish, kElevationPsiPerFoot, 1.0, 1.0};
    }
    return {kHazenWilliamsInternational, kElevationBarPerMetre, kMetresPerFoot,
            1.0 / kMillimetresPerInch};
}

// Converts the diameter to inches to find its band, then scales the band's tee or elbow length by
// the C factor multiplier and the unit factor. It is 0 when no band fits or the band lies above
// 3.3 in.
double joiningFittingLength(double d, bool tee, double C, UnitSystem units) {
    const TreeConstants constants = treeConstants(units);
    const double inches = d * constants.diameterToInches;
    const std::optional<FittingBand> band = findFittingBand(inches);
    if (band && band->upper <= kJoiningFittingLargestInches) {
        return (tee ? band->tee : band->elbow) * fittingLengthMultiplier(C) *
               constants.fittingLength;
    }
    return 0;
}

TreeCommandResult calculateDemand(const TreeFields& fields) {
    TreeSheet sheet(fields);
    // The order matters: checkCrossRows counts on checkPipes having rejected negative segment
    // counts.
    for (const auto& check : {checkDesignValues, checkPipes, checkCrossRows, checkRest}) {
        if (auto message = check(fields)) {
            return sheet.fail(*message);
        }
    }
    const TreeDesign d = readTreeDesign(fields);
    if (d.nS() > d.nL()) {
        return sheet.fail("Short branch line must have equal or fewer heads than long branch line");
    }
    // nH is the number of heads on one line and nC the number of cross-main segments, so nH × nC
    // is the largest number of heads the system holds.
    const double nH = static_cast<double>(d.nL() + d.nS());
    const double nC = static_cast<double>(d.crossSegments.size());
    const double heads = fields.value(TreeField::Heads);
    if (heads < 1 || heads > 100 || heads > nH * nC) {
        return sheet.fail(
            "Heads must be a positive number less than 100, and must be less than the number of "
            "heads in the system, as specified by the cross main and branchline data.");
    }
    // Segments join lines, so nC segments serve at most nC + 1 flowing lines, the odd line
    // included: 5 segments serve 6 lines.
    if (d.FL + (d.OH > 0 ? 1 : 0) > nC + 1) {
        return sheet.fail("Flow area is too large for cross main data entered.");
    }

    // Written before the end-head pressure is used, so that the pair stays in the fields even if a
    // later check fails.
    writeDesignPair(sheet);
    // p0 is what the write of MEHP's text into HPres returns, and every line walk starts from it.
    const double p0 = sheet.write(TreeField::HPres, sheet.text(TreeField::MEHP));
    if (!(p0 > 0)) {
        // The recomputed end-head pressure rounds to 0: no head would discharge.
        return sheet.fail(fields.units == UnitSystem::English
                              ? "Enter Positive value for Design Pressure between 1 and 350 psi "
                                "or calculate Demand Area with CalcArea."
                              : "Enter Positive value for Design Pressure between .069 and 24.1 "
                                "bar or calculate Demand Area with CalcArea.");
    }
    if (d.HL > nH) {
        return sheet.fail(
            "Number of flowing heads per line must be less than number of heads on long plus "
            "short line.");
    }

    // The odd line stays all zeros when OH is 0, and it is used only when OH > 0.
    const LineBalance remote = walkLine(d, static_cast<int>(d.HL), p0, true);
    LineBalance odd;
    if (d.OH != 0) {
        odd = walkLine(d, static_cast<int>(d.OH), p0, false);
    }
    const double P = remote.P;
    // LPres is the remote line's loss alone, above the end-head pressure.
    sheet.writeOutput(TreeField::LPres, P - p0);

    // Cross main: every running value is read back as the field shows it.
    const double crossStep = d.sm * d.lineSpacing;
    double cross = sheet.writeOutput(TreeField::CPres, P);
    double flow = sheet.writeOutput(TreeField::Flow, remote.KLine * std::sqrt(P));
    // Adds segment j's loss at the current flow over one line spacing, carrying on from the value
    // the CPres write returns.
    const auto passSegment = [&](std::size_t j) {
        cross = sheet.writeOutput(TreeField::CPres,
                                  cross + crossStep * d.HW(flow, d.crossSegments.at(j)));
    };
    const std::size_t fullLines = static_cast<std::size_t>(d.FL);
    // FL − 1 segments, each followed by another full line drawing remote.KLine × √p at the new
    // cross pressure. With FL = 3, segments 0 and 1 add two lines to the remote one.
    for (std::size_t v = 0; v + 1 < fullLines; ++v) {
        passSegment(v);
        flow = sheet.writeOutput(TreeField::Flow, flow + remote.KLine * std::sqrt(cross));
    }
    // Index of the first segment not yet walked; it is 0 when no full line flows.
    std::size_t next = fullLines > 0 ? fullLines - 1 : 0;
    if (d.OH > 0) {
        passSegment(next);
        flow = sheet.writeOutput(TreeField::Flow, flow + odd.KLine * std::sqrt(cross));
        ++next;
    }
    // The remaining segments carry the full flow to the feed end and add loss only.
    for (std::size_t j = next; j < d.crossSegments.size(); ++j) {
        passSegment(j);
    }

    // Feed main: equivalent lengths, no slope and no fittings.
    double feed = sheet.writeOutput(TreeField::FPres, cross);
    for (std::size_t k = 0; k < d.feedDia.size(); ++k) {
        // Each section adds its entered length times the friction rate at the full flow.
        feed =
            sheet.writeOutput(TreeField::FPres, feed + d.feedLength[k] * d.HW(flow, d.feedDia[k]));
    }

    const double elevation =
        sheet.writeOutput(TreeField::EPres, fields.value(TreeField::Elev) *
                                                treeConstants(fields.units).elevationPressure);
    const double pressure = sheet.writeOutput(TreeField::Pres, feed + elevation);
    // After the total is formed, CPres and FPres are rewritten to each main's loss alone. With P =
    // 30, cross = 42 and feed = 50, CPres becomes 12 and FPres becomes 8.
    const double crossLoss = sheet.writeOutput(TreeField::CPres, cross - P);
    sheet.writeOutput(TreeField::FPres, feed - crossLoss - P);

    // The elevation is taken off because the 0.54-power curve covers friction only.
    const double systemK = flow / std::pow(pressure - elevation, kSystemCurveExponent);
    // Density × area read from the sheet, so the design pair written earlier is used.
    const double averageFlow = sheet.writeOutput(
        TreeField::AFlow, sheet.value(TreeField::Den) * sheet.value(TreeField::Area));
    // Inverts the system curve with kHazenWilliamsFlowExponent, then adds the elevation back.
    const double averagePressure = sheet.writeOutput(
        TreeField::APres, std::pow(averageFlow / systemK, kHazenWilliamsFlowExponent));
    sheet.writeOutput(TreeField::APres, averagePressure + elevation);
    TreeCommandResult result = refuseOverflow(fields, sheet.done());
    // The balance check runs only when refuseOverflow leaves the result ok.
    if (result.ok()) {
        result.balance = checkTreeBalance(sheet.fields());
    }
    return result;
}

}  // namespace floquist::tree
