/*
 * Drives a supply tool window through JSON scripts of menu, click, set and dblclick steps run by
 * the fixture, then reads back control text, visibility, enabled and checked states, the messages
 * raised through the scripted platform and the focused widget. The first group covers design
 * captions, switching between English and International units, repair of fields on leaving them,
 * the type options, the checks made on closing, clearing, the loss commands and the hand-over to
 * the friction and discharge calculators. The second group, through SupplyPlotWiringTest, opens
 * the supply window, runs its steps, then runs the demand/supply graph command. It compares the
 * blue lines and circles that command draws with expected flow/pressure points mapped by
 * graph::plotX and graph::plotY.
 */
#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <cmath>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "app/tests/ProgramFixture.h"
#include "graph/Paper.h"

// Scripts name controls such as "psi(3)", so their raw strings use the delimiter js.

namespace floquist {
namespace {

// Adds readers for the window titled "Supply". Messages pile up over a whole test, so later checks
// compare either the full list, its size or only its last entry.
class SupplyWindowTest : public ProgramFixture {
  protected:
    // The messages shown so far, as "title: text".
    QStringList messages() {
        // One entry per platform question, in the order asked, so equal messages from separate
        // rows appear once each.
        QStringList list;
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            list << q.title + ": " + q.text;
        }
        return list;
    }
    // Looked up by title on every call, so it also works before the menu has opened the window, as
    // the friction paste test relies on.
    ToolWindow& supply() { return *program().window(QStringLiteral("Supply")); }
    // Puts a text into a field without leaving it, as a paste or a file would.
    void put(const char* field, const char* text) {
        // Takes a bare object name such as "psi(1)", without the "Supply." prefix used by scripts.
        // Only setText runs, so no leave check fires; tests use this to seed bad values that a
        // later check must find.
        supply().findChild<QLineEdit*>(QString::fromUtf8(field))->setText(QString::fromUtf8(text));
    }
    // A control state without an "enabled" key reads as false through toBool.
    bool enabled(const QString& qualified) const {
        return controlState(qualified).value(QLatin1String("enabled")).toBool();
    }
    bool checked(const QString& qualified) const {
        return controlState(qualified).value(QLatin1String("checked")).toBool();
    }
    // Gives the object name without the window prefix, or an empty string when no widget has
    // focus.
    static QString focusName() {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};

TEST_F(SupplyWindowTest, DesignStateAndUnitCaptions) {
    run(R"js([{"menu": "mnuSupply"}])js");
    EXPECT_TRUE(visible("Supply"));
    EXPECT_EQ(windowState("Supply")["caption"].toString(), "Supply");
    // All five default option buttons must start checked.
    for (const char* option : {"DataPoints", "Horizontal", "HoseNone", "Subtract", "ElSub"}) {
        EXPECT_TRUE(checked(QStringLiteral("Supply.") + option)) << option;
    }
    EXPECT_FALSE(visible("Supply.PumpFrame"));
    EXPECT_FALSE(visible("Supply.Hose"));
    EXPECT_FALSE(enabled("Supply.gpm(0)"));
    EXPECT_FALSE(enabled("Supply.Loss(0)"));
    EXPECT_TRUE(enabled("Supply.TotalLoss"));
    // "&" marks the mnemonic letter, so captions are compared with it included.
    const struct {
        const char* control;
        const char* caption;
    } buttons[] = {{"Calc", "&Calc"},     {"Total", "T&ot@P"},   {"TotalAdd", "&Total"},
                   {"New", "Cle&ar"},     {"Plot", "C&lose"},    {"Clear", "Clea&r"},
                   {"Fire", "Fire Pump"}, {"TypeFrame", "Type"}, {"PumpFrame", "Fire Pump"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(text(QStringLiteral("Supply.") + b.control), b.caption) << b.control;
    }
    // The design caption of the loss frame has no blank after "@"; a switch writes one.
    EXPECT_EQ(text("Supply.Frame1"), "Loss (psi @1,000 gpm)");

    const struct {
        const char* control;
        const char* english;
        const char* international;
    } captions[] = {
        {"Label2", "Flow (gpm)", "Flow (lpm)"},
        {"Label4", "Flow (gpm)", "Flow (lpm)"},
        {"Label3", "Pres (psi)", "Pres (bar)"},
        {"Label5", "Pres (psi)", "Pres (bar)"},
        {"Frame7", "Hose (gpm)", "Hose (lpm)"},
        {"Hose250", "250", "950"},
        {"Hose500", "500", "1,900"},
        {"Frame1", "Loss (psi @ 1,000 gpm)", "Loss (bar @ 3,785 lpm)"},
        {"Frame2", "Elevation (ft.)", "Elevation (m)"},
    };
    // After mnuUK each caption takes its International value. After mnuUS, Frame1 reads "psi @
    // 1,000" with a blank, unlike the design caption checked above.
    run(R"js([{"menu": "mnuUK"}])js");
    for (const auto& c : captions) {
        EXPECT_EQ(text(QStringLiteral("Supply.") + c.control), c.international) << c.control;
    }
    run(R"js([{"menu": "mnuUS"}])js");
    for (const auto& c : captions) {
        EXPECT_EQ(text(QStringLiteral("Supply.") + c.control), c.english) << c.control;
    }
}

// Each preset writes its flow into the hidden Hose field; only HoseOther shows the field, and it
// resets the field to "0".
TEST_F(SupplyWindowTest, HosePresetsFollowTheHoseFrameCaption) {
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Hose250"}])js");
    EXPECT_EQ(text("Supply.Hose"), "250");
    EXPECT_FALSE(visible("Supply.Hose"));
    run(R"js([{"click": "Supply.Hose500"}])js");
    EXPECT_EQ(text("Supply.Hose"), "500");
    run(R"js([{"click": "Supply.HoseOther"}])js");
    EXPECT_EQ(text("Supply.Hose"), "0");
    EXPECT_TRUE(visible("Supply.Hose"));
    // 2001 is above the stated limit of 2000, so one message is shown and the field goes back to
    // "0".
    run(R"js([{"set": "Supply.Hose", "text": "2001"}])js");
    EXPECT_EQ(
        messages(),
        QStringList{"Supply Error: Hose flow should be greater than zero and less than 2000"});
    EXPECT_EQ(text("Supply.Hose"), "0");
    run(R"js([{"click": "Supply.HoseNone"}])js");
    EXPECT_FALSE(visible("Supply.Hose"));

    // In International units the presets become 950 and 1900. The field text has no thousands
    // separator, although the caption reads "1,900".
    run(R"js([{"menu": "mnuUK"}, {"click": "Supply.Hose250"}])js");
    EXPECT_EQ(text("Supply.Hose"), "950");
    run(R"js([{"click": "Supply.Hose500"}])js");
    EXPECT_EQ(text("Supply.Hose"), "1900");
}

// Non-numeric text is silently reset to "0". A number out of range is also reset, but it raises a
// message and leaves focus on the field.
TEST_F(SupplyWindowTest, LeavingAFieldRepairsIt) {
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(3)", "text": "abc"}])js");
    EXPECT_EQ(text("Supply.psi(3)"), "0");
    EXPECT_TRUE(messages().isEmpty());

