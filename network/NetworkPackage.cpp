/*
 * Builds the printed calculation package for a solved network as a ReportDocument: a summary
 * sheet, an optional graph sheet, the detailed worksheet, the node table, and an optional drawing
 * with its legend. buildNetworkPackage checks that the result matches the network, then runs the
 * sheets in a fixed order. Every sheet opens its pages through one Builder, which records each
 * page's sheet name and heading so that stampPages can add heads and "page p of n" feet once the
 * page count is known. The summary stores the demand point, margin and verdict in the package, and
 * the graph sheet reads them afterward. The worksheet and drawing record what they printed in the
 * package's lists.
 */
#include "network/NetworkPackage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "core/NumberFormat.h"
#include "core/Product.h"
#include "graph/ClearSpace.h"
#include "graph/GraphPlot.h"
#include "network/DesignArea.h"
#include "network/NetworkCells.h"
#include "network/NetworkLayout.h"
#include "network/NetworkReport.h"
#include "network/NetworkRows.h"
#include "network/NetworkWorksheet.h"

namespace floquist::network {

namespace {

// ---- The page frame -------------------------------------------------------------------------

// Where a page's heading, body and foot stand, points from the printable area's top.
constexpr double kHeadingRule = 14;
constexpr double kBodyTop = 24;
constexpr double kFootSpace = 18;  // the foot's line and its rule, above the bottom

// A page's printable size in points; the default is portrait. bodyBottom is where tables and text
// must stop, so that the foot drawn by stampPages stays clear.
struct Frame {
    double width = kPlacedPageShort;
    double height = kPlacedPageLong;
    double bodyBottom() const { return height - kFootSpace; }
};

// Landscape swaps the long and short sides.
Frame frameOf(ReportOrientation orientation) {
    return orientation == ReportOrientation::Landscape ? Frame{kPlacedPageLong, kPlacedPageShort}
                                                       : Frame{kPlacedPageShort, kPlacedPageLong};
}

// The advance between lines of a given font size. Every vertical step on every sheet goes through
// this, so kReportLineSpacing moves all sheets together.
double lineHeight(double points) {
    return kReportLineSpacing * points;
}

ReportStyle plain() {
    return {};
}
ReportStyle bold() {
    return {.bold = true};
}
ReportStyle blueBold() {
    return {.bold = true, .colour = ReportColour::Blue};
}

// A text cut to a width, its end replaced by "...", so that it never runs into its neighbour.
std::string fitted(const std::string& text, double width, double points, bool isBold = false) {
    // A text that already fits is returned as it is, without the ellipsis.
    if (reportTextWidth(text, points, isBold) <= width) {
        return text;
    }
    std::string cut = text;
    // Removes characters from the end and retests with "..." attached, so the result plus the
    // ellipsis fits. When nothing fits, the result is "..." alone.
    while (!cut.empty() && reportTextWidth(cut + "...", points, isBold) > width) {
        cut.pop_back();
        // Never leave half a character of UTF-8.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) {
            cut.pop_back();
        }
        // pop_back can leave a multi-byte character without its tail. The loop above drops
        // trailing continuation bytes (10xxxxxx), and a lead byte (11xxxxxx) left at the end goes
        // here, so the cut ends on a whole character. An ASCII byte stays.
        if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) {
            cut.pop_back();
        }
    }
    return cut + "...";
}

// A text broken at spaces into lines no wider than `width`.
std::vector<std::string> wrapped(const std::string& text, double width, double points,
                                 bool isBold) {
    // Words are split at single spaces, so repeated spaces give empty words that still add a
    // separating space.
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken whatever its width, so a word wider than width
        // stands on a line of its own and the loop always advances.
        if (!line.empty() && reportTextWidth(longer, points, isBold) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        // Steps past the space; at the end of the text this passes size() and ends the loop.
        at = end + 1;
    }
    if (!line.empty()) {
        // Only the final line goes through fitted.
        lines.push_back(fitted(line, width, points, isBold));
    }
    return lines;
}

// The package being built: its document, which sheet each page belongs to, and the frame of
// the current page.
class Builder {
  public:
    // Holds a reference to the package, which must outlive the Builder; pages are written straight
    // into out.document.
    explicit Builder(NetworkPackage& out) : out_(out) {}

    // Starts a page of a sheet; the first call fills the document's first page.
    Frame startPage(const std::string& sheet, const std::string& heading,
                    ReportOrientation orientation) {
        // The document already has its first page, so only later calls add one.
        // sheetOfPage_.size() is then the index of the page being started.
        if (!sheetOfPage_.empty()) {
            out_.document.newPage(orientation);
        }
        out_.document.page(sheetOfPage_.size()).orientation = orientation;
        sheetOfPage_.push_back(sheet);
        headings_.push_back(heading);
        frame_ = frameOf(orientation);
        return frame_;
    }
    // Index of the page last started; placeTable passes it to record for each row.
    std::size_t page() const { return sheetOfPage_.size() - 1; }
    const Frame& frame() const { return frame_; }
    ReportDocument& document() { return out_.document; }

    void text(double x, double y, const std::string& text, double points,
              ReportStyle style = plain(), ReportText::Align align = ReportText::Align::Left) {
        // Empty texts are never placed, so callers can pass blank optional values without checking
        // them.
        if (!text.empty()) {
            out_.document.place({text, style, x, y, points, align});
        }
    }
    void rule(double x1, double y1, double x2, double y2, double width = 0.5,
              ReportColour colour = ReportColour::Black) {
        out_.document.rule({x1, y1, x2, y2, width, colour});
    }

    // Every page's head (project and date, the sheet's name) and foot ("page 3 of 7").
    void stampPages(const Network& n, const std::string& fileName) {
        // The head shows the project field, else the title, else the file name.
        const std::string project = !n.project.project.empty() ? n.project.project
                                    : !n.title.empty()         ? n.title
                                                               : fileName;
        const std::string date =
            n.project.date.empty() ? std::string("Date not given") : "Date: " + n.project.date;
        const std::size_t count = sheetOfPage_.size();
        for (std::size_t p = 0; p < count; ++p) {
            ReportPage& page = out_.document.page(p);
            // Each page's frame comes from its own orientation, not from frame_, which only holds
            // the last page started.
            const Frame f = frameOf(page.orientation.value_or(ReportOrientation::Portrait));
            const double headingWidth = reportTextWidth(headings_[p], kPackageFieldPoints, true);
            // The project name gets the space left beside the centred heading, less 8 points, so
            // the left text stops short of the heading. Example: width 600 and heading width 100
            // give (600 - 100) / 2 - 8 = 242 points.
            const double projectRoom = (f.width - headingWidth) / 2 - 8;
            page.texts.push_back({fitted(project, projectRoom, kPackageFieldPoints, true), bold(),
                                  0, 0, kPackageFieldPoints});
            page.texts.push_back({headings_[p], blueBold(), f.width / 2, 0, kPackageFieldPoints,
                                  ReportText::Align::Centre});
            page.texts.push_back(
                {date, plain(), f.width, 0, kPackageFieldPoints, ReportText::Align::Right});
            page.rules.push_back({0, kHeadingRule, f.width, kHeadingRule, 0.8});
            // The foot line sits one body line above the bottom, with its rule 3 points above it.
            const double foot = f.height - lineHeight(kPackageBodyPoints);
            page.rules.push_back({0, foot - 3, f.width, foot - 3, 0.5});
            page.texts.push_back({std::string(kProductName) + " network calculation package",
                                  plain(), 0, foot, kPackageBodyPoints});
            if (!fileName.empty()) {
                page.texts.push_back({fitted(fileName, f.width / 2, kPackageBodyPoints), plain(),
                                      f.width / 2, foot, kPackageBodyPoints,
                                      ReportText::Align::Centre});
            }
            page.texts.push_back({"page " + std::to_string(p + 1) + " of " + std::to_string(count),
                                  bold(), f.width, foot, kPackageBodyPoints,
                                  ReportText::Align::Right});
        }
        // out.sheets becomes parallel to the document's pages: entry p names the sheet of page p.
        out_.sheets = sheetOfPage_;
    }

  private:
    NetworkPackage& out_;
    std::vector<std::string> sheetOfPage_;
    std::vector<std::string> headings_;
    Frame frame_;
};

// ---- Numbers as the package prints them ---------------------------------------------------

