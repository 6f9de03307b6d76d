#pragma once

#include <QObject>

namespace floquist {

class MainWindow;

// Annotation of the graph with the mouse (coordinates in canvas twips):
// - a left drag shows a solid rubber band and leaves a black line;
// - a right drag shows a dotted rubber band and leaves a callout: a red ring at the press
//   point, a black leader to the release point and a text the user types there;
// - a double click prints a text the user types at the press point, in place of the current
//   snapshot;
// - every click stores a snapshot.
// Every gesture ends by masking the bands left and below the paper.
class Annotation : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kPrompt = "Input Text to Enter on Graph";
    static constexpr const char* kPromptTitle = "Text Input";

    explicit Annotation(MainWindow& graph);

    // State of the gesture in progress: `DragState` 1 while a button is down and 2 after its
    // release; `DragButton` 1 left, 2 right; the press point and the rubber band's last end,
    // in whole twips.
    int DragState = 0;
    int DragButton = 0;
    int StartX = 0;
    int StartY = 0;
    int LastX = 0;
    int LastY = 0;

    void press(int button, double x, double y);
    void move(int button, double x, double y);
    void release(int button, double x, double y);
    void click();
    void doubleClick(double x, double y);

  private:
    MainWindow& graph_;
};

}  // namespace floquist
