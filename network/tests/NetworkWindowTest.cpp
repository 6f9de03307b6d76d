#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "core/Hydraulics.h"
#include "core/NumberFormat.h"
#include "grid/GridBalance.h"
#include "grid/GridCalcWindow.h"
#include "tree/TreeBalance.h"
#include "tree/TreeCalcWindow.h"
#include "app/tests/ProgramFixture.h"
#include "network/NetworkTableModel.h"
#include "network/NetworkView.h"
#include "network/NetworkWindow.h"
#include "network/tests/NetworkGenerator.h"

namespace floquist {
namespace {

using network::NodeCol;
using network::PipeCol;

QJsonObject cellStep(const QString& table, int row, int column, const QString& text) {
    return {{"set", QStringLiteral("Network.%1.%2.%3").arg(table).arg(row).arg(column)},
            {"text", text}};
}

// The example typed cell by cell: a source, a riser to a junction, a branch of two sprinklers.
const std::vector<std::vector<QString>> kNodes = {
    {"S", "5", "0", "0", "source"},
    {"J1", "15", "0", "40", "junction"},
    {"H1", "15", "10", "40", "sprinkler", "5.6", "7"},
    {"H2", "15", "20", "40", "sprinkler", "5.6", "7"},
};
const std::vector<std::vector<QString>> kPipes = {
    {"P1", "S", "J1", "2.067", "50", "120", "1", "1"},
    {"P2", "J1", "H1", "1.049", "10"},
    {"P3", "H1", "H2", "1.049", "10"},
};

class NetworkWindowTest : public ProgramFixture {
  protected:
    NetworkWindow& window() { return *program().windowAs<NetworkWindow>(WindowId::Network); }

    void openFromDemand() { run(R"([{"menu": "mnuDemand"}, {"click": "Demand.Network"}])"); }

    void typeTable(const QString& table, const std::vector<std::vector<QString>>& rows) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
                step(cellStep(table, r, c, rows[r][c]));
            }
        }
    }

    void typeExample() {
        typeTable(QStringLiteral("Nodes"), kNodes);
        typeTable(QStringLiteral("Pipes"), kPipes);
    }

    void step(const QJsonObject& s) {
        const QString error = driver().runStep(s, 0);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void click(const QString& control) { step({{"click", "Network." + control}}); }

    QJsonArray cells(const QString& table) {
        return controlState("Network." + table).value("cells").toArray();
    }
    QString cell(const QString& table, int row, int column) {
        return cells(table).at(row).toArray().at(column).toString();
    }
    QJsonArray messages() { return state().value("messages").toArray(); }
    // The message boxes shown, without the file dialogs.
    QJsonArray boxes() {
        QJsonArray shown;
        for (const QJsonValue& m : messages()) {
            if (m.toObject()["kind"].toString() == "message") {
                shown.append(m);
            }
        }
        return shown;
    }

    // Opens the two-line tree of eight sprinklers from the Data menu.
    void openTree8() {
        step({{"menu", "mnuNetwork"}});
        step({{"answer", NETWORK_TEST_DATA "/tree8.net"}});
        click("Open");
    }
    QTableView& table(const char* name) { return *window().findChild<QTableView*>(name); }
};

TEST_F(NetworkWindowTest, OpensFromTheDemandWindowAndTheDataMenu) {
    openFromDemand();
    EXPECT_TRUE(visible("Network"));
    EXPECT_FALSE(visible("Demand"));
    EXPECT_EQ(windowState("Network").value("caption").toString(), "Network Calculator");
    EXPECT_EQ(text("Demand.Network"), "&Network");
    run(R"([{"click": "Network.Exit"}])");
    EXPECT_FALSE(visible("Network"));
    EXPECT_TRUE(visible("Demand"));  // Exit returns to the window that opened it

    run(R"([{"menu": "mnuNetwork"}])");
    EXPECT_TRUE(visible("Network"));
    EXPECT_EQ(controlState("Graph.mnuNetwork").value("text").toString(), "&Network");
}

// One pipe to one sprinkler: the sprinkler at its minimum, the source at the minimum plus the
// pipe's loss by the Hazen-Williams relation and its height, worked out here by hand.
TEST_F(NetworkWindowTest, CalcOfOnePipeToOneSprinklerAgreesWithTheHandCalculation) {
    openFromDemand();
    typeTable("Nodes",
              {{"S", "0", "", "", "source"}, {"H1", "10", "", "", "sprinkler", "5.6", "7"}});
    typeTable("Pipes", {{"P1", "S", "H1", "1.049", "20", "120"}});
    click("Calc");
    ASSERT_TRUE(messages().isEmpty()) << QJsonDocument(messages()).toJson().toStdString();
    const double flow = 5.6 * std::sqrt(7.0);
    const double pressure =
        7 + PipeFrictionLoss(20, flow, 120, 1.049, UnitSystem::English) + 0.433 * 10;
    const QString summary = text("Network.Summary");
    EXPECT_TRUE(
        summary.startsWith(QStringLiteral("Source: %1 gpm at %2 psi")
                               .arg(QString::fromStdString(formatNumber(flow, "#,##0.0")),
                                    QString::fromStdString(formatNumber(pressure, "#,##0.00")))))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("most demanding sprinkler H1 at 7.00 psi"));
    EXPECT_TRUE(summary.contains("Newton steps"));
    const QJsonArray results = controlState("Network.NodeResults").value("cells").toArray();
    EXPECT_EQ(results.at(1).toArray().at(0).toString(), "7.00");
    EXPECT_EQ(controlState("Network.PipeResults").value("headings").toArray().at(0).toString(),
              "Flow (gpm)");
}

