/*
 * Drives the Friction window through the whole program with scripted steps (setting a box's text,
 * clicking a control, choosing a menu item) and reads controls and message boxes back by qualified
 * name. The tests cover stand-alone use from the menu, switching between the Loss and C-factor
 * modes, the column checks that run when a box is left, and the openings from the Supply,
 * feed-main and Head windows. Each of those openings fixes some fields, hides others, and ends
 * with Paste writing into the caller's controls by name. After Paste, Exit or a new opening, the
 * window returns to the design state that expectDesignState checks. Print writes a PDF only when
 * the platform's printer question is answered with a file path.
 */
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "friction/FrictionWindow.h"
#include "friction/tests/CalculatorWindowFixture.h"

namespace floquist {
namespace {

class FrictionWindowTest : public CalculatorWindowFixture {
  protected:
    // windowAs is dereferenced without a check, so the Friction window must exist once the program
    // has started.
    Friction& friction() { return *program().windowAs<Friction>(WindowId::Friction); }

    // One pipe: 1.049 in., 10 ft, one tee, at 100 gpm.
    void enterOnePipe() {
        // Each set step also leaves its box, so the field checks run on these values, all of which
        // are within range.
        run(R"js([{"set":"Friction.Dia(0)","text":"1.049"},
                {"set":"Friction.Length(0)","text":"10"},
                {"set":"Friction.T(0)","text":"1"},
                {"set":"Friction.Flow","text":"100"}])js");
    }

    // The design state every closing leaves.
    void expectDesignState() {
        // Every row box reads 0, C reads 120, Loss mode is checked with both mode buttons shown,
        // every row is visible, Paste is hidden and Print is enabled.
        EXPECT_FALSE(windowVisible("Friction"));
        EXPECT_EQ(text("Friction.Logic"), "Friction");
        EXPECT_EQ(caption("Friction"), "Friction Loss");
        for (const char* name : {"Flow", "TotalLoss", "Dia(0)", "Length(0)", "Loss(0)"}) {
            EXPECT_EQ(text(QStringLiteral("Friction.%1").arg(name)), "0") << name;
        }
        EXPECT_EQ(text("Friction.C"), "120");
        EXPECT_TRUE(enabled("Friction.Flow"));
        EXPECT_TRUE(enabled("Friction.C"));
        EXPECT_FALSE(enabled("Friction.TotalLoss"));
        EXPECT_TRUE(visible("Friction.CalcC"));
        EXPECT_TRUE(visible("Friction.CalcLoss"));
        EXPECT_TRUE(flag("Friction.CalcLoss", "checked"));
        EXPECT_TRUE(visible("Friction.Dia(4)"));
        EXPECT_TRUE(visible("Friction.TotalLoss"));
        EXPECT_TRUE(enabled("Friction.Print"));
        EXPECT_FALSE(visible("Friction.Paste"));
    }
};

TEST_F(FrictionWindowTest, MenuOpensTheStandAloneCalculatorInTheProgramsUnits) {
    // Opened from the menu, the calculator uses English units until mnuUK is chosen.
    run(R"js([{"menu":"mnuFriction"}])js");
    EXPECT_TRUE(windowVisible("Friction"));
    EXPECT_EQ(text("Friction.Logic"), "Friction");
    EXPECT_EQ(text("Friction.Label8"), "Dia (in.)");
    EXPECT_EQ(text("Friction.Label2"), "Total Loss (psi)");
    EXPECT_FALSE(visible("Friction.Paste"));
    EXPECT_TRUE(visible("Friction.CalcC"));

    // The window is closed before the units change; reopening it from the menu picks up
    // International units in every label.
    run(R"js([{"click":"Friction.Exit"},{"menu":"mnuUK"},{"menu":"mnuFriction"}])js");
    for (const auto& [label, international] : {std::pair{"Label6", "Flow(lpm)"},
                                               {"Label8", "Dia (mm)"},
                                               {"Label9", "Len (m)"},
                                               {"Label10", "Tot Len (m)"},
                                               {"Label3", "Loss (bar)"},
                                               {"Label2", "Total Loss (bar)"}}) {
        EXPECT_EQ(text(QStringLiteral("Friction.%1").arg(label)), international);
    }
    EXPECT_EQ(friction().units(), UnitSystem::International);
}

TEST_F(FrictionWindowTest, CalcShowsRoundedLengthsAndLossesInTheUnitsPatterns) {
    run(R"js([{"menu":"mnuFriction"}])js");
    enterOnePipe();
    // 15.00 and 38.33 are the OneInchWithTee figures from the calculator tests. In International
    // units every length and loss gets three decimals.
    run(R"js([{"click":"Friction.Calc"}])js");
    EXPECT_EQ(text("Friction.TotLength(0)"), "15.00");
    EXPECT_EQ(text("Friction.Loss(0)"), "38.33");
    EXPECT_EQ(text("Friction.Loss(1)"), "0.00");
    // A row without diameter keeps its value, shown in the column's pattern.
    EXPECT_EQ(text("Friction.TotLength(1)"), "0.00");
    EXPECT_EQ(text("Friction.TotalLoss"), "38.33");
    EXPECT_EQ(text("Friction.C"), "120");
    EXPECT_TRUE(messages().empty());

    run(R"js([{"click":"Friction.Exit"},{"menu":"mnuUK"},{"menu":"mnuFriction"},
            {"set":"Friction.Dia(0)","text":"52.5"},{"set":"Friction.Length(0)","text":"10"},
            {"set":"Friction.T(0)","text":"1"},{"set":"Friction.Flow","text":"1000"},
            {"click":"Friction.Calc"}])js");
    EXPECT_EQ(text("Friction.TotLength(0)"), "13.048");
    EXPECT_EQ(text("Friction.Loss(0)"), "1.674");
    EXPECT_EQ(text("Friction.Loss(2)"), "0.000");
    EXPECT_EQ(text("Friction.TotalLoss"), "1.674");
}

