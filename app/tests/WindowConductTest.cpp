// What a user meets on the way through the windows: the title block, readable results,
// numbers kept as typed, windows placed clear of the menu bar, files that keep their type,
// texts with double quotes, and a driver that does only what a user can.

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>

#include "app/tests/ProgramFixture.h"
#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "ui/Platform.h"

namespace floquist {

namespace {

// Reads the whole file as Latin-1 text, or returns an empty string when the file cannot be opened.
// Split on "\r\n", an empty string still gives a one-element list, so a missing file fails the
// later size assertion rather than an index.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Turns one step written as JSON text into an object. Text that is not a JSON object yields an
// empty object, because QJsonDocument::object() returns one in that case.
QJsonObject step(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

using WindowConductTest = ProgramFixture;

// Each of the four gestures is paired with each of the four title-block parts, 16 runs in all. A
// click and a double-click on the part must leave the drawing, the history position and the open
// title block exactly as the gesture left them.
TEST_F(WindowConductTest, ClickingTheTitleBlockAfterAGestureDrawsNothing) {
    // These are a click in place, a left drag, and a right drag and a double-click that each
    // follow an answer step supplying "note".
    const char* gestures[] = {
        R"~([{"mouse": "left", "from": [3000, 3000], "to": [3000, 3000]}])~",
        R"~([{"mouse": "left", "from": [3000, 3000], "to": [6000, 4000]}])~",
        R"~([{"answer": "note"}, {"mouse": "right", "from": [3000, 3000], "to": [6000, 4000]}])~",
        R"~([{"answer": "note"}, {"mouse": "double", "at": [3000, 3000]}])~",
    };
    for (const char* gesture : gestures) {
        for (const char* part : {"Graph.Title", "Graph.Description", "Graph.Date1", "Graph.Frame2"}) {
            SCOPED_TRACE(std::string(gesture) + " then " + part);
            start();
            run(gesture);
            // The snapshot is taken after the gesture, so the comparison below sees only what the
            // clicks on the title-block part changed.
            const QJsonArray before = drawn();
            const int historyBefore = graphState()["HistoryPos"].toInt();
            // The same part name fills both %1 places. The pointer from constData() belongs to a
            // temporary QByteArray, which lives to the end of this full expression and so outlasts
            // the run call.
            run(QStringLiteral(R"~([{"click": "%1"}, {"dblclick": "%1"}])~")
                    .arg(QString::fromUtf8(part))
                    .toUtf8()
                    .constData());
            EXPECT_EQ(drawn(), before);
            EXPECT_EQ(graphState()["HistoryPos"].toInt(), historyBefore);
            EXPECT_TRUE(visible("Titleblock"));
        }
    }
}

// Every window the program holds is checked, not only the three opened here. For each line edit,
// its disabled text colour is compared against its disabled base colour. For the window itself,
// its disabled window text is compared against its disabled window colour. Each pair must reach
// kReadableContrast.
TEST_F(WindowConductTest, DisabledFieldsShowTheirTextReadablyInEveryWindow) {
    run(R"~([{"menu": "mnuMPump"}, {"menu": "mnuFriction"}, {"menu": "mnuGradient"}])~");
    for (ToolWindow* window : program().windows()) {
        for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
            const QPalette& p = field->palette();
            const double contrast = contrastRatio(p.color(QPalette::Disabled, QPalette::Text),
                                                  p.color(QPalette::Disabled, QPalette::Base));
            EXPECT_GE(contrast, kReadableContrast)
                << window->objectName().toStdString() << "." << field->objectName().toStdString();
        }
        const QPalette& p = window->palette();
        EXPECT_GE(contrastRatio(p.color(QPalette::Disabled, QPalette::WindowText),
                                p.color(QPalette::Disabled, QPalette::Window)),
                  kReadableContrast)
            << window->objectName().toStdString();
    }
}

// One row of the typing table: a trace label, the control name, the text typed, the text the field
// must show afterwards, and whether a message must appear.
struct TypingCase {
    const char* what;
    const char* field;
    const char* typed;
    const char* kept;
    bool message;
};

// Grouping commas are dropped ("1,000" keeps "1000"). A comma with too few digits after it, as in
// "1,5" or "1,0", leaves "0". A negative flow or elevation resets to "0" and also raises a
// message. A lone "-" and plain words reset to "0" silently, and ".5" and "1e2" stay exactly as
// typed.
TEST_F(WindowConductTest, NumbersAreKeptAsTypedOrRefusedAloud) {
    const TypingCase cases[] = {
        {"a half typed from its point", "MDemand.Flow(0)", ".5", ".5", false},
        {"a negative flow", "MDemand.Flow(0)", "-1", "0", true},
        {"a negative elevation", "MDemand.Elev(3)", "-.5", "0", true},
        {"grouped thousands", "MDemand.Flow(1)", "1,000", "1000", false},
        {"an exponent", "MDemand.Pres(2)", "1e2", "1e2", false},
        {"an unfinished number left behind", "MDemand.Pres(0)", "-", "0", false},
        {"a decimal comma", "MDemand.Flow(0)", "1,5", "0", false},
        {"grouped supply flow", "Supply.gpm(1)", "1,000", "1000", false},
        {"grouped demand area", "Demand.Area", "1,500.5", "1500.5", false},
        {"grouped pump flow", "MPump.Flow1(2)", "2,000", "2000", false},
        {"grouped friction length", "Friction.Length(0)", "1,234.5", "1234.5", false},
        {"grouped gradient flow", "Gradient.Flow", "1,250", "1250", false},
        {"grouped pitot pressure", "Discharge.Pitot(0)", "1,0", "0", false},
        {"words still reset", "Supply.psi(1)", "abc", "0", false},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // All seven windows are opened first, so every field named in the table exists and can be
        // typed into.
        run(R"~([{"menu": "mnuSupply"}, {"menu": "mnuDemand"}, {"menu": "mnuMDemand"},
                {"menu": "mnuMPump"}, {"menu": "mnuFriction"}, {"menu": "mnuGradient"},
                {"menu": "mnuDischarge"}])~");
        const QJsonObject typing{{"type", c.field}, {"text", c.typed}};
        // runStep returns an empty string on success and an error text otherwise. The index passed
        // is zero-based, as the "step 3" errors for index 2 in TheDriverDoesOnlyWhatAUserCan show.
        ASSERT_TRUE(driver().runStep(typing, 0).isEmpty());
        EXPECT_EQ(text(c.field), c.kept);
        // Each case is tested both ways: a message must appear when the row expects one and must
        // not appear otherwise.
        EXPECT_EQ(!state()["messages"].toArray().isEmpty(), c.message);
    }
}

// Three work-area sizes are tried against eleven openings. Each window's frame must start at or
// below the menu bar and lie on the screen, with one exception: a frame too large for the screen
// needs only its top-left corner on it.
TEST_F(WindowConductTest, ToolWindowsOpenOnThePaperBelowTheMenuBarAndOnTheScreen) {
    struct Opening {
        const char* window;
        const char* step;
        bool onPaper;
    };
    const Opening openings[] = {
        {"Supply", R"~([{"menu": "mnuSupply"}])~", true},
        {"Demand", R"~([{"menu": "mnuDemand"}])~", true},
        {"MDemand", R"~([{"menu": "mnuMDemand"}])~", true},
        {"MPump", R"~([{"menu": "mnuMPump"}])~", true},
        {"Friction", R"~([{"menu": "mnuFriction"}])~", true},
        {"Gradient", R"~([{"menu": "mnuGradient"}])~", true},
        {"TreeCalc", R"~([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])~", true},
        {"GridCalc", R"~([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])~", true},
        {"Head", R"~([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])~", true},
        {"Discharge", R"~([{"menu": "mnuDischarge"}])~", false},
        {"Titleblock", R"~([{"click": "Graph.Title"}])~", false},
    };
    for (const QSize area : {QSize(1920, 1040), QSize(1024, 768), QSize(800, 600)}) {
        for (const Opening& o : openings) {
            SCOPED_TRACE(QStringLiteral("%1 on %2 x %3")
                             .arg(o.window)
                             .arg(area.width())
                             .arg(area.height())
                             .toStdString());
            start();
            // The override is set before startUp runs, so the start-up that follows uses the
            // chosen area.
            graph().setWorkAreaOverride(area);
            graph().startUp();
            run(o.step);
            const QWidget* window = program().window(QString::fromUtf8(o.window));
            ASSERT_TRUE(window->isVisible());
            const QRect frame = window->frameGeometry();
            const QRect paper = graph().paperArea();
            const QRect screen(QPoint(0, 0), area);
            // The menu bar's bottom edge is mapped to global coordinates, so it can be compared
            // directly with the window's frame geometry.
            const int menuBottom =
                graph().menuBar()->mapToGlobal(QPoint(0, graph().menuBar()->height())).y();
            EXPECT_GE(frame.top(), menuBottom);
            // A window larger than the screen keeps its top-left corner on it.
            const bool tooLarge =
                frame.height() > area.height() - menuBottom || frame.width() > area.width();
            EXPECT_TRUE(screen.contains(frame) || (tooLarge && screen.contains(frame.topLeft())))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                << frame.height();
            // The corner must lie on the paper only when the frame is no wider than the paper.
            if (frame.width() <= paper.width()) {
                EXPECT_TRUE(paper.contains(frame.topLeft()));
            }
            // Windows meant for the paper and narrower than half the screen must sit exactly 24
            // pixels right of and below the paper's corner. At 800 wide, that applies to frames
            // under 400 pixels.
            if (o.onPaper && frame.width() < area.width() / 2) {
                EXPECT_EQ(frame.topLeft(), paper.topLeft() + QPoint(24, 24));
            }
        }
    }
}

// Saving and opening a rating must leave MPump active. Closing it, editing the title block and
// leaving it must return activity to the graph, which then shows the new title.
TEST_F(WindowConductTest, FocusReturnsToTheWindowTheUserWasIn) {
    // The answer step comes before the click whose question it replies to. The name "rating" has
    // no extension, yet the open below uses "rating.pmp".
    run(R"~([{"menu": "mnuMPump"}, {"answer": "rating"}, {"click": "MPump.Save"}])~");
    EXPECT_EQ(QApplication::activeWindow(), program().window(QStringLiteral("MPump")));
    run(R"~([{"answer": "rating.pmp"}, {"click": "MPump.Open"}])~");
    EXPECT_EQ(QApplication::activeWindow(), program().window(QStringLiteral("MPump")));
    run(R"~([{"click": "MPump.Close"}, {"click": "Graph.Title"},
            {"set": "Titleblock.Title", "text": "Plant 4"}, {"click": "Titleblock.Exit"}])~");
    EXPECT_EQ(QApplication::activeWindow(), &graph());
    EXPECT_EQ(text("Graph.Title"), "Plant 4");
}

