// The calculators as an engineer uses them: no out-of-date, lost or wrongly computed number
// reaches the Demand window, the graph, a report or a file, and typed work is not lost
// without a question.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <vector>

#include "grid/GridCalcWindow.h"
#include "tree/TreeCalcWindow.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

const QString kFixtures = QStringLiteral(FLOQUIST_TEST_FIXTURES);
const QString kTreeExample = kFixtures + QStringLiteral("/treeex.tre");
const QString kWorksheetExample = kFixtures + QStringLiteral("/headex.hbh");
const QString kLargestGrid = QStringLiteral(FLOQUIST_SOURCE_DIR "/grid/tests/data/largest.grd");

class CalculatorResultsTest : public ProgramFixture {
  protected:
    void openTreeExample() {
        steps({menuStep("mnuDemand"), clickStep("Demand.Tree"), answerStep(kTreeExample),
               clickStep("TreeCalc.cmdOpen")});
    }
    void openWorksheetExample() {
        steps({menuStep("mnuDemand"), clickStep("Demand.cmdHead"), answerStep(kWorksheetExample),
               clickStep("Head.Open")});
    }
    void openGrid(const QString& path) {
        steps({menuStep("mnuDemand"), clickStep("Demand.Grid"), answerStep(path),
               clickStep("GridCalc.cmdOpen")});
    }
    // The messages shown so far (title and text), questions included.
    std::vector<ScriptedPlatform::Question> messages() {
        std::vector<ScriptedPlatform::Question> shown;
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            if (q.kind == QLatin1String("message")) {
                shown.push_back(q);
            }
        }
        return shown;
    }
    std::size_t messageCount() { return messages().size(); }
};

// ---- Outputs that no longer describe their inputs ------------------------------------------

// Tree: a changed feed length clears the demand; Paste then calculates first and hands over
// what Calc&Dem gives.
TEST_F(CalculatorResultsTest, TreePasteOfChangedDesignCalculatesFirst) {
    openTreeExample();
    EXPECT_EQ(text("TreeCalc.Pres"), "24.62");
    steps({setStep("TreeCalc.txtFeedLength(0)", "500")});
    for (const char* output : {"Flow", "Pres", "AFlow", "APres", "HPres", "FPres"}) {
        EXPECT_EQ(text(QStringLiteral("TreeCalc.%1").arg(output)).toDouble(), 0) << output;
    }
    steps({clickStep("TreeCalc.Paste")});
    EXPECT_EQ(text("Demand.Pres"), "39.74");
    EXPECT_EQ(text("Demand.Flow"), text("TreeCalc.Flow"));
    EXPECT_EQ(messageCount(), 0u);

    // The same design through Calc&Dem by hand gives the same hand-over.
    steps({clickStep("Demand.Tree"), clickStep("TreeCalc.cmdCalc"), clickStep("TreeCalc.Paste")});
    EXPECT_EQ(text("Demand.Pres"), "39.74");

    // A design the calculation refuses: its message, and nothing pasted.
    steps({clickStep("Demand.Tree"), setStep("TreeCalc.txtFeedLength(0)", "600"),
           setStep("TreeCalc.Cfactor", "120"), setStep("Demand.Pres", "11")});
    steps({setStep("TreeCalc.HdSp", "0"), clickStep("TreeCalc.Paste")});
    ASSERT_EQ(messageCount(), 1u);
    EXPECT_EQ(messages()[0].title, "Tree Calculator Error");
    EXPECT_TRUE(visible("TreeCalc"));
    EXPECT_EQ(text("Demand.Pres"), "11");
}

