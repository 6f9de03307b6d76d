/*
 * Turns the graph canvas's mouse signals into drawings on the graph. The constructor connects
 * press, move, release, click and double click to the member slots, and these share the gesture
 * fields. A press records the start point and sets DragState to 1. Moves redraw the rubber band
 * only while DragState is 1. The release reads DragButton and the start point to draw the line or
 * callout, then masks the paper's edges. A double click writes its text at the point of the press
 * before it and stores the canvas in the picture history.
 */
#include "app/Annotation.h"

#include <cmath>

#include "ui/Canvas.h"
#include "app/MainWindow.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "graph/Paper.h"

namespace floquist {

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
// The callout's ring: radius in twips, drawn from angle 0 to 6.2 radians (a small gap stays).
constexpr double kRingRadius = 100;
constexpr double kRingEndAngle = 6.2;
// A typed text stands with its top-left corner this far above its point, twips.
constexpr double kTextRise = 120;

const graph::Font kCalloutFont{.name = "Arial", .size = 10, .bold = true, .italic = true};
const graph::Font kNoteFont{.name = "Arial", .size = 10, .bold = true, .italic = false};

int whole(double twips) {
    // Rounds half away from zero, so 12.5 twips gives 13 and -12.5 gives -13; the band's ends and
    // the press point are always whole twips.
    return static_cast<int>(std::lround(twips));
}

}  // namespace

Annotation::Annotation(MainWindow& graph) : QObject(&graph), graph_(graph) {
    Canvas& canvas = graph.canvas();
    connect(&canvas, &Canvas::mousePressed, this, &Annotation::press);
    connect(&canvas, &Canvas::mouseMoved, this, &Annotation::move);
    connect(&canvas, &Canvas::mouseReleased, this, &Annotation::release);
    connect(&canvas, &Canvas::clicked, this, &Annotation::click);
    connect(&canvas, &Canvas::doubleClicked, this, &Annotation::doubleClick);
}

void Annotation::press(int button, double x, double y) {
    DragState = 1;
    graph_.canvas().update();
    // A press with another button leaves DragButton as it was, so the release acts on the last
    // left or right press.
    if (button == kLeftButton || button == kRightButton) {
        DragButton = button;
    }
    StartX = LastX = whole(x);
    StartY = LastY = whole(y);
}

void Annotation::move(int button, double x, double y) {
    if (DragState != 1 || (button != kLeftButton && button != kRightButton)) {
        return;
    }
    // Drawing the band again in inverting mode erases it.
    const graph::Pen band{
        .colour = graph::kWhite,
        .style = button == kLeftButton ? graph::LineStyle::Solid : graph::LineStyle::Dot,
        .invert = true};
    Canvas& canvas = graph_.canvas();
    // The order matters: the erase uses LastX/LastY before they move to the new end below.
    canvas.line(StartX, StartY, LastX, LastY, band);
    canvas.line(StartX, StartY, x, y, band);
    LastX = whole(x);
    LastY = whole(y);
}

void Annotation::release(int, double x, double y) {
    DragState = 2;
    Canvas& canvas = graph_.canvas();
    const int endX = whole(x);
    const int endY = whole(y);
    if (DragButton == kLeftButton) {
        canvas.line(StartX, StartY, endX, endY, graph::Pen{});
    } else if (DragButton == kRightButton && endX != StartX && endY != StartY) {
        canvas.arc(StartX, StartY, kRingRadius, 0, kRingEndAngle,
                   graph::Pen{.colour = graph::kRed, .width = 2});
        canvas.line(StartX, StartY, endX, endY, graph::Pen{});
        const QString text = graph_.program().platform().inputBox(
            &graph_, QString::fromUtf8(kPrompt), QString::fromUtf8(kPromptTitle), QString());
        if (!text.isEmpty()) {
            canvas.text(endX, endY - kTextRise, text.toStdString(), kCalloutFont, graph::kBlack);
        }
    }
    graph::drawMasks(canvas);
}

void Annotation::click() {
    graph_.pushSnapshot();
}

void Annotation::doubleClick(double, double) {
    Canvas& canvas = graph_.canvas();
    const QString text = graph_.program().platform().inputBox(
        &graph_, QString::fromUtf8(kPrompt), QString::fromUtf8(kPromptTitle), QString());
    if (!text.isEmpty()) {
        // StartX/StartY come from the press that comes before the double click, so the text lands
        // at the pressed point, raised by kTextRise.
        canvas.text(StartX, StartY - kTextRise, text.toStdString(), kNoteFont, graph::kBlack);
    }
    PictureHistory& history = graph_.history();
    history.HistoryTop = history.HistoryPos;
    history.store(canvas);
}

}  // namespace floquist
