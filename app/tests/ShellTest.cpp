/*
 * Tests the program shell through ProgramFixture: the start-up state, the window size, the menu
 * tree, unit switches and what they leave on the paper, reading and writing Default.ini, Clear,
 * the title block, help and web items, tool windows, and the errors the script driver reports.
 * Most checks read the state Driver reports through text, visible, graphState and drawn. A few
 * send key events with QTest to test which window receives the shortcuts.
 */
#include <QApplication>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QTextStream>
#include <QtTest/QTest>

#include "ui/Canvas.h"
#include "app/Splash.h"
#include "app/SplashArtwork.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncate lets a short content replace a longer one left by an earlier case.
    file.write(bytes);
}

}  // namespace

using ShellTest = ProgramFixture;

// The splash picture kept in the program when it was built is the picture drawn now.
TEST(Splash, ShowsThePictureDrawnWhenTheProgramWasBuilt) {
    const QImage kept = Splash::artwork();
    ASSERT_EQ(kept.size(), QSize(622, 393));
    // The stored artwork must match a fresh drawing pixel for pixel.
    EXPECT_EQ(kept, drawSplashArtwork());
}

TEST_F(ShellTest, StartsEnglishWithEmptyPaperAndSnapshotZero) {
    EXPECT_EQ(text("Graph.Flow(11)"), "GPM");
    EXPECT_EQ(text("Graph.Pres(11)"), "PSI");
    EXPECT_EQ(text("Graph.Flow(10)"), "1000");
    EXPECT_EQ(text("Graph.Pres(10)"), "100");
    EXPECT_FALSE(visible("Graph.Flow(10)"));
    EXPECT_TRUE(visible("Graph.mnu1000"));
    EXPECT_FALSE(visible("Graph.mnuB5000"));
    // At start the history position and top are both 0, and slot 0 already holds the empty paper.
    EXPECT_EQ(graphState()["HistoryPos"].toInt(), 0);
    EXPECT_EQ(graphState()["HistoryTop"].toInt(), 0);
    EXPECT_TRUE(graph().history().has(0));
    // The canvas is 0.99 by 0.95 of the work area, in twips.
    EXPECT_EQ(graphState()["width"].toDouble(), 1900 * 15);
    EXPECT_EQ(graphState()["height"].toDouble(), 988 * 15);
    EXPECT_FALSE(drawn().isEmpty());
    EXPECT_TRUE(windowState("Graph")["caption"].toString().startsWith("Floquist v4.2H"));
}

TEST_F(ShellTest, MainWindowHasAFixedBorderSizedToTheWorkArea) {
    // The user cannot resize the main window away from the work area that its paper fills.
    EXPECT_EQ(graph().minimumSize(), QSize(1920, 1040));
    EXPECT_EQ(graph().maximumSize(), QSize(1920, 1040));
    graph().setWorkAreaOverride(QSize(1600, 900));
    // Running startUp again after a new override applies the new size limits; 1600 x 0.99 gives
    // 1584 pixels, or 23,760 twips.
    graph().startUp();
    EXPECT_EQ(graph().minimumSize(), QSize(1600, 900));
    EXPECT_EQ(graph().maximumSize(), QSize(1600, 900));
    EXPECT_EQ(graphState()["width"].toDouble(), 1584 * 15);
}

