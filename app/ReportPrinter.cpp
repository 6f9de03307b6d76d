/*
 * Draws a report document on a printer, either after the platform's print dialog or straight to a
 * PDF file. Both entry points set the page orientation and hand the work to render. On each page,
 * render first draws the pictures, whose twip positions are converted to printer units and offset
 * by a half-inch margin. It then draws the text lines, placing each item at a fixed-width zone
 * measured in the plain 9-point font and starting a new page when a line would cross the bottom
 * margin.
 */
#include "app/ReportPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "app/Platform.h"

namespace floquist {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMarginInches = 0.5;

QFont itemFont(const ReportStyle& style) {
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

QColor itemColour(const ReportStyle& style) {
    return style.colour == ReportColour::Blue ? QColor(0, 0, 255) : QColor(0, 0, 0);
}

void drawPicture(QPainter& painter, const ReportPicture& picture, const QImage& image,
                 double unitsPerTwip) {
    const QPointF at(picture.x * unitsPerTwip, picture.y * unitsPerTwip);
    // With both a width and a height given, the image is stretched to that box in twips.
    if (picture.width > 0 && picture.height > 0) {
        const QRectF target(at, QSizeF(picture.width * unitsPerTwip,
                                       picture.height * unitsPerTwip));
        painter.drawImage(target, image);
        return;
    }
    // At its own size: a pixel of the picture is 15 twips (96 pixels per inch).
    const double scale = 15.0 * unitsPerTwip;
    painter.drawImage(QRectF(at, QSizeF(image.width() * scale, image.height() * scale)), image);
}

}  // namespace

bool ReportPrinter::print(Platform& platform, QWidget* owner, const ReportDocument& document,
                          const Pictures& pictures) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(document.orientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    printer.setColorMode(QPrinter::Color);
    printer.setCopyCount(1);
    // A cancelled dialog returns false without any message.
    if (!platform.printerDialog(owner, printer)) {
        return false;
    }
    if (!render(printer, document, pictures)) {
        platform.message(owner, QStringLiteral("The report could not be printed."),
                         QStringLiteral("Print Error"), Platform::Buttons::Ok,
                         Platform::Icon::Critical);
        return false;
    }
    return true;
}

bool ReportPrinter::render(QPrinter& printer, const ReportDocument& document,
                           const Pictures& pictures) {
    // Full-page mode puts the origin at the paper's edge, which is why the margins are added by
    // hand below.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // For example, at 1200 dots per inch a twip is 1200 / 1440 ≈ 0.83 printer units and the margin
    // is 600 units.
    const double unitsPerTwip = printer.resolution() / kTwipsPerInch;
    const double margin = kMarginInches * printer.resolution();
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    const double bottom = page.height() - margin;

    bool firstPage = true;
    for (const ReportPage& reportPage : document.pages()) {
        if (!firstPage) {
            printer.newPage();
        }
        firstPage = false;
        for (const ReportPicture& picture : reportPage.pictures) {
            // Pictures are looked up by name; a missing or null picture is skipped without any
            // message.
            const auto found = pictures.find(QString::fromStdString(picture.name));
            if (found != pictures.end() && !found->isNull()) {
                ReportPicture placed = picture;
                if (picture.anchor == ReportPicture::Anchor::TopRight) {
                    // For a top-right picture, its own x is ignored and it is placed so that its
                    // right edge sits half its width inside the paper's right edge. For example,
                    // on a page 12240 twips wide, a picture 2000 twips wide gets x = 9240.
                    const double ownWidth = picture.width > 0 ? picture.width
                                                              : found->width() * 15.0;
                    placed.x = page.width() / unitsPerTwip - 1.5 * ownWidth;
                } else {
                    placed.x += margin / unitsPerTwip;
                }
                placed.y += margin / unitsPerTwip;
                drawPicture(painter, placed, *found, unitsPerTwip);
            }
        }
        // Text starts at the top margin whatever pictures the page holds. If the lines overflow,
        // the pictures appear only on the first printed page of that report page.
        double y = margin;
        for (const ReportLine& line : reportPage.lines) {
            const QFontMetricsF plain(QFont(QStringLiteral("DejaVu Sans"), 9), &printer);
            const double zoneWidth = ReportDocument::kZoneWidth * plain.averageCharWidth();
            const double lineHeight = plain.lineSpacing();
            if (y + lineHeight > bottom) {
                printer.newPage();
                y = margin;
            }
            double previousEnd = 0;
            for (const ReportItem& item : line.items) {
                double x = item.zone * zoneWidth;
                // A text wider than its zones in the printer font pushes the next item on.
                while (x < previousEnd) {
                    x += zoneWidth;
                }
                const QFont font = itemFont(item.style);
                painter.setFont(font);
                painter.setPen(itemColour(item.style));
                const QString text = QString::fromStdString(item.text);
                // Adding the ascent puts the baseline inside the line, so y marks the line's top.
                painter.drawText(QPointF(margin + x, y + QFontMetricsF(font, &printer).ascent()),
                                 text);
                previousEnd = x + QFontMetricsF(font, &printer).horizontalAdvance(text);
            }
            y += lineHeight;
        }
    }
    // The result of ending the painter is the result of the whole render.
    return painter.end();
}

bool ReportPrinter::renderPdf(const QString& path, const ReportDocument& document,
                              const Pictures& pictures) {
    QPrinter printer(QPrinter::HighResolution);
    // With PDF output set, no dialog is shown and the pages go straight to the file at path.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(document.orientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    return render(printer, document, pictures);
}

}  // namespace floquist