// Worksheet: a changed K factor clears Keq, Flow and Pres; Paste runs CalcGrid and CalcK first.
TEST_F(CalculatorResultsTest, WorksheetPasteOfChangedLineCalculatesFirst) {
    openWorksheetExample();
    EXPECT_EQ(text("Head.Keq"), "12.9");
    steps({setStep("Head.K(0)", "8"), clickStep("Head.Recalc")});
    EXPECT_EQ(text("Head.Keq").toDouble(), 0);
    EXPECT_EQ(text("Head.Flow").toDouble(), 0);
    steps({clickStep("Head.Paste")});
    const QString pastedFlow = text("Demand.Flow");
    const QString pastedPres = text("Demand.Pres");
    EXPECT_NE(pastedFlow, "72.2");
    EXPECT_NE(pastedPres, "35.83");

    // CalcK by hand on the same line gives what was pasted.
    steps({clickStep("Demand.cmdHead"), clickStep("Head.cmdCalcArea")});
    EXPECT_EQ(text("Head.Flow"), pastedFlow);
    EXPECT_EQ(text("Head.Pres"), pastedPres);
    EXPECT_NE(text("Head.Keq"), "12.9");
}

// Grid: a K factor pasted back from the worksheet clears the outputs and the results the
// report prints; Paste calculates first.
TEST_F(CalculatorResultsTest, GridKFactorFromTheWorksheetMakesTheResultsOutOfDate) {
    openGrid(kLargestGrid);
    steps({clickStep("GridCalc.Calc")});
    const QString before = text("GridCalc.Pres");
    auto& calculator = *program().windowAs<GridCalc>(WindowId::Grid);
    EXPECT_FALSE(calculator.reportInput().segments.empty());

    steps({QJsonObject{{"dblclick", "GridCalc.Kfactor"}}});
    ASSERT_TRUE(visible("Head"));
    steps({setStep("Head.K(0)", "8"), clickStep("Head.Recalc"), clickStep("Head.cmdCalcArea"),
           clickStep("Head.Paste")});
    ASSERT_TRUE(visible("GridCalc"));
    EXPECT_NE(text("GridCalc.Kfactor"), "5.6");
    EXPECT_EQ(text("GridCalc.Pres").toDouble(), 0);
    EXPECT_EQ(text("GridCalc.Balance"), "");
    EXPECT_TRUE(calculator.reportInput().segments.empty());
    EXPECT_EQ(calculator.keptFields()[grid::GridField::Pres], "0");

    steps({clickStep("GridCalc.Paste")});
    EXPECT_NE(text("Demand.Pres"), before);
    EXPECT_EQ(text("Demand.Pres"), text("GridCalc.Pres"));
    EXPECT_GT(text("Demand.Pres").toDouble(), 0);
}

// A line falling toward its remote head: every pressure is above 0, so CalcGrid marches it
// without a message and CalcK describes all its heads.
TEST_F(CalculatorResultsTest, WorksheetMarchesALineThatFallsTowardItsRemoteHead) {
    steps({menuStep("mnuDemand"), clickStep("Demand.cmdHead"),
           answerStep(kFixtures + QStringLiteral("/rising.hbh")), clickStep("Head.Open"),
           clickStep("Head.Recalc"), clickStep("Head.cmdCalcArea")});
    EXPECT_EQ(messageCount(), 0u);
    double largest = 0;
    for (int row = 0; row < 4; ++row) {
        const double pressure = text(QStringLiteral("Head.P(%1)").arg(row)).toDouble();
        EXPECT_GT(pressure, 0) << row;
        EXPECT_GT(text(QStringLiteral("Head.hf(%1)").arg(row)).toDouble(), 0) << row;
        largest = std::max(largest, pressure);
    }
    EXPECT_EQ(text("Head.Flow"), text("Head.q(3)"));
    EXPECT_EQ(text("Head.Pres").toDouble(), largest);
}

// ---- Lengths handed back by the friction window --------------------------------------------