TEST_F(ShellTest, MenuTreeHasEveryCaptionAndShortcut) {
    const QJsonObject controls = windowState("Graph")["controls"].toObject();
    // Each row gives the control name, its caption with its & mnemonic, its shortcut text (empty
    // for none) and whether it shows in English units; the B-prefixed lpm and bar items are
    // hidden.
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
    } items[] = {
        {"mnuOpen", "&Open", "F2", true},
        {"mnuSave", "&Save", "F3", true},
        {"mnuPrint", "Prin&t", "Ctrl+P", true},
        {"mnuExit", "E&xit", "Ctrl+X", true},
        {"mnuUndo", "&Undo", "Ctrl+Z", true},
        {"mnuRedo", "R&edo", "Ctrl+Y", true},
        {"mnuCopy", "&Copy", "Ctrl+C", true},
        {"mnuClear", "Clea&r", "Ctrl+R", true},
        {"mnuTitle", "&Title", "Ctrl+T", true},
        {"mnu10000", "&f. 10,000 gpm", "", true},
        {"mnuB40000", "&e. 40,000 lpm", "", false},
        {"mnu400", "&e. 400 psi", "", true},
        {"mnuB30", "&e. 30 bar", "", false},
        {"mnuUS", "&English", "Ctrl+E", true},
        {"mnuUK", "&International", "Ctrl+I", true},
        {"mnuDefault", "&Set Current Units As Default", "", true},
        {"mnuDemand", "&Demand", "Ctrl+D", true},
        {"mnuMDemand", "&Multi-Demand", "Ctrl+M", true},
        {"mnuSupply", "&Supply", "Ctrl+S", true},
        {"mnuMPump", "&Pump Rating", "Ctrl+Q", true},
        {"mnuGraphDemandSupply", "&Graph", "Ctrl+G", true},
        {"mnuAuto", "&AutoGraph", "Ctrl+A", true},
        {"mnuGraphMPump", "Graph MPump", "", false},
        {"mnuGraphMDemand", "Graph Multi-Demand", "", false},
        {"mnuGraphDemand", "Graph &Demand", "", false},
        {"mnuGraphSupply", "Graph &Supply", "", false},
        {"mnuFriction", "&Friction Loss or C factor", "", true},
        {"mnuDischarge", "&Orifice Discharge", "", true},
        {"mnuGradient", "&Gradient", "", true},
        {"mnuHelp", "&Help", "", true},
        {"mnuTutorial4", "Web Tutorial &4 - Head/Gradient", "", true},
        {"mnuWebsite", "&Website Home Page", "", true},
        {"mnuUpdate", "&Updates", "", true},
        {"mnuEULA", "&End-User License Agreement", "", true},
    };
    for (const auto& item : items) {
        // SCOPED_TRACE puts the item name on any failure inside the loop.
        SCOPED_TRACE(item.name);
        const QJsonObject c = controls[item.name].toObject();
        EXPECT_EQ(c["text"].toString(), item.caption);
        EXPECT_EQ(c["shortcut"].toString(), item.shortcut);
        EXPECT_EQ(c["visible"].toBool(), item.visible);
    }
}

TEST_F(ShellTest, ShortcutSwitchKeepsCurvesAndMenuSwitchClearsThePaper) {
    // A line drawn on the paper stands for a plotted curve.
    graph().canvas().line(1000, 1000, 5000, 5000, {});
    const auto drawnCount = [this] { return drawn().size(); };
    const qsizetype withCurve = drawnCount();

    run(R"([{"key": "Ctrl+I"}])");
    EXPECT_EQ(drawnCount(), withCurve);
    EXPECT_EQ(text("Graph.Flow(11)"), "LPM");
    EXPECT_EQ(text("Graph.Flow(10)"), "5K");
    EXPECT_EQ(text("Graph.Pres(10)"), "5");
    EXPECT_EQ(text("Graph.Flow(3)"), "1.5K");
    EXPECT_FALSE(visible("Graph.mnu1000"));
    EXPECT_TRUE(visible("Graph.mnuB5000"));

    // The menu route opens the Unit submenu, and that redraws empty paper, so fewer items remain
    // drawn.
    run(R"([{"menu": "mnuUS"}])");
    EXPECT_LT(drawnCount(), withCurve);  // opening the Unit submenu redrew empty paper
    EXPECT_EQ(text("Graph.Flow(11)"), "GPM");
    EXPECT_EQ(text("Graph.Pres(10)"), "100");
}