TEST_F(NetworkWindowTest, ABlockPastedFromASpreadsheetFillsRows) {
    openFromDemand();
    // Twenty-five rows: more than the window offers, so rows are added.
    QString block;
    for (int i = 0; i < 25; ++i) {
        block += QStringLiteral("N%1\t%2\t\t\tjunction\r\n").arg(i).arg(i);
    }
    step({{"clipboard", block}});
    window().findChild<QTableView*>("Nodes")->setCurrentIndex(window().nodesModel().index(0, 0));
    click("PasteCells");
    const QJsonArray rows = cells("Nodes");
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(cell("Nodes", 24, 0), "N24");
    EXPECT_EQ(cell("Nodes", 24, 1), "24");
    EXPECT_EQ(cell("Nodes", 3, 4), "junction");
    // Pasted at a later column, a block that runs past the last column is refused whole.
    step({{"clipboard", "7\t8\t9\t10\t11\t12\t13\t14"}});
    window().findChild<QTableView*>("Nodes")->setCurrentIndex(window().nodesModel().index(0, 5));
    click("PasteCells");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].toObject()["text"].toString(),
              "The block is 8 cells wide, but from the K column on the table has only 5: "
              "nothing was pasted.");
    EXPECT_EQ(cell("Nodes", 0, 5), "");
}

TEST_F(NetworkWindowTest, ABadCellIsMarkedAndNothingIsCalculated) {
    openFromDemand();
    typeExample();
    step(cellStep("Nodes", 1, 1, "ten"));
    step(cellStep("Pipes", 2, 2, "H9"));
    click("Calc");
    const QJsonArray shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].toObject()["title"].toString(), "Network Calculator Error");
    EXPECT_TRUE(shown[0].toObject()["text"].toString().contains(
        "Nodes row 2: Node J1: the elevation should be a number, not \"ten\"."));
    const QJsonArray marks = controlState("Network.Nodes").value("marks").toArray();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].toObject()["row"].toInt(), 1);
    EXPECT_EQ(marks[0].toObject()["column"].toInt(), 1);
    EXPECT_EQ(text("Network.Summary"), "Not calculated.");
    EXPECT_TRUE(cells("NodeResults").isEmpty());
    EXPECT_EQ(controlState("Network.Nodes").value("current").toArray(), (QJsonArray{1, 1}));
    // In the same round, the network's own check finds the unknown node.
    const QJsonArray pipeMarks = controlState("Network.Pipes").value("marks").toArray();
    ASSERT_EQ(pipeMarks.size(), 1);
    EXPECT_EQ(pipeMarks[0].toObject()["row"].toInt(), 2);
    EXPECT_EQ(pipeMarks[0].toObject()["column"].toInt(), 2);
    EXPECT_TRUE(pipeMarks[0].toObject()["text"].toString().contains("no node H9"));
}

TEST_F(NetworkWindowTest, SelectionPassesBetweenTheDrawingAndTheTables) {
    openFromDemand();
    typeExample();
    click("Calc");
    step({{"set", "Network.Drawing"}, {"text", "pipe P2"}});
    EXPECT_EQ(controlState("Network.Pipes").value("current").toArray().at(0).toInt(), 1);

    auto* nodes = window().findChild<QTableView*>("Nodes");
    // A cell of the row that is not the current cell already (typing left it on the row).
    nodes->selectionModel()->setCurrentIndex(window().nodesModel().index(3, 1),
                                             QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(controlState("Network.Drawing").value("value").toString(), "node H2");

    // A click on the drawing at the node H1 selects its row.
    const QPointF at = window().drawing().nodePosition(2);
    step({{"click", "Network.Drawing"}, {"at", QJsonArray{at.x(), at.y()}}});
    EXPECT_EQ(controlState("Network.Drawing").value("value").toString(), "node H1");
    EXPECT_EQ(controlState("Network.Nodes").value("current").toArray().at(0).toInt(), 2);
}

TEST_F(NetworkWindowTest, PasteSendsTheSourceDemandToTheDemandWindowAndTheGraph) {
    openFromDemand();
    typeExample();
    click("Calc");
    const QString summary = text("Network.Summary");
    const QRegularExpressionMatch m =
        QRegularExpression(R"(^Source: ([\d,.]+) gpm at ([\d,.]+) psi)").match(summary);
    ASSERT_TRUE(m.hasMatch()) << summary.toStdString();
    click("Paste");
    EXPECT_FALSE(visible("Network"));
    EXPECT_TRUE(visible("Demand"));
    EXPECT_EQ(text("Demand.Flow"), m.captured(1).remove(','));
    EXPECT_EQ(text("Demand.Pres"), m.captured(2).remove(','));
    EXPECT_EQ(text("Demand.Elev"), "10.00");  // the most demanding sprinkler above the source
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(0)", "text": "80"},
            {"set": "Supply.gpm(1)", "text": "500"}, {"set": "Supply.psi(1)", "text": "60"},
            {"menu": "mnuGraphDemandSupply"}])js");
    EXPECT_NEAR(graphState()["DemandFlow"].toDouble(), m.captured(1).remove(',').toDouble(), 1e-9);
    EXPECT_NEAR(graphState()["DemandPres"].toDouble(), m.captured(2).remove(',').toDouble(), 1e-9);
}

// Paste of an edited network calculates it first; when that Calc fails, nothing is pasted.
TEST_F(NetworkWindowTest, AnEditMarksTheResultsOutOfDateAndPasteCalculatesFirst) {
    openFromDemand();
    typeExample();
    click("Calc");
    const QString before = text("Network.Summary");
    step(cellStep("Pipes", 0, 4, "60"));
    EXPECT_TRUE(text("Network.Summary").startsWith("Results out of date"));
    click("Paste");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(visible("Network"));
    const QString after = window().findChild<QLabel*>("Summary")->text();
    EXPECT_NE(after, before);  // the longer pipe asks more of the source
    EXPECT_TRUE(after.contains(QStringLiteral("at %1 psi").arg(text("Demand.Pres"))))
        << after.toStdString();

    openFromDemand();
    step(cellStep("Pipes", 0, 3, "wide"));
    click("Paste");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].toObject()["text"].toString().startsWith("Nothing was calculated"));
    EXPECT_TRUE(visible("Network"));
}

TEST_F(NetworkWindowTest, ExitAsksBeforeDiscardingWork) {
    openFromDemand();
    typeExample();
    run(R"([{"answer": "Cancel"}, {"click": "Network.Exit"}])");
    EXPECT_TRUE(visible("Network"));
    EXPECT_EQ(cell("Nodes", 0, 0), "S");
    run(R"([{"answer": "No"}, {"click": "Network.Exit"}])");
    EXPECT_FALSE(visible("Network"));
    EXPECT_EQ(cell("Nodes", 0, 0), "");
    EXPECT_EQ(messages().size(), 2);
}

