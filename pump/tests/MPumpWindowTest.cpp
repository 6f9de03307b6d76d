/*
 * Drives the pump rating window through the program fixture's scripted steps and checks the texts
 * its boxes hold afterwards. Each step is a small JSON object: set a box, click, choose a menu
 * item, queue a reply for the next dialog, or double-click. A list of steps runs through run; a
 * dialog with no queued reply cancels. The scripted platform records the messages and dialogs the
 * window raises, and messages() and questionKinds() read them back. The tests cover field checks,
 * Calc, Clear and Exit, unit captions, the pump file, the report, the orifice calculator and the
 * graph.
 */
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <cmath>
#include <string>
#include <vector>

#include "app/tests/ProgramFixture.h"
#include "pump/MPumpWindow.h"
#include "pump/PumpData.h"

namespace floquist {
namespace {

using pump::PumpColumn;

// Plot extremes are values of displayed texts times 0.95 at most; they agree far better.
constexpr double kTolerance = 1e-9;

// The tolerance is relative for values above 1 and absolute below: for 983 the allowed gap is
// about 9.8e-7.
void expectClose(double actual, double expected) {
    EXPECT_NEAR(actual, expected, kTolerance * std::max(1.0, std::fabs(expected)));
}

// This window's controls are addressed as "MPump." plus the control name; the orifice calculator
// steps further down use "Discharge." instead.
QJsonObject setStep(const QString& control, const QString& text) {
    return {{"set", "MPump." + control}, {"text", text}};
}
QJsonObject clickStep(const QString& control) {
    return {{"click", "MPump." + control}};
}
QJsonObject menuStep(const QString& item) {
    return {{"menu", item}};
}
// Queues the reply the next dialog takes, such as the path for an open, save or printer dialog.
QJsonObject answerStep(const QString& reply) {
    return {{"answer", reply}};
}
QJsonObject doubleClickStep(const QString& control) {
    return {{"dblclick", "MPump." + control}};
}

// The worked English example of a 1750 rpm pump tested at 1780 rpm: a churn point and a point
// at 1000 gpm, typed into the first test.
const std::vector<std::pair<QString, QString>> kEnglishExample = {
    {"RatedRPM", "1750"},
    {"SucDia", "6.065"},
    {"DisDia", "4.026"},
    {"SPres1(0)", "20"},
    {"DPres1(0)", "120"},
    {"RPM(0)", "1780"},
    {"Flow1(1)", "1000"},
    {"SPres1(1)", "20"},
    {"DPres1(1)", "120"},
    {"RPM(1)", "1780"},
    {"Notes(1)", "65-70-Psi (2.5-in., 0.9)"},
};

class MPumpWindowTest : public ProgramFixture {
  protected:
    MPump& window() { return *program().windowAs<MPump>(WindowId::Pumps); }
    // Boxes are found by object name, the same control names that pump::controlName builds.
    QLineEdit* box(const QString& name) { return window().findChild<QLineEdit*>(name); }
    QString field(const QString& name) { return box(name)->text(); }

    // The steps go to run as one compact JSON array, so a whole list runs in order within one
    // call.
    void steps(const QJsonArray& list) {
        run(QJsonDocument(list).toJson(QJsonDocument::Compact).constData());
    }
    // Unlike calling setText on a box, a set step leads to the window's field check for that box,
    // which the check tests rely on.
    void type(const std::vector<std::pair<QString, QString>>& entries) {
        QJsonArray list;
        for (const auto& [control, text] : entries) {
            list.append(setStep(control, text));
        }
        steps(list);
    }
    void openWindow(bool international = false) {
        // The units menu item comes first, so the window opens in that system.
        steps({menuStep(international ? "mnuUK" : "mnuUS"), menuStep("mnuMPump")});
    }

    // The messages shown so far, as (title, text).
    std::vector<std::pair<QString, QString>> messages() {
        std::vector<std::pair<QString, QString>> shown;
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            // Keeps only message boxes; open, save and printer dialogs are left out.
            if (q.kind == QLatin1String("message")) {
                shown.emplace_back(q.title, q.text);
            }
        }
        return shown;
    }
    std::vector<QString> questionKinds() {
        std::vector<QString> kinds;
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            // Keeps every kind in the order shown, dialogs included, so that tests can check the
            // sequence.
            kinds.push_back(q.kind);
        }
        return kinds;
    }
};

