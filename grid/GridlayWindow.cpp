/*
 * Paints a fixed pipe-grid diagram in its own 565 by 455 coordinate space, scaled into whatever
 * rectangle the caller gives, so one routine serves both the screen picture and the printout.
 * Layout constants place 12 vertical branch lines between two horizontal mains, and small helpers
 * turn line and head numbers into coordinates and decide which heads are open. The Gridlay window
 * shows the diagram in a fixed-size widget with two buttons placed in twips. It prints the diagram
 * at true size, centred on a landscape page with the program logo, and on exit returns focus to
 * the tables window.
 */
#include "grid/GridlayWindow.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QString>

#include "ui/Platform.h"
#include "ui/Program.h"

namespace floquist {

namespace {

// The diagram's own size, pixels; it is drawn scaled into any target.
constexpr double kDiagramWidth = 565;
constexpr double kDiagramHeight = 455;

constexpr int kLines = 12;
constexpr int kHeadsPerLine = 10;
constexpr double kFirstLineX = 40;
constexpr double kLinePitch = 44;
constexpr double kFarMainY = 55;
constexpr double kNearMainY = 375;
// Heads sit at the middles of ten equal slices between the mains: the pitch is (375 - 55) / 10 =
// 32, so head 0 is at y 71 and head 9 at y 359.
constexpr double kHeadPitch = (kNearMainY - kFarMainY) / kHeadsPerLine;
// Open heads, counted from the far main (0-based): the run starts at head 4.
constexpr int kFirstOpenHead = 3;
constexpr int kOddLine = 10;      // two open heads
constexpr int kOddLineHeads = 2;  // lines 11 and 12 have three
constexpr int kFullLineHeads = 3;
constexpr int kFeedLine = 2;

const QColor kLabelColour(200, 0, 0);
const QColor kPipeColour(0, 0, 0);
const QColor kAreaColour(255, 240, 110);

double lineX(int line) {
    return kFirstLineX + (line - 1) * kLinePitch;
}
double headY(int head) {
    return kFarMainY + (head + 0.5) * kHeadPitch;
}
int openHeads(int line) {
    if (line == kOddLine) {
        return kOddLineHeads;
    }
    return line > kOddLine ? kFullLineHeads : 0;
}

void label(QPainter& painter, double x, double y, const QString& text,
           Qt::Alignment align = Qt::AlignCenter) {
    painter.setPen(kLabelColour);
    // The 80 by 18 box is centred on (x, y). With AlignLeft its left edge moves to x, so the text
    // starts at the point instead of straddling it.
    const QRectF box(x - 40, y - 9, 80, 18);
    QRectF placed = box;
    if (align & Qt::AlignLeft) {
        placed.moveLeft(x);
    }
    painter.drawText(placed, static_cast<int>(align | Qt::AlignVCenter), text);
}

}  // namespace

void drawGridLayout(QPainter& painter, const QRectF& target) {
    // save and restore bracket the transform, pens, brush and font, so the caller's painter comes
    // back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    // Mapping target size over diagram size stretches the drawing if the target's aspect differs
    // from 565:455.
    painter.scale(target.width() / kDiagramWidth, target.height() / kDiagramHeight);
    painter.fillRect(QRectF(0, 0, kDiagramWidth, kDiagramHeight), Qt::white);

    // The demand area over lines 10 to 12, around the open heads.
    const double areaTop = headY(kFirstOpenHead) - kHeadPitch / 2;
    const double areaBottom = headY(kFirstOpenHead + kFullLineHeads - 1) + kHeadPitch / 2;
    painter.fillRect(QRectF(lineX(kOddLine) - 18, areaTop, lineX(kLines) - lineX(kOddLine) + 54,
                            areaBottom - areaTop),
                     kAreaColour);

    // Mains, branch lines and the feed main.
    painter.setPen(QPen(kPipeColour, 2.5));
    painter.drawLine(QPointF(lineX(1), kFarMainY), QPointF(lineX(kLines), kFarMainY));
    painter.drawLine(QPointF(lineX(1), kNearMainY), QPointF(lineX(kLines), kNearMainY));
    painter.setPen(QPen(kPipeColour, 1.5));
    for (int line = 1; line <= kLines; ++line) {
        painter.drawLine(QPointF(lineX(line), kFarMainY), QPointF(lineX(line), kNearMainY));
    }
    painter.setPen(QPen(kPipeColour, 6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(lineX(kFeedLine), kNearMainY),
                     QPointF(lineX(kFeedLine), kDiagramHeight - 20));

    // Heads: closed ones black, open ones red and larger.
    painter.setPen(Qt::NoPen);
    for (int line = 1; line <= kLines; ++line) {
        for (int head = 0; head < kHeadsPerLine; ++head) {
            const bool open = head >= kFirstOpenHead && head < kFirstOpenHead + openHeads(line);
            painter.setBrush(open ? QColor(230, 0, 0) : kPipeColour);
            const double r = open ? 4.5 : 2.5;
            painter.drawEllipse(QPointF(lineX(line), headY(head)), r, r);
        }
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    // Main segments are labelled midway between neighbouring lines, for j from 1 to 11, as "jF"
    // above the far main and "jN" below the near main.
    for (int j = 1; j < kLines; ++j) {
        const double mid = (lineX(j) + lineX(j + 1)) / 2;
        label(painter, mid, kFarMainY - 14, QStringLiteral("%1F").arg(j));
        label(painter, mid, kNearMainY + 14, QStringLiteral("%1N").arg(j));
    }
    const double middleY = (kFarMainY + kNearMainY) / 2;
    for (int line = 1; line < kOddLine; ++line) {
        label(painter, lineX(line) + 4, middleY, QStringLiteral("%1B").arg(line), Qt::AlignLeft);
    }
    // Flowing lines: segment s runs from the far main (s = 0) through the open heads.
    QFont small = font;
    small.setPixelSize(10);
    painter.setFont(small);
    for (int line = kOddLine; line <= kLines; ++line) {
        const int heads = openHeads(line);
        for (int s = 0; s <= heads; ++s) {
            const double from = s == 0 ? kFarMainY : headY(kFirstOpenHead + s - 1);
            const double to = s == heads ? kNearMainY : headY(kFirstOpenHead + s);
            label(painter, lineX(line) + 4, (from + to) / 2,
                  QStringLiteral("%1F%2").arg(line).arg(s), Qt::AlignLeft);
        }
    }
    painter.restore();
}

namespace {

// The diagram as a control of its own size.
class LayoutPicture : public QWidget {
  public:
    explicit LayoutPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Picture1"));
        // The widget matches the diagram's own size, so paintEvent draws at a scale of exactly 1.
        setFixedSize(static_cast<int>(kDiagramWidth), static_cast<int>(kDiagramHeight));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawGridLayout(painter, QRectF(rect()));
    }
};

// Positions below are in twips, 15 to a diagram pixel. The picture is 565 x 15 = 8475 twips wide,
// and the buttons start at 120 + 6825 + 120 = 7065.
constexpr double kMarginTwips = 120;
constexpr double kPictureTwips = kDiagramWidth * 15;
constexpr double kPictureHeightTwips = kDiagramHeight * 15;
constexpr double kButtonTop = kMarginTwips + kPictureHeightTwips + 120;
constexpr double kButtonWidth = 1440;
constexpr double kButtonHeight = 375;

}  // namespace

Gridlay::Gridlay(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::GridLayout, QStringLiteral("Grid Layout"), owner) {
    auto* picture = new LayoutPicture(this);
    picture->move(twipsToPixels(kMarginTwips), twipsToPixels(kMarginTwips));
    // The buttons sit either side of the picture's centre line at 4357.5 twips, with 480 twips
    // between them.
    const double middle = kMarginTwips + kPictureTwips / 2;
    connect(addButton(QStringLiteral("Print"), QStringLiteral("&Print"),
                      middle - kButtonWidth - 240, kButtonTop, kButtonWidth, kButtonHeight),
            &QPushButton::clicked, this, &Gridlay::printCommand);
    connect(addButton(QStringLiteral("Command1"), QStringLiteral("E&xit"), middle + 240, kButtonTop,
                      kButtonWidth, kButtonHeight),
            &QPushButton::clicked, this, &Gridlay::exitCommand);
    // The margin is added on every side: 8475 + 240 = 8715 by 7065 + 375 + 120 = 7560 twips.
    setDesignSize(kPictureTwips + 2 * kMarginTwips, kButtonTop + kButtonHeight + kMarginTwips);
}

void Gridlay::printCommand() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    printer.setCopyCount(1);
    // A false return means the dialog was declined: nothing prints and no error is shown.
    if (!program().platform().printerDialog(this, printer)) {
        return;
    }
    // Full-page mode puts the painter's origin at the paper's corner, matching the full-page
    // rectangle read below.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        showError(QStringLiteral("The layout could not be printed."),
                  QStringLiteral("Print Error"));
        return;
    }
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    // A screen pixel of the diagram and the logo is 1/96 in. on paper.
    const double scale = printer.resolution() / 96.0;
    const QImage logo = program().logoImage();
    if (!logo.isNull()) {
        const double width = logo.width() * scale;
        // The logo's left edge is 1.5 logo widths in from the right edge, leaving half a width of
        // margin at its right. A null logo is skipped.
        painter.drawImage(QRectF(page.width() - 1.5 * width, 0, width, logo.height() * scale),
                          logo);
    }
    const QSizeF size(kDiagramWidth * scale, kDiagramHeight * scale);
    drawGridLayout(painter, QRectF(QPointF(page.width() / 2 - size.width() / 2,
                                           page.height() / 2 - size.height() / 2),
                                   size));
    painter.end();
}

void Gridlay::exitCommand() {
    hide();
    // The tables window may not exist; this window is hidden either way.
    if (ToolWindow* tables = program().window(WindowId::GridTables)) {
        tables->showAndFocus();
    }
}

}  // namespace floquist