TEST_F(ShellTest, SwitchToTheSystemInForceStillResetsTheScale) {
    // Limits of 3000 and 200 go back to 1000 and 100 even though English is already in force.
    graph().setFlowLimit(3000);
    graph().setPressureLimit(200);
    run(R"([{"key": "Ctrl+E"}])");
    EXPECT_EQ(text("Graph.Flow(10)"), "1000");
    EXPECT_EQ(text("Graph.Pres(10)"), "100");
}

TEST_F(ShellTest, OpeningALimitSubmenuClearsThePaperWithoutAChoice) {
    graph().canvas().line(1000, 1000, 5000, 5000, {});
    // Opening the submenu alone, with no item chosen, removes the line: no drawn item keeps its x1
    // of 1000 and y2 of 5000.
    run(R"([{"menu": "mnuUnit"}])");
    for (const QJsonValue& p : drawn()) {
        EXPECT_FALSE(p["x1"].toDouble() == 1000 && p["y2"].toDouble() == 5000);
    }
    EXPECT_EQ(text("Graph.Flow(11)"), "GPM");
}

TEST_F(ShellTest, SetDefaultWritesExactlyOneLine) {
    run(R"([{"key": "Ctrl+I"}, {"menu": "mnuDefault"}])");
    // The file holds one CRLF-ended line and no message is shown.
    EXPECT_EQ(readAll(filePath("Default.ini")), "International\r\n");
    run(R"([{"key": "Ctrl+E"}, {"menu": "mnuDefault"}])");
    EXPECT_EQ(readAll(filePath("Default.ini")), "English\r\n");
    EXPECT_TRUE(platform().questions().empty());
}

TEST_F(ShellTest, SetDefaultFailureTellsTheUserAndKeepsTheOldFile) {
    // A folder in the place of the file cannot be replaced by a file.
    writeFile(filePath("Default.ini"), "English\r\n");
    // The file is replaced by a folder of the same name, so writing Default.ini must fail.
    QFile::remove(filePath("Default.ini"));
    ASSERT_TRUE(QDir(filePath("")).mkdir("Default.ini"));
    run(R"([{"key": "Ctrl+I"}, {"menu": "mnuDefault"}])");
    ASSERT_EQ(platform().questions().size(), 1u);
    EXPECT_EQ(platform().questions()[0].title, "Default Units Error");
    // After the failure the folder is still there.
    EXPECT_TRUE(QFileInfo(filePath("Default.ini")).isDir());
}

TEST_F(ShellTest, StartUpRunsTheSwitchOfDefaultIni) {
    const struct {
        const char* contents;
        const char* flowUnit;
    } cases[] = {
        {"International\r\nEnglish\r\n", "LPM"},
        {"english\r\n", "GPM"},  // other case: the design state stays
        {"", "GPM"},
        {"International", "LPM"},  // no line end
        // Only the exact word counts: blanks around it leave the design state.
        {"International \r\n", "GPM"},
        {" International\r\n", "GPM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        writeFile(filePath("Default.ini"), c.contents);
        // start() rebuilds the whole program, so each case reads Default.ini afresh.
        start();
        EXPECT_EQ(text("Graph.Flow(11)"), c.flowUnit);
    }
}

TEST_F(ShellTest, ClearResetsTitleBlockAndKeepsLimitsAndUnits) {
    // Switches to International, picks the 20000 lpm and 15 bar limits, then edits the title block
    // and closes it.
    run(R"([{"key": "Ctrl+I"}, {"menu": "mnuB20000"}, {"menu": "mnuB15"},
            {"dblclick": "Graph.Title"},
            {"set": "Titleblock.Title", "text": "Warehouse 4"},
            {"set": "Titleblock.Name1", "text": "J. Doe"},
            {"click": "Titleblock.Exit"}])");
    EXPECT_EQ(text("Graph.Title"), "Warehouse 4");
    EXPECT_EQ(text("Graph.Name1"), "J. Doe");
    EXPECT_FALSE(visible("Titleblock"));
    // Pushing a snapshot moves the history off 0, so the later 0 shows that Clear reset it.
    graph().pushSnapshot();

    run(R"([{"menu": "mnuClear"}])");
    EXPECT_EQ(text("Graph.Title"), "Title");
    EXPECT_EQ(text("Graph.Description"), "Description");
    EXPECT_EQ(text("Graph.Name1"), "Name");
    EXPECT_EQ(text("Graph.Date1"), "Date");
    // Clear keeps the limits and the unit (20K, 15, LPM) while the title texts go back to their
    // placeholders.
    EXPECT_EQ(text("Graph.Flow(10)"), "20K");
    EXPECT_EQ(text("Graph.Pres(10)"), "15");
    EXPECT_EQ(text("Graph.Flow(11)"), "LPM");
    EXPECT_EQ(graphState()["HistoryPos"].toInt(), 0);
    run(R"([{"key": "Ctrl+Z"}])");
    // With the history at 0 after Clear, Undo has nowhere to go.
    EXPECT_EQ(graphState()["HistoryPos"].toInt(), 0);
}