// Seven printing windows are each tried with two replies, a cancel and a PDF path. Every run must
// ask a "printer" question and leave the printing window active.
TEST_F(WindowConductTest, FocusReturnsToTheWindowThatPrinted) {
    const struct {
        const char* window;
        const char* opening;
        const char* print;
    } printing[] = {
        {"MPump", R"~([{"menu": "mnuMPump"}])~", "MPump.Print"},
        {"Friction", R"~([{"menu": "mnuFriction"}])~", "Friction.Print"},
        {"Discharge", R"~([{"menu": "mnuDischarge"}])~", "Discharge.Print"},
        {"Gradient", R"~([{"menu": "mnuGradient"}])~", "Gradient.Print"},
        {"Head", R"~([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])~", "Head.Print"},
        {"TreeCalc", R"~([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])~", "TreeCalc.cmdPrint"},
        {"GridCalc", R"~([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])~", "GridCalc.Print"},
    };
    for (const auto& p : printing) {
        for (const char* answer : {"Cancel", "printed.pdf"}) {
            SCOPED_TRACE(std::string(p.window) + " answered " + answer);
            start();
            run(p.opening);
            ToolWindow* window = program().window(QString::fromUtf8(p.window));
            ASSERT_TRUE(window->isVisible());
            // The reply is compared as text through std::string. Comparing the two char pointers
            // directly would compare addresses instead.
            platform().queueReply(answer == std::string("Cancel") ? QStringLiteral("Cancel")
                                                                   : filePath(answer));
            run(QStringLiteral(R"~([{"click": "%1"}])~")
                    .arg(QString::fromUtf8(p.print))
                    .toUtf8()
                    .constData());
            // Pending events are processed first, so any activation change queued by printing has
            // taken effect before activeWindow is read.
            QApplication::processEvents();
            const auto& asked = platform().questions();
            EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                    [](const auto& q) { return q.kind == "printer"; }));
            EXPECT_EQ(QApplication::activeWindow(), window);
        }
    }
}

