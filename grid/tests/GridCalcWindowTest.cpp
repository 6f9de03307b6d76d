/*
 * Tests for the grid calculator window, driven by a ProgramFixture that runs scripted JSON steps
 * (menu picks, clicks, typed text, answers to questions) and reads back the text, checks,
 * enablement, visibility and captions of the program's windows. Each test opens the window from
 * the Demand window, often loads the reference grid file, then checks fields, message boxes, saved
 * bytes, table cells and layout geometry. Several tests replace the demand solver with
 * FixedCalculation, which records the field record it is handed and returns a chosen result. The
 * result tables and the friction, layout and demand windows are reached the same way.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QString>
#include <QTableView>
#include <vector>

#include "grid/CTableWindow.h"
#include "grid/GridCalcWindow.h"
#include "grid/GridFields.h"
#include "grid/GridReport.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

// The reference grid that most tests open; it is under the GRID_TEST_DATA folder, and the save
// test expects a re-saved copy to match it byte for byte.
const QString kReference = QStringLiteral(GRID_TEST_DATA "/largest.grd");

// Builds one script step as a one-key JSON object, inserting target as it stands: step("click",
// "GridCalc.Calc") gives {"click": "GridCalc.Calc"}.
QString step(const char* verb, const QString& target) {
    return QStringLiteral("{\"%1\": \"%2\"}").arg(QString::fromUtf8(verb), target);
}

class GridCalcWindowTest : public ProgramFixture {
  protected:
    // Joins the steps into one JSON array with a comma before every step but the first and runs
    // them together; two steps give [{"menu": "mnuDemand"},{"click": "Demand.Grid"}].
    void steps(const std::vector<QString>& list) {
        QString json = QStringLiteral("[");
        for (std::size_t i = 0; i < list.size(); ++i) {
            json += (i == 0 ? QString() : QStringLiteral(",")) + list[i];
        }
        json += QStringLiteral("]");
        run(json.toUtf8().constData());
    }
    // The calculator is only reached through the Demand window, so its menu comes first and then
    // its Grid button.
    void openGrid() { steps({step("menu", "mnuDemand"), step("click", "Demand.Grid")}); }
    // Sets the text of a calculator control named without its window, e.g. set("BL", "4") targets
    // GridCalc.BL; the leave checks shown in LeavingAFieldChecksIt run on this text.
    void set(const QString& field, const QString& text) {
        steps({QStringLiteral("{\"set\": \"GridCalc.%1\", \"text\": \"%2\"}").arg(field, text)});
    }
    void click(const QString& qualified) { steps({step("click", qualified)}); }
    // Each test gives the answer before the click that asks for a file name.
    void answer(const QString& reply) { steps({step("answer", reply)}); }
    QString field(const QString& name) const { return text(QStringLiteral("GridCalc.") + name); }
    // A state without a "checked" key reads as false, so this also returns false for controls that
    // have no check.
    bool checked(const QString& qualified) const {
        return controlState(qualified).value(QLatin1String("checked")).toBool();
    }
    // The texts of the messages asked so far.
    std::vector<std::pair<QString, QString>> messages() {
        // Only questions of kind "message" are kept, in the order asked, so file questions never
        // count toward the message totals the tests compare.
        std::vector<std::pair<QString, QString>> out;
        for (const auto& q : platform().questions()) {
            if (q.kind == QLatin1String("message")) {
                out.emplace_back(q.title, q.text);
            }
        }
        return out;
    }
    // Checks only the listed fields, naming the field on each mismatch; unlisted fields may hold
    // anything.
    void expectFields(const std::vector<std::pair<QString, QString>>& expected) {
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(field(name), value) << name.toStdString();
        }
    }
};

// The record's names are the window's controls, and every entry, option and check box of the
// window is in the record: a rename on either side fails here rather than reading a default.
TEST_F(GridCalcWindowTest, TheFieldRecordNamesEveryControlOfTheWindow) {
    openGrid();
    // The window object exists once the Grid button has been clicked; a null here stops the test
    // before any lookup.
    auto* window = program().windowAs<GridCalc>(WindowId::Grid);
    ASSERT_TRUE(window);
    QSet<QString> named;
    // Each record field must name a child of the window: options must be checkable buttons and
    // every other field a line edit.
    for (const grid::GridField field : grid::allGridFields()) {
        const QString name = QString::fromStdString(std::string(grid::gridFieldName(field)));
        named.insert(name);
        QWidget* control = window->findChild<QWidget*>(name);
        ASSERT_TRUE(control) << name.toStdString();
        if (grid::isGridOption(field)) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            EXPECT_TRUE(button && button->isCheckable()) << name.toStdString();
        } else {
            EXPECT_TRUE(qobject_cast<QLineEdit*>(control)) << name.toStdString();
        }
    }
    // The reverse direction: a named line edit that the record lacks would be a value no file
    // keeps; unnamed edits are allowed.
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->objectName().isEmpty() || named.contains(edit->objectName()))
            << edit->objectName().toStdString();
    }
    // Besides the record's, To Network's own choice of the whole floor, which no file keeps.
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        EXPECT_TRUE(!button->isCheckable() || named.contains(button->objectName()) ||
                    button->objectName() == "WholeFloor")
            << button->objectName().toStdString();
    }
    // A record set into the window comes back as it went in.
    grid::GridFieldTexts record = grid::designGridFields();
    record[grid::GridField::Den] = "0.25";
    record[grid::GridField::FeedLength3] = "42";
    record.setChecked(grid::GridField::HeadsMEHP, true);
    record.setChecked(grid::GridField::DenArea, false);
    record.setChecked(grid::GridField::Outrigger, false);
    window->setFields(record);
    EXPECT_EQ(window->fields(), record);
}

// The reference grid, opened through the window as a user does.
TEST_F(GridCalcWindowTest, OpenShowsTheStoredGridDigitForDigit) {
    openGrid();
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
    // Queued before cmdOpen so the open has a file name to read.
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    expectFields({{"Den", "0.16"},
                  {"Area", "10000"},
                  {"Heads", "100"},
                  {"MEHP", "8.16"},
                  {"Kfactor", "5.6"},
                  {"BL", "40"},
                  {"HdSp", "10.00"},
                  {"BLDia", "2.157"},
                  {"FMDia", "4.260"},
                  {"NipDia", "0.000"},
                  {"Location", "8"},
                  {"Elev", "15.00"},
                  {"Slope", "0.0"},
                  {"Thresh", "0"},
                  {"Skew", "1"},
                  {"Flow", "1763.5"},
                  {"AFlow", "1600.0"},
                  {"EPres", "6.50"},
                  {"txtFeedDia(0)", "8.249"},
                  {"txtFeedLength(1)", "80.00"},
                  {"txtFeedLength(2)", "0"},
                  {"Iterations", "15"},
                  {"Factor", "20"}});
    // The opened file selects the longest-area and density-and-area options.
    EXPECT_TRUE(checked(QStringLiteral("GridCalc.LongestArea")));
    EXPECT_TRUE(checked(QStringLiteral("GridCalc.DenArea")));
    // With density and area driving the demand, the head count cannot be edited; ModesAndConvert
    // shows the other mode turning it on.
    EXPECT_FALSE(controlState(QStringLiteral("GridCalc.Heads")).value("enabled").toBool());
    // A successful open puts the file's path in the caption after the fixed title.
    EXPECT_EQ(windowState(QStringLiteral("GridCalc")).value("caption").toString(),
              QStringLiteral("Grid Calculator - ") + kReference);
    EXPECT_TRUE(messages().empty());
}

// The same file in an International window is converted; a refused file changes nothing.
TEST_F(GridCalcWindowTest, OpenConvertsOrRefusesWhole) {
    // The unit system is switched before the window opens, so its labels and the loaded values are
    // in International units.
    steps({step("menu", "mnuUK")});
    openGrid();
    EXPECT_EQ(text(QStringLiteral("GridCalc.Label1")), QStringLiteral("Density (mm/sq. m)"));
    EXPECT_EQ(text(QStringLiteral("GridCalc.Frame6")), QStringLiteral("Demand (lpm/bar)"));
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // The stored English values are converted as they load; Area 10000 becomes 929.0 and HdSp
    // 10.00 becomes 3.048, both a factor of 0.0929 and 0.3048.
    expectFields({{"Den", "6.5"},
                  {"Area", "929.0"},
                  {"Kfactor", "81"},
                  {"HdSp", "3.048"},
                  {"BLDia", "54.79"},
                  {"Flow", "6675.6"},
                  {"Pres", "5.890"}});
    // The demand area of the converted grid, sized in the window's units.
    click(QStringLiteral("GridCalc.cmdCalcArea"));
    expectFields({{"Heads", "100"},
                  {"MEHP", "0.556"},
                  {"HL", "20"},
                  {"FL", "5"},
                  {"OH", "0"},
                  {"Skew", "1"}});

    QFile::copy(kReference, filePath("broken.grd"));
    QFile broken(filePath("broken.grd"));
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    QByteArray bytes = broken.readAll();
    bytes.replace("\r\n10000\r\n", "\r\n10,000\r\n");
    // Truncates before writing so the file holds only the edited bytes.
    broken.resize(0);
    broken.write(bytes);
    broken.close();
    answer(filePath("broken.grd"));
    click(QStringLiteral("GridCalc.cmdOpen"));
    // The refused file leaves the converted area from the earlier open in place.
    EXPECT_EQ(field("Area"), QStringLiteral("929.0"));
    // The good open and the area calculation raised no message, so the refusal is the only one.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, QStringLiteral("Grid Calculator Error"));
    EXPECT_TRUE(messages()[0].second.contains(QStringLiteral("Line 5: a number was expected")))
        << messages()[0].second.toStdString();
}

TEST_F(GridCalcWindowTest, CalcAreaWorkedExample) {
    openGrid();
    // With density 0.2 over 1500 and 12 by 10 spacing, the expected values fit 1500 / 120 = 12.5
    // rounded up to 13 heads and (0.2 × 120 / 5.6)² ≈ 18.37 for MEHP.
    for (const auto& [name, value] : std::vector<std::pair<QString, QString>>{{"Den", "0.2"},
                                                                              {"Area", "1500"},
                                                                              {"HdSp", "12"},
                                                                              {"LineSp", "10"},
                                                                              {"Kfactor", "5.6"},
                                                                              {"BL", "12"},
                                                                              {"HBL", "10"},
                                                                              {"BLDia", "1.25"}}) {
        set(name, value);
    }
    // Selects the medium area option before calculating.
    click(QStringLiteral("GridCalc.MediumArea"));
    click(QStringLiteral("GridCalc.cmdCalcArea"));
    expectFields(
        {{"Heads", "13"}, {"MEHP", "18.37"}, {"HL", "4"}, {"FL", "3"}, {"OH", "1"}, {"Skew", "1"}});
    EXPECT_TRUE(messages().empty());

    set(QStringLiteral("BL"), QStringLiteral("4"));
    // Four branch lines are too few for this demand area, so the calculation answers with one
    // message instead of new values.
    click(QStringLiteral("GridCalc.cmdCalcArea"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].second, QStringLiteral("Insufficient number of Branchlines in system"));
}

TEST_F(GridCalcWindowTest, LeavingAFieldChecksIt) {
    openGrid();
    // Each case gives the text typed, the text the field holds after leaving it, and the message
    // expected, empty when none is.
    const struct {
        const char* field;
        const char* typed;
        const char* after;
        const char* message;
    } cases[] = {
        {"BL", "2.5", "2", ""},
        {"BL", "41", "0", "# of Branch Lines must be between 2 and 40"},
        {"BL", "abc", "0", ""},
        {"Cfactor", "30", "120", "C factor must be a positive number between 35 and 200"},
        {"txtFeedDia(2)", "40", "0",
         "Feed Diameter must be greater than zero and less than 36 in."},
        {"Skew", "abc", "abc", ""},
    };
    // Cases run in order on the same window: 2.5 is cut to 2, 41 and 40 are out of range and
    // reset, "abc" in BL becomes 0 silently, and Skew keeps "abc" because it is not checked on
    // leave.
    for (const auto& c : cases) {
        const std::size_t before = messages().size();
        set(QString::fromUtf8(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(field(QString::fromUtf8(c.field)), QString::fromUtf8(c.after)) << c.field;
        // An empty message means the count of messages must not grow.
        if (c.message[0] == '\0') {
            EXPECT_EQ(messages().size(), before) << c.field;
        } else {
            ASSERT_EQ(messages().size(), before + 1) << c.field;
            EXPECT_EQ(messages().back().first, QStringLiteral("Grid Calculator Error"));
            EXPECT_EQ(messages().back().second, QString::fromUtf8(c.message));
        }
    }
    // An unchecked field that is not a number stops a calculation and a save.
    click(QStringLiteral("GridCalc.Calc"));
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().second.startsWith(QStringLiteral("\"abc\" in Skew Calculation")));
    click(QStringLiteral("GridCalc.cmdSave"));
    EXPECT_TRUE(messages().back().second.startsWith(QStringLiteral("\"abc\" in Skew Calculation")));
    // The save stopped before asking for a file name, so no question of kind "save" was ever
    // asked.
    for (const auto& q : platform().questions()) {
        EXPECT_NE(q.kind, QStringLiteral("save"));
    }
}

TEST_F(GridCalcWindowTest, SaveThenOpenKeepsEveryField) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Snapshot of every control's state after the open, compared with the state after reopening
    // the saved copy.
    const QJsonObject opened = windowState(QStringLiteral("GridCalc")).value("controls").toObject();
    answer(filePath("copy.grd"));
    click(QStringLiteral("GridCalc.cmdSave"));
    QFile saved(filePath("copy.grd"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile reference(kReference);
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    // Saving the opened grid unchanged must reproduce the reference file exactly.
    EXPECT_EQ(saved.readAll(), reference.readAll());

    // A save that cannot be written says so and leaves the window's caption.
    answer(filePath("no-such-folder/copy.grd"));
    click(QStringLiteral("GridCalc.cmdSave"));
    // The first save raised no message, so the failed one is the only one.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].second.contains(QStringLiteral("Nothing was saved")))
        << messages()[0].second.toStdString();
    // The caption keeps the path of the last successful save rather than the refused one.
    EXPECT_EQ(windowState(QStringLiteral("GridCalc")).value("caption").toString(),
              QStringLiteral("Grid Calculator - ") + filePath("copy.grd"));

    // Clear resets the fields to their empty values: Den "0", Pres "0.00", but Cfactor back to
    // "120".
    click(QStringLiteral("GridCalc.Clear"));
    EXPECT_EQ(field("Den"), QStringLiteral("0"));
    EXPECT_EQ(field("Pres"), QStringLiteral("0.00"));
    EXPECT_EQ(field("Cfactor"), QStringLiteral("120"));
    answer(filePath("copy.grd"));
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Reopening the saved copy restores every control, including checks and enablement, to the
    // snapshot.
    EXPECT_EQ(windowState(QStringLiteral("GridCalc")).value("controls").toObject(), opened);
}

TEST_F(GridCalcWindowTest, CalcDemShowsTheCalculationsMessagesAndKeepsOutputs) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Runs the real solver on the reference grid; whether it completes or refuses, any message it
    // shows carries the error title.
    click(QStringLiteral("GridCalc.Calc"));
    for (const auto& [title, message] : messages()) {
        EXPECT_EQ(title, QStringLiteral("Grid Calculator Error"));
    }
    // Whatever the calculation said, a refusal keeps the stored outputs.
    if (!messages().empty()) {
        EXPECT_EQ(field("Flow"), QStringLiteral("1763.5"));
    }
}

// A calculation that stands in for the solver: it records what it was given and returns a
// fixed result.
struct FixedCalculation {
    // The result handed back on every call; tests may change it between calls, as the balance-line
    // test does with its text.
    grid::GridDemandResult result;
    // Each call appends a copy of the fields it was given, so a count shows how many calculations
    // ran.
    std::vector<grid::GridFieldTexts> seen;
    // The lambda captures this and ignores the unit system, so the FixedCalculation must outlive
    // every calculation the window runs; each test keeps it in scope to its end.
    GridCalc::DemandCalculation function() {
        return [this](UnitSystem, const grid::GridFieldTexts& fields) {
            seen.push_back(fields);
            return result;
        };
    }
};

grid::GridDemandResult completedResult() {
    grid::GridDemandResult r;
    r.status = grid::GridDemandStatus::Completed;
    // The changed values carry more digits than the window shows, so the expected fields prove
    // they are rounded: 1800.04 shows as 1800.0 and 90.456 as 90.46.
    r.changed = {{grid::GridField::Flow, "1800.04"},
                 {grid::GridField::Pres, "90.456"},
                 {grid::GridField::Factor, "19"}};
    // Two segments whose values fill the columns Q, V, dP, P and HF in that order, as the heading
    // row in the next test shows.
    r.segments = {{"1N", -28.94f, -0.294f, 0.0012f, 56.46f, 0.0f},
                  {"40F20", 183.2f, 16.09f, 29.25f, 14.82f, 21.6f}};
    r.matrix = {{1.0f, 0.0f}, {0.25f, 1.0f}};
    grid::GridBalanceCheck balance;
    // An unsettled balance, whose text the window shows under the demand and the report prints
    // last.
    balance.settled = false;
    balance.text = "Exact solution: 1812.0 gpm at 91.20 psi";
    r.balance = balance;
    return r;
}

TEST_F(GridCalcWindowTest, CalcDemWritesTheResultAndFillsTheTables) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    FixedCalculation calculation{completedResult(), {}};
    auto* window = program().windowAs<GridCalc>(WindowId::Grid);
    // From here the window calls the fixed calculation in place of the solver.
    window->setDemandCalculation(calculation.function());

    // Table unchecked: the tables are filled but not shown.
    click(QStringLiteral("GridCalc.Calc"));
    ASSERT_EQ(calculation.seen.size(), 1u);
    // The record handed over holds the opened file's values and the option and Table checks as "1"
    // or "0"; Table is "0" since it is unchecked.
    EXPECT_EQ(calculation.seen[0][grid::GridField::Den], "0.16");
    EXPECT_EQ(calculation.seen[0][grid::GridField::Option1], "1");
    EXPECT_EQ(calculation.seen[0][grid::GridField::Table], "0");
    EXPECT_EQ(calculation.seen[0][grid::GridField::FeedDia1], "6.357");
    // Fields the result does not change keep their opened values, as AFlow does.
    expectFields({{"Flow", "1800.0"}, {"Pres", "90.46"}, {"Factor", "19"}, {"AFlow", "1600.0"}});
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
    EXPECT_FALSE(visible(QStringLiteral("CTable")));
    const QJsonArray cells =
        controlState(QStringLiteral("CTable.MSFlexGrid2")).value("cells").toArray();
    // One heading row plus one row per segment.
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].toArray(),
              (QJsonArray{"", "Q(gpm)", "V(ft/sec)", "dP(psi)", "P(psi)", "HF(gpm)"}));
    // Cells are rounded per column: -28.94 gives -28.9, -0.294 gives -0.29, 0.0012 gives 0.00.
    EXPECT_EQ(cells[1].toArray(), (QJsonArray{"1N", "-28.9", "-0.29", "0.00", "56.46", "0.0"}));
    const QJsonArray matrix =
        controlState(QStringLiteral("CTable.MSFlexGrid1")).value("cells").toArray();
    ASSERT_EQ(matrix.size(), 3);
    // The matrix is headed by the segment names along both its top row and its first column.
    EXPECT_EQ(matrix[0].toArray(), (QJsonArray{"", "1N", "40F20"}));
    // 1.0f is written without decimals as "1".
    EXPECT_EQ(matrix[2].toArray(), (QJsonArray{"40F20", "0.25", "1"}));
    EXPECT_EQ(text(QStringLiteral("GridCalc.Balance")),
              QStringLiteral("Exact solution: 1812.0 gpm at 91.20 psi"));
    const ReportDocument report = grid::buildGridReport(window->reportInput());
    // The report's last line is the balance text, indented.
    EXPECT_EQ(report.lineText(report.pages().size() - 1, report.pages().back().lines.size() - 1),
              "              Exact solution: 1812.0 gpm at 91.20 psi");

    // Table checked: the tables window takes the calculator's place.
    click(QStringLiteral("GridCalc.Table"));
    click(QStringLiteral("GridCalc.Calc"));
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_TRUE(visible(QStringLiteral("CTable")));
    // Leaving the tables brings the calculator back and empties the results table.
    click(QStringLiteral("CTable.Exit"));
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
    EXPECT_TRUE(
        controlState(QStringLiteral("CTable.MSFlexGrid2")).value("cells").toArray().isEmpty());
}

// The largest grid's tables, shown: scrolled down to the last branch line and across the
// matrix, the heading row and the label column stay where they were, and the cells the table
// reports are the calculation's own.
TEST_F(GridCalcWindowTest, TablesKeepTheirHeadingRowAndLabelColumnWhileScrolling) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    click(QStringLiteral("GridCalc.Table"));
    // Table is checked before Calc, so the real solver's tables open in view.
    click(QStringLiteral("GridCalc.Calc"));
    ASSERT_TRUE(visible(QStringLiteral("CTable")));
    const QWidget* window = program().window(QStringLiteral("CTable"));
    auto* results = window->findChild<QTableView*>(QStringLiteral("MSFlexGrid2"));
    auto* matrix = window->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(results && matrix);

    const QJsonArray cells =
        controlState(QStringLiteral("CTable.MSFlexGrid2")).value("cells").toArray();
    // The reference grid has 218 segments under the heading row.
    ASSERT_EQ(cells.size(), 219);  // the heading row and 218 segments
    // The expected cells are built from the same segments the window reports, in English units
    // since no unit menu was used.
    const auto expected = grid::gridResultsCells(
        UnitSystem::English,
        program().windowAs<GridCalc>(WindowId::Grid)->reportInput().segments);
    // Checks the heading row, the first segment and the last one.
    for (const int row : {0, 1, 218}) {
        QJsonArray want;
        for (const std::string& cell : expected.at(static_cast<std::size_t>(row))) {
            want.append(QString::fromStdString(cell));
        }
        EXPECT_EQ(cells[row].toArray(), want) << "row " << row;
    }

    struct Case {
        QTableView* table;
        QString heading1;  // the first column's heading
    };
    for (const Case& c : {Case{results, QStringLiteral("Q(gpm)")}, Case{matrix, QStringLiteral("1N")}}) {
        SCOPED_TRACE(c.table->objectName().toStdString());
        // Scrolls both ways to the far end; the events are processed so the scroll and layout
        // apply before any geometry is read.
        c.table->scrollToBottom();
        c.table->horizontalScrollBar()->setValue(c.table->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        // A table with nothing to scroll would pass the checks below without proving anything.
        ASSERT_GT(c.table->verticalScrollBar()->maximum(), 0);
        const QHeaderView* headings = c.table->horizontalHeader();
        const QHeaderView* labels = c.table->verticalHeader();
        // The cells moved: the top row in view is a branch line far down.
        EXPECT_GT(c.table->rowAt(0), 100);
        // The heading row stands above the cells and the label column beside them, in view.
        EXPECT_TRUE(headings->isVisibleTo(window));
        EXPECT_TRUE(labels->isVisibleTo(window));
        // The header sits wholly above the cells and the label column wholly to their left, so
        // neither overlaps the scrolled area.
        EXPECT_LE(headings->geometry().bottom(), c.table->viewport()->geometry().top());
        EXPECT_LE(labels->geometry().right(), c.table->viewport()->geometry().left());
        EXPECT_EQ(headings->model()->headerData(0, Qt::Horizontal).toString(), c.heading1);
        // The label column names the rows in view.
        const int top = c.table->rowAt(0);
        // One pixel inside the top row's label section must be that row, so the labels scrolled
        // with the cells.
        EXPECT_EQ(labels->logicalIndexAt(labels->sectionViewportPosition(top) + 1), top);
        // cells has the heading row first, so table row top matches cells[top + 1], whose first
        // cell is the segment name.
        EXPECT_EQ(labels->model()->headerData(top, Qt::Vertical).toString(),
                  cells[top + 1].toArray()[0].toString());
    }
}

TEST_F(GridCalcWindowTest, RefusedCalcDemShowsItsMessagesAndKeepsEverything) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    grid::GridDemandResult refused;
    // A refused result with one message and a field to focus, and no changed values.
    refused.status = grid::GridDemandStatus::Refused;
    refused.messages = {"Feed Main location should be outside the demand area"};
    refused.focusField = "Location";
    FixedCalculation calculation{refused, {}};
    program()
        .windowAs<GridCalc>(WindowId::Grid)
        ->setDemandCalculation(calculation.function());
    // Table is checked, yet the refusal must keep the tables window closed.
    click(QStringLiteral("GridCalc.Table"));
    click(QStringLiteral("GridCalc.Calc"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], std::make_pair(QStringLiteral("Grid Calculator Error"),
                                            QStringLiteral("Feed Main location should be outside "
                                                           "the demand area")));
    // Flow and Pres keep the values the file opened with.
    expectFields({{"Flow", "1763.5"}, {"Pres", "85.42"}});
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
    EXPECT_FALSE(visible(QStringLiteral("CTable")));
}

TEST_F(GridCalcWindowTest, PasteHandsTheDemandOver) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Pasting closes the calculator; reopening it through Demand.Grid and pasting again must give
    // the same values.
    click(QStringLiteral("GridCalc.Paste"));
    click(QStringLiteral("Demand.Grid"));
    click(QStringLiteral("GridCalc.Paste"));  // twice gives the same values
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_TRUE(visible(QStringLiteral("Demand")));
    EXPECT_EQ(text(QStringLiteral("Demand.Den")), QStringLiteral("0.16"));
    EXPECT_EQ(text(QStringLiteral("Demand.Area")), QStringLiteral("10000"));
    EXPECT_EQ(text(QStringLiteral("Demand.Flow")), QStringLiteral("1763.5"));
    EXPECT_EQ(text(QStringLiteral("Demand.Pres")), QStringLiteral("85.42"));
    EXPECT_EQ(text(QStringLiteral("Demand.Elev")), QStringLiteral("15.00"));
    // The Avg check appears unchecked after a paste, and Tree stays disabled.
    EXPECT_TRUE(visible(QStringLiteral("Demand.Avg")));
    EXPECT_FALSE(checked(QStringLiteral("Demand.Avg")));
    EXPECT_FALSE(controlState(QStringLiteral("Demand.Tree")).value("enabled").toBool());

    // Each click toggles between the grid's average pair, 1600.0 at 72.13, and its stored demand,
    // 1763.5 at 85.42.
    click(QStringLiteral("Demand.Avg"));  // the average-density pair of the grid calculator
    EXPECT_EQ(text(QStringLiteral("Demand.Flow")), QStringLiteral("1600.0"));
    EXPECT_EQ(text(QStringLiteral("Demand.Pres")), QStringLiteral("72.13"));
    click(QStringLiteral("Demand.Avg"));
    EXPECT_EQ(text(QStringLiteral("Demand.Flow")), QStringLiteral("1763.5"));
}

TEST_F(GridCalcWindowTest, FeedMainLengthsComeBackFromTheFrictionWindow) {
    openGrid();
    set(QStringLiteral("Cfactor"), QStringLiteral("100"));
    click(QStringLiteral("GridCalc.LengthCalc"));
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_TRUE(visible(QStringLiteral("Friction")));
    EXPECT_EQ(text(QStringLiteral("Friction.Logic")), QStringLiteral("GridCalc"));
    EXPECT_EQ(text(QStringLiteral("Friction.C")), QStringLiteral("100"));
    EXPECT_EQ(text(QStringLiteral("Friction.Flow")), QStringLiteral("1000"));
    // One pipe row is filled, calculated and pasted back; only the first feed main row receives
    // it, formatted to two decimals.
    steps({QStringLiteral("{\"set\": \"Friction.Dia(0)\", \"text\": \"4.026\"}"),
           QStringLiteral("{\"set\": \"Friction.Length(0)\", \"text\": \"100\"}"),
           step("click", "Friction.Calc"), step("click", "Friction.Paste")});
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
    EXPECT_EQ(field("txtFeedDia(0)"), QStringLiteral("4.026"));
    EXPECT_EQ(field("txtFeedLength(0)"), QStringLiteral("100.00"));
    EXPECT_EQ(field("txtFeedDia(1)"), QStringLiteral("0"));
}

TEST_F(GridCalcWindowTest, KFactorDoubleClickReturnsWhenNoWorksheetAnswers) {
    openGrid();
    set(QStringLiteral("Kfactor"), QStringLiteral("5.6"));
    // The outcome depends on whether a worksheet answers the double click, so both branches are
    // accepted.
    steps({step("dblclick", "GridCalc.Kfactor")});
    // Without a worksheet that opens as a K factor calculator the window comes back as it was.
    if (!visible(QStringLiteral("Head"))) {
        EXPECT_TRUE(visible(QStringLiteral("GridCalc")));
        EXPECT_EQ(field("Kfactor"), QStringLiteral("5.6"));
    } else {
        EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    }
}

TEST_F(GridCalcWindowTest, ExitAndTheMainWindowsClearResetTheWindow) {
    openGrid();
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Exit returns to the Demand window, turns Tree and cmdHead back on, and resets the
    // calculator.
    click(QStringLiteral("GridCalc.Exit"));
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_TRUE(visible(QStringLiteral("Demand")));
    EXPECT_TRUE(controlState(QStringLiteral("Demand.Tree")).value("enabled").toBool());
    EXPECT_TRUE(controlState(QStringLiteral("Demand.cmdHead")).value("enabled").toBool());
    EXPECT_EQ(field("Den"), QStringLiteral("0"));
    // Reset values are not all zero: Location returns to 1.
    EXPECT_EQ(field("Location"), QStringLiteral("1"));
    // The reset labels are in English units, and the caption loses its path.
    EXPECT_EQ(text(QStringLiteral("GridCalc.Label36")), QStringLiteral("Riser Nipple Dia. (in.)"));
    EXPECT_EQ(windowState(QStringLiteral("GridCalc")).value("caption").toString(),
              QStringLiteral("Grid Calculator"));

    click(QStringLiteral("Demand.Grid"));
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // The main window's Clear closes the calculator and resets its fields as Exit does.
    steps({step("menu", "mnuClear")});
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_EQ(field("Den"), QStringLiteral("0"));

    // A unit switch closes it the same way.
    click(QStringLiteral("Demand.Grid"));
    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    // Switching units also closes it and resets the fields.
    steps({step("menu", "mnuUK")});
    EXPECT_FALSE(visible(QStringLiteral("GridCalc")));
    EXPECT_EQ(field("BL"), QStringLiteral("0"));
}

TEST_F(GridCalcWindowTest, ModesAndConvert) {
    openGrid();
    // Heads-and-MEHP mode makes head count and pressure the inputs and locks density.
    click(QStringLiteral("GridCalc.HeadsMEHP"));
    EXPECT_TRUE(controlState(QStringLiteral("GridCalc.Heads")).value("enabled").toBool());
    EXPECT_FALSE(controlState(QStringLiteral("GridCalc.Den")).value("enabled").toBool());
    for (const auto& [name, value] : std::vector<std::pair<QString, QString>>{{"Heads", "20"},
                                                                              {"MEHP", "7"},
                                                                              {"Kfactor", "5.6"},
                                                                              {"HdSp", "10"},
                                                                              {"LineSp", "10"}}) {
        set(name, value);
    }
    // The expected values fit 20 heads over 10 by 10 spacing giving area 2000, and 5.6 × √7 ≈ 14.8
    // gpm over 100 giving density 0.15.
    click(QStringLiteral("GridCalc.Command1"));
    expectFields({{"Den", "0.15"}, {"Area", "2000"}});
    // Switching back clears the five fields shared by the two modes.
    click(QStringLiteral("GridCalc.DenArea"));
    expectFields({{"Den", "0"}, {"Area", "0"}, {"Heads", "0"}, {"MEHP", "0"}, {"Kfactor", "0"}});
    // Converting with the cleared fields raises exactly one message, about the density.
    click(QStringLiteral("GridCalc.Command1"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].second, QStringLiteral("Enter numeric value for Density."));
}

TEST_F(GridCalcWindowTest, TablesLayoutAndReport) {
    openGrid();
    // The tables window has its caption before it is ever shown.
    EXPECT_EQ(windowState(QStringLiteral("CTable")).value("caption").toString(),
              QStringLiteral("Tables"));
    // Layout opens the layout window; its Print writes a PDF to the answered path and Command1
    // returns to the tables.
    click(QStringLiteral("CTable.Layout"));
    EXPECT_TRUE(visible(QStringLiteral("Gridlay")));
    answer(filePath("layout.pdf"));
    click(QStringLiteral("Gridlay.Print"));
    EXPECT_TRUE(QFile::exists(filePath("layout.pdf")));
    click(QStringLiteral("Gridlay.Command1"));
    EXPECT_FALSE(visible(QStringLiteral("Gridlay")));
    EXPECT_TRUE(visible(QStringLiteral("CTable")));
    click(QStringLiteral("CTable.Exit"));
    EXPECT_TRUE(visible(QStringLiteral("GridCalc")));

    answer(kReference);
    click(QStringLiteral("GridCalc.cmdOpen"));
    answer(filePath("report.pdf"));
    // Print on the calculator writes the report for the opened grid to the answered PDF path.
    click(QStringLiteral("GridCalc.Print"));
    EXPECT_TRUE(QFile::exists(filePath("report.pdf")));
}

// The line under the demand says how the result stands to the exact balance. However long its
// text, every line of it stays whole inside its place, clear of the loss detail below, and the
// loss detail stays inside the window: after the real one-iteration run of the reference grid
// and after a text of several lines, in both unit systems.
TEST_F(GridCalcWindowTest, TheBalanceLineStaysWholeAboveTheLossDetail) {
    // Three lines, the first long enough to wrap, so the line's height must grow to hold all of
    // it.
    const QString longText = QStringLiteral(
        "Not settled: the exact balance is 1812.0 gpm at 91.20 psi; Min Flow is 48.5 gpm below "
        "it, Min Pres 0.74 psi below it and Avg Pres 1.02 psi below it, on the unsafe side.\n"
        "More iterations or another design are needed.\n"
        "Avg Flow and Avg Pres differ from the exact balance in the same way.");
    // Each pass starts the program fresh and picks its units before opening, so the reference grid
    // loads in that unit system.
    for (const char* units : {"mnuUS", "mnuUK"}) {
        SCOPED_TRACE(units);
        start();
        steps({step("menu", units)});
        openGrid();
        answer(kReference);
        click(QStringLiteral("GridCalc.cmdOpen"));
        set(QStringLiteral("Iterations"), QStringLiteral("1"));
        click(QStringLiteral("GridCalc.Calc"));
        auto* window = program().windowAs<GridCalc>(WindowId::Grid);
        auto* line = window->findChild<QLabel*>(QStringLiteral("Balance"));
        const QWidget* loss = window->control(QStringLiteral("Frame4"));
        const auto expectWhole = [&] {
            EXPECT_FALSE(line->text().isEmpty());
            // The height the label needs for its width must fit in the height it has, or wrapped
            // lines are cut off.
            EXPECT_LE(line->heightForWidth(line->width()), line->height()) << "lines cut off";
            EXPECT_LE(line->geometry().bottom(), loss->geometry().top()) << "covered";
            EXPECT_LE(loss->geometry().bottom(), window->height()) << "outside the window";
            // The loss detail's fields moved with their frame.
            const QWidget* elevation = window->control(QStringLiteral("EPres"));
            EXPECT_TRUE(loss->geometry().contains(elevation->geometry()));
        };
        expectWhole();

        FixedCalculation calculation{completedResult(), {}};
        // balance is an optional, set by completedResult, so its text can be replaced in place.
        calculation.result.balance->text = longText.toStdString();
        window->setDemandCalculation(calculation.function());
        click(QStringLiteral("GridCalc.Calc"));
        EXPECT_EQ(line->text(), longText);
        expectWhole();
        // A short text gives the room back.
        calculation.result.balance->text = "Exact balance: 1812.0 gpm at 91.20 psi.";
        // The height with the long text, which the short text must not exceed.
        const int tall = window->height();
        click(QStringLiteral("GridCalc.Calc"));
        expectWhole();
        EXPECT_LE(window->height(), tall);
    }
}

// Entering a feed main field selects its whole column; once the focus moves on no field of
// the column keeps a highlight.
TEST_F(GridCalcWindowTest, TheFeedColumnLosesItsSelectionWithTheFocus) {
    openGrid();
    auto* window = program().window(QStringLiteral("GridCalc"));
    // Row 2 of the feed length column, used as the field the focus enters and leaves.
    auto* entered = window->findChild<EntryField*>(QStringLiteral("txtFeedLength(2)"));
    const auto selected = [&] {
        int count = 0;
        // Counts the five feed length rows that have selected text.
        for (int row = 0; row < 5; ++row) {
            count += window->findChild<QLineEdit*>(QStringLiteral("txtFeedLength(%1)").arg(row))
                         ->hasSelectedText();
        }
        return count;
    };
    // Each row needs text for a selection to exist; the loop then sets all five, row 2 included,
    // to "10".
    entered->setText(QStringLiteral("100"));
    for (int row = 0; row < 5; ++row) {
        window->findChild<QLineEdit*>(QStringLiteral("txtFeedLength(%1)").arg(row))
            ->setText(QStringLiteral("10"));
    }
    // Emits the entered signal directly as if the focus arrived, which must select all five rows.
    emit entered->entered();
    EXPECT_EQ(selected(), 5);
    // Leaving must clear the selection in every row, not only the one left.
    entered->leave();
    EXPECT_EQ(selected(), 0);
}

}  // namespace
}  // namespace floquist