TEST_F(FrictionWindowTest, CalcRefusalsShowTheirMessageAndCAsAWholeNumber) {
    struct Case {
        const char* steps;
        const char* message;
        const char* c;
    };
    const Case cases[] = {
        {R"js([{"set":"Friction.Flow","text":"100"},{"set":"Friction.Dia(1)","text":"2"}])js",
         "Friction Error: Pipe entry required in top row", "120"},
        {R"js([{"set":"Friction.Dia(0)","text":"1"},{"set":"Friction.Length(0)","text":"5"}])js",
         "Friction Error: Missing Flow", "120"},
        {R"js([{"set":"Friction.Dia(0)","text":"1"},{"set":"Friction.Length(0)","text":"5"},
             {"set":"Friction.Flow","text":"100"},{"set":"Friction.Length(2)","text":"5"}])js",
         "Friction Error: Missing Diameter or Length Value for this entry", "120"},
        {R"js([{"set":"Friction.Dia(0)","text":"1"},{"set":"Friction.Length(0)","text":"5"},
             {"set":"Friction.Flow","text":"100"},{"set":"Friction.C","text":"45.4"}])js",
         "Friction Error: C must be greater than 50 and less than 180", "45"},
    };
    for (const Case& c : cases) {
        // start() restarts the program, so each case begins with no messages and exactly one
        // message is expected after Calc. A C of 45.4 is refused and then shows as 45.
        start();
        run(R"js([{"menu":"mnuFriction"}])js");
        run(c.steps);
        run(R"js([{"click":"Friction.Calc"}])js");
        ASSERT_EQ(messages().size(), 1u) << c.message;
        EXPECT_EQ(messages()[0], c.message);
        EXPECT_EQ(text("Friction.C"), c.c) << c.message;
        EXPECT_EQ(text("Friction.Loss(0)"), "0.00") << c.message;
    }
}

