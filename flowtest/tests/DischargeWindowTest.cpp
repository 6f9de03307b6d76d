/*
 * Drives the Discharge window through the fixture's scripted actions (menu, set, click, dblclick)
 * and checks box texts, visibility and the messages shown. The window runs in three modes, read
 * back from its Logic box: stand-alone from the menu ("Flow"), opened from a supply flow box
 * ("Supply"), or opened from a pump test column ("MPump2", "MPump3"). In the last two modes Paste
 * sends the total back to the opening form. Exit returns the window to its design state and shows
 * the opening form again. setQuietly fills a box without the leave-box check that a scripted set
 * triggers.
 */
#include <QFileInfo>

#include "flowtest/DischargeWindow.h"
#include "friction/tests/CalculatorWindowFixture.h"

namespace floquist {
namespace {

class DischargeWindowTest : public CalculatorWindowFixture {
  protected:
    // Dereferences windowAs without a check; the fixture's program must already hold the Discharge
    // window.
    Discharge& discharge() { return *program().windowAs<Discharge>(WindowId::Discharge); }

    // One outlet: 50 psi at a 2.5 in. orifice with a coefficient of 0.9 gives 1185.3 gpm.
    void enterOneOutlet() {
        // Each scripted set runs the leave-box check. Calc then computes 0.9 x 29.8 x 6.25 x
        // sqrt(50), giving 1185.3.
        run(R"js([{"set":"Discharge.Pitot(0)","text":"50"},
                  {"set":"Discharge.Orifice(0)","text":"2.5"},
                  {"set":"Discharge.Coeff(0)","text":"0.9"},{"click":"Discharge.Calc"}])js");
    }

    // Covers the boxes a run could have changed. Flow(0) returns to "0", not to the "0.0" that
    // Calc writes.
    void expectDesignState() {
        EXPECT_FALSE(windowVisible("Discharge"));
        EXPECT_EQ(text("Discharge.Logic"), "Flow");
        EXPECT_FALSE(visible("Discharge.Paste"));
        for (const char* name : {"Pitot(0)", "Orifice(0)", "Coeff(7)", "Flow(0)", "Total"}) {
            EXPECT_EQ(text(QStringLiteral("Discharge.%1").arg(name)), "0") << name;
        }
    }
};

// Units are read from the program when the window opens, so this test must Exit and reopen after
// switching to International units before the labels change.
TEST_F(DischargeWindowTest, MenuOpensTheStandAloneCalculatorInTheProgramsUnits) {
    run(R"js([{"menu":"mnuDischarge"}])js");
    EXPECT_TRUE(windowVisible("Discharge"));
    EXPECT_EQ(text("Discharge.Logic"), "Flow");
    EXPECT_FALSE(visible("Discharge.Paste"));
    EXPECT_EQ(text("Discharge.Label2"), "Pitot (psi)");
    EXPECT_EQ(text("Discharge.Exit"), "E&xit");

    run(R"js([{"click":"Discharge.Exit"},{"menu":"mnuUK"},{"menu":"mnuDischarge"}])js");
    EXPECT_EQ(text("Discharge.Label2"), "Pitot (bar)");
    EXPECT_EQ(text("Discharge.Label1"), "Orifice (mm)");
    EXPECT_EQ(text("Discharge.Label4"), "Flow (lpm)");
    EXPECT_EQ(text("Discharge.Label3"), "   Coeff.");
    EXPECT_EQ(discharge().units(), UnitSystem::International);
}

// Output boxes hold "0" straight after opening. The refusal leaves them at "0" instead of "0.0".
// Each message is recorded as "title: text".
TEST_F(DischargeWindowTest, CalcShowsRowFlowsAndTheirTotal) {
    run(R"js([{"menu":"mnuDischarge"}])js");
    enterOneOutlet();
    EXPECT_EQ(text("Discharge.Flow(0)"), "1185.3");
    EXPECT_EQ(text("Discharge.Flow(1)"), "0.0");
    EXPECT_EQ(text("Discharge.Total"), "1185.3");
    EXPECT_TRUE(messages().empty());

    // Calc's own limits: every orifice of 1 mm at least in International units, unused rows
    // too. The refusal leaves every output as it was.
    run(R"js([{"click":"Discharge.Exit"},{"menu":"mnuUK"},{"menu":"mnuDischarge"},
              {"set":"Discharge.Pitot(0)","text":"3"},{"set":"Discharge.Orifice(0)","text":"65"},
              {"set":"Discharge.Coeff(0)","text":"0.9"},{"click":"Discharge.Calc"}])js");
    const std::vector<QString> expected = {
        "Flow Discharge Error: Orifice Diameter should be greater than 1 and less than 150 mm"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(text("Discharge.Flow(0)"), "0");
    EXPECT_EQ(text("Discharge.Total"), "0");
}

// Pitot(3) = 151 is refused and reset to "0" with a message whose title and wording differ from
// Calc's. Setting Coeff(0) checks the whole Coeff column, which silently replaces the quietly
// entered "x" in Coeff(6) with "0". Only the pitot produces a message, and an orifice of 6 is
// accepted on leaving its box.
TEST_F(DischargeWindowTest, LeavingABoxChecksItsColumn) {
    run(R"js([{"menu":"mnuDischarge"}])js");
    setQuietly("Discharge", "Coeff(6)", "x");
    run(R"js([{"set":"Discharge.Pitot(3)","text":"151"},{"set":"Discharge.Coeff(0)","text":"1"},
              {"set":"Discharge.Orifice(2)","text":"6"}])js");
    const std::vector<QString> expected = {
        "Orifice Discharge Error: Pitot pressure should be greater than zero and less than 150 "
        "psi"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(text("Discharge.Pitot(3)"), "0");
    EXPECT_EQ(text("Discharge.Coeff(6)"), "0");
    EXPECT_EQ(text("Discharge.Coeff(0)"), "1");
    EXPECT_EQ(text("Discharge.Orifice(2)"), "6");
}

// A double-click on any box of a column copies that column's row 0 to rows 1 through 7. The Pitot
// column was not clicked, so it stays "0".
TEST_F(DischargeWindowTest, DoubleClickCopiesTheFirstRowDownItsColumn) {
    run(R"js([{"menu":"mnuDischarge"},{"set":"Discharge.Orifice(3)","text":"2"},
              {"dblclick":"Discharge.Orifice(5)"}])js");
    EXPECT_EQ(text("Discharge.Orifice(3)"), "2");  // row 0 holds 0: nothing is copied