bool english(UnitSystem units) {
    return units == UnitSystem::English;
}
std::string unit(UnitQuantity quantity, UnitSystem units) {
    return std::string(unitName(quantity, units));
}
// Pressures of the worksheet's balance to 0.001 psi or 0.0001 bar (as losses print), so that a
// reviewer who adds a row finds its balance to 0.01 psi or 0.001 bar whatever the rounding.
std::string balanceText(double value, UnitSystem units) {
    return lossText(value, units);
}
std::string elevationText(double value) {
    return formatNumber(value, "#,##0.00");
}
std::string kText(double value) {
    return formatNumber(value, "0.0#");
}
std::string perLengthText(double value, UnitSystem units) {
    // English losses per length print to four places, metric to six.
    return formatNumber(value, english(units) ? "0.0000" : "0.000000");
}
std::string diameterText(double value, UnitSystem units) {
    return formatNumber(value, english(units) ? "0.000" : "0.0");
}
std::string lengthOf(double value) {
    return formatNumber(value, "#,##0.00");
}
std::string withUnit(const std::string& value, UnitQuantity quantity, UnitSystem units) {
    return value + " " + unit(quantity, units);
}

// ---- Tables -------------------------------------------------------------------------------

struct Column {
    // Text shown on the heading's first line.
    std::string heading;
    std::string unit;  // its second heading line, empty for none
    // True: right-aligned and never cut. False: left-aligned text, cut to kLongestName when
    // placed.
    bool numbers = true;
};

// A row of a table: one or more lines of cells, and a note under them that runs from the
// note column to the right edge.
struct TableRow {
    // Each inner vector is one printed line with its cells in column order; cells beyond the last
    // column are ignored.
    std::vector<std::vector<std::string>> lines;
    std::string note;
    std::string pipe;  // the worksheet's pipe, to record what the row printed
};

constexpr double kRowGap = 3;        // points between rows of several lines
constexpr double kLongestName = 90;  // points: a longer name is cut

struct TableLayout {
    std::vector<double> left;   // each column's left edge
    std::vector<double> width;  // its width, gap excluded
};

// Each column is as wide as its widest heading line or cell, and text columns are capped at
// kLongestName so one long name cannot widen the table. The page's spare width is spread as equal
// gaps. Example: three columns totalling 500 points on a 540-point page give a gap of (540 - 500)
// / 2 = 20, clamped to 14.
TableLayout tableLayout(const std::vector<Column>& columns, const std::vector<TableRow>& rows,
                        double pageWidth) {
    const double pts = kPackageBodyPoints;
    TableLayout layout;
    layout.width.assign(columns.size(), 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        layout.width[c] = std::max(reportTextWidth(columns[c].heading, pts, true),
                                   reportTextWidth(columns[c].unit, pts, true));
    }
    for (const TableRow& row : rows) {
        for (const auto& line : row.lines) {
            for (std::size_t c = 0; c < line.size() && c < columns.size(); ++c) {
                double w = reportTextWidth(line[c], pts);
                if (!columns[c].numbers) {
                    w = std::min(w, kLongestName);
                }
                layout.width[c] = std::max(layout.width[c], w);
            }
        }
    }
    double total = 0;
    for (double w : layout.width) {
        total += w;
    }
    // The gap shares what the page leaves, from a tight 4 points to a roomy 14.
    const double gaps = static_cast<double>(columns.size() > 1 ? columns.size() - 1 : 1);
    // The gap never drops below 4 points, even when the columns alone fill more than the page.
    const double gap = std::clamp((pageWidth - total) / gaps, 4.0, 14.0);
    double x = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        layout.left.push_back(x);
        x += layout.width[c] + gap;
    }
    return layout;
}

// Two heading lines, name then unit, aligned like the column's cells: right for numbers, left for
// text. Moves the caller's y past them and past a blue rule with 4 points below it.
void placeHeadings(Builder& b, const std::vector<Column>& columns, const TableLayout& layout,
                   double& y) {
    const double pts = kPackageBodyPoints;
    for (int line = 0; line < 2; ++line) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& t = line == 0 ? columns[c].heading : columns[c].unit;
            if (columns[c].numbers) {
                b.text(layout.left[c] + layout.width[c], y, t, pts, blueBold(),
                       ReportText::Align::Right);
            } else {
                b.text(layout.left[c], y, t, pts, blueBold());
            }
        }
        y += lineHeight(pts);
    }
    // The rule ends at the right edge of the last column, not at the page edge.
    const double right = layout.left.back() + layout.width.back();
    b.rule(0, y + 1, right, y + 1, 0.6, ReportColour::Blue);
    y += 4;
}

// Places a table over as many pages as it needs, each filled before the next starts, each
// with the headings. `record` learns where each row went.
void placeTable(Builder& b, const std::string& sheet, const std::string& heading,
                ReportOrientation orientation, const std::vector<Column>& columns,
                const std::vector<TableRow>& rows, std::size_t noteColumn, bool ruleEachRow,
                const std::function<void(const TableRow&, std::size_t page)>& record = {}) {
    const double pts = kPackageBodyPoints;
    const Frame f = frameOf(orientation);
    // The layout is measured once over all rows, so the columns line up on every page.
    const TableLayout layout = tableLayout(columns, rows, f.width);
    const double right = layout.left.back() + layout.width.back();
    double y = 0;
    // A continued page gets " (continued)" in its heading, and the column headings are repeated
    // under it.
    const auto newPage = [&](bool continued) {
        b.startPage(sheet, heading + (continued ? " (continued)" : ""), orientation);
        y = kBodyTop;
        placeHeadings(b, columns, layout, y);
    };
    // The first page starts even when there are no rows, so an empty table still prints its
    // headings.
    newPage(false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TableRow& row = rows[i];
        // A row's height counts its lines, its note line if it has one, and the gap when rows are
        // ruled. A row that would cross bodyBottom moves whole to a new page, so rows are never
        // split across pages.
        const double height =
            lineHeight(pts) * static_cast<double>(row.lines.size() + (row.note.empty() ? 0 : 1)) +
            (ruleEachRow ? kRowGap : 0);
        if (y + height > f.bodyBottom()) {
            newPage(true);
        }
        for (const auto& line : row.lines) {
            for (std::size_t c = 0; c < line.size() && c < columns.size(); ++c) {
                if (columns[c].numbers) {
                    b.text(layout.left[c] + layout.width[c], y, line[c], pts, plain(),
                           ReportText::Align::Right);
                } else {
                    // Text cells are cut to kLongestName, the same cap tableLayout used for the
                    // width.
                    b.text(layout.left[c], y, fitted(line[c], kLongestName, pts), pts);
                }
            }
            y += lineHeight(pts);
        }
        if (!row.note.empty()) {
            // A noteColumn past the last column falls back to the last one; the note runs to the
            // page's right edge.
            const double x = layout.left[std::min(noteColumn, layout.left.size() - 1)];
            b.text(x, y, fitted(row.note, f.width - x, pts), pts, {.colour = ReportColour::Blue});
            y += lineHeight(pts);
        }
        // Called after the row is placed, so b.page() is the page the row actually landed on.
        if (record) {
            record(row, b.page());
        }
        // Ruled tables get a thin rule under every row; unruled ones get a rule after every fifth
        // row.
        if (ruleEachRow) {
            b.rule(0, y + kRowGap / 2, right, y + kRowGap / 2, 0.25);
            y += kRowGap;
        } else if ((i + 1) % 5 == 0) {
            b.rule(0, y + 0.5, right, y + 0.5, 0.25);
        }
    }
}

// ---- The summary sheet ----------------------------------------------------------------------

constexpr double kValueColumn = 150;  // points: where a summary line's value starts

// Writes the summary sheet down one portrait page, section by section, advancing y_. It never
// starts a second page. Along the way it stores the demand point, the margin point and the verdict
// in out, for the graph sheet.
class Summary {
  public:
    // Dereferences in.network, which buildNetworkPackage has checked is not null before the
    // summary is built.
    Summary(Builder& b, const PackageInput& in, NetworkPackage& out)
        : b_(b), in_(in), out_(out), n_(*in.network), u_(n_.units) {}

    void place() {
        b_.startPage("Summary", "Summary sheet", ReportOrientation::Portrait);
        // Starts 6 points below the common body top, to leave room above the title.
        y_ = kBodyTop + 6;
        b_.text(b_.frame().width / 2, y_, "HYDRAULIC CALCULATIONS", kPackageTitlePoints, blueBold(),
                ReportText::Align::Centre);
        y_ += lineHeight(kPackageTitlePoints);
        if (!n_.title.empty()) {
            b_.text(b_.frame().width / 2, y_, fitted(n_.title, b_.frame().width, 11, true), 11,
                    bold(), ReportText::Align::Centre);
            y_ += lineHeight(11);
        }
        project();
        designCriteria();
        waterSupply();
        results();
        mostDemanding();
        calculation();
    }

