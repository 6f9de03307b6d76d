/*
 * Drives the tree calculator window through the program's scripted runner and checks what a user
 * would see after each step. The fixture opens the window from the Demand window and types one
 * worked design. The tests then press Calc&Area and Calc&Dem, paste the demand back, save and
 * reopen files across unit systems, hand off to the friction and head worksheets, and print. Each
 * run() call applies a JSON list of menu, click, set, key and dblclick steps in order. Later
 * expectations therefore depend on the state that earlier steps left in the window and in the
 * program, and messages() reads back the messages shown so far.
 */
#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QString>
#include <QStringList>

#include "friction/tests/CalculatorWindowFixture.h"
#include "tree/TreeCalcWindow.h"

namespace floquist {
namespace {

// Adds the two step sequences that several tests share. openTree comes first in each test that
// uses the window, because the scripted steps address controls of a window that must already be
// open.
class TreeCalcWindowTest : public CalculatorWindowFixture {
  protected:
    // Opens the tree calculator from the Demand window, as a user does.
    void openTree() { run(R"js([{"menu":"mnuDemand"},{"click":"Demand.Tree"}])js"); }

    // Types the example design: # Heads-Pres., K 5.6 at 7 psi, 10 × 12 ft spacing, three 1-in.
    // pipes per line, four 2-in. cross-main segments, 100 ft of 2-1/2-in. feed main.
    void typeExample() {
        // HeadsMEHP is clicked before the entries are typed, so Heads and MEHP are the enabled
        // inputs. After the closing Forty click, the nominal 1, 2 and 2.5 diameters read 1.049,
        // 2.067 and 2.469, as the next test checks.
        run(R"js([{"click":"TreeCalc.HeadsMEHP"},{"set":"TreeCalc.Heads","text":"6"},
            {"set":"TreeCalc.MEHP","text":"7"},{"set":"TreeCalc.Kfactor","text":"5.6"},
            {"set":"TreeCalc.HdSp","text":"10"},{"set":"TreeCalc.LineSp","text":"12"},
            {"set":"TreeCalc.txtLongBranchDia(0)","text":"1"},
            {"set":"TreeCalc.txtLongBranchDia(1)","text":"1"},
            {"set":"TreeCalc.txtLongBranchDia(2)","text":"1"},
            {"set":"TreeCalc.txtCrossDia(0)","text":"2"},{"set":"TreeCalc.txtCrossNo(0)","text":"4"},
            {"set":"TreeCalc.txtFeedDia(0)","text":"2.5"},
            {"set":"TreeCalc.txtFeedLength(0)","text":"100"},
            {"click":"TreeCalc.Forty"}])js");
    }

