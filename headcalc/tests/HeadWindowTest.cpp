/*
 * Drives the head by head worksheet window through scripted steps: menu picks, clicks, typed
 * fields, dialog answers and double-clicks. It then checks control text, visibility, enabled state
 * and the messages shown. The HeadWindowTest fixture opens the worksheet from the demand window
 * and types the worked example. It also collects the message questions the scripted platform
 * recorded, and reads enabled state and captions. The tests cover the round trips between the
 * worksheet and the demand, tree, grid and friction windows; unit captions and field checks; how
 * headings wrap; saving and opening files; and paging the rows.
 */
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <string>
#include <utility>
#include <vector>

#include "ui/Controls.h"
#include "ui/HeadingLabel.h"
#include "headcalc/HeadWindow.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

class HeadWindowTest : public ProgramFixture {
  protected:
    // windowAs returns a pointer that is dereferenced without a check, so this needs the worksheet
    // window to exist in the program.
    Head& window() { return *program().windowAs<Head>(WindowId::Worksheet); }

    // The demand window opens the worksheet, in International units when asked.
    void openFromDemand(bool international = false) {
        // The unit system is picked from the menu before the demand window opens, so the worksheet
        // opens in those units.
        steps({menuStep(international ? "mnuUK" : "mnuUS"), menuStep("mnuDemand"),
               clickStep("Demand.cmdHead")});
    }
    // The worked example typed in, then CalcGrid and CalcK.
    void typeWorkedExample() {
        QJsonArray list = {setStep("Head.P(0)", "7")};
        for (int row = 0; row < 4; ++row) {
            list.append(setStep(QStringLiteral("Head.K(%1)").arg(row), "5.6"));
            list.append(setStep(QStringLiteral("Head.D(%1)").arg(row), "1.049"));
            list.append(setStep(QStringLiteral("Head.L(%1)").arg(row), "10"));
        }
        list.append(clickStep("Head.Recalc"));
        list.append(clickStep("Head.cmdCalcArea"));
        steps(list);
    }
    std::vector<std::pair<QString, QString>> messages() {
        std::vector<std::pair<QString, QString>> shown;
        // Only questions of kind "message" are kept, so file dialog answers do not count as
        // messages.
        for (const ScriptedPlatform::Question& q : platform().questions()) {
            if (q.kind == QLatin1String("message")) {
                shown.emplace_back(q.title, q.text);
            }
        }
        return shown;
    }
    bool enabled(const QString& qualified) {
        // The state is read through the same qualified names that the steps use, such as
        // "Demand.Tree".
        return controlState(qualified).value(QLatin1String("enabled")).toBool();
    }
    QString caption(const QString& name) {
        return windowState(name).value(QLatin1String("caption")).toString();
    }
};

TEST_F(HeadWindowTest, WorkedExampleThroughTheDemandWindow) {
    openFromDemand();
    EXPECT_TRUE(visible("Head"));
    EXPECT_FALSE(visible("Demand"));
    EXPECT_EQ(text("Head.Logic"), "Head");
    EXPECT_EQ(caption("Head"), "Head by Head Worksheet");
    // The row labels count from 1, so the label at index 25 reads 26.
    EXPECT_EQ(text("Head.Label11(25)"), "26");
    typeWorkedExample();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(text("Head.hf(3)"), "23.3");
    EXPECT_EQ(text("Head.q(3)"), "71.9");
    EXPECT_EQ(text("Head.F(3)"), "13.88");
    EXPECT_EQ(text("Head.P(4)"), "31.18");
    EXPECT_EQ(text("Head.P(25)"), "31.18");
    EXPECT_EQ(text("Head.Keq"), "12.9");
    EXPECT_EQ(text("Head.Flow"), "71.9");
    EXPECT_EQ(text("Head.Pres"), "31.18");
    // Focus can only be checked while the window is active, so a run in which the window is not
    // active still passes.
    EXPECT_TRUE(window().findChild<QLineEdit*>(QStringLiteral("K(0)"))->hasFocus() ||
                !window().isActiveWindow());

    // Paste hides the worksheet, keeps its data and fills the demand.
    steps({clickStep("Head.Paste")});
    EXPECT_FALSE(visible("Head"));
    EXPECT_TRUE(visible("Demand"));
    EXPECT_EQ(text("Demand.Flow"), "71.9");
    EXPECT_EQ(text("Demand.Pres"), "31.18");
    // Opening the worksheet again after Paste shows the kept Keq, which proves Paste only hid it.
    steps({clickStep("Demand.cmdHead")});
    EXPECT_EQ(text("Head.Keq"), "12.9");

    // Exit discards the worksheet and enables the demand window's calculators again.
    steps({clickStep("Head.Exit")});
    EXPECT_TRUE(visible("Demand"));
    EXPECT_TRUE(enabled("Demand.Tree"));
    EXPECT_TRUE(enabled("Demand.Grid"));
    // After Exit the worksheet fields read back as 0, because Exit clears the data and does not
    // just hide the window.
    EXPECT_EQ(text("Head.Keq"), "0");
    EXPECT_EQ(text("Head.P(0)"), "0");
}