TEST_F(FrictionWindowTest, LeavingABoxChecksItsWholeColumn) {
    run(R"js([{"menu":"mnuFriction"}])js");
    // setQuietly changes a box without leaving it, so Dia(4) = 50 and E(2) = "x" are only checked
    // when Dia(0) and E(0) are left. Dia(4) is over 36 and reports, while E(2) silently becomes 0.
    // The two messages come in the order the boxes are left; C "abc" becomes 120 without a
    // message.
    setQuietly("Friction", "Dia(4)", "50");
    setQuietly("Friction", "E(2)", "x");
    run(R"js([{"set":"Friction.Dia(0)","text":"2"},{"set":"Friction.E(0)","text":"3"},
            {"set":"Friction.C","text":"abc"},{"set":"Friction.Flow","text":"10001"},
            {"set":"Friction.CV(1)","text":"50"}])js");
    const std::vector<QString> expected = {
        "Friction Error: Diameter must be greater than zero and less than 36 in.",
        "Friction Error: Flow must be greater than zero and less than 10,000 gpm"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(text("Friction.Dia(0)"), "2");
    EXPECT_EQ(text("Friction.Dia(4)"), "0");
    EXPECT_EQ(text("Friction.E(2)"), "0");  // not a number: the default, no message
    EXPECT_EQ(text("Friction.C"), "120");
    EXPECT_EQ(text("Friction.Flow"), "0");
    EXPECT_EQ(text("Friction.CV(1)"), "50");  // the upper limit itself is accepted
}

TEST_F(FrictionWindowTest, CFactorModeSolvesCFromTheMeasuredLoss) {
    // Choosing the C-factor mode makes C read-only and the measured TotalLoss editable.
    run(R"js([{"menu":"mnuFriction"},{"click":"Friction.CalcC"}])js");
    EXPECT_FALSE(enabled("Friction.C"));
    EXPECT_TRUE(enabled("Friction.TotalLoss"));
    enterOnePipe();
    run(R"js([{"set":"Friction.TotalLoss","text":"38.33"},{"click":"Friction.Calc"}])js");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text("Friction.C"), "120");
    EXPECT_EQ(text("Friction.TotalLoss"), "38.33");  // the measured loss stays as typed
    // The rows show the last trial, whose total is within the search's 0.1 psi.
    EXPECT_NEAR(text("Friction.Loss(0)").toDouble(), 38.33, 0.1);

    // Below the loss of the fitting alone: no C between 10 and 190 gives it.
    run(R"js([{"set":"Friction.TotalLoss","text":"0.5"},{"click":"Friction.Calc"}])js");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Friction Loss Error: Calculation aborted, C factor will be either above 190 or "
              "below 10.  Non-realistic data has most likely been entered.");
    EXPECT_GT(text("Friction.C").toDouble(), 190);

    // Back to Loss mode: C can be typed again and the total is a result.
    run(R"js([{"click":"Friction.CalcLoss"}])js");
    EXPECT_TRUE(enabled("Friction.C"));
    EXPECT_FALSE(enabled("Friction.TotalLoss"));
}

TEST_F(FrictionWindowTest, SupplyCalcPastesTheLossIntoTheFirstEmptySupplyLoss) {
    // Opened from Supply, the calculator fixes Flow at the reference 1000 gpm, hides the C-factor
    // mode and shows Paste, while Supply is hidden.
    run(R"js([{"menu":"mnuSupply"},{"click":"Supply.Calc"}])js");
    EXPECT_TRUE(windowVisible("Friction"));
    EXPECT_FALSE(windowVisible("Supply"));
    EXPECT_EQ(text("Friction.Logic"), "Supply");
    EXPECT_EQ(text("Friction.Flow"), "1000");
    EXPECT_FALSE(enabled("Friction.Flow"));
    EXPECT_FALSE(visible("Friction.CalcC"));
    EXPECT_TRUE(visible("Friction.Paste"));

    run(R"js([{"set":"Friction.Dia(0)","text":"6.065"},{"set":"Friction.Length(0)","text":"100"},
            {"click":"Friction.Calc"},{"click":"Friction.Paste"}])js");
    EXPECT_TRUE(windowVisible("Supply"));
    const QString loss = text("Supply.Loss(0)");
    EXPECT_FALSE(loss.isEmpty());
    EXPECT_NE(loss.toDouble(), 0);
    expectDesignState();

    // The next loss goes to the next empty box; with all three full nothing is written.
    setQuietly("Supply", "Loss(1)", "2");
    setQuietly("Supply", "Loss(2)", "3");
    run(R"js([{"click":"Supply.Calc"},{"set":"Friction.Dia(0)","text":"4"},
            {"set":"Friction.Length(0)","text":"10"},{"click":"Friction.Calc"},
            {"click":"Friction.Paste"}])js");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Supply/Friction Loss Error: Output space in supply form is either full and "
              "should be cleared, or Supply form is not open");
    EXPECT_EQ(text("Supply.Loss(0)"), loss);
    EXPECT_TRUE(windowVisible("Supply"));
    EXPECT_FALSE(windowVisible("Friction"));
}