// The friction window opens with the feed rows it will write back; Paste calculates the total
// lengths first and leaves the rows nobody filled as they were.
TEST_F(CalculatorResultsTest, LengthCalcKeepsTheFeedRowsItDoesNotFill) {
    openGrid(kLargestGrid);
    QStringList dias;
    QStringList lengths;
    for (int row = 0; row < 5; ++row) {
        dias << text(QStringLiteral("GridCalc.txtFeedDia(%1)").arg(row));
        lengths << text(QStringLiteral("GridCalc.txtFeedLength(%1)").arg(row));
    }
    steps({clickStep("GridCalc.LengthCalc")});
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(text(QStringLiteral("Friction.Dia(%1)").arg(row)), dias[row]);
        EXPECT_EQ(text(QStringLiteral("Friction.Length(%1)").arg(row)), lengths[row]);
    }
    steps({setStep("Friction.Dia(0)", "8.249"), setStep("Friction.Length(0)", "500"),
           setStep("Friction.T(0)", "1"), clickStep("Friction.Paste")});
    ASSERT_TRUE(visible("GridCalc"));
    EXPECT_EQ(text("GridCalc.txtFeedDia(0)"), "8.249");
    EXPECT_GT(text("GridCalc.txtFeedLength(0)").toDouble(), 500);  // the tee's length added
    for (int row = 1; row < 5; ++row) {
        EXPECT_EQ(text(QStringLiteral("GridCalc.txtFeedDia(%1)").arg(row)), dias[row]);
        EXPECT_EQ(text(QStringLiteral("GridCalc.txtFeedLength(%1)").arg(row)), lengths[row]);
    }
    EXPECT_EQ(messageCount(), 0u);
}

// The worksheet's Fit: Paste without Calc hands over the total length, never 0 over a typed one.
TEST_F(CalculatorResultsTest, FitPasteWithoutCalcHandsOverTheTotalLength) {
    steps({menuStep("mnuDemand"), clickStep("Demand.cmdHead"), clickStep("Head.Command3"),
           clickStep("Friction.Calc"), clickStep("Friction.Exit"), setStep("Head.D(2)", "1.049"),
           setStep("Head.L(2)", "10"), clickStep("Head.Command3"), setStep("Friction.E(0)", "1"),
           clickStep("Friction.Paste")});
    EXPECT_EQ(text("Head.L(2)"), "12.00");  // 10 ft and a 1 in. elbow's 2 ft

    // A row left empty keeps the worksheet's length.
    steps({clickStep("Head.Command3"), setStep("Friction.Dia(0)", "0"),
           setStep("Friction.Length(0)", "0"), clickStep("Friction.Paste")});
    EXPECT_EQ(text("Head.L(2)"), "12.00");
}

// ---- Work lost without a question ----------------------------------------------------------

TEST_F(CalculatorResultsTest, UnitSwitchAsksBeforeDiscardingAChangedDesign) {
    openTreeExample();
    // Only opened: nothing to lose, no question.
    steps({keyStep("Ctrl+I")});
    EXPECT_EQ(messageCount(), 0u);
    EXPECT_EQ(text("TreeCalc.Pres"), "0");

    openTreeExample();
    steps({setStep("TreeCalc.HdSp", "5"), answerStep("Cancel"), keyStep("Ctrl+E")});
    ASSERT_EQ(messageCount(), 1u);
    EXPECT_EQ(messages()[0].text, "Save changes to the tree design before switching units?");
    EXPECT_EQ(messages()[0].reply, "Cancel");
    EXPECT_EQ(text("TreeCalc.HdSp"), "5");
    EXPECT_EQ(text("Graph.Pres(11)"), "BAR");  // the switch was abandoned

    // Yes saves through the tree's own Save, then the switch goes on.
    const QString saved = filePath("changed.tre");
    steps({answerStep("Yes"), answerStep(saved), keyStep("Ctrl+E")});
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(text("TreeCalc.HdSp"), "0");
    EXPECT_EQ(text("Graph.Pres(11)"), "PSI");

    // Yes with the save dialog cancelled keeps everything.
    steps({clickStep("Demand.Tree"), answerStep(saved), clickStep("TreeCalc.cmdOpen"),
           setStep("TreeCalc.HdSp", "14"), answerStep("Yes"), answerStep("Cancel"),
           keyStep("Ctrl+I")});
    EXPECT_EQ(text("TreeCalc.HdSp"), "14");
    EXPECT_EQ(text("Graph.Pres(11)"), "PSI");

    // No discards.
    steps({answerStep("No"), keyStep("Ctrl+I")});
    EXPECT_EQ(text("TreeCalc.HdSp"), "0");
    EXPECT_EQ(text("Graph.Pres(11)"), "BAR");
}