// ---- Field checks -------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    bool international;
    const char* field;
    const char* typed;
    const char* kept;     // the text the field holds afterwards
    const char* message;  // "" when none is shown
};

constexpr const char* kFlowEnglish = "Flow should be greater than zero and less than 10,000 gpm";
constexpr const char* kSuctionEnglish =
    "Pressure should be greater than -14.67 psi and less than 400 psi";

// Each limit is tried at and just past its bound: 5000 rpm is kept but 5000.1 is reset, 36 in is
// kept but 36.5 is reset, and -14.67 psi is kept but -14.68 is reset. A refused value becomes "0"
// with one message; a text that is not a number also becomes "0", but silently.
const CheckCase kCheckCases[] = {
    {"RatedAtUpperLimit", false, "RatedRPM", "5000", "5000", ""},
    {"RatedZeroAcceptedOnLeaving", false, "RatedRPM", "0", "0", ""},
    {"RatedAboveLimit", false, "RatedRPM", "5000.1", "0",
     "Rated RPM should be numerical and between 1 and 5000 rpm's"},
    {"TextBecomesZeroSilently", false, "RatedRPM", "12a", "0", ""},
    {"SuctionDiameterTooSmall", false, "SucDia", "0.99", "0",
     "Suction Diameter should be numerical, greater than 1 in. and less than 36 in."},
    {"DischargeDiameterAtLimit", false, "DisDia", "36", "36", ""},
    {"DischargeDiameterTooLarge", false, "DisDia", "36.5", "0",
     "Discharge Diameter should be numerical, greater than 1 in. and less than 36 in."},
    {"FlowAtLimit", false, "Flow1a(5)", "10000", "10000", ""},
    {"FlowAboveLimit", false, "Flow1(3)", "10000.5", "0", kFlowEnglish},
    {"NegativeFlow", false, "Flow1b(1)", "-1", "0", kFlowEnglish},
    {"SuctionLiftAtLimit", false, "SPres1b(0)", "-14.67", "-14.67", ""},
    {"SuctionBelowLimit", false, "SPres1(2)", "-14.68", "0", kSuctionEnglish},
    {"DischargeAboveLimit", false, "DPres1a(4)", "400.01", "0",
     "Pressure should be greater than zero and less than 400 psi"},
    {"SpeedAboveLimit", false, "RPMb(0)", "5001", "0",
     "RPMs should be greater than zero and less than 5000"},
    {"MillimetreSuctionDiameter", true, "SucDia", "24", "0",
     "Suction Diameter should be numerical, greater than 25 mm. and less than 914 mm."},
    {"MillimetreDischargeDiameter", true, "DisDia", "914", "914", ""},
    {"LitreFlowAtLimit", true, "Flow1(1)", "40000", "40000", ""},
    {"LitreFlowAboveLimit", true, "Flow1a(2)", "40001", "0",
     "Flow should be greater than zero and less than 40,000 lpm"},
    {"BarSuctionBelowLimit", true, "SPres1(5)", "-1.02", "0",
     "Pressure should be greater than -1.01 bar and less than 30 bar"},
    {"BarDischargeAboveLimit", true, "DPres1b(3)", "30.5", "0",
     "Pressure should be greater than zero and less than 30 bar"},
};

TEST_F(MPumpWindowTest, FieldChecksKeepOrResetWithTheirMessages) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh, so messages() holds at most that case's own message.
        start();
        openWindow(c.international);
        type({{c.field, c.typed}});
        EXPECT_EQ(field(c.field), QString::fromUtf8(c.kept));
        const auto shown = messages();
        // An empty message text marks a case that must show no message.
        if (*c.message == '\0') {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].first, "Pump Rating Error");
            EXPECT_EQ(shown[0].second, QString::fromUtf8(c.message));
        }
    }
}

TEST_F(MPumpWindowTest, LeavingABoxChecksItsWholeColumnOfThatTestOnly) {
    openWindow();
    box("SPres1a(3)")->setText("-20");   // same column, same test: refused
    box("SPres1a(4)")->setText("lift");  // not a number: "0" without a message
    box("SPres1(3)")->setText("-20");    // same column of another test: not checked
    box("DPres1a(3)")->setText("500");   // another column of the test: not checked
    // Typing into SPres1a(0) and leaving it checks the whole SPres1a column: of the two bad boxes,
    // only the -20 draws a message and takes the focus.
    type({{"SPres1a(0)", "10"}});

    EXPECT_EQ(field("SPres1a(0)"), "10");
    EXPECT_EQ(field("SPres1a(3)"), "0");
    EXPECT_EQ(field("SPres1a(4)"), "0");
    EXPECT_EQ(field("SPres1(3)"), "-20");
    EXPECT_EQ(field("DPres1a(3)"), "500");
    EXPECT_EQ(QApplication::focusWidget(), box("SPres1a(3)"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].second, kSuctionEnglish);
}