// A length changed after Calc: Paste hands the supply the loss of the pipe as it now stands.
TEST_F(FrictionWindowTest, SupplyPasteCalculatesTheLossFirst) {
    run(R"js([{"menu":"mnuSupply"},{"click":"Supply.Calc"},
            {"set":"Friction.Dia(0)","text":"6.065"},{"set":"Friction.Length(0)","text":"100"},
            {"click":"Friction.Calc"}])js");
    const QString shortPipe = text("Friction.TotalLoss");
    // Doubling the length roughly doubles the loss, which shows that Paste recalculated. The 0.011
    // allowance covers the rounding of the two-decimal texts.
    run(R"js([{"set":"Friction.Length(0)","text":"200"},{"click":"Friction.Paste"}])js");
    EXPECT_NE(text("Supply.Loss(0)"), shortPipe);
    EXPECT_NEAR(text("Supply.Loss(0)").toDouble(), 2 * shortPipe.toDouble(), 0.011);
}

TEST_F(FrictionWindowTest, OpenFromSupplyTakesTheSupplysUnitsAndExitShowsItAgain) {
    // In International units the reference flow handed over from Supply is 3785 lpm.
    run(R"js([{"menu":"mnuUK"},{"menu":"mnuSupply"},{"click":"Supply.Calc"}])js");
    EXPECT_EQ(text("Friction.Flow"), "3785");
    EXPECT_EQ(text("Friction.Label8"), "Dia (mm)");
    EXPECT_FALSE(windowVisible("Supply"));

    // Clear returns to the reference flow and Loss mode; the rows are cleared.
    run(R"js([{"set":"Friction.Dia(0)","text":"100"},{"click":"Friction.Clear"}])js");
    EXPECT_EQ(text("Friction.Flow"), "3785");
    EXPECT_EQ(text("Friction.Dia(0)"), "0");
    EXPECT_EQ(text("Friction.Loss(0)"), "0.000");
    EXPECT_EQ(text("Friction.TotLength(0)"), "0.000");

    run(R"js([{"click":"Friction.Exit"}])js");
    EXPECT_TRUE(windowVisible("Supply"));
    expectDesignState();
}