TEST_F(CalculatorResultsTest, ClearAndExitAskForEveryChangedWork) {
    openWorksheetExample();
    steps({setStep("Head.K(0)", "8"), menuStep("mnuSupply"), setStep("Supply.psi(0)", "80"),
           answerStep("No"), answerStep("Cancel"), menuStep("mnuClear")});
    ASSERT_EQ(messageCount(), 2u);
    EXPECT_EQ(messages()[0].text, "Save changes to the worksheet before clearing?");
    EXPECT_EQ(messages()[1].text, "Save changes to the graph before clearing?");
    EXPECT_EQ(text("Supply.psi(0)"), "80");  // Cancel at the graph: nothing cleared
    EXPECT_EQ(text("Head.K(0)"), "8");

    steps({answerStep("No"), answerStep("No"), menuStep("mnuExit")});
    EXPECT_EQ(messages()[3].text, "Save changes to the graph before exiting?");
    EXPECT_TRUE(state().value("ended").toBool());
}

// ---- A demand at elevation 0 ----------------------------------------------------------------

TEST_F(CalculatorResultsTest, TreeDemandAtElevationZeroIsGraphedWithItsMargin) {
    steps({menuStep("mnuSupply"), setStep("Supply.psi(0)", "80"), setStep("Supply.psi(1)", "60"),
           setStep("Supply.gpm(1)", "1000")});
    openTreeExample();
    EXPECT_EQ(text("TreeCalc.Elev").toDouble(), 0);
    steps({clickStep("TreeCalc.Paste"), menuStep("mnuGraphDemandSupply")});
    EXPECT_NE(graphState().value("DemandFlow").toDouble(), 0);
    EXPECT_EQ(graphState().value("DemandPres").toDouble(), text("Demand.Pres").toDouble());
    const QJsonArray rows = state().value("margins").toObject().value("rows").toArray();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Demand");
}

// ---- The grid's report and iterations ------------------------------------------------------

TEST_F(CalculatorResultsTest, GridReportForgetsTheResultsOfTheDesignShownBefore) {
    openGrid(kLargestGrid);
    steps({clickStep("GridCalc.Calc")});
    auto& calculator = *program().windowAs<GridCalc>(WindowId::Grid);
    ASSERT_FALSE(calculator.reportInput().segments.empty());
    steps({answerStep(kLargestGrid), clickStep("GridCalc.cmdOpen")});
    EXPECT_TRUE(calculator.reportInput().segments.empty());
    steps({clickStep("GridCalc.Calc")});
    ASSERT_FALSE(calculator.reportInput().segments.empty());
    steps({clickStep("GridCalc.Clear")});
    EXPECT_TRUE(calculator.reportInput().segments.empty());
}

TEST_F(CalculatorResultsTest, GridIterationsMustBeAWholeNumberFromOneToHundred) {
    openGrid(kLargestGrid);
    for (const char* typed : {"2.5", "0.5"}) {
        steps({setStep("GridCalc.Iterations", typed)});
        EXPECT_EQ(text("GridCalc.Iterations"), "10") << typed;
    }
    ASSERT_EQ(messageCount(), 2u);
    EXPECT_EQ(messages()[1].text, "# of Iterations must be between 1 and 100, Default is 10");
}

}  // namespace
}  // namespace floquist
