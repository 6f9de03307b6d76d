#pragma once

#include <QRectF>

#include "ui/ToolWindow.h"

class QPainter;

namespace floquist {

// Draws the fixed grid layout diagram into `target`: 12 branch lines of 10 heads between the
// far main (top) and the near main (bottom), the segment labels the tables and the report use,
// the demand area over lines 10 to 12 with its open heads, and the feed main at line 2.
void drawGridLayout(QPainter& painter, const QRectF& target);

// The layout window `Gridlay` ("Grid Layout"): the diagram in `Picture1`, "&Print" and
// "E&xit" (`Command1`) below it.
class Gridlay : public ToolWindow {
    Q_OBJECT
  public:
    Gridlay(Program& program, QWidget* owner);

    // Prints the logo and the diagram, landscape, centred on the page.
    void printCommand();
    // Closes this window and shows the tables again.
    void exitCommand() override;
};

}  // namespace floquist