    // Each name is streamed into its own failure and EXPECT_EQ does not stop the test, so one call
    // reports every mismatching control rather than only the first.
    void expectTexts(const std::vector<std::pair<const char*, const char*>>& expected) {
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(text(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
        }
    }

    // Splits on CRLF, the line ending the saved files use. The ending after the last line leaves
    // an empty final piece, which is dropped so the size equals the file's line count (83 below).
    // A failed open is recorded as a failure; the empty read then splits to one empty string,
    // which is dropped, giving an empty list.
    QStringList fileLines(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }
};

// Uses the view's pointer and length instead of relying on a terminating null, since the record's
// names and option names come as std::string_view.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The record's names are the window's controls, and every entry of the window is a field of
// the record and every option or check box one of its options: a rename on either side fails
// here rather than reading a default.
TEST_F(TreeCalcWindowTest, TheFieldRecordNamesEveryControlOfTheWindow) {
    openTree();
    // ASSERT rather than EXPECT: every check below dereferences the window, so a missing window or
    // one of another type must end the test here.
    auto* window = program().windowAs<TreeCalc>(WindowId::Tree);
    ASSERT_TRUE(window);
    QSet<QString> entries;
    // Forward direction: each field of the record must have a line edit with exactly its name. The
    // names are gathered into entries for the reverse check further down.
    for (const tree::TreeField field : tree::allTreeFields()) {
        const QString name = qs(tree::treeFieldName(field));
        entries.insert(name);
        EXPECT_TRUE(window->findChild<QLineEdit*>(name)) << name.toStdString();
    }
    // The three single choices plus every shape option must each be a checkable button of the same
    // name; a plain push button with that name would fail.
    QSet<QString> options = {qs(tree::kDensityModeName), qs(tree::kHeadsModeName),
                             qs(tree::kSlopeDirectionName)};
    for (const std::string_view name : tree::kShapeOptionNames) {
        options.insert(qs(name));
    }
    for (const QString& name : std::as_const(options)) {
        auto* button = window->findChild<QAbstractButton*>(name);
        EXPECT_TRUE(button && button->isCheckable()) << name.toStdString();
    }
    // Reverse direction: any named line edit must be a field of the record. Edits with an empty
    // object name are passed over.
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->objectName().isEmpty() || entries.contains(edit->objectName()))
            << edit->objectName().toStdString();
    }
    // Besides the record's options, To Network's own choice of the whole floor, which no file
    // keeps.
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        EXPECT_TRUE(!button->isCheckable() || options.contains(button->objectName()) ||
                    button->objectName() == "WholeFloor")
            << button->objectName().toStdString();
    }
    // A record set into the window comes back as it went in.
    tree::TreeFields record = tree::designTreeFields(UnitSystem::English);
    record.headsMode = true;
    record.shape = tree::AreaShape::Long;
    record.slopeAlongBranch = true;
    record.texts[tree::TreeField::Heads] = "6";
    // treeCell addresses a row of a table column. Row 4 of FeedLength and row 9 of CrossNo show
    // that rows past the first also survive the round trip.
    record.texts[tree::treeCell(tree::TreeColumn::FeedLength, 4)] = "42";
    record.texts[tree::treeCell(tree::TreeColumn::CrossNo, 9)] = "3";
    // APres is written by Calc&Dem, not typed, so this value checks that output fields are
    // restored by setFields as well as inputs.
    record.texts[tree::TreeField::APres] = "19.59";
    window->setFields(record);
    // Comparing whole records covers every text and option at once, including the untouched
    // defaults from designTreeFields.
    EXPECT_EQ(window->fields(), record);
}