TEST_F(MPumpWindowTest, ChurnFlowIsDisabledAndTabMovesAlongAPoint) {
    openWindow();
    // Row 0 is the churn point: its flow box is disabled and holds "0" in every test.
    for (const char* name : {"Flow1(0)", "Flow1a(0)", "Flow1b(0)"}) {
        EXPECT_FALSE(box(name)->isEnabled()) << name;
        EXPECT_EQ(field(name), "0") << name;
    }
    EXPECT_TRUE(box("Flow1(1)")->isEnabled());
    // The adjusted result boxes are disabled; Calc fills them.
    EXPECT_FALSE(box("Flow2(1)")->isEnabled());
    EXPECT_FALSE(box("Pres2b(5)")->isEnabled());

    // The tab order runs along one point (flow, suction, discharge, speed, notes) and then on to
    // the next row's flow.
    const char* const point[] = {"Flow1a(2)", "SPres1a(2)", "DPres1a(2)",
                                 "RPMa(2)",   "Notesa(2)",  "Flow1a(3)"};
    for (std::size_t i = 1; i < std::size(point); ++i) {
        EXPECT_EQ(box(point[i - 1])->nextInFocusChain(), box(point[i])) << point[i - 1];
    }
}

// ---- Calc ---------------------------------------------------------------------------------

TEST_F(MPumpWindowTest, CalcAdjustsTheEnglishExampleToRatedSpeed) {
    openWindow();
    type(kEnglishExample);
    steps({clickStep("Calc")});

    EXPECT_TRUE(messages().empty());
    // "0.0" keeps its decimal because the display rule leaves values of 0 or below as written;
    // Pres2(0) equals the churn net pressure, 120 - 20.
    EXPECT_EQ(field("Flow2(0)"), "0.0");
    EXPECT_EQ(field("Pres2(0)"), "100.00");
    EXPECT_EQ(field("Flow2(1)"), "983");
    EXPECT_EQ(field("Pres2(1)"), "103.34");
    // Rows without data, and the other two tests, keep the design "0".
    for (const char* empty : {"Flow2(2)", "Pres2(5)", "Flow2a(1)", "Pres2b(0)"}) {
        EXPECT_EQ(field(empty), "0") << empty;
    }
}

TEST_F(MPumpWindowTest, CalcAdjustsTheInternationalExampleToRatedSpeed) {
    openWindow(true);
    type({{"RatedRPM", "2950"},
          {"SucDia", "150"},
          {"DisDia", "100"},
          {"SPres1b(0)", "1.5"},
          {"DPres1b(0)", "9.0"},
          {"RPMb(0)", "2900"},
          {"Flow1b(1)", "3000"},
          {"SPres1b(1)", "1.5"},
          {"DPres1b(1)", "9.0"},
          {"RPMb(1)", "2900"}});
    steps({clickStep("Calc")});

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(field("Flow2b(0)"), "0.0");
    EXPECT_EQ(field("Pres2b(0)"), "7.50");
    // Litre flows take the same whole-number display as gallons: "3052", not "3052.0".
    EXPECT_EQ(field("Flow2b(1)"), "3052");
    EXPECT_EQ(field("Pres2b(1)"), "7.67");
}