TEST_F(HeadWindowTest, PasteWithBalancedInRackWritesOnlyTheInRackFields) {
    openFromDemand();
    typeWorkedExample();
    steps({setStep("Head.Elev", "12"), clickStep("Head.cmdCalcArea"), clickStep("Head.Paste")});
    // The first paste fills Flow and Pres. With Bal chosen, the second paste must leave them alone
    // and fill Gpm, Psi and Elev2.
    steps({clickStep("Demand.Bal"), clickStep("Demand.cmdHead"), clickStep("Head.Paste")});
    EXPECT_EQ(text("Demand.Gpm"), "71.9");
    EXPECT_EQ(text("Demand.Psi"), "36.38");  // 31.18 + 0.433 × 12
    EXPECT_EQ(text("Demand.Elev2"), "12");
    EXPECT_EQ(text("Demand.Flow"), "71.9");  // from the first paste, unchanged
    EXPECT_EQ(text("Demand.Pres"), "36.38");
}

TEST_F(HeadWindowTest, InternationalCaptionsAndFieldChecks) {
    openFromDemand(true);
    EXPECT_EQ(text("Head.Label1"), "Elevation (m)");
    EXPECT_EQ(text("Head.Label32"), "K factor (lpm/ bar^.5)");
    EXPECT_EQ(text("Head.Label7"), "Keq (lpm/bar^x)");
    // Two bad entries give only one message. The K factor's is shown, while the C factor's text is
    // put back to 120 silently.
    steps({setStep("Head.K(2)", "1803"), setStep("Head.Cfactor", "x")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Head by Head Worksheet Error");
    EXPECT_EQ(messages()[0].second, "Kfactor must be a positive number less than 1802");
    EXPECT_EQ(text("Head.K(2)"), "0");
    EXPECT_EQ(text("Head.Cfactor"), "120");

    // With schedule 40 chosen, a typed diameter is changed once when it is entered and again by
    // Recalc.
    steps({clickStep("Head.Forty"), setStep("Head.D(0)", "50")});
    EXPECT_EQ(text("Head.D(0)"), "52.5");
    steps({clickStep("Head.Recalc")});
    EXPECT_EQ(text("Head.D(0)"), "53.05");
}

// The column headings break only at their spaces, so that a unit is never split across
// lines, and every line stands inside the heading, in both unit systems.
TEST_F(HeadWindowTest, ColumnHeadingsKeepTheirUnitsWhole) {
    for (const bool international : {false, true}) {
        SCOPED_TRACE(international ? "International" : "English");
        openFromDemand(international);
        for (const char* name :
             {"Label6", "Label32", "Label9", "Label2", "Label3", "Label4", "Label5", "Label12"}) {
            auto* heading = window().findChild<HeadingLabel*>(QString::fromUtf8(name));
            ASSERT_NE(heading, nullptr) << name;
            const QStringList lines = HeadingLabel::linesOf(
                heading->text(), heading->fontMetrics(), heading->contentsRect().width());
            // Joining the lines with single spaces gives back the simplified text, so every break
            // fell at a space and no word was lost.
            EXPECT_EQ(lines.join(' '), heading->text().simplified()) << name;
            EXPECT_LE(lines.size() * heading->fontMetrics().lineSpacing(),
                      heading->contentsRect().height())
                << name;
            for (const QString& line : lines) {
                // A line with no space cannot be broken, so it may overflow the width. Every other
                // line must fit.
                EXPECT_TRUE(!line.contains(' ') || heading->fontMetrics().horizontalAdvance(line) <=
                                                       heading->contentsRect().width())
                    << line.toStdString();
            }
        }
        const QString kUnit = international ? QStringLiteral("bar^.5)") : QStringLiteral("psi^.5)");
        auto* kHeading = window().findChild<HeadingLabel*>(QStringLiteral("Label32"));
        EXPECT_TRUE(HeadingLabel::linesOf(kHeading->text(), kHeading->fontMetrics(),
                                          kHeading->contentsRect().width())
                        .last()
                        .endsWith(kUnit));
        // Exit ends each pass, so the next openFromDemand starts with a new worksheet in the other
        // units.
        steps({clickStep("Head.Exit")});
    }
}

TEST_F(HeadWindowTest, SaveAndOpenRoundTripAndARefusedFileChangesNothing) {
    openFromDemand();
    typeWorkedExample();
    const QString path = filePath("line.hbh");
    steps({answerStep(path), clickStep("Head.Save")});
    EXPECT_EQ(caption("Head"), "Head by Head Worksheet - " + QFileInfo(path).absoluteFilePath());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // A saved file has 212 CRLF-ended lines, one per field.
    EXPECT_EQ(bytes.count("\r\n"), 212);
    saved.close();

    // A truncated copy is refused with a message and no field changes.
    QFile truncated(filePath("short.hbh"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The copy ends at the first line break at or after byte 600, which leaves a file that is
    // short of lines.
    truncated.write(bytes.left(bytes.indexOf("\r\n", 600)));
    truncated.close();
    // Clear and K(0) = 8 put a known value in the worksheet, so it is clear whether the refused
    // open changed anything.
    steps({clickStep("Head.Clear"), setStep("Head.K(0)", "8"), answerStep(filePath("short.hbh")),
           clickStep("Head.Open")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].second.indexOf("short.hbh"), -1);
    EXPECT_NE(messages()[0].second.indexOf("no field was changed"), -1);
    EXPECT_EQ(text("Head.K(0)"), "8");
    EXPECT_EQ(text("Head.P(4)"), "0");

    // A cancelled dialog does nothing; the good file opens whole.
    steps({clickStep("Head.Open")});
    EXPECT_EQ(text("Head.K(0)"), "8");
    steps({answerStep(path), clickStep("Head.Open")});
    EXPECT_EQ(text("Head.K(0)"), "5.6");
    EXPECT_EQ(text("Head.P(4)"), "31.18");
    EXPECT_EQ(text("Head.Keq"), "12.9");

    // In an International window the same file opens converted.
    steps({clickStep("Head.Exit"), menuStep("mnuUK"), menuStep("mnuDemand"),
           clickStep("Demand.cmdHead"), answerStep(path), clickStep("Head.Open")});
    EXPECT_EQ(text("Head.K(0)"), "81");
    EXPECT_EQ(text("Head.P(0)"), "0.483");
    EXPECT_EQ(text("Head.D(0)"), "26.64");
}

TEST_F(HeadWindowTest, ASaveThatFailsSaysSoAndKeepsTheCaption) {
    openFromDemand();
    steps({answerStep(filePath("missing/line.hbh")), clickStep("Head.Save")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].second.indexOf("Nothing was saved"), -1);
    // The caption gains a path only after a successful save, so here it keeps the bare title.
    EXPECT_EQ(caption("Head"), "Head by Head Worksheet");
}

// The tree and grid calculators open the worksheet for a K factor by a double-click on their
// `Kfactor` box; the worksheet's Paste writes `Keq` back into that box.
TEST_F(HeadWindowTest, KFactorModesForTheCalculators) {
    steps({menuStep("mnuUK"), menuStep("mnuDemand"), clickStep("Demand.Tree"),
           setStep("TreeCalc.Kfactor", "80"), QJsonObject{{"dblclick", "TreeCalc.Kfactor"}}});
    EXPECT_FALSE(visible("TreeCalc"));
    EXPECT_EQ(caption("Head"), "K factor Calculation");
    EXPECT_EQ(text("Head.Logic"), "Tree");
    EXPECT_EQ(text("Head.K(0)"), "80");
    EXPECT_EQ(text("Head.P(0)"), "2.068");
    EXPECT_EQ(text("Head.Label1"), "Elevation (m)");
    // Kfactor mode hides the elevation, Flow, Pres and schedule controls, and disables Print, Open
    // and Save.
    for (const char* hidden : {"Elev", "Label1", "Flow", "Label8", "Pres", "Label10", "Label13",
                               "Actual", "Forty", "Ten"}) {
        EXPECT_FALSE(visible(QStringLiteral("Head.") + hidden)) << hidden;
    }
    for (const char* disabled : {"Print", "Open", "Save"}) {
        EXPECT_FALSE(enabled(QStringLiteral("Head.") + disabled)) << disabled;
    }

    // Paste before CalcK does nothing; elevation changes are forced to 0.
    steps({clickStep("Head.Paste")});
    EXPECT_TRUE(visible("Head"));
    steps({setStep("Head.K(1)", "80"), setStep("Head.D(0)", "26.64"), setStep("Head.L(0)", "3"),
           setStep("Head.E(0)", "2"), clickStep("Head.Recalc"), clickStep("Head.cmdCalcArea")});
    // The elevation change of 2 typed in is read back as 0 after the calculation.
    EXPECT_EQ(text("Head.E(0)"), "0");
    const QString keq = text("Head.Keq");
    EXPECT_NE(keq, "0");
    steps({clickStep("Head.Paste")});
    EXPECT_EQ(text("TreeCalc.Kfactor"), keq);
    EXPECT_FALSE(visible("Head"));
    EXPECT_TRUE(visible("TreeCalc"));
    // The worksheet returns to Head mode after a calculator paste: its logic, the elevation
    // control and the Save button all go back.
    EXPECT_EQ(text("Head.Logic"), "Head");  // discarded
    EXPECT_TRUE(visible("Head.Elev"));
    EXPECT_TRUE(enabled("Head.Save"));

    // English Grid mode: the schedule stays; Paste returns to the grid calculator.
    steps({clickStep("TreeCalc.Exit"), menuStep("mnuUS"), menuStep("mnuDemand"),
           clickStep("Demand.Grid"), setStep("GridCalc.Kfactor", "5.6"),
           QJsonObject{{"dblclick", "GridCalc.Kfactor"}}});
    EXPECT_EQ(text("Head.Logic"), "Grid");
    // Grid mode starts P(0) at a different value from Tree mode's 2.068, and keeps the schedule
    // options visible.
    EXPECT_EQ(text("Head.P(0)"), "30");
    EXPECT_TRUE(visible("Head.Forty"));
    steps({clickStep("Head.Recalc"), clickStep("Head.cmdCalcArea")});
    const QString gridKeq = text("Head.Keq");
    steps({clickStep("Head.Paste")});
    EXPECT_FALSE(visible("Head"));
    EXPECT_TRUE(visible("GridCalc"));
    EXPECT_EQ(text("GridCalc.Kfactor"), gridKeq);
}

TEST_F(HeadWindowTest, FitOpensTheFrictionWindowAndItsPasteWritesTheLength) {
    openFromDemand();
    // Command3 hands row 2's diameter and length to the friction window and hides the worksheet.
    steps({setStep("Head.D(2)", "1.049"), setStep("Head.L(2)", "10"), clickStep("Head.Command3")});
    EXPECT_FALSE(visible("Head"));
    EXPECT_TRUE(visible("Friction"));
    EXPECT_EQ(text("Friction.Logic"), "Head");
    EXPECT_EQ(text("Friction.Dia(0)"), "1.049");
    EXPECT_EQ(text("Friction.Length(0)"), "10");
    // The friction window's Paste returns to the worksheet, because its Logic is "Head".
    steps({setStep("Friction.T(0)", "1"), clickStep("Friction.Calc"), clickStep("Friction.Paste")});
    EXPECT_TRUE(visible("Head"));
    EXPECT_EQ(text("Head.L(2)"), "15.00");  // 10 ft and one tee of 5 ft
}

TEST_F(HeadWindowTest, PageDownScrollsTheRowsByTheScrollBarHeight) {
    openFromDemand();
    auto* bar = window().findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    QWidget* rows = window().findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_TRUE(bar && rows);
    // A maximum above 0 means the rows do overflow, so there is something to scroll.
    EXPECT_GT(bar->maximum(), 0);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(rows, &pageDown);
    // Each page key moves the bar by its own height, kept within 0 and the maximum.
    EXPECT_EQ(bar->value(), std::min(bar->height(), bar->maximum()));
    QApplication::sendEvent(rows, &pageDown);
    QApplication::sendEvent(rows, &pageDown);
    // Three page-downs in all reach the bottom, and four page-ups bring the bar back to 0.
    EXPECT_EQ(bar->value(), bar->maximum());
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    for (int i = 0; i < 4; ++i) {
        QApplication::sendEvent(rows, &pageUp);
    }
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace floquist