  private:
    // 8 points of space, the title, a blue rule across the full width, then 3 points before the
    // first field.
    void section(const std::string& title) {
        y_ += 8;
        b_.text(0, y_, title, kPackageSectionPoints, blueBold());
        y_ += lineHeight(kPackageSectionPoints) + 1;
        b_.rule(0, y_, b_.frame().width, y_, 0.5, ReportColour::Blue);
        y_ += 3;
    }
    // Labels are indented 12 points. Values start at kValueColumn and are cut at the page's right
    // edge, measured bold when the style is bold.
    void field(const std::string& label, const std::string& value, ReportStyle style = plain()) {
        const double pts = kPackageFieldPoints;
        b_.text(12, y_, label, pts);
        b_.text(kValueColumn, y_, fitted(value, b_.frame().width - kValueColumn, pts, style.bold),
                pts, style);
        y_ += lineHeight(pts) + 1;
    }
    static std::string given(const std::string& text) {
        return text.empty() ? std::string("not given") : text;
    }

    // The project's fields in two columns.
    void project() {
        section("Project");
        const double pts = kPackageFieldPoints;
        const double half = b_.frame().width / 2;
        const double labelWidth = 62;
        for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
            const auto& f = kProjectFields[i];
            // Even entries go in the left column and odd entries in the right one; y_ advances
            // after each right-hand entry.
            const double x = (i % 2 == 0) ? 12 : half;
            b_.text(x, y_, std::string(f.caption) + ":", pts);
            b_.text(x + labelWidth, y_,
                    fitted(given(n_.project.*f.field), half - labelWidth - 16, pts), pts);
            if (i % 2 == 1) {
                y_ += lineHeight(pts) + 1;
            }
        }
        field("Calculated by:", std::string(kProductName) + " network calculator, " +
                                    headLossDescription(n_.headLoss));
    }

    // The design criteria: the floor's density and area, the hose allowance and the safety
    // margin the authority requires, as the file gives them.
    void designCriteria() {
        section("Design criteria");
        const bool e = english(u_);
        // Density and area print only when positive; zero or a negative value reads "not given".
        field("Density:", n_.design.density > 0 ? formatNumber(n_.design.density, "0.00##") +
                                                      (e ? " gpm/sq. ft" : " mm/min")
                                                : std::string("not given"));
        field("Design area:", n_.design.area > 0 ? formatNumber(n_.design.area, "#,##0") +
                                                       (e ? " sq. ft" : " sq. m")
                                                 : std::string("not given"));
        field("Hose allowance:", n_.design.hose > 0
                                     ? withUnit(flowText(n_.design.hose), UnitQuantity::Flow, u_)
                                     : std::string("none"));
        field("Safety margin required:", requiredMarginText());
        field("Sprinklers flowing:", std::to_string(sprinklerCount()));
        field("Units:", unitSystemDescription(u_));
        if (n_.velocityPressure) {
            field("Velocity pressure:", "shown on the worksheet; flows from total pressures");
        }
    }

    // "10.00 psi", "10 %", or "10.00 psi or 10 % of the demand, whichever is greater".
    std::string requiredMarginText() const {
        const SafetyMargin& m = n_.design.safetyMargin;
        const std::string pressure =
            withUnit(pressureText(m.pressure, u_), UnitQuantity::Pressure, u_);
        const std::string percent = formatNumber(m.percent, "0.##") + " % of the demand";
        // A part that is zero or negative counts as absent; when both parts are positive, both are
        // printed.
        if (m.pressure > 0 && m.percent > 0) {
            return pressure + " or " + percent + ", whichever is greater";
        }
        return m.pressure > 0 ? pressure : m.percent > 0 ? percent : std::string("none");
    }

    // Counts every sprinkler node in the network.
    int sprinklerCount() const {
        return static_cast<int>(std::count_if(n_.nodes.begin(), n_.nodes.end(), [](const Node& v) {
            return v.kind == NodeKind::Sprinkler;
        }));
    }

    void waterSupply() {
        section("Water supply");
        const SupplyCurve& s = n_.supply;
        if (!hasSupply()) {
            field("Flow test:", "not given");
        } else {
            field("Static pressure:",
                  withUnit(pressureText(s.staticPressure, u_), UnitQuantity::Pressure, u_));
            field("Residual pressure:",
                  withUnit(pressureText(s.residualPressure, u_), UnitQuantity::Pressure, u_) +
                      " at " + withUnit(flowText(s.flow), UnitQuantity::Flow, u_));
        }
        field("Test date:", given(n_.supplyTest.date));
        field("Test location:", given(n_.supplyTest.location));
        field("Test elevation:",
              n_.supplyTest.elevation
                  ? withUnit(elevationText(*n_.supplyTest.elevation), UnitQuantity::Length, u_)
                  : std::string("not given"));
    }

    // A flow test is used only when it has a positive static pressure, a positive test flow and a
    // residual below the static pressure.
    bool hasSupply() const {
        return n_.supply.staticPressure > 0 && n_.supply.flow > 0 &&
               n_.supply.residualPressure < n_.supply.staticPressure;
    }

    void results() {
        section("Results");
        const NetworkResult& r = *in_.result;
        // In supply mode the result's demand fields are the demand; otherwise the solved flow and
        // pressure at the source are.
        const bool supplyMode = r.mode == SolveMode::Supply;
        const double flow = supplyMode ? r.demandFlow : r.sourceFlow;
        const double pressure = supplyMode ? r.demandPressure : r.sourcePressure;
        const std::string source = sourceName();
        // The hose allowance leaves the network at the source: the solved flow there holds it.
        const double hose = n_.design.hose;
        // So the required flow is the solved flow less the hose allowance, and the total is the
        // solved flow itself. Example: solved 500 and hose 250 give required 250, hose 250 and
        // total 500.
        field("Required at the source" + (source.empty() ? std::string() : " " + source) + ":",
              withUnit(flowText(flow - hose), UnitQuantity::Flow, u_) + " at " +
                  withUnit(pressureText(pressure, u_), UnitQuantity::Pressure, u_));
        field("Hose allowance:", withUnit(flowText(hose), UnitQuantity::Flow, u_));
        const double total = flow;
        field("Total demand:",
              withUnit(flowText(total), UnitQuantity::Flow, u_) + " at " +
                  withUnit(pressureText(pressure, u_), UnitQuantity::Pressure, u_));
        if (supplyMode) {
            field("Operating point:",
                  withUnit(flowText(r.sourceFlow), UnitQuantity::Flow, u_) + " at " +
                      withUnit(pressureText(r.sourcePressure, u_), UnitQuantity::Pressure, u_));
        }
        // The demand point is stored before the supply check, so the graph sheet can plot the
        // demand even without a flow test. out.margin is set only when a supply exists.
        graph::MarginPoint point{"Demand", total, pressure, std::nullopt};
        out_.demand = point;
        if (!hasSupply()) {
            field("Supply:", "no flow test given: the demand is not checked against a supply");
            return;
        }
        const double available = n_.supply.pressureAt(total);
        // A pressure from the curve that is not positive leaves supplyPressure empty, and the
        // field below then says the supply does not deliver this flow.
        if (available > 0) {
            point.supplyPressure = available;
        }
        out_.margin = point;
        field("Supply at that flow:",
              point.supplyPressure
                  ? withUnit(pressureText(*point.supplyPressure, u_), UnitQuantity::Pressure, u_)
                  : std::string("the supply does not deliver this flow"));
        // The same verdict text is wrapped beside the graph on the graph sheet.
        out_.verdict = supplyVerdict(point, u_);
        y_ += 4;
        b_.text(12, y_, out_.verdict, 11, bold());
        // The required margin at the demand pressure is compared only when a requirement is given
        // and the point has a margin.
        const double required = n_.design.safetyMargin.requiredAt(pressure);
        if (n_.design.safetyMargin.given() && point.margin() && *point.margin() < required) {
            // The margin the authority requires is not there: said beside the verdict.
            y_ += lineHeight(11) + 1;
            b_.text(12, y_, "The margin is " + belowRequiredText(required, u_) + ".", 11, bold());
        }
        y_ += lineHeight(11) + 2;
        // Reached only when a flow test is given; each reason the result holds is printed bold.
        for (const std::string& reason : r.unsoundReasons) {
            field("NOT A SOUND DESIGN:", reason, bold());
        }
    }

    // The first source node's name, or empty when there is none, in which case the field label has
    // no name.
    std::string sourceName() const {
        for (const Node& v : n_.nodes) {
            if (v.kind == NodeKind::Source) {
                return v.name;
            }
        }
        return {};
    }

    void mostDemanding() {
        section("Most demanding sprinkler");
        const NetworkResult& r = *in_.result;
        // mostDemanding indexes both the network's nodes and the result's nodes, which
        // buildNetworkPackage has checked are the same length. A negative or out-of-range index
        // means there is nothing to report.
        if (r.mostDemanding < 0 || r.mostDemanding >= static_cast<int>(n_.nodes.size())) {
            field("Sprinkler:", "the network has none");
            return;
        }
        const Node& node = n_.nodes[r.mostDemanding];
        const NodeResult& at = r.nodes[r.mostDemanding];
        field("Sprinkler:", node.name, bold());
        field("K factor:", kText(node.k) + " " + unit(UnitQuantity::KFactor, u_));
        field("Pressure:", withUnit(pressureText(at.pressure, u_), UnitQuantity::Pressure, u_) +
                               " (minimum " + pressureText(node.minPressure, u_) + ")");
        field("Discharge:", withUnit(flowText(at.discharge), UnitQuantity::Flow, u_));
        field("Elevation:", withUnit(elevationText(node.elevation), UnitQuantity::Length, u_));
    }

    void calculation() {
        section("Calculation");
        const NetworkResult& r = *in_.result;
        field("Solved:", solveModeDescription(r.mode));
        field("Nodes, pipes:", std::to_string(n_.nodes.size()) + " nodes, " +
                                   std::to_string(n_.pipes.size()) + " pipes");
        // The result's flow and energy residuals, printed in flow and pressure units.
        field("Largest imbalance:",
              residualText(r.flowResidual) + " " + unit(UnitQuantity::Flow, u_) + ", " +
                  residualText(r.energyResidual) + " " + unit(UnitQuantity::Pressure, u_));
        field("Worksheet rows:", "upstream = downstream + friction + elevation pressure");
    }

    // All references borrowed from the caller; the Summary must not outlive in, out or the
    // Builder.
    Builder& b_;
    const PackageInput& in_;
    NetworkPackage& out_;
    const Network& n_;
    UnitSystem u_;
    // Top of the next line on the summary page, advanced by each field and section.
    double y_ = 0;
};