    run(R"js([{"set":"Discharge.Orifice(0)","text":"2.5"},{"set":"Discharge.Coeff(0)","text":".9"},
              {"dblclick":"Discharge.Orifice(5)"},{"dblclick":"Discharge.Coeff(0)"}])js");
    for (int row = 1; row < 8; ++row) {
        EXPECT_EQ(text(QStringLiteral("Discharge.Orifice(%1)").arg(row)), "2.5");
        EXPECT_EQ(text(QStringLiteral("Discharge.Coeff(%1)").arg(row)), ".9");
        EXPECT_EQ(text(QStringLiteral("Discharge.Pitot(%1)").arg(row)), "0");
    }
}

// The double-clicked box only opens the window. Paste writes the total into the first box that
// holds no flow (here gpm(3), after the filled gpm(1) and gpm(2)), and the window stays open for
// another reading. The message list gathers both pastes: the first one's notice, then the second
// one's refusal once gpm(1) to gpm(5) all hold a flow.
TEST_F(DischargeWindowTest, SupplyFlowRowOpensItAndPasteFillsTheFirstEmptyFlow) {
    run(R"js([{"menu":"mnuSupply"},{"dblclick":"Supply.gpm(2)"}])js");
    EXPECT_TRUE(windowVisible("Discharge"));
    EXPECT_FALSE(windowVisible("Supply"));
    EXPECT_EQ(text("Discharge.Logic"), "Supply");
    EXPECT_TRUE(visible("Discharge.Paste"));

    setQuietly("Supply", "gpm(1)", "500");
    setQuietly("Supply", "gpm(2)", "800");
    enterOneOutlet();
    run(R"js([{"click":"Discharge.Paste"}])js");
    EXPECT_EQ(text("Supply.gpm(3)"), "1185.3");
    EXPECT_EQ(text("Supply.gpm(2)"), "800");
    EXPECT_TRUE(windowVisible("Discharge"));  // revise and repeat, or exit
    EXPECT_FALSE(windowVisible("Supply"));

    setQuietly("Supply", "gpm(4)", "1");
    setQuietly("Supply", "gpm(5)", "1");
    run(R"js([{"click":"Discharge.Paste"}])js");
    const std::vector<QString> expected = {
        "Orifice Discharge: The calculated flow was pasted to the supply form, revise & repeat, "
        "or exit",
        "Flow Discharge Error: Output space in supply form is full and should be cleared"};
    EXPECT_EQ(messages(), expected);

    run(R"js([{"click":"Discharge.Exit"}])js");
    EXPECT_TRUE(windowVisible("Supply"));
    expectDesignState();
}