// The program's unit switch asks once for the network among the other works, and a No
// closes the window without a second question.
TEST_F(NetworkWindowTest, TheProgramsUnitSwitchAsksOnceForTheNetwork) {
    openFromDemand();
    typeExample();
    run(R"([{"answer": "Cancel"}, {"key": "Ctrl+I"}])");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].toObject()["text"].toString(),
              "Save changes to the network before switching units?");
    EXPECT_TRUE(visible("Network"));
    EXPECT_EQ(cell("Nodes", 0, 0), "S");
    run(R"([{"answer": "No"}, {"answer": "No"}, {"key": "Ctrl+I"}])");
    EXPECT_FALSE(visible("Network"));
    EXPECT_EQ(cell("Nodes", 0, 0), "");
}

TEST_F(NetworkWindowTest, SwitchingUnitsConvertsTheNetwork) {
    openFromDemand();
    typeExample();
    click("International");
    EXPECT_EQ(cell("Nodes", 2, 5), "80.73");  // at the column's precision
    EXPECT_EQ(cell("Pipes", 0, 3), "52.502");
    EXPECT_EQ(controlState("Network.Nodes").value("headings").toArray().at(1).toString(),
              "Elevation (m)");
    click("English");
    EXPECT_EQ(cell("Nodes", 2, 5), "5.6");
    EXPECT_EQ(cell("Pipes", 0, 3), "2.067");
}

TEST_F(NetworkWindowTest, TheReportPrintsItsPagesWithTheDrawingLandscape) {
    openFromDemand();
    typeExample();
    click("Calc");
    const QString pdf = filePath("network.pdf");
    step({{"answer", pdf}});
    click("Print");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The package: the summary sheet, the graph sheet, the worksheet, the node table and the
    // drawing; the graph, the worksheet and the drawing on pages wider than they are tall.
    const QRegularExpression box(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])");
    std::vector<std::pair<double, double>> pages;
    for (auto it = box.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(pages.size(), 5u);
    const std::vector<bool> landscape = {false, true, true, false, true};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].first > pages[p].second, landscape[p]) << "page " << p + 1;
    }
}

// The project's fields and the supply test's are the file's: typed, saved and opened again.
TEST_F(NetworkWindowTest, TheProjectFieldsTravelWithTheFile) {
    openFromDemand();
    typeExample();
    window().findChild<QTabWidget*>("Tables")->setCurrentIndex(2);  // the Project tab
    run(R"([{"set": "Network.Project", "text": "Warehouse 7"},
            {"set": "Network.Authority", "text": "City of Springfield"},
            {"set": "Network.SupplyElevation", "text": "-2.5"},
            {"click": "Network.VelocityPressure"}])");
    const QString path = filePath("project.net");
    step({{"answer", path}});
    click("Save");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(saved.contains("\r\nproject,Warehouse 7\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\r\nauthority,City of Springfield\r\n"));
    EXPECT_TRUE(saved.contains("\r\nsupply_elevation,-2.5\r\n"));
    EXPECT_TRUE(saved.contains("\r\nvelocity_pressure,yes\r\n"));
    EXPECT_FALSE(saved.contains("owner"));
    run(R"([{"set": "Network.Project", "text": ""}])");
    step({{"answer", "No"}});
    step({{"answer", path}});
    click("Open");
    EXPECT_EQ(text("Network.Project"), "Warehouse 7");
    EXPECT_EQ(text("Network.SupplyElevation"), "-2.5");
}

// ---- To Network from the tree and grid calculators -------------------------------------------

// A design opened in its calculator and calculated; `exact` is its balance check worked out
// here from the calculator's fields.
struct DesignCase {
    const char* name;
    const char* window;  // "TreeCalc" or "GridCalc"
    const char* file;
    std::vector<std::pair<const char*, const char*>> typed;  // after opening
    std::vector<const char*> calc;                           // buttons that calculate
    const char* caption;
    BalanceCheck (*exact)(Program& program);
};

BalanceCheck treeCheck(Program& program) {
    return tree::checkTreeBalance(program.windowAs<TreeCalc>(WindowId::Tree)->keptFields());
}
BalanceCheck gridCheck(Program& program) {
    auto* grid = program.windowAs<GridCalc>(WindowId::Grid);
    const grid::GridDemandResult result = grid::runGridDemand(grid->windowUnits(), grid->fields());
    return result.balance.value_or(BalanceCheck{});
}

std::vector<DesignCase> designCases() {
    return {
        {"TreeWorkedExample",
         "TreeCalc",
         TREE_TEST_DATA "/example.tre",
         {},
         {"cmdCalcArea", "cmdCalc"},
         "Network Calculator - tree design example.tre",
         treeCheck},
        {"TreeWorkedExampleTenFeetUp",
         "TreeCalc",
         TREE_TEST_DATA "/example.tre",
         {{"Elev", "10"}},
         {"cmdCalcArea", "cmdCalc"},
         "Network Calculator - tree design example.tre",
         treeCheck},
        {"GridLargest",
         "GridCalc",
         GRID_TEST_DATA "/largest.grd",
         {},
         {"Calc"},
         "Network Calculator - grid design largest.grd",
         gridCheck},
    };
}

class ToNetworkTest : public NetworkWindowTest, public testing::WithParamInterface<DesignCase> {
  protected:
    void openDesign(const DesignCase& c) {
        const QString w = QString::fromUtf8(c.window);
        run(R"([{"menu": "mnuDemand"}])");
        step({{"click", w == "TreeCalc" ? "Demand.Tree" : "Demand.Grid"}});
        step({{"answer", QString::fromUtf8(c.file)}});
        step({{"click", w + ".cmdOpen"}});
        for (const auto& [field, value] : c.typed) {
            step({{"set", w + "." + field}, {"text", value}});
        }
    }
    void calculate(const DesignCase& c) {
        for (const char* button : c.calc) {
            step({{"click", QString::fromUtf8(c.window) + "." + button}});
        }
    }
};