// ---- The graph sheet ------------------------------------------------------------------------

// The graph layer's drawing surface laid on a page: twips of the canvas become points of the
// page (20 to a point) from the canvas's place; lines are kept to the paper, as the graph
// window's masks keep them; the canvas's grey background is left out.
class PageSurface : public graph::Surface {
  public:
    // Keeps the canvas size in twips (points times 20), the graph layer's unit; left and top place
    // the canvas on the page in points. Example: 520 by 400 points gives a 10400 by 8000 twip
    // canvas.
    PageSurface(ReportDocument& document, double left, double top, double width, double height)
        : document_(document), left_(left), top_(top), width_(width * 20), height_(height * 20) {}

    // In twips, as the graph layer expects.
    double width() const override { return width_; }
    double height() const override { return height_; }
    // Each line is clipped to the paper first, and a line wholly outside it is dropped.
    void line(double x1, double y1, double x2, double y2, const graph::Pen& pen) override {
        if (!clip(x1, y1, x2, y2)) {
            return;
        }
        document_.rule({at(x1, left_), at(y1, top_), at(x2, left_), at(y2, top_), 0.35 * pen.width,
                        colour(pen.colour)});
    }
    // Each of the four sides goes through line, so each side is clipped on its own.
    void box(double x1, double y1, double x2, double y2, const graph::Pen& pen) override {
        line(x1, y1, x2, y1, pen);
        line(x2, y1, x2, y2, pen);
        line(x2, y2, x1, y2, pen);
        line(x1, y2, x1, y1, pen);
    }
    void fillBox(double, double, double, double, graph::Colour) override {}
    // Circles become page marks at the converted centre; they are not clipped and the pen is
    // ignored.
    void circle(double cx, double cy, double radius, const graph::Pen&) override {
        document_.mark({ReportMark::Shape::Circle, at(cx, left_), at(cy, top_), radius / 10});
    }
    void arc(double cx, double cy, double radius, double startAngle, double endAngle,
             const graph::Pen& pen) override {
        // The arc is drawn as 16 chords from startAngle to endAngle, in radians as std::cos takes
        // them. y is subtracted because the canvas's y runs down, so growing angles turn
        // counter-clockwise on the page. Each chord is clipped through line.
        constexpr int kPieces = 16;
        for (int i = 0; i < kPieces; ++i) {
            const double a = startAngle + (endAngle - startAngle) * i / kPieces;
            const double c = startAngle + (endAngle - startAngle) * (i + 1) / kPieces;
            line(cx + radius * std::cos(a), cy - radius * std::sin(a), cx + radius * std::cos(c),
                 cy - radius * std::sin(c), pen);
        }
    }
    void text(double x, double y, std::string_view text, const graph::Font& font,
              graph::Colour c) override {
        // Font sizes below the body size are raised to it; textWidth and textHeight use the same
        // floor, so the graph layer measures exactly what is printed.
        document_.place({std::string(text),
                         {.bold = font.bold, .colour = colour(c)},
                         at(x, left_),
                         at(y, top_),
                         std::max(font.size, kPackageBodyPoints)});
    }
    double textWidth(std::string_view text, const graph::Font& font) const override {
        // Converted back to twips, 20 to a point, to match the canvas.
        return 20 * reportTextWidth(text, std::max(font.size, kPackageBodyPoints), font.bold);
    }
    double textHeight(const graph::Font& font) const override {
        return 20 * lineHeight(std::max(font.size, kPackageBodyPoints));
    }