TEST_F(TreeCalcWindowTest, ExampleDesignThroughAreaDemandAndPaste) {
    openTree();
    EXPECT_TRUE(windowVisible("TreeCalc"));
    // While the calculator is open, the Demand window's Grid and cmdHead buttons are disabled. The
    // Exit step near the end of this test enables them again.
    EXPECT_FALSE(enabled("Demand.Grid"));
    EXPECT_FALSE(enabled("Demand.cmdHead"));
    typeExample();
    expectTexts({{"TreeCalc.txtLongBranchDia(0)", "1.049"},
                 {"TreeCalc.txtCrossDia(0)", "2.067"},
                 {"TreeCalc.txtFeedDia(0)", "2.469"}});
    // In # Heads-Pres. mode the density is not typed but worked out by Calc&Area, so its entry is
    // disabled until then.
    EXPECT_FALSE(enabled("TreeCalc.Den"));

    // From 6 heads on 10 × 12 ft spacing the area is 6 × 120 = 720 sq. ft. K 5.6 at 7 psi gives
    // 5.6 × √7 ≈ 14.8 gpm per head, and over 120 sq. ft. that is about 0.12 gpm/sq. ft.
    run(R"js([{"click":"TreeCalc.cmdCalcArea"}])js");
    expectTexts({{"TreeCalc.Den", "0.12"},
                 {"TreeCalc.Area", "720"},
                 {"TreeCalc.HL", "3"},
                 {"TreeCalc.FL", "2"},
                 {"TreeCalc.OH", "0"}});
    run(R"js([{"click":"TreeCalc.cmdCalc"}])js");
    // Pres 24.62 is 7.00 + 10.30 + 3.54 + 3.78 + 0.00, the sum of the five pressures above it.
    // AFlow 86.4 is 0.12 × 720.
    expectTexts({{"TreeCalc.HPres", "7.00"},
                 {"TreeCalc.LPres", "10.30"},
                 {"TreeCalc.CPres", "3.54"},
                 {"TreeCalc.FPres", "3.78"},
                 {"TreeCalc.EPres", "0.00"},
                 {"TreeCalc.Flow", "97.6"},
                 {"TreeCalc.Pres", "24.62"},
                 {"TreeCalc.AFlow", "86.4"},
                 {"TreeCalc.APres", "19.59"}});
    EXPECT_TRUE(messages().empty());
    // The exact network's check under the demand: this design settles.
    EXPECT_TRUE(text("TreeCalc.Balance").startsWith("Exact balance: 97.7 gpm at 24.62 psi.\n"))
        << text("TreeCalc.Balance").toStdString();

    // Paste closes the calculator and fills the Demand window with the calculated demand. Avg is
    // shown unchecked, so the full flow and pressure are what appear.
    run(R"js([{"click":"TreeCalc.Paste"}])js");
    EXPECT_FALSE(windowVisible("TreeCalc"));
    EXPECT_TRUE(windowVisible("Demand"));
    EXPECT_TRUE(visible("Demand.Avg"));
    EXPECT_FALSE(flag("Demand.Avg", "checked"));
    expectTexts({{"Demand.Den", "0.12"},
                 {"Demand.Area", "720"},
                 {"Demand.Flow", "97.6"},
                 {"Demand.Pres", "24.62"}});
    EXPECT_FALSE(enabled("Demand.Grid"));  // Paste leaves the calculator loaded

    // Checking Avg swaps in the area demand (AFlow 86.4 and APres 19.59); unchecking it puts the
    // calculated demand back.
    run(R"js([{"click":"Demand.Avg"}])js");
    expectTexts({{"Demand.Flow", "86.4"}, {"Demand.Pres", "19.59"}});
    run(R"js([{"click":"Demand.Avg"}])js");
    expectTexts({{"Demand.Flow", "97.6"}, {"Demand.Pres", "24.62"}});

    // Reopening the calculator and leaving by Exit resets it. The controls are read after the
    // window has closed: outputs and K read 0, C reads 120, and Density-Area mode is selected
    // again.
    run(R"js([{"click":"Demand.Tree"},{"click":"TreeCalc.Exit"}])js");
    EXPECT_TRUE(windowVisible("Demand"));
    EXPECT_TRUE(enabled("Demand.Grid"));
    EXPECT_TRUE(enabled("Demand.cmdHead"));
    expectTexts({{"TreeCalc.Flow", "0"}, {"TreeCalc.Kfactor", "0"}, {"TreeCalc.Cfactor", "120"}});
    EXPECT_TRUE(flag("TreeCalc.DenArea", "checked"));
}