    run(R"js([{"set": "Supply.psi(3)", "text": "-5"}])js");
    EXPECT_EQ(text("Supply.psi(3)"), "0");
    EXPECT_EQ(messages(), QStringList{"Supply Error: Pressure should be greater than zero and "
                                      "less than 400"});
    EXPECT_EQ(focusName(), "psi(3)");

    // 10000 is kept and adds no message, while 10000.5 is rejected, so the flow limit of 10,000
    // itself is accepted.
    run(R"js([{"set": "Supply.gpm(2)", "text": "10000"}])js");
    EXPECT_EQ(text("Supply.gpm(2)"), "10000");
    EXPECT_EQ(messages().size(), 1);
    run(R"js([{"set": "Supply.gpm(2)", "text": "10000.5"}])js");
    EXPECT_EQ(text("Supply.gpm(2)"), "0");
    EXPECT_EQ(messages().last(),
              "Supply Error: Flow should be greater than zero and less than 10,000");

    // International limits once the window reads International.
    run(R"js([{"menu": "mnuUK"}, {"set": "Supply.gpm(2)", "text": "40000"},
              {"set": "Supply.Elev", "text": "15.5"}])js");
    // In International units 40000 is an accepted flow, and the elevation limit drops to 15, so
    // 15.5 is rejected.
    EXPECT_EQ(text("Supply.gpm(2)"), "40000");
    EXPECT_EQ(text("Supply.Elev"), "0");
    EXPECT_EQ(messages().last(),
              "Supply Error: Elevation should be greater than zero and less than 15");
}