// Each calculator's file dialogs name the calculator whose files they list.
TEST_F(WindowConductTest, FileDialogsNameTheirCalculator) {
    // Filters are written as a description and a pattern separated by "|", the form toQtFilter
    // converts.
    const struct {
        const char* opening;
        const char* button;
        const char* filter;
    } dialogs[] = {
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])~", "Head.Open",
         "Floquist Worksheet (*.hbh)|*.hbh"},
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])~", "Head.Save",
         "Floquist Worksheet (*.hbh)|*.hbh"},
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])~", "TreeCalc.cmdOpen",
         "Floquist TreeCalc (*.tre)|*.tre"},
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])~", "TreeCalc.cmdSave",
         "Floquist TreeCalc (*.tre)|*.tre"},
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])~", "GridCalc.cmdOpen",
         "Floquist GridCalc (*.grd)|*.grd"},
        {R"~([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])~", "GridCalc.cmdSave",
         "Floquist GridCalc (*.grd)|*.grd"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.button);
        start();
        run(d.opening);
        // The cancel answer is queued first, so the dialog closes without a file and only the
        // question it asked is examined.
        run(QStringLiteral(R"~([{"answer": "Cancel"}, {"click": "%1"}])~")
                .arg(QString::fromUtf8(d.button))
                .toUtf8()
                .constData());
        // This assertion stops the run before back() could be called on an empty list.
        ASSERT_FALSE(platform().questions().empty());
        const auto& asked = platform().questions().back();
        EXPECT_TRUE(asked.kind == "open" || asked.kind == "save") << asked.kind.toStdString();
        EXPECT_EQ(asked.text, d.filter);
    }
}

