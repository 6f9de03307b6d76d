/*
 * Exercises the graph window's commands from end to end through `ProgramFixture`: the axis-limit
 * and AutoGraph menu items, saving and opening graph files, printing, copying, undo and redo, and
 * drawing with the mouse. Each test drives the program with JSON step lists through `run` or
 * `runStep`, then checks control texts, the graph's HistoryPos and HistoryTop, the primitives
 * recorded as drawn, the questions the scripted platform was asked and the bytes written to disk.
 * Any dialog a command opens is answered by an `answer` step placed before that command, so the
 * reply must be queued first. The helpers at the top read and write raw files and wrap one object
 * as a one-step script.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>

#include "app/Annotation.h"
#include "ui/Canvas.h"
#include "app/MainWindow.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {

namespace {

// Returns an empty array when the file cannot be opened, so a file that was never written compares
// as empty instead of stopping the test.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes shorter edited content replace the whole file; without it, stale bytes from a
// longer earlier save would stay at the end.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// `run` takes a JSON array of steps, so one object is wrapped as a one-element array and written
// compactly.
QByteArray step(const QJsonObject& object) {
    return QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact);
}

}  // namespace

class GraphCommandsTest : public ProgramFixture {
  protected:
    // Runs one step built in code (a file path in an answer, say).
    void runStep(const QJsonObject& object) { run(step(object).constData()); }
    // Sends an answer step; tests call it just before the step whose dialog (save, open, printer
    // or text input) should receive `reply`, including "Cancel".
    void answer(const QString& reply) { runStep({{"answer", reply}}); }

    // The Graph window's title; tests compare it with the product caption alone, or with " - " and
    // the absolute file path after a successful save or open.
    QString caption() const { return windowState("Graph")["caption"].toString(); }
    // Index of the snapshot now on the paper; undo lowers it and redo raises it.
    int historyPos() const { return graphState()["HistoryPos"].toInt(); }
    // Index of the newest stored snapshot; redo jumps here, and a new snapshot pushed after undos
    // sets it again.
    int historyTop() const { return graphState()["HistoryTop"].toInt(); }
    // The most recent question the scripted platform recorded; callers use it only after a step
    // that opens a dialog or message.
    const ScriptedPlatform::Question& lastQuestion() { return platform().questions().back(); }

    // Primitives drawn since index `from`, of one kind.
    std::vector<QJsonObject> drawnOfKind(const QString& kind, qsizetype from = 0) const {
        std::vector<QJsonObject> found;
        const QJsonArray all = drawn();
        // Starting at `from` lets a test pass the primitive count taken before an action, so only
        // what that action drew is counted.
        for (qsizetype i = from; i < all.size(); ++i) {
            if (all[i].toObject()["kind"].toString() == kind) {
                found.push_back(all[i].toObject());
            }
        }
        return found;
    }

    // A graph worth saving: data points, a demand with IRAS, a title and two rows.
    void enterGraph() {
        // Sets the radio choices Hose250, ElAdd, Bal and NA as well as plain values, and puts a
        // comma in the title, so the round-trip test can check that choices and quoted text
        // survive a save.
        run(R"js([
            {"set": "Supply.psi(0)", "text": "80"},
            {"set": "Supply.gpm(1)", "text": "1200"},
            {"set": "Supply.psi(1)", "text": "60"},
            {"click": "Supply.Hose250"},
            {"set": "Supply.Elev", "text": "5"},
            {"click": "Supply.ElAdd"},
            {"set": "Demand.Den", "text": "0.2"},
            {"set": "Demand.Area", "text": "1500"},
            {"set": "Demand.Flow", "text": "800"},
            {"set": "Demand.Pres", "text": "65"},
            {"set": "Demand.Elev", "text": "10"},
            {"click": "Demand.Bal"},
            {"set": "Demand.Gpm", "text": "150"},
            {"set": "Demand.Psi", "text": "45"},
            {"set": "Demand.Elev2", "text": "8"},
            {"click": "Demand.NA"},
            {"set": "MDemand.Description(0)", "text": "Office, east"},
            {"set": "MDemand.Flow(0)", "text": "400"},
            {"set": "MDemand.Pres(0)", "text": "55"},
            {"set": "MDemand.Elev(0)", "text": "8"},
            {"set": "Titleblock.Title", "text": "Warehouse 4, Main St"},
            {"set": "Titleblock.Description", "text": "Rack storage"},
            {"set": "Titleblock.Name1", "text": "J. Smith"},
            {"set": "Titleblock.Date1", "text": "2024-05-01"},
            {"click": "Titleblock.Exit"}
        ])js");
    }
};

// ---------------------------------------------------------------- limits and AutoGraph

TEST_F(GraphCommandsTest, LimitItemsSetTheAxisCaptionsOfBothSystems) {
    // Each case switches unit system, then picks one limit item; index 10 of the axis captions
    // must show the limit, index 1 a tenth of it and index 0 zero, as in mnu5000 giving "5K" and
    // ".5".
    const struct {
        const char* item;
        bool international;
        const char* axis;  // "Flow" or "Pres"
        const char* limit;
        const char* first;
    } cases[] = {
        {"mnu1500", false, "Flow", "1500", "150"}, {"mnu5000", false, "Flow", "5K", ".5"},
        {"mnu10000", false, "Flow", "10K", "1K"},  {"mnu150", false, "Pres", "150", "15"},
        {"mnu400", false, "Pres", "400", "40"},    {"mnuB10000", true, "Flow", "10K", "1K"},
        {"mnuB40000", true, "Flow", "40K", "4K"},  {"mnuB5", true, "Pres", "5", "0.5"},
        {"mnuB15", true, "Pres", "15", "1.5"},     {"mnuB30", true, "Pres", "30", "3"},
    };
    // The cases share one program with no restart, so the unit-system item is chosen again each
    // time before the limit item.
    for (const auto& c : cases) {
        runStep({{"menu", c.international ? "mnuUK" : "mnuUS"}});
        runStep({{"menu", c.item}});
        EXPECT_EQ(text(QStringLiteral("Graph.%1(10)").arg(c.axis)), c.limit) << c.item;
        EXPECT_EQ(text(QStringLiteral("Graph.%1(1)").arg(c.axis)), c.first) << c.item;
        EXPECT_EQ(text(QStringLiteral("Graph.%1(0)").arg(c.axis)), "0") << c.item;
    }
}

// Each case gives inputs, then AutoGraph must pick the smallest flow and pressure limits that hold
// every curve; the last two cases show that a maximum exactly equal to a limit keeps it (5,000 lpm
// gives "5K") while one unit more moves to the next limit ("10K").
TEST_F(GraphCommandsTest, AutoGraphChoosesTheSmallestLimitsThatHoldEveryCurve) {
    const struct {
        const char* name;
        bool international;
        const char* steps;
        const char* flowLimit;
        const char* pressureLimit;
    } cases[] = {
        {"the supply's 1,200 gpm governs", false,
         R"js([{"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1200"},
             {"set": "Supply.psi(1)", "text": "60"}, {"set": "Demand.Flow", "text": "800"},
             {"set": "Demand.Pres", "text": "65"}, {"set": "Demand.Elev", "text": "10"}])js",
         "1500", "100"},
        {"a demand of 950 gpm at 99.5 psi takes its allowance", false,
         R"js([{"set": "Supply.psi(0)", "text": "90"}, {"set": "Supply.gpm(1)", "text": "900"},
             {"set": "Supply.psi(1)", "text": "70"}, {"set": "Demand.Flow", "text": "950"},
             {"set": "Demand.Pres", "text": "99.5"}, {"set": "Demand.Elev", "text": "10"}])js",
         "1000", "150"},
        {"a supply of exactly 5,000 lpm keeps that limit", true,
         R"js([{"set": "Supply.psi(0)", "text": "5"}, {"set": "Supply.gpm(1)", "text": "5000"},
             {"set": "Supply.psi(1)", "text": "3"}])js",
         "5K", "5"},
        {"a supply of 5,001 lpm needs the next", true,
         R"js([{"set": "Supply.psi(0)", "text": "5"}, {"set": "Supply.gpm(1)", "text": "5001"},
             {"set": "Supply.psi(1)", "text": "3"}])js",
         "10K", "5"},
    };
    for (const auto& c : cases) {
        // Restarts the program so that inputs and the unit system from the previous case do not
        // carry over.
        start();
        if (c.international) {
            // International units are chosen before the inputs, so the flows in these steps are
            // entered in that system's units.
            run(R"js([{"menu": "mnuUK"}])js");
        }
        run(c.steps);
        run(R"js([{"menu": "mnuAuto"}])js");
        EXPECT_EQ(text("Graph.Flow(10)"), c.flowLimit) << c.name;
        EXPECT_EQ(text("Graph.Pres(10)"), c.pressureLimit) << c.name;
        // After AutoGraph from start-up, exactly one snapshot sits above slot 0 and it is also the
        // newest.
        EXPECT_EQ(historyPos(), 1) << c.name;
        EXPECT_EQ(historyTop(), 1) << c.name;
    }
}

TEST_F(GraphCommandsTest, AutoGraphReadsThePumpCurvesToo) {
    // Replaces the pump plot source with one test whose highest flow is 2,500, so AutoGraph must
    // read pump curves as well as the 1,200 gpm supply to reach a 3000 flow limit.
    program().plotSources.pumps = [] {
        graph::PumpPlotInput input;
        input.tests[0].flow = {0, 1000, 2500, 0, 0, 0};
        input.tests[0].pressure = {120, 110, 80, 0, 0, 0};
        return input;
    };
    run(R"js([{"set": "Supply.psi(0)", "text": "80"
}, {"set": "Supply.gpm(1)", "text": "1200"},
            {"set": "Supply.psi(1)", "text": "60"}, {"menu": "mnuAuto"}])js");
    EXPECT_EQ(graphState()["MaxPumpFlow"].toDouble(), 2500);
    EXPECT_EQ(text("Graph.Flow(10)"), "3000");
    EXPECT_EQ(text("Graph.Pres(10)"), "150");  // the 95 % curve's 114 psi
}

// AutoGraph draws twice; the check is that what is left equals a fresh flow-limit choice followed
// by "Graph" at the same limits, i.e. the first pass is cleared away.
TEST_F(GraphCommandsTest, AutoGraphLeavesOnlyTheSecondPassOnThePaper) {
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1200"},
            {"set": "Supply.psi(1)", "text": "60"}, {"menu": "mnuAuto"}])js");
    const QJsonArray afterAuto = drawn();
    // The same picture as empty paper and "Graph" at the limits AutoGraph chose.
    run(R"js([{"menu": "mnuFlow"}, {"menu": "mnuGraphDemandSupply"}])js");
    EXPECT_EQ(afterAuto, drawn());
    // Undo goes back to the picture stored before the paper was cleared: start-up's.
    run(R"js([{"menu": "mnuUndo"}])js");
    EXPECT_EQ(historyPos(), 0);
    // Comparing with slot 0 of the history shows Undo restored the start-up picture, not the first
    // AutoGraph pass.
    EXPECT_EQ(graph().canvas().picture(), graph().history().picture(0));
}

TEST_F(GraphCommandsTest, ACurveThatCannotBeDrawnIsNamedOnceAndTheRestIsDrawn) {
    // A demand of 5 psi at 30 ft of elevation cannot be drawn: 0.433 × 30 = 12.99 psi of elevation
    // pressure already exceeds 5.
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1200"},
            {"set": "Supply.psi(1)", "text": "60"}, {"set": "Demand.Flow", "text": "500"},
            {"set": "Demand.Pres", "text": "5"}, {"set": "Demand.Elev", "text": "30"}])js");
    for (const char* command : {"mnuGraphDemandSupply", "mnuAuto"}) {
        SCOPED_TRACE(command);
        // Counting questions before the command checks that each command names the bad curve in
        // exactly one message, not one per pass.
        const std::size_t asked = platform().questions().size();
        runStep({{"menu", command}});
        ASSERT_EQ(platform().questions().size(), asked + 1);
        EXPECT_EQ(lastQuestion().title, "Graph Error");
        EXPECT_TRUE(lastQuestion().text.contains(
            "The demand was left out: its pressure, 5.00 psi, is not above its elevation "
            "pressure, 12.99 psi."))
            << lastQuestion().text.toStdString();
        // The supply curve is still drawn after the demand is left out, shown by its 1,200 gpm
        // maximum.
        EXPECT_EQ(graphState()["MaxSupplyFlow"].toDouble(), 1200);  // the supply is drawn
    }
}

// ---------------------------------------------------------------- graph file

TEST_F(GraphCommandsTest, GraphFileRoundTripRestoresEveryFieldAndNamesTheFile) {
    // Saves a full graph, clears everything, reopens it and checks restored fields, radio choices,
    // the caption and an identical replot.
    enterGraph();
    run(R"js([{"menu": "mnuAuto"}])js");
    const QJsonArray plotted = drawn();
    const QString path = filePath("plant.grf");
    answer(path);
    run(R"js([{"menu": "mnuSave"}])js");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(lastQuestion().kind, "save");
    EXPECT_EQ(lastQuestion().text, "Floquist (*.grf)|*.grf");
    EXPECT_EQ(caption(), MainWindow::productCaption() + " - " + QFileInfo(path).absoluteFilePath());
    const QByteArray saved = readBytes(path);
    // Eighty-one CRLF pairs mean the file has 81 lines, each ending in CRLF; the open-failure test
    // below depends on this count.
    EXPECT_EQ(saved.count("\r\n"), 81);
    // The title is written quoted on its own line, keeping its comma inside the quotes.
    EXPECT_TRUE(saved.contains("\r\n\"Warehouse 4, Main St\"\r\n"));

    run(R"js([{"menu": "mnuClear"}])js");
    ASSERT_EQ(text("Supply.psi(0)"), "0");
    ASSERT_EQ(text("Graph.Title"), "Title");
    ASSERT_EQ(caption(), MainWindow::productCaption());

    answer(path);
    run(R"js([{"menu": "mnuOpen"}])js");
    EXPECT_EQ(caption(), MainWindow::productCaption() + " - " + QFileInfo(path).absoluteFilePath());
    // Restored texts come back in each field's display format, for instance 80 as "80.00" and 1200
    // as "1200.0", not as typed.
    const struct {
        const char* control;
        const char* text;
    } expected[] = {
        {"Supply.psi(0)", "80.00"},
        {"Supply.gpm(1)", "1200.0"},
        {"Supply.psi(1)", "60.00"},
        {"Supply.Hose", "250.0"},
        {"Supply.Elev", "5.00"},
        {"Demand.Den", "0.20"},
        {"Demand.Area", "1500"},
        {"Demand.Flow", "800.0"},
        {"Demand.Gpm", "150.0"},
        {"Demand.Elev2", "8.00"},
        {"MDemand.Description(0)", "Office, east"},
        {"MDemand.Pres(0)", "55.00"},
        {"Graph.Title", "Warehouse 4, Main St"},
        {"Graph.Date1", "2024-05-01"},
        {"Titleblock.Name1", "J. Smith"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(text(e.control), e.text) << e.control;
    }
    EXPECT_TRUE(controlState("Supply.Hose250")["checked"].toBool());
    EXPECT_TRUE(controlState("Supply.ElAdd")["checked"].toBool());
    EXPECT_TRUE(controlState("Demand.Bal")["checked"].toBool());
    EXPECT_TRUE(controlState("Demand.NA")["checked"].toBool());
    EXPECT_TRUE(visible("Demand.Gpm"));  // "&Balance IRAS" chosen as a user would

    // The restored inputs plot as before.
    run(R"js([{"menu": "mnuAuto"}])js");
    EXPECT_EQ(text("Graph.Flow(10)"), "1500");
    EXPECT_EQ(drawn(), plotted);
}

// A file saved in US units (80 psi, 1000 gpm) opened while international units and a 20K limit are
// chosen shows converted values, 5.516 and 3785.4, while the flow axis keeps LPM and 20K.
TEST_F(GraphCommandsTest, EnglishFileOpensConvertedInInternationalWithoutChangingTheScale) {
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}, {"set": "Supply.gpm(1)", "text": "1000"},
            {"set": "Supply.psi(1)", "text": "60"}])js");
    const QString path = filePath("english.grf");
    answer(path);
    run(R"js([{"menu": "mnuSave"}, {"menu": "mnuUK"}, {"menu": "mnuB20000"}])js");
    answer(path);
    run(R"js([{"menu": "mnuOpen"}])js");
    EXPECT_EQ(text("Supply.psi(0)"), "5.516");
    EXPECT_EQ(text("Supply.gpm(1)"), "3785.4");
    EXPECT_EQ(text("Graph.Flow(11)"), "LPM");
    EXPECT_EQ(text("Graph.Flow(10)"), "20K");
}

// With Booster chosen, row 3 of the supply table is hidden; Clear shows it again, and opening the
// booster file must hide it the same way a user's click does.
TEST_F(GraphCommandsTest, BoosterFileHidesTheRowsAsTheChoiceDoes) {
    const QString path = filePath("booster.grf");
    run(R"js([{"click": "Supply.Booster"}, {"set": "Supply.psi(0)", "text": "50"
},
            {"set": "Supply.gpm(1)", "text": "800"}, {"set": "Supply.psi(1)", "text": "40"},
            {"set": "Supply.PFlow", "text": "500"}, {"set": "Supply.PPres", "text": "70"}])js");
    answer(path);
    run(R"js([{"menu": "mnuSave"}, {"menu": "mnuClear"}])js");
    ASSERT_TRUE(visible("Supply.gpm(3)"));
    answer(path);
    run(R"js([{"menu": "mnuOpen"}])js");
    EXPECT_TRUE(controlState("Supply.Booster")["checked"].toBool());
    EXPECT_FALSE(visible("Supply.gpm(3)"));
    EXPECT_EQ(text("Supply.gpm(1)"), "800.0");
    EXPECT_EQ(text("Supply.PPres"), "70.00");
}

// Both dialogs are answered "Cancel": no .grf file may appear, the typed value and caption must
// stay, and no message may be shown.
TEST_F(GraphCommandsTest, CancelledDialogsReadAndWriteNothing) {
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}])js");
    answer("Cancel");
    run(R"js([{"menu": "mnuSave"}])js");
    answer("Cancel");
    run(R"js([{"menu": "mnuOpen"}])js");
    EXPECT_EQ(text("Supply.psi(0)"), "80");
    EXPECT_EQ(caption(), MainWindow::productCaption());
    EXPECT_TRUE(QDir(filePath("")).entryList({"*.grf"}).isEmpty());
    // Any "message" question here would mean a cancelled dialog was reported as an error.
    for (const auto& q : platform().questions()) {
        EXPECT_NE(q.kind, "message") << q.text.toStdString();
    }
}

// A first save writes the file; a second save of a title with double quotes brings a message that
// the user answers "No", so the file keeps its first bytes.
TEST_F(GraphCommandsTest, RefusedSaveKeepsTheOldFileAndTellsTheUser) {
    const QString path = filePath("kept.grf");
    run(R"js([{"set": "Supply.psi(0)", "text": "80"
}])js");
    answer(path);
    run(R"js([{"menu": "mnuSave"}])js");
    const QByteArray before = readBytes(path);
    const QString captionBefore = caption();

    run(R"js([{"menu": "mnuClear"}, {"set": "Titleblock.Title", "text": "The \"big\" one"},
            {"click": "Titleblock.Exit"}])js");
    answer(path);
    run(R"js([{"menu": "mnuSave"}])js");
    EXPECT_EQ(readBytes(path), before);
    ASSERT_EQ(lastQuestion().kind, "message");
    EXPECT_EQ(lastQuestion().title, "Graph File Error");
    // The user declined to save with apostrophes in place of the double quotes.
    EXPECT_TRUE(lastQuestion().text.contains("double quote"));
    EXPECT_EQ(lastQuestion().reply, "No");
    // The caption still shows the product name alone because Clear removed the file name and the
    // refused save did not put it back.
    EXPECT_EQ(caption(), MainWindow::productCaption());
    EXPECT_NE(caption(), captionBefore);
}

TEST_F(GraphCommandsTest, FailedOpenChangesNothingAndNamesTheFileAndLine) {
    const QString good = filePath("good.grf");
    run(R"js([{"set": "Supply.psi(0)", "text": "80"
}])js");
    answer(good);
    run(R"js([{"menu": "mnuSave"}, {"menu": "mnuClear"}])js");
    // Splitting on '\n' leaves each line's '\r' in place, so rejoining with '\n' rebuilds CRLF
    // endings exactly.
    QList<QByteArray> lines = readBytes(good).split('\n');

    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* line;
    } cases[] = {
        {"a short file", "short.grf", lines.mid(0, 80).join('\n'),
         "The file ends at line 80; 81 lines were expected."},
        {"a text where a number belongs", "text.grf",
         [&] {
             auto l = lines;
             l[8] = "\"80\"\r";
             return l.join('\n');
         }(),
         "Line 9: a number was expected but found the text \"80\"."},
        {"not a graph file", "other.grf", "\"Baseline Test\"\r\n1500\r\n",
         "Line 1: this is not a graph file"},
    };
    // State that each failed open must leave unchanged: the typed pressure, the title and the
    // caption.
    run(R"js([{"set": "Supply.psi(0)", "text": "33"
    }, {"set": "Titleblock.Title", "text": "Mine"},
            {"click": "Titleblock.Exit"}])js");
    for (const auto& c : cases) {
        const QString path = filePath(c.file);
        writeBytes(path, c.bytes);
        answer(path);
        run(R"js([{"menu": "mnuOpen"}])js");
        ASSERT_EQ(lastQuestion().kind, "message") << c.name;
        EXPECT_EQ(lastQuestion().title, "Graph File Error") << c.name;
        EXPECT_TRUE(lastQuestion().text.contains(path)) << c.name;
        EXPECT_TRUE(lastQuestion().text.contains(c.line))
            << c.name << ": " << lastQuestion().text.toStdString();
        EXPECT_EQ(text("Supply.psi(0)"), "33") << c.name;
        EXPECT_EQ(text("Graph.Title"), "Mine") << c.name;
        // A failed open must not name the bad file in the caption either.
        EXPECT_EQ(caption(), MainWindow::productCaption()) << c.name;
    }
}

TEST_F(GraphCommandsTest, AFileWithRefusedValuesOpensAndListsThemUnderEachWindowsTitle) {
    const QString path = filePath("impossible.grf");
    answer(path);
    run(R"js([{"menu": "mnuSave"}])js");
    QList<QByteArray> lines = readBytes(path).split('\n');
    lines[10] = "450\r";  // psi(2): beyond 400 psi, and a pressure without a flow
    lines[28] = "500\r";  // demand flow
    lines[29] = "10\r";   // demand pressure, below 0.433 x 30 ft = 12.99 psi
    lines[30] = "30\r";   // demand elevation
    lines[62] = "5\r";    // MDemand Pres(1) ...
    lines[52] = "500\r";  // ... Flow(1) ...
    lines[72] = "20\r";   // ... Elev(1): 8.66 psi needed
    writeBytes(path, lines.join('\n'));

    const std::size_t asked = platform().questions().size();
    answer(path);
    run(R"js([{"menu": "mnuOpen"}])js");
    // The file is opened despite the refused values, and they are shown as read.
    EXPECT_EQ(text("Demand.Pres"), "10.00");  // opened, so that the user can mend it
    EXPECT_EQ(text("Supply.psi(2)"), "450.00");
    EXPECT_EQ(caption(), MainWindow::productCaption() + " - " + QFileInfo(path).absoluteFilePath());

    const auto& questions = platform().questions();
    ASSERT_EQ(questions.size(), asked + 4);  // the open dialog, then one message per window
    const struct {
        const char* title;
        std::vector<const char*> lines;
    } expected[] = {
        {"Supply Error",
         {"psi(2) 450.00: Pressure should be greater than zero and less than 400",
          "gpm(2) 0.0: Flow or pressure needed for this data set"}},
        {"Demand Error",
         {"Pres 10.00: Pressure must be greater than Elevation pressure and greater than zero"}},
        {"Multi-Demand Error", {"Pres(1) 5.00: Pressure must be greater than Elevation pressure"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Index asked + 1 skips the open dialog's own question; the three messages follow in
        // Supply, Demand, Multi-Demand order.
        const auto& q = questions[asked + 1 + i];
        EXPECT_EQ(q.title, expected[i].title);
        EXPECT_TRUE(q.text.contains(path)) << q.text.toStdString();
        for (const char* line : expected[i].lines) {
            EXPECT_TRUE(q.text.contains(line)) << q.text.toStdString();
        }
    }
}

// A title stored in Windows-1252 must read correctly, and saving that graph again must write the
// same code page; a graph begun after Clear is saved as UTF-8.
TEST_F(GraphCommandsTest, AWindows1252FileIsSavedBackInItsCodePageAndANewGraphInUtf8) {
    const QString windows = filePath("windows.grf");
    answer(windows);
    run(R"js([{"set": "Supply.psi(0)", "text": "80"}, {"menu": "mnuSave"}])js");
    QByteArray bytes = readBytes(windows);
    bytes.replace("\"Title\"", "\"Caf\xE9\"");  // as a Windows machine writes it
    writeBytes(windows, bytes);

    answer(windows);
    run(R"js([{"menu": "mnuOpen"}])js");
    // The single Windows-1252 byte is read as é, shown here as its UTF-8 bytes.
    EXPECT_EQ(text("Graph.Title"), QString::fromUtf8("Caf\xC3\xA9"));
    const QString again = filePath("again.grf");
    answer(again);
    run(R"js([{"menu": "mnuSave"}])js");
    // The second save is byte-identical to the edited file, so the title is written back in the
    // code page it was read in.
    EXPECT_EQ(readBytes(again), bytes);

    // After Clear the graph is a new one: saved as UTF-8.
    const QString fresh = filePath("fresh.grf");
    answer(fresh);
    run(R"js([{"menu": "mnuClear"}, {"set": "Titleblock.Title", "text": "Caf\u00e9"},
              {"click": "Titleblock.Exit"}, {"menu": "mnuSave"}])js");
    // After Clear, the same title is written with UTF-8's two bytes for é.
    EXPECT_TRUE(readBytes(fresh).contains("\"Caf\xC3\xA9\"")) << readBytes(fresh).toStdString();
}

// ---------------------------------------------------------------- print and copy

TEST_F(GraphCommandsTest, PrintAsksThePrinterAndWritesALandscapePage) {
    // The printer dialog is answered with a PDF path, so printing can be checked as a file on
    // disk.
    const QString pdf = filePath("graph.pdf");
    answer(pdf);
    run(R"js([{"menu": "mnuPrint"}])js");
    EXPECT_EQ(lastQuestion().kind, "printer");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
    // The capture went through the clipboard, as a screen capture does.
    EXPECT_EQ(platform().clipboardImage().size(), graph().canvas().size());

    // A cancelled printer dialog prints nothing.
    const QStringList filesBefore = QDir(filePath("")).entryList(QDir::Files);
    answer("Cancel");
    run(R"js([{"menu": "mnuPrint"}])js");
    EXPECT_EQ(lastQuestion().kind, "printer");
    EXPECT_EQ(QDir(filePath("")).entryList(QDir::Files), filesBefore);
}

TEST_F(GraphCommandsTest, CopyPutsTheGraphWithItsLabelsOnTheClipboard) {
    run(R"js([{"set": "Titleblock.Title", "text": "Copied"}, {"click": "Titleblock.Exit"}])js");
    // Timing is read from the platform's clock, so the capture's wait is measured without the test
    // itself depending on real time.
    const double before = platform().elapsedSeconds();
    run(R"js([{"menu": "mnuCopy"}])js");
    // The capture waited two seconds on the platform's clock.
    EXPECT_GE(platform().elapsedSeconds() - before, 3.0);
    const QImage copied = platform().clipboardImage();
    ASSERT_EQ(copied.size(), graph().canvas().size());
    // The title block is in the picture: it is not the bare canvas.
    EXPECT_NE(copied.convertToFormat(QImage::Format_RGB32), graph().canvas().picture());
}

// ---------------------------------------------------------------- undo and redo

TEST_F(GraphCommandsTest, UndoAndRedoWalkTheHistory) {
    const QImage empty = graph().canvas().picture();
    run(R"js([{"set": "Supply.psi(0)", "text": "80"
    }, {"set": "Supply.gpm(1)", "text": "900"},
            {"set": "Supply.psi(1)", "text": "60"}, {"menu": "mnuGraphDemandSupply"}])js");
    const QImage plotted = graph().canvas().picture();
    // The plot must differ from empty paper or the undo checks below would prove nothing.
    ASSERT_NE(plotted, empty);

    run(R"js([{"menu": "mnuUndo"}])js");
    EXPECT_EQ(graph().canvas().picture(), empty);
    run(R"js([{"menu": "mnuUndo"}])js");  // at 0 nothing happens
    EXPECT_EQ(historyPos(), 0);
    run(R"js([{"menu": "mnuRedo"}])js");
    EXPECT_EQ(graph().canvas().picture(), plotted);

    // Two clicks push two snapshots; two Undos bring back the graph as plotted.
    run(R"js([{"mouse": "left", "from": [3000, 3000], "to": [6000, 5000]},
            {"mouse": "left", "from": [3000, 6000], "to": [6000, 2000]}])js");
    EXPECT_EQ(historyPos(), 3);
    run(R"js([{"menu": "mnuUndo"}, {"menu": "mnuUndo"}])js");
    EXPECT_EQ(graph().canvas().picture(), plotted);
    // Redo jumps straight to the newest.
    run(R"js([{"menu": "mnuRedo"}])js");
    EXPECT_EQ(historyPos(), 3);

    // After Clear, Undo does nothing.
    run(R"js([{"menu": "mnuClear"}])js");
    const QImage cleared = graph().canvas().picture();
    run(R"js([{"menu": "mnuUndo"}])js");
    EXPECT_EQ(historyPos(), 0);
    EXPECT_EQ(graph().canvas().picture(), cleared);
}

TEST_F(GraphCommandsTest, PastTheLastSlotTheOldestSnapshotIsDropped) {
    // 105 clicks after start-up: slots 0 to 100 hold the newest 101 pictures.
    for (int i = 1; i <= 105; ++i) {
        // Each line is moved 100 units right, so every drag draws a distinct vertical line from y
        // 1000 to 5000.
        runStep({{"mouse", "left"},
                 {"from", QJsonArray{1000 + 100 * i, 1000}},
                 {"to", QJsonArray{1000 + 100 * i, 5000}}});
    }
    EXPECT_EQ(historyPos(), 100);
    EXPECT_EQ(historyTop(), 100);
    for (int i = 0; i < 100; ++i) {
        graph().undo();
    }
    EXPECT_EQ(graph().history().HistoryPos, 0);
    // Slot 0 now holds the picture of the fifth line, not start-up's empty paper.
    int lines = 0;
    for (const graph::Primitive& p : graph().canvas().drawn().items()) {
        // Only finished lines count: black, not inverted, spanning y 1000 to 5000; the inverting
        // rubber-band lines are excluded.
        lines += p.kind == graph::Primitive::Kind::Line && p.pen.colour == graph::kBlack &&
                 !p.pen.invert && p.y1 == 1000 && p.y2 == 5000;
    }
    EXPECT_EQ(lines, 5);
}

// ---------------------------------------------------------------- mouse

TEST_F(GraphCommandsTest, LeftDragDrawsARubberBandThenABlackLine) {
    const qsizetype before = drawn().size();
    // A left drag draws three lines: an inverting erase at the press point, the solid band to the
    // pointer, then the black line from press to release.
    run(R"js([{"mouse": "left", "from": [3000, 2000], "to": [9000, 6000]}])js");
    const auto lines = drawnOfKind("line", before);
    ASSERT_EQ(lines.size(), 3u);
    // The band: erase the empty band at the press point, draw to the pointer, inverting.
    EXPECT_TRUE(lines[0]["invert"].toBool());
    EXPECT_EQ(lines[1]["x2"].toDouble(), 9000);
    EXPECT_EQ(lines[1]["style"].toString(), "solid");
    EXPECT_FALSE(lines[2]["invert"].toBool());
    EXPECT_EQ(lines[2]["colour"].toString(), "#000000");
    EXPECT_EQ(lines[2]["x1"].toDouble(), 3000);
    EXPECT_EQ(lines[2]["y2"].toDouble(), 6000);
    // Two filled boxes are drawn as masks during the drag.
    EXPECT_EQ(drawnOfKind("filledbox", before).size(), 2u);  // the masks
    EXPECT_EQ(historyPos(), 1);
}

TEST_F(GraphCommandsTest, RightDragDrawsACalloutWithTheTypedText) {
    const qsizetype before = drawn().size();
    // The text answer is queued before the right drag because the drag asks for the callout text.
    run(R"js([{"answer": "Riser 2"},
            {"mouse": "right", "from": [4000, 3000], "to": [7000, 4500]}])js");
    EXPECT_EQ(lastQuestion().kind, "input");
    EXPECT_EQ(lastQuestion().title, "Text Input");
    EXPECT_EQ(lastQuestion().text, "Input Text to Enter on Graph");
    const auto lines = drawnOfKind("line", before);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["style"].toString(), "dot");
    const auto arcs = drawnOfKind("arc", before);
    ASSERT_EQ(arcs.size(), 1u);
    // The red arc is drawn at the press point (4000, 3000) with radius 100.
    EXPECT_EQ(arcs[0]["x"].toDouble(), 4000);
    EXPECT_EQ(arcs[0]["radius"].toDouble(), 100);
    EXPECT_EQ(arcs[0]["end"].toDouble(), 6.2);
    EXPECT_EQ(arcs[0]["colour"].toString(), "#ff0000");
    EXPECT_EQ(arcs[0]["width"].toInt(), 2);
    const auto texts = drawnOfKind("text", before);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["text"].toString(), "Riser 2");
    EXPECT_EQ(texts[0]["x"].toDouble(), 7000);
    // The text is placed at the release point, 120 above it: 4500 − 120 = 4380.
    EXPECT_EQ(texts[0]["y"].toDouble(), 4380);
    EXPECT_TRUE(texts[0]["font"]["italic"].toBool());
    EXPECT_TRUE(texts[0]["font"]["bold"].toBool());
    EXPECT_EQ(texts[0]["font"]["size"].toDouble(), 10);
}

TEST_F(GraphCommandsTest, RightClickInPlaceDrawsAndAsksNothing) {
    const qsizetype before = drawn().size();
    // Neither a right click with no movement nor this short right drag draws an arc or text, or
    // asks for input.
    run(R"js([{"mouse": "right", "from": [4000, 3000], "to": [4000, 3000]},
            {"mouse": "right", "from": [4000, 3000], "to": [4000, 3500]}])js");
    EXPECT_TRUE(drawnOfKind("arc", before).empty());
    EXPECT_TRUE(drawnOfKind("text", before).empty());
    EXPECT_TRUE(platform().questions().empty());
    // Each of the two right-button actions still stores one snapshot.
    EXPECT_EQ(historyPos(), 2);  // each click still stores a snapshot
}

TEST_F(GraphCommandsTest, DoubleClickTextReplacesTheCurrentSnapshot) {
    run(R"js([{"answer": "Test 3 May"}, {"mouse": "double", "at": [5000, 2500]}])js");
    EXPECT_EQ(historyPos(), 1);
    EXPECT_EQ(historyTop(), 1);
    const auto texts = drawnOfKind("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["x"].toDouble(), 5000);
    // As with the callout, the text sits 120 above the click: 2500 − 120 = 2380, in bold but not
    // italic.
    EXPECT_EQ(texts[0]["y"].toDouble(), 2380);
    EXPECT_FALSE(texts[0]["font"]["italic"].toBool());
    EXPECT_TRUE(texts[0]["font"]["bold"].toBool());
    // The stored snapshot holds the text.
    int stored = 0;
    // Reading snapshot 1 shows the text was stored in the history, not only drawn on the canvas.
    for (const graph::Primitive& p : graph().history().drawn(1).items()) {
        stored += p.kind == graph::Primitive::Kind::Text && p.text == "Test 3 May";
    }
    EXPECT_EQ(stored, 1);

    // Cancel prints nothing.
    run(R"js([{"answer": "Cancel"}, {"mouse": "double", "at": [5000, 4000]}])js");
    EXPECT_EQ(drawnOfKind("text").size(), 1u);
}

// Sends the real event sequence for a double click (press, release, double-click, release) to the
// canvas; the stored history must still gain only one snapshot.
TEST_F(GraphCommandsTest, ARealDoubleClickStoresOneSnapshot) {
    Canvas& canvas = graph().canvas();
    const QPointF at(300, 200);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        // Coordinates here are widget pixels, and the global position is mapped from the canvas so
        // the event is consistent.
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    // The reply is queued first because the double click asks for text.
    platform().queueReply("Note");
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(graph().history().HistoryPos, 1);
    EXPECT_EQ(graph().history().HistoryTop, 1);
}

}  // namespace floquist
