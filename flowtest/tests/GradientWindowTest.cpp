/*
 * Drives the gradient analysis window through scripted actions from the calculator-window fixture.
 * The tests cover opening it from the menu with the right unit captions, the field checks, the
 * loss of each stretch between consecutive gauges, the refusals before a C-factor solve, the round
 * trip through the friction window, and column and window clearing. Each action list goes to
 * run(). setQuietly fills a box without raising its checks, so a test can prepare state whose
 * messages it does not want. Results are read back as box texts, captions, visibility, enabled
 * flags and the messages shown.
 */
#include <QFileInfo>

#include "flowtest/GradientWindow.h"
#include "friction/FrictionWindow.h"
#include "friction/tests/CalculatorWindowFixture.h"

namespace floquist {
namespace {

// Adds one shared setup to the fixture: a complete three-gauge entry whose losses the friction
// round trip and the clearing tests start from.
class GradientWindowTest : public CalculatorWindowFixture {
  protected:
    // Three gauges at 500 gpm: drops of 10, 16 and 22 psi, so both stretches lose 6 psi.
    void enterThreeGauges() {
        run(R"js([{"menu":"mnuGradient"},{"set":"Gradient.Flow","text":"500"},
                  {"set":"Gradient.Stat(0)","text":"70"},{"set":"Gradient.Resid(0)","text":"60"},
                  {"set":"Gradient.Stat(1)","text":"68"},{"set":"Gradient.Resid(1)","text":"52"},
                  {"set":"Gradient.Stat(2)","text":"66"},{"set":"Gradient.Resid(2)","text":"44"},
                  {"click":"Gradient.CalcLoss"}])js");
    }
};

// mnuUK switches to international units before the window opens, so the labels show lpm and bar
// while the control names stay the same.
TEST_F(GradientWindowTest, MenuOpensItWithTheProgramsUnitsAndTheDesignNames) {
    run(R"js([{"menu":"mnuUK"},{"menu":"mnuGradient"}])js");
    EXPECT_TRUE(windowVisible("Gradient"));
    EXPECT_EQ(caption("Gradient"), "Gradient Analysis");
    for (const auto& [label, international] : {std::pair{"Label4", "Flow (lpm)"},
                                               {"Label2", "Static (bar)"},
                                               {"Label3", "Resid (bar)"},
                                               {"Label5", "Loss (bar)"},
                                               {"Label1", "Location"},
                                               {"Label6", "C factor"}}) {
        EXPECT_EQ(text(QStringLiteral("Gradient.%1").arg(label)), international);
    }
    EXPECT_EQ(text("Gradient.Location(0)"), "Flow");
    EXPECT_EQ(text("Gradient.Location(1)"), "Gauge1 ");
    EXPECT_EQ(text("Gradient.Location(10)"), "Gauge10");

    // 38001 lpm is over the limit, so one error is shown and Flow is reset to 0. The static
    // pressure of 28 passes its check silently and is kept.
    run(R"js([{"set":"Gradient.Flow","text":"38001"},{"set":"Gradient.Stat(4)","text":"28"}])js");
    const std::vector<QString> expected = {
        "Gradient Error: Flow must be greater than zero and less than 38,000 lpm"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(text("Gradient.Flow"), "0");
    EXPECT_EQ(text("Gradient.Stat(4)"), "28");
}

// A stretch's loss is the drop at the next gauge minus the drop at its own gauge. Here the drops
// are 10, 16 and 8 (66 - 58), so Loss(0) = 16 - 10 = 6 and Loss(1) = 8 - 16 = -8.
TEST_F(GradientWindowTest, CalcLossGivesEachStretchTheGrowthOfTheDrop) {
    run(R"js([{"menu":"mnuGradient"}])js");
    // Set before the calculation so the test can show it survives: gauge 4 gets a static pressure
    // but no residual, so stretch 2 has nothing to compute from.
    setQuietly("Gradient", "Loss(2)", "4");
    run(R"js([{"set":"Gradient.Stat(0)","text":"70"},{"set":"Gradient.Resid(0)","text":"60"},
              {"set":"Gradient.Stat(1)","text":"68"},{"set":"Gradient.Resid(1)","text":"52"},
              {"set":"Gradient.Stat(2)","text":"66"},{"set":"Gradient.Resid(2)","text":"58"},
              {"set":"Gradient.Stat(3)","text":"64"},{"click":"Gradient.CalcLoss"}])js");
    EXPECT_EQ(text("Gradient.Loss(0)"), "6");
    EXPECT_EQ(text("Gradient.Loss(1)"), "0");  // negative: reported and zeroed
    EXPECT_EQ(text("Gradient.Loss(2)"), "4");  // gauge 4 has no residual: left as it was
    const std::vector<QString> expected = {
        "Gradient Error: Negative loss, calculation aborted, omit entry"};
    EXPECT_EQ(messages(), expected);
}

// Each case must stop CalcC before the friction window opens. The cases are a zero flow (reported
// in gpm, the default units), a gap between Loss(0) and Loss(2), and a stretch 0 that already
// holds a C factor, leaving the next stretch with no loss.
TEST_F(GradientWindowTest, CalcCRefusals) {
    struct Case {
        const char* flow;
        std::vector<std::pair<const char*, const char*>> boxes;
        const char* message;
    };
    const Case cases[] = {
        {"0",
         {{"Loss(0)", "6"}},
         "Gradient Error: Flow must be greater than zero and less than 10,000 gpm"},
        {"500",
         {{"Loss(0)", "4"}, {"Loss(2)", "3"}},
         "Gradient Error: Blank entry detected, entries should be consectutive"},
        {"500",
         {{"Loss(0)", "6"}, {"CFactor(0)", "100"}},
         "Gradient Error: C Factor Calculation aborted, No corresponding loss"},
    };
    for (const Case& c : cases) {
        // Restarts the fixture so messages and open windows from the previous case do not carry
        // over.
        start();
        run(R"js([{"menu":"mnuGradient"}])js");
        setQuietly("Gradient", "Flow", c.flow);
        for (const auto& [name, value] : c.boxes) {
            setQuietly("Gradient", name, value);
        }
        run(R"js([{"click":"Gradient.CalcC"}])js");
        const std::vector<QString> expected = {c.message};
        EXPECT_EQ(messages(), expected);
        EXPECT_TRUE(windowVisible("Gradient"));
        EXPECT_FALSE(windowVisible("Friction"));
    }
}

TEST_F(GradientWindowTest, CFactorRoundTripThroughTheFrictionWindow) {
    enterThreeGauges();
    ASSERT_EQ(text("Gradient.Loss(0)"), "6");
    ASSERT_EQ(text("Gradient.Loss(1)"), "6");
    // CalcC hands the flow and the loss of the first stretch whose C factor is 0 to the friction
    // window, which replaces the gradient window on screen.
    run(R"js([{"click":"Gradient.CalcC"}])js");
    EXPECT_FALSE(windowVisible("Gradient"));
    EXPECT_TRUE(windowVisible("Friction"));
    EXPECT_EQ(caption("Friction"), "Calculate C for Gradient Analysis");
    EXPECT_EQ(text("Friction.Logic"), "Gradient");
    EXPECT_EQ(text("Friction.Flow"), "500");
    EXPECT_EQ(text("Friction.TotalLoss"), "6.00");  // a handed-over result, in its pattern
    // The handed-over values are locked, the CalcC option is checked and cannot be changed, and
    // Paste takes the place of CalcLoss.
    EXPECT_FALSE(enabled("Friction.Flow"));
    EXPECT_FALSE(enabled("Friction.TotalLoss"));
    EXPECT_FALSE(enabled("Friction.C"));
    EXPECT_TRUE(flag("Friction.CalcC", "checked"));
    EXPECT_FALSE(enabled("Friction.CalcC"));
    EXPECT_FALSE(visible("Friction.CalcLoss"));
    EXPECT_TRUE(visible("Friction.Paste"));
    EXPECT_EQ(text("Friction.Label8"), "Dia (in.)");

    // 600 ft of 6 in. pipe loses 6 psi at 500 gpm with a C factor a little above 120.
    run(R"js([{"set":"Friction.Dia(0)","text":"6.065"},{"set":"Friction.Length(0)","text":"600"},
              {"click":"Friction.Calc"}])js");
    // No message means the C-factor search converged within its tolerance.
    EXPECT_TRUE(messages().empty());
    const QString c = text("Friction.C");
    // The bounds allow for the rounding of row losses, which shifts the exact C the search stops
    // at.
    EXPECT_GE(c.toInt(), 118);
    EXPECT_LE(c.toInt(), 124);
    // Paste writes C into the first stretch still at 0 and returns to the gradient window. It also
    // resets Friction.Logic, so a later independent use of the friction window is not in gradient
    // mode.
    run(R"js([{"click":"Friction.Paste"}])js");
    EXPECT_TRUE(windowVisible("Gradient"));
    EXPECT_FALSE(windowVisible("Friction"));
    EXPECT_EQ(text("Gradient.CFactor(0)"), c);
    EXPECT_EQ(text("Gradient.CFactor(1)"), "0");
    EXPECT_EQ(text("Friction.Logic"), "Friction");

