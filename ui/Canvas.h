#pragma once

#include <QImage>
#include <QWidget>

#include "graph/DrawChain.h"
#include "graph/Surface.h"
#include "ui/PackedPicture.h"

namespace floquist {

// The graph canvas `Picture3`: a persistent picture drawn in twips (15 twips to a pixel),
// which also keeps the list of what was drawn since the paper was last cleared, for the
// picture history, for tests and for `floquist drive`. The paper's first primitive fills the
// whole canvas, so the picture is the list drawn in order over any picture of its size: a
// snapshot is the list as it stood, and restoring it draws the list again.
class Canvas : public QWidget, public graph::Surface {
    Q_OBJECT
  public:
    static constexpr double kTwipsPerPixel = 15.0;

    explicit Canvas(QWidget* parent = nullptr);

    // Resizes the canvas and its picture (in pixels); the picture is cleared.
    void setCanvasSize(QSize pixels);

    double width() const override;
    double height() const override;
    void line(double x1, double y1, double x2, double y2, const graph::Pen& pen) override;
    void box(double x1, double y1, double x2, double y2, const graph::Pen& pen) override;
    void fillBox(double x1, double y1, double x2, double y2, graph::Colour fill) override;
    void circle(double cx, double cy, double radius, const graph::Pen& pen) override;
    void arc(double cx, double cy, double radius, double startAngle, double endAngle,
             const graph::Pen& pen) override;
    void text(double x, double y, std::string_view text, const graph::Font& font,
              graph::Colour colour) override;
    double textWidth(std::string_view text, const graph::Font& font) const override;
    double textHeight(const graph::Font& font) const override;

    const QImage& picture() const { return picture_; }
    const graph::DrawChain& drawn() const { return drawn_; }
    // Seals what was drawn so far, for a snapshot that shares it.
    graph::DrawChain::Sealed sealDrawn() { return drawn_.seal(); }
    // Shows a snapshot (undo and redo): a picture of the given size with the sealed list drawn
    // on it in order; the list becomes the canvas's own. Given a picture `start` of the list up
    // to and including the run `startRun`, only the runs after it are drawn, over it unpacked.
    void restore(QSize pixels, graph::DrawChain::Sealed drawn,
                 const PackedPicture* start = nullptr,
                 const graph::DrawChain::Run* startRun = nullptr);
    // Forgets the list of primitives (the paper was cleared).
    void resetDrawn() { drawn_.clear(); }
    // The picture that a list of primitives drawn in order makes on a canvas of this size.
    static QImage render(QSize pixels, const graph::DrawChain& drawn);

    static QFont toQFont(const graph::Font& font);

  signals:
    // Mouse gestures on the canvas, in twips; button 1 left, 2 right.
    void mousePressed(int button, double x, double y);
    void mouseMoved(int button, double x, double y);
    void mouseReleased(int button, double x, double y);
    void clicked();
    void doubleClicked(double x, double y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Adds a primitive to the list and paints it.
    void draw(graph::Primitive p);

    QImage picture_;
    graph::DrawChain drawn_;
    bool releaseEndsDoubleClick_ = false;
};

}  // namespace floquist