// Rows are seeded with put so that none of them is checked until psi(0) is left. Leaving psi(0)
// then checks the whole pressure column.
TEST_F(SupplyWindowTest, LeavingARowChecksTheWholeColumnEachFailingRowItsOwnMessage) {
    run(R"js([{"menu": "mnuSupply"}])js");
    put("psi(1)", "-1");
    put("psi(4)", "500");
    put("psi(5)", "x");
    put("gpm(3)", "-3");  // another column: not checked by a pressure row
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}])js");
    const QString message = "Supply Error: Pressure should be greater than zero and less than 400";
    // Only the two numeric out-of-range rows, 1 and 4, add a message; row 5 ("x") is reset
    // silently.
    EXPECT_EQ(messages(), (QStringList{message, message}));
    EXPECT_EQ(text("Supply.psi(0)"), "80");
    EXPECT_EQ(text("Supply.psi(1)"), "0");
    EXPECT_EQ(text("Supply.psi(4)"), "0");
    EXPECT_EQ(text("Supply.psi(5)"), "0");
    EXPECT_EQ(text("Supply.gpm(3)"), "-3");
    // Focus ends on psi(4), the later of the two rows that raised a message.
    EXPECT_EQ(focusName(), "psi(4)");
}

// Choosing Fire hides the data rows but keeps their values. Going back to DataPoints clears every
// row, including the static psi(0).
TEST_F(SupplyWindowTest, TypeOptionsShowTheirFramesAndClearRows) {
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(0)", "text": "80"},
              {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
              {"set": "Supply.gpm(3)", "text": "1500"}, {"click": "Supply.Fire"}])js");
    EXPECT_FALSE(visible("Supply.DataFrame"));
    EXPECT_TRUE(visible("Supply.PumpFrame"));
    EXPECT_EQ(text("Supply.gpm(1)"), "1000");  // kept, hidden

    run(R"js([{"click": "Supply.DataPoints"}])js");
    EXPECT_TRUE(visible("Supply.DataFrame"));
    EXPECT_FALSE(visible("Supply.PumpFrame"));
    EXPECT_EQ(text("Supply.gpm(1)"), "0");
    EXPECT_EQ(text("Supply.psi(0)"), "0");

    // The frame height is compared in pixels converted from twips. Booster shrinks it to 1575
    // twips, and DataPoints restores the full 2835.
    auto* dataFrame = supply().findChild<QGroupBox*>(QStringLiteral("DataFrame"));
    const int fullHeight = dataFrame->height();
    EXPECT_EQ(fullHeight, twipsToPixels(2835));
    run(R"js([{"click": "Supply.Fire"}, {"set": "Supply.PFlow", "text": "500"},
              {"click": "Supply.DataPoints"},
              {"set": "Supply.gpm(4)", "text": "900"}, {"set": "Supply.psi(1)", "text": "70"},
              {"click": "Supply.Booster"}])js");
    EXPECT_EQ(dataFrame->height(), twipsToPixels(1575));
    EXPECT_TRUE(visible("Supply.PumpFrame"));
    // With Booster only rows 0 and 1 are visible, and all six rows are cleared, while the pump
    // flow PFlow is kept.
    for (int i = 0; i < 6; ++i) {
        const QString row = "(" + QString::number(i) + ")";
        EXPECT_EQ(text("Supply.gpm" + row), "0") << i;
        EXPECT_EQ(text("Supply.psi" + row), "0") << i;
        EXPECT_EQ(visible("Supply.gpm" + row), i < 2) << i;
        EXPECT_EQ(visible("Supply.psi" + row), i < 2) << i;
    }
    EXPECT_EQ(text("Supply.PFlow"), "500");
    run(R"js([{"click": "Supply.DataPoints"}])js");
    EXPECT_EQ(dataFrame->height(), fullHeight);
    EXPECT_TRUE(visible("Supply.gpm(5)"));
}