    // The next press solves the next stretch; Clear there takes the gradient's flow again.
    run(R"js([{"click":"Gradient.CalcC"},{"set":"Friction.Dia(0)","text":"8"},
              {"click":"Friction.Clear"}])js");
    // Clear zeroes the pipe rows but keeps the handed-over loss and restores Flow through the
    // gradient window's flow.
    EXPECT_EQ(text("Friction.TotalLoss"), "6.00");
    EXPECT_EQ(text("Friction.Flow"), "500");
    EXPECT_EQ(text("Friction.Dia(0)"), "0");
    // Exit returns without pasting, so stretch 1 still has no C factor.
    run(R"js([{"click":"Friction.Exit"}])js");
    EXPECT_TRUE(windowVisible("Gradient"));
    EXPECT_EQ(text("Gradient.CFactor(1)"), "0");
}

// Only Location(3) is set through run(), yet both boxes end up cut to ten characters and two
// messages appear. Only the first message's text is checked.
TEST_F(GradientWindowTest, LongLocationNamesAreCutToTenCharacters) {
    run(R"js([{"menu":"mnuGradient"}])js");
    setQuietly("Gradient", "Location(7)", "123456789012");
    run(R"js([{"set":"Gradient.Location(3)","text":"Hydrant ABC1"}])js");
    EXPECT_EQ(text("Gradient.Location(3)"), "Hydrant AB");
    EXPECT_EQ(text("Gradient.Location(7)"), "1234567890");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0],
              "Gradient Error: String Length too long, should not exceed 10 characters");
}