// The flow and pressure a line shows, as texts without thousands separators.
std::pair<QString, QString> shownPoint(const QString& pattern, const QString& text) {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return {m.captured(1).remove(','), m.captured(2).remove(',')};
}

// The network's Calc agrees with the balance check within the solver's tolerances: 0.01 gpm
// of flow and 0.002 psi of pressure.
void expectSameExactPoint(const network::NetworkResult& r, const BalanceCheck& check) {
    EXPECT_NEAR(r.sourceFlow, check.flow, 0.01);
    EXPECT_NEAR(r.sourcePressure, check.pressure, 0.002);
}

// To Network opens the design's exact network, drawn where the design puts its nodes; Calc
// there gives the flow and pressure of the balance line, and Exit returns to the calculator.
TEST_P(ToNetworkTest, CalcGivesTheBalanceLinesExactResult) {
    const DesignCase& c = GetParam();
    const QString w = QString::fromUtf8(c.window);
    openDesign(c);
    calculate(c);
    const qsizetype dialogs = messages().size();  // the file dialog's
    ASSERT_EQ(dialogs, 1) << QJsonDocument(messages()).toJson().toStdString();
    const auto [balanceFlow, balancePressure] =
        shownPoint(R"((?:Exact balance: |exact balance is )([\d,.]+) gpm at ([\d,.]+) psi)",
                   text(w + ".Balance"));
    EXPECT_EQ(text(w + ".ToNetwork"), "To &Network");

    step({{"click", w + ".ToNetwork"}});
    EXPECT_TRUE(visible("Network"));
    EXPECT_FALSE(visible(w));
    EXPECT_EQ(windowState("Network").value("caption").toString(), QString::fromUtf8(c.caption));
    // Every node drawn where the design puts it: the x and y cells are filled.
    const QJsonArray nodes = cells("Nodes");
    ASSERT_FALSE(nodes.isEmpty());
    for (const QJsonValue& row : nodes) {
        EXPECT_FALSE(row.toArray().at(2).toString().isEmpty())
            << row.toArray().at(0).toString().toStdString();
        EXPECT_FALSE(row.toArray().at(3).toString().isEmpty());
    }

    click("Calc");
    ASSERT_EQ(messages().size(), dialogs) << QJsonDocument(messages()).toJson().toStdString();
    const auto [flow, pressure] =
        shownPoint(R"(^Source: ([\d,.]+) gpm at ([\d,.]+) psi)", text("Network.Summary"));
    EXPECT_EQ(flow, balanceFlow);
    EXPECT_EQ(pressure, balancePressure);
    ASSERT_NE(window().currentResult(), nullptr);
    expectSameExactPoint(*window().currentResult(), c.exact(program()));

    // The network is work not yet saved: Exit asks, then the calculator shows again.
    run(R"([{"answer": "No"}, {"click": "Network.Exit"}])");
    EXPECT_FALSE(visible("Network"));
    EXPECT_TRUE(visible(w));
}

// With "Whole floor" the tree's whole floor goes over with the search set: Calc there finds the
// design area itself, its flowing heads marked on the drawing.
TEST_F(NetworkWindowTest, TheTreesWholeFloorIsSearchedForItsDesignArea) {
    run(R"([{"menu": "mnuDemand"}])");
    step({{"click", "Demand.Tree"}});
    step({{"answer", TREE_TEST_DATA "/example.tre"}});
    step({{"click", "TreeCalc.cmdOpen"}});
    step({{"click", "TreeCalc.cmdCalcArea"}});
    step({{"click", "TreeCalc.cmdCalc"}});
    // The choice describes no design: the outputs stay.
    const QString flow = text("TreeCalc.Flow");
    step({{"click", "TreeCalc.WholeFloor"}});
    EXPECT_EQ(text("TreeCalc.Flow"), flow);
    EXPECT_NE(flow, "0");
    step({{"click", "TreeCalc.ToNetwork"}});
    EXPECT_TRUE(visible("Network"));
    EXPECT_TRUE(controlState("Network.Search").value("checked").toBool());
    EXPECT_EQ(text("Network.Branches").isEmpty(), true);  // a choice, not a text
    click("Calc");
    const network::DesignAreaSearch* search = window().designSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(text("Network.Summary").startsWith("Design area: "))
        << text("Network.Summary").toStdString();
    EXPECT_EQ(window().drawing().designArea().headRows.size(), search->chosen().heads.size());
    EXPECT_GT(cells("Candidates").size(), 0);
}

// Outputs that no longer describe the design are calculated first; a design its calculator
// refuses opens nothing.
TEST_F(NetworkWindowTest, ToNetworkCalculatesAnEditedDesignFirstAndRefusesABadOne) {
    run(R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])");
    step({{"answer", GRID_TEST_DATA "/largest.grd"}});
    run(R"([{"click": "GridCalc.cmdOpen"}, {"set": "GridCalc.Cfactor", "text": "140"},
            {"click": "GridCalc.ToNetwork"}])");
    EXPECT_TRUE(visible("Network"));
    EXPECT_EQ(cell("Pipes", 0, 5), "140");
    EXPECT_NE(text("GridCalc.Flow"), "1763.5");  // calculated again for C 140
    run(R"([{"answer": "No"}, {"click": "Network.Exit"},
            {"set": "GridCalc.BL", "text": "0"}, {"click": "GridCalc.ToNetwork"}])");
    EXPECT_FALSE(visible("Network"));
    EXPECT_TRUE(visible("GridCalc"));
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last().toObject()["title"].toString(), "Grid Calculator Error");
}