// With Booster chosen, flow point 1 must exceed 200 gpm. The failing field is reset and focused,
// and the window stays open.
TEST_F(SupplyWindowTest, CloseChecksInOrder) {
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Booster"},
              {"set": "Supply.PFlow", "text": "500"}, {"set": "Supply.PPres", "text": "100"},
              {"set": "Supply.psi(0)", "text": "60"}, {"set": "Supply.psi(1)", "text": "40"},
              {"set": "Supply.gpm(1)", "text": "150"}, {"click": "Supply.Plot"}])js");
    EXPECT_EQ(messages(), QStringList{"Supply Error: Flow point 1 should be greater than 200 gpm"});
    EXPECT_EQ(text("Supply.gpm(1)"), "0");
    EXPECT_EQ(focusName(), "gpm(1)");
    EXPECT_TRUE(visible("Supply"));

    // The pump checks come first, and the pressure check before the flow check.
    run(R"js([{"set": "Supply.PPres", "text": "0"}, {"set": "Supply.psi(1)", "text": "0"},
              {"click": "Supply.Plot"}])js");
    EXPECT_EQ(messages().last(), "Supply Error: Pump pressure must be greater than zero");
    EXPECT_EQ(focusName(), "PPres");
    run(R"js([{"set": "Supply.PPres", "text": "100"}, {"click": "Supply.Plot"}])js");
    EXPECT_EQ(messages().last(),
              "Supply Error: Pressure at flow point 1 should be greater than zero");
    EXPECT_EQ(focusName(), "psi(1)");

    // Row 2 has a pressure but no flow. Closing names the missing value, resets nothing and
    // focuses gpm(2).
    run(R"js([{"click": "Supply.DataPoints"}, {"set": "Supply.psi(0)", "text": "80"},
              {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
              {"set": "Supply.psi(2)", "text": "50"}, {"click": "Supply.Plot"}])js");
    EXPECT_EQ(messages().last(), "Supply Error: Flow or pressure needed for this data set");
    EXPECT_EQ(text("Supply.psi(2)"), "50");  // nothing is reset
    EXPECT_EQ(focusName(), "gpm(2)");
    EXPECT_TRUE(visible("Supply"));

    // With row 2 complete, Close adds no message, hides the window and enables the Graph window.
    // MaxSupplyFlow stays 0, since only the graph command plots.
    const auto before = messages().size();
    run(R"js([{"set": "Supply.gpm(2)", "text": "1200"}, {"click": "Supply.Plot"}])js");
    EXPECT_EQ(messages().size(), before);
    EXPECT_FALSE(visible("Supply"));
    EXPECT_TRUE(windowState("Graph")["enabled"].toBool());
    // Closing does not plot.
    EXPECT_EQ(graphState()["MaxSupplyFlow"].toDouble(), 0);
}

TEST_F(SupplyWindowTest, ClearRestoresTheDesignStateAndKeepsVisibility) {
    // Changes every option group and field away from its default, so that Clear must restore each
    // one.
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Fire"},
              {"set": "Supply.PFlow", "text": "500"}, {"set": "Supply.PPres", "text": "100"},
              {"click": "Supply.Vertical"}, {"click": "Supply.HoseOther"},
              {"set": "Supply.Hose", "text": "300"}, {"click": "Supply.Add"},
              {"set": "Supply.TotalLoss", "text": "4"}, {"click": "Supply.ElAdd"},
              {"set": "Supply.Elev", "text": "12"}])js");
    // Loss(0) is seeded without a leave check, since it has no script step here.
    put("Loss(0)", "3.5");
    run(R"js([{"click": "Supply.Clear"}])js");
    EXPECT_TRUE(visible("Supply"));
    EXPECT_TRUE(checked("Supply.DataPoints"));
    EXPECT_TRUE(visible("Supply.DataFrame"));
    EXPECT_FALSE(visible("Supply.PumpFrame"));
    for (const char* option : {"Horizontal", "HoseNone", "Subtract", "ElSub"}) {
        EXPECT_TRUE(checked(QStringLiteral("Supply.") + option)) << option;
    }
    EXPECT_FALSE(checked("Supply.HoseOther"));
    EXPECT_FALSE(visible("Supply.Hose"));
    for (const char* field : {"PFlow", "PPres", "Hose", "Loss(0)", "TotalLoss", "Elev", "gpm(1)"}) {
        EXPECT_EQ(text(QStringLiteral("Supply.") + field), "0") << field;
    }

    // The main window's Clear clears a hidden supply window and leaves it hidden.
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1000"},
              {"set": "Supply.psi(1)", "text": "60"}, {"click": "Supply.Plot"},
              {"menu": "mnuClear"}])js");
    EXPECT_FALSE(visible("Supply"));
    EXPECT_EQ(text("Supply.psi(0)"), "0");
}