// No field or button of a calculator covers another, and each lies wholly inside its window,
// in both unit systems (the tree's "Length Calc" button once covered its fifth feed main row).
TEST_F(WindowConductTest, NoControlCoversAnother) {
    // The check runs once per unit system, each on a fresh start, because captions and sizes can
    // differ between them.
    for (const char* units : {"mnuUS", "mnuUK"}) {
        start();
        run(QStringLiteral(R"~([{"menu": "%1"}, {"menu": "mnuDemand"}, {"menu": "mnuMDemand"},
                {"menu": "mnuSupply"}, {"menu": "mnuMPump"}, {"menu": "mnuFriction"},
                {"menu": "mnuDischarge"}, {"menu": "mnuGradient"}])~")
                .arg(QString::fromUtf8(units))
                .toUtf8()
                .constData());
        // Head, TreeCalc and GridCalc are opened from Demand's buttons rather than the menu, so
        // they are shown here directly.
        for (const char* name : {"Head", "TreeCalc", "GridCalc"}) {
            program().window(QString::fromUtf8(name))->showAndFocus();
        }
        for (ToolWindow* window : program().windows()) {
            if (!window->isVisible()) {
                continue;
            }
            SCOPED_TRACE(std::string(units) + " " + window->objectName().toStdString());
            std::vector<QWidget*> controls;
            // Only line edits and buttons are collected, and only those visible to this top-level
            // window. Controls whose parent is a spin box or scroll area are left out.
            for (QWidget* w : window->findChildren<QWidget*>()) {
                const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w);
                if (input && w->isVisibleTo(window) && w->window() == window &&
                    !w->parentWidget()->inherits("QAbstractSpinBox") &&
                    !w->parentWidget()->inherits("QAbstractScrollArea")) {
                    controls.push_back(w);
                }
            }
            // Each control's rectangle is expressed in window coordinates, so controls under
            // different parents can be compared. Because QRect::right() is left + width - 1,
            // neighbours that merely touch do not intersect.
            const auto place = [&](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
            for (std::size_t i = 0; i < controls.size(); ++i) {
                // (Rows of a scrolled area lie partly outside it by design.)
                const QWidget* parent = controls[i]->parentWidget();
                if (parent == window || qobject_cast<const QGroupBox*>(parent)) {
                    EXPECT_TRUE(window->rect().contains(place(controls[i])))
                        << controls[i]->objectName().toStdString();
                }
                // Each pair is checked once; ten controls, for example, give 45 comparisons.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    EXPECT_FALSE(place(controls[i]).intersects(place(controls[j])))
                        << controls[i]->objectName().toStdString() << " and "
                        << controls[j]->objectName().toStdString();
                }
            }
        }
    }
}