TEST_F(TreeCalcWindowTest, FieldsLeftAreCheckedWithTheirMessagesAndTitles) {
    run(R"js([{"key":"Ctrl+I"}])js");
    openTree();
    EXPECT_EQ(text("TreeCalc.Label46"), "Density (mm/sq. m)");
    EXPECT_EQ(text("TreeCalc.Label31"), "mm");
    // MEHP 0.05 is below the 0.069 bar minimum and cross-main diameter 300 is above 254 mm, so
    // both are refused. "abc" for the C factor is not numeric and is restored silently. The final
    // MEHP 0.069 is the inclusive lower bound and is accepted.
    run(R"js([{"click":"TreeCalc.HeadsMEHP"},{"set":"TreeCalc.MEHP","text":"0.05"},
        {"set":"TreeCalc.Cfactor","text":"abc"},{"set":"TreeCalc.txtCrossDia(2)","text":"300"},
        {"set":"TreeCalc.Heads","text":"12"},{"set":"TreeCalc.MEHP","text":"0.069"}])js");
    // Two messages in the order of the refused entries. The non-numeric C factor adds none.
    EXPECT_EQ(messages(),
              (std::vector<QString>{
                  "Tree Calculator Error: Enter Positive value for Design Pressure between 0.069 "
                  "and 24.1 bar",
                  "Tree Calcuation Error: Cross Main Diameter must be greater than zero and less "
                  "than 254 mm"}));
    // Refused entries are reset to 0, while the non-numeric C factor returns to its default of
    // 120.
    expectTexts({{"TreeCalc.MEHP", "0.069"},
                 {"TreeCalc.Cfactor", "120"},
                 {"TreeCalc.txtCrossDia(2)", "0"}});

    // Entering a field of a column selects the whole column; leaving it ends the selection.
    ToolWindow* tree = program().window("TreeCalc");
    auto* entered = tree->findChild<EntryField*>("txtFeedLength(3)");
    // The signal is emitted directly, as focus would emit it, so the test need not move keyboard
    // focus.
    emit entered->entered();
    // The feed length column has five rows, 0 to 4, and every one must show a selection.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(tree->findChild<QLineEdit*>(QStringLiteral("txtFeedLength(%1)").arg(i))
                        ->hasSelectedText());
    }
    // A field of another column in the same row stays unselected: the selection follows the
    // column, not the row.
    EXPECT_FALSE(tree->findChild<QLineEdit*>("txtFeedDia(3)")->hasSelectedText());
    entered->leave();
    EXPECT_FALSE(tree->findChild<QLineEdit*>("txtFeedLength(0)")->hasSelectedText());

    // Calc&Dem refuses a cross main with a count but no diameter, naming the row, and changes
    // no output.
    run(R"js([{"set":"TreeCalc.Kfactor","text":"80"},{"set":"TreeCalc.HdSp","text":"3"},
        {"set":"TreeCalc.LineSp","text":"3.5"},{"set":"TreeCalc.txtLongBranchDia(0)","text":"25"},
        {"set":"TreeCalc.txtLongBranchDia(1)","text":"25"},
        {"set":"TreeCalc.txtLongBranchDia(2)","text":"25"},
        {"set":"TreeCalc.txtLongBranchDia(3)","text":"25"},
        {"set":"TreeCalc.txtCrossDia(0)","text":"50"},{"set":"TreeCalc.txtCrossNo(0)","text":"2"},
        {"set":"TreeCalc.txtCrossNo(1)","text":"2"},{"click":"TreeCalc.cmdCalcArea"},
        {"click":"TreeCalc.cmdCalc"}])js");
    EXPECT_EQ(messages().back(),
              "Tree Calculator Error: Cross Data row 2 has 2 segment(s) but no diameter: enter "
              "its diameter.");
    // Flow and HPres still reading 0 shows that the refused Calc&Dem wrote none of its outputs.
    EXPECT_EQ(text("TreeCalc.Flow"), "0");
    EXPECT_EQ(text("TreeCalc.HPres"), "0");
}

