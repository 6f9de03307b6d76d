/*
 * Builds the printed report of a tree design from its TreeFields. TreeReportWriter::write adds the
 * sections in a fixed order to a ReportDocument: each is a heading followed by label and value
 * rows placed in column zones. Values are formatted from the fields' numeric values with the
 * report's own patterns, and labels switch between English and International units. Bold,
 * underline and colour persist on the document from one call to the next, so each section sets or
 * resets the styles it needs. buildTreeReport then appends any balance text, wrapped to the page
 * width.
 */
#include "tree/TreeReport.h"

#include <vector>

#include "core/NumberFormat.h"
#include "tree/TreeData.h"

namespace floquist::tree {

namespace {

// The zones of the report's columns (first zone 0): labels, and the values beside them; the
// second column of the pipe tables.
constexpr int kLabelZone = 1;
// Values start in zone 4, and remarks go one zone further, in zone 5.
constexpr int kValueZone = 4;
// Pipe tables put their second column in zone 3, nearer the labels than the value column.
constexpr int kPipeSecondZone = 3;

class TreeReportWriter {
  public:
    // english_ is fixed once, at construction, from fields.units.
    TreeReportWriter(const TreeFields& fields, ReportDocument& report)
        : f_(fields), r_(report), english_(fields.units == UnitSystem::English) {}

    // The call order is the order of the report; because styles carry over between calls,
    // reordering sections can change how later ones look.
    void write(std::string_view fileTitle) {
        r_.beginReport();
        title(fileTitle);
        designData();
        treeData();
        branchLines();
        crossMain();
        feedMain();
        pipeData();
        demandArea();
        demand();
        lossDetail();
        r_.emptyLines(1);
    }

  private:
    // Formats the field's numeric value rather than its stored text, so every number takes the
    // report's pattern.
    std::string num(TreeField field, std::string_view pattern) const {
        return formatNumber(f_.value(field), pattern);
    }
    const char* unit(const char* english, const char* international) const {
        return english_ ? english : international;
    }
    void line(std::vector<std::string> items) { r_.printLine(items); }
    // A label with its value in the value column, and a remark after it.
    void labelled(const std::string& label, const std::string& value,
                  const std::string& remark = {}) {
        // The value and the remark sit in neighbouring zones after the label.
        r_.printAt({{kLabelZone, label}, {kValueZone, value}, {kValueZone + 1, remark}});
    }
    // A row of a two-column table.
    void columns(const std::string& first, const std::string& second, int secondZone) {
        r_.printAt({{kLabelZone, first}, {secondZone, second}});
    }
    // Leaves bold and blue on; callers reset them through plainBlack or setBold.
    void blueBold(const std::string& text) {
        r_.setBold(true);
        r_.setColour(ReportColour::Blue);
        line({"", text});
    }
    void plainBlack() {
        r_.setBold(false);
        r_.setUnderline(false);
        r_.setColour(ReportColour::Black);
    }
    // Ends with plainBlack, so the rows that follow print plain and black.
    void headings(const std::vector<ReportDocument::ZonedItem>& items) {
        r_.setUnderline(true);
        r_.setColour(ReportColour::Blue);
        r_.printAt(items);
        plainBlack();
    }

    // Bold, underline and blue are set only for the report title, then cleared before the file
    // title line.
    void title(std::string_view fileTitle) {
        r_.setBold(true);
        r_.setUnderline(true);
        r_.setColour(ReportColour::Blue);
        line({"", std::string(kTreeReportTitle)});
        r_.setUnderline(false);
        r_.emptyLines(1);
        r_.setBold(false);
        r_.setColour(ReportColour::Black);
        line({"", "FILE TITLE: " + std::string(fileTitle)});
    }