TEST_F(MPumpWindowTest, CalcWithoutRatedSpeedWarnsAndLeavesNetPressures) {
    openWindow();
    type(kEnglishExample);
    // The rated speed goes back to 0, so Calc warns but still writes net pressures, with zero
    // adjusted flows.
    type({{"RatedRPM", "0"},
          {"Flow1(2)", "500"},
          {"SPres1(2)", "-5"},
          {"DPres1(2)", "100"},
          {"RPM(2)", "1780"},
          // Discharge not above suction, and a speed of 0: the points keep zeros.
          {"Flow1(3)", "800"},
          {"SPres1(3)", "60"},
          {"DPres1(3)", "60"},
          {"RPM(3)", "1780"},
          {"Flow1(4)", "900"},
          {"SPres1(4)", "20"},
          {"DPres1(4)", "90"}});
    steps({clickStep("Calc")});

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].second, "Rated RPM should be numerical and between 1 and 5000 rpm's");
    EXPECT_EQ(field("RatedRPM"), "0");
    EXPECT_EQ(field("Flow2(1)"), "0.0");
    // Row 1: 120 - 20 gives 100.00. Row 2: 100 - (-5) gives 105.00, because a suction lift adds to
    // the net pressure.
    EXPECT_EQ(field("Pres2(1)"), "100.00");
    EXPECT_EQ(field("Flow2(2)"), "0.0");
    EXPECT_EQ(field("Pres2(2)"), "105.00");
    for (const char* zero : {"Flow2(3)", "Pres2(3)", "Flow2(4)", "Pres2(4)"}) {
        EXPECT_EQ(field(zero), "0") << zero;
    }
}

TEST_F(MPumpWindowTest, CalcRefusesADiameterTheFieldCheckSetToZero) {
    openWindow();
    type(kEnglishExample);
    steps({clickStep("Calc")});
    type({{"SucDia", "0.5"}});  // refused on leaving: the box now reads "0"
    steps({clickStep("Calc")});

    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second,
              "Suction Diameter should be numerical, greater than 1 in. and less than 36 in.");
    // After the refused diameter, the results read "0" instead of keeping the first run's 983 and
    // 103.34.
    EXPECT_EQ(field("Flow2(1)"), "0");
    EXPECT_EQ(field("Pres2(1)"), "0");
}

TEST_F(MPumpWindowTest, AdjustedBoxesShowWholeFlowsAndTwoDecimalPressures) {
    openWindow();
    // What Calc writes into the disabled result boxes.
    for (const auto& [name, text] : {std::pair{"Flow2a(2)", "1234.56"}, std::pair{"Flow2a(3)", "-5.55"},
                                     std::pair{"Pres2a(1)", "7.6687"}}) {
        // setText fires the window's text change, which applies the display rule at once.
        box(name)->setText(QString::fromUtf8(text));
    }
    EXPECT_EQ(field("Flow2a(2)"), "1235");
    EXPECT_EQ(field("Flow2a(3)"), "-5.55");  // 0 or below keeps its text
    EXPECT_EQ(field("Pres2a(1)"), "7.67");

    // A change in one box reformats the other boxes of its kind in the same test only.
    box("Flow2b(1)")->blockSignals(true);
    box("Flow2b(1)")->setText("10.6");
    box("Flow2b(1)")->blockSignals(false);
    box("Flow2a(4)")->blockSignals(true);
    box("Flow2a(4)")->setText("20.4");
    box("Flow2a(4)")->blockSignals(false);
    box("Flow2a(5)")->setText(QStringLiteral("30"));
    EXPECT_EQ(field("Flow2a(4)"), "20");
    EXPECT_EQ(field("Flow2b(1)"), "10.6");
}

// ---- Clear, Close, Exit -------------------------------------------------------------------