// Every name and value written on the drawing stands inside it, clear of the others and of
// every node symbol: on screen at two sizes and on the printed page, for the dense grid of
// largest.grd.
TEST_F(NetworkWindowTest, LabelsKeepClearOfEachOtherTheSymbolsAndTheEdge) {
    run(R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])");
    step({{"answer", GRID_TEST_DATA "/largest.grd"}});
    run(R"([{"click": "GridCalc.cmdOpen"}, {"click": "GridCalc.Calc"},
            {"click": "GridCalc.ToNetwork"}, {"click": "Network.Calc"}])");
    NetworkView& view = window().drawing();
    const std::size_t nodes = static_cast<std::size_t>(cells("Nodes").size());
    const auto expectClear = [nodes](const NetworkView::LabelLayout& layout,
                                     const std::string& where) {
        ASSERT_GE(layout.labels.size(), 10u) << where;
        ASSERT_EQ(layout.symbols.size(), nodes) << where;  // the whole network in view
        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            const QRectF& label = layout.labels[i];
            EXPECT_TRUE(layout.area.contains(label)) << where << " label " << i;
            for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
                EXPECT_FALSE(label.intersects(layout.labels[j]))
                    << where << " labels " << i << " and " << j;
            }
            for (const QRectF& symbol : layout.symbols) {
                EXPECT_FALSE(label.intersects(symbol)) << where << " label " << i;
            }
        }
    };
    for (const QSize size : {QSize(1000, 700), QSize(520, 420)}) {
        view.resize(size);
        view.fitToView();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        view.render(&painter);
        painter.end();
        expectClear(view.screenLabels(), "screen " + std::to_string(size.width()));
    }
    QImage page(1500, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    const NetworkView::LabelLayout screen = view.screenLabels();
    view.renderFitted(painter, QRectF(0, 0, 1500, 1000));
    painter.end();
    expectClear(view.printedLabels(), "page");
    // The printed drawing keeps its own record: the screen's stands as it was.
    EXPECT_EQ(view.screenLabels().labels, screen.labels);
    EXPECT_NE(view.printedLabels().area, screen.area);
}

INSTANTIATE_TEST_SUITE_P(Designs, ToNetworkTest, testing::ValuesIn(designCases()),
                         [](const testing::TestParamInfo<DesignCase>& param) {
                             return std::string(param.param.name);
                         });

// Open takes a whole network file into the tables; a file that cannot be read as a network
// file changes nothing (one refused only for its values opens for mending, below).
TEST_F(NetworkWindowTest, OpenTakesAWholeFileOrChangesNothing) {
    openFromDemand();
    const QString mezzanine = QStringLiteral(NETWORK_TEST_DATA "/mezzanine.net");
    step({{"answer", mezzanine}});
    click("Open");
    ASSERT_TRUE(boxes().isEmpty()) << QJsonDocument(boxes()).toJson().toStdString();
    EXPECT_EQ(windowState("Network").value("caption").toString(),
              "Network Calculator - " + mezzanine);
    EXPECT_EQ(cell("Nodes", 2, 0), "H1");
    EXPECT_EQ(cell("Pipes", 0, 1), "S");
    EXPECT_EQ(text("Network.Static"), "80");

    // Not a network file at all (a file of another kind of the program's).
    step({{"answer", GRID_TEST_DATA "/largest.grd"}});
    click("Open");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().endsWith(
        "\n\nThe file was not opened; nothing was changed."));
    EXPECT_EQ(windowState("Network").value("caption").toString(),
              "Network Calculator - " + mezzanine);
    EXPECT_EQ(cell("Nodes", 2, 0), "H1");
}

// A network that does not pass its checks is not saved: its faults are shown and no name is
// asked for. Mended, it is saved and opens again as it was.
TEST_F(NetworkWindowTest, SaveRefusesAFaultyNetworkBeforeAskingForAName) {
    openFromDemand();
    typeExample();
    step(cellStep("Pipes", 2, 2, "H9"));
    const QString path = filePath("example.net");
    click("Save");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("Nothing was saved"));
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("no node H9"));
    for (const auto& asked : platform().questions()) {
        EXPECT_NE(asked.kind, "save");
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(windowState("Network").value("caption").toString(), "Network Calculator");

    step(cellStep("Pipes", 2, 2, "H2"));
    step({{"answer", path}});
    click("Save");
    EXPECT_EQ(boxes().size(), 1);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(windowState("Network").value("caption").toString(), "Network Calculator - " + path);
    click("Clear");  // saved: no question
    EXPECT_EQ(cell("Pipes", 0, 0), "");
    step({{"answer", path}});
    click("Open");
    for (int r = 0; r < static_cast<int>(kPipes.size()); ++r) {
        for (int c = 0; c < static_cast<int>(kPipes[r].size()); ++c) {
            EXPECT_EQ(cell("Pipes", r, c), kPipes[r][c]) << r << ", " << c;
        }
    }
}

// In the supply mode, From Supply takes the supply window's test: its static and residual
// pressures and the residual's flow.
TEST_F(NetworkWindowTest, FromSupplyTakesTheSupplyWindowsTest) {
    const struct {
        const char* units;
        const char* staticPressure;
        const char* residual;
        const char* flow;
    } cases[] = {{"mnuUS", "72.5", "55", "1250"}, {"mnuUK", "5.5", "4.25", "4700"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        start();
        steps({menuStep(c.units), menuStep("mnuSupply"), setStep("Supply.psi(0)", c.staticPressure),
               setStep("Supply.psi(1)", c.residual), setStep("Supply.gpm(1)", c.flow),
               menuStep("mnuNetwork"), clickStep("Network.SolveSupply"),
               clickStep("Network.FromSupply")});
        EXPECT_TRUE(boxes().isEmpty()) << QJsonDocument(boxes()).toJson().toStdString();
        EXPECT_EQ(text("Network.Static"), c.staticPressure);
        EXPECT_EQ(text("Network.Residual"), c.residual);
        EXPECT_EQ(text("Network.TestFlow"), c.flow);
    }
}

// A demand pasted from a network in one unit system into a program in the other arrives in
// the Demand window's units, rounded to its display.
TEST_F(NetworkWindowTest, PasteConvertsTheDemandIntoTheDemandWindowsUnits) {
    run(R"([{"key": "Ctrl+I"}])");
    openTree8();  // an English network in an International program
    click("Calc");
    EXPECT_TRUE(text("Network.Summary").startsWith("Source: 149.0 gpm at 48.91 psi"));
    click("Paste");
    EXPECT_EQ(text("Demand.Flow"), "564.0");
    EXPECT_EQ(text("Demand.Pres"), "3.372");
    EXPECT_EQ(text("Demand.Elev"), "4.27");

    run(R"([{"answer": "No"}, {"key": "Ctrl+E"}])");  // the graph's question
    openTree8();
    click("International");
    click("Calc");
    // The network as converted (at the columns' precision) solves to the same demand.
    click("Paste");
    EXPECT_EQ(text("Demand.Flow"), "149.0");
    EXPECT_EQ(text("Demand.Pres"), "48.91");
    EXPECT_EQ(text("Demand.Elev"), "14.00");
}

// In supply mode Paste sends the demand point (what the sprinklers need), never the
// operating point where the supply meets the system, so that the graph shows the margin.
TEST_F(NetworkWindowTest, SupplyModePastesTheDemandPoint) {
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(0)", "text": "80"},
            {"set": "Supply.psi(1)", "text": "60"}, {"set": "Supply.gpm(1)", "text": "1000"}])js");
    openTree8();
    click("SolveSupply");
    click("Calc");
    const QString summary = text("Network.Summary");
    EXPECT_TRUE(summary.contains("demand 149.0 gpm at 48.91 psi")) << summary.toStdString();
    click("Paste");
    EXPECT_EQ(text("Demand.Flow"), "149.0");
    EXPECT_EQ(text("Demand.Pres"), "48.91");
}