// The graph is saved as "myplant" and the pump rating as "rating", then the graph again as
// "keep.v2". The bare names gain .grf and .pmp, while "keep.v2" already has an extension and is
// kept. The caption then follows the last save.
TEST_F(WindowConductTest, SavedFilesGetTheirTypesExtensionWhenTheNameHasNone) {
    run(R"~([{"answer": "myplant"}, {"key": "F3"},
            {"menu": "mnuMPump"}, {"answer": "rating"}, {"click": "MPump.Save"},
            {"answer": "keep.v2"}, {"key": "F3"}])~");
    EXPECT_TRUE(QFile::exists(filePath("myplant.grf")));
    EXPECT_TRUE(QFile::exists(filePath("rating.pmp")));
    EXPECT_TRUE(QFile::exists(filePath("keep.v2")));
    EXPECT_FALSE(QFile::exists(filePath("myplant")));
    EXPECT_TRUE(windowState("Graph")["caption"].toString().endsWith("keep.v2"));
}

// toQtFilter moves the pattern into parentheses unless the description already shows it.
// filterExtension yields the pattern's extension, or an empty string for "*.*".
TEST(FileFilterTest, FiltersAndExtensions) {
    EXPECT_EQ(toQtFilter("Floquist (*.grf)|*.grf"), "Floquist (*.grf)");
    EXPECT_EQ(toQtFilter("Graph Files|*.grf"), "Graph Files (*.grf)");
    EXPECT_EQ(filterExtension("Floquist Pump Rating (*.pmp)|*.pmp"), "pmp");
    EXPECT_EQ(filterExtension("All files|*.*"), "");
    // A trailing dot still gains the extension. A dot inside the name counts as an extension and
    // is kept. A dot in a folder name is ignored.
    const char* const cases[][2] = {
        {"/w/myplant", "/w/myplant.grf"},     {"/w/myplant.", "/w/myplant.grf"},
        {"/w/myplant.grf", "/w/myplant.grf"}, {"/w/my.plant", "/w/my.plant"},
        {"/w.d/myplant", "/w.d/myplant.grf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withFilterExtension(c[0], "Floquist (*.grf)|*.grf"), c[1]) << c[0];
    }
}

// The first save is declined and must write no file. The accepted one writes each double quote as
// two apostrophes, while the title on screen keeps its real quotes. Both questions quote the
// title.
TEST_F(WindowConductTest, DoubleQuotesInTextsAreSavedAsTwoApostrophesOnYes) {
    run(R"~([{"click": "Graph.Title"},
            {"set": "Titleblock.Title", "text": "6\" main, Bldg \"A\""},
            {"click": "Titleblock.Exit"},
            {"menu": "mnuMDemand"}, {"set": "MDemand.Description(0)", "text": "Rack \"B\""},
            {"answer": "declined.grf"}, {"answer": "No"}, {"key": "F3"},
            {"answer": "plant.grf"}, {"answer": "Yes"}, {"key": "F3"}])~");
    EXPECT_FALSE(QFile::exists(filePath("declined.grf")));
    const QStringList lines = readAll(filePath("plant.grf")).split(QStringLiteral("\r\n"));
    // This confirms the file has enough lines before the title (index 37) and the description
    // (index 41) are read.
    ASSERT_GE(lines.size(), 81);
    EXPECT_EQ(lines[37], "\"6'' main, Bldg ''A''\"");
    EXPECT_EQ(lines[41], "\"Rack ''B''\"");
    EXPECT_EQ(text("Graph.Title"), "6\" main, Bldg \"A\"");
    const QJsonArray messages = state()["messages"].toArray();
    int questions = 0;
    for (const QJsonValue& m : messages) {
        if (m["text"].toString().contains("two apostrophes")) {
            ++questions;
            EXPECT_TRUE(m["text"].toString().contains("6\" main, Bldg \"A\""));
        }
    }
    // Two questions are expected, one for the declined save and one for the accepted save.
    EXPECT_EQ(questions, 2);

    run(R"~([{"menu": "mnuMPump"}, {"set": "MPump.Test2", "text": "8\" riser"},
            {"answer": "pump.pmp"}, {"answer": "Yes"}, {"click": "MPump.Save"}])~");
    EXPECT_TRUE(readAll(filePath("pump.pmp")).contains("\"8'' riser\"\r\n"));
}