// TotalAdd sums the losses and shows two decimals: 1.234 + 2.1 = 3.334 is shown as "3.33".
TEST_F(SupplyWindowTest, LossCommands) {
    run(R"js([{"menu": "mnuSupply"}])js");
    put("Loss(0)", "1.234");
    put("Loss(1)", "2.1");
    run(R"js([{"click": "Supply.TotalAdd"}])js");
    EXPECT_EQ(text("Supply.TotalLoss"), "3.33");

    put("Loss(0)", "10");
    put("Loss(1)", "10");
    // With equal losses, Total gives 2.77 for two rows and 1.31 for three. These match 10 / 2^1.85
    // and 10 / 3^1.85.
    run(R"js([{"click": "Supply.Total"}])js");
    EXPECT_EQ(text("Supply.TotalLoss"), "2.77");
    put("Loss(2)", "10");
    run(R"js([{"click": "Supply.Total"}])js");
    EXPECT_EQ(text("Supply.TotalLoss"), "1.31");
    EXPECT_TRUE(messages().isEmpty());

    // New resets the three losses and the total to "0".
    run(R"js([{"click": "Supply.New"}])js");
    for (const char* field : {"Loss(0)", "Loss(1)", "Loss(2)", "TotalLoss"}) {
        EXPECT_EQ(text(QStringLiteral("Supply.") + field), "0") << field;
    }
    // With every loss at zero, Total raises a data-entry message and only reformats the typed
    // total to "4.00".
    run(R"js([{"set": "Supply.TotalLoss", "text": "4"}, {"click": "Supply.Total"}])js");
    EXPECT_EQ(messages(),
              QStringList{"Supply Data Entry Error: No Friction Losses have been calculated"});
    EXPECT_EQ(text("Supply.TotalLoss"), "4.00");
}

// Calc hides the supply window and opens Friction in supply mode. Its flow is fixed at 1000 and
// disabled, and CalcC is hidden.
TEST_F(SupplyWindowTest, CalcAndDoubleClickHandOverToTheCalculators) {
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Calc"}])js");
    EXPECT_FALSE(visible("Supply"));
    EXPECT_TRUE(visible("Friction"));
    EXPECT_EQ(text("Friction.Logic"), "Supply");
    EXPECT_EQ(text("Friction.Flow"), "1000");
    EXPECT_FALSE(enabled("Friction.Flow"));
    EXPECT_FALSE(visible("Friction.CalcC"));
    EXPECT_EQ(text("Friction.Label9"), "Len (ft.)");

    // Choosing "Add" ends the friction calculation.
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Add"}])js");
    EXPECT_FALSE(visible("Friction"));
    EXPECT_TRUE(visible("Supply"));

    // The static row's flow is fixed and hands nothing over.
    run(R"js([{"dblclick": "Supply.gpm(0)"}])js");
    EXPECT_FALSE(visible("Discharge"));
    // Under International units the discharge calculator opens with metric captions and a visible
    // Paste button.
    run(R"js([{"menu": "mnuUK"}, {"dblclick": "Supply.gpm(2)"}])js");
    EXPECT_FALSE(visible("Supply"));
    EXPECT_TRUE(visible("Discharge"));
    EXPECT_EQ(text("Discharge.Logic"), "Supply");
    EXPECT_TRUE(visible("Discharge.Paste"));
    EXPECT_EQ(text("Discharge.Label2"), "Pitot (bar)");
    EXPECT_EQ(text("Discharge.Label1"), "Orifice (mm)");
    EXPECT_EQ(text("Discharge.Label4"), "Flow (lpm)");
}