// Typing down a column with real keys: each value lands in the next row of the same column
// and no node is renamed, whether the redraw after each edit has come or not.
TEST_F(NetworkWindowTest, EnterMovesDownTheColumnAndTabAlongTheRow) {
    openTree8();
    window().activateWindow();
    QTableView& nodes = table("Nodes");
    nodes.setFocus();
    nodes.setCurrentIndex(window().nodesModel().index(1, NodeCol::Elevation));  // BR
    for (const char* value : {"1", "2", "3"}) {
        QTest::keyClicks(QApplication::focusWidget(), value);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();  // the drawing redraws after each edit
    }
    EXPECT_EQ(cell("Nodes", 1, 0), "BR");
    EXPECT_EQ(cell("Nodes", 2, 0), "TOR");
    EXPECT_EQ(cell("Nodes", 3, 0), "C1");
    EXPECT_EQ(cell("Nodes", 1, 1), "1");
    EXPECT_EQ(cell("Nodes", 2, 1), "2");
    EXPECT_EQ(cell("Nodes", 3, 1), "3");
    EXPECT_EQ(nodes.currentIndex().row(), 4);
    EXPECT_EQ(nodes.currentIndex().column(), NodeCol::Elevation);

    // Tab: the next cell of the row, whether a cell is being edited or not.
    nodes.setCurrentIndex(window().nodesModel().index(1, NodeCol::Elevation));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const char c : std::string("151")) {
        QTest::keyClick(QApplication::focusWidget(), c);  // the first key opens the editor
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(cell("Nodes", 1, 0), "BR");
    EXPECT_EQ(cell("Nodes", 1, NodeCol::Elevation), "5");
    EXPECT_EQ(cell("Nodes", 1, NodeCol::Y), "151");
    EXPECT_EQ(nodes.currentIndex().column(), NodeCol::Kind);

    // Tab after the last cell leaves the table.
    const int last = window().nodesModel().rowCount() - 1;
    nodes.setCurrentIndex(window().nodesModel().index(last, NodeCol::Count - 1));
    QTest::keyClick(&nodes, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &nodes);
    EXPECT_EQ(window().nodesModel().rowCount(), last + 1);

    // Ctrl+Tab and Ctrl+PgDn show the other table.
    auto* tabs = window().findChild<QTabWidget*>("Tables");
    nodes.setFocus();
    QTest::keyClick(&nodes, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Edits, pastes and row deletions are undone and redone, one user action a step.
TEST_F(NetworkWindowTest, UndoAndRedoTakeBackEditsPastesAndDeletedRows) {
    openTree8();
    QTableView& nodes = table("Nodes");
    step(cellStep("Nodes", 5, NodeCol::K, "8"));
    nodes.setCurrentIndex(window().nodesModel().index(0, 0));
    step({{"clipboard", "Z1\t1\nZ2\t2\n"}});
    click("PasteCells");
    EXPECT_EQ(cell("Nodes", 1, 0), "Z2");
    nodes.selectionModel()->select(
        QItemSelection(window().nodesModel().index(2, 0), window().nodesModel().index(4, 0)),
        QItemSelectionModel::ClearAndSelect);
    click("DeleteRows");
    EXPECT_EQ(window().nodesModel().rowCount(), 10);

    QTest::keyClick(&nodes, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window().nodesModel().rowCount(), 13);
    EXPECT_EQ(cell("Nodes", 3, 0), "C1");
    click("Undo");
    EXPECT_EQ(cell("Nodes", 0, 0), "S");
    EXPECT_EQ(cell("Nodes", 1, 0), "BR");
    click("Undo");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::K), "5.6");
    EXPECT_FALSE(window().undoStack().canUndo());
    QTest::keyClick(&nodes, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&nodes, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell("Nodes", 5, NodeCol::K), "8");
    EXPECT_EQ(cell("Nodes", 1, 0), "Z2");
    EXPECT_EQ(window().nodesModel().rowCount(), 13);

    // A hundred and more edits all come back.
    for (int i = 0; i < 120; ++i) {
        step(cellStep("Nodes", 6, NodeCol::Elevation, QString::number(100 + i)));
    }
    for (int i = 0; i < 120; ++i) {
        window().undoCommand();
    }
    EXPECT_EQ(cell("Nodes", 6, NodeCol::Elevation), "14");
}