  private:
    // Example: 2000 twips from an origin of 30 points gives 30 + 100 = 130 points.
    double at(double twips, double origin) const { return origin + twips / 20; }
    static ReportColour colour(graph::Colour c) {
        if (c == graph::kBlue) {
            return ReportColour::Blue;
        }
        if (c == graph::kRed) {
            return ReportColour::Red;
        }
        if (c == graph::kGreen) {
            return ReportColour::Green;
        }
        // Any equal-channel colour other than black prints grey; all other colours print black.
        if (c.r == c.g && c.g == c.b && c.r > 0) {
            return ReportColour::Grey;
        }
        return ReportColour::Black;
    }
    // Keeps a line to the paper, (0.05 W, 20) to (W - 20, 0.9 H); false when none is left.
    bool clip(double& x1, double& y1, double& x2, double& y2) const {
        const double left = 0.05 * width_, right = width_ - graph::kPaperMargin;
        const double top = graph::kPaperMargin, bottom = 0.9 * height_;
        // Liang–Barsky clipping. For each edge, p is the change across it along the line and q is
        // the start's distance inside it. Entering edges raise t0 and leaving edges lower t1, and
        // the kept part of the line is the parameter range t0 to t1.
        double t0 = 0, t1 = 1;
        const double dx = x2 - x1, dy = y2 - y1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
        for (int i = 0; i < 4; ++i) {
            // A line parallel to an edge is kept only when its start is inside that edge, within a
            // small tolerance.
            if (std::fabs(p[i]) < 1e-12) {
                if (q[i] < -1e-9) {
                    return false;
                }
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        // t0 > t1 means the line misses the paper; non-finite coordinates are rejected too.
        if (t0 > t1 || !std::isfinite(x1 + x2 + y1 + y2)) {
            return false;
        }
        // The new ends are computed from the saved start, because x1 and y1 are overwritten first.
        const double ox = x1, oy = y1;
        x1 = ox + t0 * dx;
        y1 = oy + t0 * dy;
        x2 = ox + t1 * dx;
        y2 = oy + t1 * dy;
        return true;
    }

    ReportDocument& document_;
    double left_, top_, width_, height_;
};

// The graph's place on its landscape page, points, and the margin table beside it.
constexpr double kGraphWidth = 520;

// What the graph plots: the supply from its flow test, the demand at the source from the
// elevation pressure of the most demanding sprinkler above the source.
graph::GraphPlotInput graphInput(const Network& n, const NetworkResult& r,
                                 const graph::MarginPoint& demand, bool withSupply) {
    graph::GraphPlotInput input;
    // The supply is given as data points: zero flow at the static pressure and the test flow at
    // the residual, with the other four of six slots zero. Without a flow test no points are
    // filled.
    input.supply.type = graph::SupplyType::DataPoints;
    if (withSupply) {
        input.supply.gpm = {0, n.supply.flow, 0, 0, 0, 0};
        input.supply.psi = {n.supply.staticPressure, n.supply.residualPressure, 0, 0, 0, 0};
    }
    // When there are several sources the last one's elevation is used; with none it is zero.
    double source = 0;
    for (const Node& v : n.nodes) {
        if (v.kind == NodeKind::Source) {
            source = v.elevation;
        }
    }
    // Elev is how far the most demanding sprinkler stands above the source, never negative; with
    // no sprinkler it is 0. Example: source at 100 and sprinkler at 130 give 30.
    const double remote = r.mostDemanding >= 0 ? n.nodes[r.mostDemanding].elevation : source;
    input.demand.Flow = demand.flow;
    input.demand.Pres = demand.demandPressure;
    input.demand.Elev = std::max(0.0, remote - source);
    return input;
}

// The graph as the main window draws it: the paper, its axis numbers, the supply and the
// demand, at the scale AutoGraph chooses; the title block from the project's fields.
void drawGraph(Builder& b, const Network& n, const NetworkResult& r,
               const graph::MarginPoint& demand, bool withSupply, double top, double height) {
    // Two passes: the first plots onto a recording surface at the first-pass limits only to learn
    // the maxima, chooseScale picks limits from them, and the second plots on the page at that
    // scale.
    const graph::GraphPlotInput input = graphInput(n, r, demand, withSupply);
    // The probe has the same twip size as the page canvas, so its maxima match the real plot.
    graph::RecordingSurface probe(kGraphWidth * 20, height * 20);
    graph::PlotMaxima maxima;
    graph::plotGraph(probe, input,
                     {graph::kFirstPassFlowLimit, graph::kFirstPassPressureLimit, n.units}, maxima);
    const graph::ScaleChoice scale = graph::chooseScale(maxima, n.units, n.units);
    const graph::PlotLimits limits{scale.flowLimit, scale.pressureLimit, n.units};
    PageSurface surface(b.document(), 0, top, kGraphWidth, height);
    graph::drawPaper(surface);
    graph::plotGraph(surface, input, limits, maxima);
    // The axis numbers where the graph window puts its labels.
    const std::optional<graph::PaperLayout> layout =
        graph::paperLayout(surface.width(), surface.height());
    const auto flows = graph::flowCaptionsForLimit(limits.flowLimit);
    const auto pressures = graph::pressureCaptionsForLimit(limits.pressureLimit);
    const double pts = kPackageBodyPoints;
    // Axis numbers are placed only when the paper layout and both caption sets exist. There are
    // eleven numbers per axis, indices 0 to 10, and flowLabels[11] gives the height of the axis
    // title.
    if (layout && flows && pressures) {
        for (int i = 0; i <= 10; ++i) {
            const graph::Placement& f = layout->flowLabels[i];
            // Twip positions divided by 20 become points, offset by the canvas's top.
            b.text((f.left + graph::kFlowLabelHalfWidth) / 20, top + f.top / 20,
                   std::string((*flows)[i]), pts, plain(), ReportText::Align::Centre);
            const graph::Placement& p = layout->pressureLabels[i];
            // The pressure numbers are right-aligned 3 points left of the paper's edge at 0.05 of
            // the width, the same left edge that clip keeps lines within.
            b.text(0.05 * surface.width() / 20 - 3, top + p.top / 20 - 4,
                   std::string((*pressures)[i]), pts, plain(), ReportText::Align::Right);
        }
        const graph::Placement& f = layout->flowLabels[11];
        b.text(kGraphWidth / 2, top + f.top / 20 + lineHeight(pts),
               "Flow (" + unit(UnitQuantity::Flow, n.units) + "), on the N^1.85 scale", pts, bold(),
               ReportText::Align::Centre);
        b.text(0, top, unit(UnitQuantity::Pressure, n.units), pts, bold());
    }
}

// The title block, in the column beside the graph where no grid line runs through it.
void titleBlock(Builder& b, const Network& n, double x, double y, double w) {
    // The block's height is converted from twips, plus 4 points; rows that would pass its bottom
    // are skipped.
    const double h = graph::kTitleBlockHeight / 20 + 4;
    b.rule(x, y, x + w, y);
    b.rule(x + w, y, x + w, y + h);
    b.rule(x + w, y + h, x, y + h);
    b.rule(x, y + h, x, y);
    const double pts = kPackageBodyPoints;
    double line = y + 2;
    const auto row = [&](const std::string& label, const std::string& value) {
        if (line + lineHeight(pts) > y + h) {
            return;
        }
        b.text(x + 3, line, fitted(label + " " + value, w - 6, pts), pts);
        line += lineHeight(pts);
    };
    // The first line is bold: the project name, or the title when the project field is empty.
    b.text(x + 3, line,
           fitted(n.project.project.empty() ? n.title : n.project.project, w - 6, pts, true), pts,
           bold());
    line += lineHeight(pts);
    row("Location:", n.project.location);
    row("Owner:", n.project.owner);
    row("Contractor:", n.project.contractor);
    row("Designer:", n.project.designer);
    row("Hazard:", n.project.hazard);
    row("Authority:", n.project.authority);
    row("Date:", n.project.date);
}

// Reads out.demand, out.margin and out.verdict, so it must run after the summary has filled them.
void graphSheet(Builder& b, const Network& n, const NetworkResult& r, const NetworkPackage& out) {
    const Frame f = b.startPage("Graph", "Graph sheet", ReportOrientation::Landscape);
    const double top = kBodyTop + 4;
    // The graph takes the body height less 4 points at each end.
    const double height = f.bodyBottom() - top - 4;
    drawGraph(b, n, r, out.demand, out.margin.has_value(), top, height);
    // The side column starts 14 points right of the graph and runs to the page edge.
    const double x = kGraphWidth + 14;
    // The title block sits at the foot of the side column, 8 points above bodyBottom.
    titleBlock(b, n, x, f.bodyBottom() - graph::kTitleBlockHeight / 20 - 8, f.width - x);
    double y = top;
    const double pts = kPackageBodyPoints;
    b.text(x, y, "Supply against demand", kPackageSectionPoints, blueBold());
    y += lineHeight(kPackageSectionPoints) + 4;
    // Without a margin point there is no supply, so only the demand is given, with a note.
    if (!out.margin) {
        b.text(x, y,
               "Demand: " + withUnit(flowText(out.demand.flow), UnitQuantity::Flow, n.units) +
                   " at " +
                   withUnit(pressureText(out.demand.demandPressure, n.units),
                            UnitQuantity::Pressure, n.units),
               pts);
        y += lineHeight(pts) + 2;
        b.text(x, y, "No flow test given: no supply to read it against.", pts);
        return;
    }
    graph::SupplyMargins margins;
    // A one-point margin table built the same way as in supplyVerdict, so the figures here agree
    // with the verdict.
    margins.complete = true;
    margins.units = n.units;
    margins.points.push_back(*out.margin);
    const graph::MarginTable table = graph::marginTable(margins);
    // Each heading and its value, one pair a line: the table turned on its side.
    for (int c = 0; c < graph::kMarginColumns; ++c) {
        b.text(x, y, table.headings[c], pts, bold());
        b.text(f.width, y, table.rows.front()[c], pts, plain(), ReportText::Align::Right);
        y += lineHeight(pts) + 2;
    }
    y += 6;
    const UnitSystem u = n.units;
    const SupplyCurve& s = n.supply;
    b.text(x, y,
           "Supply: static " + pressureText(s.staticPressure, u) + ", residual " +
               pressureText(s.residualPressure, u),
           pts);
    y += lineHeight(pts);
    b.text(x, y,
           "at " + withUnit(flowText(s.flow), UnitQuantity::Flow, u) + " (" +
               unit(UnitQuantity::Pressure, u) + ")",
           pts);
    y += lineHeight(pts) + 6;
    b.text(x, y, "Hose allowance: " + withUnit(flowText(n.design.hose), UnitQuantity::Flow, u),
           pts);
    y += lineHeight(pts) + 6;
    // The verdict is wrapped to the side column's width.
    for (const std::string& line : wrapped(out.verdict, f.width - x, pts, true)) {
        b.text(x, y, line, pts, bold());
        y += lineHeight(pts);
    }
}

// ---- The worksheet --------------------------------------------------------------------------

// What the row's downstream node tells: where flows join (two or more pipes leave it toward
// the sprinklers) the joining flows and the balanced K of the whole flow there; where the
// water meets from two sides, the other pipe.
// The rows by node: those whose water leaves it, and those whose water arrives at it.
struct RowsAtNodes {
    // Pointers into the rows vector, which must outlive this and stay unresized. Indexed by
    // network node, so every row's upstream and downstream must be valid node indices.
    std::vector<std::vector<const WorksheetRow*>> leaving;
    std::vector<std::vector<const WorksheetRow*>> arriving;
    RowsAtNodes(const Network& n, const std::vector<WorksheetRow>& rows)
        : leaving(n.nodes.size()), arriving(n.nodes.size()) {
        for (const WorksheetRow& row : rows) {
            leaving[row.upstream].push_back(&row);
            arriving[row.downstream].push_back(&row);
        }
    }
};

// When two or more rows leave the row's downstream node, flows join there: the note lists each
// leaving pipe's flow and the balanced K, which is the row's flow over the square root of its
// downstream pressure. Other rows arriving at the same node are listed as pressures meeting.
// Example: flow 50 at pressure 25 gives a balanced K of 50 / 5 = 10.0.
std::string joinNote(const Network& n, const RowsAtNodes& at_, const WorksheetRow& row) {
    const std::vector<const WorksheetRow*>& leaving = at_.leaving[row.downstream];
    std::vector<const WorksheetRow*> arriving;
    for (const WorksheetRow* other : at_.arriving[row.downstream]) {
        // The row itself is left out, so only other pipes reaching the node are named.
        if (other->pipe != row.pipe) {
            arriving.push_back(other);
        }
    }
    std::string note;
    const std::string at = n.nodes[row.downstream].name;
    if (leaving.size() >= 2) {
        note = "Flows join at " + at + ":";
        for (std::size_t i = 0; i < leaving.size(); ++i) {
            note += (i == 0 ? " " : " + ") + n.pipes[leaving[i]->pipe].name + " " +
                    flowText(leaving[i]->flow);
        }
        note += " " + unit(UnitQuantity::Flow, n.units);
        // The balanced K is given only for a positive pressure, so the square root and the
        // division are defined.
        if (row.pressureDownstream > 0) {
            note += "; balanced K " + kText(row.flow / std::sqrt(row.pressureDownstream)) + " " +
                    unit(UnitQuantity::KFactor, n.units);
        }
    }
    if (!arriving.empty()) {
        note += std::string(note.empty() ? "" : "; ") + "Pressures meet at " + at + " with";
        for (const WorksheetRow* w : arriving) {
            note += " " + n.pipes[w->pipe].name + " (" + flowText(w->flow) + ")";
        }
    }
    return note;
}

// The worksheet's columns of its balance: friction loss, elevation pressure, and the pressure
// (upstream on a row's first line, downstream on its second).
constexpr std::size_t kFrictionColumn = 12;
constexpr std::size_t kElevationColumn = 13;
// These indices must match the places of Friction, Elevation and Pressure in the columns below;
// the velocity columns are appended after them, so they never shift.
constexpr std::size_t kPressureColumn = 14;

// Two printed lines per worksheet row: the pipe and its upstream point, then the downstream point.
// Rows come from networkWorksheet in its own order, and each row's downstream pressure appears on
// its second line.
void worksheetSheet(Builder& b, const Network& n, const NetworkResult& r, NetworkPackage& out) {
    const UnitSystem u = n.units;
    const std::string q = unit(UnitQuantity::Flow, u);
    const std::string p = unit(UnitQuantity::Pressure, u);
    const std::string len = unit(UnitQuantity::Length, u);
    const std::string perLength = p + "/" + len;
    std::vector<Column> columns = {{"Pipe", "", false},
                                   {"Ref. point", "", false},
                                   {"Elev.", len},
                                   {"K", unit(UnitQuantity::KFactor, u)},
                                   {"q", q},
                                   {"Flow Q", q},
                                   {"Nominal", "inside " + unit(UnitQuantity::Diameter, u), false},
                                   {"Fittings", "equiv. " + len, false},
                                   {"Pipe", len},
                                   {"Total", len},
                                   {"C", ""},
                                   {"Loss", perLength},
                                   {"Friction", p},
                                   {"Elevation", p},
                                   {"Pressure", p}};
    if (n.velocityPressure) {
        columns.push_back({"Velocity", p});
        columns.push_back({"Normal", p});
    }
    const std::vector<WorksheetRow> rows = networkWorksheet(n, r);
    const RowsAtNodes atNodes(n, rows);
    // Only the first row reaching a sprinkler shows its K and discharge, so a sprinkler fed from
    // two sides is not counted twice.
    std::vector<bool> discharged(n.nodes.size(), false);
    std::vector<TableRow> table;
    table.reserve(rows.size());
    for (const WorksheetRow& w : rows) {
        const Node& up = n.nodes[w.upstream];
        const Node& down = n.nodes[w.downstream];
        const bool sprinkler = down.kind == NodeKind::Sprinkler && !discharged[w.downstream];
        discharged[w.downstream] = discharged[w.downstream] || sprinkler;
        const NodeResult& downAt = r.nodes[w.downstream];
        std::vector<std::string> first = {n.pipes[w.pipe].name,
                                          up.name,
                                          elevationText(up.elevation),
                                          "",
                                          "",
                                          flowText(w.flow),
                                          w.nominal.empty() ? std::string("-") : w.nominal,
                                          w.fittings.empty() ? std::string("none") : w.fittings,
                                          lengthOf(w.length),
                                          lengthOf(w.totalLength),
                                          formatNumber(w.c, "0"),
                                          perLengthText(w.lossPerLength, u),
                                          balanceText(w.frictionLoss, u),
                                          balanceText(w.elevationPressure, u),
                                          balanceText(w.pressureUpstream, u)};
        // The second line carries the downstream point, the inside diameter under the nominal
        // size, the fittings' equivalent length when there are fittings, and the downstream
        // pressure.
        std::vector<std::string> second = {
            "",
            down.name,
            elevationText(down.elevation),
            sprinkler ? kText(down.k) : std::string(),
            sprinkler ? flowText(downAt.discharge) : std::string(),
            "",
            diameterText(w.diameter, u),
            w.fittings.empty() ? std::string() : lengthOf(w.fittingLength),
            "",
            "",
            "",
            "",
            "",
            "",
            balanceText(w.pressureDownstream, u)};
        // With velocity pressure shown, the first line gets the velocity pressure and the second
        // the normal pressure, the downstream pressure less the velocity pressure. Example: 20
        // less 1.5 gives 18.5.
        if (n.velocityPressure) {
            first.push_back(balanceText(w.velocityPressure, u));
            first.push_back("");
            second.push_back("");
            second.push_back(balanceText(w.pressureDownstream - w.velocityPressure, u));
        }
        table.push_back(
            {{std::move(first), std::move(second)}, joinNote(n, atNodes, w), n.pipes[w.pipe].name});
    }
    // Notes start under column 5, Flow Q, and every row is ruled.
    placeTable(
        b, "Worksheet", "Detailed worksheet, from the most demanding sprinkler to the source",
        ReportOrientation::Landscape, columns, table, 5, true,
        [&](const TableRow& row, std::size_t page) {
            // Records the page, the pipe, and the printed upstream and downstream pressure,
            // friction and elevation texts, read by the fixed column indices from the row's two
            // lines.
            out.worksheet.push_back({page, row.pipe, row.lines[0][kPressureColumn],
                                     row.lines[1][kPressureColumn], row.lines[0][kFrictionColumn],
                                     row.lines[0][kElevationColumn]});
        });
}

// ---- The node table -------------------------------------------------------------------------

void nodeSheet(Builder& b, const Network& n, const NetworkResult& r) {
    const UnitSystem u = n.units;
    const std::string p = unit(UnitQuantity::Pressure, u);
    const std::vector<Column> columns = {{"Node", "", false},
                                         {"Kind", "", false},
                                         {"Elevation", unit(UnitQuantity::Length, u)},
                                         {"K", unit(UnitQuantity::KFactor, u)},
                                         {"Minimum", p},
                                         {"Pressure", p},
                                         {"Discharge", unit(UnitQuantity::Flow, u)}};
    std::vector<TableRow> rows;
    rows.reserve(n.nodes.size());
    for (std::size_t v = 0; v < n.nodes.size(); ++v) {
        const Node& node = n.nodes[v];
        const bool sprinkler = node.kind == NodeKind::Sprinkler;
        // Compared by network index; the result holds -1 or another index.
        const std::string mark = static_cast<int>(v) == r.mostDemanding ? " (most demanding)" : "";
        // One line per node with no note. K and minimum pressure are shown only for sprinklers.
        rows.push_back({{{node.name, std::string(nodeKindName(node.kind)) + mark,
                          elevationText(node.elevation), sprinkler ? kText(node.k) : "",
                          sprinkler ? pressureText(node.minPressure, u) : "",
                          pressureText(r.nodes[v].pressure, u), flowText(r.nodes[v].discharge)}},
                        "",
                        ""});
    }
    // Unruled, so a thin rule follows every fifth node.
    placeTable(b, "Nodes", "Node table", ReportOrientation::Portrait, columns, rows, 0, false);
}

// ---- The drawing ----------------------------------------------------------------------------

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Box& o) const {
        // Strict comparisons, so boxes that only touch at an edge do not overlap.
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Whether a segment crosses (or touches) a box.
bool segmentCrossesBox(const DrawnSegment& s, const Box& b) {
    // The segment's box is given as its two corners.
    return graph::segmentMeets(s.x1, s.y1, s.x2, s.y2, {b.x, b.y, b.x + b.w, b.y + b.h});
}

// What a label must keep clear of on the drawing (pipes, symbols, the labels placed), filed by
// the cells of a coarse grid they touch, so that a place is tried against its neighbours
// alone.
class Obstacles {
  public:
    void clear() {
        segments_.clear();
        boxes_.clear();
        cells_.clear();
    }
    // Segments are filed under negative ids, -1 - index, and boxes under index 0 and up, so one
    // cell list holds both kinds. Example: segment 0 is -1 and segment 3 is -4. A segment is filed
    // under the cells of its bounding box.
    void add(const DrawnSegment& s) {
        const int index = static_cast<int>(segments_.size());
        segments_.push_back(s);
        file({std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::fabs(s.x2 - s.x1),
              std::fabs(s.y2 - s.y1)},
             -1 - index);
    }
    void add(const Box& box) {
        const int index = static_cast<int>(boxes_.size());
        boxes_.push_back(box);
        file(box, index);
    }
    // Visits the cells under the box and tests only what is filed there. An item filed in several
    // cells may be tested more than once, and once found is set the remaining cells return at
    // once.
    bool meets(const Box& box) const {
        bool found = false;
        forCells(box, [&](long long key) {
            const auto filed = cells_.find(key);
            if (found || filed == cells_.end()) {
                return;
            }
            for (const int index : filed->second) {
                if (index >= 0
                        ? boxes_[static_cast<std::size_t>(index)].overlaps(box)
                        : segmentCrossesBox(segments_[static_cast<std::size_t>(-1 - index)], box)) {
                    found = true;
                    return;
                }
            }
        });
        return found;
    }

  private:
    // Grid pitch; an item is filed in every cell its box touches.
    static constexpr double kCell = 24;  // points

    template <class Visit>
    static void forCells(const Box& box, Visit visit) {
        // Cells come from floor, so negative positions fall in negative cells rather than in cell
        // 0. Example: a box from x 30 to 50 spans columns 1 to 2.
        const auto cell = [](double v) { return static_cast<long long>(std::floor(v / kCell)); };
        for (long long i = cell(box.x); i <= cell(box.x + box.w); ++i) {
            for (long long j = cell(box.y); j <= cell(box.y + box.h); ++j) {
                // The column fills the high 32 bits of the key and the row the low 32.
                visit((i << 32) ^ (j & 0xffffffffLL));
            }
        }
    }
    void file(const Box& box, int index) {
        forCells(box, [&](long long key) { cells_[key].push_back(index); });
    }

    std::vector<DrawnSegment> segments_;
    std::vector<Box> boxes_;  // symbols and labels
    std::unordered_map<long long, std::vector<int>> cells_;
};

constexpr double kSymbolSize = 5;     // points across a node's symbol
constexpr double kLabelPad = 1;       // points kept clear around a label
constexpr double kLegendWidth = 150;  // points of the legend's column

// Lays the network's nodes and pipes onto a landscape page and puts each name beside its node
// where a clear place exists; names that find none go to a numbered legend. The layout can run up
// to three times in place, and each run starts afresh.
class Drawing {
  public:
    Drawing(Builder& b, const Network& n, const NetworkResult& r, NetworkPackage& out)
        : b_(b), n_(n), r_(r), out_(out) {}

    void place() {
        const Frame f = b_.startPage("Drawing", "Drawing, the worksheet's reference points",
                                     ReportOrientation::Landscape);
        // Built from the network's own cells, so positions come from their x and y cells or from
        // the automatic layout.
        picture_ = pictureOf(nodeCells(n_), pipeCells(n_));
        // The whole body but the key's line at its foot.
        const Box whole{4, kBodyTop + 6, f.width - 8,
                        f.bodyBottom() - kBodyTop - 10 - lineHeight(kPackageBodyPoints)};
        // The first pass uses the whole body. layOut fills out.legend, so only after it is it
        // known whether a legend is needed.
        Box area = whole;
        layOut(area);
        bool beside = false;
        // Only a one-column legend is tried beside the drawing. The narrower area can push more
        // names into the legend, so the count is checked again; if it no longer fits one column,
        // the full-width layout is redone and the legend gets pages of its own.
        if (!out_.legend.empty() && legendColumns() == 1) {
            // A short legend stands beside the drawing, which is placed again in the rest.
            area.w -= kLegendWidth;
            layOut(area);
            beside = legendColumns() == 1;
            if (!beside) {
                area = whole;
                layOut(area);
            }
        }
        emit();
        if (!out_.legend.empty()) {
            legend(beside, area);
        }
    }

  private:
    // Columns the legend would take at one name per body line. Example: 80 names with 40 rows give
    // 2.
    int legendColumns() const {
        const double rows =
            std::floor((b_.frame().bodyBottom() - kBodyTop - 30) / lineHeight(kPackageBodyPoints));
        return std::max(1, static_cast<int>(std::ceil(static_cast<double>(out_.legend.size()) /
                                                      std::max(1.0, rows))));
    }

    // Clears everything from an earlier pass first, because place can run this more than once.
    void layOut(const Box& area) {
        out_.drawingLabels.clear();
        out_.drawingSymbols.clear();
        out_.drawingPipes.clear();
        out_.legend.clear();
        numbered_.clear();
        points_.assign(picture_.nodes.size(), {});
        if (picture_.nodes.empty()) {
            return;
        }
        double minX = picture_.nodes[0].x, maxX = minX, minY = picture_.nodes[0].y, maxY = minY;
        for (const PictureNode& v : picture_.nodes) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        // Room at the edges for the labels of the outermost nodes.
        const double inset = 30;
        // Extents are floored at a tiny size so a single node, or nodes in a straight line, never
        // divide by zero. The scale fits the larger extent into the area less the inset on each
        // side.
        const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
        double scale = std::min((area.w - 2 * inset) / w, (area.h - 2 * inset) / h);
        // A single point, or an area too small for its insets, falls back to scale 1 around the
        // centre.
        if (!std::isfinite(scale) || scale <= 0 || (maxX == minX && maxY == minY)) {
            scale = 1;
        }
        // The middle of the extents goes to the middle of the area.
        const double cx = area.x + area.w / 2, cy = area.y + area.h / 2;
        for (std::size_t v = 0; v < picture_.nodes.size(); ++v) {
            // The drawing's y runs up; the page's down.
            points_[v] = {cx + (picture_.nodes[v].x - (minX + maxX) / 2) * scale,
                          cy - (picture_.nodes[v].y - (minY + maxY) / 2) * scale};
        }
        obstacles_.clear();
        // Pipes, then symbols, become obstacles before any label is tried, so labels keep clear of
        // both.
        for (const PicturePipe& pipe : picture_.pipes) {
            const LayoutPoint a = points_[pipe.from], c = points_[pipe.to];
            out_.drawingPipes.push_back({a.x, a.y, c.x, c.y});
            obstacles_.add(out_.drawingPipes.back());
        }
        for (const LayoutPoint& at : points_) {
            const Box symbol{at.x - kSymbolSize / 2, at.y - kSymbolSize / 2, kSymbolSize,
                             kSymbolSize};
            // Symbol boxes are recorded with empty text.
            out_.drawingSymbols.push_back({"", symbol.x, symbol.y, symbol.w, symbol.h});
            obstacles_.add(symbol);
        }
        placeLabels(area);
    }

    // A place must lie wholly inside the area and, grown by kLabelPad on every side, meet no pipe,
    // symbol or earlier label.
    bool clear(const Box& box, const Box& area) const {
        if (box.x < area.x || box.y < area.y || box.x + box.w > area.x + area.w ||
            box.y + box.h > area.y + area.h) {
            return false;
        }
        const Box padded{box.x - kLabelPad, box.y - kLabelPad, box.w + 2 * kLabelPad,
                         box.h + 2 * kLabelPad};
        return !obstacles_.meets(padded);
    }

    // The placed label becomes an obstacle, so later labels keep clear of it.
    void label(const std::string& text, const Box& box) {
        out_.drawingLabels.push_back({text, box.x, box.y, box.w, box.h});
        obstacles_.add(box);
    }

    // A label beside its node: the first clear place of the rings of places around it.
    std::optional<Box> placeFor(const LayoutPoint& at, double w, double h, const Box& area) const {
        // Rings start just outside the symbol, at d = 2.5 + 1.5 = 4 points, and widen to 22. Each
        // ring tries eight places in a fixed order and the first clear one wins, so a nearer place
        // always beats a farther one.
        const double r0 = kSymbolSize / 2 + 1.5;
        for (double ring : {0.0, 4.0, 10.0, 18.0}) {
            const double d = r0 + ring;
            const Box places[] = {
                {at.x + d, at.y - h - d * 0.3, w, h},      // above right
                {at.x + d, at.y + d * 0.3, w, h},          // below right
                {at.x - d - w, at.y - h - d * 0.3, w, h},  // above left
                {at.x - d - w, at.y + d * 0.3, w, h},      // below left
                {at.x - w / 2, at.y - d - h, w, h},        // above
                {at.x - w / 2, at.y + d, w, h},            // below
                {at.x + d, at.y - h / 2, w, h},            // right
                {at.x - d - w, at.y - h / 2, w, h},        // left
            };
            for (const Box& place : places) {
                if (clear(place, area)) {
                    return place;
                }
            }
        }
        return std::nullopt;
    }

    void placeLabels(const Box& area) {
        const double pts = kPackageBodyPoints;
        const double h = lineHeight(pts);
        // The most demanding sprinkler and the source first, then the rest in table order.
        std::vector<std::size_t> order;
        for (std::size_t v = 0; v < picture_.nodes.size(); ++v) {
            order.push_back(v);
        }
        // The stable sort keeps table order within each rank, so earlier nodes get first choice of
        // place.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t c) { return rank(a) < rank(c); });
        for (const std::size_t v : order) {
            const std::string& name = picture_.nodes[v].name;
            // The most demanding label is measured bold, matching how emit prints it.
            const double w = reportTextWidth(name, pts, isMostDemanding(v));
            if (const std::optional<Box> box = placeFor(points_[v], w, h, area)) {
                label(name, *box);
                continue;
            }
            // Listed in the legend; its number beside the node where there is room.
            out_.legend.push_back(name);
            const std::string number = std::to_string(out_.legend.size());
            const double nw = reportTextWidth(number, pts);
            if (const std::optional<Box> box = placeFor(points_[v], nw, h, area)) {
                label(number, *box);
                // numbered_ stays parallel to out.legend, one entry per listed name.
                numbered_.push_back(true);
            } else {
                numbered_.push_back(false);
            }
        }
    }

    bool isMostDemanding(std::size_t v) const {
        // Compares the picture node's table row with the result's node index.
        return nodeIndex(v) == r_.mostDemanding && r_.mostDemanding >= 0;
    }
    int rank(std::size_t v) const {
        const NodeKind kind = picture_.nodes[v].kind;
        return isMostDemanding(v)            ? 0
               : kind == NodeKind::Source    ? 1
               : kind == NodeKind::Sprinkler ? 2
                                             : 3;
    }
    // The network's node of a drawn node: the drawing is made from the network's own rows.
    int nodeIndex(std::size_t v) const { return picture_.nodes[v].row; }

    // Pipes are drawn first, so symbols and labels print over them; junction symbols are drawn at
    // 0.6 of the full size.
    void emit() {
        const double pts = kPackageBodyPoints;
        for (const DrawnSegment& s : out_.drawingPipes) {
            b_.rule(s.x1, s.y1, s.x2, s.y2, 1.0);
        }
        for (std::size_t v = 0; v < points_.size(); ++v) {
            const NodeKind kind = picture_.nodes[v].kind;
            const ReportMark::Shape shape = kind == NodeKind::Source ? ReportMark::Shape::Triangle
                                            : kind == NodeKind::Outflow ? ReportMark::Shape::Square
                                            : kind == NodeKind::Sprinkler
                                                ? ReportMark::Shape::Disc
                                                : ReportMark::Shape::Circle;
            b_.document().mark({shape, points_[v].x, points_[v].y,
                                kind == NodeKind::Junction ? kSymbolSize * 0.6 : kSymbolSize});
        }
        for (const DrawnBox& label : out_.drawingLabels) {
            // The most demanding label is found by comparing its text with that node's name.
            const bool most =
                r_.mostDemanding >= 0 && label.text == n_.nodes[r_.mostDemanding].name;
            b_.text(label.x, label.y, label.text, pts, most ? blueBold() : plain());
        }
        b_.text(4, b_.frame().bodyBottom() - lineHeight(pts),
                "Triangle: source. Disc: sprinkler. Square: outflow. Circle: junction. "
                "Names are the worksheet's reference points; the most demanding sprinkler in "
                "blue.",
                pts);
    }

    // The names not placed beside their node, numbered as on the drawing: in a column beside
    // it, or on pages of their own in columns across.
    void legend(bool beside, const Box& area) {
        // Beside the drawing, the legend starts 8 points right of the area; otherwise it starts at
        // the left of a page of its own.
        const double pts = kPackageBodyPoints;
        double left = area.x + area.w + 8;
        if (!beside) {
            b_.startPage("Legend", "Drawing: names not placed beside their node",
                         ReportOrientation::Landscape);
            left = 0;
        }
        const double top = kBodyTop + 6;
        const double columnWidth = beside ? kLegendWidth - 8 : kLegendWidth - 6;
        b_.text(left, top, "Names not placed beside their node", pts, bold());
        const double first = top + lineHeight(pts) + 2;
        // The foot keeps a line for the note on numbers that found no room.
        const double rows = std::max(
            1.0, std::floor((b_.frame().bodyBottom() - first - lineHeight(pts)) / lineHeight(pts)));
        // Names per legend page: rows times the number of legend-width columns across the page.
        // Example: 30 rows on a 760-point page give 5 columns and 150 names.
        const int perPage =
            static_cast<int>(rows) * std::max(1, static_cast<int>(b_.frame().width / kLegendWidth));
        bool unmarked = false;
        for (std::size_t i = 0; i < out_.legend.size(); ++i) {
            int k = static_cast<int>(i);
            // Every perPage names a new page starts, after the previous page's foot note.
            if (!beside && k > 0 && k % perPage == 0) {
                footNote(unmarked);
                unmarked = false;
                b_.startPage("Legend", "Drawing: names not placed beside their node (continued)",
                             ReportOrientation::Landscape);
            }
            if (!beside) {
                k %= perPage;
            }
            // Names fill a column downward, then the next column. Example: 30 rows and k = 65 give
            // column 2, row 5.
            const double column = std::floor(k / rows);
            const double x = left + column * kLegendWidth;
            const double y = first + (k - column * rows) * lineHeight(pts);
            // A name whose number found no room on the drawing is marked with an asterisk.
            unmarked = unmarked || !numbered_[i];
            b_.text(
                x, y,
                fitted(std::to_string(i + 1) + "  " + out_.legend[i] + (numbered_[i] ? "" : " *"),
                       columnWidth, pts),
                pts);
        }
        if (!beside) {
            footNote(unmarked);
        } else if (unmarked) {
            // Beside the drawing, the note goes directly below the last name.
            const double y = first + static_cast<double>(out_.legend.size()) * lineHeight(pts);
            b_.text(left, y, "* no room for its number", pts);
        }
    }

    void footNote(bool unmarked) {
        // The note is written only on a page that lists at least one unmarked name.
        if (unmarked) {
            b_.text(0, b_.frame().bodyBottom() - lineHeight(kPackageBodyPoints),
                    "* Too close to its neighbours for its number to be marked on the drawing.",
                    kPackageBodyPoints);
        }
    }

    Builder& b_;
    const Network& n_;
    const NetworkResult& r_;
    NetworkPackage& out_;
    NetworkPicture picture_;
    std::vector<LayoutPoint> points_;
    std::vector<bool> numbered_;
    Obstacles obstacles_;
};

}  // namespace

// Builds a one-point margin table and reuses its texts. Entry 1 is printed as the flow, and
// entries 4 and 5 as the margin and its percent.
std::string supplyVerdict(const graph::MarginPoint& point, UnitSystem units) {
    graph::SupplyMargins margins;
    margins.complete = true;
    margins.units = units;
    margins.points.push_back(point);
    const graph::MarginRowTexts row = graph::marginTable(margins).rows.front();
    const std::optional<double> margin = point.margin();
    if (!margin) {
        return "The supply does not deliver " + row[1] + " " + unit(UnitQuantity::Flow, units);
    }
    // The margin table's own texts, so that the two agree to the digit.
    std::string amount = row[4];
    std::string percent = row[5];
    // A leading minus is dropped because "falls short" already carries the sign.
    if (!amount.empty() && amount.front() == '-') {
        amount.erase(0, 1);
    }
    if (!percent.empty() && percent.front() == '-') {
        percent.erase(0, 1);
    }
    const std::string p = unit(UnitQuantity::Pressure, units);
    const std::string share = percent.empty() ? "" : " (" + percent + " %)";
    // A margin of exactly zero reads as meeting the demand with 0 to spare.
    if (*margin >= 0) {
        return "The supply meets the demand with " + amount + " " + p + share + " to spare";
    }
    return "The supply falls short by " + amount + " " + p + share;
}

// An unsolved or mismatched result gives an empty package with no pages. Once past this check, the
// sheets index the result's nodes and pipes by network indices without checking them again.
NetworkPackage buildNetworkPackage(const PackageInput& in) {
    NetworkPackage out;
    if (in.network == nullptr || in.result == nullptr || !in.result->solved() ||
        in.result->nodes.size() != in.network->nodes.size() ||
        in.result->pipes.size() != in.network->pipes.size()) {
        return out;
    }
    Builder b(out);
    // The summary goes first, because it sets the demand, margin and verdict that the graph sheet
    // reads.
    Summary(b, in, out).place();
    if (in.withGraph) {
        graphSheet(b, *in.network, *in.result, out);
    }
    worksheetSheet(b, *in.network, *in.result, out);
    nodeSheet(b, *in.network, *in.result);
    if (in.withDrawing) {
        Drawing(b, *in.network, *in.result, out).place();
    }
    // Stamping comes last, when every page exists, so "of n" counts all of them.
    b.stampPages(*in.network, in.fileName);
    return out;
}

}  // namespace floquist::network