TEST_F(MPumpWindowTest, EachTestClearResetsOnlyItsOwnTest) {
    openWindow();
    // Every box differs from the design, so any box a Clear touches shows up against the expected
    // copy.
    pump::PumpFileData filled = pump::designPumpFields(UnitSystem::English);
    filled.ratedRpm = "1750";
    filled.suctionDiameter = "6";
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        pump::PumpTestFields& t = filled.tests[test];
        t.title = "Run " + std::to_string(test);
        for (std::size_t row = 0; row < pump::kPointCount; ++row) {
            // Row 0 keeps "0" as the churn flow.
            t.flow[row] = row == 0 ? "0" : std::to_string(100 * row);
            t.suctionPressure[row] = "10";
            t.dischargePressure[row] = "90";
            t.speed[row] = "1750";
            t.adjustedFlow[row] = std::to_string(100 * row + 1);
            t.adjustedPressure[row] = "80.00";
            t.notes[row] = "note " + std::to_string(row);
        }
    }
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        SCOPED_TRACE(test);
        // The fields are restored before each button, so each ClearN is judged on its own.
        window().setFields(filled);
        // Clear1 to Clear3 are one-based, while the test index is zero-based.
        steps({clickStep(QStringLiteral("Clear%1").arg(test + 1))});
        pump::PumpFileData expected = filled;
        expected.tests[test] = pump::designPumpTest(test);
        const pump::PumpFileData shown = window().fields();
        // A single test's Clear leaves the rated speed and diameters alone.
        EXPECT_EQ(shown.ratedRpm, "1750");
        EXPECT_EQ(shown.suctionDiameter, "6");
        for (std::size_t other = 0; other < pump::kTestCount; ++other) {
            EXPECT_EQ(shown.tests[other].title, expected.tests[other].title);
            for (PumpColumn column : pump::kPumpColumns) {
                EXPECT_EQ(pump::columnTexts(shown.tests[other], column),
                          pump::columnTexts(expected.tests[other], column))
                    << pump::columnBaseName(column, other);
            }
        }
    }

    window().setFields(filled);
    // The window's Clear also resets the rated speed and both diameters to the design "0", "1" and
    // "1".
    steps({clickStep("Clear")});
    const pump::PumpFileData cleared = window().fields();
    const pump::PumpFileData design = pump::designPumpFields(UnitSystem::English);
    EXPECT_EQ(cleared.ratedRpm, "0");
    EXPECT_EQ(cleared.suctionDiameter, "1");
    EXPECT_EQ(cleared.dischargeDiameter, "1");
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        EXPECT_EQ(cleared.tests[test].title, design.tests[test].title);
        for (PumpColumn column : pump::kPumpColumns) {
            EXPECT_EQ(pump::columnTexts(cleared.tests[test], column),
                      pump::columnTexts(design.tests[test], column));
        }
    }
}

TEST_F(MPumpWindowTest, CloseKeepsTheDataAndExitRestoresTheDesign) {
    openWindow(true);
    // "Test2" is the second title box, whose design text is "Test1".
    type({{"RatedRPM", "1750"}, {"Test2", "After repair"}});
    // Close hides the window but keeps its data and the International captions.
    steps({clickStep("Close")});
    EXPECT_FALSE(window().isVisible());
    steps({menuStep("mnuMPump")});
    EXPECT_EQ(field("RatedRPM"), "1750");
    EXPECT_EQ(field("Test2"), "After repair");
    EXPECT_EQ(text("MPump.Label1"), "Flow (lpm)");

    // Exit also hides the window, but it restores the design fields, the English captions and the
    // plain title.
    steps({clickStep("Exit")});
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(field("RatedRPM"), "0");
    EXPECT_EQ(field("SucDia"), "1");
    EXPECT_EQ(field("Test2"), "Test1");
    EXPECT_EQ(text("MPump.Label1"), "Flow (gpm)");
    EXPECT_EQ(window().windowTitle(), "Pump Rating");
}

TEST_F(MPumpWindowTest, MainWindowClearEmptiesThePumpWindow) {
    openWindow();
    type(kEnglishExample);
    // The main window's Clear menu item empties this window too.
    steps({menuStep("mnuClear")});
    EXPECT_EQ(field("RatedRPM"), "0");
    EXPECT_EQ(field("Flow1(1)"), "0");
    EXPECT_EQ(field("Notes(1)"), "");
}

// ---- Unit captions ------------------------------------------------------------------------

TEST_F(MPumpWindowTest, PumpRatingMenuSetsTheUnitCaptionsOfAllThreeTests) {
    // Caption labels grouped by quantity; the label names are the window's control names as they
    // stand.
    const struct {
        std::vector<const char*> labels;
        const char* english;
        const char* international;
    } captions[] = {
        {{"Label1", "Label4", "Label12", "Label9", "Label17", "Label14"},
         "Flow (gpm)",
         "Flow (lpm)"},
        {{"Label2", "Label11", "Label16"}, "Suc (psi)", "Suc (bar)"},
        {{"Label23", "Label24", "Label25"}, "Dis (psi)", "Dis (bar)"},
        {{"Label5", "Label8", "Label13"}, "Pres (psi)", "Pres (bar)"},
    };
    // International runs first, then English, so the second pass checks that the captions switch
    // back.
    for (bool international : {true, false}) {
        openWindow(international);
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(window().windowUnits(),
                  international ? UnitSystem::International : UnitSystem::English);
        for (const auto& group : captions) {
            for (const char* label : group.labels) {
                EXPECT_EQ(text(QStringLiteral("MPump.") + label),
                          international ? group.international : group.english)
                    << label;
            }
        }
        // The diameter captions stay in inches in either system.
        EXPECT_EQ(text("MPump.Label18"), "Suction Dia (in.)");
        EXPECT_EQ(text("MPump.Label19"), "Discharge Dia (in.)");
        EXPECT_EQ(text("MPump.Label20"), "Additional Notes (Pitot,  etc.)");
    }
}