TEST_F(ShellTest, TitleTogglesTheTitleBlockAndKeepsItsTexts) {
    // The label is set directly, then the title block is hidden by its shortcut and shown again by
    // its menu item, keeping the text.
    graph().titleBlock()->findChild<QLabel*>("Title")->setText("Plant");
    run(R"([{"key": "Ctrl+T"}])");
    EXPECT_FALSE(visible("Graph.Frame2"));
    run(R"([{"menu": "mnuTitle"}])");
    EXPECT_TRUE(visible("Graph.Frame2"));
    EXPECT_EQ(text("Graph.Title"), "Plant");
}

TEST_F(ShellTest, HelpItemsOpenTheirTopics) {
    run(R"([{"menu": "mnuHelp"}, {"menu": "mnuEULA"}])");
    // The scripted platform records the help topics in the order they were requested.
    EXPECT_EQ(platform().helpTopics(), (std::vector<int>{0, 113}));
}

TEST_F(ShellTest, WebItemsTellTheUserWhenNoBrowserOpens) {
    run(R"([{"menu": "mnuTutorial1"}, {"menu": "mnuWebsite"}])");
    // Both URLs are recorded, and no message appears while the browser opens.
    EXPECT_EQ(platform().openedUrls().size(), 2);
    EXPECT_TRUE(platform().questions().empty());

    // With the browser set to fail, the next web item shows exactly one error message.
    platform().setBrowserFails(true);
    run(R"([{"menu": "mnuTutorial3"}])");
    ASSERT_EQ(platform().questions().size(), 1u);
    EXPECT_EQ(platform().questions()[0].title, "Error");
    EXPECT_EQ(platform().questions()[0].text,
              "There was an error when trying to open a default browser");
}

TEST_F(ShellTest, UpdatesOpensThePageAndEndsOnlyOnYes) {
    // The answer is queued before the menu step, so it replies to the shutdown question; No leaves
    // the program running, but the page has still been opened.
    run(R"([{"answer": "No"}, {"menu": "mnuUpdate"}])");
    EXPECT_FALSE(platform().quitRequested());
    EXPECT_EQ(platform().openedUrls().size(), 1);
    EXPECT_EQ(platform().questions()[0].title, "Shutdown Notification");
    EXPECT_EQ(platform().questions()[0].text,
              "The user must shutdown Floquist to install updates via the web.  Would you like "
              "to shutdown Floquist at this time?");

    // Yes requests a quit, and the page is opened a second time.
    run(R"([{"answer": "Yes"}, {"menu": "mnuUpdate"}])");
    EXPECT_TRUE(platform().quitRequested());
    EXPECT_EQ(platform().openedUrls().size(), 2);
}