TEST_F(SupplyWindowTest, OrificePasteFillsTheFirstEmptyFlow) {
    // gpm(1) is already filled and gpm(3) is the row double-clicked. The paste lands in gpm(2),
    // the first empty flow, written with one decimal.
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.gpm(1)", "text": "900"},
              {"dblclick": "Supply.gpm(3)"}, {"set": "Discharge.Pitot(0)", "text": "50"},
              {"set": "Discharge.Orifice(0)", "text": "2.5"},
              {"set": "Discharge.Coeff(0)", "text": "0.9"}, {"click": "Discharge.Calc"},
              {"click": "Discharge.Paste"}, {"click": "Discharge.Exit"}])js");
    EXPECT_TRUE(visible("Supply"));
    EXPECT_EQ(text("Supply.gpm(1)"), "900");
    EXPECT_EQ(text("Supply.gpm(2)"), "1185.3");
}

TEST_F(SupplyWindowTest, FrictionPasteFillsTheFirstEmptyLoss) {
    // Loss(0) is filled before the window is shown, so the pasted friction loss must go to
    // Loss(1).
    put("Loss(0)", "2.50");
    run(R"js([{"menu": "mnuSupply"}, {"click": "Supply.Calc"},
              {"set": "Friction.Dia(0)", "text": "4.026"},
              {"set": "Friction.Length(0)", "text": "100"}, {"click": "Friction.Calc"},
              {"click": "Friction.Paste"}])js");
    EXPECT_TRUE(visible("Supply"));
    EXPECT_FALSE(visible("Friction"));
    EXPECT_EQ(text("Supply.Loss(0)"), "2.50");
    // Only a non-zero result is required, not a particular loss value.
    EXPECT_NE(text("Supply.Loss(1)"), "0");
    EXPECT_EQ(text("Supply.Loss(2)"), "0");
}

// ---- The supply on the graph -----------------------------------------------------------

// Twips compared to a thousandth.
constexpr double kTwipTolerance = 1e-3;

// One expected drawn line: its end points in flow and pressure units, plus the pen width and
// style.
struct Segment {
    double q1, p1, q2, p2;  // flow and pressure of the ends
    int width;
    const char* style;
};

// flowLimit and pressureLimit are the axis scales handed to plotX and plotY; maxFlow and maxPres
// are the expected graph state after plotting.
struct PlotCase {
    const char* steps;  // after the menu opens the supply window, before the graph command
    double flowLimit, pressureLimit;
    std::vector<Segment> lines;                    // blue lines, in drawing order
    std::vector<std::pair<double, double>> marks;  // marker centres
    double maxFlow, maxPres;
};

class SupplyPlotWiringTest : public SupplyWindowTest {
  protected:
    // Counts the drawn items before the graph command, so that only items from that command are
    // compared.
    void check(const PlotCase& c) {
        run(R"js([{"menu": "mnuSupply"}])js");
        run(c.steps);
        const qsizetype before = drawn().size();
        run(R"js([{"menu": "mnuGraphDemandSupply"}])js");
        const QJsonArray items = drawn();
        const double w = graph().canvas().width(), h = graph().canvas().height();
        const auto x = [&](double q) { return graph::plotX(q, c.flowLimit, w); };
        const auto y = [&](double p) { return graph::plotY(p, c.pressureLimit, h); };

        std::vector<QJsonObject> lines, marks;
        for (qsizetype i = before; i < items.size(); ++i) {
            const QJsonObject o = items[i].toObject();
            // Only pure blue lines count as supply lines and every circle counts as a mark; other
            // drawn items are ignored.
            if (o["kind"] == "line" && o["colour"] == "#0000ff") {
                lines.push_back(o);
            } else if (o["kind"] == "circle") {
                marks.push_back(o);
            }
        }
        // ASSERT stops the case when the counts differ, so the loop below never indexes past
        // either vector.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            const Segment& s = c.lines[i];
            EXPECT_NEAR(lines[i]["x1"].toDouble(), x(s.q1), kTwipTolerance);
            EXPECT_NEAR(lines[i]["y1"].toDouble(), y(s.p1), kTwipTolerance);
            EXPECT_NEAR(lines[i]["x2"].toDouble(), x(s.q2), kTwipTolerance);
            EXPECT_NEAR(lines[i]["y2"].toDouble(), y(s.p2), kTwipTolerance);
            EXPECT_EQ(lines[i]["width"].toInt(), s.width);
            EXPECT_EQ(lines[i]["style"].toString(), s.style);
        }
        ASSERT_EQ(marks.size(), c.marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_NEAR(marks[i]["x"].toDouble(), x(c.marks[i].first), kTwipTolerance);
            EXPECT_NEAR(marks[i]["y"].toDouble(), y(c.marks[i].second), kTwipTolerance);
            // Every supply marker has radius 40.
            EXPECT_EQ(marks[i]["radius"].toDouble(), 40);
        }
        EXPECT_NEAR(graphState()["MaxSupplyFlow"].toDouble(), c.maxFlow, 1e-9);
        EXPECT_NEAR(graphState()["MaxSupplyPres"].toDouble(), c.maxPres, 1e-9);
    }
};