// ---- Pump file ----------------------------------------------------------------------------

TEST_F(MPumpWindowTest, SavedFileOpensBackThroughTheWindow) {
    const QString path = filePath("rating.pmp");
    openWindow();
    type(kEnglishExample);
    // A title with a comma and a note with commas check that texts come back whole.
    type({{"Test2", "Annual, 2024"}, {"Notesb(4)", "Volt 460, Amp 112"}});
    // The reply queued before Save gives the save dialog its path; the window title then names the
    // file.
    steps({clickStep("Calc"), answerStep(path), clickStep("Save")});
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(window().windowTitle(), "MPump - " + QFileInfo(path).absoluteFilePath());

    // Clear comes first, so the values checked after opening cannot be left over from typing.
    steps({clickStep("Clear"), answerStep(path), clickStep("Open")});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(window().windowTitle(), "MPump - " + QFileInfo(path).absoluteFilePath());
    // After opening, the boxes take the file's display formats: 1000 becomes "1000.0" and 20
    // becomes "20.00", while the adjusted flow keeps its whole-number "983".
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"RatedRPM", "1750"},
        {"SucDia", "6.065"},
        {"DisDia", "4.026"},
        {"Flow1(1)", "1000.0"},
        {"SPres1(1)", "20.00"},
        {"DPres1(1)", "120.00"},
        {"RPM(1)", "1780"},
        {"Flow2(0)", "0.0"},
        {"Pres2(0)", "100.00"},
        {"Flow2(1)", "983"},
        {"Pres2(1)", "103.34"},
        {"Flow2(2)", "0.0"},
        {"Test1", "Baseline Test"},
        {"Test2", "Annual, 2024"},
        {"Notes(1)", "65-70-Psi (2.5-in., 0.9)"},
        {"Notesb(4)", "Volt 460, Amp 112"},
    };
    for (const auto& [name, shown] : expected) {
        EXPECT_EQ(field(name), shown) << name;
    }

    // The same file in an International window is converted on opening.
    steps({clickStep("Exit"), menuStep("mnuUK"), menuStep("mnuMPump"), answerStep(path),
           clickStep("Open")});
    EXPECT_EQ(field("Flow1(1)"), "3785.4");
    EXPECT_EQ(field("DPres1(0)"), "8.27");
    EXPECT_EQ(field("SucDia"), "154.051");
    EXPECT_EQ(field("RPM(1)"), "1780");
}

TEST_F(MPumpWindowTest, CancelledDialogsChangeNothing) {
    openWindow();
    type(kEnglishExample);
    steps({clickStep("Save"), clickStep("Open")});  // no reply queued: both dialogs cancel
    EXPECT_EQ(questionKinds(), (std::vector<QString>{"save", "open"}));
    EXPECT_EQ(window().windowTitle(), "Pump Rating");
    EXPECT_EQ(field("RatedRPM"), "1750");
    // No file is written when the save dialog is cancelled.
    EXPECT_TRUE(QDir(filePath("")).entryList({"*.pmp"}).isEmpty());
    EXPECT_TRUE(window().isEnabled());
}