TEST_F(ShellTest, EveryWindowExistsAsAToolWindowOfTheMainWindow) {
    const QJsonObject windows = state()["windows"].toObject();
    for (const char* name :
         {"Supply", "Demand", "MDemand", "MPump", "Friction", "Discharge", "Gradient", "Head",
          "TreeCalc", "GridCalc", "CTable", "Gridlay", "Titleblock", "Splash1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(windows.contains(name));
    }
    // Every tool window must have the main window as its parent.
    for (ToolWindow* w : program().windows()) {
        EXPECT_EQ(w->parentWidget(), &graph());
        // Owned by the main window and kept above it, answering only its own keys.
        EXPECT_EQ(w->windowType(), Qt::Dialog);
    }
    run(R"([{"menu": "mnuSupply"}])");
    EXPECT_TRUE(visible("Supply"));
}

TEST_F(ShellTest, UnknownNamesStopAScript) {
    // The four bad steps name an unknown menu item, window, control and verb.
    const QJsonObject bad[] = {
        QJsonObject{{"menu", "mnuNothing"}},
        QJsonObject{{"set", "Nowhere.x"}, {"text", "1"}},
        QJsonObject{{"click", "Graph.NoSuchControl"}},
        QJsonObject{{"fly", "away"}},
    };
    for (const QJsonObject& step : bad) {
        Driver driver(program(), graph(), platform());
        // The step index is zero-based and the message is one-based, so index 4 is reported as
        // step 5.
        EXPECT_TRUE(driver.runStep(step, 4).startsWith("step 5: "));
    }
}

}  // namespace floquist

namespace floquist {

TEST_F(ShellTest, ATextThatIsNotAStringNamesItsControl) {
    run(R"([{"menu": "mnuSupply"}])");
    for (const char* verb : {"set", "type"}) {
        SCOPED_TRACE(verb);
        Driver driver(program(), graph(), platform());
        const QString error = driver.runStep(
            QJsonObject{{QString::fromUtf8(verb), "Supply.psi(0)"}, {"text", 80}}, 0);
        EXPECT_EQ(error, "step 1: \"text\" of \"Supply.psi(0)\" is not a string");
    }
}

TEST_F(ShellTest, ExitOfACalculatorNotYetCarriedReturnsToTheDemandWindow) {
    // Tree hides the Demand window and shows TreeCalc; its Exit brings Demand back with all three
    // buttons enabled.
    run(R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])");
    EXPECT_TRUE(visible("TreeCalc"));
    EXPECT_FALSE(visible("Demand"));
    run(R"([{"click": "TreeCalc.Exit"}])");
    EXPECT_FALSE(visible("TreeCalc"));
    EXPECT_TRUE(visible("Demand"));
    for (const char* button : {"Demand.Tree", "Demand.Grid", "Demand.cmdHead"}) {
        EXPECT_TRUE(controlState(button)["enabled"].toBool()) << button;
    }
}

}  // namespace floquist

namespace floquist {

TEST_F(ShellTest, MenuShortcutsActOnlyWhileTheMainWindowIsActive) {
    run(R"js([{"menu": "mnuSupply"}, {"set": "Supply.psi(0)", "text": "80"}])js");
    QWidget* supply = program().window("Supply");
    auto* field = supply->findChild<QLineEdit*>("psi(1)");
    supply->activateWindow();
    QApplication::setActiveWindow(supply);
    field->setFocus();
    // With Supply active and focus in one of its fields, the main window's Ctrl+R must not clear
    // psi(0).
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);  // Ctrl+R is the main window's Clear
    EXPECT_EQ(text("Supply.psi(0)"), "80");

    QApplication::setActiveWindow(&graph());
    // Once the main window is active, the same key clears the fields, and psi(0) reads 0.
    QTest::keyClick(&graph(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(text("Supply.psi(0)"), "0");

    // The unit switches sit two menus deep; their keys reach them without opening the menus,
    // so what is drawn stays.
    graph().canvas().line(1000, 1000, 5000, 5000, {});
    const qsizetype withCurve = drawn().size();
    // Key events reach the unit switches without opening their menus, so the drawn count stays the
    // same.
    QTest::keyClick(&graph(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text("Graph.Flow(11)"), "LPM");
    QTest::keyClick(&graph(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(text("Graph.Flow(11)"), "GPM");
    EXPECT_EQ(drawn().size(), withCurve);
}

}  // namespace floquist