    void designData() {
        r_.emptyLines(1);
        blueBold("Design Data");
        r_.emptyLines(1);
        plainBlack();
        // Only the design pair the user typed is shown: Den and Area in density mode, Heads and
        // MEHP in heads mode.
        if (!f_.headsMode) {
            labelled(unit("Density (gpm/sq. ft.)", "Density (mm/sq. m)"),
                     num(TreeField::Den, english_ ? "#,##0.00" : "#,##0.0"));
            labelled(unit("Area (sq. ft.)", "Area (sq. m)"), num(TreeField::Area, "#,##0"));
        } else {
            // In English the head count is printed as its text stands; in International it is
            // formatted with a thousands separator.
            labelled("# of Heads",
                     english_ ? f_.text(TreeField::Heads) : num(TreeField::Heads, "#,##0"));
            labelled(unit("Design Pressure (psi)", "Design Pressure (bar)"),
                     num(TreeField::MEHP, "#,##0.00"));
        }
        labelled(unit("K factor (gpm/psi^.5)", "K factor (lpm/bar^.5)"),
                 num(TreeField::Kfactor, "#,##0.0"));
    }

    void treeData() {
        r_.setBold(true);
        r_.emptyLines(1);
        r_.setColour(ReportColour::Blue);
        line({"", "Tree Data"});
        r_.setColour(ReportColour::Black);
        r_.emptyLines(1);
        r_.setBold(false);
        labelled(unit("Head Spacing (ft.)", "Head Spacing (m)"), num(TreeField::HdSp, "#,##0.00"));
        labelled(unit("Line Spacing (ft.)", "Line Spacing (m)"),
                 num(TreeField::LineSp, "#,##0.00"));
        labelled(unit("Riser Nipple Diameter (in.)", "Riser Nipple Diameter (mm)"),
                 num(TreeField::NipDia, "#,##0.000"));
        labelled(unit("Riser Nipple Length (ft.)", "Riser Nipple Length (m)"),
                 num(TreeField::NipLength, "#,##0.00"));
        labelled(unit("Elevation (ft.)", "Elevation (m)"), num(TreeField::Elev, "#,##0.00"));
        // The remark is chosen from slopeAlongBranch, the same flag the file stores as 0 or 1.
        labelled("Roof Slope (deg.)", num(TreeField::Slope, "#,##0.00"),
                 f_.slopeAlongBranch ? "Roof slope in direction of branch lines."
                                     : "Roof slope opposes branch line direction.");
    }

    void branchLines() {
        r_.setBold(true);
        r_.emptyLines(1);
        r_.setColour(ReportColour::Blue);
        line({"", unit("Branch Line Segments (in.)", "Branch Line Segments (mm)")});
        r_.setColour(ReportColour::Black);
        r_.emptyLines(1);
        r_.setBold(false);
        headings({{kLabelZone, "Long Line"}, {kPipeSecondZone, "Short Line"}});
        // The row count comes from the long-branch column alone; the short-branch diameter is
        // printed on each of those rows whether it holds a value or not.
        const std::size_t nL = consecutiveRows(f_, TreeColumn::LongBranchDia, kBranchRows);
        for (std::size_t i = 0; i < nL; ++i) {
            columns(num(treeCell(TreeColumn::LongBranchDia, i), "#,##0.000"),
                    num(treeCell(TreeColumn::ShortBranchDia, i), "#,##0.000"), kPipeSecondZone);
        }
    }

    void crossMain() {
        r_.setBold(true);
        r_.emptyLines(1);
        r_.setColour(ReportColour::Blue);
        line({"", "Cross Main Detail"});
        // The colour stays blue here until headings resets it to black.
        r_.emptyLines(1);
        r_.setBold(false);
        headings({{kLabelZone, unit("Diameter (in.)", "Diameter (mm)")},
                  {kPipeSecondZone, "Segments (#)"}});
        // Every row is scanned and rows with a zero diameter are skipped, so gaps do not end the
        // list; for example, diameters only in rows 0 and 2 print two rows.
        for (std::size_t i = 0; i < kBranchRows; ++i) {
            if (f_.value(TreeColumn::CrossDia, i) != 0) {
                columns(num(treeCell(TreeColumn::CrossDia, i), "#,##0.000"),
                        num(treeCell(TreeColumn::CrossNo, i), "#,##0"), kPipeSecondZone);
            }
        }
    }

