/*
 * Drives the Demand window through ProgramFixture. run() plays menu, click and set steps written
 * as JSON, and put() writes a field without its check. The scripted platform records every message
 * box and beep, so a test counts them before and after an action. What the Graph command draws is
 * read back from canvas primitives, turned into flow and pressure by toPlot and the axis limits,
 * and compared with the curve SystemLine computes through the elevation pressure. Table-driven
 * tests loop over their cases in one fixture, resetting units and fields on each pass.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <string>
#include <vector>

#include "ui/Canvas.h"
#include "app/tests/ProgramFixture.h"

// The Demand window driven by control name: field checks, Close, Paste into the multi-demand
// window, Clear, "&Balance IRAS", "&Average Density", the calculator hand-offs, and what the
// Graph command draws from its fields.

namespace floquist {
namespace {

// Flows and pressures read back from the drawn twips are compared to 1e-6 of their unit;
// the worked numbers quoted to the nearest unit are compared to half a unit.
constexpr double kPlotTolerance = 1e-6;

void expectClose(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance);
}

// A point in the graph's own units, which toPlot produces from canvas coordinates.
struct PlotPoint {
    double flow;
    double pressure;
};

// System line through (0, pe) and (q, p).
struct SystemLine {
    // Pressure at zero flow: the elevation pressure, 0.433 psi/ft or 0.0979 bar/m times the
    // elevation in the tests below.
    double pe;
    double c;
    // Chooses c so that flowAt(p) returns q. With pe 8.66, q 500 and p 60: 51.34^0.54 ≈ 8.39, so c
    // ≈ 59.6.
    static SystemLine through(double pe, double q, double p) {
        return {pe, q / std::pow(p - pe, 0.54)};
    }
    double flowAt(double p) const { return c * std::pow(p - pe, 0.54); }
    // Undoes flowAt with the 1.85 power. Because 0.54 × 1.85 is 0.999, a round trip lands near the
    // starting pressure rather than exactly on it. With c ≈ 59.6 and pe 8.66, pressureAt(425) ≈
    // 46.5.
    double pressureAt(double q) const { return pe + std::pow(q / c, 1.85); }
};

class DemandWindowTest : public ProgramFixture {
  protected:
    ToolWindow& window(const char* name) { return *program().window(QString::fromUtf8(name)); }
    QLineEdit* field(const char* windowName, const QString& name) {
        return window(windowName).findChild<QLineEdit*>(name);
    }
    QCheckBox* box(const char* name) { return window("Demand").findChild<QCheckBox*>(name); }
    // isVisibleTo asks whether the control would show once the Demand window does, so it gives the
    // same answer before that window has been opened.
    bool visible(const char* name) {
        return window("Demand").control(QString::fromUtf8(name))->isVisibleTo(&window("Demand"));
    }
    bool enabled(const char* name) {
        return window("Demand").control(QString::fromUtf8(name))->isEnabled();
    }
    // Writes a field as a calculator's Paste or a graph file does, without its check.
    void put(const char* windowName, const QString& name, const QString& text) {
        field(windowName, name)->setText(text);
    }
    // The field a window gives the focus to when it is active.
    static bool hasFocus(const QWidget* w) { return w->window()->focusWidget() == w; }
    // Every message box the program raises is recorded as a question. Tests take this count before
    // an action and expect it to grow by exactly one or not at all.
    std::size_t messageCount() { return platform().questions().size(); }
    const ScriptedPlatform::Question& lastQuestion() { return platform().questions().back(); }

    // The scale of the graph now, from its axis captions.
    graph::PlotLimits limits() { return *graph().plotLimits(); }
    // Inverts the graph's mapping. x is spread by flow to the 1.85 power over 95% of the width
    // after a 5% margin, so flow comes back through the 1/1.85 power of that fraction. y is linear
    // in pressure: y = 0 is the pressure limit and y = 0.9·h − 20 is zero.
    PlotPoint toPlot(double x, double y) {
        const double w = graph().canvas().width();
        const double h = graph().canvas().height();
        const graph::PlotLimits l = limits();
        return {l.flowLimit * std::pow((x - 0.05 * w) / (0.95 * w), 1 / 1.85),
                y * l.pressureLimit / (20 - 0.9 * h) + l.pressureLimit};
    }
    // Kept in drawing order, because the tests read [0] as the start of the first system line and
    // [1] as its continuation.
    std::vector<graph::Primitive> redLines() {
        std::vector<graph::Primitive> lines;
        for (const graph::Primitive& p : graph().canvas().drawn().items()) {
            if (p.kind == graph::Primitive::Kind::Line && p.pen.colour == graph::kRed) {
                lines.push_back(p);
            }
        }
        return lines;
    }
    // The corners P of the demand markers: a black line of width 2 from P straight down 75.
    std::vector<PlotPoint> markers() {
        std::vector<PlotPoint> points;
        for (const graph::Primitive& p : graph().canvas().drawn().items()) {
            // A line counts as a marker only if it has a black pen of width 2 and runs exactly 75
            // twips straight down. Its top end is what gets converted.
            if (p.kind == graph::Primitive::Kind::Line && p.pen.colour == graph::kBlack &&
                p.pen.width == 2 && p.x2 == p.x1 && p.y2 == p.y1 + 75) {
                points.push_back(toPlot(p.x1, p.y1));
            }
        }
        return points;
    }
    // Passes if any marker lies within tolerance on both flow and pressure. A missing marker adds
    // one failure naming the point and lets the test continue.
    void expectMarkerAt(PlotPoint expected, double tolerance = kPlotTolerance) {
        for (const PlotPoint& p : markers()) {
            if (std::abs(p.flow - expected.flow) <= tolerance &&
                std::abs(p.pressure - expected.pressure) <= tolerance) {
                return;
            }
        }
        ADD_FAILURE() << "no marker at " << expected.flow << ", " << expected.pressure;
    }
    // Reads a number the Graph command stored under the graph key of the program state, such as
    // DemandFlow or MaxMDemandFlow.
    double graphValue(const char* name) { return state()["graph"][QLatin1String(name)].toDouble(); }
};

// ---- Field checks on leaving a field ----

struct FieldCase {
    // One field entry: the text typed, the text the field must hold once left (0 for a refused
    // value), and the message expected, if any.
    const char* name;
    bool international;
    const char* field;
    const char* typed;
    const char* after;
    const char* message;  // nullptr: no message
};

// Each limit is tried at its value and just past it, in both systems. A non-numeric text becomes 0
// with no message, and a zero is kept with no message. An out-of-range number is set to 0 with a
// Demand Error.
const FieldCase kFieldCases[] = {
    {"density at its limit", false, "Den", "4", "4", nullptr},
    {"density above its limit", false, "Den", "4.01", "0",
     "Density should be greater than zero and less than or equal to 4 gpm/sq.ft."},
    {"negative area", false, "Area", "-1", "0",
     "Area should be greater than zero and less than 10,000 sq. ft."},
    {"flow not a number", false, "Flow", "12a", "0", nullptr},
    {"zero pressure", false, "Pres", "0", "0", nullptr},
    {"elevation above its limit", false, "Elev", "1500.5", "0",
     "Elevation should be greater than zero and less than 1,500 ft."},
    {"in-rack flow above its limit", false, "Gpm", "10001", "0",
     "IRAS Flow should be greater than zero and less than 10,000 gpm"},
    {"in-rack pressure at its limit", false, "Psi", "400", "400", nullptr},
    {"in-rack elevation above its limit", false, "Elev2", "151", "0",
     "IRAS Elevation should be greater than zero and less than 150 ft."},
    {"metric density at its limit", true, "Den", "160", "160", nullptr},
    {"metric density above its limit", true, "Den", "160.1", "0",
     "Density should be greater than zero and less than 160 mm/sq. m."},
    {"metric area above its limit", true, "Area", "931", "0",
     "Area should be greater than zero and less than 930 sq. m."},
    {"metric flow at its limit", true, "Flow", "40000", "40000", nullptr},
    {"metric pressure above its limit", true, "Pres", "31", "0",
     "Pressure should be greater than zero and less than 30 bar"},
    {"metric elevation above its limit", true, "Elev", "461", "0",
     "Elevation should be greater than zero and less than 460 m."},
    {"metric in-rack pressure above its limit", true, "Psi", "30.5", "0",
     "IRAS Pressure should be greater than zero and less than 30 bar"},
    {"metric in-rack elevation above its limit", true, "Elev2", "46", "0",
     "IRAS Elevation should be greater than zero and less than 45 m."},
};

TEST_F(DemandWindowTest, FieldChecksOnLeavingRepairAndReport) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.name);
        // Units are chosen again on every pass, so each case sees the limits and messages of its
        // own system.
        run(c.international ? R"js([{"menu":"mnuUK"}])js" : R"js([{"menu":"mnuUS"}])js");
        // Balance is clicked so that the in-rack fields Gpm, Psi and Elev2 are shown and can take
        // the focus.
        run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Bal"}])js");
        const std::size_t before = messageCount();
        QLineEdit* f = field("Demand", QString::fromUtf8(c.field));
        f->setFocus();
        static_cast<EntryField*>(f)->typeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f->text(), QString::fromUtf8(c.after));
        if (c.message) {
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(lastQuestion().title, "Demand Error");
            EXPECT_EQ(lastQuestion().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(messageCount(), before);
        }
        // A changed text means the value was refused, and the focus must then still be on that
        // field.
        if (QString::fromUtf8(c.after) != QString::fromUtf8(c.typed)) {
            EXPECT_TRUE(hasFocus(f)) << "a repaired field keeps the focus";
        }
        // Clear returns the fields to 0 so that no value carries into the next case.
        run(R"js([{"click":"Demand.Clear"},{"click":"Demand.Bal"}])js");
    }
}

// ---- Close ----

struct CloseCase {
    // One Close attempt: the texts written unchecked, whether Balance is on, the expected message,
    // and the field that must then hold the focus.
    const char* name;
    bool international;
    const char *flow, *pres, *elev;
    bool bal;
    const char *psi, *elev2;
    const char* message;  // nullptr: the window closes
    const char* focus;
};

// The cases fix the order of the checks: flow first, then pressure and elevation, then pressure
// against the elevation pressure, then the in-rack pressure only while Balance is checked. A zero
// flow skips every check, so an elevation of 2000 ft still closes. 10 psi at 30 ft is refused
// because 0.433 × 30 ≈ 13 psi.
const CloseCase kCloseCases[] = {
    {"no demand closes at once", false, "0", "0", "2000", false, "0", "0", nullptr, nullptr},
    {"a sound demand closes", false, "500", "60", "20", false, "0", "0", nullptr, nullptr},
    {"flow is checked first", false, "10001", "401", "20", false, "0", "0",
     "Flow should be greater than zero and less than 10,000 gpm", "Flow"},
    {"negative pressure", false, "500", "-1", "0", false, "0", "0",
     "Pressure should be greater than zero and less than 400 psi", "Pres"},
    {"elevation above its limit", false, "500", "60", "1501", false, "0", "0",
     "Elevation should be greater than zero and less than 1,500 ft", "Elev"},
    {"pressure below the elevation pressure", false, "500", "10", "30", false, "0", "0",
     "Pressure must be greater than Elevation pressure and greater than zero", "Pres"},
    {"zero pressure with a flow", false, "500", "0", "0", false, "0", "0",
     "Pressure must be greater than Elevation pressure and greater than zero", "Pres"},
    {"in-rack pressure below its elevation pressure", false, "500", "60", "20", true, "4", "10",
     "IRAS Pressure must be greater than IRAS Elevation pressure and greater than zero", "Psi"},
    {"balance without an in-rack pressure", false, "500", "60", "20", true, "0", "0",
     "IRAS Pressure must be greater than IRAS Elevation pressure and greater than zero", "Psi"},
    {"in-rack fields ignored while unbalanced", false, "500", "60", "20", false, "0", "10", nullptr,
     nullptr},
    {"metric flow above its limit", true, "40001", "3", "10", false, "0", "0",
     "Flow should be greater than zero and less than 40,000 lpm", "Flow"},
    {"metric elevation above its limit", true, "2000", "3", "461", false, "0", "0",
     "Elevation should be greater than zero and less than 460 m.", "Elev"},
    {"metric pressure below the elevation pressure", true, "2000", "0.9", "10", false, "0", "0",
     "Pressure must be greater than Elevation pressure and greater than zero", "Pres"},
    {"metric sound demand closes", true, "2000", "1", "10", false, "0", "0", nullptr, nullptr},
};

// The Plot button acts as the window's Close. A refusal keeps the window shown with its values and
// focuses the named field. A pass hides the window and enables the graph.
TEST_F(DemandWindowTest, CloseChecksInOrderAndKeepsTheWindowOpenOnAFailure) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        run(c.international ? R"js([{"menu":"mnuUK"}])js" : R"js([{"menu":"mnuUS"}])js");
        run(R"js([{"menu":"mnuDemand"}])js");
        put("Demand", "Flow", QString::fromUtf8(c.flow));
        put("Demand", "Pres", QString::fromUtf8(c.pres));
        put("Demand", "Elev", QString::fromUtf8(c.elev));
        put("Demand", "Psi", QString::fromUtf8(c.psi));
        put("Demand", "Elev2", QString::fromUtf8(c.elev2));
        // A click toggles the box, so Balance is clicked only when its state differs from the
        // case.
        if (box("Bal")->isChecked() != c.bal) {
            run(R"js([{"click":"Demand.Bal"}])js");
        }
        const std::size_t before = messageCount();
        run(R"js([{"click":"Demand.Plot"}])js");
        if (c.message) {
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(lastQuestion().title, "Demand Error");
            EXPECT_EQ(lastQuestion().text, QString::fromUtf8(c.message));
            EXPECT_TRUE(window("Demand").isVisible());
            EXPECT_TRUE(hasFocus(field("Demand", QString::fromUtf8(c.focus))));
            EXPECT_EQ(field("Demand", "Flow")->text(), QString::fromUtf8(c.flow))
                << "a refused Close keeps the values";
        } else {
            EXPECT_EQ(messageCount(), before);
            EXPECT_FALSE(window("Demand").isVisible());
            EXPECT_TRUE(graph().isEnabled());
        }
    }
}

// ---- Paste into the multi-demand window ----

TEST_F(DemandWindowTest, PasteFillsTheFirstEmptyMultiDemandRowAndReportsAFullForm) {
    // Row 0 is filled first so that Paste must look past it. Success is shown by a beep, not a
    // message.
    run(R"js([{"menu":"mnuDemand"},{"menu":"mnuMDemand"},
            {"set":"MDemand.Description(0)","text":"North"},
            {"set":"MDemand.Description(1)","text":"South"},
            {"set":"MDemand.Flow(0)","text":"600"},{"set":"MDemand.Pres(0)","text":"55"},
            {"set":"MDemand.Elev(0)","text":"15"},
            {"set":"Demand.Flow","text":"500.5"},{"set":"Demand.Pres","text":"60.25"},
            {"set":"Demand.Elev","text":"20"},{"click":"Demand.Paste"}])js");
    // Row 1 had only a description: it counts as empty and keeps its description.
    EXPECT_EQ(text("MDemand.Flow(1)"), "500.5");
    EXPECT_EQ(text("MDemand.Pres(1)"), "60.25");
    EXPECT_EQ(text("MDemand.Elev(1)"), "20");
    EXPECT_EQ(text("MDemand.Description(1)"), "South");
    EXPECT_EQ(text("MDemand.Flow(0)"), "600");
    EXPECT_EQ(platform().beeps(), 1);
    EXPECT_TRUE(platform().questions().empty());
    EXPECT_FALSE(window("Demand").control("Paste")->testAttribute(Qt::WA_SetCursor))
        << "the normal cursor is back";

    // Eight more pastes fill rows 2 to 9, one beep each, for 9 beeps in all.
    for (int i = 2; i < 10; ++i) {
        run(R"js([{"click":"Demand.Paste"}])js");
    }
    EXPECT_EQ(text("MDemand.Flow(9)"), "500.5");
    EXPECT_EQ(platform().beeps(), 9);
    // With rows 0 to 9 all holding a flow, a further paste of 700 is refused: one message, no
    // beep, and no row overwritten.
    put("Demand", "Flow", "700");
    run(R"js([{"click":"Demand.Paste"}])js");
    ASSERT_EQ(messageCount(), 1u);
    EXPECT_EQ(lastQuestion().title, "Demand Error");
    EXPECT_EQ(lastQuestion().text, "Multiple Demand Form is currently full");
    EXPECT_EQ(platform().beeps(), 9);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(text(QStringLiteral("MDemand.Flow(%1)").arg(i)), "500.5");
    }
    EXPECT_FALSE(window("Demand").control("Paste")->testAttribute(Qt::WA_SetCursor));
}

// Paste refuses an empty demand (flow and pressure 0) with the pressure message, though Close lets
// a zero flow through. A flow out of range is reported before the pressure. Nothing reaches the
// multi-demand window and nothing beeps.
TEST_F(DemandWindowTest, PasteRefusesAnEmptyOrUnsoundDemand) {
    run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Paste"}])js");
    ASSERT_EQ(messageCount(), 1u);
    EXPECT_EQ(lastQuestion().text,
              "Pressure must be greater than Elevation pressure and greater than zero");
    EXPECT_TRUE(hasFocus(field("Demand", "Pres")));

    put("Demand", "Flow", "12000");
    put("Demand", "Pres", "60");
    run(R"js([{"click":"Demand.Paste"}])js");
    ASSERT_EQ(messageCount(), 2u);
    EXPECT_EQ(lastQuestion().title, "Demand Error");
    EXPECT_EQ(lastQuestion().text, "Flow should be greater than zero and less than 10,000 gpm");
    EXPECT_TRUE(hasFocus(field("Demand", "Flow")));
    EXPECT_EQ(text("MDemand.Flow(0)"), "0");
    EXPECT_EQ(platform().beeps(), 0);
}

// ---- Clear, Balance IRAS, Average Density ----

TEST_F(DemandWindowTest, ClearResetsFieldsAndBoxesButLeavesTheInRackColumnAsItIs) {
    // Every field and box is moved away from its cleared state first, so each expectation below
    // sees a change made by Clear.
    run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Bal"},{"click":"Demand.NA"},
            {"set":"Demand.Den","text":"0.2"},{"set":"Demand.Area","text":"1500"},
            {"set":"Demand.Flow","text":"500"},{"set":"Demand.Pres","text":"60"},
            {"set":"Demand.Elev","text":"20"},{"set":"Demand.Gpm","text":"200"},
            {"set":"Demand.Psi","text":"80"},{"set":"Demand.Elev2","text":"10"}])js");
    // Avg is shown and checked, and NA hidden, by hand so the test can see Clear hide Avg and show
    // NA again.
    window("Demand").control("Avg")->show();
    box("Avg")->setChecked(true);
    window("Demand").control("NA")->hide();
    run(R"js([{"click":"Demand.Clear"}])js");
    for (const char* name : {"Den", "Area", "Flow", "Pres", "Elev", "Gpm", "Psi", "Elev2"}) {
        EXPECT_EQ(field("Demand", name)->text(), "0") << name;
    }
    for (const char* name : {"Bal", "Avg", "NA"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
    }
    EXPECT_FALSE(visible("Avg"));
    EXPECT_TRUE(visible("NA"));
    EXPECT_TRUE(visible("Gpm")) << "Clear does not hide the in-rack column";
    EXPECT_TRUE(visible("IRASlabel"));
}

// The captions are set to English texts after switching to metric, so only Clear can bring back
// the metric ones.
TEST_F(DemandWindowTest, ClearTakesTheDensityAndAreaCaptionsFromTheProgramUnits) {
    run(R"js([{"menu":"mnuUK"}])js");
    window("Demand").setCaption("Denlabel", "Density (gpm/sq. ft.)");
    window("Demand").setCaption("Arealabel", "Area (sq. ft.)");
    run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Clear"}])js");
    EXPECT_EQ(text("Demand.Denlabel"), "Density (mm/sq. m)");
    EXPECT_EQ(text("Demand.Arealabel"), "Area (sq. m)");
    EXPECT_EQ(text("Demand.Label3"), "Flow (lpm)");
}

// The in-rack column starts hidden. Balance shows it, and unchecking hides it again without
// touching what was typed.
TEST_F(DemandWindowTest, BalanceShowsAndHidesTheInRackColumnKeepingItsValues) {
    for (const char* name : {"IRASlabel", "Gpm", "Psi", "Elev2"}) {
        EXPECT_FALSE(visible(name)) << name;
    }
    run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Bal"},{"set":"Demand.Gpm","text":"200"}])js");
    for (const char* name : {"IRASlabel", "Gpm", "Psi", "Elev2"}) {
        EXPECT_TRUE(visible(name)) << name;
    }
    run(R"js([{"click":"Demand.Bal"}])js");
    for (const char* name : {"IRASlabel", "Gpm", "Psi", "Elev2"}) {
        EXPECT_FALSE(visible(name)) << name;
    }
    EXPECT_EQ(text("Demand.Gpm"), "200");
}

TEST_F(DemandWindowTest, AverageDensityCopiesTheCalculatorResultsOfTheBoxState) {
    // The calculators' result fields, as their Paste leaves them.
    const auto results = [this](const char* calculator, const char* flow, const char* pres,
                                const char* aflow, const char* apres) {
        // Creates any of Flow, Pres, AFlow and APres that the calculator window lacks, so results
        // can be set whether or not its form defines them.
        for (const auto& [name, value] :
             {std::pair{"Flow", flow}, {"Pres", pres}, {"AFlow", aflow}, {"APres", apres}}) {
            QLineEdit* f = window(calculator).findChild<QLineEdit*>(name);
            if (!f) {
                f = new QLineEdit(&window(calculator));
                f->setObjectName(name);
            }
            f->setText(QString::fromUtf8(value));
        }
    };
    // With both calculators at zero, the click copies nothing.
    results("GridCalc", "0", "0", "0", "0");
    results("TreeCalc", "0", "0", "0", "0");
    run(R"js([{"menu":"mnuDemand"},{"set":"Demand.Flow","text":"450"}])js");
    window("Demand").control("Avg")->show();
    run(R"js([{"click":"Demand.Avg"}])js");
    EXPECT_EQ(text("Demand.Flow"), "450") << "no calculator results: nothing changes";

    // Each click toggles the box, and the state it leaves selects the pair copied: unchecked takes
    // Flow and Pres, checked takes AFlow and APres.
    results("TreeCalc", "520.5", "61.23", "540.2", "65.10");
    run(R"js([{"click":"Demand.Avg"}])js");  // unchecked: minimum density
    EXPECT_EQ(text("Demand.Flow"), "520.5");
    EXPECT_EQ(text("Demand.Pres"), "61.23");
    run(R"js([{"click":"Demand.Avg"}])js");  // checked: average density
    EXPECT_EQ(text("Demand.Flow"), "540.2");
    EXPECT_EQ(text("Demand.Pres"), "65.10");

    // Once the grid calculator holds results, its values are copied instead of the tree
    // calculator's.
    results("GridCalc", "610.0", "70.00", "633.3", "74.44");
    run(R"js([{"click":"Demand.Avg"}])js");
    EXPECT_EQ(text("Demand.Flow"), "610.0") << "the grid calculator comes first";
    EXPECT_EQ(text("Demand.Pres"), "70.00");
}

// ---- Calculator hand-offs ----

struct HandOffCase {
    // One calculator button: the calculator it opens, a caption showing that calculator's units
    // with its English and metric texts, the two buttons that must then be disabled, and the
    // pressed one, which stays enabled.
    const char* button;
    const char* calculator;
    const char* probe;  // a unit caption of the calculator
    const char* english;
    const char* international;
    const char* disabled[2];
    const char* stillEnabled;
};

const HandOffCase kHandOffCases[] = {
    {"Tree",
     "TreeCalc",
     "Label46",
     "Density (gpm/sq. ft.)",
     "Density (mm/sq. m)",
     {"cmdHead", "Grid"},
     "Tree"},
    {"Grid",
     "GridCalc",
     "Label8",
     "Near Main Dia. (in.)",
     "Near Main Dia. (mm)",
     {"cmdHead", "Tree"},
     "Grid"},
    {"cmdHead",
     "Head",
     "Label32",
     "K factor (gpm/ psi^.5)",
     "K factor (lpm/ bar^.5)",
     {"Grid", "Tree"},
     "cmdHead"},
};

// start() restarts the program on every pass, so each button and unit system begins from a fresh
// Demand window.
TEST_F(DemandWindowTest, CalculatorButtonsHideTheDemandAndOpenTheCalculatorInItsUnits) {
    for (const HandOffCase& c : kHandOffCases) {
        for (const bool international : {false, true}) {
            SCOPED_TRACE(std::string(c.button) + (international ? " metric" : " english"));
            start();
            ToolWindow& calculator = window(c.calculator);
            // The probe caption and the Logic field are created if the calculator form lacks them,
            // so they can be read after the hand-off.
            if (!calculator.control(QString::fromUtf8(c.probe))) {
                (new QLabel(QStringLiteral("design"), &calculator))->setObjectName(c.probe);
            }
            if (!calculator.control("Logic")) {
                (new QLineEdit(&calculator))->setObjectName("Logic");
            }
            run(R"js([{"menu":"mnuDemand"}])js");
            // The calculators follow the Demand window's Label3, not the program's units.
            window("Demand").setCaption("Label3", international ? "Flow (lpm)" : "Flow (gpm)");
            run(QStringLiteral(R"js([{"click":"Demand.%1"}])js")
                    .arg(c.button)
                    .toUtf8()
                    .constData());
            // The hand-off hides the Demand window, shows the calculator with its unit captions
            // set, and disables the other two calculator buttons.
            EXPECT_FALSE(window("Demand").isVisible());
            EXPECT_TRUE(calculator.isVisible());
            EXPECT_EQ(calculator.captionOf(QString::fromUtf8(c.probe)),
                      QString::fromUtf8(international ? c.international : c.english));
            for (const char* name : c.disabled) {
                EXPECT_FALSE(enabled(name)) << name;
            }
            EXPECT_TRUE(enabled(c.stillEnabled));
            // Only the head calculator is retitled and given Head in its Logic field.
            if (QString::fromUtf8(c.calculator) == "Head") {
                EXPECT_EQ(calculator.windowTitle(), "Head by Head Worksheet");
                EXPECT_EQ(calculator.captionOf("Logic"), "Head");
            }
        }
    }
}

// ---- What the Graph command draws ----

TEST_F(DemandWindowTest, GraphDrawsTheCeilingDemandToThePaperTop) {
    // With pe 8.66 psi, the first red line runs from (0, 8.66) to the marker at (500, 60), and the
    // second continues to the paper top. With c ≈ 59.6, the line carries about 683 gpm at 100 psi.
    run(R"js([{"menu":"mnuDemand"},{"set":"Demand.Flow","text":"500"},
            {"set":"Demand.Pres","text":"60"},{"set":"Demand.Elev","text":"20"},
            {"menu":"mnuGraphDemandSupply"}])js");
    const SystemLine line = SystemLine::through(0.433 * 20, 500, 60);
    const auto lines = redLines();
    ASSERT_EQ(lines.size(), 2u);
    const PlotPoint start = toPlot(lines[0].x1, lines[0].y1);
    expectClose(start.flow, 0, kPlotTolerance);
    expectClose(start.pressure, 8.66, kPlotTolerance);
    expectMarkerAt({500, 60});
    const PlotPoint end = toPlot(lines[1].x2, lines[1].y2);
    EXPECT_EQ(lines[1].y2, 20) << "the line leaves the paper at its top border";
    expectClose(end.flow, line.flowAt(100), kPlotTolerance);
    expectClose(end.flow, 683, 1);
    EXPECT_EQ(graphValue("DemandFlow"), 500);
    EXPECT_EQ(graphValue("DemandPres"), 60);
}

TEST_F(DemandWindowTest, GraphBalancesTheInRackDemandOnlyWhileBalanceIsChecked) {
    run(R"js([{"menu":"mnuDemand"},{"set":"Demand.Flow","text":"500"},
            {"set":"Demand.Pres","text":"60"},{"set":"Demand.Elev","text":"20"},
            {"click":"Demand.Bal"},{"set":"Demand.Gpm","text":"200"},
            {"set":"Demand.Psi","text":"80"},{"set":"Demand.Elev2","text":"10"},
            {"menu":"mnuGraphDemandSupply"}])js");
    const SystemLine ceiling = SystemLine::through(8.66, 500, 60);
    // The ceiling line carries about 597 gpm at the in-rack 80 psi, since 71.34^0.54 ≈ 10.02 and c
    // ≈ 59.6. Adding the 200 gpm in-rack flow gives about 797 gpm, the balanced demand at 80 psi.
    const double total = 200 + ceiling.flowAt(80);
    expectClose(graphValue("DemandFlow"), total, kPlotTolerance);
    expectClose(graphValue("DemandFlow"), 797, 0.5);
    EXPECT_EQ(graphValue("DemandPres"), 80);
    // Two markers show the balance: the ceiling demand moved up to 80 psi, and the total beside
    // it.
    expectMarkerAt({ceiling.flowAt(80), 80});
    expectMarkerAt({total, 80});

    // Unchecking Balance and graphing again returns to the plain ceiling demand, though the
    // in-rack fields still hold their values.
    run(R"js([{"click":"Demand.Bal"},{"menu":"mnuGraphDemandSupply"}])js");
    EXPECT_EQ(graphValue("DemandFlow"), 500) << "unchecked, the in-rack demand is ignored";
    EXPECT_EQ(graphValue("DemandPres"), 60);
}

TEST_F(DemandWindowTest, GraphMarksEightyFivePercentOfTheDemand) {
    run(R"js([{"menu":"mnuDemand"},{"set":"Demand.Flow","text":"500"},
            {"set":"Demand.Pres","text":"60"},{"set":"Demand.Elev","text":"20"},
            {"click":"Demand.NA"},{"menu":"mnuGraphDemandSupply"}])js");
    const SystemLine line = SystemLine::through(8.66, 500, 60);
    // NA adds a marker at 85% of the flow, 0.85 × 500 = 425 gpm, placed on the system line at
    // about 46.5 psi.
    expectMarkerAt({425, line.pressureAt(425)});
    expectMarkerAt({425, 46.5}, 0.05);
}

TEST_F(DemandWindowTest, GraphUsesTheMetricWaterColumnAndScale) {
    run(R"js([{"menu":"mnuUK"},{"menu":"mnuDemand"},{"set":"Demand.Flow","text":"2000"},
            {"set":"Demand.Pres","text":"4"},{"set":"Demand.Elev","text":"10"},
            {"menu":"mnuGraphDemandSupply"}])js");
    // In metric the flow scale runs to 5000 lpm and the pressure scale to 5 bar. The elevation
    // pressure is 0.0979 × 10 = 0.979 bar, and the continuation ends where the line reaches the 5
    // bar limit.
    ASSERT_EQ(limits().flowLimit, 5000);
    ASSERT_EQ(limits().pressureLimit, 5);
    const SystemLine line = SystemLine::through(0.0979 * 10, 2000, 4);
    const auto lines = redLines();
    ASSERT_EQ(lines.size(), 2u);
    expectClose(toPlot(lines[0].x1, lines[0].y1).pressure, 0.979, kPlotTolerance);
    expectMarkerAt({2000, 4});
    EXPECT_EQ(lines[1].y2, 20);
    expectClose(toPlot(lines[1].x2, lines[1].y2).flow, line.flowAt(5), kPlotTolerance);
    EXPECT_EQ(graphValue("DemandFlow"), 2000);
}

// Rows 0, 1 and 3 hold a flow, and each draws a marker, its description in bold italic Arial, and
// a red line with its continuation. Row 2 is empty and row 4 has only a description, so neither
// draws anything. The largest flow and pressure, 900 and 70, come from row 1.
TEST_F(DemandWindowTest, GraphDrawsDescribedMultipleDemands) {
    run(R"js([{"menu":"mnuMDemand"},
            {"set":"MDemand.Description(0)","text":"North"},{"set":"MDemand.Flow(0)","text":"600"},
            {"set":"MDemand.Pres(0)","text":"55"},{"set":"MDemand.Elev(0)","text":"15"},
            {"set":"MDemand.Description(1)","text":"South"},{"set":"MDemand.Flow(1)","text":"900"},
            {"set":"MDemand.Pres(1)","text":"70"},{"set":"MDemand.Elev(1)","text":"25"},
            {"set":"MDemand.Description(3)","text":"East"},{"set":"MDemand.Flow(3)","text":"300"},
            {"set":"MDemand.Pres(3)","text":"40"},{"set":"MDemand.Elev(3)","text":"10"},
            {"set":"MDemand.Description(4)","text":"Nothing"},
            {"menu":"mnuGraphDemandSupply"}])js");
    EXPECT_EQ(graphValue("MaxMDemandFlow"), 900);
    EXPECT_EQ(graphValue("MaxMDemandPres"), 70);
    expectMarkerAt({600, 55});
    expectMarkerAt({900, 70});
    expectMarkerAt({300, 40});
    std::vector<std::string> descriptions;
    for (const graph::Primitive& p : graph().canvas().drawn().items()) {
        if (p.kind == graph::Primitive::Kind::Text) {
            descriptions.push_back(p.text);
            EXPECT_EQ(p.font.name, "Arial");
            EXPECT_TRUE(p.font.bold && p.font.italic);
        }
    }
    EXPECT_EQ(descriptions, (std::vector<std::string>{"North", "South", "East"}));
    EXPECT_EQ(redLines().size(), 6u) << "three lines, each with its continuation";
}

}  // namespace
}  // namespace floquist
