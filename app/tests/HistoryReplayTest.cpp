#include "ui/Canvas.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

class HistoryReplayTest : public ProgramFixture {
  protected:
    const QImage& shown() { return graph().canvas().picture(); }
    // The picture of the snapshot drawn from its whole list on fresh paper.
    QImage drawnAfresh(int slot) { return graph().history().picture(slot); }
};

// A long history, many graphs drawn over each other and annotated, passes the points where
// pictures are kept; Undo, Redo and annotating a restored picture give exactly the picture
// that drawing the whole list again gives.
TEST_F(HistoryReplayTest, RestoredPicturesAreTheDrawnPicturesAcrossKeptPictures) {
    run(R"js([
        {"set": "Supply.psi(0)", "text": "85"}, {"set": "Supply.gpm(1)", "text": "1200"},
        {"set": "Supply.psi(1)", "text": "60"}, {"click": "Supply.Hose250"},
        {"set": "Demand.Flow", "text": "500"}, {"set": "Demand.Pres", "text": "60"},
        {"set": "Demand.Elev", "text": "20"},
        {"set": "MDemand.Description(0)", "text": "Area 1"},
        {"set": "MDemand.Flow(0)", "text": "300"}, {"set": "MDemand.Pres(0)", "text": "40"},
        {"set": "MDemand.Elev(0)", "text": "5"}, {"menu": "mnu2000"}, {"menu": "mnu150"}
    ])js");
    const std::size_t paper = graph().canvas().drawn().size();
    int presses = 0;
    while (graph().canvas().drawn().size() <
           paper + 4 * PictureHistory::kKeyframeSpacing) {
        run(R"js([{"menu": "mnuGraphDemandSupply"}])js");
        ++presses;
        if (presses % 5 == 0) {
            run(R"js([{"mouse": "left", "from": [3000, 3000], "to": [9000, 5000]}])js");
        }
    }
    const PictureHistory& history = graph().history();
    const int top = history.HistoryTop;
    ASSERT_GT(top, 10);
    ASSERT_LT(top, PictureHistory::kSlots);
    for (int pos = top - 1; pos >= 0; --pos) {
        graph().undo();
        ASSERT_EQ(history.HistoryPos, pos);
        ASSERT_EQ(shown(), drawnAfresh(pos)) << "after Undo to " << pos;
    }
    graph().redo();
    EXPECT_EQ(shown(), drawnAfresh(top));

    // Back a few steps, annotate there (a new branch of the history), and walk it again.
    for (int i = 0; i < 4; ++i) {
        graph().undo();
    }
    run(R"js([{"mouse": "left", "from": [4000, 2000], "to": [8000, 7000]}])js");
    const QImage annotated = shown();
    EXPECT_EQ(annotated, drawnAfresh(history.HistoryPos));
    graph().undo();
    EXPECT_EQ(shown(), drawnAfresh(history.HistoryPos));
    graph().redo();
    EXPECT_EQ(shown(), annotated);
}

}  // namespace
}  // namespace floquist