// A save and a print into a folder that does not exist must each say what failed. The print
// message carries the system's own error text after a fixed prefix.
TEST_F(WindowConductTest, FailuresSayWhatHappened) {
    const QString missingFolder = filePath("no-such-folder/rating.pmp");
    run(QStringLiteral(R"~([{"menu": "mnuMPump"}, {"answer": "%1"}, {"click": "MPump.Save"}])~")
            .arg(missingFolder)
            .toUtf8()
            .constData());
    QString message = state()["messages"].toArray().last()["text"].toString();
    EXPECT_TRUE(message.contains("Nothing was saved")) << message.toStdString();
    // The save message must not speak of anything "earlier".
    EXPECT_FALSE(message.contains("earlier")) << message.toStdString();

    run(QStringLiteral(R"~([{"answer": "%1"}, {"key": "Ctrl+P"}])~")
            .arg(filePath("no-such-folder/graph.pdf"))
            .toUtf8()
            .constData());
    message = state()["messages"].toArray().last()["text"].toString();
    EXPECT_TRUE(message.startsWith("The graph could not be printed: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("No such file or directory")) << message.toStdString();
}

// With Supply, Demand and TreeCalc open, each refused step must come back with the step's
// one-based number and say whether the control is disabled or hidden.
TEST_F(WindowConductTest, TheDriverDoesOnlyWhatAUserCan) {
    run(R"~([{"menu": "mnuSupply"}, {"menu": "mnuDemand"}, {"click": "Demand.Tree"}])~");
    const struct {
        const char* step;
        const char* error;
    } refused[] = {
        {R"~({"set": "Supply.gpm(0)", "text": "5"})~", "step 3: \"Supply.gpm(0)\" is disabled"},
        {R"~({"set": "Supply.Hose", "text": "5"})~", "step 3: \"Supply.Hose\" is hidden"},
        {R"~({"type": "Supply.Loss(1)", "text": "5"})~", "step 3: \"Supply.Loss(1)\" is disabled"},
        {R"~({"click": "Demand.Grid"})~", "step 3: \"Demand.Grid\" is disabled"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(driver().runStep(step(r.step), 2), r.error);
    }
    // The refused set must not have changed the field's text.
    EXPECT_EQ(text("Supply.gpm(0)"), "0");
    // A grab step naming "Splash1" must succeed and write the picture file.
    const QString picture = filePath("splash.png");
    EXPECT_TRUE(driver().runStep(step(QStringLiteral(R"~({"grab": "Splash1", "to": "%1"})~")
                                          .arg(picture)
                                          .toUtf8()
                                          .constData()),
                                 0)
                    .isEmpty());
    EXPECT_TRUE(QFile::exists(picture));
}

}  // namespace floquist

namespace floquist {

// Every caption of every tool window is drawn whole inside its window: no text is cut by its
// control's edge, none touches the window's edge.
TEST_F(WindowConductTest, CaptionsAreWholeAndClearOfTheWindowEdge) {
    // A caption's right end must stay at least this far inside the window's width.
    constexpr int kEdgeGap = 4;  // pixels between a caption and the window's edge
    // Every visible label with text and no pixmap is measured once its '&' marks are removed. The
    // measured width must fit the label's contents rectangle. Its right end must also clear the
    // window edge.
    const auto checkCaptions = [](const ToolWindow* window) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty() ||
                !label->pixmap().isNull()) {
                continue;
            }
            const std::string where =
                window->objectName().toStdString() + "." + label->objectName().toStdString();
            QString shown = label->text();
            shown.remove('&');
            const int textWidth = QFontMetrics(label->font()).horizontalAdvance(shown);
            const QRect box(label->mapTo(window, QPoint(0, 0)), label->size());
            EXPECT_LE(textWidth, label->contentsRect().width()) << where;
            // The right end depends on alignment: the box's right edge for right-aligned text,
            // centre plus half the width for centred text, and left plus the width otherwise. For
            // example, left-aligned text at x = 300 that is 80 wide ends at 380, which passes in a
            // 386-wide window (limit 382).
            const int textRight = label->alignment() & Qt::AlignRight ? box.right()
                                  : label->alignment() & Qt::AlignHCenter
                                      ? box.center().x() + textWidth / 2
                                      : box.left() + textWidth;
            EXPECT_LE(textRight, window->width() - kEdgeGap) << where;
        }
    };
    // start() is not called between the two passes, so the second unit system runs in the windows
    // the first pass left open.
    for (const char* units : {"mnuUS", "mnuUK"}) {
        SCOPED_TRACE(units);
        run(QStringLiteral(R"~([{"menu": "%1"}, {"menu": "mnuMPump"}, {"menu": "mnuFriction"},
                {"menu": "mnuGradient"}, {"menu": "mnuSupply"}, {"menu": "mnuDemand"},
                {"menu": "mnuMDemand"}, {"menu": "mnuDischarge"}, {"click": "Graph.Title"}])~")
                .arg(units)
                .toUtf8()
                .constData());
        for (const ToolWindow* window : program().windows()) {
            if (window->isVisible()) {
                checkCaptions(window);
            }
        }
    }
}