// The loss at flow q of a loss stated at the reference flow r.
double lossAt(double q, double loss, double r) {
    // Equals loss · (q/r)^1.85 up to 0.54 · 1.85 = 0.999. For example, lossAt(1000, 5, 1000) =
    // 5^0.999 ≈ 4.992, not exactly 5.
    return std::pow(q * std::pow(loss, 0.54) / r, 1.85);
}

// The hose curve of the first data row: ten steps from zero flow to gpm(1) − hose, drawn from
// the first step on, bending like the supply between the static point and row 1.
std::vector<Segment> hoseCurve(double staticPres, double flow, double pres, double hose) {
    // For flow 1000 and hose 250 the step is 75. The nine dashed width-1 pieces run from 75 to 750
    // gpm, and the last ends at pres, because p shifts each flow by the hose flow.
    std::vector<Segment> pieces;
    const double step = (flow - hose) / 10;
    const auto p = [&](double q) {
        // At q = flow − hose the power term is 1, so p equals pres. At q = 0 it would give the
        // supply pressure at the hose flow, but that first step is skipped.
        return staticPres - (staticPres - pres) * std::pow((q + hose) / flow, 1.85);
    };
    for (int k = 1; k <= 9; ++k) {
        const double q1 = k * step, q2 = (k + 1) * step;
        pieces.push_back({q1, p(q1), q2, p(q2), 1, "dash"});
    }
    return pieces;
}

// a is taken by value, so the result is a copy with b's pieces appended after a's.
std::vector<Segment> join(std::vector<Segment> a, const std::vector<Segment>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SupplyPlotWiringTest, EnglishDataPoints) {
    // The mnu1500 step pairs with the 1500 flow limit. One solid width-2 line runs from the static
    // point to row 1, with one marker at row 1.
    check({R"js([{"menu": "mnu1500"}, {"set": "Supply.psi(0)", "text": "80"},
                 {"set": "Supply.gpm(1)", "text": "1000"},
                 {"set": "Supply.psi(1)", "text": "60"}])js",
           1500,
           100,
           {{0, 80, 1000, 60, 2, "solid"}},
           {{1000, 60}},
           1000,
           80});
}

TEST_F(SupplyPlotWiringTest, EnglishDataPointsWithElevationAdded) {
    // 10 ft of added elevation raises both ends by 4.33, so the maximum pressure becomes 84.33.
    check({R"js([{"menu": "mnu1500"}, {"set": "Supply.psi(0)", "text": "80"},
                 {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
                 {"click": "Supply.ElAdd"}, {"set": "Supply.Elev", "text": "10"}])js",
           1500,
           100,
           {{0, 84.33, 1000, 64.33, 2, "solid"}},
           {{1000, 64.33}},
           1000,
           84.33});
}

TEST_F(SupplyPlotWiringTest, EnglishDataPointsWithLossSubtracted) {
    // The loss adds a second line from the same static point down to 60 − lossAt(1000, 5, 1000).
    // The marker stays on the unreduced row 1.
    check({R"js([{"menu": "mnu1500"}, {"set": "Supply.psi(0)", "text": "80"},
                 {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
                 {"set": "Supply.TotalLoss", "text": "5"}])js",
           1500,
           100,
           {{0, 80, 1000, 60, 2, "solid"}, {0, 80, 1000, 60 - lossAt(1000, 5, 1000), 2, "solid"}},
           {{1000, 60}},
           1000,
           80});
}