// In booster mode there is one flow box. Paste overwrites it, shows no message, and closes the
// window back to Supply at once.
TEST_F(DischargeWindowTest, BoosterPumpPasteWritesItsFlowAndCloses) {
    run(R"js([{"menu":"mnuSupply"},{"click":"Supply.Booster"},{"dblclick":"Supply.gpm(1)"}])js");
    EXPECT_EQ(text("Discharge.Logic"), "Supply");
    setQuietly("Supply", "gpm(1)", "750");
    enterOneOutlet();
    run(R"js([{"click":"Discharge.Paste"}])js");
    EXPECT_EQ(text("Supply.gpm(1)"), "1185.3");  // overwritten: the booster pump's one flow
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(windowVisible("Supply"));
    expectDesignState();
}

// Paste fills the flow box and the matching notes box in the first empty row of the double-clicked
// column; Flow1a(1) already holds 900, so row 2 is used. The note lists the nonzero pitots from
// rows 0 and 2 and the row-0 orifice and coefficient. The first message comes from the first
// paste, the second from the paste refused after rows 3 to 5 are filled.
TEST_F(DischargeWindowTest, PumpTestPasteWritesTheFlowAndANoteOfTheReadings) {
    run(R"js([{"menu":"mnuMPump"},{"dblclick":"MPump.Flow1a(3)"}])js");
    EXPECT_TRUE(windowVisible("Discharge"));
    EXPECT_FALSE(windowVisible("MPump"));
    EXPECT_EQ(text("Discharge.Logic"), "MPump2");
    EXPECT_TRUE(visible("Discharge.Paste"));

    setQuietly("MPump", "Flow1a(1)", "900");
    run(R"js([{"set":"Discharge.Pitot(0)","text":"65"},{"set":"Discharge.Pitot(2)","text":"70"},
              {"set":"Discharge.Orifice(0)","text":"2.5"},{"set":"Discharge.Orifice(2)","text":"2.5"},
              {"set":"Discharge.Coeff(0)","text":"0.9"},{"set":"Discharge.Coeff(2)","text":"0.9"},
              {"click":"Discharge.Calc"},{"click":"Discharge.Paste"}])js");
    EXPECT_EQ(text("MPump.Flow1a(2)"), text("Discharge.Total"));
    EXPECT_EQ(text("MPump.Notesa(2)"), "65-70-Psi (2.5-in., 0.9)");
    EXPECT_EQ(text("MPump.Flow1(2)"), "0");  // the other tests are untouched
    for (int row = 3; row <= 5; ++row) {
        setQuietly("MPump", QStringLiteral("Flow1a(%1)").arg(row), "1");
    }
    run(R"js([{"click":"Discharge.Paste"}])js");
    const std::vector<QString> expected = {
        "Orifice Discharge Error: The calculated flow was pasted to the pump form, revise & "
        "repeat, or exit",
        "Flow Discharge Error: Output space in Pump form is full and should be cleared"};
    EXPECT_EQ(messages(), expected);

    run(R"js([{"click":"Discharge.Exit"}])js");
    EXPECT_TRUE(windowVisible("MPump"));
    expectDesignState();
}

// The window takes its units from the pump form, which was opened after the switch to
// International units. Every orifice, used or not, is set to 65 mm so that Calc's 1 mm rule
// passes. The note goes to Notesb(1), the first empty row of that column.
TEST_F(DischargeWindowTest, OpenFromPumpTakesThePumpsUnits) {
    run(R"js([{"menu":"mnuUK"},{"menu":"mnuMPump"},{"dblclick":"MPump.Flow1b(3)"}])js");
    EXPECT_EQ(text("Discharge.Logic"), "MPump3");
    EXPECT_EQ(text("Discharge.Label2"), "Pitot (bar)");
    for (int row = 0; row < 8; ++row) {
        setQuietly("Discharge", QStringLiteral("Orifice(%1)").arg(row), "65");
    }
    run(R"js([{"set":"Discharge.Pitot(0)","text":"4.5"},{"set":"Discharge.Coeff(0)","text":"0.9"},
              {"click":"Discharge.Calc"},{"click":"Discharge.Paste"}])js");
    EXPECT_EQ(text("MPump.Notesb(1)"), "4.5-Bar (65-mm., 0.9)");
    discharge().openFromPump(3, UnitSystem::International);  // no such test: nothing changes
    EXPECT_EQ(text("Discharge.Logic"), "MPump3");
}

// The fixture's platform answers the file prompt with the queued path; the test only checks that a
// non-empty file was written there.
TEST_F(DischargeWindowTest, PrintRendersTheReport) {
    const QString pdf = filePath("discharge.pdf");
    run(R"js([{"menu":"mnuDischarge"}])js");
    enterOneOutlet();
    platform().queueReply(pdf);
    run(R"js([{"click":"Discharge.Print"}])js");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace
}  // namespace floquist