// On a narrow work area the flow captions under the paper stay apart.
TEST_F(WindowConductTest, FlowCaptionsStayApartOnANarrowScreen) {
    // Each pair of narrow areas and flow limits is checked. Neighbouring Flow captions must be at
    // least one '0' digit width apart.
    for (const QSize area : {QSize(800, 570), QSize(1024, 740)}) {
        graph().setWorkAreaOverride(area);
        graph().startUp();
        for (const char* limit : {"mnu10000", "mnu5000", "mnu1000"}) {
            run(QStringLiteral(R"~([{"menu": "%1"}])~").arg(limit).toUtf8().constData());
            // Each span comes from the label's centre, plus or minus half its text width. For
            // example, 30-wide captions centred at 100 and 160 give (85,115) and (145,175), a
            // 30-pixel gap.
            std::vector<std::pair<int, int>> spans;  // left and right of each drawn caption
            int digitWidth = 0;
            for (int i = 0; i <= 9; ++i) {
                const auto* label = graph().findChild<QLabel*>(QStringLiteral("Flow(%1)").arg(i));
                if (!label || !label->isVisible() || label->text().isEmpty()) {
                    continue;
                }
                const QFontMetrics metrics(label->font());
                const int width = metrics.horizontalAdvance(label->text());
                digitWidth = metrics.horizontalAdvance(QLatin1Char('0'));
                const int centre = label->geometry().center().x();
                spans.emplace_back(centre - width / 2, centre + width / 2);
            }
            // Spans are compared in index order, so Flow(i) is taken to lie left of the next shown
            // caption. A skipped label leaves its neighbours compared directly.
            for (std::size_t i = 1; i < spans.size(); ++i) {
                EXPECT_GE(spans[i].first - spans[i - 1].second, digitWidth)
                    << limit << " at " << area.width() << ": caption " << i;
            }
        }
    }
}

}  // namespace floquist