TEST_F(SupplyPlotWiringTest, EnglishDataPointsWithHosePreset) {
    // The hose preset adds the dashed hose curve after the solid supply line. The maximum flow and
    // pressure are unchanged.
    check({R"js([{"menu": "mnu1500"}, {"set": "Supply.psi(0)", "text": "80"},
                 {"set": "Supply.gpm(1)", "text": "1000"}, {"set": "Supply.psi(1)", "text": "60"},
                 {"click": "Supply.Hose250"}])js",
           1500,
           100,
           join({{0, 80, 1000, 60, 2, "solid"}}, hoseCurve(80, 1000, 60, 250)),
           {{1000, 60}},
           1000,
           80});
}

TEST_F(SupplyPlotWiringTest, InternationalDataPointsWithElevationLossAndHose) {
    // 0.0979 bar per m; the loss is stated at 3785 lpm; the hose preset is 950 lpm.
    const double e = 0.0979 * 10;
    const double loss = lossAt(3785, 0.3, 3785);
    check({R"js([{"menu": "mnuUK"}, {"set": "Supply.psi(0)", "text": "4.5"},
                 {"set": "Supply.gpm(1)", "text": "3785"}, {"set": "Supply.psi(1)", "text": "3.5"},
                 {"click": "Supply.ElAdd"}, {"set": "Supply.Elev", "text": "10"},
                 {"set": "Supply.TotalLoss", "text": "0.3"}, {"click": "Supply.Hose250"}])js",
           5000,
           5,
           join({{0, 4.5 + e, 3785, 3.5 + e, 2, "solid"},
                 {0, 4.5 + e, 3785, 3.5 + e - loss, 2, "solid"}},
                hoseCurve(4.5 + e, 3785, 3.5 + e - loss, 950)),
           {{3785, 3.5 + e}},
           3785,
           4.5 + e});
}

TEST_F(SupplyPlotWiringTest, EnglishHorizontalFirePump) {
    // The expected points are 0 flow at 120 (1.2 × 100), the rated point 500 at 100, and 750 (1.5
    // × 500) at 65 (0.65 × 100). Both the rated point and the 750 point are marked.
    check({R"js([{"menu": "mnu150"}, {"click": "Supply.Fire"},
                 {"set": "Supply.PFlow", "text": "500"},
                 {"set": "Supply.PPres", "text": "100"}])js",
           1000,
           150,
           {{0, 120, 500, 100, 2, "solid"}, {500, 100, 750, 65, 2, "solid"}},
           {{500, 100}, {750, 65}},
           750,
           120});
}

TEST_F(SupplyPlotWiringTest, EnglishVerticalFirePump) {
    // Vertical changes only the zero-flow pressure, to 140 (1.4 × 100); both line ends past it and
    // the maxima by flow are unchanged.
    check({R"js([{"menu": "mnu150"}, {"click": "Supply.Fire"}, {"click": "Supply.Vertical"},
                 {"set": "Supply.PFlow", "text": "500"},
                 {"set": "Supply.PPres", "text": "100"}])js",
           1000,
           150,
           {{0, 140, 500, 100, 2, "solid"}, {500, 100, 750, 65, 2, "solid"}},
           {{500, 100}, {750, 65}},
           750,
           140});
}

TEST_F(SupplyPlotWiringTest, InternationalFirePump) {
    // The ratios match the English horizontal pump: 8.4 = 1.2 × 7 at zero flow, and 3000 = 1.5 ×
    // 2000 at 4.55 = 0.65 × 7.
    check({R"js([{"menu": "mnuUK"}, {"menu": "mnuB10"}, {"click": "Supply.Fire"},
                 {"set": "Supply.PFlow", "text": "2000"},
                 {"set": "Supply.PPres", "text": "7"}])js",
           5000,
           10,
           {{0, 8.4, 2000, 7, 2, "solid"}, {2000, 7, 3000, 4.55, 2, "solid"}},
           {{2000, 7}, {3000, 4.55}},
           3000,
           8.4});
}

}  // namespace
}  // namespace floquist