// English -> International -> English gives back every text as typed, and the file saved then
// holds the typed values; the International texts show at their columns' precision.
TEST_F(NetworkWindowTest, UnitsThereAndBackReturnWhatWasTyped) {
    openTree8();
    step(cellStep("Nodes", 5, NodeCol::K, "8"));
    step(cellStep("Nodes", 5, NodeCol::MinPressure, "20"));
    click("SolvePressure");
    step({{"set", "Network.SourcePres"}, {"text", "60"}});
    click("International");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::K), "115.33");
    EXPECT_EQ(cell("Nodes", 2, NodeCol::Elevation), "4.267");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::MinPressure), "1.379");
    EXPECT_EQ(text("Network.SourcePres"), "4.1369");
    click("English");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::K), "8");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::MinPressure), "20");
    EXPECT_EQ(cell("Nodes", 2, NodeCol::Elevation), "14");
    EXPECT_EQ(text("Network.SourcePres"), "60");

    // A value typed in the other system converts from what was typed there.
    click("International");
    step(cellStep("Nodes", 5, NodeCol::K, "80"));
    click("English");
    EXPECT_EQ(cell("Nodes", 5, NodeCol::K), "5.549");
    EXPECT_EQ(cell("Nodes", 6, NodeCol::K), "5.6");
}

// Calc of a floor with the search: the most demanding area is solved, its heads marked on the
// drawing; the candidates' table lists the runners-up, and choosing one shows it.
TEST_F(NetworkWindowTest, TheSearchShowsTheMostDemandingAreaAndItsRunnersUp) {
    step({{"menu", "mnuNetwork"}});
    step({{"answer", NETWORK_TEST_DATA "/floor.net"}});
    click("Open");
    EXPECT_EQ(text("Network.Area"), "1500");
    EXPECT_TRUE(controlState("Network.Search").value("checked").toBool());
    click("Calc");
    EXPECT_TRUE(text("Network.Summary").startsWith(
        QStringLiteral("Design area: 13 sprinklers, the most demanding of %1 candidates.")
            .arg(window().designSearch()->candidates)))
        << text("Network.Summary").toStdString();
    const network::DesignAreaSearch* search = window().designSearch();
    ASSERT_NE(search, nullptr);
    const QJsonArray rows = cells("Candidates");
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "1");
    EXPECT_EQ(window().drawing().designArea().headRows.size(), 13u);
    // The drawing's rows are the table rows of the chosen heads.
    std::vector<int> chosenRows;
    for (int v : search->chosen().heads) {
        chosenRows.push_back(v);  // floor.net lists one node a row, in order
    }
    EXPECT_EQ(window().drawing().designArea().headRows, chosenRows);
    step({{"set", "Network.Candidates"}, {"text", "3"}});
    EXPECT_EQ(window().drawing().designArea().headRows, search->ranked[2].heads);
}

// The hazard picker fills density and area in either unit system, a dry system's area 30 %
// larger; the safety margin converts its pressure with the units and comes back as typed.
TEST_F(NetworkWindowTest, TheHazardPickerFillsTheCriteria) {
    openFromDemand();
    step({{"set", "Network.Hazard"}, {"text", "Extra hazard group 1"}});
    EXPECT_EQ(text("Network.Density"), "0.3");
    EXPECT_EQ(text("Network.Area"), "2500");
    click("DrySystem");
    EXPECT_EQ(text("Network.Area"), "3250");
    step({{"set", "Network.SafetyMargin"}, {"text", "10psi|10%"}});
    click("International");
    EXPECT_EQ(text("Network.Density"), "12.2");
    EXPECT_EQ(text("Network.Area"), "301.6");
    EXPECT_EQ(text("Network.SafetyMargin"), "0.6895bar|10%");
    EXPECT_EQ(text("Network.AreaLabel"), "Area (sq. m)");
    click("English");
    EXPECT_EQ(text("Network.SafetyMargin"), "10psi|10%");
    EXPECT_EQ(text("Network.Area"), "3250");
    // A typed value is the user's own: the picker lets it be.
    step({{"set", "Network.Area"}, {"text", "1800"}});
    EXPECT_EQ(window().findChild<QComboBox*>("Hazard")->currentIndex(), 0);
    EXPECT_EQ(text("Network.Density"), "0.3");
}

// A heading row copied with the cells is recognised and maps the columns by name; a block
// wider than the table is refused whole.
TEST_F(NetworkWindowTest, PasteCellsMapsAHeadingRowAndRefusesABlockTooWide) {
    openTree8();
    QTableView& nodes = table("Nodes");
    click("AddRow");
    click("AddRow");
    nodes.setCurrentIndex(window().nodesModel().index(13, 0));
    step({{"clipboard", "kind\tname\tK (gpm/psi^.5)\tmin_pressure\nsprinkler\tH9\t5.6\t7\n"}});
    click("PasteCells");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(cell("Nodes", 13, NodeCol::Name), "H9");
    EXPECT_EQ(cell("Nodes", 13, NodeCol::Kind), "sprinkler");
    EXPECT_EQ(cell("Nodes", 13, NodeCol::K), "5.6");
    EXPECT_EQ(cell("Nodes", 13, NodeCol::MinPressure), "7");
    EXPECT_EQ(cell("Nodes", 14, NodeCol::Name), "");

    nodes.setCurrentIndex(window().nodesModel().index(14, NodeCol::Coverage));
    step({{"clipboard", "7\t0\textra"}});
    click("PasteCells");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("nothing was pasted"));
    EXPECT_EQ(cell("Nodes", 14, NodeCol::Coverage), "");
}

// Every problem is marked in one Calc: cells that are not numbers, a missing K, a bad
// diameter, an unknown node, a fraction of a tee; a field the mode disables does not count,
// and thousands separators read as numbers.
TEST_F(NetworkWindowTest, CalcMarksEveryProblemAtOnce) {
    openTree8();
    step(cellStep("Nodes", 5, NodeCol::Elevation, "high"));
    step(cellStep("Nodes", 6, NodeCol::K, ""));
    step(cellStep("Pipes", 2, PipeCol::Diameter, "-2"));
    step(cellStep("Pipes", 3, PipeCol::To, "C9"));
    step(cellStep("Pipes", 4, PipeCol::Tees, "2.5"));
    step(cellStep("Pipes", 0, PipeCol::Length, "1,150"));
    click("SolveSupply");
    step({{"set", "Network.Static"}, {"text", "abc"}});  // read in supply mode only
    click("SolveDemand");
    click("Calc");
    ASSERT_EQ(boxes().size(), 1);
    const QString message = boxes()[0].toObject()["text"].toString();
    EXPECT_TRUE(
        message.startsWith("Nothing was calculated: 5 cells (marked in the tables) "
                           "need mending."))
        << message.toStdString();
    EXPECT_FALSE(window().nodesModel().problemAt(5, NodeCol::Elevation).isEmpty());
    EXPECT_FALSE(window().nodesModel().problemAt(6, NodeCol::K).isEmpty());
    EXPECT_FALSE(window().pipesModel().problemAt(2, PipeCol::Diameter).isEmpty());
    EXPECT_FALSE(window().pipesModel().problemAt(3, PipeCol::To).isEmpty());
    EXPECT_TRUE(window().pipesModel().problemAt(4, PipeCol::Tees).contains("whole number"));
    EXPECT_TRUE(window().pipesModel().problemAt(0, PipeCol::Length).isEmpty());

    click("SolveSupply");
    click("Calc");
    EXPECT_TRUE(boxes().last().toObject()["text"].toString().startsWith(
        "Nothing was calculated: 1 field and 5 cells (marked in the tables) need mending."));
}