    void feedMain() {
        r_.emptyLines(1);
        blueBold("Feed Main Data");
        r_.setBold(false);
        r_.emptyLines(1);
        headings({{kLabelZone, unit("Diameter (in.)", "Diameter (mm)")},
                  {kPipeSecondZone, unit("Length (ft.)", "Length (m)")}});
        // The feed table follows the same rule over kFeedRows, skipping rows whose diameter is
        // zero.
        for (std::size_t k = 0; k < kFeedRows; ++k) {
            if (f_.value(TreeColumn::FeedDia, k) != 0) {
                columns(num(treeCell(TreeColumn::FeedDia, k), "#,##0.000"),
                        num(treeCell(TreeColumn::FeedLength, k), "#,##0.00"), kPipeSecondZone);
            }
        }
    }

    void pipeData() {
        r_.emptyLines(1);
        blueBold("Pipe Data");
        plainBlack();
        r_.emptyLines(1);
        labelled("C factor", num(TreeField::Cfactor, "#,##0"));
        // Two empty lines close this section, because demandArea adds none before its heading.
        r_.emptyLines(2);
    }

    void demandArea() {
        blueBold("Demand Area");
        plainBlack();
        r_.emptyLines(1);
        labelled("Full Lines Flowing", num(TreeField::FL, "#,##0"));
        labelled("Heads per Full Line", num(TreeField::HL, "#,##0"));
        labelled("Heads on Odd Line", num(TreeField::OH, "#,##0"));
    }

    void demand() {
        r_.emptyLines(1);
        blueBold("Demand");
        plainBlack();
        r_.emptyLines(1);
        labelled(unit("Min. Density Flow (gpm)", "Min. Density Flow (lpm)"),
                 num(TreeField::Flow, "#,##0.0"));
        labelled(unit("Min. Density Pressure (psi)", "Min. Density Pressure (bar)"),
                 num(TreeField::Pres, "#,##0.00"));
        labelled(unit("Avg. Density Flow (gpm)", "Avg. Density Flow (lpm)"),
                 num(TreeField::AFlow, "#,##0.0"));
        labelled(unit("Avg. Density Pressure (psi)", "Avg. Density Pressure (bar)"),
                 num(TreeField::APres, "#,##0.00"));
    }

    void lossDetail() {
        r_.emptyLines(1);
        blueBold("Loss Detail");
        plainBlack();
        r_.emptyLines(1);
        // Keeping the label pairs with their fields lets a single loop print every loss row in the
        // same style.
        const struct {
            const char* english;
            const char* international;
            TreeField field;
        } rows[] = {{"Head (psi)", "Head (bar)", TreeField::HPres},
                    {"Line (psi)", "Line (bar)", TreeField::LPres},
                    {"Cross (psi)", "Cross (bar)", TreeField::CPres},
                    {"Feed (psi)", "Feed (bar)", TreeField::FPres},
                    {"Elevation (psi)", "Elevation (bar)", TreeField::EPres}};
        for (const auto& row : rows) {
            labelled(unit(row.english, row.international), num(row.field, "#,##0.00"));
        }
    }

    const TreeFields& f_;
    ReportDocument& r_;
    bool english_;
};

}  // namespace

ReportDocument buildTreeReport(const TreeFields& fields, std::string_view fileTitle,
                               std::string_view balanceText) {
    ReportDocument report;
    TreeReportWriter(fields, report).write(fileTitle);
    // An empty balance text adds nothing, not even an empty line.
    if (!balanceText.empty()) {
        // The check's lines from the first zone to the page's text width.
        report.printWrapped(1, std::string(balanceText), 6 * ReportDocument::kZoneWidth);
        report.emptyLines(1);
    }
    return report;
}

}  // namespace floquist::tree