TEST_F(FrictionWindowTest, FeedMainLengthsGoToTheCalculatorRowByRow) {
    for (int i = 0; i < 5; ++i) {
        standInField("TreeCalc", QStringLiteral("txtFeedDia(%1)").arg(i), "9");
        standInField("TreeCalc", QStringLiteral("txtFeedLength(%1)").arg(i), "9");
    }
    program().window("TreeCalc")->show();
    // The caller's C of 100 is fixed, and its flow of "0" gives the reference 1000 with Flow left
    // editable. Loss mode is locked, and TotalLoss, its label and Print are unavailable.
    friction().openForFeedMains("TreeCalc", UnitSystem::English, "100", "0");
    EXPECT_FALSE(windowVisible("TreeCalc"));
    EXPECT_EQ(caption("Friction"), "Equivalent Length Calculation");
    EXPECT_EQ(text("Friction.Logic"), "TreeCalc");
    EXPECT_EQ(text("Friction.C"), "100");
    EXPECT_FALSE(enabled("Friction.C"));
    EXPECT_EQ(text("Friction.Flow"), "1000");  // the calculator has no flow yet
    EXPECT_TRUE(enabled("Friction.Flow"));
    EXPECT_TRUE(flag("Friction.CalcLoss", "checked"));
    EXPECT_FALSE(enabled("Friction.CalcLoss"));
    EXPECT_FALSE(visible("Friction.CalcC"));
    EXPECT_FALSE(visible("Friction.TotalLoss"));
    EXPECT_FALSE(visible("Friction.Label2"));
    EXPECT_FALSE(enabled("Friction.Print"));
    EXPECT_TRUE(visible("Friction.Paste"));

    // The rows start as the calculator holds them.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(QStringLiteral("Friction.Dia(%1)").arg(i)), "9");
        EXPECT_EQ(text(QStringLiteral("Friction.Length(%1)").arg(i)), "9");
    }
    // Row 0 with fittings; row 1 with a diameter but no length, and row 4 emptied, are not
    // written: the calculator keeps its rows. Paste calculates the total lengths first.
    run(R"js([{"set":"Friction.Dia(0)","text":"1.049"},{"set":"Friction.Length(0)","text":"10"},
            {"set":"Friction.T(0)","text":"1"},{"set":"Friction.Dia(1)","text":"2"},
            {"set":"Friction.Length(1)","text":"0"},{"set":"Friction.E(1)","text":"2"},
            {"set":"Friction.Dia(4)","text":"0"},{"set":"Friction.Length(4)","text":"0"}])js");
    // Row 2, still 9 and 9 with no fittings, is written back with its length reformatted as
    // "9.00". Rows 1 and 4 are not written, and neither is row 3, so those calculator boxes keep
    // their "9".
    run(R"js([{"click":"Friction.Paste"}])js");
    EXPECT_EQ(text("TreeCalc.txtFeedDia(0)"), "1.049");
    EXPECT_EQ(text("TreeCalc.txtFeedLength(0)"), "13.57");  // the tee counts 3.57 ft at C = 100
    EXPECT_EQ(text("TreeCalc.txtFeedDia(1)"), "9");
    EXPECT_EQ(text("TreeCalc.txtFeedLength(1)"), "9");
    EXPECT_EQ(text("TreeCalc.txtFeedDia(2)"), "9");
    EXPECT_EQ(text("TreeCalc.txtFeedLength(2)"), "9.00");
    EXPECT_EQ(text("TreeCalc.txtFeedDia(4)"), "9");
    EXPECT_EQ(text("TreeCalc.txtFeedLength(4)"), "9");
    EXPECT_TRUE(windowVisible("TreeCalc"));
    expectDesignState();

    // A non-zero flow from the caller is used as it stands, and Exit shows that caller again.
    friction().openForFeedMains("GridCalc", UnitSystem::International, "120", "2500");
    EXPECT_EQ(text("Friction.Flow"), "2500");
    EXPECT_EQ(text("Friction.Label9"), "Len (m)");
    run(R"js([{"click":"Friction.Exit"}])js");
    EXPECT_TRUE(windowVisible("GridCalc"));
    expectDesignState();
}