// A node that no pipe joins to the source is named, marked and selected in the table and
// the drawing.
TEST_F(NetworkWindowTest, ANodeNotConnectedToTheSourceIsSelected) {
    openTree8();
    step(cellStep("Nodes", 13, NodeCol::Name, "Z"));
    step(cellStep("Nodes", 13, NodeCol::Kind, "junction"));
    click("Calc");
    ASSERT_EQ(boxes().size(), 1) << QJsonDocument(boxes()).toJson().toStdString();
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("Node Z is not connected"));
    EXPECT_EQ(table("Nodes").currentIndex().row(), 13);
    EXPECT_FALSE(window().nodesModel().problemAt(13, NodeCol::Name).isEmpty());
    EXPECT_EQ(controlState("Network.Drawing").value("value").toString(), "node Z");
}

// A sprinkler that ends below its minimum (the tree at 30 psi at the source) is marked red in
// the results and named, and Paste refuses such a result; a sprinkler without a minimum is
// refused in demand mode, on its cell.
TEST_F(NetworkWindowTest, ASprinklerBelowItsMinimumIsAFailureNotADesign) {
    step({{"menu", "mnuNetwork"}});
    step({{"answer", NETWORK_TEST_DATA "/tree8.net"}});
    click("Open");
    click("SolvePressure");
    step({{"set", "Network.SourcePres"}, {"text", "30"}});
    click("Calc");
    ASSERT_NE(window().currentResult(), nullptr);
    EXPECT_FALSE(window().currentResult()->sound());
    auto* results = qobject_cast<NetworkResultModel*>(table("NodeResults").model());
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->failureAt(12).startsWith("Below its minimum of 7.00 psi"));  // B4
    EXPECT_TRUE(results->failureAt(5).isEmpty());  // A1 has its minimum
    EXPECT_TRUE(text("Network.Problems").contains("B4")) << text("Network.Problems").toStdString();
    click("Paste");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("nothing was pasted"));
    EXPECT_TRUE(visible("Network"));
    EXPECT_EQ(text("Demand.Flow"), "0");

    click("SolveDemand");
    step(cellStep("Nodes", 6, NodeCol::MinPressure, ""));
    click("Calc");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(window().nodesModel().problemAt(6, NodeCol::MinPressure).contains("minimum"));
}

// A network file with faulty values opens for mending: every readable value in the tables,
// each fault marked with its reason, Calc refused until mended. A file whose shape is faulty
// changes nothing.
TEST_F(NetworkWindowTest, AFileWithBadValuesOpensForMending) {
    QFile source(NETWORK_TEST_DATA "/tree8.net");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    text.replace("A2,14,160,18,", "A2,high,160,18,");
    text.replace("PA3,A2,A3,1.049,12,120,0,", "PA3,A2,A3,1.049,12,120,2.5,");
    const QString bad = filePath("mend.net");
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    step({{"menu", "mnuNetwork"}});
    step({{"answer", bad}});
    click("Open");
    ASSERT_EQ(boxes().size(), 1);
    const QString message = boxes()[0].toObject()["text"].toString();
    EXPECT_TRUE(message.startsWith("Line 16: Node A2: the elevation should be a number"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("opened for mending"));
    EXPECT_EQ(cell("Nodes", 6, NodeCol::Elevation), "high");
    EXPECT_EQ(cell("Pipes", 6, PipeCol::Tees), "2.5");
    EXPECT_EQ(cell("Nodes", 12, NodeCol::Name), "B4");
    EXPECT_FALSE(window().nodesModel().problemAt(6, NodeCol::Elevation).isEmpty());
    EXPECT_TRUE(window().pipesModel().problemAt(6, PipeCol::Tees).contains("whole number"));
    click("Calc");
    EXPECT_EQ(window().currentResult(), nullptr);
    step(cellStep("Nodes", 6, NodeCol::Elevation, "14"));
    step(cellStep("Pipes", 6, PipeCol::Tees, "0"));
    click("Calc");
    ASSERT_NE(window().currentResult(), nullptr);

    // Not a network file at all: the window keeps what it holds.
    QFile other(filePath("other.net"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("name,elevation\r\nS,0\r\n");
    other.close();
    step({{"answer", "No"}});  // the mended network is not saved
    step({{"answer", filePath("other.net")}});
    click("Open");
    EXPECT_TRUE(boxes().last().toObject()["text"].toString().contains("nothing was changed"));
    EXPECT_EQ(cell("Nodes", 6, NodeCol::Elevation), "14");
}

// A long solve runs beside the window, which keeps painting and offers Cancel; a cancelled
// Calc leaves no result.
TEST_F(NetworkWindowTest, ALongSolveCanBeCancelled) {
    step({{"menu", "mnuNetwork"}});
    window().setNetwork(network::test_support::loopedNetwork(100000));
    bool offered = false;
    QTimer::singleShot(400, [&offered] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                offered = true;
                box->cancel();
            }
        }
    });
    click("Calc");
    EXPECT_TRUE(offered);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].toObject()["text"].toString().contains("cancelled"))
        << boxes()[0].toObject()["text"].toString().toStdString();
    EXPECT_EQ(window().currentResult(), nullptr);
}

}  // namespace
}  // namespace floquist