// Double-clicking any box of a column clears the whole column. Loss(5) empties Loss(0) but leaves
// the C factors, and CFactor(8) then empties CFactor(0).
TEST_F(GradientWindowTest, DoubleClickClearsAColumnAndClearKeepsTheNames) {
    enterThreeGauges();
    setQuietly("Gradient", "CFactor(0)", "120");
    setQuietly("Gradient", "Location(2)", "Hydrant 4");
    run(R"js([{"dblclick":"Gradient.Loss(5)"}])js");
    EXPECT_EQ(text("Gradient.Loss(0)"), "0");
    EXPECT_EQ(text("Gradient.CFactor(0)"), "120");
    run(R"js([{"dblclick":"Gradient.CFactor(8)"}])js");
    EXPECT_EQ(text("Gradient.CFactor(0)"), "0");

    // Clear zeroes every numeric box but leaves edited location names alone. Only exiting and
    // reopening brings back the default names.
    run(R"js([{"click":"Gradient.Clear"}])js");
    for (const char* name : {"Flow", "Stat(0)", "Resid(2)", "Loss(1)"}) {
        EXPECT_EQ(text(QStringLiteral("Gradient.%1").arg(name)), "0") << name;
    }
    EXPECT_EQ(text("Gradient.Location(2)"), "Hydrant 4");

    run(R"js([{"click":"Gradient.Exit"},{"menu":"mnuGradient"}])js");
    EXPECT_EQ(text("Gradient.Location(2)"), "Gauge2");
}

TEST_F(GradientWindowTest, PrintRendersTheReport) {
    const QString pdf = filePath("gradient.pdf");
    enterThreeGauges();
    // Queues the file path as the platform's reply to the prompt that Print raises, so the report
    // is written there. A non-empty file is the only thing checked.
    platform().queueReply(pdf);
    run(R"js([{"click":"Gradient.Print"}])js");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace
}  // namespace floquist