TEST_F(FrictionWindowTest, WorksheetFitShowsOneRowAndPastesItsTotalLength) {
    // The worksheet's row number 3 shows in Number and decides which Head box Paste writes, here
    // L(3).
    standInField("Head", "L(3)", "12");
    friction().openFromHead(UnitSystem::English, 3, "100", "1.049", "12");
    EXPECT_EQ(text("Friction.Logic"), "Head");
    EXPECT_EQ(text("Friction.Number"), "3");
    EXPECT_EQ(text("Friction.Dia(0)"), "1.049");
    EXPECT_EQ(text("Friction.Length(0)"), "12");
    EXPECT_EQ(text("Friction.Flow"), "1000");
    EXPECT_FALSE(enabled("Friction.Flow"));
    EXPECT_FALSE(enabled("Friction.C"));
    for (const char* column : {"Dia", "Length", "T", "E", "FF", "CV", "TotLength", "Loss"}) {
        EXPECT_TRUE(visible(QStringLiteral("Friction.%1(0)").arg(column)));
        EXPECT_FALSE(visible(QStringLiteral("Friction.%1(1)").arg(column)));
        EXPECT_FALSE(visible(QStringLiteral("Friction.%1(4)").arg(column)));
    }
    EXPECT_FALSE(visible("Friction.TotalLoss"));
    EXPECT_FALSE(enabled("Friction.Print"));

    // Clear also clears the handed-over pipe; Paste of the empty row keeps the worksheet's
    // length.
    run(R"js([{"click":"Friction.Clear"}])js");
    EXPECT_EQ(text("Friction.Dia(0)"), "0");
    EXPECT_EQ(text("Friction.C"), "100");
    run(R"js([{"click":"Friction.Paste"}])js");
    EXPECT_EQ(text("Head.L(3)"), "12");
    expectDesignState();

    // Paste calculates the total length first, with or without Calc.
    friction().openFromHead(UnitSystem::English, 3, "120", "1.049", "10");
    run(R"js([{"set":"Friction.T(0)","text":"1"},{"click":"Friction.Calc"},
            {"click":"Friction.Paste"}])js");
    EXPECT_EQ(text("Head.L(3)"), "15.00");
    friction().openFromHead(UnitSystem::English, 3, "120", "1.049", "10");
    run(R"js([{"set":"Friction.T(0)","text":"1"},{"click":"Friction.Paste"}])js");
    EXPECT_EQ(text("Head.L(3)"), "15.00");
}

TEST_F(FrictionWindowTest, AnOpeningForAnotherCallerEndsTheOneUnderWay) {
    // The Supply opening is ended: Supply is shown again, and the rows are cleared before
    // GridCalc's opening takes over.
    run(R"js([{"menu":"mnuSupply"},{"click":"Supply.Calc"},
            {"set":"Friction.Dia(0)","text":"4"}])js");
    friction().openForFeedMains("GridCalc", UnitSystem::English, "120", "500");
    EXPECT_TRUE(windowVisible("Supply"));
    EXPECT_EQ(text("Friction.Logic"), "GridCalc");
    EXPECT_EQ(text("Friction.Dia(0)"), "0");
}

TEST_F(FrictionWindowTest, PrintRendersTheReportOrNothingOnCancel) {
    // The first Print has no queued reply, so the printer question is cancelled and no file is
    // written. The queued reply then answers the next printer question with the PDF path.
    const QString pdf = filePath("friction.pdf");
    run(R"js([{"menu":"mnuFriction"}])js");
    enterOnePipe();
    run(R"js([{"click":"Friction.Calc"},{"click":"Friction.Print"}])js");  // cancelled
    EXPECT_FALSE(QFileInfo::exists(pdf));
    platform().queueReply(pdf);
    run(R"js([{"click":"Friction.Print"}])js");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(platform().questions().back().kind, "printer");

    // The row losses and the total stand in the report's tenth zone: they must be on the
    // page. The text reads back where pdftotext is installed (it comes with the build's
    // packages).
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    // When pdftotext fails or is not installed, the text checks are skipped rather than failed;
    // the wait is capped at 20 s.
    if (pdftotext.waitForFinished(20000) && pdftotext.exitCode() == 0) {
        const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
        EXPECT_TRUE(page.contains("FLOQUIST - FRICTION LOSS CALCULATION RESULTS"));
        EXPECT_TRUE(page.contains(QRegularExpression("Loss \\(psi\\)\\s*\\n")));
        EXPECT_EQ(page.count("38.33"), 2) << page.toStdString();  // the row and the total
    }
}

}  // namespace
}  // namespace floquist