TEST_F(TreeCalcWindowTest, SavedFileOpensConvertedInTheOtherUnitSystem) {
    openTree();
    typeExample();
    // The options chosen before Calc&Dem, so that the demand saved is that of the design.
    run(R"js([{"click":"TreeCalc.cmdCalcArea"},{"click":"TreeCalc.LongestArea"},
        {"click":"TreeCalc.SlopeDirection"},{"click":"TreeCalc.cmdCalc"}])js");
    // queueReply supplies the answer that the next file dialog gives, so cmdSave writes to this
    // path without a prompt.
    const QString path = filePath("example.tre");
    platform().queueReply(path);
    run(R"js([{"click":"TreeCalc.cmdSave"}])js");
    // After a save the caption carries the file path.
    EXPECT_EQ(caption("TreeCalc"), "Tree Calculator - " + path);
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 83);
    // The unit system is written as a quoted name on the first line, and booleans are written as
    // #TRUE# or #FALSE#. Numbers are written without a leading zero, as ".12" at index 3 shows;
    // that index holds the density and index 71 the flow.
    EXPECT_EQ(lines[0], "\"English\"");
    EXPECT_EQ(lines[1], "#FALSE#");
    EXPECT_EQ(lines[2], "#TRUE#");
    EXPECT_EQ(lines[3], ".12");
    EXPECT_EQ(lines[13], "1.049");
    EXPECT_EQ(lines[63], "#FALSE#");
    EXPECT_EQ(lines[71], "97.6");
    EXPECT_EQ(lines[80], "#TRUE#");
    EXPECT_EQ(lines[82], "1");

    // A file whose first line names no unit system is refused whole.
    QFile bad(filePath("bad.tre"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Same contents with only the first line replaced by a name that is not a unit system the file
    // format accepts.
    bad.write(("\"Metric\"\r\n" + lines.mid(1).join("\r\n") + "\r\n").toUtf8());
    bad.close();
    platform().queueReply(filePath("bad.tre"));
    run(R"js([{"click":"TreeCalc.cmdOpen"}])js");
    EXPECT_TRUE(messages().back().startsWith("Tree Calculator Error: Tree file \"" +
                                             filePath("bad.tre") + "\": Line 1:"));
    // The refused file leaves the window as it was, still showing the saved design's flow.
    EXPECT_EQ(text("TreeCalc.Flow"), "97.6");

    run(R"js([{"key":"Ctrl+I"}])js");
    EXPECT_FALSE(windowVisible("TreeCalc"));
    openTree();
    platform().queueReply(path);
    run(R"js([{"click":"TreeCalc.cmdOpen"}])js");
    expectTexts({{"TreeCalc.Den", "4.9"},     // 0.12 × 40.74583351
                 {"TreeCalc.Area", "66.9"},   // 720 × 0.092903
                 {"TreeCalc.MEHP", "0.483"},  // 7 psi
                 {"TreeCalc.Kfactor", "81"},  // 5.6 × 14.41629442
                 {"TreeCalc.HdSp", "3.048"},
                 {"TreeCalc.txtLongBranchDia(0)", "26.64"},
                 {"TreeCalc.txtLongBranchDia(3)", "0"},
                 {"TreeCalc.txtFeedLength(0)", "30.480"},
                 {"TreeCalc.Flow", "369.5"},  // 97.6 × 3.785412
                 {"TreeCalc.Pres", "1.697"},
                 {"TreeCalc.HL", "3"},
                 {"TreeCalc.Cfactor", "120"},
                 {"TreeCalc.Thresh", "0"}});
    // The three options chosen before saving come back set.
    EXPECT_TRUE(flag("TreeCalc.HeadsMEHP", "checked"));
    EXPECT_TRUE(flag("TreeCalc.LongestArea", "checked"));
    EXPECT_TRUE(flag("TreeCalc.SlopeDirection", "checked"));

    // The converted design calculates in International units.
    run(R"js([{"click":"TreeCalc.cmdCalcArea"},{"click":"TreeCalc.cmdCalc"}])js");
    // Calc&Area works the density out again from the converted heads and pressure, so it reads 5.0
    // where the converted file gave 4.9. The flow of 371.2 likewise differs slightly from the
    // converted 369.5.
    expectTexts({{"TreeCalc.Den", "5.0"},
                 {"TreeCalc.Area", "66.9"},
                 {"TreeCalc.HL", "3"},
                 {"TreeCalc.LPres", "0.716"},
                 {"TreeCalc.CPres", "0.246"},
                 {"TreeCalc.FPres", "0.263"},
                 {"TreeCalc.Flow", "371.2"},
                 {"TreeCalc.Pres", "1.708"},
                 {"TreeCalc.AFlow", "334.5"},
                 {"TreeCalc.APres", "1.408"}});
}

TEST_F(TreeCalcWindowTest, LengthCalcAndKFactorHandOffsReturnHere) {
    openTree();
    // LengthCalc opens the friction worksheet. Logic names the window to return to, the C factor
    // is carried over, and the flow starts at 1000.
    run(R"js([{"set":"TreeCalc.Cfactor","text":"100"},{"click":"TreeCalc.LengthCalc"}])js");
    EXPECT_FALSE(windowVisible("TreeCalc"));
    EXPECT_TRUE(windowVisible("Friction"));
    EXPECT_EQ(text("Friction.Logic"), "TreeCalc");
    EXPECT_EQ(text("Friction.C"), "100");
    EXPECT_EQ(text("Friction.Flow"), "1000");
    run(R"js([{"set":"Friction.Dia(0)","text":"4.026"},{"set":"Friction.Length(0)","text":"200"},
        {"set":"Friction.E(0)","text":"2"},{"click":"Friction.Calc"}])js");
    const QString totalLength = text("Friction.TotLength(0)");
    EXPECT_EQ(totalLength, "214.27");  // two 10-ft elbows at C = 100
    // Friction's Paste returns to the calculator and fills the first feed row with the diameter
    // and the total length just computed.
    run(R"js([{"click":"Friction.Paste"}])js");
    EXPECT_TRUE(windowVisible("TreeCalc"));
    EXPECT_EQ(text("TreeCalc.txtFeedDia(0)"), "4.026");
    EXPECT_EQ(text("TreeCalc.txtFeedLength(0)"), totalLength);

    // The worksheet opens for a K factor; its Exit returns here with the K factor unchanged.
    run(R"js([{"set":"TreeCalc.Kfactor","text":"5.6"},{"dblclick":"TreeCalc.Kfactor"}])js");
    EXPECT_FALSE(windowVisible("TreeCalc"));
    EXPECT_TRUE(windowVisible("Head"));
    EXPECT_EQ(text("Head.K(0)"), "5.6");
    run(R"js([{"click":"Head.Exit"}])js");
    EXPECT_TRUE(windowVisible("TreeCalc"));
    EXPECT_EQ(text("TreeCalc.Kfactor"), "5.6");
}