TEST_F(MPumpWindowTest, UnsavableNoteLeavesTheEarlierFileAndSaysSo) {
    const QString path = filePath("kept.pmp");
    openWindow();
    type(kEnglishExample);
    steps({answerStep(path), clickStep("Save")});
    // The bytes of the first, valid save, kept for comparison after the refused save.
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();

    type({{"Notes(2)", "6\" nozzle"}});
    steps({answerStep(path), clickStep("Save")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Pump Rating Error");
    // The user declined to save with apostrophes in place of the double quote.
    EXPECT_TRUE(messages()[0].second.contains("double quote"));
    EXPECT_TRUE(messages()[0].second.contains("6\" nozzle"));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The refused save leaves the earlier file unchanged, byte for byte.
    EXPECT_EQ(after.readAll(), original);
}

TEST_F(MPumpWindowTest, UnreadableFileChangesNoFieldAndNamesTheLine) {
    const QString path = filePath("broken.pmp");
    openWindow();
    type(kEnglishExample);
    steps({answerStep(path), clickStep("Save")});
    // Line 12 holds Flow1(4): make it a text where a number belongs.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' leaves each line's '\r', so the replacement line ends in "\r" to keep the
    // CR LF ends.
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Index 11 is the file's twelfth line.
    lines[11] = "\"four hundred\"\r";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    steps({clickStep("Clear")});
    // Resets the title, so any change made by the failed Open would show.
    window().setWindowTitle("Pump Rating");
    // These values differ from the saved file, so a partial read would show up in the fields
    // afterwards.
    type({{"RatedRPM", "1500"}, {"Notes(3)", "before opening"}});
    const pump::PumpFileData before = window().fields();
    steps({answerStep(path), clickStep("Open")});

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Pump Rating Error");
    EXPECT_TRUE(messages()[0].second.contains(path)) << messages()[0].second.toStdString();
    // The error names both the path and the line of the bad field.
    EXPECT_TRUE(messages()[0].second.contains("Line 12")) << messages()[0].second.toStdString();
    const pump::PumpFileData after = window().fields();
    EXPECT_EQ(after.ratedRpm, before.ratedRpm);
    for (std::size_t test = 0; test < pump::kTestCount; ++test) {
        for (PumpColumn column : pump::kPumpColumns) {
            EXPECT_EQ(pump::columnTexts(after.tests[test], column),
                      pump::columnTexts(before.tests[test], column));
        }
    }
    EXPECT_EQ(window().windowTitle(), "Pump Rating");
}

TEST_F(MPumpWindowTest, AFileWithRefusedValuesOpensAndListsThemInOneMessage) {
    const QString path = filePath("refused.pmp");
    openWindow();
    type(kEnglishExample);
    steps({answerStep(path), clickStep("Save")});
    // Lines 3 and 28 hold SucDia and RPM(2): a 40 in. pipe and a speed of 6000 rpm.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // The zero-based indexes of those two lines.
    lines[2] = "40\r";
    lines[27] = "6000\r";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();

    steps({clickStep("Clear"), answerStep(path), clickStep("Open")});
    EXPECT_EQ(window().fields().suctionDiameter, "40.000");  // opened, so it can be mended
    EXPECT_EQ(window().fields().tests[0].speed[2], "6000");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Pump Rating Error");
    const QString text = messages()[0].second;
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    // All the problems arrive in one message, one line each: control name, value as opened, then
    // the field check's message, in window order.
    EXPECT_TRUE(text.contains("SucDia 40.000: Suction Diameter should be numerical, greater than "
                              "1 in. and less than 36 in.\nRPM(2) 6000: RPMs should be greater "
                              "than zero and less than 5000"))
        << text.toStdString();
}

// ---- Report -------------------------------------------------------------------------------

TEST_F(MPumpWindowTest, PrintWritesTheReportOrSaysRequiredDataIsMissing) {
    const QString withData = filePath("rating.pdf");
    const QString withoutData = filePath("empty.pdf");
    openWindow();
    // The printer dialog comes first and the missing-data message after it; a file is still
    // written.
    steps({answerStep(withoutData), clickStep("Print")});
    EXPECT_EQ(questionKinds(), (std::vector<QString>{"printer", "message"}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              std::make_pair(QString("Pump Rating Error"), QString("Required data not entered")));
    EXPECT_TRUE(QFileInfo(withoutData).size() > 0);

    type(kEnglishExample);
    steps({clickStep("Calc"), answerStep(withData), clickStep("Print")});
    // Calc ran with DPres1(1) at 120, so no second message appears.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(QFileInfo(withData).size() > 0);

    steps({clickStep("Print")});  // the printer dialog is cancelled: nothing more happens
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(questionKinds().back(), "printer");
}

// ---- Orifice calculator -------------------------------------------------------------------

TEST_F(MPumpWindowTest, DoubleClickOnAFlowOpensTheOrificeCalculatorForThatTest) {
    for (int test = 0; test < 3; ++test) {
        SCOPED_TRACE(test);
        start();
        openWindow(true);
        // Names of this test's flow boxes, e.g. "Flow1a(2)" for test 1.
        const auto row = [test](std::size_t r) {
            return QString::fromStdString(
                pump::controlName(PumpColumn::Flow, static_cast<std::size_t>(test), r));
        };
        steps({doubleClickStep(row(0))});  // the churn row has no flow to fill
        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(visible("Discharge"));

        // A data row hides this window and shows the calculator. The calculator is told which test
        // called it ("MPump1" to "MPump3"), shows Paste, and captions its pitot in bar for the
        // International window.
        steps({doubleClickStep(row(2))});
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(visible("Discharge"));
        EXPECT_EQ(text("Discharge.Logic"), QStringLiteral("MPump%1").arg(test + 1));
        EXPECT_TRUE(visible("Discharge.Paste"));
        EXPECT_EQ(text("Discharge.Label2"), "Pitot (bar)");
    }
}

TEST_F(MPumpWindowTest, OrificePasteFillsTheFirstFreeRowAndExitShowsThisWindow) {
    openWindow();
    type({{"Flow1b(1)", "500"}, {"Flow1b(3)", "700"}});
    // Double-click on row 4 with rows 1 and 3 filled: Paste goes to the first free row, row 2, not
    // to the clicked row.
    steps({doubleClickStep("Flow1b(4)"), QJsonObject{{"set", "Discharge.Pitot(0)"}, {"text", "50"}},
           QJsonObject{{"set", "Discharge.Orifice(0)"}, {"text", "2.5"}},
           QJsonObject{{"set", "Discharge.Coeff(0)"}, {"text", "0.9"}},
           QJsonObject{{"click", "Discharge.Calc"}}, QJsonObject{{"click", "Discharge.Paste"}}});
    EXPECT_EQ(field("Flow1b(2)"), "1185.3");
    // The note records the pitot pressure, the orifice size and the coefficient typed into the
    // calculator.
    EXPECT_EQ(field("Notesb(2)"), "50-Psi (2.5-in., 0.9)");
    EXPECT_EQ(field("Flow1b(4)"), "0");
    EXPECT_EQ(field("Flow1(2)"), "0");  // the other tests are untouched
    // This window stays hidden until the calculator's Exit.
    EXPECT_FALSE(window().isVisible());

    steps({QJsonObject{{"click", "Discharge.Exit"}}});
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(visible("Discharge"));
}

// ---- Pump curves on the graph -------------------------------------------------------------

TEST_F(MPumpWindowTest, GraphPlotsTheAdjustedTextsOfTheWindow) {
    openWindow();
    type(kEnglishExample);
    steps({clickStep("Calc"), menuStep("mnuGraphDemandSupply")});

    // The curve ends at the displayed 983 gpm (not 983.146); the last curve drawn is the 95 %
    // curve, so the highest pressure is 0.95 x 103.34.
    expectClose(graphState()["MaxPumpFlow"].toDouble(), 983);
    expectClose(graphState()["MaxPumpPres"].toDouble(), 0.95 * 103.34);
    // Counts the red curves: one thick solid pump curve and one thin dashed 95 % curve.
    int thickRed = 0;
    int dashedRed = 0;
    bool label = false;
    for (const QJsonValue& item : drawn()) {
        const QJsonObject p = item.toObject();
        if (p["kind"] == "line" && p["colour"] == "#ff0000") {
            thickRed += p["width"].toInt() == 3 && p["style"] == "solid";
            dashedRed += p["width"].toInt() == 1 && p["style"] == "dash";
        }
        label = label || (p["kind"] == "text" && p["text"] == "Baseline Test (& 95% curve)" &&
                          p["colour"] == "#ff0000");
    }
    EXPECT_EQ(thickRed, 1);
    EXPECT_EQ(dashedRed, 1);
    EXPECT_TRUE(label);

    // An emptied title suppresses the label, not the curve: drawing again adds the curve but
    // no second label.
    const auto count = [this](const QString& what) {
        int n = 0;
        for (const QJsonValue& item : drawn()) {
            const QJsonObject p = item.toObject();
            // Labels are counted by their "95% curve" text and curves by thick red lines; drawn()
            // still holds the first drawing, hence 2 curves but 1 label.
            n += what == "label"
                     ? p["text"].toString().contains("95% curve")
                     : p["kind"] == "line" && p["colour"] == "#ff0000" && p["width"].toInt() == 3;
        }
        return n;
    };
    type({{"Test1", ""}});
    steps({menuStep("mnuGraphDemandSupply")});
    EXPECT_EQ(count("label"), 1);
    EXPECT_EQ(count("curve"), 2);
    expectClose(graphState()["MaxPumpFlow"].toDouble(), 983);
}

}  // namespace
}  // namespace floquist
