/*
 * Implements the canvas as a Qt widget that paints twip-coordinate primitives onto a persistent
 * RGB32 image and shows them by copying that image on each paint event. The line, box, fillBox,
 * circle, arc and text calls each build a graph::Primitive and pass it to draw. draw paints it
 * through paintPrimitive and then appends it to drawn_, so the image and the list stay in step.
 * render and restore replay a list with the same painting code, from a button-face fill or from an
 * unpacked start picture. Mouse events become signals carrying twip positions and buttons numbered
 * 1 (left) and 2 (right).
 */
#include "ui/Canvas.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <vector>

#include "ui/LargeImage.h"

namespace floquist {

namespace {

// Twips to pixels, keeping fractions for the painter: 150 twips is 10 pixels, 20 twips is 1.33.
constexpr double px(double twips) {
    return twips / Canvas::kTwipsPerPixel;
}

QColor toQColor(graph::Colour c) {
    return QColor(c.r, c.g, c.b);
}

// Maps the single button of a press or release to the signals' numbering; any button other than
// left or right gives 0.
int buttonNumber(Qt::MouseButton button) {
    return button == Qt::RightButton ? 2 : button == Qt::LeftButton ? 1 : 0;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture3"));
    // paintEvent covers the whole widget with the picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 800×600 pixels, which width() and height() report as 12000×9000 twips.
    setCanvasSize(QSize(800, 600));
}

void Canvas::setCanvasSize(QSize pixels) {
    resize(pixels);
    // Replaces the image, so everything painted before is lost; drawn_ is not touched here.
    picture_ = largeImage(pixels, QImage::Format_RGB32);
    picture_.fill(toQColor(graph::kButtonFace));
    update();
}

// Pixels times 15: an 800-pixel picture is 12000 twips wide.
double Canvas::width() const {
    return picture_.width() * kTwipsPerPixel;
}
double Canvas::height() const {
    return picture_.height() * kTwipsPerPixel;
}

QFont Canvas::toQFont(const graph::Font& font) {
    QFont f(QString::fromStdString(font.name));
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

namespace {

QPen toQPen(const graph::Pen& pen) {
    QPen q(toQColor(pen.colour));
    // A pen width of 0 or less is painted one pixel wide.
    q.setWidth(std::max(1, pen.width));
    switch (pen.style) {
        case graph::LineStyle::Solid:
            q.setStyle(Qt::SolidLine);
            break;
        case graph::LineStyle::Dash:
            q.setStyle(Qt::DashLine);
            break;
        case graph::LineStyle::Dot:
            q.setStyle(Qt::DotLine);
            break;
        case graph::LineStyle::DashDot:
            q.setStyle(Qt::DashDotLine);
            break;
        case graph::LineStyle::DashDotDot:
            q.setStyle(Qt::DashDotDotLine);
            break;
    }
    return q;
}

void preparePainter(QPainter& painter, const graph::Pen& pen) {
    // An inverting pen paints without antialiasing under NotDestination, so each covered pixel is
    // inverted fully, and the same line painted twice gives back the pixels it covered.
    painter.setRenderHint(QPainter::Antialiasing, !pen.invert);
    if (pen.invert) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    }
    painter.setPen(toQPen(pen));
    painter.setBrush(Qt::NoBrush);
}

// Qt measures arcs in sixteenths of a degree, counter-clockwise from 3 o'clock.
int sixteenths(double radians) {
    // Rounds to the nearest sixteenth: pi/2 radians is 90 degrees, which is 1440 sixteenths.
    return static_cast<int>(std::lround(radians * 180.0 / std::numbers::pi * 16.0));
}

// Paints one primitive on the picture, each with a painter of its own, so that a list drawn
// again gives the same pixels as when it was first drawn.
void paintPrimitive(QImage& picture, const graph::Primitive& p) {
    using Kind = graph::Primitive::Kind;
    QPainter painter(&picture);
    switch (p.kind) {
        case Kind::Line:
            preparePainter(painter, p.pen);
            painter.drawLine(QPointF(px(p.x1), px(p.y1)), QPointF(px(p.x2), px(p.y2)));
            break;
        case Kind::Box:
            preparePainter(painter, p.pen);
            // Box outlines are never antialiased, even with a plain pen, overriding the hint
            // preparePainter just set.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.drawRect(
                QRectF(QPointF(px(p.x1), px(p.y1)), QPointF(px(p.x2), px(p.y2))).normalized());
            break;
        case Kind::FilledBox:
            // No pen is set, so the box has no outline; only the fill colour is used.
            painter.fillRect(
                QRectF(QPointF(px(p.x1), px(p.y1)), QPointF(px(p.x2), px(p.y2))).normalized(),
                toQColor(p.fill));
            break;
        case Kind::Circle:
            preparePainter(painter, p.pen);
            // The radius travels in x2 and is used for both axes.
            painter.drawEllipse(QPointF(px(p.x1), px(p.y1)), px(p.x2), px(p.x2));
            break;
        case Kind::Arc: {
            preparePainter(painter, p.pen);
            // The centre is in x1,y1 and the radius in x2; the rectangle is the square that bounds
            // the circle.
            const double r = px(p.x2);
            const QRectF rect(px(p.x1) - r, px(p.y1) - r, 2 * r, 2 * r);
            double span = p.endAngle - p.startAngle;
            // An end angle below the start wraps to a positive span. For example, start 3π/2 and
            // end π/2 give −π, which becomes π, drawn counter-clockwise through 0.
            if (span < 0) {
                span += 2 * std::numbers::pi;
            }
            painter.drawArc(rect, sixteenths(p.startAngle), sixteenths(span));
            break;
        }
        case Kind::Text: {
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            const QFont qfont = Canvas::toQFont(p.font);
            painter.setFont(qfont);
            painter.setPen(toQColor(p.pen.colour));
            const QFontMetricsF metrics(qfont, &picture);
            // y is the top of the text: adding the ascent puts the baseline under it, so the text
            // hangs below the point.
            painter.drawText(QPointF(px(p.x1), px(p.y1) + metrics.ascent()),
                             QString::fromStdString(p.text));
            break;
        }
    }
}

}  // namespace

void Canvas::draw(graph::Primitive p) {
    if (!picture_.isDetached()) {
        picture_ = largeCopy(picture_);  // shared with a stored picture: draw on a copy
    }
    paintPrimitive(picture_, p);
    // The primitive joins the list only after it has been painted, and this list is what render
    // and restore replay.
    drawn_.add(std::move(p));
    update();
}

void Canvas::line(double x1, double y1, double x2, double y2, const graph::Pen& pen) {
    draw(
        {.kind = graph::Primitive::Kind::Line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .pen = pen});
}

void Canvas::box(double x1, double y1, double x2, double y2, const graph::Pen& pen) {
    draw({.kind = graph::Primitive::Kind::Box, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .pen = pen});
}

void Canvas::fillBox(double x1, double y1, double x2, double y2, graph::Colour fill) {
    draw({.kind = graph::Primitive::Kind::FilledBox,
          .x1 = x1,
          .y1 = y1,
          .x2 = x2,
          .y2 = y2,
          .fill = fill});
}

void Canvas::circle(double cx, double cy, double radius, const graph::Pen& pen) {
    draw({.kind = graph::Primitive::Kind::Circle, .x1 = cx, .y1 = cy, .x2 = radius, .pen = pen});
}

void Canvas::arc(double cx, double cy, double radius, double startAngle, double endAngle,
                 const graph::Pen& pen) {
    draw({.kind = graph::Primitive::Kind::Arc,
          .x1 = cx,
          .y1 = cy,
          .x2 = radius,
          .startAngle = startAngle,
          .endAngle = endAngle,
          .pen = pen});
}

void Canvas::text(double x, double y, std::string_view text, const graph::Font& font,
                  graph::Colour colour) {
    draw({.kind = graph::Primitive::Kind::Text,
          .x1 = x,
          .y1 = y,
          .pen = graph::Pen{.colour = colour},
          .text = std::string(text),
          .font = font});
}

// Measured against the picture so the metrics use its resolution; the pixel advance times 15 gives
// twips.
double Canvas::textWidth(std::string_view text, const graph::Font& font) const {
    const QFontMetricsF metrics(toQFont(font), &picture_);
    return metrics.horizontalAdvance(
               QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) *
           kTwipsPerPixel;
}

double Canvas::textHeight(const graph::Font& font) const {
    return QFontMetricsF(toQFont(font), &picture_).height() * kTwipsPerPixel;
}

// Replays the whole list from a button-face fill, as restore does when it has no usable start
// picture.
QImage Canvas::render(QSize pixels, const graph::DrawChain& drawn) {
    QImage picture = largeImage(pixels, QImage::Format_RGB32);
    picture.fill(toQColor(graph::kButtonFace));
    for (const graph::Primitive& p : drawn.items()) {
        paintPrimitive(picture, p);
    }
    return picture;
}

void Canvas::restore(QSize pixels, graph::DrawChain::Sealed drawn, const PackedPicture* start,
                     const graph::DrawChain::Run* startRun) {
    // The runs to draw, newest first: those after the start picture's run, or all of them.
    std::vector<const graph::DrawChain::Run*> runs;
    // Follows the before links from the newest run and stops at startRun or at the oldest run.
    const graph::DrawChain::Run* run = drawn.get();
    for (; run != nullptr && run != startRun; run = run->before.get()) {
        runs.push_back(run);
    }
    // The start picture is used only if the walk actually reached startRun and the picture's size
    // and format match. Otherwise the next loop keeps collecting every older run and painting
    // starts from a blank fill. With runs A←B←C and startRun B, runs holds C alone: B's picture is
    // unpacked and only C is painted.
    const bool fromStart = start != nullptr && startRun != nullptr && run == startRun &&
                           start->size() == pixels && start->format() == QImage::Format_RGB32;
    for (; !fromStart && run != nullptr; run = run->before.get()) {
        runs.push_back(run);
    }
    drawn_ = graph::DrawChain(std::move(drawn));
    // Drawn again in place when the canvas alone holds its picture, so no second picture is
    // made; the first primitive of the paper covers whatever was there.
    if (picture_.size() != pixels || !picture_.isDetached()) {
        // A new image is made only when the size differs or the current one is shared with another
        // QImage.
        picture_ = largeImage(pixels, QImage::Format_RGB32);
    }
    if (fromStart) {
        start->unpackInto(picture_);
    } else {
        picture_.fill(toQColor(graph::kButtonFace));
    }
    // runs was filled newest first, so it is walked backwards to paint in the order the primitives
    // were first drawn.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        for (const graph::Primitive& p : (*it)->items) {
            paintPrimitive(picture_, p);
        }
    }
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(buttonNumber(event->button()), event->position().x() * kTwipsPerPixel,
                      event->position().y() * kTwipsPerPixel);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    // During a move, button() is NoButton, so the held buttons are read instead; right wins when
    // both are held.
    const int button = event->buttons() & Qt::RightButton  ? 2
                       : event->buttons() & Qt::LeftButton ? 1
                                                           : 0;
    emit mouseMoved(button, event->position().x() * kTwipsPerPixel,
                    event->position().y() * kTwipsPerPixel);
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(buttonNumber(event->button()), event->position().x() * kTwipsPerPixel,
                       event->position().y() * kTwipsPerPixel);
    // A double click ends with press, release, click, double click and release: the second
    // release raises no click of its own.
    if (!releaseEndsDoubleClick_) {
        emit clicked();
    }
    // Cleared on every release, so only the release that follows a double click is skipped.
    releaseEndsDoubleClick_ = false;
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Set before the signal, so the release that follows finds it already set.
    releaseEndsDoubleClick_ = true;
    emit doubleClicked(event->position().x() * kTwipsPerPixel,
                       event->position().y() * kTwipsPerPixel);
}

}  // namespace floquist