TEST_F(TreeCalcWindowTest, ConvertAndPrintTheReport) {
    openTree();
    // 1500 / (10 × 12) = 12.5 heads, rounded up to 13. Then 0.2 × 120 = 24 gpm per head, and (24 /
    // 5.6)² ≈ 18.37 psi.
    run(R"js([{"set":"TreeCalc.Den","text":"0.2"},{"set":"TreeCalc.Area","text":"1500"},
        {"set":"TreeCalc.Kfactor","text":"5.6"},{"set":"TreeCalc.HdSp","text":"10"},
        {"set":"TreeCalc.LineSp","text":"12"},{"click":"TreeCalc.Command1"}])js");
    expectTexts({{"TreeCalc.Heads", "13"}, {"TreeCalc.MEHP", "18.37"}});
    // Choosing the mode already selected keeps the design; the other mode clears it.
    run(R"js([{"click":"TreeCalc.DenArea"}])js");
    expectTexts({{"TreeCalc.Den", "0.2"}, {"TreeCalc.Kfactor", "5.6"}});
    run(R"js([{"click":"TreeCalc.HeadsMEHP"}])js");
    // Switching to # Heads-Pres. clears both design pairs and the K factor, enables Heads and
    // disables Area.
    expectTexts({{"TreeCalc.Den", "0"}, {"TreeCalc.Heads", "0"}, {"TreeCalc.Kfactor", "0"}});
    EXPECT_TRUE(enabled("TreeCalc.Heads"));
    EXPECT_FALSE(enabled("TreeCalc.Area"));
    run(R"js([{"click":"TreeCalc.DenArea"},{"set":"TreeCalc.Den","text":"0.2"},
        {"set":"TreeCalc.Area","text":"1500"},{"set":"TreeCalc.Kfactor","text":"5.6"}])js");
    // 4 × 5 = 20 sq. ft. per head, which Command1 refuses as inadequate spacing.
    run(R"js([{"set":"TreeCalc.HdSp","text":"4"},{"set":"TreeCalc.LineSp","text":"5"},
        {"click":"TreeCalc.Command1"}])js");
    EXPECT_EQ(messages().back(), "Tree Calculator Error: Inadequate sprinkler head spacing");

    const QString pdf = filePath("tree.pdf");
    // The queued path answers the print dialog, so the report is written there as a PDF file that
    // the test can check for.
    platform().queueReply(pdf);
    run(R"js([{"click":"TreeCalc.cmdPrint"}])js");
    EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace
}  // namespace floquist
