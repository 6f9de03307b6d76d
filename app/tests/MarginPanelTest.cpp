#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <cmath>

#include "ui/Canvas.h"
#include "app/MainWindow.h"
#include "app/MarginPanel.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

// The margin table on the main window after "&Graph" and "&AutoGraph": its rows, its place
// clear of the curves, the title block and the logo, and its life with the picture history.
class MarginPanelTest : public ProgramFixture {
  protected:
    // The city supply of 80 psi static and 60 psi at 1,000 gpm, a demand of 600 gpm at 65 psi
    // and a described multi-demand beyond the supply.
    void enterGraph() {
        run(R"js([
            {"set": "Supply.psi(0)", "text": "80"},
            {"set": "Supply.gpm(1)", "text": "1000"},
            {"set": "Supply.psi(1)", "text": "60"},
            {"set": "Demand.Flow", "text": "600"},
            {"set": "Demand.Pres", "text": "65"},
            {"set": "Demand.Elev", "text": "10"},
            {"set": "MDemand.Description(0)", "text": "Dock"},
            {"set": "MDemand.Flow(0)", "text": "1100"},
            {"set": "MDemand.Pres(0)", "text": "50"},
            {"set": "MDemand.Elev(0)", "text": "5"}
        ])js");
    }
    MarginPanel& panel() { return graph().marginPanel(); }

    // The panel's rectangle in twips on the canvas.
    graph::Box panelBox() {
        const QRect r = panel().geometry();
        const double t = Canvas::kTwipsPerPixel;
        return {t * r.left(), t * r.top(), t * (r.right() + 1), t * (r.bottom() + 1)};
    }
};

TEST_F(MarginPanelTest, AutoGraphShowsEveryPointClearOfCurvesTitleBlockAndLogo) {
    enterGraph();
    run(R"([{"menu": "mnuAuto"}])");
    ASSERT_TRUE(panel().isVisible());
    const graph::MarginTable& table = panel().table();
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0],
              (graph::MarginRowTexts{"Demand", "600.0", "65.00", "72.23", "7.23", "11.1"}));
    EXPECT_EQ(table.rows[1],
              (graph::MarginRowTexts{"Dock", "1100.0", "50.00", graph::kNotDelivered, "", ""}));
    EXPECT_TRUE(panel().text().contains("72.23"));
    // `floquist drive` reports the table as shown.
    const QJsonObject reported = state()["margins"].toObject();
    EXPECT_TRUE(reported["visible"].toBool());
    EXPECT_EQ(reported["rows"].toArray()[0].toArray()[3].toString(), "72.23");

    const graph::Box box = panelBox();
    for (const QWidget* kept :
         {graph().titleBlock(), static_cast<QWidget*>(graph().findChild<QLabel*>("Picture2"))}) {
        const QRect r = kept->geometry();
        const double t = Canvas::kTwipsPerPixel;
        EXPECT_FALSE(
            box.intersects({t * r.left(), t * r.top(), t * (r.right() + 1), t * (r.bottom() + 1)}))
            << kept->objectName().toStdString();
    }
    // No point of any coloured line (the curves; the paper's lines are black) lies inside.
    int curves = 0;
    for (const QJsonValue& value : drawn()) {
        const QJsonObject p = value.toObject();
        if (p["kind"].toString() != "line" || p["colour"].toString() == "#000000") {
            continue;
        }
        ++curves;
        const double x1 = p["x1"].toDouble(), y1 = p["y1"].toDouble();
        const double x2 = p["x2"].toDouble(), y2 = p["y2"].toDouble();
        for (int i = 0; i <= 200; ++i) {
            const double x = x1 + (x2 - x1) * i / 200;
            const double y = y1 + (y2 - y1) * i / 200;
            ASSERT_FALSE(x > box.left && x < box.right && y > box.top && y < box.bottom)
                << "a curve at " << x << ", " << y;
        }
    }
    EXPECT_GT(curves, 3);
}

TEST_F(MarginPanelTest, FollowsTheViewMenuClearUndoAndRedo) {
    enterGraph();
    run(R"([{"menu": "mnuGraphDemandSupply"}])");
    ASSERT_TRUE(panel().isVisible());
    run(R"([{"menu": "mnuMargins"}])");
    EXPECT_FALSE(panel().isVisible());
    run(R"([{"menu": "mnuMargins"}])");
    EXPECT_TRUE(panel().isVisible());
    // Undo to the empty paper hides it; redo to the graph shows it again.
    run(R"([{"key": "Ctrl+Z"}])");
    EXPECT_FALSE(panel().isVisible());
    run(R"([{"key": "Ctrl+Y"}])");
    EXPECT_TRUE(panel().isVisible());
    // Clear empties the paper and the table with it; "&Graph" without a demand shows none.
    run(R"([{"menu": "mnuClear"}])");
    EXPECT_FALSE(panel().isVisible());
    run(R"([{"menu": "mnuGraphDemandSupply"}])");
    EXPECT_FALSE(panel().isVisible());
}

// The same graph pressed once and 200 times gets the same place: each distinct shape on the
// paper counts once, however often it was drawn. Undo far back and a press there find that
// place again.
TEST_F(MarginPanelTest, TheSameGraphPressedAgainKeepsItsPlace) {
    enterGraph();
    run(R"([{"menu": "mnuGraphDemandSupply"}])");
    ASSERT_TRUE(panel().isVisible());
    const QPoint once = panel().pos();
    for (int i = 1; i < 200; ++i) {
        run(R"([{"menu": "mnuGraphDemandSupply"}])");
    }
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().pos(), once);
    for (int i = 0; i < 100; ++i) {
        run(R"([{"key": "Ctrl+Z"}])");
    }
    run(R"([{"menu": "mnuGraphDemandSupply"}])");
    ASSERT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().pos(), once);
}

}  // namespace
}  // namespace floquist
